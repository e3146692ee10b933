#pragma once

#include "framework/TCF_Single_Form7.h"

#include <memory>

// Cancels one sales order with a reason. A card payment link the order has
// at the checkout service is settled first (the payment voided, the link
// deleted), and only then is the order cancelled in the database.
//
// Caller: ask the operator to confirm, create the dialog, set `pedido`,
// show it modally, release it and reload its order list
// (ShowPedidoCancelamento does the middle part).
class TF_TelemarketingPedidoCancelamento : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_TelemarketingPedidoCancelamento(QWidget *parent = nullptr);
    ~TF_TelemarketingPedidoCancelamento() override;

    // Key (SEQUENCIAL_PEDIDO) of the order to cancel.
    double pedido = 0;

    // "&Confirmar": checks the reason and the user's permission, settles the
    // payment link and cancels the order; the dialog closes with mrOk once
    // the order is cancelled.
    void btnConfirmaClick();

protected:
    void FormShow(QObject *Sender) override;

private:
    // Settles the order's card payment link; false when the order must not
    // be cancelled (the operator has been told why). Failures of the service
    // are raised.
    bool liquidaLinkPagamento(const QString &idPedido);

    struct Private;
    std::unique_ptr<Private> d;
};

// Shows the cancellation dialog of an order modally over `owner` and
// releases it; true when the order was cancelled.
bool ShowPedidoCancelamento(QWidget *owner, double pedido);

// The card payment of an order settled before the order is cancelled: the
// payment voided at the service when it was made, the link deleted when it
// exists. True when there is nothing (left) to settle; false, after a
// warning, for a card order whose species is not integrated with the
// service (the order must not be cancelled). A failure of the service is
// thrown with its text.
bool liquidaLinkPagamentoPedido(double pedido, QWidget *parent = nullptr);
