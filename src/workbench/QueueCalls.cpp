/*
 * Puts dialling on the call queue: one action dials the current row, another works out the next
 * row and dials that. Buttons, row menu and the F8/F9 keys all end in these two actions, so
 * refresh() alone decides what is available. The customer and view row last dialled are kept
 * between calls, because the queue may be reloaded in between and the next row is then worked out
 * from them. ProximoCliente() ends a running call first, then selects the row, and only then
 * dials, since the dialling target is read from the dataset.
 */
#include "workbench/QueueCalls.h"

#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridFilter.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KeyDown.h"
#include "telephony/CallAction.h"
#include "telephony/Telephony.h"
#include "workbench/TF_Telemarketing.h"

#include <QAction>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

using platform::data::ClientDataSet;
using telephony::Telephony;

namespace {

// How long a skipped call may take to hang up before the next one is dialled.
constexpr int kHangUpWaitMs = 3000;

} // namespace

QueueCalls::QueueCalls(TF_Telemarketing &workbench, platform::ui::GridView *grid, QMenu *rowMenu,
                       const QList<QWidget *> &keyControls)
    : QObject(&workbench)
    , m_workbench(workbench)
    , m_grid(grid)
{
    // The target is read at the moment it is asked for. The view's row count is tested besides the
    // dataset, as the grid's filter can hide rows the dataset still has; with no row to dial an
    // empty target is returned.
    m_ligar = new telephony::CallAction(&workbench, [this]() -> telephony::CallAction::Target {
        ClientDataSet *fila = m_workbench.CDS_Telemarketing();
        if (!fila->active() || fila->isEmpty() || m_grid->model()->rowCount() == 0 || m_grid->currentRow() < 0)
            return {};
        return {fila->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat(),
                fila->fieldByName(QStringLiteral("TELEFONE")).asString()};
    });
    // The row is stored along with the customer because it can no longer be looked up once the
    // customer has left the queue.
    connect(m_ligar, &telephony::CallAction::dialled, this, [this](double cliente) {
        m_ultimoCliente = cliente;
        m_ultimaLinha = viewRowOf(cliente);
    });
    m_bLigar = m_ligar->createButton(QStringLiteral("B_Ligar"), workbench.ToolBar1());
    m_bLigar->setHint(QStringLiteral("Ligar para o telefone do cliente (F9)"));

    m_proximo = new QAction(QStringLiteral("Próximo cliente"), this);
    m_proximo->setObjectName(QStringLiteral("actProximoCliente"));
    m_proximo->setShortcut(QKeySequence(Qt::Key_F8)); // shown in the menu; F8 comes through the key-down handlers
    // With this context the shortcut does not fire from the rest of the window, so one F8 press
    // does not run the action a second time beside the key handler.
    m_proximo->setShortcutContext(Qt::WidgetShortcut);
    connect(m_proximo, &QAction::triggered, this,
            [this] { platform::ui::runGuarded(&m_workbench, [this] { ProximoCliente(); }); });
    m_bProximo = new platform::ui::SpeedButton(QStringLiteral("B_ProximoCliente"), QStringLiteral("Próximo cliente"),
                                               QStringLiteral("Ligar para o próximo cliente da fila (F8)"),
                                               telephony::telephoneGlyph(QColor(0, 130, 0), true), workbench.ToolBar1());
    connect(m_bProximo, &QAbstractButton::clicked, m_proximo, &QAction::trigger);

    rowMenu->addSeparator();
    m_ligar->addTo(rowMenu);
    rowMenu->addAction(m_proximo);
    connect(rowMenu, &QMenu::aboutToShow, this, &QueueCalls::refresh);

    for (QWidget *control : keyControls) {
        platform::ui::setKeyDownHandler(control, [this](QKeyEvent *event) {
            // Keypad state is ignored, but Shift, Ctrl or Alt with F8 or F9 is left to the
            // control.
            if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return false;
            QAction *acao = event->key() == Qt::Key_F9 ? m_ligar->action()
                            : event->key() == Qt::Key_F8 ? m_proximo
                                                         : nullptr;
            if (!acao)
                return false;
            // The enabled state is brought up to date before it is tested. The key returns true
            // even when its action is disabled, unlike the keys not handled here.
            refresh();
            if (acao->isEnabled())
                acao->trigger();
            return true;
        });
    }
    connect(&Telephony::instance(), &Telephony::changed, this, &QueueCalls::refresh);
    // Filtering, sorting and reloading change the view's rows, on which both actions depend.
    connect(m_grid->model(), &QAbstractItemModel::modelReset, this, &QueueCalls::refresh);
    connect(m_grid->model(), &QAbstractItemModel::layoutChanged, this, &QueueCalls::refresh);
    connect(m_grid->model(), &QAbstractItemModel::rowsInserted, this, &QueueCalls::refresh);
    connect(m_grid->model(), &QAbstractItemModel::rowsRemoved, this, &QueueCalls::refresh);
    if (m_grid->selectionModel())
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &QueueCalls::refresh);
    refresh();
}

void QueueCalls::placeButtonsAfter(QWidget *button)
{
    QToolBar *tb = m_workbench.ToolBar1();
    const QList<QAction *> acoes = tb->actions();
    for (qsizetype i = 0; i < acoes.size(); ++i) {
        if (tb->widgetForAction(acoes.at(i)) != button)
            continue;
        // Both buttons go before the same following action, which keeps their order: A, button, C
        // becomes A, button, B_Ligar, B_ProximoCliente, C. A null action makes Qt append them.
        QAction *antes = i + 1 < acoes.size() ? acoes.at(i + 1) : nullptr;
        tb->insertWidget(antes, m_bLigar);
        tb->insertWidget(antes, m_bProximo);
        return;
    }
    tb->addWidget(m_bLigar);
    tb->addWidget(m_bProximo);
}

void QueueCalls::refresh()
{
    m_ligar->refresh();
    // No current row is required here, as ProximoCliente() can start at the first one. A call in
    // progress does not disable the action either, since skipping that call is part of its work.
    const bool temLinhas = m_workbench.CDS_Telemarketing()->active() && m_grid->model()->rowCount() > 0;
    m_proximo->setEnabled(Telephony::instance().configured() && temLinhas);
    m_bProximo->setEnabled(m_proximo->isEnabled());
}

int QueueCalls::viewRowOf(double codigoCliente) const
{
    // Zero is the initial value of m_ultimoCliente and stands for nothing dialled yet.
    if (codigoCliente == 0)
        return -1;
    QAbstractItemModel *vista = m_grid->model();
    for (int linha = 0; linha < vista->rowCount(); ++linha) {
        // The loop runs in view order, while value() takes a source row, so each row is mapped
        // through the filter. The result is a view row.
        const int origem = m_grid->filter()->mapToSource(vista->index(linha, 0)).row();
        if (m_grid->value(origem, QStringLiteral("CODIGO_CLIENTE")).toDouble() == codigoCliente)
            return linha;
    }
    return -1;
}

void QueueCalls::ProximoCliente()
{
    Telephony &t = Telephony::instance();
    if (t.inProgress()) {
        // skipped: hung up, its outcome left unrecorded
        t.hangUp();
        QEventLoop espera;
        QTimer limite;
        limite.setSingleShot(true);
        connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
        connect(&t, &Telephony::changed, &espera, [&] {
            if (!t.inProgress())
                espera.quit();
        });
        limite.start(kHangUpWaitMs);
        // Tested again before waiting: if the call ended inside hangUp(), its signal came before
        // the connection and the loop would sit out the whole limit. User input is held back so
        // that another F8 cannot start this method again meanwhile.
        if (t.inProgress())
            espera.exec(QEventLoop::ExcludeUserInputEvents);
        // The line did not clear within the limit: nothing is dialled and the selection stays
        // where it was.
        if (t.inProgress())
            return;
    }
    const int linhas = m_grid->model()->rowCount();
    if (linhas == 0)
        return;
    // after the one last dialled, where the queue (reloaded since) has it;
    // when it left the queue, the row that took its place
    int proxima;
    // If the customer dialled at row 4 is still there, the next is 5. If it has left, the
    // following customer has moved up and row 4 itself is next. With nothing dialled yet, the row
    // after the current one is taken, or row 0 without a current one.
    const int atual = viewRowOf(m_ultimoCliente);
    if (atual >= 0)
        proxima = atual + 1;
    else if (m_ultimoCliente != 0 && m_ultimaLinha >= 0)
        proxima = m_ultimaLinha;
    else {
        const QModelIndex corrente = m_grid->currentIndex();
        proxima = corrente.isValid() ? corrente.row() + 1 : 0;
    }
    if (proxima >= linhas) {
        platform::ui::showInformation(QStringLiteral("Não há mais clientes na fila."), &m_workbench);
        return;
    }
    platform::ui::GridColumn *coluna = m_grid->currentColumn();
    if (!coluna && !m_grid->visibleColumns().isEmpty())
        coluna = m_grid->visibleColumns().first();
    // Has to come before dial(), which takes customer and telephone from the queue's current row.
    m_grid->setCurrentCell(proxima, coluna);
    m_grid->setFocus(Qt::OtherFocusReason);
    refresh();
    if (!m_ligar->dial()) {
        // a number that cannot be dialled: the next F8 goes past it
        m_ultimoCliente = m_workbench.CDS_Telemarketing()->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
        m_ultimaLinha = proxima;
    }
}
