#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

class QThread;

namespace fakes {

// A request as the fake received it.
struct RecordedRequest
{
    QByteArray method;
    QString target;                    // path and query, e.g. "/api/public/v2/orders/7/void?amount=100"
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

// An answer given instead of the service's own to the next request that
// matches (method empty: any method; pathContains empty: any path).
struct ScriptedAnswer
{
    QByteArray method;
    QString pathContains;
    int status = 200;
    QByteArray body;
    int delayMs = 0;   // wait before answering (past the client's time-out: no answer in time)
    bool drop = false; // close the connection without answering
    QByteArray location; // a Location header (redirects)

    static ScriptedAnswer answer(int status, const QByteArray &body = {})
    {
        ScriptedAnswer a;
        a.status = status;
        a.body = body;
        return a;
    }
    static ScriptedAnswer dropped()
    {
        ScriptedAnswer a;
        a.drop = true;
        return a;
    }
    ScriptedAnswer &on(const QByteArray &m, const QString &path = {})
    {
        method = m;
        pathContains = path;
        return *this;
    }
    ScriptedAnswer &after(int ms)
    {
        delayMs = ms;
        return *this;
    }
};

class FakePaymentLinkWorker;

// A local stand-in for the card payment-link (checkout) service, on the
// loopback, served from a thread of its own so that a client waiting
// synchronously on the main thread cannot block it.
//
// Without a script it behaves as the service does for the module:
//   POST {base}/v2/token            basic auth with the client id and secret
//        -> {"access_token", "token_type", "expires_in"}; 401 otherwise
//   POST {base}/v1/products         bearer token -> 201 with the link
//   GET  {base}/v1/products/{id}/payments  -> the payments made through it
//        (an empty "orders" until one is made); 404 with no body when the
//        link is unknown or its authorisation expired
//   PUT  {base}/v2/orders/{orderNumber}/void[?amount=cents] -> {"status": 5}
//   DELETE {base}/v1/products/{id}  -> 204
// A bearer token that is unknown, or that expired (expireTokens), gets 401.
// Every request is recorded.
class FakePaymentLinkService
{
public:
    FakePaymentLinkService(const QString &clientId, const QString &clientSecret);
    ~FakePaymentLinkService();

    // Listens on 127.0.0.1 (port 0: a free one); returns the port, 0 on failure.
    quint16 start(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:PORT/api/public" (no trailing "/").
    QString baseUrl() const;

    void script(const ScriptedAnswer &answer);
    QList<RecordedRequest> requests() const;
    void clearRequests();

    // ---- the service's state
    void setTokenLifetime(int seconds);
    void expireTokens();                 // tokens issued so far are refused
    int tokensIssued() const;
    void setSendExpirationDate(bool send); // links come with "expirationDate" (default yes)
    QString lastLinkId() const;
    // A link the service made before it started (the demo company's own),
    // known from now on as if it had been created here.
    void adoptLink(const QString &linkId, const QString &shortUrl, qint64 priceCents = 0);
    // A payment made through the link (status as the service writes it,
    // "Paid", "Denied", "Expired", ...); returns its order number.
    QString pay(const QString &linkId, const QString &status, qint64 priceCents);
    void expireLink(const QString &linkId); // queries answer 404 with no body
    bool linkExists(const QString &linkId) const;
    QList<QByteArray> voids() const;     // "orderNumber" or "orderNumber?amount=N" of each void

private:
    friend class FakePaymentLinkWorker;
    struct State;
    std::unique_ptr<State> m_state;
    QThread *m_thread = nullptr;
    FakePaymentLinkWorker *m_worker = nullptr;
};

} // namespace fakes
