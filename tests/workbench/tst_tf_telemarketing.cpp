// The workbench's call queue, dashboard, filter boxes, weekly strip and
// search, driven through its widgets on a fresh stand-in database per case
// with a few customers of its own and the server clock pinned.

#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "platform/Clock.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"
#include "workbench/TF_Telemarketing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

using platform::ui::GridView;
using platform::ui::Panel;
using testsupport::Login;
using testsupport::TestDatabase;

namespace {

// Wednesday; the week runs from Sunday 13 to Saturday 19 December 2026.
const QDateTime kQuarta = testsupport::testMoment();
// Three days after the Wednesday, the last day of the same week, when the six other days of the
// strip are past.
const QDateTime kSabado = kQuarta.addDays(3);

// Day names as they end the strip's widget names, such as pnlQuarta, hence without accents. Index
// 1 is Sunday and 7 is Saturday; index 0 is a filler. From Qt's Monday = 1 to Sunday = 7 the index
// is dayOfWeek() % 7 + 1: Wednesday 3 gives 4, Sunday 7 gives 1.
const char *const kDias[8] = {"", "Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"};

// Returns a complete SQL literal with its quotes, such as '2026-12-16 14:00:00', so the statements
// that use it put no quotes of their own around the marker.
QString data(const QDateTime &dt)
{
    return QStringLiteral("'") + dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("'");
}

} // namespace

// Each case writes its scenario straight into a fresh database and then reads the window's
// widgets. empresa() comes first, since it pins the clocks and creates the agents and situations
// the other rows refer to; then cliente(), agenda(), atendimento() and pedido() fill the queue.
// abre() follows once the data is in place, clica(), marca() and pesquisaPor() act as the
// operator, and clientesNaGrade() tells which customers are listed.
class TestTelemarketingWorkbench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void filterBoxesChooseTheCodesOfTheDay_data();
    void filterBoxesChooseTheCodesOfTheDay();
    void lastProgrammeBoxChecksItsPartner_data();
    void lastProgrammeBoxChecksItsPartner();
    void lateScheduleIsListedAndCountedUnderToday_data();
    void lateScheduleIsListedAndCountedUnderToday();
    void blockedCustomersLegendAndColour_data();
    void blockedCustomersLegendAndColour();
    void scheduledCounterWithAllOrOwnCustomers();
    void scopeChangeKeepsTheDayAndZeroesAnEmptyToday();
    void companyThatForbidsAllCustomers_data();
    void companyThatForbidsAllCustomers();
    void filterBoxesComeBackAfterClosing();
    void salesCounterCountsTodaysOrdersByTheirSituation_data();
    void salesCounterCountsTodaysOrdersByTheirSituation();
    void saturdayStripDisablesThePastDays();
    void nextWeekIsEmptyUntilADayIsClicked();
    void burstOfWeekClicksMovesOneWeek();
    void queueThatFailsToLoadIsReported();
    void waitingTextShowsWhileTheQueueLoads();
    void stripStaysCentredOverTheQueue_data();
    void stripStaysCentredOverTheQueue();
    void searchByCode_data();
    void searchByCode();
    void searchFieldChoosesTheNameColumn_data();
    void searchFieldChoosesTheNameColumn();
    void searchByCityAcrossDays_data();
    void searchByCityAcrossDays();
    void todayTilesStayOnTodayWhileBrowsingWeeks();
    void creditButtonOnlyWithThePermission_data();
    void creditButtonOnlyWithThePermission();
    void searchBringsTheSearchedColumnIntoView();

private:
    // the company, its parameters, the operator's agent (1) and another (2)
    void empresa(const QDateTime &agora, int visualizarTodos = 1);
    // Besides code and name, all values have defaults: agent 1, the city Campinas, not blocked, no
    // purchase day.
    void cliente(int codigo, const QString &nome, int agente = 1, const QString &cidade = QStringLiteral("Campinas"),
                 bool bloqueado = false, int diaCompra = 0);
    void agenda(int id, int cliente, const QDateTime &quando, int agente = 1);
    // Without an agenda id the service stands on its own, linked to no schedule.
    void atendimento(int id, int cliente, const QDateTime &inicio, int agenda = 0, int agente = 1);
    void pedido(int sequencial, int cliente, const QDate &emissao, int fechado = 1);
    // one customer of each code, on the fixed Wednesday
    void filaDaQuarta();

    void abre();
    void fecha();
    // Stops the whole program when the window is closed or has no such child, so results are used
    // without a null check. It also finds children that are not widgets, such as the timer and the
    // query.
    template <class T> T *componente(const char *nome) const
    {
        T *w = m_janela ? m_janela->findChild<T *>(QLatin1String(nome)) : nullptr;
        if (!w)
            qFatal("componente %s não encontrado", nome);
        return w;
    }
    // Looked up on each call, so it follows the window when a case closes and reopens it.
    GridView *grade() const { return componente<GridView>("cxGrid2DBBandedTableView1"); }
    QList<int> clientesNaGrade() const;
    int linhaDoCliente(int codigo) const;
    void clica(QWidget *w);
    void marca(const QStringList &marcadas);
    void pesquisaPor(int campo);
    void esperaFiltro();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_cache;
    Login m_login;
    // Becomes null when the window is destroyed, which is how fecha() and componente() know there
    // is none.
    QPointer<TF_Telemarketing> m_janela;
    QStringList m_mensagens;
    // Set once the library is connected, so that a second abre() in the same case opens a new
    // window on the existing connection.
    bool m_conectado = false;
};

// ---------------------------------------------------------------------------
// fixture

void TestTelemarketingWorkbench::init()
{
    m_cache = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", m_cache->path().toLocal8Bit());
    m_db = std::make_unique<TestDatabase>();
    m_login = m_db->createLogin();
    m_mensagens.clear();
    m_conectado = false;
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
        m_mensagens << r.text;
        return QMessageBox::Ok;
    });
}

// The window goes first, while the library and the database are still there, then the library, and
// the database last.
void TestTelemarketingWorkbench::cleanup()
{
    fecha();
    LibExit();
    platform::ui::setMessageHandler({});
    platform::Clock::unpin();
    m_db.reset();
    m_cache.reset();
}

// A visualizarTodos of 0 forbids the operator to see other agents' customers. The login becomes
// agent 1 and another user agent 2; situation 1 is normal and 4 is blocked.
void TestTelemarketingWorkbench::empresa(const QDateTime &agora, int visualizarTodos)
{
    m_db->pinClocks(agora);
    const QString u = m_login.user;
    m_db->exec(QStringLiteral(
        "INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora Teste Ltda');"
        "INSERT INTO zenta_ven.parametros (codigo_empresa, tipo_nome_cliente) VALUES (1, 'F');"
        "INSERT INTO zenta_ven.categoria_pedido (sequencial_categoria_pedido, descricao) VALUES (1, 'Venda');"
        "INSERT INTO zenta_crm.parametro_callcenter (codigo_empresa, visualizar_todos_clientes, sequencial_categoria_pedido)"
        "     VALUES (1, %2, 1);"
        "INSERT INTO zenta.usuario_empresa (username, codigo_empresa) VALUES ('%1', 1);"
        "INSERT INTO zenta_fin.situacao_cliente VALUES (1, 'NORM', 'Normal', 0), (4, 'BLOQ', 'Bloqueado pelo Financeiro', 1);"
        "INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome)"
        "     VALUES (1, 1, 'F', 'Agente Um'), (2, 2, 'F', 'Agente Dois');"
        "INSERT INTO zenta_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia)"
        "     VALUES (1, 1, 'Agente Um', 'Um'), (2, 2, 'Agente Dois', 'Dois');"
        "INSERT INTO zenta_rh.funcionario (id_funcionario, nome, id_entidade, username, codigo_empresa)"
        "     VALUES (1, 'Agente Um', 1, '%1', 1), (2, 'Agente Dois', 2, 'OUTRO_AGENTE', 1);")
                   .arg(u)
                   .arg(visualizarTodos));
}

// Adds the entity, the customer and its link to the agent. The entity id is the code plus 1000,
// which keeps it clear of the agents' ids 1 and 2. Name and city are pasted between quotes, so
// they must not contain an apostrophe.
void TestTelemarketingWorkbench::cliente(int codigo, const QString &nome, int agente, const QString &cidade,
                                         bool bloqueado, int diaCompra)
{
    // Indexed by diaCompra, where 1 is Monday and 6 is Saturday, so Wednesday is 3 here but 4 in
    // kDias. There is no Sunday column; 0 means no purchase day.
    static const char *const colunas[7] = {"", "compra_seg", "compra_ter", "compra_qua", "compra_qui", "compra_sex", "compra_sab"};
    // The optional purchase day is spliced into both lists: for diaCompra 3, %5 becomes ",
    // compra_qua" and %6 becomes ", 1", while for 0 both are empty. lpad gives each customer a cgc
    // of its own, 00000000000012 for code 12.
    m_db->exec(QStringLiteral(
                   "INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, fantasia)"
                   "     VALUES (%1 + 1000, %1 + 1000, 'J', '%2 Ltda', '%2');"
                   "INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, razao_social, nome_fantazia,"
                   "       sequencial_situacao_cliente, cidade%5)"
                   "     VALUES (%1, %1 + 1000, 'J', lpad('%1', 14, '0'), '%2 Ltda', '%2', %4, '%3'%6);"
                   "INSERT INTO zenta_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (%1, %7);")
                   .arg(codigo)
                   .arg(nome, cidade)
                   .arg(bloqueado ? 4 : 1)
                   .arg(diaCompra ? QStringLiteral(", ") + QLatin1String(colunas[diaCompra]) : QString(),
                        diaCompra ? QStringLiteral(", 1") : QString())
                   .arg(agente));
}

// Schedules a customer of company 1 with the given agent. The moment may lie in the past, which is
// how the cases make a late customer.
void TestTelemarketingWorkbench::agenda(int id, int cliente, const QDateTime &quando, int agente)
{
    m_db->exec(QStringLiteral("INSERT INTO zenta_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente,"
                              " id_agente_vendas, data_agenda) VALUES (%1, 1, %2, %3, %4)")
                   .arg(id)
                   .arg(cliente)
                   .arg(agente)
                   .arg(data(quando)));
}

// Records a service that began at `inicio`. An agenda of 0 is written as NULL.
void TestTelemarketingWorkbench::atendimento(int id, int cliente, const QDateTime &inicio, int agenda, int agente)
{
    m_db->exec(QStringLiteral("INSERT INTO zenta_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa,"
                              " id_agenda_callcenter, codigo_cliente, id_agente_vendas, inicio_atendimento)"
                              " VALUES (%1, 1, %2, %3, %4, %5)")
                   .arg(id)
                   .arg(agenda > 0 ? QString::number(agenda) : QStringLiteral("NULL"))
                   .arg(cliente)
                   .arg(agente)
                   .arg(data(inicio)));
}

// Adds an order without items, issued on a date with no time of day; fechado 0 leaves it open. The
// representative is agent 1 whatever the customer's own agent is.
void TestTelemarketingWorkbench::pedido(int sequencial, int cliente, const QDate &emissao, int fechado)
{
    m_db->exec(QStringLiteral("INSERT INTO zenta_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
                              " codigo_representante, data_emissao, fechado) VALUES (%1, '%1', 1, %2, 1, '%3', %4)")
                   .arg(sequencial)
                   .arg(cliente)
                   .arg(emissao.toString(Qt::ISODate))
                   .arg(fechado));
}

// Customers 1 to 3 are scheduled for today, Friday and last Monday; 4 and 5 have Wednesday and
// Friday as purchase days; 6 has nothing. Customer 7 was served without buying, 8 was served and
// bought, 9 bought without a service, and 10 has an open order. Related ids follow the customer
// code: 100 plus it for the schedule, 200 for the service, 300 for the order.
void TestTelemarketingWorkbench::filaDaQuarta()
{
    empresa(kQuarta);
    const QDate hoje = kQuarta.date();
    cliente(1, QStringLiteral("Agendado Hoje"));
    agenda(101, 1, QDateTime(hoje, QTime(14, 0)));
    cliente(2, QStringLiteral("Agendado Sexta"));
    agenda(102, 2, QDateTime(hoje.addDays(2), QTime(9, 0)));
    cliente(3, QStringLiteral("Atrasado"));
    agenda(103, 3, QDateTime(hoje.addDays(-2), QTime(11, 0)));
    cliente(4, QStringLiteral("Compra Quarta"), 1, QStringLiteral("Campinas"), false, 3);
    cliente(5, QStringLiteral("Compra Sexta"), 1, QStringLiteral("Campinas"), false, 5);
    cliente(6, QStringLiteral("Sem Nada"));
    cliente(7, QStringLiteral("Atendido Sem Venda"));
    agenda(107, 7, QDateTime(hoje, QTime(8, 0)));
    atendimento(207, 7, QDateTime(hoje, QTime(8, 5)), 107);
    cliente(8, QStringLiteral("Vendeu Ligacao"));
    atendimento(208, 8, QDateTime(hoje, QTime(8, 30)));
    pedido(308, 8, hoje);
    cliente(9, QStringLiteral("Vendeu Fora"));
    pedido(309, 9, hoje);
    cliente(10, QStringLiteral("Pedido Aberto"));
    pedido(310, 10, hoje, 0);
}

// Connects on the first call of a case, then creates and shows a new window. The scenario should
// be written before this, since the queue is already loaded when the window is up.
void TestTelemarketingWorkbench::abre()
{
    const QByteArray parametros = m_db->hostParameters(m_login).toLocal8Bit();
    if (!m_conectado) {
        DBSyncXE(nullptr, nullptr, parametros.constData());
        QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
        m_conectado = true;
    }
    m_janela = new TF_Telemarketing();
    m_janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_janela));
}

// close() runs before the delete so that the window goes through its normal closing, on which the
// remembered filter boxes depend. The QPointer is null afterwards, so the second call from
// cleanup() does nothing.
void TestTelemarketingWorkbench::fecha()
{
    if (m_janela) {
        m_janela->close();
        delete m_janela.data();
    }
}

// Reads the model the view shows, so rows removed by the filter are not in the list. The codes
// come back sorted, and cases compare them with ascending lists whatever order the grid has.
QList<int> TestTelemarketingWorkbench::clientesNaGrade() const
{
    GridView *g = grade();
    const int coluna = g->filter()->sourceColumnOf(QStringLiteral("CODIGO_CLIENTE"));
    QList<int> codigos;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        codigos << g->model()->index(r, coluna).data(Qt::EditRole).toInt();
    std::sort(codigos.begin(), codigos.end());
    return codigos;
}

// Gives the row in the filtered model, or -1 when the customer is not listed. It changes with the
// filter, and has to go through mapToSource() before it is used with GridView::value().
int TestTelemarketingWorkbench::linhaDoCliente(int codigo) const
{
    GridView *g = grade();
    const int coluna = g->filter()->sourceColumnOf(QStringLiteral("CODIGO_CLIENTE"));
    for (int r = 0; r < g->model()->rowCount(); ++r) {
        if (g->model()->index(r, coluna).data(Qt::EditRole).toInt() == codigo)
            return r;
    }
    return -1;
}

void TestTelemarketingWorkbench::clica(QWidget *w)
{
    QPoint ponto = w->rect().center();
    // A check box reacts only over its indicator and text, and its centre may lie to the right of
    // both when the widget is wide. A point 7 pixels from the left edge falls on the indicator.
    if (qobject_cast<QCheckBox *>(w))
        ponto = QPoint(7, w->height() / 2);
    QTest::mouseClick(w, Qt::LeftButton, {}, ponto);
}

// Leaves exactly the named filter boxes checked: first the ones to check,
// then the ones to uncheck, as an operator would.
void TestTelemarketingWorkbench::marca(const QStringList &marcadas)
{
    const QStringList caixas{QStringLiteral("ckbAgendados"), QStringLiteral("ckbAtrasados"), QStringLiteral("ckbSemAgenda"),
                             QStringLiteral("ckbVendas"), QStringLiteral("ckbSemVendas")};
    // The order matters because unchecking the last of Agendados, Atrasados and Sem Agenda checks
    // another one by itself. Going from Agendados to Atrasados, unchecking first would switch Sem
    // Agenda on; checking Atrasados first avoids that.
    for (bool marcar : {true, false}) {
        for (const QString &nome : caixas) {
            auto *c = componente<QCheckBox>(nome.toLatin1().constData());
            if (marcadas.contains(nome) == marcar && c->isChecked() != marcar)
                clica(c);
        }
    }
    // Fails if the window changed a box on its own, so a list passed here must name at least one
    // of the three programme boxes.
    for (const QString &nome : caixas)
        QCOMPARE(componente<QCheckBox>(nome.toLatin1().constData())->isChecked(), marcadas.contains(nome));
    esperaFiltro();
}

// A changed box filters the grid only after a pause, run by this timer. The wait handles events
// until the timer has stopped, and ends at once if no box changed.
void TestTelemarketingWorkbench::esperaFiltro()
{
    auto *timer = componente<QTimer>("TimerConsulta");
    QTRY_VERIFY(!timer->isActive());
}

// Setting the index in code does not emit activated(), which QComboBox keeps for the user's
// choice, so the signal is emitted by hand. Going by the cases, 0 searches by code, 2 by trade
// name, 3 by company name and 5 by city, while 6 is by date.
void TestTelemarketingWorkbench::pesquisaPor(int campo)
{
    auto *combo = componente<QComboBox>("ComboBoxPesquisa");
    combo->setCurrentIndex(campo);
    Q_EMIT combo->activated(campo);
}

// ---------------------------------------------------------------------------
// the queue and its filters

void TestTelemarketingWorkbench::filterBoxesChooseTheCodesOfTheDay_data()
{
    QTest::addColumn<QStringList>("marcadas");
    QTest::addColumn<QList<int>>("clientes");

    // Customer 2 is scheduled too, but for Friday, so it is not among today's rows.
    QTest::newRow("Agendados (default)") << QStringList{"ckbAgendados"} << QList<int>{1};
    // Customer 4 is listed for its Wednesday purchase day and 6 because it has nothing at all.
    // Customer 5 buys on Fridays and stays out.
    QTest::newRow("only Sem Agenda: N and C") << QStringList{"ckbSemAgenda"} << QList<int>{4, 6};
    QTest::newRow("only Atrasados") << QStringList{"ckbAtrasados"} << QList<int>{3};
    // Vendas adds three customers: 8 with a service, 9 without one, and 10 although its order is
    // still open.
    QTest::newRow("Sem Agenda and Vendas") << QStringList{"ckbSemAgenda", "ckbVendas"} << QList<int>{4, 6, 8, 9, 10};
    // Sem Vendas adds customer 7, served at 8:05 without an order. Its schedule for today does not
    // bring it in under Agendados alone, as the first row shows.
    QTest::newRow("Agendados and Sem Vendas") << QStringList{"ckbAgendados", "ckbSemVendas"} << QList<int>{1, 7};
    QTest::newRow("the whole programme")
        << QStringList{"ckbAgendados", "ckbAtrasados", "ckbSemAgenda"} << QList<int>{1, 3, 4, 6};
}

// Runs the same queue with different boxes. The grid and its footer follow the boxes, the four
// dashboard labels do not.
void TestTelemarketingWorkbench::filterBoxesChooseTheCodesOfTheDay()
{
    QFETCH(QStringList, marcadas);
    QFETCH(QList<int>, clientes);
    filaDaQuarta();
    abre();

    marca(marcadas);

    QCOMPARE(clientesNaGrade(), clientes);
    QCOMPARE(grade()->footerText(QStringLiteral("NOME_FANTASIA")), QString::number(clientes.size()));
    // the dashboard is today's whatever the boxes show
    QCOMPARE(componente<QLabel>("lblAgendados")->text(), QStringLiteral("2"));     // 1 and the purchase day of 4
    QCOMPARE(componente<QLabel>("lblAtrasados")->text(), QStringLiteral("1"));     // 3
    QCOMPARE(componente<QLabel>("lblFaltaAtender")->text(), QStringLiteral("2"));  // 1 and 3
    QCOMPARE(componente<QLabel>("lblNegativados")->text(), QStringLiteral("1"));   // 7
    QVERIFY(m_mensagens.isEmpty());
}

void TestTelemarketingWorkbench::lastProgrammeBoxChecksItsPartner_data()
{
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QString>("desmarcada");
    QTest::addColumn<QString>("parceira");
    QTest::addColumn<QList<int>>("clientes");

    QTest::newRow("Agendados gives Sem Agenda") << QStringList{"ckbAgendados"} << "ckbAgendados" << "ckbSemAgenda"
                                                << QList<int>{4, 6};
    // Atrasados alone also falls back to Sem Agenda, not to Agendados.
    QTest::newRow("Atrasados gives Sem Agenda") << QStringList{"ckbAtrasados"} << "ckbAtrasados" << "ckbSemAgenda"
                                                << QList<int>{4, 6};
    QTest::newRow("Sem Agenda gives Agendados") << QStringList{"ckbSemAgenda"} << "ckbSemAgenda" << "ckbAgendados"
                                                << QList<int>{1};
    // Vendas stays checked but does not count as a programme box, so the partner is still switched
    // on. The grid then shows customer 1 together with the sales 8, 9 and 10.
    QTest::newRow("Sem Agenda with Vendas gives Agendados") << QStringList{"ckbSemAgenda", "ckbVendas"} << "ckbSemAgenda"
                                                            << "ckbAgendados" << QList<int>{1, 8, 9, 10};
}

void TestTelemarketingWorkbench::lastProgrammeBoxChecksItsPartner()
{
    QFETCH(QStringList, antes);
    QFETCH(QString, desmarcada);
    QFETCH(QString, parceira);
    QFETCH(QList<int>, clientes);
    filaDaQuarta();
    abre();
    marca(antes);

    // Created after marca(), which has already waited for its own filtering, so the spy counts
    // only what the click below causes.
    QSignalSpy filtragens(m_janela->CDS_Telemarketing(), &platform::data::DataSet::dataSetChanged);
    clica(componente<QCheckBox>(desmarcada.toLatin1().constData()));

    QVERIFY(!componente<QCheckBox>(desmarcada.toLatin1().constData())->isChecked());
    QVERIFY(componente<QCheckBox>(parceira.toLatin1().constData())->isChecked());
    QCOMPARE(filtragens.count(), 0); // nothing until the pause
    esperaFiltro();
    // Two boxes changed, the one clicked and its partner, yet the data set is filtered once,
    // because both changes fall within the same pause.
    QCOMPARE(filtragens.count(), 1);
    QCOMPARE(clientesNaGrade(), clientes);
}

void TestTelemarketingWorkbench::lateScheduleIsListedAndCountedUnderToday_data()
{
    QTest::addColumn<QDateTime>("agora");
    QTest::newRow("Wednesday") << kQuarta;
    // Three days before each of the two dates is still inside the week shown: Sunday 13 for the
    // Wednesday, Wednesday 16 for the Saturday.
    QTest::newRow("Saturday") << kSabado;
}

// A schedule from an earlier day that was not served is shown under today as late, with its
// original date. Customer 13 was served yesterday on its own schedule, so it is neither listed nor
// counted as late.
void TestTelemarketingWorkbench::lateScheduleIsListedAndCountedUnderToday()
{
    QFETCH(QDateTime, agora);
    empresa(agora);
    const QDate hoje = agora.date();
    cliente(1, QStringLiteral("Agendado Hoje"));
    agenda(101, 1, QDateTime(hoje, QTime(15, 0)));
    cliente(3, QStringLiteral("Atrasado Tres Dias"));
    agenda(103, 3, QDateTime(hoje.addDays(-3), QTime(9, 30)));
    cliente(13, QStringLiteral("Atendido Ontem"));
    agenda(113, 13, QDateTime(hoje.addDays(-1), QTime(9, 30)));
    atendimento(213, 13, QDateTime(hoje.addDays(-1), QTime(9, 40)), 113);
    abre();

    marca({QStringLiteral("ckbAtrasados")});

    QCOMPARE(clientesNaGrade(), QList<int>{3});
    const int linha = linhaDoCliente(3);
    GridView *g = grade();
    const int colData = g->filter()->sourceColumnOf(QStringLiteral("DATA_AGENDA"));
    // The grid shows the date without the time 9:30; on the Wednesday the text is 13/12/2026.
    QCOMPARE(g->displayText(g->model()->index(linha, colData)), hoje.addDays(-3).toString(QStringLiteral("dd/MM/yyyy")));
    // value() takes a row of the source model, hence the mapping from the filtered row.
    QCOMPARE(g->value(g->filter()->mapToSource(g->model()->index(linha, 0)).row(), QStringLiteral("LEGENDA")).toString(),
             QStringLiteral("AT"));
    QCOMPARE(componente<QLabel>("lblAtrasados")->text(), QStringLiteral("1"));
    // Customers 1 and 3 are both still to be served, while the scheduled counter below leaves the
    // late one out.
    QCOMPARE(componente<QLabel>("lblFaltaAtender")->text(), QStringLiteral("2"));
    QCOMPARE(componente<QLabel>("lblAgendados")->text(), QStringLiteral("1"));
    // the strip counts today's scheduled customers on today's panel
    const int diaHoje = hoje.dayOfWeek() % 7 + 1;
    // On the Wednesday this is lblQtdeAtendimentoQuarta. The late customer is listed under today
    // but does not add to the day's figure, so it is 1 and not 2.
    QCOMPARE(componente<Panel>((QStringLiteral("lblQtdeAtendimento") + QLatin1String(kDias[diaHoje])).toLatin1().constData())
                 ->caption(),
             QStringLiteral("1"));
}

void TestTelemarketingWorkbench::blockedCustomersLegendAndColour_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QColor>("cor");

    // A sale outranks the block: the customer gets the legend and colour of a sale, not those of a
    // blocked one.
    QTest::newRow("blocked with a sale") << "venda" << "VR" << QColor(Qt::blue);
    QTest::newRow("blocked and scheduled") << "agendado" << "BL" << QColor(Qt::red);
    // Being served outranks the block as well, even when nothing was sold.
    QTest::newRow("blocked, served without a sale") << "atendido" << "SV" << QColor(192, 150, 1);
    // For a blocked customer BL replaces the AT that a late customer carries otherwise.
    QTest::newRow("blocked, late") << "atrasado" << "BL" << QColor(Qt::red);
}

// The word in `situacao` decides which rows customer 20 gets; the last branch is the late case.
// Customer 1 is there only to hold the focus.
void TestTelemarketingWorkbench::blockedCustomersLegendAndColour()
{
    QFETCH(QString, situacao);
    QFETCH(QString, legenda);
    QFETCH(QColor, cor);
    empresa(kQuarta);
    const QDate hoje = kQuarta.date();
    cliente(1, QStringLiteral("Outro Cliente"));
    agenda(101, 1, QDateTime(hoje, QTime(7, 0)));
    cliente(20, QStringLiteral("Bloqueado"), 1, QStringLiteral("Campinas"), true);
    if (situacao == u"venda") {
        atendimento(220, 20, QDateTime(hoje, QTime(8, 0)));
        pedido(320, 20, hoje);
    } else if (situacao == u"agendado") {
        agenda(120, 20, QDateTime(hoje, QTime(16, 0)));
    } else if (situacao == u"atendido") {
        agenda(120, 20, QDateTime(hoje, QTime(8, 0)));
        atendimento(220, 20, QDateTime(hoje, QTime(8, 10)), 120);
    } else {
        agenda(120, 20, QDateTime(hoje.addDays(-1), QTime(8, 0)));
    }
    abre();
    // These four boxes cover each of the situations, so customer 20 is listed in every data row.
    marca({QStringLiteral("ckbAgendados"), QStringLiteral("ckbAtrasados"), QStringLiteral("ckbVendas"),
           QStringLiteral("ckbSemVendas")});

    GridView *g = grade();
    const int outro = linhaDoCliente(1);
    const int linha = linhaDoCliente(20);
    // Checked before use, since linhaDoCliente() gives -1 for a customer that is not listed and
    // the lookups below need real rows.
    QVERIFY(outro >= 0 && linha >= 0);
    // the other customer's row is the focused one, so the blocked row shows its own colours
    g->setCurrentCell(outro, g->column(QStringLiteral("NOME_FANTASIA")));
    const int colNome = g->filter()->sourceColumnOf(QStringLiteral("NOME_FANTASIA"));
    QCOMPARE(g->value(g->filter()->mapToSource(g->model()->index(linha, 0)).row(), QStringLiteral("LEGENDA")).toString(),
             legenda);
    QCOMPARE(g->cellStyle(g->model()->index(linha, colNome)).textColor, cor);
    // The focused row has white text in place of its own colour. Comparing rgb() looks at the red,
    // green and blue values and not at how each QColor is stored.
    QCOMPARE(g->cellStyle(g->model()->index(outro, colNome)).textColor.rgb(), QColor(Qt::white).rgb());
}

// The two scope boxes exclude each other, and a click on one reloads the queue at once, so the
// checks follow without waiting for the filter timer.
void TestTelemarketingWorkbench::scheduledCounterWithAllOrOwnCustomers()
{
    empresa(kQuarta);
    const QDate hoje = kQuarta.date();
    cliente(1, QStringLiteral("Meu Agendado"));
    agenda(101, 1, QDateTime(hoje, QTime(14, 0)));
    cliente(7, QStringLiteral("Meu Atendido"));
    agenda(107, 7, QDateTime(hoje, QTime(8, 0)));
    atendimento(207, 7, QDateTime(hoje, QTime(8, 5)), 107);
    cliente(8, QStringLiteral("Minha Venda"));
    agenda(108, 8, QDateTime(hoje, QTime(9, 0)));
    atendimento(208, 8, QDateTime(hoje, QTime(9, 5)), 108);
    pedido(308, 8, hoje);
    cliente(11, QStringLiteral("Agendado de Outro"), 2);
    agenda(111, 11, QDateTime(hoje, QTime(15, 0)), 2);
    abre();

    // Of the operator's three schedules for today only customer 1 is counted: 7 has been served
    // and 8 has bought.
    QCOMPARE(componente<QLabel>("lblAgendados")->text(), QStringLiteral("1"));
    QCOMPARE(clientesNaGrade(), QList<int>{1});
    QVERIFY(!grade()->column(QStringLiteral("NOME_AGENTE_AGENDA"))->isVisible());

    clica(componente<QCheckBox>("ckbTodosClientes"));
    QVERIFY(!componente<QCheckBox>("ckbMeusClientes")->isChecked());
    // served and sold customers count with everybody's
    QCOMPARE(componente<QLabel>("lblAgendados")->text(), QStringLiteral("4"));
    // The counter says 4, for customers 1, 7, 8 and 11, but the grid still follows the Agendados
    // box and lists only the two not yet served.
    QCOMPARE(clientesNaGrade(), (QList<int>{1, 11}));
    QVERIFY(grade()->column(QStringLiteral("NOME_AGENTE_AGENDA"))->isVisible());
    // The band grows from 180 to 280 to make room for the agent's name, which is shown only with
    // everybody's customers.
    QCOMPARE(grade()->bandWidth(1), 280);

    clica(componente<QCheckBox>("ckbMeusClientes"));
    QVERIFY(!componente<QCheckBox>("ckbTodosClientes")->isChecked());
    QCOMPARE(componente<QLabel>("lblAgendados")->text(), QStringLiteral("1"));
    QCOMPARE(clientesNaGrade(), QList<int>{1});
    QCOMPARE(grade()->bandWidth(1), 180);
}

// Today belongs to another agent's customer only, and Friday to one customer of each agent, so the
// scope changes both today's counter and Friday's.
void TestTelemarketingWorkbench::scopeChangeKeepsTheDayAndZeroesAnEmptyToday()
{
    empresa(kQuarta);
    const QDate hoje = kQuarta.date();
    cliente(2, QStringLiteral("Meu Agendado Sexta"));
    agenda(102, 2, QDateTime(hoje.addDays(2), QTime(9, 0)));
    cliente(11, QStringLiteral("Agendado Hoje de Outro"), 2);
    agenda(111, 11, QDateTime(hoje, QTime(15, 0)), 2);
    cliente(12, QStringLiteral("Agendado Sexta de Outro"), 2);
    agenda(112, 12, QDateTime(hoje.addDays(2), QTime(15, 0)), 2);
    abre();
    // The window opens on today, where the operator has no customer of his own.
    QVERIFY(clientesNaGrade().isEmpty());

    clica(componente<Panel>("pnlSexta"));
    QCOMPARE(clientesNaGrade(), QList<int>{2});
    clica(componente<QCheckBox>("ckbTodosClientes"));
    // the chosen day stays chosen through the reload
    QCOMPARE(componente<Panel>("pnlSexta")->color(), QColor(Qt::blue));
    QCOMPARE(clientesNaGrade(), (QList<int>{2, 12}));
    // Counts customer 11, scheduled for today by the other agent. Today's counter keeps to today
    // although Friday is the chosen day.
    QCOMPARE(componente<QLabel>("lblAgendados")->text(), QStringLiteral("1"));
    QCOMPARE(componente<Panel>("lblQtdeAtendimentoSexta")->caption(), QStringLiteral("2"));

    // back to his own customers: nothing of his is grouped under today, so today's counters are 0
    clica(componente<QCheckBox>("ckbMeusClientes"));
    QCOMPARE(componente<QLabel>("lblAgendados")->text(), QStringLiteral("0"));
    QCOMPARE(componente<Panel>("lblQtdeAtendimentoSexta")->caption(), QStringLiteral("1"));
    QCOMPARE(clientesNaGrade(), QList<int>{2});

    // a filter box filters the chosen day
    marca({QStringLiteral("ckbAgendados"), QStringLiteral("ckbSemAgenda")});
    // Filtering keeps Friday chosen and does not jump back to today.
    QCOMPARE(componente<Panel>("pnlSexta")->color(), QColor(Qt::blue));
    QCOMPARE(clientesNaGrade(), QList<int>{2});
}

void TestTelemarketingWorkbench::companyThatForbidsAllCustomers_data()
{
    QTest::addColumn<bool>("proibidoAoAbrir");
    QTest::newRow("forbidden when the window opens") << true;
    QTest::newRow("forbidden when the company is chosen again") << false;
}

// Both data rows have to end in the same state: the box for all customers hidden and unchecked,
// the one for own customers checked and locked. In one the window opens that way; in the other it
// has to fall back from a queue that already shows everybody.
void TestTelemarketingWorkbench::companyThatForbidsAllCustomers()
{
    QFETCH(bool, proibidoAoAbrir);
    empresa(kQuarta, proibidoAoAbrir ? 0 : 1);
    const QDate hoje = kQuarta.date();
    cliente(1, QStringLiteral("Meu Agendado"));
    agenda(101, 1, QDateTime(hoje, QTime(14, 0)));
    cliente(11, QStringLiteral("Agendado de Outro"), 2);
    agenda(111, 11, QDateTime(hoje, QTime(15, 0)), 2);
    abre();
    auto *todos = componente<QCheckBox>("ckbTodosClientes");
    auto *meus = componente<QCheckBox>("ckbMeusClientes");

    if (!proibidoAoAbrir) {
        QVERIFY(todos->isVisible());
        clica(todos);
        QCOMPARE(clientesNaGrade(), (QList<int>{1, 11}));
        // Changed behind the open window, which learns of it only when the company is chosen
        // again.
        m_db->exec(QStringLiteral("UPDATE zenta_crm.parametro_callcenter SET visualizar_todos_clientes = 0"));
        auto *empresas = componente<QComboBox>("DBLookupComboBox1");
        QCOMPARE(empresas->currentText(), QStringLiteral("(01) Distribuidora Teste Ltda"));
        // The same company is chosen again, so its index does not change; activated() is what
        // makes the window read the parameters anew.
        Q_EMIT empresas->activated(empresas->currentIndex());
    }

    QVERIFY(!todos->isVisible());
    QVERIFY(!todos->isChecked());
    QVERIFY(meus->isChecked());
    QVERIFY(!meus->isEnabled());
    QCOMPARE(clientesNaGrade(), QList<int>{1});
    QCOMPARE(componente<QLabel>("lblAgendados")->text(), QStringLiteral("1"));
}

// Opens the window twice in one case. Only the first abre() connects the library; the second
// window must find the boxes as the first one left them.
void TestTelemarketingWorkbench::filterBoxesComeBackAfterClosing()
{
    filaDaQuarta();
    abre();
    marca({QStringLiteral("ckbAtrasados"), QStringLiteral("ckbVendas")});
    fecha();
    // Closing must not bring up a message, whether a question or an error.
    QVERIFY(m_mensagens.isEmpty());

    abre();
    QVERIFY(!componente<QCheckBox>("ckbAgendados")->isChecked());
    QVERIFY(componente<QCheckBox>("ckbAtrasados")->isChecked());
    QVERIFY(!componente<QCheckBox>("ckbSemAgenda")->isChecked());
    QVERIFY(componente<QCheckBox>("ckbVendas")->isChecked());
    QVERIFY(!componente<QCheckBox>("ckbSemVendas")->isChecked());
    // and the queue opens filtered by them
    QCOMPARE(clientesNaGrade(), (QList<int>{3, 8, 9, 10}));
}

void TestTelemarketingWorkbench::salesCounterCountsTodaysOrdersByTheirSituation_data()
{
    QTest::addColumn<int>("corteAutomatico");
    QTest::addColumn<QString>("vendas");
    // Orders 401, 402 and 403 count: closed, issued today, typed by the operator and above the
    // minimum of 100.
    QTest::newRow("below the minimum is incomplete") << 0 << "3";
    // Order 407, worth 50, is added as the fourth.
    QTest::newRow("automatic cuts accept below the minimum") << 1 << "4";
}

// Each order in the list differs from a countable one in a single respect, so a wrong total points
// to the rule that slipped.
void TestTelemarketingWorkbench::salesCounterCountsTodaysOrdersByTheirSituation()
{
    QFETCH(int, corteAutomatico);
    QFETCH(QString, vendas);
    empresa(kQuarta);
    const QDate hoje = kQuarta.date();
    cliente(1, QStringLiteral("Comprador"));
    // Sets the agent's minimum order of 100 for the one kind of charge the orders use, and creates
    // the price list, payment terms and product they refer to.
    m_db->exec(QStringLiteral(
        "UPDATE zenta_ven.parametros SET corte_automatico_pedido = %1;"
        "INSERT INTO zenta_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, tipo_preco)"
        "     VALUES (1, 1, 'Tabela Geral', 'UN');"
        "INSERT INTO zenta_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao)"
        "     VALUES (1, '28', '28 dias');"
        "INSERT INTO zenta_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (1, 'Boleto', 'BL');"
        "INSERT INTO zenta_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo)"
        "     VALUES (1, 1, 100);"
        "INSERT INTO zenta_ven.linha (sequencial_linha, codigo_linha, descricao) VALUES (1, 'MER', 'Mercearia');"
        "INSERT INTO zenta_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,"
        "       codigo_unidade_medida, tipo_unidade_expedicao) VALUES (1, 1, 'Arroz 5 kg', 1, 1, 'UN', 'U');")
                   .arg(corteAutomatico));
    // order, situation, closed, item value (0: no item), typed by the operator, issued
    struct Pedido
    {
        int seq;
        const char *situacao;
        int fechado;
        // Total of the order. It has to be a multiple of 10, because it is split into 10 units at
        // valor / 10 each with integer division.
        int valor;
        bool meu;
        // Days from today to the issue date; -1 is yesterday.
        int dias;
    };
    const Pedido pedidos[] = {
        {401, "E", 1, 200, true, 0},  // pending approval: a sale
        {402, "A", 1, 200, true, 0},  // approved
        {403, "F", 1, 200, true, 0},  // invoiced
        {404, "C", 1, 200, true, 0},  // cancelled
        {405, "E", 0, 200, true, 0},  // still open
        {406, "E", 1, 0, true, 0},    // closed without items
        {407, "E", 1, 50, true, 0},   // below the agent's minimum
        {408, "A", 1, 200, false, 0}, // typed by somebody else
        {409, "A", 1, 200, true, -1}, // yesterday's
    };
    for (const Pedido &p : pedidos) {
        // Written here and not through pedido(), which sets neither the situation, the kind of
        // charge nor the user who typed the order.
        m_db->exec(QStringLiteral("INSERT INTO zenta_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
                                  " codigo_representante, sequencial_tabela_preco, sequencial_condicao_pagamento,"
                                  " sequencial_categoria_pedido, id_especie_cobranca, situacao, fechado, data_emissao,"
                                  " usuario_digitacao) VALUES (%1, '%1', 1, 1, 1, 1, 1, 1, 1, '%2', %3, '%4', '%5')")
                       .arg(p.seq)
                       .arg(QLatin1String(p.situacao))
                       .arg(p.fechado)
                       .arg(hoje.addDays(p.dias).toString(Qt::ISODate), p.meu ? m_login.user : QStringLiteral("OUTRO_AGENTE")));
        // One item of 10 units brings the order to its value: 200 is 10 at 20, and 50 is 10 at 5.
        // With 0 the order has no item.
        if (p.valor > 0)
            m_db->exec(QStringLiteral("INSERT INTO zenta_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                                      " sequencial_produto, tipo_unidade_medida, quantidade, valor_unitario)"
                                      " VALUES (%1, %1, 1, 'U', 10, %2)")
                           .arg(p.seq)
                           .arg(p.valor / 10));
    }
    abre();

    QCOMPARE(componente<QLabel>("lblVendas")->text(), vendas);
}

// ---------------------------------------------------------------------------
// the weekly strip

void TestTelemarketingWorkbench::saturdayStripDisablesThePastDays()
{
    empresa(kSabado);
    cliente(1, QStringLiteral("Agendado Sabado"));
    agenda(101, 1, QDateTime(kSabado.date(), QTime(11, 0)));
    cliente(2, QStringLiteral("Agendado Quinta"));
    // Thursday's schedule was not served, so this customer is late by now. The default boxes show
    // only Agendados, which keeps it out of the grid.
    agenda(102, 2, QDateTime(kSabado.date().addDays(-2), QTime(11, 0)));
    abre();

    for (int k = 1; k <= 6; ++k) {
        auto *dia = componente<Panel>((QStringLiteral("pnl") + QLatin1String(kDias[k])).toLatin1().constData());
        QVERIFY2(!dia->isEnabled(), kDias[k]);
        QCOMPARE(dia->color(), QColor(Qt::black));
    }
    auto *sabado = componente<Panel>("pnlSabado");
    QVERIFY(sabado->isEnabled());
    QCOMPARE(sabado->color(), QColor(Qt::blue));
    QCOMPARE(componente<Panel>("lblDiaSemanaDomingo")->caption(), QStringLiteral("13/12/2026"));
    QCOMPARE(componente<Panel>("lblDiaSemanaSabado")->caption(), QStringLiteral("19/12/2026"));
    // The current week is the earliest one the strip goes to.
    QVERIFY(!componente<QWidget>("btnSemanaAnterior")->isEnabled());
    QCOMPARE(clientesNaGrade(), QList<int>{1});

    // a click on a past day changes nothing
    clica(componente<Panel>("pnlQuinta"));
    QCOMPARE(sabado->color(), QColor(Qt::blue));
    QCOMPARE(clientesNaGrade(), QList<int>{1});
}

// Moving to another week clears the choice of day, so the grid stays empty until one is clicked,
// while the strip already shows the counts of the new week.
void TestTelemarketingWorkbench::nextWeekIsEmptyUntilADayIsClicked()
{
    empresa(kQuarta);
    const QDate hoje = kQuarta.date();
    cliente(1, QStringLiteral("Agendado Hoje"));
    agenda(101, 1, QDateTime(hoje, QTime(14, 0)));
    cliente(2, QStringLiteral("Agendado Proxima Quarta"));
    agenda(102, 2, QDateTime(hoje.addDays(7), QTime(9, 0)));
    abre();
    QCOMPARE(clientesNaGrade(), QList<int>{1});

    clica(componente<QWidget>("btnProximaSemana"));

    QCOMPARE(componente<Panel>("lblDiaSemanaDomingo")->caption(), QStringLiteral("20/12/2026"));
    QVERIFY(clientesNaGrade().isEmpty());
    for (int k = 1; k <= 7; ++k)
        QCOMPARE(componente<Panel>((QStringLiteral("pnl") + QLatin1String(kDias[k])).toLatin1().constData())->color(),
                 QColor(Qt::black));
    QVERIFY(componente<QWidget>("btnSemanaAnterior")->isEnabled());
    // Customer 2 is scheduled seven days after the 16th, on Wednesday 23, and is counted before
    // its day is chosen.
    QCOMPARE(componente<Panel>("lblQtdeAtendimentoQuarta")->caption(), QStringLiteral("1"));
    // a filter box changed meanwhile keeps the grid empty: no day is chosen
    marca({QStringLiteral("ckbAgendados"), QStringLiteral("ckbAtrasados")});
    QVERIFY(clientesNaGrade().isEmpty());

    clica(componente<Panel>("lblDiaSemanaQuarta")); // any part of the day panel
    QCOMPARE(componente<Panel>("pnlQuarta")->color(), QColor(Qt::blue));
    QCOMPARE(clientesNaGrade(), QList<int>{2});
    // service times belong to today only
    QVERIFY(!grade()->isBandVisible(2));
}

// The week buttons ignore clicks that follow too soon after an accepted one, so a burst moves the
// strip by one week and not by three.
void TestTelemarketingWorkbench::burstOfWeekClicksMovesOneWeek()
{
    empresa(kQuarta);
    abre();
    auto *proxima = componente<QWidget>("btnProximaSemana");
    auto *anterior = componente<QWidget>("btnSemanaAnterior");
    auto *domingo = componente<Panel>("lblDiaSemanaDomingo");

    for (int i = 0; i < 3; ++i)
        clica(proxima);
    QCOMPARE(domingo->caption(), QStringLiteral("20/12/2026"));

    // Long enough for the button to accept a click again; the pause between accepted clicks is 800
    // ms.
    QTest::qWait(900);
    clica(proxima);
    QCOMPARE(domingo->caption(), QStringLiteral("27/12/2026"));

    QTest::qWait(900);
    for (int i = 0; i < 3; ++i)
        clica(anterior);
    // Three quick clicks back from the 27th stop at the 20th, one week earlier.
    QCOMPARE(domingo->caption(), QStringLiteral("20/12/2026"));
    QTest::qWait(900);
    clica(anterior);
    QCOMPARE(domingo->caption(), QStringLiteral("13/12/2026"));
    QVERIFY(!anterior->isEnabled());
    // Back in the current week, today is chosen again without a click on its panel.
    QCOMPARE(componente<Panel>("pnlQuarta")->color(), QColor(Qt::blue));
}

void TestTelemarketingWorkbench::queueThatFailsToLoadIsReported()
{
    filaDaQuarta();
    abre();
    // Done after the first load, so that only the next one fails. Both grantees are named because
    // PostgreSQL lets PUBLIC execute functions by default, and either grant alone would keep the
    // call working. The database belongs to this case, so nothing is restored.
    m_db->exec(QStringLiteral("REVOKE EXECUTE ON FUNCTION zenta_crm.pkg_agenda_callcenter__ppl_clientes_telemarketing"
                              "(numeric, varchar, oracle.date) FROM zenta_user, PUBLIC"));

    clica(componente<QWidget>("btnProximaSemana"));

    // Exactly one message for one failed load, and it has to carry the server's text with the name
    // of the function.
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY2(m_mensagens.front().contains(QStringLiteral("pkg_agenda_callcenter__ppl_clientes_telemarketing")),
             qPrintable(m_mensagens.front()));
    // the window stays usable: the grid is back in place of the waiting text
    QVERIFY(grade()->isVisible());
    QVERIFY(m_janela->isVisible());
}

// What the operator sees during a load is over by the time the click returns, so it is noted from
// inside the load, in the signal the query emits.
void TestTelemarketingWorkbench::waitingTextShowsWhileTheQueueLoads()
{
    filaDaQuarta();
    abre();
    auto *consulta = componente<platform::data::Query>("Q_Telemarketing");
    auto *painel = componente<Panel>("pnlClientes");
    QStringList vistos;
    connect(consulta, &platform::data::DataSet::dataSetChanged, this, [&] {
        // The signal may also come while the query is closed; only the moments with an open query
        // are noted.
        if (consulta->active())
            vistos << (grade()->isVisible() ? QStringLiteral("grade") : painel->caption());
    });

    clica(componente<QWidget>("btnProximaSemana"));

    // One entry: during the load the grid was hidden and the panel showed the waiting text. Had
    // the grid been visible, the entry would read "grade".
    QCOMPARE(vistos, QStringList{QStringLiteral("Aguarde carregando dados...")});
    QVERIFY(grade()->isVisible());
}

void TestTelemarketingWorkbench::stripStaysCentredOverTheQueue_data()
{
    QTest::addColumn<int>("largura");
    QTest::newRow("1500") << 1500;
    QTest::newRow("1920") << 1920;
}

// Compares the middle between the outer edges of the two week buttons with the middle of the queue
// panel, at two window widths.
void TestTelemarketingWorkbench::stripStaysCentredOverTheQueue()
{
    QFETCH(int, largura);
    empresa(kQuarta);
    abre();
    // A maximised window may not take the size requested below, so it is put in the normal state
    // first.
    m_janela->setWindowState(Qt::WindowNoState);
    m_janela->resize(largura, 900);
    // The window system may apply the size later, hence the repeated check; the events handled
    // after it let the layouts settle before anything is measured.
    QTRY_COMPARE(m_janela->width(), largura);
    QCoreApplication::processEvents();

    auto *fila = componente<QWidget>("pnlClientes");
    // Global coordinates, because the buttons and the panel need not share a parent.
    const int esquerda = componente<QWidget>("btnSemanaAnterior")->mapToGlobal(QPoint(0, 0)).x();
    const int direita = componente<QWidget>("btnProximaSemana")->mapToGlobal(QPoint(0, 0)).x()
                        + componente<QWidget>("btnProximaSemana")->width();
    const int centroFila = fila->mapToGlobal(QPoint(fila->width() / 2, 0)).x();
    // Two pixels of tolerance absorb the halves lost in the integer divisions.
    QVERIFY2(qAbs((esquerda + direita) / 2 - centroFila) <= 2,
             qPrintable(QStringLiteral("strip %1..%2, queue centre %3").arg(esquerda).arg(direita).arg(centroFila)));
}

// ---------------------------------------------------------------------------
// search

void TestTelemarketingWorkbench::searchByCode_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<int>>("clientes");
    // The search reaches across the days but keeps to the checked boxes, so the whole queue is the
    // two scheduled customers, 1 for today and 2 for Friday.
    QTest::newRow("0 shows the whole queue") << "0" << QList<int>{1, 2};
    QTest::newRow("a code of another day") << "2" << QList<int>{2};
    // Customer 3 exists but is late, and Atrasados is not checked.
    QTest::newRow("a code not in the checked codes") << "3" << QList<int>{};
    // The text is not cut down to its leading digits; it simply matches nothing.
    QTest::newRow("a text that is no code") << "12X" << QList<int>{};
}

// Choosing a search field swaps the weekly strip, Panel22, for the search panel; the button
// SpBVoltar swaps them back.
void TestTelemarketingWorkbench::searchByCode()
{
    QFETCH(QString, texto);
    QFETCH(QList<int>, clientes);
    filaDaQuarta();
    abre();

    pesquisaPor(0);
    QVERIFY(componente<QWidget>("pnlPequisa")->isVisible());
    QVERIFY(!componente<QWidget>("Panel22")->isVisible());
    // The keys arrive one at a time and the grid follows the text directly, so there is no wait
    // for the filter timer here.
    QTest::keyClicks(componente<QLineEdit>("Edit2"), texto);
    QCOMPARE(clientesNaGrade(), clientes);

    // back to the strip: today's rows again
    clica(componente<QWidget>("SpBVoltar"));
    QVERIFY(componente<QWidget>("Panel22")->isVisible());
    QCOMPARE(componente<QLineEdit>("Edit2")->text(), QString());
    // Going back drops the search along with its text, and the grid is limited to the chosen day
    // again.
    QCOMPARE(clientesNaGrade(), QList<int>{1});
}

void TestTelemarketingWorkbench::searchFieldChoosesTheNameColumn_data()
{
    QTest::addColumn<QString>("tipoNome");
    QTest::addColumn<int>("campo");
    QTest::addColumn<bool>("fantasia");
    QTest::newRow("trade names, by date") << "F" << 6 << true;
    QTest::newRow("company names, by date") << "R" << 6 << false;
    QTest::newRow("company names, by code") << "R" << 0 << false;
    // Searching by one of the two names shows that name's column, whatever the company's parameter
    // says.
    QTest::newRow("company names, searching a trade name") << "R" << 2 << true;
    QTest::newRow("trade names, searching a company name") << "F" << 3 << false;
}

// The company's parameter picks trade name (F) or company name (R) for the grid, and a search by
// name overrides it. One of the two columns is shown at a time.
void TestTelemarketingWorkbench::searchFieldChoosesTheNameColumn()
{
    QFETCH(QString, tipoNome);
    QFETCH(int, campo);
    QFETCH(bool, fantasia);
    filaDaQuarta();
    m_db->exec(QStringLiteral("UPDATE zenta_ven.parametros SET tipo_nome_cliente = '%1'").arg(tipoNome));
    abre();

    // By date is how the window starts, so for 6 nothing is chosen.
    if (campo != 6)
        pesquisaPor(campo);
    QCOMPARE(grade()->column(QStringLiteral("NOME_FANTASIA"))->isVisible(), fantasia);
    QCOMPARE(grade()->column(QStringLiteral("RAZAO_SOCIAL"))->isVisible(), !fantasia);
    // the footer counts under the name shown (today's one scheduled customer)
    QCOMPARE(grade()->footerText(fantasia ? QStringLiteral("NOME_FANTASIA") : QStringLiteral("RAZAO_SOCIAL")),
             QStringLiteral("1"));
}

void TestTelemarketingWorkbench::searchByCityAcrossDays_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<int>>("clientes");
    // Customer 7 is in Campinas as well but has been served, so the Agendados box keeps it out.
    QTest::newRow("part of a name, every day") << "camp" << QList<int>{1, 2};
    // The search stops short of the accented last letter of the city, and finds it by a part that
    // does not start the name.
    QTest::newRow("accented city") << "umar" << QList<int>{12};
    QTest::newRow("no such city") << "recife" << QList<int>{};
}

// The same search is made twice, key by key and as one insertion, and both must give the same
// rows.
void TestTelemarketingWorkbench::searchByCityAcrossDays()
{
    QFETCH(QString, texto);
    QFETCH(QList<int>, clientes);
    empresa(kQuarta);
    const QDate hoje = kQuarta.date();
    cliente(1, QStringLiteral("Campineiro Hoje"), 1, QStringLiteral("Campinas"));
    agenda(101, 1, QDateTime(hoje, QTime(14, 0)));
    cliente(2, QStringLiteral("Campineiro Sexta"), 1, QStringLiteral("Campinas"));
    agenda(102, 2, QDateTime(hoje.addDays(2), QTime(14, 0)));
    cliente(12, QStringLiteral("Sumareense"), 1, QStringLiteral("Sumaré"));
    agenda(112, 12, QDateTime(hoje.addDays(1), QTime(14, 0)));
    cliente(7, QStringLiteral("Campineiro Atendido"), 1, QStringLiteral("Campinas"));
    agenda(107, 7, QDateTime(hoje, QTime(8, 0)));
    atendimento(207, 7, QDateTime(hoje, QTime(8, 5)), 107);
    abre();

    pesquisaPor(5);
    auto *busca = componente<QLineEdit>("Edit2");
    QTest::keyClicks(busca, texto);
    // The field turns what is typed into capitals, so "camp" reads CAMP.
    QCOMPARE(busca->text(), texto.toUpper());
    QCOMPARE(clientesNaGrade(), clientes);

    // the same text pasted at once
    busca->clear();
    // With the text cleared, the grid falls back to today's customer although the search panel is
    // still open.
    QCOMPARE(clientesNaGrade(), QList<int>{1});
    // insert() changes the text in a single step, as pasting does, so the search may not depend on
    // single key presses.
    busca->insert(texto.toUpper());
    QCOMPARE(clientesNaGrade(), clientes);
    // the search band of service times shows while searching
    QVERIFY(grade()->isBandVisible(2));
}

void TestTelemarketingWorkbench::todayTilesStayOnTodayWhileBrowsingWeeks()
{
    // Today's tiles read today's row of the week shown; the next week has
    // no purchase-day rows for today, and its load must not change them.
    empresa(kQuarta);
    const QDate hoje = kQuarta.date();
    cliente(1, QStringLiteral("Agendado Hoje"));
    agenda(101, 1, QDateTime(hoje, QTime(14, 0)));
    // A purchase day recurs each week, so the next week has a Wednesday row for this customer too,
    // but for the 23rd and not for today.
    cliente(2, QStringLiteral("Compra Quarta"), 1, QStringLiteral("Campinas"), false, 3);
    cliente(3, QStringLiteral("Atrasado"));
    agenda(103, 3, QDateTime(hoje.addDays(-1), QTime(9, 0)));
    abre();
    const QStringList tiles{QStringLiteral("lblAtrasados"), QStringLiteral("lblAgendados"),
                            QStringLiteral("lblNegativados"), QStringLiteral("lblFaltaAtender")};
    auto read = [&] {
        QStringList values;
        for (const QString &t : tiles)
            values << componente<QLabel>(t.toLatin1().constData())->text();
        return values;
    };
    const QStringList today = read();
    QCOMPARE(today.at(0), QStringLiteral("1"));
    // At least customer 1, scheduled, and customer 2, for its purchase day.
    QVERIFY(today.at(1).toInt() >= 2);

    clica(componente<QWidget>("btnProximaSemana"));
    QCOMPARE(componente<Panel>("lblDiaSemanaDomingo")->caption(), QStringLiteral("20/12/2026"));
    QCOMPARE(read(), today);
    // a scope change in the other week shows today's figures of that scope
    clica(componente<QCheckBox>("ckbTodosClientes"));
    // The three customers belong to the operator's own agent and none has been served or has
    // bought, so both scopes lead to the same figures.
    QCOMPARE(read(), today);
    clica(componente<QCheckBox>("ckbMeusClientes"));
    QTest::qWait(900); // the week buttons take one click per 800 ms
    clica(componente<QWidget>("btnSemanaAnterior"));
    QCOMPARE(componente<Panel>("lblDiaSemanaDomingo")->caption(), QStringLiteral("13/12/2026"));
    QCOMPARE(read(), today);
}

void TestTelemarketingWorkbench::creditButtonOnlyWithThePermission_data()
{
    QTest::addColumn<bool>("permitted");
    QTest::newRow("no permission row: hidden") << false;
    QTest::newRow("permission row: shown") << true;
}

// The permitted row also switches on the company's credit control; the other leaves both the
// switch and the permission row out.
void TestTelemarketingWorkbench::creditButtonOnlyWithThePermission()
{
    QFETCH(bool, permitted);
    empresa(kQuarta);
    if (permitted)
        m_db->exec(QStringLiteral("UPDATE zenta_ven.parametros SET ativar_controle_anali_credito = 1;"
                                  "INSERT INTO zenta_ven.permissao_analise_credito (codigo_empresa, usuario, solicitar_credito)"
                                  " VALUES (1, '%1', 1)")
                       .arg(m_login.user));
    abre();
    auto *credito = componente<QWidget>("B_SolicitaCredito");
    QCOMPARE(credito->isVisible(), permitted);
    // hidden means gone from the tool bar, not a greyed gap
    QToolBar *barra = m_janela->findChild<QToolBar *>();
    QVERIFY(barra);
    bool inBar = false;
    // In a tool bar the visibility of a widget is ruled by the action that holds it, so the button
    // counts as present only if its own action is visible.
    for (QAction *a : barra->actions())
        inBar = inBar || (barra->widgetForAction(a) == credito && a->isVisible());
    QCOMPARE(inBar, permitted);
}

void TestTelemarketingWorkbench::searchBringsTheSearchedColumnIntoView()
{
    empresa(kQuarta);
    cliente(1, QStringLiteral("Campineiro"), 1, QStringLiteral("Campinas"));
    agenda(101, 1, QDateTime(kQuarta.date(), QTime(14, 0)));
    abre();
    m_janela->setWindowState(Qt::WindowNoState);
    // the window at its smallest: the city column lies beyond the right edge
    const int smallest = m_janela->minimumSizeHint().width();
    m_janela->resize(smallest, 700);
    QTRY_COMPARE(m_janela->width(), smallest);
    GridView *g = grade();
    // The view works with positions in the model, so the named column is translated once for the
    // measurements below.
    const int cidade = g->column(QStringLiteral("DESC_CIDADE"))->modelColumn();
    // The whole column has to fit in the viewport. At x = 900 with a width of 150 in a viewport of
    // 1000, it ends at 1050 and does not count as visible.
    auto visible = [&] {
        const int x = g->columnViewportPosition(cidade);
        return x >= 0 && x + g->columnWidth(cidade) <= g->viewport()->width();
    };
    // Starting condition: if the column already fitted, the last check would prove nothing about
    // the scrolling.
    QVERIFY(!visible());
    pesquisaPor(5);
    // Typing goes with the choice of field, so the column is looked for only after the search has
    // found its customer.
    QTest::keyClicks(componente<QLineEdit>("Edit2"), QStringLiteral("CAMP"));
    QCOMPARE(clientesNaGrade(), QList<int>{1});
    QVERIFY(visible());
}

// The class is declared in a .cpp file, so the code moc generates for it has to be included here,
// after the class.
QTEST_MAIN(TestTelemarketingWorkbench)
#include "tst_tf_telemarketing.moc"
