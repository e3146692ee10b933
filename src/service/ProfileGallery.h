#pragma once

#include <QString>

// Pictures of the customer profile window over a branch of the largest store
// network of the connected database: profile_credit.png (credit data and
// the latest purchases), profile_titles.png (receivable titles),
// profile_graph_value.png, profile_graph_weight.png and
// profile_graph_products.png (the three graphs), written to `dir`.
void renderProfileGallery(const QString &dir);
