#pragma once

#include <QList>
#include <QString>

namespace platform::ui {

// An edit mask as the windows write them, "99.999.999/9999-99;0;_": the
// mask, then 0 when the value is kept without the mask's literal characters
// (1, the default, keeps them), then the character shown for a position not
// typed yet ('_' by default). In the mask, 0 is a digit that must be typed,
// 9 a digit that may be left blank, # a digit or sign, L/l a letter, A/a a
// letter or digit, C/c any character (capitals: required), > and < switch to
// upper and lower case, <> back to as typed, \ makes the next character a
// literal; anything else is a literal.
class EditMask
{
public:
    EditMask() = default;
    explicit EditMask(const QString &mask);

    bool isEmpty() const { return m_slots.isEmpty(); }
    const QString &text() const { return m_text; }
    // The same mask in QLineEdit::inputMask's terms.
    const QString &inputMask() const { return m_inputMask; }
    bool savesLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }

    // The value kept for what the box shows (its displayText, blanks and
    // all): the typed characters, with the literals when the mask saves
    // them; empty when nothing was typed.
    QString valueOf(const QString &shown) const;
    // The text shown for a kept value (with or without the literals); for
    // an empty one, the literals and blanks.
    QString format(const QString &value) const;

private:
    QString m_text;
    QString m_inputMask;
    QList<bool> m_slots; // per shown position: typed (true) or literal
    QString m_literals;  // per shown position: the literal, or a blank
    bool m_saveLiterals = true;
    QChar m_blank = u'_';
};

// The masks of the Brazilian documents and numbers the windows edit. Values
// are kept as digits only.
namespace masks {
inline const QString Cep = QStringLiteral("00000-000;0;_");
inline const QString Cpf = QStringLiteral("999.999.999-99;0;_");
inline const QString Cnpj = QStringLiteral("99.999.999/9999-99;0;_");
// Area code and an eight-digit number; Celular has nine.
inline const QString Telefone = QStringLiteral("(00)0000-0000;0;_");
inline const QString Celular = QStringLiteral("(00)00000-0000;0;_");
} // namespace masks

} // namespace platform::ui
