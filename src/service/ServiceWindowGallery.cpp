#include "service/ServiceWindowGallery.h"

#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "workbench/TF_Telemarketing.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>

namespace {

// A customer with an agent and a default price table, the one with the most
// invoiced products first (its catalogue has last purchases to show).
const QString kCliente = QStringLiteral(R"SQL(
SELECT CR.CODIGO_CLIENTE, CR.CODIGO_REPRESENTANTE
  FROM ZENTA_FIN.CLIENTE_REPRESENTANTE CR
 INNER JOIN ZENTA_FIN.CLIENTE_TABELA_PRECO CT ON CT.CODIGO_CLIENTE = CR.CODIGO_CLIENTE AND CT.PADRAO = 1
 ORDER BY (SELECT COUNT(*) FROM ZENTA_VEN.PEDIDO P
            WHERE P.CODIGO_CLIENTE = CR.CODIGO_CLIENTE AND P.SITUACAO = 'F') DESC, CR.CODIGO_CLIENTE
 FETCH FIRST 1 ROWS ONLY
)SQL");

} // namespace

void renderServiceWindowGallery(const QString &dir)
{
    QDir().mkpath(dir);
    platform::data::Query cliente;
    cliente.setSql(kCliente);
    cliente.open();
    if (cliente.isEmpty())
        return;
    TF_Telemarketing workbench;
    workbench.codigo_cliente = cliente.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    workbench.codigoRepresentante = cliente.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat();
    cliente.close();

    TF_TelemarketingAtendimento janela(workbench);
    // the picture's call ends without a question and without an occurrence
    janela.encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
    janela.setQueryState(QStringLiteral("Insert"), 0);
    janela.setAttribute(Qt::WA_DontShowOnScreen);
    janela.setWindowState(Qt::WindowNoState);
    janela.resize(1366, 768);
    janela.show();
    QApplication::processEvents();
    janela.grab().save(QDir(dir).filePath(QStringLiteral("service_catalogue.png")));
    if (auto *abas = janela.findChild<QTabWidget *>(QStringLiteral("PageControl1"))) {
        abas->setCurrentWidget(janela.findChild<QWidget *>(QStringLiteral("tabResumoPedido")));
        QApplication::processEvents();
        janela.grab().save(QDir(dir).filePath(QStringLiteral("service_order_summary.png")));
    }
    janela.close();
}
