/*
 * Keeps one action that places or ends a call, and mirrors its state on an optional button. The
 * button, the F9 handler and the context menus all run that action, which ends in trigger. refresh
 * works out caption and availability from the shared Telephony object and from the target the
 * window supplies; it runs on each change of the call and whenever a window asks for it.
 */
#include "telephony/CallAction.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/KeyDown.h"
#include "telephony/Telephony.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace telephony {

namespace {

const QString kLigar = QStringLiteral("Ligar");
const QString kDesligar = QStringLiteral("Desligar");

} // namespace

QIcon telephoneGlyph(const QColor &colour, bool next)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // a handset: two ear pieces joined by a bow
    QPainterPath handset;
    handset.moveTo(3, 9);
    handset.cubicTo(3, 3, 21, 3, 21, 9);
    handset.lineTo(21, 12);
    handset.lineTo(16, 12);
    handset.lineTo(16, 9);
    handset.cubicTo(14, 7.5, 10, 7.5, 8, 9);
    handset.lineTo(8, 12);
    handset.lineTo(3, 12);
    handset.closeSubpath();
    p.drawPath(handset);
    // the base
    QPainterPath base;
    base.moveTo(6, 21);
    base.lineTo(8, 14);
    base.lineTo(16, 14);
    base.lineTo(18, 21);
    base.closeSubpath();
    p.drawPath(base);
    // Painted last, over the lower right corner of the base, in a fixed blue whatever the
    // handset's colour.
    if (next) {
        p.setBrush(QColor(0, 70, 160));
        p.drawPolygon(QPolygonF{QPointF(17, 15), QPointF(24, 19.5), QPointF(17, 24)});
    }
    return QIcon(pixmap);
}

CallAction::CallAction(QWidget *window, TargetSource target)
    : QObject(window)
    , m_window(window)
    , m_target(std::move(target))
    , m_action(new QAction(kLigar, this))
{
    m_action->setObjectName(QStringLiteral("actLigar"));
    m_action->setShortcut(QKeySequence(Qt::Key_F9)); // shown in the menu; F9 itself comes through attachKey
    // Keeps the shortcut from acting across the whole window, where it would compete with the key
    // handler.
    m_action->setShortcutContext(Qt::WidgetShortcut);
    connect(m_action, &QAction::triggered, this, [this] { platform::ui::runGuarded(m_window, [this] { trigger(); }); });
    connect(&Telephony::instance(), &Telephony::changed, this, &CallAction::refresh);
    // Already calls the target source, so the window must be able to answer it while it is
    // creating this object.
    refresh();
}

platform::ui::SpeedButton *CallAction::createButton(const QString &objectName, QWidget *parent)
{
    m_button = new platform::ui::SpeedButton(objectName, kLigar, QStringLiteral("Ligar para o telefone (F9)"),
                                             telephoneGlyph(QColor(0, 130, 0)), parent);
    connect(m_button, &QAbstractButton::clicked, m_action, &QAction::trigger);
    refresh();
    return m_button;
}

void CallAction::attachKey(QWidget *control)
{
    platform::ui::setKeyDownHandler(control, [this](QKeyEvent *event) {
        // The keypad flag is ignored, but F9 with Shift, Ctrl or Alt is left to other handlers.
        if (event->key() != Qt::Key_F9 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (m_action->isEnabled())
            m_action->trigger();
        // F9 is consumed even when the action is off, so it does not go on to do something else.
        return true;
    });
}

void CallAction::addTo(QMenu *menu)
{
    menu->addAction(m_action);
    // The number may have changed without a refresh, so the state is worked out again just before
    // the menu shows.
    connect(menu, &QMenu::aboutToShow, this, &CallAction::refresh);
}

void CallAction::refresh()
{
    const Telephony &t = Telephony::instance();
    const Target target = m_target();
    // A target without a customer (0) takes any call as its own. With a call to customer 7 in
    // progress, windows on 7 or 0 offer to hang up, while a window on 9 shows a disabled "Ligar".
    const bool mine = t.inProgress() && (target.customer == 0 || t.customer() == target.customer);
    const bool enabled = t.configured() && (mine || (!t.inProgress() && !target.telephone.trimmed().isEmpty()));
    const QString text = mine ? kDesligar : kLigar;
    m_action->setText(text);
    m_action->setEnabled(enabled);
    if (m_button) {
        // Compared before the caption is replaced, so the glyph is redrawn only when the action
        // changes between calling and hanging up.
        if (m_button->caption() != text)
            m_button->setGlyph(telephoneGlyph(mine ? QColor(190, 0, 0) : QColor(0, 130, 0)));
        m_button->setCaption(text);
        m_button->setEnabled(enabled);
    }
}

void CallAction::trigger()
{
    Telephony &t = Telephony::instance();
    // Ends whatever call is in progress without looking at its customer; refresh is what disables
    // the action in another customer's window.
    if (t.inProgress()) {
        t.hangUp();
        return;
    }
    dial();
}

bool CallAction::dial()
{
    // Asked again at this moment, so the number dialled is the one shown now and not the one seen
    // by the last refresh.
    const Target target = m_target();
    if (!Telephony::instance().dial(target.customer, target.telephone, m_window))
        return false;
    Q_EMIT dialled(target.customer);
    return true;
}

} // namespace telephony
