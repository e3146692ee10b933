/*
 * Shows one refused row of a cached dataset and turns the operator's answer into a reconcile
 * action. HandleReconcileError builds the dialog, runs it modally and maps anything but OK to
 * Abort. Private holds a reference to the caller's error record and the state the grid code
 * shares: the value columns, the fields behind the grid rows and the corrections kept between
 * redraws. A click on an action or a toggled filter first reads the grid back with keepEdits and
 * then rebuilds it with fill. Corrections reach the error record in accept, after all of them have
 * passed conversion.
 */
#include "framework/TReconcileErrorForm.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/DisplayFormat.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::data::ClientDataSet;
using platform::data::Field;
using platform::data::FieldType;
using platform::data::ReconcileAction;
using platform::data::ReconcileError;
using platform::data::ReconcileField;
using platform::data::UpdateKind;

namespace {

// Not just a caption: fill recognises an unassigned value by comparing its text with this
// constant, so the filters depend on valueText giving it back.
const QString kUnchanged = QStringLiteral("<Inalterado>");

// Also the first half of a column caption in fill, where Modify gives "Alteração do Valor".
QString kindText(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify: return QStringLiteral("Alteração");
    case UpdateKind::Insert: return QStringLiteral("Inclusão");
    case UpdateKind::Delete: return QStringLiteral("Exclusão");
    }
    return {};
}

// A value as the grid shows it (and as a correction is typed): numbers
// without grouping, dates as dd/mm/yyyy.
QString valueText(const Field *field, const QVariant &value, bool assigned)
{
    // Tested before null, because an unassigned value and one assigned as null are different
    // things: the first shows the marker, the second an empty cell.
    if (!assigned)
        return kUnchanged;
    if (!value.isValid() || value.isNull())
        return {};
    switch (field->dataType()) {
    case FieldType::Blob:
        return QStringLiteral("(Binary)");
    case FieldType::Float:
        return platform::data::DisplayFormat::formatFloat({}, value.toDouble());
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return QString::number(value.toLongLong());
    case FieldType::Date:
        // The formatter takes a date-time, so the date is widened to the start of its day; the
        // mask leaves the time out.
        return platform::data::DisplayFormat::formatDateTime(QStringLiteral("dd/mm/yyyy"), value.toDate().startOfDay());
    case FieldType::DateTime:
        return platform::data::DisplayFormat::formatDateTime({}, value.toDateTime());
    default:
        break;
    }
    // Field types without a case above are judged by what the variant really holds. Raw bytes and
    // containers get a placeholder; a string list, for example, shows as (Array).
    switch (value.metaType().id()) {
    case QMetaType::QByteArray: return QStringLiteral("(Binary)");
    case QMetaType::QVariantList:
    case QMetaType::QStringList: return QStringLiteral("(Array)");
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: return QStringLiteral("(ADT)");
    default: return value.toString();
    }
}

// Kinds of value column, not grid positions: the position comes from the columns list, plus one
// for the field name in front.
enum Column { ColNew, ColConflict, ColOld };

} // namespace

// The widgets belong to the dialog through Qt's parent chain, so the raw pointers need no deletion
// here.
struct TReconcileErrorForm::Private
{
    // The caller's own record, which accept writes to; it must outlive the dialog.
    ReconcileError &error;
    QLabel *UpdateType = nullptr;
    QPlainTextEdit *ErrorMsg = nullptr;
    QTableWidget *UpdateData = nullptr;
    QGroupBox *ActionGroup = nullptr;
    QButtonGroup *actions = nullptr;
    QCheckBox *ConflictsOnly = nullptr;
    QCheckBox *ChangedOnly = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // Set once in the constructor; decides on the conflict column, the Refresh and Merge choices
    // and the ConflictsOnly box.
    bool hasConflicts = false;
    // Stays false for a delete, which leaves ChangedOnly disabled.
    bool hasNewValues = false;
    QList<Column> columns;     // value columns after "Nome do Campo"
    QList<int> shownFields;    // field (index into error.fields) of each grid row
    // Keyed by field and not by grid row, because the filters renumber the rows.
    QHash<int, QString> edits; // corrections typed, by field

    explicit Private(ReconcileError &e) : error(e) {}

    // An insert counts every field as newly assigned, so a field left null shows empty there and
    // not as <Inalterado>. Original values are taken as assigned for each kind of change.
    QString text(const ReconcileField &f, Column c) const
    {
        switch (c) {
        case ColNew: return valueText(f.field, f.newValue, error.kind == UpdateKind::Insert || f.newAssigned);
        case ColConflict: return valueText(f.field, f.curValue, f.curAssigned);
        case ColOld: return valueText(f.field, f.oldValue, true);
        }
        return {};
    }

    // The button ids are the enum values themselves. One radio must be checked, since checkedId
    // answers -1 otherwise; the constructor sees to that.
    ReconcileAction action() const
    {
        return static_cast<ReconcileAction>(actions->checkedId());
    }

    // Compares each new-value cell with the text the error record gives and keeps the difference
    // in edits. Only rows now shown are visited, so entries of filtered-out fields stay as they
    // are. Must run before fill, which clears both the grid and shownFields.
    void keepEdits()
    {
        const int col = int(columns.indexOf(ColNew));
        if (col < 0)
            return;
        for (int r = 0; r < shownFields.size(); ++r) {
            // Grid column 0 holds the field name, so value column n sits at n + 1; ColNew is added
            // first and is therefore read from column 1.
            const QTableWidgetItem *item = UpdateData->item(r, col + 1);
            if (!item)
                continue;
            if (item->text() != text(error.fields[shownFields[r]], ColNew))
                edits.insert(shownFields[r], item->text());
            else
                edits.remove(shownFields[r]); // typed back as it was
        }
    }

    // Rebuilds the whole grid from the error record, the filters, the chosen action and edits. It
    // first collects the fields that pass the filters in shownFields, then writes one row for
    // each.
    void fill()
    {
        const bool correcting = action() == ReconcileAction::Correct;
        UpdateData->clear();
        shownFields.clear();
        QStringList captions{QStringLiteral("Nome do Campo")};
        for (Column c : std::as_const(columns)) {
            // A delete has no new values, so this column carries the original ones under their own
            // caption.
            if (c == ColNew)
                captions << (error.kind == UpdateKind::Delete ? QStringLiteral("Valor Original")
                                                              : kindText(error.kind) + QStringLiteral(" do Valor"));
            else if (c == ColConflict)
                captions << QStringLiteral("Valor Conflitante");
            else
                captions << QStringLiteral("Valor Original");
        }
        UpdateData->setColumnCount(int(captions.size()));
        UpdateData->setHorizontalHeaderLabels(captions);
        for (int i = 0; i < error.fields.size(); ++i) {
            const ReconcileField &f = error.fields[i];
            // With both filters on, a field must pass both. A corrected field without a
            // conflicting value is hidden here, but its correction stays in edits and is still
            // written by accept.
            if (ConflictsOnly->isChecked() && text(f, ColConflict) == kUnchanged)
                continue;
            // A corrected field counts as changed, although the error record does not know the
            // correction yet.
            if (ChangedOnly->isChecked() && error.kind != UpdateKind::Delete && text(f, ColNew) == kUnchanged
                && !edits.contains(i))
                continue;
            shownFields << i;
        }
        // shownFields stays empty in this case, so the loop below and keepEdits both pass over the
        // placeholder row.
        if (shownFields.isEmpty()) {
            UpdateData->setRowCount(1);
            auto *none = new QTableWidgetItem(QStringLiteral("<Sem Registros>"));
            none->setFlags(Qt::ItemIsEnabled);
            UpdateData->setItem(0, 0, none);
        } else {
            UpdateData->setRowCount(int(shownFields.size()));
        }
        for (int r = 0; r < shownFields.size(); ++r) {
            const ReconcileField &f = error.fields[shownFields[r]];
            auto *name = new QTableWidgetItem(f.field->fieldName());
            name->setFlags(Qt::ItemIsEnabled);
            UpdateData->setItem(r, 0, name);
            for (int c = 0; c < columns.size(); ++c) {
                const Column kind = columns[c];
                QString shown = kind == ColNew && error.kind == UpdateKind::Delete ? text(f, ColOld) : text(f, kind);
                // A kept correction wins over the record's value, whatever action is chosen now.
                if (kind == ColNew && edits.contains(shownFields[r]))
                    shown = edits.value(shownFields[r]);
                auto *cell = new QTableWidgetItem(shown);
                // Choosing another action locks the cells but does not discard what was typed, so
                // going back to Correct continues from there.
                const bool editable = correcting && kind == ColNew && error.kind != UpdateKind::Delete;
                cell->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                        : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                UpdateData->setItem(r, c + 1, cell);
            }
        }
        QHeaderView *header = UpdateData->horizontalHeader();
        header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        for (int c = 1; c < UpdateData->columnCount(); ++c)
            header->setSectionResizeMode(c, QHeaderView::Stretch);
    }
};

// The order matters: the scan of the fields settles the columns and the offered actions, the
// initial checks are made before the signals are connected, and fill runs last because it reads
// the radios and both boxes.
TReconcileErrorForm::TReconcileErrorForm(ClientDataSet &DataSet, ReconcileError &Error, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , d(std::make_unique<Private>(Error))
{
    setObjectName(QStringLiteral("ReconcileErrorForm"));
    setWindowTitle(QStringLiteral("Erro na Atualização - ") + DataSet.objectName());
    resize(600, 480);

    auto *tipoLabel = new QLabel(QStringLiteral("Tipo de Atualização:"), this);
    d->UpdateType = new QLabel(kindText(Error.kind), this);
    d->UpdateType->setObjectName(QStringLiteral("UpdateType"));
    QFont bold = d->UpdateType->font();
    bold.setBold(true);
    d->UpdateType->setFont(bold);
    auto *erroLabel = new QLabel(QStringLiteral("Mensagem de Erro:"), this);
    d->ErrorMsg = new QPlainTextEdit(this);
    d->ErrorMsg->setObjectName(QStringLiteral("ErrorMsg"));
    d->ErrorMsg->setReadOnly(true);
    d->ErrorMsg->setMaximumHeight(52);
    QString message = Error.message;
    if (!Error.statement.isEmpty())
        message += u'\n' + Error.statement;
    d->ErrorMsg->setPlainText(message);

    d->UpdateData = new QTableWidget(this);
    d->UpdateData->setObjectName(QStringLiteral("UpdateData"));
    d->UpdateData->verticalHeader()->hide();
    d->UpdateData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Text height plus 6 pixels, so a font 16 pixels high gives rows of 22.
    d->UpdateData->verticalHeader()->setDefaultSectionSize(d->UpdateData->fontMetrics().height() + 6);
    d->UpdateData->setWordWrap(false);
    d->UpdateData->setMinimumHeight(180);
    d->UpdateData->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets any trigger open an editor; which cells accept one is decided by the item flags set in
    // fill.
    d->UpdateData->setEditTriggers(QAbstractItemView::AllEditTriggers);

    // One field is enough to set either flag for the whole row.
    for (const ReconcileField &f : std::as_const(Error.fields)) {
        d->hasConflicts = d->hasConflicts || f.curAssigned;
        d->hasNewValues = d->hasNewValues || (Error.kind != UpdateKind::Delete && (f.newAssigned || Error.kind == UpdateKind::Insert));
    }
    // A modify with conflicts gets the fullest grid: new, conflicting and original. An insert has
    // no original values, and a delete shows them in ColNew.
    d->columns << ColNew;
    if (d->hasConflicts)
        d->columns << ColConflict;
    if (Error.kind == UpdateKind::Modify)
        d->columns << ColOld;

    d->ActionGroup = new QGroupBox(QStringLiteral("Ação"), this);
    d->ActionGroup->setObjectName(QStringLiteral("ActionGroup"));
    d->actions = new QButtonGroup(this);
    auto *actionsLayout = new QVBoxLayout(d->ActionGroup);
    QList<std::pair<QString, ReconcileAction>> offered{{QStringLiteral("Pular"), ReconcileAction::Skip},
                                                       {QStringLiteral("Cancelar"), ReconcileAction::Cancel},
                                                       {QStringLiteral("Corrigir"), ReconcileAction::Correct}};
    if (d->hasConflicts)
        offered << std::pair{QStringLiteral("Atualizar"), ReconcileAction::Refresh}
                << std::pair{QStringLiteral("Juntar"), ReconcileAction::Merge};
    for (const auto &[caption, action] : offered) {
        auto *radio = new QRadioButton(caption, d->ActionGroup);
        d->actions->addButton(radio, int(action));
        actionsLayout->addWidget(radio);
    }
    // The answer when the operator presses OK straight away.
    d->actions->button(int(ReconcileAction::Skip))->setChecked(true);

    d->ConflictsOnly = new QCheckBox(QStringLiteral("Mostrar somente campos conflitantes"), this);
    d->ConflictsOnly->setObjectName(QStringLiteral("ConflictsOnly"));
    d->ConflictsOnly->setEnabled(d->hasConflicts);
    // With conflicts present, the grid opens reduced to the conflicting fields.
    d->ConflictsOnly->setChecked(d->hasConflicts);
    d->ChangedOnly = new QCheckBox(QStringLiteral("Mostrar todos campos alterados"), this);
    d->ChangedOnly->setObjectName(QStringLiteral("ChangedOnly"));
    d->ChangedOnly->setEnabled(d->hasNewValues);

    d->OKBtn = new QPushButton(QStringLiteral("OK"), this);
    d->OKBtn->setObjectName(QStringLiteral("OKBtn"));
    d->OKBtn->setDefault(true);
    d->CancelBtn = new QPushButton(QStringLiteral("Cancelar"), this);
    d->CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(d->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // This "Cancelar" rejects the dialog, which ends as Abort. The radio of the same caption is
    // confirmed with OK and answers ReconcileAction::Cancel.
    connect(d->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(tipoLabel, 0, 0);
    layout->addWidget(d->UpdateType, 0, 1);
    layout->addWidget(erroLabel, 1, 0, Qt::AlignTop);
    layout->addWidget(d->ErrorMsg, 1, 1);
    layout->addWidget(d->UpdateData, 2, 0, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(d->ActionGroup);
    auto *checks = new QVBoxLayout;
    checks->addWidget(d->ConflictsOnly);
    checks->addWidget(d->ChangedOnly);
    checks->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(d->OKBtn);
    buttons->addWidget(d->CancelBtn);
    checks->addLayout(buttons);
    bottom->addLayout(checks, 1);
    layout->addLayout(bottom, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    const auto redraw = [this] {
        d->keepEdits();
        d->fill();
    };
    // idClicked reports the operator's clicks and not a setChecked made in code, unlike the
    // toggled signal of the two boxes.
    connect(d->actions, &QButtonGroup::idClicked, this, redraw);
    connect(d->ConflictsOnly, &QCheckBox::toggled, this, redraw);
    connect(d->ChangedOnly, &QCheckBox::toggled, this, redraw);
    d->fill();
}

// Defined here because unique_ptr needs the complete Private to delete it.
TReconcileErrorForm::~TReconcileErrorForm() = default;

ReconcileAction TReconcileErrorForm::selectedAction() const
{
    return d->action();
}

// Needs no null check on the header items, since fill gives each column a label.
QStringList TReconcileErrorForm::columnCaptions() const
{
    QStringList captions;
    for (int c = 0; c < d->UpdateData->columnCount(); ++c)
        captions << d->UpdateData->horizontalHeaderItem(c)->text();
    return captions;
}

// The placeholder row has an item in its first column alone, so a modify without conflicts then
// gives "<Sem Registros>" and two empty texts.
QList<QStringList> TReconcileErrorForm::rows() const
{
    QList<QStringList> result;
    for (int r = 0; r < d->UpdateData->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < d->UpdateData->columnCount(); ++c) {
            const QTableWidgetItem *item = d->UpdateData->item(r, c);
            row << (item ? item->text() : QString());
        }
        result << row;
    }
    return result;
}

// With Correct chosen, the corrections go through two passes: all are converted as a test, then
// all are written. A refusal in the first pass leaves the error record untouched and the dialog
// open with its corrections. The other actions write nothing.
void TReconcileErrorForm::accept()
{
    if (d->action() == ReconcileAction::Correct) {
        // The cell being typed into counts as typed.
        if (QWidget *editor = d->UpdateData->indexWidget(d->UpdateData->currentIndex()))
            editor->clearFocus();
        // Leaving the cell comes before keepEdits, which reads the grid items and not an open
        // editor.
        d->UpdateData->setCurrentItem(nullptr);
        d->keepEdits();
        // A correction the column cannot take is refused here, not while
        // the row is written again.
        for (auto it = d->edits.cbegin(); it != d->edits.cend(); ++it) {
            try {
                // The converted result is dropped; what counts is whether an exception comes. An
                // empty text stands for null, here and in the write below.
                d->error.fields[it.key()].field->convert(it.value().isEmpty() ? QVariant() : QVariant(it.value()));
            } catch (const platform::data::DatabaseError &e) {
                platform::ui::showError(e.message(), this);
                return;
            }
        }
        for (auto it = d->edits.cbegin(); it != d->edits.cend(); ++it) {
            ReconcileField &f = d->error.fields[it.key()];
            // The typed text itself is stored, not the converted value.
            f.newValue = it.value().isEmpty() ? QVariant() : QVariant(it.value());
            // Set for null as well: an emptied cell is a correction to null, not an unchanged
            // field.
            f.newAssigned = true;
        }
    }
    QDialog::accept();
}

// The dialog lives on the stack, within the lifetime of Error. Closing it by the title bar rejects
// it and so counts as Abort too.
ReconcileAction HandleReconcileError(ClientDataSet &DataSet, ReconcileError &Error)
{
    TReconcileErrorForm form(DataSet, Error, QApplication::activeWindow());
    if (platform::ui::showModal(&form) != QDialog::Accepted)
        return ReconcileAction::Abort;
    return form.selectedAction();
}
