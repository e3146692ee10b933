/*
 * Binds edit boxes, labels, check boxes, combo boxes, date and time editors, memos, radio groups
 * and pictures to one field of a data set. A link in each control turns the data source's signals
 * into dataChanged, and the control's refresh then shows the field again. Input runs the other
 * way: the link puts the row in edit, the value is written through it, and a refusal is answered
 * with a beep or an error report. A write can come back as dataChanged, so editors hold a flag
 * while they write or redraw, to keep it from disturbing the text or being taken for input. The
 * edit box also remembers text the field refused and tries it again on leaving.
 */
#include "platform/ui/DataControls.h"

#include "platform/Clock.h"
#include "platform/Variants.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DisplayFormat.h"
#include "platform/data/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QLineEdit>
#include <QTimer>

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::DataSource;
using platform::data::DatabaseError;
using platform::data::Field;
using platform::data::FieldType;

namespace platform::ui {

namespace {

// Keys that change the text of an edit box.
bool changesText(const QKeyEvent *event)
{
    // The editing shortcuts come before the modifier test, which would turn away the likes of
    // Ctrl+V. Ctrl+C matches none of them and ends there as no change.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord)
        || event->matches(QKeySequence::DeleteEndOfLine))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    // Enter, Tab and Escape carry control characters, which are not printable, so they do not put
    // a row in edit.
    return !text.isEmpty() && text.at(0).isPrint();
}

// Keys that move a spin box or a closed combo box to another value.
bool stepsValue(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Alt with an arrow key opens or closes a list rather than moving the value.
        return !(event->modifiers() & Qt::AltModifier);
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// Null equals only null. Two non-text values compare as numbers, so the integer 1 equals 1.0; once
// either side is text, both compare as text without regard to case, so "s" equals "S" but "1.0"
// does not equal 1.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), db = b.toDouble(&okB);
    if (okA && okB && a.metaType().id() != QMetaType::QString && b.metaType().id() != QMetaType::QString)
        return da == db;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

// ------------------------------------------------------------------ link

FieldDataLink::FieldDataLink(QObject *parent) : QObject(parent)
{
}

// Setting the same source again does nothing. For a new one the connections are in place before
// the signals go out, and the state is announced before the data.
void FieldDataLink::setDataSource(DataSource *source)
{
    if (source == m_source)
        return;
    m_source = source;
    attach();
    Q_EMIT stateChanged();
    Q_EMIT dataChanged();
}

void FieldDataLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    Q_EMIT dataChanged();
}

void FieldDataLink::attach()
{
    // The old source must be cut off first, or its changes would go on refreshing the control.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_source)
        return;
    const auto changed = [this] { Q_EMIT dataChanged(); };
    // A replaced data set may differ in state as well as content, so both signals are sent.
    m_connections << connect(m_source, &DataSource::dataSetReplaced, this, [this] {
        Q_EMIT stateChanged();
        Q_EMIT dataChanged();
    });
    m_connections << connect(m_source, &DataSource::dataSetChanged, this, changed);
    m_connections << connect(m_source, &DataSource::currentChanged, this, changed);
    // Row changes pass through a filter, since a control shows the current row and need not redraw
    // for others.
    m_connections << connect(m_source, &DataSource::rowChanged, this, &FieldDataLink::currentRowChanged);
    m_connections << connect(m_source, &DataSource::fieldChanged, this, changed);
    m_connections << connect(m_source, &DataSource::stateChanged, this, [this] {
        Q_EMIT stateChanged();
        Q_EMIT dataChanged();
    });
    m_connections << connect(m_source, &QObject::destroyed, this, changed);
}

void FieldDataLink::currentRowChanged(int row)
{
    if (DataSet *ds = dataSet(); ds && ds->currentRow() == row)
        Q_EMIT dataChanged();
}

// A disabled source counts as having no data set, which empties the controls bound to it.
DataSet *FieldDataLink::dataSet() const
{
    return m_source && m_source->enabled() ? m_source->dataSet() : nullptr;
}

Field *FieldDataLink::field() const
{
    DataSet *ds = dataSet();
    return ds && ds->active() && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

// Insert state counts as a row even while the current row index is negative.
bool FieldDataLink::hasRow() const
{
    DataSet *ds = dataSet();
    return ds && ds->active() && (ds->currentRow() >= 0 || ds->state() == DataSetState::Insert);
}

bool FieldDataLink::editing() const
{
    DataSet *ds = dataSet();
    return ds && (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert);
}

bool FieldDataLink::canModify() const
{
    Field *f = field();
    if (!f || f->readOnly())
        return false;
    DataSet *ds = f->dataSet();
    if (ds->readOnly())
        return false;
    // A field was found, so there is a source to ask. Outside edit state the row counts as
    // modifiable only if the source may start editing by itself.
    return editing() || m_source->autoEdit();
}

bool FieldDataLink::edit()
{
    // A row already in edit needs no second request, but the field or its data set may still be
    // read-only.
    if (editing())
        return canModify();
    if (!canModify())
        return false;
    // If the request throws, the assignment does not happen and the answer stays false.
    bool editing = false;
    runGuarded(nullptr, [&] { editing = m_source->edit(); });
    return editing;
}

namespace {

// Puts the row in edit and hands the field to `assign`; a value the field
// refuses is reported (when asked) and the write fails.
template<typename Assign>
bool writeField(FieldDataLink &link, bool reportErrors, Assign &&assign)
{
    if (!link.edit())
        return false;
    // Looked up after edit(), whose signals may have changed what the link points at.
    Field *f = link.field();
    if (!f)
        return false;
    try {
        assign(*f);
        return true;
    } catch (...) {
        // While the user is typing, a refusal is expected and stays silent; the caller learns of
        // it from the result.
        if (reportErrors)
            reportError(nullptr, std::current_exception());
        return false;
    }
}

} // namespace

// Takes a value already in its type, while writeText leaves it to the field to read the text.
bool FieldDataLink::write(const QVariant &value, bool reportErrors)
{
    return writeField(*this, reportErrors, [&](Field &f) { f.setValue(value); });
}

bool FieldDataLink::writeText(const QString &text, bool reportErrors)
{
    return writeField(*this, reportErrors, [&](Field &f) { f.setAsString(text); });
}

QVariant FieldDataLink::value() const
{
    Field *f = field();
    return f && hasRow() ? f->value() : QVariant();
}

QString FieldDataLink::displayText() const
{
    Field *f = field();
    return f && hasRow() ? f->displayText() : QString();
}

// The text to type over, chosen by the field's type and free of the field's display format.
QString FieldDataLink::editText() const
{
    Field *f = field();
    // A null field gives an empty box; without this test a number would be shown as 0.
    if (!f || !hasRow() || f->isNull())
        return {};
    const QVariant v = f->value();
    switch (f->dataType()) {
    case FieldType::Float:
        return platform::data::DisplayFormat::formatFloat({}, v.toDouble());
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return QString::number(v.toLongLong());
    case FieldType::Date:
        return platform::data::DisplayFormat::formatDateTime(QStringLiteral("dd/mm/yyyy"), v.toDate().startOfDay());
    case FieldType::DateTime:
        return platform::data::DisplayFormat::formatDateTime({}, v.toDateTime());
    default:
        return f->asString();
    }
}

// ------------------------------------------------------------------ edit box

DBEdit::DBEdit(QWidget *parent) : EditBox(parent)
{
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBEdit::refresh);
    // textEdited comes from the user's changes alone, so the setText in refresh does not lead back
    // to a write.
    connect(this, &QLineEdit::textEdited, this, [this] { edited(value()); });
    refresh();
}

void DBEdit::refresh()
{
    // The field's change comes from this box. Showing it again would reformat the text under the
    // user's fingers.
    if (m_writing)
        return;
    m_refreshing = true;
    Field *f = m_link.field();
    const bool typing = hasFocus() && m_link.editing();
    const bool masked = !mask().isEmpty();
    // With the focus the box shows the plain text to edit, without it the formatted one; a masked
    // box shows its mask in both cases.
    const QString shown = masked ? mask().format(m_link.editText())
                                 : hasFocus() ? m_link.editText() : m_link.displayText();
    const bool changed = (masked ? displayText() : text()) != shown;
    // Text that is already right is left alone, which keeps the caret and the selection.
    if (changed)
        setText(shown);
    // (setting the length again would drop the selection)
    const int length = f && f->dataType() == FieldType::String && f->size() > 0 ? f->size() : 32767;
    // 32767 is the line edit's own default and stands for no limit. A masked box keeps the length
    // it has.
    if (!masked && maxLength() != length)
        setMaxLength(length);
    if (f && alignment() != (f->alignment() & Qt::AlignHorizontal_Mask))
        setAlignment(f->alignment() & Qt::AlignHorizontal_Mask);
    // A new value that arrives under the focus while the row is not being edited, such as after a
    // move to another row, is selected as if the box had just been entered.
    if (changed && hasFocus() && !typing)
        selectAll();
    // The box shows what the field holds again, so no refused text is waiting.
    m_pending = false;
    m_refreshing = false;
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    // The row goes into edit before the key is handled, so a refusal leaves the text untouched.
    // Keys that only move the caret do not ask for it.
    if (!isReadOnly() && changesText(event) && !m_link.editing() && !m_link.edit()) {
        beep();
        return;
    }
    EditBox::keyPressEvent(event);
}

void DBEdit::edited(const QString &text)
{
    if (m_refreshing)
        return;
    // Taken before edit(), since a refresh during it can replace the text and move the caret.
    const int caret = cursorPosition();
    if (!m_link.editing()) {
        // Pasted with the mouse: the dataset goes into edit state now (which
        // may show a new row) and the pasted text is put back.
        if (!m_link.edit()) {
            refresh();
            beep();
            return;
        }
        if (value() != text) {
            m_refreshing = true;
            setValue(text);
            setCursorPosition(caret);
            m_refreshing = false;
        }
    }
    m_writing = true;
    // Each change is tried at once and silently. Half a date, for instance, may be refused; the
    // box then keeps the text and marks it as pending.
    m_pending = !m_link.writeText(text, false);
    m_writing = false;
}

// Gives a refused text its last try, this time with the error reported. False means that the text
// is still in the box and not in the field, so the caller should not move on; with nothing pending
// the answer is true.
bool DBEdit::updateRecord()
{
    if (!m_pending)
        return true;
    m_writing = true;
    const bool ok = m_link.writeText(value(), true);
    m_writing = false;
    if (ok)
        m_pending = false;
    return ok;
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    EditBox::focusInEvent(event);
    // Text still waiting to be corrected must survive the return of the focus. Otherwise refresh
    // switches from the formatted text to the plain one. Entering by keyboard selects it, so that
    // typing replaces it; a click leaves the caret where it landed.
    if (!m_pending) {
        refresh();
        if (event->reason() == Qt::MouseFocusReason)
            deselect();
        else
            selectAll();
    }
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    EditBox::focusOutEvent(event);
    // A context menu or a switch to another window is not leaving the box, so nothing is checked
    // yet.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (!updateRecord()) {
        // The text cannot be kept: back into the box to correct it.
        QTimer::singleShot(0, this, [this] {
            // Done from the event loop, because the focus is still on its way to another widget at
            // this point.
            setFocus();
            selectAll();
        });
        return;
    }
    // The focus is gone, so this brings the formatted text back.
    refresh();
}

// ------------------------------------------------------------------ label

DBLabel::DBLabel(QWidget *parent) : QLabel(parent)
{
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBLabel::refresh);
}

void DBLabel::setEmptyText(const QString &text)
{
    m_emptyText = text;
    refresh();
}

void DBLabel::refresh()
{
    const QString shown = m_link.displayText();
    // The substitute text shows for a null field, for a missing row and for a value whose display
    // text is empty.
    setText(shown.isEmpty() ? m_emptyText : shown);
    // The field decides the horizontal part; the label's vertical alignment is kept.
    if (Field *f = m_link.field())
        setAlignment((alignment() & ~Qt::AlignHorizontal_Mask) | (f->alignment() & Qt::AlignHorizontal_Mask));
}

// ------------------------------------------------------------------ check box

DBCheckBox::DBCheckBox(QWidget *parent) : QCheckBox(parent)
{
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBCheckBox::refresh);
    refresh();
}

void DBCheckBox::setValueChecked(const QVariant &value)
{
    m_checked = value;
    refresh();
}

void DBCheckBox::setValueUnchecked(const QVariant &value)
{
    m_unchecked = value;
    refresh();
}

void DBCheckBox::refresh()
{
    // Showing a row is not a click, so listeners to the box's signals hear nothing of it.
    const QSignalBlocker quiet(this);
    const QVariant v = m_link.value();
    // The grey state is the fallback: it shows for a null and for a value that matches neither
    // setting. Without a row the box is simply unchecked.
    Qt::CheckState state = Qt::PartiallyChecked;
    if (!m_link.hasRow())
        state = Qt::Unchecked;
    else if (!v.isNull() && sameValue(v, m_checked))
        state = Qt::Checked;
    else if (!v.isNull() && sameValue(v, m_unchecked))
        state = Qt::Unchecked;
    // The third state is on only while it is shown.
    setTristate(state == Qt::PartiallyChecked);
    setCheckState(state);
}

// Qt calls this on a click to advance the box. Here the field is written instead, and the box
// follows it through refresh, so a refused click leaves the mark as it was.
void DBCheckBox::nextCheckState()
{
    if (!m_link.edit()) {
        beep();
        return;
    }
    // The grey state turns into checked, as an unchecked box does.
    const bool check = checkState() != Qt::Checked;
    if (m_link.write(check ? m_checked : m_unchecked))
        refresh();
}

// ------------------------------------------------------------------ lookup combo

DBLookupComboBox::DBLookupComboBox(QWidget *parent) : LookupComboBox(parent)
{
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBLookupComboBox::refresh);
    // When the list closes, the box goes back to the field's value, whatever was highlighted in
    // it.
    connect(this, &LookupComboBox::closeUp, this, &DBLookupComboBox::refresh);
}

void DBLookupComboBox::refresh()
{
    setKeyValue(m_link.value());
}

void DBLookupComboBox::keyChosen(const QVariant &key)
{
    if (!m_link.write(key))
        beep();
    // Shows the stored key, which after a refusal is the old one.
    refresh();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    // Both kinds of key can change the value of a combo box: arrows step through the items,
    // letters search or type.
    const bool moves = stepsValue(event) || changesText(event);
    if (moves && !m_link.editing() && !m_link.edit()) {
        beep();
        return;
    }
    LookupComboBox::keyPressEvent(event);
}

void DBLookupComboBox::showPopup()
{
    // This asks without putting the row in edit, so a list opened and closed again leaves the row
    // as it was.
    if (!m_link.canModify()) {
        beep();
        return;
    }
    LookupComboBox::showPopup();
}

// ------------------------------------------------------------------ combo box

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent)
{
    // This creates the line edit that is connected below, so it must come first.
    setEditable(true);
    // Typed text goes to the field and is not added to the list.
    setInsertPolicy(QComboBox::NoInsert);
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBComboBox::refresh);
    // activated comes from a choice by the user, not from an index set in code, so refresh does
    // not trigger it.
    connect(this, &QComboBox::activated, this, [this](int index) { userText(itemText(index)); });
    connect(lineEdit(), &QLineEdit::textEdited, this, &DBComboBox::userText);
    refresh();
}

void DBComboBox::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const QString text = m_link.field() && m_link.hasRow() ? m_link.field()->asString() : QString();
    // The match ignores case. In a list that cannot be typed in, a value missing from it gives -1
    // and shows no choice.
    const int at = findText(text, Qt::MatchFixedString);
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(at);
    m_refreshing = false;
}

void DBComboBox::userText(const QString &text)
{
    if (m_refreshing)
        return;
    const int caret = isEditable() ? lineEdit()->cursorPosition() : 0;
    // The guard is not up yet, so a refresh during edit() can overwrite the typed text; it is put
    // back below with its caret.
    if (!m_link.editing() && !m_link.edit()) {
        refresh();
        beep();
        return;
    }
    m_refreshing = true;
    if (isEditable() && currentText() != text) {
        setEditText(text);
        lineEdit()->setCursorPosition(caret);
    }
    // Written with the guard up, so the field's own change signal does not reset the text or the
    // caret.
    m_link.writeText(text);
    m_refreshing = false;
}

void DBComboBox::keyPressEvent(QKeyEvent *event)
{
    const bool moves = stepsValue(event) || changesText(event);
    if (moves && !m_link.editing() && !m_link.edit()) {
        beep();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBComboBox::showPopup()
{
    if (!m_link.canModify()) {
        beep();
        return;
    }
    QComboBox::showPopup();
}

// ------------------------------------------------------------------ date edit

namespace {
// The earliest date the editors take stands for "no date", and midnight for
// "no time" while the field is null (the time editor shows an empty box
// then; with a value, midnight is shown as such).
const QDate kNoDate(1899, 12, 30);
const QTime kNoTime(0, 0);
// Qt takes an empty special text as none at all, so a box that looks empty needs a space.
const QString kEmptyBox = QStringLiteral(" ");

// Delete or Backspace with the whole text selected: the operator empties
// the editor.
bool clearsWholeText(const QLineEdit *edit, const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && edit->selectedText() == edit->text();
}
} // namespace

DBDateEdit::DBDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    // Qt shows the special text when the date equals the minimum, so this line and the next
    // together make the empty box.
    setMinimumDate(kNoDate);
    setSpecialValueText(kEmptyBox);
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBDateEdit::refresh);
    connect(this, &QDateEdit::dateChanged, this, &DBDateEdit::changed);
    refresh();
}

void DBDateEdit::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const QVariant v = m_link.value();
    QDate d = kNoDate;
    if (!v.isNull())
        d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    // A null, an invalid date and a missing row all end up as the empty box.
    setDate(d.isValid() ? d : kNoDate);
    m_refreshing = false;
}

void DBDateEdit::changed(QDate date)
{
    // setDate in refresh raises dateChanged as well; that is not input and must not be written.
    if (m_refreshing)
        return;
    QVariant value;
    if (date != kNoDate && date.isValid()) {
        value = date;
        const QVariant old = m_link.value();
        // The editor shows the day alone, so the time stored with it is carried over: 5 March
        // 14:30 changed to 6 March becomes 6 March 14:30. An empty field gets midnight.
        if (Field *f = m_link.field(); f && f->dataType() == FieldType::DateTime)
            value = QDateTime(date, old.isNull() ? QTime(0, 0) : old.toDateTime().time());
    }
    if (!m_link.write(value))
        beep();
    refresh();
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    // Handled before the editor sees the key, since a date editor would otherwise treat it as
    // editing one section. The write puts the row in edit by itself.
    if (clearsWholeText(lineEdit(), event) && !isReadOnly()) {
        if (!m_link.write(QVariant()))
            beep();
        refresh();
        return;
    }
    if (!isReadOnly() && (changesText(event) || stepsValue(event)) && !m_link.editing() && !m_link.edit()) {
        beep();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

// ------------------------------------------------------------------ time edit

DBTimeEdit::DBTimeEdit(QWidget *parent) : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
    setMinimumTime(kNoTime);
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBTimeEdit::refresh);
    connect(this, &QTimeEdit::timeChanged, this, &DBTimeEdit::changed);
    refresh();
}

// The special text doubles as the record of whether the box is shown empty; the other methods read
// it back from there.
void DBTimeEdit::showEmpty(bool empty)
{
    // (setting the same text again would redraw the box under the caret)
    if (specialValueText().isEmpty() == empty)
        setSpecialValueText(empty ? kEmptyBox : QString());
}

void DBTimeEdit::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const QVariant v = m_link.value();
    QTime t;
    if (!v.isNull())
        t = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
    // A stored midnight is a valid time, so the special text is taken away and 00:00 is shown. A
    // null leaves the time invalid and brings the blank box.
    showEmpty(!t.isValid());
    setTime(t.isValid() ? t : kNoTime);
    m_refreshing = false;
}

void DBTimeEdit::changed(QTime time)
{
    if (m_refreshing || !time.isValid())
        return;
    // Every time typed is a time, midnight too: only the clear keys empty
    // the field. A date-time keeps its day, the one a date editor over it
    // shows; an empty one takes the server's today.
    const QTime whole(time.hour(), time.minute(), time.second());
    // Built from hour, minute and second, so milliseconds are dropped. This plain time is what a
    // field that is not a date-time receives.
    QVariant value = whole;
    const Field *f = m_link.field();
    const bool dated = f && f->dataType() == FieldType::DateTime;
    // Asking for the server's time can fail. Nothing is written then, and the refresh below
    // restores the field's value.
    const bool read = !dated || runGuarded(window(), [&] {
        const QVariant old = m_link.value();
        // For a stored 5 March 09:00, typing 10:15 gives 5 March 10:15.
        value = QDateTime(old.isNull() ? Clock::serverNow().date() : old.toDateTime().date(), whole);
    });
    if (read && !m_link.write(value))
        beep();
    refresh();
}

// Acts only when the box has been opened for typing, the field is still null and the text reads as
// midnight in full. It is tried after a handled key and again on leaving.
void DBTimeEdit::takeTypedMidnight()
{
    // An empty box typed to 00:00 leaves the editor's value where it was
    // (midnight stands for the empty box): the time comes from the text.
    if (specialValueText().isEmpty() && m_link.value().isNull()
        && lineEdit()->text() == kNoTime.toString(displayFormat()))
        changed(kNoTime);
}

void DBTimeEdit::keyPressEvent(QKeyEvent *event)
{
    if (clearsWholeText(lineEdit(), event) && !isReadOnly()) {
        if (!m_link.write(QVariant()))
            beep();
        refresh();
        return;
    }
    if (!isReadOnly() && (changesText(event) || stepsValue(event)) && !m_link.editing() && !m_link.edit()) {
        beep();
        return;
    }
    if (!isReadOnly() && !specialValueText().isEmpty() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        // Typing into the empty box starts from 00:00, at the hours.
        showEmpty(false);
        // The first digit then lands in the hours, wherever the caret was in the blank box.
        setSelectedSection(QDateTimeEdit::HourSection);
    }
    QTimeEdit::keyPressEvent(event);
    // The editor has to take the key first, as the test reads the text that results.
    takeTypedMidnight();
}

void DBTimeEdit::focusOutEvent(QFocusEvent *event)
{
    // The base class settles the typed text on leaving, so it has to run before that text is
    // examined.
    QTimeEdit::focusOutEvent(event);
    takeTypedMidnight();
    // a time left unfinished in an empty box: empty again
    if (m_link.value().isNull())
        refresh();
}

// ------------------------------------------------------------------ memo

DBMemo::DBMemo(QWidget *parent) : Memo(parent)
{
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBMemo::refresh);
    refresh();
}

void DBMemo::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const QString text = m_link.field() && m_link.hasRow() ? m_link.field()->asString() : QString();
    // Setting the text again would throw away the caret and the undo history.
    if (toPlainText() != text)
        setPlainText(text);
    m_refreshing = false;
}

// A limit set on the memo wins over the size of a text field; 0 is the answer when neither gives
// one.
int DBMemo::effectiveMaxLength() const
{
    if (maxLength() > 0)
        return maxLength();
    Field *f = m_link.field();
    return f && f->dataType() == FieldType::String && f->size() > 0 ? f->size() : 0;
}

void DBMemo::edited()
{
    if (m_refreshing)
        return;
    QString text = toPlainText();
    int caret = textCursor().position();
    // Beyond the cap: what was just typed or pasted before the caret goes.
    if (cap(text, caret))
        beep();
    // The guard goes up before edit(), so a refresh during it cannot wipe out what was just typed.
    m_refreshing = true;
    if (!m_link.editing() && !m_link.edit()) {
        // The guard has to come down first, or refresh would return at once and the refused text
        // would stay.
        m_refreshing = false;
        refresh();
        beep();
        return;
    }
    showText(text, caret);
    m_link.writeText(text);
    m_refreshing = false;
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && changesText(event) && !m_link.editing() && !m_link.edit()) {
        beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// ------------------------------------------------------------------ radio group

DBRadioGroup::DBRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBRadioGroup::refresh);
    // idClicked reports the user's clicks; buttons checked by refresh do not raise it.
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::clicked);
    // The layout installs itself on the group box, and rebuild fetches it back from there.
    new QGridLayout(this);
}

void DBRadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void DBRadioGroup::setValues(const QStringList &values)
{
    m_values = values;
    refresh();
}

void DBRadioGroup::setColumns(int columns)
{
    // At least one column, because rebuild divides by this number.
    m_columns = std::max(1, columns);
    rebuild();
}

void DBRadioGroup::rebuild()
{
    for (QAbstractButton *b : m_group->buttons()) {
        m_group->removeButton(b);
        // Deleting a button also takes it out of the grid layout.
        delete b;
    }
    auto *grid = static_cast<QGridLayout *>(layout());
    // Filled column by column, as many rows as the longest column needs.
    const int rows = int((m_items.size() + m_columns - 1) / m_columns);
    // Five items in two columns need (5 + 2 - 1) / 2 = 3 rows: items 0 to 2 fill the first column,
    // 3 and 4 the second, so item 4 sits in row 1 of column 1.
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items[i], this);
        button->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
        // The button's id is its item index, which valueAt, itemIndex and refresh rely on.
        m_group->addButton(button, i);
        grid->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    refresh();
}

// An item without a value of its own stands for its caption, so the list of values may be shorter
// or empty. The index must not be negative; value() checks for -1 first.
QString DBRadioGroup::valueAt(int index) const
{
    return index < m_values.size() ? m_values[index] : m_items.value(index);
}

QAbstractButton *DBRadioGroup::button(int index) const
{
    return m_group->button(index);
}

int DBRadioGroup::itemIndex() const
{
    // Gives -1 while no button is checked.
    return m_group->checkedId();
}

QString DBRadioGroup::value() const
{
    const int index = itemIndex();
    return index >= 0 ? valueAt(index) : QString();
}

void DBRadioGroup::refresh()
{
    const QVariant v = m_link.value();
    int found = -1;
    // The first matching item wins. A null value skips the search, and no button is checked.
    for (int i = 0; i < m_items.size() && found < 0 && !platform::isNullValue(v); ++i) {
        if (platform::sameShownValue(v, valueAt(i)))
            found = i;
    }
    // An exclusive group cannot show "none": exclusive only while one is checked.
    m_group->setExclusive(false);
    // With exclusivity off, the checked button can be unchecked as well, which an exclusive group
    // refuses.
    for (QAbstractButton *b : m_group->buttons()) {
        const QSignalBlocker quiet(b);
        b->setChecked(m_group->id(b) == found);
    }
    m_group->setExclusive(found >= 0);
}

void DBRadioGroup::clicked(int index)
{
    if (!m_link.write(valueAt(index)))
        beep();
    // After a refusal this moves the mark back to the item the field still holds.
    refresh();
}

// ------------------------------------------------------------------ image

DBImage::DBImage(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // Without the focus the copy, cut, paste and delete keys would not arrive here.
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    connect(&m_link, &FieldDataLink::dataChanged, this, &DBImage::refresh);
}

void DBImage::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void DBImage::setProportional(bool on)
{
    m_proportional = on;
    update();
}

void DBImage::setCenter(bool on)
{
    m_center = on;
    update();
}

void DBImage::refresh()
{
    const QVariant v = m_link.value();
    // The image format is found from the bytes. Bytes that cannot be decoded give a null image,
    // which is drawn as an empty frame, just like a null field.
    m_picture = v.isNull() ? QImage() : QImage::fromData(v.toByteArray());
    update();
}

bool DBImage::setPicture(const QImage &picture)
{
    // A null picture leaves this null, so the field is emptied rather than given zero bytes.
    QVariant bytes;
    if (!picture.isNull()) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // Whatever its source, the picture is stored as PNG.
        picture.save(&buffer, "PNG");
        bytes = data;
    }
    const bool ok = m_link.write(bytes);
    if (!ok)
        beep();
    // Reads the picture back from the field, so a refused one disappears and the old one shows
    // again.
    refresh();
    return ok;
}

QRect DBImage::pictureRect() const
{
    const QRect area = contentsRect();
    if (m_picture.isNull() || area.isEmpty())
        return {};
    QSize size = m_picture.size();
    // Stretching fills the area, or with proportions kept the largest part of it that fits.
    // Proportional alone shrinks but does not enlarge: in an area of 200 by 100, a picture of 400
    // by 400 becomes 100 by 100, while one of 50 by 50 keeps its size unless stretching is on too.
    if (m_stretch)
        size = m_proportional ? size.scaled(area.size(), Qt::KeepAspectRatio) : area.size();
    else if (m_proportional && (size.width() > area.width() || size.height() > area.height()))
        size = size.scaled(area.size(), Qt::KeepAspectRatio);
    QRect r(area.topLeft(), size);
    // Without centring the picture stays at the top left.
    if (m_center)
        r.moveCenter(area.center());
    return r;
}

void DBImage::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // A picture larger than the area is cut off here and does not run over the frame.
    painter.setClipRect(contentsRect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_picture);
}

void DBImage::keyPressEvent(QKeyEvent *event)
{
    // Cut copies here and then goes on to the deletion below, so the picture is on the clipboard
    // before the field is emptied.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        if (!m_picture.isNull())
            QGuiApplication::clipboard()->setImage(m_picture);
    }
    if (event->matches(QKeySequence::Paste)) {
        const QImage pasted = QGuiApplication::clipboard()->image();
        if (pasted.isNull())
            beep();
        else
            setPicture(pasted);
        return;
    }
    if (event->matches(QKeySequence::Cut) || event->key() == Qt::Key_Delete) {
        setPicture({});
        return;
    }
    // A copy has been dealt with above, so it is not passed on to the parent widget.
    if (!event->matches(QKeySequence::Copy))
        QFrame::keyPressEvent(event);
}

} // namespace platform::ui
