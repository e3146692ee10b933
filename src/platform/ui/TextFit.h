#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace platform::ui {

// A text the operator cannot read whole where it is shown: the room it
// needs and the room its widget (or grid section) gives it, in pixels.
struct TextOverflow
{
    QString object;   // the widget's object path within its window ("grid/Quantidade" for a column)
    QString text;
    int needed = 0;
    int available = 0;
};

// Every shown text of a window that does not fit: label texts, button and
// check-box captions, tab texts, group titles, and a grid's column and band
// captions and footers. Each is measured with its widget's font against the
// widget's content rectangle (margins, frames, icons, indicators and the
// grid's header arrows taken off) and against what its parents leave visible
// of it. Widgets on hidden pages are not shown and not measured.
QList<TextOverflow> textOverflows(const QWidget *window);

// One line per overflow: "object: "text" needs N px, has M px".
QString describe(const QList<TextOverflow> &overflows);

} // namespace platform::ui
