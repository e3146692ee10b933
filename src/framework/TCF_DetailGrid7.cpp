/*
 * Builds the buttons, the window menu and the grid menu of a master-detail window on top of
 * TCF_Global_Form7. The constructor adds the buttons in their left-to-right order and connects
 * them once they exist. The Novo1 and Grava1 menu items click the matching tool button, so mouse
 * and shortcut share one path. The child menu has no effect until attachChildPopup gives its
 * actions to a grid.
 */
#include "framework/TCF_DetailGrid7.h"

#include "platform/ui/Controls.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

TCF_DetailGrid7::TCF_DetailGrid7(QWidget *parent) : TCF_Global_Form7(parent)
{
    setObjectName(QStringLiteral("CF_DetailGrid7"));
    // System menu and minimise box, no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    m_novo = addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                           QStringLiteral("Gravar e inserir um registro"), glyph(QStringLiteral("Novo")));
    m_grava = addToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QStringLiteral("Gravar e fechar a tela"),
                            glyph(QStringLiteral("Grava")));
    addToolSeparator(QStringLiteral("Template_Separator2"));
    m_sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                           glyph(QStringLiteral("Sair")));
    // The lambda calls the virtual handler at click time, so an override in a derived window is
    // the one that runs.
    connect(m_novo, &QAbstractButton::clicked, this, [this] { B_NovoClick(m_novo); });
    connect(m_sair, &QAbstractButton::clicked, this, [this] { B_SairClick(m_sair); });

    m_detailPopup = new QMenu(this);
    m_detailPopup->setObjectName(QStringLiteral("Detail_PopupMenu"));
    QAction *novo1 = addMenuAction(m_detailPopup, QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                                   QKeySequence(Qt::Key_Insert));
    QAction *grava1 = addMenuAction(m_detailPopup, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                                    QKeySequence(Qt::CTRL | Qt::Key_S));
    addMenuSeparator(m_detailPopup, QStringLiteral("N1"));
    addMenuAction(m_detailPopup, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(novo1, &QAction::triggered, this, [this, novo1] { B_Novo2Click(novo1); });
    connect(grava1, &QAction::triggered, this, [this, grava1] { B_Grava2Click(grava1); });
    setPopupMenu(m_detailPopup);

    // Child menu: its actions belong to the grids it is attached to.
    m_childPopup = new QMenu(this);
    m_childPopup->setObjectName(QStringLiteral("Child_PopupMenu"));
    const struct
    {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
    } childItems[] = {
        {"Adiciona1", "&Adiciona", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"Modifica1", "&Modifica", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
    };
    for (const auto &item : childItems) {
        auto *action = new QAction(QString::fromUtf8(item.caption), m_childPopup);
        action->setObjectName(QLatin1String(item.name));
        action->setShortcut(item.shortcut);
        // Limits the keys to the widgets that carry the action and their children; a window-wide
        // context would let them fire with the focus outside the grids.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_childPopup->addAction(action);
    }
}

TCF_DetailGrid7::~TCF_DetailGrid7() = default;

void TCF_DetailGrid7::attachChildPopup(QWidget *grid)
{
    // Attached grids share the same QAction objects, so disabling or connecting one action affects
    // each of those grids.
    grid->addActions(m_childPopup->actions());
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, m_childPopup,
            [this, grid](const QPoint &pos) { m_childPopup->popup(grid->mapToGlobal(pos)); });
}

void TCF_DetailGrid7::B_NovoClick(QObject *Sender)
{
    // Sender is the button here but the window when showEvent calls FormShow, so an override must
    // allow for both.
    FormShow(Sender);
}

void TCF_DetailGrid7::B_Novo2Click(QObject *)
{
    // click() does nothing on a disabled button, so disabling B_Novo also stops the menu item and
    // its Insert key.
    m_novo->click();
}

void TCF_DetailGrid7::B_Grava2Click(QObject *)
{
    m_grava->click();
}

void TCF_DetailGrid7::B_SairClick(QObject *)
{
    // close() goes through QDialog's close handling into reject(), so the window ends with
    // mrCancel.
    close();
}
