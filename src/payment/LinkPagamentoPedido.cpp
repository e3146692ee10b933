/*
 * Reads the card payment link stored for an order, asks the payment client to create a missing
 * one, and turns codes and error texts into words for the operator. Creation depends on the
 * reading: only an order found to be waiting for its link reaches the client. Failures leave as
 * DatabaseError with one common prefix, whose carriage return textoParaOperador later turns into a
 * line break.
 */
#include "payment/LinkPagamentoPedido.h"

#include "connection/TGlobal_Library.h"
#include "payment/LinkPagamentoStatements.h"
#include "payment/TCieloCheckout.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/net/Json.h"

using platform::data::DatabaseError;
using platform::data::Query;

namespace payment {

namespace {

const QString kErroCielo = QStringLiteral("Erro ao comunicar com a Cielo \r");

} // namespace

QString descricaoCartaoSituacao(const QString &cartaoSituacao)
{
    const QString c = cartaoSituacao.trimmed();
    if (c == u"P")
        return QStringLiteral("Aguardando Aprovação Financeira");
    if (c == u"A")
        return QStringLiteral("Financeiro Aprovado");
    if (c == u"R")
        return QStringLiteral("Financeiro Reprovado");
    if (c == u"C")
        return QStringLiteral("Aprovação Cancelado");
    return {};
}

LinkPagamentoPedido leLinkPagamento(double sequencialPedido)
{
    LinkPagamentoPedido link;
    link.sequencialPedido = sequencialPedido;
    Query q;
    q.setSql(sql::LinkPagamentoPedido);
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    q.open();
    // An unknown order keeps the defaults, so aguardaLink is false and no link is created for it.
    if (q.isEmpty())
        return link;
    link.encontrado = true;
    link.fechado = q.currentFloat(QStringLiteral("FECHADO")) == 1;
    link.cartaoIntegrado = q.currentText(QStringLiteral("TIPO_ESPECIE")) == u"CT"
                           && q.currentFloat(QStringLiteral("TIPO_INTEGRACAO_API")) == 1;
    link.cartaoSituacao = q.currentText(QStringLiteral("CARTAO_SITUACAO")).trimmed();
    link.idLink = q.currentText(QStringLiteral("ID_LINK")).trimmed();
    link.urlLink = q.currentText(QStringLiteral("URL_LINK")).trimmed();
    const auto &vigencia = q.fieldByName(QStringLiteral("VIGENCIA_LINK"));
    if (!vigencia.isNull())
        link.vigencia = vigencia.asDateTime();
    return link;
}

void geraLinkPagamento(double sequencialPedido)
{
    try {
        if (!leLinkPagamento(sequencialPedido).aguardaLink())
            return;
        // Checked only once a link is really due, so other orders pass even with a transaction
        // open.
        if (DBXConnection().inTransaction())
            throw DatabaseError(QStringLiteral("Há gravações pendentes no pedido."));
        TCieloCheckout cielo;
        QString retorno;
        // Fixed notation with no decimals: by default QString::number would write 1234567 as
        // "1.23457e+06", which is no usable key.
        const QString resultado = cielo.CriarLinkPagamento(QString::number(sequencialPedido, 'f', 0), retorno);
        if (resultado != u"OK")
            throw DatabaseError(resultado);
    } catch (const DatabaseError &e) {
        throw DatabaseError(kErroCielo + e.message());
    } catch (const std::exception &e) {
        throw DatabaseError(kErroCielo + QString::fromUtf8(e.what()));
    }
}

QString textoParaOperador(const QString &texto)
{
    QString saida = texto;
    // the client's error text: a JSON object with "errorCode", "status" and
    // "message", wherever it sits in the text
    const qsizetype inicio = saida.indexOf(u'{');
    if (inicio >= 0) {
        // If the text does not parse, is no object or has no message, it stays whole, so no error
        // is lost. "Erro {"message":"Expirado"}" becomes "Erro Expirado".
        const auto json = platform::net::JsonValue::parse(saida.mid(inicio).toUtf8());
        const QString mensagem = json && json->isObject() ? json->text(QStringLiteral("message")).trimmed() : QString();
        if (!mensagem.isEmpty())
            saida = saida.left(inicio) + mensagem;
    }
    // Pairs go first, or each "\r\n" would become two breaks. The blank before a break is dropped
    // last: "Cielo \rX" turns into "Cielo \nX", then "Cielo\nX".
    saida.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    saida.replace(u'\r', u'\n');
    saida.replace(QStringLiteral(" \n"), QStringLiteral("\n"));
    return saida.trimmed();
}

} // namespace payment
