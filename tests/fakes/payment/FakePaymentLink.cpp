/*
 * Runs a small payment-link HTTP service on the loopback interface, with its socket work in a
 * thread of its own. A connection's bytes gather until they form a whole request, which is
 * recorded and then answered from a queued script or from the built-in token, link, payment and
 * void routes. The caller's methods and the request handler share one State, and both reach its
 * contents under the same mutex. A client gets a bearer token first, creates a link with it, and
 * reads the payments the caller has added through pay(). start() must run before any request can
 * arrive.
 */
#include "FakePaymentLink.h"

#include "platform/net/Json.h"

#include <QDateTime>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUuid>

using platform::net::JsonValue;

namespace fakes {

namespace {

const QString kPrefix = QStringLiteral("/api/public");

using Answer = ScriptedAnswer;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // The phrase is only decoration in the status line, so a script may use any other code and
    // still get a well-formed response.
    default: return "Status";
    }
}

QString isoNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

QString randomToken()
{
    // 32 random bytes become 43 base64 characters once the padding is dropped, and the URL-safe
    // alphabet keeps '+' and '/' out of the header and JSON text.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

Answer json(int status, const JsonValue &value)
{
    return Answer::answer(status, value.toJson());
}

Answer message(int status, const QString &text)
{
    return json(status, JsonValue::object().add(QStringLiteral("message"), JsonValue::string(text)));
}

} // namespace

// Everything the fake remembers, together with the route logic. The members of State take no lock
// themselves: QMutex is not recursive, so the caller locks once and then calls in.
struct FakePaymentLinkService::State
{
    struct Payment
    {
        QString orderNumber;
        QString status;
        qint64 price = 0;
        QString createdDate;
    };
    struct Link
    {
        QString id;
        QString shortUrl;
        qint64 price = 0;
        bool expired = false;
        QList<Payment> payments;
    };

    mutable QMutex mutex;
    QString clientId;
    // Compared on each token request as the pair clientId:clientSecret.
    QString clientSecret;
    // Stays 0 until start() has bound the server. New short URLs are built from it.
    quint16 port = 0;
    // Filled before the answer is chosen, so scripted, rejected and dropped requests appear here
    // as well.
    QList<RecordedRequest> requests;
    QList<ScriptedAnswer> scripts;
    QHash<QString, QDateTime> tokens; // token -> valid until (UTC)
    // Seconds, applied when a token is issued. Changing it leaves the tokens already handed out as
    // they were.
    int tokenLifetime = 1200;
    // Counts successful token requests and is not reset by expireTokens(), so a client's token
    // renewal shows up as an increase.
    int tokensIssued = 0;
    bool sendExpirationDate = true;
    QList<Link> links;
    // One entry for each successful void: the order number, plus '?' and the query when there was
    // one, as in "ord00000001?a=1".
    QList<QByteArray> voids;
    int nextOrder = 1;

    // Linear search by full id, null when there is none. The pointer leads into the list, so it
    // must not be kept past an append or removal, or past the release of the mutex.
    Link *link(const QString &id)
    {
        for (Link &l : links) {
            if (l.id == id)
                return &l;
        }
        return nullptr;
    }

    // The answer to one request (called with the mutex held).
    Answer answer(const RecordedRequest &r)
    {
        // Scripts are tried in the order they were queued and each is used once. An empty method
        // matches every method and an empty pathContains every target. The match runs on the raw
        // target, prefix and query included. A scripted answer replaces serve() completely, so
        // such a request creates no link and voids nothing.
        for (qsizetype i = 0; i < scripts.size(); ++i) {
            const ScriptedAnswer &s = scripts[i];
            if ((s.method.isEmpty() || s.method == r.method) && r.target.contains(s.pathContains)) {
                // Copied before the removal, because s refers to the element that removeAt()
                // destroys.
                const Answer a = s;
                scripts.removeAt(i);
                return a;
            }
        }
        return serve(r);
    }

    bool bearerValid(const RecordedRequest &r) const
    {
        const QByteArray auth = r.header("authorization");
        if (!auth.startsWith("Bearer "))
            return false;
        // Skips the 7 characters of "Bearer ".
        const QString token = QString::fromLatin1(auth.mid(7));
        const auto it = tokens.constFind(token);
        // The comparison is strict, so a token issued with a lifetime of 0 is already expired on
        // its first use. Tokens removed by expireTokens() fail the lookup instead, with the same
        // result.
        return it != tokens.constEnd() && QDateTime::currentDateTimeUtc() < it.value();
    }

    Answer serve(const RecordedRequest &r)
    {
        // The target holds only path and query, so a dummy host is put in front to let QUrl
        // separate the two.
        const QUrl url(QStringLiteral("http://fake") + r.target);
        QString path = url.path();
        if (!path.startsWith(kPrefix))
            return Answer::answer(404);
        path = path.mid(kPrefix.size());
        // "/v1/products/abc/payments" gives four parts: v1, products, abc, payments. The routes
        // below test the count as well as the words, which tells a link's own path from its
        // payments path.
        const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);

        // Handled ahead of the bearer check, since a client asking for its first token has none to
        // show.
        if (r.method == "POST" && path == u"/v2/token") {
            const QByteArray expected = "Basic " + (clientId + u':' + clientSecret).toUtf8().toBase64();
            if (r.header("authorization") != expected)
                return json(401, JsonValue::object().add(QStringLiteral("error"), JsonValue::string(QStringLiteral("invalid_client"))));
            const QString token = randomToken();
            tokens.insert(token, QDateTime::currentDateTimeUtc().addSecs(tokenLifetime));
            ++tokensIssued;
            return json(200, JsonValue::object()
                                 .add(QStringLiteral("access_token"), JsonValue::string(token))
                                 .add(QStringLiteral("token_type"), JsonValue::string(QStringLiteral("bearer")))
                                 .add(QStringLiteral("expires_in"), JsonValue::number(tokenLifetime)));
        }

        // Guards every route below, so an unknown path without a valid token gets 401 and not 404.
        if (!bearerValid(r))
            return message(401, QStringLiteral("Authorization has been denied for this request."));

        // POST /v1/products
        if (r.method == "POST" && parts == QStringList{QStringLiteral("v1"), QStringLiteral("products")}) {
            const std::optional<JsonValue> body = JsonValue::parse(r.body);
            if (!body || !body->isObject())
                return message(400, QStringLiteral("The request is invalid."));
            bool priceOk = false;
            // The price must be a whole number above zero. Text such as "12.50" fails the
            // conversion and leads to the same 400 as a missing name.
            const qint64 price = body->text(QStringLiteral("price")).toLongLong(&priceOk);
            if (body->text(QStringLiteral("name")).isEmpty() || !priceOk || price <= 0)
                return message(400, QStringLiteral("Name and Price are required."));
            // Exactly 512 characters still pass.
            if (body->text(QStringLiteral("description")).size() > 512)
                return message(400, QStringLiteral("Description must have at most 512 characters."));
            Link l;
            l.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // The short URL carries the first 7 characters of the id, while lookups compare the
            // full id.
            l.shortUrl = QStringLiteral("http://127.0.0.1:%1/l/%2").arg(port).arg(l.id.left(7));
            l.price = price;
            links.append(l);
            JsonValue reply = JsonValue::object();
            // The reply uses lower-case first letters throughout, but Type and SoftDescriptor are
            // read from the request with capitals.
            reply.add(QStringLiteral("id"), JsonValue::string(l.id))
                .add(QStringLiteral("shortUrl"), JsonValue::string(l.shortUrl))
                .add(QStringLiteral("type"), JsonValue::string(body->text(QStringLiteral("Type"))))
                .add(QStringLiteral("name"), JsonValue::string(body->text(QStringLiteral("name"))))
                .add(QStringLiteral("description"), JsonValue::string(body->text(QStringLiteral("description"))))
                .add(QStringLiteral("showDescription"), JsonValue::boolean(true))
                .add(QStringLiteral("price"), JsonValue::number(price))
                .add(QStringLiteral("weight"), JsonValue::numberText(body->text(QStringLiteral("weight"))))
                .add(QStringLiteral("softDescriptor"), JsonValue::string(body->text(QStringLiteral("SoftDescriptor"))));
            // The date is only reported, not stored with the link. A link expires when
            // expireLink() is called, never through the passing of time.
            if (sendExpirationDate) {
                reply.add(QStringLiteral("expirationDate"),
                          JsonValue::string(QDateTime::currentDateTimeUtc().addDays(10).toString(Qt::ISODate)));
            }
            return json(201, reply);
        }

        // GET /v1/products/{id}/payments
        if (r.method == "GET" && parts.size() == 4 && parts[0] == u"v1" && parts[1] == u"products" && parts[3] == u"payments") {
            Link *l = link(parts[2]);
            // An expired link answers just like an unknown one, although it stays in the list and
            // linkExists() still finds it.
            if (!l || l->expired)
                return Answer::answer(404);
            JsonValue orders = JsonValue::array();
            // The reply numbers its objects in document order: the root is 1, the first order 2
            // and its payment 3, the second order 4 and its payment 5.
            int id = 2;
            for (const Payment &p : l->payments) {
                const int orderId = id++;
                const int paymentId = id++;
                orders.append(JsonValue::object()
                                  .add(QStringLiteral("$id"), JsonValue::string(QString::number(orderId)))
                                  .add(QStringLiteral("orderNumber"), JsonValue::string(p.orderNumber))
                                  .add(QStringLiteral("createdDate"), JsonValue::string(p.createdDate))
                                  .add(QStringLiteral("payment"),
                                       JsonValue::object()
                                           .add(QStringLiteral("$id"), JsonValue::string(QString::number(paymentId)))
                                           .add(QStringLiteral("price"), JsonValue::number(p.price))
                                           .add(QStringLiteral("numberOfPayments"), JsonValue::number(1))
                                           .add(QStringLiteral("createdDate"), JsonValue::string(p.createdDate))
                                           .add(QStringLiteral("status"), JsonValue::string(p.status))));
            }
            return json(200, JsonValue::object()
                                 .add(QStringLiteral("$id"), JsonValue::string(QStringLiteral("1")))
                                 .add(QStringLiteral("productId"), JsonValue::string(l->id))
                                 .add(QStringLiteral("createdDate"), JsonValue::string(isoNow()))
                                 .add(QStringLiteral("orders"), orders));
        }

        // PUT /v2/orders/{orderNumber}/void
        if (r.method == "PUT" && parts.size() == 4 && parts[0] == u"v2" && parts[1] == u"orders" && parts[3] == u"void") {
            // The route names no link, so the payments of all links are searched, those of expired
            // links included. Order numbers come from one counter, so at most one payment matches.
            for (Link &l : links) {
                for (Payment &p : l.payments) {
                    if (p.orderNumber != parts[2])
                        continue;
                    // A repeated void is refused before anything is recorded, which keeps one
                    // entry in voids per voided order.
                    if (p.status == u"Voided")
                        return message(400, QStringLiteral("Order already voided."));
                    p.status = QStringLiteral("Voided");
                    voids << (url.hasQuery() ? (parts[2] + u'?' + url.query()).toUtf8() : parts[2].toUtf8());
                    return json(200, JsonValue::object()
                                         .add(QStringLiteral("success"), JsonValue::boolean(true))
                                         .add(QStringLiteral("status"), JsonValue::number(5)));
                }
            }
            return Answer::answer(404);
        }

        // DELETE /v1/products/{id}
        if (r.method == "DELETE" && parts.size() == 3 && parts[0] == u"v1" && parts[1] == u"products") {
            for (qsizetype i = 0; i < links.size(); ++i) {
                if (links[i].id == parts[2]) {
                    // The payments go with the link, so later reads of it and voids of its orders
                    // get 404.
                    links.removeAt(i);
                    return Answer::answer(204);
                }
            }
            return Answer::answer(404);
        }
        return Answer::answer(404);
    }
};

// Lives in the fake's thread: the server and its connections.
class FakePaymentLinkWorker : public QObject
{
public:
    explicit FakePaymentLinkWorker(FakePaymentLinkService::State &state) : m_state(state) {}

    // Must run in the worker's thread, because the server is created here and belongs to the
    // thread that creates it. Port 0 lets the system choose a free port; the return value is the
    // port really bound, or 0 on failure.
    quint16 listen(quint16 port)
    {
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, port))
            return 0;
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                accept(socket);
        });
        return m_server->serverPort();
    }

    // Closes the server before aborting the sockets, so that no new connection comes in meanwhile.
    // Also runs in the worker's thread, as the sockets live there.
    void stop()
    {
        if (m_server)
            m_server->close();
        for (QTcpSocket *s : findChildren<QTcpSocket *>())
            s->abort();
    }

private:
    void accept(QTcpSocket *socket)
    {
        socket->setParent(this);
        // Shared with the lambda below, so the bytes survive between readyRead signals and are
        // freed along with the connection.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // A fresh object on each attempt, because parse() may fill part of it before finding
            // that the body is incomplete.
            RecordedRequest request;
            if (!parse(*buffer, request))
                return;
            buffer->clear();
            // Each connection serves one request. Bytes arriving later must not start a second one
            // while a delayed answer is pending.
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            handle(socket, request);
        });
    }

    // A whole request in the buffer: request line, headers, body of
    // Content-Length bytes.
    static bool parse(const QByteArray &data, RecordedRequest &out)
    {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        // Splitting at '\n' leaves a '\r' on the lines, which the trimmed() calls remove.
        const QList<QByteArray> lines = data.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        out.method = first.value(0);
        out.target = QString::fromUtf8(first.value(1));
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            // Names are stored in lower case, which is why the routes ask for "authorization".
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            out.headers.insert(name, value);
            if (name == "content-length")
                length = value.toLongLong();
        }
        // With the blank line found at offset 60 and a Content-Length of 10, the data must reach
        // 60 + 4 + 10 = 74 bytes. Without that header the length is 0 and the request ends at the
        // blank line.
        if (data.size() < end + 4 + length)
            return false;
        out.body = data.mid(end + 4, length);
        return true;
    }

    void handle(QTcpSocket *socket, const RecordedRequest &request)
    {
        Answer a;
        {
            // The lock covers recording and choosing the answer, not sending it, so a delayed
            // answer does not hold up the caller's methods.
            QMutexLocker lock(&m_state.mutex);
            m_state.requests.append(request);
            a = m_state.answer(request);
        }
        // The client may disconnect during a delay and the socket then deletes itself. The guard
        // turns null in that case.
        QPointer<QTcpSocket> guard(socket);
        auto respond = [guard, a] {
            if (!guard)
                return;
            // Cuts the connection without sending a byte, so the client sees a network failure and
            // not an HTTP status.
            if (a.drop) {
                guard->abort();
                return;
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reasonPhrase(a.status) + "\r\n";
            if (!a.location.isEmpty())
                out += "Location: " + a.location + "\r\n";
            // A 204 response has no body, so neither the body headers nor a.body are written for
            // it.
            if (a.status != 204) {
                out += "Content-Type: application/json; charset=utf-8\r\n";
                out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
            }
            out += "Connection: close\r\n\r\n";
            if (a.status != 204)
                out += a.body;
            guard->write(out);
            // Closes only after the written data has gone out, unlike abort().
            guard->disconnectFromHost();
        };
        // A timer waits without blocking the thread, so other connections are served meanwhile.
        // With the socket as its context, it does not fire once the socket is gone.
        if (a.delayMs > 0)
            QTimer::singleShot(a.delayMs, socket, respond);
        else
            respond();
    }

    // Owned by the service, whose destructor deletes the worker before the state is released.
    FakePaymentLinkService::State &m_state;
    QTcpServer *m_server = nullptr;
};

FakePaymentLinkService::FakePaymentLinkService(const QString &clientId, const QString &clientSecret)
    : m_state(std::make_unique<State>())
{
    m_state->clientId = clientId;
    m_state->clientSecret = clientSecret;
}

FakePaymentLinkService::~FakePaymentLinkService()
{
    if (m_thread) {
        // The worker is stopped and deleted in its own thread, where its sockets live, and the
        // blocking call waits for that before the thread's event loop ends. Calling this from the
        // worker's thread would deadlock.
        QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->stop(); delete w; }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

quint16 FakePaymentLinkService::start(quint16 port)
{
    // A repeated call keeps the running server and ignores the port argument.
    if (m_thread)
        return this->port();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("FakePaymentLink"));
    m_worker = new FakePaymentLinkWorker(*m_state);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    quint16 bound = 0;
    // Blocks until the server has tried to listen, so capturing locals by reference is sound and
    // the port is known on return.
    QMetaObject::invokeMethod(m_worker, [&] { bound = m_worker->listen(port); }, Qt::BlockingQueuedConnection);
    QMutexLocker lock(&m_state->mutex);
    m_state->port = bound;
    return bound;
}

quint16 FakePaymentLinkService::port() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->port;
}

QString FakePaymentLinkService::baseUrl() const
{
    // port() takes the mutex itself, so it must not be held here.
    return QStringLiteral("http://127.0.0.1:%1").arg(port()) + kPrefix;
}

void FakePaymentLinkService::script(const ScriptedAnswer &answer)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->scripts.append(answer);
}

QList<RecordedRequest> FakePaymentLinkService::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

void FakePaymentLinkService::clearRequests()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->requests.clear();
}

// Affects tokens issued from now on; expireTokens() is the way to invalidate existing ones.
void FakePaymentLinkService::setTokenLifetime(int seconds)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->tokenLifetime = seconds;
}

void FakePaymentLinkService::expireTokens()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->tokens.clear();
}

int FakePaymentLinkService::tokensIssued() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->tokensIssued;
}

void FakePaymentLinkService::setSendExpirationDate(bool send)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->sendExpirationDate = send;
}

// The newest link still present, created or adopted; empty when there is none.
QString FakePaymentLinkService::lastLinkId() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->links.isEmpty() ? QString() : m_state->links.last().id;
}

void FakePaymentLinkService::adoptLink(const QString &linkId, const QString &shortUrl, qint64 priceCents)
{
    QMutexLocker lock(&m_state->mutex);
    // An empty or already known id is ignored, so adopting a link twice keeps its payments and its
    // first price.
    if (linkId.isEmpty() || m_state->link(linkId))
        return;
    State::Link l;
    l.id = linkId;
    l.shortUrl = shortUrl;
    l.price = priceCents;
    m_state->links.append(l);
}

// Adds a payment as if a customer had paid and returns its order number, or an empty string for an
// unknown link. Status and price are stored as given, without comparison to the link's own price.
QString FakePaymentLinkService::pay(const QString &linkId, const QString &status, qint64 priceCents)
{
    QMutexLocker lock(&m_state->mutex);
    State::Link *l = m_state->link(linkId);
    if (!l)
        return {};
    State::Payment p;
    // The counter is padded to 8 digits: 1 becomes "ord00000001", 12 becomes "ord00000012". It
    // runs across all links and never restarts, so numbers stay unique after a link is deleted.
    p.orderNumber = QStringLiteral("%1").arg(m_state->nextOrder++, 8, 10, QLatin1Char('0')).prepend(QStringLiteral("ord"));
    p.status = status;
    p.price = priceCents;
    // A fixed time keeps the payment data the same from run to run.
    p.createdDate = QStringLiteral("2026-12-14T10:20:30");
    l->payments.append(p);
    return p.orderNumber;
}

void FakePaymentLinkService::expireLink(const QString &linkId)
{
    QMutexLocker lock(&m_state->mutex);
    if (State::Link *l = m_state->link(linkId))
        l->expired = true;
}

bool FakePaymentLinkService::linkExists(const QString &linkId) const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->link(linkId) != nullptr;
}

// Returns a copy, so the caller can inspect it while further requests are served.
QList<QByteArray> FakePaymentLinkService::voids() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->voids;
}

} // namespace fakes
