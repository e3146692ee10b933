/*
 * Renders the workbench and its scheduling dialogs to PNG files, using one customer picked from
 * the database. A query supplies the customer, its schedule and its agent; these values are copied
 * out, and each window is then built in its own block, loaded, shown, saved and destroyed before
 * the next one. Loading comes before showing, as the show handlers read the data.
 */
#include "workbench/SchedulingGallery.h"

#include "connection/U_ZENTA7.h"
#include "platform/data/Query.h"
#include "service/TF_TelemarketingFinalizar.h"
#include "workbench/TF_AgendamentoTelemarketing.h"
#include "workbench/TF_Telemarketing.h"
#include "workbench/TF_TelemarketingAgendamentos.h"
#include "workbench/TF_TelemarketingDiaCompra.h"
#include "platform/ui/WindowPicture.h"

#include <QApplication>
#include <QDir>

#include <functional>

namespace {

// The customer shown: one with a future schedule not served yet, purchase
// days and the most telephones.
const QString kCliente = QStringLiteral(
    "SELECT A.ID_AGENDA_CALLCENTER, A.CODIGO_CLIENTE, A.ID_AGENTE_VENDAS, C.NOME_FANTAZIA, R.NOME_FANTASIA AGENTE\n"
    "  FROM ZENTA_CRM.AGENDA_CALLCENTER A\n"
    "  JOIN ZENTA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = A.CODIGO_CLIENTE\n"
    "  LEFT JOIN ZENTA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = A.ID_AGENTE_VENDAS\n"
    " WHERE A.DATA_AGENDA >= SYSDATE\n"
    "   AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "   AND NOT EXISTS (SELECT 1 FROM ZENTA_CRM.ATENDIMENTO_CALLCENTER T\n"
    "                    WHERE T.ID_AGENDA_CALLCENTER = A.ID_AGENDA_CALLCENTER)\n"
    " ORDER BY C.COMPRA_SEG + C.COMPRA_TER + C.COMPRA_QUA + C.COMPRA_QUI + C.COMPRA_SEX + C.COMPRA_SAB DESC,\n"
    "          (SELECT COUNT(*) FROM ZENTA_VEN.TELEFONE_ENTIDADE E WHERE E.ID_ENTIDADE = C.ID_ENTIDADE) DESC,\n"
    "          A.DATA_AGENDA, A.ID_AGENDA_CALLCENTER");

// Shown off screen (its show handler reads the data), then grabbed.
void grab(QWidget *window, const QString &dir, const QString &file, const std::function<void()> &preparo = {})
{
    platform::ui::showForPicture(window);
    // Lets the events of the showing run first, so that `preparo` works on a window that has
    // already loaded.
    QApplication::processEvents();
    if (preparo)
        preparo();
    // A second pass delivers the repaints and other events `preparo` may have caused, which the
    // picture would otherwise lack.
    QApplication::processEvents();
    platform::ui::saveWindowPicture(window, QDir(dir).filePath(file));
    window->hide();
}

} // namespace

// Without a matching customer it returns after creating the directory and writes no picture at
// all, not even of the workbench, which does not need the customer.
void renderSchedulingGallery(const QString &dir)
{
    QDir().mkpath(dir);
    platform::data::Query cliente;
    cliente.setSql(kCliente);
    // The same company is used again for the list of future schedules below.
    cliente.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(RetornaEmpresa().toLongLong());
    cliente.open();
    if (cliente.isEmpty())
        return;
    // Reads the query's current row, which after opening is the first, so the ORDER BY decides
    // which customer is shown. It must not be used after the query is closed.
    const auto campo = [&cliente](const char *nome) { return cliente.fieldByName(QString::fromLatin1(nome)).value(); };
    const double agenda = campo("ID_AGENDA_CALLCENTER").toDouble();
    const double codigo = campo("CODIGO_CLIENTE").toDouble();
    const double agente = campo("ID_AGENTE_VENDAS").toDouble();
    const QString nome = campo("NOME_FANTAZIA").toString();
    // The agent comes through a LEFT JOIN: a schedule without a matching one gives an empty name
    // here.
    const QString nomeAgente = campo("AGENTE").toString();
    cliente.close();

    {
        TF_AgendamentoTelemarketing dialogo;
        dialogo.carregaAgendamento(agenda, codigo, nome, agente, nomeAgente);
        grab(&dialogo, dir, QStringLiteral("schedule_dialog.png"));
    }
    {
        TF_TelemarketingDiaCompra dialogo;
        dialogo.carregaDiaCompra(codigo);
        grab(&dialogo, dir, QStringLiteral("purchase_days.png"));
    }
    {
        TF_TelemarketingAgendamentos janela;
        janela.consultaAgendamentos(RetornaEmpresa().toDouble(), 0);
        janela.setMostraNomeFantasia(true);
        // Sized before it is shown, so the picture is taken at these dimensions.
        janela.resize(1000, 520);
        grab(&janela, dir, QStringLiteral("future_schedules.png"));
    }
    {
        // the workbench itself, on this week's queue
        TF_Telemarketing workbench;
        grab(&workbench, dir, QStringLiteral("workbench.png"));
    }
    {
        // at the end of a call: the sales types first, with the next call
        TF_Telemarketing workbench;
        // This workbench is never shown itself; it carries the customer and agent and supplies the
        // dialog. They are set before the dialog is requested, and the dialog's own fields before
        // grab() shows it. The workbench has to stay alive until the picture is saved.
        workbench.codigo_cliente = codigo;
        workbench.codigoRepresentante = agente;
        TF_TelemarketingFinalizar *dialogo = workbench.F_TelemarketingFinalizar();
        dialogo->finalizar = true;
        dialogo->sequencial_pedido = 0;
        grab(dialogo, dir, QStringLiteral("occurrence_dialog.png"));
    }
}
