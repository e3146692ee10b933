// The page helper over the real browser engine, against the local registry
// pages: what counts as a loaded page, the time-out, refused addresses, our
// scripts apart from the page's, and a picture taken from the page itself.

#include "RegistryFixtureServer.h"
#include "RegistryTestSupport.h"

#include "platform/web/WebBrowser.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QtTest>

#include <memory>

using platform::web::ScriptError;

using registrytest::samePixels;

using platform::web::WebBrowser;

// Drives a real WebBrowser against pages of a local server and judges it by its signals, by what
// its scripts return and by the requests the server recorded. The server listens for the whole
// run, while each data row gets a new browser and an empty request list, so a count such as "asked
// for once" covers one row. Most cases first load a page with open() and then act through
// runScript(), which works beside the page's scripts, or through runJavaScript() in the main
// world, which acts as the page itself.
class TestWebBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void profileKeepsNothingOnDisk();
    void loadEndsInCompletionOrOneFailure_data();
    void loadEndsInCompletionOrOneFailure();
    void onlyWebAddressesAreOpened_data();
    void onlyWebAddressesAreOpened();
    void loginPromptIsCancelled();
    void pageCannotOpenWindowsOrDialogs();
    void argumentsReachTheScriptAsLiterals_data();
    void argumentsReachTheScriptAsLiterals();
    void scriptsRunApartFromThePage();
    void scriptFailuresAndNonTextsAreErrors_data();
    void scriptFailuresAndNonTextsAreErrors();
    void pictureComesFromThePageItself();
    void pictureOfAnotherSiteIsTakenFromTheView();

private:
    bool open(const QString &path);

    // Declared before the browser, so that it is destroyed after it.
    RegistryFixtureServer m_server;
    std::unique_ptr<WebBrowser> m_browser;
};

void TestWebBrowser::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions.
    QVERIFY(m_server.listen());
}

void TestWebBrowser::init()
{
    m_server.clearRequests();
    m_browser = std::make_unique<WebBrowser>();
    m_browser->resize(800, 600);
    // Short enough for the page that never finishes to fail by this limit, well before the 10 s
    // the tests themselves wait.
    m_browser->setLoadTimeout(2000);
    m_browser->show();
}

void TestWebBrowser::cleanup()
{
    // Destroyed here rather than replaced in init(), where the assignment would build the new
    // browser while the old one still lived.
    m_browser.reset();
}

// Only documentComplete is watched, so a failed load returns false after the full 10 s. wait()
// counts only a signal that arrives while it runs: completion has to come from the event loop,
// after navigate() has returned.
bool TestWebBrowser::open(const QString &path)
{
    QSignalSpy complete(m_browser.get(), &WebBrowser::documentComplete);
    m_browser->navigate(QUrl(m_server.baseUrl() + path));
    return complete.wait(10000);
}

void TestWebBrowser::profileKeepsNothingOnDisk()
{
    QWebEngineProfile *profile = m_browser->page()->profile();
    QVERIFY(profile->isOffTheRecord());
    QCOMPARE(profile->httpCacheType(), QWebEngineProfile::MemoryHttpCache);
    QCOMPARE(profile->persistentCookiesPolicy(), QWebEngineProfile::NoPersistentCookies);
    QVERIFY(!profile->settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
    QVERIFY(!profile->settings()->testAttribute(QWebEngineSettings::JavascriptCanAccessClipboard));
    // The engine takes its switches from this variable when it starts; the check is on the
    // variable's text only.
    QVERIFY(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--disable-background-networking"));
}

void TestWebBrowser::loadEndsInCompletionOrOneFailure_data()
{
    QTest::addColumn<QString>("address"); // "{base}" is the fixture server, "{closed}" a port nobody listens on
    QTest::addColumn<bool>("completes");
    QTest::newRow("page") << "{base}/sp/" << true;
    QTest::newRow("missing page") << "{base}/nada/" << false;
    QTest::newRow("refused connection") << "{closed}/sp/" << false;
    QTest::newRow("page that never finishes") << "{base}/lento/" << false;
}

void TestWebBrowser::loadEndsInCompletionOrOneFailure()
{
    QFETCH(QString, address);
    QFETCH(bool, completes);
    QTcpServer closed;
    // With no port given the system picks a free one. Closing it again leaves a number where a
    // connection is refused at once instead of hanging until the time-out.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    address.replace(QLatin1String("{base}"), m_server.baseUrl());
    address.replace(QLatin1String("{closed}"), QStringLiteral("http://127.0.0.1:%1").arg(closedPort));

    // Both spies exist before navigate(), and their sizes are read instead of calling wait(), so a
    // signal emitted inside the call itself counts too.
    QSignalSpy complete(m_browser.get(), &WebBrowser::documentComplete);
    QSignalSpy failed(m_browser.get(), &WebBrowser::loadFailed);
    QElapsedTimer clock;
    clock.start();
    m_browser->navigate(QUrl(address));
    QTRY_VERIFY_WITH_TIMEOUT(complete.size() + failed.size() > 0, 10000);
    // nothing more comes afterwards (a time-out is reported once, not again
    // when the stopped load ends)
    QTest::qWait(500);
    QCOMPARE(complete.size(), completes ? 1 : 0);
    QCOMPARE(failed.size(), completes ? 0 : 1);
    // The slowest row takes about 2000 ms of time-out plus the 500 ms wait above, some 2.5 s. The
    // bound leaves slack for a slow machine, yet fails if the load limit did not end the load.
    QVERIFY(clock.elapsed() < 6000);
    QVERIFY(!m_browser->isLoading());
}

void TestWebBrowser::onlyWebAddressesAreOpened_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("file") << "file:///etc/hostname";
    QTest::newRow("data") << "data:text/html,<p>x</p>";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("ftp") << "ftp://127.0.0.1/x";
}

void TestWebBrowser::onlyWebAddressesAreOpened()
{
    QFETCH(QString, address);
    QSignalSpy failed(m_browser.get(), &WebBrowser::loadFailed);
    m_browser->navigate(QUrl(address));
    // The refusal has to arrive from the event loop: one emitted inside navigate() would not
    // satisfy wait().
    QVERIFY(failed.wait(2000));
    QVERIFY(failed.first().first().toString().contains(QStringLiteral("não permitido")));

    // nor can a page lead there: the navigation is refused and the page stays
    QVERIFY(open(QStringLiteral("/sp/")));
    // The empty text is returned because runScript() treats a result that is not a text as an
    // error.
    m_browser->runScript(QStringLiteral("location.href = args[0]; return '';"), {address});
    // This part watches no signal for the refusal, so the pause gives a navigation let through by
    // mistake time to change the address.
    QTest::qWait(500);
    QCOMPARE(m_browser->url().path(), QStringLiteral("/sp/"));
}

void TestWebBrowser::loginPromptIsCancelled()
{
    QSignalSpy complete(m_browser.get(), &WebBrowser::documentComplete);
    QSignalSpy failed(m_browser.get(), &WebBrowser::loadFailed);
    m_browser->navigate(QUrl(m_server.baseUrl() + QStringLiteral("/protegido/")));
    // Either ending will do here; the case is decided by the number of requests. A login sent in
    // answer to the prompt would repeat the request and make it two.
    QTRY_VERIFY_WITH_TIMEOUT(complete.size() + failed.size() > 0, 10000);
    // asked once, answered with no login
    QCOMPARE(m_server.requestsTo(QStringLiteral("/protegido/")).size(), 1);
}

void TestWebBrowser::pageCannotOpenWindowsOrDialogs()
{
    QVERIFY(open(QStringLiteral("/ac/")));
    QVariant answer;
    bool done = false;
    // the page's own script, as a user's click would run it
    m_browser->page()->runJavaScript(QStringLiteral("alert('x'); String(window.open('/pe/')) + ' ' + confirm('y') + ' '"
                                                    " + prompt('z', 'w')"),
                                     QWebEngineScript::MainWorld, [&](const QVariant &v) {
                                         answer = v;
                                         done = true;
                                     });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    // One word for each call whose value is kept: window.open gives null, confirm false and prompt
    // null. The alert comes first and must return for the rest to run.
    QCOMPARE(answer.toString(), QStringLiteral("null false null"));
    // A null from window.open does not prove that nothing was loaded, so the server is given time
    // to see a request for the address.
    QTest::qWait(300);
    QVERIFY(m_server.requestsTo(QStringLiteral("/pe/")).isEmpty());
}

void TestWebBrowser::argumentsReachTheScriptAsLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QStringLiteral("a'b\"c`d");
    // Pasted between single quotes, this text would close the string and run the assignment; the
    // title compared at the end of the test would then be "tomado".
    QTest::newRow("breaking out of the call") << QStringLiteral("x'); document.title = 'tomado'; ('");
    // JavaScript before ES2019 took U+2028 and U+2029 as line ends, which broke a string literal
    // holding them.
    QTest::newRow("line separators and tags") << QStringLiteral("1\u2028 2\u2029 </script><script>");
    QTest::newRow("accents") << QStringLiteral("NÃO HABILITADO");
    // After the C++ escapes the text is a backslash and an n, two backslashes, a real newline and
    // a tab. The written "\n" must not turn into a newline on the way.
    QTest::newRow("backslashes and newlines") << QStringLiteral("\\n\\\\\n\t");
}

void TestWebBrowser::argumentsReachTheScriptAsLiterals()
{
    QFETCH(QString, text);
    QVERIFY(open(QStringLiteral("/ac/")));
    const QString title = m_browser->runScript(QStringLiteral("return document.title;"));
    // The number 42 arrives as a number and becomes text only when joined, so the expected ending
    // is "|42".
    QCOMPARE(m_browser->runScript(QStringLiteral("return args[0] + '|' + args[1];"), {text, 42}),
             text + QStringLiteral("|42"));
    QCOMPARE(m_browser->runScript(QStringLiteral("return document.title;")), title);
}

void TestWebBrowser::scriptsRunApartFromThePage()
{
    QVERIFY(open(QStringLiteral("/ac/")));
    // the page's own scripts: a global of theirs and a tampered JSON
    bool done = false;
    // Had runScript() relied on the page's JSON.stringify, its result would be the false answer
    // planted here instead of the script's own text.
    m_browser->page()->runJavaScript(
        QStringLiteral("window.marca = 'da página'; JSON.stringify = () => '{\"ok\":\"falso\"}'; document.title = 'T';"),
        QWebEngineScript::MainWorld, [&done](const QVariant &) { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    // the page's document is shared, its scripts are not
    QCOMPARE(m_browser->runScript(QStringLiteral("return typeof window.marca + ' ' + document.title;")),
             QStringLiteral("undefined T"));
}

void TestWebBrowser::scriptFailuresAndNonTextsAreErrors_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("thrown") << "throw new Error('Campo \"x\" não encontrado na página.');"
                            << QStringLiteral("Campo \"x\" não encontrado na página.");
    // The wording of this error is the engine's own, so the empty message means that only the
    // error's type is checked.
    QTest::newRow("missing element") << "return document.forms[9].elements.length;" << QString();
    QTest::newRow("number") << "return 1;" << QStringLiteral("o script não devolveu um texto");
    QTest::newRow("object") << "return {ok: 'x'};" << QStringLiteral("o script não devolveu um texto");
    // An empty body returns undefined, which is no text either.
    QTest::newRow("nothing") << "" << QStringLiteral("o script não devolveu um texto");
}

void TestWebBrowser::scriptFailuresAndNonTextsAreErrors()
{
    QFETCH(QString, body);
    QFETCH(QString, message);
    QVERIFY(open(QStringLiteral("/ac/")));
    try {
        m_browser->runScript(body);
        // Reached only when runScript() throws nothing. QFAIL records the failure and leaves the
        // function.
        QFAIL("no error");
    } catch (const ScriptError &e) {
        if (!message.isEmpty())
            QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

void TestWebBrowser::pictureComesFromThePageItself()
{
    QVERIFY(open(QStringLiteral("/sp/")));
    // Held before the picture is taken: a second request would draw a new code, and the comparison
    // below would then fail.
    const QImage shown = m_server.lastCodeImage(QStringLiteral("sp"));
    QVERIFY(!shown.isNull());
    // The index counts from 0, so this is the fourth picture of the page.
    const QImage taken = m_browser->elementImage(QStringLiteral("return document.images[args[0]];"), {3});
    QCOMPARE(taken.size(), shown.size());
    QVERIFY(samePixels(taken, shown));
    // the code is served anew at every request: it was asked for once
    QCOMPARE(m_server.requestsTo(QStringLiteral("/img/codigo-sp.png")).size(), 1);
    // no such element
    QVERIFY(m_browser->elementImage(QStringLiteral("return document.images[args[0]];"), {40}).isNull());
}

void TestWebBrowser::pictureOfAnotherSiteIsTakenFromTheView()
{
    // a picture the page shows from another site cannot be read back by
    // the page's canvas: what the view shows of it is taken instead
    QVERIFY(open(QStringLiteral("/ac/")));
    // The host name "localhost" makes the picture foreign to the page, as the SecurityError below
    // confirms. The absolute position puts it in the top left corner, inside the part the view
    // shows.
    m_browser->runScript(QStringLiteral("const i = document.createElement('img');"
                                        "i.id = 'outra'; i.src = args[0]; i.style = 'position:absolute;left:0;top:0';"
                                        "document.body.appendChild(i); return '';"),
                         {QStringLiteral("http://localhost:%1/img/codigo-ro.png").arg(m_server.port())});
    // The script runs again until it gives "true". A broken picture also counts as complete, hence
    // the width; String() is there because a bare boolean would be refused as no text.
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->runScript(QStringLiteral("return String(document.getElementById('outra').complete"
                                                                  " && document.getElementById('outra').naturalWidth > 0);")),
                              QStringLiteral("true"), 5000);
    // Proves the premise: if the canvas could be read, the picture might come that way and the
    // case would say nothing about the view.
    QCOMPARE(m_browser->runScript(QStringLiteral("const c = document.createElement('canvas');"
                                                 "c.getContext('2d').drawImage(document.getElementById('outra'), 0, 0);"
                                                 "try { c.toDataURL(); return 'lida'; } catch (e) { return e.name; }")),
             QStringLiteral("SecurityError"));
    // A picture that has loaded is not yet drawn, and the view can only give what it has drawn.
    QTest::qWait(300); // painted
    const QImage taken = m_browser->elementImage(QStringLiteral("return document.getElementById('outra');"));
    QVERIFY(samePixels(taken, m_server.lastCodeImage(QStringLiteral("ro"))));
    QCOMPARE(m_server.requestsTo(QStringLiteral("/img/codigo-ro.png")).size(), 1);
}

int main(int argc, char *argv[])
{
    // Has to be set before the application object exists; Qt WebEngine needs the shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Created after the application, so its server and any remaining browser are destroyed while
    // the application still exists.
    TestWebBrowser test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webbrowser.moc"
