#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>

namespace platform::ui {

// One named look for a grid element: background, text colour and font.
// An invalid text colour means the system's window-text colour.
struct GridStyle
{
    QString name;
    QColor background;
    QColor textColor;
    QFont font;

    QColor resolvedTextColor() const;
};

// The elements of a grid view a style sheet styles.
enum class GridElement {
    Content,
    ContentEven,
    ContentOdd,
    Inactive,   // selected row while the grid has no focus
    Selection,
    Footer,
    Group,
    GroupByBox,
    Header,
    Indicator,
    Preview,
    BandHeader, // banded views only
};

// A set of styles for the elements of a grid view, applied as a whole.
class GridStyleSheet
{
public:
    GridStyleSheet() = default;
    GridStyleSheet(QString name, QString caption) : m_name(std::move(name)), m_caption(std::move(caption)) {}

    const QString &name() const { return m_name; }
    const QString &caption() const { return m_caption; }

    void set(GridElement element, const GridStyle &style) { m_styles.insert(element, style); }
    bool has(GridElement element) const { return m_styles.contains(element); }
    // The style of an element; nullptr when the sheet leaves it to the grid.
    const GridStyle *style(GridElement element) const;

private:
    QString m_name;
    QString m_caption;
    QHash<GridElement, GridStyle> m_styles;
};

// Owns named styles and style sheets.
class GridStyleRepository
{
public:
    void addStyle(const GridStyle &style) { m_styles.insert(style.name, style); }
    const GridStyle *style(const QString &name) const;
    void addSheet(const GridStyleSheet &sheet) { m_sheets.insert(sheet.name(), sheet); }
    const GridStyleSheet *sheet(const QString &name) const;
    QStringList styleNames() const { return m_styles.keys(); }

private:
    QHash<QString, GridStyle> m_styles;
    QHash<QString, GridStyleSheet> m_sheets;
};

} // namespace platform::ui
