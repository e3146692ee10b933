#pragma once

#include <QColor>
#include <QString>

// The colour an order's situation text ("Pendente", "Incompleto", "Em
// Expedição", ...) is shown in, wherever orders are listed or consulted;
// black for any other text.
QColor corSituacaoPedido(const QString &situacao);
