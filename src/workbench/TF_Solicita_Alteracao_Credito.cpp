/*
 * Lets the user request a new credit limit for one customer, next to a view of that customer's
 * present credit situation. SolicitaAlteracaoCredito creates the window, dadosCliente opens an
 * empty dataset and appends the request, and showing the window runs FormShow, which queries the
 * situation for the customer in that row. The order matters, since FormShow takes the customer
 * code from the appended row. Saving checks the amount and posts, and the AfterPost event sends
 * the request to the database. Closing drops whatever was not posted.
 */
#include "workbench/TF_Solicita_Alteracao_Credito.h"

#include "connection/U_ZENTA7.h"
#include "framework/TNumEdit.h"
#include "platform/Decimal.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/ErrorGuard.h"

#include "ui_TF_Solicita_Alteracao_Credito.h"

#include <QAction>
#include <QCloseEvent>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;

namespace {

// With CODIGO_CLIENTE null the comparison is not true for any row, so the query returns just its
// columns; dadosCliente uses this to start from an empty dataset. The CASE turns the code in
// SITUACAO into display text and gives null for a code it does not list.
const QString Q_SolicitarCredito = QStringLiteral(
    "SELECT L.ID_LIMITE_SOLICITACAO, L.CODIGO_CLIENTE, L.DATA, L.USUARIO, L.VALOR_SOLICITADO, L.SITUACAO,\n"
    "       CASE L.SITUACAO WHEN 'P' THEN 'Pendente' WHEN 'E' THEN 'Em Avaliação' WHEN 'A' THEN 'Aprovado'\n"
    "                       WHEN 'C' THEN 'Recusada' END INFO_SITUACAO,\n"
    "       L.DATA_SITUACAO, L.VALOR_ANTERIOR, L.MOTIVO, L.VALOR_APROVADO, L.VALOR_RECOMENDADO, L.OBSERVACAO,\n"
    "       L.SEQUENCIAL_SITUACAO_CLIENTE, L.SITUACAO_APROVADA, L.USUARIO_APROVACAO, L.ORIGEM,\n"
    "       C.TIPO_PESSOA, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA\n"
    "  FROM ZENTA_FIN.LIMITE_SOLICITACAO L\n"
    " INNER JOIN ZENTA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = L.CODIGO_CLIENTE\n"
    " WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE");

// The customer's credit situation; the category tolerance only with a
// category (none here).
const QString kSituacaoCliente = QStringLiteral(
    "SELECT X.*,\n"
    "       X.VALOR_DEBITO_FINANCEIRO + X.VALOR_DEBITO_PED_EXIBICAO VALOR_DEBITO_TOTAL,\n"
    "       X.VALOR_CREDITO_TOTAL + X.VALOR_TOLERANCIA_CTG - X.VALOR_DEBITO_FINANCEIRO\n"
    "         - X.VALOR_DEBITO_PED_EXIBICAO VALOR_DISPONIVEL_EXIBICAO\n"
    "  FROM (SELECT UPPER(REPLACE(REPLACE(REPLACE(TRIM(C.INSCRICAO_ESTADUAL), '.', ''), '-', ''), '/', ''))\n"
    "                 INSCRICAO_ESTADUAL,\n"
    "               C.UF, C.TIPO_PESSOA, C.CGC_MATRIZ, S.DESCRICAO DESCRICAO_SITUACAO,\n"
    "               C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE,\n"
    "               NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,\n"
    "               NVL((SELECT NVL(C.LIMITE_CREDITO, 0) * CP.TOLERANCIA / 100\n"
    "                      FROM ZENTA_VEN.CATEGORIA_PEDIDO CP\n"
    "                     WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO), 0) VALOR_TOLERANCIA_CTG,\n"
    "               NVL((SELECT MAX(M.LIMITE_PEDIDO)\n"
    "                      FROM ZENTA_FIN.CLIENTE M\n"
    "                     WHERE M.CGC = C.CGC_MATRIZ), 0) VALOR_LIMITE_PEDIDO_REDE,\n"
    "               NVL(ZENTA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0) VALOR_CREDITO_TOTAL,\n"
    "               NVL(ZENTA_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE), 0) VALOR_DEBITO_FINANCEIRO,\n"
    "               NVL(ZENTA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0), 0) VALOR_DEBITO_PED_EXIBICAO\n"
    "          FROM ZENTA_FIN.CLIENTE C\n"
    "          LEFT JOIN ZENTA_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
    "         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X");

// Reads the customer's identification for a request not yet stored, for which the join in
// Q_SolicitarCredito has not run.
const QString Q_Cliente = QStringLiteral(
    "SELECT CODIGO_CLIENTE, CGC, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA\n"
    "  FROM ZENTA_FIN.CLIENTE\n"
    " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");

const QString kFormatoDinheiro = QStringLiteral("#,###,###,##0.00");

} // namespace

struct TF_Solicita_Alteracao_Credito::Private
{
    Ui::TF_Solicita_Alteracao_Credito ui;
    DeclaredDataSet solicitarCredito;
    // A second source on the same dataset, for the labels in the group of this request. They show
    // the same row as the edit boxes.
    DataSource *DS_EstaSolicitacao = nullptr;
    Query *Q_SituacaoCliente = nullptr;
    DataSource *DS_SituacaoCliente = nullptr;
    // Edit mask for the customer's document, set by DBE_CodigoExit from the type of person. While
    // it is empty the document is shown as stored.
    QString mascaraDocumento;

    ClientDataSet *CDS() const { return solicitarCredito.dataSet; }
};

TF_Solicita_Alteracao_Credito::TF_Solicita_Alteracao_Credito(QWidget *parent)
    : TCF_DetailGrid7(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_Solicita_Alteracao_Credito"));

    // ---- datasets
    d->solicitarCredito = declare(this, {
        .name = QStringLiteral("SolicitarCredito"),
        .sql = Q_SolicitarCredito,
        .table = QStringLiteral("ZENTA_FIN.LIMITE_SOLICITACAO"),
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .keyFields = {QStringLiteral("ID_LIMITE_SOLICITACAO")},
        // the customer's columns and the situation's text are not columns of the request
        .fieldFlags = {{.fields = {QStringLiteral("CGC"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("NOME_FANTAZIA"),
                                   QStringLiteral("TIPO_PESSOA"), QStringLiteral("INFO_SITUACAO")},
                        .flags = {}}},
        .displayFormats = {{QStringLiteral("VALOR_SOLICITADO"), QStringLiteral("###,###,##0.00")}},
        .sourcePrefix = QStringLiteral("DTS_"),
    });
    ClientDataSet *cds = d->CDS();
    // The type is fixed here because dadosCliente opens the dataset with this parameter null, and
    // a null value carries no type of its own.
    cds->paramByName(QStringLiteral("CODIGO_CLIENTE")).setDataType(FieldType::Float);
    // The column is computed by the query, yet AfterInsert has to write "Pendente" into it for the
    // new row, so it must accept values.
    cds->fieldSettings(QStringLiteral("INFO_SITUACAO")).readOnly = false;
    cds->AfterInsert = [this](DataSet &) { CDS_SolicitarCreditoAfterInsert(); };
    // CDS_SolicitarCreditoAfterPost: the request is written at once
    cds->AfterPost = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };
    d->DS_EstaSolicitacao = new DataSource(cds, this);
    d->DS_EstaSolicitacao->setObjectName(QStringLiteral("DS_EstaSolicitacao"));

    d->Q_SituacaoCliente = new Query(nullptr, this);
    d->Q_SituacaoCliente->setObjectName(QStringLiteral("Q_SituacaoCliente"));
    // Available credit is total credit plus category tolerance, minus financial debt and pending
    // orders. With 1000 credit, no tolerance, 300 debt and 200 in orders, the total debt is 500
    // and 500 remains available. A category with tolerance 10 and a limit of 1000 would add 100.
    d->Q_SituacaoCliente->setSql(kSituacaoCliente);
    // Typed in advance for the same reason as above: FormShow leaves this parameter null.
    d->Q_SituacaoCliente->paramByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).setDataType(FieldType::Float);
    for (const char *campo : {"VALOR_LIMITE_PEDIDO", "VALOR_TOLERANCIA_CTG", "VALOR_LIMITE_PEDIDO_REDE",
                              "VALOR_CREDITO_TOTAL", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_PED_EXIBICAO",
                              "VALOR_DEBITO_TOTAL", "VALOR_DISPONIVEL_EXIBICAO"})
        d->Q_SituacaoCliente->fieldSettings(QString::fromLatin1(campo)).displayFormat = kFormatoDinheiro;
    d->DS_SituacaoCliente = new DataSource(d->Q_SituacaoCliente, this);
    d->DS_SituacaoCliente->setObjectName(QStringLiteral("DS_SituacaoCliente"));

    // ---- layout and look from the form file
    QWidget *form = setUpForm(d->ui);
    resize(form->width(), form->height() + 60);

    // The widgets exist once setUpForm has run, so the binding has to stay below it.
    d->ui.DBE_Codigo->setDataSource(d->solicitarCredito.source);
    d->ui.DBT_RazaoSocial->setDataSource(d->solicitarCredito.source);
    d->ui.DBT_NomeFantasia->setDataSource(d->solicitarCredito.source);
    d->ui.DBE_LimiteSolicitado->setDataSource(d->solicitarCredito.source);
    d->ui.DBM_Motivo->setDataSource(d->solicitarCredito.source);
    // The labels are found by the group they sit in, not by name. A DBLabel added to either group
    // in the form is bound without a change here, and one moved to the other group changes its
    // dataset.
    for (DBLabel *l : d->ui.grpEstaSolicitacao->findChildren<DBLabel *>())
        l->setDataSource(d->DS_EstaSolicitacao);
    for (DBLabel *l : d->ui.grpSituacaoCliente->findChildren<DBLabel *>())
        l->setDataSource(d->DS_SituacaoCliente);

    // ---- tool bar: no new request here; "&Grava" saves and closes
    setToolButtonVisible(B_Novo(), false);
    // Hiding the button is not enough, as the same command may also exist as the action Novo1,
    // which is looked up by name and disabled if the form has it.
    B_Novo()->setEnabled(false);
    if (QAction *novo1 = findChild<QAction *>(QStringLiteral("Novo1")))
        novo1->setEnabled(false);
    connect(B_Grava(), &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { B_GravaClick(); }); });
}

TF_Solicita_Alteracao_Credito::~TF_Solicita_Alteracao_Credito() = default;

// The dataset and the query belong to the window. Callers must not delete them or use them after
// the window is gone, and closeEvent closes both.
ClientDataSet *TF_Solicita_Alteracao_Credito::CDS_SolicitarCredito() const { return d->CDS(); }
Query *TF_Solicita_Alteracao_Credito::Q_SituacaoCliente() const { return d->Q_SituacaoCliente; }

void TF_Solicita_Alteracao_Credito::dadosCliente(double ACodigoCliente)
{
    ClientDataSet *cds = d->CDS();
    cds->close();
    cds->paramByName(QStringLiteral("CODIGO_CLIENTE")).clear(); // no customer: only the new request
    cds->open();
    // append() fires AfterInsert, which fills key, date, user and status. The customer code is set
    // afterwards, and DBE_CodigoExit comes last because it reads that code from the row.
    cds->append();
    cds->fieldByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(ACodigoCliente);
    DBE_CodigoExit();
}

void TF_Solicita_Alteracao_Credito::CDS_SolicitarCreditoAfterInsert()
{
    ClientDataSet *cds = d->CDS();
    cds->fieldByName(QStringLiteral("ID_LIMITE_SOLICITACAO"))
        .setAsFloat(RetornaSequencial(QStringLiteral("ZENTA_FIN.SQ_LIMITE_SOLICITACAO")));
    // Date and user come from the server and the database connection, not from the workstation.
    cds->fieldByName(QStringLiteral("DATA")).setAsDateTime(RetornaDataServidor());
    cds->fieldByName(QStringLiteral("USUARIO")).setAsString(RetornaUsuarioBanco());
    // The code and its text must be kept in step by hand: the CASE that derives one from the other
    // runs in the query, not on a row just appended.
    cds->fieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("P"));
    cds->fieldByName(QStringLiteral("INFO_SITUACAO")).setAsString(QStringLiteral("Pendente"));
    cds->fieldByName(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("TE"));
}

void TF_Solicita_Alteracao_Credito::DBE_CodigoExit()
{
    ClientDataSet *cds = d->CDS();
    Query cliente;
    cliente.setSql(Q_Cliente);
    cliente.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cds->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat());
    cliente.open();
    for (const char *campo : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA"}) {
        const QString nome = QString::fromLatin1(campo);
        // An unknown customer clears the three fields, so that the data of a previous one does not
        // stay beside the new code.
        cds->fieldByName(nome).setValue(cliente.isEmpty() ? QVariant() : cliente.fieldValue(nome));
    }
    // F switches the captions to CPF and Nome, J to CNPJ and Razão Social. With another value, or
    // no customer, the captions and the mask stay as they were.
    const QString tipo = cliente.isEmpty() ? QString() : cliente.fieldByName(QStringLiteral("TIPO_PESSOA")).asString();
    if (tipo == u"F") {
        d->ui.LBL_CNPJ->setText(QStringLiteral("CPF "));
        d->ui.LBL_RazaoSocial->setText(QStringLiteral("Nome "));
        // Eleven digits fill this mask: 12345678901 is shown as 123.456.789-01. The 0 in the
        // second part says that the stored text holds the digits without the dots and the dash.
        d->mascaraDocumento = QStringLiteral("999.999.999-99;0;_");
    } else if (tipo == u"J") {
        d->ui.LBL_CNPJ->setText(QStringLiteral("CNPJ "));
        d->ui.LBL_RazaoSocial->setText(QStringLiteral("Razão Social "));
        // Fourteen digits fill this one: 12345678901234 is shown as 12.345.678/9012-34.
        d->mascaraDocumento = QStringLiteral("99.999.999/9999-99;0;_");
    }
    const QString documento = cds->fieldByName(QStringLiteral("CGC")).asString();
    // The label is filled by hand because the mask depends on the customer. An empty document
    // skips the mask, which would otherwise show its dots and blanks without a number.
    d->ui.DBT_CNPJ->setText(d->mascaraDocumento.isEmpty() || documento.isEmpty()
                                ? documento
                                : EditMask(d->mascaraDocumento).format(documento));
}

void TF_Solicita_Alteracao_Credito::FormShow(QObject *Sender)
{
    TCF_DetailGrid7::FormShow(Sender);
    runGuarded(this, [this] {
        Query &situacao = *d->Q_SituacaoCliente;
        // Closed first so that the query runs again with the new parameters each time the window
        // is shown.
        situacao.close();
        situacao.paramByName(QStringLiteral("CODIGO_CLIENTE"))
            .setAsFloat(d->CDS()->active() ? d->CDS()->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat() : 0);
        // A null category finds no row in the tolerance subquery, and NVL turns that into 0, so
        // the tolerance adds nothing to the available credit.
        situacao.paramByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).clear();
        situacao.open();
        // Q_SituacaoClienteAfterOpen: the network column only for a store of a network
        const bool rede = !situacao.isEmpty()
                          && !situacao.fieldByName(QStringLiteral("CGC_MATRIZ")).asString().trimmed().isEmpty();
        // CGC_MATRIZ is the sign of belonging to a network. Null, empty or just blanks counts as
        // no network, and the caption is hidden together with its values.
        d->ui.lblColunaRede->setVisible(rede);
        // The values of that column are found by name, DBT_Rede1 to DBT_Rede6. A name missing from
        // the form is skipped; a seventh one would need the limit raised.
        for (int i = 1; i <= 6; ++i) {
            if (QWidget *w = findChild<QWidget *>(QStringLiteral("DBT_Rede%1").arg(i)))
                w->setVisible(rede);
        }
        // Comes last, once the query has run, so that the user starts at the amount to be
        // requested.
        d->ui.DBE_LimiteSolicitado->setFocus();
    });
}

void TF_Solicita_Alteracao_Credito::B_GravaClick()
{
    ClientDataSet *cds = d->CDS();
    if (!cds->active())
        return;
    // What is typed in the focused box counts.
    if (QWidget *foco = focusWidget())
        foco->clearFocus();
    if (cds->isEditing()) {
        const Field &valor = cds->fieldByName(QStringLiteral("VALOR_SOLICITADO"));
        // Null is tested first, so the conversion runs on a real value. Zero and negative amounts
        // are refused like a missing one: 0.00 and -50 both bring the message, and the window
        // stays open.
        if (valor.isNull() || platform::Decimal::fromDouble(valor.asFloat()).sign() <= 0) {
            showMessage({QStringLiteral("Informe o Limite Solicitado: um valor maior que zero."), {},
                         MessageIcon::Warning, QMessageBox::Ok},
                        this);
            d->ui.DBE_LimiteSolicitado->setFocus();
            return;
        }
        try {
            // If the write in AfterPost throws, the row has already left the insert state and is
            // in browse. The handler below then puts it back into edit, so the amount and reason
            // can be corrected and saved again. If post() fails earlier, the row is still open and
            // is left alone.
            cds->post(); // written by the after-post step
        } catch (...) {
            // Not written: the request stays open as typed.
            if (cds->active() && !cds->isEmpty() && cds->state() == DataSetState::Browse)
                cds->edit();
            // Passing the exception on skips close() and lets runGuarded around the click deal
            // with the error.
            throw;
        }
    }
    // Reached after a successful post or when nothing was pending. The request is already in the
    // database by then, so closeEvent can close the dataset without losing it.
    close();
}

void TF_Solicita_Alteracao_Credito::closeEvent(QCloseEvent *event)
{
    // FormClose: a request not saved is dropped.
    d->CDS()->close();
    // The situation query is closed too; FormShow opens it again if the window is shown once more.
    d->Q_SituacaoCliente->close();
    TCF_DetailGrid7::closeEvent(event);
}

void SolicitaAlteracaoCredito(QWidget *owner, double codigoCliente)
{
    // The window has owner as its Qt parent but is deleted here on return, which also takes it off
    // the parent's list of children, so it is not deleted twice. The early return below is covered
    // as well.
    const std::unique_ptr<TF_Solicita_Alteracao_Credito> janela(new TF_Solicita_Alteracao_Credito(owner));
    // Code 0 stands for no customer selected. The test comes before dadosCliente, so no request is
    // appended and no sequence number is asked for.
    if (codigoCliente == 0) {
        showMessage({QStringLiteral("Por Favor, Selecione um Cliente para Solicitar Crédito"), {}, MessageIcon::Error,
                     QMessageBox::Ok},
                    owner);
        return;
    }
    // Must run before showModal, because FormShow reads the customer code from the row appended
    // here.
    janela->dadosCliente(codigoCliente);
    showModal(janela.get());
}
