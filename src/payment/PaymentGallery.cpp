/*
 * Renders the payment link panel and the card history window to PNG files, using orders picked
 * from the connected database. Each picture starts with a statement whose first row names the
 * order, and the widget then loads that order itself. A link picture is skipped when its statement
 * finds nothing.
 */
#include "payment/PaymentGallery.h"

#include "framework/Gallery.h"
#include "payment/PainelLinkPagamento.h"
#include "payment/TF_HistoricoTransacaoPagamentoCRM.h"
#include "platform/data/Query.h"

#include <QDir>

namespace {

// The first order of the statement, 0 when none.
double primeiroPedido(const QString &sql)
{
    // Only the first row is used, so the ORDER BY of the statement decides which order is
    // pictured.
    platform::data::Query q;
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
}

void renderLink(double pedido, const QString &dir, const QString &file)
{
    // Zero is what primeiroPedido returns for an empty result; no file is written then.
    if (pedido <= 0)
        return;
    PainelLinkPagamento painel;
    painel.resize(560, painel.sizeHint().height());
    painel.carrega(pedido);
    saveGalleryPicture(&painel, dir, file);
}

} // namespace

void renderPaymentGallery(const QString &dir)
{
    // Creates missing parent directories too, and has to come before the first picture is saved.
    QDir().mkpath(dir);
    renderLink(primeiroPedido(QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO FROM ZENTA_VEN.PEDIDO P\n"
                                             " WHERE P.URL_LINK IS NOT NULL AND P.CARTAO_SITUACAO = 'P'\n"
                                             " ORDER BY P.DATA_EMISSAO DESC, P.SEQUENCIAL_PEDIDO")),
               dir, QStringLiteral("payment_link.png"));
    renderLink(primeiroPedido(QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO FROM ZENTA_VEN.PEDIDO P\n"
                                             "  JOIN ZENTA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
                                             " WHERE E.TIPO = 'CT' AND E.TIPO_INTEGRACAO_API = 1 AND P.FECHADO = 1\n"
                                             "   AND P.CARTAO_SITUACAO IS NULL AND P.URL_LINK IS NULL\n"
                                             " ORDER BY P.SEQUENCIAL_PEDIDO")),
               dir, QStringLiteral("payment_link_waiting.png"));

    // Unlike the link pictures, this one is saved even without a matching order: the window then
    // gets 0.
    TF_HistoricoTransacaoPagamentoCRM historico;
    historico.SetSequencialPedido(primeiroPedido(
        QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM ZENTA_VEN.HISTORICO_TRANSACAO_CARTAO"
                       " GROUP BY SEQUENCIAL_PEDIDO ORDER BY COUNT(*) DESC, SEQUENCIAL_PEDIDO")));
    saveGalleryPicture(&historico, dir, QStringLiteral("payment_history.png"));
}
