#include "service/TF_TelemarketingAtendimento.h"
#include "ui_TF_TelemarketingAtendimento.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "order/DMTelemarketingStatements.h"
#include "payment/LinkPagamentoPedido.h"
#include "payment/PainelLinkPagamento.h"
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
#include "registry/ConsultaSintegra.h"
#include "service/AtendimentoStatements.h"
#include "framework/TNumEdit.h"
#include "service/CatalogoProdutos.h"
#include "service/DistribuicaoRede.h"
#include "service/FinalizacaoPedido.h"
#include "service/ItensPedido.h"
#include "service/PainelCreditoPedido.h"
#include "framework/TztPesquisa.h"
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
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolBar>

using namespace platform::data;
using platform::ui::LookupComboBox;
using platform::ui::MessageIcon;
using platform::ui::Panel;
using platform::ui::runGuarded;
using platform::ui::SpeedButton;

namespace {

const QString kInsert = QStringLiteral("Insert");
const QString kEdit = QStringLiteral("Edit");
const QString kAviso = QStringLiteral(".:Aviso:.");

// The warning box of the header's refusals (title ".:Aviso:.", on top).
void aviso(QWidget *parent, const QString &texto)
{
    platform::ui::showMessage({.text = texto, .title = kAviso, .icon = MessageIcon::Warning, .stayOnTop = true}, parent);
}

// The row is being inserted or edited.
bool mesmoValor(double a, double b)
{
    return qFuzzyCompare(a + 1.0, b + 1.0);
}

// A question of the end of the call: Yes or No, No proposed.
bool confirma(const QString &pergunta, QWidget *janela)
{
    return platform::ui::showMessage({.text = pergunta,
                                      .title = QStringLiteral("Confirmação"),
                                      .icon = MessageIcon::Question,
                                      .buttons = QMessageBox::Yes | QMessageBox::No,
                                      .defaultButton = QMessageBox::No},
                                     janela)
           == QMessageBox::Yes;
}

} // namespace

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
    QWidget *ToolButton1 = nullptr;
    QWidget *ToolButton2 = nullptr;
    QWidget *ToolButton3 = nullptr;
    QHash<QWidget *, QAction *> acoes; // the tool bar's action of each of its widgets

    TF_TelemarketingTelefoneEntidade *contatos = nullptr;
    PerfilCliente *perfil = nullptr; // the "Perfil" tab
    CatalogoProdutos *catalogo = nullptr; // the "Atendimento" tab
    ItensPedido *itens = nullptr;         // the order's items ("&Produtos")
    PainelCreditoPedido *painelCredito = nullptr; // beside the order summary
    DistribuicaoRede *distribuicao = nullptr; // the network distribution ("Distribuição Rede")

    // last accepted selector values
    double ultimaTabelaSelecionada = 0;
    double ultimaCategoriaSelecionada = 0;
    double ultimaCondicaoPagamentoSelecionada = 0;
    double ultimaCampanhaSelecionada = 0;
    // what the loaded catalogue was read for
    double tabelaCatalogo = 0;
    double condicaoCatalogo = 0;
    double campanhaCatalogo = -1;
    // the commercial agreement
    double vCondicaoDescontoValor = 0;
    double vCondicaoDescontoAcrescer = 0;
    double vCondicaoDescontoAcrescerFifo = 0;

    int IgnorarLimiteCreditoMatriz = 0;
    // the registry data of the order and the result of its last query
    registry::DadosSintegra sintegra;
};

TF_TelemarketingAtendimento::TF_TelemarketingAtendimento(TF_Telemarketing &workbench)
    : TCF_Global_Form7(&workbench), d(std::make_unique<Private>()), m_workbench(workbench)
{
    setObjectName(QStringLiteral("F_TelemarketingAtendimento"));
    setWindowTitle(QStringLiteral("Atendimento"));
    encerraAtendimento = [](TF_TelemarketingAtendimento &w) { return w.encerraAtendimentoPadrao(); };
    finalizaPedidoComItens = [](TF_TelemarketingAtendimento &w) { return FinalizacaoPedido(w).encerraComItens(); };
    FormCreate();
}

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
    m_dm = new TDMTelemarketing(this);
    d->contatos = new TF_TelemarketingTelefoneEntidade(this);

    setUpForm(d->ui);
    Ui::TF_TelemarketingAtendimento &ui = d->ui;

    // a connection lost during the call: the window says so, holds the
    // order's work and reads the order back once the connection reopens
    if (TGlobal_Library *global = TGlobal_Library::instance()) {
        platform::data::Connection *conexao = global->DBXConnection();
        connect(conexao, &platform::data::Connection::lost, this, &TF_TelemarketingAtendimento::entraConexaoPerdida);
        connect(conexao, &platform::data::Connection::opened, this, &TF_TelemarketingAtendimento::conexaoReaberta);
    }
    connect(ui.btnTentarNovamente, &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { recuperaConexao(); }); });

    montaBarraFerramentas();

    m_permiteResize = true;
    setBorderStyle(BorderStyle::Sizeable);
    setWindowState(windowState() | Qt::WindowMaximized);
    d->IgnorarLimiteCreditoMatriz = 0;

    // the call clock and the catalogue's filter delay
    d->Timer1 = new QTimer(this);
    d->Timer1->setObjectName(QStringLiteral("Timer1"));
    d->Timer1->setInterval(1000);
    connect(d->Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // header selectors over the data module's lists
    auto lista = [](LookupComboBox *box, DataSource *source, const char *key, const char *text) {
        box->setListSource(source);
        box->setKeyField(QLatin1String(key));
        box->setListField(QLatin1String(text));
    };
    lista(ui.DBLookupComboBoxSelecionaAgente, m_dm->source(QStringLiteral("DTS_Agente")), "CODIGO_REPRESENTANTE",
          "RAZAO_SOCIAL");
    lista(ui.DBLookupComboBox3, m_dm->source(QStringLiteral("DTS_Categoria")), "SEQUENCIAL_CATEGORIA_PEDIDO",
          "DESCRICAO");
    lista(ui.DBLookupTabelaPreco, m_dm->source(QStringLiteral("DS_TabelaPreco")), "SEQUENCIAL_TABELA_PRECO",
          "DESCRICAO");
    lista(ui.DBLookupComboBox1, m_dm->source(QStringLiteral("DS_CondicaoPagamento")), "SEQUENCIAL_CONDICAO_PAGAMENTO",
          "DESCRICAO");
    lista(ui.DBLkC_CampanhaFIFO, m_dm->source(QStringLiteral("DS_Campanha")), "ID_CAMPANHA_FIFO", "DESCRICAO");
    lista(ui.DBLookupComboBox5, m_dm->source(QStringLiteral("DTS_Cobranca")), "ID_ESPECIE_COBRANCA", "DESCRICAO");
    lista(ui.DBLookupComboBox2, m_dm->source(QStringLiteral("DTS_LocalEntrega")), "SEQUENCIAL_LOCAL_ENTREGA",
          "LOCAL_ENTREGA");
    lista(ui.dblkModalidadeFrete, m_dm->source(QStringLiteral("DTS_ModalidadePadrao")), "CODIGO_MODALIDADE_FRETE",
          "DESC_MODALIDADE");

    // controls bound to the order row
    DataSource *pedido = m_dm->source(QStringLiteral("DTS_Pedido"));
    for (auto *c : {ui.DBLookupComboBox5, ui.DBLookupComboBox2, ui.dblkModalidadeFrete})
        c->setDataSource(pedido);
    for (auto *c : {ui.DBEdit1, ui.DBEdit2, ui.edtValorFrete, ui.edtQuantidadePrevista, ui.edtClienteNotaRemessa})
        c->setDataSource(pedido);
    for (auto *c : {ui.DBMemoObservacoesPedido, ui.DBMemoObservacoesExpedicao, ui.edtDadosAdicionais})
        c->setDataSource(pedido);
    ui.cxDBDateEdit1->setDataSource(pedido);
    ui.chkCobrarFrete->setDataSource(pedido);
    ui.chkCobrarFrete->setValueChecked(1);
    ui.chkCobrarFrete->setValueUnchecked(0);
    ui.DBText44->setDataSource(pedido);
    ui.DBTextSituacaoPagamento->setDataSource(pedido);
    d->DBTextNumeroPedido->setDataSource(pedido);
    ui.DBTextCodigoCliente->setDataSource(m_dm->source(QStringLiteral("DS_Cliente")));
    ui.DBTextNomeCliente->setDataSource(m_dm->source(QStringLiteral("DS_Cliente")));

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
    d->catalogo->setNegociacaoMix([this] { return vExibirQtdeNegociadaMixProduto; });
    d->itens = new ItensPedido(*this, *d->catalogo, ui.TabSheetItensPedido, ui.grpQtdeNegociada);
    connect(ui.edtQuantidadePrevista, &QLineEdit::editingFinished, this,
            [this] { runGuarded(this, [this] { d->itens->edtQuantidadePrevistaExit(); }); });
    // the customer of the shipment note (remittance on behalf of a third
    // party): one of the agent's customers
    {
        // a customer code: digits alone, as many as CODIGO_CLIENTE_REMESSA holds
        ui.edtClienteNotaRemessa->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), ui.edtClienteNotaRemessa));
        TVarnel *o = ui.btnClienteNotaRemessa->VarnelOptions();
        o->setSQL(service::sql::PesquisaClienteRemessa);
        o->setReturn(ui.edtClienteNotaRemessa);
        o->setDescription(ui.lblNomeClienteRemessa);
        o->Result = 1;
        o->ResultDesc = 2;
        o->Default = 2;
        o->Operator = TOperador::Iniciado;
        o->MsgNotFound = QStringLiteral("Cliente Remessa não localizado! Por favor verifique.");
        ui.btnClienteNotaRemessa->OnParam = [this](TztPesquisa &p) {
            ClientDataSet *agentes = cds("CDS_Agente");
            p.VarnelOptions()->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))
                .setAsFloat(agentes->active() && !agentes->isEmpty()
                                ? agentes->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat()
                                : m_workbench.codigoRepresentante);
        };
    }
    // the credit figures beside the order's data
    d->painelCredito = new PainelCreditoPedido(m_dm, ui.tabResumoPedido);
    ui.ly47->insertWidget(0, d->painelCredito);
    // the network distribution: its check box and its tab
    d->distribuicao = new DistribuicaoRede(*this, ui.pageControlDetalhePedido, ui.tabDistribuicaoRede,
                                           ui.ckbDistribuicaoRede);
    d->distribuicao->verificaSaldoEstoque = [this](const QString &item, double pedido, double produto, double quantidade) {
        return FinalizacaoPedido(*this).verificaSaldoEstoque(item, pedido, produto, quantidade);
    };

    // behaviour
    auto guarded = [this](void (TF_TelemarketingAtendimento::*handler)()) {
        return [this, handler] { runGuarded(this, [this, handler] { (this->*handler)(); }); };
    };
    connect(ui.DBLookupComboBoxSelecionaAgente, &LookupComboBox::closeUp, this,
            guarded(&TF_TelemarketingAtendimento::agenteSelecionado));
    connect(ui.DBLookupComboBoxSelecionaAgente, &LookupComboBox::exited, this,
            guarded(&TF_TelemarketingAtendimento::agenteSelecionado));
    connect(ui.DBLookupComboBox3, &LookupComboBox::closeUp, this,
            [this] { runGuarded(this, [this] { categoriaSelecionada(false); }); });
    connect(ui.DBLookupComboBox3, &LookupComboBox::exited, this,
            [this] { runGuarded(this, [this] { categoriaSelecionada(true); }); });
    connect(ui.DBLookupTabelaPreco, &LookupComboBox::dropDown, this, [this] {
        d->ui.pnlTabelaPreco->setCaption(QStringLiteral("Selecione a tabela de preco..."));
        d->ui.pnlCatalogo->hide();
    });
    connect(ui.DBLookupTabelaPreco, &LookupComboBox::closeUp, this, guarded(&TF_TelemarketingAtendimento::tabelaSelecionada));
    connect(ui.DBLookupTabelaPreco, &LookupComboBox::exited, this, guarded(&TF_TelemarketingAtendimento::tabelaSaida));
    connect(ui.DBLookupComboBox1, &LookupComboBox::dropDown, this, [this] {
        d->ui.pnlTabelaPreco->setCaption(QStringLiteral("Selecione a condição de pagamento..."));
        d->ui.pnlCatalogo->hide();
    });
    connect(ui.DBLookupComboBox1, &LookupComboBox::closeUp, this, guarded(&TF_TelemarketingAtendimento::condicaoSelecionada));
    connect(ui.DBLookupComboBox1, &LookupComboBox::exited, this, guarded(&TF_TelemarketingAtendimento::condicaoSelecionada));
    connect(ui.DBLkC_CampanhaFIFO, &LookupComboBox::dropDown, this, [this] {
        d->ui.pnlTabelaPreco->setCaption(QStringLiteral("Selecione a Campanha ..."));
        d->ui.pnlCatalogo->hide();
    });
    connect(ui.DBLkC_CampanhaFIFO, &LookupComboBox::closeUp, this, guarded(&TF_TelemarketingAtendimento::campanhaSelecionada));
    connect(ui.DBLkC_CampanhaFIFO, &LookupComboBox::exited, this, guarded(&TF_TelemarketingAtendimento::campanhaSelecionada));
    connect(ui.DBLookupComboBox5, &LookupComboBox::closeUp, this, guarded(&TF_TelemarketingAtendimento::exibeSituacaoPagamento));
    connect(ui.dblkModalidadeFrete, &LookupComboBox::closeUp, this, guarded(&TF_TelemarketingAtendimento::modalidadeSelecionada));
    connect(ui.chkCobrarFrete, &QCheckBox::clicked, this, guarded(&TF_TelemarketingAtendimento::cobrarFreteClicado));
    connect(ui.ckbOutroEndereco, &QCheckBox::clicked, this, [this] { runGuarded(this, [this] { localEntregaClicado(true); }); });
    connect(ui.ckbEnderecoPrincipal, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { localEntregaClicado(false); }); });
    connect(ui.Label4, &QLabel::linkActivated, this, guarded(&TF_TelemarketingAtendimento::Label4Click));
    connect(ui.Label5, &QLabel::linkActivated, this, guarded(&TF_TelemarketingAtendimento::Label5Click));
    connect(ui.btnSituacaoPagamento, &QAbstractButton::clicked, this,
            guarded(&TF_TelemarketingAtendimento::btnSituacaoPagamentoClick));
    connect(ui.PageControl1, &QTabWidget::currentChanged, this, guarded(&TF_TelemarketingAtendimento::PageControl1Change));
    connect(ui.pnlLinkPagamento, &PainelLinkPagamento::situacaoAlterada, this,
            [this] { runGuarded(this, [this] { mostraSituacaoGravada(); }); });
}

void TF_TelemarketingAtendimento::montaBarraFerramentas()
{
    QToolBar *tb = ToolBar1();
    auto acrescenta = [this, tb](QWidget *w) {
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
    ly->addWidget(new telephony::CallStateLabel(m_workbench.codigo_cliente)); // the softphone's call, when placed
    acrescenta(d->pnlAtendimentoEmAndamento);
    d->ToolButton2 = acrescenta(espaco("ToolButton2", 8));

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
        const platform::data::Connection *conexao = platform::data::Query::defaultConnection();
        if (!m_atendimentoFinalizado && conexao && !conexao->isLost())
            runGuarded(this, [this] { exibeSituacaoPagamento(); });
    });
    connect(d->B_Registrar, &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { B_RegistrarClick(); }); });
    d->B_Registrar->setEnabled(false);
}

// ---------------------------------------------------------------------------
// state and opening

void TF_TelemarketingAtendimento::setQueryState(const QString &vQueryState, double vSequencialPedidoEdicao)
{
    if (!m_dm)
        return;
    if (vQueryState == kEdit) {
        m_sequencialPedidoEdicao = vSequencialPedidoEdicao;
        m_dm->setSequencialPedidoAtendimento(vSequencialPedidoEdicao);
    }
    m_dm->setQuery_State(vQueryState);
}

double TF_TelemarketingAtendimento::codigoEmpresa() const
{
    ClientDataSet *empresas = m_workbench.CDS_Empresa();
    if (empresas && empresas->active() && !empresas->isEmpty())
        return empresas->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    return RetornaEmpresa().toDouble();
}

double TF_TelemarketingAtendimento::codigoCliente() const
{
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
    Timer1Timer();
    m_atendimentoFinalizado = false;
    d->ui.PageControl1->setCurrentWidget(d->ui.tabAtendimento);

    // every step shows its own database error and the window still opens
    // (in its lost state when the connection went on the way)
    m_abrindo = true;
    carregaAtendimento();
    m_abrindo = false;
    if (m_conexaoPerdida)
        conexaoReaberta();
}

// What the window reads when it opens: permissions, the customer's profile
// and credit, the order header with the catalogue, the order datasets, the
// filters, the item grid and the network distribution.
void TF_TelemarketingAtendimento::carregaAtendimento()
{
    bool completa = true;
    auto passo = [this, &completa](const std::function<void()> &trabalho) { completa = runGuarded(this, trabalho) && completa; };

    passo([this] { lePermissoes(); });

    if (m_dm->Query_State() == kEdit) {
        ClientDataSet *empresas = m_workbench.CDS_Empresa();
        if (empresas && empresas->active())
            passo([&] { empresas->locate(QStringLiteral("CODIGO_EMPRESA"), m_workbench.empresa_selecionada); });
    }

    // the order header (with the catalogue's lists), then the order datasets
    passo([this] {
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
        inicializaPedido();
        abreQuerys();
        d->itens->carregaItensEdicao();
    });

    passo([this] { ajustaBarraFerramentas(); });
    // the filter boxes as the operator left them (or as they start), applied
    // to the loaded catalogue
    passo([this] { PersisteFiltros(QLatin1Char('L'), this, d->catalogo->listaDeComponentesFiltro()); });
    passo([this] { d->catalogo->filtraProdutos(); });
    posicionaFocoCabecalho();

    passo([this] {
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
    m_aberturaCompleta = completa;
}

// ---------------------------------------------------------------------------
// a lost connection

void TF_TelemarketingAtendimento::mostraConexao(const QString &texto, bool perdida)
{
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
    d->B_Registrar->setEnabled(habilita && m_dm->Query_State() != kEdit);
    d->B_Cortes->setEnabled(habilita);
    d->btnUltimasCompras->setEnabled(habilita);
}

void TF_TelemarketingAtendimento::entraConexaoPerdida()
{
    if (m_atendimentoFinalizado)
        return;
    m_conexaoPerdida = true;
    mostraConexao(QStringLiteral("Conexão com o banco de dados perdida. O que não chegou a ser gravado foi desfeito; "
                                 "o pedido será lido novamente do banco de dados quando a conexão voltar. "
                                 "Para sair do atendimento, feche a janela."),
                  true);
    habilitaTrabalho(false);
    if (d->ui.btnTentarNovamente->isVisible())
        d->ui.btnTentarNovamente->setFocus();
}

void TF_TelemarketingAtendimento::conexaoReaberta()
{
    // read back once the work that met the loss has ended (never inside
    // it, nor inside the opening or a dialog of the window)
    if (!m_conexaoPerdida || m_abrindo)
        return;
    QTimer::singleShot(0, this, [this] {
        if (!m_conexaoPerdida || m_recuperando || m_abrindo || m_atendimentoFinalizado)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != this) {
            QTimer::singleShot(200, this, [this] { conexaoReaberta(); });
            return;
        }
        runGuarded(this, [this] { recuperaConexao(); });
    });
}

double TF_TelemarketingAtendimento::chavePedidoAtendimento() const
{
    if (m_dm->Query_State() == kEdit && m_dm->sequencialPedidoAtendimento() > 0)
        return m_dm->sequencialPedidoAtendimento();
    const ClientDataSet *pedido = m_dm->dataSet(QStringLiteral("CDS_Pedido"));
    return pedido->active() && !pedido->isEmpty() ? pedido->currentFloat("SEQUENCIAL_PEDIDO") : 0;
}

int TF_TelemarketingAtendimento::itensGravados() const
{
    const double chave = chavePedidoAtendimento();
    if (chave <= 0)
        return 0;
    Query q;
    q.setSql(service::sql::ItensGravadosPedido);
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(chave);
    q.open();
    return q.fieldByName(QStringLiteral("ITENS")).asInteger();
}

bool TF_TelemarketingAtendimento::recuperaConexao()
{
    if (m_recuperando)
        return false;
    m_recuperando = true;
    struct Fim
    {
        bool &flag;
        ~Fim() { flag = false; }
    } fim{m_recuperando};
    try {
        DBXConnection().reconnectIfLost();
        // the opening again when the loss came while the window opened
        if (!m_aberturaCompleta) {
            m_abrindo = true;
            carregaAtendimento();
            m_abrindo = false;
            if (!m_aberturaCompleta)
                throw platform::data::DatabaseError(QStringLiteral("A abertura do atendimento não foi concluída."));
        }
        // the order as the database holds it
        const double chave = chavePedidoAtendimento();
        const bool gravado = chave > 0 && pedidoGravado(chave);
        d->itens->releItensGravados(gravado ? chave : 0);
        QString resumo = QStringLiteral("Nenhum item do pedido está gravado no banco de dados.");
        if (gravado) {
            Query q;
            q.setSql(service::sql::ItensGravadosPedido);
            q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(chave);
            q.open();
            resumo = QStringLiteral("O pedido como está gravado no banco de dados: Pedido Nº %1, %2 item(ns), total %3.")
                         .arg(QString::number(chave, 'f', 0))
                         .arg(q.fieldByName(QStringLiteral("ITENS")).asInteger())
                         .arg(platform::LocaleFormats::formatCurrency(
                             platform::Decimal::fromVariant(q.fieldByName(QStringLiteral("VALOR")).value()), 15, 2));
        }
        m_conexaoPerdida = false;
        habilitaTrabalho(true);
        if (!m_atendimentoFinalizado && !d->Timer1->isActive())
            d->Timer1->start();
        mostraConexao(QStringLiteral("Conexão com o banco de dados restabelecida. ") + resumo, false);
        runGuarded(this, [this] { atualizaCreditoCliente(); });
        return true;
    } catch (const std::exception &e) {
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
    if (m_dm->Query_State() == kInsert) {
        try {
            DBXConnection().reconnectIfLost();
            const double chave = chavePedidoAtendimento();
            if (chave > 0 && pedidoGravado(chave) && itensGravados() == 0)
                FinalizacaoPedido(*this).descartaPedido();
            else
                d->itens->limpaTempItem();
        } catch (const std::exception &) {
            // the database is still away: the order is as it was written
        }
        m_workbench.registraFimAtendimento(m_workbench.id_atendimento_callcenter);
    }
    m_atendimentoFinalizado = true;
    return true;
}

void TF_TelemarketingAtendimento::keyPressEvent(QKeyEvent *event)
{
    // with the connection lost, Escape leaves the window as its close does
    if (m_conexaoPerdida && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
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
        ClientDataSet *ultimas = cds("CDS_UltimasCompras");
        if (chave == 0 && ultimas->active() && !ultimas->isEmpty())
            chave = ultimas->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
        m_dm->setSequencialPedidoAtendimento(chave);
        posicionaUltimaCompraEdicao();
    }
    ClientDataSet *pedido = cds("CDS_Pedido");
    const bool editando = pedido->isEditing();
    if (!editando)
        m_dm->abrePedido(cliente, empresa);

    auto reabre = [](DataSet *ds, const QList<QPair<QString, QVariant>> &valores) { TDMTelemarketing::reabre(*ds, valores); };
    reabre(m_dm->query(QStringLiteral("Q_UltimoPedido")),
           {{QStringLiteral("CODIGO_EMPRESA"), empresa}, {QStringLiteral("CODIGO_CLIENTE"), cliente}});
    reabre(m_dm->query(QStringLiteral("Q_ParametrosVendas")), {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    reabre(m_dm->query(QStringLiteral("Q_Parametros")), {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    reabre(cds("CDS_LocalEntrega"), {{QStringLiteral("CODIGO_CLIENTE"), cliente}});

    // The category lookup reloads the category list (the selector it would
    // fill is the category's own, and only when it has no key yet).
    if (chaveDe(d->ui.DBLookupTabelaPreco) <= 0) {
        ClientDataSet *agentes = cds("CDS_Agente");
        const double agente = agentes->active() && !agentes->isEmpty()
                                  ? agentes->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat()
                                  : m_workbench.codigoRepresentante;
        const double categoria = m_dm->buscaCategoriasPedido(cliente, agente, empresa);
        if (categoria > 0 && chaveDe(d->ui.DBLookupComboBox3) <= 0)
            d->ui.DBLookupComboBox3->setKeyValue(categoria);
    }

    carregaEspeciesCobranca();
    reabre(cds("CDS_LocalEntrega"), {{QStringLiteral("CODIGO_CLIENTE"), cliente}});
    reabre(cds("CDS_Cliente"), {{QStringLiteral("CODIGO_CLIENTE"), cliente}, {QStringLiteral("CODIGO_EMPRESA"), empresa}});
    reabre(m_dm->query(QStringLiteral("Q_ParametrosCallCenter")), {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    reabre(m_dm->query(QStringLiteral("Q_TabelaCliente")), {{QStringLiteral("CODIGO_CLIENTE"), cliente}});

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
    for (QAction *a : tb->actions()) {
        if (!d->acoes.key(a, nullptr))
            herdadas << a;
    }
    for (QAction *a : d->acoes)
        tb->removeAction(a);
    QAction *antes = herdadas.isEmpty() ? nullptr : herdadas.first();
    for (QWidget *w : ordem) {
        QAction *a = d->acoes.value(w);
        tb->insertAction(antes, a);
        a->setVisible(true);
    }
    for (auto it = d->acoes.cbegin(); it != d->acoes.cend(); ++it) {
        if (!ordem.contains(it.key())) {
            tb->insertAction(antes, it.value());
            it.value()->setVisible(false);
        }
    }

    d->B_Registrar->setEnabled(!edicao && m_workbench.F_TelemarketingFinalizar());
    d->catalogo->setCortesVisivel(abaAtendimento && corteAutomatico);

}

void TF_TelemarketingAtendimento::posicionaFocoCabecalho()
{
    for (LookupComboBox *box : {d->ui.DBLookupComboBoxSelecionaAgente, d->ui.DBLookupComboBox3,
                                d->ui.DBLookupTabelaPreco, d->ui.DBLookupComboBox1}) {
        if (box->currentText().isEmpty() && box->isEnabled() && box->isVisible()) {
            box->setFocus();
            return;
        }
    }
    if (d->ui.PageControl1->currentWidget() == d->ui.tabAtendimento && d->catalogo->grade()->isVisible()
        && d->catalogo->grade()->isEnabled())
        d->catalogo->grade()->setFocus();
}

void TF_TelemarketingAtendimento::posicionaUltimaCompraEdicao()
{
    // "Edit" reads the order's table, condition and category from its row
    // of the last purchases: that row, not the one the profile shows
    if (m_dm->Query_State() != kEdit || m_sequencialPedidoEdicao == 0)
        return;
    ClientDataSet *ultimas = cds("CDS_UltimasCompras");
    if (ultimas->active() && !ultimas->isEmpty()
        && !mesmoValor(ultimas->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(), m_sequencialPedidoEdicao))
        ultimas->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), m_sequencialPedidoEdicao);
}

void TF_TelemarketingAtendimento::Timer1Timer()
{
    // the time since the call row was written, on the server's clock
    const QDateTime inicio = m_workbench.inicio_atendimento;
    if (!inicio.isValid())
        return;
    QDateTime agora;
    try {
        agora = RetornaDataServidor();
    } catch (const std::exception &e) {
        // a lost connection stops the clock with one message, not one a second
        d->Timer1->stop();
        platform::ui::showError(QStringLiteral("O relógio do atendimento foi parado: não foi possível ler a hora do "
                                               "servidor.\r")
                                    + QString::fromUtf8(e.what()),
                                this);
        return;
    }
    const qint64 segundos = qMax<qint64>(0, inicio.secsTo(agora));
    d->lblRelogio->setText(QStringLiteral("%1:%2:%3")
                               .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
                               .arg((segundos / 60) % 60, 2, 10, QLatin1Char('0'))
                               .arg(segundos % 60, 2, 10, QLatin1Char('0')));
}

QString TF_TelemarketingAtendimento::textoRelogio() const
{
    return d->lblRelogio->text();
}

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
    d->ui.pnlDadosFrete->setVisible(!frete.isNull() && frete.toString().toInt() != 0);

    ClientDataSet *pedido = cds("CDS_Pedido");
    const bool localPrincipal = !pedido->active() || pedido->isEmpty()
                                || pedido->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).isNull();
    d->ui.ckbEnderecoPrincipal->setChecked(localPrincipal);
    d->ui.ckbOutroEndereco->setChecked(!localPrincipal);
    d->ui.DBLookupComboBox2->setEnabled(!localPrincipal);
    exibeSituacaoPagamento();

    if (m_dm->Query_State() == kEdit)
        d->itens->ItemPreenchePrecoMinimo();
    d->itens->ligaGrade();
    d->ui.grpQtdeNegociada->setVisible(vExibirQtdeNegociadaMixProduto);
    if (vExibirQtdeNegociadaMixProduto && pedido->isEditing()) {
        if (m_dm->Query_State() != kEdit)
            pedido->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).setAsFloat(d->catalogo->EdtQtdePretendida()->Value());
        d->itens->edtQuantidadePrevistaExit();
    }
    d->itens->aposMoverLista();
    ClientDataSet *categorias = cds("CDS_Categoria");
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
    pedido.catalogo = d->catalogo->dataSet();
    pedido.sequencialCondicao = chaveDe(d->ui.DBLookupComboBox1);
    // the cuts reclaimed into the catalogue go into the order
    pedido.insereProdutos = [this] {
        d->itens->insereProdutosDoCatalogo();
        if (m_dm->Query_State() == kEdit) {
            d->itens->InsereItemPedido();
            TDMTelemarketing::reabre(*cds("CDS_ItemPedidoEdicao"),
                                     {{QStringLiteral("SEQUENCIAL_PEDIDO"), m_dm->sequencialPedidoAtendimento()}});
        }
    };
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
    if (!encerraAtendimento(*this))
        return;
    ClientDataSet *fila = m_workbench.CDS_Telemarketing();
    if (fila) {
        fila->close();
        fila->open();
    }
    m_atendimentoFinalizado = true;
    close();
}

bool TF_TelemarketingAtendimento::FormCloseQuery()
{
    if (m_atendimentoFinalizado)
        return true;
    // the window is modal over the workbench: with the database away the
    // operator can always leave it
    if (m_conexaoPerdida && !recuperaConexao())
        return saiDoAtendimento();
    bool pode = false;
    runGuarded(this, [this, &pode] { pode = encerraAtendimento(*this); });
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
    try {
        ClientDataSet *itens = m_dm->CDS_Item();
        bool temItens = itens->active() && !itens->isEmpty();
        // the items the database holds count, whatever the lists show
        if (!temItens && itensGravados() > 0) {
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
        if (m_dm->Query_State() == kEdit)
            return true;
        return confirmaFimAtendimento();
    } catch (const std::exception &e) {
        platform::ui::showError(QStringLiteral("Falha ao finalizar o Atendimento!\n") + QString::fromUtf8(e.what()), this);
        return false;
    }
}

// ---------------------------------------------------------------------------
// the order header

double TF_TelemarketingAtendimento::chaveDe(QWidget *seletor) const
{
    const QVariant v = static_cast<LookupComboBox *>(seletor)->keyValue();
    return v.isNull() ? 0 : v.toDouble();
}

void TF_TelemarketingAtendimento::setValorPedido(const char *campo, const QVariant &valor)
{
    ClientDataSet *pedido = cds("CDS_Pedido");
    if (pedido->isEditing())
        pedido->fieldByName(QLatin1String(campo)).setValue(valor);
}

void TF_TelemarketingAtendimento::inicializaPedido()
{
    Ui::TF_TelemarketingAtendimento &ui = d->ui;
    const bool insercao = m_dm->Query_State() == kInsert;
    const double empresa = codigoEmpresa();
    const double cliente = m_workbench.codigo_cliente;
    ClientDataSet *pedido = cds("CDS_Pedido");

    try {
        // 1. selectors reset, parameters of the company
        d->ultimaTabelaSelecionada = d->ultimaCategoriaSelecionada = 0;
        d->ultimaCondicaoPagamentoSelecionada = d->ultimaCampanhaSelecionada = 0;
        for (DataSet *ds : {static_cast<DataSet *>(cds("cds_parametro")),
                            static_cast<DataSet *>(m_dm->query(QStringLiteral("Q_ParametrosVendas")))}) {
            ds->close();
            if (auto *q = qobject_cast<Query *>(ds))
                q->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
            else
                static_cast<ClientDataSet *>(ds)->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
            ds->open();
        }
        Query *parametrosVendas = m_dm->query(QStringLiteral("Q_ParametrosVendas"));

        // 2. the agents of the customer
        ClientDataSet *agentes = cds("CDS_Agente");
        agentes->close();
        agentes->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
        agentes->open();
        if (agentes->isEmpty()) {
            platform::ui::showError(QStringLiteral("O usuário que está operando o Sistema necessita ser um Agente de Vendas! "),
                                    this);
            return;
        }
        ui.DBLookupComboBoxSelecionaAgente->setEnabled(true);
        ui.DBLookupComboBoxSelecionaAgente->setKeyValue(m_workbench.codigoRepresentante);

        // 3. price tables; in "Insert" only a released one is taken
        double tabelaInicial = 0;
        posicionaUltimaCompraEdicao();
        ClientDataSet *ultimas = cds("CDS_UltimasCompras");
        const bool temUltima = ultimas->active() && !ultimas->isEmpty();
        if (!insercao) {
            ui.DBLookupComboBoxSelecionaAgente->setEnabled(false);
            tabelaInicial = temUltima ? ultimas->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat() : 0;
            if (tabelaInicial == 0)
                tabelaInicial = m_workbench.tab_preco;
        }
        const double descentralizada =
            parametrosVendas->isEmpty() ? 0 : parametrosVendas->fieldByName(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA")).asFloat();
        m_dm->ConsultaTabelaPreco(cliente, m_workbench.codigoRepresentante, descentralizada, empresa, tabelaInicial);
        ClientDataSet *tabelas = cds("cds_tabelapreco");
        tabelas->first();
        bool achouTabela = !tabelas->isEmpty();
        if (insercao) {
            achouTabela = false;
            for (; !tabelas->eof(); tabelas->next()) {
                if (tabelas->fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("L")) {
                    achouTabela = true;
                    break;
                }
            }
        }

        // 4. conditions of payment for that table
        ClientDataSet *condicoes = cds("CDS_CondicaoPagamento");
        condicoes->close();
        if (achouTabela) {
            condicoes->paramByName(QStringLiteral("codigo_cliente")).setAsFloat(cliente);
            condicoes->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
            condicoes->paramByName(QStringLiteral("numero_tabela"))
                .setAsString(tabelas->fieldByName(QStringLiteral("NUMERO_TABELA")).asString());
            condicoes->open();
            if (!condicoes->isEmpty()) {
                if (insercao) {
                    condicoes->first();
                    ui.DBLookupComboBox1->setKeyValue(condicoes->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
                    ui.DBLookupComboBox1->setEnabled(true);
                } else {
                    ui.DBLookupComboBox1->setKeyValue(
                        temUltima ? ultimas->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value() : QVariant());
                    if (ui.DBLookupComboBox1->currentText().isEmpty())
                        ui.DBLookupComboBox1->setKeyValue(m_workbench.cond_pagamento);
                    ui.DBLookupComboBox1->setEnabled(false);
                }
            }
        }

        // 5./6. table and category
        ui.DBLookupTabelaPreco->setEnabled(true);
        ui.DBLookupComboBox3->setEnabled(true);
        if (!achouTabela) {
            const double categoria =
                m_dm->buscaCategoriasPedido(cliente, m_workbench.codigoRepresentante, empresa);
            if (insercao) {
                if (categoria > 0)
                    ui.DBLookupComboBox3->setKeyValue(categoria);
            } else {
                double escolhida = categoria;
                if (temUltima) {
                    const double daUltima = ultimas->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat();
                    if (daUltima != categoria)
                        escolhida = daUltima;
                }
                ui.DBLookupComboBox3->setKeyValue(escolhida);
                if (ui.DBLookupComboBox3->currentText().isEmpty())
                    ui.DBLookupComboBox3->setKeyValue(m_workbench.cat_pedido);
                ui.DBLookupComboBox3->setEnabled(false);
            }
            ui.pnlCatalogo->hide();
            ui.DBLookupTabelaPreco->setKeyValue(QVariant());
            ui.pnlTabelaPreco->setCaption(QStringLiteral("Selecione a tabela de preco..."));
        } else {
            if (insercao) {
                ui.DBLookupTabelaPreco->setKeyValue(tabelas->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value());
            } else {
                ui.DBLookupTabelaPreco->setKeyValue(
                    temUltima ? ultimas->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value() : QVariant());
                if (ui.DBLookupTabelaPreco->currentText().isEmpty())
                    ui.DBLookupTabelaPreco->setKeyValue(m_workbench.tab_preco);
                ui.DBLookupTabelaPreco->setEnabled(false);
            }
            d->ultimaTabelaSelecionada = chaveDe(ui.DBLookupTabelaPreco);
            if (ui.DBLookupComboBox1->currentText().isEmpty())
                ui.pnlTabelaPreco->setCaption(QStringLiteral("Selecione a condição de pagamento..."));
            else
                ui.pnlTabelaPreco->setCaption(QString());
            carregaCampanhas();
            carregaConsultaPrecos();
        }

        // 7. how the table negotiates quantities
        const bool variacao = tabelas->active() && !tabelas->isEmpty()
                              && tabelas->fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger() == 1;
        const QString tipo = tabelas->active() && !tabelas->isEmpty()
                                 ? tabelas->fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).asString()
                                 : QString();
        vExibirQtdeNegociadaMixProduto = variacao && tipo == QLatin1String("P");
        vQtdeNegociadaPorItem = variacao && tipo == QLatin1String("I");
        d->catalogo->ajustaFaixasPreco();

        // 8. the rest of the window's lists
        Query *parametroVenda = m_dm->query(QStringLiteral("Q_ParametroVenda"));
        parametroVenda->close();
        parametroVenda->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
        parametroVenda->open();
        ClientDataSet *clientePedido = cds("CDS_ClientePedido");
        clientePedido->close();
        clientePedido->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
        clientePedido->paramByName(QStringLiteral("PEDIDO")).setAsString(QStringLiteral("N"));
        clientePedido->paramByName(QStringLiteral("ATENDIMENTO")).setAsString(QStringLiteral("S"));
        clientePedido->open();
        m_pedidoAtendimento = true;
        ui.DBLkC_CampanhaFIFO->setEnabled(insercao);

        // 9. the order row: a new one, or the order reopened
        if (insercao) {
            m_dm->abrePedido(cliente, empresa);
            pedido->append();
        } else {
            m_dm->abrePedido(cliente, empresa);
            if (!pedido->isEmpty()) {
                pedido->edit();
                if (ui.edtQuantidadePrevista->isVisible())
                    ui.edtQuantidadePrevista->setText(pedido->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asString());
            }
        }

        // 10.
        d->ultimaCategoriaSelecionada = chaveDe(ui.DBLookupComboBox3);
        d->ultimaCampanhaSelecionada = chaveDe(ui.DBLkC_CampanhaFIFO);
    } catch (...) {
        // 11. a failure leaves no half-made order row
        if (pedido->isEditing())
            pedido->cancel();
        throw;
    }
}

void TF_TelemarketingAtendimento::CDS_PedidoAfterInsert(DataSet &ds)
{
    Ui::TF_TelemarketingAtendimento &ui = d->ui;
    // 1. the main address until "Outro" is chosen
    ui.ckbEnderecoPrincipal->setChecked(true);
    ui.ckbOutroEndereco->setChecked(false);
    ui.DBLookupComboBox2->setEnabled(false);

    // 2. agent and customer
    const double cliente = codigoCliente();
    ds.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).setAsFloat(m_workbench.codigoRepresentante);
    ds.fieldByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
    ClientDataSet *clienteDs = cds("CDS_Cliente");
    clienteDs->close();
    clienteDs->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
    clienteDs->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa());
    clienteDs->open();

    // 3.-5. keys and fixed defaults
    const double chave = RetornaSequencial(QStringLiteral("ZENTA_VEN.SQ_PEDIDO"));
    m_dm->setSequencialPedidoAtendimento(chave);
    ds.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(chave);
    ds.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa());
    ds.fieldByName(QStringLiteral("USUARIO_DIGITACAO")).setAsString(RetornaUsuarioBanco());
    if (!clienteDs->isEmpty())
        ds.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))
            .setValue(clienteDs->fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).value());
    ds.fieldByName(QStringLiteral("MERCADO")).setAsString(QStringLiteral("I"));
    ds.fieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("A"));
    const QDateTime hoje(RetornaDataServidor().date(), QTime(0, 0));
    ds.fieldByName(QStringLiteral("DATA_CHEGADA")).setAsDateTime(hoje);
    ds.fieldByName(QStringLiteral("DATA_EMISSAO")).setAsDateTime(hoje);
    ds.fieldByName(QStringLiteral("PERCENTUAL_FATURAMENTO")).setAsString(QStringLiteral("0"));
    ds.fieldByName(QStringLiteral("PERCENTUAL_RECEBIMENTO")).setAsString(QStringLiteral("0"));
    ds.fieldByName(QStringLiteral("NUMERO_PEDIDO")).setAsString(QString::number(chave, 'f', 0));
    ds.fieldByName(QStringLiteral("ORDEM_CARREGAMENTO")).setAsFloat(0);
    ds.fieldByName(QStringLiteral("TIPO_FRETE")).setAsString(QStringLiteral("C"));
    for (const char *campo : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "COBRAR_FRETE_VENDA"})
        ds.fieldByName(QLatin1String(campo)).setAsFloat(0);
    ds.fieldByName(QStringLiteral("PEDIDO_CLIENTE")).clear();
    ds.fieldByName(QStringLiteral("OBS_CONT")).clear();

    // 6. species of charge and freight
    carregaEspeciesCobranca();
    carregaModalidadeFrete();
    ClientDataSet *modalidades = cds("CDS_ModalidadePadrao");
    if (modalidades->active() && !modalidades->isEmpty())
        ds.fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE"))
            .setValue(modalidades->fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).value());

    // 7. the category; without one the order cannot be taken
    const double categoria = m_dm->buscaCategoriasPedido(cliente, m_workbench.codigoRepresentante, codigoEmpresa());
    ds.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).setAsFloat(categoria);
    ClientDataSet *categorias = cds("CDS_Categoria");
    if (categorias->active() && !categorias->isEmpty())
        ds.fieldByName(QStringLiteral("DESCRICAO_CATEGORIA")).setValue(categorias->fieldByName(QStringLiteral("DESCRICAO")).value());
    if (categoria == 0)
        throw Abort{};

    // 8. addresses of the customer, table
    if (!clienteDs->isEmpty()) {
        ds.fieldByName(QStringLiteral("LOCAL_ENTREGA")).setValue(clienteDs->fieldByName(QStringLiteral("LOCAL_ENTREGA")).value());
        ds.fieldByName(QStringLiteral("COBRANCA")).setValue(clienteDs->fieldByName(QStringLiteral("COBRANCA")).value());
    }
    ds.fieldByName(QStringLiteral("USUARIO_CRIACAO")).setAsString(RetornaUsuarioBanco());
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    if (tabelas->active() && !tabelas->isEmpty() && chaveDe(ui.DBLookupTabelaPreco) > 0)
        ds.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setAsFloat(chaveDe(ui.DBLookupTabelaPreco));

    // 9. credit figures of the order
    for (const char *nome : {"CDS_Credito_Cliente", "CDS_Credito_Rede"}) {
        ClientDataSet *credito = cds(nome);
        credito->close();
        credito->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
        credito->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(chave);
        credito->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa());
        credito->open();
    }

    // 10. condition and the selectors' texts
    if (chaveDe(ui.DBLookupComboBox1) > 0)
        ds.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setAsFloat(chaveDe(ui.DBLookupComboBox1));
    ds.fieldByName(QStringLiteral("PED_DESCRICAO_CATEGORIA")).setAsString(ui.DBLookupComboBox3->currentText());
    ds.fieldByName(QStringLiteral("PED_DESCRICAO_TABELA_PRECO")).setAsString(ui.DBLookupTabelaPreco->currentText());
    ds.fieldByName(QStringLiteral("PED_DESCRICAO_COND_PGTO")).setAsString(ui.DBLookupComboBox1->currentText());
    ds.fieldByName(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("T"));
}

void TF_TelemarketingAtendimento::CDS_PedidoBeforePost(DataSet &ds)
{
    Ui::TF_TelemarketingAtendimento &ui = d->ui;
    // the parameters as stored now: the routines the rules call may close
    // or reopen the module's parameter dataset
    const std::unique_ptr<Query> parametros = TDMTelemarketing::leParametrosVendas(codigoEmpresa());
    auto parametro = [&parametros](const char *nome) {
        return qRound(parametros->currentFloat(QLatin1String(nome)));
    };
    Field &especie = ds.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"));

    // 1. species of charge default
    if (especie.isNull() || especie.asFloat() == 0) {
        if (parametro("BUSCA_ESPECIE_COBRANCA_VENDA") != 0) {
            const double padrao = m_dm->buscaEspecieCobrancaPadrao(
                chaveDe(ui.DBLookupComboBox1), ds.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat(),
                codigoCliente(), codigoEmpresa());
            if (padrao > 0)
                especie.setAsFloat(padrao);
        } else if (chaveDe(ui.DBLookupComboBox5) == 0) {
            ClientDataSet *cobranca = cds("CDS_Cobranca");
            if (cobranca->active() && !cobranca->isEmpty()) {
                especie.setValue(cobranca->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).value());
                exibeSituacaoPagamento();
            }
        }
    }

    // 2. the state tax registry
    if (parametro("CONSULTA_SINTEGRA") == 1) {
        const QString composicaoPedido = service::composicaoComissaoDoAgente(ds.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat());
        const QString composicaoCliente = service::composicaoComissaoDoCliente(codigoCliente());
        if (composicaoPedido != QLatin1String("R") && composicaoCliente != QLatin1String("R")) {
            ClientDataSet *rede = cds("CDS_Credito_Rede");
            ClientDataSet *proprio = cds("CDS_Credito_Cliente");
            ClientDataSet *fonte = rede->active() && !rede->isEmpty()
                                           && !rede->fieldByName(QStringLiteral("INSCRICAO_ESTADUAL")).asString().isEmpty()
                                       ? rede
                                       : proprio;
            if (fonte->active() && !fonte->isEmpty()) {
                d->sintegra.uf = fonte->fieldByName(QStringLiteral("UF")).asString();
                d->sintegra.ie = fonte->fieldByName(QStringLiteral("INSCRICAO_ESTADUAL")).asString();
                d->sintegra.tipo_pessoa = fonte->fieldByName(QStringLiteral("TIPO_PESSOA")).asString();
                registry::ConsultaSintegraCliente(this, d->sintegra);
            }
        } else if (parametro("CONSULTA_SINTEGRA_RARUDUVA") == 1) {
            registry::ConsultaSintegraRaruduva(
                this,
                {.SEQUENCIAL_PEDIDO = ds.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(),
                 .CODIGO_CLIENTE = codigoCliente(),
                 .CODIGO_REPRESENTANTE = ds.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat(),
                 .CODIGO_EMPRESA = codigoEmpresa()},
                d->sintegra);
        }
    }

    // 3. a species is required
    if (especie.isNull() || especie.asFloat() == 0) {
        aviso(this, QStringLiteral(
                        "Atenção! A Espécie Cobrança não está preenchida! A mesma poderá ser configurada em uma das opções abaixo: \r\n"
                        "  1 - Cadastro da entidade \"Cliente\" - Aba Preferências - Sub-aba Espécie Cobrança;\r\n"
                        "  2 - Cadastro da entidade \"Agente\" - Aba Preferências - Sub-aba Espécie Pagamento;\r\n"
                        "  3 - Parâmetros de Telemarketing;"));
        throw Abort{};
    }

    // 4. a condition needs instalments
    const double condicao = ds.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).asFloat();
    if (condicao > 0 && !service::condicaoTemParcelas(condicao)) {
        aviso(this, QStringLiteral("Esta Condição de Pagamento não possui parcelas cadastradas !"));
        throw Abort{};
    }

    // 5. the commercial agreement's add-on
    if (mesmoValor(d->vCondicaoDescontoAcrescer, 1)) {
        ds.fieldByName(QStringLiteral("CONDICAO_DESCONTO_VALOR")).setAsFloat(d->vCondicaoDescontoValor);
        ds.fieldByName(QStringLiteral("CONDICAO_DESCONTO_ACRESCER")).setAsFloat(d->vCondicaoDescontoAcrescer);
    } else {
        ds.fieldByName(QStringLiteral("CONDICAO_DESCONTO_VALOR")).clear();
        ds.fieldByName(QStringLiteral("CONDICAO_DESCONTO_ACRESCER")).clear();
    }

    // 6. no customer order number (blanks are none)
    if (ds.fieldByName(QStringLiteral("PEDIDO_CLIENTE")).asString().trimmed().isEmpty())
        ds.fieldByName(QStringLiteral("PEDIDO_CLIENTE")).setAsString(QStringLiteral("S/N"));

    // 7./8. customer and agent still active
    auto ativo = [](const QString &tabela, const QString &chave, double valor) {
        const QVariant entidade = RetornaValorCampo(tabela, QStringLiteral("id_entidade"), chave, valor);
        return RetornaEntidadeAtiva(entidade.toDouble()) != 0;
    };
    const double cliente = ds.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    if (cliente > 0 && !ativo(QStringLiteral("ZENTA_FIN.Cliente"), QStringLiteral("codigo_cliente"), cliente))
        throw DatabaseError(QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
    const double agente = ds.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat();
    if (agente > 0 && !ativo(QStringLiteral("ZENTA_FIN.representante"), QStringLiteral("codigo_representante"), agente))
        throw DatabaseError(QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));

    // 9. the shipping date follows a new delivery date
    Field &entrega = ds.fieldByName(QStringLiteral("DATA_ENTREGA"));
    if (!platform::sameStoredValue(entrega.oldValue(), entrega.value()))
        ds.fieldByName(QStringLiteral("DATA_EMBARQUE")).setValue(entrega.value());
}

void TF_TelemarketingAtendimento::carregaEspeciesCobranca()
{
    ClientDataSet *cobranca = cds("CDS_Cobranca");
    ClientDataSet *agentes = cds("CDS_Agente");
    Query *parametros = m_dm->query(QStringLiteral("Q_ParametrosVendas"));
    const bool busca = parametros->active() && !parametros->isEmpty()
                       && parametros->fieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")).asInteger() != 0;
    const double condicao = chaveDe(d->ui.DBLookupComboBox1);
    ClientDataSet *pedido = cds("CDS_Pedido");
    const double categoria = pedido->active() && !pedido->isEmpty()
                                 ? pedido->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat()
                                 : chaveDe(d->ui.DBLookupComboBox3);
    const double padrao = busca ? m_dm->buscaEspecieCobrancaPadrao(condicao, categoria, codigoCliente(), codigoEmpresa()) : 0;

    cobranca->close();
    cobranca->paramByName(QStringLiteral("codigo_cliente")).setAsFloat(codigoCliente());
    cobranca->paramByName(QStringLiteral("codigo_representante"))
        .setAsFloat(agentes->active() && !agentes->isEmpty()
                        ? agentes->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat()
                        : m_workbench.codigoRepresentante);
    cobranca->paramByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setAsFloat(condicao);
    cobranca->paramByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setAsFloat(padrao);
    cobranca->open();

    double escolhida = padrao;
    if (!busca) {
        escolhida = service::especiePadraoDoCliente(codigoCliente(), condicao);
        if (escolhida == 0 && !cobranca->isEmpty())
            escolhida = cobranca->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asFloat();
    }
    if (escolhida > 0) {
        cobranca->locate(QStringLiteral("ID_ESPECIE_COBRANCA"), escolhida);
        setValorPedido("ID_ESPECIE_COBRANCA", escolhida);
    }
    exibeSituacaoPagamento();
}

void TF_TelemarketingAtendimento::carregaModalidadeFrete()
{
    ClientDataSet *modalidades = cds("CDS_ModalidadePadrao");
    modalidades->close();
    modalidades->paramByName(QStringLiteral("codigo_cliente")).setAsFloat(codigoCliente());
    modalidades->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa());
    modalidades->open();
    if (m_dm->Query_State() == kInsert && !modalidades->isEmpty()) {
        modalidades->first();
        setValorPedido("CODIGO_MODALIDADE_FRETE", modalidades->fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).value());
    }
    Query *parametros = m_dm->query(QStringLiteral("Q_ParametrosVendas"));
    const bool usaFrete = parametros->active() && !parametros->isEmpty()
                          && parametros->fieldByName(QStringLiteral("UTILIZA_FRETE_PEDIDO")).asInteger() == 1;
    for (QWidget *w : {static_cast<QWidget *>(d->ui.chkCobrarFrete), static_cast<QWidget *>(d->ui.lblValorFrete),
                       static_cast<QWidget *>(d->ui.edtValorFrete)})
        w->setVisible(usaFrete);
    modalidadeSelecionada();
}

void TF_TelemarketingAtendimento::modalidadeSelecionada()
{
    // only the modalities 0 and 3 may charge the freight to the customer
    const double modalidade = chaveDe(d->ui.dblkModalidadeFrete);
    if (modalidade != 0 && modalidade != 3) {
        setValorPedido("COBRAR_FRETE_VENDA", 0);
        setValorPedido("VALOR_FRETE", 0);
        d->ui.chkCobrarFrete->setEnabled(false);
    } else {
        d->ui.chkCobrarFrete->setEnabled(true);
    }
    cobrarFreteClicado();
}

void TF_TelemarketingAtendimento::cobrarFreteClicado()
{
    const bool cobra = d->ui.chkCobrarFrete->isChecked();
    d->ui.edtValorFrete->setReadOnly(!cobra);
    QPalette p = d->ui.edtValorFrete->palette();
    p.setColor(QPalette::Base, cobra ? QColor(Qt::white) : palette().color(QPalette::Button));
    d->ui.edtValorFrete->setPalette(p);
    ClientDataSet *pedido = cds("CDS_Pedido");
    if (!cobra && pedido->state() == DataSetState::Edit
        && pedido->fieldByName(QStringLiteral("VALOR_FRETE")).asFloat() > 0)
        pedido->fieldByName(QStringLiteral("VALOR_FRETE")).setAsFloat(0);
}

void TF_TelemarketingAtendimento::exibeSituacaoPagamento()
{
    ClientDataSet *cobranca = cds("CDS_Cobranca");
    const bool cartao = cobranca->active() && !cobranca->isEmpty()
                        && cobranca->fieldByName(QStringLiteral("TIPO")).asString() == QLatin1String("CT");
    d->ui.pnlSituacaoPagamento->setVisible(cartao);
    ClientDataSet *pedido = cds("CDS_Pedido");
    d->ui.pnlLinkPagamento->carrega(cartao && pedido->active() && !pedido->isEmpty()
                                        ? pedido->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat()
                                        : 0);
    mostraSituacaoGravada();
}

void TF_TelemarketingAtendimento::mostraSituacaoGravada()
{
    // A card order shows it is waiting for its link for as long as the
    // order has no payment situation, every write of the header included;
    // what its link wrote after the order was read (the link created by
    // "Gerar Link", a payment recorded by "Consultar") shows instead.
    const QString gravada = payment::descricaoCartaoSituacao(d->ui.pnlLinkPagamento->link().cartaoSituacao);
    d->ui.DBTextSituacaoPagamento->setEmptyText(d->ui.pnlSituacaoPagamento->isHidden() ? QString()
                                                : gravada.isEmpty() ? QStringLiteral("Aguardando geração do link.")
                                                                    : gravada);
}

void TF_TelemarketingAtendimento::carregaCampanhas()
{
    ClientDataSet *campanhas = cds("CDS_Campanha");
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    campanhas->close();
    campanhas->paramByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).setAsFloat(m_workbench.codigoRepresentante);
    campanhas->paramByName(QStringLiteral("NUMERO_TABELA"))
        .setAsFloat(tabelas->active() && !tabelas->isEmpty() ? tabelas->fieldByName(QStringLiteral("NUMERO_TABELA")).asFloat() : 0);
    campanhas->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa());
    campanhas->open();
    if (campanhas->recordCount() < 2) {
        d->ui.Pnl_Campanha->hide();
        d->ui.DBLkC_CampanhaFIFO->setKeyValue(0);
        return;
    }
    d->ui.Pnl_Campanha->show();
    d->ui.DBLkC_CampanhaFIFO->setEnabled(m_dm->Query_State() != kEdit);
    campanhas->first();
    d->ui.DBLkC_CampanhaFIFO->setKeyValue(campanhas->fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).value());
}

void TF_TelemarketingAtendimento::carregaConsultaPrecos()
{
    ClientDataSet *condicoes = cds("CDS_CondicaoPagamento");
    if (!condicoes->active() || condicoes->isEmpty()) {
        if (isVisible())
            platform::ui::showWarning(
                QStringLiteral("Atenção!\rCondição de Pagamento inválida ou não informada no cadastro de clientes.\r"
                               "Verfique a condição de pagamento relacionada ao campo Situação no cadastro de Entidades - Clientes - Aba Dados Pessoais\r"
                               "Esta condição de pagamento deve ter pelo menos uma parcelada cadastrada"),
                this);
        return;
    }
    const double empresa = codigoEmpresa();
    const double cliente = codigoCliente();

    // 1. the commercial agreement
    ClientDataSet *acordo = cds("CDS_AcordoComercial");
    ClientDataSet *cobranca = cds("CDS_Cobranca");
    acordo->close();
    acordo->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    acordo->paramByName(QStringLiteral("codigo_cliente")).setAsFloat(cliente);
    acordo->paramByName(QStringLiteral("codigo_representante")).setAsFloat(m_workbench.codigoRepresentante);
    acordo->paramByName(QStringLiteral("seq_especie_cobranca"))
        .setAsFloat(cobranca->active() && !cobranca->isEmpty() ? cobranca->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asFloat() : 0);
    acordo->paramByName(QStringLiteral("seq_condicao_pagamento")).setAsFloat(chaveDe(d->ui.DBLookupComboBox1));
    acordo->paramByName(QStringLiteral("id_secao_comercial")).setAsFloat(0);
    acordo->open();
    if (!acordo->isEmpty()) {
        d->vCondicaoDescontoValor = acordo->fieldByName(QStringLiteral("CONDICAO_DESCONTO_VALOR")).asFloat();
        d->vCondicaoDescontoAcrescer = acordo->fieldByName(QStringLiteral("CONDICAO_DESCONTO_ACRESCER")).asFloat();
        d->vCondicaoDescontoAcrescerFifo = acordo->fieldByName(QStringLiteral("DESCONTO_ACRESCIDO_FIFO")).asFloat();
    } else {
        d->vCondicaoDescontoValor = d->vCondicaoDescontoAcrescer = d->vCondicaoDescontoAcrescerFifo = 0;
    }

    // 2. the category
    ClientDataSet *agentes = cds("CDS_Agente");
    const double agente = agentes->active() && !agentes->isEmpty()
                              ? agentes->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat()
                              : m_workbench.codigoRepresentante;
    const double categoria = m_dm->buscaCategoriasPedido(cliente, agente, empresa);
    if (m_dm->Query_State() != kInsert) {
        posicionaUltimaCompraEdicao();
        ClientDataSet *ultimas = cds("CDS_UltimasCompras");
        double escolhida = categoria;
        if (ultimas->active() && !ultimas->isEmpty()) {
            const double daUltima = ultimas->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat();
            if (daUltima != categoria)
                escolhida = daUltima;
        }
        d->ui.DBLookupComboBox3->setKeyValue(escolhida);
        if (d->ui.DBLookupComboBox3->currentText().isEmpty())
            d->ui.DBLookupComboBox3->setKeyValue(m_workbench.cat_pedido);
        d->ui.DBLookupComboBox3->setEnabled(false);
    } else if (categoria > 0) {
        d->ui.DBLookupComboBox3->setKeyValue(categoria);
    }

    // 3.-6. the catalogue of the table, condition and campaign (the filter
    // text is kept across the reload, in-list 12 holds its products)
    const QString legenda = d->ui.pnlTabelaPreco->caption();
    d->ui.pnlTabelaPreco->setCaption(QStringLiteral("Aguarde carregando dados..."));
    d->ui.pnlTabelaPreco->repaint();
    const double tabela = chaveDe(d->ui.DBLookupTabelaPreco);
    const double condicao = chaveDe(d->ui.DBLookupComboBox1);
    ClientDataSet *campanhas = cds("CDS_Campanha");
    const double campanha = campanhas->active() && !campanhas->isEmpty()
                                ? campanhas->fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).asFloat()
                                : 0;
    d->catalogo->setCliente(cliente, empresa);
    d->catalogo->carrega({{QStringLiteral("SEQUENCIAL_TABELA_PRECO"), tabela},
                          {QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), condicao},
                          {QStringLiteral("ID_CAMPANHA_FIFO"), campanha},
                          {QStringLiteral("CODIGO_EMPRESA"), empresa},
                          {QStringLiteral("CODIGO_REPRESENTANTE"), m_workbench.codigoRepresentante},
                          {QStringLiteral("CODIGO_CLIENTE"), cliente},
                          {QStringLiteral("CONDICAO_DESCONTO_VALOR"), d->vCondicaoDescontoValor},
                          {QStringLiteral("CONDICAO_DESCONTO_ACRESCER"), d->vCondicaoDescontoAcrescer},
                          {QStringLiteral("COND_DESCONTO_ACRESCER_FIFO"), d->vCondicaoDescontoAcrescerFifo}});
    d->ui.pnlTabelaPreco->setCaption(legenda);
    // what the header loaded it for
    d->tabelaCatalogo = tabela;
    d->condicaoCatalogo = condicao;
    d->campanhaCatalogo = chaveDe(d->ui.DBLkC_CampanhaFIFO);
}

void TF_TelemarketingAtendimento::gravaCabecalhoPedido()
{
    ClientDataSet *pedido = cds("CDS_Pedido");
    if (!pedido->isEditing())
        pedido->edit();
    if (vExibirQtdeNegociadaMixProduto) {
        pedido->fieldByName(QStringLiteral("FECHADO")).setAsFloat(0);
    } else {
        pedido->fieldByName(QStringLiteral("FECHADO")).clear();
        pedido->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).clear();
    }
    pedido->post();
    pedido->edit();
}

bool TF_TelemarketingAtendimento::pedidoGravado(double sequencialPedido)
{
    Query q;
    q.setSql(service::sql::PedidoGravado);
    q.paramByName(QStringLiteral("SEQ_PEDIDO")).setAsFloat(sequencialPedido);
    q.open();
    return !q.isEmpty();
}

// ---------------------------------------------------------------------------
// header selectors

void TF_TelemarketingAtendimento::agenteSelecionado()
{
    const double agente = chaveDe(d->ui.DBLookupComboBoxSelecionaAgente);
    if (agente > 0 && agente != m_workbench.codigoRepresentante)
        m_workbench.codigoRepresentante = agente;
    carregaCampanhas();
}

void TF_TelemarketingAtendimento::categoriaSelecionada(bool saindo)
{
    const double categoria = chaveDe(d->ui.DBLookupComboBox3);
    if (saindo && mesmoValor(categoria, d->ultimaCategoriaSelecionada))
        return;
    if (d->ui.DBLookupComboBox3->currentText().isEmpty())
        return;
    ClientDataSet *pedido = cds("CDS_Pedido");
    const bool editando = pedido->isEditing();
    if (editando && pedido->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat() != categoria)
        pedido->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).setAsFloat(categoria);
    setValorPedido("PED_DESCRICAO_CATEGORIA", d->ui.DBLookupComboBox3->currentText());

    Query *parametros = m_dm->query(QStringLiteral("Q_ParametrosVendas"));
    if (parametros->active() && !parametros->isEmpty()
        && parametros->fieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")).asInteger() == 1) {
        const double especie = m_dm->buscaEspecieCobrancaPadrao(chaveDe(d->ui.DBLookupComboBox1), categoria,
                                                                codigoCliente(), codigoEmpresa());
        ClientDataSet *cobranca = cds("CDS_Cobranca");
        cobranca->close();
        cobranca->paramByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setAsFloat(especie);
        cobranca->open();
        cobranca->locate(QStringLiteral("ID_ESPECIE_COBRANCA"), especie);
        setValorPedido("ID_ESPECIE_COBRANCA", especie);
    }
    d->ultimaCategoriaSelecionada = categoria;
}

bool TF_TelemarketingAtendimento::tabelaBloqueada()
{
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    if (!tabelas->active() || tabelas->isEmpty()
        || tabelas->fieldByName(QStringLiteral("SITUACAO")).asString() != QLatin1String("B"))
        return false;
    mostraAvisoTabela(tabelas->fieldByName(QStringLiteral("DESCRICAO")).asString());
    d->ui.DBLookupTabelaPreco->setKeyValue(d->ultimaTabelaSelecionada);
    return true;
}

void TF_TelemarketingAtendimento::mostraAvisoTabela(const QString &texto)
{
    platform::ui::showWarning(
        QStringLiteral("Não é possível realizar esta operação com uma Tabela Bloqueada! Tabela de Preço (%1).").arg(texto), this);
}

void TF_TelemarketingAtendimento::tabelaSaida()
{
    const double tabela = chaveDe(d->ui.DBLookupTabelaPreco);
    if (mesmoValor(tabela, d->ultimaTabelaSelecionada))
        return;
    if (!tabelaBloqueada())
        d->ultimaTabelaSelecionada = tabela;
    tabelaSelecionada();
}

void TF_TelemarketingAtendimento::selecionaCondicaoPadrao()
{
    ClientDataSet *condicoes = cds("CDS_CondicaoPagamento");
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    condicoes->close();
    condicoes->paramByName(QStringLiteral("codigo_cliente")).setAsFloat(codigoCliente());
    condicoes->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(codigoEmpresa());
    condicoes->paramByName(QStringLiteral("numero_tabela")).setAsString(tabelas->fieldByName(QStringLiteral("NUMERO_TABELA")).asString());
    condicoes->open();
    if (condicoes->isEmpty()) {
        d->ui.DBLookupComboBox1->setKeyValue(QVariant());
        return;
    }
    if (m_dm->Query_State() == kInsert) {
        condicoes->first();
        d->ui.DBLookupComboBox1->setKeyValue(condicoes->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
        d->ui.DBLookupComboBox1->setEnabled(true);
    } else {
        posicionaUltimaCompraEdicao();
        ClientDataSet *ultimas = cds("CDS_UltimasCompras");
        if (ultimas->active() && !ultimas->isEmpty())
            d->ui.DBLookupComboBox1->setKeyValue(ultimas->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
        d->ui.DBLookupComboBox1->setEnabled(false);
    }
    ClientDataSet *pedido = cds("CDS_Pedido");
    const double condicao = chaveDe(d->ui.DBLookupComboBox1);
    if (pedido->isEditing()
        && pedido->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).asFloat() != condicao) {
        pedido->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setAsFloat(condicao);
        pedido->fieldByName(QStringLiteral("PED_DESCRICAO_COND_PGTO")).setAsString(d->ui.DBLookupComboBox1->currentText());
    }
}

void TF_TelemarketingAtendimento::tabelaSelecionada()
{
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    ClientDataSet *condicoes = cds("CDS_CondicaoPagamento");
    if (tabelaBloqueada()) {
        d->ui.pnlCatalogo->show();
        return;
    }
    const double tabela = chaveDe(d->ui.DBLookupTabelaPreco);
    // the list row of the table chosen (its negotiation flags)
    if (tabela > 0 && !mesmoValor(tabelas->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat(), tabela))
        tabelas->locate(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), tabela);
    if (tabela > 0 && !mesmoValor(tabela, d->tabelaCatalogo)) {
        condicoes->close();
        selecionaCondicaoPadrao();
    }
    if (tabela > 0 && !mesmoValor(tabela, d->tabelaCatalogo) && chaveDe(d->ui.DBLookupComboBox1) > 0) {
        const bool variacao = tabelas->fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger() == 1;
        const QString tipo = tabelas->fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).asString();
        vExibirQtdeNegociadaMixProduto = variacao && tipo == QLatin1String("P");
        vQtdeNegociadaPorItem = variacao && tipo == QLatin1String("I");
        carregaCampanhas();
        d->catalogo->ajustaFaixasPreco();
        carregaConsultaPrecos();
        ClientDataSet *pedido = cds("CDS_Pedido");
        if (pedido->isEditing()
            && pedido->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat() != tabela)
            pedido->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setAsFloat(tabela);
        setValorPedido("PED_DESCRICAO_TABELA_PRECO", d->ui.DBLookupTabelaPreco->currentText());
        d->ultimaTabelaSelecionada = tabela;
        d->itens->ajustaColunasItens(tabelas->fieldByName(QStringLiteral("NUMERO_TABELA")).asFloat());
        d->itens->pnlMensagemGrid()->hide();
    }
    d->ui.pnlTabelaPreco->setCaption(d->ui.DBLookupComboBox1->currentText().isEmpty()
                                         ? QStringLiteral("Selecione a condição de pagamento...")
                                         : QString());
    d->ui.pnlCatalogo->show();
    d->catalogo->filtraProdutos();
}

void TF_TelemarketingAtendimento::condicaoSelecionada()
{
    const double condicao = chaveDe(d->ui.DBLookupComboBox1);
    if (condicao > 0 && !mesmoValor(condicao, d->condicaoCatalogo) && chaveDe(d->ui.DBLookupTabelaPreco) > 0) {
        carregaEspeciesCobranca();
        carregaCampanhas();
        carregaConsultaPrecos();
        ClientDataSet *pedido = cds("CDS_Pedido");
        if (pedido->isEditing()
            && pedido->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).asFloat() != condicao) {
            pedido->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setAsFloat(condicao);
            pedido->fieldByName(QStringLiteral("PED_DESCRICAO_COND_PGTO")).setAsString(d->ui.DBLookupComboBox1->currentText());
        }
        d->ultimaCondicaoPagamentoSelecionada = condicao;
    }
    d->ui.pnlTabelaPreco->setCaption(QString());
    d->ui.pnlCatalogo->show();
    d->catalogo->filtraProdutos();
}

void TF_TelemarketingAtendimento::campanhaSelecionada()
{
    const double campanha = chaveDe(d->ui.DBLkC_CampanhaFIFO);
    if (!d->ui.DBLkC_CampanhaFIFO->currentText().isEmpty() && !mesmoValor(campanha, d->campanhaCatalogo))
        carregaConsultaPrecos();
    d->itens->sincronizaItensCatalogo();
    d->ultimaCampanhaSelecionada = campanha;
    d->ui.pnlTabelaPreco->setCaption(QString());
    d->ui.pnlCatalogo->show();
    d->catalogo->filtraProdutos();
}

// ---------------------------------------------------------------------------
// what the catalogue and the items ask of the window

CatalogoProdutos *TF_TelemarketingAtendimento::catalogo() const
{
    return d->catalogo;
}

DistribuicaoRede *TF_TelemarketingAtendimento::distribuicao() const
{
    return d->distribuicao;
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

double TF_TelemarketingAtendimento::condicaoDescontoAcrescer() const
{
    return d->vCondicaoDescontoAcrescer;
}

QString TF_TelemarketingAtendimento::tipoEspecieCobranca() const
{
    ClientDataSet *cobranca = cds("CDS_Cobranca");
    if (!cobranca->active() || cobranca->isEmpty())
        return {};
    const double especie = chaveDe(d->ui.DBLookupComboBox5);
    if (especie > 0 && !mesmoValor(cobranca->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asFloat(), especie))
        cobranca->locate(QStringLiteral("ID_ESPECIE_COBRANCA"), especie);
    return cobranca->fieldByName(QStringLiteral("TIPO")).asString();
}

double TF_TelemarketingAtendimento::chaveTabelaSelecionada() const
{
    return chaveDe(d->ui.DBLookupTabelaPreco);
}

double TF_TelemarketingAtendimento::variacaoUnidadeTabelaSelecionada() const
{
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    return tabelas->active() && !tabelas->isEmpty()
               ? tabelas->fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asFloat()
               : 0;
}

void TF_TelemarketingAtendimento::habilitaSeletoresCabecalho(bool habilita)
{
    for (QWidget *w : {static_cast<QWidget *>(d->ui.DBLookupComboBox1), static_cast<QWidget *>(d->ui.DBLookupTabelaPreco),
                       static_cast<QWidget *>(d->ui.DBLookupComboBoxSelecionaAgente),
                       static_cast<QWidget *>(d->ui.DBLookupComboBox3)})
        w->setEnabled(habilita);
}

void TF_TelemarketingAtendimento::selecionaCampanha(double idCampanhaFifo)
{
    d->ui.DBLkC_CampanhaFIFO->setKeyValue(idCampanhaFifo);
    campanhaSelecionada();
}

void TF_TelemarketingAtendimento::recarregaCampanhaSeVisivel()
{
    if (d->ui.Pnl_Campanha->isVisible())
        campanhaSelecionada();
}

void TF_TelemarketingAtendimento::atualizaCreditoCliente()
{
    const order::credito::PainelCredito painel =
        order::credito::atualizaCreditoCliente(*m_dm, codigoCliente(), codigoEmpresa(), m_workbench.cgc_matriz);
    d->IgnorarLimiteCreditoMatriz = painel.ignorarLimiteCreditoMatriz;
    d->painelCredito->configura(painel.modoRede);
}

// ---- the item lists' and the catalogue's events

void TF_TelemarketingAtendimento::CDS_TempItemPedidoBeforePost(DataSet &ds)
{
    if (!d->itens->gravando())
        d->itens->regrasItem(ds, true);
}

void TF_TelemarketingAtendimento::CDS_ItemPedidoEdicaoBeforePost(DataSet &ds)
{
    if (!d->itens->gravando())
        d->itens->regrasItem(ds, false);
}

void TF_TelemarketingAtendimento::CDS_ItemPedidoEdicaoBeforeDelete(DataSet &ds)
{
    d->itens->CDS_ItemPedidoEdicaoBeforeDelete(ds);
}

void TF_TelemarketingAtendimento::CDS_TempItemPedidoAfterPost(DataSet &)
{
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
    static_cast<Query &>(ds).paramByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))
        .setValue(pedido->active() && !pedido->isEmpty() ? pedido->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value()
                                                          : QVariant(chaveDe(d->ui.DBLookupTabelaPreco)));
}

void TF_TelemarketingAtendimento::CDS_ConsultaPrecosAfterOpen(DataSet &)
{
    d->catalogo->CDS_ConsultaPrecosAfterOpen();
}

void TF_TelemarketingAtendimento::localEntregaClicado(bool outro)
{
    Ui::TF_TelemarketingAtendimento &ui = d->ui;
    if (outro) {
        if (ui.ckbOutroEndereco->isChecked()) {
            ClientDataSet *locais = cds("CDS_LocalEntrega");
            locais->close();
            locais->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente());
            locais->open();
            ui.DBLookupComboBox2->setEnabled(true);
            ui.ckbEnderecoPrincipal->setChecked(false);
        } else {
            ui.DBLookupComboBox2->setEnabled(false);
        }
        return;
    }
    if (m_dm->Query_State() != kInsert || !ui.ckbEnderecoPrincipal->isChecked())
        return;
    ui.ckbOutroEndereco->setChecked(false);
    ui.DBLookupComboBox2->setEnabled(false);
    ClientDataSet *pedido = cds("CDS_Pedido");
    if (pedido->active() && !pedido->isEmpty()) {
        if (!pedido->isEditing())
            pedido->edit();
        pedido->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).clear();
    }
}

// ---------------------------------------------------------------------------

void registraJanelaAtendimento()
{
    // a call started from the queue: a new order
    TF_Telemarketing::setServiceWindowOpener([](TF_Telemarketing &workbench) {
        TF_TelemarketingAtendimento janela(workbench);
        janela.setQueryState(QStringLiteral("Insert"), 0);
        platform::ui::showModal(&janela);
    });
    // an order reopened from "Minhas Vendas"
    MinhasVendas::registraAbreAtendimentoEdicao([](QWidget *owner, const MinhasVendas::ContextoAlteracao &contexto) {
        TF_Telemarketing *workbench = nullptr;
        for (QObject *o = owner; o && !workbench; o = o->parent())
            workbench = qobject_cast<TF_Telemarketing *>(o);
        if (!workbench)
            return;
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
