/*
 * Edits one order item over the current row of DS_TempItem, keeping weight, total and stock in
 * step with the product, unit, quantity and price. Focus drives most of the work: leaving the code
 * moves the catalogue to that product, leaving the quantity looks up a price, and leaving the
 * notes tries to confirm. The data source and column names must be set before the window is shown,
 * as editaLinhaCatalogo does, because FormShow binds the controls to them. The outcome stays in
 * the row itself and in gravar, which B_GravaClick sets and other ways of closing clear.
 */
#include "service/TF_TelemarketingPedidoItem.h"

#include "framework/TNumEdit.h"
#include "framework/TztPesquisa.h"
#include "order/PrecoProduto.h"
#include "order/TDMTelemarketing.h"
#include "order/ValorItemPedido.h"
#include "platform/Decimal.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DataSource.h"
#include "platform/data/DisplayFormat.h"
#include "platform/data/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "service/PedidoItemStatements.h"

#include "ui_TF_TelemarketingPedidoItem.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>

using namespace platform::data;
using platform::Decimal;

namespace {

const QString kUnidade = QStringLiteral("UN");
const QString kQuilos = QStringLiteral("KG");

const QString kMsgProdutoNaoLocalizado = QStringLiteral(
    "Atenção! Código Produto não localizados. Verifique se o produto está cadastrado na tabela de preços ou se a "
    "Condição Pagamento está vinculada a tabela de preços.");

// Runs a control's enter and exit handling, as the operator moves the focus
// between the controls of the window (a message box or menu taking the
// focus for a moment is no exit).
class FocusHook : public QObject
{
public:
    // The hook is a child of the control it watches, so it lives no longer than that control.
    // Either function may be empty, as {} is for boxes that need no enter step; eventFilter tests
    // for that first, since calling an empty std::function throws.
    FocusHook(QWidget *control, std::function<void()> enter, std::function<void()> exit)
        : QObject(control)
        , m_enter(std::move(enter))
        , m_exit(std::move(exit))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The filter sees the event before the control does and returns false, so the control
        // still does its own focus handling. The cast in the exit branch holds because Qt delivers
        // FocusOut as a QFocusEvent.
        if (event->type() == QEvent::FocusIn && m_enter) {
            m_enter();
        } else if (event->type() == QEvent::FocusOut && m_exit) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_exit();
        }
        return false;
    }

private:
    std::function<void()> m_enter;
    std::function<void()> m_exit;
};

Decimal decimal(const QVariant &value)
{
    return Decimal::fromVariant(value);
}

Decimal r4(double value)
{
    return Decimal::fromDouble(value).rounded(4);
}

// Writes a column of the current row, putting it in edit first.
void escreve(DataSet &ds, const QString &campo, const QVariant &valor)
{
    if (!ds.isEditing())
        ds.edit();
    ds.fieldByName(campo).setValue(valor);
}

// A whole key as the catalogue's filter lists it ("12", never "12.0").
QString textoChave(double chave)
{
    // The default number format keeps six significant digits and would turn 1234567 into
    // 1.23457e+06; the 'f' format with no decimals writes it out in full.
    return chave == std::floor(chave) ? QString::number(chave, 'f', 0) : QString::number(chave, 'g', 15);
}

// Whether one of the value lists of a filter text ("SEQUENCIAL_PRODUTO IN
// (1 , 12 , 40)") holds the key: whole values are compared, so 12 is not
// found in a list holding 112.
bool filtroContemChave(const QString &filtro, double chave)
{
    // Captures the text inside innermost parentheses, so a filter with several lists is searched
    // list by list. Pieces that are not numbers are skipped, and a filter without parentheses
    // holds no key. For "(1 , 12 , 40)" the pieces trim to 1, 12 and 40, so 12 is found and 2 is
    // not.
    static const QRegularExpression lista(QStringLiteral("\\(([^()]*)\\)"));
    for (auto it = lista.globalMatch(filtro); it.hasNext();) {
        const QString valores = it.next().captured(1);
        for (const QString &valor : valores.split(u',')) {
            bool ok = false;
            const double numero = valor.trimmed().toDouble(&ok);
            if (ok && numero == chave)
                return true;
        }
    }
    return false;
}

// A quantity or price beyond what the item's column holds (the item and the
// working item list keep NUMBER(13,3) and NUMBER(15,4)) is refused here, with
// the limit, before the database refuses it with its own words: true when
// the box's value was refused.
bool recusaAlemDoLimite(TNumEdit *box, const QString &campo, QWidget *janela)
{
    if (!box->exceedsPrecision())
        return false;
    platform::ui::showWarning(QStringLiteral("Valor inválido para o campo %1.\rO valor máximo é %2.\rValor informado: [%3]")
                                  .arg(campo, box->precisionLimitText(), box->displayText(box->Value())),
                              janela);
    return true;
}

// The text of a number box read as a number (0 when it holds none).
double numeroDoTexto(const QString &texto)
{
    // Dots are removed as thousands separators, so "1.234" is read as 1234. Text that does not
    // parse gives 0, which B_GravaClick refuses just as it does a real zero.
    const auto valor = Decimal::parse(QString(texto).remove(u'.').trimmed());
    return valor ? valor->toDouble() : 0;
}

} // namespace

// Picks by precedence, not by the lowest figure: a released price wins outright, then an
// agreement, then a promotion, then the minimum, with the table price standing in when there is no
// positive minimum. The agreement is tested last so that it can overwrite a promotion. With
// released 0, promotion 9.50, minimum 8 and agreement 9, preco goes from 0 to 9.50 and then to 9;
// with released 10 it stays 10. When all five are zero the result is 0.
double precoPropostoPedidoItem(const PrecosPedidoItem &precos)
{
    Decimal piso = r4(precos.minimo);
    if (piso.sign() <= 0)
        piso = r4(precos.tabela);
    const Decimal liberado = r4(precos.liberado);
    const bool precoLiberado = liberado.sign() > 0;
    Decimal preco;
    if (precoLiberado)
        preco = liberado;
    else if (r4(precos.promocao).sign() > 0)
        preco = r4(precos.promocao);
    if (preco.isZero())
        preco = piso;
    if (r4(precos.acordo).sign() > 0 && !precoLiberado)
        preco = r4(precos.acordo);
    return preco.toDouble();
}

struct TF_TelemarketingPedidoItem::Private
{
    Ui::TF_TelemarketingPedidoItem ui;
    ContextoPedidoItem contexto;
    Query *Q_EstoqueVendas = nullptr;
    DataSource *DTS_EstoqueVendas = nullptr;
    // Weight of one piece as recalculaItem last found it: the product's net weight, or the stock's
    // average when reserved stock is in use. buscaPrecoItem multiplies by it to turn pieces into
    // kilos.
    double FPesoMedio = 0;
    // Quantity for which the present price was settled; edtQuantidadeExit compares with it to tell
    // a changed quantity from a box merely passed through.
    double FQuantidadeOLD = 0;
    bool codigoEditavel = true;
    // Set while done() runs, so that focus changes caused by closing neither price nor confirm the
    // item.
    bool fechando = false;
    // Set while B_GravaClick runs. Sending the focus back to a refused box can take it away from
    // the notes, whose exit handler would otherwise start a second confirmation.
    bool gravando = false;

    // Throws instead of returning null, so callers use the module without testing it. The
    // catalogue and the order are looked up through it on each use rather than kept as pointers.
    static TDMTelemarketing &dm()
    {
        if (!DMTelemarketing)
            throw DatabaseError(QStringLiteral("O módulo de dados do atendimento não está aberto."));
        return *DMTelemarketing;
    }
    static ClientDataSet &catalogo() { return *dm().dataSet(QStringLiteral("CDS_ConsultaPrecos")); }
    static ClientDataSet &pedido() { return *dm().dataSet(QStringLiteral("CDS_Pedido")); }

    // "UN" with "Unidade" selected (or nothing), "KG" with "Quilos".
    QString unidadeSelecionada() const
    {
        // A missing second button counts as "UN", the same as no selection, so there is always a
        // unit to calculate with.
        QAbstractButton *quilos = ui.rgTipoDeMedida->button(1);
        return quilos && quilos->isChecked() ? kQuilos : kUnidade;
    }
};

TF_TelemarketingPedidoItem::TF_TelemarketingPedidoItem(const ContextoPedidoItem &contexto, QWidget *parent)
    : TCF_DetailGrid7(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_TelemarketingPedidoItem"));
    d->contexto = contexto;
    // Creates the designed controls; the hooks, the lookup and the tab order below dereference
    // them, so this has to come first.
    setUpForm(d->ui);
    Ui::TF_TelemarketingPedidoItem &ui = d->ui;

    setToolButtonVisible(B_Novo(), false);
    B_Novo()->setEnabled(false);
    connect(B_Grava(), &QAbstractButton::clicked, this, [this] { B_GravaClick(B_Grava()); });

    d->Q_EstoqueVendas = new Query(nullptr, this);
    d->Q_EstoqueVendas->setObjectName(QStringLiteral("Q_EstoqueVendas"));
    d->Q_EstoqueVendas->setSql(service::sql::Q_EstoqueVendas);
    d->Q_EstoqueVendas->fieldSettings(QStringLiteral("PESO_DISPONIVEL_PRODUCAO")).displayFormat =
        QStringLiteral("#,###,###,##0.000");
    // One source feeds both stock texts from the same query. The query and the source are children
    // of the window and are destroyed with it.
    d->DTS_EstoqueVendas = new DataSource(d->Q_EstoqueVendas, this);
    d->DTS_EstoqueVendas->setObjectName(QStringLiteral("DTS_EstoqueVendas"));
    ui.txtUndEstoque->setDataSource(d->DTS_EstoqueVendas);
    ui.txtPesoEstoque->setDataSource(d->DTS_EstoqueVendas);

    // the control's handlers first, then the lookup's own check of the code
    new FocusHook(ui.edtCodigoProduto, {}, [this] { edtCodigoProdutoExit(); });
    new FocusHook(ui.edtQuantidade, [this] { edtQuantidadeEnter(); }, [this] { edtQuantidadeExit(); });
    new FocusHook(ui.edtValorUnitario, {}, [this] { edtValorUnitarioExit(); });
    // leaving a box with a value beyond its column: the limit, and back into it
    connect(ui.edtQuantidade, &TNumEdit::OnOutOfRange, this,
            [this] { recusaAlemDoLimite(d->ui.edtQuantidade, QStringLiteral("quantidade"), this); });
    connect(ui.edtValorUnitario, &TNumEdit::OnOutOfRange, this,
            [this] { recusaAlemDoLimite(d->ui.edtValorUnitario, QStringLiteral("valor unitário"), this); });
    new FocusHook(ui.dbmObservacoes, {}, [this] { dbmObservacoesExit(); });
    new FocusHook(ui.rgTipoDeMedida->button(0), {}, [this] { aplicaFormatoQuantidade(); });
    new FocusHook(ui.rgTipoDeMedida->button(1), {}, [this] { aplicaFormatoQuantidade(); });
    // idClicked is emitted for clicks but not for setChecked. That matters because
    // rgTipoDeMedidaClick empties the quantity, while FormShow and edtCodigoProdutoExit check the
    // first button from code and must leave the quantity alone.
    if (auto *grupo = ui.rgTipoDeMedida->findChild<QButtonGroup *>())
        connect(grupo, &QButtonGroup::idClicked, this, [this](int index) { rgTipoDeMedidaClick(index); });

    TVarnel *pesquisa = ui.btnProduto->VarnelOptions();
    pesquisa->setSQL(service::sql::Q_PesquisaProduto);
    pesquisa->setReturn(ui.edtCodigoProduto);
    pesquisa->setDescription(ui.txtDescricaoProduto);
    pesquisa->Result = 1;
    pesquisa->Default = 2;
    pesquisa->ResultDesc = 2;
    pesquisa->Operator = TOperador::Iniciado;
    pesquisa->PacketRecords = -1;
    pesquisa->MsgNotFound = kMsgProdutoNaoLocalizado;
    // Lets the caller prepare the product list before the lookup runs; the function is optional,
    // hence the test.
    ui.btnProduto->OnParam = [this](TztPesquisa &) {
        if (d->contexto.preparaListaProdutos)
            d->contexto.preparaListaProdutos();
    };
    ui.btnProduto->setMinimumWidth(0);
    ui.btnProduto->setFixedWidth(26);

    // the total is worked out, never typed
    QPalette total = ui.edtValorTotal->palette();
    total.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    ui.edtValorTotal->setPalette(total);

    // The chain ends at dbmObservacoes, whose exit handler tries to confirm the item, so a control
    // added after it would be reached by Tab only once that attempt had been made.
    setTabOrder(ui.edtCodigoProduto, ui.rgTipoDeMedida->button(0));
    setTabOrder(ui.rgTipoDeMedida->button(0), ui.rgTipoDeMedida->button(1));
    setTabOrder(ui.rgTipoDeMedida->button(1), ui.edtQuantidade);
    setTabOrder(ui.edtQuantidade, ui.edtValorUnitario);
    setTabOrder(ui.edtValorUnitario, ui.dbmObservacoes);
}

TF_TelemarketingPedidoItem::~TF_TelemarketingPedidoItem()
{
    // the field handlers must not run on controls being destroyed (the
    // focused control loses its focus on the way out)
    const QList<QObject *> filhos = findChildren<QObject *>();
    // FocusHook has no Q_OBJECT macro, so it cannot be searched for by type and is picked out with
    // dynamic_cast. The list was collected beforehand, and deleting a hook also removes it as an
    // event filter from its control.
    for (QObject *o : filhos)
        if (auto *gancho = dynamic_cast<FocusHook *>(o))
            delete gancho;
    d->Q_EstoqueVendas->close();
}

// The handlers reach most columns through these names, but some are read under fixed names, such
// as sequencial_produto in recalculaItem, so whatever source is used must have those columns too.
void TF_TelemarketingPedidoItem::editaLinhaCatalogo(DataSource *catalogo)
{
    DS_TempItem = catalogo;
    FieldDescricao = QStringLiteral("DESCRICAO");
    FieldTipoMedida = QStringLiteral("UNIDADE_MEDIDA_PEDIDO");
    FieldCodigoProduto = QStringLiteral("CODIGO_PRODUTO");
    FieldValorUnitario = QStringLiteral("VALOR_UNITARIO");
    FieldValorTotal = QStringLiteral("VALOR_TOTAL");
    FieldQuantidade = QStringLiteral("QUANTIDADE");
    FieldUnidadeEstoque = QStringLiteral("QTDE_DISPONIVEL_PRODUCAO");
    FieldPesoEstoque = QStringLiteral("PESO_DISPONIVEL_PRODUCAO");
    FieldObservacoes = QStringLiteral("OBSERVACAO_ITEM");
}

// A locked code is read-only and shaded, with its lookup button off. The flag is kept as well
// because a read-only box still takes and loses the focus, and edtCodigoProdutoExit has to ignore
// that.
void TF_TelemarketingPedidoItem::setCodigoProdutoEditavel(bool editavel)
{
    d->codigoEditavel = editavel;
    QLineEdit *codigo = d->ui.edtCodigoProduto;
    codigo->setReadOnly(!editavel);
    QPalette p = codigo->palette();
    p.setColor(QPalette::Base, editavel ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
    codigo->setPalette(p);
    d->ui.btnProduto->setEnabled(editavel);
}

double TF_TelemarketingPedidoItem::pesoMedio() const
{
    return d->FPesoMedio;
}

// ---------------------------------------------------------------------------
// Showing

void TF_TelemarketingPedidoItem::FormShow(QObject *Sender)
{
    TCF_DetailGrid7::FormShow(Sender);
    d->fechando = false;
    platform::ui::runGuarded(this, [this] {
        Ui::TF_TelemarketingPedidoItem &ui = d->ui;
        raise();
        activateWindow();

        ClientDataSet &catalogo = Private::catalogo();
        // The code box is filled by hand rather than bound to a field, so typing in it changes no
        // row until edtCodigoProdutoExit has found the product.
        ui.edtCodigoProduto->setText(catalogo.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString());

        // Binding comes before the unit test and recalculaItem, since both read the unit through
        // the radio group; in the other order they could work with the unit of the item shown
        // before.
        ui.txtDescricaoProduto->setDataSource(DS_TempItem);
        ui.txtDescricaoProduto->setDataField(FieldDescricao);
        ui.rgTipoDeMedida->setDataSource(DS_TempItem);
        ui.rgTipoDeMedida->setDataField(FieldTipoMedida);
        ui.edtQuantidade->setDataSource(DS_TempItem);
        ui.edtQuantidade->setDataField(FieldQuantidade);
        ui.edtValorUnitario->setDataSource(DS_TempItem);
        ui.edtValorUnitario->setDataField(FieldValorUnitario);
        ui.edtValorTotal->setDataSource(DS_TempItem);
        ui.edtValorTotal->setDataField(FieldValorTotal);
        ui.dbmObservacoes->setDataSource(DS_TempItem);
        ui.dbmObservacoes->setDataField(FieldObservacoes);
        gravar = false;

        // no unit in the row: "Unidade"
        if (ui.rgTipoDeMedida->value() != kQuilos && ui.rgTipoDeMedida->itemIndex() != 0)
            ui.rgTipoDeMedida->button(0)->setChecked(true);
        aplicaFormatoQuantidade();

        recalculaItem();

        if (!ui.edtCodigoProduto->text().trimmed().isEmpty()) {
            ui.edtQuantidade->setFocus();
            ui.edtQuantidade->selectAll();
        } else {
            ui.edtCodigoProduto->clear();
            ui.edtCodigoProduto->setFocus();
        }

        // This locks the box, not the column: edtQuantidadeExit writes the field directly, so a
        // looked-up price can still replace the one shown.
        const bool precoFixo = d->contexto.condicaoDescontoAcrescer;
        ui.edtValorUnitario->setReadOnly(precoFixo);
        QPalette p = ui.edtValorUnitario->palette();
        p.setColor(QPalette::Base, QApplication::palette().color(precoFixo ? QPalette::Button : QPalette::Base));
        ui.edtValorUnitario->setPalette(p);

        AtualizarEstoqueVendas();
        // Taken after recalculaItem has turned a missing quantity into 0. Leaving the box with the
        // quantity it opened with then keeps a positive price already in the row.
        d->FQuantidadeOLD = DS_TempItem->dataSet()->fieldByName(FieldQuantidade).asFloat();
    });
}

void TF_TelemarketingPedidoItem::aplicaFormatoQuantidade()
{
    // how the quantity is shown, not what it takes: a fraction typed for a
    // unit item stays as typed, for the database's item routine to refuse
    d->ui.edtQuantidade->setDisplayFormat(d->unidadeSelecionada() == kUnidade ? QStringLiteral("0")
                                                                               : QStringLiteral(",0.000"));
}

// ---------------------------------------------------------------------------
// Stock, weight, total and price

void TF_TelemarketingPedidoItem::AtualizarEstoqueVendas()
{
    // Campaign and product come from the catalogue's current row, not from DS_TempItem, so the
    // catalogue must already stand on the item's product. The query is closed first so that open
    // runs it again with the new parameters.
    ClientDataSet &catalogo = Private::catalogo();
    Query *q = d->Q_EstoqueVendas;
    q->close();
    q->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(d->contexto.codigoEmpresa);
    q->paramByName(QStringLiteral("id_campanha_fifo"))
        .setAsFloat(catalogo.fieldByName(QStringLiteral("id_campanha_fifo")).asFloat());
    q->paramByName(QStringLiteral("sequencial_produto"))
        .setAsFloat(catalogo.fieldByName(QStringLiteral("sequencial_produto")).asFloat());
    q->open();
}

// Zero means no stock, but also a query that is closed or found no row; the result alone does not
// tell these apart.
double TF_TelemarketingPedidoItem::qtdeDisponivelProducao() const
{
    const Query *q = d->Q_EstoqueVendas;
    return q->active() && !q->isEmpty() ? q->fieldByName(QStringLiteral("QTDE_DISPONIVEL_PRODUCAO")).asFloat() : 0;
}

double TF_TelemarketingPedidoItem::pesoDisponivelProducao() const
{
    const Query *q = d->Q_EstoqueVendas;
    return q->active() && !q->isEmpty() ? q->fieldByName(QStringLiteral("PESO_DISPONIVEL_PRODUCAO")).asFloat() : 0;
}

void TF_TelemarketingPedidoItem::recalculaItem()
{
    // Cleared before the queries, so that a failure in one of them leaves 0 and not the weight of
    // the product handled before.
    d->FPesoMedio = 0;
    DataSet &item = *DS_TempItem->dataSet();
    const double produto = item.fieldByName(QStringLiteral("sequencial_produto")).asFloat();

    Query dados;
    dados.setSql(service::sql::Q_DadosProduto);
    dados.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setAsFloat(produto);
    dados.open();
    Decimal pesoUnidade;
    Decimal pecasEmbalagem;
    QString unidadeFaturamento;
    // When the product is not found, the pieces per package stay 0 and the billing unit empty,
    // which makes the weight estimate below come out blank.
    if (!dados.isEmpty()) {
        pesoUnidade = decimal(dados.fieldByName(QStringLiteral("PESO_LIQUIDO")).value());
        pecasEmbalagem = decimal(dados.fieldByName(QStringLiteral("QUANTIDADE_EMBALAGEM")).value());
        unidadeFaturamento = dados.fieldByName(QStringLiteral("CODIGO_UNIDADE_FATURAMENTO")).asString();
    }

    // with reserved stock, the average weight of the stock
    Query *parametros = Private::dm().query(QStringLiteral("Q_ParametrosVendas"));
    // The data module's query is opened on first need and left open, so later recalculations reuse
    // its row. The company is set only when it is opened here.
    if (!parametros->active()) {
        parametros->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(d->contexto.codigoEmpresa);
        parametros->open();
    }
    if (!parametros->isEmpty()
        && parametros->fieldByName(QStringLiteral("UTILIZA_ESTOQUE_RESERVADO")).asInteger() == 1) {
        Query media;
        media.setSql(service::sql::Q_PesoMedioEstoque);
        media.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setAsFloat(produto);
        media.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(d->contexto.codigoEmpresa);
        media.open();
        pesoUnidade = decimal(media.fieldByName(QStringLiteral("PESO_MEDIO")).value());
    }

    // Missing figures become 0 in the row itself, so the calculation and the boxes agree on a
    // number. escreve puts the row in edit to do it.
    if (item.fieldByName(FieldValorUnitario).isNull())
        escreve(item, FieldValorUnitario, 0);
    if (item.fieldByName(FieldQuantidade).isNull())
        escreve(item, FieldQuantidade, 0);
    const Decimal quantidade = decimal(item.fieldByName(FieldQuantidade).value());
    const Decimal preco = decimal(item.fieldByName(FieldValorUnitario).value());
    const bool emQuilos = d->unidadeSelecionada() == kQuilos;
    const bool faturaEmQuilos = unidadeFaturamento == kQuilos;

    // weight of the quantity
    Ui::TF_TelemarketingPedidoItem &ui = d->ui;
    ui.lblPesoMedioDescricao->setVisible(!emQuilos);
    ui.lblPesoMedio->setVisible(!emQuilos);
    // Billed by the kilo, the weight is that of one piece times the quantity: 2.5 times 4 shows
    // 10.000. Otherwise the product's weight covers a whole package and is divided by its pieces:
    // 12 times 5 over 10 shows 6.000. In kilos the quantity already is the weight, so the label is
    // hidden.
    if (!emQuilos) {
        QString peso; // no pieces per package: no estimate
        if (faturaEmQuilos)
            peso = DisplayFormat::formatFloat(QStringLiteral(",0.000"), (pesoUnidade * quantidade).toDouble());
        else if (pecasEmbalagem.sign() != 0)
            peso = DisplayFormat::formatFloat(QStringLiteral(",0.000"),
                                              (pesoUnidade * quantidade).dividedBy(pecasEmbalagem, 3).toDouble());
        ui.lblPesoMedio->setText(peso);
    }

    // the item total: what the order will count for it once written (a
    // piece priced by the kilo by its average weight)
    order::valor::ItemValor valor = order::valor::doPedido(Private::pedido(), d->contexto.codigoEmpresa);
    // doPedido starts the value from the order; these assignments add the item as it stands in the
    // window, which lets valorItem work out a total before the item has been written.
    valor.sequencialProduto = produto;
    valor.tipoUnidadeMedida = emQuilos ? QStringLiteral("P") : QStringLiteral("U");
    valor.quantidade = quantidade;
    valor.valorUnitario = preco;
    const Decimal total = order::valor::valorItem(valor).valor;
    const Field &campoTotal = item.fieldByName(FieldValorTotal);
    // Compared first, so that recalculating an item whose total has not changed does not put its
    // row in edit.
    if (campoTotal.isNull() || decimal(campoTotal.value()) != total)
        escreve(item, FieldValorTotal, total.toDouble());

    d->FPesoMedio = pesoUnidade.toDouble();
}

// Proposes a price for the code in the box and the quantity in the row. recalculaItem runs first
// because the weight sent to the price query depends on a current FPesoMedio. Q_GravaPrecoMinimo
// is executed with the proposal on each successful call, so there is a database effect even when
// the caller then keeps the old price.
double TF_TelemarketingPedidoItem::buscaPrecoItem()
{
    recalculaItem();
    TDMTelemarketing &dm = Private::dm();
    DataSet &item = *DS_TempItem->dataSet();

    const Field *chaveItem = item.findField(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"));
    double campanha = 0;
    // The row's own campaign is preferred. A source without that column falls back to the current
    // row of CDS_Campanha, and to 0 when that is closed or empty.
    if (const Field *f = item.findField(QStringLiteral("ID_CAMPANHA_FIFO"))) {
        campanha = f->asFloat();
    } else {
        ClientDataSet *campanhas = dm.dataSet(QStringLiteral("CDS_Campanha"));
        if (campanhas->active() && !campanhas->isEmpty())
            campanha = campanhas->fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).asFloat();
    }

    order::preco::ConsultaPreco consulta = order::preco::consultaDoPedido(Private::pedido());

    // the product of the code typed
    double produto = 0;
    double linha = 0;
    bool numero = false;
    // The product is resolved from the typed text, not from the row. A decimal comma is accepted,
    // so "12,0" reads as 12; text that is no number, or a code not found, leaves product and line
    // at 0.
    const double codigo = d->ui.edtCodigoProduto->text().trimmed().replace(u',', u'.').toDouble(&numero);
    if (numero) {
        Query q;
        q.setSql(service::sql::Q_ProdutoPorCodigo);
        q.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsFloat(codigo);
        q.open();
        if (!q.isEmpty()) {
            produto = q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat();
            linha = q.fieldByName(QStringLiteral("SEQUENCIAL_LINHA")).asFloat();
        }
    }

    const Decimal quantidade = decimal(item.fieldByName(FieldQuantidade).value());
    consulta.sequencialProduto = produto;
    consulta.sequencialLinha = linha;
    consulta.codigoEmpresa = d->contexto.codigoEmpresa;
    consulta.sequencialItemPedido = chaveItem ? chaveItem->asFloat() : 0;
    consulta.idCampanhaFifo = campanha;
    // With this flag the query gets the order's expected quantity and a weight of 0. Otherwise it
    // gets the item's weight: the quantity itself in kilos, or pieces times average weight, so 3
    // pieces of 2.5 ask for the price at 7.5.
    if (d->contexto.exibirQtdeNegociadaMixProduto) {
        const Field *prevista = Private::pedido().findField(QStringLiteral("QUANTIDADE_PREVISTA"));
        consulta.peso = 0;
        consulta.quantidadePrevista = prevista ? prevista->asFloat() : 0;
    } else if (d->unidadeSelecionada() == kQuilos) {
        consulta.peso = quantidade.toDouble();
    } else {
        consulta.peso = (quantidade * Decimal::fromDouble(d->FPesoMedio)).toDouble();
    }

    Query &precos = order::preco::abrePrecoProduto(dm, consulta);
    auto valor = [&precos](const char *campo) {
        // With no price row all five figures are 0, and so is the proposal; B_GravaClick later
        // refuses an item left at that price.
        return precos.isEmpty() ? 0.0 : precos.fieldByName(QLatin1String(campo)).asFloat();
    };
    const double preco = precoPropostoPedidoItem({.liberado = valor("PRECO_LIBERADO"),
                                                  .promocao = valor("PRECO_PROMOCAO"),
                                                  .minimo = valor("PRECO_MINIMO"),
                                                  .tabela = valor("PRECO_TABELA"),
                                                  .acordo = valor("PRECO_ACORDO")});

    Query grava;
    grava.setSql(service::sql::Q_GravaPrecoMinimo);
    grava.paramByName(QStringLiteral("VALOR_UNITARIO_MINIMO")).setAsFloat(preco);
    grava.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setAsFloat(produto);
    grava.execSql();
    return preco;
}

// ---------------------------------------------------------------------------
// Field handlers

void TF_TelemarketingPedidoItem::edtQuantidadeEnter()
{
    // The box can take the focus before a row is bound or open, so the old quantity is replaced
    // only when there is a field to read.
    if (DS_TempItem && DS_TempItem->dataSet() && DS_TempItem->dataSet()->active())
        if (const Field *f = DS_TempItem->dataSet()->findField(FieldQuantidade))
            d->FQuantidadeOLD = f->asFloat();
}

void TF_TelemarketingPedidoItem::edtQuantidadeExit()
{
    // a quantity beyond its column is not priced: the box refuses it
    if (d->fechando || d->ui.edtQuantidade->exceedsPrecision())
        return;
    platform::ui::runGuarded(this, [this] {
        DataSet &item = *DS_TempItem->dataSet();
        const double preco = buscaPrecoItem();
        const Decimal quantidade = decimal(item.fieldByName(FieldQuantidade).value());
        // A positive price survives if the quantity is the same as before, which protects a price
        // typed by hand when the operator merely passes through. Going from 10 to 12 at a price of
        // 9 replaces the 9 with the proposal, unless the negotiated-quantity flag is on; a zero
        // price is replaced in either case.
        const bool mantemPreco = item.fieldByName(FieldValorUnitario).asFloat() > 0
            && (quantidade == Decimal::fromDouble(d->FQuantidadeOLD) || d->contexto.exibirQtdeNegociadaMixProduto);
        if (!mantemPreco)
            escreve(item, FieldValorUnitario, preco);
        // buscaPrecoItem calculated the total with the earlier price, so it is worked out again
        // now that the price is settled.
        recalculaItem();
        d->FQuantidadeOLD = item.fieldByName(FieldQuantidade).asFloat();
    });
}

void TF_TelemarketingPedidoItem::edtValorUnitarioExit()
{
    if (d->fechando)
        return;
    // Only the total follows a typed price; no new price is proposed, which would overwrite what
    // the operator has just entered.
    platform::ui::runGuarded(this, [this] { recalculaItem(); });
}

void TF_TelemarketingPedidoItem::rgTipoDeMedidaClick(int index)
{
    platform::ui::runGuarded(this, [this, index] {
        ClientDataSet *edicao = Private::dm().dataSet(QStringLiteral("CDS_ItemPedidoEdicao"));
        if (edicao->isEditing())
            edicao->fieldByName(QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA"))
                .setAsString(index == 0 ? QStringLiteral("Unidade") : QStringLiteral("Peso"));
        // Five pieces are not five kilos, so the quantity is emptied and recalculaItem turns the
        // missing value into 0. When the box is next entered, that 0 becomes the old quantity, so
        // a positive quantity counts as changed and is priced for the new unit, unless the
        // negotiated-quantity flag keeps the price.
        escreve(*DS_TempItem->dataSet(), FieldQuantidade, QVariant());
        aplicaFormatoQuantidade();
        recalculaItem();
    });
}

void TF_TelemarketingPedidoItem::dbmObservacoesExit()
{
    if (d->fechando || d->gravando)
        return;
    // the focus passing through on its way back to a refused box confirms nothing
    if (d->ui.edtQuantidade->exceedsPrecision() || d->ui.edtValorUnitario->exceedsPrecision())
        return;
    // An incomplete item is left without a message, so the operator can pass through the notes and
    // fill in the rest later; the save button is what reports missing figures.
    if (d->ui.edtQuantidade->Value() > 0 && d->ui.edtValorUnitario->Value() > 0)
        B_GravaClick(d->ui.dbmObservacoes);
}

void TF_TelemarketingPedidoItem::edtCodigoProdutoExit()
{
    QLineEdit *edit = d->ui.edtCodigoProduto;
    if (d->fechando || !d->codigoEditavel || edit->text().trimmed().isEmpty())
        return;
    platform::ui::runGuarded(this, [this, edit] {
        DataSet &item = *DS_TempItem->dataSet();
        ClientDataSet &catalogo = Private::catalogo();
        bool numero = false;
        const double codigo = edit->text().trimmed().replace(u',', u'.').toDouble(&numero);
        // passing through the code of the item being edited changes nothing
        // (what was typed for it stays)
        if (numero && catalogo.recNo() > 0 && catalogo.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asFloat() == codigo)
            return;
        // Ends the edit before the filter and the current row change underneath it; editing starts
        // again on the row that is found.
        if (item.isEditing())
            item.cancel();

        QString filtro = catalogo.filter();
        const bool filtrado = catalogo.filtered();
        // The filter is lifted so that locate searches the whole catalogue. Its text and its on or
        // off state are saved separately, and both the found and the not-found path must put them
        // back.
        catalogo.setFiltered(false);
        catalogo.setFilter(QString());
        if (!numero || !catalogo.locate(QStringLiteral("CODIGO_PRODUTO"), codigo)) {
            catalogo.setFilter(filtro);
            catalogo.setFiltered(filtrado);
            // back into the box once the focus has finished moving away from it
            QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
            return;
        }

        // a product outside the current filter joins its list of keys
        const double chave = catalogo.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat();
        // The key goes in before the closing parenthesis: "SEQUENCIAL_PRODUTO IN (1 , 12)" with
        // key 40 becomes "SEQUENCIAL_PRODUTO IN (1 , 12 , 40)". Without it the product just found
        // would vanish when the filter is applied again. An empty filter has no parenthesis and
        // stays empty.
        if (!filtroContemChave(filtro, chave))
            filtro.replace(u')', QStringLiteral(" , ") + textoChave(chave) + u')');
        catalogo.setFilter(filtro);
        catalogo.setFiltered(filtrado);
        // Located a second time because applying the filter again can move the current row, and
        // the edit below must start on the chosen product.
        catalogo.locate(QStringLiteral("CODIGO_PRODUTO"), codigo);

        if (!item.isEditing())
            item.edit();
        if (d->ui.rgTipoDeMedida->value() != kQuilos && d->ui.rgTipoDeMedida->itemIndex() != 0)
            d->ui.rgTipoDeMedida->button(0)->setChecked(true);
        aplicaFormatoQuantidade();
        // A row that already has a positive price keeps it; the lookup runs only for rows without
        // one.
        if (item.fieldByName(FieldValorUnitario).asFloat() <= 0)
            escreve(item, FieldValorUnitario, buscaPrecoItem());
        AtualizarEstoqueVendas();
    });
}

// ---------------------------------------------------------------------------
// Confirming and leaving

void TF_TelemarketingPedidoItem::B_GravaClick(QObject *)
{
    if (d->gravando || d->fechando)
        return;
    d->gravando = true;
    platform::ui::runGuarded(this, [this] {
        Ui::TF_TelemarketingPedidoItem &ui = d->ui;
        // Both limits are tested before the row is posted, and the first refused box ends the
        // attempt with the focus back in it where possible.
        for (const auto &[box, campo] : {std::pair{ui.edtQuantidade, QStringLiteral("quantidade")},
                                         std::pair{ui.edtValorUnitario, QStringLiteral("valor unitário")}}) {
            if (recusaAlemDoLimite(box, campo, this)) {
                if (box->isEnabled() && box->isVisible())
                    box->setFocus();
                return;
            }
        }
        // the quantity being typed is priced first
        if (ui.edtQuantidade->hasFocus())
            edtQuantidadeExit();

        ClientDataSet &catalogo = Private::catalogo();
        if (!catalogo.isEditing())
            catalogo.edit();
        // A row without a unit takes the selected one, "UN" when nothing is selected, so that it
        // is not posted with the unit blank.
        if (catalogo.fieldByName(QStringLiteral("UNIDADE_MEDIDA_PEDIDO")).asString().isEmpty())
            catalogo.fieldByName(QStringLiteral("UNIDADE_MEDIDA_PEDIDO")).setAsString(d->unidadeSelecionada());
        // Posting stores what was entered so far, and the row goes straight back into edit, the
        // state in which done() fills in missing figures. The checks below come after the post, so
        // a refused item keeps its posted values in the catalogue.
        catalogo.post();
        catalogo.edit();

        recalculaItem();

        const QString quantidade = ui.edtQuantidade->text();
        if (numeroDoTexto(quantidade) <= 0) {
            platform::ui::showWarning(QStringLiteral("Valor inválido para o campo quantidade.\rValor informado: [")
                                          + quantidade + u']',
                                      this);
            if (ui.edtQuantidade->isEnabled() && ui.edtQuantidade->isVisible())
                ui.edtQuantidade->setFocus();
            return;
        }
        const QString preco = ui.edtValorUnitario->text();
        if (numeroDoTexto(preco) <= 0) {
            platform::ui::showError(QStringLiteral("O item está com o valor unitário [") + preco
                                        + QStringLiteral("] zerado. Verifique!"),
                                    this);
            if (ui.edtValorUnitario->isEnabled() && ui.edtValorUnitario->isVisible())
                ui.edtValorUnitario->setFocus();
            return;
        }
        // confirmed only now that the item passed its checks
        gravar = true;
        // gravar has to be set before the window closes with mrOk: done() leaves it untouched for
        // that result and clears it for others.
        setModalResult(mrOk);
    });
    // Placed after the guarded block so that the early returns inside it also reach this reset;
    // otherwise one refused item would block later attempts.
    d->gravando = false;
}

void TF_TelemarketingPedidoItem::B_SairClick(QObject *Sender)
{
    gravar = false;
    TCF_DetailGrid7::B_SairClick(Sender);
}

void TF_TelemarketingPedidoItem::keyPressEvent(QKeyEvent *event)
{
    // Plain Esc takes the same path as the exit button, so gravar is cleared and the base window's
    // exit handling runs.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        B_SairClick(this);
        return;
    }
    TCF_DetailGrid7::keyPressEvent(event);
}

void TF_TelemarketingPedidoItem::done(int result)
{
    // A second call made while closing goes straight to the base class, so the clean-up and the
    // caller's callback are not repeated.
    if (d->fechando) {
        TCF_DetailGrid7::done(result);
        return;
    }
    d->fechando = true;
    // only the confirmation writes an item: the title bar and Esc never do
    if (result != mrOk)
        gravar = false;
    platform::ui::runGuarded(this, [this] {
        DataSet *item = DS_TempItem ? DS_TempItem->dataSet() : nullptr;
        if (item && item->active() && item->isEditing()) {
            // An edit left open may still hold a null quantity or price, for instance after a
            // cancelled entry; they become 0 so that the row holds numbers once the window is
            // gone.
            for (const QString &campo : {FieldQuantidade, FieldValorUnitario}) {
                Field &f = item->fieldByName(campo);
                if (f.isNull() || f.asFloat() == 0)
                    f.setValue(0);
            }
        }
    });
    // Runs for cancelled items as well as confirmed ones, after the figures above are settled and
    // before the window closes. It is guarded separately from the row clean-up, and the caller may
    // leave it empty.
    if (d->contexto.itemPreenchePrecoMinimo)
        platform::ui::runGuarded(this, d->contexto.itemPreenchePrecoMinimo);
    TCF_DetailGrid7::done(result);
    // Lowered again so that the same window can be shown for another item with its field handlers
    // working.
    d->fechando = false;
}
