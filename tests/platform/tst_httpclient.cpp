// The synchronous HTTP request helper against the local payment-link fake,
// and the JSON value that keeps member order.
#include "FakePaymentLink.h"

#include "platform/net/HttpClient.h"
#include "platform/net/Json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using fakes::FakePaymentLinkService;
using fakes::RecordedRequest;
using fakes::ScriptedAnswer;
using platform::net::HttpAuthorization;
using platform::net::HttpMethod;
using platform::net::HttpRequest;
using platform::net::HttpResponse;
using platform::net::JsonValue;

namespace {

// Base URL and path are joined with nothing between them, so the path has to bring its own leading
// slash. Time-out, authorisation, body and waiting text stay at the defaults of HttpRequest; a
// test sets just the ones it examines.
HttpRequest requestTo(const FakePaymentLinkService &fake, const QString &path, HttpMethod method = HttpMethod::Get)
{
    HttpRequest r;
    r.method = method;
    r.url = QUrl(fake.baseUrl() + path);
    return r;
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data fills the table for the
// slot of the same name. Tests that need a service start a fake of their own on the stack, so
// scripted answers and recorded requests do not carry over from one test to the next.
class tst_HttpClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The expected verb is written out beside the enum instead of being taken from methodVerb(),
    // so a wrong mapping in the client makes the row fail. GET and DELETE are here because they
    // carry a body too.
    void authorizationAndBodyGoWithTheFirstRequest_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("bearer");
        QTest::addColumn<QByteArray>("verb");
        QTest::newRow("GET with a body, basic") << int(HttpMethod::Get) << false << QByteArray("GET");
        QTest::newRow("DELETE with a body, bearer") << int(HttpMethod::Delete) << true << QByteArray("DELETE");
        QTest::newRow("POST, bearer") << int(HttpMethod::Post) << true << QByteArray("POST");
        QTest::newRow("PUT, basic") << int(HttpMethod::Put) << false << QByteArray("PUT");
        QTest::newRow("PATCH, basic") << int(HttpMethod::Patch) << false << QByteArray("PATCH");
    }
    // Sends one request per row and then reads from the fake what really arrived: the credentials
    // and the body must already be in the first request, not held back until the server asks for
    // them.
    void authorizationAndBodyGoWithTheFirstRequest()
    {
        QFETCH(int, method);
        QFETCH(bool, bearer);
        QFETCH(QByteArray, verb);
        FakePaymentLinkService fake(QStringLiteral("id"), QStringLiteral("segredo"));
        QVERIFY(fake.start());
        fake.script(ScriptedAnswer::answer(401, "{\"message\":\"negado\"}"));

        HttpRequest r = requestTo(fake, QStringLiteral("/v1/products"), HttpMethod(method));
        // The accent in the user name is deliberate: "usuário:s3nha" has 13 characters but 14
        // bytes in UTF-8, so the Base64 text compared below matches only if the client encodes the
        // pair as UTF-8 first.
        r.authorization = bearer ? HttpAuthorization::bearer(QStringLiteral("tok-123"))
                                 : HttpAuthorization::basic(QStringLiteral("usuário"), QStringLiteral("s3nha"));
        r.body = "{}";
        const HttpResponse response = platform::net::send(r);

        // A 401 still counts as answered: the flag tells that the service replied, not that it
        // agreed. Status and body come through for the caller to judge.
        QVERIFY(response.answered);
        QCOMPARE(response.statusCode, 401);
        QCOMPARE(response.body, QByteArray("{\"message\":\"negado\"}"));
        // One request: the 401 is the answer, no second round with credentials.
        const auto requests = fake.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, verb);
        QCOMPARE(requests[0].body, QByteArray("{}"));
        // The request above sets no content type, so the header found here was added by the
        // client.
        QCOMPARE(requests[0].header("content-type"), QByteArray("application/json"));
        const QByteArray expected = bearer ? QByteArray("Bearer tok-123")
                                           : "Basic " + QStringLiteral("usuário:s3nha").toUtf8().toBase64();
        QCOMPARE(requests[0].header("authorization"), expected);
    }

    // Three ways to get no answer, run in turn against one fake: too slow, cut off, refused. In
    // each case answered is false and networkError holds the Portuguese text, so rewording a
    // message in the client means changing it here too.
    void failuresWithoutAnAnswer()
    {
        FakePaymentLinkService fake(QStringLiteral("id"), QStringLiteral("segredo"));
        QVERIFY(fake.start());

        // An answer later than the time-out.
        fake.script(ScriptedAnswer::answer(200, "{}").after(3000));
        HttpRequest slow = requestTo(fake, QStringLiteral("/v1/products"), HttpMethod::Post);
        // 300 ms against an answer due after 3000 ms, so the time-out must end the wait.
        slow.timeoutMs = 300;
        QElapsedTimer clock;
        clock.start();
        HttpResponse r = platform::net::send(slow);
        // The bound lies between the two times: far enough above 300 ms for a slow machine, yet
        // below 3000 ms, so a client that waited for the answer would fail here.
        QVERIFY(clock.elapsed() < 2500);
        QVERIFY(!r.answered);
        QVERIFY(r.timedOut);
        // Zero stands for no status at all, so a caller that looks at the code alone cannot take a
        // time-out for a reply.
        QCOMPARE(r.statusCode, 0);
        QVERIFY(r.networkError.contains(QStringLiteral("Tempo de espera esgotado")));

        // A connection dropped after a POST was sent: it is not sent again.
        fake.clearRequests();
        fake.script(ScriptedAnswer::dropped());
        r = platform::net::send(requestTo(fake, QStringLiteral("/v1/products"), HttpMethod::Post));
        QVERIFY(!r.answered);
        QCOMPARE(r.networkError, QStringLiteral("O servidor encerrou a conexão sem responder."));
        // Gives a repeated POST time to arrive before the count; counting at once could miss it.
        // The list was cleared after the slow POST, so the one request expected is the dropped
        // one. A silent repeat could carry out the same order twice.
        QTest::qWait(200);
        QCOMPARE(fake.requests().size(), 1);

        // Nobody listening.
        HttpRequest closed;
        // Port 1 of the loopback normally has no listener, so the system refuses the connection at
        // once and the time-out plays no part. The fake is not involved.
        closed.url = QUrl(QStringLiteral("http://127.0.0.1:1/x"));
        r = platform::net::send(closed);
        QVERIFY(!r.answered);
        QCOMPARE(r.networkError, QStringLiteral("Conexão recusada pelo servidor."));
    }

    // The rows vary scheme and host separately: https passes with an outside host, plain http
    // needs a loopback host, and other schemes or a missing host are refused.
    void plainHttpOnlyOnTheLoopback_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https anywhere") << "https://checkout.example.com/api" << true;
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8080/api" << true;
        QTest::newRow("http localhost") << "http://localhost/api" << true;
        QTest::newRow("http loopback v6") << "http://[::1]:80/" << true;
        QTest::newRow("http outside") << "http://checkout.example.com/api" << false;
        // An address of a private network is still another machine, so it is refused just like a
        // public one.
        QTest::newRow("http private address") << "http://10.0.0.5/api" << false;
        // Being on the loopback does not excuse the scheme: the same address passes with http
        // above.
        QTest::newRow("ftp") << "ftp://127.0.0.1/x" << false;
        QTest::newRow("no host") << "http:///x" << false;
    }
    // Checks the rule twice for refused URLs, once by asking isAllowedUrl() and once through
    // send(). Allowed URLs are not sent, so the test does not depend on any outside server.
    void plainHttpOnlyOnTheLoopback()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QString reason;
        QCOMPARE(platform::net::isAllowedUrl(QUrl(url), &reason), allowed);
        // The reason is filled in exactly when the URL is refused; callers can show it without a
        // further check.
        QCOMPARE(reason.isEmpty(), allowed);
        if (!allowed) {
            HttpRequest r;
            r.url = QUrl(url);
            const HttpResponse response = platform::net::send(r);
            QVERIFY(!response.answered);
            // send() must pass on the very text isAllowedUrl() gave, which shows that both apply
            // the same rule.
            QCOMPARE(response.networkError, reason);
        }
    }

    // One policy for every method: a redirect is followed only within the
    // service asked (same scheme, host and port), 307/308 repeat the request
    // with its method, body and authorisation, 301/302/303 are followed by a
    // GET only; anything else fails, and a failure is never an answer of the
    // service (a DELETE answered by a redirect has not deleted anything).
    void redirects_data()
    {
        // The outcome column serves two purposes: the word "followed", or the beginning of the
        // expected failure text. Only the beginning is compared, so the rest of the message may
        // vary.
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("otherHost");
        QTest::addColumn<QString>("outcome"); // "followed" or the failure's start
        QTest::newRow("GET 302 within the service") << QByteArray("GET") << 302 << false << "followed";
        QTest::newRow("GET 301 within the service") << QByteArray("GET") << 301 << false << "followed";
        QTest::newRow("DELETE 307 within the service") << QByteArray("DELETE") << 307 << false << "followed";
        QTest::newRow("POST 308 within the service") << QByteArray("POST") << 308 << false << "followed";
        QTest::newRow("DELETE 302: not deleted") << QByteArray("DELETE") << 302 << false
                                                 << "O serviço respondeu 302 (redirecionamento) a um DELETE";
        QTest::newRow("POST 303: not created") << QByteArray("POST") << 303 << false
                                               << "O serviço respondeu 303 (redirecionamento) a um POST";
        // GET 302 is followed within the service, as the first row shows; here the other server
        // alone makes it fail. The DELETE 307 row does the same for a redirect that would keep its
        // method.
        QTest::newRow("GET 302 to another host") << QByteArray("GET") << 302 << true
                                                 << "Redirecionamento para outro servidor recusado";
        QTest::newRow("DELETE 307 to another host") << QByteArray("DELETE") << 307 << true
                                                    << "Redirecionamento para outro servidor recusado";
    }
    // Sets up a redirect from /antigo to /novo, sends one request and then looks at both the
    // response and the requests recorded by the two fakes.
    void redirects()
    {
        QFETCH(QByteArray, verb);
        QFETCH(int, status);
        QFETCH(bool, otherHost);
        QFETCH(QString, outcome);
        FakePaymentLinkService fake(QStringLiteral("id"), QStringLiteral("segredo"));
        // Runs at the same time as the first fake, so its base URL must differ at least in the
        // port. That is enough to count as another server.
        FakePaymentLinkService other(QStringLiteral("id"), QStringLiteral("segredo"));
        QVERIFY(fake.start());
        QVERIFY(other.start());
        // The redirect's location and the answer at /novo both use this reference. In the refused
        // rows the other fake is therefore ready to reply with 200, and a client that went there
        // would be caught.
        FakePaymentLinkService &target = otherHost ? other : fake;
        ScriptedAnswer moved = ScriptedAnswer::answer(status).on(verb, QStringLiteral("/antigo"));
        moved.location = (target.baseUrl() + QStringLiteral("/novo")).toUtf8();
        fake.script(moved);
        // The empty verb leaves the method open: the same answer has to serve a repeated DELETE or
        // POST as well as the GET that follows a 302.
        target.script(ScriptedAnswer::answer(200, "{\"ok\":1}").on({}, QStringLiteral("/novo")));

        const HttpMethod methods[] = {HttpMethod::Get, HttpMethod::Post, HttpMethod::Put, HttpMethod::Delete, HttpMethod::Patch};
        HttpRequest request = requestTo(fake, QStringLiteral("/antigo"));
        // Finds the enum value whose verb matches the row. With no match the request would keep
        // the GET that requestTo() gave it.
        for (HttpMethod m : methods)
            if (platform::net::methodVerb(m) == verb)
                request.method = m;
        request.authorization = HttpAuthorization::bearer(QStringLiteral("token-secreto"));
        request.body = "{\"pedido\":7}";
        const HttpResponse r = platform::net::send(request);
        if (outcome == u"followed") {
            QVERIFY2(r.answered, qPrintable(r.networkError));
            QCOMPARE(r.statusCode, 200);
            QCOMPARE(r.body, QByteArray("{\"ok\":1}"));
            // In the followed rows the target is the first fake, so its last recorded request is
            // the one made after the redirect.
            const RecordedRequest second = fake.requests().last();
            QVERIFY(second.target.endsWith(QStringLiteral("/novo")));
            // DELETE with 307 must arrive at /novo as DELETE with {"pedido":7}; GET with 302 must
            // arrive as GET, and its body is not checked.
            const bool keeps = status == 307 || status == 308;
            QCOMPARE(second.method, keeps ? verb : QByteArray("GET"));
            // The credential goes along on the second request because it stays with the same
            // server.
            QCOMPARE(second.header("authorization"), QByteArray("Bearer token-secreto"));
            if (keeps)
                QCOMPARE(second.body, request.body);
        } else {
            QVERIFY(!r.answered);
            // The redirect's own status, 302 for example, must not show through: a caller that
            // reads the code should find no reply at all.
            QCOMPARE(r.statusCode, 0);
            QVERIFY2(r.networkError.startsWith(outcome), qPrintable(r.networkError));
            // Error texts can end up on a screen or in a log, so the credential of the request
            // must not appear in them.
            QVERIFY(!r.networkError.contains(QStringLiteral("token-secreto")));
            // The one request is the original to /antigo; a second would mean that the refused
            // redirect had been followed.
            QCOMPARE(fake.requests().size(), 1);
        }
        // nothing ever reaches another host
        QCOMPARE(other.requests().size(), 0);
    }

    // A slow answer: the operator reads what is awaited and the seconds left
    // while the window takes no input; a quick one shows nothing.
    void slowAnswerShowsWhatIsAwaited()
    {
        FakePaymentLinkService fake(QStringLiteral("id"), QStringLiteral("segredo"));
        QVERIFY(fake.start());
        QWidget janela;
        janela.setObjectName(QStringLiteral("janela"));
        janela.resize(400, 300);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // The answer at 2500 ms leaves room for the look at 1200 ms, and both lie within the 5000
        // ms time-out set below.
        fake.script(ScriptedAnswer::answer(200, "{}").on("GET", QStringLiteral("/lento")).after(2500));
        HttpRequest request = requestTo(fake, QStringLiteral("/lento"));
        request.timeoutMs = 5000;
        request.waitingFor = QStringLiteral("Aguardando o serviço de pagamento…");
        QStringList lido;
        // Must be armed before send(), which does not return until the wait is over. The lambda
        // still runs on time because send() lets timers fire while it waits, and the list it fills
        // by reference outlives the call.
        QTimer::singleShot(1200, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == u"AguardandoServico" && w->isVisible())
                    lido << w->findChild<QLabel *>(QStringLiteral("lblAguardando"))->text();
        });
        const HttpResponse r = platform::net::send(request);
        QVERIFY(r.answered);
        // at 1.2 s of a 5 s wait: 4 seconds left, or 5 until the notice's next tick
        QCOMPARE(lido.size(), 1);
        // The label joins the waitingFor text and the remaining time. The seconds are rounded up:
        // 5000 - 1200 = 3800 ms reads as 4. The anchors refuse any extra text around them.
        static const QRegularExpression texto(QStringLiteral("^Aguardando o serviço de pagamento… \\([45] s\\)$"));
        QVERIFY2(texto.match(lido.first()).hasMatch(), qPrintable(lido.first()));
        // Visibility is not asked here, so a notice that was merely hidden would fail too: it has
        // to be gone from the top-level widgets by the time send() returns.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != u"AguardandoServico");

        // a quick answer shows nothing
        lido.clear();
        // Looks at 100 ms, while the answer is still 100 ms away, so the wait is surely under way.
        // Even a hidden notice would be listed.
        QTimer::singleShot(100, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == u"AguardandoServico")
                    lido << QStringLiteral("shown");
        });
        // The request is reused with its waitingFor text and time-out, so it is the quick answer,
        // not a missing text, that keeps the notice away.
        request.url = QUrl(fake.baseUrl() + QStringLiteral("/rapido"));
        fake.script(ScriptedAnswer::answer(200, "{}").on("GET", QStringLiteral("/rapido")).after(200));
        QVERIFY(platform::net::send(request).answered);
        QCOMPARE(lido, QStringList());
    }

    // Plain http to plain http, so the scheme does not change; the host alone makes the
    // difference. The refusal has the same text as for another port, and it comes before the named
    // host is contacted.
    void plainHttpRedirectOutsideTheLoopbackIsRefused()
    {
        FakePaymentLinkService fake(QStringLiteral("id"), QStringLiteral("segredo"));
        QVERIFY(fake.start());
        ScriptedAnswer away = ScriptedAnswer::answer(302).on("GET", QStringLiteral("/fora"));
        away.location = "http://checkout.example.com/roubo";
        fake.script(away);
        const HttpResponse r = platform::net::send(requestTo(fake, QStringLiteral("/fora")));
        QVERIFY(!r.answered);
        QVERIFY2(r.networkError.startsWith(QStringLiteral("Redirecionamento para outro servidor recusado")),
                 qPrintable(r.networkError));
    }

    // An answer above the limit is dropped with a failure, whether its size
    // is declared or found on the way.
    void oversizeAnswerIsDropped()
    {
        FakePaymentLinkService fake(QStringLiteral("id"), QStringLiteral("segredo"));
        QVERIFY(fake.start());
        // 5 * 1024 * 1024 is 5,242,880 bytes, above 4 MB whether counted in thousands or in 1024s;
        // the 3,145,728 bytes of the second part lie below both.
        fake.script(ScriptedAnswer::answer(200, QByteArray(5 * 1024 * 1024, 'x')).on("GET", QStringLiteral("/grande")));
        HttpResponse r = platform::net::send(requestTo(fake, QStringLiteral("/grande")));
        QVERIFY(!r.answered);
        // Bytes received before the limit was noticed must not be handed on, or a caller could
        // work with half an answer.
        QVERIFY(r.body.isEmpty());
        QCOMPARE(r.networkError, QStringLiteral("Resposta do servidor maior que o limite de 4 MB; descartada."));
        // just under the limit still comes
        fake.script(ScriptedAnswer::answer(200, QByteArray(3 * 1024 * 1024, 'y')).on("GET", QStringLiteral("/grande")));
        r = platform::net::send(requestTo(fake, QStringLiteral("/grande")));
        QVERIFY(r.answered);
        QCOMPARE(r.body.size(), 3 * 1024 * 1024);
    }

    // Plays a real TLS server with the openssl tool, in three steps: make a key and certificate,
    // find a free port, start the server there. Then send() must fail because of the certificate
    // and for no other reason.
    void certificateNotTrustedIsRefused()
    {
        // A TLS server on the loopback with a self-signed certificate: the
        // system's authorities do not vouch for it, so nothing is sent.
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("openssl is not installed");
        // Declared before both processes, so it is destroyed after them and the files remain while
        // the server may still read them.
        QTemporaryDir dir;
        QProcess make;
        make.setWorkingDirectory(dir.path());
        // -nodes leaves the key without a passphrase and -subj answers the questions about the
        // name; otherwise openssl would stop and wait for someone to type.
        make.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem",
                                               "-out", "cert.pem", "-days", "1", "-subj", "/CN=127.0.0.1"});
        QVERIFY(make.waitForFinished(30000));
        QCOMPARE(make.exitCode(), 0);
        QTcpServer probe;
        // Listening without a port number lets the system choose a free one. The probe must be
        // closed before openssl starts, since two listeners cannot share the port.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        QProcess server;
        server.setWorkingDirectory(dir.path());
        // With -www the server replies to a request with a page. A client that accepted the
        // certificate would therefore get an answer, and the check on answered would fail.
        server.start(QStringLiteral("openssl"), {"s_server", "-accept", QString::number(port), "-cert", "cert.pem",
                                                 "-key", "key.pem", "-www", "-quiet"});
        QVERIFY(server.waitForStarted());
        // waitForStarted() tells that the process runs, not that it accepts connections. Without
        // this check send() might come too early and report a refused connection instead of the
        // TLS failure. The attempt is plain TCP and makes no handshake.
        const auto listening = [port] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            return s.waitForConnected(200);
        };
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 10000);

        HttpRequest r;
        r.url = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port));
        r.timeoutMs = 10000;
        const HttpResponse response = platform::net::send(r);
        // Stopped before the checks, because a failed QVERIFY leaves the function at once and the
        // server does not end by itself.
        server.kill();
        server.waitForFinished();
        QVERIFY(!response.answered);
        QVERIFY2(response.networkError.startsWith(QStringLiteral("Falha na conexão segura (TLS)")),
                 qPrintable(response.networkError));
    }

    // Types into a field from a timer while send() waits, and again afterwards: the first keys
    // must be lost, the second must arrive.
    void theWindowTakesNoInputWhileItWaits()
    {
        FakePaymentLinkService fake(QStringLiteral("id"), QStringLiteral("segredo"));
        QVERIFY(fake.start());
        fake.script(ScriptedAnswer::answer(200, "{}").after(600));
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setFocus();
        bool timerRan = false;
        // Fires 100 ms into a wait of about 600 ms. timerRan proves that the keys were really
        // sent; without it an empty field would prove nothing.
        QTimer::singleShot(100, &edit, [&] {
            timerRan = true;
            QTest::keyClicks(&edit, QStringLiteral("abc"));
        });
        const HttpResponse r = platform::net::send(requestTo(fake, QStringLiteral("/x")));
        QCOMPARE(r.statusCode, 200);
        QVERIFY(timerRan);
        QCOMPARE(edit.text(), QString());
        // A cursor left on the stack would stay over the whole application after the call.
        QVERIFY(!QGuiApplication::overrideCursor());
        // Afterwards the keys reach it again.
        QTest::keyClicks(&edit, QStringLiteral("ok"));
        // Exactly "ok": if the earlier keys had been held back instead of dropped, the field would
        // now read "abcok".
        QCOMPARE(edit.text(), QStringLiteral("ok"));
    }

    // The names are chosen out of alphabetical order, so an object that sorts its members, as
    // QJsonObject does, could not produce the expected text.
    void jsonKeepsMemberOrder()
    {
        // add() and append() can be chained, so the nested object and the list are built in place
        // as arguments.
        JsonValue body = JsonValue::object();
        body.add(QStringLiteral("Type"), JsonValue::string(QStringLiteral("Asset")))
            .add(QStringLiteral("name"), JsonValue::string(QStringLiteral("Pedido (\"7\")\n")))
            .add(QStringLiteral("price"), JsonValue::string(QStringLiteral("1050")))
            .add(QStringLiteral("shipping"), JsonValue::object().add(QStringLiteral("type"), JsonValue::string(QStringLiteral("Free"))))
            .add(QStringLiteral("lista"), JsonValue::array().append(JsonValue::number(-3)).append(JsonValue::boolean(true)).append(JsonValue::null()))
            .add(QStringLiteral("açúcar"), JsonValue::string(QStringLiteral("R$ 1,00 \u0001")));
        const QByteArray text = body.toJson();
        // Quotes, line breaks and control characters are escaped, while accented letters stay as
        // plain UTF-8. The price is text and keeps its quotes; -3 is a number and has none.
        QCOMPARE(text, QStringLiteral("{\"Type\":\"Asset\",\"name\":\"Pedido (\\\"7\\\")\\n\",\"price\":\"1050\","
                                      "\"shipping\":{\"type\":\"Free\"},\"lista\":[-3,true,null],"
                                      "\"açúcar\":\"R$ 1,00 \\u0001\"}").toUtf8());
        // Read back: same members in the same order.
        const auto back = JsonValue::parse(text);
        QVERIFY(back);
        QCOMPARE(back->toJson(), text);
    }

    // Valid rows give the first member's name and value; the refused rows leave both empty, and
    // the test does not look at them.
    void jsonReading_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("firstValue");
        QTest::newRow("document order, not sorted") << QByteArray("{\"z\":\"1\",\"a\":\"2\"}") << true << "z" << "1";
        QTest::newRow("UTF-8 text") << QByteArray("{\"situação\":\"NÃO FINALIZADO\"}") << true << "situação" << "NÃO FINALIZADO";
        QTest::newRow("escapes and surrogates") << QByteArray("{\"s\":\"\\u00e7\\ud83d\\ude00\\/\\t\"}") << true << "s" << QString::fromUtf8("ç😀/\t");
        // The digits are kept as they came and not turned into 1050, so no precision is lost by
        // going through a floating-point type.
        QTest::newRow("number as written") << QByteArray(" {\"price\" : 10.50e2 } ") << true << "price" << "10.50e2";
        QTest::newRow("repeated name kept") << QByteArray("{\"a\":\"1\",\"a\":\"2\"}") << true << "a" << "1";
        QTest::newRow("trailing text") << QByteArray("{\"a\":1} x") << false << "" << "";
        QTest::newRow("unterminated") << QByteArray("{\"a\":\"1}") << false << "" << "";
        QTest::newRow("trailing comma") << QByteArray("{\"a\":1,}") << false << "" << "";
        QTest::newRow("bare word") << QByteArray("{\"a\":nope}") << false << "" << "";
        QTest::newRow("empty") << QByteArray("") << false << "" << "";
        // Balanced brackets, so the grammar is satisfied; the nesting alone makes it fail. The
        // exact limit is not fixed by this row.
        QTest::newRow("too deep") << QByteArray(1000, '[') + QByteArray(1000, ']') << false << "" << "";
    }
    void jsonReading()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(QString, firstName);
        QFETCH(QString, firstValue);
        QString error;
        const auto value = JsonValue::parse(text, &error);
        QCOMPARE(bool(value), valid);
        // The error text is set exactly when parsing fails, so an empty one means success.
        QCOMPARE(error.isEmpty(), valid);
        if (valid) {
            QVERIFY(!value->members().isEmpty());
            QCOMPARE(value->members().first().first, firstName);
            QCOMPARE(value->members().first().second.toText(), firstValue);
            // Looks the member up by name as well as by position. With the repeated name "a" both
            // ways give the first value, "1".
            QCOMPARE(value->text(firstName), firstValue);
        }
    }
};

// Creates the application object that the widgets, timers and sockets of these tests need. The moc
// include follows because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_HttpClient)
#include "tst_httpclient.moc"
