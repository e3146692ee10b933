/*
 * Runs the window of one customer call, from its opening to the recorded end. The caller sets the
 * query state before the window is shown; showing it loads permissions, profile, order header,
 * catalogue, items and distribution in guarded steps. The work is done by helper objects over one
 * shared data module, and the window passes clicks and dataset events on to them. A few flags
 * steer the rest: whether the opening is complete, whether the connection is lost or being
 * recovered, and whether the call has ended. Both the finish button and the window's close pass
 * through the replaceable encerraAtendimento hook.
 */
#include "service/TF_TelemarketingAtendimento.h"
#include "ui_TF_TelemarketingAtendimento.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "order/DMTelemarketingStatements.h"
#include "payment/TF_HistoricoTransacaoPagamentoCRM.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/LocaleFormats.h"
#include "platform/Decimal.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "service/AtendimentoStatements.h"
#include "framework/TNumEdit.h"
#include "service/CabecalhoPedido.h"
#include "service/CatalogoProdutos.h"
#include "service/DistribuicaoRede.h"
#include "service/FinalizacaoPedido.h"
#include "service/ItensPedido.h"
#include "service/PainelCreditoPedido.h"
#include "order/CreditoPedido.h"
#include "service/PerfilCliente.h"
#include "service/TF_TelemarketingDetalhesCliente.h"
#include "service/TF_TelemarketingFinalizar.h"
#include "service/TF_TelemarketingListaCortesProdutos.h"
#include "service/TF_TelemarketingUltimasComprasProduto.h"
#include "workbench/MinhasVendas.h"
#include "service/TF_TelemarketingTelefoneEntidade.h"
#include "platform/Variants.h"
#include "workbench/TF_Telemarketing.h"
#include "telephony/CallStateLabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolBar>

using namespace platform::data;
using platform::ui::LookupComboBox;
using platform::ui::MessageIcon;
using platform::ui::Panel;
using platform::ui::runGuarded;
using platform::ui::SpeedButton;

namespace {

// The two states compared with Query_State(): kInsert is a new order started by the call, kEdit a
// stored order opened again. The openers at the end of the file pass the same spellings, and the
// comparisons are exact.
const QString kInsert = QStringLiteral("Insert");
const QString kEdit = QStringLiteral("Edit");
const QString kAviso = QStringLiteral(".:Aviso:.");

// A question of the end of the call: Yes or No, No proposed.
bool confirma(const QString &pergunta, QWidget *janela)
{
    // Only an explicit Yes gives true; whatever else the message box returns counts as a refusal,
    // so callers can abandon the step by returning false.
    return platform::ui::showMessage({.text = pergunta,
                                      .title = QStringLiteral("Confirmação"),
                                      .icon = MessageIcon::Question,
                                      .buttons = QMessageBox::Yes | QMessageBox::No,
                                      .defaultButton = QMessageBox::No},
                                     janela)
           == QMessageBox::Yes;
}

} // namespace

// Holds the generated form and plain pointers to the parts built by FormCreate and
// montaBarraFerramentas. The pointers are null until then, and most widgets are released by their
// Qt parent; the destructor deletes explicitly just the parts whose order matters.
struct TF_TelemarketingAtendimento::Private
{
    Ui::TF_TelemarketingAtendimento ui;
    QTimer *Timer1 = nullptr;
    QLabel *lblRelogio = nullptr;
    Panel *pnlAtendimentoEmAndamento = nullptr;
    Panel *pnlBtnFinalizar = nullptr;
    Panel *pnlNumeroPedido = nullptr;
    platform::ui::DBLabel *DBTextNumeroPedido = nullptr;
    SpeedButton *B_Registrar = nullptr;
    SpeedButton *B_Cortes = nullptr;
    SpeedButton *btnUltimasCompras = nullptr;
    SpeedButton *B_Finalizar = nullptr;
    // ToolButton1 and ToolButton2 are fixed gaps 8 pixels wide; ToolButton3 starts the same way
    // but is allowed to grow.
    QWidget *ToolButton1 = nullptr;
    QWidget *ToolButton2 = nullptr;
    QWidget *ToolButton3 = nullptr;
    QHash<QWidget *, QAction *> acoes; // the tool bar's action of each of its widgets

    TF_TelemarketingTelefoneEntidade *contatos = nullptr;
    CabecalhoPedido *cabecalho = nullptr; // the order header
    PerfilCliente *perfil = nullptr; // the "Perfil" tab
    CatalogoProdutos *catalogo = nullptr; // the "Atendimento" tab
    ItensPedido *itens = nullptr;         // the order's items ("&Produtos")
    PainelCreditoPedido *painelCredito = nullptr; // beside the order summary
    DistribuicaoRede *distribuicao = nullptr; // the network distribution ("Distribuição Rede")

    // Copied from the credit panel's result, first by the opening and then again by each
    // atualizaCreditoCliente.
    int IgnorarLimiteCreditoMatriz = 0;
};

TF_TelemarketingAtendimento::TF_TelemarketingAtendimento(TF_Telemarketing &workbench)
    : TCF_Global_Form7(&workbench), d(std::make_unique<Private>()), m_workbench(workbench)
{
    setObjectName(QStringLiteral("F_TelemarketingAtendimento"));
    setWindowTitle(QStringLiteral("Atendimento"));
    // Both hooks receive the window as an argument, so a replacement needs no capture of it. The
    // picture gallery replaces this one with a function that returns true, which lets the window
    // close without the question or the occurrence dialog.
    encerraAtendimento = [](TF_TelemarketingAtendimento &w) { return w.encerraAtendimentoPadrao(); };
    finalizaPedidoComItens = [](TF_TelemarketingAtendimento &w) { return FinalizacaoPedido(w).encerraComItens(); };
    FormCreate();
}

// Takes the window apart in a fixed order: clock, distribution, items, header, catalogue,
// contacts, data module. Deleting a QObject by hand also takes it off its parent's list, so Qt
// does not delete it a second time when the base class goes.
TF_TelemarketingAtendimento::~TF_TelemarketingAtendimento()
{
    // FormDestroy: nothing of the call's end may fail the closing
    try {
        if (d->Timer1)
            d->Timer1->stop();
        // the catalogue and the items work on the data module: they go first
        delete d->distribuicao;
        d->distribuicao = nullptr;
        delete d->itens;
        d->itens = nullptr;
        delete d->cabecalho;
        d->cabecalho = nullptr;
        // The items and the header were built with a reference to the catalogue, so it may go only
        // after both of them.
        delete d->catalogo;
        d->catalogo = nullptr;
        delete d->contatos;
        d->contatos = nullptr;
        delete m_dm;
        m_dm = nullptr;
    } catch (const std::exception &) {
    }
}

// ---------------------------------------------------------------------------
// creation

void TF_TelemarketingAtendimento::FormCreate()
{
    // The data module comes first because the profile, the catalogue and the credit panel all
    // receive its pointer in their constructors.
    m_dm = new TDMTelemarketing(this);
    d->contatos = new TF_TelemarketingTelefoneEntidade(this);

    setUpForm(d->ui);
    Ui::TF_TelemarketingAtendimento &ui = d->ui;

    // a connection lost during the call: the window says so, holds the
    // order's work and reads the order back once the connection reopens
    if (TGlobal_Library *global = TGlobal_Library::instance()) {
        platform::data::Connection *conexao = global->DBXConnection();
        // The two signals drive the lost state: `lost` holds the work at once, while `opened` only
        // schedules the recovery. Without a global library instance neither is connected.
        connect(conexao, &platform::data::Connection::lost, this, &TF_TelemarketingAtendimento::entraConexaoPerdida);
        connect(conexao, &platform::data::Connection::opened, this, &TF_TelemarketingAtendimento::conexaoReaberta);
    }
    connect(ui.btnTentarNovamente, &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { recuperaConexao(); }); });

    // Has to run before the order number is bound to its data source below, because
    // DBTextNumeroPedido is created in there.
    montaBarraFerramentas();

    m_permiteResize = true;
    setBorderStyle(BorderStyle::Sizeable);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Starts at 0, meaning not ignored, until the profile step of the opening brings the
    // customer's value.
    d->IgnorarLimiteCreditoMatriz = 0;

    // the call clock and the catalogue's filter delay
    d->Timer1 = new QTimer(this);
    d->Timer1->setObjectName(QStringLiteral("Timer1"));
    d->Timer1->setInterval(1000);
    connect(d->Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // the order number on the tool bar
    d->DBTextNumeroPedido->setDataSource(m_dm->source(QStringLiteral("DTS_Pedido")));

    // the customer's profile on its tab
    ui.lblPerfilPendente->hide();
    d->perfil = new PerfilCliente(m_dm, false, ui.tabPerfil);
    ui.tabPerfil->layout()->addWidget(d->perfil);
    if (auto *box = qobject_cast<QBoxLayout *>(ui.tabPerfil->layout()))
        box->setStretchFactor(d->perfil, 1);
    // the catalogue on the "Atendimento" tab, the items on "&Produtos"
    d->catalogo = new CatalogoProdutos(m_dm, ui.pnlCatalogo);
    d->catalogo->setObjectName(QStringLiteral("catalogoProdutos"));
    ui.pnlCatalogo->layout()->addWidget(d->catalogo);
    // the order header over the header panel and the order's tabs
    d->cabecalho = new CabecalhoPedido(*this, ui, *d->catalogo);
    // The flag is read through the header on each call, not copied here, so the catalogue sees
    // later changes. The header must therefore exist whenever the catalogue asks.
    d->catalogo->setNegociacaoMix([this] { return d->cabecalho->vExibirQtdeNegociadaMixProduto; });
    d->itens = new ItensPedido(*this, *d->catalogo, ui.TabSheetItensPedido, ui.grpQtdeNegociada);
    connect(ui.edtQuantidadePrevista, &QLineEdit::editingFinished, this,
            [this] { runGuarded(this, [this] { d->itens->edtQuantidadePrevistaExit(); }); });
    // the credit figures beside the order's data
    d->painelCredito = new PainelCreditoPedido(m_dm, ui.tabResumoPedido);
    // Position 0 puts the credit figures ahead of what the form already placed in this layout.
    ui.ly47->insertWidget(0, d->painelCredito);
    // the network distribution: its check box and its tab
    d->distribuicao = new DistribuicaoRede(*this, ui.pageControlDetalhePedido, ui.tabDistribuicaoRede,
                                           ui.ckbDistribuicaoRede);
    // Lends the distribution the stock check of the order's finalisation. A short-lived
    // FinalizacaoPedido is made for each check, so no state is kept between two of them.
    d->distribuicao->verificaSaldoEstoque = [this](const QString &item, double pedido, double produto, double quantidade) {
        return FinalizacaoPedido(*this).verificaSaldoEstoque(item, pedido, produto, quantidade);
    };

    // behaviour
    auto guarded = [this](void (TF_TelemarketingAtendimento::*handler)()) {
        // Turns a member function into a slot that runs inside runGuarded, so that an exception
        // does not escape into Qt's event loop. The inner lambda holds `this` and the handler by
        // value, which keeps it valid after FormCreate returns.
        return [this, handler] { runGuarded(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(ui.Label4, &QLabel::linkActivated, this, guarded(&TF_TelemarketingAtendimento::Label4Click));
    connect(ui.Label5, &QLabel::linkActivated, this, guarded(&TF_TelemarketingAtendimento::Label5Click));
    connect(ui.btnSituacaoPagamento, &QAbstractButton::clicked, this,
            guarded(&TF_TelemarketingAtendimento::btnSituacaoPagamentoClick));
    // Connected as the last step, when the parts that PageControl1Change uses all exist; a tab
    // change during the construction does not reach the handler.
    connect(ui.PageControl1, &QTabWidget::currentChanged, this, guarded(&TF_TelemarketingAtendimento::PageControl1Change));
}

// Creates the tool bar's widgets once and records the action of each one. Which of them show, and
// in what order, is settled later by ajustaBarraFerramentas, so the order of creation here is only
// a starting point.
void TF_TelemarketingAtendimento::montaBarraFerramentas()
{
    QToolBar *tb = ToolBar1();
    auto acrescenta = [this, tb](QWidget *w) {
        // The action returned by addWidget is kept because a QToolBar shows, hides and moves an
        // embedded widget through its action; calling setVisible on the widget itself would not do
        // it.
        d->acoes.insert(w, tb->addWidget(w));
        return w;
    };
    auto espaco = [](const char *nome, int largura) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(nome));
        w->setFixedWidth(largura);
        return w;
    };

    d->pnlAtendimentoEmAndamento = new Panel;
    d->pnlAtendimentoEmAndamento->setObjectName(QStringLiteral("pnlAtendimentoEmAndamento"));
    auto *ly = new QHBoxLayout(d->pnlAtendimentoEmAndamento);
    ly->setContentsMargins(8, 0, 8, 0);
    auto *titulo = new QLabel(QStringLiteral("Atendimento em Andamento"));
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    d->lblRelogio = new QLabel(QStringLiteral("00:00"));
    d->lblRelogio->setObjectName(QStringLiteral("lblRelogio"));
    QFont relogio = negrito;
    relogio.setPointSizeF(relogio.pointSizeF() * 1.4);
    d->lblRelogio->setFont(relogio);
    ly->addWidget(titulo);
    ly->addWidget(d->lblRelogio);
    // The customer's code is read here, during the construction, so the workbench must already
    // hold the customer of this call when the window is created.
    ly->addWidget(new telephony::CallStateLabel(m_workbench.codigo_cliente)); // the softphone's call, when placed
    acrescenta(d->pnlAtendimentoEmAndamento);
    d->ToolButton2 = acrescenta(espaco("ToolButton2", 8));

    // Captures acrescenta by reference, which is valid because this helper is used only inside
    // this method, while both are still alive.
    auto botao = [this, &acrescenta](const char *nome, const QString &texto, const QString &dica, const char *glifo) {
        auto *b = new SpeedButton;
        b->setObjectName(QLatin1String(nome));
        b->setCaption(texto);
        b->setHint(dica);
        b->setGlyph(glyph(QLatin1String(glifo)));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        acrescenta(b);
        return b;
    };
    d->B_Registrar = botao("B_Registrar", QStringLiteral("&Registrar Ocorrência"), QStringLiteral("Registrar Ocorrência"), "Novo");
    d->B_Cortes = botao("B_Cortes", QStringLiteral("&Cortes"), QStringLiteral("Cortes de Produtos"), "Pesquisa");
    d->btnUltimasCompras = botao("btnUltimasCompras", QStringLiteral("&Últimas Compras"),
                                 QStringLiteral("Últimas Compras do Produto"), "Pesquisa");
    d->ToolButton1 = acrescenta(espaco("ToolButton1", 8));

    d->pnlBtnFinalizar = new Panel;
    d->pnlBtnFinalizar->setObjectName(QStringLiteral("pnlBtnFinalizar"));
    auto *lyF = new QHBoxLayout(d->pnlBtnFinalizar);
    lyF->setContentsMargins(0, 0, 0, 0);
    d->B_Finalizar = new SpeedButton;
    d->B_Finalizar->setObjectName(QStringLiteral("B_Finalizar"));
    d->B_Finalizar->setCaption(QStringLiteral("&Finalizar"));
    d->B_Finalizar->setHint(QStringLiteral("Finalizar Atendimento"));
    d->B_Finalizar->setGlyph(glyph(QStringLiteral("OK")));
    d->B_Finalizar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    lyF->addWidget(d->B_Finalizar);
    acrescenta(d->pnlBtnFinalizar);
    // the stretch that puts the order number at the right edge of the window
    d->ToolButton3 = espaco("ToolButton3", 8);
    // espaco fixed the width, that is, both the minimum and the maximum. The maximum has to be
    // lifted again, or the Expanding policy would have no room to act.
    d->ToolButton3->setMinimumWidth(8);
    d->ToolButton3->setMaximumWidth(QWIDGETSIZE_MAX);
    d->ToolButton3->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    acrescenta(d->ToolButton3);

    d->pnlNumeroPedido = new Panel;
    d->pnlNumeroPedido->setObjectName(QStringLiteral("pnlNumeroPedido"));
    auto *lyN = new QHBoxLayout(d->pnlNumeroPedido);
    lyN->setContentsMargins(8, 0, 8, 0);
    lyN->addWidget(new QLabel(QStringLiteral("Pedido Nº")));
    d->DBTextNumeroPedido = new platform::ui::DBLabel;
    d->DBTextNumeroPedido->setObjectName(QStringLiteral("DBTextNumeroPedido"));
    d->DBTextNumeroPedido->setDataField(QStringLiteral("SEQUENCIAL_PEDIDO"));
    d->DBTextNumeroPedido->setFont(relogio);
    lyN->addWidget(d->DBTextNumeroPedido);
    acrescenta(d->pnlNumeroPedido);

    connect(d->B_Cortes, &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { B_CortesClick(); }); });
    connect(d->btnUltimasCompras, &QAbstractButton::clicked, this,
            [this] { runGuarded(this, [this] { btnUltimasComprasClick(); }); });
    connect(d->B_Finalizar, &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { B_FinalizarClick(); }); });
    // an end of the call that left the call going on may have closed a card
    // order whose link the service did not create: its payment situation
    // shows it waiting, with "Gerar Link"
    connect(d->B_Finalizar, &QAbstractButton::clicked, this, [this] {
        // Qt calls the slots of a signal in the order they were connected, so this one sees what
        // B_FinalizarClick left behind. It does nothing when the call has ended, or when the
        // connection is absent or lost and the situation could not be read.
        const platform::data::Connection *conexao = platform::data::Query::defaultConnection();
        if (!m_atendimentoFinalizado && conexao && !conexao->isLost())
            runGuarded(this, [this] { d->cabecalho->exibeSituacaoPagamento(); });
    });
    connect(d->B_Registrar, &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { B_RegistrarClick(); }); });
    // Stays off until ajustaBarraFerramentas knows the query state and whether the workbench has
    // an occurrence window.
    d->B_Registrar->setEnabled(false);
}

// ---------------------------------------------------------------------------
// state and opening

void TF_TelemarketingAtendimento::setQueryState(const QString &vQueryState, double vSequencialPedidoEdicao)
{
    if (!m_dm)
        return;
    // The order's key matters only in the Edit state; for a new order the argument is ignored and
    // callers pass 0. The window has to be told its state before it is shown, because FormShow
    // loads according to it.
    if (vQueryState == kEdit) {
        m_sequencialPedidoEdicao = vSequencialPedidoEdicao;
        m_dm->setSequencialPedidoAtendimento(vSequencialPedidoEdicao);
    }
    m_dm->setQuery_State(vQueryState);
}

double TF_TelemarketingAtendimento::codigoEmpresa() const
{
    // The current row of the workbench's company list wins. Only when that list is absent, closed
    // or empty is the session's company used, read once and then kept for the life of the window.
    ClientDataSet *empresas = m_workbench.CDS_Empresa();
    if (empresas && empresas->active() && !empresas->isEmpty())
        return empresas->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    // the company is the session's (set when it connects, by the host
    // between calls): it does not change while the call is open
    if (!m_empresaDaSessao)
        m_empresaDaSessao = RetornaEmpresa().toDouble();
    return *m_empresaDaSessao;
}

double TF_TelemarketingAtendimento::codigoCliente() const
{
    // The customer of the opened order takes precedence over the workbench's, which serves as the
    // fallback while CDS_ClientePedido is closed or empty.
    ClientDataSet *clientes = cds("CDS_ClientePedido");
    if (clientes->active() && !clientes->isEmpty())
        return clientes->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    return m_workbench.codigo_cliente;
}

ClientDataSet *TF_TelemarketingAtendimento::cds(const char *nome) const
{
    return m_dm->dataSet(QLatin1String(nome));
}

void TF_TelemarketingAtendimento::FormShow(QObject *Sender)
{
    TCF_Global_Form7::FormShow(Sender);
    d->Timer1->start();
    // Called once directly so that the clock shows a time at once and not after the first interval
    // of 1000 ms.
    Timer1Timer();
    m_atendimentoFinalizado = false;
    d->ui.PageControl1->setCurrentWidget(d->ui.tabAtendimento);

    // every step shows its own database error and the window still opens
    // (in its lost state when the connection went on the way)
    m_abrindo = true;
    carregaAtendimento();
    m_abrindo = false;
    // A reopening during the load was ignored because m_abrindo was set, so it is asked for again
    // here. Without this call a loss met while opening would wait for the operator to press the
    // retry button.
    if (m_conexaoPerdida)
        conexaoReaberta();
}

// What the window reads when it opens: permissions, the customer's profile
// and credit, the order header with the catalogue, the order datasets, the
// filters, the item grid and the network distribution.
void TF_TelemarketingAtendimento::carregaAtendimento()
{
    bool completa = true;
    // Runs one step and remembers whether any has failed. The work stands on the left of && on
    // purpose: with completa first, one failure would skip the later steps. If the second step
    // fails, the third still runs, and completa stays false to the end.
    auto passo = [this, &completa](const std::function<void()> &trabalho) { completa = runGuarded(this, trabalho) && completa; };

    passo([this] { lePermissoes(); });

    // Puts the company list on the order's company before anything else is read, because
    // codigoEmpresa() takes its value from the current row and the following steps pass it to
    // their queries.
    if (m_dm->Query_State() == kEdit) {
        ClientDataSet *empresas = m_workbench.CDS_Empresa();
        if (empresas && empresas->active())
            passo([&] { empresas->locate(QStringLiteral("CODIGO_EMPRESA"), m_workbench.empresa_selecionada); });
    }

    // the order header (with the catalogue's lists), then the order datasets
    passo([this] {
        // The customer's CGC comes from the current queue row; without an open queue or a row an
        // empty text is passed on.
        ClientDataSet *fila = m_workbench.CDS_Telemarketing();
        const QString cgc = fila && fila->active() && !fila->isEmpty() ? fila->fieldByName(QStringLiteral("CGC")).asString()
                                                                       : QString();
        const order::credito::PainelCredito painel = d->perfil->carregaPerfilAtendimento(
            m_workbench.codigo_cliente, codigoEmpresa(), cgc, m_workbench.cgc_matriz, m_sequencialPedidoEdicao);
        d->IgnorarLimiteCreditoMatriz = painel.ignorarLimiteCreditoMatriz;
        d->painelCredito->configura(painel.modoRede);
        // a network's order may be distributed over its stores
        d->ui.ckbDistribuicaoRede->setEnabled(painel.modoRede);
    });
    passo([this] {
        // These three share one step because each builds on the one before: the header is set up,
        // then the datasets are opened for it, then the items of an edited order are loaded. An
        // exception in one leaves out the rest of the three, but not the later steps.
        d->cabecalho->inicializaPedido();
        abreQuerys();
        d->itens->carregaItensEdicao();
    });

    passo([this] { ajustaBarraFerramentas(); });
    // the filter boxes as the operator left them (or as they start), applied
    // to the loaded catalogue
    passo([this] { PersisteFiltros(QLatin1Char('L'), this, d->catalogo->listaDeComponentesFiltro()); });
    passo([this] { d->catalogo->filtraProdutos(); });
    d->cabecalho->posicionaFocoCabecalho();

    passo([this] {
        // Only the value 1 grants the permission. NVL turns an empty column into 0, and a result
        // that is no number also converts to 0, so a user without a usable value is refused.
        m_permiteLiberarPrecoVenda =
            RetornaValorCampo(QStringLiteral("ZENTA_RH.FUNCIONARIO"), QStringLiteral("NVL(PERMITE_LIBERAR_PRECO_VENDA,0)"),
                              QStringLiteral("USERNAME"), RetornaUsuarioBanco())
                .toString()
                .toInt()
            == 1;
    });

    // the item grid over the item list of the state, with its minimum prices
    d->itens->pnlMensagemGrid()->hide();
    passo([this] { d->itens->ligaGrade(); });
    passo([this] {
        ClientDataSet *tabelas = cds("cds_tabelapreco");
        if (tabelas->active() && !tabelas->isEmpty())
            d->itens->ajustaColunasItens(tabelas->fieldByName(QStringLiteral("NUMERO_TABELA")).asFloat());
        d->itens->ItemPreenchePrecoMinimo();
    });

    // network distribution: the tab shows only for an order distributed to stores
    passo([this] { d->distribuicao->restauraEstado(); });
    // recuperaConexao looks at this flag: when false, it repeats the whole opening before it reads
    // the order back.
    m_aberturaCompleta = completa;
}

// ---------------------------------------------------------------------------
// a lost connection

void TF_TelemarketingAtendimento::mostraConexao(const QString &texto, bool perdida)
{
    // Serves both the loss and the return of the connection. `perdida` decides only whether the
    // retry button shows; the panel itself is displayed in both cases, the second time with the
    // summary of the order.
    d->ui.lblConexaoPerdida->setText(texto);
    d->ui.btnTentarNovamente->setVisible(perdida);
    d->ui.pnlConexaoPerdida->show();
}

void TF_TelemarketingAtendimento::habilitaTrabalho(bool habilita)
{
    // the header and the tabs work on the order: held while it is not known
    // what the database keeps; "&Finalizar" and the window's close stay
    d->ui.pnlCabecalho->setEnabled(habilita);
    d->ui.PageControl1->setEnabled(habilita);
    // An occurrence may be registered apart from the call's end only for a new order, so regaining
    // the connection must not switch this button on in the Edit state.
    d->B_Registrar->setEnabled(habilita && m_dm->Query_State() != kEdit);
    d->B_Cortes->setEnabled(habilita);
    d->btnUltimasCompras->setEnabled(habilita);
}

void TF_TelemarketingAtendimento::entraConexaoPerdida()
{
    // Once the call has ended there is no order left to protect, and holding the controls would
    // only disturb the closing.
    if (m_atendimentoFinalizado)
        return;
    m_conexaoPerdida = true;
    mostraConexao(QStringLiteral("Conexão com o banco de dados perdida. O que não chegou a ser gravado foi desfeito; "
                                 "o pedido será lido novamente do banco de dados quando a conexão voltar. "
                                 "Para sair do atendimento, feche a janela."),
                  true);
    habilitaTrabalho(false);
    // The control that had the focus may just have been disabled, so the focus moves to the retry
    // button. It is tested first because the loss can come before the window is on the screen.
    if (d->ui.btnTentarNovamente->isVisible())
        d->ui.btnTentarNovamente->setFocus();
}

void TF_TelemarketingAtendimento::conexaoReaberta()
{
    // read back once the work that met the loss has ended (never inside
    // it, nor inside the opening or a dialog of the window)
    if (!m_conexaoPerdida || m_abrindo)
        return;
    // The delay of 0 lets the running code return to the event loop before anything is read again.
    // The flags are tested a second time inside because they may have changed meanwhile, and
    // passing `this` as context drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (!m_conexaoPerdida || m_recuperando || m_abrindo || m_atendimentoFinalizado)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != this) {
            // Another modal window is in front, so the recovery tries again after 200 ms, and
            // keeps doing so until that window is gone or the flags say there is nothing left to
            // recover.
            QTimer::singleShot(200, this, [this] { conexaoReaberta(); });
            return;
        }
        runGuarded(this, [this] { recuperaConexao(); });
    });
}

double TF_TelemarketingAtendimento::chavePedidoAtendimento() const
{
    // An edited order is known by the key given at the opening, even if its dataset could not be
    // opened. Otherwise the key comes from the current header row, and 0 stands for no order.
    if (m_dm->Query_State() == kEdit && m_dm->sequencialPedidoAtendimento() > 0)
        return m_dm->sequencialPedidoAtendimento();
    const ClientDataSet *pedido = m_dm->dataSet(QStringLiteral("CDS_Pedido"));
    return pedido->active() && !pedido->isEmpty() ? pedido->currentFloat("SEQUENCIAL_PEDIDO") : 0;
}

int TF_TelemarketingAtendimento::itensGravados() const
{
    const double chave = chavePedidoAtendimento();
    // Keys are positive, so without an order the answer is 0 and no query is made. The count comes
    // from the database and not from the lists on the screen, which may be closed or out of date.
    if (chave <= 0)
        return 0;
    Query q;
    q.setSql(service::sql::ItensGravadosPedido);
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(chave);
    q.open();
    return q.fieldByName(QStringLiteral("ITENS")).asInteger();
}

// Reconnects, completes an interrupted opening, reads the order back and frees the controls.
// Returns true only when all of that worked; a failure leaves the window in the lost state with
// the reason shown. Callers need not catch anything for the reconnection itself.
bool TF_TelemarketingAtendimento::recuperaConexao()
{
    // A second request during a recovery, for instance from the retry button, is answered with
    // false and does not start another one.
    if (m_recuperando)
        return false;
    m_recuperando = true;
    struct Fim
    {
        // Clears m_recuperando on every way out of the method, whether by return or by exception;
        // a flag left set would block all later recoveries.
        bool &flag;
        ~Fim() { flag = false; }
    } fim{m_recuperando};
    try {
        DBXConnection().reconnectIfLost();
        // the opening again when the loss came while the window opened
        if (!m_aberturaCompleta) {
            // Keeps conexaoReaberta from scheduling another recovery while the opening is
            // repeated. The steps inside report their own errors without throwing, which is why
            // the result is read from m_aberturaCompleta and turned into an exception below.
            m_abrindo = true;
            carregaAtendimento();
            m_abrindo = false;
            if (!m_aberturaCompleta)
                throw platform::data::DatabaseError(QStringLiteral("A abertura do atendimento não foi concluída."));
        }
        // the order as the database holds it
        const double chave = chavePedidoAtendimento();
        // A key alone does not prove that the order exists: the header may have been undone with
        // the loss. Only an order found in the database has its items read back; otherwise 0 is
        // passed.
        const bool gravado = chave > 0 && d->cabecalho->pedidoGravado(chave);
        d->itens->releItensGravados(gravado ? chave : 0);
        QString resumo = QStringLiteral("Nenhum item do pedido está gravado no banco de dados.");
        if (gravado) {
            Query q;
            q.setSql(service::sql::ItensGravadosPedido);
            q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(chave);
            q.open();
            // The key is a double, so it is formatted with 'f' and no decimals. The default format
            // keeps six significant digits and would show 1234567 as 1.23457e+06.
            resumo = QStringLiteral("O pedido como está gravado no banco de dados: Pedido Nº %1, %2 item(ns), total %3.")
                         .arg(QString::number(chave, 'f', 0))
                         .arg(q.fieldByName(QStringLiteral("ITENS")).asInteger())
                         .arg(platform::LocaleFormats::formatCurrency(
                             platform::Decimal::fromVariant(q.fieldByName(QStringLiteral("VALOR")).value()), 15, 2));
        }
        m_conexaoPerdida = false;
        habilitaTrabalho(true);
        // Timer1Timer stops the clock when it cannot read the server's time, so it has to be
        // started again here.
        if (!m_atendimentoFinalizado && !d->Timer1->isActive())
            d->Timer1->start();
        mostraConexao(QStringLiteral("Conexão com o banco de dados restabelecida. ") + resumo, false);
        // Guarded by itself: an error while refreshing the credit figures is reported, but does
        // not turn a successful recovery into a failed one.
        runGuarded(this, [this] { atualizaCreditoCliente(); });
        return true;
    } catch (const std::exception &e) {
        // An exception may have left the repeated opening halfway, so its flag is cleared here;
        // left set, it would hold back every automatic recovery.
        m_abrindo = false;
        m_conexaoPerdida = true;
        habilitaTrabalho(false);
        mostraConexao(QStringLiteral("Conexão com o banco de dados perdida. Não foi possível reconectar: %1. "
                                     "Tente novamente quando o banco de dados voltar, ou feche a janela para sair do "
                                     "atendimento.")
                          .arg(QString::fromUtf8(e.what())),
                      true);
        return false;
    }
}

// Leaving the window while the database is away: the order stays as the
// database holds it (a header without items is dropped, as at the end of a
// call without items), and the call gets its end once the database is back.
bool TF_TelemarketingAtendimento::saiDoAtendimento()
{
    if (!confirma(QStringLiteral("Conexão com o banco de dados perdida. Deseja sair do atendimento? O pedido fica como está "
                                 "gravado no banco de dados e o fim do atendimento será registrado quando a conexão voltar."),
                  this))
        return false;
    // Only a new order needs tidying up and an end of the call. An edited order is left exactly as
    // the database has it.
    if (m_dm->Query_State() == kInsert) {
        try {
            DBXConnection().reconnectIfLost();
            const double chave = chavePedidoAtendimento();
            // One more attempt is made to reach the database. If it succeeds, a stored header with
            // no stored items is discarded; in the other cases only the temporary items are
            // cleared. If it fails, the exception skips both.
            if (chave > 0 && d->cabecalho->pedidoGravado(chave) && itensGravados() == 0)
                FinalizacaoPedido(*this).descartaPedido();
            else
                d->itens->regras().limpaTempItem();
        } catch (const std::exception &) {
            // the database is still away: the order is as it was written
        }
        // Stands after the try block so that the end of the call is handed to the workbench
        // whether or not the database answered.
        m_workbench.registraFimAtendimento(m_workbench.id_atendimento_callcenter);
    }
    // From here on a late loss signal or an already scheduled recovery finds the call ended and
    // does nothing.
    m_atendimentoFinalizado = true;
    return true;
}

void TF_TelemarketingAtendimento::keyPressEvent(QKeyEvent *event)
{
    // with the connection lost, Escape leaves the window as its close does
    if (m_conexaoPerdida && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepted so that the key does not travel on to a parent. close() then goes through
        // closeEvent and FormCloseQuery, which try to reconnect and ask before leaving.
        event->accept();
        close();
        return;
    }
    TCF_Global_Form7::keyPressEvent(event);
}

void TF_TelemarketingAtendimento::lePermissoes()
{
    Query q;
    q.setSql(service::sql::Q_PermissaoCadastro);
    q.paramByName(QStringLiteral("USUARIO")).setAsString(RetornaUsuarioBanco());
    q.open();
    // Set to false before the row is examined, so a user without a row gets no permission. Either
    // of the two columns holding 1 is enough to grant it.
    permissao_cadastro = false;
    if (!q.isEmpty()) {
        permissao_cadastro = q.fieldByName(QStringLiteral("PERMISSAO_FULL")).asInteger() == 1
                             || q.fieldByName(QStringLiteral("PERMISSAO_CADASTRO")).asInteger() == 1;
    }
}

void TF_TelemarketingAtendimento::abreQuerys()
{
    const double empresa = codigoEmpresa();
    const double cliente = codigoCliente();

    // the order of this call: none yet for a new order, the order reopened in "Edit"
    if (m_dm->Query_State() == kEdit) {
        // the order being edited, whatever row of the last purchases the
        // profile shows ("Listar Todas as Compras" moves it)
        double chave = m_sequencialPedidoEdicao;
        // The last purchases serve only as a fallback, when the window was given no key. A key
        // from setQueryState is kept even if the profile's list stands on another row.
        ClientDataSet *ultimas = cds("CDS_UltimasCompras");
        if (chave == 0 && ultimas->active() && !ultimas->isEmpty())
            chave = ultimas->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
        m_dm->setSequencialPedidoAtendimento(chave);
        d->cabecalho->posicionaUltimaCompraEdicao();
    }
    ClientDataSet *pedido = cds("CDS_Pedido");
    // A header already being inserted or edited is left alone; abrePedido is called only when
    // there are no pending changes in it.
    const bool editando = pedido->isEditing();
    if (!editando)
        m_dm->abrePedido(cliente, empresa);

    // Short form for closing and opening a dataset with new parameter values, given as pairs of
    // name and value.
    auto reabre = [](DataSet *ds, const QList<QPair<QString, QVariant>> &valores) { TDMTelemarketing::reabre(*ds, valores); };
    reabre(m_dm->query(QStringLiteral("Q_UltimoPedido")),
           {{QStringLiteral("CODIGO_EMPRESA"), empresa}, {QStringLiteral("CODIGO_CLIENTE"), cliente}});
    reabre(m_dm->query(QStringLiteral("Q_ParametrosVendas")), {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    reabre(m_dm->query(QStringLiteral("Q_Parametros")), {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    reabre(cds("CDS_LocalEntrega"), {{QStringLiteral("CODIGO_CLIENTE"), cliente}});

    // The category lookup reloads the category list (the selector it would
    // fill is the category's own, and only when it has no key yet).
    if (d->cabecalho->chaveTabelaSelecionada() <= 0) {
        ClientDataSet *agentes = cds("CDS_Agente");
        // The agent is that of the loaded list when it has a row, otherwise the one the workbench
        // brought with the customer.
        const double agente = agentes->active() && !agentes->isEmpty()
                                  ? agentes->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat()
                                  : m_workbench.codigoRepresentante;
        const double categoria = m_dm->buscaCategoriasPedido(cliente, agente, empresa);
        // A category already chosen is not overwritten: the found one is used only if it is
        // positive and the selector is still without a key.
        if (categoria > 0 && d->cabecalho->chaveCategoriaSelecionada() <= 0)
            d->ui.DBLookupComboBox3->setKeyValue(categoria);
    }

    d->cabecalho->carregaEspeciesCobranca();
    reabre(cds("CDS_LocalEntrega"), {{QStringLiteral("CODIGO_CLIENTE"), cliente}});
    reabre(cds("CDS_Cliente"), {{QStringLiteral("CODIGO_CLIENTE"), cliente}, {QStringLiteral("CODIGO_EMPRESA"), empresa}});
    reabre(m_dm->query(QStringLiteral("Q_ParametrosCallCenter")), {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    reabre(m_dm->query(QStringLiteral("Q_TabelaCliente")), {{QStringLiteral("CODIGO_CLIENTE"), cliente}});

    // Reads the query reopened above for the current company. With BUSCA_ESPECIE_COBRANCA_VENDA at
    // 1 the operator cannot change this selector; a closed or empty query leaves it as it was.
    Query *parametros = m_dm->query(QStringLiteral("Q_ParametrosVendas"));
    if (parametros->active() && !parametros->isEmpty()
        && parametros->fieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")).asInteger() == 1)
        d->ui.DBLookupComboBox5->setEnabled(false);
}

// ---------------------------------------------------------------------------
// tool bar, focus, clock

void TF_TelemarketingAtendimento::ajustaBarraFerramentas()
{
    QToolBar *tb = ToolBar1();
    const bool edicao = m_dm->Query_State() == kEdit;
    const bool abaAtendimento = d->ui.PageControl1->currentWidget() == d->ui.tabAtendimento;
    Query *parametro = m_dm->query(QStringLiteral("Q_ParametroVenda"));
    // A missing parameter row counts as no automatic cutting, so the cuts button stays hidden
    // unless the value is 1.
    const bool corteAutomatico = parametro->active() && !parametro->isEmpty()
                                 && parametro->fieldByName(QStringLiteral("CORTE_AUTOMATICO_PEDIDO")).asInteger() == 1;

    // the order of the bar: clock, spacer, the tab's buttons, spacer,
    // "Finalizar", the stretch, the order number
    QList<QWidget *> ordem = {d->pnlAtendimentoEmAndamento, d->ToolButton2, d->B_Registrar};
    if (abaAtendimento) {
        if (corteAutomatico)
            ordem << d->B_Cortes << d->btnUltimasCompras;
        else
            ordem << d->btnUltimasCompras;
    }
    ordem << d->ToolButton1 << d->pnlBtnFinalizar << d->ToolButton3 << d->pnlNumeroPedido;

    // the inherited buttons (the exit button) keep their place after ours
    QList<QAction *> herdadas;
    // Actions not found in d->acoes were put on the bar by the base form. key() gives back the
    // null default for them, which is how they are told apart from the window's own.
    for (QAction *a : tb->actions()) {
        if (!d->acoes.key(a, nullptr))
            herdadas << a;
    }
    // All own actions are taken off first and then inserted one by one before the first inherited
    // one. With no inherited action `antes` is null, and insertAction then appends at the end.
    for (QAction *a : d->acoes)
        tb->removeAction(a);
    QAction *antes = herdadas.isEmpty() ? nullptr : herdadas.first();
    for (QWidget *w : ordem) {
        QAction *a = d->acoes.value(w);
        tb->insertAction(antes, a);
        a->setVisible(true);
    }
    // The widgets left out this time go back on the bar hidden. On the order summary tab these are
    // the cuts and last purchases buttons, which thus remain ready for the next change of tab.
    for (auto it = d->acoes.cbegin(); it != d->acoes.cend(); ++it) {
        if (!ordem.contains(it.key())) {
            tb->insertAction(antes, it.value());
            it.value()->setVisible(false);
        }
    }

    d->B_Registrar->setEnabled(!edicao && m_workbench.F_TelemarketingFinalizar());
    d->catalogo->setCortesVisivel(abaAtendimento && corteAutomatico);

}

void TF_TelemarketingAtendimento::Timer1Timer()
{
    // the time since the call row was written, on the server's clock
    const QDateTime inicio = m_workbench.inicio_atendimento;
    // Without a valid start there is nothing to measure, and the label keeps its previous text.
    if (!inicio.isValid())
        return;
    QDateTime agora;
    try {
        // Start and current time both come from the server, so a wrong clock on the workstation
        // does not distort the duration. This means one request to the database for each tick.
        agora = RetornaDataServidor();
    } catch (const std::exception &e) {
        // a lost connection stops the clock with one message, not one a second
        d->Timer1->stop();
        // The timer is stopped before the message appears: a message box runs its own event loop,
        // in which further ticks would open further messages.
        platform::ui::showError(QStringLiteral("O relógio do atendimento foi parado: não foi possível ler a hora do "
                                               "servidor.\r")
                                    + QString::fromUtf8(e.what()),
                                this);
        return;
    }
    // A current time earlier than the start would give a negative count, which is raised to 0.
    const qint64 segundos = qMax<qint64>(0, inicio.secsTo(agora));
    // 3725 seconds become 01:02:05: 3725 / 3600 is 1, 62 minutes modulo 60 leave 2, and 5 seconds
    // remain. The width of 2 is a minimum, so 100 hours would show with three digits.
    d->lblRelogio->setText(QStringLiteral("%1:%2:%3")
                               .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
                               .arg((segundos / 60) % 60, 2, 10, QLatin1Char('0'))
                               .arg(segundos % 60, 2, 10, QLatin1Char('0')));
}

QString TF_TelemarketingAtendimento::textoRelogio() const
{
    return d->lblRelogio->text();
}

// Brings the tab just entered up to date. The bar is rebuilt for every tab and the catalogue is
// filtered again on its own; the remaining work reads the order afresh and is done only for the
// order summary.
void TF_TelemarketingAtendimento::PageControl1Change()
{
    ajustaBarraFerramentas();
    if (d->ui.PageControl1->currentWidget() == d->ui.tabAtendimento)
        d->catalogo->filtraProdutos();
    if (d->ui.PageControl1->currentWidget() != d->ui.tabResumoPedido)
        return;
    d->ui.pageControlDetalhePedido->setCurrentWidget(d->ui.TabSheetItensPedido);
    ClientDataSet *itensPedido = cds("CDS_ItemPedidoEdicao");
    TDMTelemarketing::reabre(*itensPedido, {{QStringLiteral("SEQUENCIAL_PEDIDO"), m_dm->sequencialPedidoAtendimento()}});

    const QVariant frete = RetornaValorCampo(QStringLiteral("/*PRG#270*/ zenta_rh.funcionario"),
                                             QStringLiteral("visualiza_frete_pedido"), QStringLiteral("username"),
                                             RetornaUsuarioBanco());
    // Freight data show only for a user whose column holds a number other than 0; a null result
    // hides them.
    d->ui.pnlDadosFrete->setVisible(!frete.isNull() && frete.toString().toInt() != 0);

    ClientDataSet *pedido = cds("CDS_Pedido");
    // No open order, or an order without a delivery place, means the customer's main address. The
    // two check boxes are set as opposites, and the list of other addresses is enabled only when
    // the order names one.
    const bool localPrincipal = !pedido->active() || pedido->isEmpty()
                                || pedido->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).isNull();
    d->ui.ckbEnderecoPrincipal->setChecked(localPrincipal);
    d->ui.ckbOutroEndereco->setChecked(!localPrincipal);
    d->ui.DBLookupComboBox2->setEnabled(!localPrincipal);
    d->cabecalho->exibeSituacaoPagamento();

    if (m_dm->Query_State() == kEdit)
        d->itens->ItemPreenchePrecoMinimo();
    d->itens->ligaGrade();
    d->ui.grpQtdeNegociada->setVisible(d->cabecalho->vExibirQtdeNegociadaMixProduto);
    if (d->cabecalho->vExibirQtdeNegociadaMixProduto && pedido->isEditing()) {
        // For a new order the quantity typed beside the catalogue is carried into the header; an
        // edited order keeps its stored one. The header must be in edit mode for the assignment,
        // which the condition above makes sure of.
        if (m_dm->Query_State() != kEdit)
            pedido->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).setAsFloat(d->catalogo->EdtQtdePretendida()->Value());
        d->itens->edtQuantidadePrevistaExit();
    }
    d->itens->aposMoverLista();
    ClientDataSet *categorias = cds("CDS_Categoria");
    // The page for orders by account and order appears only if the current category has
    // GERAR_NOTA_REMESSA at 1; a closed or empty category list hides it.
    const bool remessa = categorias->active() && !categorias->isEmpty()
                         && categorias->fieldByName(QStringLiteral("GERAR_NOTA_REMESSA")).asInteger() == 1;
    d->ui.pageControlDetalhePedido->setPageVisible(QStringLiteral("tabRemessaPorContaEOrdem"), remessa);
}

void TF_TelemarketingAtendimento::resizeEvent(QResizeEvent *event)
{
    TCF_Global_Form7::resizeEvent(event);
    // FormResize: the bar's stretch follows the window by itself; after the
    // first resize the window keeps its (maximised) size
    m_permiteResize = false;
}

// ---------------------------------------------------------------------------
// links and other windows

void TF_TelemarketingAtendimento::Label5Click()
{
    // "Contatos": the entity of the queue row
    ClientDataSet *fila = m_workbench.CDS_Telemarketing();
    // The entity is taken from the current queue row, and 0 is passed when the queue is absent,
    // closed or empty.
    const double entidade = fila && fila->active() && !fila->isEmpty()
                                ? fila->fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat()
                                : 0;
    d->contatos->MostraContatos(entidade, permissao_cadastro);
}

void TF_TelemarketingAtendimento::Label4Click()
{
    // "Endereços": the workbench's details window
    if (TF_TelemarketingDetalhesCliente *detalhes = m_workbench.DetalhesCliente())
        detalhes->MostraDetalhes(m_workbench.codigo_cliente, permissao_cadastro);
}

void TF_TelemarketingAtendimento::btnSituacaoPagamentoClick()
{
    ClientDataSet *pedido = cds("CDS_Pedido");
    // Without an open order the payment history is asked for with key 0.
    const double chave = pedido->active() && !pedido->isEmpty()
                             ? pedido->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat()
                             : 0;
    ShowHistoricoTransacaoPagamento(this, chave);
}

void TF_TelemarketingAtendimento::btnUltimasComprasClick()
{
    if (d->btnUltimasCompras->isEnabled())
        TF_TelemarketingUltimasComprasProduto::mostra(this, m_workbench.codigo_cliente, d->catalogo->dataSet());
}

void TF_TelemarketingAtendimento::B_CortesClick()
{
    if (!d->B_Cortes->isEnabled())
        return;
    TF_TelemarketingListaCortesProdutos::Pedido pedido;
    // The dialog works directly on the catalogue's dataset, and gets the chosen payment condition
    // with it. What it reclaims reaches the order through the callback below, not through its
    // result.
    pedido.catalogo = d->catalogo->dataSet();
    pedido.sequencialCondicao = d->cabecalho->chaveCondicaoSelecionada();
    // the cuts reclaimed into the catalogue go into the order
    pedido.insereProdutos = [this] {
        d->itens->insereProdutosDoCatalogo();
        // For a new order the insertion above is enough. For an edited order the items are also
        // carried into the order itself, and its item list is opened again to show them.
        if (m_dm->Query_State() == kEdit) {
            d->itens->regras().InsereItemPedido();
            TDMTelemarketing::reabre(*cds("CDS_ItemPedidoEdicao"),
                                     {{QStringLiteral("SEQUENCIAL_PEDIDO"), m_dm->sequencialPedidoAtendimento()}});
        }
    };
    // A true result means the order may have changed, so the catalogue's filter, the credit
    // figures and the minimum prices are brought up to date; otherwise all three are left alone.
    if (TF_TelemarketingListaCortesProdutos::mostra(this, m_workbench.codigo_cliente, pedido)) {
        d->catalogo->filtraProdutos();
        atualizaCreditoCliente();
        d->itens->ItemPreenchePrecoMinimo();
    }
}

void TF_TelemarketingAtendimento::B_RegistrarClick()
{
    // an occurrence without ending the call, beside the service window
    TF_TelemarketingFinalizar *ocorrencia = m_workbench.F_TelemarketingFinalizar();
    if (!ocorrencia)
        return;
    // The workbench lends the same window for a loose occurrence and for the end of the call. Its
    // fields keep their last values, so both must be set before each showing; false and 0 mean
    // that no order is being ended.
    ocorrencia->finalizar = false;
    ocorrencia->sequencial_pedido = 0;
    ocorrencia->Label1()->setVisible(true);
    ocorrencia->DBLookupComboBox1()->setVisible(true);
    platform::ui::showNonModal(ocorrencia);
}

// ---------------------------------------------------------------------------
// ending the call

void TF_TelemarketingAtendimento::B_FinalizarClick()
{
    // the call ends on the order the database holds, read back first
    if (m_conexaoPerdida && !recuperaConexao()) {
        platform::ui::showMessage({.text = QStringLiteral("Conexão com o banco de dados perdida. O atendimento só pode ser "
                                                          "finalizado quando a conexão voltar: tente novamente, ou feche "
                                                          "a janela para sair do atendimento."),
                                   .title = kAviso,
                                   .icon = MessageIcon::Warning},
                                  this);
        return;
    }
    // The hook decides whether the call may end; on false the window stays open with the order as
    // it is. It is called directly here, the click itself being already guarded.
    if (!encerraAtendimento(*this))
        return;
    ClientDataSet *fila = m_workbench.CDS_Telemarketing();
    // Closing and opening the queue reads it again, so the workbench shows its state after this
    // call.
    if (fila) {
        fila->close();
        fila->open();
    }
    // Set before close(), because FormCloseQuery would otherwise run encerraAtendimento a second
    // time and ask for the outcome again.
    m_atendimentoFinalizado = true;
    close();
}

bool TF_TelemarketingAtendimento::FormCloseQuery()
{
    // The call was already ended by the finish button or by leaving in the lost state, so there is
    // nothing left to ask.
    if (m_atendimentoFinalizado)
        return true;
    // the window is modal over the workbench: with the database away the
    // operator can always leave it
    if (m_conexaoPerdida && !recuperaConexao())
        return saiDoAtendimento();
    // Stays false if the guarded work throws, so an error while ending the call keeps the window
    // open.
    bool pode = false;
    runGuarded(this, [this, &pode] { pode = encerraAtendimento(*this); });
    // The connection may have gone while the call was being ended. If it comes back now, `pode` is
    // still false and the window stays open on the order just read back; if not, the operator may
    // leave without the database.
    if (!pode && m_conexaoPerdida && !recuperaConexao())
        return saiDoAtendimento();
    return pode;
}

void TF_TelemarketingAtendimento::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Reached only when the close is allowed. A refused close leaves the clock running and the
    // stored filters untouched.
    d->Timer1->stop();
    PersisteFiltros(QLatin1Char('E'), this, d->catalogo->listaDeComponentesFiltro());
    TCF_Global_Form7::closeEvent(event);
}

// The outcome of the call: the occurrence dialog, modal, for the order of the
// call (sequencial_pedido, 0 when none); the call ends when it recorded an
// occurrence.
bool TF_TelemarketingAtendimento::confirmaFimAtendimento()
{
    TF_TelemarketingFinalizar *ocorrencia = m_workbench.F_TelemarketingFinalizar();
    if (!ocorrencia)
        return false;
    // This field works in both directions. Before the dialog it says whether an order is being
    // ended; afterwards it tells whether an occurrence was recorded, so it has to be read again
    // after showModal.
    ocorrencia->finalizar = sequencial_pedido > 0;
    ocorrencia->sequencial_pedido = sequencial_pedido;
    ocorrencia->Label1()->setVisible(true);
    ocorrencia->DBLookupComboBox1()->setVisible(true);
    platform::ui::showModal(ocorrencia);
    if (!ocorrencia->finalizar)
        return false;

    Query fim;
    fim.setSql(service::sql::FinalAtendimento);
    fim.paramByName(QStringLiteral("ID_ATENDIMENTO_CALLCENTER")).setAsFloat(m_workbench.id_atendimento_callcenter);
    try {
        fim.execSql();
    } catch (const platform::data::DatabaseError &) {
        // Only a lost connection is tolerated here. Any other database error is thrown again, so
        // that the call does not count as ended.
        if (!DBXConnection().isLost())
            throw;
        // the outcome is recorded: the call's end follows once the database
        // is back, and the call is not served twice
        m_workbench.registraFimAtendimento(m_workbench.id_atendimento_callcenter);
    }
    d->Timer1->stop();
    return true;
}

// The end of a call as far as this window knows it: an order with items
// goes to the order finalisation; a call without items asks, drops the
// unsaved order and writes the end of the call.
bool TF_TelemarketingAtendimento::encerraAtendimentoPadrao()
{
    // Errors are shown here and turned into false, so both callers see a plain refusal. After a
    // loss, FormCloseQuery therefore has to look at m_conexaoPerdida and cannot rely on an
    // exception.
    try {
        ClientDataSet *itens = m_dm->CDS_Item();
        bool temItens = itens->active() && !itens->isEmpty();
        // the items the database holds count, whatever the lists show
        if (!temItens && itensGravados() > 0) {
            // The lists were empty although the database holds items, so they are loaded before
            // the finalisation, which would otherwise start from an empty order.
            d->itens->releItensGravados(chavePedidoAtendimento());
            temItens = itens->active() && !itens->isEmpty();
        }
        if (temItens)
            return finalizaPedidoComItens && finalizaPedidoComItens(*this);

        if (!confirma(QStringLiteral("Atenção! Não foram informados itens para o atendimento. Confirma o encerramento do "
                                     "atendimento?"),
                      this))
            return false;

        if (!FinalizacaoPedido(*this).encerraSemItens())
            return false;
        // Changing an existing order is not a call of its own: it ends here, without the
        // occurrence dialog that a new call requires.
        if (m_dm->Query_State() == kEdit)
            return true;
        return confirmaFimAtendimento();
    } catch (const std::exception &e) {
        platform::ui::showError(QStringLiteral("Falha ao finalizar o Atendimento!\n") + QString::fromUtf8(e.what()), this);
        return false;
    }
}

// ---------------------------------------------------------------------------
// the parts of the window and their dataset events

CabecalhoPedido *TF_TelemarketingAtendimento::cabecalho() const
{
    return d->cabecalho;
}

CatalogoProdutos *TF_TelemarketingAtendimento::catalogo() const
{
    return d->catalogo;
}

DistribuicaoRede *TF_TelemarketingAtendimento::distribuicao() const
{
    return d->distribuicao;
}

// These handlers pass the event to the part that knows its rules and use the part's pointer
// untested. That holds because FormCreate builds the parts, while the order's datasets are opened
// only from FormShow onwards.
void TF_TelemarketingAtendimento::CDS_PedidoAfterInsert(DataSet &ds)
{
    d->cabecalho->CDS_PedidoAfterInsert(ds);
}

void TF_TelemarketingAtendimento::CDS_PedidoBeforePost(DataSet &ds)
{
    d->cabecalho->CDS_PedidoBeforePost(ds);
}

void TF_TelemarketingAtendimento::CDS_ItemDistribuicaoRedeBeforePost(DataSet &ds)
{
    d->distribuicao->CDS_ItemDistribuicaoRedeBeforePost(ds);
}

ItensPedido *TF_TelemarketingAtendimento::itens() const
{
    return d->itens;
}

PainelCreditoPedido *TF_TelemarketingAtendimento::painelCredito() const
{
    return d->painelCredito;
}

void TF_TelemarketingAtendimento::ativaAbaAtendimento()
{
    d->ui.PageControl1->setCurrentWidget(d->ui.tabAtendimento);
}

void TF_TelemarketingAtendimento::atualizaCreditoCliente()
{
    // Works out the credit again for the order's customer and company, then adapts the panel to a
    // network or a single store. It is called after changes to the items and after a recovery.
    const order::credito::PainelCredito painel =
        order::credito::atualizaCreditoCliente(*m_dm, codigoCliente(), codigoEmpresa(), m_workbench.cgc_matriz);
    d->IgnorarLimiteCreditoMatriz = painel.ignorarLimiteCreditoMatriz;
    d->painelCredito->configura(painel.modoRede);
}

// ---- the item lists' and the catalogue's events

void TF_TelemarketingAtendimento::CDS_TempItemPedidoBeforePost(DataSet &ds)
{
    // While the rules themselves are writing, gravando() is true and the check is left out;
    // without it their own posts would run the rules again. The second argument tells the
    // temporary list, true, from the stored order's items, false.
    if (!d->itens->regras().gravando())
        d->itens->regras().regrasItem(ds, true);
}

void TF_TelemarketingAtendimento::CDS_ItemPedidoEdicaoBeforePost(DataSet &ds)
{
    if (!d->itens->regras().gravando())
        d->itens->regras().regrasItem(ds, false);
}

void TF_TelemarketingAtendimento::CDS_ItemPedidoEdicaoBeforeDelete(DataSet &ds)
{
    d->itens->CDS_ItemPedidoEdicaoBeforeDelete(ds);
}

void TF_TelemarketingAtendimento::CDS_TempItemPedidoAfterPost(DataSet &)
{
    // The remaining quantity of the mix is followed only for a new order, whereas the header's
    // controls are adjusted after a post in either state.
    if (m_dm->Query_State() == kInsert)
        d->itens->atualizaRestanteMix();
    d->itens->habilitaCabecalhoPedido();
}

void TF_TelemarketingAtendimento::CDS_TempItemPedidoAfterOpen(DataSet &)
{
    if (m_dm->Query_State() == kInsert)
        d->itens->atualizaRestanteMix();
}

void TF_TelemarketingAtendimento::CDS_TempItemPedidoAfterScroll(DataSet &)
{
    d->itens->aposMoverLista();
}

void TF_TelemarketingAtendimento::Q_TempItemPedidoBeforeOpen(DataSet &ds)
{
    ClientDataSet *pedido = cds("CDS_Pedido");
    // The cast requires that this event be attached to a Query and to no other kind of dataset.
    // The price table is the opened order's, or the one selected in the header while there is no
    // order row.
    static_cast<Query &>(ds).paramByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))
        .setValue(pedido->active() && !pedido->isEmpty() ? pedido->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value()
                                                          : QVariant(d->cabecalho->chaveTabelaSelecionada()));
}

void TF_TelemarketingAtendimento::CDS_ConsultaPrecosAfterOpen(DataSet &)
{
    d->catalogo->CDS_ConsultaPrecosAfterOpen();
}

// ---------------------------------------------------------------------------

void registraJanelaAtendimento()
{
    // a call started from the queue: a new order
    TF_Telemarketing::setServiceWindowOpener([](TF_Telemarketing &workbench) {
        // The window lives on the stack: showModal returns when it is closed, and the destructor
        // then releases its parts and the data module. The state is set between construction and
        // showing because FormShow already depends on it.
        TF_TelemarketingAtendimento janela(workbench);
        janela.setQueryState(QStringLiteral("Insert"), 0);
        platform::ui::showModal(&janela);
    });
    // an order reopened from "Minhas Vendas"
    MinhasVendas::registraAbreAtendimentoEdicao([](QWidget *owner, const MinhasVendas::ContextoAlteracao &contexto) {
        // The owner may be any widget inside the workbench, so its parents are searched upwards
        // until one is a TF_Telemarketing. If none is found, no window is opened.
        TF_Telemarketing *workbench = nullptr;
        for (QObject *o = owner; o && !workbench; o = o->parent())
            workbench = qobject_cast<TF_Telemarketing *>(o);
        if (!workbench)
            return;
        // The workbench takes over the order's context before the window is constructed: the tool
        // bar reads the customer in the constructor, and the opening reads the company and the
        // parent CGC. The previous values are not put back afterwards.
        workbench->cgc_matriz = contexto.cgc_matriz;
        workbench->codigoRepresentante = contexto.codigoRepresentante;
        workbench->codigo_cliente = contexto.codigo_cliente;
        workbench->cond_pagamento = contexto.cond_pagamento;
        workbench->tab_preco = contexto.tab_preco;
        workbench->cat_pedido = contexto.cat_pedido;
        workbench->empresa_selecionada = contexto.empresa_selecionada;
        TF_TelemarketingAtendimento janela(*workbench);
        janela.setQueryState(QStringLiteral("Edit"), contexto.sequencial_pedido);
        platform::ui::showModal(&janela);
    });
}
