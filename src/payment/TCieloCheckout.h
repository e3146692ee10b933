#pragma once

#include <QObject>
#include <QString>

#include <memory>

// The card payment link of a sales order at the Cielo checkout service:
// creates the link for the order's pre-authorised amount, queries the payment
// made through it, voids the card transaction and deletes the link. Each step
// records its outcome on the order (card status) and in the order's card
// transaction history.
//
// Every operation takes the order key (SEQUENCIAL_PEDIDO as decimal text),
// gives back the service's answer in AJsonRetorno and returns "OK" or the
// message of the first failure; an ordinary failure is never thrown.
// Created for one operation and freed after it.
class TCieloCheckout : public QObject
{
    Q_OBJECT
public:
    explicit TCieloCheckout(QObject *parent = nullptr);
    ~TCieloCheckout() override;

    QString CriarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString ConsultarPagamentoIDLink(const QString &AIdPedido, QString &AJsonRetorno);
    QString CancelarTransacao(const QString &AIdPedido, QString &AJsonRetorno);
    QString ExcluirLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);

    // The text value of the first member named `value` (any letter case,
    // blanks around the name ignored) in a depth-first walk of the JSON text
    // in document order: objects are searched inside, arrays in their first
    // element only. Empty when nothing matches or the text is not an object.
    static QString getCamposJsonString(const QString &json, const QString &value);

    // The payment status code of the service's status text (0: unknown).
    static int codigoStatusPagamento(const QString &status);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
