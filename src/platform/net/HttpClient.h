#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace platform::net {

enum class HttpMethod { Get, Post, Put, Delete, Patch };

QByteArray methodVerb(HttpMethod method);

// How the request proves who sends it. The header is sent with the first
// request (no waiting for a 401 challenge).
struct HttpAuthorization
{
    enum class Kind { None, Basic, Bearer };
    Kind kind = Kind::None;
    QString user;     // Basic
    QString password; // Basic
    QString token;    // Bearer

    static HttpAuthorization basic(const QString &user, const QString &password)
    {
        return {Kind::Basic, user, password, {}};
    }
    static HttpAuthorization bearer(const QString &token) { return {Kind::Bearer, {}, {}, token}; }
};

struct HttpRequest
{
    HttpMethod method = HttpMethod::Get;
    QUrl url;
    HttpAuthorization authorization;
    // Sent with every method, GET and DELETE included; empty sends no body.
    QByteArray body;
    QByteArray contentType = "application/json";
    QByteArray accept = "application/json";
    int timeoutMs = 30000;
    // What the operator is told is being waited for ("Aguardando o serviço
    // de pagamento…"): shown with the seconds left when the answer takes
    // more than a moment; empty shows only the hourglass.
    QString waitingFor;
};

struct HttpResponse
{
    // An HTTP answer arrived (whatever its status); false when the request
    // failed before one did (refused, dropped, timed out, TLS, address).
    bool answered = false;
    int statusCode = 0; // 0 when nothing answered
    QByteArray body;
    bool timedOut = false;
    // Why the request failed without an answer, in words for the operator
    // (never carries the authorisation).
    QString networkError;
};

// One synchronous HTTP request over QNetworkAccessManager.
//
// While it waits the windows keep painting but take no input (mouse, keys and
// window closing are swallowed, the cursor shows the hourglass). The wait
// ends at the latest after timeoutMs, redirects included. A request is sent
// once: nothing is retried on its own. Redirects are followed only within
// the address asked (same scheme, host and port), so the authorisation goes
// nowhere else: 307 and 308 repeat the request as it was, 301, 302 and 303
// are followed by a GET only (any other method answered so fails: it was not
// done), another host is a failure. An answer larger than 4 MB is dropped
// with a failure. TLS is verified against the system's certificate
// authorities and a TLS error fails the request. Plain HTTP is refused unless
// the host is the loopback. The authorisation is never written to a log or
// error text.
HttpResponse send(const HttpRequest &request);

// Whether a URL may be requested: https anywhere, http only on the loopback.
// The reason in words when it may not.
bool isAllowedUrl(const QUrl &url, QString *reason = nullptr);

} // namespace platform::net
