#pragma once

#include "platform/ui/EditMask.h"

#include <QLineEdit>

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

} // namespace platform::ui
