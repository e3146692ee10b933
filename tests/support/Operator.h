#pragma once

#include <QKeySequence>
#include <QPoint>
#include <QString>
#include <QVariant>

class QTabWidget;
class QWidget;

namespace platform::ui {
class GridView;
}

namespace testsupport {

// What the operator does, through the window system: mouse presses,
// releases and double clicks at a point of a window, keys to the window that
// has the keyboard (which hands them to its focused widget, past its
// shortcuts, as a real key would go), and what the operator reads on the
// screen. A window test uses this instead of moving a dataset's cursor or
// calling a handler: a grid action then acts on the row the operator
// clicked, or the test fails as the operator would.
//
// Every action fails the running test (QFAIL's way: it returns after
// recording the failure; check QTest::currentTestFailed() when more follows)
// when the target is not there for the operator: a hidden or disabled
// widget, a row the grid does not show, a window blocked by a modal one.
namespace op {

// Brings a window to the front and gives it the keyboard, as a window
// manager does when the operator clicks its title bar. Shows it when hidden.
void activate(QWidget *window);

// Clicks a widget (a button, a check box, a tab's page button) at its centre
// or at a point of its own.
void click(QWidget *widget, QPoint at = QPoint(-1, -1));
void doubleClick(QWidget *widget, QPoint at = QPoint(-1, -1));

// The tab whose caption is `caption` (as written, with its "&"), on its tab bar.
void clickTab(QTabWidget *tabs, const QString &caption);

// The visible cell of the row whose `field` holds `value` (compared as
// text, case kept; numbers as numbers), in the grid column of `column`, or
// the first visible column when empty. The grid is scrolled to it first.
// Returns false, failing the test, when no shown row has that value.
bool clickCell(platform::ui::GridView *grid, const QString &field, const QVariant &value, const QString &column = {});
bool doubleClickCell(platform::ui::GridView *grid, const QString &field, const QVariant &value,
                     const QString &column = {});
// What the cell shows (display format applied), or a null text without
// such a row.
QString cellText(platform::ui::GridView *grid, const QString &field, const QVariant &value, const QString &column);
// The text of the row the grid shows as current, in that column.
QString currentCellText(platform::ui::GridView *grid, const QString &column);

// Keys to the window that has the keyboard (the active window), which the
// application delivers to its focused widget: one key with modifiers, a
// sequence ("Ctrl+S", "Alt+I"), or text typed character by character.
void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void keys(const QKeySequence &sequence);
void type(const QString &text);

// The widget with the keyboard focus, as the operator sees the caret.
QWidget *focused();

} // namespace op
} // namespace testsupport
