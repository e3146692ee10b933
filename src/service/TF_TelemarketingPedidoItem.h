#pragma once

#include "framework/TCF_DetailGrid7.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform::data {
class DataSource;
}

// What the dialog reads from the service window that opens it.
struct ContextoPedidoItem
{
    double codigoEmpresa = 0;               // CODIGO_EMPRESA of the workbench's current company
    bool condicaoDescontoAcrescer = false;  // the service window's vCondicaoDescontoAcrescer is 1
    bool exibirQtdeNegociadaMixProduto = false; // vExibirQtdeNegociadaMixProduto
    std::function<void()> itemPreenchePrecoMinimo; // the window's ItemPreenchePrecoMinimo, run when the dialog closes (may be empty)
    // Makes the in-clause list 12 hold the products of the catalogue before
    // the product lookup reads it (may be empty).
    std::function<void()> preparaListaProdutos;
};

// The figures of the price function that decide the price proposed for an
// item's quantity.
struct PrecosPedidoItem
{
    double liberado = 0; // PRECO_LIBERADO: released by a supervisor
    double promocao = 0; // PRECO_PROMOCAO
    double minimo = 0;   // PRECO_MINIMO
    double tabela = 0;   // PRECO_TABELA
    double acordo = 0;   // PRECO_ACORDO
};

// The price proposed, every figure rounded to 4 places half away from zero:
// a released price; else the promotional price; else the minimum (the table
// price when there is no minimum). An agreement price replaces anything but
// a released price.
double precoPropostoPedidoItem(const PrecosPedidoItem &precos);

// "Detalhes Itens": one item of the order being taken, edited on the current
// row of the catalogue: the product, unit or weight, quantity, unit price,
// remarks, with the item total, the estimated weight and the stock available
// for sale. A new quantity asks the database's price function for its price,
// which is proposed and recorded as the item's minimum price in the working
// item list. The dialog writes no order data: the caller reads `gravar` and
// turns the confirmed catalogue row into an order item.
//
// Works on the global data module (DMTelemarketing): CDS_ConsultaPrecos (its
// current row is the item), CDS_Pedido, Q_PPL_TABELA_PRECO,
// Q_ParametrosVendas, CDS_Campanha and CDS_ItemPedidoEdicao.
class TF_TelemarketingPedidoItem : public TCF_DetailGrid7
{
    Q_OBJECT
public:
    explicit TF_TelemarketingPedidoItem(const ContextoPedidoItem &contexto, QWidget *parent = nullptr);
    ~TF_TelemarketingPedidoItem() override;

    // The row being edited (the catalogue's DTS_ConsultaPrecos) and the
    // names of its columns; set before showing.
    platform::data::DataSource *DS_TempItem = nullptr;
    QString FieldDescricao, FieldTipoMedida, FieldQuantidade, FieldValorUnitario, FieldValorTotal,
            FieldObservacoes, FieldCodigoProduto, FieldUnidadeEstoque, FieldPesoEstoque;
    // True when the operator confirmed the item (with a quantity and a unit
    // price above 0); false when the dialog was left any other way.
    bool gravar = false;

    // DS_TempItem and the column names as the service window gives them for
    // a row of its catalogue (DESCRICAO, UNIDADE_MEDIDA_PEDIDO, QUANTIDADE,
    // VALOR_UNITARIO, VALOR_TOTAL, OBSERVACAO_ITEM, CODIGO_PRODUTO,
    // QTDE_DISPONIVEL_PRODUCAO, PESO_DISPONIVEL_PRODUCAO).
    void editaLinhaCatalogo(platform::data::DataSource *catalogo);

    // product code editable (white, lookup enabled) or read-only (button face, lookup disabled)
    void setCodigoProdutoEditavel(bool editavel);
    // Reopens the stock query for the catalogue's current product.
    void AtualizarEstoqueVendas();
    // availability read by the last AtualizarEstoqueVendas (0 when the product has no stock row)
    double qtdeDisponivelProducao() const;
    double pesoDisponivelProducao() const;
    // Weight estimate and item total.
    void recalculaItem();
    // The price for the current quantity (recorded as the item's minimum).
    double buscaPrecoItem();
    // The product's weight per unit found by the last recalculaItem.
    double pesoMedio() const;

public Q_SLOTS:
    void done(int result) override;

protected:
    void FormShow(QObject *Sender) override;
    void B_SairClick(QObject *Sender) override;
    virtual void B_GravaClick(QObject *Sender);
    void keyPressEvent(QKeyEvent *event) override;

private:
    void edtQuantidadeEnter();
    void edtQuantidadeExit();
    void edtValorUnitarioExit();
    void edtCodigoProdutoExit();
    void dbmObservacoesExit();
    void rgTipoDeMedidaClick(int index);
    void aplicaFormatoQuantidade();

    struct Private;
    std::unique_ptr<Private> d;
};
