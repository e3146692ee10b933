#include "platform/ui/KeyDown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace platform::ui {

namespace {

// Kept as a child of the control, found again by its object name; also the
// control's event filter, for a key no window ran the handler for.
class KeyDownHolder : public QObject
{
public:
    explicit KeyDownHolder(QWidget *control) : QObject(control)
    {
        setObjectName(QStringLiteral("qt_keydown_handler"));
        control->installEventFilter(this);
    }

    // The window's preview: the event goes on to the control (and its
    // filter, below) only when the handler did not take it.
    bool runForWindow(QKeyEvent *event)
    {
        m_ran = nullptr;
        if (handler && handler(event))
            return true;
        m_ran = event;
        return false;
    }
    void forget() { m_ran = nullptr; }

    KeyDownHandler handler;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        if (event == m_ran) {
            m_ran = nullptr; // the window ran the handler for this one
            return false;
        }
        return handler && handler(static_cast<QKeyEvent *>(event));
    }

private:
    const QEvent *m_ran = nullptr;
};

KeyDownHolder *holderOf(QWidget *control)
{
    return control ? control->findChild<KeyDownHolder *>(QStringLiteral("qt_keydown_handler"), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

} // namespace

void setKeyDownHandler(QWidget *control, KeyDownHandler handler)
{
    KeyDownHolder *holder = holderOf(control);
    if (!holder)
        holder = new KeyDownHolder(control);
    holder->handler = std::move(handler);
}

bool runKeyDownHandler(QWidget *control, QKeyEvent *event)
{
    KeyDownHolder *holder = holderOf(control);
    return holder && holder->runForWindow(event);
}

void keyTakenByWindow(QWidget *control)
{
    if (KeyDownHolder *holder = holderOf(control))
        holder->forget();
}

} // namespace platform::ui
