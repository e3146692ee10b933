#pragma once

#include <QDateTime>
#include <QVariant>

namespace platform::data {
class DataSet;
class Query;
} // namespace platform::data
class TDMTelemarketing;

// The price table's figures for one product of an order, as the database's
// price function returns them (Q_PPL_TABELA_PRECO of the data module). The
// item rules, the item dialog, the minimum-price column and "Calcular" all
// ask the function through here, so the arguments are built one way.
namespace order::preco {

// The arguments of the price function.
struct ConsultaPreco
{
    double sequencialTabelaPreco = 0;
    double sequencialProduto = 0;
    double codigoEmpresa = 0;
    double codigoCliente = 0;
    double sequencialCondicaoPagamento = 0; // already replaced by the cash condition when due
    QVariant dataEmissao;
    double sequencialLinha = 0;
    double sequencialRegiaoVenda = 0;
    double codigoRepresentante = 0;
    double idEspecieCobranca = 0;
    double idSecaoComercial = 0;
    double peso = 0;
    double quantidadePrevista = 0;
    double sequencialItemPedido = 0;
    double idCampanhaFifo = 0;
};

// The payment condition a price table is priced with: tables of type 'CA'
// and 'CO' use the installation's cash condition (CONDICAO_PAGAMENTO_VISTA of
// ZENTA.CONFIG_ZENTA) when one is set; every other table the order's own.
double condicaoPagamentoPreco(double sequencialTabelaPreco, double condicaoPedido);

// The arguments taken from the order row (CDS_Pedido): table, customer,
// payment condition (through condicaoPagamentoPreco), emission date, region,
// agent, species and commercial section. The product, line, company, weight,
// forecast quantity, item key and campaign are the caller's.
ConsultaPreco consultaDoPedido(const platform::data::DataSet &pedido);

// Binds the arguments to the data module's Q_PPL_TABELA_PRECO and opens it.
platform::data::Query &abrePrecoProduto(TDMTelemarketing &dm, const ConsultaPreco &consulta);

} // namespace order::preco
