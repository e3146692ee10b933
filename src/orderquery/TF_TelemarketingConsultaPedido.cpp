/*
 * Shows one order for consultation on a tabbed form: header, customer credit, items, discounts,
 * delivery, redeliveries and the distribution over stores. The caller binds the order's key and
 * opens the header query; when the form is shown, FormShow reads that row and opens the other
 * datasets with its fields as parameters. The company's parameters and the currency index are read
 * before the items, because opening the items formats their totals and checks their minimum prices
 * with them. The Private object holds the queries and flags the steps share, and the item grid's
 * paint handler reads the minimum prices from it later.
 */
#include "orderquery/TF_TelemarketingConsultaPedido.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "orderquery/ConsultaPedidoStatements.h"
#include "orderquery/SituacaoPedido.h"
#include "payment/PainelLinkPagamento.h"
#include "platform/Decimal.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/DisplayFormat.h"
#include "platform/data/Query.h"
#include "platform/ui/BandedHeader.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"

#include "ui_TF_TelemarketingConsultaPedido.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include <optional>
#include <vector>

using platform::data::ClientDataSet;
using platform::data::DataSet;
using platform::data::DataSetModel;
using platform::data::DataSource;
using platform::data::DeclaredDataSet;
using platform::data::Field;
using platform::data::FieldType;
using platform::data::Query;
using platform::ui::CellStyle;
using platform::ui::GridColumn;
using platform::ui::GridView;

namespace {

// Compared as text with the CODIGO_PAIS_EMPRESA setting. A match lets the form look up the
// currency index, show totals with three decimals and offer the reserved number panel.
const QString kPaisMoedaEstrangeira = QStringLiteral("5860");
const QString kHintItens = QStringLiteral("Base de calculo para variação de preços por unidade vendida");
const QColor kSelecionado(10, 36, 106);

// Sets both text roles because labels draw with WindowText and edit controls with Text, so the
// same call works for either kind of widget.
void pintaTexto(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, cor);
    p.setColor(QPalette::Text, cor);
    w->setPalette(p);
}

// The query is left closed: FormShow or one of its helpers binds the parameters and opens it. The
// owner keeps it for the form's lifetime, so the raw pointers in Private need no delete.
Query *novaConsulta(QObject *owner, const char *nome, const QString &sql)
{
    auto *q = new Query(nullptr, owner);
    q->setObjectName(QString::fromLatin1(nome));
    q->setSql(sql);
    return q;
}

DataSource *novaFonte(QObject *owner, const char *nome, DataSet *ds)
{
    auto *s = new DataSource(ds, owner);
    s->setObjectName(QString::fromLatin1(nome));
    // Auto edit is off because the form only consults the order: a bound control must not start an
    // edit of its dataset.
    s->setAutoEdit(false);
    return s;
}

// A parameter set from a field of the header, null included.
void copia(Query &q, const QString &param, const Field &campo, FieldType tipo)
{
    // The type is set before the value so that a null, passed as an empty QVariant, still reaches
    // the statement as a typed parameter.
    platform::data::Param &p = q.paramByName(param);
    p.setDataType(tipo);
    p.setValue(campo.isNull() ? QVariant() : campo.value());
}

} // namespace

// The state shared between the constructor, the steps of FormShow and the event handlers. The
// query and data source pointers are created once in the constructor and stay the same; the flags
// and prices are worked out again each time the window is shown.
struct TF_TelemarketingConsultaPedido::Private
{
    Ui::TF_TelemarketingConsultaPedido ui;

    Query *Q_DetalhesPedido = nullptr;
    Query *Q_Empresas = nullptr;
    Query *Q_Cliente = nullptr;
    Query *Q_Credito_Cliente = nullptr;
    DeclaredDataSet itemPedido; // Q_, DSP_, CDS_, DS_Item_Pedido: in memory, the minimum prices written in
    Query *Q_PPL_TABELA_PRECO = nullptr;
    Query *Q_Observacoes = nullptr;
    Query *Q_LocalEntrega = nullptr;
    Query *Q_HistoricoReentrega = nullptr;
    Query *Q_Categoria = nullptr;
    Query *Q_ModalidadePadrao = nullptr;
    Query *Q_ItemDistribuicaoRede = nullptr;
    Query *Q_Descontos = nullptr;
    Query *Q_Parametros = nullptr;
    Query *Q_IndiceMoeda = nullptr;

    DataSource *DS_DetalhesPedido = nullptr;

    // Set in the last step of FormShow and read by GerenciaQtdeNegociadaPorPedido, so the
    // assignment must come before that call.
    bool vExibirQtdeNegociadaMixProduto = false;
    // Turns on the minimum price check, both for the red text in the grid and for the warning
    // label. It comes from Q_Parametros and must be set before the items open, as opening them
    // runs the check.
    bool vPERMITE_LIBERAR_PRECO_VENDA = false;
    double v_indice_moeda = 0;
    bool indiceDolar = false; // the table's index is the foreign currency
    // Minimum price of each item row (none for closed orders).
    std::vector<std::optional<double>> precoMinimo;
    // Row whose hint was shown last, -1 for none. eventFilter uses it to avoid showing the same
    // hint again while the mouse stays on that row.
    int hintRow = -1;
    QWidget *itensViewport = nullptr; // set once the form is built

    GridView *itens() const { return ui.cxGridItensDBTV; }
    GridView *distribuicao() const { return ui.cxGridDistribuicaoRedeDBBTV; }
    // Reads the current header row, so callers check temPedido first; the name must be a column of
    // the header statement.
    Field &pedido(const char *nome) const { return Q_DetalhesPedido->fieldByName(QString::fromLatin1(nome)); }
    // False both while the header query is closed and when it returned no row. The helpers then
    // use key 0, hide their part or leave early.
    bool temPedido() const { return Q_DetalhesPedido->active() && !Q_DetalhesPedido->isEmpty(); }
    bool paisMoedaEstrangeira() const { return RetornaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toString() == kPaisMoedaEstrangeira; }
};

// Builds what does not depend on the order: queries, display formats, data sources and grid
// columns. No query is opened here, so the caller can still bind the key before the window is
// shown.
TF_TelemarketingConsultaPedido::TF_TelemarketingConsultaPedido(QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    QWidget *form = setUpForm(d->ui);
    setObjectName(QStringLiteral("F_TelemarketingConsultaPedido"));
    setBorderStyle(BorderStyle::Sizeable);
    resize(form->size().width(), form->size().height() + 50);

    d->Q_DetalhesPedido = novaConsulta(this, "Q_DetalhesPedido", orderquery::sql::Q_DetalhesPedido);
    // Both keys get their type here, so the query has typed parameters even if the window is shown
    // before a caller binds them.
    d->Q_DetalhesPedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setDataType(FieldType::Float);
    d->Q_DetalhesPedido->paramByName(QStringLiteral("CODIGO_EMPRESA")).setDataType(FieldType::Float);
    for (const char *campo : {"DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "VALOR_FRETE"})
        d->Q_DetalhesPedido->fieldSettings(QString::fromLatin1(campo)).displayFormat = QStringLiteral(",0.00");
    d->Q_DetalhesPedido->fieldSettings(QStringLiteral("DESCONTO_PROMOCIONAL")).displayFormat = QStringLiteral(",0.000000");
    d->Q_DetalhesPedido->fieldSettings(QStringLiteral("DATA_EMISSAO")).displayFormat = QStringLiteral("dd/mm/yyyy");
    d->Q_DetalhesPedido->fieldSettings(QStringLiteral("DATA_ENTREGA")).displayFormat = QStringLiteral("dd/mm/yyyy");
    d->DS_DetalhesPedido = novaFonte(this, "DS_DetalhesPedido", d->Q_DetalhesPedido);

    d->Q_Empresas = novaConsulta(this, "Q_Empresas", orderquery::sql::Q_Empresas);
    d->Q_Cliente = novaConsulta(this, "Q_Cliente", orderquery::sql::Q_Cliente);
    d->Q_Credito_Cliente = novaConsulta(this, "Q_Credito_Cliente", orderquery::sql::Q_Credito_Cliente);
    // This dataset is declared writable because ItemPreenchePrecoMinimo writes PRECO_MINIMO into
    // its rows in memory. The afterOpen hook runs when it opens, so the flags that
    // Q_Item_PedidoAfterOpen reads must already be set at that point.
    d->itemPedido = platform::data::declare(this, {.name = QStringLiteral("Item_Pedido"), .sql = orderquery::sql::Q_Item_Pedido,
                                                   .readOnly = false, .sourceAutoEdit = false,
                                                   .afterOpen = [this](DataSet &) { Q_Item_PedidoAfterOpen(); }});
    d->Q_PPL_TABELA_PRECO = novaConsulta(this, "Q_PPL_TABELA_PRECO", orderquery::sql::Q_PPL_TABELA_PRECO);
    d->Q_Observacoes = novaConsulta(this, "Q_Observacoes", orderquery::sql::Q_Observacoes);
    d->Q_LocalEntrega = novaConsulta(this, "Q_LocalEntrega", orderquery::sql::Q_LocalEntrega);
    d->Q_HistoricoReentrega = novaConsulta(this, "Q_HistoricoReentrega", orderquery::sql::Q_HistoricoReentrega);
    d->Q_HistoricoReentrega->fieldSettings(QStringLiteral("DATA")).displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    d->Q_Categoria = novaConsulta(this, "Q_Categoria", orderquery::sql::Q_Categoria);
    d->Q_ModalidadePadrao = novaConsulta(this, "Q_ModalidadePadrao", orderquery::sql::Q_ModalidadePadrao);
    d->Q_ItemDistribuicaoRede = novaConsulta(this, "Q_ItemDistribuicaoRede", orderquery::sql::Q_ItemDistribuicaoRede());
    d->Q_Descontos = novaConsulta(this, "Q_Descontos", orderquery::sql::Q_Descontos);
    d->Q_Parametros = novaConsulta(this, "Q_Parametros", orderquery::sql::Q_Parametros);
    d->Q_IndiceMoeda = novaConsulta(this, "Q_IndiceMoeda", orderquery::sql::Q_IndiceMoeda);
    for (const char *campo : {"VALOR_CREDITO_TOTAL", "VALOR_TOLERANCIA_CTG", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_PED_EXIBICAO",
                              "VALOR_DISPONIVEL_EXIBICAO", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE"})
        d->Q_Credito_Cliente->fieldSettings(QString::fromLatin1(campo)).displayFormat = QStringLiteral("#,###,###,##0.00");
    for (const char *campo : {"TOTAL_DISTRIBUIDO", "PESO_ITEM"})
        d->Q_ItemDistribuicaoRede->fieldSettings(QString::fromLatin1(campo)).displayFormat = QStringLiteral("###,###0.000");
    d->Q_ItemDistribuicaoRede->fieldSettings(QStringLiteral("QUANTIDADE_ITEM")).displayFormat = QStringLiteral("###,###0");

    // The data-aware controls name their dataset in the form.
    const QHash<QString, DataSource *> fontes = {
        {QStringLiteral("DetalhesPedido"), d->DS_DetalhesPedido},
        {QStringLiteral("Empresa"), novaFonte(this, "DS_Empresa", d->Q_Empresas)},
        {QStringLiteral("Credito_Cliente"), novaFonte(this, "DS_Credito_Cliente", d->Q_Credito_Cliente)},
        {QStringLiteral("Item_Pedido"), d->itemPedido.source},
        {QStringLiteral("Observacoes"), novaFonte(this, "DS_Observacoes", d->Q_Observacoes)},
        {QStringLiteral("LocalEntrega"), novaFonte(this, "DS_LocalEntrega", d->Q_LocalEntrega)},
    };
    // A widget without a source property, or with a name the table lacks, gets a null pointer from
    // value() and is left unbound.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        DataSource *fonte = fontes.value(w->property("source").toString());
        if (!fonte)
            continue;
        if (auto *e = qobject_cast<platform::ui::DBEdit *>(w))
            e->setDataSource(fonte);
        else if (auto *l = qobject_cast<platform::ui::DBLabel *>(w))
            l->setDataSource(fonte);
        else if (auto *m = qobject_cast<platform::ui::DBMemo *>(w))
            m->setDataSource(fonte);
    }
    d->ui.cmbModalidadeFrete->setListSource(novaFonte(this, "DS_ModalidadePadrao", d->Q_ModalidadePadrao));

    const TGlobal_Library *lib = TGlobal_Library::instance();
    // Common set-up of the three grids. The global library instance can be null, in which case the
    // grid simply keeps its default style.
    const auto grade = [lib](GridView *g, QAbstractItemModel *model) {
        g->setModel(model);
        g->setReadOnly(true);
        g->setRowSelect(true);
        if (lib)
            g->applyStyleSheet(lib->Default());
    };
    // Returns the column so that callers can chain a format or an alignment. The object name joins
    // the grid's name and the field, which keeps it distinct between grids that show the same
    // field. Only the distribution grid passes a band.
    const auto coluna = [](GridView *g, const char *campo, const char *titulo, int largura, int banda = -1) {
        GridColumn *c = g->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), banda);
        c->setObjectName(g->objectName() + QString::fromLatin1(campo));
        c->setWidth(largura);
        return c;
    };

    // ---- items
    GridView *itens = d->itens();
    grade(itens, new DataSetModel(d->itemPedido.source, this));
    coluna(itens, "CODIGO_PRODUTO", "Produto", 70);
    coluna(itens, "DESCRICAO", "Descrição", 230);
    coluna(itens, "CODIGO_PRODUTO_FATURAMENTO", "Prod. Fat.", 70);
    coluna(itens, "UNIDADE", "Und.", 40);
    coluna(itens, "QUANTIDADE", "Quantidade", 80)->setDisplayFormat(QStringLiteral("###,###0.000"));
    coluna(itens, "QUANTIDADE_ITEM", "Volumes", 60);
    coluna(itens, "QUANTIDADE_ITEM_FATOR", "Nº Itens", 60);
    coluna(itens, "PESO_ITEM", "Peso", 80);
    coluna(itens, "VALOR_UNITARIO", "Vlr. Unitário", 90);
    // The minimum price is written into the dataset as formatted text, so the right alignment of a
    // number has to be asked for.
    coluna(itens, "PRECO_MINIMO", "Preço Mínimo", 90)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    coluna(itens, "VALOR_TOTAL", "Valor Total", 95);
    coluna(itens, "QUANTIDADE_CORTE", "Qtde Corte", 70)->setDisplayFormat(QStringLiteral("###,###0.000"));
    coluna(itens, "VALIDADE", "Validade", 80)->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    coluna(itens, "ID_CAMPANHA_FIFO", "Campanha", 65);
    coluna(itens, "ROTULO", "Rótulo", 90);
    coluna(itens, "OBSERVACAO", "Observação", 200);
    // Colours a row by rules in a fixed order: a cancelled item is red and ends the test, an item
    // cut down to nothing is green, and a unit price under the minimum turns the row red even if
    // it was green. With a minimum of 10.00, a price of 9.99 is red while 10.00 keeps its colour.
    itens->setCustomDrawCell([this](int row, const QString &, CellStyle &style) {
        // cxGridItensDBTVCustomDrawCell
        const GridView *g = d->itens();
        style.textColor = Qt::black;
        if (g->value(row, QStringLiteral("ROTULO")).toString() == u"CANCELADO") {
            style.textColor = Qt::red;
            return;
        }
        // Only an item cut completely counts: quantity 0 with 5 cut is green, while quantity 3
        // with 2 cut stays black.
        if (g->value(row, QStringLiteral("QUANTIDADE")).toDouble() == 0 && g->value(row, QStringLiteral("QUANTIDADE_CORTE")).toDouble() > 0)
            style.textColor = QColor(0, 128, 0);
        // Items of a campaign are exempt, and a row without a minimum has an empty optional. The
        // row number indexes precoMinimo, so its bounds are tested before the element is read. The
        // prices are compared as Decimal and not as raw doubles.
        if (d->vPERMITE_LIBERAR_PRECO_VENDA && g->value(row, QStringLiteral("ID_CAMPANHA_FIFO")).toLongLong() == 0
            && row >= 0 && row < int(d->precoMinimo.size()) && d->precoMinimo[row]
            && platform::Decimal::fromVariant(g->value(row, QStringLiteral("VALOR_UNITARIO")))
                   < platform::Decimal::fromDouble(*d->precoMinimo[row]))
            style.textColor = Qt::red;
    });
    // The viewport, not the grid itself, receives the mouse and tooltip events over the cells, so
    // the filter is installed there. eventFilter recognises those events by comparing with this
    // pointer.
    d->itensViewport = itens->viewport();
    d->itensViewport->installEventFilter(this);
    d->itensViewport->setMouseTracking(true);

    // ---- redeliveries
    GridView *reentrega = d->ui.cxGridReentrega;
    grade(reentrega, new DataSetModel(novaFonte(this, "DS_HistoricoReentrega", d->Q_HistoricoReentrega), this));
    coluna(reentrega, "Romaneio", "Romaneio", 80);
    coluna(reentrega, "BOLETIM", "Boletim", 70);
    coluna(reentrega, "MOTIVO", "Motivo", 240);
    coluna(reentrega, "OBSERVACAO", "Observação", 260);
    coluna(reentrega, "USUARIO", "Usuário", 110);
    coluna(reentrega, "DATA", "Data", 120);

    // ---- distribution over the network's stores
    GridView *dist = d->distribuicao();
    grade(dist, new DataSetModel(novaFonte(this, "DS_ItemDistribuicaoRede", d->Q_ItemDistribuicaoRede), this));
    // The bands are added in this order because Q_ItemDistribuicaoRedeAfterOpen addresses them by
    // number, 0 for the product and 1 for the stores.
    const int produto = dist->addBand();
    const int destinos = dist->addBand(QStringLiteral("Distribuição"));
    dist->beginUpdate();
    coluna(dist, "CODIGO_PRODUTO", "Produto", 70, produto);
    coluna(dist, "DESCRICAO", "Descrição", 200, produto);
    coluna(dist, "QUANTIDADE_ITEM", "Qtde", 60, produto);
    coluna(dist, "PESO_ITEM", "Peso", 80, produto);
    coluna(dist, "TIPO_UNIDADE_MEDIDA", "Und.", 41, produto);
    coluna(dist, "TOTAL_DISTRIBUIDO", "Total   Distribuido", 80, produto);
    // One column for each possible store, hidden until there is data.
    // Q_ItemDistribuicaoRedeAfterOpen shows those that have a customer code, and its loop must
    // keep the same upper bound of 50.
    for (int n = 1; n <= 50; ++n) {
        GridColumn *c = coluna(dist, QStringLiteral("QUANTIDADE_%1").arg(n).toLatin1().constData(), "", 80, destinos);
        c->setDisplayFormat(QStringLiteral("###,###0.000"));
        c->setVisible(false);
    }
    dist->endUpdate();
    // Leaves room for the two-line captions, customer code over trade name, that the store columns
    // get later.
    dist->bandedHeader()->setMinimumHeight(32);

    // The signal follows page changes made by code as well as by the user, so PageControl1Change
    // can also run while FormShow is arranging the tabs.
    connect(d->ui.PageControl1, &QTabWidget::currentChanged, this,
            [this](int) { platform::ui::runGuarded(this, [this] { PageControl1Change(); }); });
    d->ui.pnlNumeroReservado->setVisible(false);

    // a payment recorded from the link changes the order's situation and its
    // card situation: the header reads them again
    connect(d->ui.pnlLinkPagamento, &PainelLinkPagamento::situacaoAlterada, this, [this] {
        platform::ui::runGuarded(this, [this] {
            // Reopening keeps the bound keys, so the same order is read again. Only the header is
            // refreshed; the items and the other datasets keep the rows that FormShow read.
            d->Q_DetalhesPedido->close();
            d->Q_DetalhesPedido->open();
            // The colour is set by code and not through the data source, so it has to be worked
            // out again after the header is reread.
            atualizaCorSituacaoPedido();
        });
    });
}

// Defined here, where Private is a complete type, because the smart pointer that holds it needs
// that to delete it.
TF_TelemarketingConsultaPedido::~TF_TelemarketingConsultaPedido() = default;

// Gives the caller the header query so that it can bind SEQUENCIAL_PEDIDO and CODIGO_EMPRESA and
// open it before the window is shown. The form keeps ownership.
Query *TF_TelemarketingConsultaPedido::Q_DetalhesPedido() const
{
    return d->Q_DetalhesPedido;
}

// Fills the form from the header row each time it is shown, which is why the datasets behind the
// header are closed, bound and opened again. The numbered steps depend on each other, as later
// ones read datasets and flags that earlier ones set, so they cannot be reordered freely. Without
// an order the order and customer keys fall back to 0.
void TF_TelemarketingConsultaPedido::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    platform::ui::runGuarded(this, [this] {
        Ui::TF_TelemarketingConsultaPedido &ui = d->ui;
        // A caller that has already bound the keys and opened the query, as ShowConsultaPedido
        // does, keeps its row. Otherwise the query opens with the parameters it holds.
        if (!d->Q_DetalhesPedido->active())
            d->Q_DetalhesPedido->open();
        const bool tem = d->temPedido();
        // Everything else is read for the order the header shows: an order
        // the user may not see opens nothing (key 0 is no order).
        const double pedido = tem ? d->pedido("SEQUENCIAL_PEDIDO").asFloat() : 0;
        // The company is taken from the parameter and not from a field, so that Q_Parametros can
        // still be read when the header has no row.
        const QVariant empresa = d->Q_DetalhesPedido->paramByName(QStringLiteral("CODIGO_EMPRESA")).value();

        // 1. parameters
        d->Q_Parametros->close();
        d->Q_Parametros->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(tem ? d->pedido("CODIGO_EMPRESA").value() : empresa);
        d->Q_Parametros->open();
        ui.pnlEquipeVenda->setVisible(d->Q_Parametros->fieldByName(QStringLiteral("FILTRO_DIGITACAO_PEDIDO")).asString() == u"E");
        d->vPERMITE_LIBERAR_PRECO_VENDA = d->Q_Parametros->fieldByName(QStringLiteral("PERMITE_LIBERAR_PRECO_VENDA")).asInteger() == 1;
        // 2. return note
        ui.pnlNotaDevolucao->setVisible(tem && !d->pedido("NOTA_DEVOLUCAO").isNull());

        // 3. the other datasets
        d->Q_Empresas->close();
        d->Q_Empresas->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(tem ? d->pedido("CODIGO_EMPRESA").value() : QVariant(0));
        d->Q_Empresas->open();
        // Runs before the items open, because its indiceDolar flag goes into their V_INDICE_DOLAR
        // parameter and decides the decimals of their totals.
        ValidaIndiceDolar();
        d->Q_Cliente->close();
        d->Q_Cliente->paramByName(QStringLiteral("CODIGO_ENTIDADE")).setValue(tem ? d->pedido("CODIGO_ENTIDADE_CLIENTE").value() : QVariant(0));
        d->Q_Cliente->open();
        ui.pnlSecao->setVisible(!d->Q_Cliente->isEmpty() && d->Q_Cliente->fieldByName(QStringLiteral("TEM_SECAO")).asInteger() > 0);

        Query &credito = *d->Q_Credito_Cliente;
        credito.close();
        credito.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(tem ? d->pedido("CODIGO_CLIENTE").value() : QVariant(0));
        credito.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(pedido);
        // These order fields may be null, and copia passes a null on where a numeric conversion
        // could not. Without an order the numeric keys are 0 and the delivery date only gets its
        // type.
        if (tem) {
            copia(credito, QStringLiteral("DATA_ENTREGA"), d->pedido("DATA_ENTREGA"), FieldType::DateTime);
            copia(credito, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), d->pedido("SEQUENCIAL_CONDICAO_PAGAMENTO"), FieldType::Float);
            copia(credito, QStringLiteral("CODIGO_EMPRESA"), d->pedido("CODIGO_EMPRESA"), FieldType::Float);
            copia(credito, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), d->pedido("SEQUENCIAL_CATEGORIA_PEDIDO"), FieldType::Float);
        } else {
            for (const char *p : {"SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_EMPRESA", "SEQUENCIAL_CATEGORIA_PEDIDO"})
                credito.paramByName(QString::fromLatin1(p)).setAsFloat(0);
            credito.paramByName(QStringLiteral("DATA_ENTREGA")).setDataType(FieldType::DateTime);
        }
        credito.open();
        // The credit query was created without an after-open hook, unlike the item dataset, so
        // this step is called by hand once the row is there.
        Q_Credito_ClienteAfterOpen();

        d->Q_Observacoes->close();
        d->Q_Observacoes->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(pedido);
        d->Q_Observacoes->open();

        ClientDataSet *itens = d->itemPedido.dataSet;
        itens->close();
        // Q_Item_PedidoBeforeOpen: the dollar total only for a foreign-currency table
        itens->paramByName(QStringLiteral("V_INDICE_DOLAR")).setAsInteger(d->indiceDolar ? 1 : 0);
        itens->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(pedido);
        // Opening runs Q_Item_PedidoAfterOpen through the hook given in the constructor, so both
        // parameters and the flags from the steps above have to be in place by now.
        itens->open();

        d->Q_ModalidadePadrao->close();
        d->Q_ModalidadePadrao->paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(tem ? d->pedido("CODIGO_CLIENTE").value() : QVariant(0));
        d->Q_ModalidadePadrao->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(tem ? d->pedido("CODIGO_EMPRESA").value() : QVariant(0));
        d->Q_ModalidadePadrao->open();
        // The key is set after the list query is open, so the combo box has rows to find it in.
        // Without an order it gets a null key.
        ui.cmbModalidadeFrete->setKeyValue(tem ? d->pedido("CODIGO_MODALIDADE_FRETE").value() : QVariant());

        // 4. the per-order limit's label
        const bool porDia = !d->Q_Cliente->isEmpty() && d->Q_Cliente->fieldByName(QStringLiteral("TIPO_LIMITE_PEDIDO")).asString() == u"D";
        ui.lblLimitePedido->setText(porDia ? QStringLiteral("Limite p/ Dia") : QStringLiteral("Limite p/ Pedido"));

        // 5. the customer's or its network's figures
        const bool rede = !d->Q_Cliente->isEmpty() && !d->Q_Cliente->fieldByName(QStringLiteral("CGC_MATRIZ")).isNull()
                          && d->Q_Cliente->fieldByName(QStringLiteral("IGNORAR_LIMITE_CREDITO_MATRIZ")).asInteger() != 1;
        // The two groups of labels are alternatives. The network's figures show only when
        // CGC_MATRIZ is filled and IGNORAR_LIMITE_CREDITO_MATRIZ is not 1; a null CGC_MATRIZ or an
        // empty customer query gives the customer's own figures.
        for (QWidget *w : {static_cast<QWidget *>(ui.lblCabRede), static_cast<QWidget *>(ui.lblLimiteCreditoRede),
                           static_cast<QWidget *>(ui.lblToleranciaRede), static_cast<QWidget *>(ui.lblDebitoRede),
                           static_cast<QWidget *>(ui.lblPedidosPendentesRede), static_cast<QWidget *>(ui.lblSaldoRede),
                           static_cast<QWidget *>(ui.lblLimitePedidoRede)})
            w->setVisible(rede);
        for (QWidget *w : {static_cast<QWidget *>(ui.lblLimiteCreditoCliente), static_cast<QWidget *>(ui.lblToleranciaCliente),
                           static_cast<QWidget *>(ui.lblSaldoCliente), static_cast<QWidget *>(ui.lblLimitePedidoCliente),
                           static_cast<QWidget *>(ui.lblPedidosPendentesCliente)})
            w->setVisible(!rede);
        if (!rede)
            ui.ckbDistribuicaoRede->setChecked(false);

        // 6.
        atualizaCorSituacaoPedido();
        Visualiza_Descontos();
        Visualiza_LocalEntrega();
        Visualiza_Exportacao();
        // Comes after Visualiza_Exportacao because it sets the export tab again, this time from
        // the order's category. It also opens Q_Categoria, which validaNumeroReservado reads in
        // the last step.
        mostraFolder();

        // 7. distribution over the network
        const bool distribuida = tem && d->pedido("DISTRIBUICAO_REDE").asInteger() == 1;
        ui.ckbDistribuicaoRede->setChecked(distribuida);
        ui.PageControl1->setPageVisible(QStringLiteral("TabDistribuicaoRede"), distribuida);
        // The distribution query runs only for an order marked as distributed; for others its tab
        // is hidden and the grid is not refreshed. Its after-open step is called by hand, as for
        // the credit query.
        if (distribuida) {
            d->Q_ItemDistribuicaoRede->close();
            d->Q_ItemDistribuicaoRede->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(pedido);
            d->Q_ItemDistribuicaoRede->open();
            Q_ItemDistribuicaoRedeAfterOpen();
        }

        // 8.
        ui.pnlPagamento->setVisible(tem && d->pedido("TIPO_ESPECIE_COBRANCA").asString() == u"CT");
        ui.pnlLinkPagamento->carrega(tem ? pedido : 0);
        ui.PageControl1->setPageVisible(QStringLiteral("TabFretes"), true);
        // The product tab is selected after the other tabs have been shown or hidden, so each show
        // starts there whatever page was left open before.
        ui.PageControl1->setActivePage(QStringLiteral("TabProdutos"));

        // 9.
        d->vExibirQtdeNegociadaMixProduto = tem && d->pedido("TIPO_QTDE_NEGOCIADA").asString() == u"P"
                                            && d->pedido("VARIACAO_UNIDADE_VENDIDA").asInteger() == 1;
        GerenciaQtdeNegociadaPorPedido();
        // validaNumeroReservado returns without touching the panel when there is no order or the
        // company's country does not match, so the panel is hidden first.
        ui.pnlNumeroReservado->setVisible(false);
        validaNumeroReservado();
    });
}

// Without an order the situation text is empty, which is not one of the known situations and so is
// shown in black. FormShow calls this, and so does the payment panel's signal after the header is
// reread.
void TF_TelemarketingConsultaPedido::atualizaCorSituacaoPedido()
{
    const QString situacao = d->temPedido() ? d->pedido("SITUACAO_PED").asString() : QString();
    pintaTexto(d->ui.lblSituacaoPedido, corSituacaoPedido(situacao));
}

// A balance of 0 or less is red and anything above it is navy: 0.00 is red, 0.01 is navy. An empty
// result counts as not negative. Both balance labels are painted here, since FormShow decides only
// later which of the two is visible.
void TF_TelemarketingConsultaPedido::Q_Credito_ClienteAfterOpen()
{
    const Query &c = *d->Q_Credito_Cliente;
    const bool negativo = !c.isEmpty() && c.fieldByName(QStringLiteral("VALOR_DISPONIVEL")).asFloat() <= 0;
    const QColor cor = negativo ? QColor(Qt::red) : QColor(0, 0, 128);
    pintaTexto(d->ui.lblSaldoCliente, cor);
    pintaTexto(d->ui.lblSaldoRede, cor);
}

// Asks Q_Descontos which discounts hold for this order's company, representative, customer and
// conditions, then shows the discount tab and sets each field in it. No order or no row hides the
// tab.
void TF_TelemarketingConsultaPedido::Visualiza_Descontos()
{
    Ui::TF_TelemarketingConsultaPedido &ui = d->ui;
    if (!d->temPedido()) {
        ui.PageControl1->setPageVisible(QStringLiteral("TabDescontos"), false);
        return;
    }
    Query &q = *d->Q_Descontos;
    q.close();
    // The parameters have the same names as the header's fields, so one list serves both. copia
    // reads the header row, which is why the case without an order has to return earlier.
    for (const char *p : {"CODIGO_EMPRESA", "CODIGO_REPRESENTANTE", "CODIGO_CLIENTE", "ID_ESPECIE_COBRANCA",
                          "SEQUENCIAL_CONDICAO_PAGAMENTO", "SEQUENCIAL_CATEGORIA_PEDIDO"})
        copia(q, QString::fromLatin1(p), d->pedido(p), FieldType::Float);
    q.open();
    if (q.isEmpty()) {
        ui.PageControl1->setPageVisible(QStringLiteral("TabDescontos"), false);
        return;
    }
    const auto f = [&q](const char *nome) { return q.fieldByName(QString::fromLatin1(nome)).asFloat(); };
    const bool promocional = f("DESCONTO_PROMOCIONAL") == 1;
    const bool concedido = f("DESCONTO_CONCEDIDO") == 1;
    const bool especial = f("PERMITIR_DESCONTO_ESPECIAL") == 1 && f("DESCONTO_ESPECIAL") == 1;
    const bool condPromocional = f("COND_DESCONTO_PROMOCIONAL") > 0;
    const bool condFinanceiro = f("COND_DESCONTO_FINANCEIRO") > 0;
    const bool condEspecial = f("COND_DESCONTO_ESPECIAL") > 0;
    const Field &validade = q.fieldByName(QStringLiteral("DATA_VALIDADE_SUFRAMA"));
    // SUFRAMA counts while it is still valid on the day the order was issued: for an order of the
    // 10th, a validity date of the 10th qualifies and one of the 9th does not. A blank code or a
    // missing date rules it out, and the null test comes before the date is read.
    const bool suframa = !q.fieldByName(QStringLiteral("SUFRAMA")).asString().trimmed().isEmpty() && !validade.isNull()
                         && validade.asDate() >= d->pedido("DATA_EMISSAO").asDate();

    const bool mostra = promocional || condPromocional || concedido || condFinanceiro || suframa || especial;
    ui.PageControl1->setPageVisible(QStringLiteral("TabDescontos"), mostra);
    if (!mostra)
        return;
    // Label and edit are shown or hidden together; the enabled state applies to the edit alone.
    const auto campo = [](QWidget *rotulo, QWidget *edit, bool visivel, bool habilitado) {
        rotulo->setVisible(visivel);
        edit->setVisible(visivel);
        edit->setEnabled(habilitado);
    };
    ui.lblSuframa->setVisible(suframa);
    // With SUFRAMA or with COND_DESCONTO_PROMOCIONAL above 0 the promotional discount is shown but
    // disabled. Otherwise it appears only when DESCONTO_PROMOCIONAL is 1, and is then enabled.
    if (suframa)
        campo(ui.lblDescontoPromocional, ui.edtDescontoPromocional, true, false);
    else if (condPromocional)
        campo(ui.lblDescontoPromocional, ui.edtDescontoPromocional, true, false);
    else
        campo(ui.lblDescontoPromocional, ui.edtDescontoPromocional, promocional, true);
    // The COND_ value decides whether the field is enabled. With DESCONTO_CONCEDIDO 1 and
    // COND_DESCONTO_FINANCEIRO 0 it is shown and enabled; with COND_DESCONTO_FINANCEIRO 2 it is
    // shown but disabled. The special discount below follows the same pattern.
    campo(ui.lblDescontoFinanceiro, ui.edtDescontoFinanceiro, concedido || condFinanceiro, !condFinanceiro);
    campo(ui.lblDescontoEspecial, ui.edtDescontoEspecial, especial || condEspecial, !condEspecial);
}

// A null SEQUENCIAL_LOCAL_ENTREGA means the main address and anything else means another place;
// the radio buttons and the query's parameters both follow from that one test.
void TF_TelemarketingConsultaPedido::Visualiza_LocalEntrega()
{
    Ui::TF_TelemarketingConsultaPedido &ui = d->ui;
    const bool tem = d->temPedido();
    const bool outro = tem && !d->pedido("SEQUENCIAL_LOCAL_ENTREGA").isNull();
    Query &q = *d->Q_LocalEntrega;
    q.close();
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(tem ? d->pedido("CODIGO_CLIENTE").value() : QVariant(0));
    q.paramByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).setAsFloat(outro ? d->pedido("SEQUENCIAL_LOCAL_ENTREGA").asFloat() : 0);
    // The flag goes together with the key above: 1 and the location's key for another place, 0 and
    // 0 for the main address.
    q.paramByName(QStringLiteral("LOCAL_ENTREGA")).setAsInteger(outro ? 1 : 0);
    q.open();
    ui.rbEnderecoPrincipal->setChecked(!outro);
    ui.rbOutro->setChecked(outro);
    ui.PageControlEntrega->setActivePage(QStringLiteral("TabLocal"));

    bool historico = false;
    // The history is read only for an order marked as redelivered, and its tab also needs at least
    // one row, so a marked order without history keeps the tab hidden.
    if (tem && d->pedido("REENTREGA").asInteger() == 1) {
        // Q_HistoricoReentregaBeforeOpen: the order's key
        d->Q_HistoricoReentrega->close();
        d->Q_HistoricoReentrega->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(d->pedido("SEQUENCIAL_PEDIDO").asFloat());
        d->Q_HistoricoReentrega->open();
        historico = !d->Q_HistoricoReentrega->isEmpty();
    }
    ui.PageControlEntrega->setPageVisible(QStringLiteral("TabHistoricoReentrega"), historico);
}

// Needs Q_Cliente already open for this order's customer. The UF value EX stands for an address
// abroad, in place of a Brazilian state.
void TF_TelemarketingConsultaPedido::Visualiza_Exportacao()
{
    const bool exterior = !d->Q_Cliente->isEmpty() && d->Q_Cliente->fieldByName(QStringLiteral("UF")).asString() == u"EX";
    d->ui.PageControl1->setPageVisible(QStringLiteral("TabExportacao"), exterior);
}

// Reads the order's category and shows the export and remittance tabs by it; an unknown category
// hides both. The query is left open on purpose, since validaNumeroReservado reads the same row
// afterwards.
void TF_TelemarketingConsultaPedido::mostraFolder()
{
    Query &q = *d->Q_Categoria;
    q.close();
    q.paramByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).setValue(d->temPedido() ? d->pedido("SEQUENCIAL_CATEGORIA_PEDIDO").value() : QVariant(0));
    q.open();
    const bool achou = !q.isEmpty();
    d->ui.PageControl1->setPageVisible(QStringLiteral("TabExportacao"),
                                       achou && q.fieldByName(QStringLiteral("SUB_OPERACAO")).asString() == u"EXP");
    d->ui.PageControl1->setPageVisible(QStringLiteral("TabRemessa"),
                                       achou && q.fieldByName(QStringLiteral("GERAR_NOTA_REMESSA")).asInteger() == 1);
}

// Both values are reset first, so that each early return, for no order, another country or no
// index row, leaves the price table treated as being in local currency and nothing remains from an
// order shown earlier.
void TF_TelemarketingConsultaPedido::ValidaIndiceDolar()
{
    d->v_indice_moeda = 0;
    d->indiceDolar = false;
    if (!d->temPedido() || !d->paisMoedaEstrangeira())
        return;
    Query &q = *d->Q_IndiceMoeda;
    q.close();
    copia(q, QStringLiteral("NUMERO_TABELA"), d->pedido("NUMERO_TABELA"), FieldType::Float);
    copia(q, QStringLiteral("CODIGO_EMPRESA"), d->pedido("CODIGO_EMPRESA"), FieldType::Float);
    q.open();
    if (q.isEmpty())
        return;
    d->v_indice_moeda = q.fieldByName(QStringLiteral("CODIGO_INDICE")).asFloat();
    d->indiceDolar = q.fieldByName(QStringLiteral("MOEDA_ESTRANGEIRA")).asInteger() == 1;
}

// Relies on mostraFolder having opened Q_Categoria for this order; a closed or empty category
// counts as not reserved. The early return leaves the panel as it is, so the caller hides it
// beforehand.
void TF_TelemarketingConsultaPedido::validaNumeroReservado()
{
    if (!d->temPedido() || !d->paisMoedaEstrangeira())
        return;
    const bool reservado = d->Q_Categoria->active() && !d->Q_Categoria->isEmpty()
                           && d->Q_Categoria->fieldByName(QStringLiteral("UTILIZA_NUMERACAO_NF_RESERVADA")).asInteger() == 1;
    d->ui.pnlNumeroReservado->setVisible(reservado);
}

// An order with SEQUENCIAL_PEDIDO_ORIGEM filled comes from another order and does not show the mix
// box, whatever the flag says.
void TF_TelemarketingConsultaPedido::GerenciaQtdeNegociadaPorPedido()
{
    const bool derivado = d->temPedido() && !d->pedido("SEQUENCIAL_PEDIDO_ORIGEM").isNull();
    d->ui.gbMixProdutos->setVisible(!derivado && d->vExibirQtdeNegociadaMixProduto);
}

// Sets the display formats of the item fields and then fills in the minimum prices. It reads the
// header row and indiceDolar, so it gives the right decimals only after ValidaIndiceDolar has run
// for the same order.
void TF_TelemarketingConsultaPedido::Q_Item_PedidoAfterOpen()
{
    ClientDataSet &ds = *d->itemPedido.dataSet;
    // A field that the dataset does not have is passed over, so a name missing from the statement
    // leaves the other formats unaffected.
    const auto formato = [&ds](const char *campo, const QString &mascara) {
        if (Field *f = ds.findField(QString::fromLatin1(campo)))
            f->setDisplayFormat(mascara);
    };
    formato("DESCONTO", QStringLiteral("#,###,###,##0.00"));
    for (const char *c : {"VALOR_UNITARIO", "VALOR_UNITARIO_FATURAMENTO"})
        formato(c, QStringLiteral("###,##0.0000"));
    for (const char *c : {"PRECO_CUSTO", "PESO_MINIMO_EXPEDICAO", "VALOR_TOTAL_FATURAMENTO"})
        formato(c, QStringLiteral("###,##0.00"));
    for (const char *c : {"QUANTIDADE_FATURAMENTO", "QUANTIDADE_AUXILIAR", "QUANTIDADE_EXPEDIDO", "PESO_ITEM"})
        formato(c, QStringLiteral("###,###0.000"));
    formato("QUANTIDADE_ITEM", QStringLiteral("###,###0"));
    // A foreign-currency company whose table is in the local currency shows
    // three decimals.
    const bool tresCasas = d->paisMoedaEstrangeira() && d->temPedido() && !d->indiceDolar;
    formato("VALOR_TOTAL", tresCasas ? QStringLiteral("###,###0.000") : QStringLiteral("#,###,###,##0.00"));
    formato("VALOR_TOTAL_GERAL_PEDIDO", tresCasas ? QStringLiteral("###,##0.000") : QStringLiteral("###,##0.00"));
    ItemPreenchePrecoMinimo();
}

// Looks up the minimum price of each item of an open order with one query per item, keeps the
// number in precoMinimo for the grid's colours, writes it as text into the row and shows the
// warning label if some price is under its minimum. Orders with FECHADO above 0 get no prices and
// no warning.
void TF_TelemarketingConsultaPedido::ItemPreenchePrecoMinimo()
{
    ClientDataSet &ds = *d->itemPedido.dataSet;
    // One empty slot per row is laid down before the early return, so closed orders and items
    // without a price keep nothing from an order shown earlier.
    d->precoMinimo.assign(std::size_t(ds.recordCount()), std::nullopt);
    d->ui.lblPrecoAbaixoMinimo->setVisible(false);
    if (!d->temPedido() || ds.isEmpty() || d->pedido("FECHADO").asInteger() > 0)
        return;

    const bool mix = d->pedido("PEDIDO_MIX").asInteger() == 1;
    const double prevista = d->pedido("QUANTIDADE_PREVISTA").asFloat();
    Query &q = *d->Q_PPL_TABELA_PRECO;
    const auto param = [&q](const char *nome) -> platform::data::Param & { return q.paramByName(QString::fromLatin1(nome)); };
    bool abaixo = false;
    // The loop moves the dataset's cursor and posts rows; with the controls disabled the grid does
    // not follow each step. Both the normal path and the catch block have to enable them again.
    ds.disableControls();
    try {
        for (ds.first(); !ds.eof(); ds.next()) {
            // The row number is the link to the grid: the paint handler looks up precoMinimo with
            // the grid's row, so both must count the rows in the same order.
            const int linha = ds.currentRow();
            // The quantity sent to the price query depends on the kind of order. For a mix order
            // it is the larger of the total and the planned quantity: with 100 planned, a total of
            // 80 gives 100 and a total of 120 gives 120. Other orders use the item's own
            // QUANTIDADE_ITEM_FATOR.
            const double total = ds.fieldByName(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).asFloat();
            const double base = mix ? (total <= prevista ? prevista : total)
                                    : ds.fieldByName(QStringLiteral("QUANTIDADE_ITEM_FATOR")).asFloat();
            // Abre_Q_PPL_TABELA_PRECO
            q.close();
            param("SEQ_TABELA_PRECO").setAsFloat(ds.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat());
            param("SEQ_PRODUTO").setAsFloat(ds.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat());
            copia(q, QStringLiteral("CODIGO_EMPRESA"), d->pedido("CODIGO_EMPRESA"), FieldType::Float);
            copia(q, QStringLiteral("CODIGO_CLIENTE"), d->pedido("CODIGO_CLIENTE"), FieldType::Float);
            copia(q, QStringLiteral("SEQ_CONDICAO_PAGAMENTO"), d->pedido("SEQUENCIAL_CONDICAO_PAGAMENTO"), FieldType::Float);
            copia(q, QStringLiteral("DATA"), d->pedido("DATA_EMISSAO"), FieldType::DateTime);
            param("SEQUENCIAL_LINHA").setAsFloat(ds.fieldByName(QStringLiteral("SEQUENCIAL_LINHA")).asFloat());
            copia(q, QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), d->pedido("SEQUENCIAL_REGIAO_VENDA"), FieldType::Float);
            copia(q, QStringLiteral("CODIGO_REPRESENTANTE"), d->pedido("CODIGO_REPRESENTANTE"), FieldType::Float);
            copia(q, QStringLiteral("SEQ_ESPECIE_COBRANCA"), d->pedido("ID_ESPECIE_COBRANCA"), FieldType::Float);
            copia(q, QStringLiteral("ID_SECAO_COMERCIAL"), d->pedido("ID_SECAO_COMERCIAL"), FieldType::Float);
            param("PESO").setAsFloat(0);
            param("QUANTIDADE_PREVISTA").setAsFloat(base);
            param("SEQUENCIAL_ITEM_PEDIDO").setAsFloat(ds.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asFloat());
            param("ID_CAMPANHA_FIFO").setAsFloat(ds.fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).asFloat());
            q.open();
            // The loop still advances on continue, so an item without a minimum price is passed
            // over with its slot empty and its row unedited.
            if (q.isEmpty() || q.fieldByName(QStringLiteral("PRECO_MINIMO")).isNull())
                continue;
            const double minimo = q.fieldByName(QStringLiteral("PRECO_MINIMO")).asFloat();
            if (linha >= 0 && linha < int(d->precoMinimo.size()))
                d->precoMinimo[std::size_t(linha)] = minimo;
            // The row receives the price as formatted text for display, while precoMinimo keeps
            // the number, so no comparison has to parse the text back.
            ds.edit();
            ds.fieldByName(QStringLiteral("PRECO_MINIMO"))
                .setAsString(platform::data::DisplayFormat::formatFloat(QStringLiteral("###,##0.0000"), minimo));
            ds.post();
            // This must stay the same test as in the grid's paint handler, or the label and the
            // red prices would disagree. Cancelled items and campaign items do not count towards
            // the warning.
            const bool cancelado = ds.fieldByName(QStringLiteral("ROTULO")).asString() == u"CANCELADO";
            if (!cancelado && d->vPERMITE_LIBERAR_PRECO_VENDA && ds.fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).asFloat() == 0
                && platform::Decimal::fromDouble(ds.fieldByName(QStringLiteral("VALOR_UNITARIO")).asFloat())
                       < platform::Decimal::fromDouble(minimo))
                abaixo = true;
        }
        q.close();
        // Folds the posted prices into the dataset's base data, so they do not remain as pending
        // changes. The cursor then goes back to the first item, where the user expects the list to
        // start.
        ds.mergeChangeLog();
        ds.first();
    } catch (...) {
        // The exception goes on to the caller, but the controls are enabled first, or the item
        // grid would stay frozen. The warning label remains hidden in that case.
        ds.enableControls();
        throw;
    }
    ds.enableControls();
    // Set only after the whole loop, since a single item under its minimum is enough to show it.
    d->ui.lblPrecoAbaixoMinimo->setVisible(abaixo);
}

// Fits the distribution grid to the stores of this order. The store's code and name for each
// numbered column are read from the first record and serve as the caption for the whole column.
void TF_TelemarketingConsultaPedido::Q_ItemDistribuicaoRedeAfterOpen()
{
    GridView *g = d->distribuicao();
    Query &q = *d->Q_ItemDistribuicaoRede;
    g->beginUpdate();
    int contagem = 0;
    for (int n = 1; n <= 50; ++n) {
        GridColumn *c = g->column(QStringLiteral("QUANTIDADE_%1").arg(n));
        if (!c)
            continue;
        // Hidden before anything else, so that a column used by an order shown earlier disappears
        // when this one has no store for it.
        c->setVisible(false);
        if (q.isEmpty())
            continue;
        q.first();
        const Field &codigo = q.fieldByName(QStringLiteral("CODIGO_CLIENTE_%1").arg(n));
        if (codigo.isNull())
            continue;
        // Two lines: the customer code over the trade name cut to 11 characters, to suit a column
        // 80 wide.
        c->setCaption(codigo.asString() + u'\n' + q.fieldByName(QStringLiteral("NOME_FANTASIA_%1").arg(n)).asString().left(11));
        c->setWidth(80);
        c->setVisible(true);
        ++contagem;
    }
    g->endUpdate();
    // 531 is the sum of the product columns' widths set in the constructor, 70 + 200 + 60 + 80 +
    // 41 + 80, so they have to be changed together.
    g->setBandWidth(0, 531);
    g->setBandVisible(1, contagem > 0);
    // Each visible store column is 80 wide, so three stores give a band of 240.
    if (contagem > 0)
        g->setBandWidth(1, contagem * 80);
}

// Focus goes to the page control first, so that on the observations tab focusNextChild moves on
// from there and not from the control that had the focus before.
void TF_TelemarketingConsultaPedido::PageControl1Change()
{
    d->ui.PageControl1->setFocus();
    if (d->ui.PageControl1->activePage() == d->ui.TabObservacoes) {
        d->ui.PageControlObservacoes->setActivePage(QStringLiteral("TabObsFaturamento"));
        focusNextChild();
    }
}

bool TF_TelemarketingConsultaPedido::eventFilter(QObject *watched, QEvent *event)
{
    // The hint of the "Nº Itens" column, once per record.
    if (d && watched && watched == d->itensViewport) {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            // The event was sent to the viewport, so its position is already in the coordinates
            // that indexAt expects.
            const QModelIndex cell = d->itens()->indexAt(help->pos());
            GridColumn *c = cell.isValid() ? d->itens()->columnForSection(cell.column()) : nullptr;
            if (c && c->fieldName() == u"QUANTIDADE_ITEM_FATOR") {
                // While the mouse stays on the same row the hint is left alone. Moving to another
                // column or leaving the grid resets hintRow, so coming back to that row shows the
                // hint once more.
                if (cell.row() != d->hintRow) {
                    d->hintRow = cell.row();
                    QToolTip::showText(help->globalPos(), kHintItens, d->itens()->viewport());
                }
            } else {
                d->hintRow = -1;
                QToolTip::hideText();
            }
            // Tooltip events over the items are consumed here, so the grid's own tooltips do not
            // replace or hide this one.
            return true;
        }
        // The leave event only clears the hint and still goes on to the base class, unlike the
        // tooltip events above.
        if (event->type() == QEvent::Leave) {
            d->hintRow = -1;
            QToolTip::hideText();
        }
    }
    return TCF_Single_Form7::eventFilter(watched, event);
}

void ShowConsultaPedido(QWidget *owner, double sequencialPedido, double codigoEmpresa)
{
    // The window is destroyed on return although owner is its parent; a QObject deleted this way
    // removes itself from its parent, so it is not deleted twice.
    const std::unique_ptr<TF_TelemarketingConsultaPedido> janela(new TF_TelemarketingConsultaPedido(owner));
    Query *q = janela->Q_DetalhesPedido();
    q->close();
    q->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    q->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    q->open();
    platform::ui::showModal(janela.get());
}
