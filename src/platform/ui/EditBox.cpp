/*
 * Keeps the text of a line edit in the chosen case and translates between the masked text shown
 * and the value kept.
 */
#include "platform/ui/EditBox.h"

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

// The value is read under the old mask before the new one replaces it, then laid out again.
void EditBox::setEditMask(const QString &mask)
{
    const QString kept = value();
    m_mask = platform::ui::EditMask(mask);
    setInputMask(m_mask.inputMask());
    setValue(kept);
}

QString EditBox::value() const
{
    // displayText() keeps the blanks, so characters stay at the positions valueOf() walks; text()
    // would drop them.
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
    // setText() moves the caret to the end, which would disturb typing in the middle of a text.
    const int caret = cursorPosition();
    setText(changed);
    setCursorPosition(std::min<int>(caret, changed.size()));
}

} // namespace platform::ui
