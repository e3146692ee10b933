/*
 * Edits one row of AGENDA_CALLCENTER, a customer's next call, in a modal window whose boxes are
 * bound to a client dataset. carregaAgendamento keeps the customer and agent in Private, opens the
 * row or inserts a new one, and fills the contact and telephone lists. The dataset's events carry
 * the saving: BeforePost checks the row, AfterPost sends it to the database, and the buttons
 * follow insert, edit, cancel and post. The values in Private must be set before insert(), because
 * AfterInsert copies them into the row. On closing, the dataset's state decides whether the row is
 * dropped, saved or left alone.
 */
#include "workbench/TF_AgendamentoTelemarketing.h"

#include "connection/U_ZENTA7.h"
#include "framework/TztPesquisa.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include "ui_TF_AgendamentoTelemarketing.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QValidator>

using namespace platform::data;
using platform::ui::MessageIcon;

namespace {

// Company and customer are inner joins, so a schedule without either gives no row. Agent and
// occurrence type are left joins: a schedule that lacks them still opens, with their descriptions
// null.
const QString Q_Agenda = QStringLiteral(
    "SELECT /*PROG# 7503*/ A.*, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, R.RAZAO_SOCIAL RAZAO_SOCIAL_AGENTE,\n"
    "       T.DESCRICAO TIPO_OCORRENCIA,\n"
    "       CASE WHEN A.DATA_AGENDA >= SYSDATE THEN 1 ELSE 0 END ALTERAR\n"
    "  FROM ZENTA_CRM.AGENDA_CALLCENTER A\n"
    "  JOIN ZENTA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = A.CODIGO_EMPRESA\n"
    "  JOIN ZENTA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = A.CODIGO_CLIENTE\n"
    "  LEFT JOIN ZENTA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = A.ID_AGENTE_VENDAS\n"
    "  LEFT JOIN ZENTA_CRM.TIPO_OCORRENCIA T ON T.ID_TIPO_OCORRENCIA = A.ID_TIPO_OCORRENCIA\n"
    " WHERE A.ID_AGENDA_CALLCENTER = :ID_AGENDA_CALLCENTER");

// Whether a schedule was served (a service record points at it).
const QString Q_AgendaAtendida = QStringLiteral(
    "SELECT /*PROG# 7503*/ COUNT(*) QTDE FROM ZENTA_CRM.ATENDIMENTO_CALLCENTER\n"
    " WHERE ID_AGENDA_CALLCENTER = :ID_AGENDA_CALLCENTER");

// The contact list has no table of its own; it gathers the names used in earlier schedules, in
// service records and in the entity's own record. UNION also removes duplicates, so a name found
// in all three sources is listed once.
const QString Q_Contato = QStringLiteral(
    "SELECT /*PROG# 7504*/ A.NOME_CONTATO FROM ZENTA_CRM.AGENDA_CALLCENTER A\n"
    " WHERE A.CODIGO_CLIENTE = :CODIGO_CLIENTE AND A.NOME_CONTATO IS NOT NULL\n"
    "UNION\n"
    "SELECT T.NOME_CONTATO FROM ZENTA_CRM.ATENDIMENTO_CALLCENTER T\n"
    " WHERE T.CODIGO_CLIENTE = :CODIGO_CLIENTE AND T.NOME_CONTATO IS NOT NULL\n"
    "UNION\n"
    "SELECT E.CONTATO FROM ZENTA_VEN.ENTIDADE E\n"
    " WHERE E.CODIGO_ENTIDADE = :CODIGO_CLIENTE AND E.CONTATO IS NOT NULL\n"
    " ORDER BY 1");

// Numbers from TELEFONE_ENTIDADE are built as text: DDD 11 with number 40001234 gives
// "(11)40001234". The DDI stands in when there is no DDD, and with neither the result starts with
// "()". DISTINCT works on number and type together, so a number stored as both Comercial and
// Recado comes back twice; carregaTelefones drops the second.
const QString Q_Telefones = QStringLiteral(
    "SELECT /*PROG# 7504*/ DISTINCT X.TELEFONE, X.TIPO FROM (\n"
    "SELECT '(' || NVL(NVL(TO_CHAR(T.DDD), TO_CHAR(T.DDI)), '') || ')' || TO_CHAR(T.NUMERO_TELEFONE) TELEFONE,\n"
    "       CASE T.TIPO_TELEFONE WHEN 'PR' THEN 'Principal' WHEN 'CO' THEN 'Comercial' WHEN 'RS' THEN 'Residencial'\n"
    "                            WHEN 'CE' THEN 'Celular' WHEN 'OU' THEN 'Outros' WHEN 'RC' THEN 'Recado'\n"
    "                            WHEN 'FX' THEN 'Fax' END TIPO\n"
    "  FROM ZENTA_VEN.TELEFONE_ENTIDADE T\n"
    "  JOIN ZENTA_FIN.CLIENTE C ON C.ID_ENTIDADE = T.ID_ENTIDADE\n"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
    "UNION\n"
    "SELECT E.FONE, 'Principal' FROM ZENTA_VEN.ENTIDADE E\n"
    " WHERE E.CODIGO_ENTIDADE = :CODIGO_CLIENTE AND E.FONE IS NOT NULL\n"
    "UNION\n"
    "SELECT C.FONE, 'Principal' FROM ZENTA_FIN.CLIENTE C\n"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND C.FONE IS NOT NULL\n"
    "UNION\n"
    "SELECT C.FONE_COBRANCA, 'Principal' FROM ZENTA_FIN.CLIENTE C\n"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND C.FONE_COBRANCA IS NOT NULL\n"
    ") X ORDER BY 1");

// The date is worked out by a database function from the occurrence type and the customer.
// Selecting from dual gives one row, so the caller tests the value for null and not the result for
// emptiness.
const QString Q_RetornaDataAgendamento = QStringLiteral(
    "SELECT zenta_crm.pkg_historico_ocorrencia.retorna_data_agendamento(:id_tipo_ocorrencia, :codigo_cliente) data_agenda"
    "  FROM dual");

// The three searches share one column order, code first and description second. The lookup setup
// in the constructor refers to these columns by position, so a column added in front would shift
// what lands in the boxes.
const char *const kPesquisaCliente = "SELECT /*PROG# 7504*/ C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\"\n"
                                     "  FROM ZENTA_FIN.CLIENTE C\n"
                                     " ORDER BY C.RAZAO_SOCIAL";
// Lists just the agents linked to one customer. CODIGO_CLIENTE is filled by the OnParam handler of
// ztPesquisa2 in the constructor.
const char *const kPesquisaAgente = "SELECT /*PROG# 7504*/ R.CODIGO_REPRESENTANTE \"Código\", R.RAZAO_SOCIAL \"Razão Social\"\n"
                                    "  FROM ZENTA_FIN.REPRESENTANTE R\n"
                                    "  JOIN ZENTA_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
                                    " WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
                                    " ORDER BY R.RAZAO_SOCIAL";
// Offers just the types that require a schedule (EXIGE_AGENDAMENTO = 1). This limits the search
// list; validaAgendamento checks that a type is present, not that it carries this mark.
const char *const kPesquisaTipo = "SELECT /*PROG# 7504*/ T.ID_TIPO_OCORRENCIA \"Código\", T.DESCRICAO \"Descrição\"\n"
                                  "  FROM ZENTA_CRM.TIPO_OCORRENCIA T\n"
                                  " WHERE T.EXIGE_AGENDAMENTO = 1\n"
                                  " ORDER BY T.DESCRICAO";

// What is typed into a combo goes in capitals.
class Maiusculas : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Qt hands the text over by reference and puts a changed version back into the box.
        // Returning Acceptable for whatever comes in means that no keystroke is refused, just
        // converted.
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

struct TF_AgendamentoTelemarketing::Private
{
    Ui::TF_AgendamentoTelemarketing ui;
    DeclaredDataSet agenda;
    // Customer and agent as given to carregaAgendamento. AfterInsert copies the four values into a
    // new row, and codigoCliente also feeds the telephone list and the proposed date.
    double codigoCliente = 0;
    double codigoRepresentante = 0;
    QString nomeCliente;
    QString nomeRepresentante;
    platform::ui::SpeedButton *b_gravar = nullptr;
    platform::ui::SpeedButton *b_cancelar = nullptr;

    ClientDataSet *CDS_Agenda() const { return agenda.dataSet; }
    // True for a new row as well as for a changed one. closeEvent needs to tell these two apart
    // and therefore looks at state() instead.
    bool editando() const
    {
        return CDS_Agenda()->isEditing();
    }
};

TF_AgendamentoTelemarketing::TF_AgendamentoTelemarketing(QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_AgendamentoTelemarketing"));
    QWidget *form = setUpForm(d->ui);
    resize(form->width(), form->height() + 60); // the tool bar above the form

    d->b_gravar = addToolButton(QStringLiteral("b_gravar"), QStringLiteral("&Gravar"),
                                QStringLiteral("Gravar o Agendamento"), glyph(QStringLiteral("Grava")));
    d->b_cancelar = addToolButton(QStringLiteral("b_cancelar"), QStringLiteral("&Cancelar"),
                                  QStringLiteral("Cancelar o Agendamento"), glyph(QStringLiteral("Cancela")));
    // The handlers can throw, for instance when the dataset refuses an edit, and Qt does not
    // support exceptions leaving a slot. Each click therefore runs inside runGuarded.
    connect(d->b_gravar, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(this, [this] { b_gravarClick(); }); });
    connect(d->b_cancelar, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(this, [this] { b_cancelarClick(); }); });

    // The row is written back by its key ID_AGENDA_CALLCENTER, which AfterInsert has to fill
    // before the post. The four names under fieldFlags come from joins or a CASE in Q_Agenda, not
    // from the table being written.
    d->agenda = declare(this, {
        .name = QStringLiteral("Agenda"),
        .sql = Q_Agenda,
        .table = QStringLiteral("ZENTA_CRM.AGENDA_CALLCENTER"),
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .keyFields = {QStringLiteral("ID_AGENDA_CALLCENTER")},
        .fieldFlags = {{{QStringLiteral("RAZAO_SOCIAL_CLIENTE"), QStringLiteral("RAZAO_SOCIAL_AGENTE"),
                         QStringLiteral("TIPO_OCORRENCIA"), QStringLiteral("ALTERAR")},
                        {}}},
    });
    d->agenda.provider->setObjectName(QStringLiteral("Main_DSP"));
    d->CDS_Agenda()->paramByName(QStringLiteral("ID_AGENDA_CALLCENTER")).setDataType(FieldType::Float);

    ClientDataSet *cds = d->CDS_Agenda();
    // Runs inside insert(), so the row is complete with key, company, customer and agent before
    // the user sees it. The two names are set by hand because the joins of Q_Agenda do not run for
    // a row that is not in the database yet.
    cds->AfterInsert = [this](DataSet &ds) {
        ds.fieldByName(QStringLiteral("ID_AGENDA_CALLCENTER"))
            .setAsFloat(RetornaSequencial(QStringLiteral("ZENTA_CRM.SQ_AGENDA_CALLCENTER")));
        ds.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(RetornaEmpresa());
        ds.fieldByName(QStringLiteral("ID_AGENTE_VENDAS")).setAsFloat(d->codigoRepresentante);
        ds.fieldByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(d->codigoCliente);
        ds.fieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE")).setAsString(d->nomeCliente);
        ds.fieldByName(QStringLiteral("RAZAO_SOCIAL_AGENTE")).setAsString(d->nomeRepresentante);
        // The clock is read once so that both dates hold the same instant. As a start value
        // DATA_AGENDA soon lies in the past: a row inserted at 10:00 and saved unchanged at 10:02
        // is refused by validaAgendamento, so a later time has to be chosen.
        const QDateTime agora = RetornaDataServidor();
        ds.fieldByName(QStringLiteral("DATA_CRIACAO")).setAsDateTime(agora);
        ds.fieldByName(QStringLiteral("DATA_AGENDA")).setAsDateTime(agora);
        habilitaBotoes(true);
    };
    cds->AfterEdit = [this](DataSet &) { habilitaBotoes(true); };
    cds->AfterCancel = [this](DataSet &) { habilitaBotoes(false); };
    // An exception thrown by the check leaves post() before anything is stored, and the row stays
    // in insert or edit with the typed values.
    cds->BeforePost = [this](DataSet &) { validaAgendamento(); };
    cds->AfterPost = [this](DataSet &) {
        // post() stores the row in the client dataset; this call sends it on to the database. The
        // buttons are switched afterwards, so an exception here leaves Gravar and Cancelar
        // enabled.
        d->CDS_Agenda()->applyUpdates(-1);
        habilitaBotoes(false);
    };

    Ui::TF_AgendamentoTelemarketing &ui = d->ui;
    for (auto *label : {ui.DBTextID_AGENDA_CALLCENTER, ui.DBTextRAZAO_SOCIAL_CLIENTE, ui.DBTextRAZAO_SOCIAL_AGENTE,
                        ui.DBTextTIPO_OCORRENCIA})
        label->setDataSource(d->agenda.source);
    for (auto *edit : {ui.DBEditCODIGO_CLIENTE, ui.DBEditID_AGENTE_VENDAS, ui.DBEditID_TIPO_OCORRENCIA})
        edit->setDataSource(d->agenda.source);
    ui.cxDBDateEditDATA_AGENDA->setDataSource(d->agenda.source);
    ui.cxDBTimeEdit1->setDataSource(d->agenda.source);
    for (auto *combo : {ui.DBComboBoxCONTATO, ui.DBComboBoxTelefone}) {
        combo->setDataSource(d->agenda.source);
        // The combo is the validator's parent and deletes it, so no pointer has to be kept.
        combo->lineEdit()->setValidator(new Maiusculas(combo));
    }

    // the lookups: the code into the edit box, the description beside it
    struct Pesquisa
    {
        TztPesquisa *botao;
        QLineEdit *retorno;
        QLabel *descricao;
        const char *sql;
        const char *naoEncontrado;
        const char *campoDescricao;
    };
    const Pesquisa pesquisas[] = {
        {ui.ztPesquisa1, ui.DBEditCODIGO_CLIENTE, ui.DBTextRAZAO_SOCIAL_CLIENTE, kPesquisaCliente,
         "Cliente Não Encontrado", "RAZAO_SOCIAL_CLIENTE"},
        {ui.ztPesquisa2, ui.DBEditID_AGENTE_VENDAS, ui.DBTextRAZAO_SOCIAL_AGENTE, kPesquisaAgente,
         "Agente Não Encontrado", "RAZAO_SOCIAL_AGENTE"},
        {ui.ztPesquisa3, ui.DBEditID_TIPO_OCORRENCIA, ui.DBTextTIPO_OCORRENCIA, kPesquisaTipo,
         "Tipo Ocorrencia Não Encontrada", "TIPO_OCORRENCIA"},
    };
    for (const Pesquisa &p : pesquisas) {
        TVarnel *o = p.botao->VarnelOptions();
        // The SQL and the messages hold accented letters such as "Código", so they are read as
        // UTF-8. The field names further down are plain ASCII, for which Latin-1 is enough.
        o->setSQL(QString::fromUtf8(p.sql));
        o->setReturn(p.retorno);
        o->setDescription(p.descricao);
        // Column numbers of the search SQL: 1 is the code that goes to the edit box, 2 the
        // description for the label.
        o->Result = 1;
        o->ResultDesc = 2;
        o->Default = 2;
        o->Operator = TOperador::Iniciado;
        o->MsgNotFound = QString::fromUtf8(p.naoEncontrado);
        // the description found is the row's (display only)
        const QString campo = QString::fromLatin1(p.campoDescricao);
        QLabel *descricao = p.descricao;
        // The lambda keeps its own copy of p because the pesquisas array is gone once the
        // constructor ends. The widgets it points to belong to the form and live as long as the
        // window.
        connect(p.botao, &QAbstractButton::clicked, this, [this, campo, descricao, p] {
            platform::ui::runGuarded(this, [&] {
                // A field can be written just while the row is in insert or edit; in browse state
                // the label shows the text found and the row is left as it is.
                if (d->editando())
                    d->CDS_Agenda()->fieldByName(campo).setAsString(descricao->text());
                // A type picked from the search list leads to a proposed date, just as a typed one
                // does when its box loses the focus (see eventFilter).
                if (p.botao == d->ui.ztPesquisa3)
                    propoeDataAgendamento();
            });
        });
    }
    // The customer is taken from the open row when there is one, so a customer changed in this
    // window also changes the agents offered. Without a row, the customer given to
    // carregaAgendamento is used.
    ui.ztPesquisa2->OnParam = [this](TztPesquisa &p) {
        p.VarnelOptions()->ParamByName(QStringLiteral("CODIGO_CLIENTE"))
            .setAsFloat(d->CDS_Agenda()->active() && !d->CDS_Agenda()->isEmpty()
                            ? d->CDS_Agenda()->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat()
                            : d->codigoCliente);
    };
    ui.DBEditID_TIPO_OCORRENCIA->installEventFilter(this);
    ui.DBEditID_AGENTE_VENDAS->installEventFilter(this);
    habilitaBotoes(false);
}

TF_AgendamentoTelemarketing::~TF_AgendamentoTelemarketing() = default;

void TF_AgendamentoTelemarketing::habilitaBotoes(bool habilita)
{
    d->b_gravar->setEnabled(habilita);
    d->b_cancelar->setEnabled(habilita);
    // While a row is pending, the way out through the tool bar is to save or to cancel it. The
    // window's own close button is handled by closeEvent.
    B_Sair()->setEnabled(!habilita);
}

void TF_AgendamentoTelemarketing::incluirAgendamento(double vidAgendaCallcenter, double vcodigoCliente,
                                                     double /*vcodigoEmpresa*/, const QString &vnomeCliente,
                                                     double vcodigoRepresentante, const QString &vnomeRepresentante)
{
    // The row is loaded before the window appears because FormShow reloads the telephones and
    // reads the row's current number.
    carregaAgendamento(vidAgendaCallcenter, vcodigoCliente, vnomeCliente, vcodigoRepresentante, vnomeRepresentante);
    platform::ui::showModal(this);
}

void TF_AgendamentoTelemarketing::carregaAgendamento(double vidAgendaCallcenter, double vcodigoCliente,
                                                     const QString &vnomeCliente, double vcodigoRepresentante,
                                                     const QString &vnomeRepresentante)
{
    // These must be stored before insert() at the end of this method and before carregaTelefones,
    // since both paths read them from Private and not from the arguments.
    d->codigoCliente = vcodigoCliente;
    d->codigoRepresentante = vcodigoRepresentante;
    d->nomeCliente = vnomeCliente;
    d->nomeRepresentante = vnomeRepresentante;

    // A served schedule is the history of its call: the customer gets a new one.
    if (vidAgendaCallcenter > 0) {
        // COUNT(*) gives one row even when nothing matches, so QTDE can be read without testing
        // for an empty result. Example: schedule 57 with one service record counts 1, the id
        // becomes 0, and the method goes on as for a new schedule.
        Query atendida;
        atendida.setSql(Q_AgendaAtendida);
        atendida.paramByName(QStringLiteral("ID_AGENDA_CALLCENTER")).setAsFloat(vidAgendaCallcenter);
        atendida.open();
        if (atendida.fieldByName(QStringLiteral("QTDE")).asInteger() > 0)
            vidAgendaCallcenter = 0;
    }

    ClientDataSet *cds = d->CDS_Agenda();
    // The dataset is closed first because the parameter is read when it opens; this also lets the
    // method be called again on the same window.
    cds->close();
    cds->paramByName(QStringLiteral("ID_AGENDA_CALLCENTER")).setAsFloat(vidAgendaCallcenter);
    cds->open();

    {
        Query contato;
        contato.setSql(Q_Contato);
        contato.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(vcodigoCliente);
        contato.open();
        QComboBox *combo = d->ui.DBComboBoxCONTATO;
        // clear() also empties the text of an editable combo, and the first item added would
        // become its text. The text is therefore kept here and put back after the list is filled.
        const QString atual = combo->currentText();
        combo->clear();
        for (contato.first(); !contato.eof(); contato.next())
            combo->addItem(contato.fieldByName(QStringLiteral("NOME_CONTATO")).asString());
        combo->setEditText(atual);
    }
    // Comes after open() because the row's own number goes first in the list, and true selects it.
    carregaTelefones(true);

    // Inserting comes last: it fires AfterInsert, which fills the row and enables the buttons. The
    // test uses the id as changed above, so a served schedule also ends here.
    if (vidAgendaCallcenter <= 0)
        cds->insert();
}

void TF_AgendamentoTelemarketing::carregaTelefones(bool seleciona)
{
    ClientDataSet *cds = d->CDS_Agenda();
    // The saved number, or an empty text when no row is open, becomes item 0. A number the
    // customer no longer has on file thus stays selectable.
    const QString atual = cds->active() && !cds->isEmpty() ? cds->fieldByName(QStringLiteral("TELEFONE")).asString()
                                                          : QString();
    QComboBox *combo = d->ui.DBComboBoxTelefone;
    const QString mostrado = combo->currentText();
    combo->clear();
    combo->addItem(atual);
    Query telefones;
    telefones.setSql(Q_Telefones);
    telefones.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(d->codigoCliente);
    telefones.open();
    for (telefones.first(); !telefones.eof(); telefones.next()) {
        const QString numero = telefones.fieldByName(QStringLiteral("TELEFONE")).asString();
        // findText compares with the whole list so far, including the saved number at the top. If
        // "(11)40001234" is saved and the query returns it under two types, it still appears once.
        if (!numero.isEmpty() && combo->findText(numero) < 0)
            combo->addItem(numero);
    }
    // On loading, the row's number is selected. On a reload from FormShow, the text that was on
    // screen is put back instead, so refreshing the list does not change what the user sees.
    if (seleciona)
        combo->setCurrentIndex(0);
    else
        combo->setEditText(mostrado);
}

void TF_AgendamentoTelemarketing::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    platform::ui::runGuarded(this, [this] {
        carregaTelefones(false);
        // Setting the focus here means that leaving the type box, even without typing, passes
        // through eventFilter and may propose a date.
        if (d->ui.DBEditID_TIPO_OCORRENCIA->isVisible() && d->ui.DBEditID_TIPO_OCORRENCIA->isEnabled())
            d->ui.DBEditID_TIPO_OCORRENCIA->setFocus();
    });
}

bool TF_AgendamentoTelemarketing::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == d->ui.DBEditID_TIPO_OCORRENCIA) {
        // Switching to another window or opening a popup also takes the focus away, but the user
        // has not finished with the box. Those two reasons are left out so that they do not
        // trigger a proposal.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // DBEditID_TIPO_OCORRENCIAExit: the database proposes the next call for the type
            platform::ui::runGuarded(this, [this] {
                // The typed code has to reach the field first, because propoeDataAgendamento reads
                // the field and not the box.
                d->ui.DBEditID_TIPO_OCORRENCIA->updateRecord();
                propoeDataAgendamento();
            });
        }
    }
    // The event is passed on in every case, so the box still does its own work on losing the
    // focus.
    return TCF_Single_Form7::eventFilter(watched, event);
}

void TF_AgendamentoTelemarketing::propoeDataAgendamento()
{
    ClientDataSet *cds = d->CDS_Agenda();
    if (!cds->active() || cds->isEmpty() || cds->fieldByName(QStringLiteral("ID_TIPO_OCORRENCIA")).isNull())
        return;
    Query q;
    q.setSql(Q_RetornaDataAgendamento);
    q.paramByName(QStringLiteral("id_tipo_ocorrencia"))
        .setAsFloat(cds->fieldByName(QStringLiteral("ID_TIPO_OCORRENCIA")).asFloat());
    q.paramByName(QStringLiteral("codigo_cliente")).setAsFloat(d->codigoCliente);
    q.open();
    if (q.fieldByName(QStringLiteral("data_agenda")).isNull())
        return; // not a type of this database
    // A row just being viewed is put into edit first, which enables Gravar and Cancelar through
    // AfterEdit. The proposal then replaces the date in the row, including one typed earlier.
    if (!d->editando())
        cds->edit();
    cds->fieldByName(QStringLiteral("DATA_AGENDA")).setValue(q.fieldByName(QStringLiteral("data_agenda")).value());
}

void TF_AgendamentoTelemarketing::validaAgendamento()
{
    ClientDataSet *cds = d->CDS_Agenda();
    // Shows the message, moves the focus to the box at fault and throws, so it does not return.
    // The checks below rely on this: after the null test, the date can be read without another
    // check.
    auto recusa = [this](const QString &texto, QWidget *foco) {
        platform::ui::showMessage({texto, QStringLiteral("Atenção"), MessageIcon::Warning, QMessageBox::Ok}, this);
        if (foco->isVisible() && foco->isEnabled())
            foco->setFocus();
        throw Abort();
    };
    const Field &data = cds->fieldByName(QStringLiteral("DATA_AGENDA"));
    if (cds->fieldByName(QStringLiteral("ID_TIPO_OCORRENCIA")).isNull())
        recusa(QStringLiteral("Tipo Ocorrência não informado!"), d->ui.DBEditID_TIPO_OCORRENCIA);
    if (data.isNull())
        recusa(QStringLiteral("Data do Agendamento não informada!"), d->ui.cxDBDateEditDATA_AGENDA);
    const QDateTime quando = data.asDateTime();
    // an unchanged date of a schedule being changed is not checked against the clock
    const bool novaData = cds->state() == DataSetState::Insert || data.oldValue().toDateTime() != quando;
    // Compared with the database server's time, so a wrong clock on the workstation does not
    // matter. Example: a schedule dated yesterday 15:00 may have its contact changed and be saved,
    // but moving it to yesterday 16:00 is refused.
    if (novaData && RetornaDataServidor() > quando)
        recusa(QStringLiteral("Data do Agendamento tem que ser maior que a data e hora atual!"),
               d->ui.cxDBDateEditDATA_AGENDA);
    // Midnight is taken to mean that a date was entered without a time. A call at exactly 00:00
    // can therefore not be stored, while 00:01 passes.
    if (quando.time() == QTime(0, 0))
        recusa(QStringLiteral("É necessário informar o Horário do Agendamento!"), d->ui.cxDBDateEditDATA_AGENDA);
}

bool TF_AgendamentoTelemarketing::grava()
{
    // Nothing pending counts as success, so that the callers go on to close the window.
    if (!d->editando())
        return true;
    // a value still being typed reaches its field
    for (auto *edit : {d->ui.DBEditID_AGENTE_VENDAS, d->ui.DBEditID_TIPO_OCORRENCIA})
        if (!edit->updateRecord())
            return false;
    // The post runs BeforePost with its checks and then AfterPost. What they throw ends in
    // runGuarded, whose result tells the callers whether to close.
    return platform::ui::runGuarded(this, [this] { d->CDS_Agenda()->post(); });
}

void TF_AgendamentoTelemarketing::b_gravarClick()
{
    // close() leads to closeEvent, which finds the row posted and no longer in edit, so it is not
    // saved a second time.
    if (grava())
        close();
}

void TF_AgendamentoTelemarketing::b_cancelarClick()
{
    // The cancel must come before close(): a row still in edit would be saved by closeEvent, the
    // opposite of what the button says.
    if (d->editando())
        d->CDS_Agenda()->cancel();
    close();
}

void TF_AgendamentoTelemarketing::closeEvent(QCloseEvent *event)
{
    // Closing saves the changes of a schedule being changed (and stays open
    // when they are refused); a new one not saved is dropped.
    ClientDataSet *cds = d->CDS_Agenda();
    if (cds->state() == DataSetState::Insert) {
        // Dropped without a question. AfterCancel then sets the buttons back.
        cds->cancel();
    } else if (cds->state() == DataSetState::Edit && !grava()) {
        // Ignoring the event keeps the window open with the typed values, after the user has seen
        // why the save was refused.
        event->ignore();
        return;
    }
    TCF_Single_Form7::closeEvent(event);
}
