/*
 * Lets a window dial from several telephone fields and grids through one CallAction. Each
 * registered control gets F9 and a context menu, and the control last focused or right-clicked is
 * remembered as the source of the number. The action asks for that number through currentTelephone
 * whenever it refreshes or dials.
 */
#include "telephony/PhoneCalls.h"

#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"
#include "telephony/CallAction.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

namespace telephony {

PhoneCalls::PhoneCalls(QWidget *window, CustomerSource customer)
    : QObject(window)
    , m_window(window)
    , m_customer(std::move(customer))
{
    m_action = new CallAction(window, [this]() -> CallAction::Target { return {m_customer(), currentTelephone()}; });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Focus may land on a child of a registered control, such as a cell editor in the grid, so
        // the parents are searched too. Focus going elsewhere leaves m_last alone, and the button
        // still dials the last telephone used.
        for (QWidget *w = now; w; w = w->parentWidget()) {
            if (m_sources.contains(w)) {
                m_last = w;
                m_action->refresh();
                return;
            }
        }
    });
}

void PhoneCalls::addEdit(QLineEdit *edit)
{
    m_sources << edit;
    m_action->attachKey(edit);
    connect(edit, &QLineEdit::textChanged, m_action, &CallAction::refresh);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint &pos) {
        // Set before the refresh below, so the menu offers the number of the field clicked.
        m_last = edit;
        QMenu *menu = edit->createStandardContextMenu();
        // Qt creates a new standard menu for each request and leaves it to the caller to delete.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        m_action->addTo(menu);
        m_action->refresh();
        menu->popup(edit->mapToGlobal(pos));
    });
}

void PhoneCalls::addGrid(platform::ui::GridView *grid, RowTelephone telephone)
{
    m_sources << grid;
    // One function serves the whole object: a later addGrid replaces it.
    m_rowTelephone = std::move(telephone);
    m_action->attachKey(grid);
    // A view has a selection model only once its model is set, so set the model first or moving
    // between rows will not refresh the action.
    if (grid->selectionModel())
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, m_action, &CallAction::refresh);
    auto *menu = new QMenu(grid);
    m_action->addTo(menu);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, menu](const QPoint &pos) {
        m_last = grid;
        menu->popup(grid->viewport()->mapToGlobal(pos));
    });
}

void PhoneCalls::placeButton(QToolBar *toolBar, QWidget *before)
{
    platform::ui::SpeedButton *button = m_action->createButton(QStringLiteral("B_Ligar"), toolBar);
    // A tool bar inserts before an action, not a widget, so the action holding the given widget is
    // searched for; if there is none the button goes at the end.
    for (QAction *a : toolBar->actions()) {
        if (toolBar->widgetForAction(a) == before) {
            toolBar->insertWidget(a, button);
            return;
        }
    }
    toolBar->addWidget(button);
}

QString PhoneCalls::currentTelephone() const
{
    // Until a control has been used, the first one registered supplies the number; with none
    // registered the result is empty, which leaves "Ligar" disabled.
    QWidget *source = m_last ? m_last.data() : m_sources.value(0);
    if (auto *edit = qobject_cast<QLineEdit *>(source))
        return edit->text();
    if (auto *grid = qobject_cast<platform::ui::GridView *>(source)) {
        const int row = grid->currentRow();
        return row >= 0 && m_rowTelephone ? m_rowTelephone(grid, row) : QString();
    }
    return QString();
}

} // namespace telephony
