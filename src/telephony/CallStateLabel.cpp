/*
 * Shows the state of one customer's call, following the changes of the shared Telephony object and
 * hiding when there is no call for that customer.
 */
#include "telephony/CallStateLabel.h"

#include "telephony/Telephony.h"

namespace telephony {

CallStateLabel::CallStateLabel(double customer, QWidget *parent)
    : QLabel(parent)
    , m_customer(customer)
{
    setObjectName(QStringLiteral("lblEstadoLigacao"));
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &CallStateLabel::update);
    connect(&Telephony::instance(), &Telephony::changed, this, &CallStateLabel::update);
    update();
}

void CallStateLabel::update()
{
    const Telephony &t = Telephony::instance();
    const bool shown = t.callFor(m_customer);
    setVisible(shown);
    setText(shown ? t.stateText() : QString());
    setToolTip(shown ? t.causeText() : QString());
    // Talking is the state that needs the tick, to move the elapsed time on; other states are
    // redrawn through changed.
    if (shown && t.state() == Telephony::State::Talking)
        m_tick.start();
    else
        m_tick.stop();
}

} // namespace telephony
