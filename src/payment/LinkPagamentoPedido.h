#pragma once

#include <QDateTime>
#include <QString>

// The card payment link of a sales order: what the database holds of it,
// and its creation for a closed card order, one path for the end of a call
// and for the operator's "Gerar Link" afterwards.
namespace payment {

struct LinkPagamentoPedido
{
    double sequencialPedido = 0;
    bool encontrado = false;      // the order exists
    bool fechado = false;         // FECHADO = 1
    bool cartaoIntegrado = false; // species of charge "CT" paid through the link service
    QString cartaoSituacao;       // CARTAO_SITUACAO, trimmed
    QString idLink;
    QString urlLink;              // the link's short address
    QDateTime vigencia;           // end of the authorisation period; null when not recorded

    bool temLink() const { return !urlLink.isEmpty(); }
    // A closed card order whose link was never created (the service failed
    // when the call ended): it waits for "Gerar Link".
    bool aguardaLink() const { return encontrado && cartaoIntegrado && fechado && cartaoSituacao.isEmpty() && !temLink(); }
};

// The words of a card situation (CARTAO_SITUACAO) as the order windows
// show them; empty for no situation.
QString descricaoCartaoSituacao(const QString &cartaoSituacao);

// The order's link as stored, on the module's connection.
LinkPagamentoPedido leLinkPagamento(double sequencialPedido);

// Creates the payment link of a closed card order that waits for one
// (aguardaLink); any other order is left as it is. The payment client
// writes the order and its history on a connection of its own, so nothing
// of the order may be pending on the module's: that is refused. A failure
// throws a DatabaseError "Erro ao comunicar com a Cielo \r" and the reason;
// the order then still waits for its link.
void geraLinkPagamento(double sequencialPedido);

// A result or error text of the payment client as the operator reads it: an
// error text of the client (a JSON object) is replaced by its "message",
// carriage returns become line breaks.
QString textoParaOperador(const QString &texto);

} // namespace payment
