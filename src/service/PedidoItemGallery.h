#pragma once

#include <QString>

// A picture of the item detail dialog (item_detail.png in `dir`) on a
// product of the catalogue of the newest order of the connection's company
// (none while a service window has the data module),
// with a quantity and its table price.
void renderPedidoItemGallery(const QString &dir);
