/*
 * Records how a customer call ended: an occurrence type with remarks and, where the type requires
 * it, a date, contact and telephone for the next call. The caller sets finalizar,
 * sequencial_pedido and, if needed, gravaAtendimento before showing the dialog. FormShow loads the
 * types, and from then on the cursor of that dataset stands for the chosen type. On OK, confirma
 * checks and closes the order or asks whether to cancel it, then writes everything in one
 * transaction. registraOcorrenciaVenda records a sale through the same procedure without showing
 * the dialog.
 */
#include "service/TF_TelemarketingFinalizar.h"
#include "service/CallOutcome.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Dialogs.h"
#include "orderquery/TF_TelemarketingPedidoCancelamento.h"
#include "platform/ui/ErrorGuard.h"
#include "workbench/TF_Telemarketing.h"

#include "ui_TF_TelemarketingFinalizar.h"

#include <QApplication>

using namespace platform::data;
using platform::ui::MessageIcon;

namespace {

// The occurrence types (the cancellation type left out); at the end of a
// call the sales types come first. DATA is the schedule being proposed.
const QString Q_Ocorrencia = QStringLiteral(
    "SELECT T.ID_TIPO_OCORRENCIA, T.DESCRICAO, T.EXIGE_AGENDAMENTO, SYSDATE + 1 DATA, T.ACAO,\n"
    "       NVL(T.OCORRENCIA_VENDA, 0) OCORRENCIA_DE_VENDA,\n"
    "       CASE WHEN NVL(T.OCORRENCIA_VENDA, 0) = 1 AND :FINALIZAR = 1 THEN 1 ELSE 2 END ORDEM\n"
    "  FROM ZENTA_CRM.TIPO_OCORRENCIA T\n"
    " WHERE T.ID_TIPO_OCORRENCIA <> NVL(:ID_TIPO_OCORRENCIACANCELAMENTO, 0)\n"
    " ORDER BY ORDEM, DESCRICAO");

// The area code is used when present, otherwise the country code: DDD 11 with number 5550100 gives
// "(11)5550100", and with neither code the brackets stay empty. A type code not listed in the CASE
// gives a null TIPO.
const QString Q_Telefones = QStringLiteral(
    "SELECT '(' || NVL(NVL(TO_CHAR(T.DDD), TO_CHAR(T.DDI)), '') || ')' || TO_CHAR(T.NUMERO_TELEFONE) TELEFONE,\n"
    "       CASE T.TIPO_TELEFONE WHEN 'PR' THEN 'Principal' WHEN 'CO' THEN 'Comercial' WHEN 'RS' THEN 'Residencial'\n"
    "                            WHEN 'CE' THEN 'Celular' WHEN 'OU' THEN 'Outros' WHEN 'RC' THEN 'Recado'\n"
    "                            WHEN 'FX' THEN 'Fax' END TIPO\n"
    "  FROM ZENTA_VEN.TELEFONE_ENTIDADE T\n"
    "  JOIN ZENTA_FIN.CLIENTE C ON C.ID_ENTIDADE = T.ID_ENTIDADE\n"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
    " ORDER BY T.ID_TELEFONE_ENTIDADE");

// UNION drops duplicates, so a name used in both tables is offered once. ORDER BY 1 sorts the
// merged list by name.
const QString Q_Contato = QStringLiteral(
    "SELECT A.NOME_CONTATO FROM ZENTA_CRM.AGENDA_CALLCENTER A\n"
    " WHERE A.CODIGO_CLIENTE = :CODIGO_CLIENTE AND A.NOME_CONTATO IS NOT NULL\n"
    "UNION\n"
    "SELECT T.NOME_CONTATO FROM ZENTA_CRM.ATENDIMENTO_CALLCENTER T\n"
    " WHERE T.CODIGO_CLIENTE = :CODIGO_CLIENTE AND T.NOME_CONTATO IS NOT NULL\n"
    " ORDER BY 1");

// The database works out the date from the type and the customer; propoeDataAgendamento puts it
// into DATA in place of the SYSDATE + 1 of the list query.
const QString Q_RetornaDataAgendamento = QStringLiteral(
    "SELECT zenta_crm.pkg_historico_ocorrencia.retorna_data_agendamento(:id_tipo_ocorrencia, :codigo_cliente) data_agenda"
    "  FROM dual");

// The names must match those set in registrar_ocorrencia. This call and the closing or cancelling
// of the order are separate statements, joined by the transaction in confirma.
const QString Q_IncluiHistoricoOcorrencia = QStringLiteral(
    "BEGIN ZENTA_CRM.PKG_HISTORICO_OCORRENCIA.incluir_hist_ocorrencia_ped(:ID_ATENDIMENTO_CALLCENTER,"
    " :ID_TIPO_OCORRENCIA, :OBSERVACAO, :CODIGO_EMPRESA, :CODIGO_CLIENTE, :DATA_AGENDA, :NOME_CONTATO, :TELEFONE,"
    " :SEQUENCIAL_PEDIDO, :ID_AGENTE_VENDAS, :FINALIZAR_VENDA_SEM_FECHAR_PED, :CANCELAR_FECHAMENTO_PED,"
    " :ID_OCORRENCIACANCELAMENTO); END;");

// What the occurrence's columns keep: the remarks in
// HISTORICO_OCORRENCIA.OBSERVACAO, the next call's contact and telephone in
// AGENDA_CALLCENTER.NOME_CONTATO and TELEFONE. The boxes take no more.
constexpr int kTamanhoObservacao = 4000;
constexpr int kTamanhoContato = 60;
constexpr int kTamanhoTelefone = 30;

// Changes only the kind of the call, on the row named by the workbench's
// id_atendimento_callcenter.
const QString Q_TipoAtendimento = QStringLiteral(
    "UPDATE ZENTA_CRM.ATENDIMENTO_CALLCENTER SET TIPO_ATENDIMENTO = :TIPO_ATENDIMENTO"
    " WHERE ID_ATENDIMENTO_CALLCENTER = :ID_ATENDIMENTO_CALLCENTER");

// The closing of an order, step by step.
const QString Q_ValidarPedido = QStringLiteral(
    "SELECT ZENTA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO, 0) RESULTADO FROM DUAL");
// Run only after VALIDAR_PEDIDO has raised no objection; the distribution below follows it in a
// transaction of its own.
const QString Q_FechaPedido = QStringLiteral(
    "UPDATE ZENTA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
const QString Q_GeraPedidoDistribuicao = QStringLiteral(
    "BEGIN ZENTA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO); END;");
// sysdate is the database's clock, so the cancellation time does not depend on the workstation.
const QString Q_CancelaPedido = QStringLiteral(
    "BEGIN zenta_ven.pkg_pedido.cancelar(:sequencial_pedido, sysdate, :sequencial_motivo); END;");

// Smallest height with the schedule group shown; the constructor raises it when the contents need
// more.
constexpr int kAlturaComAgendamento = 335;
// An answer of VALIDAR_PEDIDO that is not an error but still stops the closing:
// F_Valida_Pedido_Fechamento returns without closing or distributing the order.
const QString kSetarIncompleto = QStringLiteral("SETAR_INCOMPLETO");

} // namespace

struct TF_TelemarketingFinalizar::Private
{
    Ui::TF_TelemarketingFinalizar ui;
    // Not owned. It supplies the customer, the call and the representative, which are read again
    // on each use, so they follow the workbench while the dialog exists.
    TF_Telemarketing *workbench = nullptr;
    DeclaredDataSet ocorrencia;
    Query *Q_Telefones = nullptr;
    Query *Q_Contato = nullptr;
    DataSource *DS_Telefones = nullptr;
    double id_historico_ocorrencia = 0;
    int alturaComAgendamento = kAlturaComAgendamento;

    ClientDataSet *CDS_Ocorrencia() const { return ocorrencia.dataSet; }
};

// Builds the controls and connects them to datasets that are still closed. The data are read by
// FormShow or by registraOcorrenciaVenda, so one instance can be used for several calls.
TF_TelemarketingFinalizar::TF_TelemarketingFinalizar(TF_Telemarketing *workbench)
    : TCF_Dialog_Form7(workbench)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_TelemarketingFinalizar"));
    d->workbench = workbench;
    QWidget *form = setUpForm(d->ui);

    // Editable so that the proposed date can be changed in the row. Nothing in this class applies
    // the updates, so posting the row does not write to the type table.
    d->ocorrencia = declare(this, {
        .name = QStringLiteral("Ocorrencia"),
        .sql = Q_Ocorrencia,
        .table = QStringLiteral("ZENTA_CRM.TIPO_OCORRENCIA"),
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .keyFields = {QStringLiteral("ID_TIPO_OCORRENCIA")},
    });
    // The types are fixed before the first open, since each parameter stands only inside an
    // expression of the query.
    d->CDS_Ocorrencia()->paramByName(QStringLiteral("FINALIZAR")).setDataType(FieldType::Int64);
    d->CDS_Ocorrencia()->paramByName(QStringLiteral("ID_TIPO_OCORRENCIACANCELAMENTO")).setDataType(FieldType::Float);

    auto consulta = [this](const char *nome, const QString &sql) {
        auto *q = new Query(nullptr, this);
        q->setObjectName(QString::fromLatin1(nome));
        q->setSql(sql);
        return q;
    };
    // The last argument is the SQL constant at the top; the query of the same name is reached only
    // through d.
    d->Q_Telefones = consulta("Q_Telefones", Q_Telefones);
    d->Q_Contato = consulta("Q_Contato", Q_Contato);
    d->DS_Telefones = new DataSource(d->Q_Telefones, this);
    d->DS_Telefones->setObjectName(QStringLiteral("DS_Telefones"));

    Ui::TF_TelemarketingFinalizar &ui = d->ui;
    ui.DBLookupComboBox1->setListSource(d->ocorrencia.source);
    // Closing the list counts as choosing a type, also when the same type is picked again.
    connect(ui.DBLookupComboBox1, &platform::ui::LookupComboBox::closeUp, this,
            [this] { platform::ui::runGuarded(this, [this] { DBLookupComboBox1CloseUp(); }); });
    // The date box and the time box share the single field DATA, one for the day and one for the
    // hour, so a change in either ends up in the same value.
    for (auto *data : {static_cast<QWidget *>(ui.cxDBDateEdit1), static_cast<QWidget *>(ui.edthora)}) {
        if (auto *e = qobject_cast<platform::ui::DBDateEdit *>(data)) {
            e->setDataSource(d->ocorrencia.source);
            e->setDataField(QStringLiteral("DATA"));
        } else if (auto *t = qobject_cast<platform::ui::DBTimeEdit *>(data)) {
            t->setDataSource(d->ocorrencia.source);
            t->setDataField(QStringLiteral("DATA"));
        }
    }
    ui.cxLookupComboBox1->setListSource(d->DS_Telefones);
    ui.Memo1->setMaxLength(kTamanhoObservacao);
    ui.ComboBox1->lineEdit()->setMaxLength(kTamanhoContato);
    ui.cxLookupComboBox1->lineEdit()->setMaxLength(kTamanhoTelefone);
    connect(ui.ComboBox1, &QComboBox::editTextChanged, this, [this](const QString &texto) {
        // upper-case input
        const QString maiusculo = texto.toUpper();
        // Setting the text fires this handler again. The second time the text is already in
        // capitals, the comparison is equal and the chain ends.
        if (maiusculo != texto) {
            QLineEdit *edit = d->ui.ComboBox1->lineEdit();
            // setText moves the cursor to the end; putting it back lets the user go on typing in
            // the middle of a name.
            const int pos = edit->cursorPosition();
            edit->setText(maiusculo);
            edit->setCursorPosition(pos);
        }
    });

    // with the "Agendamento" group shown, the window is as high as designed
    // (or as its contents need)
    ui.GroupBox1->setVisible(true);
    // The group is made visible first because a hidden one does not count in the size hint. A hint
    // of 360 gives 360, while a hint of 300 keeps 335.
    d->alturaComAgendamento = qMax(kAlturaComAgendamento, minimumSizeHint().height());
    resize(qMax(width(), form->width()), d->alturaComAgendamento);
}

// Defined here, where Private is complete, as the unique_ptr needs to delete it.
TF_TelemarketingFinalizar::~TF_TelemarketingFinalizar() = default;

QWidget *TF_TelemarketingFinalizar::Label1() const { return d->ui.Label1; }
QWidget *TF_TelemarketingFinalizar::DBLookupComboBox1() const { return d->ui.DBLookupComboBox1; }

// ---------------------------------------------------------------------------
// Showing

void TF_TelemarketingFinalizar::inicializa_formulario()
{
    // Reloads contacts and telephones for the workbench's customer and empties what was typed. It
    // runs at each showing, when a type without schedule is chosen and before a sale is recorded
    // directly, so the remarks and the check box are reset in those cases too.
    const double cliente = d->workbench->codigo_cliente;
    d->Q_Contato->close();
    d->Q_Contato->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
    d->Q_Contato->open();
    QComboBox *contato = d->ui.ComboBox1;
    contato->clear();
    contato->setEditText(QString());
    for (d->Q_Contato->first(); !d->Q_Contato->eof(); d->Q_Contato->next())
        contato->addItem(d->Q_Contato->fieldByName(QStringLiteral("NOME_CONTATO")).asString());
    // Qt selects the first item when a list that was empty gets one. Without this reset the first
    // contact would appear as if it had been chosen.
    contato->setCurrentIndex(-1);
    contato->setEditText(QString());
    d->Q_Contato->close();

    d->Q_Telefones->close();
    d->Q_Telefones->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
    // Stays open, unlike the contact query: the telephone box lists its rows directly, while the
    // contact names were copied into the combo box.
    d->Q_Telefones->open();
    d->ui.cxLookupComboBox1->setKeyValue(QVariant());

    d->ui.Memo1->clear();
    d->ui.ckbFinalizarVendaSemFecharPedido->setChecked(false);
}

// Prepares the dialog for each showing. The order matters: first the boxes are emptied, then the
// types are read, one of them is chosen, and only then are the schedule group and the date set for
// it.
void TF_TelemarketingFinalizar::FormShow(QObject *Sender)
{
    TCF_Dialog_Form7::FormShow(Sender);
    platform::ui::runGuarded(this, [this] {
        inicializa_formulario();
        Ui::TF_TelemarketingFinalizar &ui = d->ui;
        // Hidden by default; it appears only at the end of a call and only when the workbench's
        // setting is exactly 1.
        ui.pnlFinalizarVendaSemFecharPedido->setVisible(false);
        if (finalizar) {
            setWindowTitle(QStringLiteral("Finalizar"));
            ui.pnlFinalizarVendaSemFecharPedido->setVisible(d->workbench->permiteFinalizarVendaSemFecharPedido() == 1);
        } else {
            setWindowTitle(QStringLiteral("Registrar Ocorrência"));
        }
        for (QWidget *w : {static_cast<QWidget *>(ui.DBLookupComboBox1), static_cast<QWidget *>(ui.Memo1)}) {
            w->setEnabled(true);
            QPalette p = w->palette();
            p.setColor(QPalette::Base, Qt::white);
            w->setPalette(p);
        }

        // Asked for before the list is opened, because the query leaves this type out. It is kept
        // for registrar_ocorrencia, which sends it when a failed closing ends in a cancellation.
        V_Ocorrencia_Cancelamento = d->workbench->F_Busca_Ocorrencia_Cancelamento();

        ClientDataSet *cds = d->CDS_Ocorrencia();
        cds->close();
        cds->paramByName(QStringLiteral("FINALIZAR")).setAsInteger(finalizar ? 1 : 0);
        cds->paramByName(QStringLiteral("ID_TIPO_OCORRENCIACANCELAMENTO")).setAsFloat(V_Ocorrencia_Cancelamento);
        cds->open();
        if (finalizar)
            cds->first();
        // a call of the softphone not answered or busy proposes its type
        const QVariant proposto = CallOutcome::tipoOcorrenciaProposto(d->workbench->codigo_cliente);
        // Null means that there is no proposal, and the list stays on its first row, which is a
        // sale type at the end of a call if there is one.
        if (!proposto.isNull())
            cds->locate(QStringLiteral("ID_TIPO_OCORRENCIA"), proposto);
        // The key is taken from the cursor's row so that the box and the dataset agree. With no
        // types it is null, and confirma then records nothing.
        ui.DBLookupComboBox1->setKeyValue(cds->isEmpty() ? QVariant()
                                                         : cds->fieldByName(QStringLiteral("ID_TIPO_OCORRENCIA")).value());
        // Setting the key in code does not close the list, so the handler is called as if the user
        // had chosen the type.
        DBLookupComboBox1CloseUp();

        if (!cds->isEmpty() && ui.DBLookupComboBox1->isEnabled())
            mostraAgendamento(cds->fieldByName(QStringLiteral("EXIGE_AGENDAMENTO")).asInteger() == 1);
        // The handler above proposes a date only for types that need a schedule. The proposal is
        // made here for the first type in either case, because registrar_ocorrencia sends DATA for
        // each type.
        if (!cds->isEmpty())
            propoeDataAgendamento();

        if (ui.DBLookupComboBox1->isVisible() && ui.DBLookupComboBox1->isEnabled())
            ui.DBLookupComboBox1->setFocus();
    });
}

// Shows or hides the schedule group and fits the window to it. With a height of 335 and a group of
// 120, hiding gives 215 and showing gives 335 again. The full height is kept in a member, so
// repeated calls do not add up.
void TF_TelemarketingFinalizar::mostraAgendamento(bool mostra)
{
    d->ui.GroupBox1->setVisible(mostra);
    const int altura = mostra ? d->alturaComAgendamento : d->alturaComAgendamento - d->ui.GroupBox1->height();
    setFixedHeight(altura);
}

// Writes the database's date into the current type row. It needs a row under the cursor, so the
// callers check for an empty list first.
void TF_TelemarketingFinalizar::propoeDataAgendamento()
{
    ClientDataSet *cds = d->CDS_Ocorrencia();
    Query q;
    q.setSql(Q_RetornaDataAgendamento);
    q.paramByName(QStringLiteral("id_tipo_ocorrencia")).setAsFloat(cds->fieldByName(QStringLiteral("ID_TIPO_OCORRENCIA")).asFloat());
    q.paramByName(QStringLiteral("codigo_cliente")).setAsFloat(d->workbench->codigo_cliente);
    q.open();
    // A field can be set only in an edit or insert state. A row already in edit is left so, as
    // happens when FormShow proposes a second time.
    if (cds->state() != DataSetState::Edit && cds->state() != DataSetState::Insert)
        cds->edit();
    cds->fieldByName(QStringLiteral("DATA")).setValue(q.fieldByName(QStringLiteral("data_agenda")).value());
}

// The colour alone shows whether a contact is expected: white for a type with a schedule, the
// window's grey for one without. Both boxes are enabled either way.
void TF_TelemarketingFinalizar::corContatoTelefone(const QColor &cor)
{
    for (QWidget *w : {static_cast<QWidget *>(d->ui.ComboBox1), static_cast<QWidget *>(d->ui.cxLookupComboBox1)}) {
        w->setEnabled(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, cor);
        w->setPalette(p);
    }
}

void TF_TelemarketingFinalizar::DBLookupComboBox1CloseUp()
{
    ClientDataSet *cds = d->CDS_Ocorrencia();
    const QColor menu = QApplication::palette().color(QPalette::Window);
    // No type chosen, a disabled box or an empty list all mean no schedule. Returning here also
    // keeps the field reads below off an empty dataset.
    if (d->ui.DBLookupComboBox1->keyValue().isNull() || !d->ui.DBLookupComboBox1->isEnabled() || cds->isEmpty()) {
        mostraAgendamento(false);
        corContatoTelefone(menu);
        return;
    }
    // the list moved the types' cursor to the type chosen
    if (cds->fieldByName(QStringLiteral("EXIGE_AGENDAMENTO")).asInteger() != 1) {
        // A type without schedule needs no contact, so the entries are emptied; a former type's
        // contact and telephone would otherwise be recorded with it.
        inicializa_formulario();
        corContatoTelefone(menu);
        mostraAgendamento(false);
        return;
    }
    propoeDataAgendamento();
    corContatoTelefone(Qt::white);
    mostraAgendamento(true);
}

// ---------------------------------------------------------------------------
// Confirmation

void TF_TelemarketingFinalizar::B_OKClick(QObject *)
{
    // An error in confirma ends under the guard before the modal result is set, so the dialog
    // stays open and the user can try again.
    platform::ui::runGuarded(this, [this] { confirma(); });
}

void TF_TelemarketingFinalizar::confirma()
{
    ClientDataSet *cds = d->CDS_Ocorrencia();
    if (cds->isEmpty() || d->ui.DBLookupComboBox1->keyValue().isNull())
        return; // no type chosen: nothing to record
    // Cleared for each attempt: an earlier one may have set it and then failed, and its value
    // decides about the cancellation and goes into the procedure.
    ConfirmaFechamentoPedido = false;
    // Both conditions are needed: an occurrence recorded during a call never cancels the order,
    // even if one is open.
    const bool comPedido = finalizar && sequencial_pedido > 0;

    // An outcome that is not a sale cancels the order of the call: the order
    // is then cancelled as it is, never closed and distributed first.
    bool cancelaSemFechar = false;
    if (comPedido && cds->fieldByName(QStringLiteral("OCORRENCIA_DE_VENDA")).asInteger() == 0) {
        const auto resposta = platform::ui::showMessage(
            {QStringLiteral("Atenção! Foi selecionado uma ocorrência que não corresponde a Venda. Ao prosseguir com a "
                            "operação o pedido será cancelado! Confirma?"),
             QString(), MessageIcon::Question, QMessageBox::Yes | QMessageBox::No},
            this);
        // Answering No leaves before anything is written, and the user can pick another type.
        if (resposta != QMessageBox::Yes)
            return;
        cancelaSemFechar = true;
    }

    // The closing check, for an order only (without one there is nothing to
    // validate).
    const int permite = d->workbench->permiteFinalizarVendaSemFecharPedido();
    QString erro;
    // With permite 0 the order is checked in any case; with 1 only while the box is unticked; with
    // other values not at all. The check is more than a question: an order that passes is closed
    // and distributed inside it, in transactions committed before the one below.
    if (sequencial_pedido > 0 && !cancelaSemFechar
        && (permite == 0 || (permite == 1 && !d->ui.ckbFinalizarVendaSemFecharPedido->isChecked())))
        erro = F_Valida_Pedido_Fechamento(sequencial_pedido);
    if (!erro.isEmpty() && !d->ui.ckbFinalizarVendaSemFecharPedido->isChecked()) {
        const auto resposta = platform::ui::showMessage(
            {QStringLiteral("Atenção! Ocorreu o erro \r") + erro + QChar(13) + QStringLiteral("O pedido [ ")
                 + QString::number(sequencial_pedido, 'f', 0) + QStringLiteral(" ] será cancelado! Confirma? "),
             QString(), MessageIcon::Question, QMessageBox::Yes | QMessageBox::No},
            this);
        // True means that the user accepts the cancellation of an order that could not be closed,
        // not that the closing is confirmed. It stays false for the non-sale case, which uses
        // cancelaSemFechar.
        ConfirmaFechamentoPedido = resposta == QMessageBox::Yes;
        if (!ConfirmaFechamentoPedido)
            return;
    }

    // the time being typed reaches the field
    if (d->ui.edthora->hasFocus())
        d->ui.ComboBox1->setFocus();

    // an order about to be cancelled has its card payment link settled
    // first (outside the transaction: the service is called), so that no
    // link stays payable for a cancelled order
    if (comPedido && (cancelaSemFechar || ConfirmaFechamentoPedido) && !liquidaLinkPagamentoPedido(sequencial_pedido, this))
        return;

    {
        // Everything up to the commit is stored together. The caller's own write, when one is set,
        // comes first, ahead of the statements that refer to the call's id.
        Transaction t(DBXConnection());
        if (gravaAtendimento)
            gravaAtendimento();

        Query tipo;
        tipo.setSql(Q_TipoAtendimento);
        tipo.paramByName(QStringLiteral("TIPO_ATENDIMENTO"))
            .setAsString(d->ui.rbAtiva->isChecked() ? QStringLiteral("A") : QStringLiteral("P"));
        tipo.paramByName(QStringLiteral("ID_ATENDIMENTO_CALLCENTER")).setAsFloat(d->workbench->id_atendimento_callcenter);
        tipo.execSql();
        // Inside the transaction, so the duration is not kept when the occurrence cannot be
        // recorded.
        CallOutcome::gravaDuracao(d->workbench->id_atendimento_callcenter, d->workbench->codigo_cliente);

        registrar_ocorrencia();

        // One cancellation for both ways of getting here: a type that is not a sale, or a closing
        // that failed and was accepted as lost. It follows the occurrence, and an error in it
        // undoes the occurrence as well.
        if (comPedido && (cancelaSemFechar || ConfirmaFechamentoPedido)) {
            Query cancela;
            cancela.setSql(Q_CancelaPedido);
            cancela.paramByName(QStringLiteral("sequencial_pedido")).setAsFloat(sequencial_pedido);
            cancela.paramByName(QStringLiteral("sequencial_motivo")).setAsInteger(3);
            cancela.execSql();
        }
        t.commit();
    }
    // Told only after the commit. If the writing fails, the outcome of the call is not marked as
    // recorded and can still be proposed.
    CallOutcome::registrada(d->workbench->codigo_cliente);

    // Tells the caller that the dialog was confirmed, also when it was opened only to register an
    // occurrence; B_CancelaClick sets it to false.
    finalizar = true;
    setModalResult(mrOk);
}

// Sends the chosen type and the dialog's entries to the history procedure. It opens no transaction
// itself: confirma calls it inside its own. The type is the row under the dataset's cursor, so
// that row must be the chosen one before the call.
void TF_TelemarketingFinalizar::registrar_ocorrencia()
{
    ClientDataSet *cds = d->CDS_Ocorrencia();
    // Puts a date still being edited into the row before DATA is read.
    if (cds->isEditing())
        cds->post();
    const bool venda = cds->fieldByName(QStringLiteral("OCORRENCIA_DE_VENDA")).asInteger() == 1;

    Query q;
    q.setSql(Q_IncluiHistoricoOcorrencia);
    auto param = [&q](const char *nome) -> Param & { return q.paramByName(QString::fromLatin1(nome)); };
    param("ID_ATENDIMENTO_CALLCENTER").setAsFloat(d->workbench->id_atendimento_callcenter);
    param("ID_TIPO_OCORRENCIA").setAsFloat(cds->fieldByName(QStringLiteral("ID_TIPO_OCORRENCIA")).asFloat());
    param("OBSERVACAO").setAsString(d->ui.Memo1->toPlainText());
    param("CODIGO_EMPRESA").setAsInteger(RetornaEmpresa().toLongLong());
    param("CODIGO_CLIENTE").setAsFloat(d->workbench->codigo_cliente);
    Param &data = param("DATA_AGENDA");
    // The type is set before the value, so that a schedule without a date still goes out as a null
    // of date type.
    data.setDataType(FieldType::DateTime);
    data.setValue(cds->fieldByName(QStringLiteral("DATA")).value());
    param("NOME_CONTATO").setAsString(d->ui.ComboBox1->currentText());
    param("TELEFONE").setAsString(d->ui.cxLookupComboBox1->currentText());
    Param &pedido = param("SEQUENCIAL_PEDIDO");
    pedido.setDataType(FieldType::Float);
    // The order is linked only to a sale. Order 1200 with a sale type sends 1200; with another
    // type it sends null, although confirma may cancel that same order.
    if (sequencial_pedido > 0 && venda)
        pedido.setValue(sequencial_pedido);
    else
        pedido.clear();
    param("ID_AGENTE_VENDAS").setAsFloat(d->workbench->codigoRepresentante);
    param("FINALIZAR_VENDA_SEM_FECHAR_PED").setAsInteger(d->ui.ckbFinalizarVendaSemFecharPedido->isChecked() ? 1 : 0);
    param("CANCELAR_FECHAMENTO_PED").setAsInteger(ConfirmaFechamentoPedido ? 1 : 0);
    // Filled only after a failed closing. A cancellation because of a non-sale type sends 0 here,
    // and the chosen type itself tells the reason.
    param("ID_OCORRENCIACANCELAMENTO").setAsFloat(ConfirmaFechamentoPedido ? V_Ocorrencia_Cancelamento : 0);
    q.execSql();
}

// Records a sale without showing the dialog. The remarks, contact and telephone go out empty, and
// the date stays the SYSDATE + 1 of the list query, since none is proposed here. The result is
// false when the type is not in the list, and nothing is written then.
bool TF_TelemarketingFinalizar::registraOcorrenciaVenda(double idTipoOcorrencia, double sequencialPedido)
{
    finalizar = false;
    sequencial_pedido = sequencialPedido;
    ConfirmaFechamentoPedido = false;
    d->ui.Label1->setVisible(false);
    d->ui.DBLookupComboBox1->setVisible(false);
    ClientDataSet *cds = d->CDS_Ocorrencia();
    cds->close();
    // Sent as 1 although finalizar is false: the parameter only affects the sorting, and the row
    // is found by its id.
    cds->paramByName(QStringLiteral("FINALIZAR")).setAsInteger(1);
    cds->paramByName(QStringLiteral("ID_TIPO_OCORRENCIACANCELAMENTO")).setAsFloat(d->workbench->F_Busca_Ocorrencia_Cancelamento());
    cds->open();
    // The cancellation type is not in the list, so its id is refused here as well.
    if (!cds->locate(QStringLiteral("ID_TIPO_OCORRENCIA"), idTipoOcorrencia))
        return false;
    // Done before the recording so that the box shows the type found; the procedure itself reads
    // the dataset's row.
    d->ui.DBLookupComboBox1->setKeyValue(idTipoOcorrencia);
    inicializa_formulario();
    registrar_ocorrencia();
    return true;
}

// Validates the order and, if nothing speaks against it, closes and distributes it. An empty
// result means no objection, any other text is the message for the user. Errors become text as
// well, so that confirma can offer the cancellation.
QString TF_TelemarketingFinalizar::F_Valida_Pedido_Fechamento(double sequencialPedido)
{
    try {
        Query valida;
        valida.setSql(Q_ValidarPedido);
        valida.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
        valida.open();
        const Field &resultado = valida.fieldByName(QStringLiteral("RESULTADO"));
        // Null and empty both mean that the order is valid.
        if (!resultado.isNull() && !resultado.asString().isEmpty()) {
            if (resultado.asString() == kSetarIncompleto)
                return QString();
            // The prefix gives the validator's answer the same form as an application error raised
            // by the database, so both kinds read alike in the message.
            return QStringLiteral("ORA-20001: ") + resultado.asString();
        }
        {
            // Closing and distribution are committed one after the other. If the distribution
            // fails, its error is returned while the closing is already stored.
            Transaction fecha(DBXConnection());
            Query q;
            q.setSql(Q_FechaPedido);
            q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
            q.execSql();
            fecha.commit();
        }
        {
            Transaction distribui(DBXConnection());
            Query q;
            q.setSql(Q_GeraPedidoDistribuicao);
            q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
            q.execSql();
            distribui.commit();
        }
        return QString();
    } catch (const DatabaseError &e) {
        // The database's own message goes to the user; other exceptions give their plain text
        // below.
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

void TF_TelemarketingFinalizar::B_CancelaClick(QObject *)
{
    // Lets the caller see that the call is not to be ended, whatever the flag was when the dialog
    // opened. Nothing has been written by this handler.
    finalizar = false;
    setModalResult(mrCancel);
}
