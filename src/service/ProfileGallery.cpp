/*
 * Saves pictures of the customer profile window, loaded with a customer the database query picks.
 * The window is shown first, then its pages are selected one after another and each is written as
 * a PNG into the given directory. Every picture depends on the page indexes set before it.
 */
#include "service/ProfileGallery.h"

#include "connection/U_ZENTA7.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "service/PerfilCliente.h"
#include "service/TF_TelemarketingPerfilCliente.h"
#include "platform/ui/WindowPicture.h"

#include <QApplication>
#include <QDir>

void renderProfileGallery(const QString &dir)
{
    QDir().mkpath(dir);
    platform::data::Query rede;
    // Only branches count, so a head office with five beats one with three; ties go to the lowest
    // CGC_MATRIZ, and MAX takes the branch with the highest code.
    rede.setSql(QStringLiteral("SELECT MAX(C.CODIGO_CLIENTE) CODIGO_CLIENTE, C.CGC_MATRIZ FROM ZENTA_FIN.CLIENTE C\n"
                               " WHERE C.CGC_MATRIZ IS NOT NULL AND C.CGC <> C.CGC_MATRIZ\n"
                               " GROUP BY C.CGC_MATRIZ ORDER BY COUNT(*) DESC, C.CGC_MATRIZ"));
    rede.open();
    // Without any branch customer, the directory exists but no picture is written.
    if (rede.isEmpty())
        return;
    const double cliente = rede.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    const QString matriz = rede.fieldByName(QStringLiteral("CGC_MATRIZ")).asString();
    rede.close();
    const QString cgc = RetornaValorCampo(QStringLiteral("ZENTA_FIN.CLIENTE"), QStringLiteral("CGC"),
                                          QStringLiteral("CODIGO_CLIENTE"), cliente)
                            .toString();

    TF_TelemarketingPerfilCliente janela;
    janela.carregaPerfil(10, cgc, matriz, RetornaEmpresa().toDouble(), cliente);
    platform::ui::showForPicture(&janela);
    QApplication::processEvents();
    const auto salva = [&](const char *arquivo) {
        // Pending events run first so the page just selected is painted before the capture.
        QApplication::processEvents();
        platform::ui::saveWindowPicture(&janela, QDir(dir).filePath(QLatin1String(arquivo)));
    };
    PerfilCliente *perfil = janela.perfil();
    salva("profile_credit.png");
    perfil->PageControl1()->setCurrentIndex(1);
    salva("profile_titles.png");
    perfil->PageControl1()->setCurrentIndex(0);
    perfil->PageControlDetalhePerfil()->setCurrentIndex(1);
    const char *graficos[] = {"profile_graph_value.png", "profile_graph_weight.png", "profile_graph_products.png"};
    for (int i = 0; i < 3; ++i) {
        perfil->PageControlGraficos()->setCurrentIndex(i);
        // Must follow both page selections, since it fills only the graph page then active.
        perfil->exibeGraficos();
        salva(graficos[i]);
    }
    janela.hide();
}
