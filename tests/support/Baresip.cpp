/*
 * Runs a baresip process as a telephone for tests. start() writes a configuration folder, launches
 * the program and connects m_control to it; from then on send() writes commands to that socket,
 * and what arrives on it passes through m_reader to controlEvent(). The chosen behaviour is split
 * in two: automatic answering is written into the accounts file, while rejecting and the delayed
 * hang-up are commands sent in reaction to events. Those reactions run from Qt signals and timers,
 * so the test has to keep its event loop turning after start().
 */
#include "Baresip.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

namespace testsupport {

namespace {

// A port free for UDP and TCP on loopback, with the next one free for TCP
// too: SIP listens on UDP and TCP, and baresip's SIP over TLS on the port
// after it.
quint16 freePort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer tcp;
        // Port 65535 has no successor: 65536 would narrow to 0 in the listen() below, which asks
        // for any free port and would pass the check.
        if (!tcp.listen(QHostAddress::LocalHost, 0) || tcp.serverPort() == 65535)
            continue;
        const quint16 port = tcp.serverPort();
        QUdpSocket udp;
        QTcpServer next;
        // All three sockets close on leaving the loop body, which frees the ports for baresip to
        // bind.
        if (udp.bind(QHostAddress::LocalHost, port) && next.listen(QHostAddress::LocalHost, port + 1))
            return port;
    }
    return 0;
}

} // namespace

Baresip::Baresip(const QString &user, Behaviour behaviour)
    : m_user(user)
    , m_behaviour(behaviour)
{
    // A read can end anywhere in the stream, so the bytes go through m_reader, and controlEvent()
    // runs once for each message it hands back.
    QObject::connect(&m_control, &QTcpSocket::readyRead, [this] {
        for (const QByteArray &m : m_reader.feed(m_control.readAll()))
            controlEvent(m);
    });
}

Baresip::~Baresip()
{
    // Close the socket while the members its callback uses still exist: m_reader is destroyed
    // before m_control. The process is then ended here, before m_dir removes the folder it runs
    // from.
    m_control.abort();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
}

QString Baresip::dialUri() const
{
    return QStringLiteral("sip:%1@127.0.0.1:") + QString::number(m_sipPort);
}

QString Baresip::settingsText(const Baresip &callee, int ringTimeoutSeconds) const
{
    // The three values go into one arg() call, which fills the places in a single pass and leaves
    // the "%1" inside dialUri() alone. Chained calls would put the ring timeout into that "%1" and
    // leave "%3" unfilled.
    return QStringLiteral("softphone = baresip 127.0.0.1:%1\ndial-uri = %2\nring-timeout = %3\n")
        .arg(QString::number(m_controlPort), callee.dialUri(), QString::number(ringTimeoutSeconds));
}

bool Baresip::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    m_sipPort = freePort();
    m_controlPort = freePort();
    // The two ports are picked independently, so they may clash. With SIP on 40000, the control
    // port can be neither 40000 nor 40001, which baresip takes for TLS.
    if (m_sipPort == 0 || m_controlPort == 0 || m_controlPort == m_sipPort || m_controlPort == m_sipPort + 1) {
        m_error = QStringLiteral("no free loopback port");
        return false;
    }
    QFile config(m_dir.filePath(QStringLiteral("config")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(QStringLiteral("poll_method epoll\n"
                                "sip_listen 127.0.0.1:%1\n"
                                "audio_player aufile,/dev/null\n"
                                "audio_source ausine,440\n"
                                "audio_alert aufile,/dev/null\n"
                                "module_path /usr/lib/baresip/modules\n"
                                "module opus.so\n"
                                "module ausine.so\n"
                                "module aufile.so\n"
                                "module_app account.so\n"
                                "module_app menu.so\n"
                                "module_app ctrl_tcp.so\n"
                                "ctrl_tcp_listen 127.0.0.1:%2\n")
                     .arg(m_sipPort)
                     .arg(m_controlPort)
                     .toUtf8());
    config.close();
    QFile accounts(m_dir.filePath(QStringLiteral("accounts")));
    if (!accounts.open(QIODevice::WriteOnly))
        return false;
    const bool autoAnswer = m_behaviour == Behaviour::Answers;
    accounts.write(QStringLiteral("<sip:%1@127.0.0.1:%2>;regint=0%3\n")
                       .arg(m_user)
                       .arg(m_sipPort)
                       .arg(autoAnswer ? QStringLiteral(";answermode=auto") : QString())
                       .toUtf8());
    accounts.close();
    QFile(m_dir.filePath(QStringLiteral("contacts"))).open(QIODevice::WriteOnly);

    // the softphone runs on the real clock, whatever the tests' clock is
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LD_PRELOAD"));
    env.remove(QStringLiteral("FAKETIME"));
    m_process.setProcessEnvironment(env);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("stderr.log")));
    m_process.start(QStringLiteral("baresip"), {QStringLiteral("-f"), m_dir.path()});
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("baresip did not start: ") + m_process.errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // A started process is not yet listening, so connecting is retried for about five seconds.
    // abort() returns the socket to its unconnected state before the next attempt, and a process
    // that has already exited ends the wait early.
    while (waited.elapsed() < 5000) {
        m_control.connectToHost(QHostAddress::LocalHost, m_controlPort);
        if (m_control.waitForConnected(200))
            return true;
        m_control.abort();
        if (m_process.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("baresip's control address did not come up");
    return false;
}

void Baresip::send(const QString &command)
{
    QJsonObject o;
    o.insert(QStringLiteral("command"), command);
    o.insert(QStringLiteral("params"), QString());
    // The command doubles as its token, giving {"command":"hangup","params":"","token":"hangup"}
    // before the netstring framing.
    o.insert(QStringLiteral("token"), command);
    m_control.write(telephony::encodeNetstring(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

void Baresip::controlEvent(const QByteArray &message)
{
    const QJsonObject o = QJsonDocument::fromJson(message).object();
    // Anything without a true "event" is dropped here, including text that does not parse, which
    // yields an empty object.
    if (!o.value(QStringLiteral("event")).toBool())
        return;
    const QString type = o.value(QStringLiteral("type")).toString();
    const bool incoming = o.value(QStringLiteral("direction")).toString() == u"incoming";
    if (incoming && o.value(QStringLiteral("class")).toString() == u"call") {
        // an answering softphone may report the call established at once
        const QString id = o.value(QStringLiteral("id")).toString();
        // Several events carry the same call id; CALL_INCOMING followed by CALL_ESTABLISHED raises
        // the count by one.
        if (!m_callsSeen.contains(id)) {
            m_callsSeen.insert(id);
            ++m_incoming;
        }
    }
    if (type == u"CALL_INCOMING") {
        if (m_behaviour == Behaviour::Rejects)
            send(QStringLiteral("hangup"));
    } else if (type == u"CALL_ESTABLISHED" && m_hangUpAfterMs > 0 && incoming) {
        // m_control is the timer's context object, so a pending hang-up is cancelled when this
        // object is destroyed. The delay is read when the call is established; changing it later
        // does not affect that call.
        QTimer::singleShot(m_hangUpAfterMs, &m_control, [this] { send(QStringLiteral("hangup")); });
    }
}

} // namespace testsupport
