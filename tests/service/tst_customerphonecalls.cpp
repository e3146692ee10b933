// "Ligar" in the customer's own windows: the contacts window's typed
// telephones and boxes, and the customer details' telephones, dial through
// the workstation's softphone (a real baresip on loopback calling another).

#include "Baresip.h"
#include "CustomerTestSupport.h"
#include "Operator.h"

#include "platform/ui/GridView.h"
#include "service/TF_TelemarketingDetalhesCliente.h"
#include "service/TF_TelemarketingTelefoneEntidade.h"
#include "telephony/Telephony.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using telephony::Telephony;
using testsupport::Baresip;
namespace op = testsupport::op;

// Runs the customer windows against two local softphones: m_agente places the calls and m_cliente
// answers them. init() writes the agent's settings to a temporary file, points
// TELEMARKETING_SOFTPHONE_FILE at it and has Telephony reload before the fixture starts. A
// dialling test then opens a window, picks a telephone, dials with F9 or B_Ligar, and reads the
// outcome from both ends: incomingCalls() on the answering side and the state of the Telephony
// singleton. The variable and the singleton belong to the whole process, so cleanup() has to leave
// them without a softphone for whatever runs next.
class TestCustomerPhoneCalls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void contactsDialTheTelephoneRowWithF9();
    void detailsDialTheFocusedTelephone();
    void withoutASoftphoneTheWindowsHaveNoCallButton();

private:
    void mostra(QWidget *janela);

    customertest::Fixture f;
    QTemporaryDir m_dir;
    std::unique_ptr<Baresip> m_agente;
    std::unique_ptr<Baresip> m_cliente; // answers at 19 99111-2222
    // Turns null by itself when the window is destroyed earlier, so the delete in cleanup() cannot
    // hit it twice.
    QPointer<QWidget> m_janela;
};

void TestCustomerPhoneCalls::init()
{
    m_agente = std::make_unique<Baresip>(QStringLiteral("agente"), Baresip::Behaviour::Agent);
    m_cliente = std::make_unique<Baresip>(QStringLiteral("19991112222"), Baresip::Behaviour::Answers);
    QVERIFY2(m_agente->start(), qPrintable(m_agente->error()));
    QVERIFY2(m_cliente->start(), qPrintable(m_cliente->error()));
    // The far side ends the call by itself, which lets the tests wait for State::Ended without
    // pressing "Desligar".
    m_cliente->setHangUpAfter(500);
    QFile s(m_dir.filePath(QStringLiteral("softphone")));
    QVERIFY(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
    s.write(m_agente->settingsText(*m_cliente, 5).toUtf8());
    // Closing flushes the buffered text, so the file is complete before its name is handed on.
    s.close();
    qputenv("TELEMARKETING_SOFTPHONE_FILE", QFile::encodeName(s.fileName()));
    Telephony::reload();
    f.start();
}

void TestCustomerPhoneCalls::cleanup()
{
    // The window goes first, while the fixture it works on is still running; with a null pointer
    // the delete does nothing.
    delete m_janela.data();
    f.stop();
    m_cliente.reset();
    m_agente.reset();
    // Nothing creates "none" in m_dir, so the reload finds no settings there.
    qputenv("TELEMARKETING_SOFTPHONE_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("none"))));
    Telephony::reload();
}

void TestCustomerPhoneCalls::mostra(QWidget *janela)
{
    // Kept before the wait, so a window that never gets exposed is still deleted in cleanup().
    m_janela = janela;
    QVERIFY(QTest::qWaitForWindowExposed(janela));
    op::activate(janela);
}

void TestCustomerPhoneCalls::contactsDialTheTelephoneRowWithF9()
{
    auto *contatos = new TF_TelemarketingTelefoneEntidade();
    QVERIFY(contatos->MostraContatos(1001, true));
    mostra(contatos);
    auto *ligar = contatos->findChild<QAbstractButton *>(QStringLiteral("B_Ligar"));
    QVERIFY(ligar);
    auto *grade = contatos->findChild<platform::ui::GridView *>(QStringLiteral("cxGrid1DBTableView1"));
    // the mobile row: DDD 19, 991112222
    QVERIFY(op::clickCell(grade, QStringLiteral("ID_TELEFONE_ENTIDADE"), 5002, QStringLiteral("NUMERO_TELEFONE")));
    op::key(Qt::Key_F9);
    QCOMPARE(f.messages, QStringList());
    // Compared without waiting: the caption changes while the key is handled, whereas the arrival
    // at the other softphone needs the event loop and a timeout.
    QCOMPARE(ligar->text(), QStringLiteral("Desligar"));
    QTRY_COMPARE_WITH_TIMEOUT(m_cliente->incomingCalls(), 1, 5000);
    // the call is the entity's customer's
    QCOMPARE(Telephony::instance().customer(), 10.0);
    QTRY_COMPARE_WITH_TIMEOUT(Telephony::instance().state(), Telephony::State::Ended, 5000);
    QCOMPARE(ligar->text(), QStringLiteral("Ligar"));
}

void TestCustomerPhoneCalls::detailsDialTheFocusedTelephone()
{
    // One number with its area code, the one m_cliente answers at, and one without, for the
    // refusal. Both are written before the window loads the customer.
    f.db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET fone = '(19) 99111-2222', fone_cobranca = '3222-1010'"
                              " WHERE codigo_cliente = 10"));
    auto *detalhes = new TF_TelemarketingDetalhesCliente();
    detalhes->MostraDetalhes(10, true);
    mostra(detalhes);
    auto *ligar = detalhes->findChild<QAbstractButton *>(QStringLiteral("B_Ligar"));
    QVERIFY(ligar && ligar->isEnabled());

    // a number without its area code, and no area code set: it says why
    op::click(detalhes->findChild<QLineEdit *>(QStringLiteral("dbeTelefone")));
    op::key(Qt::Key_F9);
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages.first().contains(QStringLiteral("não tem DDD")), qPrintable(f.messages.first()));
    QCOMPARE(m_cliente->incomingCalls(), 0);

    // the main telephone, with the tool bar's button
    f.messages.clear();
    // The button dials the telephone that has the focus, so the field is clicked before it.
    op::click(detalhes->findChild<QLineEdit *>(QStringLiteral("DBEdit12")));
    op::click(ligar);
    QCOMPARE(f.messages, QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(m_cliente->incomingCalls(), 1, 5000);
    QCOMPARE(Telephony::instance().customer(), 10.0);
    QTRY_COMPARE_WITH_TIMEOUT(Telephony::instance().state(), Telephony::State::Ended, 5000);
}

void TestCustomerPhoneCalls::withoutASoftphoneTheWindowsHaveNoCallButton()
{
    // init() has already set up a working softphone; it is taken away before the windows are
    // built, as the button is looked for right after that.
    qputenv("TELEMARKETING_SOFTPHONE_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("none"))));
    Telephony::reload();
    auto *contatos = new TF_TelemarketingTelefoneEntidade();
    QVERIFY(contatos->MostraContatos(1001, true));
    mostra(contatos);
    QVERIFY(!contatos->findChild<QAbstractButton *>(QStringLiteral("B_Ligar")));
    auto *detalhes = new TF_TelemarketingDetalhesCliente(contatos);
    QVERIFY(!detalhes->findChild<QAbstractButton *>(QStringLiteral("B_Ligar")));
}

QTEST_MAIN(TestCustomerPhoneCalls)
#include "tst_customerphonecalls.moc"
