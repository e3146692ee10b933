#pragma once

#include "telephony/Netstring.h"
#include "telephony/Softphone.h"

#include <QElapsedTimer>
#include <QTimer>

class QJsonObject;
class QTcpSocket;

namespace telephony {

// The agent's baresip, driven through its ctrl_tcp module: commands and
// events are JSON objects framed as netstrings on a TCP connection to the
// control address. A call is "dial" with the address to call; "hangup" ends
// it; the events CALL_RINGING, CALL_ESTABLISHED and CALL_CLOSED (whose
// param is the reason, a SIP status such as "486 Busy Here" when the other
// side refused) tell what happens to it.
class BaresipSoftphone : public Softphone
{
    Q_OBJECT
public:
    // dialUri: what is dialled, %1 being the digits; ringTimeoutSeconds: a
    // call not answered by then is hung up and counts as not answered.
    BaresipSoftphone(QString host, quint16 port, QString dialUri, int ringTimeoutSeconds, QObject *parent = nullptr);
    ~BaresipSoftphone() override;

    void dial(const QString &digits) override;
    void hangUp() override;
    bool reportsEvents() const override { return true; }

private:
    void send(const QString &command, const QString &params);
    void readControl();
    void handleMessage(const QJsonObject &message);
    void finish(EndCause cause, const QString &reason);
    void controlFailed(const QString &why);

    QString m_host;
    quint16 m_port;
    QString m_dialUri;
    QTcpSocket *m_socket;
    NetstringReader m_reader;
    QTimer m_ringTimer;
    QElapsedTimer m_talking;
    QString m_pendingDial;
    QString m_dialledDigits; // what the events' address of the other side holds
    QString m_callId;     // baresip's id of the call placed here
    bool m_inCall = false;
    bool m_answered = false;
    bool m_ringTimedOut = false;
    bool m_operatorHungUp = false;
};

} // namespace telephony
