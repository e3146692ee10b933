/*
 * Runs the operator's calling queue: it loads one week of customers, narrows them by day, row type
 * or search text, and starts calls, occurrences and schedules from the current row.
 * AtualizaClientes does the load, AtualizaContadores then fills the tiles and the week strip, and
 * FiltraClientes decides which rows remain. Two filters are stacked: the dataset's, holding type
 * and day, and the grid's, holding the search text, so linhaAtual must translate the visible row
 * into a dataset row before an action reads a field. Server date, company and strip have to be set
 * in that order before a load, because each step reads the one before. Actions that write go
 * through recarregaDepois or call AtualizaClientes themselves, so the queue follows the database.
 */
#include "workbench/TF_Telemarketing.h"
#include "telephony/Telephony.h"
#include "workbench/QueueCalls.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Provider.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"
#include "platform/data/DataSetDeclaration.h"
#include "service/TF_TelemarketingDetalhesCliente.h"
#include "service/TF_TelemarketingPerfilCliente.h"
#include "workbench/TF_Solicita_Alteracao_Credito.h"
#include "platform/data/Transaction.h"
#include "framework/TztPesquisa.h"
#include "order/TDMTelemarketing.h"
#include "service/TF_TelemarketingFinalizar.h"
#include "workbench/TF_AgendamentoTelemarketing.h"
#include "workbench/TF_TelemarketingAgendamentos.h"
#include "workbench/TF_TelemarketingDiaCompra.h"
#include "workbench/TF_TelemarketingSelecionaAgente.h"
#include "workbench/TelemarketingStatements.h"
#include "workbench/MinhasVendas.h"
#include "workbench/WeekStrip.h"
#include "ui_TF_Telemarketing.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <optional>

using namespace platform::data;
using namespace platform::ui;

namespace {

// FiltraClientes writes the day as text inside the dataset filter, so this format must stay the
// one in which the filter reads a date literal.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
// A day no queue row carries: the grid stays empty until a day is chosen.
const QDate kNoDay(1800, 1, 1);
// Used by AtualizaContadores for a week other than today's. Like kNoDay it also differs from
// today's date, so FiltraClientes hides the service band along with the rows.
const QDate kNoDayForCounters(1900, 1, 1);

// The three colours serve the row text, the legend icons and the dots under the grid alike;
// changing one here keeps those places in step.
const QColor kGreen(0, 98, 0);
const QColor kPurple(128, 0, 255);
const QColor kGold(192, 150, 1);

// The customer profile follows the queue's rows.
constexpr bool kProfileWindowBuilt = true;

// The opener lives in a function static, so it is built on first use and shared by every workbench
// window of the process. It is returned by reference because setServiceWindowOpener assigns
// through it.
TF_Telemarketing::ServiceWindowOpener &serviceWindowOpener()
{
    static TF_Telemarketing::ServiceWindowOpener opener;
    return opener;
}

// Search fields, in the order of the selector.
enum SearchField { sfCode, sfCnpj, sfTradeName, sfCompanyName, sfLastPurchaseAgent, sfCity, sfDate };

// The queue grid: its bands and its columns, in order.
struct QueueBand
{
    const char *caption;
    // With -1 the band takes its width from its columns, as the schedule band does until
    // applyCustomerScope gives it a fixed one.
    int width; // -1: the columns' widths
};
// Positions in this table are the band numbers used elsewhere: 0 holds the legend, 1 is resized by
// applyCustomerScope, 2 is shown or hidden by FiltraClientes, and 1 and 4 get the highlighted
// header. Inserting a band means renumbering those calls and the band numbers of kQueueColumns.
const QueueBand kQueueBands[] = {
    {"", 24}, {"Agendamento", -1}, {"Atendimento", -1}, {"", -1}, {"Última Compra", -1}, {"", -1},
};

struct QueueColumn
{
    const char *field;
    const char *caption;
    // Index into kQueueBands, counted from 0.
    int band;
    int width;
    // Null leaves the column without a display format of its own.
    const char *format = nullptr;
    bool visible = true;
    bool counted = false; // the footer counts the rows
};
// TIPO, STATUS and DATA_AGENDA_FILTRO stay hidden: the row colours and the day filter read them
// from the dataset, not from the grid. NOME_AGENTE_AGENDA starts hidden and is switched by
// applyCustomerScope. NOME_FANTASIA and RAZAO_SOCIAL both start visible until
// AjustaColunaNomeCliente leaves one of them.
const QueueColumn kQueueColumns[] = {
    {"LEGENDA", "", 0, 24},
    {"DATA_AGENDA", "Data", 1, 80, "dd/mm/yyyy"},
    {"HORA_AGENDA", "Hora", 1, 50},
    {"TIPO", "Tipo", 1, 30, nullptr, false},
    {"STATUS", "Status", 1, 60, nullptr, false},
    {"NOME_AGENTE_AGENDA", "Agente", 1, 100, nullptr, false},
    {"HORA_ATENDIMENTO", "Hora", 2, 100},
    {"CODIGO_CLIENTE", "Cliente", 3, 60},
    {"NOME_FANTASIA", "Nome Fantasia", 3, 200, nullptr, true, true},
    {"RAZAO_SOCIAL", "Razão Social", 3, 220, nullptr, true, true},
    {"CGC", "CNPJ", 3, 115},
    {"TELEFONE", "Telefone", 3, 105},
    {"NOME_CONTATO", "Contato", 3, 90},
    {"LIMITE_CREDITO", "Limite Crédito", 3, 95, "#,###,###,##0.00"},
    {"ULTIMA_COMPRA", "Data", 4, 80, "dd/mm/yyyy"},
    {"DIAS_ULTIMA_COMPRA", "Dias", 4, 40},
    {"NOME_AGENTE_ULTIMA_COMPRA", "Agente", 4, 100},
    {"DESC_TIPO_CLIENTE", "Tipo Cliente", 5, 110},
    {"DESC_REGIAO_VENDA", "Região Venda", 5, 130},
    {"DESC_CIDADE", "Cidade", 5, 120},
    {"DATA_AGENDA_FILTRO", "Data Filtro", 5, 80, nullptr, false},
};


// Draws a 26-pixel disc inset by 3 pixels in a 32-pixel square, which leaves room for the
// 1.5-pixel outline; the letter is centred over the whole square and so over the disc.
QIcon legendIcon(const QColor &cor, const QString &letra)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cor.darker(140), 1.5));
    p.setBrush(cor);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, letra);
    // The painter is ended before the pixmap is handed to QIcon, so nothing is still drawing on
    // the pixmap when it is shared.
    p.end();
    return QIcon(pm);
}

// A calendar page; with a plus for a new schedule.
QIcon calendarGlyph(bool novo)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates below are on a 24-unit grid, doubled to fill the 48 pixels: the page from 3.5 to
    // 20.5 lands on pixels 7 to 41.
    p.scale(2, 2);
    p.setPen(QPen(QColor(0x50, 0x60, 0x78), 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3.5, 5.5, 17, 15), 1.5, 1.5);
    p.setBrush(QColor(0xC0, 0x20, 0x20));
    p.drawRect(QRectF(3.5, 5.5, 17, 4));
    p.setPen(QPen(QColor(0x50, 0x60, 0x78), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 3.5), QPointF(8, 7));
    p.drawLine(QPointF(16, 3.5), QPointF(16, 7));
    if (novo) {
        p.setPen(QPen(QColor(0x1E, 0x8C, 0x2E), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 11.5), QPointF(12, 18.5));
        p.drawLine(QPointF(8.5, 15), QPointF(15.5, 15));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x6E, 0xA5));
        // Two rows of four day squares. The last starts at 5.5 + 3 * 3.6 = 16.3 and ends at 18.7,
        // and the lower row ends at 17.9, both inside the page edge at 20.5.
        for (int linha = 0; linha < 2; ++linha)
            for (int coluna = 0; coluna < 4; ++coluna)
                p.drawRect(QRectF(5.5 + coluna * 3.6, 11.5 + linha * 4, 2.4, 2.4));
    }
    p.end();
    return QIcon(pm);
}

QPixmap colourDot(const QColor &cor)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(cor.darker(130));
    p.setBrush(cor);
    p.drawEllipse(QRectF(1, 1, 12, 12));
    return pm;
}


} // namespace

struct TodayTiles
{
    // Filled from QTDE_ATRASADOS_DATA, QTDE_AGENDAMENTO_DATA, QTDE_NEGATIVADOS_DATA and
    // FALTA_ATENDER, in this order; AtualizaContadores uses positional initialisation, so
    // reordering the members would swap the tiles.
    int late = 0, scheduled = 0, blocked = 0, toServe = 0;
};

// The raw pointers are not owned here: the objects have the window, or a child of it, as their Qt
// parent and are released with it. State below the widgets is written by the window's methods as
// the operator moves through days and weeks.
struct TF_Telemarketing::Private
{
    Ui::TF_Telemarketing ui;
    // calls left without their end written (the database was away)
    QList<double> finsAtendimentoPendentes;

    // ---- data
    DeclaredDataSet telemarketing; // Q_, DSP_, CDS_, DTS_Telemarketing: the queue
    DeclaredDataSet empresa;       // Q_, DSP_, CDS_, DS_Empresa: the companies; its cursor is the current company
    DataSetModel *modelTelemarketing = nullptr;

    Query *Q_parametroCRM = nullptr;
    Query *Q_ValidaUsuario = nullptr;
    Query *Q_CardHOJE = nullptr;

    QTimer *TimerConsulta = nullptr;

    SpeedButton *B_Iniciar = nullptr;
    SpeedButton *B_RegistrarOcorrencia = nullptr;
    SpeedButton *B_NovoAgendamento = nullptr;
    SpeedButton *B_AgendaSemanal = nullptr;
    SpeedButton *B_ConsultaAgendamentos = nullptr;
    SpeedButton *B_Perfil = nullptr;
    SpeedButton *B_SolicitaCredito = nullptr;
    TF_TelemarketingDetalhesCliente *detalhesCliente = nullptr; // lives with the window
    MinhasVendas *minhasVendas = nullptr;                     // the "Minhas Vendas" tab
    QMenu *PopupMenu1 = nullptr;
    QAction *IniciarAtendimento1 = nullptr;

    TF_TelemarketingFinalizar *F_TelemarketingFinalizar = nullptr;

    // ---- state
    // Today's dashboard tiles of the operator's own and of every customer,
    // as the last load of the current week gave them.
    std::optional<TodayTiles> todayOwn, todayAll;
    // The five filter boxes paired with their object names. It is filled once in FormCreate and
    // handed to PersisteFiltros on show and on close, so a renamed box changes the name passed
    // there.
    ListaComponentesFiltro listaDeComponentesFiltro;
    // The server's date, read in prepareShow and kept until the next show. Day filters, the
    // current-week test and the enabled days of the strip all compare against it.
    QDate dataAtual;
    // Position of dataAtual in the strip, 1 to 7, so the first day of the week is dataAtual minus
    // (diaSemanaAtual - 1) days.
    int diaSemanaAtual = 1;
    // Date of the strip's day 2 at the last load, passed to the queue's query as the start of the
    // week.
    QDate V_DataInicioSemana;
    // Holds a day number from 1 to 7, not a week: the day last clicked, or today's after a show or
    // a step back. B_AgendaSemanalClick selects it again after its dialog.
    int V_SemanaSelecionada = 1;
    int lastLoadOwnCustomers = -1; // MEUS_CLIENTES of the last load, -1 before the first
    // Field positions noted on each open, so the cell drawing need not search by name for every
    // cell. -1 means the field is absent, and the colouring that needs it is skipped.
    int typeColumn = -1;
    int statusColumn = -1;
    // Makes FormCloseQuery do its work once per showing; FormShow sets it back to false.
    bool fechado = false;

    ClientDataSet *CDS_Telemarketing() const { return telemarketing.dataSet; }
    ClientDataSet *CDS_Empresa() const { return empresa.dataSet; }
    GridView *queueGrid() const { return ui.cxGrid2DBBandedTableView1; }
    WeekStrip *weekStrip() const { return ui.Panel22; }
};

// ===========================================================================
// Creation

TF_Telemarketing::TF_Telemarketing(QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_Telemarketing"));
    setWindowTitle(QStringLiteral("Telemarketing"));
    setBorderStyle(BorderStyle::Sizeable);
    resize(1280, 800);
    // Everything is built here, before the first show, because prepareShow and the dataset events
    // already use the widgets and buttons.
    FormCreate(this);
}

TF_Telemarketing::~TF_Telemarketing()
{
    // FormDestroy: the dialogs created with the window go with it.
    if (d->TimerConsulta)
        d->TimerConsulta->stop();
}

ClientDataSet *TF_Telemarketing::CDS_Telemarketing() const { return d->CDS_Telemarketing(); }
ClientDataSet *TF_Telemarketing::CDS_Empresa() const { return d->CDS_Empresa(); }
MinhasVendas *TF_Telemarketing::minhasVendas() const { return d->minhasVendas; }
TF_TelemarketingDetalhesCliente *TF_Telemarketing::DetalhesCliente() const { return d->detalhesCliente; }
TF_TelemarketingFinalizar *TF_Telemarketing::F_TelemarketingFinalizar() const { return d->F_TelemarketingFinalizar; }

// Replaces the opener for every window at once. An empty function makes hasServiceWindow() false,
// but the start button follows only at the next enableRowActions().
void TF_Telemarketing::setServiceWindowOpener(ServiceWindowOpener opener)
{
    serviceWindowOpener() = std::move(opener);
}

bool TF_Telemarketing::hasServiceWindow()
{
    return bool(serviceWindowOpener());
}

// Builds datasets, tool bar, form and grid, but opens no dataset itself. The dataset callbacks set
// here use buttons, the menu entry and grid columns that are created further down, so no open or
// company change may be triggered before this method ends.
void TF_Telemarketing::FormCreate(QObject *Sender)
{
    TCF_Single_Form7::FormCreate(Sender);
    setAutoFillBackground(false);

    // ---- datasets
    d->telemarketing = declare(this, {
        .name = QStringLiteral("Telemarketing"),
        .sql = workbench::sql::Q_Telemarketing,
        .updateMode = UpdateMode::WhereKeyOnly,
        .displayFormats = {{QStringLiteral("LIMITE_CREDITO"), QStringLiteral("#,###,###,##0.00")}},
        .sourcePrefix = QStringLiteral("DTS_"),
        .sourceAutoEdit = false,
        .afterOpen = [this](DataSet &ds) {
            // CDS_TelemarketingAfterOpen
            d->typeColumn = ds.findField(QStringLiteral("TIPO")) ? ds.findField(QStringLiteral("TIPO"))->index() : -1;
            d->statusColumn = ds.findField(QStringLiteral("STATUS")) ? ds.findField(QStringLiteral("STATUS"))->index() : -1;
            // Every load of the queue comes through here, whoever reloads it
            // (the workbench, or the service window when a call or an
            // altered order ends): the row's actions follow its rows.
            enableRowActions();
        },
    });
    // AtualizaClientes has closed the dataset by now, so enableRowActions() finds it inactive and
    // greys the row buttons until AfterOpen runs.
    d->CDS_Telemarketing()->BeforeOpen = [this](DataSet &) {
        // CDS_TelemarketingBeforeOpen: nothing to act on while it loads
        enableRowActions();
    };
    d->modelTelemarketing = new DataSetModel(d->telemarketing.source, this);

    d->empresa = declare(this, {.name = QStringLiteral("Empresa"), .sql = workbench::sql::Q_Empresa});
    // Each company carries its own TIPO_NOME_CLIENTE, so moving the cursor can change which of the
    // two name columns is shown.
    d->CDS_Empresa()->AfterScroll = [this](DataSet &) {
        // CDS_EmpresaAfterScroll
        AjustaColunaNomeCliente(d->ui.ComboBoxPesquisa->currentIndex());
    };

    auto consulta = [this](const char *nome, const QString &sql) {
        auto *q = new Query(nullptr, this);
        q->setObjectName(QString::fromLatin1(nome));
        q->setSql(sql);
        return q;
    };
    d->Q_parametroCRM = consulta("Q_parametroCRM", workbench::sql::Q_parametroCRM);
    d->Q_ValidaUsuario = consulta("Q_ValidaUsuario", workbench::sql::Q_ValidaUsuario);
    d->Q_CardHOJE = consulta("Q_CardHOJE", workbench::sql::Q_CardHOJE);

    // ---- tool bar
    d->B_Iniciar = addToolButton(QStringLiteral("B_Iniciar"), QStringLiteral("&Iniciar Atendimento"),
                                 QStringLiteral("Iniciar Atendimento"), glyph(QStringLiteral("OK")));
    d->B_RegistrarOcorrencia = addToolButton(QStringLiteral("B_RegistrarOcorrencia"), QStringLiteral("&Registar Ocorrência"),
                                             QStringLiteral("Registrar Ocorrência sem Atendimento"),
                                             glyph(QStringLiteral("Grava")));
    d->B_NovoAgendamento = addToolButton(QStringLiteral("B_NovoAgendamento"), QStringLiteral("&Novo Agendamento"),
                                         QStringLiteral("Agendar a Próxima Ligação"), calendarGlyph(true));
    d->B_AgendaSemanal = addToolButton(QStringLiteral("B_AgendaSemanal"), QStringLiteral("&Agenda Semanal"),
                                       QStringLiteral("Dias de Compra do Cliente (F5)"), calendarGlyph(false));
    d->B_ConsultaAgendamentos = addToolButton(QStringLiteral("B_ConsultaAgendamentos"),
                                              QStringLiteral("Consulta A&gendamentos"),
                                              QStringLiteral("Consulta Agendamentos Futuros"),
                                              TztPesquisa::glyph());
    d->B_Perfil = addToolButton(QStringLiteral("B_Perfil"), QStringLiteral("&Perfil do Cliente"),
                                QStringLiteral("Perfil do Cliente"), glyph(QStringLiteral("Novo")));
    d->B_SolicitaCredito = addToolButton(QStringLiteral("B_SolicitaCredito"), QStringLiteral("Solicitar &Crédito"),
                                         QStringLiteral("Criar Solicitação de Crédito"), glyph(QStringLiteral("Grava")));
    connect(d->B_SolicitaCredito, &QAbstractButton::clicked, this, [this] {
        // B_SolicitaCreditoClick: a request for the queue row's customer
        runGuarded(this, [this] {
            // This button is enabled by the user's credit permission and not by the queue having
            // rows, so the row is tested here and 0 is passed when there is none.
            ClientDataSet *fila = d->CDS_Telemarketing();
            const bool temLinha = fila->active() && !fila->isEmpty();
            SolicitaAlteracaoCredito(this, temLinha ? fila->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat() : 0);
        });
    });
    connect(d->B_Perfil, &QAbstractButton::clicked, this, [this] {
        // B_PerfilClick: the customer of the queue row, or of the order
        // selected on "Minhas Vendas"
        runGuarded(this, [this] {
            // Both lists can be the source, but they name the customer's document differently:
            // CGC_CLIENTE on the sales tab, CGC in the queue. CODIGO_CLIENTE and CGC_MATRIZ are
            // the same in both.
            const bool vendas = d->ui.PageControl1->activePage() == d->ui.TabMinhasVendas;
            ClientDataSet *origem = vendas ? d->minhasVendas->CDS_MinhasVendas() : d->CDS_Telemarketing();
            if (!origem->active() || origem->isEmpty())
                return;
            const double cliente = origem->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
            const QString cnpj = origem->fieldByName(vendas ? QStringLiteral("CGC_CLIENTE") : QStringLiteral("CGC")).asString();
            const QString matriz = origem->fieldByName(QStringLiteral("CGC_MATRIZ")).asString();
            // The window is the parent, yet the unique_ptr deletes the dialog first; a deleted
            // QObject leaves its parent's child list, so it is not deleted twice.
            const std::unique_ptr<TF_TelemarketingPerfilCliente> perfil(new TF_TelemarketingPerfilCliente(this));
            perfil->carregaTelemarketingPerfilCliente(10, cnpj, matriz, RetornaEmpresa().toDouble(), cliente);
        });
    });
    // B_ConsultaAgendamentos is left out because it works for a company and can do without a row.
    for (SpeedButton *b : {d->B_Iniciar, d->B_RegistrarOcorrencia, d->B_NovoAgendamento, d->B_AgendaSemanal,
                           d->B_Perfil, d->B_SolicitaCredito})
        b->setEnabled(false);
    const std::pair<SpeedButton *, void (TF_Telemarketing::*)()> acoes[] = {
        {d->B_Iniciar, &TF_Telemarketing::B_IniciarClick},
        {d->B_RegistrarOcorrencia, &TF_Telemarketing::B_RegistrarOcorrenciaClick},
        {d->B_NovoAgendamento, &TF_Telemarketing::B_NovoAgendamentoClick},
        {d->B_AgendaSemanal, &TF_Telemarketing::B_AgendaSemanalClick},
        {d->B_ConsultaAgendamentos, &TF_Telemarketing::B_ConsultaAgendamentosClick},
    };
    // The slots that touch data run inside runGuarded, since an exception must not leave a slot
    // and enter Qt's event loop. The member pointer is captured by value, as the table is gone
    // when the button is clicked.
    for (const auto &[botao, acao] : acoes)
        connect(botao, &QAbstractButton::clicked, this, [this, acao] { runGuarded(this, [this, acao] { (this->*acao)(); }); });
    setToolButtonVisible(d->B_SolicitaCredito, false);
    // B_Sair stays the last button
    if (QToolBar *tb = ToolBar1()) {
        // actions() returns the list by value, so removing an action from the tool bar does not
        // disturb the loop, which also stops at the first match.
        for (QAction *a : tb->actions()) {
            if (tb->widgetForAction(a) == B_Sair()) {
                tb->removeAction(a);
                tb->addSeparator();
                tb->addAction(a);
                break;
            }
        }
    }

    // ---- timers
    d->TimerConsulta = new QTimer(this);
    d->TimerConsulta->setObjectName(QStringLiteral("TimerConsulta"));
    // Half a second of quiet before the type boxes take effect: three quick clicks restart the
    // timer twice and lead to one filter change.
    d->TimerConsulta->setInterval(500);
    connect(d->TimerConsulta, &QTimer::timeout, this, [this] { runGuarded(this, [this] { TimerConsultaTimer(); }); });

    // ---- the form file holds the layout and the look; the code adds the
    // glyphs, the grid's bands and columns and the behaviour
    auto *form = new QWidget(clientArea());
    d->ui.setupUi(form);
    auto *raiz = new QVBoxLayout(clientArea());
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->addWidget(form);
    Ui::TF_Telemarketing &ui = d->ui;

    // the "Minhas Vendas" tab: loaded on its first visit
    d->minhasVendas = new MinhasVendas(ui.TabMinhasVendas);
    auto *paginaMinhasVendas = new QVBoxLayout(ui.TabMinhasVendas);
    paginaMinhasVendas->setContentsMargins(4, 4, 4, 4);
    paginaMinhasVendas->addWidget(d->minhasVendas);
    // The index is ignored and the active page compared instead, so the order of the tabs does not
    // matter. The sales tile is read again on every change of tab.
    connect(ui.PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        // PageControl1Change
        runGuarded(this, [this] {
            d->minhasVendas->PageControl1Change(d->ui.PageControl1->activePage() == d->ui.TabMinhasVendas);
            AtualizaVendasHoje();
        });
    });
    // the company box lists the companies' dataset; its cursor is the company chosen
    ui.DBLookupComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents); // the whole company name
    ui.DBLookupComboBox1->setListSource(d->empresa.source);
    ui.DBLookupComboBox1->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    ui.DBLookupComboBox1->setListField(QStringLiteral("Razão Social"));
    // activated is emitted for a choice by the operator and not for setKeyValue() in prepareShow,
    // which calls CarregaParametroCallcenter itself. The queue is reloaded from here when the new
    // company withdraws the view of all customers that was loaded.
    connect(ui.DBLookupComboBox1, &QComboBox::activated, this, [this](int) {
        // DBLookupComboBox1CloseUp
        runGuarded(this, [this] {
            CarregaParametroCallcenter();
            AtualizaVendasHoje();
        });
    });
    // clicked, unlike toggled, is not emitted by setChecked(). Code that changes these boxes
    // therefore has to call scopeBoxClicked or refilter by itself, and no handler calls itself
    // again.
    connect(ui.ckbMeusClientes, &QCheckBox::clicked, this, [this] { runGuarded(this, [this] { scopeBoxClicked(false); }); });
    connect(ui.ckbTodosClientes, &QCheckBox::clicked, this, [this] { runGuarded(this, [this] { scopeBoxClicked(true); }); });
    for (QCheckBox *c : {ui.ckbAgendados, ui.ckbAtrasados, ui.ckbSemAgenda, ui.ckbVendas, ui.ckbSemVendas})
        connect(c, &QCheckBox::clicked, this, [this, c] { runGuarded(this, [this, c] { filterBoxClicked(c); }); });

    // search bar: field selector, then the strip or the search box
    connect(ui.ComboBoxPesquisa, &QComboBox::activated, this,
            [this](int) { runGuarded(this, [this] { ComboBoxPesquisaChange(); }); });
    ui.Panel22->attachParts();
    connect(ui.Panel22, &WeekStrip::dayClicked, this, [this](int k) { runGuarded(this, [this, k] { dayClicked(k); }); });
    connect(ui.Panel22, &WeekStrip::weekStepClicked, this,
            [this](bool proxima) { runGuarded(this, [this, proxima] { weekButtonClicked(proxima); }); });

    ui.btnLimparPesquisa->setGlyph(glyph(QStringLiteral("Cancela")));
    ui.SpBVoltar->setGlyph(glyph(QStringLiteral("Sair")));
    ui.pnlPequisa->setVisible(false);
    d->queueGrid()->setSearchBox(ui.Edit2); // Down from the search box: the queue's first row
    // setText() emits textChanged but not textEdited, so this slot does not call itself. It also
    // moves the cursor to the end, hence the saved position: a letter typed in the middle of a
    // word leaves the cursor just after it.
    connect(ui.Edit2, &QLineEdit::textEdited, this, [this](const QString &texto) {
        // upper-case input
        const QString maiusculo = texto.toUpper();
        if (maiusculo != texto) {
            const int pos = d->ui.Edit2->cursorPosition();
            d->ui.Edit2->setText(maiusculo);
            d->ui.Edit2->setCursorPosition(pos);
        }
    });
    connect(ui.Edit2, &QLineEdit::textChanged, this, [this] { runGuarded(this, [this] { Edit2Change(); }); });
    connect(ui.btnLimparPesquisa, &QAbstractButton::clicked, this,
            [this] { runGuarded(this, [this] { btnLimparPesquisaClick(); }); });
    connect(ui.SpBVoltar, &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { SpBVoltarClick(); }); });

    // the queue: the panel behind the grid shows the waiting text while loading
    GridView *g = d->queueGrid();
    g->setFont(form->font());
    g->setModel(d->modelTelemarketing);
    g->setReadOnly(true);
    g->setRowSelect(true);
    if (TGlobal_Library *lib = TGlobal_Library::instance())
        g->applyStyleSheet(lib->Default2());
    // The grid filter ignores case, so the upper-case text of the search box also finds names
    // stored in mixed case.
    g->filter()->setCaseInsensitive(true);
    for (const QueueBand &band : kQueueBands)
        g->addBand(QString::fromUtf8(band.caption), band.width);
    for (const QueueColumn &c : kQueueColumns) {
        GridColumn *column = g->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.band);
        column->setObjectName(QStringLiteral("col") + QString::fromLatin1(c.field));
        column->setWidth(c.width);
        if (c.format)
            column->setDisplayFormat(QString::fromLatin1(c.format));
        column->setVisible(c.visible);
        if (c.counted)
            column->setSummary(SummaryKind::Count, QStringLiteral("0"));
    }
    // Keys are the values of the LEGENDA field. The icon comes from LEGENDA while the text colour
    // comes from TIPO and STATUS, so a change to one scheme has to be repeated in the other by
    // hand.
    g->column(QStringLiteral("LEGENDA"))->setImages({
        {QStringLiteral("VR"), legendIcon(Qt::blue, QStringLiteral("V"))},
        {QStringLiteral("SV"), legendIcon(kGold, QStringLiteral("S"))},
        {QStringLiteral("AT"), legendIcon(kPurple, QStringLiteral("!"))},
        {QStringLiteral("AG"), legendIcon(kGreen, QStringLiteral("A"))},
        {QStringLiteral("BL"), legendIcon(Qt::red, QStringLiteral("B"))},
        {QStringLiteral("NH"), legendIcon(Qt::darkGray, QStringLiteral("-"))},
    });
    g->setFooterVisible(true);
    GridStyle cabecalho;
    cabecalho.name = QStringLiteral("BandaDestaque");
    cabecalho.background = QColor(250, 245, 228);
    cabecalho.textColor = QColor(0, 128, 128);
    cabecalho.font = g->font();
    cabecalho.font.setBold(true);
    g->setBandHeaderStyle(1, cabecalho);
    g->setBandHeaderStyle(4, cabecalho);
    // Needs the bands and columns added above, as it looks up the agent column and sets the width
    // of band 1.
    applyCustomerScope();
    g->setCustomDrawCell([this](int row, const QString &, CellStyle &style) {
        // cxGrid2DBBandedTableView1CustomDrawCell (the selected row keeps the grid's selection colours)
        DataSet *ds = d->CDS_Telemarketing();
        // The row is checked against the dataset because the grid may still paint while rows are
        // changing; without the type column there is nothing to colour by.
        if (d->typeColumn < 0 || row < 0 || row >= ds->recordCount())
            return;
        const QString tipo = ds->value(row, d->typeColumn).toString();
        if (tipo == u"A" || tipo == u"C")
            style.textColor = kGreen;
        else if (tipo == u"B")
            style.textColor = kPurple;
        else if (tipo == u"L")
            style.textColor = kGold;
        else if (tipo == u"M")
            style.textColor = Qt::blue;
        else
            style.textColor = Qt::black;
        // Blocked overrides the colour chosen by type, except for 'L' and 'M': a blocked customer
        // of type 'B' turns from purple to red, while one of type 'M' stays blue.
        if (tipo != u"L" && tipo != u"M" && d->statusColumn >= 0
            && ds->value(row, d->statusColumn).toString() == u"Bloqueado")
            style.textColor = Qt::red;
    });

    // the legend under the grid
    const std::pair<QLabel *, QColor> legendas[] = {
        {ui.lblLegendaAtrasadoCor, kPurple},   {ui.lblLegendaAgendadosCor, kGreen},
        {ui.lblLegendaVendaCor, Qt::blue},   {ui.lblLegendaAtendimentoCor, kGold},
        {ui.lblLegendaBloqueadosCor, Qt::red},
    };
    for (const auto &[circulo, cor] : legendas)
        circulo->setPixmap(colourDot(cor));

    // the row's menu and a double click start a call, as the button does
    d->PopupMenu1 = new QMenu(this);
    d->PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    d->IniciarAtendimento1 = d->PopupMenu1->addAction(QStringLiteral("&Iniciar Atendimento"));
    d->IniciarAtendimento1->setObjectName(QStringLiteral("IniciarAtendimento1"));
    d->IniciarAtendimento1->setEnabled(false);
    connect(d->IniciarAtendimento1, &QAction::triggered, this, [this] { runGuarded(this, [this] { B_IniciarClick(); }); });
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as this grid the position arrives in viewport coordinates, so it is
    // mapped through the viewport; mapping through the grid would shift the menu by the headers.
    connect(g, &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint &pos) { d->PopupMenu1->popup(g->viewport()->mapToGlobal(pos)); });
    // A double click does not pass through the button, so its enabled state has to be tested here.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        // cxGrid2DBBandedTableView1DblClick
        if (d->B_Iniciar->isEnabled())
            runGuarded(this, [this] { B_IniciarClick(); });
    });

    // the workstation's softphone, when it has one, dials from the queue
    if (telephony::Telephony::instance().configured())
        (new QueueCalls(*this, g, d->PopupMenu1, {g, d->ui.Edit2}))->placeButtonsAfter(d->B_Iniciar);

    // the occurrence dialog lives as long as the window
    d->F_TelemarketingFinalizar = new TF_TelemarketingFinalizar(this);

    // ---- the rest of the creation logic
    d->detalhesCliente = new TF_TelemarketingDetalhesCliente(this);
    LimpaClausulaIn(91);
    if (d->listaDeComponentesFiltro.isEmpty()) {
        for (QCheckBox *c : {ui.ckbAgendados, ui.ckbAtrasados, ui.ckbSemAgenda, ui.ckbVendas, ui.ckbSemVendas})
            d->listaDeComponentesFiltro.append({c->objectName(), c});
    }
}

// ===========================================================================
// Show and close

void TF_Telemarketing::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    // Without this a window shown a second time would skip FormCloseQuery and leave its filters
    // unsaved.
    d->fechado = false;
    runGuarded(this, [this] { prepareShow(); });
}

// The order matters: the company list is opened and positioned before the parameters that depend
// on it, the saved boxes are restored before any day is filtered, and the strip is placed before
// AtualizaClientes asks it for the week.
void TF_Telemarketing::prepareShow()
{
    // credit requests
    d->Q_ValidaUsuario->close();
    d->Q_ValidaUsuario->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(RetornaEmpresa().toLongLong());
    d->Q_ValidaUsuario->open();
    setToolButtonVisible(d->B_SolicitaCredito, false);
    d->B_SolicitaCredito->setEnabled(false);
    // Two settings act in turn. ATIVAR_CONTROLE_ANALI_CREDITO at 1 shows the credit button, and
    // SOLICITAR_CREDITO at 1 enables it; with 1 and 0 the button is visible but grey, and without
    // a row it stays hidden.
    if (!d->Q_ValidaUsuario->isEmpty()
        && d->Q_ValidaUsuario->fieldByName(QStringLiteral("ATIVAR_CONTROLE_ANALI_CREDITO")).asInteger() == 1) {
        setToolButtonVisible(d->B_SolicitaCredito, true);
        d->B_SolicitaCredito->setEnabled(
            d->Q_ValidaUsuario->fieldByName(QStringLiteral("SOLICITAR_CREDITO")).asInteger() == 1);
    }
    d->Q_ValidaUsuario->close();

    // setChecked() emits no clicked signal, so the handler is called directly to uncheck the other
    // box and adjust the columns. On the first show nothing has been loaded, so this refreshes the
    // counters without starting a load.
    d->ui.ckbMeusClientes->setChecked(true);
    scopeBoxClicked(false);

    d->dataAtual = RetornaDataServidor().date();
    d->diaSemanaAtual = WeekStrip::weekdayOf(d->dataAtual);

    d->ui.PageControl1->setActivePage(QStringLiteral("TabClientes"));
    d->CDS_Empresa()->close();
    d->CDS_Empresa()->open();
    // the module's company, or the first one when it is not in the list
    QVariant empresa = RetornaEmpresa();
    if (d->ui.DBLookupComboBox1->rowOfKey(empresa) < 0 && !d->CDS_Empresa()->isEmpty())
        empresa = d->CDS_Empresa()->value(0, d->CDS_Empresa()->fieldByName(QStringLiteral("CODIGO_EMPRESA")).index());
    // Positions the company box and with it the cursor that chosenCompany() reads; the calls below
    // rely on that.
    d->ui.DBLookupComboBox1->setKeyValue(empresa);
    d->minhasVendas->prepara(RetornaDataServidor().date(), empresa);

    // setCurrentIndex() does not emit activated, so ComboBoxPesquisaChange does not run and the
    // strip and search panel are switched by hand.
    d->ui.ComboBoxPesquisa->setCurrentIndex(sfDate);
    d->ui.Panel22->setVisible(true);
    d->ui.pnlPequisa->setVisible(false);
    CarregaParametroCallcenter();

    enableRowActions();

    // Maximised; a screen too small for the strip and the dashboard gets the
    // window at its smallest size instead of squeezing them.
    const QSize minimo = minimumSizeHint();
    const QRect tela = screen() ? screen()->availableGeometry() : QRect();
    // An empty rectangle means that no screen is known, and the window is maximised then as well.
    // A minimum 1300 wide on a screen 1280 wide takes the other branch and keeps the window at
    // 1300 or more.
    if (tela.isEmpty() || (tela.width() >= minimo.width() && tela.height() >= minimo.height()))
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        resize(size().expandedTo(minimo));

    // 'L' restores the boxes and 'E' in FormCloseQuery saves them. It has to come before
    // MontaSemana and AtualizaClientes, whose filter is built from these boxes.
    PersisteFiltros(u'L', this, d->listaDeComponentesFiltro);

    if (d->ui.Edit2->isVisible() && d->ui.Edit2->isEnabled())
        d->ui.Edit2->setFocus();
    AjustaColunaNomeCliente(d->ui.ComboBoxPesquisa->currentIndex());
    // Places the strip on today's week. No load happens here; AtualizaClientes follows and takes
    // its week from the strip.
    MontaSemana(Semana::Atual);

    AtualizaClientes();
    // The legend band and its column are set back to their narrow width after the load.
    d->queueGrid()->setBandWidth(0, 24);
    if (GridColumn *c = d->queueGrid()->column(QStringLiteral("LEGENDA")))
        c->setWidth(24);
    d->V_SemanaSelecionada = d->diaSemanaAtual;
    FormResize();
}

void TF_Telemarketing::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    TCF_Single_Form7::closeEvent(event);
}

void TF_Telemarketing::FormCloseQuery()
{
    if (d->fechado)
        return;
    d->fechado = true;
    d->TimerConsulta->stop();
    // Closing goes on whatever fails here. A false result of PersisteFiltros is turned into an
    // exception so that it reaches the same message as a thrown error; neither leaves this method.
    try {
        d->minhasVendas->fecha();
        d->CDS_Telemarketing()->close();
        // The list stays with the window: a window shown again saves again.
        if (!PersisteFiltros(u'E', this, d->listaDeComponentesFiltro))
            throw std::runtime_error("filtros");
    } catch (...) {
        showMessage({QStringLiteral("Erro ao gravar os filtros padrões do Telemarketing"), QString(),
                     MessageIcon::Error, QMessageBox::Ok},
                    this);
    }
}

void TF_Telemarketing::FormKeyPress(QObject *, QChar &)
{
    // The workbench leaves every key to its controls.
}

void TF_Telemarketing::resizeEvent(QResizeEvent *event)
{
    TCF_Single_Form7::resizeEvent(event);
    FormResize();
}

void TF_Telemarketing::FormResize()
{
    // resize() in the constructor comes before the form is set up. make_unique value-initialises
    // Private, so these pointers are null until setupUi() runs and such an early call does
    // nothing.
    if (!d->ui.pnlEspacamento || !d->ui.pnlClientes)
        return;
    // The spacer gets half of what the panel has beyond 866 pixels: 1200 gives 167, while 800
    // gives -33, which becomes 0.
    const int largura = (d->ui.pnlClientes->width() - 866) / 2;
    d->ui.pnlEspacamento->setFixedWidth(qMax(0, largura));
}

// ===========================================================================
// Company and call-centre parameters

qint64 TF_Telemarketing::chosenCompany() const
{
    // The company box shows the companies' dataset; its cursor is the
    // company chosen. Before the companies are read, the module's company.
    ClientDataSet *empresas = d->CDS_Empresa();
    // Parameters, today's sales and the schedule dialogs use this company. Starting a call, the
    // order categories and the customer profile use RetornaEmpresa() instead, so the two are not
    // interchangeable.
    if (empresas->active() && !empresas->isEmpty())
        return empresas->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asLargeInt();
    return RetornaEmpresa().toLongLong();
}

// The query stays open as a cache for the getters below, which pass false. After a change of
// company it has to be called with true, or they would go on answering for the previous one.
void TF_Telemarketing::openCrmParameters(bool reabrir)
{
    if (d->Q_parametroCRM->active() && !reabrir)
        return;
    d->Q_parametroCRM->close();
    d->Q_parametroCRM->paramByName(QStringLiteral("p_codigo_empresa")).setAsInteger(chosenCompany());
    d->Q_parametroCRM->open();
}

QString TF_Telemarketing::ParametroCallcenterTipoVisualizacao()
{
    openCrmParameters(false);
    // A company without a parameter row falls back to "T" here and to 0 in the next two getters.
    if (d->Q_parametroCRM->isEmpty())
        return QStringLiteral("T");
    return d->Q_parametroCRM->fieldByName(QStringLiteral("TIPO_VISUALIZACAO")).asString();
}

int TF_Telemarketing::permiteFinalizarVendaSemFecharPedido()
{
    openCrmParameters(false);
    if (d->Q_parametroCRM->isEmpty())
        return 0;
    return d->Q_parametroCRM->fieldByName(QStringLiteral("PERMITIR_SALVAR_PED_SEM_FECHAR")).asInteger();
}

int TF_Telemarketing::F_Busca_Ocorrencia_Cancelamento()
{
    openCrmParameters(false);
    if (d->Q_parametroCRM->isEmpty())
        return 0;
    return d->Q_parametroCRM->fieldByName(QStringLiteral("ID_TIPO_OCORRENCIACANCELAMENTO")).asInteger();
}

void TF_Telemarketing::CarregaParametroCallcenter()
{
    openCrmParameters(true);
    // A missing parameter row counts as 0, so viewing all customers is off unless it has been
    // switched on.
    const int todos = d->Q_parametroCRM->isEmpty()
                          ? 0
                          : d->Q_parametroCRM->fieldByName(QStringLiteral("VISUALIZAR_TODOS_CLIENTES")).asInteger();
    if (todos != 0) {
        d->ui.ckbTodosClientes->setVisible(true);
        d->ui.ckbMeusClientes->setEnabled(true);
    } else {
        // Unchecking by code emits no clicked signal, so scopeBoxClicked(true) is called to check
        // the operator's own box and, if all customers were loaded, to reload the queue.
        if (d->ui.ckbTodosClientes->isChecked()) {
            d->ui.ckbTodosClientes->setChecked(false);
            scopeBoxClicked(true);
        }
        d->ui.ckbTodosClientes->setVisible(false);
        // With the other box hidden this one is locked as checked; a click on it would otherwise
        // check the hidden box and bring in all customers.
        d->ui.ckbMeusClientes->setEnabled(false);
    }
}

bool TF_Telemarketing::MostraNomeFantasia(int indicePesquisa, const QString &tipoNomeCliente)
{
    // A search by one of the two names forces that column so the operator sees what is being
    // matched. For other searches the company decides: "R" shows the company name, and any other
    // value, an empty one included, the trade name.
    if (indicePesquisa == sfTradeName)
        return true;
    if (indicePesquisa == sfCompanyName)
        return false;
    return tipoNomeCliente != u"R";
}

void TF_Telemarketing::AjustaColunaNomeCliente(int indice)
{
    GridColumn *fantasia = d->queueGrid()->column(QStringLiteral("NOME_FANTASIA"));
    GridColumn *razao = d->queueGrid()->column(QStringLiteral("RAZAO_SOCIAL"));
    if (!fantasia || !razao)
        return;
    QString tipo = QStringLiteral("F");
    if (d->CDS_Empresa()->active() && !d->CDS_Empresa()->isEmpty())
        tipo = d->CDS_Empresa()->fieldByName(QStringLiteral("TIPO_NOME_CLIENTE")).asString();
    // One of the two columns is visible at a time. nomeClienteDaLinha() reads this visibility to
    // pick the name for the schedule dialog, so the rule lives here alone.
    const bool mostraFantasia = MostraNomeFantasia(indice, tipo);
    fantasia->setVisible(mostraFantasia);
    razao->setVisible(!mostraFantasia);
}

// ===========================================================================
// The queue

void TF_Telemarketing::registraFimAtendimento(double idAtendimentoCallcenter)
{
    // Ids of 0 or less and ids already waiting are not added; the write is attempted in either
    // case, which gives older entries another chance.
    if (idAtendimentoCallcenter > 0 && !d->finsAtendimentoPendentes.contains(idAtendimentoCallcenter))
        d->finsAtendimentoPendentes << idAtendimentoCallcenter;
    try {
        gravaFinsAtendimentoPendentes();
    } catch (const std::exception &) {
        // kept for the next reload of the queue
    }
}

void TF_Telemarketing::gravaFinsAtendimentoPendentes()
{
    // An id leaves the list after its statement has succeeded. With 7, 8 and 9 waiting and 8
    // failing, the exception leaves 8 and 9 in the list, and the next call begins with 8.
    while (!d->finsAtendimentoPendentes.isEmpty()) {
        Query fim;
        fim.setSql(workbench::sql::Q_FinalAtendimentoPendente);
        fim.paramByName(QStringLiteral("ID_ATENDIMENTO_CALLCENTER")).setAsFloat(d->finsAtendimentoPendentes.first());
        fim.execSql();
        d->finsAtendimentoPendentes.removeFirst();
    }
}

void TF_Telemarketing::AtualizaClientes()
{
    // Call ends still waiting are written first so the rows about to be read include them. If this
    // throws, the dataset has not been closed yet and the previous rows remain on screen.
    gravaFinsAtendimentoPendentes();
    // The query wants the strip's day 2 as the start of the week; today's date stands in when the
    // strip has no valid date.
    QDate segunda = d->weekStrip()->dateOf(2);
    if (!segunda.isValid())
        segunda = d->dataAtual;
    d->V_DataInicioSemana = segunda;

    ClientDataSet *cds = d->CDS_Telemarketing();
    cds->close();
    const int meus = d->ui.ckbMeusClientes->isChecked() ? 1 : 0;
    cds->paramByName(QStringLiteral("MEUS_CLIENTES")).setAsInteger(meus);
    cds->paramByName(QStringLiteral("P_TIPO_VISUALIZACAO")).setAsString(ParametroCallcenterTipoVisualizacao());
    cds->paramByName(QStringLiteral("P_DATA_INICIO_SEMANA")).setAsDate(d->V_DataInicioSemana);

    // the grid steps aside while loading: the panel behind it shows the waiting text
    d->queueGrid()->hide();
    // repaint() draws at once. update() would wait for the event loop, which is blocked while the
    // query runs, and the waiting text would not be seen.
    d->ui.pnlClientes->repaint();
    // one refresh of the grid for the whole reload
    cds->disableControls();
    // A failed open must give back the controls and the hidden grid before the error travels on.
    // The scope of the load is noted after open() succeeds, so a failed load does not pass for a
    // new one.
    try {
        cds->open();
        d->lastLoadOwnCustomers = meus;
        // The counters need rows of every day, so the filter of the previous selection is lifted;
        // AtualizaContadores sets a new one at its end.
        cds->setFiltered(false);
    } catch (...) {
        cds->enableControls();
        d->queueGrid()->show();
        throw;
    }

    applyCustomerScope();
    if (d->ui.ckbMeusClientes->isChecked())
        d->queueGrid()->filter()->clear();

    // Runs while the controls are still disabled, because its searches move the cursor up to eight
    // times and change the filter; the grid sees just the result.
    AtualizaContadores();
    cds->enableControls();
    d->queueGrid()->show();
    AtualizaVendasHoje();
}

void TF_Telemarketing::enableRowActions()
{
    // The queue's rows, whichever day or codes the filter shows.
    ClientDataSet *cds = d->CDS_Telemarketing();
    // Counted without the filter: a day showing 0 of 300 rows keeps the buttons enabled, and
    // linhaAtual() refuses the action if no row is visible. B_SolicitaCredito is not handled here,
    // since prepareShow sets it from the user's permission.
    const bool temLinhas = cds->active() && cds->unfilteredRecordCount() > 0;
    d->B_Iniciar->setEnabled(hasServiceWindow() && temLinhas);
    d->IniciarAtendimento1->setEnabled(d->B_Iniciar->isEnabled());
    d->B_Perfil->setEnabled(kProfileWindowBuilt && temLinhas);
    for (SpeedButton *b : {d->B_RegistrarOcorrencia, d->B_NovoAgendamento, d->B_AgendaSemanal})
        b->setEnabled(temLinhas);
}

void TF_Telemarketing::applyCustomerScope()
{
    const bool todos = d->ui.ckbTodosClientes->isChecked();
    if (GridColumn *agente = d->queueGrid()->column(QStringLiteral("NOME_AGENTE_AGENDA")))
        agente->setVisible(todos);
    // The difference of 100 is the width of the agent column, which is shown just for all
    // customers.
    d->queueGrid()->setBandWidth(1, todos ? 280 : 180);
}

// Builds the dataset filter from the type boxes and, when the search box is empty, the given day.
// A search text drops the day, so matches come from the whole loaded week; the text itself is
// applied by the grid filter in LocalizaRegistro.
void TF_Telemarketing::FiltraClientes(const QDate &dia)
{
    const QString texto = d->ui.Edit2->text().trimmed();
    // The service-time band belongs to today's rows, and to a search, whose results may include
    // today.
    const bool atendimento = !texto.isEmpty() || dia == d->dataAtual;
    if (d->queueGrid()->isBandVisible(2) != atendimento) // the grid lays itself out again on every change
        d->queueGrid()->setBandVisible(2, atendimento);

    // A box can stand for several codes: without schedule covers 'N' and 'C', and sales cover 'M',
    // 'X' and 'Z'. A new TIPO value has to be added here, or its rows will not be shown under any
    // box.
    QStringList tipos;
    if (d->ui.ckbAgendados->isChecked())
        tipos << QStringLiteral("'A'");
    if (d->ui.ckbAtrasados->isChecked())
        tipos << QStringLiteral("'B'");
    if (d->ui.ckbSemAgenda->isChecked())
        tipos << QStringLiteral("'N'") << QStringLiteral("'C'");
    if (d->ui.ckbVendas->isChecked())
        tipos << QStringLiteral("'M'") << QStringLiteral("'X'") << QStringLiteral("'Z'");
    if (d->ui.ckbSemVendas->isChecked())
        tipos << QStringLiteral("'L'");
    // With no box checked the list would be empty and the expression invalid, so a code that none
    // of the boxes uses takes its place.
    if (tipos.isEmpty())
        tipos << QStringLiteral("'0'");

    // With the scheduled and no-sale boxes checked this gives TIPO IN ('A','L'), followed by the
    // day unless a search text is present.
    QString filtro = QStringLiteral("TIPO IN (") + tipos.join(u',') + u')';
    if (texto.isEmpty())
        filtro += QStringLiteral(" AND DATA_AGENDA_FILTRO = '") + dia.toString(kDateFormat) + u'\'';
    ClientDataSet *cds = d->CDS_Telemarketing();
    if (!cds->active())
        return;
    // Both conditions are needed: AtualizaContadores switches the filter off but leaves its text
    // in place, so equal text alone does not mean that the rows are filtered.
    if (cds->filter() == filtro && cds->filtered())
        return;
    cds->setFilter(filtro);
    cds->setFiltered(true);
}

// Expects the loaded week and leaves the dataset filtered again. It reads the tiles and seven day
// counts from the unfiltered rows, then selects a day of the current week or hides the rows of
// another week.
void TF_Telemarketing::AtualizaContadores()
{
    ClientDataSet *cds = d->CDS_Telemarketing();
    const bool todos = !d->ui.ckbMeusClientes->isChecked();
    if (cds->active())
        cds->setFiltered(false);
    // Today's tiles come from the rows of the week that holds today; while
    // another week is shown they keep today's figures of the last load of
    // this week (the rows of another week hold no purchase days for today).
    const bool semanaDeHoje = showsCurrentWeek();
    if (semanaDeHoje) {
        // Both sets start at zero, so a current week without a row for today shows zeros and not
        // the figures of an earlier load.
        TodayTiles own, all;
        if (cds->active() && !cds->isEmpty()
            && cds->locate(QStringLiteral("DATA_AGENDA_FILTRO"), QDateTime(d->dataAtual, QTime(0, 0)))) {
            // Every row of a day is taken to carry that day's totals, so the first one found is
            // enough. The prefix selects the set: "" reads FALTA_ATENDER, and "T_" reads
            // T_FALTA_ATENDER for all customers.
            auto read = [cds](const QString &p) {
                return TodayTiles{cds->fieldByName(p + QStringLiteral("QTDE_ATRASADOS_DATA")).asInteger(),
                                  cds->fieldByName(p + QStringLiteral("QTDE_AGENDAMENTO_DATA")).asInteger(),
                                  cds->fieldByName(p + QStringLiteral("QTDE_NEGATIVADOS_DATA")).asInteger(),
                                  cds->fieldByName(p + QStringLiteral("FALTA_ATENDER")).asInteger()};
            };
            own = read(QString());
            all = read(QStringLiteral("T_"));
        }
        d->todayOwn = own;
        // every customer's figures only from a load of every customer
        if (d->lastLoadOwnCustomers == 0)
            d->todayAll = all;
    }
    // An unset optional means this scope has no figures yet, and the labels keep their present
    // text.
    if (const std::optional<TodayTiles> &hoje = todos ? d->todayAll : d->todayOwn) {
        d->ui.lblAtrasados->setText(QString::number(hoje->late));
        d->ui.lblAgendados->setText(QString::number(hoje->scheduled));
        d->ui.lblNegativados->setText(QString::number(hoje->blocked));
        d->ui.lblFaltaAtender->setText(QString::number(hoje->toServe));
    }

    // A day without rows counts 0. Days before today are disabled: if today is day 4, days 1 to 3
    // cannot be clicked in this week, while a later week has all seven enabled.
    for (int k = 1; k <= 7; ++k) {
        const QDate dia = DataDiaSemana(k);
        int quantidade = 0;
        if (cds->active() && !cds->isEmpty()
            && cds->locate(QStringLiteral("DATA_AGENDA_FILTRO"), QDateTime(dia, QTime(0, 0)))) {
            quantidade = cds->fieldByName(todos ? QStringLiteral("T_QTDE_AGENDAMENTO_DATA")
                                                : QStringLiteral("QTDE_AGENDAMENTO_DATA"))
                             .asInteger();
        }
        d->weekStrip()->setCount(k, quantidade);
        d->weekStrip()->setDayEnabled(k, dia >= d->dataAtual);
    }
    // The searches above leave the cursor on the last day found, so it is moved back to the first
    // row.
    if (cds->active() && !cds->isEmpty())
        cds->first();

    if (showsCurrentWeek()) {
        // the day that was selected stays selected; otherwise today
        int dia = d->weekStrip()->selectedDay();
        if (!d->weekStrip()->isDayEnabled(dia))
            dia = d->diaSemanaAtual;
        // SelecionaDiaSemana returns early when the day is already selected. Without clearing, the
        // filter switched off at the top of this method would stay off and rows of all days would
        // show.
        d->weekStrip()->clearSelection();
        SelecionaDiaSemana(dia);
    } else {
        d->weekStrip()->clearSelection();
        FiltraClientes(kNoDayForCounters);
    }
}

// Reads the sales tile alone and leaves the queue untouched, so it can run on every change of tab
// or company.
void TF_Telemarketing::AtualizaVendasHoje()
{
    d->Q_CardHOJE->close();
    d->Q_CardHOJE->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(chosenCompany());
    d->Q_CardHOJE->open();
    if (d->Q_CardHOJE->isEmpty())
        d->ui.lblVendas->setText(QStringLiteral("0"));
    else
        d->ui.lblVendas->setText(QString::number(d->Q_CardHOJE->fieldByName(QStringLiteral("TOTAL_VENDAS_DIA")).asInteger()));
    d->Q_CardHOJE->close();
}

// ===========================================================================
// Filter boxes

void TF_Telemarketing::scopeBoxClicked(bool todos)
{
    // The two boxes behave as a pair. The clicked one already has its new state and the other gets
    // the opposite, so unchecking one checks its partner and there is always a scope to load.
    if (todos)
        SetCheckedSemEvento(!d->ui.ckbTodosClientes->isChecked(), d->ui.ckbMeusClientes);
    else
        SetCheckedSemEvento(!d->ui.ckbMeusClientes->isChecked(), d->ui.ckbTodosClientes);
    applyCustomerScope();
    if (d->ui.ckbMeusClientes->isChecked())
        d->queueGrid()->filter()->clear();
    // A load is needed when the loaded rows have the other scope. Before the first load
    // lastLoadOwnCustomers is -1, neither test holds, and the counters alone are refreshed.
    if ((d->ui.ckbTodosClientes->isChecked() && d->lastLoadOwnCustomers == 1)
        || (d->ui.ckbMeusClientes->isChecked() && d->lastLoadOwnCustomers == 0))
        AtualizaClientes();
    else
        AtualizaContadores();
}

void TF_Telemarketing::filterBoxClicked(QObject *Sender)
{
    // At least one schedule box stays checked. Unchecking the last of scheduled or late checks the
    // one without schedule, and unchecking that one as the last checks scheduled. The two sales
    // boxes may both be off.
    const bool programacao = Sender == d->ui.ckbAgendados || Sender == d->ui.ckbAtrasados || Sender == d->ui.ckbSemAgenda;
    if (programacao && !d->ui.ckbAgendados->isChecked() && !d->ui.ckbAtrasados->isChecked() && !d->ui.ckbSemAgenda->isChecked())
        SetCheckedSemEvento(true, Sender == d->ui.ckbSemAgenda ? d->ui.ckbAgendados : d->ui.ckbSemAgenda);
    d->TimerConsulta->stop();
    d->TimerConsulta->start();
}

void TF_Telemarketing::TimerConsultaTimer()
{
    // The timer repeats by nature, so it is stopped on its first tick and works as a one-shot
    // delay.
    d->TimerConsulta->stop();
    FiltraClientes(chosenDate());
}

QDate TF_Telemarketing::chosenDate() const
{
    return d->weekStrip()->selectedDay() >= 1 ? DataDiaSemana(d->weekStrip()->selectedDay()) : kNoDay;
}

// ===========================================================================
// Weekly strip

QDate TF_Telemarketing::DataDiaSemana(int dia) const
{
    // A number outside 1 to 7 yields today, so an unset selection does not produce an invalid
    // date; callers that need to know there is no selection test it first, as chosenDate() does.
    if (dia < 1 || dia > 7)
        return d->dataAtual;
    const QDate data = d->weekStrip()->dateOf(dia);
    return data.isValid() ? data : RetornaDataServidor().date();
}

bool TF_Telemarketing::showsCurrentWeek() const
{
    // Compares the first days of the two weeks. If today is day 4, the current week starts at
    // today minus 3, and the strip shows it when its day 1 has that date.
    return DataDiaSemana(1) == d->dataAtual.addDays(1 - d->diaSemanaAtual);
}

// Moves the strip and filters the rows already loaded; it does not read the database. Callers that
// change the week follow it with AtualizaClientes.
void TF_Telemarketing::MontaSemana(Semana modo)
{
    WeekStrip *weekStrip = d->weekStrip();
    switch (modo) {
    case Semana::Atual:
        weekStrip->showWeekOf(d->dataAtual);
        weekStrip->clearSelection();
        SelecionaDiaSemana(d->diaSemanaAtual);
        // The current week is the earliest one that can be reached, so stepping back is switched
        // off here and whenever a step returns to it.
        weekStrip->setPreviousWeekEnabled(false);
        break;
    case Semana::Proxima:
    case Semana::Anterior:
        weekStrip->stepWeek(modo == Semana::Proxima);
        weekStrip->clearSelection();
        if (showsCurrentWeek()) {
            weekStrip->setPreviousWeekEnabled(false);
            SelecionaDiaSemana(d->diaSemanaAtual);
        } else {
            weekStrip->setPreviousWeekEnabled(true);
            // The loaded rows still belong to the week just left, so they are hidden until the
            // reload brings the new ones.
            FiltraClientes(kNoDay);
        }
        break;
    }
}

void TF_Telemarketing::SelecionaDiaSemana(int dia)
{
    if (dia < 1 || dia > 7)
        return;
    if (d->weekStrip()->selectedDay() == dia) {
        d->weekStrip()->selectDay(dia); // only the pressed look goes
        return;
    }
    // The strip is marked before filtering, so chosenDate() gives the same day when the timer
    // filters again later.
    d->weekStrip()->selectDay(dia);
    FiltraClientes(DataDiaSemana(dia));
}

void TF_Telemarketing::dayClicked(int dia)
{
    if (d->weekStrip()->isDayEnabled(dia))
        SelecionaDiaSemana(dia);
    // Stored even if the day is disabled; B_AgendaSemanalClick checks that it is enabled before
    // using it.
    d->V_SemanaSelecionada = dia;
}

void TF_Telemarketing::weekButtonClicked(bool proxima)
{
    // Stepping back resets the remembered day to today's, since a day chosen in a later week may
    // already be past in an earlier one.
    if (!proxima)
        d->V_SemanaSelecionada = d->diaSemanaAtual;
    MontaSemana(proxima ? Semana::Proxima : Semana::Anterior);
    AtualizaClientes();
}

// ===========================================================================
// Search

void TF_Telemarketing::ComboBoxPesquisaChange()
{
    const int campo = d->ui.ComboBoxPesquisa->currentIndex();
    if (campo == sfDate) {
        d->ui.Panel22->setVisible(true);
        d->ui.pnlPequisa->setVisible(false);
        {
            // Signals are blocked so that clearing the text does not run Edit2Change, which would
            // filter once more while the strip is still being reset.
            const QSignalBlocker bloqueio(d->ui.Edit2);
            d->ui.Edit2->clear();
        }
        MontaSemana(Semana::Atual);
        AtualizaContadores();
        AjustaColunaNomeCliente(sfDate);
        GridFilter *f = d->queueGrid()->filter();
        // beginUpdate and endUpdate group the clearing and the switching off into one refresh of
        // the grid. The filter must be turned off here because LocalizaRegistro leaves it active.
        f->beginUpdate();
        f->clear();
        f->setActive(false);
        f->endUpdate();
        // Usually the filter already matches this day and the call returns at once; it secures
        // today's rows if the steps above left another filter.
        FiltraClientes(d->dataAtual);
    } else {
        d->ui.Panel22->setVisible(false);
        d->ui.pnlPequisa->setVisible(true);
        AjustaColunaNomeCliente(campo);
        // Clearing a text that was not empty runs Edit2Change with the new field, which removes
        // the old criterion. With an empty box no signal is sent and the current filter stays.
        d->ui.Edit2->clear();
        d->ui.Edit2->setFocus();
    }
}

void TF_Telemarketing::SpBVoltarClick()
{
    d->ui.ComboBoxPesquisa->setCurrentIndex(sfDate);
    // Changing the index by code does not emit activated, so the handler is called directly.
    ComboBoxPesquisaChange();
}

void TF_Telemarketing::btnLimparPesquisaClick()
{
    // The change signal runs Edit2Change, which drops the grid criterion and restores the day; the
    // strip and the counters are then rebuilt for the current week.
    d->ui.Edit2->clear();
    MontaSemana(Semana::Atual);
    AtualizaContadores();
}

void TF_Telemarketing::Edit2Change()
{
    const QString texto = d->ui.Edit2->text();
    // Typing the first character drops the day from the filter, erasing the
    // last one brings it back; a text pasted at once must drop it as well, so
    // the filter follows the box on every change (it is only rebuilt when it
    // actually changes).
    FiltraClientes(d->dataAtual);
    struct Search
    {
        const char *field;
        FilterOperator op;
    };
    // Indexed by SearchField, so the order must match the enum from sfCode to sfCity. Code is
    // compared exactly, the others by part of the text.
    static const Search kSearches[] = {
        {"CODIGO_CLIENTE", FilterOperator::Equal},           {"CGC", FilterOperator::Like},
        {"NOME_FANTASIA", FilterOperator::Like},             {"RAZAO_SOCIAL", FilterOperator::Like},
        {"NOME_AGENTE_ULTIMA_COMPRA", FilterOperator::Like}, {"DESC_CIDADE", FilterOperator::Like},
    };
    const int campo = d->ui.ComboBoxPesquisa->currentIndex();
    // sfDate has no entry in the table, and an empty selector gives -1; both would index outside
    // it.
    if (campo < sfCode || campo > sfCity)
        return;
    const QString coluna = QString::fromLatin1(kSearches[campo].field);
    GridView *g = d->queueGrid();
    LocalizaRegistro(g, coluna, int(kSearches[campo].op), texto);
    // the column searched comes into view (it may lie beyond the window's right edge)
    if (GridColumn *c = g->column(coluna); c && g->model()->rowCount() > 0) {
        // Without a current row the first one is used, so the scroll stays on a valid cell and
        // moves sideways to the searched column.
        const QModelIndex atual = g->currentIndex();
        g->scrollTo(g->model()->index(atual.isValid() ? atual.row() : 0, c->modelColumn()));
    }
}

// Replaces the grid's criteria with one for the given column. For Like, "SIL" becomes "%SIL%" and
// matches anywhere in the field; an empty text or "0" adds no criterion, so every row passes.
void TF_Telemarketing::LocalizaRegistro(GridView *Grid, const QString &Coluna, int Operador, QString sValor)
{
    if (!Grid)
        return;
    GridFilter *f = Grid->filter();
    const auto op = FilterOperator(Operador);
    sValor = sValor.trimmed();
    if (op == FilterOperator::Like && !sValor.isEmpty())
        sValor = u'%' + sValor + u'%';
    f->beginUpdate();
    // addCriterion may throw, and endUpdate() has to run even then, or the grid filter would stay
    // in its update state.
    try {
        f->clear();
        if (!sValor.isEmpty() && sValor != u"0")
            f->addCriterion(Coluna, op, sValor);
    } catch (...) {
        f->setActive(true);
        f->endUpdate();
        throw;
    }
    f->setActive(true);
    f->endUpdate();
}

// ===========================================================================
// Keys of the queue tab

bool TF_Telemarketing::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && d->ui.PageControl1->activePage() == d->ui.TabClientes) {
        // only the first delivery, to the focused control of this window
        auto *alvo = qobject_cast<QWidget *>(watched);
        auto *tecla = static_cast<QKeyEvent *>(event);
        const bool simples = !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // An unhandled key press is passed from the focused control to its parents and would come
        // through this filter again; testing for the focus widget makes one press act once. Keys
        // with Ctrl, Alt or Meta are left to shortcuts.
        if (alvo && alvo == QApplication::focusWidget() && alvo->window() == this && simples) {
            QLineEdit *pesquisa = d->ui.Edit2;
            const bool pesquisaVisivel = pesquisa->isVisible() && pesquisa->isEnabled();
            // Returning true consumes the key even when its action is disabled, so Enter or F5
            // does not reach the grid or the search box instead.
            switch (tecla->key()) {
            case Qt::Key_Tab:
                // Tab moves back and forth between the search box and the grid; while the search
                // box is hidden it goes to the grid.
                if (alvo == pesquisa || !pesquisaVisivel)
                    d->queueGrid()->setFocus(Qt::TabFocusReason);
                else
                    pesquisa->setFocus(Qt::TabFocusReason);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // the one place Enter starts a call, wherever the focus is
                if (d->B_Iniciar->isEnabled())
                    runGuarded(this, [this] { B_IniciarClick(); });
                return true;
            case Qt::Key_Escape:
                // The old text is selected so that typing at once replaces it.
                if (pesquisaVisivel) {
                    pesquisa->setFocus(Qt::ShortcutFocusReason);
                    pesquisa->selectAll();
                }
                return true;
            case Qt::Key_F5:
                // "(F5) Alterar Dia de Compra"
                if (d->B_AgendaSemanal->isEnabled())
                    runGuarded(this, [this] { B_AgendaSemanalClick(); });
                return true;
            default:
                break;
            }
        }
    }
    return TCF_Single_Form7::eventFilter(watched, event);
}

// ===========================================================================
// Actions on the queue row

bool TF_Telemarketing::linhaAtual()
{
    // Puts the dataset cursor on the row the operator sees, and every row action calls it before
    // reading a field. False means there is no usable row and the caller must stop.
    ClientDataSet *cds = d->CDS_Telemarketing();
    GridView *g = d->queueGrid();
    // The dataset can hold rows while the grid shows none, because the search text filters in the
    // grid alone; both are therefore checked.
    if (!cds->active() || cds->isEmpty() || g->model()->rowCount() == 0)
        return false;
    int row = g->currentRow();
    // With no current row the first visible one is taken and mapped back through the grid filter.
    // If the search leaves dataset rows 5 and 9, visible row 0 becomes dataset row 5.
    if (row < 0)
        row = g->filter()->mapToSource(g->model()->index(0, 0)).row();
    if (row < 0 || row >= cds->recordCount())
        return false;
    if (cds->currentRow() != row)
        cds->setCurrentRow(row);
    return true;
}

QString TF_Telemarketing::nomeClienteDaLinha() const
{
    // Follows the column on screen, so the dialog names the customer as the operator sees it.
    GridColumn *fantasia = d->queueGrid()->column(QStringLiteral("NOME_FANTASIA"));
    const bool mostraFantasia = fantasia && fantasia->isVisible();
    return d->CDS_Telemarketing()
        ->fieldByName(mostraFantasia ? QStringLiteral("NOME_FANTASIA") : QStringLiteral("RAZAO_SOCIAL"))
        .asString();
}

void TF_Telemarketing::recarregaDepois(const std::function<void()> &acao)
{
    // The queue is reloaded after a failure too, since the action may have written part of its
    // work before the error.
    try {
        acao();
    } catch (...) {
        try {
            AtualizaClientes();
        } catch (...) {
            // the action's own error is the one the operator reads
        }
        // The inner handler has finished by now, so this rethrows the action's exception and not
        // one from the reload.
        throw;
    }
    AtualizaClientes();
}

bool TF_Telemarketing::verificaClienteAgente()
{
    // Relies on codigo_cliente having been set from the current row. The customer code is first
    // turned into its entity id, and the active flag is asked of the entity; a code of 0 skips the
    // test, as it does for the agent below.
    if (codigo_cliente != 0) {
        const QVariant entidade = RetornaValorCampo(QStringLiteral("ZENTA_FIN.Cliente"), QStringLiteral("id_entidade"),
                                                    QStringLiteral("codigo_cliente"), codigo_cliente);
        if (RetornaEntidadeAtiva(entidade.toDouble()) == 0) {
            showMessage({QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de "
                                        "Entidades! "),
                         QString(), MessageIcon::Error, QMessageBox::Ok},
                        this);
            return false;
        }
    }
    // This is the agent on the queue row; the agent who will serve the call is chosen later, in
    // selecionaAgente.
    const double agente = d->CDS_Telemarketing()->fieldByName(QStringLiteral("ID_AGENTE_VENDAS")).asFloat();
    if (agente != 0) {
        const QVariant entidade = RetornaValorCampo(QStringLiteral("ZENTA_FIN.representante"), QStringLiteral("id_entidade"),
                                                    QStringLiteral("codigo_representante"), agente);
        if (RetornaEntidadeAtiva(entidade.toDouble()) == 0) {
            showMessage({QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de "
                                        "Entidades! "),
                         QString(), MessageIcon::Error, QMessageBox::Ok},
                        this);
            return false;
        }
    }
    return true;
}

bool TF_Telemarketing::selecionaAgente(double &codigo, QString &nome)
{
    TF_TelemarketingSelecionaAgente dialogo(this);
    bool cancelar = false;
    // The agent of the last purchase is passed along with the customer. codigo and nome are meant
    // to be read when this method returns true; on cancel the callers discard them.
    dialogo.selecionarRepresentante(
        codigo_cliente, d->CDS_Telemarketing()->fieldByName(QStringLiteral("CODIGO_AGENTE_ULTIMA_COMPRA")).asFloat(),
        codigo, nome, cancelar);
    return !cancelar;
}

void TF_Telemarketing::avisoJaAtendido()
{
    // A notice and no barrier: the operator may go on after reading it. A row without a schedule,
    // or a schedule without a service record, shows nothing.
    const Field &agenda = d->CDS_Telemarketing()->fieldByName(QStringLiteral("ID_AGENDA_CALLCENTER"));
    if (agenda.isNull())
        return;
    Query q;
    q.setSql(workbench::sql::Q_AgenteAtendimento);
    q.paramByName(QStringLiteral("ID_AGENDA_CALLCENTER")).setAsFloat(agenda.asFloat());
    q.open();
    if (q.isEmpty())
        return;
    showMessage({QStringLiteral("Este Cliente já foi Atendido pelo Agente de Vendas \"")
                     + q.fieldByName(QStringLiteral("NOME_FANTASIA")).asString() + QStringLiteral("\" !"),
                 QString(), MessageIcon::Warning, QMessageBox::Ok},
                this);
}

bool TF_Telemarketing::preparaAtendimento()
{
    // Expects linhaAtual() to have placed the cursor and codigo_cliente to be set. The inactive
    // check comes before the dialog, so the operator does not choose an agent for a customer who
    // cannot be served.
    if (!verificaClienteAgente())
        return false;
    double agente = 0;
    QString nomeAgente;
    if (!selecionaAgente(agente, nomeAgente))
        return false;
    ClientDataSet *cds = d->CDS_Telemarketing();
    // Shared state is changed after the agent is confirmed. The chosen agent replaces the row's
    // agent that the caller stored, and code after this call works with the new one.
    codigoRepresentante = agente;
    cgc_matriz = cds->fieldByName(QStringLiteral("CGC_MATRIZ")).asString();
    razao_social_cliente = cds->fieldByName(QStringLiteral("NOME_FANTASIA")).asString();
    avisoJaAtendido();
    return true;
}

void TF_Telemarketing::B_IniciarClick()
{
    // The menu, Enter and a double click also lead here, so the conditions are tested again and
    // not left to the button.
    if (!hasServiceWindow() || !linhaAtual())
        return;
    ClientDataSet *cds = d->CDS_Telemarketing();
    const auto linha = [cds](const char *campo) -> Field & { return cds->fieldByName(QString::fromLatin1(campo)); };
    codigo_cliente = linha("CODIGO_CLIENTE").asFloat();
    codigoRepresentante = linha("ID_AGENTE_VENDAS").asFloat();

    // a blocked customer is served only when he may pay by card
    {
        Query cartao;
        cartao.setSql(workbench::sql::Q_EspecieCartao);
        cartao.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigo_cliente);
        cartao.open();
        // STATUS is compared in upper case, so "Bloqueado" matches. A blocked customer with a row
        // in the card query passes on to the next checks.
        if (cartao.isEmpty() && linha("STATUS").asString().toUpper() == u"BLOQUEADO") {
            showMessage({QStringLiteral("Atenção! Esse Cliente encontra-se bloqueado no Sistema.Por favor verifique! "),
                         QString(), MessageIcon::Error, QMessageBox::Ok},
                        this);
            return;
        }
    }
    if (!preparaAtendimento())
        return;
    // an order needs a category for the customer and the agent chosen; the
    // data module says why when there is none
    {
        const std::unique_ptr<TDMTelemarketing> modulo(new TDMTelemarketing(this));
        // Runs after preparaAtendimento because the category depends on the agent just chosen,
        // held in codigoRepresentante.
        if (modulo->buscaCategoriasPedido(codigo_cliente, codigoRepresentante, RetornaEmpresa().toDouble()) == 0)
            return;
    }
    // The values are copied out of the row before the call starts: the service window can reload
    // the queue while it is open, and a field reference would then read another row.
    const QString contato = linha("NOME_CONTATO").asString();
    const QString telefone = linha("TELEFONE").asString();
    const double cliente = linha("CODIGO_CLIENTE").asFloat();
    // A null schedule becomes 0, which IniciaAtendimento takes as a call without a schedule.
    const double agenda = linha("ID_AGENDA_CALLCENTER").isNull() ? 0 : linha("ID_AGENDA_CALLCENTER").asFloat();
    recarregaDepois([&] { IniciaAtendimento(contato, telefone, true, codigoRepresentante, cliente, agenda); });
}

void TF_Telemarketing::IniciaAtendimento(const QString &nomeContato, const QString &telefone, bool abrirAtendimento,
                                         double codigoAgente, double codigoCliente, double idAgendaCallcenter)
{
    // A schedule id above 0 selects a statement with one parameter more and, after the insert, a
    // second statement for the customer's other schedules.
    const bool comAgenda = idAgendaCallcenter > 0;
    Query q;
    q.setSql(comAgenda ? workbench::sql::Q_IniciaAtendimentoAgenda : workbench::sql::Q_IniciaAtendimento);
    // The id is drawn before the insert, so it is known here without reading the record back; the
    // start time comes from the server, so clocks of workstations do not matter.
    const double id = RetornaSequencial(QStringLiteral("ZENTA_CRM.SQ_ATENDIMENTO_CALLCENTER"));
    const QDateTime inicio = RetornaDataServidor();
    q.paramByName(QStringLiteral("ID_ATENDIMENTO_CALLCENTER")).setAsFloat(id);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(RetornaEmpresa().toLongLong());
    if (comAgenda)
        q.paramByName(QStringLiteral("ID_AGENDA_CALLCENTER")).setAsFloat(idAgendaCallcenter);
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente);
    q.paramByName(QStringLiteral("ID_AGENTE_VENDAS")).setAsFloat(codigoAgente);
    q.paramByName(QStringLiteral("INICIO_ATENDIMENTO")).setAsDateTime(inicio);
    q.paramByName(QStringLiteral("NOME_CONTATO")).setAsString(nomeContato);
    q.paramByName(QStringLiteral("TELEFONE")).setAsString(telefone);
    // The window's members are set for those who continue the call: the opener receives this
    // window, and the occurrence callback reads the id to write the end.
    id_atendimento_callcenter = id;
    inicio_atendimento = inicio;
    q.execSql();

    if (comAgenda) {
        Query vencidas;
        vencidas.setSql(workbench::sql::Q_ExcluiAgendasVencidas);
        vencidas.paramByName(QStringLiteral("codigo_cliente")).setAsFloat(codigoCliente);
        vencidas.paramByName(QStringLiteral("id_agenda_callcenter")).setAsFloat(idAgendaCallcenter);
        vencidas.execSql();
    }

    if (abrirAtendimento) {
        // A copy of the opener is called, so replacing the shared one while the service window is
        // open does not destroy the function that is running.
        const ServiceWindowOpener abre = serviceWindowOpener();
        if (abre)
            abre(*this);
    }
}

void TF_Telemarketing::B_RegistrarOcorrenciaClick()
{
    if (!linhaAtual())
        return;
    ClientDataSet *cds = d->CDS_Telemarketing();
    const auto linha = [cds](const char *campo) -> Field & { return cds->fieldByName(QString::fromLatin1(campo)); };
    // An occurrence refers to a planned contact, so a row without a schedule date is refused
    // before anything is asked or changed.
    if (linha("DATA_AGENDA").isNull()) {
        showMessage({QStringLiteral("Atenção! Não é permitido registrar Ocorrências para Clientes sem Agendamento! "),
                     QString(), MessageIcon::Warning, QMessageBox::Ok},
                    this);
        return;
    }
    codigo_cliente = linha("CODIGO_CLIENTE").asFloat();
    codigoRepresentante = linha("ID_AGENTE_VENDAS").asFloat();
    if (!preparaAtendimento())
        return;

    const QString contato = linha("NOME_CONTATO").asString();
    const QString telefone = linha("TELEFONE").asString();
    const double cliente = linha("CODIGO_CLIENTE").asFloat();
    // Taken from the row and kept apart from codigoRepresentante, which by now holds the agent
    // chosen in the dialog; the service record is written with the row's agent.
    const double agenteDaLinha = linha("ID_AGENTE_VENDAS").asFloat();
    const double agenda = linha("ID_AGENDA_CALLCENTER").isNull() ? 0 : linha("ID_AGENDA_CALLCENTER").asFloat();
    cds->locate(QStringLiteral("CODIGO_CLIENTE"), cliente);

    // Nothing is written while the dialog waits for the operator: its "OK"
    // writes the service record, the end of the call and the occurrence in
    // one transaction; "Cancela" leaves no trace.
    TF_TelemarketingFinalizar *f = d->F_TelemarketingFinalizar;
    // The dialog is one object reused for each occurrence, so the fields left by its previous use
    // are set again before it opens.
    f->finalizar = false;
    f->sequencial_pedido = 0;
    f->Label1()->setVisible(true);
    f->DBLookupComboBox1()->setVisible(true);
    // Row values are captured by copy, while id_atendimento_callcenter is read through this when
    // the callback runs. IniciaAtendimento must therefore come first, as it sets the id whose end
    // is written next; its false keeps the service window closed.
    f->gravaAtendimento = [=, this] {
        IniciaAtendimento(contato, telefone, false, agenteDaLinha, cliente, agenda);
        Query fim;
        fim.setSql(workbench::sql::Q_FinalAtendimento);
        fim.paramByName(QStringLiteral("FINAL_ATENDIMENTO")).setAsDateTime(RetornaDataServidor());
        fim.paramByName(QStringLiteral("ID_ATENDIMENTO_CALLCENTER")).setAsFloat(id_atendimento_callcenter);
        fim.execSql();
    };
    recarregaDepois([f] {
        try {
            showModal(f);
        } catch (...) {
            // The callback is removed on both ways out. The dialog outlives this method and would
            // otherwise keep the values of this customer for its next use.
            f->gravaAtendimento = nullptr;
            throw;
        }
        f->gravaAtendimento = nullptr;
    });
}

void TF_Telemarketing::B_NovoAgendamentoClick()
{
    if (!linhaAtual())
        return;
    ClientDataSet *cds = d->CDS_Telemarketing();
    codigo_cliente = cds->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    codigoRepresentante = cds->fieldByName(QStringLiteral("ID_AGENTE_VENDAS")).asFloat();
    const QString nomeCliente = nomeClienteDaLinha();
    const Field &agenda = cds->fieldByName(QStringLiteral("ID_AGENDA_CALLCENTER"));
    // 0 tells the dialog that the row has no schedule.
    const double idAgenda = agenda.isNull() ? 0 : agenda.asFloat();
    double agente = 0;
    QString nomeAgente;
    if (!selecionaAgente(agente, nomeAgente))
        return;
    codigoRepresentante = agente;
    // The dialog is destroyed when the lambda ends, before the reload starts. The reload follows a
    // cancelled dialog as well.
    recarregaDepois([&] {
        TF_AgendamentoTelemarketing dialogo(this);
        dialogo.incluirAgendamento(idAgenda, codigo_cliente, double(chosenCompany()), nomeCliente, agente, nomeAgente);
    });
}

void TF_Telemarketing::B_AgendaSemanalClick()
{
    if (!linhaAtual())
        return;
    const double cliente = d->CDS_Telemarketing()->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    TF_TelemarketingDiaCompra dialogo(this);
    // The reload happens when the dialog reports a change; the reselection below runs in either
    // case.
    if (dialogo.setarDiaCompra(cliente))
        AtualizaClientes();
    // the day last chosen, filtered again
    const int dia = d->V_SemanaSelecionada;
    // While a search is open the strip is hidden and the filter has no day, so there is nothing to
    // restore. The selection is cleared first because selecting the same day again would not
    // filter.
    if (d->weekStrip()->isVisible() && d->weekStrip()->isDayEnabled(dia)) {
        d->weekStrip()->clearSelection();
        SelecionaDiaSemana(dia);
    }
}

void TF_Telemarketing::B_ConsultaAgendamentosClick()
{
    double agente = 0;
    // 0 asks for the schedules of all agents. The row's agent narrows the list when the operator
    // views his own customers and a row is available.
    if (d->ui.ckbMeusClientes->isChecked() && linhaAtual())
        agente = d->CDS_Telemarketing()->fieldByName(QStringLiteral("ID_AGENTE_VENDAS")).asFloat();
    TF_TelemarketingAgendamentos janela(this);
    // The query runs before the window is shown, so an empty result leads to a message and not to
    // an empty window.
    if (janela.consultaAgendamentos(double(chosenCompany()), agente) == 0) {
        showMessage({QStringLiteral("Não existe(m) agendamento(s) para a empresa selecionada! "), QString(),
                     MessageIcon::Information, QMessageBox::Ok},
                    this);
        return;
    }
    QString tipo = QStringLiteral("F");
    if (d->CDS_Empresa()->active() && !d->CDS_Empresa()->isEmpty())
        tipo = d->CDS_Empresa()->fieldByName(QStringLiteral("TIPO_NOME_CLIENTE")).asString();
    // The same rule as the queue's name columns, so both lists name customers alike.
    janela.setMostraNomeFantasia(MostraNomeFantasia(d->ui.ComboBoxPesquisa->currentIndex(), tipo));
    showModal(&janela);
}
