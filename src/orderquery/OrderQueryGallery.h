#pragma once

#include <QString>

// Pictures of the order consultation and cancellation over the connected
// database: order_consultation.png (the open order with the most items)
// and order_cancellation.png, written to `dir`.
void renderOrderQueryGallery(const QString &dir);
