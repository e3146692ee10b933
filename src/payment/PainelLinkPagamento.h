#pragma once

#include <QWidget>

namespace payment {
struct LinkPagamentoPedido;
}

#include <memory>

// The card payment link of one sales order, for the operator to give it to
// the customer on the phone or by message: its short address with "Copiar"
// (to the clipboard), a QR code of the address, the end of its
// authorisation period and "Consultar", which asks the payment service for
// the state of the link's payment and shows the answer. A closed card order
// whose link was never created (the service failed when the call ended)
// shows "Aguardando geração do link." with "Gerar Link", which creates it as
// the end of the call does. Any other order (not paid by card link, or a
// card order still open: its link comes when it is closed) shows nothing:
// the part hides itself.
//
// Reads the order from the database (carrega); the windows that show it
// place it and load it with their order.
class PainelLinkPagamento : public QWidget
{
    Q_OBJECT
public:
    explicit PainelLinkPagamento(QWidget *parent = nullptr);
    ~PainelLinkPagamento() override;

    // Shows the link of the order as stored; the last answer is cleared.
    void carrega(double sequencialPedido);
    double sequencialPedido() const;
    // The order's link as last read (after every action of the operator).
    const payment::LinkPagamentoPedido &link() const;

    // The text under the link: the service's answer, what was copied, or why
    // an action failed.
    QString resposta() const;

Q_SIGNALS:
    // The order's card situation or its history may have been written (a
    // link created, a payment recorded by a query): what the window shows of
    // them should be read again.
    void situacaoAlterada(double sequencialPedido);

private:
    void mostra();
    void copiar();
    void consultar();
    void gerarLink();
    void mostraResposta(const QString &texto, bool falha);

    struct Private;
    std::unique_ptr<Private> d;
};
