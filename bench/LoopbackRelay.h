#pragma once

// A relay on loopback that holds every chunk of bytes a given time in each
// direction before passing it on: the database as it is reached over a
// network with that latency. It listens on 127.0.0.1 (a free port) and
// passes every connection on to the cluster's Unix socket (PGHOST, PGPORT),
// where the demo's logins enter without a password. Runs in a thread of its
// own, so the module's waits do not hold it up.

#include <QElapsedTimer>
#include <QHostAddress>
#include <QLocalSocket>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <deque>

namespace bench {

// One direction of one connection: what was read, kept until its time.
class DelayedPipe : public QObject
{
public:
    DelayedPipe(QIODevice *from, QIODevice *to, int delayMs, QObject *parent)
        : QObject(parent)
        , m_to(to)
        , m_delayMs(delayMs)
    {
        m_clock.start();
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &DelayedPipe::flush);
        connect(from, &QIODevice::readyRead, this, [this, from] {
            const QByteArray bytes = from->readAll();
            if (bytes.isEmpty())
                return;
            m_pending.push_back({m_clock.elapsed() + m_delayMs, bytes});
            if (!m_timer.isActive())
                m_timer.start(m_delayMs);
        });
    }

private:
    void flush()
    {
        const qint64 now = m_clock.elapsed();
        while (!m_pending.empty() && m_pending.front().due <= now) {
            m_to->write(m_pending.front().bytes);
            m_pending.pop_front();
        }
        if (!m_pending.empty())
            m_timer.start(int(std::max<qint64>(0, m_pending.front().due - now)));
    }

    struct Chunk
    {
        qint64 due;
        QByteArray bytes;
    };
    QIODevice *m_to;
    int m_delayMs;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::deque<Chunk> m_pending;
};

class LoopbackRelay
{
public:
    // socketPath: the server's Unix socket (".../.s.PGSQL.<port>").
    LoopbackRelay(const QString &socketPath, int delayMs)
    {
        m_thread.start();
        m_server = new QTcpServer;
        m_server->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_server,
            [this, socketPath, delayMs] {
                QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this, socketPath, delayMs] {
                    while (QTcpSocket *client = m_server->nextPendingConnection()) {
                        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                        auto *server = new QLocalSocket(client);
                        server->connectToServer(socketPath);
                        if (!server->waitForConnected(5000)) {
                            client->abort();
                            client->deleteLater();
                            continue;
                        }
                        new DelayedPipe(client, server, delayMs, client);
                        new DelayedPipe(server, client, delayMs, client);
                        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
                        QObject::connect(server, &QLocalSocket::disconnected, client, [client] { client->disconnectFromHost(); });
                    }
                });
                m_server->listen(QHostAddress::LocalHost, 0);
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }

    ~LoopbackRelay()
    {
        QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }

    // The cluster's socket from the libpq variables of the benchmarks.
    static QString clusterSocket()
    {
        return qEnvironmentVariable("PGHOST") + QStringLiteral("/.s.PGSQL.") + qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
    }

private:
    QThread m_thread;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
};

} // namespace bench
