#pragma once

#include "platform/ui/EditMask.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace platform::ui {

// The module's edit box: a line edit that can turn what is typed or pasted
// into capitals or small letters (CharCase) and take an edit mask
// (EditMask, see EditMask.h: "00000-000;0;_" for a postal code). With a
// mask, value() is what the mask keeps (the digits alone for ";0") and
// setValue() shows a kept value in the mask.
class EditBox : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(CharCase CharCase READ charCase WRITE setCharCase)
    Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask)
public:
    enum CharCase { ecNormal, ecUpperCase, ecLowerCase };
    Q_ENUM(CharCase)

    explicit EditBox(QWidget *parent = nullptr);

    CharCase charCase() const { return m_charCase; }
    void setCharCase(CharCase charCase);
    QString editMask() const { return m_mask.text(); }
    void setEditMask(const QString &mask);
    const platform::ui::EditMask &mask() const { return m_mask; }

    QString value() const;
    void setValue(const QString &value);

    // A text in the box's case.
    QString withCase(const QString &text) const;

private:
    void applyCase();

    CharCase m_charCase = ecNormal;
    platform::ui::EditMask m_mask;
};

// The module's multi-line text box: MaxLength caps the text (0: no cap);
// what is typed or pasted beyond it is dropped with a beep, so that the box
// shows no more than the column it goes to keeps.
class Memo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
public:
    explicit Memo(QWidget *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    // The cap in force (0: none).
    virtual int effectiveMaxLength() const { return m_maxLength; }

protected:
    // Runs on every change of the text; caps it.
    virtual void edited();
    // Cuts `text` to the cap, taking away what was typed or pasted just
    // before `caret` (which follows); true when something was cut.
    bool cap(QString &text, int &caret) const;
    // Shows `text` with the caret at `caret`.
    void showText(const QString &text, int caret);

private:
    int m_maxLength = 0;
};

} // namespace platform::ui
