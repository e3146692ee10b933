/*
 * Builds the catalogue panel of a call and decides which rows it shows, how they are painted and
 * when a product is asked for. carrega reopens the data module's dataset. The check boxes become a
 * key list in that dataset's own filter, while the search box puts a separate criterion in the
 * grid's filter, so a visible row has passed both. Because of these two layers, a grid index goes
 * through posicionaNaLinha, which sets the dataset cursor, before a grid or search-box add emits
 * incluirProduto. The bought-products text and in-list 12 are caches that each load marks stale.
 */
#include "service/CatalogoProdutos.h"

#include "connection/TGlobal_Library.h"
#include "framework/TCF_Global_Form7.h"
#include "framework/TNumEdit.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/KeyDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;

namespace {

// The products the customer was invoiced in the company.
const QString kItensComprados = QStringLiteral(R"SQL(
SELECT DISTINCT IP.SEQUENCIAL_PRODUTO
  FROM ZENTA_VEN.ITEM_PEDIDO IP
 INNER JOIN ZENTA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
 WHERE P.SITUACAO = 'F'
   AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA
)SQL");

const QColor kAzulSelecao(10, 36, 106);
const QColor kAmareloFaixa(255, 255, 179); // the highlighted volume band
const QColor kCinzaPedido(192, 192, 192);

// the filter check boxes: name, caption, initial state
struct CaixaFiltro
{
    // Serves both as the widget's object name and as the key that filtro() looks up, so a change
    // here must also be made in the string literals used by the filter methods.
    const char *nome;
    const char *titulo;
    bool marcada;
};
constexpr CaixaFiltro kFiltros[] = {
    {"ckbTodosProdutos", "TODOS", false},        {"ckbFiltroPedidoAtual", "Pedido Atual", true},
    {"ckbFiltroUltimaCompra", "Ultima Compra", true}, {"ckbFiltroJaComprados", "Já Comprados", false},
    {"ckbFiltroNuncaComprados", "Nunca Comprados", false}, {"ckbFiltroPromocoes", "Promoções", false},
    {"ckbFiltroCortes", "Cortes", true},
};

// Goes through a 64-bit integer so that a key held as a double is written with all its digits:
// 1234567 gives "1234567", where QString::number on the double itself would give "1.23457e+06" and
// match no row of an in-list. Null gives an empty text.
QString textoChave(const QVariant &valor)
{
    return valor.isNull() ? QString() : QString::number(qint64(valor.toDouble()));
}

// Addresses the row by its index instead of through the cursor, so painting and the filter loops
// can read any row. A missing field and a null value both count as 0, which the comparisons in
// pinta and filtraProdutos then take as "none".
double numero(const DataSet &ds, int linha, const char *campo)
{
    const Field *f = ds.findField(QLatin1String(campo));
    return f ? ds.value(linha, f->index()).toDouble() : 0;
}

// The row's key as the filter writes it.
QString chave(const DataSet &ds, int linha)
{
    // An empty key, from a null value or a missing field, is dropped later by acrescenta in
    // filtraProdutos.
    const Field *f = ds.findField(QStringLiteral("SEQUENCIAL_PRODUTO"));
    return f ? textoChave(ds.value(linha, f->index())) : QString();
}

} // namespace

// Builds the panel from top to bottom. The order matters in two places: the bar needs its layout
// before montaFiltros adds to it, and montaGrade must run before the grid is given its search box
// and its double-click connection.
CatalogoProdutos::CatalogoProdutos(TDMTelemarketing *dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("pnlCatalogo"));
    auto *ly = new QVBoxLayout(this);
    ly->setContentsMargins(0, 0, 0, 0);
    ly->setSpacing(3);

    // search and filters
    auto *barra = new QWidget(this);
    auto *lyBarra = new QHBoxLayout(barra);
    lyBarra->setContentsMargins(0, 0, 0, 0);
    m_incluir = new SpeedButton(barra);
    m_incluir->setObjectName(QStringLiteral("btnIncluirProduto"));
    m_incluir->setCaption(QStringLiteral("  &Incluir Produto"));
    m_incluir->setHint(QStringLiteral("Incluir Produto"));
    m_incluir->setGlyph(TCF_Global_Form7::glyph(QStringLiteral("Novo")));
    m_incluir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    lyBarra->addWidget(m_incluir);
    auto *lblPesquisa = new QLabel(QStringLiteral("Pesquisar por"), barra);
    lyBarra->addWidget(lblPesquisa);
    m_opcaoPesquisa = new QComboBox(barra);
    m_opcaoPesquisa->setObjectName(QStringLiteral("ComboOpcaoPesquisa"));
    m_opcaoPesquisa->addItems({QStringLiteral("Código"), QStringLiteral("Descrição")});
    // Starts on the description. EdtPesquisaChange tells the two choices apart by index (0 is the
    // code), so the items cannot be reordered without changing it.
    m_opcaoPesquisa->setCurrentIndex(1);
    lyBarra->addWidget(m_opcaoPesquisa);
    m_pesquisa = new EditBox(barra);
    m_pesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    m_pesquisa->setCharCase(EditBox::ecUpperCase);
    m_pesquisa->setMinimumWidth(220);
    // EdtPesquisaKeyDown: Enter with exactly one row shown is a double click
    // on it; otherwise the key goes on to the window (the next control).
    platform::ui::setKeyDownHandler(m_pesquisa, [this](QKeyEvent *tecla) {
        const bool enter = (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
                           && !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // posicionaNaLinha is tested last because it moves the grid's current row and the dataset
        // cursor, which must not happen for other keys or when several rows are shown. rowCount is
        // that of the grid's model, so it counts what is left after the search.
        if (!enter || m_grade->model()->rowCount() != 1 || !posicionaNaLinha(m_grade->model()->index(0, 0)))
            return false;
        Q_EMIT incluirProduto(Origem::DuploClique);
        return true;
    });
    lyBarra->addWidget(m_pesquisa, 1);
    montaFiltros(barra);
    ly->addWidget(barra);

    montaGrade();
    m_grade->setSearchBox(m_pesquisa);
    ly->addWidget(m_grade, 1);

    // legend, desired quantity and the order totals
    auto *rodape = new QWidget(this);
    auto *lyRodape = new QHBoxLayout(rodape);
    lyRodape->setContentsMargins(0, 0, 0, 0);
    // These four colours repeat the text colours pinta gives to unselected rows; a change there
    // has to be made here too, or the legend misleads.
    for (const auto &[texto, cor] : {std::pair{"Disponível", QColor(Qt::black)}, std::pair{"Não Disponível", QColor(Qt::red)},
                                     std::pair{"Em Promoção", QColor(0, 128, 0)},
                                     std::pair{"Adicionado ao Pedido Atual", QColor(Qt::blue)}}) {
        auto *legenda = new QLabel(QString::fromUtf8(texto), rodape);
        legenda->setStyleSheet(QStringLiteral("color: %1; font-weight: bold").arg(cor.name()));
        lyRodape->addWidget(legenda);
        lyRodape->addSpacing(10);
    }
    lyRodape->addStretch(1);
    m_lblQtdePretendida = new QLabel(QStringLiteral("Quantidade Pretendida"), rodape);
    m_lblQtdePretendida->setObjectName(QStringLiteral("lblQtdePretendida"));
    m_qtdePretendida = new TNumEdit(rodape);
    m_qtdePretendida->setObjectName(QStringLiteral("EdtQtdePretendida"));
    m_qtdePretendida->setDecimals(0);
    m_qtdePretendida->setShowSeparator(false);
    // whole units of the order's QUANTIDADE_PREVISTA, NUMBER(13,3)
    m_qtdePretendida->setPrecision(10);
    m_qtdePretendida->setMaximumWidth(90);
    // Lets eventFilter see the field lose focus, which is what emits quantidadePretendidaAlterada.
    m_qtdePretendida->installEventFilter(this);
    m_lblQtdePretendida->setBuddy(m_qtdePretendida);
    lyRodape->addWidget(m_lblQtdePretendida);
    lyRodape->addWidget(m_qtdePretendida);
    // Both stay hidden until ajustaFaixasPreco finds a negotiated mix; while the field is hidden,
    // validaQuantidadePretendida does not require a value.
    m_lblQtdePretendida->hide();
    m_qtdePretendida->hide();
    for (const auto &[titulo, campo, nome] :
         {std::tuple{"Total Pedido", "VALOR_TOTAL_PEDIDO", "lblTotalPedido"}, std::tuple{"Peso", "PESO_TOTAL", "lblPesoTotal"},
          std::tuple{"Volumes", "QTDE_UN_TOTAL", "lblVolumesTotal"}}) {
        lyRodape->addSpacing(12);
        lyRodape->addWidget(new QLabel(QString::fromUtf8(titulo), rodape));
        auto *valor = new DBLabel(rodape);
        valor->setObjectName(QLatin1String(nome));
        // Only the field name is set here. The labels have no source until setFonteTotais binds
        // them to an item list, and it can be called again to switch lists.
        valor->setDataField(QLatin1String(campo));
        valor->setMinimumWidth(90);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor->setStyleSheet(QStringLiteral("font-weight: bold"));
        lyRodape->addWidget(valor);
        m_totais << valor;
    }
    ly->addWidget(rodape);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerConsulta"));
    m_timer->setInterval(500);
    // One shot per start: ckbFiltroClick restarts it at each click, so filtering runs once, 500 ms
    // after the last of several quick clicks.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { runGuarded(this, [this] { TimerConsultaTimer(); }); });

    // activated comes from the operator's choice only, not from setCurrentIndex. Clearing the text
    // fires textChanged, which drops the criterion left on the previously chosen column.
    connect(m_opcaoPesquisa, &QComboBox::activated, this, [this] {
        m_pesquisa->clear();
        m_pesquisa->setFocus();
    });
    connect(m_pesquisa, &QLineEdit::textChanged, this, [this] { EdtPesquisaChange(); });
    connect(m_incluir, &QToolButton::clicked, this, [this] { Q_EMIT incluirProduto(Origem::BotaoIncluir); });
    connect(m_grade, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &indice) {
        if (posicionaNaLinha(indice))
            Q_EMIT incluirProduto(Origem::DuploClique);
    });
}

CatalogoProdutos::~CatalogoProdutos() = default;

// The bought-products text belongs to one customer and company, so it is read again only when
// either changes; setting the same pair twice keeps it.
void CatalogoProdutos::setCliente(double codigoCliente, double codigoEmpresa)
{
    if (codigoCliente != m_codigoCliente || codigoEmpresa != m_codigoEmpresa)
        m_compradosLidos = false;
    m_codigoCliente = codigoCliente;
    m_codigoEmpresa = codigoEmpresa;
}

// The function is kept and called each time the answer is needed, never stored as a result. An
// empty function counts as "not negotiated".
void CatalogoProdutos::setNegociacaoMix(std::function<bool()> exibirQtdeNegociadaMix)
{
    m_negociacaoMix = std::move(exibirQtdeNegociadaMix);
}

void CatalogoProdutos::setFonteTotais(DataSource *itens)
{
    for (DBLabel *total : std::as_const(m_totais))
        total->setDataSource(itens);
}

ClientDataSet *CatalogoProdutos::dataSet() const
{
    return m_dm->dataSet(QStringLiteral("CDS_ConsultaPrecos"));
}

// Returns null for an unknown name. The match is exact and case-sensitive, and marcada in
// filtraProdutos uses the result without a test, so names passed there must be in kFiltros.
QCheckBox *CatalogoProdutos::filtro(const QString &nome) const
{
    for (const auto &[n, caixa] : m_listaFiltro)
        if (n == nome)
            return static_cast<QCheckBox *>(caixa);
    return nullptr;
}

void CatalogoProdutos::montaFiltros(QWidget *barra)
{
    // The cast relies on the constructor having given the bar a QHBoxLayout.
    auto *ly = static_cast<QHBoxLayout *>(barra->layout());
    ly->addSpacing(12);
    for (const CaixaFiltro &f : kFiltros) {
        auto *caixa = new QCheckBox(QString::fromUtf8(f.titulo), barra);
        caixa->setObjectName(QLatin1String(f.nome));
        caixa->setChecked(f.marcada);
        ly->addWidget(caixa);
        m_listaFiltro.append({caixa->objectName(), caixa});
        if (caixa->objectName() == QLatin1String("ckbTodosProdutos")) {
            m_todos = caixa;
            connect(caixa, &QCheckBox::clicked, this, [this, caixa] {
                runGuarded(this, [this, caixa] { ckbTodosProdutosClick(caixa); });
            });
        } else {
            connect(caixa, &QCheckBox::clicked, this, [this] { runGuarded(this, [this] { ckbFiltroClick(); }); });
        }
    }
}

// Creates the bands and columns and keeps the indexes of the three bands that are later shown,
// hidden or painted apart. The column field names are also the lookup keys for pinta, the search
// and the price bands.
void CatalogoProdutos::montaGrade()
{
    m_grade = new GridView(this);
    m_grade->setObjectName(QStringLiteral("cxGrid1DBBandedTableView1"));
    m_grade->setModel(new DataSetModel(m_dm->source(QStringLiteral("DTS_ConsultaPrecos")), m_grade));
    m_grade->setTabWalksCells(true);
    m_grade->setRowSelect(true);
    m_grade->filter()->setCaseInsensitive(true);
    if (const TGlobal_Library *lib = TGlobal_Library::instance())
        m_grade->applyStyleSheet(lib->Default2());

    // The object name falls back to the field name, so a column is normally found by the dataset
    // field it shows.
    auto coluna = [this](const char *campo, const QString &titulo, int largura, int banda, const char *nome = nullptr) {
        GridColumn *c = m_grade->addColumn(QLatin1String(campo), titulo, banda);
        c->setObjectName(QLatin1String(nome ? nome : campo));
        c->setWidth(largura);
        return c;
    };
    const int principal = m_grade->addBand(QString());
    coluna("NOME_TABELA", QStringLiteral("Tabela de Preço"), 120, principal)->setVisible(false);
    coluna("CODIGO_PRODUTO", QStringLiteral("Produto"), 60, principal);
    coluna("DESCRICAO", QStringLiteral("Descrição"), 280, principal);
    coluna("LINHA", QStringLiteral("Linha"), 110, principal);
    coluna("PRECO", QStringLiteral("Preço"), 80, principal);
    GridColumn *und = coluna("CODIGO_UNIDADE_MEDIDA", QStringLiteral("Und."), 40, principal);
    und->setDropDown({QStringLiteral("UN"), QStringLiteral("KG")});
    coluna("SEQUENCIAL_CONDICAO", QString(), 40, principal, "SEQUENCIAL_CONDICAO")->setVisible(false);

    const int promocao = m_grade->addBand(QStringLiteral("Promoção"));
    coluna("PRECO_PROMOCIONAL", QStringLiteral("Valor"), 75, promocao);
    coluna("VALIDADE_PROMOCAO", QStringLiteral("Validade"), 75, promocao);

    m_bandaPedido = m_grade->addBand(QStringLiteral("Pedido"));
    coluna("QUANTIDADE", QStringLiteral("Qtde"), 55, m_bandaPedido);
    coluna("UNIDADE_MEDIDA_PEDIDO", QStringLiteral("Volumes"), 55, m_bandaPedido);

    m_bandaFaixas = m_grade->addBand(QStringLiteral("Preços por Volume"));
    // The temporary byte array lives until the end of the whole statement, so the pointer passed
    // to coluna stays valid during the call.
    for (int faixa = 1; faixa <= 6; ++faixa)
        coluna(QStringLiteral("PRECO_FAIXA%1").arg(faixa).toLatin1().constData(), QStringLiteral("FAIXA %1").arg(faixa), 80,
               m_bandaFaixas);

    const int ultima = m_grade->addBand(QStringLiteral("Ultima Compra"));
    coluna("PESO_ITEM_ULTIMA", QStringLiteral("Qtde"), 70, ultima);
    coluna("QUANTIDADE_ITEM_ULTIMA", QStringLiteral("Volumes"), 60, ultima);
    GridStyle amarelo;
    amarelo.name = QStringLiteral("cabecalhoUltimaCompra");
    amarelo.background = QColor(Qt::yellow);
    m_grade->setBandHeaderStyle(ultima, amarelo);

    const int estoque = m_grade->addBand(QStringLiteral("Estoque Disponível"));
    coluna("PESO_DISPONIVEL_PRODUCAO", QStringLiteral("Qtde"), 80, estoque);
    coluna("QTDE_DISPONIVEL_PRODUCAO", QStringLiteral("Volumes"), 60, estoque);

    m_bandaCortes = m_grade->addBand(QStringLiteral("Cortes"));
    coluna("QTDE_CORTE_PESO", QStringLiteral("Qtde"), 70, m_bandaCortes)->setEditable(true);
    coluna("QTDE_CORTE_CAIXA", QStringLiteral("Volumes"), 60, m_bandaCortes)->setEditable(true);
    GridStyle vermelho;
    vermelho.name = QStringLiteral("cabecalhoCortes");
    vermelho.background = QColor(Qt::red);
    vermelho.textColor = QColor(Qt::white);
    m_grade->setBandHeaderStyle(m_bandaCortes, vermelho);
    // Both bands start hidden: setCortesVisivel shows this one, and CDS_ConsultaPrecosAfterOpen
    // decides on the volume prices from the loaded data.
    m_grade->setBandVisible(m_bandaCortes, false);
    m_grade->setBandVisible(m_bandaFaixas, false);

    m_grade->setCustomDrawCell([this](int linha, const QString &campo, CellStyle &estilo) { pinta(linha, campo, estilo); });
    m_grade->setCustomDrawSelected(true);
    m_grade->installEventFilter(this);
    // in the editor of a cut column: Esc goes to the search box, Enter writes
    // the cell and adds the product
    m_grade->setEditKeyDown([this](QKeyEvent *tecla) {
        // Combinations with Ctrl or Alt are left to the editor and the window.
        if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (tecla->key() == Qt::Key_Escape) {
            // leaving the cell writes what was typed, as any move away does
            if (m_grade->finishEditing())
                m_pesquisa->setFocus();
            return true;
        }
        if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
            return false;
        // The product is asked for only if the cell could be written and the cursor is on its row.
        // The key is consumed in either case, so a refused value leaves the operator in the cell.
        if (m_grade->finishEditing() && posicionaNaLinha(m_grade->currentIndex()))
            Q_EMIT incluirProduto(Origem::Enter);
        return true;
    });
}

// Picks a cell's colours by priority: selection first, then the order's band, then the state of
// the row. In the last step being in the order wins over lack of stock, which wins over a
// promotion. A row with QUANTIDADE 0, no available weight and a promotional price of 5 is
// therefore red, not green.
void CatalogoProdutos::pinta(int linha, const QString &campo, CellStyle &estilo) const
{
    const ClientDataSet &ds = *dataSet();
    const bool noPedido = numero(ds, linha, "QUANTIDADE") != 0;
    GridColumn *coluna = m_grade->column(campo);
    if (estilo.selected) {
        // white on dark blue; the order's cells of a product not in the order show nothing
        estilo.background = kAzulSelecao;
        // Text in the background colour hides the value; the order's band below does the same with
        // grey on grey.
        estilo.textColor = coluna && coluna->band() == m_bandaPedido && !noPedido ? kAzulSelecao : QColor(Qt::white);
        return;
    }
    if (coluna && coluna->band() == m_bandaPedido) {
        estilo.background = kCinzaPedido;
        estilo.textColor = noPedido ? QColor(Qt::yellow) : kCinzaPedido;
        return;
    }
    // Sets only the background and goes on, so a highlighted price still gets the text colour of
    // its row.
    if (coluna && coluna->band() == m_bandaFaixas && m_faixaDestacada > 0
        && campo.compare(QStringLiteral("PRECO_FAIXA%1").arg(m_faixaDestacada), Qt::CaseInsensitive) == 0)
        estilo.background = kAmareloFaixa;
    if (noPedido)
        estilo.textColor = QColor(Qt::blue);
    else if (numero(ds, linha, "PESO_DISPONIVEL_PRODUCAO") <= 0)
        estilo.textColor = QColor(Qt::red);
    else if (numero(ds, linha, "PRECO_PROMOCIONAL") > 0)
        estilo.textColor = QColor(0, 128, 0);
    else
        estilo.textColor = QColor(Qt::black);
}

// ---- loading

void CatalogoProdutos::carrega(const QList<QPair<QString, QVariant>> &parametros)
{
    ClientDataSet *ds = dataSet();
    const QString filtro = ds->filter();
    ds->setFiltered(false);
    ds->setFilter(QString());
    ds->close();
    TDMTelemarketing::reabre(*ds, parametros);
    // in-list 12 follows the rows just loaded when it is next needed
    m_listaProdutosAtual = false;
    // Forces the invoiced products to be read again for the new load, even for the same customer.
    m_compradosLidos = false;

    ds->setFilter(filtro);
    ds->setFiltered(!filtro.isEmpty());
}

void CatalogoProdutos::garanteListaProdutos()
{
    // Writing thousands of keys costs a good part of a catalogue load, and
    // only the item dialog's product lookup reads them: they are written
    // once per load, when the lookup first needs them.
    if (m_listaProdutosAtual)
        return;
    ClientDataSet *ds = dataSet();
    QVariantList produtos;
    // With the dataset closed there is no field, the loop does not run, and the list is just
    // emptied.
    const Field *produto = ds->active() ? ds->findField(QStringLiteral("SEQUENCIAL_PRODUTO")) : nullptr;
    const bool filtrado = ds->filtered();
    // The list must hold the whole load, not only the rows the check boxes let through, so the
    // filter is lifted while the keys are collected.
    if (filtrado)
        ds->setFiltered(false);
    for (int linha = 0; produto && linha < ds->recordCount(); ++linha)
        produtos << QVariant(ds->value(linha, produto->index()).toDouble());
    if (filtrado)
        ds->setFiltered(true);
    // Old keys go first, so the list never mixes two loads; an empty catalogue leaves it empty.
    LimpaClausulaIn(12);
    if (!produtos.isEmpty())
        InsereClausulaIn(12, produtos);
    // Set last: if writing the list throws, the flag stays false and the next call tries again.
    m_listaProdutosAtual = true;
}

// Chooses between the single price column and the volume bands by the first row alone, taking it
// to speak for the whole table. The filter is lifted meanwhile so that first() reaches the first
// loaded row, not the first one the check boxes leave visible.
void CatalogoProdutos::CDS_ConsultaPrecosAfterOpen()
{
    ClientDataSet *ds = dataSet();
    const QString filtro = ds->filter();
    ds->setFiltered(false);
    ds->setFilter(QString());
    ds->first();

    GridColumn *preco = m_grade->column(QStringLiteral("PRECO"));
    if (!ds->isEmpty() && ds->fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asFloat() != 0) {
        m_grade->setBandVisible(m_bandaFaixas, true);
        preco->setVisible(false);
        for (int faixa = 1; faixa <= 6; ++faixa) {
            GridColumn *c = m_grade->column(QStringLiteral("PRECO_FAIXA%1").arg(faixa));
            const Field &titulo = ds->fieldByName(QStringLiteral("TITULO_FAIXA%1").arg(faixa));
            // A band without a title in the first row is not in use and its column is hidden.
            c->setVisible(!titulo.isNull() && !titulo.asString().isEmpty());
            if (c->isVisible())
                c->setCaption(titulo.asString());
        }
        // A band is highlighted only for a negotiated mix; 0 matches no band in pinta.
        destacaFaixa(m_negociacaoMix && m_negociacaoMix() ? faixaDaQuantidade(m_qtdePretendida->Value()) : 0);
    } else {
        m_grade->setBandVisible(m_bandaFaixas, false);
        preco->setVisible(true);
    }

    ds->setFilter(filtro);
    ds->setFiltered(!filtro.isEmpty());
}

// Climbs from band 1 while the quantity is past the band's limit and the next band has a title.
// With FAIXA1 = 10, FAIXA2 = 50 and bands 1 to 3 titled, 30 passes 10 but not 50 and gives 2; 60
// gives 3, where the missing fourth title stops it. Without rows the answer is 1.
int CatalogoProdutos::faixaDaQuantidade(double quantidade) const
{
    const ClientDataSet *ds = dataSet();
    if (!ds->active() || ds->isEmpty())
        return 1;
    int faixa = 1;
    while (faixa < 6) {
        const Field &limite = ds->fieldByName(QStringLiteral("FAIXA%1").arg(faixa));
        const Field &proximoTitulo = ds->fieldByName(QStringLiteral("TITULO_FAIXA%1").arg(faixa + 1));
        // The comparison is strict, so a quantity equal to the limit stays in the lower band: 10
        // with FAIXA1 = 10 gives 1.
        if (!(quantidade > limite.asFloat()) || proximoTitulo.isNull() || proximoTitulo.asString().isEmpty())
            break;
        ++faixa;
    }
    return faixa;
}

void CatalogoProdutos::destacaFaixa(int faixa)
{
    m_faixaDestacada = faixa;
    // Nothing in the data changed, so the repaint has to be asked for; pinta then reads the new
    // band.
    m_grade->viewport()->update();
}

void CatalogoProdutos::ajustaFaixasPreco()
{
    if (m_negociacaoMix && m_negociacaoMix()) {
        m_qtdePretendida->show();
        m_lblQtdePretendida->show();
        return;
    }
    destacaFaixa(0);
    m_qtdePretendida->hide();
    m_lblQtdePretendida->hide();
    ClientDataSet *pedido = m_dm->dataSet(QStringLiteral("CDS_Pedido"));
    if (pedido->active() && !pedido->isEmpty()) {
        // Fields can be changed only in an editing state, and a record already being inserted or
        // edited must not be put into edit again. The record is left unposted here.
        if (pedido->state() == DataSetState::Browse)
            pedido->edit();
        pedido->fieldByName(QStringLiteral("FECHADO")).clear();
        pedido->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).clear();
    }
}

void CatalogoProdutos::setCortesVisivel(bool visivel)
{
    m_grade->setBandVisible(m_bandaCortes, visivel);
}

// ---- filters

void CatalogoProdutos::ckbTodosProdutosClick(QObject *sender)
{
    if (sender != m_todos)
        return;
    if (m_todos->isChecked()) {
        for (const auto &[nome, caixa] : std::as_const(m_listaFiltro))
            if (caixa != m_todos)
                SetCheckedSemEvento(false, caixa);
    } else {
        for (const char *nome : {"ckbFiltroPedidoAtual", "ckbFiltroUltimaCompra", "ckbFiltroCortes"})
            SetCheckedSemEvento(true, filtro(QLatin1String(nome)));
    }
    // Drops a delayed filtering still pending from an earlier click, since the filter is applied
    // right away here.
    m_timer->stop();
    filtraProdutos();
}

void CatalogoProdutos::ckbFiltroClick()
{
    bool algum = false;
    for (const auto &[nome, caixa] : std::as_const(m_listaFiltro))
        if (caixa != m_todos && static_cast<QCheckBox *>(caixa)->isChecked())
            algum = true;
    if (!algum)
        SetCheckedSemEvento(true, m_todos);
    else if (m_todos->isChecked())
        SetCheckedSemEvento(false, m_todos);
    // Starting a running timer restarts it: clicks at 0 and 300 ms filter once, at 800 ms.
    m_timer->start();
}

void CatalogoProdutos::TimerConsultaTimer()
{
    m_timer->stop();
    filtraProdutos();
}

void CatalogoProdutos::reaplicaFiltros()
{
    const bool todos = m_todos->isChecked();
    SetCheckedSemEvento(!todos, m_todos);
    SetCheckedSemEvento(todos, m_todos);
    filtraProdutos();
}

QString CatalogoProdutos::produtosComprados() const
{
    // the customer's invoiced products do not change during a call: read
    // once per catalogue load
    if (m_compradosLidos)
        return m_comprados;
    Query q;
    q.setSql(kItensComprados);
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(m_codigoCliente);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(m_codigoEmpresa);
    q.open();
    QStringList chaves;
    for (q.first(); !q.eof(); q.next())
        chaves << textoChave(q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).value());
    // The separator is shared: filtraProdutos splits on it and also puts this text unchanged
    // inside an IN list.
    m_comprados = chaves.join(QStringLiteral(" , "));
    // A separate flag is needed because an empty text is a valid answer, for a customer with no
    // invoiced product, and must not cause another read.
    m_compradosLidos = true;
    return m_comprados;
}

void CatalogoProdutos::filtraProdutos()
{
    ClientDataSet *ds = dataSet();
    ds->setFiltered(false);
    if (m_todos->isChecked() || !ds->active())
        return;

    auto marcada = [this](const char *nome) { return filtro(QLatin1String(nome))->isChecked(); };
    const bool pedidoAtual = marcada("ckbFiltroPedidoAtual");
    const bool promocoes = marcada("ckbFiltroPromocoes");
    const bool cortes = marcada("ckbFiltroCortes");
    const bool ultimaCompra = marcada("ckbFiltroUltimaCompra");

    QStringList visiveis;
    QSet<QString> vistos;
    // Keeps each key once, in order of arrival; the set spares a search through the growing list
    // for every row.
    auto acrescenta = [&](const QString &chave) {
        if (!chave.isEmpty() && !vistos.contains(chave)) {
            vistos.insert(chave);
            visiveis << chave;
        }
    };
    if (pedidoAtual || cortes || promocoes || ultimaCompra) {
        for (int linha = 0; linha < ds->recordCount(); ++linha) {
            if ((pedidoAtual && numero(*ds, linha, "QUANTIDADE") > 0) || (promocoes && numero(*ds, linha, "PROMOCOES") > 0)
                || (cortes && numero(*ds, linha, "CORTES") > 0)
                || (ultimaCompra
                    && (numero(*ds, linha, "QUANTIDADE_ITEM_ULTIMA") > 0 || numero(*ds, linha, "PESO_ITEM_ULTIMA") > 0)))
                acrescenta(chave(*ds, linha));
        }
    }

    QString comprados;
    if (marcada("ckbFiltroJaComprados")) {
        comprados = produtosComprados();
        // These keys come from past orders and may not be in the loaded catalogue; such a key
        // simply matches no row.
        for (const QString &c : comprados.split(QStringLiteral(" , "), Qt::SkipEmptyParts))
            acrescenta(c);
    }
    if (marcada("ckbFiltroNuncaComprados")) {
        if (comprados.isEmpty())
            comprados = produtosComprados();
        // An IN list needs at least one value. With -1, which relies on no product having that
        // key, NOT IN excludes nothing and every product counts as never bought.
        if (comprados.isEmpty())
            comprados = QStringLiteral("-1");
        // Borrows the dataset's own filter to find the rows. With products 10, 11 and 12 loaded
        // and "10 , 12" bought, only 11 remains and is added. It must be switched off again before
        // the final filter is set.
        ds->setFilter(QStringLiteral("NOT SEQUENCIAL_PRODUTO IN (") + comprados + QLatin1Char(')'));
        ds->setFiltered(true);
        for (int linha = 0; linha < ds->recordCount(); ++linha)
            acrescenta(chave(*ds, linha));
        ds->setFiltered(false);
    }

    // When no row qualifies the filter must match nothing; an empty filter text would show every
    // row instead.
    ds->setFilter(visiveis.isEmpty() ? QStringLiteral("SEQUENCIAL_PRODUTO  IN (-1)")
                                     : QStringLiteral("SEQUENCIAL_PRODUTO IN (") + visiveis.join(QStringLiteral(" , "))
                                           + QLatin1Char(')'));
    ds->setFiltered(true);
}

// ---- search and keys

void CatalogoProdutos::filtraColunaGrade(GridView *grade, GridColumn *coluna, FilterOperator operador, const QString &texto)
{
    QString valor = texto.trimmed();
    if (operador == FilterOperator::Like && !valor.isEmpty())
        valor = QLatin1Char('%') + valor + QLatin1Char('%');
    GridFilter *f = grade->filter();
    f->beginUpdate();
    f->clear();
    if (!texto.trimmed().isEmpty() && texto.trimmed() != QLatin1String("0"))
        f->addCriterion(coluna->fieldName(), operador, valor);
    f->setActive(true);
    f->endUpdate();
}

void CatalogoProdutos::EdtPesquisaChange()
{
    if (m_opcaoPesquisa->currentIndex() == 0)
        filtraColunaGrade(m_grade, m_grade->column(QStringLiteral("CODIGO_PRODUTO")), FilterOperator::Equal, m_pesquisa->text());
    else
        filtraColunaGrade(m_grade, m_grade->column(QStringLiteral("DESCRICAO")), FilterOperator::Like, m_pesquisa->text());
}

bool CatalogoProdutos::validaQuantidadePretendida()
{
    // A hidden field, a mix that is not negotiated, or a value above 0 lets the add go on.
    // Otherwise the message is shown before the focus moves, so the operator returns to the field
    // to fill.
    if (!m_qtdePretendida->isVisible() || !(m_negociacaoMix && m_negociacaoMix()) || m_qtdePretendida->Value() > 0)
        return true;
    showMessage({.text = QStringLiteral("Atenção!\rNão foi informado a \"Quantidade Pretendida\"\r"),
                 .title = QStringLiteral("Atenção"),
                 .icon = MessageIcon::Error},
                this);
    if (m_qtdePretendida->isEnabled())
        m_qtdePretendida->setFocus();
    return false;
}

// Expects an index of the grid's filtered model and maps it back to the dataset's row. False means
// there is no such row, and callers must not ask for the product.
bool CatalogoProdutos::posicionaNaLinha(const QModelIndex &indice)
{
    // the product asked for is the row the operator sees, whatever the
    // search and the filters did to the cursor meanwhile
    const QModelIndex origem = m_grade->filter()->mapToSource(indice);
    if (!origem.isValid())
        return false;
    m_grade->setCurrentIndex(indice);
    ClientDataSet *ds = dataSet();
    // Model rows count from 0 and records from 1: source row 4 is record 5. The cursor is not
    // moved when it is already there.
    if (ds->recNo() != origem.row() + 1)
        ds->setRecNo(origem.row() + 1);
    return !ds->isEmpty();
}

bool CatalogoProdutos::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting the override makes Qt deliver the key to the grid as a normal key press instead of
    // firing a window shortcut. With a cell editor open, the handler set by setEditKeyDown takes
    // these keys.
    if (event->type() == QEvent::ShortcutOverride && watched == m_grade && !m_grade->cellEditor()) {
        // Esc and Enter on the grid are the catalogue's, not the window's
        // (Esc goes back to the grid's search box)
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Escape || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (watched == m_grade) {
            if (enter && !m_grade->cellEditor()) {
                // Enter with no valid current row acts as the button, so the add is reported as
                // BotaoIncluir and not as Enter.
                if (posicionaNaLinha(m_grade->currentIndex()))
                    Q_EMIT incluirProduto(Origem::Enter);
                else
                    m_incluir->click();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_qtdePretendida) {
        // The event is not consumed: the field still gets its own focus handling from the call
        // below.
        Q_EMIT quantidadePretendidaAlterada();
    }
    return QWidget::eventFilter(watched, event);
}
