#pragma once

#include "framework/TCF_Single_Form7.h"

#include <memory>

// The card transaction history of one sales order, read-only: every link
// creation, payment query, void and link deletion recorded for it, with its
// dates, amount, payment status and the card network's reason; above it,
// the order's payment link (PainelLinkPagamento).
//
// Caller: create it, SetSequencialPedido with the order key, show it
// modally and release it (ShowHistoricoTransacaoPagamento does all that).
class TF_HistoricoTransacaoPagamentoCRM : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_HistoricoTransacaoPagamentoCRM(QWidget *parent = nullptr);
    ~TF_HistoricoTransacaoPagamentoCRM() override;

    void SetSequencialPedido(double ASequencialPedido);

protected:
    // Reads the history of the stored order.
    void FormShow(QObject *Sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The reason of the current row in a drop-down memo under its cell.
    void abreMotivo();

    struct Private;
    std::unique_ptr<Private> d;
};

// Shows the history of an order modally over `owner` and releases the window
// when it closes, also when showing it fails.
void ShowHistoricoTransacaoPagamento(QWidget *owner, double sequencialPedido);
