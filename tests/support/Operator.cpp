#include "Operator.h"

#include "platform/ui/GridView.h"

#include <QApplication>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <QWindow>
#include <QtTest>

using platform::ui::GridColumn;
using platform::ui::GridView;

namespace testsupport::op {

namespace {

// Where a point of a widget is in its top-level window, and that window;
// fails the test when the operator cannot reach the widget there.
bool reach(QWidget *widget, QPoint &at, QWindow *&window)
{
    if (!widget) {
        QTest::qFail("the widget to act on does not exist", __FILE__, __LINE__);
        return false;
    }
    if (!widget->isVisible() || !widget->isEnabled()) {
        QTest::qFail(qPrintable(QStringLiteral("%1 is %2 for the operator")
                                    .arg(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                                        : widget->objectName(),
                                         widget->isVisible() ? QStringLiteral("disabled") : QStringLiteral("hidden"))),
                     __FILE__, __LINE__);
        return false;
    }
    QWidget *top = widget->window();
    window = top->windowHandle();
    if (!window) {
        QTest::qFail("the widget's window is not shown", __FILE__, __LINE__);
        return false;
    }
    // What the window system hands the click to: a widget above it (a
    // neighbour squeezed over it, a popup) takes it instead, as it would for
    // the operator. Without a point of its own, the operator clicks the
    // widget where it shows: its centre, or else the first part not covered.
    const auto reaches = [&](QPoint local) {
        QWidget *under = top->childAt(widget->mapTo(top, local));
        return under == widget || (under && widget->isAncestorOf(under));
    };
    if (at == QPoint(-1, -1)) {
        at = widget->rect().center();
        const QRect r = widget->rect();
        for (int y = 0; !reaches(at) && y < 5; ++y)
            for (int x = 0; x < 9 && !reaches(at); ++x)
                at = QPoint(r.left() + r.width() * (2 * x + 1) / 18, r.top() + r.height() * (2 * y + 1) / 10);
    }
    if (!reaches(at)) {
        QWidget *under = top->childAt(widget->mapTo(top, at));
        QTest::qFail(qPrintable(QStringLiteral("%1 %2 covers the point meant for %3")
                                    .arg(under ? under->metaObject()->className() : "nothing",
                                         under ? under->objectName() : QString(), widget->objectName())),
                     __FILE__, __LINE__);
        return false;
    }
    at = widget->mapTo(top, at);
    if (!top->rect().contains(at)) {
        QTest::qFail(qPrintable(QStringLiteral("%1 lies outside its window, off the operator's screen")
                                    .arg(widget->objectName())),
                     __FILE__, __LINE__);
        return false;
    }
    return true;
}

QWindow *keyboardWindow()
{
    QWindow *w = QGuiApplication::focusWindow();
    if (!w && QApplication::activeWindow())
        w = QApplication::activeWindow()->windowHandle();
    return w;
}

bool sameValue(const QVariant &cell, const QVariant &wanted)
{
    if (cell.isNull() || wanted.isNull())
        return cell.isNull() && wanted.isNull();
    bool a = false, b = false;
    const double x = cell.toDouble(&a);
    const double y = wanted.toDouble(&b);
    if (a && b && wanted.metaType().id() != QMetaType::QString)
        return qFuzzyCompare(1.0 + x, 1.0 + y);
    return cell.toString() == wanted.toString();
}

GridColumn *columnNamed(GridView *grid, const QString &column)
{
    if (!column.isEmpty())
        return grid->column(column);
    const QList<GridColumn *> shown = grid->visibleColumns();
    return shown.isEmpty() ? nullptr : shown.first();
}

// The view index of the cell, scrolled into sight; invalid when the grid
// shows no such row or column.
QModelIndex cellIndex(GridView *grid, const QString &field, const QVariant &value, const QString &column)
{
    GridColumn *c = columnNamed(grid, column);
    if (!c || c->modelColumn() < 0 || !c->isVisible())
        return {};
    QAbstractItemModel *view = grid->model();
    for (int row = 0; row < view->rowCount(); ++row) {
        const QModelIndex index = view->index(row, c->modelColumn());
        const int source = grid->filter()->mapToSource(index).row();
        if (sameValue(grid->value(source, field), value))
            return index;
    }
    return {};
}

bool clickCellWith(GridView *grid, const QString &field, const QVariant &value, const QString &column, bool twice)
{
    const QModelIndex index = cellIndex(grid, field, value, column);
    if (!index.isValid()) {
        QTest::qFail(qPrintable(QStringLiteral("%1 shows no row with %2 = %3 in a column %4")
                                    .arg(grid->objectName(), field, value.toString(), column)),
                     __FILE__, __LINE__);
        return false;
    }
    grid->scrollTo(index);
    const QRect cell = grid->visualRect(index).intersected(grid->viewport()->rect());
    if (cell.isEmpty()) {
        QTest::qFail("the cell is not on the screen", __FILE__, __LINE__);
        return false;
    }
    if (twice)
        doubleClick(grid->viewport(), cell.center());
    else
        click(grid->viewport(), cell.center());
    return true;
}

} // namespace

void activate(QWidget *window)
{
    QWidget *top = window->window();
    if (!top->isVisible())
        top->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        top->raise(); // the offscreen platform stacks nothing, and says so
    top->activateWindow();
    // Not QTest::qWaitForWindowActive: a window whose transient parent is
    // active counts as active there, while the keyboard is still with the
    // parent. The window has the keyboard once it is the focus window.
    if (!QTest::qWaitFor([top] { return QGuiApplication::focusWindow() == top->windowHandle(); }))
        QTest::qFail(qPrintable(QStringLiteral("%1 did not become the active window").arg(top->objectName())), __FILE__,
                     __LINE__);
}

void click(QWidget *widget, QPoint at)
{
    QWindow *window = nullptr;
    if (!reach(widget, at, window))
        return;
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

void doubleClick(QWidget *widget, QPoint at)
{
    QWindow *window = nullptr;
    if (!reach(widget, at, window))
        return;
    // What a mouse sends: press, release, the second press (which the
    // window system reports as the double click) and its release, close
    // together; the next click of the test comes well after them.
    const QPointF global = window->mapToGlobal(QPointF(at));
    int moment = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
    for (int i = 0; i < 2; ++i) {
        qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
                            ++moment);
        qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier,
                            ++moment);
    }
    QTest::lastMouseTimestamp = moment + QTest::mouseDoubleClickInterval;
}

void clickTab(QTabWidget *tabs, const QString &caption)
{
    QTabBar *bar = tabs ? tabs->tabBar() : nullptr;
    for (int i = 0; bar && i < bar->count(); ++i) {
        if (bar->tabText(i) == caption && bar->isTabVisible(i)) {
            click(bar, bar->tabRect(i).center());
            return;
        }
    }
    QTest::qFail(qPrintable(QStringLiteral("no tab \"%1\" to click").arg(caption)), __FILE__, __LINE__);
}

bool clickCell(GridView *grid, const QString &field, const QVariant &value, const QString &column)
{
    return clickCellWith(grid, field, value, column, false);
}

bool doubleClickCell(GridView *grid, const QString &field, const QVariant &value, const QString &column)
{
    return clickCellWith(grid, field, value, column, true);
}

QString cellText(GridView *grid, const QString &field, const QVariant &value, const QString &column)
{
    const QModelIndex index = cellIndex(grid, field, value, column);
    return index.isValid() ? grid->displayText(index) : QString();
}

QString currentCellText(GridView *grid, const QString &column)
{
    GridColumn *c = grid->column(column);
    const QModelIndex current = grid->currentIndex();
    if (!c || !current.isValid())
        return QString();
    return grid->displayText(current.siblingAtColumn(c->modelColumn()));
}

void key(int key, Qt::KeyboardModifiers modifiers)
{
    QWindow *window = keyboardWindow();
    if (!window) {
        QTest::qFail("no window has the keyboard", __FILE__, __LINE__);
        return;
    }
    QTest::keyClick(window, Qt::Key(key), modifiers);
}

void keys(const QKeySequence &sequence)
{
    for (int i = 0; i < sequence.count(); ++i) {
        const QKeyCombination combination = sequence[i];
        key(combination.key(), combination.keyboardModifiers());
    }
}

void type(const QString &text)
{
    QWindow *window = keyboardWindow();
    if (!window) {
        QTest::qFail("no window has the keyboard", __FILE__, __LINE__);
        return;
    }
    for (const QChar c : text) {
        // The key of the character, with its text: what a keyboard sends.
        const ushort u = c.unicode();
        int code = c.toUpper().unicode();
        if (u == ',')
            code = Qt::Key_Comma;
        else if (u == '.')
            code = Qt::Key_Period;
        else if (u == ' ')
            code = Qt::Key_Space;
        else if (u > 0x7f)
            code = Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, window, Qt::Key(code), QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window, Qt::Key(code), QString(c), Qt::NoModifier);
    }
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

} // namespace testsupport::op
