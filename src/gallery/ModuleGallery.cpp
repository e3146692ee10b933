/*
 * Draws the module's pictures into one folder, handing the same path to the renderer of each area
 * in turn.
 */
#include "gallery/ModuleGallery.h"

#include "connection/TGlobal_Library.h"
#include "framework/Gallery.h"
#include "orderquery/OrderQueryGallery.h"
#include "payment/PaymentGallery.h"
#include "service/CustomerGallery.h"
#include "service/CutsAndNetworkGallery.h"
#include "service/ProfileGallery.h"
#include "service/ServiceWindowGallery.h"
#include "workbench/SchedulingGallery.h"

#include <QDir>

void renderModuleGallery(const QString &dir)
{
    QDir().mkpath(dir);
    renderFrameworkGallery(dir);
    // Without an open connection the call ends here, with the framework pictures already rendered
    // and no error raised.
    if (!DBXConnection().isOpen())
        return;
    renderDataGallery(dir);
    renderPaymentGallery(dir);
    renderCustomerGallery(dir);
    renderCutsAndNetworkGallery(dir);
    renderOrderQueryGallery(dir);
    renderSchedulingGallery(dir);
    renderProfileGallery(dir);
    renderServiceWindowGallery(dir);
}
