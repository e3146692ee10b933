// Click-to-call from the queue on the demo company: the module's softphone
// (a real baresip on loopback) dials the customer's (another one), the call's
// state follows beside the service window's clock, its duration is kept with
// the service record of the occurrence the operator records, a call not
// answered proposes the call centre's occurrence type for it, and "Próximo
// cliente" (F8) dials the next row of the queue.

#include "AtendimentoFixture.h"
#include "Baresip.h"
#include "Operator.h"

#include "platform/data/ClientDataSet.h"
#include "platform/ui/GridFilter.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupComboBox.h"
#include "telephony/Telephony.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

using testsupport::AtendimentoFixture;
using testsupport::Baresip;
using telephony::Telephony;
namespace op = testsupport::op;

namespace {

// The queries below write this customer's code as the literal 10054, so the fixture's constant and
// those texts have to change together.
constexpr double kCliente = AtendimentoFixture::kCliente;
const QString kTelefone = QStringLiteral("(19)3772-0000");
// The digits of kTelefone without its punctuation: "(19)3772-0000" gives "1937720000". If one
// changes without the other, the dialled number no longer reaches the customer's softphone.
const QString kDiscado = QStringLiteral("1937720000"); // the customer softphone's user

// Returns the row as the grid shows it, not the dataset's: each shown row is mapped through the
// filter to its source row before the value is read. The first match wins when a customer has
// several rows, and -1 means that no shown row is the customer's.
int linhaNaFila(platform::ui::GridView *fila, double cliente)
{
    for (int r = 0; r < fila->model()->rowCount(); ++r)
        if (fila->value(fila->filter()->mapToSource(fila->model()->index(r, 0)).row(), QStringLiteral("CODIGO_CLIENTE"))
                .toDouble()
            == cliente)
            return r;
    return -1;
}

// The reverse of linhaNaFila(), with the same mapping from shown row to source row. `linha` has to
// be a row the grid shows, so callers check rowCount() first.
double clienteDaLinha(platform::ui::GridView *fila, int linha)
{
    return fila->value(fila->filter()->mapToSource(fila->model()->index(linha, 0)).row(), QStringLiteral("CODIGO_CLIENTE"))
        .toDouble();
}

} // namespace

class TestCallFromQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void withoutASoftphoneTheQueueHasNoCallAction();
    void anAnsweredCallShowsInTheServiceWindow();
    void theDurationGoesWithTheRecordedOccurrence();
    void aCallNotAnsweredProposesItsOccurrenceAndF8DialsTheNextCustomer_data();
    void aCallNotAnsweredProposesItsOccurrenceAndF8DialsTheNextCustomer();

private:
    // The agent's softphone and the customer's, the module's setting
    // pointing at them, and the queue opened on the customer's row.
    void abreComSoftphones(Baresip::Behaviour cliente, int desligaDepoisMs, int ringTimeout);
    void abreFila();
    // Registers an occurrence from the workbench for the focused row,
    // reading the type the dialog proposes, then choosing `tipo` (empty:
    // the proposed one) and confirming.
    QString registraOcorrencia(const QString &tipo);

    AtendimentoFixture f;
    // Both stay null in a test that opens the queue without abreComSoftphones().
    std::unique_ptr<Baresip> m_agente;
    std::unique_ptr<Baresip> m_cliente;
    // Lives as long as the test object, so the settings file of one test is still there in the
    // next; init() therefore points the variable at another name.
    QTemporaryDir m_dir;
    // Belongs to the workbench, where abreFila() finds it by name; it is not deleted here.
    platform::ui::GridView *m_fila = nullptr;
};

void TestCallFromQueue::init()
{
    // The variable lasts for the whole process. No test writes a file called "none", so each test
    // starts without a softphone until abreComSoftphones() names its own file.
    qputenv("TELEMARKETING_SOFTPHONE_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("none"))));
    Telephony::reload();
    // The rows below need the fixture's database, and have to be in place before the queue is
    // opened and loads them. One .arg() fills all four %1. The updates have no WHERE, so whichever
    // customer F8 reaches next also rings m_cliente, and its incomingCalls() can count the
    // dialling.
    f.inicia();
    // every customer answers at the one number of the customer softphone
    f.db->exec(QStringLiteral("INSERT INTO zenta_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente,"
                              " id_agente_vendas, id_tipo_ocorrencia, data_agenda, nome_contato, telefone)"
                              " VALUES (990001, 1, 10054, 3, 3, '2026-12-16 11:00', 'JOSE', '%1');"
                              "UPDATE zenta_fin.cliente SET fone = '%1';"
                              "UPDATE zenta_crm.agenda_callcenter SET telefone = '%1';"
                              "UPDATE zenta_crm.atendimento_callcenter SET telefone = '%1'")
                   .arg(kTelefone));
}

void TestCallFromQueue::cleanup()
{
    // Runs after a failed test too. A check that returns early leaves the observer installed, with
    // references to locals of a function that has already ended, so it goes before the fixture
    // closes its windows.
    platform::ui::setModalObserver({});
    f.encerra();
    m_cliente.reset();
    m_agente.reset();
    Telephony::reload();
}

void TestCallFromQueue::abreComSoftphones(Baresip::Behaviour cliente, int desligaDepoisMs, int ringTimeout)
{
    m_agente = std::make_unique<Baresip>(QStringLiteral("agente"), Baresip::Behaviour::Agent);
    m_cliente = std::make_unique<Baresip>(kDiscado, cliente);
    QVERIFY2(m_agente->start(), qPrintable(m_agente->error()));
    QVERIFY2(m_cliente->start(), qPrintable(m_cliente->error()));
    // Counts for a customer that answers; the tests where the call is not answered pass 0.
    m_cliente->setHangUpAfter(desligaDepoisMs);
    QFile s(m_dir.filePath(QStringLiteral("softphone")));
    QVERIFY(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
    s.write(m_agente->settingsText(*m_cliente, ringTimeout).toUtf8());
    // Closed before the reload, so that the buffered text is on disk when the settings are read.
    s.close();
    qputenv("TELEMARKETING_SOFTPHONE_FILE", QFile::encodeName(s.fileName()));
    // The reload comes before the queue opens, because the workbench has its call button only with
    // a softphone configured.
    Telephony::reload();
    abreFila();
}

void TestCallFromQueue::abreFila()
{
    // Qualified because the member of the same name hides the fixture's function; unqualified,
    // this would not find it.
    testsupport::abreFila(f);
    m_fila = f.workbench->findChild<platform::ui::GridView *>(QStringLiteral("cxGrid2DBBandedTableView1"));
    QVERIFY(m_fila);
    op::activate(f.workbench);
    // Leaves the keyboard focus and the current row on the customer, which F9, "Iniciar" and the
    // occurrence button then act on.
    QVERIFY(op::clickCell(m_fila, QStringLiteral("CODIGO_CLIENTE"), kCliente, QStringLiteral("NOME_FANTASIA")));
}

// The click opens a modal dialog, so the work is done by the observer while the click is still
// running; by the time it returns, `proposto` is filled. The result is empty if the dialog did not
// open.
QString TestCallFromQueue::registraOcorrencia(const QString &tipo)
{
    QString proposto;
    platform::ui::setModalObserver([&](QWidget *janela) {
        op::activate(janela);
        if (janela->objectName() != u"F_TelemarketingFinalizar") {
            janela->close(); // the agent's choice: the first one
            return;
        }
        auto *combo = janela->findChild<platform::ui::LookupComboBox *>(QStringLiteral("DBLookupComboBox1"));
        // Read before the choice below replaces the proposed text.
        proposto = combo->currentText();
        if (!tipo.isEmpty()) {
            // Setting the index from code does not count as the operator's choice, so the signals
            // of a choice from the list are emitted by hand.
            combo->setCurrentIndex(combo->findText(tipo));
            Q_EMIT combo->activated(combo->currentIndex());
            Q_EMIT combo->closeUp();
        }
        op::click(janela->findChild<QAbstractButton *>(QStringLiteral("B_OK")));
        // If OK was refused the dialog is still open; closing it lets the click return, and the
        // caller's checks then fail instead of the test hanging.
        if (janela->isVisible())
            janela->close();
    });
    op::click(f.workbench->findChild<QAbstractButton *>(QStringLiteral("B_RegistrarOcorrencia")));
    platform::ui::setModalObserver({});
    return proposto;
}

void TestCallFromQueue::withoutASoftphoneTheQueueHasNoCallAction()
{
    abreFila();
    QVERIFY(!f.workbench->findChild<QAbstractButton *>(QStringLiteral("B_Ligar")));
    QVERIFY(!f.workbench->findChild<QAbstractButton *>(QStringLiteral("B_ProximoCliente")));
    op::key(Qt::Key_F9);
    // Gives the event loop time to act on F9; checked at once, the idle state could hold merely
    // because nothing had run yet.
    QTest::qWait(200);
    QCOMPARE(Telephony::instance().state(), Telephony::State::Idle);
    QCOMPARE(f.mensagens, QStringList());
}

void TestCallFromQueue::anAnsweredCallShowsInTheServiceWindow()
{
    abreComSoftphones(Baresip::Behaviour::Answers, 2500, 5);

    auto *ligar = f.workbench->findChild<QAbstractButton *>(QStringLiteral("B_Ligar"));
    QVERIFY(ligar && ligar->isEnabled());
    QCOMPARE(ligar->text(), QStringLiteral("Ligar"));
    op::key(Qt::Key_F9);
    QCOMPARE(f.mensagens, QStringList());
    QCOMPARE(ligar->text(), QStringLiteral("Desligar"));

    // "Iniciar" while the call goes on: its state beside the call clock
    QStringList estados;
    // The observer only collects texts and the checks come after the window closes, since a
    // QVERIFY in here would return from the lambda and not from the test.
    platform::ui::setModalObserver([&](QWidget *janela) {
        auto *atendimento = qobject_cast<TF_TelemarketingAtendimento *>(janela);
        if (!atendimento) {
            janela->close();
            return;
        }
        f.janela = atendimento;
        auto *estado = atendimento->findChild<QLabel *>(QStringLiteral("lblEstadoLigacao"));
        if (!QTest::qWaitFor([&] { return estado->text().startsWith(QStringLiteral("Em ligação")); }, 5000))
            estados << QStringLiteral("(não atendeu)");
        estados << estado->text();
        if (!QTest::qWaitFor([&] { return estado->text() == u"Encerrada"; }, 6000))
            estados << QStringLiteral("(não encerrou)");
        estados << estado->text() << QString::number(estado->isVisible());
        // Replaced by a function that just answers true, so the window can close without an
        // outcome being given.
        atendimento->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
        atendimento->close();
    });
    op::click(f.workbench->findChild<QAbstractButton *>(QStringLiteral("B_Iniciar")));
    platform::ui::setModalObserver({});
    // Three entries mean that neither wait ran out: the text while connected, the text at the end
    // and the label's visibility. A wait that times out adds an entry of its own and makes it four
    // or more.
    QVERIFY2(estados.size() == 3, qPrintable(estados.join(u'|') + f.mensagens.join(u'|')));
    // The last digit is left open, so 00:00:00 and 00:00:01 both pass.
    QVERIFY2(estados.at(0).startsWith(QStringLiteral("Em ligação 00:00:0")), qPrintable(estados.at(0)));
    QCOMPARE(estados.at(1), QStringLiteral("Encerrada"));
    QCOMPARE(estados.at(2), QStringLiteral("1"));
    QCOMPARE(Telephony::instance().cause(), telephony::EndCause::Completed);
    QCOMPARE(ligar->text(), QStringLiteral("Ligar"));

    QCOMPARE(f.mensagens, QStringList());
}

void TestCallFromQueue::theDurationGoesWithTheRecordedOccurrence()
{
    abreComSoftphones(Baresip::Behaviour::Answers, 2500, 5);

    op::key(Qt::Key_F9);
    QTRY_COMPARE_WITH_TIMEOUT(Telephony::instance().state(), Telephony::State::Ended, 8000);
    QCOMPARE(Telephony::instance().cause(), telephony::EndCause::Completed);
    // nothing is written before the operator confirms the occurrence
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_crm.atendimento_callcenter WHERE duracao_ligacao IS NOT NULL")).toInt(), 0);
    const QString proposto = registraOcorrencia(QStringLiteral("Retornar Ligação"));
    QVERIFY2(proposto != u"Telefone Não Atende", qPrintable(proposto));
    const int duracao = f.scalar(QStringLiteral("SELECT duracao_ligacao FROM zenta_crm.atendimento_callcenter"
                                                " WHERE codigo_cliente = 10054 AND final_atendimento IS NOT NULL"
                                                " ORDER BY id_atendimento_callcenter DESC LIMIT 1"))
                            .toInt();
    // The customer hangs up after 2.5 s, which is 2 or 3 in whole seconds, with one more for a
    // slow machine. A missing duration reads as 0 and fails.
    QVERIFY2(duracao >= 2 && duracao <= 4, qPrintable(QString::number(duracao)));
    // Once recorded, the call is no longer kept for the customer.
    QVERIFY(!Telephony::instance().callFor(kCliente));
    QCOMPARE(f.mensagens, QStringList());
}

void TestCallFromQueue::aCallNotAnsweredProposesItsOccurrenceAndF8DialsTheNextCustomer_data()
{
    // The enums travel as int, which needs no metatype declaration.
    QTest::addColumn<int>("comportamento");
    QTest::addColumn<int>("causa");
    QTest::newRow("rings until the time-out") << int(Baresip::Behaviour::DoesNotAnswer) << int(telephony::EndCause::NotAnswered);
    QTest::newRow("busy") << int(Baresip::Behaviour::Rejects) << int(telephony::EndCause::Busy);
}

void TestCallFromQueue::aCallNotAnsweredProposesItsOccurrenceAndF8DialsTheNextCustomer()
{
    QFETCH(int, comportamento);
    QFETCH(int, causa);
    abreComSoftphones(Baresip::Behaviour(comportamento), 0, 1);
    Baresip &cliente = *m_cliente;

    // the row's menu offers it too
    auto *menu = f.workbench->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    QAction *ligar = f.workbench->findChild<QAction *>(QStringLiteral("actLigar"));
    QVERIFY(ligar && menu->actions().contains(ligar) && ligar->isEnabled());
    QCOMPARE(ligar->text(), QStringLiteral("Ligar"));

    // Taken before the call, because the row is gone once the occurrence is recorded.
    const int antes = linhaNaFila(m_fila, kCliente);
    op::key(Qt::Key_F9);
    QTRY_VERIFY2_WITH_TIMEOUT(Telephony::instance().state() == Telephony::State::Ended, qPrintable(f.mensagens.join(u'|')), 6000);
    QCOMPARE(int(Telephony::instance().cause()), causa);
    QCOMPARE(cliente.incomingCalls(), 1);

    // the occurrence dialog proposes the call centre's type for it
    QCOMPARE(registraOcorrencia(QString()), QStringLiteral("Telefone Não Atende"));
    // A null on either side of || makes the whole text null, so "7/0" also proves that a duration
    // of zero was stored and not left empty.
    QCOMPARE(f.scalar(QStringLiteral("SELECT h.id_tipo_ocorrencia || '/' || a.duracao_ligacao FROM zenta_crm.historico_ocorrencia h"
                                     " JOIN zenta_crm.atendimento_callcenter a ON a.id_atendimento_callcenter = h.id_atendimento_callcenter"
                                     " WHERE a.codigo_cliente = 10054 ORDER BY h.id_historico_ocorrencia DESC LIMIT 1"))
                 .toString(),
             QStringLiteral("7/0"));

    // F8: the customer after the one dialled, in the queue's order; the
    // queue was reloaded and the served schedule left it, so the row that
    // took its place
    QCOMPARE(linhaNaFila(m_fila, kCliente), -1);
    // With the customer at row 4 before, row 4 now holds the next customer and row 5 the one
    // after; both are dialled below, so both have to exist.
    QVERIFY(antes + 1 < m_fila->model()->rowCount());
    const double seguinte = clienteDaLinha(m_fila, antes);
    op::activate(f.workbench);
    // The dialog had the focus, and F8 is meant for the grid.
    m_fila->setFocus();
    op::key(Qt::Key_F8);
    QTRY_COMPARE_WITH_TIMEOUT(cliente.incomingCalls(), 2, 5000);
    QCOMPARE(Telephony::instance().customer(), seguinte);
    QCOMPARE(f.workbench->CDS_Telemarketing()->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat(), seguinte);
    // F8 again skips it: hung up, and on to the next
    const double terceiro = clienteDaLinha(m_fila, antes + 1);
    // No occurrence is recorded in between, so the queue keeps its rows and the next customer is
    // one row further down.
    op::key(Qt::Key_F8);
    QTRY_COMPARE_WITH_TIMEOUT(cliente.incomingCalls(), 3, 5000);
    QCOMPARE(Telephony::instance().customer(), terceiro);
    QCOMPARE(f.mensagens, QStringList());
}

// The class is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestCallFromQueue)
#include "tst_callfromqueue.moc"
