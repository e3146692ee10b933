#pragma once

#include "platform/Decimal.h"

#include <QString>
#include <QVariant>

#include <optional>

class QWidget;
namespace platform::data {
class DataSet;
} // namespace platform::data

// The price rules of an order item, run when the service window posts an
// item: the product must be released on the table, a FIFO campaign's price
// is a floor, an agreement's (or a released) price is a floor, and under the
// price-table control the base table, the minimum and the maximum prices
// bound the unit price. Every comparison is on exact decimals: r(x) rounds
// to 4 places (half away from zero), t(x) truncates to 4 places.
namespace order::preco {

inline const QString kTituloAviso = QStringLiteral(".:Aviso:.");
inline const QString kMensagemNaoLiberado = QStringLiteral("Este produto não está liberado na tabela de preço ! ");

// One row of Q_PPL_TABELA_PRECO (missing/null numbers are 0).
struct FigurasPreco
{
    int vendaLiberada = 0;
    platform::Decimal precoTabela, precoMinimo, precoMinimoTabela, precoMaximo, precoLiberado, precoAcordo,
        precoPromocao, precoFifo, precoBase;
    double tabelaPrecoBase = 0; // 0: no base table
    QString numeroTabelaBase;
    bool produtoNaTabelaBase = false; // SEQUENCIAL_PRODUTO_BASE not empty
    QVariant pesoMinimoNegociado;
    static FigurasPreco de(const platform::data::DataSet &pplTabelaPreco); // current row
};

// The item being posted.
struct ItemPreco
{
    QString codigoProduto;
    QString descricao;
    platform::Decimal valorUnitario;
    double idCampanhaFifo = 0;
};

// The settings and the order's state the rules depend on.
struct ContextoRegrasPreco
{
    bool itemAbaixoTabela = false;         // ITEM_PEDIDO_ABAIXO_TABELA of Q_ParametrosVendas not 0
    bool utilizaTabelaPreco = false;       // ValidaTabelaPreco()
    bool condicaoDescontoAcrescer = false; // the order's CONDICAO_DESCONTO_ACRESCER is 1
    bool campanhaSelecionada = false;      // current CDS_Campanha row has ID_CAMPANHA_FIFO not empty and not 0
};

// The outcome of the rules for one item.
struct DecisaoPreco
{
    bool aceito = true;
    QString mensagem; // the refusal text, exact
    // a warning dialog, or the always-on-top ".:Aviso:." box of the maximum price
    enum class Caixa { Aviso, AvisoSempreVisivel } caixa = Caixa::Aviso;
    bool focoUnitario = false; // focus the "Unitário" column of the item grid
    // What the rules write into the item, refused or not (a rule may copy a
    // value before refusing).
    std::optional<platform::Decimal> valorUnitarioTabela, valorUnitarioMinimo;
    std::optional<QVariant> pesoMinimoNegociado;
};

// The rules, in order: released product, FIFO campaign floor; then one of
// below-table sales (only the table price recorded), the agreement floor, or
// the price-table control (base table, minimum, then maximum). Without the
// agreement and the control only the first three apply. A selected campaign
// lifts the minimum and maximum refusals, never the FIFO floor nor a product
// missing from the base table.
DecisaoPreco avaliaRegrasPreco(const FigurasPreco &figuras, const ItemPreco &item, const ContextoRegrasPreco &contexto);

// The maximum-price check on values already rounded to 4 places: nothing for
// a price of 0, a price within the maximum, a product without a maximum
// (0 or less) or under a selected campaign; otherwise the maximum is the
// ceiling, or the released price when there is one.
DecisaoPreco validaPrecoMaximo(const platform::Decimal &maximo, const platform::Decimal &liberado,
                               const platform::Decimal &preco, const ItemPreco &item, bool campanhaSelecionada);

// UTILIZA_TABELA_PRECO of ZENTA.CONFIG_ZENTA is 1; false when null or
// otherwise, and false (the control off) when it cannot be read. The read
// never disturbs a transaction in progress on the connection.
bool ValidaTabelaPreco();

// Applies a decision to the item row in edit (VALOR_UNITARIO_TABELA,
// VALOR_UNITARIO_MINIMO, PESO_MINIMO_NEGOCIADO, each when the decision sets
// it and the row has the column) and, when refused, shows the box and
// returns false. Focusing the "Unitário" column is the caller's.
bool aplicaDecisaoPreco(const DecisaoPreco &decisao, platform::data::DataSet &item, QWidget *parent = nullptr);

} // namespace order::preco
