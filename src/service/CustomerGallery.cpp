/*
 * Finds one customer by query, then opens windows about that customer one after another and saves
 * a picture of each as a PNG in the given directory. The customer code and the entity id are read
 * once at the start and passed to the windows. Each group of windows has its own block, so it is
 * destroyed before the next is built, and the item gallery runs last on the same directory.
 */
#include "service/CustomerGallery.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "service/PedidoItemGallery.h"
#include "service/TF_TelemarketingDetalhesCliente.h"
#include "service/TF_TelemarketingLocalEntrega.h"
#include "service/TF_TelemarketingTelefoneEntidade.h"
#include "workbench/TF_Solicita_Alteracao_Credito.h"
#include "platform/ui/WindowPicture.h"

#include <QApplication>
#include <QDir>

#include <functional>

namespace {

// The customer shown: a store of a network with delivery places and the
// most telephones, or else the first customer.
const QString kCliente = QStringLiteral(
    "SELECT C.CODIGO_CLIENTE, C.ID_ENTIDADE\n"
    "  FROM ZENTA_FIN.CLIENTE C\n"
    " ORDER BY CASE WHEN C.CGC_MATRIZ IS NOT NULL THEN 0 ELSE 1 END,\n"
    "          CASE WHEN EXISTS (SELECT 1 FROM ZENTA_FIN.LOCAL_ENTREGA L\n"
    "                             WHERE L.CODIGO_CLIENTE = C.CODIGO_CLIENTE) THEN 0 ELSE 1 END,\n"
    "          (SELECT COUNT(*) FROM ZENTA_VEN.TELEFONE_ENTIDADE T WHERE T.ID_ENTIDADE = C.ID_ENTIDADE) DESC,\n"
    "          C.CODIGO_CLIENTE");

// Shown off screen (its show handler reads the data), then grabbed.
void grab(QWidget *window, const QString &dir, const QString &file, const std::function<void()> &show = {})
{
    // A window whose opening method takes arguments is opened by the callback; the others go
    // through showForPicture.
    if (show) {
        // Qt reads this attribute when the window is shown, so it has to be set before the
        // callback runs.
        window->setAttribute(Qt::WA_DontShowOnScreen);
        show();
        QApplication::processEvents();
    } else {
        platform::ui::showForPicture(window);
    }
    platform::ui::saveWindowPicture(window, QDir(dir).filePath(file));
    window->hide();
}

} // namespace

void renderCustomerGallery(const QString &dir)
{
    QDir().mkpath(dir);
    platform::data::Query cliente;
    cliente.setSql(kCliente);
    cliente.open();
    // Just the first row is read, so the ORDER BY decides the customer. Without a customer both
    // numbers are 0 and the windows are still opened with them.
    const double codigo = cliente.isEmpty() ? 0 : cliente.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    const double entidade = cliente.isEmpty() ? 0 : cliente.fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat();
    cliente.close();

    {
        TF_TelemarketingTelefoneEntidade contatos;
        grab(&contatos, dir, QStringLiteral("customer_contacts.png"),
             [&] { contatos.MostraContatos(entidade, true); });
    }
    {
        TF_TelemarketingDetalhesCliente detalhes;
        grab(&detalhes, dir, QStringLiteral("customer_details.png"), [&] { detalhes.MostraDetalhes(codigo, true); });
        // the first delivery place in its own window
        TF_TelemarketingLocalEntrega local(detalhes.DTS_LocalEntrega(), &detalhes);
        // Built on the data source of the details window, so that window is filled first. As the
        // later local variable it is also destroyed first.
        grab(&local, dir, QStringLiteral("delivery_place.png"));
        detalhes.CDS_Cliente()->close();
        detalhes.CDS_LocalEntrega()->close();
    }
    {
        TF_Solicita_Alteracao_Credito credito;
        credito.dadosCliente(codigo);
        grab(&credito, dir, QStringLiteral("credit_request.png"));
        credito.close();
    }
    renderPedidoItemGallery(dir);
}
