#pragma once

#include <QString>

// Pictures of the customer's own windows over a customer of the connected
// database (one of a store network with delivery places and the most
// telephones): customer_contacts.png, customer_details.png,
// delivery_place.png and credit_request.png, and the item detail dialog
// (item_detail.png), written to `dir`.
void renderCustomerGallery(const QString &dir);
