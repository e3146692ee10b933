#pragma once

#include <QString>

// Pictures of the card payment link over the connected database, written to
// `dir`: payment_link.png (the link of the newest card order that has one:
// its address, QR code and validity), payment_link_waiting.png (a closed card
// order still waiting for its link, with "Gerar Link"; not written when the
// database has none) and payment_history.png (the history window of the
// order with the most card transactions, its link above the list). Nothing
// is asked of the payment service and nothing is written.
void renderPaymentGallery(const QString &dir);
