#include "platform/net/HttpClient.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QVBoxLayout>

namespace platform::net {

namespace {

// Far above any answer of the services we call (a few kilobytes of JSON).
constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;
constexpr int kMaxRedirects = 5;

// Swallows what the operator does while a request waits, so that nothing
// he clicks or types runs in the middle of it (or is replayed after it);
// painting, timers and the network go on.
class InputBlocker : public QObject
{
public:
    InputBlocker()
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_cursor = true;
        }
    }
    ~InputBlocker() override
    {
        if (m_cursor)
            QGuiApplication::restoreOverrideCursor();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        case QEvent::Close:
            // The window manager's close button; the program's own close()
            // calls are not spontaneous.
            if (event->spontaneous()) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    bool m_cursor = false;
};

// The notice of a wait the operator can see: what is awaited and the
// seconds left, over the window that waits, after a moment (a quick answer
// shows nothing).
class WaitNotice
{
public:
    WaitNotice(const QString &text, int timeoutMs) : m_text(text), m_deadlineMs(timeoutMs)
    {
        if (text.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        m_clock.start();
        m_tick.setInterval(250);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { update(); });
        m_tick.start();
    }
    ~WaitNotice() { delete m_window; }

private:
    void update()
    {
        if (m_clock.elapsed() < kShowAfterMs)
            return;
        if (!m_window) {
            m_window = new QWidget(QApplication::activeWindow(), Qt::Tool | Qt::FramelessWindowHint);
            m_window->setObjectName(QStringLiteral("AguardandoServico"));
            m_window->setAttribute(Qt::WA_ShowWithoutActivating);
            auto *layout = new QVBoxLayout(m_window);
            m_label = new QLabel(m_window);
            m_label->setObjectName(QStringLiteral("lblAguardando"));
            layout->addWidget(m_label);
            m_window->setStyleSheet(QStringLiteral("QWidget#AguardandoServico { background: #ffffe1; border: 1px solid #808080; }"));
        }
        const qint64 left = qMax<qint64>(0, (m_deadlineMs - m_clock.elapsed() + 999) / 1000);
        m_label->setText(QStringLiteral("%1 (%2 s)").arg(m_text).arg(left));
        m_window->adjustSize();
        if (QWidget *owner = m_window->parentWidget())
            m_window->move(owner->geometry().center() - m_window->rect().center());
        m_window->show();
    }

    static constexpr int kShowAfterMs = 500;
    QString m_text;
    qint64 m_deadlineMs;
    QElapsedTimer m_clock;
    QTimer m_tick;
    QWidget *m_window = nullptr;
    QLabel *m_label = nullptr;
};

// The request body as a device that can be read once and never rewound.
// The network layer resends a request on its own when the connection closes
// before the answer's status line arrives; it must rewind the body to do so,
// and with this device it cannot, so the request fails instead of going out
// a second time (a POST that created a payment link must not create two).
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(const QByteArray &data, QObject *parent) : QIODevice(parent), m_data(data)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_pos >= m_data.size() && QIODevice::bytesAvailable() == 0; }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_data.size()) - m_pos);
        if (n <= 0)
            return m_pos >= m_data.size() ? -1 : 0;
        memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QByteArray authorizationHeader(const HttpAuthorization &auth)
{
    switch (auth.kind) {
    case HttpAuthorization::Kind::Basic:
        return "Basic " + (auth.user + u':' + auth.password).toUtf8().toBase64();
    case HttpAuthorization::Kind::Bearer:
        return "Bearer " + auth.token.toUtf8();
    case HttpAuthorization::Kind::None:
        break;
    }
    return {};
}

QString describeNetworkError(QNetworkReply::NetworkError error, const QString &qtText)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Conexão recusada pelo servidor.");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError: // closed before answering; not sent again
        return QStringLiteral("O servidor encerrou a conexão sem responder.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Servidor não encontrado.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Falha na conexão segura (TLS): ") + qtText;
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Redirecionamento para um endereço inseguro recusado.");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("Redirecionamentos em excesso.");
    default:
        return qtText;
    }
}

} // namespace

QByteArray methodVerb(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Delete: return "DELETE";
    case HttpMethod::Patch: return "PATCH";
    }
    return "GET";
}

bool isAllowedUrl(const QUrl &url, QString *reason)
{
    auto refuse = [&](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("Endereço inválido: ") + url.toDisplayString(QUrl::RemoveUserInfo));
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme == u"http") {
        if (isLoopbackHost(url.host()))
            return true;
        return refuse(QStringLiteral("Endereço sem conexão segura (http) recusado: ")
                      + url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery));
    }
    return refuse(QStringLiteral("Protocolo não suportado: ") + scheme);
}

namespace {

// One request and its answer, redirects not followed.
struct Exchange
{
    HttpResponse response;
    QUrl location; // a redirect's target, resolved against the request
};

Exchange exchange(const HttpRequest &request, const QUrl &url, HttpMethod method, const QByteArray &bodyData,
                  int timeoutMs)
{
    Exchange result;
    HttpResponse &response = result.response;
    QNetworkRequest req(url);
    // Redirects are ours to judge (see send): never followed by the network
    // layer, which would repeat a DELETE as a GET and carry the
    // authorisation to whatever host the answer names.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A connection of its own, closed after the answer: a request never goes
    // out on a connection the server may be closing, so there is nothing that
    // could be sent a second time.
    req.setRawHeader("Connection", "close");
    req.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    if (!request.accept.isEmpty())
        req.setRawHeader("Accept", request.accept);
    if (!bodyData.isEmpty() && !request.contentType.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    // Always a body device (an empty one when there is no body), so that no
    // request can be sent twice; see OneShotBody.
    req.setHeader(QNetworkRequest::ContentLengthHeader, bodyData.size());
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    const QByteArray auth = authorizationHeader(request.authorization);
    if (!auth.isEmpty())
        req.setRawHeader("Authorization", auth);

    QNetworkAccessManager manager;
    manager.setAutoDeleteReplies(false);
    // Credentials are only ever sent in the header above; a challenge is
    // not answered (nobody connects authenticationRequired).
    auto *body = new OneShotBody(bodyData, &manager);
    QPointer<QNetworkReply> reply = manager.sendCustomRequest(req, methodVerb(method), body);
    std::unique_ptr<QNetworkReply> owner(reply.data());

    // What is read of an answer stays within the limit: an answer that says
    // or turns out to be larger is dropped as it comes.
    bool oversize = false;
    const qint64 limit = kMaxAnswerBytes;
    const auto checkSize = [&](qint64 received) {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (received > limit || (declared.isValid() && declared.toLongLong() > limit)) {
            oversize = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] { checkSize(0); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) { checkSize(received); });

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, [&] {
        response.timedOut = true;
        reply->abort();
    });
    if (!reply->isFinished()) {
        InputBlocker blocker;
        WaitNotice notice(request.waitingFor, timeoutMs);
        timer.start(qMax(1, timeoutMs));
        loop.exec();
        timer.stop();
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (oversize) {
        response.networkError = QStringLiteral("Resposta do servidor maior que o limite de %1 MB; descartada.")
                                    .arg(limit / (1024 * 1024));
    } else if (response.timedOut) {
        response.networkError = QStringLiteral("Tempo de espera esgotado (%1 s) sem resposta do servidor.")
                                    .arg(timeoutMs / 1000.0, 0, 'g', 3);
    } else if (status.isValid()) {
        response.answered = true;
        response.statusCode = status.toInt();
        response.body = reply->readAll();
        const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (target.isValid())
            result.location = url.resolved(target.toUrl());
    } else {
        response.networkError = describeNetworkError(reply->error(), reply->errorString());
    }
    return result;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(a.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80)
                  == b.port(b.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80);
}

} // namespace

HttpResponse send(const HttpRequest &request)
{
    HttpResponse refused;
    QString reason;
    if (!isAllowedUrl(request.url, &reason)) {
        refused.networkError = reason;
        return refused;
    }
    const auto failure = [](const QString &why) {
        HttpResponse r;
        r.networkError = why;
        return r;
    };

    QUrl url = request.url;
    HttpMethod method = request.method;
    QByteArray body = request.body;
    QElapsedTimer clock;
    clock.start();
    for (int hops = 0;; ++hops) {
        const int left = request.timeoutMs - int(clock.elapsed());
        if (left <= 0)
            return failure(QStringLiteral("Tempo de espera esgotado (%1 s) sem resposta do servidor.")
                               .arg(request.timeoutMs / 1000.0, 0, 'g', 3));
        Exchange e = exchange(request, url, method, body, left);
        const int status = e.response.statusCode;
        const bool redirect = e.response.answered && status >= 300 && status < 400 && e.location.isValid();
        if (!redirect)
            return e.response;
        // A redirect is followed only to the same service (scheme, host and
        // port of the address asked), so that the authorisation never goes
        // anywhere else and no other host's answer is taken for the
        // service's. 307 and 308 repeat the request as it was; 301, 302 and
        // 303 become a GET, which is only the same request when it was one:
        // a DELETE or a POST answered that way has not been done.
        if (hops >= kMaxRedirects)
            return failure(QStringLiteral("Redirecionamentos em excesso."));
        if (!sameOrigin(request.url, e.location))
            return failure(QStringLiteral("Redirecionamento para outro servidor recusado: ")
                           + e.location.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery));
        const bool keepsMethod = status == 307 || status == 308;
        if (!keepsMethod && method != HttpMethod::Get)
            return failure(QStringLiteral("O serviço respondeu %1 (redirecionamento) a um %2; a operação não foi feita.")
                               .arg(status)
                               .arg(QString::fromLatin1(methodVerb(method))));
        url = e.location;
    }
}

} // namespace platform::net
