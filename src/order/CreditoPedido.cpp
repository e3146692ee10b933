/*
 * Decides whether a telemarketing order may go on, given the customer's blocking history,
 * available credit and per-order limit. The figures live in datasets of the data module, which the
 * callers share: one group of functions closes and reopens them for the order at hand, another
 * copies their current rows into a FigurasCredito, and the decisions work on that copy alone.
 * Posting an item rereads everything, while finalisation reuses whatever is still open. The
 * category has to be read before the customer's limit, because its tolerance is a parameter of
 * that query.
 */
#include "order/CreditoPedido.h"

#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"

using namespace platform::data;
using platform::Decimal;

namespace order::credito {

namespace {

// The latest row of the customer's blocking history decides.
const QString kUltimoHistorico = QStringLiteral(R"SQL(
SELECT H.TIPO
  FROM ZENTA_FIN.HISTORICO_BLOQUEIO_CLIENTE H
 WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC
 FETCH FIRST 1 ROWS ONLY
)SQL");

// The other items of a new order: the working item list less the product
// being posted.
const QString kValorItensTemporarios = QStringLiteral(R"SQL(
SELECT NVL(SUM(T.VALOR_TOTAL), 0) VALOR_TOTAL
  FROM ZENTA_CRM.TEMP_ITEM_PEDIDO T
 WHERE T.SEQUENCIAL_PRODUTO <> :SEQUENCIAL_PRODUTO
)SQL");

// The other stored items of an order under alteration, valued as the ERP
// values them; cancelled items count nothing.
const QString kValorItensPedido = QStringLiteral(R"SQL(
SELECT NVL(SUM(ZENTA_VEN.PKG_ITEM_PEDIDO.VALOR_ITEM(I.TIPO_UNIDADE_MEDIDA,
                                                    NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA),
                                                    I.EXPEDIDO, I.QUANTIDADE, I.QUANTIDADE_PESO,
                                                    I.QUANTIDADE_EXPEDIDO, NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO),
                                                    I.VALOR_UNITARIO)), 0) VALOR_TOTAL
  FROM ZENTA_VEN.ITEM_PEDIDO I
 INNER JOIN ZENTA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
 WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND I.SEQUENCIAL_ITEM_PEDIDO <> :SEQUENCIAL_ITEM_PEDIDO
   AND NVL(I.ROTULO, ' ') <> 'CANCELADO'
)SQL");

// An empty dataset or an absent column gives 0, so callers need no check of their own before
// reading a figure.
Decimal decimalDe(const DataSet &ds, const QString &campo)
{
    if (ds.isEmpty())
        return {};
    const Field *f = ds.findField(campo);
    return f ? Decimal::fromVariant(f->value()) : Decimal();
}

// Only the value 1 counts as set; an empty dataset, an absent column or any other number reads as
// false.
bool flagDe(const DataSet &ds, const QString &campo)
{
    return !ds.isEmpty() && ds.findField(campo) && ds.fieldByName(campo).asInteger() == 1;
}

using Parametros = QList<QPair<QString, QVariant>>;

// Closes before assigning, so that the rows fetched by open() belong to the new parameter values.
// It is a template because both Query and ClientDataSet pass through it.
template <typename Conjunto> void reabre(Conjunto &ds, const Parametros &parametros)
{
    ds.close();
    for (const auto &[nome, valor] : parametros) {
        Param &p = ds.paramByName(nome);
        p.setValue(valor);
    }
    ds.open();
}

// A dataset that is already open keeps its rows and its old parameters, even when the ones given
// here differ.
template <typename Conjunto> void abreSeFechado(Conjunto &ds, const Parametros &parametros)
{
    if (!ds.active())
        reabre(ds, parametros);
}

// The per-order limit: the customer's, else the head office's. A branch
// that ignores its head office is held to its own limit only, as it is to
// its own credit.
Decimal limitePedido(TDMTelemarketing &dm)
{
    const ClientDataSet &proprio = *dm.dataSet(QStringLiteral("CDS_Credito_Cliente"));
    const Decimal cliente = decimalDe(proprio, QStringLiteral("LIMITE_PEDIDO"));
    // Zero stands for "no limit of its own". With 0 here and 500 at the head office the result is
    // 500; if the branch ignores its head office it stays 0, which the decisions take as no
    // per-order limit.
    if (!cliente.isZero() || flagDe(proprio, QStringLiteral("IGNORAR_LIMITE_CREDITO_MATRIZ")))
        return cliente;
    return decimalDe(*dm.dataSet(QStringLiteral("CDS_Credito_Rede")), QStringLiteral("LIMITE_PEDIDO"));
}

// Only reads: the category, limit and two credit datasets must have been opened by the caller. A
// missing category or limit row leaves its blocking flag false, and the decisions then refuse
// nothing.
FigurasCredito figurasAbertas(TDMTelemarketing &dm)
{
    const Query &categoria = *dm.query(QStringLiteral("Q_Categoria_Limite"));
    const Query &limite = *dm.query(QStringLiteral("Q_LimiteCliente"));
    FigurasCredito f;
    f.disponivel = decimalDe(limite, QStringLiteral("DISPONIVEL"));
    f.bloqueioLimite = flagDe(limite, QStringLiteral("BLOQUEIO_LIMITE"));
    f.bloqueioPorLimite = flagDe(categoria, QStringLiteral("BLOQUEIO_POR_LIMITE"));
    f.tolerancia = decimalDe(categoria, QStringLiteral("TOLERANCIA"));
    f.limitePedido = limitePedido(dm);
    return f;
}

// Turns a decision into the checks' answer, where true means accepted, and shows the box only on a
// refusal.
bool recusaComAviso(Recusa recusa, QWidget *parent)
{
    if (recusa == Recusa::Nenhuma)
        return true;
    // the box stays on top of the item dialog that is posting
    platform::ui::showMessage({.text = mensagem(recusa),
                               .title = kTituloAviso,
                               .icon = platform::ui::MessageIcon::Warning,
                               .stayOnTop = true},
                              parent);
    return false;
}

} // namespace

// A head office code made only of spaces counts as none, and only the value 1 makes the branch
// ignore its head office.
bool modoRede(const QString &cgcMatriz, int ignorarLimiteCreditoMatriz)
{
    return !cgcMatriz.trimmed().isEmpty() && ignorarLimiteCreditoMatriz != 1;
}

bool ultimoHistoricoBloqueado(double codigoCliente)
{
    Query q;
    q.setSql(kUltimoHistorico);
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente);
    q.open();
    return !q.isEmpty() && q.fieldByName(QStringLiteral("TIPO")).asString() == QLatin1String("B");
}

bool clienteBloqueado(double codigoCliente, const QString &tipoEspecie, QWidget *parent)
{
    // Tested first, so a card order costs no query on the history.
    if (tipoEspecie == kTipoCartao)
        return false;
    if (!ultimoHistoricoBloqueado(codigoCliente))
        return false;
    platform::ui::showError(kMensagemBloqueado, parent);
    return true;
}

QString mensagem(Recusa recusa)
{
    switch (recusa) {
    case Recusa::LimiteCredito: return kMensagemLimiteCredito;
    case Recusa::LimitePedido: return kMensagemLimitePedido;
    case Recusa::Nenhuma: break;
    }
    return {};
}

// Both flags must be set, the category's and the customer's, before any figure is compared. The
// available credit is tested first, so an order over both limits is refused with LimiteCredito.
Recusa avaliaItem(const FigurasCredito &figuras, const Decimal &valorPedido, const QString &tipoEspecie)
{
    if (!figuras.bloqueioPorLimite || !figuras.bloqueioLimite || tipoEspecie == kTipoCartao)
        return Recusa::Nenhuma;
    // Comparing whole cents makes the boundary exact: with 100.00 available, an order of 100.00
    // passes and one of 100.01 is refused.
    const qint64 valor = valorPedido.toCents();
    if (valor > figuras.disponivel.toCents())
        return Recusa::LimiteCredito;
    // A per-order limit of 0 or less is no limit, so it must not be compared with the order.
    if (figuras.limitePedido.toCents() > 0 && valor > figuras.limitePedido.toCents())
        return Recusa::LimitePedido;
    return Recusa::Nenhuma;
}

// Leaves the available credit out: with 100 available and a per-order limit of 300, an order of
// 250 passes here although avaliaItem would refuse it.
Recusa avaliaFinalizacao(const FigurasCredito &figuras, const Decimal &valorPedido, const QString &tipoEspecie)
{
    if (!figuras.bloqueioPorLimite || !figuras.bloqueioLimite || tipoEspecie == kTipoCartao)
        return Recusa::Nenhuma;
    if (figuras.limitePedido.toCents() > 0 && valorPedido.toCents() > figuras.limitePedido.toCents())
        return Recusa::LimitePedido;
    return Recusa::Nenhuma;
}

// Besides returning the tolerance, this leaves Q_Categoria_Limite open on the given category, and
// figurasAbertas later takes the blocking flag from that same row.
Decimal toleranciaCategoria(TDMTelemarketing &dm, double sequencialCategoria)
{
    Query &categoria = *dm.query(QStringLiteral("Q_Categoria_Limite"));
    reabre(categoria, {{QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), sequencialCategoria}});
    return decimalDe(categoria, QStringLiteral("TOLERANCIA"));
}

FigurasCredito lerFiguras(TDMTelemarketing &dm, const PedidoCredito &pedido)
{
    // Must come first: the tolerance is a parameter of Q_LimiteCliente below, and the category row
    // stays open for figurasAbertas.
    const Decimal tolerancia = toleranciaCategoria(dm, pedido.sequencialCategoria);
    reabre(*dm.query(QStringLiteral("Q_LimiteCliente")), {{QStringLiteral("CLIENTE"), pedido.codigoCliente},
                                                          {QStringLiteral("SEQUENCIAL_PEDIDO"), pedido.sequencialPedido},
                                                          {QStringLiteral("TOLERANCIA"), tolerancia.toDouble()}});
    const Parametros credito = {{QStringLiteral("CODIGO_CLIENTE"), pedido.codigoCliente},
                                                     {QStringLiteral("SEQUENCIAL_PEDIDO"), pedido.sequencialPedido},
                                                     {QStringLiteral("CODIGO_EMPRESA"), pedido.codigoEmpresa}};
    reabre(*dm.dataSet(QStringLiteral("CDS_Credito_Cliente")), credito);
    reabre(*dm.dataSet(QStringLiteral("CDS_Credito_Rede")), credito);
    return figurasAbertas(dm);
}

bool verificaCreditoItem(TDMTelemarketing &dm, const PedidoCredito &pedido, QWidget *parent)
{
    const FigurasCredito figuras = lerFiguras(dm, pedido);
    return recusaComAviso(avaliaItem(figuras, pedido.valorPedido, pedido.tipoEspecie), parent);
}

// Datasets still open from an item check are judged as they stand, so changes made in the database
// since then are not seen; only the order value comes fresh from the caller.
bool verificaLimiteFinalizacao(TDMTelemarketing &dm, const PedidoCredito &pedido, QWidget *parent)
{
    const Parametros credito = {{QStringLiteral("CODIGO_CLIENTE"), pedido.codigoCliente},
                                                     {QStringLiteral("SEQUENCIAL_PEDIDO"), pedido.sequencialPedido},
                                                     {QStringLiteral("CODIGO_EMPRESA"), pedido.codigoEmpresa}};
    abreSeFechado(*dm.dataSet(QStringLiteral("CDS_Credito_Cliente")), credito);
    abreSeFechado(*dm.dataSet(QStringLiteral("CDS_Credito_Rede")), credito);
    Query &categoria = *dm.query(QStringLiteral("Q_Categoria_Limite"));
    abreSeFechado(categoria, {{QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), pedido.sequencialCategoria}});
    Query &limite = *dm.query(QStringLiteral("Q_LimiteCliente"));
    // The limit query cannot be opened without a tolerance, so the category is read again for this
    // order, even if it was already open on another one. The customer's blocking flag comes from
    // this query, which is why finalisation needs it too.
    if (!limite.active()) {
        const Decimal tolerancia = toleranciaCategoria(dm, pedido.sequencialCategoria);
        reabre(limite, {{QStringLiteral("CLIENTE"), pedido.codigoCliente},
                        {QStringLiteral("SEQUENCIAL_PEDIDO"), pedido.sequencialPedido},
                        {QStringLiteral("TOLERANCIA"), tolerancia.toDouble()}});
    }
    return recusaComAviso(avaliaFinalizacao(figurasAbertas(dm), pedido.valorPedido, pedido.tipoEspecie), parent);
}

// Example for "Edit": with stored items of 30 and 20, posting the second one at 25 gives 30 + 25 =
// 55, because its old value is left out of the sum.
Decimal valorPedidoComItem(const QString &queryState, double sequencialPedido, double sequencialProduto,
                           double sequencialItemPedido, const Decimal &valorItem)
{
    Query q;
    // Any state other than "Edit" takes the working list, where the order and item keys are not
    // used and every line of the product being posted is left out.
    if (queryState == QLatin1String("Edit")) {
        q.setSql(kValorItensPedido);
        q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
        q.paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setAsFloat(sequencialItemPedido);
    } else {
        q.setSql(kValorItensTemporarios);
        q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setAsFloat(sequencialProduto);
    }
    q.open();
    // Both statements are a SUM without grouping, wrapped in NVL, so there is always one row and
    // an order with no other items gives 0 plus the new item.
    return Decimal::fromVariant(q.fieldByName(QStringLiteral("VALOR_TOTAL")).value()) + valorItem;
}

PainelCredito atualizaCreditoCliente(TDMTelemarketing &dm, double codigoCliente, double codigoEmpresa,
                                     const QString &cgcMatriz)
{
    const Parametros clienteEmpresa = {{QStringLiteral("CODIGO_CLIENTE"), codigoCliente},
                                                            {QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}};
    ClientDataSet &cliente = *dm.dataSet(QStringLiteral("CDS_Cliente"));
    abreSeFechado(cliente, clienteEmpresa);
    PainelCredito painel;
    // Without a customer row the flag keeps its default of 0, so a filled head office code alone
    // then selects the network's figures.
    if (!cliente.isEmpty())
        painel.ignorarLimiteCreditoMatriz = cliente.fieldByName(QStringLiteral("IGNORAR_LIMITE_CREDITO_MATRIZ")).asInteger();
    painel.modoRede = modoRede(cgcMatriz, painel.ignorarLimiteCreditoMatriz);
    // Both financial datasets are reopened whatever the mode, so the window can show either one;
    // unlike the customer's row, they are never reused, because an item change may have altered
    // them.
    reabre(*dm.dataSet(QStringLiteral("CDS_Financeiro")), clienteEmpresa);
    reabre(*dm.dataSet(QStringLiteral("CDS_FinanceiroRede")), clienteEmpresa);
    return painel;
}

} // namespace order::credito
