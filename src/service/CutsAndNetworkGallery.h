#pragma once

#include <QString>

// Pictures of the service window's tool windows over the connected
// database: the invoiced sales of the product sold most often to one
// customer (product_purchases.png), the cuts list of the customer with the
// most pending cuts (product_cuts.png) and the store selection of a
// distributed order (network_stores.png), written to `dir`.
void renderCutsAndNetworkGallery(const QString &dir);
