/*
 * Runs the item side of an order: it builds the item grid, takes products from the catalogue into
 * the order through a dialog, removes them, and works out their minimum prices. The data sets of
 * the data module are shared state: CDS_Item is the list behind the grid, CDS_Pedido the header,
 * and the catalogue rows mirror quantity and price of what the order holds. An inclusion goes from
 * a catalogue row through the dialog to m_regras, which writes it; the minimum prices are then
 * refreshed, compared and painted. The constructor only builds and connects the controls, so
 * ligaGrade has to follow before the grid shows rows. User actions run under runGuarded, and on
 * failure the pending edits are cancelled before the error travels on.
 */
#include "service/ItensPedido.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "framework/TCF_Global_Form7.h"
#include "framework/TNumEdit.h"
#include "order/CreditoPedido.h"
#include "order/PedidoCartao.h"
#include "order/PrecoProduto.h"
#include "order/RegrasItemPedido.h"
#include "order/RegrasPreco.h"
#include "order/TDMTelemarketing.h"
#include "platform/Decimal.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DisplayFormat.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"
#include "service/CabecalhoPedido.h"
#include "service/FinalizacaoPedido.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "service/TF_TelemarketingPedidoItem.h"
#include "workbench/TF_Telemarketing.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;
using platform::Decimal;
using order::item::atribui;
using order::item::cancela;
using order::item::conexao;

namespace {

const QString kInsert = QStringLiteral("Insert");
const QString kEdit = QStringLiteral("Edit");
const QString kTituloAviso = QStringLiteral(".:Aviso:.");

// The product of the catalogue row as the add checks see it.
const QString kProdutoEmbalagem = QStringLiteral(R"SQL(
SELECT NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE, P.QUANTIDADE_EMBALAGEM
  FROM ZENTA_VEN.PRODUTO P
 WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
)SQL");

// The working list of a new order as its stored items give it: the list
// lives in the connection's session and goes with a lost one.
const QString kRecompoeListaTemp = QStringLiteral(R"SQL(
INSERT INTO ZENTA_CRM.TEMP_ITEM_PEDIDO (SEQUENCIAL_PRODUTO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO_FATURAMENTO,
                                        SEQUENCIAL_LINHA, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO,
                                        VALOR_UNITARIO_MINIMO, VALOR_TOTAL, PESO_MINIMO_NEGOCIADO, ACRESCIMO_DESCONTO,
                                        TIPO_ACRESCIMO_DESCONTO, MODO_EMBARQUE, ID_CAMPANHA_FIFO, OBSERVACAO)
SELECT I.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO_FATURAMENTO, PR.SEQUENCIAL_LINHA,
       I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_UNITARIO_MINIMO,
       ZENTA_VEN.PKG_ITEM_PEDIDO.VALOR_ITEM(I.TIPO_UNIDADE_MEDIDA, NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA),
                                            I.EXPEDIDO, I.QUANTIDADE, I.QUANTIDADE_PESO, I.QUANTIDADE_EXPEDIDO,
                                            NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), I.VALOR_UNITARIO),
       I.PESO_MINIMO_NEGOCIADO, I.ACRESCIMO_DESCONTO, I.TIPO_ACRESCIMO_DESCONTO, I.MODO_EMBARQUE,
       I.ID_CAMPANHA_FIFO, I.OBSERVACAO
  FROM ZENTA_VEN.ITEM_PEDIDO I
 INNER JOIN ZENTA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
)SQL");
// The minimum price found by "Calcular", written into the order item.
const QString kPrecoMinimoItem = QStringLiteral(R"SQL(
UPDATE ZENTA_VEN.ITEM_PEDIDO
   SET VALOR_UNITARIO = :PRECO_MINIMO, PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO,
       VALOR_UNITARIO_TABELA = :PRECO_MINIMO_TABELA, VALOR_UNITARIO_MINIMO = :PRECO_MINIMO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
   AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
)SQL");

// The tables of a number that apply to the customer and agent.
const QString kTabelasDoNumero = QStringLiteral(R"SQL(
SELECT T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,
       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA
  FROM ZENTA_VEN.TABELA_PRECO T
 INNER JOIN ZENTA_VEN.TABELA_PRECO_REPRESENTANTE TR ON TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
 WHERE T.NUMERO_TABELA = :NUMERO_TABELA
   AND TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
   AND (NVL(:DESCENTRALIZADA, 0) <> 1 OR T.CODIGO_EMPRESA = :CODIGO_EMPRESA)
   AND NOT EXISTS (SELECT 1
                     FROM ZENTA_FIN.CLIENTE_TABELA_PRECO CT
                    INNER JOIN ZENTA_VEN.TABELA_PRECO T2 ON T2.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO
                    WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE
                      AND T2.NUMERO_TABELA = :NUMERO_TABELA)
UNION
SELECT T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,
       NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA
  FROM ZENTA_VEN.TABELA_PRECO T
 INNER JOIN ZENTA_FIN.CLIENTE_TABELA_PRECO CT ON CT.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
 WHERE T.NUMERO_TABELA = :NUMERO_TABELA
   AND CT.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND (NVL(:DESCENTRALIZADA, 0) <> 1 OR T.CODIGO_EMPRESA = :CODIGO_EMPRESA)
)SQL");

// The catalogue's filter switched off for a walk over all its rows, and
// given back (text and state) however the walk ends.
class FiltroSuspenso
{
public:
    // Text and state are both captured before the body switches the filter off. The destructor can
    // therefore undo a filter text changed during the walk as well.
    explicit FiltroSuspenso(ClientDataSet *ds) : m_ds(ds), m_filtro(ds->filter()), m_filtrado(ds->filtered())
    {
        ds->setFiltered(false);
    }
    ~FiltroSuspenso()
    {
        // a walk inside another finds the filter off and leaves it off
        m_ds->setFilter(m_filtro);
        // The text goes back first, so the filter is switched on with the right expression. An
        // empty text is left unfiltered even if the flag was on.
        m_ds->setFiltered(m_filtrado && !m_filtro.isEmpty());
    }
    // A copy would restore the filter a second time, possibly in the middle of another walk.
    FiltroSuspenso(const FiltroSuspenso &) = delete;
    FiltroSuspenso &operator=(const FiltroSuspenso &) = delete;

private:
    // Not owned: the data set has to outlive the guard.
    ClientDataSet *m_ds;
    QString m_filtro;
    bool m_filtrado;
};

// The arguments of one question to the price function, as one text.
QString chaveConsulta(const order::preco::ConsultaPreco &c)
{
    // This text is the key of m_precoMinimo, so everything that can change the price must be in
    // it. An argument added to ConsultaPreco but not here would let two different questions share
    // one cached answer.
    QStringList partes;
    // Seventeen significant digits tell any two different doubles apart, so weights or quantities
    // that differ slightly do not collide. The separator used in the join keeps 1 followed by 23
    // distinct from 12 followed by 3.
    for (double v : {c.sequencialTabelaPreco, c.sequencialProduto, c.codigoEmpresa, c.codigoCliente,
                     c.sequencialCondicaoPagamento, c.sequencialLinha, c.sequencialRegiaoVenda, c.codigoRepresentante,
                     c.idEspecieCobranca, c.idSecaoComercial, c.peso, c.quantidadePrevista, c.sequencialItemPedido,
                     c.idCampanhaFifo})
        partes << QString::number(v, 'g', 17);
    partes << c.dataEmissao.toString();
    return partes.join(QLatin1Char('|'));
}

} // namespace

// The window is the QObject parent and so owns this object. The data module is taken from the
// window once and shared with the item rules.
ItensPedido::ItensPedido(TF_TelemarketingAtendimento &janela, CatalogoProdutos &catalogo, QWidget *abaItens,
                         QGroupBox *grupoMix)
    : QObject(&janela), m_janela(janela), m_catalogo(catalogo), m_dm(janela.DMTelemarketing()), m_grupoMix(grupoMix),
      m_regras(*janela.DMTelemarketing())
{
    // Comes first because the connections and callbacks below use the grid and the buttons created
    // here.
    montaGrade(abaItens);

    // the rules of an item ask the header as it stands when the item is
    // posted, and show a refused unit price in the grid
    m_regras.contexto = [this] {
        const CabecalhoPedido &cabecalho = *m_janela.cabecalho();
        return order::item::ContextoItem{.codigoCliente = m_janela.codigoCliente(),
                                         .codigoEmpresa = m_janela.codigoEmpresa(),
                                         .tipoEspecie = cabecalho.tipoEspecieCobranca(),
                                         .exibirQtdeNegociadaMix = cabecalho.vExibirQtdeNegociadaMixProduto,
                                         .condicaoDescontoAcrescer = cabecalho.condicaoDescontoAcrescer() == 1,
                                         .parent = &m_janela};
    };
    m_regras.focaValorUnitario = [this] {
        // Without a current cell the row index is -1, and qMax turns it into the first row.
        if (GridColumn *unitario = m_grade->column(QStringLiteral("VALOR_UNITARIO")))
            m_grade->setCurrentCell(qMax(0, m_grade->currentIndex().row()), unitario);
    };

    // No guard is needed around this call: incluiDoCatalogo sets up its own, because it also has
    // to cancel pending edits before the error is shown. The handlers wrapped in runGuarded here
    // leave that to their caller.
    connect(&m_catalogo, &CatalogoProdutos::incluirProduto, this, [this](CatalogoProdutos::Origem origem) {
        incluiDoCatalogo(origem);
    });
    connect(&m_catalogo, &CatalogoProdutos::quantidadePretendidaAlterada, this,
            [this] { runGuarded(&m_janela, [this] { EdtQtdePretendidaExit(); }); });
    connect(m_novo, &QToolButton::clicked, this, [this] { incluiDoCatalogo(CatalogoProdutos::Origem::BotaoIncluir); });
    connect(m_editar, &QToolButton::clicked, this, [this] { b_adicionaClick(); });
    connect(m_excluir, &QToolButton::clicked, this, [this] { runGuarded(&m_janela, [this] { b_excluiClick(); }); });
    connect(m_calcular, &QToolButton::clicked, this, [this] { runGuarded(&m_janela, [this] { btnCalcularClick(); }); });
    // A double click reaches the grid even while the edit button is disabled, so the button's
    // state is asked here to keep both ways of editing under one condition.
    connect(m_grade, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_editar->isEnabled())
            b_adicionaClick();
    });
    connect(m_grade, &GridView::currentRowChanged, this, [this] { aposMoverLista(); });
}

ItensPedido::~ItensPedido() = default;

ClientDataSet *ItensPedido::cds(const char *nome) const
{
    return m_dm->dataSet(QLatin1String(nome));
}

void ItensPedido::montaGrade(QWidget *abaItens)
{
    // The tab must already have a QVBoxLayout; the grid row and the warning label are appended to
    // it below.
    auto *ly = qobject_cast<QVBoxLayout *>(abaItens->layout());
    auto *linha = new QHBoxLayout;
    m_grade = new GridView(abaItens);
    m_grade->setObjectName(QStringLiteral("grdItemPedidoDBBandedTableView1"));
    m_grade->setReadOnly(true);
    m_grade->setRowSelect(true);
    if (const TGlobal_Library *lib = TGlobal_Library::instance())
        m_grade->applyStyleSheet(lib->Default2());

    // Creates one column and returns it so that a footer total can be chained to the call. The
    // object name falls back to the field name.
    auto coluna = [this](const char *campo, const QString &titulo, int largura, int banda, bool visivel = true,
                         const char *nome = nullptr) {
        GridColumn *c = m_grade->addColumn(QLatin1String(campo), titulo, banda);
        c->setObjectName(QLatin1String(nome ? nome : campo));
        c->setWidth(largura);
        c->setVisible(visivel);
        return c;
    };
    const int principal = m_grade->addBand(QString());
    coluna("CODIGO_PRODUTO", QStringLiteral("Código"), 60, principal);
    coluna("DESCRICAO", QStringLiteral("Descrição"), 230, principal);
    coluna("CODIGO_PRODUTO_FATURAMENTO", QStringLiteral("Código"), 60, principal, false);
    coluna("NOME_PRODUTO_FATURAMENTO", QStringLiteral("Descrição"), 200, principal, false);
    const int ultima = m_grade->addBand(QStringLiteral("Última Compra"));
    coluna("DATA_ULTIMA_COMPRA", QStringLiteral("Data"), 75, ultima, false);
    coluna("QTDE_ULTIMA_COMPRA", QStringLiteral("Quantidade"), 70, ultima, false);
    coluna("VALOR_ULTIMA_COMPRA", QStringLiteral("Valor"), 70, ultima, false);
    // The band and its columns are each hidden, so showing the last purchase takes both: the band
    // and the columns inside it.
    m_grade->setBandVisible(ultima, false);
    const int estoque = m_grade->addBand(QStringLiteral("Estoque Disponível"));
    coluna("QTDE_DISPONIVEL_PRODUCAO", QStringLiteral("Caixas"), 60, estoque, false);
    coluna("PESO_DISPONIVEL_PRODUCAO", QStringLiteral("Kg"), 70, estoque, false);
    m_grade->setBandVisible(estoque, false);
    const int itens = m_grade->addBand(QString());
    coluna("QTDE_UN", QStringLiteral("Quantidade"), 75, itens)->setSummary(SummaryKind::Sum, QStringLiteral("#,##0"));
    // Starts hidden; ajustaColunasItens shows it together with PRECO_MINIMO for price tables that
    // vary with the units sold.
    coluna("QUANTIDADE_ITEM_FATOR", QStringLiteral("Nº Itens"), 65, itens, false)
        ->setSummary(SummaryKind::Sum, QStringLiteral("###,##0"));
    coluna("PESO", QStringLiteral("Peso"), 80, itens)->setSummary(SummaryKind::Sum, QStringLiteral("#,##0.000"));
    coluna("UNIDADE_MEDIDA_PEDIDO", QStringLiteral("Und"), 40, itens);
    coluna("VALOR_UNITARIO", QStringLiteral("Unitário"), 85, itens);
    // Hiding this column does not switch off the price comparison: verificaPrecoMinimo and
    // pintaItem read the field from the list, not from the grid column.
    coluna("PRECO_MINIMO", QStringLiteral("Preço Mínimo"), 85, itens, false);
    coluna("VALOR_TOTAL", QStringLiteral("Total"), 90, itens)->setSummary(SummaryKind::Sum, QStringLiteral("#,##0.00"));
    m_grade->setFooterVisible(true);
    m_grade->setCustomDrawCell([this](int l, const QString &campo, CellStyle &estilo) { pintaItem(l, campo, estilo); });
    linha->addWidget(m_grade, 1);

    auto *botoes = new QVBoxLayout;
    auto botao = [abaItens, botoes](const char *nome, const char *dica, const char *glifo) {
        auto *b = new SpeedButton(abaItens);
        b->setObjectName(QLatin1String(nome));
        b->setHint(QString::fromUtf8(dica));
        b->setGlyph(TCF_Global_Form7::glyph(QLatin1String(glifo)));
        b->setFocusPolicy(Qt::StrongFocus);
        botoes->addWidget(b);
        return b;
    };
    m_novo = botao("b_adicionaNovoItem", "Incluir Novo Registro", "Novo");
    m_editar = botao("b_adiciona", "Editar Registro", "Editar");
    m_excluir = botao("b_exclui", "Excluir Registro", "Excluir");
    botoes->addStretch(1);
    linha->addLayout(botoes);
    // the rows of this tab take the place of the "not yet" note
    if (QLabel *pendente = abaItens->findChild<QLabel *>(QStringLiteral("lblItensPendente")))
        pendente->hide();
    ly->addLayout(linha, 1);

    m_mensagemGrid = new QLabel(QStringLiteral("* Preço unitário venda menor que o preço mínimo permitido"), abaItens);
    m_mensagemGrid->setObjectName(QStringLiteral("pnlMensagemGrid"));
    m_mensagemGrid->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    // Shown by pintaItem as soon as it paints a row below its minimum price.
    m_mensagemGrid->hide();
    ly->addWidget(m_mensagemGrid);

    // Belongs to the mix group box rather than to the item tab, so the group must come with a
    // layout of its own.
    m_calcular = new SpeedButton(m_grupoMix);
    m_calcular->setObjectName(QStringLiteral("btnCalcular"));
    m_calcular->setCaption(QStringLiteral("&Calcular"));
    m_calcular->setHint(QStringLiteral("Calcula Preço Mínimo para os itens do pedido"));
    m_calcular->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_grupoMix->layout()->addWidget(m_calcular);
    // Nothing can be edited or removed until aposMoverLista finds a row in the list.
    m_editar->setEnabled(false);
    m_excluir->setEnabled(false);
}

// Connects the grid and the catalogue totals to the item list. It ends in aposMoverLista, which
// reads the header, so the window's header object must exist by then.
void ItensPedido::ligaGrade()
{
    // an empty list still shows its columns
    ClientDataSet *lista = m_dm->CDS_Item();
    // A failure to open is reported by the guard and the grid is connected all the same, so the
    // tab keeps its columns.
    if (!lista->active())
        runGuarded(&m_janela, [lista] { lista->open(); });
    m_grade->setModel(new DataSetModel(m_dm->DTS_Item(), m_grade));
    m_catalogo.setFonteTotais(m_dm->DTS_Item());
    aposMoverLista();
}

// ---------------------------------------------------------------------------
// adding and changing

void ItensPedido::cancelaPendencias()
{
    // Called from the catch blocks of the inclusion and editing paths, and before the stored items
    // are read again, so that no half-typed row stays in edit for the next action. The order
    // header is left out on purpose of this list: what was typed into CDS_Pedido stays pending.
    cancela(m_dm->CDS_Item());
    cancela(cds("CDS_ItemPedidoEdicao"));
    cancela(cds("CDS_TempItemPedido"));
    cancela(m_catalogo.dataSet());
}

// True means the caller must stop. It keeps items from being changed in an order that is stored as
// closed and whose card payment no longer lets it be reopened. For example, finalizarPedido may
// have closed order 500 while the operator then stayed in the call: sequencial_pedido is 500 and
// the database is asked.
bool ItensPedido::recusaAlteracaoPedidoCartao()
{
    // only an order this window already tried to close can have gone there
    if (m_janela.sequencial_pedido <= 0)
        return false;
    bool enviado = false;
    // If the order's state cannot be read, the change is refused, since nothing shows that the
    // payment has not gone out.
    if (!runGuarded(&m_janela, [&] { enviado = FinalizacaoPedido::fechadoComPagamentoCartao(m_janela.sequencial_pedido); }))
        return true; // the guard said why
    if (enviado)
        showMessage({.text = order::cartao::kMensagemReaberturaCartao,
                     .title = kTituloAviso,
                     .icon = MessageIcon::Warning,
                     .stayOnTop = true},
                    &m_janela);
    return enviado;
}

void ItensPedido::incluiDoCatalogo(CatalogoProdutos::Origem origem)
{
    // Asked before the guard and before any edit starts, so a refusal leaves nothing to cancel.
    if (recusaAlteracaoPedidoCartao())
        return;
    const bool ok = runGuarded(&m_janela, [this, origem] {
        try {
            // A request by Enter skips this check; the other origins need a valid desired quantity
            // first.
            if (origem != CatalogoProdutos::Origem::Enter && !m_catalogo.validaQuantidadePretendida()) {
                m_janela.ativaAbaAtendimento();
                // Thrown rather than returned so that the catch below cancels the pending edits
                // and the inclusion stops before the header is stored.
                throw Abort();
            }
            // an order not yet stored gets its header before its first item
            // (whichever way the item is asked for)
            if (!m_janela.cabecalho()->pedidoGravado(cds("CDS_Pedido")->currentFloat("SEQUENCIAL_PEDIDO")))
                m_janela.cabecalho()->gravaCabecalhoPedido();
            // Only the include button lets the operator change the product code inside the dialog;
            // the other origins stay on the chosen catalogue row.
            incluiProduto(origem == CatalogoProdutos::Origem::BotaoIncluir);
            if (origem == CatalogoProdutos::Origem::BotaoIncluir)
                m_catalogo.filtraProdutos();
        } catch (...) {
            // Cancelling happens here, inside the guard, so the data sets are out of edit before
            // the guard deals with the rethrown error.
            cancelaPendencias();
            throw;
        }
    });
    Q_UNUSED(ok);
}

// Edits an item by opening the inclusion dialog on its catalogue row, so new and changed items
// follow one path through incluiProduto.
void ItensPedido::b_adicionaClick()
{
    if (recusaAlteracaoPedidoCartao())
        return;
    runGuarded(&m_janela, [this] {
        try {
            ClientDataSet *catalogo = m_catalogo.dataSet();
            ClientDataSet *item = m_dm->CDS_Item();
            // The item's product may be hidden by the current search, and locate has to find it
            // anyway. The filter stays off while the dialog is open and returns when the try block
            // is left, which on an error is before cancelaPendencias runs.
            const FiltroSuspenso todos(catalogo);
            // An item sold under another campaign moves the header to that campaign before the
            // product is looked up. With item campaign 7 and catalogue campaign 0, campaign 7 is
            // selected if CDS_Campanha lists it; with item campaign 0 nothing is switched.
            const double campanhaItem = item->currentFloat("ID_CAMPANHA_FIFO");
            if (campanhaItem != catalogo->currentFloat("ID_CAMPANHA_FIFO") && campanhaItem != 0
                && cds("CDS_Campanha")->locate(QStringLiteral("ID_CAMPANHA_FIFO"), campanhaItem))
                m_janela.cabecalho()->selecionaCampanha(campanhaItem);
            if (catalogo->locate(QStringLiteral("CODIGO_PRODUTO"), item->currentValue("CODIGO_PRODUTO")))
                incluiProduto(false);
        } catch (...) {
            cancelaPendencias();
            throw;
        }
    });
}

// Works on the current catalogue row, so callers position it first. The checks that can refuse
// come before that row is put into edit; the dialog then edits it, and m_regras writes the order
// from it. A closed or empty catalogue ends the call silently.
void ItensPedido::incluiProduto(bool codigoEditavel)
{
    ClientDataSet *catalogo = m_catalogo.dataSet();
    if (!catalogo->active() || catalogo->isEmpty())
        return;

    // 1. a product sold by the unit needs its pieces per package
    {
        Query q;
        q.setSql(kProdutoEmbalagem);
        q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(catalogo->currentValue("SEQUENCIAL_PRODUTO"));
        q.open();
        // The query prefers the weight unit over the unit of measure. A product with weight unit
        // KG and measure UN therefore counts as KG and needs no pieces per package, while one with
        // only UN and a package quantity of 0 is refused.
        if (!q.isEmpty() && q.fieldByName(QStringLiteral("UNIDADE")).asString() == QLatin1String("UN")
            && q.fieldByName(QStringLiteral("QUANTIDADE_EMBALAGEM")).asFloat() == 0) {
            showMessage({.text = QStringLiteral("Atenção!\rNão foi informado a \"Quantidade de Peças por Embalagem\" do produto ")
                                 + catalogo->currentText("DESCRICAO") + QStringLiteral("\r")
                                 + QStringLiteral("Verfique no cadastro de \"Produto\", Aba Geral, sub-Aba Expedição o campo "
                                                  "\"Qde Peças Embalagem\"")
                                 + QStringLiteral("\r"),
                         .title = QStringLiteral("Atenção"),
                         .icon = MessageIcon::Error},
                        &m_janela);
            return;
        }
    }
    // 2. a negotiated mix needs the desired quantity
    const double pretendida = m_catalogo.EdtQtdePretendida()->Value();
    // In a negotiated mix the price comes from the band of the desired quantity, so without a
    // quantity there is no band to choose from.
    if (m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto && pretendida <= 0) {
        showMessage({.text = QStringLiteral("Atenção!\rNão foi informado a \"Quantidade Pretendida\"\r"),
                     .title = QStringLiteral("Atenção"),
                     .icon = MessageIcon::Error},
                    &m_janela);
        return;
    }

    // 3.-5. the dialog over the catalogue row
    ContextoPedidoItem contexto;
    contexto.codigoEmpresa = m_janela.codigoEmpresa();
    contexto.condicaoDescontoAcrescer = m_janela.cabecalho()->condicaoDescontoAcrescer() == 1;
    contexto.exibirQtdeNegociadaMixProduto = m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto;
    // This callback and the next capture the present object, so the dialog must not outlive it; it
    // is destroyed before this method ends.
    contexto.itemPreenchePrecoMinimo = [this] { ItemPreenchePrecoMinimo(); };
    contexto.preparaListaProdutos = [this] { m_catalogo.garanteListaProdutos(); };
    auto dialogo = std::make_unique<TF_TelemarketingPedidoItem>(contexto, &m_janela);
    dialogo->setCodigoProdutoEditavel(codigoEditavel);
    // Stands before ensureEditing so that a blocked customer leaves the catalogue row untouched.
    // The dialog built above is freed by its unique_ptr.
    if (order::credito::clienteBloqueado(m_janela.codigoCliente(), m_janela.cabecalho()->tipoEspecieCobranca(), &m_janela))
        return;
    dialogo->editaLinhaCatalogo(m_dm->source(QStringLiteral("DTS_ConsultaPrecos")));
    // The row has to be in edit before a price is proposed into it.
    catalogo->ensureEditing();

    // 6. the price proposed for a new item
    if (catalogo->currentFloat("VALOR_UNITARIO") <= 0) {
        // A price already in the row is kept; this block serves rows without one. With PRECO
        // 10.00, band 3 at 9.50 in a mix and a promotion at 9.00, the price goes from 10.00 to
        // 9.50 to 9.00.
        double preco = catalogo->currentFloat("PRECO");
        // The band number is part of the field name: band 3 reads PRECO_FAIXA3. The temporary byte
        // array behind constData lives until the whole expression ends, so the pointer is valid
        // during the call.
        if (m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto)
            preco = catalogo->currentFloat(QStringLiteral("PRECO_FAIXA%1")
                                          .arg(m_catalogo.faixaDaQuantidade(pretendida))
                                          .toLatin1()
                                          .constData());
        const double promocional = catalogo->currentFloat("PRECO_PROMOCIONAL");
        // The promotion can only lower the price, and a promotional price of 0 counts as no
        // promotion.
        if (promocional > 0 && preco > promocional)
            preco = promocional;
        atribui(*catalogo, "VALOR_UNITARIO", preco);
    }

    // 7.-8. the dialog, and what was confirmed written
    const double quantidadeAnterior = catalogo->currentFloat("QUANTIDADE");
    showModal(dialogo.get());
    if (dialogo->gravar) {
        m_regras.InsereProdutos(*catalogo);
        // For an order under alteration the item also goes into the order's own rows, and that
        // list is reopened to show it.
        if (m_dm->Query_State() == kEdit) {
            m_regras.InsereItemPedido();
            TDMTelemarketing::reabre(*cds("CDS_ItemPedidoEdicao"),
                                     {{QStringLiteral("SEQUENCIAL_PEDIDO"), cds("CDS_Pedido")->currentFloat("SEQUENCIAL_PEDIDO")}});
            // Brings the remaining mix quantity up to date with the item just written.
            if (m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto && cds("CDS_Pedido")->isEditing())
                edtQuantidadePrevistaExit();
        }
    } else if (quantidadeAnterior <= 0 && catalogo->active() && !catalogo->isEmpty()) {
        // Cancelled for a product that was not in the order: the proposed price and any typed
        // quantity are removed. A quantity left behind would make insereProdutosDoCatalogo take
        // the row for an item. A row that had a quantity before is not zeroed.
        catalogo->ensureEditing();
        atribui(*catalogo, "VALOR_UNITARIO", 0);
        atribui(*catalogo, "QUANTIDADE", 0);
    }

    // 10. the stock of this moment into the catalogue row
    if (catalogo->isEditing()) {
        // The stock figures are read through the dialog, so this has to happen before it is
        // destroyed below. It runs after a cancelled dialog too, as long as the row is still in
        // edit.
        dialogo->AtualizarEstoqueVendas();
        atribui(*catalogo, "QTDE_DISPONIVEL_PRODUCAO", dialogo->qtdeDisponivelProducao());
        atribui(*catalogo, "PESO_DISPONIVEL_PRODUCAO", dialogo->pesoDisponivelProducao());
        catalogo->post();
    }

    // 11.
    m_janela.atualizaCreditoCliente();
    dialogo.reset();
    if (m_catalogo.EdtPesquisa()->isVisible() && m_catalogo.EdtPesquisa()->isEnabled())
        m_catalogo.EdtPesquisa()->setFocus();
    // The refresh covers every item, not just the one included: in a mix the total quantity takes
    // part in each item's price question.
    ItemPreenchePrecoMinimo();
}

// Writes to the order the catalogue rows that carry a quantity and differ from the working list.
// Rows that already match are skipped, so a repeated call does not write them again.
void ItensPedido::insereProdutosDoCatalogo()
{
    ClientDataSet *catalogo = m_catalogo.dataSet();
    ClientDataSet *temp = cds("CDS_TempItemPedido");
    if (!temp->active())
        temp->open();
    // Stays in force until the method ends, so rows hidden by a search are included and the
    // bookmarks can still be reached in the second loop.
    const FiltroSuspenso todos(catalogo);
    // the rows to write, found first: writing reopens the lists
    QList<Bookmark> linhas;
    catalogo->disableControls();
    for (catalogo->first(); !catalogo->eof(); catalogo->next()) {
        if (catalogo->currentFloat("QUANTIDADE") <= 0)
            continue;
        // Equal means the product is in the list with the same quantity and unit price, compared
        // as decimals to avoid binary rounding. Five units at 9.90 on both sides are skipped; the
        // same five at 9.80 in the catalogue are written.
        const bool igual = temp->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), catalogo->currentValue("SEQUENCIAL_PRODUTO"))
                           && Decimal::fromVariant(temp->currentValue("QUANTIDADE")) == Decimal::fromVariant(catalogo->currentValue("QUANTIDADE"))
                           && Decimal::fromVariant(temp->currentValue("VALOR_UNITARIO"))
                                  == Decimal::fromVariant(catalogo->currentValue("VALOR_UNITARIO"));
        if (!igual)
            linhas << catalogo->bookmark();
    }
    catalogo->enableControls();
    for (const Bookmark &linha : std::as_const(linhas)) {
        catalogo->gotoBookmark(linha);
        m_regras.InsereProdutos(*catalogo);
    }
}

// Removes the current item from the order, clears its catalogue row and reloads the list. Both the
// button's state and the card payment are checked before the operator is asked.
void ItensPedido::b_excluiClick()
{
    if (!m_excluir->isEnabled() || recusaAlteracaoPedidoCartao())
        return;
    if (showMessage({.text = QStringLiteral("Deseja excluir o registro?"),
                     .title = kTituloAviso,
                     .icon = MessageIcon::Warning,
                     .buttons = QMessageBox::Yes | QMessageBox::No},
                    &m_janela)
        != QMessageBox::Yes)
        return;
    ClientDataSet *item = m_dm->CDS_Item();
    // Product code and item key are taken now because the current row is no longer this one after
    // the removal.
    const QVariant codigoProduto = item->currentValue("CODIGO_PRODUTO");
    const double chave = item->currentFloat("SEQUENCIAL_ITEM_PEDIDO");
    // a cut item of an order under alteration keeps its row
    if (m_dm->Query_State() == kEdit)
        CDS_ItemPedidoEdicaoBeforeDelete(*item);
    runGuarded(&m_janela, [this, chave] {
        m_regras.removeItemPedido(chave);
        m_janela.atualizaCreditoCliente();
    });

    // the catalogue row is no longer part of the order
    ClientDataSet *catalogo = m_catalogo.dataSet();
    {
        // The product may be outside the current search, and its row must be cleared anyway.
        const FiltroSuspenso todos(catalogo);
        try {
            if (catalogo->locate(QStringLiteral("CODIGO_PRODUTO"), codigoProduto)) {
                catalogo->ensureEditing();
                // With quantity 0 the row no longer counts as an item for
                // insereProdutosDoCatalogo, and with price 0 the next inclusion proposes a fresh
                // price.
                atribui(*catalogo, "QUANTIDADE", 0);
                atribui(*catalogo, "VALOR_TOTAL", 0);
                atribui(*catalogo, "VALOR_UNITARIO", 0);
                catalogo->post();
            }
        } catch (...) {
        }
    }

    item->close();
    item->open();
    // Without items nothing depends on the header's choices any more, so its selectors are
    // released and the campaigns reloaded.
    if (item->isEmpty()) {
        m_janela.cabecalho()->habilitaSeletoresCabecalho(true);
        m_janela.cabecalho()->recarregaCampanhaSeVisivel();
        TDMTelemarketing::reabre(*cds("CDS_ItemPedidoEdicao"),
                                 {{QStringLiteral("SEQUENCIAL_PEDIDO"), cds("CDS_Pedido")->currentFloat("SEQUENCIAL_PEDIDO")}});
    }
    m_catalogo.reaplicaFiltros();
    if (!cds("CDS_TempItemPedido")->isEmpty())
        ItemPreenchePrecoMinimo();
    aposMoverLista();
}

// Refuses only an item that was cut completely. With 10 units cut and 0 left the row stays; with 4
// cut and 6 left it may be removed. The refusal is an Abort, so callers need a guard around them.
void ItensPedido::CDS_ItemPedidoEdicaoBeforeDelete(DataSet &item)
{
    if (item.currentFloat("QUANTIDADE_CORTE") > 0 && item.currentFloat("QUANTIDADE") == 0) {
        showMessage({.text = QStringLiteral("Não é permitido deletar este produto pois o mesmo possui corte automático"),
                     .title = kTituloAviso,
                     .icon = MessageIcon::Warning},
                    &m_janela);
        throw Abort();
    }
}

// ---------------------------------------------------------------------------
// the list's events and the header

void ItensPedido::habilitaCabecalhoPedido()
{
    const ClientDataSet *temp = cds("CDS_TempItemPedido");
    // The header selectors are open while the working list is closed or empty, and locked from the
    // first item on.
    m_janela.cabecalho()->habilitaSeletoresCabecalho(!temp->active() || temp->isEmpty());
}

void ItensPedido::aposMoverLista()
{
    // the list in use: the working list of a new order, the order's own
    // items in "Edit" (whose items may be changed and removed as well)
    const ClientDataSet *lista = m_dm->CDS_Item();
    const bool temLinha = lista->active() && !lista->isEmpty();
    m_editar->setEnabled(temLinha);
    m_excluir->setEnabled(temLinha);
    // Outside a negotiated mix the state of the calculate button is left as it is.
    if (m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto)
        m_calcular->setEnabled(temLinha);
}

// Computes how many units are still missing from the negotiated quantity. The result goes into the
// header row, which stays in edit; posting is left to others.
void ItensPedido::atualizaRestanteMix()
{
    ClientDataSet *pedido = cds("CDS_Pedido");
    if (!m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto || !pedido->active() || pedido->isEmpty())
        return;
    const ClientDataSet *lista = m_dm->Query_State() == kEdit ? cds("CDS_ItemPedidoEdicao") : cds("CDS_TempItemPedido");
    pedido->ensureEditing();
    // An empty list gives 0, not the whole planned quantity, so btnCalcularClick does not ask
    // about a shortfall when there are no items.
    double restante = 0;
    if (lista->active() && !lista->isEmpty())
        restante = pedido->currentFloat("QUANTIDADE_PREVISTA") - lista->currentFloat("TOTAL_QUANTIDADE_ITEM");
    // With 100 planned and 60 in the list, 40 remain; with 120 in the list the result is held at 0
    // instead of -20.
    atribui(*pedido, "RESTANTE_MIX_PRODUTO", qMax(0.0, restante));
}

// Carries the planned quantity from the header to the catalogue's desired quantity;
// EdtQtdePretendidaExit carries it the other way. A closed order is left alone.
void ItensPedido::edtQuantidadePrevistaExit()
{
    ClientDataSet *pedido = cds("CDS_Pedido");
    if (!pedido->active() || pedido->isEmpty() || pedido->currentFloat("FECHADO") != 0)
        return;
    const double prevista = pedido->currentFloat("QUANTIDADE_PREVISTA");
    // Written only when different, so the box is not set again to the value it already shows.
    if (prevista != m_catalogo.EdtQtdePretendida()->Value())
        m_catalogo.EdtQtdePretendida()->setValue(prevista);
    atualizaRestanteMix();
}

void ItensPedido::EdtQtdePretendidaExit()
{
    const ClientDataSet *catalogo = m_catalogo.dataSet();
    if (!catalogo->active() || catalogo->isEmpty())
        return;
    // The highlight is cleared before the mix is tested, so that no band stays marked when the
    // order is not a negotiated mix.
    m_catalogo.destacaFaixa(0);
    if (!m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto)
        return;
    const double q = m_catalogo.EdtQtdePretendida()->Value();
    m_catalogo.destacaFaixa(m_catalogo.faixaDaQuantidade(q));
    ClientDataSet *pedido = cds("CDS_Pedido");
    if (pedido->active() && !pedido->isEmpty()) {
        pedido->ensureEditing();
        // Marks the header as open. ItemPreenchePrecoMinimo and verificaPrecoMinimo do nothing
        // while FECHADO is null or above 0, so this also lets the prices be worked out again.
        atribui(*pedido, "FECHADO", 0);
        atribui(*pedido, "QUANTIDADE_PREVISTA", q);
    }
}

// Sets the items to their minimum price, after settling a planned quantity that was not reached.
// With 100 planned, 60 in the list and 40 remaining, a yes changes the plan to 60, and the prices
// are then asked for 60 units.
void ItensPedido::btnCalcularClick()
{
    cancela(cds("CDS_TempItemPedido"));
    ClientDataSet *pedido = cds("CDS_Pedido");
    ClientDataSet *lista = m_dm->CDS_Item();
    if (pedido->currentFloat("RESTANTE_MIX_PRODUTO") > 0) {
        const auto resposta = showMessage(
            {.text = QStringLiteral("ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a "
                                    "quantidade prevista e prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado "
                                    "com base na nova quantidade prevista)."),
             .title = QStringLiteral("Confirmação"),
             .icon = MessageIcon::Question,
             .buttons = QMessageBox::Yes | QMessageBox::No},
            &m_janela);
        if (resposta != QMessageBox::Yes) {
            if (lista->active() && !lista->isEmpty())
                ItemPreenchePrecoMinimo();
            // Declining still refreshes the displayed minimums above, then stops before any sale
            // price is replaced.
            throw Abort();
        }
        if (pedido->isEditing()) {
            atribui(*pedido, "QUANTIDADE_PREVISTA", lista->currentValue("TOTAL_QUANTIDADE_ITEM"));
            atribui(*pedido, "RESTANTE_MIX_PRODUTO", 0);
        }
    }
    recalculaPrecoMinimoItens();
}

// Asks the price function for each item and makes the minimum its sale price. Unlike
// ItemPreenchePrecoMinimo, which fills a display column, it writes to the database and does not
// use the cached answers. Prices typed by the operator are replaced.
void ItensPedido::recalculaPrecoMinimoItens()
{
    ClientDataSet *lista = m_dm->CDS_Item();
    const DataSet &pedido = *cds("CDS_Pedido");
    ClientDataSet *catalogo = m_catalogo.dataSet();
    lista->disableControls();
    try {
        for (lista->first(); !lista->eof(); lista->next()) {
            order::preco::ConsultaPreco consulta = order::preco::consultaDoPedido(pedido);
            // The payment condition is translated for the selected price table, as
            // ItemPreenchePrecoMinimo does; both must use the same rule, or an item set to its
            // minimum here could later be shown below it.
            consulta.sequencialCondicaoPagamento = order::preco::condicaoPagamentoPreco(
                m_janela.cabecalho()->chaveTabelaSelecionada(), pedido.currentFloat("SEQUENCIAL_CONDICAO_PAGAMENTO"));
            consulta.sequencialProduto = lista->currentFloat("SEQUENCIAL_PRODUTO");
            consulta.codigoEmpresa = m_janela.codigoEmpresa();
            consulta.sequencialLinha = lista->currentFloat("SEQUENCIAL_LINHA");
            consulta.quantidadePrevista = pedido.currentFloat("QUANTIDADE_PREVISTA");
            consulta.sequencialItemPedido = lista->currentFloat("SEQUENCIAL_ITEM_PEDIDO");
            // The list in use may have no campaign column; then the campaign currently selected
            // applies.
            consulta.idCampanhaFifo = lista->findField(QStringLiteral("ID_CAMPANHA_FIFO"))
                                          ? lista->currentFloat("ID_CAMPANHA_FIFO")
                                          : cds("CDS_Campanha")->currentFloat("ID_CAMPANHA_FIFO");
            const Query &tabela = order::preco::abrePrecoProduto(*m_dm, consulta);
            const double minimo = tabela.currentFloat("PRECO_MINIMO");
            // A minimum of 0 or less counts as no answer, and the item keeps its price.
            if (minimo > 0) {
                // The same value goes into the sale price and the minimum price: an item typed at
                // 9.50 with a minimum of 8.75 becomes 8.75 in both. The statement matches item and
                // order, so a key from another order changes nothing.
                conexao().execute(kPrecoMinimoItem,
                                  {{QStringLiteral("PRECO_MINIMO"), minimo},
                                   {QStringLiteral("PESO_MINIMO_NEGOCIADO"), tabela.currentValue("PESO_MINIMO_NEGOCIADO")},
                                   {QStringLiteral("PRECO_MINIMO_TABELA"), tabela.currentValue("PRECO_MINIMO_TABELA")},
                                   {QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), lista->currentValue("SEQUENCIAL_ITEM_PEDIDO")},
                                   {QStringLiteral("SEQUENCIAL_PEDIDO"), pedido.currentFloat("SEQUENCIAL_PEDIDO")}});
                lista->ensureEditing();
                atribui(*lista, "VALOR_UNITARIO", minimo);
                atribui(*lista, "PESO_MINIMO_NEGOCIADO", tabela.currentValue("PESO_MINIMO_NEGOCIADO"));
                atribui(*lista, "VALOR_UNITARIO_TABELA", tabela.currentValue("PRECO_MINIMO_TABELA"));
                atribui(*lista, "VALOR_UNITARIO_MINIMO", minimo);
                // The row is already written by the statement above, so it is posted without
                // running the item rules again.
                m_regras.postaSemRegras(*lista);
                if (catalogo->locate(QStringLiteral("CODIGO_PRODUTO"), lista->currentValue("CODIGO_PRODUTO"))) {
                    catalogo->ensureEditing();
                    atribui(*catalogo, "VALOR_UNITARIO", minimo);
                    catalogo->post();
                }
            }
            lista->cancelUpdates();
        }
    } catch (...) {
        // Controls are switched back on before the error leaves, otherwise the grid would stay
        // frozen.
        lista->enableControls();
        throw;
    }
    m_catalogo.reaplicaFiltros();
    lista->enableControls();
    if (!lista->isEmpty())
        ItemPreenchePrecoMinimo();
}

// Shows the item count and minimum price columns when the price table varies with the units sold,
// and hides them otherwise.
void ItensPedido::ajustaColunasItens(double numeroTabela)
{
    Query q;
    // The statement joins two sources: tables linked to the customer, and tables linked to the
    // agent. The agent's count only when the customer has no link of its own to a table with this
    // number.
    q.setSql(kTabelasDoNumero);
    q.paramByName(QStringLiteral("NUMERO_TABELA")).setValue(numeroTabela);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(m_janela.codigoEmpresa());
    q.paramByName(QStringLiteral("CODIGO_REPRESENTANTE")).setValue(m_janela.workbench().codigoRepresentante);
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(m_janela.codigoCliente());
    Query *parametros = m_dm->query(QStringLiteral("Q_ParametrosVendas"));
    // A value of 1 limits the search to tables of the current company. While the parameters are
    // not open, 0 is passed and tables of any company match.
    q.paramByName(QStringLiteral("DESCENTRALIZADA"))
        .setValue(parametros->active() ? parametros->currentFloat("TABELA_PRECO_DESCENTRALIZADA") : 0);
    q.open();
    // With no matching table the columns stay as they were.
    if (q.isEmpty())
        return;
    const bool porVolume = q.currentFloat("VARIACAO_UNIDADE_VENDIDA") > 0;
    m_grade->column(QStringLiteral("QUANTIDADE_ITEM_FATOR"))->setVisible(porVolume);
    m_grade->column(QStringLiteral("PRECO_MINIMO"))->setVisible(porVolume);
}

// Loads the items of an order under alteration and copies them into the catalogue rows of the same
// products. In any other state it does nothing.
void ItensPedido::carregaItensEdicao()
{
    if (m_dm->Query_State() != kEdit)
        return;
    ClientDataSet *itens = cds("CDS_ItemPedidoEdicao");
    TDMTelemarketing::reabre(*itens, {{QStringLiteral("SEQUENCIAL_PEDIDO"), cds("CDS_Pedido")->currentFloat("SEQUENCIAL_PEDIDO")}});
    ClientDataSet *catalogo = m_catalogo.dataSet();
    if (!catalogo->active())
        return;
    {
        const FiltroSuspenso todos(catalogo);
        for (itens->first(); !itens->eof(); itens->next()) {
            // An item whose product the catalogue does not list stays in the order and just has no
            // row to mirror it.
            if (!catalogo->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), itens->currentValue("SEQUENCIAL_PRODUTO")))
                continue;
            catalogo->ensureEditing();
            // Each of these names has to exist in both data sets, as there is no lookup test here,
            // unlike in sincronizaItensCatalogo.
            for (const char *campo : {"UNIDADE_MEDIDA_PEDIDO", "VALOR_UNITARIO", "VALOR_TOTAL", "QUANTIDADE", "OBSERVACAO_ITEM"})
                atribui(*catalogo, campo, itens->currentValue(campo));
            catalogo->post();
        }
    }
    itens->first();
}

// ---------------------------------------------------------------------------
// minimum prices

void ItensPedido::ItemPreenchePrecoMinimo()
{
    ClientDataSet *pedido = cds("CDS_Pedido");
    if (!pedido->active() || pedido->isEmpty())
        return;
    const Field &fechado = pedido->fieldByName(QStringLiteral("FECHADO"));
    // Minimum prices are worked out for an open order only: FECHADO must hold a value, and that
    // value may not be above 0.
    if (fechado.isNull() || fechado.asFloat() > 0)
        return;
    if (m_janela.cabecalho()->variacaoUnidadeTabelaSelecionada() > 0)
        m_mensagemGrid->hide();
    ClientDataSet *lista = m_dm->CDS_Item();
    if (!lista->active())
        return;
    const bool insercao = m_dm->Query_State() == kInsert;
    // A new order follows the table currently selected in the header; a stored one keeps the table
    // it was saved with.
    const double tabelaPreco = insercao ? m_janela.cabecalho()->chaveTabelaSelecionada() : pedido->currentFloat("SEQUENCIAL_TABELA_PRECO");
    // the condition the item's price rules price it with (the cash condition
    // of a 'CA' or 'CO' table): an item saved at its minimum is never shown
    // below it
    const double condicao =
        order::preco::condicaoPagamentoPreco(tabelaPreco, pedido->currentFloat("SEQUENCIAL_CONDICAO_PAGAMENTO"));
    // The loop moves the current row, so its position is kept and given back before the controls
    // are switched on.
    const int posicao = lista->recNo();
    lista->disableControls();
    try {
        for (lista->first(); !lista->eof(); lista->next()) {
            order::preco::ConsultaPreco consulta = order::preco::consultaDoPedido(*pedido);
            consulta.sequencialTabelaPreco = tabelaPreco;
            consulta.sequencialCondicaoPagamento = condicao;
            consulta.codigoCliente = m_janela.codigoCliente();
            consulta.sequencialProduto = lista->currentFloat("SEQUENCIAL_PRODUTO");
            consulta.codigoEmpresa = m_janela.codigoEmpresa();
            consulta.sequencialLinha = lista->currentFloat("SEQUENCIAL_LINHA");
            // In a mix the larger of plan and total decides: 100 planned and 120 in the list are
            // asked as 120. Otherwise each item is priced by its own quantity.
            consulta.quantidadePrevista =
                m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto
                    ? qMax(pedido->currentFloat("QUANTIDADE_PREVISTA"), lista->currentFloat("TOTAL_QUANTIDADE_ITEM"))
                    : lista->currentFloat("QUANTIDADE_ITEM_FATOR");
            consulta.sequencialItemPedido = lista->currentFloat("SEQUENCIAL_ITEM_PEDIDO");
            consulta.idCampanhaFifo =
                insercao ? cds("CDS_Campanha")->currentFloat("ID_CAMPANHA_FIFO") : lista->currentFloat("ID_CAMPANHA_FIFO");
            // the price function answers the same for the same arguments during
            // a call: only an item whose arguments changed asks it again
            const QString chave = chaveConsulta(consulta);
            auto achado = m_precoMinimo.constFind(chave);
            // The answer is stored before its sign is tested, so an item without a minimum price
            // is not asked again either.
            if (achado == m_precoMinimo.constEnd()) {
                const Query &tabela = order::preco::abrePrecoProduto(*m_dm, consulta);
                achado = m_precoMinimo.insert(chave, Decimal::fromVariant(tabela.currentValue("PRECO_MINIMO")));
            }
            const Decimal minimo = *achado;
            if (minimo.sign() > 0) {
                // a column of the grid only: nothing of it is written
                lista->ensureEditing();
                // The field receives formatted text, not a number, which is why
                // verificaPrecoMinimo and pintaItem have to parse it back.
                lista->fieldByName(QStringLiteral("PRECO_MINIMO"))
                    .setValue(DisplayFormat::formatFloat(QStringLiteral("###,##0.0000"), minimo.toDouble()));
                m_regras.postaSemRegras(*lista);
            }
        }
    } catch (...) {
        lista->enableControls();
        throw;
    }
    // Zero or less means there was no current row to return to, as in an empty list.
    if (posicao > 0)
        lista->setRecNo(posicao);
    lista->enableControls();
    verificaPrecoMinimo();
}

// Sets the flag read through existeValorAbaixoMinimo and repaints the grid. FinalizacaoPedido
// calls it for an altered order while the cached header still has FECHADO 0, even though the
// database may already hold 1; with the header marked closed it would return early and leave the
// old flag.
void ItensPedido::verificaPrecoMinimo()
{
    const ClientDataSet *pedido = cds("CDS_Pedido");
    if (!pedido->active() || pedido->isEmpty())
        return;
    const Field &fechado = pedido->fieldByName(QStringLiteral("FECHADO"));
    if (fechado.isNull() || fechado.asFloat() > 0)
        return;
    m_existeValorAbaixoMinimo = false;
    const ClientDataSet *lista = m_dm->CDS_Item();
    const Field *unitario = lista->findField(QStringLiteral("VALOR_UNITARIO"));
    const Field *minimo = lista->findField(QStringLiteral("PRECO_MINIMO"));
    // Rows are read by index, so the current row does not move. If the list lacks either field,
    // the loop does not run and the flag stays false.
    for (int linha = 0; unitario && minimo && linha < lista->recordCount(); ++linha) {
        // Points are dropped as thousands marks before parsing, so 1.234,5000 is read as
        // 1234,5000. Text that cannot be parsed gives no value and the item is not counted as
        // below its minimum.
        const std::optional<Decimal> preco = Decimal::parse(lista->value(linha, minimo->index()).toString().remove(QLatin1Char('.')));
        // The comparison is strict: with a minimum of 8.75, a price of 8.75 passes and 8.74 sets
        // the flag.
        if (preco && Decimal::fromVariant(lista->value(linha, unitario->index())) < *preco)
            m_existeValorAbaixoMinimo = true;
    }
    m_grade->viewport()->update();
}

// Colours a whole row, since the field name is ignored. It repeats the comparison of
// verificaPrecoMinimo per row and must stay in step with it.
void ItensPedido::pintaItem(int linha, const QString &, CellStyle &estilo)
{
    const ClientDataSet *lista = m_dm->CDS_Item();
    estilo.textColor = QColor(Qt::black);
    // While a row of the list is in edit its values may be half written, so nothing is compared.
    if (!m_janela.permiteLiberarPrecoVenda() || lista->isEditing())
        return;
    const Field *unitario = lista->findField(QStringLiteral("VALOR_UNITARIO"));
    const Field *minimo = lista->findField(QStringLiteral("PRECO_MINIMO"));
    if (!unitario || !minimo)
        return;
    const std::optional<Decimal> preco = Decimal::parse(lista->value(linha, minimo->index()).toString().remove(QLatin1Char('.')));
    if (preco && Decimal::fromVariant(lista->value(linha, unitario->index())) < *preco) {
        estilo.textColor = QColor(Qt::red);
        // Painting only shows the label; ItemPreenchePrecoMinimo hides it before a new comparison
        // when the table varies with the units sold.
        m_mensagemGrid->show();
    }
}

// Brings list and catalogue back to what the database holds for the order, dropping pending edits.
// A new order has its working list rebuilt from the stored items; otherwise the order's own items
// are just read again.
void ItensPedido::releItensGravados(double sequencialPedido)
{
    cancelaPendencias();
    if (m_dm->Query_State() == kInsert) {
        Connection &c = conexao();
        // Emptying and refilling belong to one transaction: if the refill fails, the working list
        // is not left empty.
        Transaction t(c);
        c.execute(QStringLiteral("DELETE FROM ZENTA_CRM.TEMP_ITEM_PEDIDO"));
        // Without a stored order there is nothing to refill from, and the list just ends up empty.
        if (sequencialPedido > 0)
            c.execute(kRecompoeListaTemp, {{QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido}});
        t.commit();
        ClientDataSet *temp = cds("CDS_TempItemPedido");
        temp->close();
        temp->open();
    } else {
        TDMTelemarketing::reabre(*cds("CDS_ItemPedidoEdicao"), {{QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido}});
    }
    // the catalogue shows of each product what the order holds, nothing more
    ClientDataSet *catalogo = m_catalogo.dataSet();
    ClientDataSet *itens = m_dm->CDS_Item();
    if (catalogo->active()) {
        const FiltroSuspenso todos(catalogo);
        for (catalogo->first(); !catalogo->eof(); catalogo->next()) {
            // Rows without a quantity and rows whose product is in the order are passed over. What
            // remains is a quantity the order does not hold, for example 5 units typed before the
            // stored items were read again, and it is zeroed.
            if (catalogo->currentFloat("QUANTIDADE") == 0
                || (itens->active() && itens->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), catalogo->currentValue("SEQUENCIAL_PRODUTO"))))
                continue;
            catalogo->ensureEditing();
            atribui(*catalogo, "QUANTIDADE", 0);
            atribui(*catalogo, "VALOR_UNITARIO", 0);
            atribui(*catalogo, "VALOR_TOTAL", 0);
            catalogo->post();
        }
    }
    // Runs after the clearing above, which it cannot replace: it visits only products in the list
    // and returns at once when the list is empty.
    sincronizaItensCatalogo();
    if (itens->active())
        itens->first();
    aposMoverLista();
}

// Copies the items of the list in use over the catalogue rows of the same product code. The
// operator's current item is found again by its code at the end.
void ItensPedido::sincronizaItensCatalogo()
{
    ClientDataSet *itens = m_dm->CDS_Item();
    ClientDataSet *catalogo = m_catalogo.dataSet();
    if (!itens->active() || itens->isEmpty() || !catalogo->active())
        return;
    const FiltroSuspenso todos(catalogo);
    const QVariant atual = itens->currentValue("CODIGO_PRODUTO");
    try {
        for (itens->first(); !itens->eof(); itens->next()) {
            if (!catalogo->locate(QStringLiteral("CODIGO_PRODUTO"), itens->currentValue("CODIGO_PRODUTO")))
                continue;
            // A catalogue row of another campaign does not receive the item's values but is taken
            // out of the catalogue: an item of campaign 7 removes a row of campaign 0.
            if (catalogo->currentFloat("ID_CAMPANHA_FIFO") != itens->currentFloat("ID_CAMPANHA_FIFO")) {
                catalogo->deleteRecord();
                continue;
            }
            catalogo->ensureEditing();
            // Fields are matched by name, so a column added to both data sets is copied without a
            // change here. Empty values are copied as well and clear the catalogue field.
            for (const Field *f : itens->fields())
                if (Field *destino = catalogo->findField(f->fieldName()))
                    destino->setValue(f->value());
            catalogo->post();
        }
    } catch (...) {
        // The current item is restored on the error path too, before the exception goes on to the
        // caller.
        itens->locate(QStringLiteral("CODIGO_PRODUTO"), atual);
        throw;
    }
    itens->locate(QStringLiteral("CODIGO_PRODUTO"), atual);
}
