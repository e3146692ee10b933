/*
 * Takes pictures of the order screens by showing each real window over the connected database,
 * letting it draw and saving what it shows as a PNG. Each window lives in its own block, so it is
 * destroyed before the next one is built. The two order windows share one order key, picked by a
 * query in between; without such an order only the first picture is written.
 */
#include "orderquery/OrderQueryGallery.h"

#include "orderquery/TF_TelemarketingConsultaPedido.h"
#include "orderquery/TF_TelemarketingPedidoCancelamento.h"
#include "connection/U_ZENTA7.h"
#include "platform/data/Query.h"
#include "workbench/MinhasVendas.h"
#include "platform/ui/WindowPicture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScreen>

namespace {

// Shown off screen (its show handler reads the data), then grabbed.
void grab(QWidget *window, const QString &dir, const QString &file)
{
    platform::ui::showForPicture(window);
    // The events posted by the show are handled first, or the picture could miss pending layout
    // and painting.
    QApplication::processEvents();
    platform::ui::saveWindowPicture(window, QDir(dir).filePath(file));
    window->hide();
}

} // namespace

void renderOrderQueryGallery(const QString &dir)
{
    QDir().mkpath(dir);

    // The workbench's "Minhas Vendas" tab with this month's orders.
    {
        MinhasVendas pagina;
        // the room the workbench's tab gives it on the agent's screen
        pagina.resize(pagina.screen()->availableGeometry().size().boundedTo(QSize(1366, 640)));
        platform::ui::showForPicture(&pagina);
        pagina.prepara(RetornaDataServidor().date(), RetornaEmpresa());
        pagina.PageControl1Change(true);
        if (auto *periodo = pagina.findChild<QComboBox *>(QStringLiteral("cmbPeriodo"))) {
            // setCurrentIndex does not emit activated, which Qt keeps for the user's own choice,
            // so the signal is sent by hand to make the page react.
            periodo->setCurrentIndex(4);
            Q_EMIT periodo->activated(4);
        }
        grab(&pagina, dir, QStringLiteral("my_sales.png"));
    }
    platform::data::Query pedido;
    pedido.setSql(QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_EMPRESA FROM ZENTA_VEN.PEDIDO P\n"
                                 " WHERE P.SITUACAO = 'E'\n"
                                 " ORDER BY (SELECT COUNT(*) FROM ZENTA_VEN.ITEM_PEDIDO I\n"
                                 "            WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) DESC, P.SEQUENCIAL_PEDIDO"));
    pedido.open();
    if (pedido.isEmpty())
        return;
    const double sequencial = pedido.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    const double empresa = pedido.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    pedido.close();

    {
        TF_TelemarketingConsultaPedido consulta;
        platform::data::Query *q = consulta.Q_DetalhesPedido();
        // FormShow opens this query only when it is closed, so the keys are bound and the query
        // opened before the window is shown.
        q->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencial);
        q->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
        q->open();
        grab(&consulta, dir, QStringLiteral("order_consultation.png"));
    }
    {
        TF_TelemarketingPedidoCancelamento cancelamento;
        cancelamento.pedido = sequencial;
        grab(&cancelamento, dir, QStringLiteral("order_cancellation.png"));
    }
}
