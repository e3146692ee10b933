#include "telephony/CallAction.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/KeyDown.h"
#include "telephony/Telephony.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace telephony {

namespace {

const QString kLigar = QStringLiteral("Ligar");
const QString kDesligar = QStringLiteral("Desligar");

} // namespace

CallAction::CallAction(QWidget *window, TargetSource target)
    : QObject(window)
    , m_window(window)
    , m_target(std::move(target))
    , m_action(new QAction(kLigar, this))
{
    m_action->setObjectName(QStringLiteral("actLigar"));
    m_action->setShortcut(QKeySequence(Qt::Key_F9)); // shown in the menu; F9 itself comes through attachKey
    m_action->setShortcutContext(Qt::WidgetShortcut);
    connect(m_action, &QAction::triggered, this, [this] { platform::ui::runGuarded(m_window, [this] { trigger(); }); });
    connect(&Telephony::instance(), &Telephony::changed, this, &CallAction::refresh);
    refresh();
}

platform::ui::SpeedButton *CallAction::createButton(const QString &objectName, QWidget *parent)
{
    m_button = new platform::ui::SpeedButton(objectName, kLigar, QStringLiteral("Ligar para o telefone (F9)"), QIcon(),
                                             parent);
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_button, &QAbstractButton::clicked, m_action, &QAction::trigger);
    refresh();
    return m_button;
}

void CallAction::attachKey(QWidget *control)
{
    platform::ui::setKeyDownHandler(control, [this](QKeyEvent *event) {
        if (event->key() != Qt::Key_F9 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (m_action->isEnabled())
            m_action->trigger();
        return true;
    });
}

void CallAction::addTo(QMenu *menu)
{
    menu->addAction(m_action);
    connect(menu, &QMenu::aboutToShow, this, &CallAction::refresh);
}

void CallAction::refresh()
{
    const Telephony &t = Telephony::instance();
    const Target target = m_target();
    const bool mine = t.inProgress() && (target.customer == 0 || t.customer() == target.customer);
    const bool enabled = t.configured() && (mine || (!t.inProgress() && !target.telephone.trimmed().isEmpty()));
    const QString text = mine ? kDesligar : kLigar;
    m_action->setText(text);
    m_action->setEnabled(enabled);
    if (m_button) {
        m_button->setCaption(text);
        m_button->setEnabled(enabled);
    }
}

void CallAction::trigger()
{
    Telephony &t = Telephony::instance();
    if (t.inProgress()) {
        t.hangUp();
        return;
    }
    dial();
}

bool CallAction::dial()
{
    const Target target = m_target();
    if (!Telephony::instance().dial(target.customer, target.telephone, m_window))
        return false;
    Q_EMIT dialled(target.customer);
    return true;
}

} // namespace telephony
