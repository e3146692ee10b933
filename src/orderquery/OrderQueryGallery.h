#pragma once

#include <QString>

// Pictures of the operator's orders over the connected database:
// my_sales.png (the workbench's "Minhas Vendas" tab with this month's
// orders), order_consultation.png (the open order with the most items) and
// order_cancellation.png, written to `dir`.
void renderOrderQueryGallery(const QString &dir);
