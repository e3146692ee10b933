/*
 * Adds the tool bar button and the popup menu to the frame window and joins both ways of leaving
 * into one path: the menu entry clicks the button, and the button's handler closes the window. The
 * two search entries of the menu are created with the rest and hidden at the end of construction.
 */
#include "framework/TCF_Single_Form7.h"

#include "platform/ui/Controls.h"

#include <QAction>
#include <QMenu>

TCF_Single_Form7::TCF_Single_Form7(QWidget *parent) : TCF_Global_Form7(parent)
{
    setObjectName(QStringLiteral("CF_Single_Form7"));
    setWindowTitle(QStringLiteral("<coloque um título aqui>"));

    m_sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                           glyph(QStringLiteral("Sair")));
    connect(m_sair, &QAbstractButton::clicked, this, [this] { B_SairClick(m_sair); });

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("Main_PopupMenu"));
    addMenuAction(m_popup, QStringLiteral("Localizar"), QStringLiteral("Localizar"), QKeySequence(Qt::Key_F9));
    addMenuAction(m_popup, QStringLiteral("LimparFiltro"), QStringLiteral("Limpar Filtro"), QKeySequence(Qt::Key_F10));
    addMenuSeparator(m_popup, QStringLiteral("N2"));
    QAction *sair1 = addMenuAction(m_popup, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                                   QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(sair1, &QAction::triggered, this, [this, sair1] { Sair1Click(sair1); });
    setPopupMenu(m_popup);

    // Comes after the menu is built, because it finds the actions by object name. Called from the
    // constructor, the virtual call runs this class's version.
    FormCreate(this);
}

TCF_Single_Form7::~TCF_Single_Form7() = default;

void TCF_Single_Form7::B_SairClick(QObject *)
{
    close();
}

void TCF_Single_Form7::Sair1Click(QObject *)
{
    m_sair->click();
}

void TCF_Single_Form7::FormCreate(QObject *)
{
    for (const char *name : {"Localizar", "LimparFiltro"}) {
        if (auto *action = findChild<QAction *>(QLatin1String(name)))
            action->setVisible(false);
    }
}
