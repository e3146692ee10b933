/*
 * Lists future schedules that have no service record yet, in a read-only grid filtered by company
 * and by agent. The constructor declares one parameterised dataset, links it to the grid through a
 * source and a model, and builds the columns from a static table. consultaAgendamentos then sets
 * the two parameters, reopens the dataset and returns the row count, so the caller can decide
 * whether the window is worth showing. setMostraNomeFantasia switches between the two customer
 * name columns. Closing the window closes the dataset, so the rows last only until then.
 */
#include "workbench/TF_TelemarketingAgendamentos.h"

#include "connection/TGlobal_Library.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/ui/GridView.h"

#include "ui_TF_TelemarketingAgendamentos.h"

#include <QCloseEvent>

using namespace platform::data;
using platform::ui::GridColumn;
using platform::ui::GridView;

namespace {

// A parameter of 0 switches its filter off. The agent filter looks at the customer's active links,
// not at the agent stored in the schedule: a schedule booked under agent 7 also appears for agent
// 9 when 9 is linked to that customer. SYSDATE carries the time, so a schedule for 09:00 today has
// left the list by 10:00. The LEFT JOIN keeps schedules without an agent, and the telephone falls
// back to the customer's own when the schedule has none.
const QString Q_Agentamentos = QStringLiteral(
    "SELECT a.data_agenda,\n"
    "       TO_CHAR(a.data_agenda, 'hh24:mi:ss') hora_agenda,\n"
    "       a.codigo_cliente,\n"
    "       c.nome_fantazia nome_fantasia_cliente,\n"
    "       c.razao_social razao_social_cliente,\n"
    "       c.cgc,\n"
    "       NVL(a.telefone, c.fone) telefone,\n"
    "       a.nome_contato,\n"
    "       a.data_agenda data_agenda_ordenacao,\n"
    "       a.id_agenda_callcenter,\n"
    "       a.id_agente_vendas id_agente_agenda,\n"
    "       r.nome_fantasia nome_agente_agenda\n"
    "  FROM zenta_crm.agenda_callcenter a\n"
    "  JOIN zenta_fin.cliente c ON c.codigo_cliente = a.codigo_cliente\n"
    "  LEFT JOIN zenta_fin.representante r ON r.codigo_representante = a.id_agente_vendas\n"
    " WHERE a.data_agenda >= SYSDATE\n"
    "   AND (a.codigo_empresa = :codigo_empresa OR :codigo_empresa = 0)\n"
    "   AND NOT EXISTS (SELECT 1 FROM zenta_crm.atendimento_callcenter t\n"
    "                    WHERE t.id_agenda_callcenter = a.id_agenda_callcenter)\n"
    "   AND (:codigo_representante = 0\n"
    "        OR EXISTS (SELECT 1 FROM zenta_fin.cliente_representante cr\n"
    "                    WHERE cr.codigo_cliente = a.codigo_cliente\n"
    "                      AND cr.codigo_representante = :codigo_representante\n"
    "                      AND cr.data_exclusao IS NULL))\n"
    " ORDER BY data_agenda_ordenacao, a.codigo_cliente");

// One row of the column table the constructor walks through. campo must name a field of
// Q_Agentamentos, and banda is the index of a band, counted in the order of the addBand calls.
struct Coluna
{
    const char *campo;
    const char *titulo;
    int banda;
    int largura;
    // Left out in most rows of the table; a null format makes the constructor skip
    // setDisplayFormat for that column.
    const char *formato = nullptr;
};
// The columns are added in this order. Only bands 0 and 1 exist, so a row with another band needs
// one more addBand call before the loop. DATA_AGENDA and HORA_AGENDA come from the same database
// column, once as a date and once as text with the time.
const Coluna kColunas[] = {
    {"DATA_AGENDA", "Data", 0, 80, "dd/mm/yyyy"},
    {"HORA_AGENDA", "Hora", 0, 60},
    {"CODIGO_CLIENTE", "Cliente", 1, 60},
    {"NOME_FANTASIA_CLIENTE", "Nome Fantasia", 1, 220},
    {"RAZAO_SOCIAL_CLIENTE", "Razão Social", 1, 240},
    {"CGC", "CNPJ", 1, 120},
    {"TELEFONE", "Telefone", 1, 110},
    {"NOME_CONTATO", "Contato", 1, 110},
};

} // namespace

// The dataset is declared and the model created with the window as owner, so neither is deleted by
// hand here.
struct TF_TelemarketingAgendamentos::Private
{
    Ui::TF_TelemarketingAgendamentos ui;
    DeclaredDataSet agentamentos;
    DataSetModel *model = nullptr;
};

// The steps depend on each other: the form is set up before its grid is used, the dataset is
// declared before the model that reads its source, and the bands and columns exist before one is
// looked up by name.
TF_TelemarketingAgendamentos::TF_TelemarketingAgendamentos(QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_TelemarketingAgendamentos"));
    QWidget *form = setUpForm(d->ui);
    setBorderStyle(BorderStyle::Sizeable);
    resize(form->width(), form->height() + 50);

    d->agentamentos = declare(this, {.name = QStringLiteral("Agentamentos"),
                                     .sql = Q_Agentamentos,
                                     .sourcePrefix = QStringLiteral("DTS_")});
    // Both parameters get their type here, before a value is first assigned, and it matches the
    // setAsFloat calls in consultaAgendamentos.
    for (const char *p : {"codigo_empresa", "codigo_representante"})
        d->agentamentos.dataSet->paramByName(QString::fromLatin1(p)).setDataType(FieldType::Float);
    d->model = new DataSetModel(d->agentamentos.source, this);

    GridView *g = d->ui.cxGridAgendamentosDBBandedTableView1;
    g->setModel(d->model);
    g->setReadOnly(true);
    g->setRowSelect(true);
    // Without a library instance the grid simply keeps its own style.
    if (TGlobal_Library *lib = TGlobal_Library::instance())
        g->applyStyleSheet(lib->Default2());
    // The order fixes the band numbers used in kColunas: this one becomes 0, for date and time,
    // and the untitled one after it becomes 1, for the customer data.
    g->addBand(QStringLiteral("Agendamento"), -1);
    g->addBand(QString(), -1);
    // Field names are plain ASCII, but the titles hold accented letters such as in "Razão Social",
    // so they must be read as UTF-8; fromLatin1 would garble them.
    for (const Coluna &c : kColunas) {
        GridColumn *coluna = g->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.banda);
        coluna->setObjectName(QStringLiteral("col") + QString::fromLatin1(c.campo));
        coluna->setWidth(c.largura);
        if (c.formato)
            coluna->setDisplayFormat(QString::fromLatin1(c.formato));
    }
    // The row count in the footer hangs on this column, which the loop above must already have
    // added under exactly this name.
    g->column(QStringLiteral("NOME_FANTASIA_CLIENTE"))->setSummary(platform::ui::SummaryKind::Count, QStringLiteral("0"));
    g->setFooterVisible(true);
}

TF_TelemarketingAgendamentos::~TF_TelemarketingAgendamentos() = default;

// Runs the query again on each call, so one window can be asked several times with other filters.
// For example, (3, 0) lists the open schedules of company 3 for every customer, while (0, 12)
// lists those of every company for the customers linked to agent 12. A result of 0 means that
// nothing matched.
int TF_TelemarketingAgendamentos::consultaAgendamentos(double codigoEmpresa, double codigoRepresentante)
{
    ClientDataSet *cds = d->agentamentos.dataSet;
    // The dataset may still be open from an earlier call; closing it first lets open run the query
    // with the new values.
    cds->close();
    cds->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(codigoEmpresa);
    cds->paramByName(QStringLiteral("codigo_representante")).setAsFloat(codigoRepresentante);
    cds->open();
    return cds->recordCount();
}

// Exactly one of the two name columns is visible after this call. Only the visibility changes:
// both fields stay in the dataset, so it can be called before or after the query.
void TF_TelemarketingAgendamentos::setMostraNomeFantasia(bool mostra)
{
    GridView *g = d->ui.cxGridAgendamentosDBBandedTableView1;
    g->column(QStringLiteral("NOME_FANTASIA_CLIENTE"))->setVisible(mostra);
    g->column(QStringLiteral("RAZAO_SOCIAL_CLIENTE"))->setVisible(!mostra);
}

// The rows are released before the base class handles the event. Showing the window again
// therefore needs a new consultaAgendamentos call first, or the grid has no open dataset behind
// it.
void TF_TelemarketingAgendamentos::closeEvent(QCloseEvent *event)
{
    d->agentamentos.dataSet->close();
    TCF_Single_Form7::closeEvent(event);
}
