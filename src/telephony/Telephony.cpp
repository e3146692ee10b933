/*
 * Holds the program's single softphone and the one call it follows, and tells listeners of each
 * step through changed(). dial() checks and normalises the number and sets the state, then the
 * softphone's signals take it from Calling to Talking and Ended. An ended call keeps its customer
 * until forget() or the next dial(), while a failed one drops it at once.
 */
#include "telephony/Telephony.h"

#include "platform/ui/Dialogs.h"
#include "telephony/BaresipSoftphone.h"
#include "telephony/TelUrlSoftphone.h"

#include <QMessageBox>

namespace telephony {

namespace {

Telephony *g_instance = nullptr;

} // namespace

// 3725 seconds give 01:02:05; the hours are not wrapped at 24.
QString formatDuration(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

Telephony &Telephony::instance()
{
    if (!g_instance)
        g_instance = new Telephony(TelephonySettings::read());
    return *g_instance;
}

void Telephony::reload()
{
    // The old object is destroyed, so a reference kept from instance() dangles and connections to
    // it are gone; callers must fetch the instance again and reconnect.
    release();
    instance();
}

void Telephony::release()
{
    delete g_instance;
    g_instance = nullptr;
}

Telephony::Telephony(TelephonySettings settings)
    : m_settings(std::move(settings))
{
    switch (m_settings.kind) {
    case TelephonySettings::Kind::Baresip:
        m_softphone = new BaresipSoftphone(m_settings.controlHost, m_settings.controlPort, m_settings.dialUri,
                                           m_settings.ringTimeoutSeconds, this);
        break;
    case TelephonySettings::Kind::TelUrl:
        m_softphone = new TelUrlSoftphone(this);
        break;
    case TelephonySettings::Kind::None:
        break;
    }
    // Without a softphone there is nothing to connect; dial() and hangUp() test the pointer for
    // the same reason.
    if (!m_softphone)
        return;
    connect(m_softphone, &Softphone::ringing, this, [this] {
        if (m_state == State::Calling)
            Q_EMIT changed();
    });
    connect(m_softphone, &Softphone::answered, this, [this] {
        m_state = State::Talking;
        m_talking.start();
        Q_EMIT changed();
    });
    connect(m_softphone, &Softphone::ended, this, &Telephony::onEnded);
}

bool Telephony::dial(double customer, const QString &telephone, QWidget *requester)
{
    using platform::ui::MessageIcon;
    const auto refuse = [requester](const QString &why) {
        platform::ui::showMessage({why, QString(), MessageIcon::Warning, QMessageBox::Ok}, requester);
        return false;
    };
    // This test must come before the one for a missing softphone: an unusable setting leaves the
    // softphone null too, and the operator would get no reason.
    if (!m_settings.error.isEmpty())
        return refuse(m_settings.error);
    if (!m_softphone)
        return false;
    if (inProgress())
        return refuse(QStringLiteral("Já há uma ligação em andamento (%1). Desligue-a antes de ligar de novo.")
                          .arg(m_telephone));
    const DialledNumber number = normalizeNumber(telephone, m_settings.areaCode);
    if (!number.ok())
        return refuse(number.error);
    // The call's data is stored before dialling, because a softphone may emit ended() from inside
    // dial(), as TelUrlSoftphone does, and onEnded() then needs the requester.
    m_requester = requester;
    m_customer = customer;
    m_telephone = telephone.trimmed();
    m_duration = 0;
    m_cause = EndCause::Completed;
    if (!m_softphone->reportsEvents()) {
        // handed over to the desktop: no state to follow
        m_state = State::Idle;
        m_customer = 0;
        // a tel: address carries the number in its global form
        m_softphone->dial(QStringLiteral("+55") + number.national);
        Q_EMIT changed();
        return true;
    }
    // Set before dial(), or an end reported from inside it would be overwritten by Calling and the
    // call would seem to go on forever.
    m_state = State::Calling;
    Q_EMIT changed();
    m_softphone->dial(number.digits);
    return true;
}

void Telephony::hangUp()
{
    if (m_softphone && inProgress())
        m_softphone->hangUp();
}

void Telephony::onEnded(EndCause cause, int durationSeconds, const QString &reason)
{
    m_cause = cause;
    m_duration = durationSeconds;
    // A tel: call stays Idle from the start, so its end must not turn it into an Ended call.
    const bool tracked = m_state != State::Idle;
    if (tracked)
        m_state = State::Ended;
    // State and customer are reset before the message, so code that runs while it is shown already
    // finds no call.
    if (cause == EndCause::Failed) {
        // the call never was: it is no customer's, and may be served by hand
        m_state = State::Idle;
        m_customer = 0;
        platform::ui::showMessage(
            {reason + QStringLiteral("\rA ligação não foi feita; o atendimento pode seguir pelo telefone."), QString(),
             platform::ui::MessageIcon::Error, QMessageBox::Ok},
            m_requester.data());
    }
    Q_EMIT changed();
}

bool Telephony::callFor(double customer) const
{
    // Customer 0 stands for none, so it must never match the cleared m_customer.
    return m_state != State::Idle && customer != 0 && m_customer == customer;
}

int Telephony::durationSeconds() const
{
    if (m_state == State::Talking)
        return int(m_talking.elapsed() / 1000);
    return m_state == State::Ended ? m_duration : 0;
}

QString Telephony::stateText() const
{
    switch (m_state) {
    case State::Calling:
        return QStringLiteral("Chamando…");
    case State::Talking:
        return QStringLiteral("Em ligação ") + formatDuration(durationSeconds());
    case State::Ended:
        return QStringLiteral("Encerrada");
    case State::Idle:
        break;
    }
    return QString();
}

QString Telephony::causeText() const
{
    if (m_state != State::Ended)
        return QString();
    switch (m_cause) {
    case EndCause::Completed:
        return QStringLiteral("Atendida, %1 de ligação").arg(formatDuration(m_duration));
    case EndCause::NotAnswered:
        return QStringLiteral("Não atendida");
    case EndCause::Busy:
        return QStringLiteral("Ocupado ou recusada");
    case EndCause::Cancelled:
        return QStringLiteral("Desligada antes de atender");
    case EndCause::Failed:
        break;
    }
    return QStringLiteral("Falhou");
}

void Telephony::forget()
{
    // A call still in progress keeps its data; only an ended one can be forgotten.
    if (inProgress())
        return;
    m_state = State::Idle;
    m_customer = 0;
    m_telephone.clear();
    m_duration = 0;
    Q_EMIT changed();
}

} // namespace telephony
