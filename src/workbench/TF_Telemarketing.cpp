#include "workbench/TF_Telemarketing.h"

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
#include "platform/ui/GridView.h"
#include "workbench/TelemarketingStatements.h"
#include "ui_TF_Telemarketing.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

using namespace platform::data;
using namespace platform::ui;

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
// A day no queue row carries: the grid stays empty until a day is chosen.
const QDate kDiaNenhum(1800, 1, 1);
const QDate kDiaNenhumContadores(1900, 1, 1);

const QColor kVerde(0, 98, 0);
const QColor kRoxo(128, 0, 255);
const QColor kOuro(192, 150, 1);
const QColor kCinzaClaro(192, 192, 192);
const QColor kCinza(128, 128, 128);
const QColor kAmareloClaro(255, 255, 128);
const QColor kFundoFaixa(154, 154, 154);

// The service start and the customer profile follow the queue's rows once
// their windows are part of the module; until then their buttons stay off.
constexpr bool kAcoesDeAtendimento = false;

// Search fields, in the order of the selector.
enum CampoPesquisa { pqCodigo, pqCnpj, pqNomeFantasia, pqRazaoSocial, pqAgenteUltimaCompra, pqCidade, pqData };

struct DiaDaSemana
{
    const char *sufixo;   // Domingo, Segunda ...
    const char *abrev;    // caption of the name panel
};
const DiaDaSemana kDias[8] = {
    {"", ""},
    {"Domingo", "Dom"}, {"Segunda", "Seg"}, {"Terca", "Ter"}, {"Quarta", "Qua"},
    {"Quinta", "Qui"}, {"Sexta", "Sex"}, {"Sabado", "Sab"},
};

// Weekday number with Sunday = 1 ... Saturday = 7.
int diaDaSemana(const QDate &d)
{
    return d.dayOfWeek() % 7 + 1;
}

QIcon iconeLegenda(const QColor &cor, const QString &letra)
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
    p.end();
    return QIcon(pm);
}

QPixmap bolinha(const QColor &cor)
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

// What the operator starts runs through here: a failure (a database error
// above all) reaches him in the error box and the window stays usable.
template <class Acao>
void protegido(QWidget *janela, Acao &&acao)
{
    try {
        acao();
    } catch (const DatabaseError &e) {
        showError(e.message(), janela);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()), janela);
    }
}

// Reports the mouse entering and leaving a day panel (its nested panels
// included), for the hover bevel.
class PassagemDoMouse : public QObject
{
public:
    PassagemDoMouse(QObject *parent, std::function<void(bool)> aviso) : QObject(parent), m_aviso(std::move(aviso)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            m_aviso(true);
        else if (event->type() == QEvent::Leave)
            m_aviso(false);
        return false;
    }

private:
    std::function<void(bool)> m_aviso;
};

} // namespace

struct TF_Telemarketing::Private
{
    Ui::TF_Telemarketing ui;

    // ---- data
    Query *Q_Telemarketing = nullptr;
    Provider *DSP_Telemarketing = nullptr;
    ClientDataSet *CDS_Telemarketing = nullptr;
    DataSource *DTS_Telemarketing = nullptr;
    DataSetModel *modelTelemarketing = nullptr;

    Query *Q_Empresa = nullptr;
    Provider *DSP_Empresa = nullptr;
    ClientDataSet *CDS_Empresa = nullptr;
    DataSource *DS_Empresa = nullptr;

    Query *Q_parametroCRM = nullptr;
    Query *Q_ValidaUsuario = nullptr;
    Query *Q_CardHOJE = nullptr;

    // ---- controls
    PageControl *PageControl1 = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;
    QLabel *lblAtrasados = nullptr;
    QLabel *lblNegativados = nullptr;
    QLabel *lblAgendados = nullptr;
    QLabel *lblFaltaAtender = nullptr;
    QLabel *lblVendas = nullptr;
    QCheckBox *ckbMeusClientes = nullptr;
    QCheckBox *ckbTodosClientes = nullptr;
    QCheckBox *ckbAgendados = nullptr;
    QCheckBox *ckbAtrasados = nullptr;
    QCheckBox *ckbSemAgenda = nullptr;
    QCheckBox *ckbVendas = nullptr;
    QCheckBox *ckbSemVendas = nullptr;
    QTimer *TimerConsulta = nullptr;
    QTimer *TimerControlaClick = nullptr;
    int TimerControlaClickTag = 1;

    Panel *pnlClientes = nullptr; // the queue panel: shows the waiting text behind the grid
    GridView *grid = nullptr;
    Panel *pnlLegenda = nullptr;

    QComboBox *ComboBoxPesquisa = nullptr;
    Panel *Panel22 = nullptr;
    SpeedButton *btnSemanaAnterior = nullptr;
    SpeedButton *btnProximaSemana = nullptr;
    Panel *pnlEspacamento = nullptr;
    struct Dia
    {
        Panel *painel = nullptr;
        Panel *nome = nullptr;
        Panel *data = nullptr;
        Panel *qtde = nullptr;
        Panel *contagem = nullptr;
    } dias[8];
    Panel *pnlPequisa = nullptr;
    QLineEdit *Edit2 = nullptr;
    SpeedButton *btnLimparPesquisa = nullptr;
    SpeedButton *SpBVoltar = nullptr;

    SpeedButton *B_Iniciar = nullptr;
    SpeedButton *B_Perfil = nullptr;
    SpeedButton *B_SolicitaCredito = nullptr;

    // ---- state
    ListaComponentesFiltro listaDeComponentesFiltro;
    QDate dataAtual;
    int diaSemanaAtual = 1;
    QDate V_DataInicioSemana;
    int V_SemanaSelecionada = 1;
    int btnSemanaSelecionado = 0; // weekday of the selected day panel, 0 when none
    int ultimaCargaMeusClientes = -1; // MEUS_CLIENTES of the last load, -1 before the first
    int diaSobMouse = 0;
    int colTipo = -1;
    int colStatus = -1;
    bool fechado = false;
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
    FormCreate(this);
}

TF_Telemarketing::~TF_Telemarketing()
{
    // FormDestroy: the dialogs created with the window go with it.
    if (d->TimerConsulta)
        d->TimerConsulta->stop();
    if (d->TimerControlaClick)
        d->TimerControlaClick->stop();
}

ClientDataSet *TF_Telemarketing::CDS_Telemarketing() const { return d->CDS_Telemarketing; }
ClientDataSet *TF_Telemarketing::CDS_Empresa() const { return d->CDS_Empresa; }

void TF_Telemarketing::FormCreate(QObject *Sender)
{
    TCF_Single_Form7::FormCreate(Sender);
    setAutoFillBackground(false);

    // ---- datasets
    d->Q_Telemarketing = new Query(nullptr, this);
    d->Q_Telemarketing->setObjectName(QStringLiteral("Q_Telemarketing"));
    d->Q_Telemarketing->setSql(workbench::sql::Q_Telemarketing);
    d->DSP_Telemarketing = new Provider(d->Q_Telemarketing, this);
    d->DSP_Telemarketing->setObjectName(QStringLiteral("DSP_Telemarketing"));
    d->DSP_Telemarketing->setUpdateMode(UpdateMode::WhereKeyOnly);
    d->CDS_Telemarketing = new ClientDataSet(this);
    d->CDS_Telemarketing->setObjectName(QStringLiteral("CDS_Telemarketing"));
    d->CDS_Telemarketing->setProvider(d->DSP_Telemarketing);
    d->CDS_Telemarketing->setReadOnly(true);
    d->CDS_Telemarketing->fieldSettings(QStringLiteral("LIMITE_CREDITO")).displayFormat =
        QStringLiteral("#,###,###,##0.00");
    d->CDS_Telemarketing->BeforeOpen = [this](DataSet &) {
        // CDS_TelemarketingBeforeOpen
        d->B_Iniciar->setEnabled(false);
    };
    d->CDS_Telemarketing->AfterOpen = [this](DataSet &ds) {
        // CDS_TelemarketingAfterOpen
        if (Field *f = ds.findField(QStringLiteral("LIMITE_CREDITO")))
            f->setDisplayFormat(QStringLiteral("#,###,###,##0.00"));
        d->colTipo = ds.findField(QStringLiteral("TIPO")) ? ds.findField(QStringLiteral("TIPO"))->index() : -1;
        d->colStatus = ds.findField(QStringLiteral("STATUS")) ? ds.findField(QStringLiteral("STATUS"))->index() : -1;
        d->B_Iniciar->setEnabled(false); // enabled with the service start, once it is there
    };
    d->DTS_Telemarketing = new DataSource(d->CDS_Telemarketing, this);
    d->DTS_Telemarketing->setObjectName(QStringLiteral("DTS_Telemarketing"));
    d->DTS_Telemarketing->setAutoEdit(false);
    d->modelTelemarketing = new DataSetModel(d->DTS_Telemarketing, this);

    d->Q_Empresa = new Query(nullptr, this);
    d->Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    d->Q_Empresa->setSql(workbench::sql::Q_Empresa);
    d->DSP_Empresa = new Provider(d->Q_Empresa, this);
    d->DSP_Empresa->setObjectName(QStringLiteral("DSP_Empresa"));
    d->CDS_Empresa = new ClientDataSet(this);
    d->CDS_Empresa->setObjectName(QStringLiteral("CDS_Empresa"));
    d->CDS_Empresa->setProvider(d->DSP_Empresa);
    d->CDS_Empresa->setReadOnly(true);
    d->CDS_Empresa->AfterScroll = [this](DataSet &) {
        // CDS_EmpresaAfterScroll
        AjustaColunaNomeCliente(d->ComboBoxPesquisa ? d->ComboBoxPesquisa->currentIndex() : pqData);
    };
    d->DS_Empresa = new DataSource(d->CDS_Empresa, this);
    d->DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));

    d->Q_parametroCRM = new Query(nullptr, this);
    d->Q_parametroCRM->setObjectName(QStringLiteral("Q_parametroCRM"));
    d->Q_parametroCRM->setSql(workbench::sql::Q_parametroCRM);
    d->Q_ValidaUsuario = new Query(nullptr, this);
    d->Q_ValidaUsuario->setObjectName(QStringLiteral("Q_ValidaUsuario"));
    d->Q_ValidaUsuario->setSql(workbench::sql::Q_ValidaUsuario);
    d->Q_CardHOJE = new Query(nullptr, this);
    d->Q_CardHOJE->setObjectName(QStringLiteral("Q_CardHOJE"));
    d->Q_CardHOJE->setSql(workbench::sql::Q_CardHOJE);

    // ---- tool bar: the service and scheduling actions come with their windows
    d->B_Iniciar = addToolButton(QStringLiteral("B_Iniciar"), QStringLiteral("&Iniciar"),
                                 QStringLiteral("Iniciar Atendimento"), glyph(QStringLiteral("OK")));
    d->B_Perfil = addToolButton(QStringLiteral("B_Perfil"), QStringLiteral("&Perfil"),
                                QStringLiteral("Perfil do Cliente"), glyph(QStringLiteral("Novo")));
    d->B_SolicitaCredito = addToolButton(QStringLiteral("B_SolicitaCredito"), QStringLiteral("&Crédito"),
                                         QStringLiteral("Solicitar Alteração de Crédito"), glyph(QStringLiteral("Grava")));
    for (SpeedButton *b : {d->B_Iniciar, d->B_Perfil, d->B_SolicitaCredito})
        b->setEnabled(false);
    d->B_SolicitaCredito->setVisible(false);
    // B_Sair stays the last button
    if (QToolBar *tb = ToolBar1()) {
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
    d->TimerConsulta->setInterval(500);
    connect(d->TimerConsulta, &QTimer::timeout, this, [this] { protegido(this, [this] { TimerConsultaTimer(); }); });
    d->TimerControlaClick = new QTimer(this);
    d->TimerControlaClick->setObjectName(QStringLiteral("TimerControlaClick"));
    d->TimerControlaClick->setInterval(800);
    d->TimerControlaClick->setProperty("tag", 1);
    connect(d->TimerControlaClick, &QTimer::timeout, this, [this] { TimerControlaClickTimer(); });

    // ---- layout: the form file, then what it leaves to the code (colours,
    // captions of the panels, glyphs, the grid's bands and columns)
    auto *form = new QWidget(clientArea());
    d->ui.setupUi(form);
    auto *raiz = new QVBoxLayout(clientArea());
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->addWidget(form);
    Ui::TF_Telemarketing &ui = d->ui;
    d->PageControl1 = ui.PageControl1;
    d->DBLookupComboBox1 = ui.DBLookupComboBox1;
    d->lblAtrasados = ui.lblAtrasados;
    d->lblNegativados = ui.lblNegativados;
    d->lblAgendados = ui.lblAgendados;
    d->lblFaltaAtender = ui.lblFaltaAtender;
    d->lblVendas = ui.lblVendas;
    d->ckbMeusClientes = ui.ckbMeusClientes;
    d->ckbTodosClientes = ui.ckbTodosClientes;
    d->ckbAgendados = ui.ckbAgendados;
    d->ckbAtrasados = ui.ckbAtrasados;
    d->ckbSemAgenda = ui.ckbSemAgenda;
    d->ckbVendas = ui.ckbVendas;
    d->ckbSemVendas = ui.ckbSemVendas;
    d->pnlClientes = ui.pnlClientes;
    d->grid = ui.cxGrid2DBBandedTableView1;
    d->pnlLegenda = ui.pnlLegenda;
    d->ComboBoxPesquisa = ui.ComboBoxPesquisa;
    d->Panel22 = ui.Panel22;
    d->btnSemanaAnterior = ui.btnSemanaAnterior;
    d->btnProximaSemana = ui.btnProximaSemana;
    d->pnlEspacamento = ui.pnlEspacamento;
    d->pnlPequisa = ui.pnlPequisa;
    d->Edit2 = ui.Edit2;
    d->btnLimparPesquisa = ui.btnLimparPesquisa;
    d->SpBVoltar = ui.SpBVoltar;

    d->PageControl1->setPageVisible(QStringLiteral("TabMinhasVendas"), false);
    d->DBLookupComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(d->DBLookupComboBox1, &QComboBox::activated, this, [this](int) {
        // DBLookupComboBox1CloseUp
        protegido(this, [this] {
            d->CDS_Empresa->locate(QStringLiteral("CODIGO_EMPRESA"), d->DBLookupComboBox1->currentData());
            CarregaParametroCallcenter();
            AtualizaVendasHoje();
        });
    });
    connect(d->ckbMeusClientes, &QCheckBox::clicked, this, [this] { protegido(this, [this] { ckbEscopoClick(false); }); });
    connect(d->ckbTodosClientes, &QCheckBox::clicked, this, [this] { protegido(this, [this] { ckbEscopoClick(true); }); });
    for (QCheckBox *c : {d->ckbAgendados, d->ckbAtrasados, d->ckbSemAgenda, d->ckbVendas, d->ckbSemVendas})
        connect(c, &QCheckBox::clicked, this, [this, c] { protegido(this, [this, c] { ckbFiltroClick(c); }); });

    // dashboard
    ui.pnlAtrasados->setColor(Qt::red);
    ui.pnlHoje->setColor(Qt::black);
    ui.pnlHojeTitulo->setColor(Qt::gray);
    ui.pnlHojeTitulo->setFontColor(Qt::white);
    ui.pnlHojeTitulo->setCaption(QStringLiteral("HOJE"));
    for (Panel *p : {ui.pnlSemVendas, ui.pnlAgendados, ui.pnlFaltaAtender, ui.pnlVendas})
        p->setColor(Qt::white);

    // search bar: field selector, then the strip or the search box
    for (Panel *p : {ui.pnlBarraPesquisa, d->Panel22, d->pnlPequisa, d->pnlEspacamento})
        p->setColor(kFundoFaixa);
    connect(d->ComboBoxPesquisa, &QComboBox::activated, this,
            [this](int) { protegido(this, [this] { ComboBoxPesquisaChange(); }); });
    for (SpeedButton *b : {d->btnSemanaAnterior, d->btnProximaSemana}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setStyleSheet(QStringLiteral("QToolButton { color: white; font: bold 16pt; border: none; }"
                                        "QToolButton:disabled { color: #c8c8c8; }"
                                        "QToolButton:hover { background: #7a7a7a; }"));
    }
    for (int k = 1; k <= 7; ++k) {
        const QString sufixo = QString::fromLatin1(kDias[k].sufixo);
        Private::Dia &dia = d->dias[k];
        dia.painel = form->findChild<Panel *>(QStringLiteral("pnl") + sufixo);
        dia.nome = form->findChild<Panel *>(QStringLiteral("lbl") + sufixo);
        dia.data = form->findChild<Panel *>(QStringLiteral("lblDiaSemana") + sufixo);
        dia.qtde = form->findChild<Panel *>(QStringLiteral("pnl") + sufixo + QStringLiteral("Qtde"));
        dia.contagem = form->findChild<Panel *>(QStringLiteral("lblQtdeAtendimento") + sufixo);
        Q_ASSERT(dia.painel && dia.nome && dia.data && dia.qtde && dia.contagem);
        dia.painel->setProperty("tag", k);
        dia.painel->setColor(Qt::black);
        dia.painel->setHandCursor(true);
        dia.nome->setCaption(QString::fromLatin1(kDias[k].abrev) + QStringLiteral("          "));
        dia.data->setCaption(QStringLiteral("01/01/2018"));
        dia.contagem->setCaption(QStringLiteral("0"));
        dia.contagem->setFontColor(Qt::white);
        for (Panel *p : {dia.nome, dia.data, dia.qtde})
            p->setColor(Qt::white);
        dia.contagem->setColor(kCinzaClaro);
        for (Panel *p : {dia.data, dia.contagem}) {
            QFont negrito = p->font();
            negrito.setBold(true);
            p->setFont(negrito);
        }
        for (Panel *p : {dia.painel, dia.nome, dia.data, dia.qtde, dia.contagem}) {
            connect(p, &Panel::clicked, this, [this, k] { protegido(this, [this, k] { diaClick(k); }); });
            connect(p, &Panel::mousePressed, this, [this, k](QMouseEvent *) { diaMouseDown(k); });
        }
        dia.painel->installEventFilter(new PassagemDoMouse(dia.painel, [this, k](bool dentro) { diaMouseMove(k, dentro); }));
    }
    connect(d->btnProximaSemana, &QAbstractButton::clicked, this,
            [this] { protegido(this, [this] { btnSemanaClick(true); }); });
    connect(d->btnSemanaAnterior, &QAbstractButton::clicked, this,
            [this] { protegido(this, [this] { btnSemanaClick(false); }); });

    QFont fEdit = d->Edit2->font();
    fEdit.setPointSize(14);
    d->Edit2->setFont(fEdit);
    d->btnLimparPesquisa->setGlyph(glyph(QStringLiteral("Cancela")));
    d->SpBVoltar->setGlyph(glyph(QStringLiteral("Sair")));
    for (SpeedButton *b : {d->btnLimparPesquisa, d->SpBVoltar})
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    d->pnlPequisa->setVisible(false);
    connect(d->Edit2, &QLineEdit::textEdited, this, [this](const QString &texto) {
        // upper-case input
        const QString maiusculo = texto.toUpper();
        if (maiusculo != texto) {
            const int pos = d->Edit2->cursorPosition();
            d->Edit2->setText(maiusculo);
            d->Edit2->setCursorPosition(pos);
        }
    });
    connect(d->Edit2, &QLineEdit::textChanged, this, [this] { protegido(this, [this] { Edit2Change(); }); });
    connect(d->btnLimparPesquisa, &QAbstractButton::clicked, this,
            [this] { protegido(this, [this] { btnLimparPesquisaClick(); }); });
    connect(d->SpBVoltar, &QAbstractButton::clicked, this, [this] { protegido(this, [this] { SpBVoltarClick(); }); });

    // the queue: the panel behind the grid shows the waiting text while loading
    d->pnlClientes->setColor(Qt::white);
    d->pnlClientes->setCaption(QStringLiteral("Aguarde carregando dados..."));
    QFont fAguarde = d->pnlClientes->font();
    fAguarde.setPointSize(16);
    fAguarde.setBold(true);
    d->pnlClientes->setFont(fAguarde);
    d->pnlClientes->setFontColor(Qt::darkGray);
    d->grid->setFont(form->font());

    GridView *g = d->grid;
    g->setModel(d->modelTelemarketing);
    g->setReadOnly(true);
    g->setRowSelect(true);
    if (TGlobal_Library *lib = TGlobal_Library::instance())
        g->applyStyleSheet(lib->Default2());
    g->filter()->setCaseInsensitive(true);
    g->addBand(QString(), 24);
    g->addBand(QStringLiteral("Agendamento"));
    g->addBand(QStringLiteral("Atendimento"));
    g->addBand(QString());
    g->addBand(QStringLiteral("Última Compra"));
    g->addBand(QString());
    auto coluna = [g](const QString &campo, const QString &titulo, int banda, int largura) {
        GridColumn *c = g->addColumn(campo, titulo, banda);
        c->setObjectName(QStringLiteral("col") + campo.toUpper());
        c->setWidth(largura);
        return c;
    };
    GridColumn *legenda = coluna(QStringLiteral("LEGENDA"), QString(), 0, 24);
    legenda->setImages({
        {QStringLiteral("VR"), iconeLegenda(Qt::blue, QStringLiteral("V"))},
        {QStringLiteral("SV"), iconeLegenda(kOuro, QStringLiteral("S"))},
        {QStringLiteral("AT"), iconeLegenda(kRoxo, QStringLiteral("!"))},
        {QStringLiteral("AG"), iconeLegenda(kVerde, QStringLiteral("A"))},
        {QStringLiteral("BL"), iconeLegenda(Qt::red, QStringLiteral("B"))},
        {QStringLiteral("NH"), iconeLegenda(Qt::darkGray, QStringLiteral("-"))},
    });
    coluna(QStringLiteral("DATA_AGENDA"), QStringLiteral("Data"), 1, 80)->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    coluna(QStringLiteral("HORA_AGENDA"), QStringLiteral("Hora"), 1, 50);
    coluna(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 1, 30)->setVisible(false);
    coluna(QStringLiteral("STATUS"), QStringLiteral("Status"), 1, 60)->setVisible(false);
    coluna(QStringLiteral("NOME_AGENTE_AGENDA"), QStringLiteral("Agente"), 1, 100)->setVisible(false);
    coluna(QStringLiteral("HORA_ATENDIMENTO"), QStringLiteral("Hora"), 2, 100);
    coluna(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Cliente"), 3, 60);
    coluna(QStringLiteral("NOME_FANTASIA"), QStringLiteral("Nome Fantasia"), 3, 200)->setSummary(SummaryKind::Count, QStringLiteral("0"));
    coluna(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 3, 220)->setSummary(SummaryKind::Count, QStringLiteral("0"));
    coluna(QStringLiteral("CGC"), QStringLiteral("CNPJ"), 3, 115);
    coluna(QStringLiteral("TELEFONE"), QStringLiteral("Telefone"), 3, 105);
    coluna(QStringLiteral("NOME_CONTATO"), QStringLiteral("Contato"), 3, 90);
    coluna(QStringLiteral("LIMITE_CREDITO"), QStringLiteral("Limite Crédito"), 3, 95)
        ->setDisplayFormat(QStringLiteral("#,###,###,##0.00"));
    coluna(QStringLiteral("ULTIMA_COMPRA"), QStringLiteral("Data"), 4, 80)->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    coluna(QStringLiteral("DIAS_ULTIMA_COMPRA"), QStringLiteral("Dias"), 4, 40);
    coluna(QStringLiteral("NOME_AGENTE_ULTIMA_COMPRA"), QStringLiteral("Agente"), 4, 100);
    coluna(QStringLiteral("DESC_TIPO_CLIENTE"), QStringLiteral("Tipo Cliente"), 5, 110);
    coluna(QStringLiteral("DESC_REGIAO_VENDA"), QStringLiteral("Região Venda"), 5, 130);
    coluna(QStringLiteral("DESC_CIDADE"), QStringLiteral("Cidade"), 5, 120);
    coluna(QStringLiteral("DATA_AGENDA_FILTRO"), QStringLiteral("Data Filtro"), 5, 80)->setVisible(false);
    g->setFooterVisible(true);
    GridStyle cabecalho;
    cabecalho.name = QStringLiteral("BandaDestaque");
    cabecalho.background = QColor(250, 245, 228);
    cabecalho.textColor = QColor(0, 128, 128);
    cabecalho.font = g->font();
    cabecalho.font.setBold(true);
    g->setBandHeaderStyle(1, cabecalho);
    g->setBandHeaderStyle(4, cabecalho);
    aplicaEscopoClientes();
    g->setCustomDrawCell([this](int row, const QString &, CellStyle &style) {
        // cxGrid2DBBandedTableView1CustomDrawCell (the selected row keeps the grid's selection colours)
        DataSet *ds = d->CDS_Telemarketing;
        if (d->colTipo < 0 || row < 0 || row >= ds->recordCount())
            return;
        const QString tipo = ds->value(row, d->colTipo).toString();
        if (tipo == u"A" || tipo == u"C")
            style.textColor = kVerde;
        else if (tipo == u"B")
            style.textColor = kRoxo;
        else if (tipo == u"L")
            style.textColor = kOuro;
        else if (tipo == u"M")
            style.textColor = Qt::blue;
        else
            style.textColor = Qt::black;
        if (tipo != u"L" && tipo != u"M" && d->colStatus >= 0
            && ds->value(row, d->colStatus).toString() == u"Bloqueado")
            style.textColor = Qt::red;
    });

    // the legend under the grid
    const std::pair<QLabel *, QColor> legendas[] = {
        {ui.lblLegendaAtrasadoCor, kRoxo},   {ui.lblLegendaAgendadosCor, kVerde},
        {ui.lblLegendaVendaCor, Qt::blue},   {ui.lblLegendaAtendimentoCor, kOuro},
        {ui.lblLegendaBloqueadosCor, Qt::red},
    };
    for (const auto &[circulo, cor] : legendas)
        circulo->setPixmap(bolinha(cor));

    // the selected row of the queue
    connect(g, &GridView::currentRowChanged, this, [this](int row) {
        if (row >= 0 && d->CDS_Telemarketing->active() && row < d->CDS_Telemarketing->recordCount()
            && d->CDS_Telemarketing->currentRow() != row)
            d->CDS_Telemarketing->setCurrentRow(row);
    });

    // ---- the rest of the creation logic
    LimpaClausulaIn(91);
    if (d->listaDeComponentesFiltro.isEmpty()) {
        for (QCheckBox *c : {d->ckbAgendados, d->ckbAtrasados, d->ckbSemAgenda, d->ckbVendas, d->ckbSemVendas})
            d->listaDeComponentesFiltro.append({c->objectName(), c});
    }
}

// ===========================================================================
// Show and close

void TF_Telemarketing::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    d->fechado = false;
    protegido(this, [this] { preparaExibicao(); });
}

void TF_Telemarketing::preparaExibicao()
{
    // credit requests
    d->Q_ValidaUsuario->close();
    d->Q_ValidaUsuario->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(RetornaEmpresa().toLongLong());
    d->Q_ValidaUsuario->open();
    d->B_SolicitaCredito->setVisible(false);
    d->B_SolicitaCredito->setEnabled(false);
    if (!d->Q_ValidaUsuario->isEmpty()
        && d->Q_ValidaUsuario->fieldByName(QStringLiteral("ATIVAR_CONTROLE_ANALI_CREDITO")).asInteger() == 1) {
        d->B_SolicitaCredito->setVisible(true);
        // enabled with the credit request window, once it is there
    }
    d->Q_ValidaUsuario->close();

    d->ckbMeusClientes->setChecked(true);
    ckbEscopoClick(false);

    d->dataAtual = RetornaDataServidor().date();
    d->diaSemanaAtual = diaDaSemana(d->dataAtual);

    d->PageControl1->setActivePage(QStringLiteral("TabClientes"));
    d->CDS_Empresa->close();
    d->CDS_Empresa->open();
    d->DBLookupComboBox1->clear();
    for (int r = 0; r < d->CDS_Empresa->recordCount(); ++r) {
        d->DBLookupComboBox1->addItem(d->CDS_Empresa->value(r, d->CDS_Empresa->fieldByName(QStringLiteral("Razão Social")).index()).toString(),
                                      d->CDS_Empresa->value(r, d->CDS_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).index()));
    }
    const QVariant empresa = RetornaEmpresa();
    const int indice = d->DBLookupComboBox1->findData(empresa.toLongLong());
    d->DBLookupComboBox1->setCurrentIndex(indice >= 0 ? indice : (d->DBLookupComboBox1->count() ? 0 : -1));
    if (d->DBLookupComboBox1->currentIndex() >= 0)
        d->CDS_Empresa->locate(QStringLiteral("CODIGO_EMPRESA"), d->DBLookupComboBox1->currentData());

    d->ComboBoxPesquisa->setCurrentIndex(pqData);
    d->Panel22->setVisible(true);
    d->pnlPequisa->setVisible(false);
    CarregaParametroCallcenter();

    d->B_Perfil->setEnabled(false);
    d->B_Iniciar->setEnabled(false);

    // Maximised; a screen too small for the strip and the dashboard gets the
    // window at its smallest size instead of squeezing them.
    const QSize minimo = minimumSizeHint();
    const QRect tela = screen() ? screen()->availableGeometry() : QRect();
    if (tela.isEmpty() || (tela.width() >= minimo.width() && tela.height() >= minimo.height()))
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        resize(size().expandedTo(minimo));

    PersisteFiltros(u'L', this, d->listaDeComponentesFiltro);

    if (d->Edit2->isVisible() && d->Edit2->isEnabled())
        d->Edit2->setFocus();
    AjustaColunaNomeCliente(d->ComboBoxPesquisa->currentIndex());
    MontaSemana(Semana::Atual);

    AtualizaClientes();
    d->grid->setBandWidth(0, 24);
    if (GridColumn *c = d->grid->column(QStringLiteral("LEGENDA")))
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
    d->TimerControlaClick->stop();
    try {
        d->CDS_Telemarketing->close();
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
    if (!d->pnlEspacamento || !d->pnlClientes)
        return;
    const int largura = (d->pnlClientes->width() - 866) / 2;
    d->pnlEspacamento->setFixedWidth(qMax(0, largura));
}

// ===========================================================================
// Company and call-centre parameters

void TF_Telemarketing::abreParametroCRM(bool reabrir)
{
    if (d->Q_parametroCRM->active() && !reabrir)
        return;
    d->Q_parametroCRM->close();
    QVariant empresa = d->DBLookupComboBox1->currentData();
    if (!empresa.isValid())
        empresa = RetornaEmpresa();
    d->Q_parametroCRM->paramByName(QStringLiteral("p_codigo_empresa")).setAsInteger(empresa.toLongLong());
    d->Q_parametroCRM->open();
}

QString TF_Telemarketing::ParametroCallcenterTipoVisualizacao()
{
    abreParametroCRM(false);
    if (d->Q_parametroCRM->isEmpty())
        return QStringLiteral("T");
    return d->Q_parametroCRM->fieldByName(QStringLiteral("TIPO_VISUALIZACAO")).asString();
}

int TF_Telemarketing::permiteFinalizarVendaSemFecharPedido()
{
    abreParametroCRM(false);
    if (d->Q_parametroCRM->isEmpty())
        return 0;
    return d->Q_parametroCRM->fieldByName(QStringLiteral("PERMITIR_SALVAR_PED_SEM_FECHAR")).asInteger();
}

int TF_Telemarketing::F_Busca_Ocorrencia_Cancelamento()
{
    abreParametroCRM(false);
    if (d->Q_parametroCRM->isEmpty())
        return 0;
    return d->Q_parametroCRM->fieldByName(QStringLiteral("ID_TIPO_OCORRENCIACANCELAMENTO")).asInteger();
}

void TF_Telemarketing::CarregaParametroCallcenter()
{
    abreParametroCRM(true);
    const int todos = d->Q_parametroCRM->isEmpty()
                          ? 0
                          : d->Q_parametroCRM->fieldByName(QStringLiteral("VISUALIZAR_TODOS_CLIENTES")).asInteger();
    if (todos != 0) {
        d->ckbTodosClientes->setVisible(true);
        d->ckbMeusClientes->setEnabled(true);
    } else {
        if (d->ckbTodosClientes->isChecked()) {
            d->ckbTodosClientes->setChecked(false);
            ckbEscopoClick(true);
        }
        d->ckbTodosClientes->setVisible(false);
        d->ckbMeusClientes->setEnabled(false);
    }
}

void TF_Telemarketing::AjustaColunaNomeCliente(int indice)
{
    GridColumn *fantasia = d->grid->column(QStringLiteral("NOME_FANTASIA"));
    GridColumn *razao = d->grid->column(QStringLiteral("RAZAO_SOCIAL"));
    if (!fantasia || !razao)
        return;
    bool mostraFantasia;
    if (indice == pqNomeFantasia) {
        mostraFantasia = true;
    } else if (indice == pqRazaoSocial) {
        mostraFantasia = false;
    } else {
        QString tipo = QStringLiteral("F");
        if (d->CDS_Empresa->active() && !d->CDS_Empresa->isEmpty())
            tipo = d->CDS_Empresa->fieldByName(QStringLiteral("TIPO_NOME_CLIENTE")).asString();
        mostraFantasia = tipo != u"R";
    }
    fantasia->setVisible(mostraFantasia);
    razao->setVisible(!mostraFantasia);
}

// ===========================================================================
// The queue

void TF_Telemarketing::AtualizaClientes()
{
    QDate segunda = QDate::fromString(d->dias[2].data->caption(), kFormatoData);
    if (!segunda.isValid())
        segunda = d->dataAtual;
    d->V_DataInicioSemana = segunda;

    ClientDataSet *cds = d->CDS_Telemarketing;
    cds->close();
    const int meus = d->ckbMeusClientes->isChecked() ? 1 : 0;
    cds->paramByName(QStringLiteral("MEUS_CLIENTES")).setAsInteger(meus);
    cds->paramByName(QStringLiteral("P_TIPO_VISUALIZACAO")).setAsString(ParametroCallcenterTipoVisualizacao());
    cds->paramByName(QStringLiteral("P_DATA_INICIO_SEMANA")).setAsDate(d->V_DataInicioSemana);

    // the grid steps aside while loading: the panel behind it shows the waiting text
    d->grid->hide();
    d->pnlClientes->repaint();
    // one refresh of the grid for the whole reload
    cds->disableControls();
    try {
        cds->open();
        d->ultimaCargaMeusClientes = meus;
        cds->setFiltered(false);
    } catch (...) {
        cds->enableControls();
        d->grid->show();
        throw;
    }

    const bool temLinhas = !cds->isEmpty();
    d->B_Perfil->setEnabled(kAcoesDeAtendimento && temLinhas);
    d->B_Iniciar->setEnabled(kAcoesDeAtendimento && temLinhas);
    aplicaEscopoClientes();
    if (d->ckbMeusClientes->isChecked())
        d->grid->filter()->clear();

    AtualizaContadores();
    cds->enableControls();
    d->grid->show();
    AtualizaVendasHoje();
}

void TF_Telemarketing::aplicaEscopoClientes()
{
    const bool todos = d->ckbTodosClientes->isChecked();
    if (GridColumn *agente = d->grid->column(QStringLiteral("NOME_AGENTE_AGENDA")))
        agente->setVisible(todos);
    d->grid->setBandWidth(1, todos ? 280 : 180);
}

void TF_Telemarketing::FiltraClientes(const QDate &dia)
{
    const QString texto = d->Edit2->text().trimmed();
    const bool atendimento = !texto.isEmpty() || dia == d->dataAtual;
    if (d->grid->isBandVisible(2) != atendimento) // the grid lays itself out again on every change
        d->grid->setBandVisible(2, atendimento);

    QStringList tipos;
    if (d->ckbAgendados->isChecked())
        tipos << QStringLiteral("'A'");
    if (d->ckbAtrasados->isChecked())
        tipos << QStringLiteral("'B'");
    if (d->ckbSemAgenda->isChecked())
        tipos << QStringLiteral("'N'") << QStringLiteral("'C'");
    if (d->ckbVendas->isChecked())
        tipos << QStringLiteral("'M'") << QStringLiteral("'X'") << QStringLiteral("'Z'");
    if (d->ckbSemVendas->isChecked())
        tipos << QStringLiteral("'L'");
    if (tipos.isEmpty())
        tipos << QStringLiteral("'0'");

    QString filtro = QStringLiteral("TIPO IN (") + tipos.join(u',') + u')';
    if (texto.isEmpty())
        filtro += QStringLiteral(" AND DATA_AGENDA_FILTRO = '") + dia.toString(kFormatoData) + u'\'';
    ClientDataSet *cds = d->CDS_Telemarketing;
    if (!cds->active())
        return;
    if (cds->filter() == filtro && cds->filtered())
        return;
    cds->setFilter(filtro);
    cds->setFiltered(true);
}

void TF_Telemarketing::AtualizaContadores()
{
    ClientDataSet *cds = d->CDS_Telemarketing;
    const bool todos = !d->ckbMeusClientes->isChecked();
    auto contadores = [&](int atrasados, int agendados, int negativados, int faltaAtender) {
        d->lblAtrasados->setText(QString::number(atrasados));
        d->lblAgendados->setText(QString::number(agendados));
        d->lblNegativados->setText(QString::number(negativados));
        d->lblFaltaAtender->setText(QString::number(faltaAtender));
    };
    auto contadoresDaLinha = [&] {
        const QString p = todos ? QStringLiteral("T_") : QString();
        contadores(cds->fieldByName(p + QStringLiteral("QTDE_ATRASADOS_DATA")).asInteger(),
                   cds->fieldByName(p + QStringLiteral("QTDE_AGENDAMENTO_DATA")).asInteger(),
                   cds->fieldByName(p + QStringLiteral("QTDE_NEGATIVADOS_DATA")).asInteger(),
                   cds->fieldByName(p + QStringLiteral("FALTA_ATENDER")).asInteger());
    };

    if (cds->active())
        cds->setFiltered(false);
    // counters of today; no row grouped under today shows 0
    contadores(0, 0, 0, 0);
    bool hojeNaSemana = false;
    for (int k = 1; k <= 7; ++k) {
        const QDate dia = DataDiaSemana(k);
        int quantidade = 0;
        if (cds->active() && !cds->isEmpty()
            && cds->locate(QStringLiteral("DATA_AGENDA_FILTRO"), QDateTime(dia, QTime(0, 0)))) {
            quantidade = cds->fieldByName(todos ? QStringLiteral("T_QTDE_AGENDAMENTO_DATA")
                                                : QStringLiteral("QTDE_AGENDAMENTO_DATA"))
                             .asInteger();
            if (dia == d->dataAtual)
                contadoresDaLinha();
        }
        if (dia == d->dataAtual)
            hojeNaSemana = true;
        d->dias[k].contagem->setCaption(QString::number(quantidade));
        pintaDia(k, false, quantidade);
        d->dias[k].painel->setEnabled(dia >= d->dataAtual);
    }
    if (!hojeNaSemana && cds->active() && !cds->isEmpty()
        && cds->locate(QStringLiteral("DATA_AGENDA_FILTRO"), QDateTime(d->dataAtual, QTime(0, 0))))
        contadoresDaLinha();
    if (cds->active() && !cds->isEmpty())
        cds->first();

    if (semanaAtualExibida()) {
        // the day that was selected stays selected; otherwise today
        int dia = d->btnSemanaSelecionado;
        if (dia < 1 || !d->dias[dia].painel->isEnabled())
            dia = d->diaSemanaAtual;
        d->btnSemanaSelecionado = 0;
        SelecionaDiaSemana(dia);
    } else {
        d->btnSemanaSelecionado = 0;
        FiltraClientes(kDiaNenhumContadores);
    }
}

void TF_Telemarketing::AtualizaVendasHoje()
{
    d->Q_CardHOJE->close();
    QVariant empresa = d->DBLookupComboBox1->currentData();
    if (!empresa.isValid())
        empresa = RetornaEmpresa();
    d->Q_CardHOJE->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(empresa.toLongLong());
    d->Q_CardHOJE->open();
    if (d->Q_CardHOJE->isEmpty())
        d->lblVendas->setText(QStringLiteral("0"));
    else
        d->lblVendas->setText(QString::number(d->Q_CardHOJE->fieldByName(QStringLiteral("TOTAL_VENDAS_DIA")).asInteger()));
    d->Q_CardHOJE->close();
}

// ===========================================================================
// Filter boxes

void TF_Telemarketing::ckbEscopoClick(bool todos)
{
    if (todos)
        SetCheckedSemEvento(!d->ckbTodosClientes->isChecked(), d->ckbMeusClientes);
    else
        SetCheckedSemEvento(!d->ckbMeusClientes->isChecked(), d->ckbTodosClientes);
    aplicaEscopoClientes();
    if (d->ckbMeusClientes->isChecked())
        d->grid->filter()->clear();
    if ((d->ckbTodosClientes->isChecked() && d->ultimaCargaMeusClientes == 1)
        || (d->ckbMeusClientes->isChecked() && d->ultimaCargaMeusClientes == 0))
        AtualizaClientes();
    else
        AtualizaContadores();
}

void TF_Telemarketing::ckbFiltroClick(QObject *Sender)
{
    const bool programacao = Sender == d->ckbAgendados || Sender == d->ckbAtrasados || Sender == d->ckbSemAgenda;
    if (programacao && !d->ckbAgendados->isChecked() && !d->ckbAtrasados->isChecked() && !d->ckbSemAgenda->isChecked())
        SetCheckedSemEvento(true, Sender == d->ckbSemAgenda ? d->ckbAgendados : d->ckbSemAgenda);
    d->TimerConsulta->stop();
    d->TimerConsulta->start();
}

void TF_Telemarketing::TimerConsultaTimer()
{
    d->TimerConsulta->stop();
    FiltraClientes(dataSelecionada());
}

QDate TF_Telemarketing::dataSelecionada() const
{
    return d->btnSemanaSelecionado >= 1 ? DataDiaSemana(d->btnSemanaSelecionado) : kDiaNenhum;
}

// ===========================================================================
// Weekly strip

QDate TF_Telemarketing::DataDiaSemana(int dia) const
{
    if (dia < 1 || dia > 7)
        return d->dataAtual;
    const QDate data = QDate::fromString(d->dias[dia].data->caption(), kFormatoData);
    return data.isValid() ? data : RetornaDataServidor().date();
}

bool TF_Telemarketing::semanaAtualExibida() const
{
    return DataDiaSemana(1) == d->dataAtual.addDays(1 - d->diaSemanaAtual);
}

void TF_Telemarketing::pintaDia(int dia, bool selecionado, int quantidade)
{
    Private::Dia &p = d->dias[dia];
    if (selecionado) {
        p.painel->setBevel(Panel::Bevel::None);
        p.painel->setColor(Qt::blue);
        for (Panel *n : {p.nome, p.data, p.qtde})
            n->setColor(kAmareloClaro);
        p.contagem->setColor(Qt::blue);
    } else {
        p.painel->setColor(Qt::black);
        for (Panel *n : {p.nome, p.data, p.qtde})
            n->setColor(Qt::white);
        p.contagem->setColor(quantidade <= 0 ? kCinzaClaro : kCinza);
    }
}

void TF_Telemarketing::MontaSemana(Semana modo)
{
    const QDate domingoAtual = d->dataAtual.addDays(1 - d->diaSemanaAtual);
    switch (modo) {
    case Semana::Atual:
        for (int k = 1; k <= 7; ++k)
            d->dias[k].data->setCaption(d->dataAtual.addDays(k - d->diaSemanaAtual).toString(kFormatoData));
        d->btnSemanaSelecionado = 0;
        SelecionaDiaSemana(d->diaSemanaAtual);
        d->btnSemanaAnterior->setEnabled(false);
        break;
    case Semana::Proxima:
        for (int k = 1; k <= 7; ++k)
            d->dias[k].data->setCaption(DataDiaSemana(k).addDays(7).toString(kFormatoData));
        d->btnSemanaAnterior->setEnabled(true);
        d->btnSemanaSelecionado = 0;
        FiltraClientes(kDiaNenhum);
        break;
    case Semana::Anterior:
        for (int k = 1; k <= 7; ++k)
            d->dias[k].data->setCaption(DataDiaSemana(k).addDays(-7).toString(kFormatoData));
        if (DataDiaSemana(1) != domingoAtual) {
            d->btnSemanaSelecionado = 0;
            FiltraClientes(kDiaNenhum);
            d->btnSemanaAnterior->setEnabled(true);
        } else {
            d->btnSemanaAnterior->setEnabled(false);
            d->btnSemanaSelecionado = 0;
            SelecionaDiaSemana(d->diaSemanaAtual);
        }
        break;
    }
}

void TF_Telemarketing::SelecionaDiaSemana(int dia)
{
    if (dia < 1 || dia > 7)
        return;
    Private::Dia &p = d->dias[dia];
    if (d->btnSemanaSelecionado >= 1 && p.painel->color() == QColor(Qt::blue)) {
        d->dias[d->btnSemanaSelecionado].painel->setBevel(Panel::Bevel::None);
        return;
    }
    if (d->btnSemanaSelecionado >= 1) {
        const int anterior = d->btnSemanaSelecionado;
        pintaDia(anterior, false, d->dias[anterior].contagem->caption().toInt());
    }
    d->btnSemanaSelecionado = dia;
    pintaDia(dia, true, 0);
    FiltraClientes(DataDiaSemana(dia));
}

void TF_Telemarketing::diaClick(int dia)
{
    if (d->dias[dia].painel->isEnabled())
        SelecionaDiaSemana(dia);
    d->V_SemanaSelecionada = dia;
}

void TF_Telemarketing::diaMouseDown(int dia)
{
    d->dias[dia].painel->setBevel(Panel::Bevel::Lowered);
}

void TF_Telemarketing::diaMouseMove(int dia, bool dentro)
{
    Panel *painel = d->dias[dia].painel;
    if (dentro && d->diaSobMouse != dia) {
        d->diaSobMouse = dia;
        if (painel->isEnabled() && d->btnSemanaSelecionado != dia)
            painel->setBevel(Panel::Bevel::Raised);
    } else if (!dentro && d->diaSobMouse == dia) {
        d->diaSobMouse = 0;
        if (painel->isEnabled())
            painel->setBevel(Panel::Bevel::None);
    }
}

void TF_Telemarketing::btnSemanaClick(bool proxima)
{
    SpeedButton *botao = proxima ? d->btnProximaSemana : d->btnSemanaAnterior;
    if (!proxima)
        d->V_SemanaSelecionada = d->diaSemanaAtual;
    if (!botao->isEnabled())
        return;
    if (d->TimerControlaClickTag == 1) {
        MontaSemana(proxima ? Semana::Proxima : Semana::Anterior);
        AtualizaClientes();
    }
    d->TimerControlaClick->stop();
    d->TimerControlaClick->start();
    d->TimerControlaClickTag = 2;
    d->TimerControlaClick->setProperty("tag", 2);
}

void TF_Telemarketing::TimerControlaClickTimer()
{
    d->TimerControlaClickTag = 1;
    d->TimerControlaClick->setProperty("tag", 1);
    d->TimerControlaClick->stop();
}

// ===========================================================================
// Search

void TF_Telemarketing::ComboBoxPesquisaChange()
{
    const int campo = d->ComboBoxPesquisa->currentIndex();
    if (campo == pqData) {
        d->Panel22->setVisible(true);
        d->pnlPequisa->setVisible(false);
        {
            const QSignalBlocker bloqueio(d->Edit2);
            d->Edit2->clear();
        }
        MontaSemana(Semana::Atual);
        AtualizaContadores();
        AjustaColunaNomeCliente(pqData);
        GridFilter *f = d->grid->filter();
        f->beginUpdate();
        f->clear();
        f->setActive(false);
        f->endUpdate();
        FiltraClientes(d->dataAtual);
    } else {
        d->Panel22->setVisible(false);
        d->pnlPequisa->setVisible(true);
        AjustaColunaNomeCliente(campo);
        d->Edit2->clear();
        d->Edit2->setFocus();
    }
}

void TF_Telemarketing::SpBVoltarClick()
{
    d->ComboBoxPesquisa->setCurrentIndex(pqData);
    ComboBoxPesquisaChange();
}

void TF_Telemarketing::btnLimparPesquisaClick()
{
    d->Edit2->clear();
    MontaSemana(Semana::Atual);
    AtualizaContadores();
}

void TF_Telemarketing::Edit2Change()
{
    const QString texto = d->Edit2->text();
    // Typing the first character drops the day from the filter, erasing the
    // last one brings it back; a text pasted at once must drop it as well, so
    // the filter follows the box on every change (it is only rebuilt when it
    // actually changes).
    FiltraClientes(d->dataAtual);
    switch (d->ComboBoxPesquisa->currentIndex()) {
    case pqCodigo:
        LocalizaRegistro(d->grid, QStringLiteral("CODIGO_CLIENTE"), int(FilterOperator::Equal), texto);
        break;
    case pqCnpj:
        LocalizaRegistro(d->grid, QStringLiteral("CGC"), int(FilterOperator::Like), texto);
        break;
    case pqNomeFantasia:
        LocalizaRegistro(d->grid, QStringLiteral("NOME_FANTASIA"), int(FilterOperator::Like), texto);
        break;
    case pqRazaoSocial:
        LocalizaRegistro(d->grid, QStringLiteral("RAZAO_SOCIAL"), int(FilterOperator::Like), texto);
        break;
    case pqAgenteUltimaCompra:
        LocalizaRegistro(d->grid, QStringLiteral("NOME_AGENTE_ULTIMA_COMPRA"), int(FilterOperator::Like), texto);
        break;
    case pqCidade:
        LocalizaRegistro(d->grid, QStringLiteral("DESC_CIDADE"), int(FilterOperator::Like), texto);
        break;
    default:
        break;
    }
}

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
