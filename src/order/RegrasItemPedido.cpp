/*
 * Applies the rules of an order item and writes the item to the database. InsereProdutos takes a
 * catalogue row into the working list, runs regrasItem over it and has P_Incluir_item_Pedido hand
 * it to the server routine; InsereItemPedido sends the whole working list to the order in one go.
 * regrasItem fills in keys, values the item, checks the customer's credit and then the price, and
 * a refusal leaves by Abort after the user has been told. The methods share the data module's data
 * sets and depend on their current row, so the working list has to stand on the right product
 * before a write. Values found on the way, such as xPeso, are kept in members for later steps.
 */
#include "order/RegrasItemPedido.h"

#include "connection/U_ZENTA7.h"
#include "order/CreditoPedido.h"
#include "order/ItemPedidoStatements.h"
#include "order/PrecoProduto.h"
#include "order/RegrasPreco.h"
#include "order/TDMTelemarketing.h"
#include "order/ValorItemPedido.h"
#include "platform/Decimal.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Dialogs.h"

#include <QHash>
#include <QRegularExpression>

using namespace platform::data;
using namespace order::sql::item;
using platform::Decimal;
using platform::ui::MessageIcon;
using platform::ui::showError;
using platform::ui::showMessage;
using platform::ui::showWarning;

namespace order::item {

namespace {

// Compared with the data module's Query_State: limpaTempItem empties the working list in this
// state only.
const QString kInsert = QStringLiteral("Insert");
const QString kTituloAviso = QStringLiteral(".:Aviso:.");
// Has to match the server's text to the last character, the closing blank included, because
// produtoDaRecusaQuantidade reads the product code from the position right after it.
const QString kInicioRecusaQuantidade = QStringLiteral("ORA-20001: ATENÇÃO: A quantidade informada do produto ");

// The arguments of the server routine for the working row of a product of
// the order.
Binds argumentosInclusao(const DataSet &pedido, const DataSet &temp, const QVariant &campanha)
{
    // The names must equal the placeholders of kIncluirItemPedido: 8 values come from the order,
    // 10 from the working row and 3 are added below, which makes its 21 parameters. A parameter
    // added to the routine call needs its bind here, and both P_Incluir_item_Pedido and
    // InsereItemPedido then pass it.
    Binds binds;
    for (const char *campo : {"SEQUENCIAL_TABELA_PRECO", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                              "DATA_EMISSAO", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_REPRESENTANTE", "SEQUENCIAL_PEDIDO"})
        binds << Bind{QLatin1String(campo), pedido.currentValue(campo)};
    for (const char *campo : {"SEQUENCIAL_PRODUTO", "SEQUENCIAL_LINHA", "SEQUENCIAL_PRODUTO_FATURAMENTO", "TIPO_UNIDADE_MEDIDA",
                              "VALOR_UNITARIO", "QUANTIDADE", "ACRESCIMO_DESCONTO", "TIPO_ACRESCIMO_DESCONTO",
                              "PESO_MINIMO_NEGOCIADO", "VALOR_UNITARIO_MINIMO"})
        binds << Bind{QLatin1String(campo), temp.currentValue(campo)};
    // These two working-list fields are named differently from the parameters they feed, so they
    // can't go through the loop above. The campaign is the caller's choice, as the two callers
    // take it from different places.
    binds << Bind{QStringLiteral("MODO_EMBARQUE"), temp.currentValue("FORMA_EXPEDICAO_PADRAO")}
          << Bind{QStringLiteral("OBSERVACAO"), temp.currentValue("OBSERVACAO_ITEM")}
          << Bind{QStringLiteral("ID_CAMPANHA_FIFO"), campanha};
    return binds;
}

// The product code named by the server's quantity refusal (10 characters
// after the fixed start of the text, digits only); empty for other errors.
QString produtoDaRecusaQuantidade(const QString &erro)
{
    const int inicio = erro.indexOf(kInicioRecusaQuantidade);
    if (inicio < 0)
        return {};
    // Cuts the text that follows the fixed start and keeps its digits. With "12345 - ABC" after
    // the start, the cut holds exactly those 11 characters and the result is "12345".
    QString codigo = erro.mid(inicio + kInicioRecusaQuantidade.size(), 11);
    codigo.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return codigo;
}

// A write the database refused: the transaction rolled back, the working
// list's pending changes dropped and, when the server refused the quantity,
// the product out of the working list (true then).
bool desfazGravacao(Connection &c, Transaction &t, ClientDataSet &temp, const DatabaseError &e)
{
    // The rollback has to come before the DELETE below, which would otherwise be undone together
    // with the refused write. An open edit is cancelled before the pending changes are dropped.
    t.rollback();
    cancela(&temp);
    temp.cancelUpdates();
    const QString codigo = produtoDaRecusaQuantidade(e.message());
    if (codigo.isEmpty())
        return false;
    // Deletes by product code, the only key the server's text gives; the statement looks up
    // SEQUENCIAL_PRODUTO itself.
    c.execute(kRemoveProdutoTemp, {{QStringLiteral("CODIGO_PRODUTO"), codigo}});
    return true;
}

} // namespace

// Throws instead of handing back null, so callers can use the reference without a test.
// InsereProdutos calls it before its try block, so a missing connection doesn't start the
// restoring of the catalogue row.
Connection &conexao()
{
    Connection *c = Query::defaultConnection();
    if (!c)
        throw DatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados."));
    return *c;
}

// A field the data set doesn't have is skipped silently. regrasItem runs over the working list as
// well as over order items, and InsereProdutos writes to the catalogue, so the same assignments
// meet different sets of fields.
void atribui(DataSet &ds, const char *campo, const QVariant &v)
{
    if (Field *f = ds.findField(QLatin1String(campo)))
        f->setValue(v);
}

// Does nothing for a null pointer, a closed data set or one that isn't being edited, so error
// paths can call it without knowing how far the edit had got.
void cancela(DataSet *ds)
{
    if (ds && ds->active() && ds->isEditing())
        ds->cancel();
}

RegrasItemPedido::RegrasItemPedido(TDMTelemarketing &dm) : m_dm(dm)
{
}

// Asks the callback anew at each call and falls back to a default ContextoItem when none is set.
// Methods take it once at their start, so that one run works with one set of values.
ContextoItem RegrasItemPedido::contextoAtual() const
{
    return contexto ? contexto() : ContextoItem{};
}

// ---------------------------------------------------------------------------
// the rules of an item

void RegrasItemPedido::CalculaMedia()
{
    const QVariant peso = RetornaValorCampo(QStringLiteral("ZENTA_VEN.PRODUTO"), QStringLiteral("PESO_LIQUIDO"),
                                            QStringLiteral("SEQUENCIAL_PRODUTO"),
                                            m_dm.CDS_Item()->currentValue("SEQUENCIAL_PRODUTO"));
    // A product without a net weight, null or empty text, gives 0 instead of a failed conversion.
    xPeso = peso.isNull() || peso.toString().isEmpty() ? 0 : Decimal::fromVariant(peso).toDouble();
}

// Needs SEQUENCIAL_PRODUTO filled in and leaves VALOR_TOTAL in the row without posting it. Both
// refusals come before the row is touched, so an Abort from here leaves the old total standing.
void RegrasItemPedido::calculaValorTotalItem(DataSet &item)
{
    const ContextoItem ctx = contextoAtual();
    if (item.currentValue("SEQUENCIAL_PRODUTO").isNull()) {
        showMessage({.text = QStringLiteral("É necessário informar um produto!"), .title = kTituloAviso,
                     .icon = MessageIcon::Warning},
                    ctx.parent);
        throw Abort();
    }
    // Whatever isn't "P", empty text included, is valued as units.
    const QString tipo = item.currentText("TIPO_UNIDADE_MEDIDA") == QLatin1String("P") ? QStringLiteral("P")
                                                                                      : QStringLiteral("U");
    order::valor::ItemValor valor = order::valor::doPedido(*m_dm.dataSet(QStringLiteral("CDS_Pedido")), ctx.codigoEmpresa);
    valor.sequencialProduto = item.currentFloat("SEQUENCIAL_PRODUTO");
    valor.tipoUnidadeMedida = tipo;
    valor.quantidade = Decimal::fromVariant(item.currentValue("QUANTIDADE"));
    valor.valorUnitario = Decimal::fromVariant(item.currentValue("VALOR_UNITARIO"));
    const order::valor::ValorItem total = order::valor::valorItem(valor);
    if (tipo == QLatin1String("U") && total.porQuilo && total.pesoMedio.sign() <= 0) {
        // units of a product priced by the kilo are worth their weight:
        // without one the item would be worth nothing
        showMessage({.text = QStringLiteral("Atenção!\rNão foi informado o \"Peso Líquido\" do produto ")
                             + item.currentText("DESCRICAO")
                             + QStringLiteral(", vendido por peso: o item não pode ser informado em unidades.\r"
                                              "Verifique o cadastro do \"Produto\" ou informe o item em quilos.\r"),
                     .title = QStringLiteral("Atenção"),
                     .icon = MessageIcon::Error},
                    ctx.parent);
        throw Abort();
    }
    item.ensureEditing();
    item.fieldByName(QStringLiteral("VALOR_TOTAL")).setValue(total.valor.toDouble());
}

// An ID_CAMPANHA_FIFO of 0 counts as no campaign. The list is tested for being open and filled
// before its current row is read.
bool RegrasItemPedido::campanhaSelecionada() const
{
    const ClientDataSet *campanhas = m_dm.dataSet(QStringLiteral("CDS_Campanha"));
    return campanhas->active() && !campanhas->isEmpty() && campanhas->currentFloat("ID_CAMPANHA_FIFO") != 0;
}

// The steps build on each other, so their order matters: keys first, then the item's total, then
// the order's value with that total, then credit and price. With listaTemporaria the row belongs
// to the working list and must have a quantity and a price; without it the row is an item of the
// order, which may also need a distribution row. The row is changed but not posted here.
void RegrasItemPedido::regrasItem(DataSet &item, bool listaTemporaria)
{
    const ContextoItem ctx = contextoAtual();
    // I1
    static const QHash<QString, QString> tipos = {{QStringLiteral("+%"), QStringLiteral("AP")},
                                                  {QStringLiteral("+$"), QStringLiteral("AV")},
                                                  {QStringLiteral("-%"), QStringLiteral("DP")},
                                                  {QStringLiteral("-$"), QStringLiteral("DV")}};
    // The text shown to the user is turned into the stored code, for example "-%" into "DP". A
    // text outside the table leaves the stored code as it is.
    const QString descricaoTipo = item.currentText("DESC_TIPO_ACRESCIMO_DESCONTO");
    if (tipos.contains(descricaoTipo))
        atribui(item, "TIPO_ACRESCIMO_DESCONTO", tipos.value(descricaoTipo));
    // I2
    Query *linha = m_dm.query(QStringLiteral("Q_Linha"));
    // precoItem later reads SEQUENCIAL_LINHA from the row to ask for the price, so the line has to
    // be looked up before it.
    TDMTelemarketing::reabre(*linha, {{QStringLiteral("CODIGO_PRODUTO"), item.currentValue("CODIGO_PRODUTO")}});
    if (!linha->isEmpty()) {
        sequencial_linha = linha->fieldByName(QStringLiteral("SEQUENCIAL_LINHA")).asInteger();
        atribui(item, "SEQUENCIAL_LINHA", sequencial_linha);
    }
    // I3
    const QVariant produto = RetornaValorCampo(QStringLiteral("ZENTA_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                               QStringLiteral("CODIGO_PRODUTO"), item.currentValue("CODIGO_PRODUTO"));
    // An unknown product code leaves the key alone; if the key is null as well,
    // calculaValorTotalItem refuses the item further down.
    if (!produto.isNull())
        atribui(item, "SEQUENCIAL_PRODUTO", produto.toString().toDouble());
    // I4
    CalculaMedia();
    // I6, I7
    if (listaTemporaria) {
        // Checked before the valuation, so a working row without quantity or price never gets as
        // far as the credit check.
        if (item.currentFloat("QUANTIDADE") <= 0) {
            showWarning(QStringLiteral("Valor inválido para o campo quantidade.\rValor informado: ")
                            + item.fieldByName(QStringLiteral("QUANTIDADE")).asString(),
                        ctx.parent);
            throw Abort();
        }
        if (item.currentFloat("VALOR_UNITARIO") == 0) {
            showError(QStringLiteral("O item está com o valor unitário zerado. Verifique!"), ctx.parent);
            throw Abort();
        }
    }
    // I8, I9
    calculaValorTotalItem(item);
    const DataSet &pedido = *m_dm.dataSet(QStringLiteral("CDS_Pedido"));
    // Read only after calculaValorTotalItem has written it; the earlier value could belong to a
    // former quantity or price.
    const Decimal valorItem = Decimal::fromVariant(item.currentValue("VALOR_TOTAL"));
    const Decimal valorPedido = order::credito::valorPedidoComItem(
        m_dm.Query_State(), pedido.currentFloat("SEQUENCIAL_PEDIDO"), item.currentFloat("SEQUENCIAL_PRODUTO"),
        item.currentFloat("SEQUENCIAL_ITEM_PEDIDO"), valorItem);
    valor_total_pedido = valorPedido.toDouble();
    // I5, I10
    order::credito::PedidoCredito credito;
    // The credit check gets the value of the order with this item in it, not the item's own total,
    // hence its place after valorPedidoComItem.
    credito.codigoCliente = ctx.codigoCliente;
    credito.codigoEmpresa = ctx.codigoEmpresa;
    credito.sequencialPedido = pedido.currentFloat("SEQUENCIAL_PEDIDO");
    credito.sequencialCategoria = pedido.currentFloat("SEQUENCIAL_CATEGORIA_PEDIDO");
    credito.tipoEspecie = ctx.tipoEspecie;
    credito.valorPedido = valorPedido;
    if (!order::credito::verificaCreditoItem(m_dm, credito, ctx.parent))
        throw Abort();
    // I11
    if (item.currentFloat("QUANTIDADE") > 0)
        precoItem(item, listaTemporaria, ctx);
    // I12
    const QString faturamento = item.currentText("CODIGO_PRODUTO_FATURAMENTO");
    // An empty billing code clears the key, so a key left from an earlier code can't stay behind.
    // A code that isn't found clears it too.
    if (faturamento.isEmpty()) {
        atribui(item, "SEQUENCIAL_PRODUTO_FATURAMENTO", QVariant());
    } else {
        const QVariant chave = RetornaValorCampo(QStringLiteral("ZENTA_VEN.PRODUTO"), QStringLiteral("SEQUENCIAL_PRODUTO"),
                                                 QStringLiteral("CODIGO_PRODUTO"), faturamento);
        atribui(item, "SEQUENCIAL_PRODUTO_FATURAMENTO", chave.isNull() ? QVariant() : QVariant(chave.toString().toDouble()));
    }
    // I13
    if (!listaTemporaria && pedido.currentFloat("DISTRIBUICAO_REDE") == 1) {
        Connection &c = conexao();
        const Binds binds{{QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item.currentValue("SEQUENCIAL_ITEM_PEDIDO")},
                          {QStringLiteral("SEQUENCIAL_PEDIDO"), pedido.currentFloat("SEQUENCIAL_PEDIDO")}};
        // The UPDATE sets a column to itself, so its row count merely tells whether the item has a
        // distribution row. On 0 the INSERT takes the stores of the order's other distributed item
        // with the lowest ID, without quantities; its outer join from DUAL still adds a row, with
        // empty stores, when there is no such item. The UPDATE has one placeholder, hence only the
        // first bind.
        if (c.execute(kMantemDistribuicao, {binds.first()}).numRowsAffected() == 0)
            c.execute(insereDistribuicao(), binds);
    }
}

// Asks the price function for the item's figures, has the price rules judge them and applies the
// decision to the row; a refusal ends in Abort. regrasItem calls it only for a quantity above 0,
// after the product and line keys are set.
void RegrasItemPedido::precoItem(DataSet &item, bool listaTemporaria, const ContextoItem &ctx)
{
    const DataSet &pedido = *m_dm.dataSet(QStringLiteral("CDS_Pedido"));
    order::preco::ConsultaPreco consulta = order::preco::consultaDoPedido(pedido);
    consulta.sequencialProduto = item.currentFloat("SEQUENCIAL_PRODUTO");
    consulta.codigoEmpresa = ctx.codigoEmpresa;
    consulta.sequencialLinha = item.currentFloat("SEQUENCIAL_LINHA");
    consulta.sequencialItemPedido = item.currentFloat("SEQUENCIAL_ITEM_PEDIDO");
    consulta.idCampanhaFifo = item.currentFloat("ID_CAMPANHA_FIFO");
    if (ctx.exibirQtdeNegociadaMix) {
        // Here the price depends on the forecast quantity and the weight stays 0; the other two
        // branches do the reverse.
        consulta.quantidadePrevista = listaTemporaria ? pedido.currentFloat("QUANTIDADE_PREVISTA")
                                                      : item.currentFloat("TOTAL_QUANTIDADE_ITEM");
    } else if (item.currentText("TIPO_UNIDADE_MEDIDA") == QLatin1String("P")) {
        consulta.peso = item.currentFloat("QUANTIDADE");
    } else {
        // Units are turned into weight: 10 units at an xPeso of 2.5 ask for the price of 25.
        // CalculaMedia has to have run before.
        consulta.peso = (Decimal::fromVariant(item.currentValue("QUANTIDADE")) * Decimal::fromDouble(xPeso)).toDouble();
    }
    Query &tabela = order::preco::abrePrecoProduto(m_dm, consulta);

    order::preco::ContextoRegrasPreco contexto;
    Query *parametros = m_dm.query(QStringLiteral("Q_ParametrosVendas"));
    // Opened at the first need and reused while it stays open, which saves a query per item.
    if (!parametros->active())
        TDMTelemarketing::reabre(*parametros, {{QStringLiteral("CODIGO_EMPRESA"), ctx.codigoEmpresa}});
    contexto.itemAbaixoTabela = parametros->currentFloat("ITEM_PEDIDO_ABAIXO_TABELA") != 0;
    contexto.utilizaTabelaPreco = order::preco::ValidaTabelaPreco();
    contexto.condicaoDescontoAcrescer = ctx.condicaoDescontoAcrescer;
    contexto.campanhaSelecionada = campanhaSelecionada();
    order::preco::ItemPreco preco;
    preco.codigoProduto = item.currentText("CODIGO_PRODUTO");
    preco.descricao = item.currentText("DESCRICAO");
    preco.valorUnitario = Decimal::fromVariant(item.currentValue("VALOR_UNITARIO"));
    preco.idCampanhaFifo = item.currentFloat("ID_CAMPANHA_FIFO");
    const order::preco::DecisaoPreco decisao =
        order::preco::avaliaRegrasPreco(order::preco::FigurasPreco::de(tabela), preco, contexto);
    // The focus has to move before the Abort, which leaves the method. The callback is optional
    // and is used only when the decision concerns the unit price.
    if (!order::preco::aplicaDecisaoPreco(decisao, item, ctx.parent)) {
        if (decisao.focoUnitario && focaValorUnitario)
            focaValorUnitario();
        throw Abort();
    }
}

// ---------------------------------------------------------------------------
// the write of an item

void RegrasItemPedido::postaSemRegras(DataSet &lista)
{
    // The flag is up only during the post and comes down on the failing path too; left up, it
    // would still mark later posts as this method's own.
    m_gravando = true;
    try {
        lista.post();
    } catch (...) {
        m_gravando = false;
        throw;
    }
    m_gravando = false;
}

// Expects the catalogue on the row to be taken over. On success the product is in the working list
// and in the order; on failure the catalogue row is reset and the error goes on to the caller.
void RegrasItemPedido::InsereProdutos(DataSet &catalogo)
{
    ClientDataSet *temp = m_dm.dataSet(QStringLiteral("CDS_TempItemPedido"));
    const double produto = catalogo.currentFloat("SEQUENCIAL_PRODUTO");
    const QString tipo = catalogo.currentText("UNIDADE_MEDIDA_PEDIDO") == QLatin1String("UN") ? QStringLiteral("U")
                                                                                         : QStringLiteral("P");

    Connection &c = conexao();
    try {
        // one transaction for the whole attempt: the working row, the rules'
        // values and the order item are written together or not at all
        Transaction t(c);
        const Binds binds{{QStringLiteral("SEQUENCIAL_PRODUTO"), produto},
                          {QStringLiteral("QUANTIDADE"), catalogo.currentValue("QUANTIDADE")},
                          {QStringLiteral("VALOR_UNITARIO"), catalogo.currentValue("VALOR_UNITARIO")},
                          {QStringLiteral("VALOR_TOTAL"), catalogo.currentValue("VALOR_TOTAL")},
                          {QStringLiteral("TIPO_UNIDADE_MEDIDA"), tipo},
                          {QStringLiteral("OBSERVACAO"), catalogo.currentValue("OBSERVACAO_ITEM")},
                          {QStringLiteral("MODO_EMBARQUE"), catalogo.currentValue("FORMA_EXPEDICAO_PADRAO")},
                          {QStringLiteral("ID_CAMPANHA_FIFO"), catalogo.currentValue("ID_CAMPANHA_FIFO")}};
        if (c.execute(kAtualizaTemp, binds).numRowsAffected() == 0)
            c.execute(kInsereTemp, binds);

        // The row was written by SQL, past the data set, so the list is read again before locate
        // can find it.
        temp->close();
        temp->open();
        if (temp->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto, LocateOption::CaseInsensitive)) {
            temp->edit();
            // the rules run before anything of the item reaches the order
            regrasItem(*temp, true);
            // The rules' values are posted first, then the row is opened for editing again for
            // P_Incluir_item_Pedido, which works on this current row.
            postaSemRegras(*temp);
            temp->edit();
            P_Incluir_item_Pedido();
        }
        t.commit();
    } catch (...) {
        // t lives inside the try block and is already destroyed when this handler starts, so the
        // reopened list is read outside the failed transaction. The exception is kept because the
        // restoring below has a try of its own.
        const std::exception_ptr erro = std::current_exception();
        // nothing of this attempt stays: the transaction is rolled back, the
        // working list is read again and the catalogue row gets back what it had
        try {
            cancela(temp);
            temp->cancelUpdates();
            temp->close();
            temp->open();
            // the catalogue row shows again what the order holds of the product
            cancela(&catalogo);
            catalogo.ensureEditing();
            if (temp->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto)) {
                for (const char *campo : {"QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL", "UNIDADE_MEDIDA_PEDIDO", "OBSERVACAO_ITEM"})
                    atribui(catalogo, campo, temp->currentValue(campo));
            } else {
                atribui(catalogo, "QUANTIDADE", 0);
                atribui(catalogo, "VALOR_UNITARIO", 0);
                atribui(catalogo, "VALOR_TOTAL", 0);
            }
            catalogo.post();
        } catch (...) {
        }
        // Errors while restoring are swallowed above, so the caller gets the error that stopped
        // the write and not one that followed from it.
        std::rethrow_exception(erro);
    }
    temp->close();
    temp->open();
}

// Writes the current working row to the order; a closed or empty list is a silent no-op. Its
// transaction opens inside the one of InsereProdutos. Database errors are undone here and passed
// on, so that the caller can restore its own row.
void RegrasItemPedido::P_Incluir_item_Pedido()
{
    const ContextoItem ctx = contextoAtual();
    ClientDataSet *temp = m_dm.dataSet(QStringLiteral("CDS_TempItemPedido"));
    if (!temp->active() || temp->isEmpty())
        return;
    const DataSet &pedido = *m_dm.dataSet(QStringLiteral("CDS_Pedido"));
    Connection &c = conexao();
    Transaction t(c);
    try {
        // the order takes an item only with a quantity (the item rules refuse
        // it without one) and a table price: an item without a table price is
        // refused here, never kept in the lists without being in the order
        if (temp->currentFloat("QUANTIDADE") <= 0)
            throw Abort();
        if (temp->currentFloat("VALOR_UNITARIO_TABELA") <= 0) {
            showMessage({.text = QStringLiteral("O produto (") + temp->currentText("CODIGO_PRODUTO") + QStringLiteral(" - ")
                                 + temp->currentText("DESCRICAO")
                                 + QStringLiteral(") está sem valor unitário de tabela na tabela de preço do pedido; "
                                                  "o item não foi gravado. Verifique!"),
                         .title = kTituloAviso,
                         .icon = MessageIcon::Warning},
                        ctx.parent);
            throw Abort();
        }
        const ClientDataSet *campanhas = m_dm.dataSet(QStringLiteral("CDS_Campanha"));
        // The campaign comes from the row selected in CDS_Campanha, or is 0 while that list is
        // closed. InsereItemPedido takes it from the working row instead.
        c.execute(kIncluirItemPedido,
                  argumentosInclusao(pedido, *temp,
                                     campanhas->active() ? campanhas->currentValue("ID_CAMPANHA_FIFO") : QVariant(0)));
        // Only after the routine has run does the order hold the item whose key is read back here.
        atualizaSequencialItem(temp->currentFloat("SEQUENCIAL_PRODUTO"), pedido.currentFloat("SEQUENCIAL_PEDIDO"));
        t.commit();
    } catch (const DatabaseError &e) {
        // (the product leaves the working list only when this attempt put it
        // there: the caller's transaction gives back a row that was there
        // before)
        desfazGravacao(c, t, *temp, e);
        throw;
    }
}

// Writes the whole working list in one transaction, so one refused row undoes the others as well.
// After a database error the list is read again and the caller gets an Abort, not the
// DatabaseError.
void RegrasItemPedido::InsereItemPedido()
{
    const ContextoItem ctx = contextoAtual();
    ClientDataSet *temp = m_dm.dataSet(QStringLiteral("CDS_TempItemPedido"));
    if (!temp->active() || temp->isEmpty())
        return;
    // Posts each row with m_gravando down, unlike postaSemRegras, and before the transaction
    // opens; an error here passes straight to the caller.
    for (temp->first(); !temp->eof(); temp->next()) {
        temp->ensureEditing();
        temp->post();
    }
    temp->first();
    const DataSet &pedido = *m_dm.dataSet(QStringLiteral("CDS_Pedido"));
    const double sequencialPedido = pedido.currentFloat("SEQUENCIAL_PEDIDO");
    Connection &c = conexao();
    Transaction t(c);
    try {
        for (temp->first(); !temp->eof(); temp->next()) {
            // A row without a quantity or a table price is passed over, where
            // P_Incluir_item_Pedido would abort.
            if (temp->currentFloat("QUANTIDADE") > 0 && temp->currentFloat("VALOR_UNITARIO_TABELA") > 0) {
                const int alterados =
                    c.execute(kAtualizaItemPedido, {{QStringLiteral("QUANTIDADE"), temp->currentValue("QUANTIDADE")},
                                                    {QStringLiteral("VALOR_UNITARIO"), temp->currentValue("VALOR_UNITARIO")},
                                                    {QStringLiteral("TIPO_UNIDADE_MEDIDA"), temp->currentValue("TIPO_UNIDADE_MEDIDA")},
                                                    {QStringLiteral("OBSERVACAO"), temp->currentValue("OBSERVACAO_ITEM")},
                                                    {QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido},
                                                    {QStringLiteral("SEQUENCIAL_PRODUTO"), temp->currentValue("SEQUENCIAL_PRODUTO")}})
                        .numRowsAffected();
                // No row changed means that the order doesn't hold the product yet, so the server
                // routine adds it.
                if (alterados == 0)
                    c.execute(kIncluirItemPedido, argumentosInclusao(pedido, *temp, temp->currentValue("ID_CAMPANHA_FIFO")));
            }
            atualizaSequencialItem(temp->currentFloat("SEQUENCIAL_PRODUTO"), sequencialPedido);
        }
        t.commit();
    } catch (const DatabaseError &e) {
        // The message is shown only for errors other than the server's quantity refusal; that one
        // takes the product out of the working list, and the reopening below makes this visible.
        if (!desfazGravacao(c, t, *temp, e))
            showError(e.message(), ctx.parent);
        temp->close();
        temp->open();
        throw Abort();
    }
    temp->close();
    temp->open();
}

// Expects the working list to stand on the row of sequencialProduto, since it writes to the
// current row without looking for it.
void RegrasItemPedido::atualizaSequencialItem(double sequencialProduto, double sequencialPedido)
{
    Query q;
    q.setSql(kSequencialItem);
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(sequencialPedido);
    q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(sequencialProduto);
    q.open();
    ClientDataSet *temp = m_dm.dataSet(QStringLiteral("CDS_TempItemPedido"));
    // Fills in a missing key only: a row that has one keeps it, and a product the order doesn't
    // hold leaves the row unchanged.
    if (q.isEmpty() || temp->currentFloat("SEQUENCIAL_ITEM_PEDIDO") != 0)
        return;
    temp->ensureEditing();
    temp->fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setValue(q.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
    postaSemRegras(*temp);
}

// Removes the item from the working list and from the order by the same key and corrects the item
// count, all in one transaction. No data set is reopened here, so refreshing the lists is left to
// the caller.
void RegrasItemPedido::removeItemPedido(double sequencialItemPedido)
{
    Connection &c = conexao();
    Transaction t(c);
    const Binds chave{{QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), sequencialItemPedido}};
    c.execute(kRemoveItemTemp, chave);
    c.execute(kRemoveItemPedido, chave);
    // Has to follow the DELETE, as it counts the rows that are left: an order of 5 items gets 4.
    c.execute(kContaItensPedido, {{QStringLiteral("SEQUENCIAL_PEDIDO"), m_dm.dataSet(QStringLiteral("CDS_Pedido"))->currentFloat("SEQUENCIAL_PEDIDO")}});
    t.commit();
}

// Outside the "Insert" state it leaves the working list untouched.
void RegrasItemPedido::limpaTempItem()
{
    if (m_dm.Query_State() != kInsert)
        return;
    conexao().execute(QStringLiteral("DELETE FROM ZENTA_CRM.TEMP_ITEM_PEDIDO"));
    ClientDataSet *temp = m_dm.dataSet(QStringLiteral("CDS_TempItemPedido"));
    // The DELETE goes past the data set, so an open list is read again to stop showing the removed
    // rows; a closed one stays closed.
    if (temp->active()) {
        temp->close();
        temp->open();
    }
}

} // namespace order::item
