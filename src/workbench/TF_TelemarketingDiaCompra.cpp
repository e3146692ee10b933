/*
 * Edits the purchase weekdays and call times in one customer's row through data-bound check boxes
 * and time fields. setarDiaCompra loads the row, puts it in edit state, runs the window modally
 * and closes the dataset on every way out. "Gravar" posts the row, and the AfterPost handler then
 * sends it to the database and sets alterado. "Cancelar" drops the edit and clears alterado. That
 * flag is the only link between the buttons and the result the caller receives.
 */
#include "workbench/TF_TelemarketingDiaCompra.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include "ui_TF_TelemarketingDiaCompra.h"

using namespace platform::data;

namespace {

// CODIGO_CLIENTE is selected along with the days because it is the key field by which the update
// finds the row again. A new weekday needs its flag and its time column here, besides the controls
// on the form.
const QString Q_Cliente = QStringLiteral(
    "SELECT CODIGO_CLIENTE, COMPRA_SEG, COMPRA_TER, COMPRA_QUA, COMPRA_QUI, COMPRA_SEX, COMPRA_SAB,\n"
    "       COMPRA_SEG_HORARIO, COMPRA_TER_HORARIO, COMPRA_QUA_HORARIO, COMPRA_QUI_HORARIO,\n"
    "       COMPRA_SEX_HORARIO, COMPRA_SAB_HORARIO\n"
    "  FROM ZENTA_FIN.CLIENTE\n"
    " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");

} // namespace

// The dataset bundle, the extra tool button and the outcome of the dialog, kept for the life of
// the window.
struct TF_TelemarketingDiaCompra::Private
{
    Ui::TF_TelemarketingDiaCompra ui;
    DeclaredDataSet cliente;
    platform::ui::SpeedButton *b_Cancelar = nullptr;
    // Becomes true only after applyUpdates has returned without an exception. The constructor and
    // "Cancelar" clear it but setarDiaCompra does not, so the value belongs to one use of the
    // window.
    bool alterado = false;

    ClientDataSet *CDS_Cliente() const { return cliente.dataSet; }
};

// Sets up the tool bar, the updatable dataset and the control bindings, but reads no data; the row
// is loaded only by carregaDiaCompra. The form has to be set up first, since the bindings search
// it for its controls.
TF_TelemarketingDiaCompra::TF_TelemarketingDiaCompra(QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_TelemarketingDiaCompra"));
    QWidget *form = setUpForm(d->ui);
    resize(form->width(), form->height() + 60); // the tool bar above the form

    // The base class's exit button is reused as the save button, which is why saving lives in the
    // B_SairClick override.
    B_Sair()->setCaption(QStringLiteral("&Gravar"));
    B_Sair()->setGlyph(glyph(QStringLiteral("Grava")));
    d->b_Cancelar = addToolButton(QStringLiteral("b_Cancelar"), QStringLiteral("&Cancelar"),
                                  QStringLiteral("Fechar a janela"), glyph(QStringLiteral("Cancela")));
    connect(d->b_Cancelar, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(this, [this] { b_CancelarClick(); }); });

    // With WhereKeyOnly the update finds the row by CODIGO_CLIENTE alone, so a change someone else
    // made to the row after it was loaded does not stop the save. With sourceAutoEdit off, typing
    // in a control does not start an edit, so carregaDiaCompra has to call edit itself.
    d->cliente = declare(this, {
        .name = QStringLiteral("Cliente"),
        .sql = Q_Cliente,
        .table = QStringLiteral("ZENTA_FIN.CLIENTE"),
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .keyFields = {QStringLiteral("CODIGO_CLIENTE")},
        .sourceAutoEdit = false,
    });
    d->cliente.provider->setObjectName(QStringLiteral("DataSetProviderCliente"));
    d->CDS_Cliente()->paramByName(QStringLiteral("CODIGO_CLIENTE")).setDataType(FieldType::Float);
    // A post changes only the dataset's local copy; applyUpdates is what writes it to the
    // database. The flag is set after that call, so an exception from the write leaves it as it
    // was.
    d->CDS_Cliente()->AfterPost = [this](DataSet &) {
        d->CDS_Cliente()->applyUpdates(-1);
        d->alterado = true;
    };

    // Each data check box found on the form is bound here, so one added to the form later needs no
    // code of its own. The flags are stored as "1" for ticked and "0" for not ticked; the field
    // each box shows is not set here.
    for (auto *caixa : form->findChildren<platform::ui::DBCheckBox *>()) {
        caixa->setDataSource(d->cliente.source);
        caixa->setValueChecked(QStringLiteral("1"));
        caixa->setValueUnchecked(QStringLiteral("0"));
    }
    for (auto *hora : form->findChildren<platform::ui::DBTimeEdit *>())
        hora->setDataSource(d->cliente.source);
    d->alterado = false;
}

TF_TelemarketingDiaCompra::~TF_TelemarketingDiaCompra() = default;

// Blocks until the window closes. The result is true only when "Gravar" got through post and
// applyUpdates, and false after "Cancelar".
bool TF_TelemarketingDiaCompra::setarDiaCompra(double codigoCliente)
{
    ClientDataSet *cds = d->CDS_Cliente();
    try {
        carregaDiaCompra(codigoCliente);
        platform::ui::showModal(this);
    } catch (...) {
        // The load is inside the try block too, so a failure in either step closes the dataset
        // before the same exception goes on to the caller.
        cds->close();
        throw;
    }
    cds->close();
    return d->alterado;
}

// Closes any row loaded before, so it can be called again for another customer. The dataset is
// left in edit state, which the controls and the isEditing checks of both buttons rely on.
void TF_TelemarketingDiaCompra::carregaDiaCompra(double codigoCliente)
{
    ClientDataSet *cds = d->CDS_Cliente();
    cds->close();
    cds->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente);
    cds->open();
    cds->edit();
}

// Saving and closing are separate steps: the base class's handler runs only when the guarded save
// reports success.
void TF_TelemarketingDiaCompra::B_SairClick(QObject *Sender)
{
    // "Gravar": saves the days (also when none changed), then closes
    const bool gravou = platform::ui::runGuarded(this, [this] {
        ClientDataSet *cds = d->CDS_Cliente();
        // A post is valid only while an edit is open, so it is skipped otherwise.
        if (cds->isEditing())
            cds->post();
    });
    // When the guard reports failure the window stays open instead of closing on data that was not
    // saved.
    if (gravou)
        TCF_Single_Form7::B_SairClick(Sender);
}

// Nothing is posted here, so AfterPost does not run and the database stays untouched. Clearing the
// flag makes setarDiaCompra return false. It calls close directly, because going through
// B_SairClick would save.
void TF_TelemarketingDiaCompra::b_CancelarClick()
{
    ClientDataSet *cds = d->CDS_Cliente();
    if (cds->isEditing())
        cds->cancel();
    d->alterado = false;
    close();
}
