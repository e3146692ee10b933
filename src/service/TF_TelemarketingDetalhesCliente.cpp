/*
 * Shows one customer's addresses and delivery places in a window that is reused for one customer
 * after another. MostraDetalhes stores the customer's number and shows the window; FormShow then
 * reads both datasets by that number, opens the customer row for editing and applies the user's
 * permission. Saving is a post of the customer row, whose after-post step writes the entity and
 * the customer in one transaction. Delivery places go through their own data control and start
 * from values copied out of the customer row, so the customer has to be read before a place is
 * added.
 */
#include "service/TF_TelemarketingDetalhesCliente.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "framework/TztDataControl.h"
#include "framework/TztPesquisa.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"
#include "service/PesquisaEndereco.h"
#include "service/TF_TelemarketingLocalEntrega.h"
#include "telephony/PhoneCalls.h"
#include "telephony/Telephony.h"

#include "ui_TF_TelemarketingDetalhesCliente.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;

namespace {

const QString Q_Cliente = QStringLiteral(
    "SELECT *\n"
    "  FROM ZENTA_FIN.CLIENTE\n"
    " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");

// Bound to the same CODIGO_CLIENTE as the customer. The rows come in ascending order of the number
// that CDS_LocalEntregaAfterInsert gives them.
const QString Q_LocalEntrega = QStringLiteral(
    "SELECT *\n"
    "  FROM ZENTA_FIN.LOCAL_ENTREGA\n"
    " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
    " ORDER BY SEQUENCIAL_LOCAL_ENTREGA");

// Each parameter except ID_ENTIDADE carries the name of a customer field, which lets
// CDS_ClienteAfterPost fill them in a loop. All nine columns are rewritten on a save, also when
// only one of them was changed.
const QString Q_AtualizaEntidade = QStringLiteral(
    "UPDATE ZENTA_VEN.ENTIDADE\n"
    "   SET ENDERECO = :ENDERECO,\n"
    "       BAIRRO = :BAIRRO,\n"
    "       CIDADE = :CIDADE,\n"
    "       CEP = :CEP,\n"
    "       UF = :UF,\n"
    "       E_MAIL = :E_MAIL,\n"
    "       CAIXA_POSTAL = :CAIXA_POSTAL,\n"
    "       FONE = :FONE,\n"
    "       FAX = :FAX\n"
    " WHERE ID_ENTIDADE = :ID_ENTIDADE");

// USER is the account of the database session, so the permission follows the database login. No
// row means no permission.
const QString Q_PermissaoUsuario = QStringLiteral(
    "SELECT 1 PERMITE_CADASTRO\n"
    "  FROM ZENTA_VEN.SETUP_ENTIDADE S\n"
    " INNER JOIN ZENTA_VEN.ITEM_SETUP_ENTIDADE I ON I.ID_SETUP_ENTIDADE = S.ID_SETUP_ENTIDADE\n"
    " WHERE TRIM(S.USERNAME) = TRIM(USER)\n"
    "   AND I.ID_TIPO_ENTIDADE = 1\n"
    "   AND I.PERMISSAO_CADASTRO = 1");

// The street, city and state of a postal code.
const QString Q_Cep = QStringLiteral(
    "SELECT C.LOGRADOURO, CI.DESCRICAO, CI.UF\n"
    "  FROM ZENTA_FIN.CEP C\n"
    " INNER JOIN ZENTA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = C.ID_CIDADE\n"
    " WHERE C.CEP = :CEP");

// Each name must be both a field of the customer row and a parameter of Q_AtualizaEntidade. A
// column added to one side only makes the loop in CDS_ClienteAfterPost ask for a name that is not
// there.
const char *const kCamposEntidade[] = {"ENDERECO", "BAIRRO", "CIDADE", "CEP", "UF",
                                        "E_MAIL", "CAIXA_POSTAL", "FONE", "FAX"};

// Width and height are applied twice: as the first size in FormCreate and as the smallest fixed
// size in MostraDetalhes.
constexpr int kLargura = 793;
constexpr int kAltura = 496;

} // namespace

// State behind the window. The datasets, queries and data controls are created once in FormCreate
// with the window as owner; what changes from customer to customer is the number, the two postal
// codes and the rows read.
struct TF_TelemarketingDetalhesCliente::Private
{
    Ui::TF_TelemarketingDetalhesCliente ui;
    DeclaredDataSet cliente;
    DeclaredDataSet localEntrega;
    DataSetModel *modelLocalEntrega = nullptr;
    Query *Q_AtualizaEntidade = nullptr;
    Query *Q_PermissaoUsuario = nullptr;
    TztDataControl *ztDataControlLocalCobranca = nullptr;
    TztDataControl *ztDataControlCliente = nullptr;
    // Stays 0 until setCodigoCliente is called. Changing it reads nothing by itself; FormShow
    // binds it to both queries.
    double codigoCliente = 0;
    // The postal code each address was last filled from (or read with).
    QString ultimoCep;
    QString ultimoCepCobranca;

    ClientDataSet *CDS_Cliente() const { return cliente.dataSet; }
    ClientDataSet *CDS_LocalEntrega() const { return localEntrega.dataSet; }
};

TF_TelemarketingDetalhesCliente::TF_TelemarketingDetalhesCliente(QWidget *parent)
    : TCF_DetailGrid7(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_TelemarketingDetalhesCliente"));
    FormCreate();
}

// Defined here because the unique_ptr needs the complete Private to delete it, and the header only
// declares that type.
TF_TelemarketingDetalhesCliente::~TF_TelemarketingDetalhesCliente() = default;

ClientDataSet *TF_TelemarketingDetalhesCliente::CDS_Cliente() const { return d->CDS_Cliente(); }
ClientDataSet *TF_TelemarketingDetalhesCliente::CDS_LocalEntrega() const { return d->CDS_LocalEntrega(); }
DataSource *TF_TelemarketingDetalhesCliente::DTS_LocalEntrega() const { return d->localEntrega.source; }

// Runs once, from the constructor. The datasets come first because the edits, the grid and the
// data controls below are attached to them. Nothing is opened here: the customer's number is not
// known yet, and FormShow does the reading.
void TF_TelemarketingDetalhesCliente::FormCreate()
{
    // ---- datasets
    d->cliente = declare(this, {
        .name = QStringLiteral("Cliente"),
        .sql = Q_Cliente,
        .readOnly = false,
        .sourcePrefix = QStringLiteral("DTS_"),
    });
    d->CDS_Cliente()->fieldSettings(QStringLiteral("LIMITE_CREDITO")).type = FieldType::Float;
    // Hooked to the dataset and not to the save button, so a post started by B_GravaClick or by
    // b_adicionaClick writes the entity as well.
    d->CDS_Cliente()->AfterPost = [this](DataSet &) { CDS_ClienteAfterPost(); };

    d->localEntrega = declare(this, {
        .name = QStringLiteral("LocalEntrega"),
        .sql = Q_LocalEntrega,
        .readOnly = false,
        .sourcePrefix = QStringLiteral("DTS_"),
    });
    // Both hooks sit on the dataset, so they run whichever control starts the insert or the post.
    d->CDS_LocalEntrega()->AfterInsert = [this](DataSet &) { CDS_LocalEntregaAfterInsert(); };
    d->CDS_LocalEntrega()->BeforePost = [this](DataSet &) { CDS_LocalEntregaBeforePost(); };
    d->modelLocalEntrega = new DataSetModel(d->localEntrega.source, this);

    d->Q_AtualizaEntidade = new Query(nullptr, this);
    d->Q_AtualizaEntidade->setObjectName(QStringLiteral("Q_AtualizaEntidade"));
    // The bare name is the SQL text at the top; the query object of the same name is a member of
    // Private and is reached only through d.
    d->Q_AtualizaEntidade->setSql(Q_AtualizaEntidade);
    d->Q_PermissaoUsuario = new Query(nullptr, this);
    d->Q_PermissaoUsuario->setObjectName(QStringLiteral("Q_PermissaoUsuario"));
    d->Q_PermissaoUsuario->setSql(Q_PermissaoUsuario);

    // ---- layout and look from the form file
    setUpForm(d->ui);
    resize(kLargura, kAltura);

    // Edits are found by type inside the two address groups, so a DBEdit added to either group in
    // the form is attached to the customer row without a change here.
    for (QGroupBox *grupo : {d->ui.GroupBox2, d->ui.GroupBox3}) {
        for (DBEdit *edit : grupo->findChildren<DBEdit *>())
            edit->setDataSource(d->cliente.source);
    }

    // ---- tool bar
    setToolButtonVisible(B_Novo(), false);
    // Customers are not created in this window. Hiding the button is not enough, since the menu
    // action Novo1 would still offer the command; it is disabled too when it exists.
    B_Novo()->setEnabled(false);
    if (QAction *novo1 = findChild<QAction *>(QStringLiteral("Novo1")))
        novo1->setEnabled(false);
    // B_GravaClick throws a failed save on to its caller, so it is run under the guard.
    connect(B_Grava(), &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { B_GravaClick(); }); });

    // ---- delivery places
    d->ui.b_adiciona->setGlyph(glyph(QStringLiteral("Novo")));
    d->ui.B_Altera->setGlyph(glyph(QStringLiteral("Grava")));
    d->ui.b_exclui->setGlyph(glyph(QStringLiteral("Cancela")));
    GridView *g = d->ui.cxGrid1DBTableView1;
    g->setModel(d->modelLocalEntrega);
    // Without a library instance the grid simply keeps its own look.
    if (TGlobal_Library *lib = TGlobal_Library::instance())
        g->applyStyleSheet(lib->Default());
    // Cells are not edited in place: a place is changed in its own window, where the data control
    // handles the post.
    g->setReadOnly(true);
    g->setRowSelect(true);
    const struct
    {
        const char *campo;
        const char *titulo;
        int largura;
    } colunas[] = {
        {"CODIGO_LOCAL", "Local", 55}, {"CEP", "CEP", 70},     {"ENDERECO", "Endereço", 190},
        {"BAIRRO", "Bairro", 110},     {"CIDADE", "Cidade", 110}, {"UF", "UF", 30},
        {"TELEFONE", "Telefone", 90},  {"CNPJ_COBRANCA", "CNPJ", 115},
    };
    for (const auto &c : colunas) {
        // The field names are plain ASCII, while a title such as "Endereço" has accented letters
        // and must be read as UTF-8, or it would show wrong characters.
        GridColumn *coluna = g->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo));
        coluna->setObjectName(QStringLiteral("cxGrid1DBTableView1") + QString::fromLatin1(c.campo));
        coluna->setWidth(c.largura);
    }
    attachChildPopup(g);
    // Pairs each item of the grid's popup menu with the button that does the same work, so both
    // ways run one code path. The items are matched by object name; renaming one in the menu
    // leaves it without an action.
    const std::pair<const char *, QAbstractButton *> itens[] = {
        {"Adiciona1", d->ui.b_adiciona}, {"Modifica1", d->ui.B_Altera}, {"Exclui1", d->ui.b_exclui}};
    for (const auto &[nome, botao] : itens) {
        for (QAction *a : Child_PopupMenu()->actions()) {
            if (a->objectName() == QLatin1String(nome)) {
                // Adiciona1Click, Modifica1Click, Exclui1Click
                connect(a, &QAction::triggered, botao, [botao] {
                    // The button's state decides for the menu item too: once the permission has
                    // disabled the button, its menu item does nothing.
                    if (botao->isEnabled())
                        botao->click();
                });
            }
        }
    }

    d->ztDataControlLocalCobranca = new TztDataControl(this);
    d->ztDataControlLocalCobranca->setObjectName(QStringLiteral("ztDataControlLocalCobranca"));
    d->ztDataControlLocalCobranca->setMainTable(d->CDS_LocalEntrega());
    // b_adicionaClick inserts no place itself; it saves the customer's pending changes, and the
    // insert belongs to the data control.
    d->ztDataControlLocalCobranca->setButtonInsert(d->ui.b_adiciona, [this] { b_adicionaClick(); });
    d->ztDataControlLocalCobranca->setButtonEdit(d->ui.B_Altera);
    d->ztDataControlLocalCobranca->setButtonDelete(d->ui.b_exclui);
    // Makes the detail window for the data control. The window works on the same source as the
    // grid and therefore on the grid's current row. Its save button is a new object for each
    // window, so it is handed to the control here and not once in FormCreate.
    d->ztDataControlLocalCobranca->setFormDetail([this](QWidget *parent) -> QDialog * {
        auto *janela = new TF_TelemarketingLocalEntrega(d->localEntrega.source, parent);
        // "&Grava" of the place's window saves the place and closes the window.
        d->ztDataControlLocalCobranca->setButtonPost(janela->B_Grava());
        return janela;
    });

    d->ztDataControlCliente = new TztDataControl(this);
    d->ztDataControlCliente->setObjectName(QStringLiteral("ztDataControlCliente"));
    d->ztDataControlCliente->setMainTable(d->CDS_Cliente());
    d->ztDataControlCliente->setFirstTabField(d->ui.DBEdit10);

    // ---- postal codes and states: the exit handlers watch first, so that
    // the lookup's own check of a typed code runs before them
    d->ui.DBEdit10->installEventFilter(this);
    // Qt calls the event filter installed last before the earlier ones. Moving these two lines
    // below the lookup setup would turn the order round.
    d->ui.dbeCEP->installEventFilter(this);
    ConfiguraPesquisaCep(d->ui.ztPesquisa1, d->ui.DBEdit10, QStringLiteral("Cep Não Encontrado"));
    ConfiguraPesquisaCep(d->ui.ztPesquisa2, d->ui.dbeCEP, QStringLiteral("Cep Não Encontrado"));
    ConfiguraPesquisaUf(d->ui.ztPesquisa3, d->ui.DBEdit14);

    // the workstation's softphone, when it has one, dials the telephones shown
    if (telephony::Telephony::instance().configured()) {
        // The customer is passed as a function because the window outlives each customer: the
        // number is asked for when it is needed, while at this moment it is still 0.
        auto *ligacoes = new telephony::PhoneCalls(this, [this] { return codigoCliente(); });
        ligacoes->addEdit(d->ui.DBEdit12);
        ligacoes->addEdit(d->ui.dbeTelefone);
        ligacoes->placeButton(ToolBar1(), B_Sair());
    }
}

void TF_TelemarketingDetalhesCliente::setCodigoCliente(double codigoCliente)
{
    d->codigoCliente = codigoCliente;
}

double TF_TelemarketingDetalhesCliente::codigoCliente() const
{
    return d->codigoCliente;
}

void TF_TelemarketingDetalhesCliente::MostraDetalhes(double codigoCliente, bool permissaoCadastro)
{
    if (isVisible() && codigoCliente == d->codigoCliente) {
        // Already open on this customer: brought forward with what is being typed.
        raise();
        activateWindow();
        return;
    }
    // Must come before the window is shown or FormShow is called, since FormShow reads the
    // customer by the stored number.
    setCodigoCliente(codigoCliente);
    // Takes the larger value in each direction. If the contents need 820 by 480, the window is
    // fixed at 820 by 496, so nothing is cut off with larger fonts.
    setFixedSize(QSize(kLargura, kAltura).expandedTo(minimumSizeHint()));
    for (QGroupBox *grupo : {d->ui.GroupBox1, d->ui.GroupBox2, d->ui.GroupBox3})
        grupo->setVisible(true);
    if (QScreen *tela = screen()) {
        // The frame is centred, title bar included, within the part of the screen that the task
        // bar leaves free.
        QRect moldura = frameGeometry();
        moldura.moveCenter(tela->availableGeometry().center());
        move(moldura.topLeft());
    }
    // This is the caller's permission. It is set before the showing because habilita, called at
    // the end of FormShow, sets the controls again from the user's own permission.
    d->ui.GroupBox2->setEnabled(permissaoCadastro);
    d->ui.GroupBox3->setEnabled(permissaoCadastro);
    for (QWidget *w : std::initializer_list<QWidget *>{d->ui.b_adiciona, d->ui.B_Altera, d->ui.b_exclui, B_Grava(),
                                                       d->ui.ztPesquisa1, d->ui.ztPesquisa2, d->ui.ztPesquisa3})
        w->setEnabled(permissaoCadastro);
    // A visible window gets no new show event, so FormShow is called directly; a hidden one gets
    // it through the showing.
    if (isVisible()) {
        // Open on another customer: read again.
        FormShow(this);
        raise();
        activateWindow();
    } else {
        showNonModal(this);
    }
}

// Reads everything again for the stored customer. Each query is closed before its parameter is
// set, so that the open that follows runs with the new number and not with the rows of the
// customer shown before.
void TF_TelemarketingDetalhesCliente::FormShow(QObject *Sender)
{
    TCF_DetailGrid7::FormShow(Sender);
    runGuarded(this, [this] {
        ClientDataSet *cliente = d->CDS_Cliente();
        ClientDataSet *locais = d->CDS_LocalEntrega();
        cliente->close();
        cliente->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(d->codigoCliente);
        cliente->open();
        locais->close();
        locais->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(d->codigoCliente);
        locais->open();
        // the address edits change the customer row directly
        if (!cliente->isEmpty())
            cliente->edit();
        // Starting from the code just read means that merely passing through the postal code box
        // looks nothing up and leaves the stored address alone.
        d->ultimoCep = cliente->isEmpty() ? QString() : cliente->fieldByName(QStringLiteral("CEP")).asString();
        d->ultimoCepCobranca =
            cliente->isEmpty() ? QString() : cliente->fieldByName(QStringLiteral("CEP_COBRANCA")).asString();

        Query &permissao = *d->Q_PermissaoUsuario;
        permissao.close();
        permissao.open();
        // The user may register only when a row exists and its value is 1. An empty answer gives
        // false, and habilita then turns the fields and the save button off.
        const bool permite = !permissao.isEmpty()
                             && permissao.fieldByName(QStringLiteral("PERMITE_CADASTRO")).asInteger() == 1;
        permissao.close();
        habilita(permite);
    });
}

void TF_TelemarketingDetalhesCliente::showEvent(QShowEvent *event)
{
    // Restored from the task bar the window keeps what is being typed: only
    // a real showing reads the customer again.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    TCF_DetailGrid7::showEvent(event);
}

// Sets the controls from one flag, overriding what MostraDetalhes chose. For instance,
// permissaoCadastro true with permite false ends with the save button disabled.
void TF_TelemarketingDetalhesCliente::habilita(bool permite)
{
    for (QGroupBox *grupo : {d->ui.GroupBox1, d->ui.GroupBox2, d->ui.GroupBox3})
        HabilitaComponentes(grupo, permite);
    B_Grava()->setEnabled(permite);
    d->ui.DBEdit10->setEnabled(permite);
    d->ui.DBEdit14->setEnabled(permite);
    d->ui.dbeCEP->setEnabled(permite);
}

// ---------------------------------------------------------------- saving

void TF_TelemarketingDetalhesCliente::B_GravaClick()
{
    // The post runs CDS_ClienteAfterPost before it returns, so close is reached only when the
    // entity and the customer are both committed. With no row in edit there is nothing to save and
    // the window just closes.
    ClientDataSet *cliente = d->CDS_Cliente();
    if (cliente->isEditing()) {
        try {
            cliente->post();
        } catch (...) {
            // Not saved: the row stays open for correction.
            if (cliente->active() && !cliente->isEmpty() && !cliente->isEditing())
                cliente->edit();
            // Leaves before close, so the window stays open with the typed values still in the
            // row.
            throw;
        }
    }
    close();
}

// Saves the customer before a place is added, so that the new place copies address, telephone and
// CGC from values already stored. A failed post reopens the row and throws, which ends the step
// there.
void TF_TelemarketingDetalhesCliente::b_adicionaClick()
{
    ClientDataSet *cliente = d->CDS_Cliente();
    // Also the case of an empty customer read, since FormShow puts only an existing row into edit.
    if (!cliente->isEditing())
        return;
    try {
        cliente->post(); // applied with the entity by the after-post step
    } catch (...) {
        if (cliente->active() && !cliente->isEmpty() && !cliente->isEditing())
            cliente->edit();
        throw;
    }
    cliente->applyUpdates(-1);
    // The row has to be in edit again: B_GravaClick posts only an editing row, and
    // preencheEndereco returns at once in another state.
    cliente->edit();
}

void TF_TelemarketingDetalhesCliente::CDS_ClienteAfterPost()
{
    // The customer and its entity are written together or not at all. The
    // entity goes first: a failure of either leaves the customer's change
    // pending in the cache, to be saved again.
    ClientDataSet *cliente = d->CDS_Cliente();
    // Taken before the first statement so that both writes belong to it. An exception from either
    // one leaves the method before the commit.
    Transaction transacao(DBXConnection());
    Query &entidade = *d->Q_AtualizaEntidade;
    // Field and parameter share one name, so one string serves both lookups. The values come from
    // the row as just posted, not from the edit boxes.
    for (const char *campo : kCamposEntidade) {
        const QString nome = QString::fromLatin1(campo);
        entidade.paramByName(nome).setAsString(cliente->fieldByName(nome).asString());
    }
    entidade.paramByName(QStringLiteral("ID_ENTIDADE"))
        .setAsFloat(cliente->fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat());
    entidade.execSql();
    cliente->applyUpdates(-1);
    transacao.commit();
}

// ---------------------------------------------------------------- delivery places

void TF_TelemarketingDetalhesCliente::CDS_LocalEntregaAfterInsert()
{
    ClientDataSet *cliente = d->CDS_Cliente();
    ClientDataSet *local = d->CDS_LocalEntrega();
    // The number is drawn at the insert, not at the post, so the place has its key while it is
    // being typed. An abandoned insert leaves a gap in the numbers.
    const double sequencial = RetornaSequencial(QStringLiteral("ZENTA_FIN.SQ_LOCAL_ENTREGA"));
    local->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).setAsFloat(sequencial);
    // Written with format 'f' and no decimals: the default format would turn 1234567 into
    // "1.23457e+06", while this gives "1234567".
    local->fieldByName(QStringLiteral("CODIGO_LOCAL")).setAsString(QString::number(sequencial, 'f', 0));
    local->fieldByName(QStringLiteral("CODIGO_CLIENTE")).setValue(cliente->fieldValue(QStringLiteral("CODIGO_CLIENTE")));
    // These five fields have the same name in both tables; the telephone and the CNPJ below are
    // named differently and are copied one by one.
    for (const char *campo : {"CEP", "ENDERECO", "BAIRRO", "CIDADE", "UF"}) {
        const QString nome = QString::fromLatin1(campo);
        local->fieldByName(nome).setValue(cliente->fieldValue(nome));
    }
    local->fieldByName(QStringLiteral("TELEFONE")).setValue(cliente->fieldValue(QStringLiteral("FONE")));
    local->fieldByName(QStringLiteral("CNPJ_COBRANCA")).setValue(cliente->fieldValue(QStringLiteral("CGC")));
}

// Refuses a place whose CNPJ equals the customer's own, but only while the setting is 1. As a new
// place starts with the customer's CGC, the user then has to type another number before the place
// can be posted.
void TF_TelemarketingDetalhesCliente::CDS_LocalEntregaBeforePost()
{
    // A setting that is empty or not a number converts to 0, which leaves the check off.
    if (RetornaConfiguracao(QStringLiteral("APROVACAO_LIMITE_CREDITO")).toInt() != 1)
        return;
    const QString cnpj = d->CDS_LocalEntrega()->fieldByName(QStringLiteral("CNPJ_COBRANCA")).asString();
    if (cnpj == d->CDS_Cliente()->fieldByName(QStringLiteral("CGC")).asString()) {
        // The message belongs to the active window, normally the place's own, so that it opens in
        // front of it; this window is the fallback.
        showMessage({QStringLiteral("CNPJ Inválido !"), {}, MessageIcon::Warning, QMessageBox::Ok},
                    QApplication::activeWindow() ? QApplication::activeWindow() : this);
        // Thrown from the before-post step, it stops the post, and the place is not stored.
        throw Abort();
    }
}

// ---------------------------------------------------------------- postal codes

bool TF_TelemarketingDetalhesCliente::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == d->ui.DBEdit10 || watched == d->ui.dbeCEP)) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(event)->reason();
        // Leaving for another control of the window, not for a box or a menu.
        if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason) {
            // The typed text must be in the field first, because the fill reads the field and not
            // the box. When updateRecord reports false, no address is looked up.
            auto *edit = static_cast<DBEdit *>(watched);
            if (edit->updateRecord())
                runGuarded(this, [this, edit] { edit == d->ui.DBEdit10 ? DBEdit10Exit() : dbeCEPExit(); });
        }
    }
    // The event is passed on in each case, so the edit still handles the loss of focus itself.
    return TCF_DetailGrid7::eventFilter(watched, event);
}

void TF_TelemarketingDetalhesCliente::DBEdit10Exit()
{
    preencheEndereco(QStringLiteral("CEP"), QString());
}

void TF_TelemarketingDetalhesCliente::dbeCEPExit()
{
    // The suffix selects the billing columns: ENDERECO becomes ENDERECO_COBRANCA, CIDADE becomes
    // CIDADE_COBRANCA, and so on.
    preencheEndereco(QStringLiteral("CEP_COBRANCA"), QStringLiteral("_COBRANCA"));
}

void TF_TelemarketingDetalhesCliente::preencheEndereco(const QString &campoCep, const QString &sufixo)
{
    // Replaces one address of the customer row with the one found for its postal code. It needs an
    // open row in edit state, since it writes the fields directly.
    ClientDataSet *cliente = d->CDS_Cliente();
    if (!cliente->active() || cliente->state() != DataSetState::Edit)
        return;
    Field &cepField = cliente->fieldByName(campoCep);
    const QString cep = cepField.asString();
    // Only a code other than the one read, and other than the one the
    // address was last filled from: leaving the box again keeps what was
    // typed after the fill.
    QString &ultimo = sufixo.isEmpty() ? d->ultimoCep : d->ultimoCepCobranca;
    if (cep == cepField.oldValue().toString() || cep == ultimo)
        return;
    // Remembered before the search, so a code that is not found is not searched again each time
    // the box is left.
    ultimo = cep;

    Query consulta;
    consulta.setSql(Q_Cep);
    consulta.paramByName(QStringLiteral("CEP")).setAsString(cep);
    consulta.open();
    // An unknown code changes nothing; the address typed so far stays.
    if (consulta.isEmpty())
        return;
    cliente->fieldByName(QStringLiteral("ENDERECO") + sufixo).setValue(consulta.fieldValue(QStringLiteral("LOGRADOURO")));
    cliente->fieldByName(QStringLiteral("CIDADE") + sufixo).setValue(consulta.fieldValue(QStringLiteral("DESCRICAO")));
    cliente->fieldByName(QStringLiteral("UF") + sufixo).setValue(consulta.fieldValue(QStringLiteral("UF")));
    // The lookup yields no house number and no district, and those of the former street would not
    // fit the new one, so both are emptied for the user to type.
    cliente->fieldByName(QStringLiteral("NUMERO") + sufixo).clear();
    cliente->fieldByName(QStringLiteral("BAIRRO") + sufixo).clear();
}
