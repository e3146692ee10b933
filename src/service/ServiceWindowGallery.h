#pragma once

#include <QString>

// Pictures of the service window over a call of the connected database (the
// first customer of the queue's agent with a default price table): its
// catalogue tab (service_catalogue.png) and its order summary
// (service_order_summary.png), written to `dir`. Nothing is written to the
// database: the order of the picture is never stored.
void renderServiceWindowGallery(const QString &dir);
