#pragma once

#include "telephony/Netstring.h"

#include <QProcess>
#include <QSet>
#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A real baresip on loopback, without a sound card (a sine tone as its
// microphone, no loudspeaker) and without a registrar: it is reached at
// sip:<user>@127.0.0.1:<sipPort> and driven at 127.0.0.1:<controlPort>
// through its ctrl_tcp module. Each one has its own configuration folder.
//
// As the customer's telephone it answers every call, rejects every call
// (busy), or lets every call ring; once it answered it may hang up after a
// while, as a customer ends the conversation.
class Baresip
{
public:
    enum class Behaviour { Answers, Rejects, DoesNotAnswer, Agent };

    Baresip(const QString &user, Behaviour behaviour);
    ~Baresip();

    // Starts the process and waits for its control address; false, with the
    // reason in error(), when it does not come up.
    bool start();
    QString error() const { return m_error; }

    QString user() const { return m_user; }
    quint16 sipPort() const { return m_sipPort; }
    quint16 controlPort() const { return m_controlPort; }
    // The address that reaches it ("%1" for the user: the dial-uri of the
    // module's setting).
    QString dialUri() const;
    // A softphone setting file's text for the module, driving this one to
    // call the callee's address.
    QString settingsText(const Baresip &callee, int ringTimeoutSeconds) const;

    // Answered calls are hung up by this side after so many milliseconds (0: never).
    void setHangUpAfter(int milliseconds) { m_hangUpAfterMs = milliseconds; }
    // Calls this side has seen come in.
    int incomingCalls() const { return m_incoming; }

private:
    void controlEvent(const QByteArray &message);
    void send(const QString &command);

    QString m_user;
    Behaviour m_behaviour;
    QTemporaryDir m_dir;
    QProcess m_process;
    QTcpSocket m_control;
    telephony::NetstringReader m_reader;
    quint16 m_sipPort = 0;
    quint16 m_controlPort = 0;
    int m_hangUpAfterMs = 0;
    int m_incoming = 0;
    QSet<QString> m_callsSeen;
    QString m_error;
};

} // namespace testsupport
