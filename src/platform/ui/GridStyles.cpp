/*
 * Looks up styles and sheets by key and settles the text colour, reading the system palette at
 * call time. The pointers returned lead into the hashes, so copy what they show before adding an
 * entry, which may move or overwrite it.
 */
#include "platform/ui/GridStyles.h"

#include <QApplication>
#include <QPalette>

namespace platform::ui {

QColor GridStyle::resolvedTextColor() const
{
    if (textColor.isValid())
        return textColor;
    return QApplication::palette().color(QPalette::WindowText);
}

const GridStyle *GridStyleSheet::style(GridElement element) const
{
    auto it = m_styles.constFind(element);
    return it == m_styles.constEnd() ? nullptr : &it.value();
}

const GridStyle *GridStyleRepository::style(const QString &name) const
{
    auto it = m_styles.constFind(name);
    return it == m_styles.constEnd() ? nullptr : &it.value();
}

const GridStyleSheet *GridStyleRepository::sheet(const QString &name) const
{
    auto it = m_sheets.constFind(name);
    return it == m_sheets.constEnd() ? nullptr : &it.value();
}

} // namespace platform::ui
