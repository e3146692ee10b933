/*
 * Edits the contact data of one entity and, where the configuration enables it, its list of
 * telephones. MostraContatos is the way in: it stores the entity id and shows the window, and
 * FormShow opens both datasets with that id. Posting a row in either dataset writes it to the
 * database at once through the after-post steps. The window is reused for other entities, so
 * FormClose writes the pending telephone row before the entity changes or the window closes, and a
 * failure there stops both.
 */
#include "service/TF_TelemarketingTelefoneEntidade.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "framework/TztDataControl.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"
#include "telephony/PhoneCalls.h"
#include "telephony/Telephony.h"

#include "ui_TF_TelemarketingTelefoneEntidade.h"

#include <QCloseEvent>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;

namespace {

const QString Q_Entidade = QStringLiteral(
    "SELECT ID_ENTIDADE, E_MAIL, FONE, FAX, CELULAR, CONTATO\n"
    "  FROM ZENTA_VEN.ENTIDADE\n"
    " WHERE ID_ENTIDADE = :ID_ENTIDADE");

// The CASE turns the stored code into the name shown in the grid. Its names must match kTipos
// letter for letter, because CDS_TelefonesBeforePost looks the code up again by that name: a row
// with a name missing there could not be posted. A code outside the CASE gives a null name.
const QString Q_Telefones = QStringLiteral(
    "SELECT T.ID_TELEFONE_ENTIDADE, T.ID_ENTIDADE, T.TIPO_TELEFONE, T.DDI, T.DDD, T.NUMERO_TELEFONE,\n"
    "       CASE T.TIPO_TELEFONE WHEN 'PR' THEN 'Principal' WHEN 'CO' THEN 'Comercial' WHEN 'RS' THEN 'Residencial'\n"
    "                            WHEN 'CE' THEN 'Celular' WHEN 'OU' THEN 'Outros' WHEN 'RC' THEN 'Recado'\n"
    "                            WHEN 'FX' THEN 'Fax' END DESCRICAO_TIPO\n"
    "  FROM ZENTA_VEN.TELEFONE_ENTIDADE T\n"
    " WHERE T.ID_ENTIDADE = :ID_ENTIDADE\n"
    " ORDER BY T.ID_TELEFONE_ENTIDADE");

// The telephone types: the names the grid offers, in this order, and the
// codes stored.
struct TipoTelefone
{
    const char *nome;
    const char *codigo;
};
// Feeds both the drop-down and the conversion back to the code, so a new type needs an entry here
// and a branch in the CASE of Q_Telefones.
const TipoTelefone kTipos[] = {
    {"Principal", "PR"}, {"Comercial", "CO"}, {"Residencial", "RS"}, {"Celular", "CE"},
    {"Outros", "OU"},    {"Recado", "RC"},    {"Fax", "FX"},
};

// Window heights without and with the telephone panel and grid, which take up the 193 pixels
// between them.
constexpr int kAlturaSoEntidade = 275;
constexpr int kAlturaComTelefones = 468;

} // namespace

struct TF_TelemarketingTelefoneEntidade::Private
{
    Ui::TF_TelemarketingTelefoneEntidade ui;
    DeclaredDataSet entidade;
    DeclaredDataSet telefones;
    DataSetModel *modelTelefones = nullptr;
    TztDataControl *ztDataControlTelefones = nullptr;
    SpeedButton *btnGravar = nullptr;
    // Read by FormShow for the queries, by new telephone rows as their owner and by the
    // softphone's customer lookup.
    double idEntidade = 0;
};

// Private is created in the initializer list because FormCreate fills it.
TF_TelemarketingTelefoneEntidade::TF_TelemarketingTelefoneEntidade(QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_TelemarketingTelefoneEntidade"));
    FormCreate(this);
}

// Defined here, where Private is a complete type, as the unique_ptr needs for its destruction.
TF_TelemarketingTelefoneEntidade::~TF_TelemarketingTelefoneEntidade() = default;

// Sets up the datasets first, since the edits, the grid model and the record controller are all
// bound to them. Nothing is opened here; that waits for FormShow, when the entity is known.
void TF_TelemarketingTelefoneEntidade::FormCreate(QObject *Sender)
{
    TCF_Single_Form7::FormCreate(Sender);

    // ---- datasets
    d->entidade = declare(this, {
        .name = QStringLiteral("Entidade"),
        .sql = Q_Entidade,
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .keyFields = {QStringLiteral("ID_ENTIDADE")}, // Q_EntidadeAfterOpen
    });
    d->entidade.provider->setObjectName(QStringLiteral("dsp_Entidade"));
    d->entidade.dataSet->setObjectName(QStringLiteral("cdsEntidade"));
    d->entidade.source->setObjectName(QStringLiteral("dsEntidade"));
    // cdsEntidadeAfterPost: written at once
    d->entidade.dataSet->AfterPost = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };

    // DESCRICAO_TIPO is computed by the query and is no column of the table, so it carries no
    // flags; the type is saved through TIPO_TELEFONE.
    d->telefones = declare(this, {
        .name = QStringLiteral("Telefones"),
        .sql = Q_Telefones,
        .table = QStringLiteral("ZENTA_VEN.TELEFONE_ENTIDADE"),
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .keyFields = {QStringLiteral("ID_TELEFONE_ENTIDADE")},
        .fieldFlags = {{.fields = {QStringLiteral("DESCRICAO_TIPO")}, .flags = {}}},
        .sourcePrefix = QStringLiteral("DTS_"),
    });
    ClientDataSet *telefones = d->telefones.dataSet;
    // Must be editable although it is computed: the operator picks the type by name, and the
    // before-post step derives the code from it.
    telefones->fieldSettings(QStringLiteral("DESCRICAO_TIPO")).readOnly = false;
    telefones->fieldSettings(QStringLiteral("NUMERO_TELEFONE")).required = true;
    telefones->fieldSettings(QStringLiteral("NUMERO_TELEFONE")).displayLabel = QStringLiteral("Número");
    telefones->AfterInsert = [this](DataSet &) { CDS_TelefonesAfterInsert(); };
    telefones->BeforePost = [this](DataSet &) { CDS_TelefonesBeforePost(); };
    // CDS_TelefonesAfterPost, CDS_TelefonesAfterDelete: each row is written as it is posted
    telefones->AfterPost = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };
    telefones->AfterDelete = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };
    d->modelTelefones = new DataSetModel(d->telefones.source, this);

    // ---- layout and look from the form file
    QWidget *form = setUpForm(d->ui);
    resize(form->width(), kAlturaComTelefones);

    for (DBEdit *edit : {d->ui.dbeEMail, d->ui.dbeTelefone, d->ui.dbeFAX, d->ui.DBEdit1})
        edit->setDataSource(d->entidade.source);
    d->ui.DBContato->setDataSource(d->entidade.source);

    // ---- tool bar: "&Gravar" first, "&Sair" after it
    d->btnGravar = new SpeedButton(QStringLiteral("btnGravar"), QStringLiteral("&Gravar"),
                                   QStringLiteral("Gravar e Fechar"), glyph(QStringLiteral("Grava")), ToolBar1());
    // insertWidget needs the action that holds the exit button, not the button itself, so the
    // bar's actions are searched for it.
    for (QAction *a : ToolBar1()->actions()) {
        if (ToolBar1()->widgetForAction(a) == B_Sair()) {
            ToolBar1()->insertWidget(a, d->btnGravar);
            break;
        }
    }
    connect(d->btnGravar, &QAbstractButton::clicked, this, [this] { runGuarded(this, [this] { btnGravarClick(); }); });

    // ---- the telephone grid
    d->ui.b_adiciona->setGlyph(glyph(QStringLiteral("Novo")));
    d->ui.b_exclui->setGlyph(glyph(QStringLiteral("Cancela")));
    GridView *g = d->ui.cxGrid1DBTableView1;
    g->setModel(d->modelTelefones);
    if (TGlobal_Library *lib = TGlobal_Library::instance())
        g->applyStyleSheet(lib->Default());
    g->setRowSelect(false);
    g->setReadOnly(false);
    g->setTabWalksCells(true);
    QStringList nomes;
    for (const TipoTelefone &t : kTipos)
        nomes << QString::fromLatin1(t.nome);
    GridColumn *tipo = g->addColumn(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"));
    tipo->setDropDown(nomes);
    tipo->setWidth(130);
    g->addColumn(QStringLiteral("DDI"), QStringLiteral("DDI"))->setWidth(60);
    g->addColumn(QStringLiteral("DDD"), QStringLiteral("DDD"))->setWidth(60);
    g->addColumn(QStringLiteral("NUMERO_TELEFONE"), QStringLiteral("Número"))->setWidth(180);
    // Runs after the last column is added; the DDD column, for instance, becomes
    // cxGrid1DBTableView1DDD.
    for (GridColumn *c : g->columns())
        c->setObjectName(QStringLiteral("cxGrid1DBTableView1") + c->fieldName());
    g->setNewItemRowText(QStringLiteral("Clique aqui para inserir um novo registro"));
    g->setNewItemRowVisible(true);

    // ---- record maintenance of the telephone list
    d->ztDataControlTelefones = new TztDataControl(this);
    d->ztDataControlTelefones->setObjectName(QStringLiteral("ztDataControlTelefones"));
    d->ztDataControlTelefones->setMainTable(telefones);
    d->ztDataControlTelefones->setButtonDelete(d->ui.b_exclui);
    // The controller appends the row itself; the callback only takes the operator to its first
    // cell.
    d->ztDataControlTelefones->setButtonPostInsert(d->ui.b_adiciona, [this] { b_adicionaClick(); });

    // the workstation's softphone, when it has one, dials the telephones shown
    if (telephony::Telephony::instance().configured()) {
        // The customer code is looked up when it is asked for, not now: no entity is set yet, and
        // the id changes as the window is reused.
        auto *ligacoes = new telephony::PhoneCalls(this, [this] {
            return RetornaValorCampo(QStringLiteral("ZENTA_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"),
                                     QStringLiteral("ID_ENTIDADE"), d->idEntidade)
                .toDouble();
        });
        // Text to dial for a grid row, area code first: DDD 11 and number 5550100 give "11
        // 5550100".
        ligacoes->addGrid(g, [](GridView *grade, int linha) {
            return QStringLiteral("%1 %2").arg(grade->value(linha, QStringLiteral("DDD")).toString(),
                                               grade->value(linha, QStringLiteral("NUMERO_TELEFONE")).toString());
        });
        ligacoes->addEdit(d->ui.dbeTelefone);
        ligacoes->addEdit(d->ui.DBEdit1);
        ligacoes->placeButton(ToolBar1(), B_Sair());
    }
}

platform::data::ClientDataSet *TF_TelemarketingTelefoneEntidade::cdsEntidade() const { return d->entidade.dataSet; }
platform::data::ClientDataSet *TF_TelemarketingTelefoneEntidade::CDS_Telefones() const { return d->telefones.dataSet; }

// Only stores the id. The rows on screen stay those of the former entity until FormShow reopens
// the datasets.
void TF_TelemarketingTelefoneEntidade::setIdEntidade(double idEntidade)
{
    d->idEntidade = idEntidade;
}

double TF_TelemarketingTelefoneEntidade::idEntidade() const
{
    return d->idEntidade;
}

// Covers the telephone list only: its buttons, the new-item row and editing in the cells. The
// entity's own fields are not affected.
void TF_TelemarketingTelefoneEntidade::setPermissaoCadastro(bool permite)
{
    d->ui.b_adiciona->setEnabled(permite);
    d->ui.b_exclui->setEnabled(permite);
    d->ui.cxGrid1DBTableView1->setNewItemRowVisible(permite);
    d->ui.cxGrid1DBTableView1->setReadOnly(!permite);
}

// Returns true when the window is showing the requested entity, and false when the id is not
// positive or the pending telephone row of the previous entity could not be written; in that last
// case the window stays on the previous entity.
bool TF_TelemarketingTelefoneEntidade::MostraContatos(double idEntidade, bool permissaoCadastro)
{
    if (idEntidade <= 0) {
        showMessage({QStringLiteral("É necessário que o Cliente seja também uma Entidade! "), {},
                     MessageIcon::Warning, QMessageBox::Ok},
                    parentWidget());
        return false;
    }
    if (isVisible()) {
        setPermissaoCadastro(permissaoCadastro);
        if (idEntidade == d->idEntidade) {
            // Already open on this entity: brought forward with what is being typed.
            raise();
            activateWindow();
            return true;
        }
        // Open on another entity: its pending row is written first.
        if (!FormClose())
            return false;
        // Set only after the old entity's row is written. FormShow is called directly because a
        // window already visible gets no new show event.
        setIdEntidade(idEntidade);
        FormShow(this);
        raise();
        activateWindow();
        return true;
    }
    // The id must be in place before the window is shown, since FormShow opens the queries with
    // it.
    setIdEntidade(idEntidade);
    setPermissaoCadastro(permissaoCadastro);
    showNonModal(this);
    return true;
}

void TF_TelemarketingTelefoneEntidade::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    runGuarded(this, [this] {
        ClientDataSet *entidade = d->entidade.dataSet;
        entidade->close();
        entidade->paramByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(d->idEntidade);
        entidade->open();

        ClientDataSet *telefones = d->telefones.dataSet;
        // Without telemarketing the list is hidden, the window shrinks to 275 pixels and the
        // telephone query is not opened.
        const bool comTelefones = RetornaConfiguracao(QStringLiteral("UTILIZA_TELEMARKETING")).toInt() == 1;
        d->ui.Panel1->setVisible(comTelefones);
        d->ui.cxGrid1DBTableView1->setVisible(comTelefones);
        setFixedSize(width(), comTelefones ? kAlturaComTelefones : kAlturaSoEntidade);
        // Closed in either case, so no rows of the previous entity remain; FormClose then finds an
        // inactive dataset and has nothing to write.
        telefones->close();
        if (comTelefones) {
            telefones->paramByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(d->idEntidade);
            telefones->open();
        }
        d->ui.dbeEMail->setFocus();
    });
}

// An exception from post() skips close(), so the window stays open with the typed data. A pending
// telephone row is not handled here: close() reaches FormClose through closeEvent.
void TF_TelemarketingTelefoneEntidade::btnGravarClick()
{
    ClientDataSet *entidade = d->entidade.dataSet;
    if (entidade->state() == DataSetState::Edit)
        entidade->post();
    close();
}

void TF_TelemarketingTelefoneEntidade::b_adicionaClick()
{
    // The new row (appended by the controller) is typed in the grid, from its first cell.
    GridView *g = d->ui.cxGrid1DBTableView1;
    g->setFocus();
    const QList<GridColumn *> colunas = g->visibleColumns();
    // Without a current row, or with no column visible, there is no cell to open and only the
    // focus moves.
    if (!colunas.isEmpty() && g->currentIndex().isValid()) {
        g->setCurrentCell(g->currentIndex().row(), colunas.first());
        g->editCurrentCell();
    }
}

// Fills the two columns the grid doesn't show: the key, taken from the sequence, and the entity
// the telephone belongs to.
void TF_TelemarketingTelefoneEntidade::CDS_TelefonesAfterInsert()
{
    ClientDataSet *telefones = d->telefones.dataSet;
    telefones->fieldByName(QStringLiteral("ID_TELEFONE_ENTIDADE"))
        .setAsFloat(RetornaSequencial(QStringLiteral("ZENTA_VEN.SQ_TELEFONE_ENTIDADE")));
    telefones->fieldByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(d->idEntidade);
}

// Translates the chosen name into the code that is stored, so "Celular" becomes "CE". The
// comparison is exact and case-sensitive; an empty or unknown name shows the message and throws,
// so the row isn't posted.
void TF_TelemarketingTelefoneEntidade::CDS_TelefonesBeforePost()
{
    ClientDataSet *telefones = d->telefones.dataSet;
    const QString nome = telefones->fieldByName(QStringLiteral("DESCRICAO_TIPO")).asString();
    for (const TipoTelefone &t : kTipos) {
        if (nome == QLatin1String(t.nome)) {
            telefones->fieldByName(QStringLiteral("TIPO_TELEFONE")).setAsString(QString::fromLatin1(t.codigo));
            return;
        }
    }
    showMessage({QStringLiteral("Tipo de Telefone inválido!"), {}, MessageIcon::Error, QMessageBox::Ok}, this);
    throw Abort();
}

// Writes what is pending in the telephone list and returns false if that fails, which callers take
// as a reason to stay where they are. A list that isn't open counts as success.
bool TF_TelemarketingTelefoneEntidade::FormClose()
{
    GridView *g = d->ui.cxGrid1DBTableView1;
    // What is typed in an open cell goes to the row first.
    if (g->cellEditor())
        g->setFocus();
    ClientDataSet *telefones = d->telefones.dataSet;
    if (!telefones->active())
        return true;
    // The post comes first, as it can itself add to the change count that is checked next.
    return runGuarded(this, [telefones] {
        if (telefones->isEditing())
            telefones->post(); // written by the after-post step
        // a row the database refused before is tried again, not dropped
        if (telefones->changeCount() > 0)
            telefones->applyUpdates(-1);
    });
}

// Ignoring the event keeps the window open, so a row that could not be written can be corrected
// instead of being lost.
void TF_TelemarketingTelefoneEntidade::closeEvent(QCloseEvent *event)
{
    if (!FormClose()) {
        event->ignore();
        return;
    }
    TCF_Single_Form7::closeEvent(event);
}
