// The registry query window through the real browser engine, against the
// local copies of the states' pages: each verdict, the image code, pages that
// do not load, states without an address or without a form.

#include "RegistryFixtureServer.h"
#include "RegistryTestSupport.h"
#include "Operator.h"
#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/web/WebBrowser.h"
#include "registry/TF_Sintegra.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

#include <functional>
#include <memory>

using platform::web::WebBrowser;
using testsupport::TestDatabase;

// Runs ConsultarIE of the query window against a local fixture server and a test database, and
// checks the result number, the status text, the page text and the requests the server received.
// The module is connected once for the whole run, while recorded requests, messages and the
// showing count start afresh for each test. A query blocks in the window's modal loop, so a test
// plays the operator through the action given to onShow(), which runs inside that loop, and then
// checks what consult() returns. Tests that overwrite a state's address rely on cleanup() to point
// the states back at the fixture server.
class TestSintegra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void statesWithoutImageCode_data();
    void statesWithoutImageCode();
    void imageCodeIsTypedFromThePicture_data();
    void imageCodeIsTypedFromThePicture();
    void closingWhileTheCodeIsAwaitedLeavesOutputs();
    void wrongImageCodeIsNotCompleted();
    void pageThatDoesNotLoadIsNotCompleted_data();
    void pageThatDoesNotLoadIsNotCompleted();
    void stateWithoutAddressStopsTheCaller_data();
    void stateWithoutAddressStopsTheCaller();
    void stateWithoutARowWaitsForTheOperator();
    void stateWhosePageIsNotFilledIn_data();
    void stateWhosePageIsNotFilledIn();
    void changedPageIsAScriptError();

private:
    // The starting values are ones the tests expect from no completed query, so an output still
    // holding "(antes)" shows that the query left it alone. A result of 0 means enabled, 1 not
    // enabled or inactive, and -1 not completed; -2 would mean that ConsultarIE assigned nothing.
    struct Outcome
    {
        int result = -2;
        QString status = QStringLiteral("(antes)");
        QByteArray page = "(antes)";
    };
    Outcome consult(const QString &uf, const QString &ie);
    // On each showing of the window, while its loop runs.
    void onShow(std::function<void(TF_Sintegra *, int showing)> action);

    RegistryFixtureServer m_server;
    std::unique_ptr<TestDatabase> m_db;
    QStringList m_messages;
    int m_showings = 0;
};

// The server has to be listening before the states are pointed at it, and the module is connected
// last, once the database is ready. A failure here makes Qt Test skip the test functions.
void TestSintegra::initTestCase()
{
    QVERIFY(m_server.listen());
    // In milliseconds. It bounds the wait in the cases whose page never finishes, which must end
    // within 10 seconds.
    WebBrowser::setDefaultLoadTimeout(3000);
    m_db = std::make_unique<TestDatabase>();
    const testsupport::Login login = m_db->createLogin();
    registrytest::pointStatesAt(*m_db, m_server);
    const QByteArray parameters = m_db->hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    // The connection reports failure through this text, so an empty string is the sign that it
    // worked.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
}

void TestSintegra::cleanupTestCase()
{
    // The module lets go of its connection while the database still exists; the database goes
    // afterwards.
    LibExit();
    m_db.reset();
}

void TestSintegra::init()
{
    m_server.clearRequests();
    m_messages.clear();
    m_showings = 0;
    // Answers at once in place of a real box, which would otherwise hold the test until somebody
    // clicked it. The texts are kept in order for the tests to compare.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
        m_messages << r.text;
        return QMessageBox::Ok;
    });
    // An empty action still installs the observer, so showings are counted in tests that never act
    // on the window.
    onShow({});
}

// Qt Test also calls this after a failed test, so a changed address or an observer holding
// references to a finished test's locals does not reach the next one.
void TestSintegra::cleanup()
{
    platform::ui::setMessageHandler({});
    platform::ui::setModalObserver({});
    registrytest::pointStatesAt(*m_db, m_server);
}

void TestSintegra::onShow(std::function<void(TF_Sintegra *, int)> action)
{
    // The action is captured by copy because the observer runs long after this function has
    // returned. The tests' own lambdas may capture locals by reference, since the query runs
    // before those locals go out of scope.
    platform::ui::setModalObserver([this, action](QWidget *w) {
        // Counted before the cast, so any modal window adds to the total, and the action sees 1 on
        // the first showing.
        ++m_showings;
        if (action)
            if (auto *janela = qobject_cast<TF_Sintegra *>(w))
                action(janela, m_showings);
    });
}

// Uses a new window for each query, so nothing typed or loaded carries over from an earlier one.
// The status and page go in holding "(antes)" and come back as the query left them.
TestSintegra::Outcome TestSintegra::consult(const QString &uf, const QString &ie)
{
    Outcome o;
    TF_Sintegra janela;
    try {
        o.result = janela.ConsultarIE(uf, ie, o.status, o.page);
    } catch (const std::exception &e) {
        qWarning("ConsultarIE: %s", e.what()); // what the error box would say
        // A bare throw keeps the exception's own type, which the tests expecting ScriptError or
        // Abort depend on.
        throw;
    }
    return o;
}

void TestSintegra::statesWithoutImageCode_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("status");
    // the last digit chooses the fixture's answer: 7 not enabled, 8 inactive,
    // 9 no status, others enabled
    QTest::newRow("AC forms 0, click") << "AC" << "0100000001" << 0 << "HABILITADO";
    QTest::newRow("AL far status") << "AL" << "240000007" << 1 << "NÃO HABILITADO";
    // Inactive and not enabled share the result 1 and differ only in the text: 030000008 ends in
    // 8, so it gives 1 with INATIVO, while 240000007 above ends in 7 and gives 1 with NÃO
    // HABILITADO.
    QTest::newRow("AP") << "AP" << "030000008" << 1 << "INATIVO";
    QTest::newRow("AM forms 1") << "AM" << "040000002" << 0 << "HABILITADO";
    QTest::newRow("BA named form") << "BA" << "12345603" << 0 << "HABILITADO";
    QTest::newRow("CE form ie") << "CE" << "060000007" << 1 << "NÃO HABILITADO";
    QTest::newRow("ES submitted form") << "ES" << "080000004" << 0 << "HABILITADO";
    QTest::newRow("GO box clicked, page button") << "GO" << "100000005" << 0 << "HABILITADO";
    QTest::newRow("MA forms 2, submitted") << "MA" << "120000006" << 0 << "HABILITADO";
    QTest::newRow("MT forms 2") << "MT" << "130000008" << 1 << "INATIVO";
    QTest::newRow("MS") << "MS" << "280000000" << 0 << "HABILITADO";
    QTest::newRow("MG far status") << "MG" << "0620000001" << 0 << "HABILITADO";
    QTest::newRow("PA far status") << "PA" << "150000007" << 1 << "NÃO HABILITADO";
    QTest::newRow("PB") << "PB" << "160000001" << 0 << "HABILITADO";
    QTest::newRow("PE forms 2") << "PE" << "0320000001" << 0 << "HABILITADO";
    QTest::newRow("PI") << "PI" << "190000001" << 0 << "HABILITADO";
    QTest::newRow("RN forms 1") << "RN" << "200000007" << 1 << "NÃO HABILITADO";
    QTest::newRow("RR") << "RR" << "240000001" << 0 << "HABILITADO";
    QTest::newRow("SC") << "SC" << "250000001" << 0 << "HABILITADO";
    QTest::newRow("SE") << "SE" << "270000001" << 0 << "HABILITADO";
    QTest::newRow("TO") << "TO" << "290000001" << 0 << "HABILITADO";
    // The number ends in 9, so the answer carries no status: the result is -1 and the status keeps
    // its starting value.
    QTest::newRow("no status is not completed") << "SC" << "250000009" << -1 << "(antes)";
}

void TestSintegra::statesWithoutImageCode()
{
    QFETCH(QString, uf);
    QFETCH(QString, ie);
    QFETCH(int, result);
    QFETCH(QString, status);
    // Starts as true so that the check below fails if the action never runs. The action overwrites
    // it on both showings, so the value checked is that of the last one.
    bool panelShown = true;
    onShow([&](TF_Sintegra *janela, int) { panelShown = janela->findChild<QFrame *>(QStringLiteral("P_Key"))->isVisible(); });

    const Outcome o = consult(uf, ie);
    QCOMPARE(o.result, result);
    QCOMPARE(o.status, status);
    QVERIFY(!panelShown);
    // the first showing closed by itself once the page was there, the second
    // once the result was read
    QCOMPARE(m_showings, 2);
    QVERIFY(m_messages.isEmpty());

    const QString path = QLatin1Char('/') + uf.toLower() + QStringLiteral("/consulta");
    const auto sent = m_server.requestsTo(path);
    QCOMPARE(sent.size(), 1);
    // The request's query says under "ie" which form field holds the registration number. Looking
    // the name up first lets one test serve pages that name the field differently.
    const QString field = sent.first().query.queryItemValue(QStringLiteral("ie"));
    QCOMPARE(sent.first().field(field), ie);
    QVERIFY(m_server.requestsTo(QStringLiteral("/decoy")).isEmpty());
    // Both verdicts, 0 and 1, deliver the page text, read here as UTF-8; a query that was not
    // completed must leave it untouched.
    if (result >= 0) {
        const QString page = QString::fromUtf8(o.page);
        QVERIFY(page.contains(ie));
        QVERIFY(page.contains(status));
        QVERIFY(!page.startsWith(u' ') && !page.endsWith(u'\n'));
    } else {
        QCOMPARE(o.page, QByteArray("(antes)"));
    }
}

// The results follow the same last-digit rule as above: 110042490114 ends in 4 and gives 0,
// 77540317 ends in 7 and gives 1.
void TestSintegra::imageCodeIsTypedFromThePicture_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<int>("result");
    QTest::newRow("SP") << "SP" << "110042490114" << 0;
    QTest::newRow("RJ") << "RJ" << "77540317" << 1;
    QTest::newRow("PR") << "PR" << "9012345678" << 1;
    QTest::newRow("RO") << "RO" << "00000001234561" << 0;
}

void TestSintegra::imageCodeIsTypedFromThePicture()
{
    QFETCH(QString, uf);
    QFETCH(QString, ie);
    QFETCH(int, result);
    const QString code = QStringLiteral("/img/codigo-%1.png").arg(uf.toLower());
    // Checked again after the query, because a failing QVERIFY inside the lambda returns from the
    // lambda only, not from the test.
    bool pictureShown = false;
    onShow([&](TF_Sintegra *janela, int showing) {
        // The second showing belongs to the result, when there is no code left to type.
        if (showing != 1)
            return;
        auto *ok = janela->findChild<QPushButton *>(QStringLiteral("b_ok"));
        auto *edit = janela->findChild<QLineEdit *>(QStringLiteral("Edit16"));
        QVERIFY(janela->findChild<QFrame *>(QStringLiteral("P_Key"))->isVisible());
        QVERIFY(!ok->isEnabled());
        // Waiting this way keeps events running, so the page and its picture can arrive while the
        // window's loop is held up in this action.
        QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 10000);
        QVERIFY(edit->isEnabled());
        QVERIFY(edit->hasFocus());
        const QLabel *image = janela->findChild<QLabel *>(QStringLiteral("Image1"));
        pictureShown = registrytest::samePixels(image->pixmap().toImage(), m_server.lastCodeImage(uf));
        QVERIFY(!janela->findChild<QLabel *>(QStringLiteral("Label2"))->isVisible());
        // typed in lower case, sent in capitals; Enter presses OK
        QTest::keyClicks(edit, m_server.lastCode(uf).toLower());
        QCOMPARE(edit->text(), m_server.lastCode(uf));
        QTest::keyClick(edit, Qt::Key_Return);
    });

    const Outcome o = consult(uf, ie);
    QVERIFY(pictureShown);
    QCOMPARE(o.result, result);
    QCOMPARE(m_showings, 2);
    // the picture was fetched once, by the page: the code typed is the one shown
    QCOMPARE(m_server.requestsTo(code).size(), 1);
    const auto sent = m_server.requestsTo(QLatin1Char('/') + uf.toLower() + QStringLiteral("/consulta"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().field(sent.first().query.queryItemValue(QStringLiteral("codigo"))), m_server.lastCode(uf));
    if (uf == QLatin1String("SP"))
        QCOMPARE(sent.first().field(QStringLiteral("servico")), QStringLiteral("ie"));
    if (uf == QLatin1String("RJ")) {
        // the result page's closing form reached the site
        const auto retorno = m_server.requestsTo(QStringLiteral("/rj/retorno"));
        QCOMPARE(retorno.size(), 1);
        QCOMPARE(retorno.first().field(QStringLiteral("ac")), QStringLiteral("retorno"));
    }
}

void TestSintegra::closingWhileTheCodeIsAwaitedLeavesOutputs()
{
    // Escape is sent only once OK is enabled, that is, when the picture is there and the code is
    // awaited. Closing then gives -1, no second showing and no request to the state's query
    // address.
    onShow([](TF_Sintegra *janela, int) {
        QTRY_VERIFY_WITH_TIMEOUT(janela->findChild<QPushButton *>(QStringLiteral("b_ok"))->isEnabled(), 10000);
        QTest::keyClick(janela, Qt::Key_Escape);
    });
    const Outcome o = consult(QStringLiteral("SP"), QStringLiteral("110042490114"));
    QCOMPARE(o.result, -1);
    QCOMPARE(o.status, QStringLiteral("(antes)"));
    QCOMPARE(o.page, QByteArray("(antes)"));
    QCOMPARE(m_showings, 1);
    QVERIFY(m_server.requestsTo(QStringLiteral("/sp/consulta")).isEmpty());
}

void TestSintegra::wrongImageCodeIsNotCompleted()
{
    onShow([](TF_Sintegra *janela, int showing) {
        if (showing != 1)
            return;
        auto *ok = janela->findChild<QPushButton *>(QStringLiteral("b_ok"));
        QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), 10000);
        QTest::keyClicks(janela->findChild<QLineEdit *>(QStringLiteral("Edit16")), QStringLiteral("ERRADO"));
        ok->click();
    });
    // The number ends in 1, which would be answered as enabled, so the -1 can only come from the
    // wrong code. The single request below shows that the form was sent and not tried again.
    const Outcome o = consult(QStringLiteral("PR"), QStringLiteral("9012345671"));
    QCOMPARE(o.result, -1);
    QCOMPARE(m_server.requestsTo(QStringLiteral("/pr/consulta")).size(), 1);
}

void TestSintegra::pageThatDoesNotLoadIsNotCompleted_data()
{
    QTest::addColumn<QString>("address"); // {base}: the fixture server; {closed}: a port nobody listens on
    QTest::addColumn<QString>("uf");
    QTest::newRow("never finishes") << "{base}/lento/" << "AC";
    QTest::newRow("never finishes, image code state") << "{base}/lento/" << "SP";
    QTest::newRow("connection refused") << "{closed}/ac/" << "AC";
    QTest::newRow("no such page") << "{base}/xx/" << "AC";
    QTest::newRow("not a web address") << "file:///etc/passwd" << "AC";
}

void TestSintegra::pageThatDoesNotLoadIsNotCompleted()
{
    QFETCH(QString, address);
    QFETCH(QString, uf);
    // Listening briefly makes the system hand out a free port; once closed, nothing answers there
    // and a connection is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    address.replace(QLatin1String("{base}"), m_server.baseUrl());
    address.replace(QLatin1String("{closed}"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    m_db->exec(QStringLiteral("UPDATE zenta_mat.estado SET site_sintegra = '%1' WHERE uf = '%2'").arg(address, uf));

    QElapsedTimer clock;
    clock.start();
    // No action is set for the window, so it has to close by itself when loading fails, without a
    // message box and without the second showing that a result would bring.
    const Outcome o = consult(uf, QStringLiteral("0100000001"));
    QCOMPARE(o.result, -1);
    QCOMPARE(o.status, QStringLiteral("(antes)"));
    QCOMPARE(m_showings, 1);
    // Well above the 3-second load timeout, to allow for slow machines, yet low enough to catch a
    // wait that the timeout did not end.
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(m_messages.isEmpty());
}

void TestSintegra::stateWithoutAddressStopsTheCaller_data()
{
    QTest::addColumn<QString>("uf");
    QTest::newRow("null address") << "EX";
}

void TestSintegra::stateWithoutAddressStopsTheCaller()
{
    QFETCH(QString, uf);
    bool aborted = false;
    // Abort is how the caller is stopped, after one message naming the state and before the window
    // is shown. Any other exception is not caught here and fails the test.
    try {
        consult(uf, QStringLiteral("0100000001"));
    } catch (const platform::data::Abort &) {
        aborted = true;
    }
    QVERIFY(aborted);
    QCOMPARE(m_messages, QStringList{QStringLiteral("Site não cadastrado para o Estado") + uf});
    QCOMPARE(m_showings, 0);
}

// A state the registry has no row for: nothing is loaded or asked, no box;
// the window stands until the operator closes it, and the query gives -1.
void TestSintegra::stateWithoutARowWaitsForTheOperator()
{
    onShow([](TF_Sintegra *janela, int) {
        testsupport::op::activate(janela);
        testsupport::op::key(Qt::Key_Escape);
    });
    const Outcome o = consult(QStringLiteral("ZZ"), QStringLiteral("0100000001"));
    QCOMPARE(o.result, -1);
    QCOMPARE(o.status, QStringLiteral("(antes)"));
    QCOMPARE(m_showings, 1);
    QCOMPARE(m_messages, QStringList());
    QVERIFY(m_server.requests().isEmpty());
}

void TestSintegra::stateWhosePageIsNotFilledIn_data()
{
    QTest::addColumn<QString>("uf");
    QTest::newRow("DF") << "DF";
    QTest::newRow("RS, image code state") << "RS";
}

void TestSintegra::stateWhosePageIsNotFilledIn()
{
    QFETCH(QString, uf);
    // Returns -1 at once, with no window and no request, unlike a state without a row, whose
    // window opens and waits to be closed.
    const Outcome o = consult(uf, QStringLiteral("0100000001"));
    QCOMPARE(o.result, -1);
    QCOMPARE(m_showings, 0);
    QVERIFY(m_server.requests().isEmpty());
}

void TestSintegra::changedPageIsAScriptError()
{
    // Acre's address now shows a page without the expected button
    m_db->exec(QStringLiteral("UPDATE zenta_mat.estado SET site_sintegra = '%1/df/' WHERE uf = 'AC'").arg(m_server.baseUrl()));
    // The page at /df/ loads, so this is not the -1 of a failed load: the missing element surfaces
    // as an exception that reaches the caller. Only a part of its text is compared.
    try {
        consult(QStringLiteral("AC"), QStringLiteral("0100000001"));
        QFAIL("no error");
    } catch (const platform::web::ScriptError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("não encontrado na página")), e.what());
    }
}

int main(int argc, char *argv[])
{
    // Takes effect only when set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSintegra test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tf_sintegra.moc"
