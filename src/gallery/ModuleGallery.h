#pragma once

#include <QString>

// Pictures of the whole module for developers (the host's
// TelemarketingRenderGallery): the base windows and shared controls, and
// with the module's connection open the shared windows over the data and the
// windows of every area: the workbench's call dialogs, the service window
// and its tool windows, the customer's windows, the profile, the order
// consultation and cancellation, and the card payment link with the payment
// history. It sits above
// every area; nothing in the module depends on it.
void renderModuleGallery(const QString &dir);
