#include "gallery/ModuleGallery.h"

#include "connection/TGlobal_Library.h"
#include "framework/Gallery.h"
#include "orderquery/OrderQueryGallery.h"
#include "payment/TF_HistoricoTransacaoPagamentoCRM.h"
#include "platform/data/Query.h"
#include "service/CustomerGallery.h"
#include "service/CutsAndNetworkGallery.h"
#include "service/ProfileGallery.h"
#include "service/ServiceWindowGallery.h"
#include "workbench/SchedulingGallery.h"

#include <QApplication>
#include <QDir>

namespace {

// The card transaction history of the order with the most rows.
void renderPaymentHistory(const QString &dir)
{
    platform::data::Query pedido(&DBXConnection());
    pedido.setSql(QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM ZENTA_VEN.HISTORICO_TRANSACAO_CARTAO"
                                 " GROUP BY SEQUENCIAL_PEDIDO ORDER BY COUNT(*) DESC, SEQUENCIAL_PEDIDO"));
    pedido.open();
    TF_HistoricoTransacaoPagamentoCRM form;
    form.SetSequencialPedido(pedido.isEmpty() ? 0 : pedido.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat());
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    QApplication::processEvents();
    form.grab().save(QDir(dir).filePath(QStringLiteral("payment_history.png")));
    form.hide();
}

} // namespace

void renderModuleGallery(const QString &dir)
{
    QDir().mkpath(dir);
    renderFrameworkGallery(dir);
    if (!DBXConnection().isOpen())
        return;
    renderDataGallery(dir);
    renderPaymentHistory(dir);
    renderCustomerGallery(dir);
    renderCutsAndNetworkGallery(dir);
    renderOrderQueryGallery(dir);
    renderSchedulingGallery(dir);
    renderProfileGallery(dir);
    renderServiceWindowGallery(dir);
}
