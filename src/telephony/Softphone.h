#pragma once

#include <QObject>
#include <QString>

namespace telephony {

// How a call ended.
enum class EndCause {
    Completed,   // answered, then hung up by either side
    NotAnswered, // rang until the ring time-out, or the other side gave up
    Busy,        // busy or rejected by the other side
    Cancelled,   // hung up by the operator before it was answered
    Failed,      // the softphone could not place it (the reason goes with it)
};

// The workstation's softphone: dials a number, hangs up, and tells what
// happens to the call. One call at a time.
class Softphone : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Places a call to what the softphone dials (digits, or the address the
    // installation's setting makes of them).
    virtual void dial(const QString &digits) = 0;
    virtual void hangUp() = 0;
    // Whether ringing, answered and ended come back (a tel: address hands
    // the number over and hears no more).
    virtual bool reportsEvents() const = 0;

Q_SIGNALS:
    void ringing();
    void answered();
    // durationSeconds: the time from the answer to the end; 0 when not answered.
    void ended(telephony::EndCause cause, int durationSeconds, const QString &reason);
};

} // namespace telephony
