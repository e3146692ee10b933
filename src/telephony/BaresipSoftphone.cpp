/*
 * Runs one call at a time as a small state machine over a TCP connection. dial sends the command
 * at once or, without a connection, keeps the address pending until the socket connects; replies
 * and events come back through readControl to handleMessage. The ways a call can end all pass
 * through finish, which reports the end once and frees the object for the next call. The flags for
 * answered, timed out and hung up by the operator decide which cause is reported. The connection
 * stays open between calls.
 */
#include "telephony/BaresipSoftphone.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace telephony {

namespace {

constexpr int kConnectTimeoutMs = 3000;
// Comes back in the response, which is how handleMessage tells the answer to a dial from the
// answer to a hangup.
const QString kDialToken = QStringLiteral("dial");

// Reads the leading number of the reason: "486 Busy Here" gives 486 and so Busy. A reason without
// a number converts to 0, matches no case and is judged by its words instead.
EndCause causeOfRefusal(const QString &reason)
{
    // the SIP status the other side answered with, when there is one
    const int status = reason.section(QLatin1Char(' '), 0, 0).toInt();
    switch (status) {
    case 486: // Busy Here
    case 600: // Busy Everywhere
    case 603: // Decline
        return EndCause::Busy;
    case 408: // Request Timeout
    case 480: // Temporarily Unavailable
    case 487: // Request Terminated
        return EndCause::NotAnswered;
    default:
        break;
    }
    if (reason.contains(QLatin1String("Busy"), Qt::CaseInsensitive)
        || reason.contains(QLatin1String("Rejected"), Qt::CaseInsensitive))
        return EndCause::Busy;
    return EndCause::Failed;
}

} // namespace

BaresipSoftphone::BaresipSoftphone(QString host, quint16 port, QString dialUri, int ringTimeoutSeconds, QObject *parent)
    : Softphone(parent)
    , m_host(std::move(host))
    , m_port(port)
    , m_dialUri(std::move(dialUri))
    , m_socket(new QTcpSocket(this))
{
    m_ringTimer.setSingleShot(true);
    m_ringTimer.setInterval(ringTimeoutSeconds * 1000);
    connect(&m_ringTimer, &QTimer::timeout, this, [this] {
        // The call may have ended or been answered by the time the timeout is delivered.
        if (!m_inCall || m_answered)
            return;
        // Set before the hangup goes out, because the CALL_CLOSED that follows is read as not
        // answered only through this flag. Without a connection no such event can come, so the
        // call is finished directly.
        m_ringTimedOut = true;
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            send(QStringLiteral("hangup"), QString());
        else
            finish(EndCause::NotAnswered, QString());
    });
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        // Empty when the call was ended while still connecting, since finish clears it; then
        // nothing is dialled.
        if (!m_pendingDial.isEmpty()) {
            send(QStringLiteral("dial"), m_pendingDial);
            m_pendingDial.clear();
        }
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &BaresipSoftphone::readControl);
    // Qt also reports the other side closing the connection as an error, so losing the softphone
    // during a call ends that call as failed.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        controlFailed(m_socket->errorString());
    });
}

BaresipSoftphone::~BaresipSoftphone()
{
    // the call is not left running in the softphone when the module goes
    if (m_inCall && m_socket->state() == QAbstractSocket::ConnectedState) {
        send(QStringLiteral("hangup"), QString());
        // The write is only buffered and the socket is about to be destroyed, so up to half a
        // second is given for the bytes to leave.
        m_socket->waitForBytesWritten(500);
    }
}

void BaresipSoftphone::dial(const QString &digits)
{
    if (m_inCall)
        return;
    m_inCall = true;
    m_answered = m_ringTimedOut = m_operatorHungUp = false;
    const QString uri = m_dialUri.arg(digits);
    m_dialledDigits = digits;
    // An empty id lets handleMessage adopt the first outgoing call whose address holds the digits.
    m_callId.clear();
    // Counts from the request to dial, so the time spent connecting is part of the ring timeout.
    m_ringTimer.start();
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        send(QStringLiteral("dial"), uri);
        return;
    }
    // Set before connecting, as the connected handler reads it. If a connection attempt is already
    // under way, it picks up this address when it succeeds.
    m_pendingDial = uri;
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        // A new connection starts a new stream: half a message or a failed state left from the
        // last one would spoil its framing.
        m_reader = NetstringReader();
        m_socket->connectToHost(m_host, m_port);
        QTimer::singleShot(kConnectTimeoutMs, this, [this] {
            // Acts only if this wait is still unfinished: a connected socket, an ended call or an
            // address already sent makes the timer harmless.
            if (m_socket->state() != QAbstractSocket::ConnectedState && m_inCall && !m_pendingDial.isEmpty()) {
                m_socket->abort();
                controlFailed(QStringLiteral("tempo esgotado"));
            }
        });
    }
}

void BaresipSoftphone::hangUp()
{
    if (!m_inCall)
        return;
    m_operatorHungUp = true;
    // While the address is still pending the softphone knows of no call, so there is nothing to
    // hang up there and the call ends here as cancelled. Otherwise the end is reported when
    // CALL_CLOSED arrives.
    if (m_socket->state() == QAbstractSocket::ConnectedState && m_pendingDial.isEmpty())
        send(QStringLiteral("hangup"), QString());
    else
        finish(EndCause::Cancelled, QString());
}

void BaresipSoftphone::send(const QString &command, const QString &params)
{
    QJsonObject o;
    o.insert(QStringLiteral("command"), command);
    o.insert(QStringLiteral("params"), params);
    o.insert(QStringLiteral("token"), command == u"dial" ? kDialToken : command);
    m_socket->write(encodeNetstring(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void BaresipSoftphone::readControl()
{
    const QList<QByteArray> messages = m_reader.feed(m_socket->readAll());
    for (const QByteArray &m : messages) {
        const QJsonDocument doc = QJsonDocument::fromJson(m);
        if (doc.isObject())
            handleMessage(doc.object());
    }
    // Checked after the loop because feed still hands back the whole messages that came before the
    // broken bytes.
    if (m_reader.failed()) {
        m_socket->abort();
        controlFailed(QStringLiteral("resposta fora do protocolo do ctrl_tcp"));
    }
}

void BaresipSoftphone::handleMessage(const QJsonObject &message)
{
    // Only a refused dial matters among the responses. An accepted one changes nothing, since the
    // progress of the call comes as events.
    if (message.value(QStringLiteral("response")).toBool()) {
        if (message.value(QStringLiteral("token")).toString() == kDialToken && !message.value(QStringLiteral("ok")).toBool()
            && m_inCall)
            finish(EndCause::Failed, QStringLiteral("O softphone recusou a ligação: %1")
                                         .arg(message.value(QStringLiteral("data")).toString().trimmed()));
        return;
    }
    if (!message.value(QStringLiteral("event")).toBool() || !m_inCall
        || message.value(QStringLiteral("class")).toString() != u"call"
        || message.value(QStringLiteral("direction")).toString() != u"outgoing")
        return;
    // the call placed here, not one the agent placed on the softphone itself
    const QString id = message.value(QStringLiteral("id")).toString();
    if (m_callId.isEmpty()) {
        // the address as baresip completed it still holds the digits
        if (!message.value(QStringLiteral("peeruri")).toString().contains(m_dialledDigits))
            return;
        m_callId = id;
    } else if (id != m_callId) {
        return;
    }
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == u"CALL_RINGING" || type == u"CALL_PROGRESS") {
        if (!m_answered)
            Q_EMIT ringing();
    } else if (type == u"CALL_ESTABLISHED") {
        // A repeated event must not restart the talking clock or announce the answer twice.
        if (!m_answered) {
            m_answered = true;
            m_ringTimer.stop();
            m_talking.start();
            Q_EMIT answered();
        }
    } else if (type == u"CALL_CLOSED") {
        const QString reason = message.value(QStringLiteral("param")).toString();
        // The order matters: an answered call counts as completed even when the operator hung it
        // up, and the timeout is tested before the reason, which would describe only our own
        // hangup. The SIP status decides only when neither side of this program ended the call.
        if (m_answered)
            finish(EndCause::Completed, reason);
        else if (m_ringTimedOut)
            finish(EndCause::NotAnswered, reason);
        else if (m_operatorHungUp)
            finish(EndCause::Cancelled, reason);
        else
            finish(causeOfRefusal(reason), reason);
    }
}

void BaresipSoftphone::finish(EndCause cause, const QString &reason)
{
    // Makes a second end harmless, for example a socket error arriving after CALL_CLOSED.
    if (!m_inCall)
        return;
    m_inCall = false;
    m_ringTimer.stop();
    m_pendingDial.clear();
    // Rounds to the nearest second: 12499 ms gives 12 and 12500 ms gives 13. Must be read before
    // m_answered is cleared.
    const int seconds = m_answered ? int((m_talking.elapsed() + 500) / 1000) : 0;
    m_answered = false;
    // Emitted last, with the state already reset, so a slot may dial the next call from it.
    Q_EMIT ended(cause, seconds, reason);
}

void BaresipSoftphone::controlFailed(const QString &why)
{
    if (!m_inCall)
        return;
    finish(EndCause::Failed, QStringLiteral("O softphone não responde no endereço de controle %1:%2 (%3).")
                                 .arg(m_host)
                                 .arg(m_port)
                                 .arg(why));
}

} // namespace telephony
