/*
 * Turns typed text into the box's letter case, carries values through an edit mask, and cuts a
 * multi-line text to its cap. In the line edit, textEdited leads to applyCase; in the memo,
 * textChanged leads to edited(), which runs cap and then showText. Both rewrite the text from
 * inside a change signal, so each returns early when nothing differs.
 */
#include "platform/ui/EditBox.h"

#include "platform/ui/Dialogs.h"

#include <QTextCursor>

namespace platform::ui {

EditBox::EditBox(QWidget *parent) : QLineEdit(parent)
{
    // Connected before any subclass's own handler of textEdited, which then
    // reads the text in the box's case.
    connect(this, &QLineEdit::textEdited, this, &EditBox::applyCase);
}

void EditBox::setCharCase(CharCase charCase)
{
    m_charCase = charCase;
    const QString changed = withCase(text());
    if (changed != text())
        setText(changed);
}

void EditBox::setEditMask(const QString &mask)
{
    // Read through the old mask before it is replaced; m_mask must hold the new one before
    // setValue formats with it.
    const QString kept = value();
    m_mask = platform::ui::EditMask(mask);
    setInputMask(m_mask.inputMask());
    setValue(kept);
}

QString EditBox::value() const
{
    return m_mask.isEmpty() ? text() : m_mask.valueOf(displayText());
}

void EditBox::setValue(const QString &value)
{
    setText(m_mask.isEmpty() ? value : m_mask.format(value));
}

QString EditBox::withCase(const QString &text) const
{
    switch (m_charCase) {
    case ecUpperCase: return text.toUpper();
    case ecLowerCase: return text.toLower();
    default: return text;
    }
}

void EditBox::applyCase()
{
    const QString changed = withCase(text());
    if (changed == text())
        return;
    const int caret = cursorPosition();
    setText(changed);
    setCursorPosition(std::min<int>(caret, changed.size()));
}

// ------------------------------------------------------------------ memo

Memo::Memo(QWidget *parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] { edited(); });
}

void Memo::setMaxLength(int length)
{
    // (a text already longer is left alone; the cap holds for what is typed)
    m_maxLength = std::max(0, length);
}

bool Memo::cap(QString &text, int &caret) const
{
    const int limit = effectiveMaxLength();
    const int excess = limit > 0 ? int(text.size()) - limit : 0;
    if (excess <= 0)
        return false;
    // With a limit of 5, "abXYZcde" and the caret at 5, cut is 3 and leaves "abcde" with the caret
    // at 2. With too few characters before the caret, truncate takes the rest off the end.
    const int cut = std::min(excess, caret);
    text.remove(caret - cut, cut);
    caret -= cut;
    text.truncate(limit);
    caret = std::min(caret, int(text.size()));
    return true;
}

void Memo::showText(const QString &text, int caret)
{
    if (toPlainText() == text)
        return;
    setPlainText(text);
    QTextCursor c = textCursor();
    c.setPosition(std::min(caret, int(text.size())));
    setTextCursor(c);
}

void Memo::edited()
{
    QString text = toPlainText();
    int caret = textCursor().position();
    if (!cap(text, caret))
        return;
    showText(text, caret);
    beep();
}

} // namespace platform::ui
