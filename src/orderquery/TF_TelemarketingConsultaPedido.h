#pragma once

#include "framework/TCF_Single_Form7.h"

#include <memory>

namespace platform::data {
class Query;
}

// One existing sales order, read-only: header, situation, the customer's
// credit, items with their minimum prices, discounts, delivery, freight,
// observations, export data, the remittance customer and the distribution
// over the stores of the customer's network. Nothing is written.
//
// Caller: create it, set SEQUENCIAL_PEDIDO and CODIGO_EMPRESA of
// Q_DetalhesPedido() and open it, show the window modally and free it
// (ShowConsultaPedido does all that). The other datasets are opened when the
// window shows, for the order the header shows: an order the user may not
// see shows nothing at all.
class TF_TelemarketingConsultaPedido : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_TelemarketingConsultaPedido(QWidget *parent = nullptr);
    ~TF_TelemarketingConsultaPedido() override;

    platform::data::Query *Q_DetalhesPedido() const;

protected:
    void FormShow(QObject *Sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void atualizaCorSituacaoPedido();
    void Visualiza_Descontos();
    void Visualiza_LocalEntrega();
    void Visualiza_Exportacao();
    void ValidaIndiceDolar();
    void validaNumeroReservado();
    void GerenciaQtdeNegociadaPorPedido();
    void ItemPreenchePrecoMinimo();
    void mostraFolder();
    void Q_Item_PedidoAfterOpen();
    void Q_ItemDistribuicaoRedeAfterOpen();
    void Q_Credito_ClienteAfterOpen();
    void PageControl1Change();

    struct Private;
    std::unique_ptr<Private> d;
};

// Opens the consultation of an order of a company modally over `owner` and
// frees it when it closes.
void ShowConsultaPedido(QWidget *owner, double sequencialPedido, double codigoEmpresa);
