/*
 * Keeps a number as the text of a line edit: Value() parses it back out of the text, and no
 * separate numeric member holds it. Key presses and pastes are filtered before they reach the
 * text, gaining focus swaps the formatted text for editText(), and losing it checks the range and
 * swaps back to displayText(). The bound class overrides both text methods and adds a field link:
 * refresh() carries the field's value into the text, changed() carries typing into the field. The
 * flags m_refreshing and m_writing keep those two directions from setting each other off.
 */
#include "framework/TNumEdit.h"

#include "platform/Decimal.h"
#include "platform/LocaleFormats.h"
#include "platform/Variants.h"
#include "platform/data/DisplayFormat.h"
#include "platform/ui/Dialogs.h"

#include <QClipboard>

#include <cmath>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QTimer>

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A virtual call in a constructor reaches this class's own displayText(), so the start text is
    // "0,00" under a comma locale; a subclass has to set its text again itself.
    setText(displayText(0));
}

QChar TNumEdit::decimalSeparator()
{
    return platform::LocaleFormats::locale().decimalPoint().at(0);
}

double TNumEdit::Value() const
{
    const QString t = text();
    const QChar separator = decimalSeparator();
    // The leading "0" lets an empty text, or a lone "-", parse as zero. Group separators are
    // skipped, so with a comma locale "-1.234,50" is collected as "01234.50" and comes back as
    // -1234.5.
    QString number = QStringLiteral("0");
    bool seenSeparator = false;
    for (const QChar c : t) {
        if (c.isDigit()) {
            number += c;
        } else if (c == separator && !seenSeparator) {
            seenSeparator = true;
            number += u'.';
        }
    }
    const double value = number.toDouble();
    return t.trimmed().startsWith(u'-') ? -value : value;
}

void TNumEdit::setValue(double value)
{
    setText(hasFocus() ? editText(value) : displayText(value));
}

void TNumEdit::setDecimals(int decimals)
{
    // Read before m_decimals changes, because the text is the only store of the value. Going to
    // fewer decimals rounds it for good: 1,25 shown with 1 decimal can't return to 1,25 later.
    const double value = Value();
    m_decimals = std::max(0, decimals);
    setValue(value);
}

void TNumEdit::setShowSeparator(bool show)
{
    const double value = Value();
    m_showSeparator = show;
    setValue(value);
}

QString TNumEdit::displayText(double value) const
{
    QLocale locale = platform::LocaleFormats::locale();
    locale.setNumberOptions(m_showSeparator ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', m_decimals);
}

QString TNumEdit::editText(double value) const
{
    QLocale locale = platform::LocaleFormats::locale();
    // Group separators are left out so that the caret and separator arithmetic in keyPressEvent()
    // deals with digits, one sign and one separator.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', m_decimals);
}

void TNumEdit::refuse()
{
    platform::ui::beep();
}

void TNumEdit::pasteNumber()
{
    // Only what could have been typed comes in from the clipboard.
    const QChar separator = decimalSeparator();
    QString clean;
    for (const QChar c : QGuiApplication::clipboard()->text()) {
        // Characters that don't belong are dropped, not refused: with a comma locale "R$ 1.234,50"
        // goes in as "1234,50". The beep comes when nothing is left.
        if (c.isDigit() || c == separator || c == u'-')
            clean += c;
    }
    if (clean.isEmpty())
        refuse();
    else
        insert(clean);
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    // Tested ahead of the typed text, since Ctrl+C and Ctrl+X carry a control character as text
    // and the character filter below would refuse them.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) || isReadOnly()) {
        // a read-only box only moves and copies
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteNumber();
        return;
    }
    const QString typed = event->text();
    // Keys that type nothing (arrows, Home, Delete, function keys) and the
    // keys that move between fields are the line edit's business.
    if (typed.isEmpty() || typed == u"\r" || typed == u"\n" || typed == u"\t" || typed == u"\x1b"
        || event->key() == Qt::Key_Backspace) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    const QChar separator = decimalSeparator();
    QChar c = typed.at(0);
    if (c == u',' || c == u'.')
        c = separator;
    if (!c.isDigit() && c != separator && c != u'-') {
        refuse();
        return;
    }

    const QString current = text();
    const int caret = cursorPosition();
    const bool selection = hasSelectedText();

    // A digit or separator ahead of the sign would give "5-12", which no longer starts with '-',
    // so Value() would lose the sign.
    if (c != u'-' && current.startsWith(u'-') && caret == 0 && !selection) {
        refuse();
        return;
    }
    if (c == separator && m_decimals == 0) {
        refuse();
        return;
    }

    if (c == u'-') {
        // With the whole text selected, '-' starts a new negative number; in the other cases it
        // toggles the sign and the caret moves along with its digit: "12,50" with the caret at 2
        // becomes "-12,50" with the caret at 3.
        if (selection && selectedText() == current) {
            insert(QStringLiteral("-"));
        } else if (current.startsWith(u'-')) {
            setText(current.mid(1));
            setCursorPosition(std::max(0, caret - 1));
        } else {
            setText(u'-' + current);
            setCursorPosition(caret + 1);
        }
        return;
    }

    if (c == separator) {
        const int existing = int(current.indexOf(separator));
        // A separator inside the selection is about to be replaced, so it doesn't count as already
        // present. One that stays just gets the caret moved behind it, which keeps the text at one
        // separator.
        const bool replacingIt = selection && existing >= selectionStart()
            && existing < selectionStart() + int(selectedText().size());
        if (existing >= 0 && !replacingIt) {
            setCursorPosition(existing + 1);
            return;
        }
        QString rest = current;
        int at = caret;
        if (selection) {
            at = selectionStart();
            rest.remove(at, selectedText().size());
        }
        // Digits right of the new separator become decimals and are cut to m_decimals: "12345"
        // with the caret at 2 and 2 decimals turns into "12,34".
        setText(rest.left(at) + separator + rest.mid(at).left(m_decimals));
        setCursorPosition(at + 1);
        return;
    }

    // A digit.
    const int existing = int(current.indexOf(separator));
    // True when the caret is behind the separator and the decimals are full. With "1,25", 2
    // decimals and the caret at 2, typing 9 selects the "2" and gives "1,95"; at the end of the
    // text the digit is refused. Whole digits, and a selection being replaced, skip this test.
    if (!selection && existing >= 0 && caret > existing && current.size() - existing - 1 >= m_decimals) {
        if (caret >= current.size()) {
            refuse();
            return;
        }
        setSelection(caret, 1); // overwrite the next decimal
    }
    insert(QString(c));
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    setText(editText(Value()));
    selectAll();
    // When a click brings the focus, the mouse press that follows places the caret and drops the
    // selection, so mouseReleaseEvent() selects everything once more. The flag works for one
    // release; later clicks place the caret normally.
    m_selectAllOnRelease = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_selectAllOnRelease) {
        m_selectAllOnRelease = false;
        selectAll();
    }
}

double TNumEdit::precisionLimit() const
{
    if (m_precision <= 0)
        return 0;
    // For precision 13 and 3 decimals: 10^10 - 10^-3 = 9999999999.999. With more decimals than
    // digits, say precision 2 and 3 decimals, whole is 0 and places is 2, giving 0.99.
    const int whole = std::max(0, m_precision - m_decimals);
    const int places = std::min(m_decimals, m_precision);
    return std::pow(10.0, whole) - std::pow(10.0, -places);
}

QString TNumEdit::precisionLimitText() const
{
    return platform::LocaleFormats::locale().toString(precisionLimit(), 'f', std::min(m_decimals, m_precision));
}

bool TNumEdit::exceedsPrecision() const
{
    if (m_precision <= 0)
        return false;
    // compared exactly: 9999999999,999 fits a NUMBER(13,3), 10000000000 does not
    const auto typed = platform::Decimal::fromDouble(std::fabs(Value()));
    // The limit is rounded to the decimals because the subtraction of two powers in
    // precisionLimit() can leave a binary remainder. The absolute value holds negative numbers to
    // the same limit.
    return platform::Decimal::fromDouble(precisionLimit()).rounded(m_decimals) < typed;
}

bool TNumEdit::outOfRange() const
{
    // Comes first so that the column limit applies even when no range is set.
    if (exceedsPrecision())
        return true;
    // Once either bound is nonzero both count, and both are inclusive: MaxValue 100 alone also
    // refuses negatives. An empty box is tested as 0, so it fails a MinValue of 1.
    if (m_minValue == 0 && m_maxValue == 0)
        return false;
    const double value = Value();
    return value > m_maxValue || value < m_minValue;
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_selectAllOnRelease = false;
    // A menu opening or the window losing activation isn't leaving the field: the text is
    // formatted, but the range goes unchecked until the focus really moves on.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        setText(displayText(Value()));
        return;
    }
    if (outOfRange()) {
        if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
            Q_EMIT OnOutOfRange();
        else
            platform::ui::beep();
        // Back into the box once the focus change that is under way is done.
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
        return;
    }
    setText(displayText(Value()));
}

// ---------------------------------------------------------------- bound

DBNumEdit::DBNumEdit(QWidget *parent) : TNumEdit(parent)
{
    connect(&m_link, &platform::ui::FieldDataLink::dataChanged, this, &DBNumEdit::refresh);
    // Typing changes the text through setText as well (the sign, the
    // separator): every change of the text is looked at.
    connect(this, &QLineEdit::textChanged, this, &DBNumEdit::changed);
    // Replaces the base constructor's zero with the field's state, now that the overridden text
    // methods are in reach.
    refresh();
}

void DBNumEdit::setDisplayFormat(const QString &mask)
{
    m_displayFormat = mask;
    refresh();
}

QString DBNumEdit::displayText(double value) const
{
    return m_displayFormat.isEmpty() ? TNumEdit::displayText(value)
                                     : platform::data::DisplayFormat::formatFloat(m_displayFormat, value);
}

QString DBNumEdit::editText(double value) const
{
    if (m_displayFormat.isEmpty() || !std::isfinite(value))
        return TNumEdit::editText(value);
    // the value as the field keeps it, in plain decimals with the locale's
    // separator
    QString text = platform::Decimal::fromDouble(rounded(value)).toString();
    return text.replace(u'.', decimalSeparator());
}

double DBNumEdit::rounded(double value) const
{
    // Infinity and NaN pass through unrounded.
    return std::isfinite(value) ? platform::Decimal::fromDouble(value).rounded(Decimals()).toDouble() : value;
}

void DBNumEdit::refresh()
{
    // The dataChanged caused by changed() writing arrives here; reformatting then would disturb
    // the text under the operator's caret.
    if (m_writing)
        return;
    // Makes changed() ignore the textChanged that setText() emits, so showing a value doesn't
    // write it back.
    m_refreshing = true;
    const QVariant v = m_link.value();
    const double value = rounded(v.toDouble());
    const QString shown = v.isNull() ? QString() : hasFocus() ? editText(value) : displayText(value);
    if (text() != shown) // (setting the same text would drop the selection)
        setText(shown);
    m_refreshing = false;
}

void DBNumEdit::changed()
{
    if (m_refreshing || !hasFocus())
        return;
    const QVariant now = m_link.value();
    // A lone "-" is a number just begun and counts as empty, so the field holds null until a digit
    // follows.
    const bool empty = text().trimmed().isEmpty() || text().trimmed() == u"-";
    const QVariant wanted = empty ? QVariant() : QVariant(rounded(Value()));
    // Compared before asking for edit state: going from "5" to "5," leaves the value at 5 and must
    // not put the dataset into edit.
    if (platform::sameShownValue(now, wanted))
        return;
    if (!m_link.editing() && !m_link.edit()) {
        // Edit state was refused, so the text goes back to what the field holds.
        refresh();
        platform::ui::beep();
        return;
    }
    m_writing = true; // the field's change comes back: the text stays as typed
    if (!m_link.write(wanted))
        platform::ui::beep();
    m_writing = false;
}

void DBNumEdit::keyPressEvent(QKeyEvent *event)
{
    // Backspace and Delete are named because their text isn't printable. Edit state is requested
    // before the base class touches the text, so a refusal leaves the box as it was.
    const bool types = (!event->text().isEmpty() && event->text().at(0).isPrint())
        || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
        || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    if (types && !isReadOnly() && !m_link.editing() && !m_link.edit()) {
        platform::ui::beep();
        return;
    }
    TNumEdit::keyPressEvent(event);
}

void DBNumEdit::focusInEvent(QFocusEvent *event)
{
    m_refreshing = true; // showing the bare number is no change of the value
    TNumEdit::focusInEvent(event);
    m_refreshing = false;
    refresh(); // from the field: the text out of focus may have rounded it away
    // Needed again, as refresh() drops the selection when it sets a different text.
    selectAll();
}

void DBNumEdit::focusOutEvent(QFocusEvent *event)
{
    TNumEdit::focusOutEvent(event);
    // Shows the field's own value in place of the number parsed back from the text. The test is
    // there because a receiver of OnOutOfRange can have taken the focus back already.
    if (!hasFocus())
        refresh();
}
