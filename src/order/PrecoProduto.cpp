/*
 * Turns an order row into the arguments of the price query and runs that query on the data
 * module's shared dataset. The order supplies most arguments, the caller adds the product-specific
 * ones to the returned structure, and only then should the query be opened. The payment condition
 * takes a detour through a small lookup, because some price tables are priced with the cash
 * condition instead of the order's.
 */
#include "order/PrecoProduto.h"

#include "order/TDMTelemarketing.h"
#include "platform/data/Query.h"

using namespace platform::data;

namespace order::preco {

namespace {

// The configuration used is the row with the lowest ID_CONFIG. The outer join still returns the
// price table when there is no configuration row, with a null cash condition.
const QString kTipoTabelaCondicaoVista = QStringLiteral(R"SQL(
SELECT T.TIPO_PRECO, C.CONDICAO_PAGAMENTO_VISTA
  FROM ZENTA_VEN.TABELA_PRECO T
  LEFT JOIN ZENTA.CONFIG_ZENTA C ON C.ID_CONFIG = (SELECT MIN(C2.ID_CONFIG) FROM ZENTA.CONFIG_ZENTA C2)
 WHERE T.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
)SQL");

// A column the dataset lacks reads as 0 instead of failing.
double numero(const DataSet &ds, const char *campo)
{
    const Field *f = ds.findField(QLatin1String(campo));
    return f ? f->asFloat() : 0;
}

} // namespace

double condicaoPagamentoPreco(double sequencialTabelaPreco, double condicaoPedido)
{
    Query q;
    q.setSql(kTipoTabelaCondicaoVista);
    q.paramByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setValue(sequencialTabelaPreco);
    q.open();
    // No such price table, for instance a key of 0 on an order without one: the order's condition
    // stands.
    if (q.isEmpty())
        return condicaoPedido;
    const QString tipo = q.fieldByName(QStringLiteral("TIPO_PRECO")).asString();
    const Field &vista = q.fieldByName(QStringLiteral("CONDICAO_PAGAMENTO_VISTA"));
    if ((tipo == QLatin1String("CA") || tipo == QLatin1String("CO")) && !vista.isNull())
        return vista.asFloat();
    return condicaoPedido;
}

ConsultaPreco consultaDoPedido(const DataSet &pedido)
{
    ConsultaPreco c;
    c.sequencialTabelaPreco = numero(pedido, "SEQUENCIAL_TABELA_PRECO");
    c.codigoCliente = numero(pedido, "CODIGO_CLIENTE");
    // The price table must already be in the structure, as it decides whether the order's own
    // condition is kept.
    c.sequencialCondicaoPagamento =
        condicaoPagamentoPreco(c.sequencialTabelaPreco, numero(pedido, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
    c.dataEmissao = pedido.fieldByName(QStringLiteral("DATA_EMISSAO")).value();
    c.sequencialRegiaoVenda = numero(pedido, "SEQUENCIAL_REGIAO_VENDA");
    c.codigoRepresentante = numero(pedido, "CODIGO_REPRESENTANTE");
    c.idEspecieCobranca = numero(pedido, "ID_ESPECIE_COBRANCA");
    c.idSecaoComercial = numero(pedido, "ID_SECAO_COMERCIAL");
    return c;
}

Query &abrePrecoProduto(TDMTelemarketing &dm, const ConsultaPreco &c)
{
    // This is the data module's own query, not a copy: the returned reference shows the rows of
    // the latest call, so read the figures before asking for another product.
    Query &q = *dm.query(QStringLiteral("Q_PPL_TABELA_PRECO"));
    // Closed before binding so that the open below runs with the new arguments instead of keeping
    // the rows of an earlier product. Arguments the caller left alone are bound with their
    // defaults, 0 for the numeric ones.
    q.close();
    q.paramByName(QStringLiteral("SEQ_TABELA_PRECO")).setValue(c.sequencialTabelaPreco);
    q.paramByName(QStringLiteral("SEQ_PRODUTO")).setValue(c.sequencialProduto);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(c.codigoEmpresa);
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setValue(c.codigoCliente);
    q.paramByName(QStringLiteral("SEQ_CONDICAO_PAGAMENTO")).setValue(c.sequencialCondicaoPagamento);
    q.paramByName(QStringLiteral("DATA")).setValue(c.dataEmissao);
    q.paramByName(QStringLiteral("SEQUENCIAL_LINHA")).setValue(c.sequencialLinha);
    q.paramByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).setValue(c.sequencialRegiaoVenda);
    q.paramByName(QStringLiteral("CODIGO_REPRESENTANTE")).setValue(c.codigoRepresentante);
    q.paramByName(QStringLiteral("SEQ_ESPECIE_COBRANCA")).setValue(c.idEspecieCobranca);
    q.paramByName(QStringLiteral("ID_SECAO_COMERCIAL")).setValue(c.idSecaoComercial);
    q.paramByName(QStringLiteral("PESO")).setValue(c.peso);
    q.paramByName(QStringLiteral("QUANTIDADE_PREVISTA")).setValue(c.quantidadePrevista);
    q.paramByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setValue(c.sequencialItemPedido);
    q.paramByName(QStringLiteral("ID_CAMPANHA_FIFO")).setValue(c.idCampanhaFifo);
    q.open();
    return q;
}

} // namespace order::preco
