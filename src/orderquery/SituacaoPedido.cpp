/*
 * Maps a situation text to its display colour by exact, case-sensitive comparison, first match
 * first.
 */
#include "orderquery/SituacaoPedido.h"

QColor corSituacaoPedido(const QString &situacao)
{
    if (situacao == u"Pendente")
        return QColor(30, 144, 255);
    if (situacao == u"Incompleto")
        return Qt::red;
    if (situacao == QStringLiteral("Em Expedição"))
        return QColor(60, 179, 113);
    if (situacao == u"Expedido")
        return QColor(0, 128, 0);
    if (situacao == u"Aprovado")
        return Qt::blue;
    if (situacao == u"Cancelado")
        return QColor(140, 0, 140);
    if (situacao == u"Faturado")
        return QColor(128, 128, 128);
    if (situacao == u"Reprovado")
        return QColor(255, 111, 40);
    // Also reached by the empty text that the consultation window passes when it has no order.
    return Qt::black;
}
