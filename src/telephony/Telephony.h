#pragma once

#include "telephony/Softphone.h"
#include "telephony/TelephonySettings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

namespace telephony {

// The module's telephony: the installation's softphone and the call it is
// placing, for whichever window dialled it. One call at a time; the windows
// of the customer follow its state, and the occurrence of the call takes
// its outcome once the operator records it.
class Telephony : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Calling, Talking, Ended };

    // Created on first use from the installation's setting.
    static Telephony &instance();
    // Reads the setting again (a call in progress is hung up).
    static void reload();
    // Frees the softphone when the module is unloaded.
    static void release();

    const TelephonySettings &settings() const { return m_settings; }
    // A softphone is set for the workstation (also when its setting is wrong:
    // the call actions then say so).
    bool configured() const { return m_settings.configured(); }

    // Dials a customer's telephone. False, with the reason shown to the
    // operator over requester, when the setting is wrong, the number cannot
    // be dialled or a call is already in progress. A softphone that fails
    // afterwards also says why over requester.
    bool dial(double customer, const QString &telephone, QWidget *requester);
    void hangUp();

    State state() const { return m_state; }
    bool inProgress() const { return m_state == State::Calling || m_state == State::Talking; }
    // The call (in progress or ended) was for this customer and its
    // outcome has not been recorded yet.
    bool callFor(double customer) const;
    double customer() const { return m_customer; }
    QString telephone() const { return m_telephone; }
    EndCause cause() const { return m_cause; }
    // Seconds from the answer: up to now while talking, the whole call once ended.
    int durationSeconds() const;
    // What the service window shows beside its clock: "Chamando…",
    // "Em ligação 00:03:12", "Encerrada".
    QString stateText() const;
    // The ended call's cause, as the operator reads it.
    QString causeText() const;
    // The outcome was recorded: the call is no longer any customer's.
    void forget();

Q_SIGNALS:
    void changed();

private:
    explicit Telephony(TelephonySettings settings);
    void onEnded(EndCause cause, int durationSeconds, const QString &reason);

    TelephonySettings m_settings;
    Softphone *m_softphone = nullptr;
    State m_state = State::Idle;
    double m_customer = 0;
    QString m_telephone;
    EndCause m_cause = EndCause::Completed;
    int m_duration = 0;
    QElapsedTimer m_talking;
    QPointer<QWidget> m_requester;
};

QString formatDuration(int seconds);

} // namespace telephony
