/*
 * Answers HTTP requests on the loopback with registration lookup pages for 27 state codes, so that
 * a client can be tested without the real sites. Each connection's bytes gather in m_buffers until
 * readFrom has a whole request, which it records, announces and passes to handle for routing.
 * Fetching a code picture stores a new code for its state, and resultPage checks the posted form
 * against the stored code. The picture must therefore be fetched before the form is sent. The
 * registration's last character alone decides which status the result page reports.
 */
#include "RegistryFixtureServer.h"

#include <QBuffer>
#include <QFile>
#include <QHostAddress>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include <cstdio>

namespace {

// The states of the fixture pages, in the order their status labels rotate.
const char *const kStates[] = {"ac", "al", "ap", "am", "ba", "ce", "df", "es", "go", "ma", "mt", "ms", "mg", "pa",
                               "pb", "pr", "pe", "pi", "rj", "rn", "rs", "ro", "rr", "sc", "sp", "se", "to"};

// Wordings of the status label, differing in case and in the closing colon. resultPage picks one
// by state index modulo 4, so that number must change along with this list. For "sp", index 24,
// the remainder is 0 and the first label is used.
const char *const kLabels[] = {"Situação Cadastral Vigente:", "Situação Atual:", "SITUAÇÃO CADASTRAL",
                               "Situação Cadastral Atual:"};

// Returns -1 for an unknown code. The comparison is case-sensitive, so "SP" is unknown while "sp"
// is found.
int stateIndex(const QString &uf)
{
    for (int i = 0; i < int(std::size(kStates)); ++i)
        if (uf == QLatin1String(kStates[i]))
            return i;
    return -1;
}

QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QByteArray page(const QString &title, const QString &body)
{
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + title
            + QStringLiteral("</title></head>\n<body>\n") + body + QStringLiteral("\n</body></html>\n"))
        .toUtf8();
}

// Builds a complete answer, with Content-Length counted in bytes of the encoded body. A status
// other than 200 or 404 gets the reason "Bad Request".
QByteArray response(int status, const QByteArray &type, const QByteArray &body, bool noStore = false)
{
    const char *reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    out += "Content-Type: " + type + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (noStore)
        out += "Cache-Control: no-store\r\n";
    out += "Connection: close\r\n\r\n";
    return out + body;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small picture of plain shapes, one per name, for the pages' decorations.
QImage decoration(const QString &name)
{
    QImage image(60, 30, QImage::Format_RGB32);
    const uint seed = qHash(name);
    // The mask keeps each colour channel at 127 or less, so the white rectangle stands out
    // whatever the name hashes to.
    image.fill(QColor::fromRgb(0xff000000 | (seed & 0x7f7f7f)));
    QPainter p(&image);
    p.fillRect(10, 8, 40, 14, Qt::white);
    return image;
}

// Decodes a urlencoded form body, keeping field order and duplicates. Plus signs become spaces
// before percent decoding, and the split comes first too, so escaped characters survive:
// "a=1%2B2+3" yields "a" with "1+2 3". A pair without "=" gets an empty value.
QList<QPair<QString, QString>> formFields(const QByteArray &body)
{
    QByteArray text = body;
    text.replace('+', ' ');
    QList<QPair<QString, QString>> fields;
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        fields.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
    }
    return fields;
}

} // namespace

// The first field of that name wins. A missing field and an empty one both give an empty string,
// so callers cannot tell them apart.
QString RegistryFixtureServer::Request::field(const QString &name) const
{
    for (const auto &f : fields)
        if (f.first == name)
            return f.second;
    return {};
}

RegistryFixtureServer::RegistryFixtureServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    // Registers the embedded pages that handle opens under ":/registry/pages". When the resource
    // is linked in from a static library, it may not register by itself.
    Q_INIT_RESOURCE(registry_fixtures);
    connect(m_server, &QTcpServer::newConnection, this, &RegistryFixtureServer::accept);
}

RegistryFixtureServer::~RegistryFixtureServer()
{
    // Works on a copy of the keys, because abort() can emit disconnected at once, and that handler
    // removes the socket from m_buffers during the loop.
    const auto sockets = m_buffers.keys();
    for (QTcpSocket *s : sockets)
        s->abort();
}

bool RegistryFixtureServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 RegistryFixtureServer::port() const
{
    return m_server->serverPort();
}

QString RegistryFixtureServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QList<RegistryFixtureServer::Request> RegistryFixtureServer::requestsTo(const QString &path) const
{
    QList<Request> out;
    for (const Request &r : m_requests)
        if (r.path == path)
            out.append(r);
    return out;
}

// The last character, after trimming, selects the status: "1237" gives "NÃO HABILITADO", "1238"
// gives "INATIVO", and "1239" gives an empty string, which resultPage turns into a page without a
// status. Anything else counts as "HABILITADO".
QString RegistryFixtureServer::statusFor(const QString &registration)
{
    const QString digits = registration.trimmed();
    const QChar last = digits.isEmpty() ? QChar() : digits.back();
    if (last == u'7')
        return QStringLiteral("NÃO HABILITADO");
    if (last == u'8')
        return QStringLiteral("INATIVO");
    if (last == u'9')
        return QString();
    return QStringLiteral("HABILITADO");
}

void RegistryFixtureServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // The socket is still emitting its own signal here, so its deletion has to wait for
            // the event loop.
            socket->deleteLater();
        });
    }
}

// Runs for each chunk that arrives and returns early until the headers and the announced body are
// complete. With the blank line at offset 100 and a Content-Length of 20, it waits for 124 bytes.
// Without that header the body is taken as empty.
void RegistryFixtureServer::readFrom(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    qsizetype length = 0;
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    if (buffer.size() < headerEnd + 4 + length)
        return;
    const QByteArray body = buffer.mid(headerEnd + 4, length);
    // Bytes beyond the first request are dropped here. The reference must not be used after
    // handle, since closing the socket can remove its entry from m_buffers.
    buffer.clear();

    Request request;
    request.method = QString::fromLatin1(requestLine.value(0));
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    request.path = target.path();
    request.query = QUrlQuery(target);
    if (request.method == QLatin1String("POST"))
        request.fields = formFields(body);
    // Recorded before the signal, so a slot on requestReceived already finds the request through
    // requestsTo. Both happen before the answer is written.
    m_requests.append(request);
    if (m_verbose) {
        QTextStream(stdout) << request.method << ' ' << target.toString() << Qt::endl;
    }
    Q_EMIT requestReceived(request.method, request.path);
    handle(socket, request);
}

// Routes by path alone; the method is not examined. Empty segments are skipped, so "/sp" and
// "/sp/" reach the same page, but the routes compared with the whole path need an exact match.
void RegistryFixtureServer::handle(QTcpSocket *socket, const Request &request)
{
    const QString path = request.path;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);

    if (parts == QStringList{QStringLiteral("lento")}) {
        // headers and the start of the page, then nothing more
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 100000\r\n\r\n"
                       "<html><head><title>Consulta</title></head><body><p>Aguarde");
        // The connection is left open on purpose: far fewer bytes are sent than Content-Length
        // promises, so the client keeps waiting for the rest. It ends when the client closes or
        // the server is destroyed.
        socket->flush();
        return;
    }

    if (parts == QStringList{QStringLiteral("protegido")}) {
        // asks for a login the browser must not give
        const QByteArray body = page(QStringLiteral("Acesso restrito"), QStringLiteral("<p>Acesso restrito.</p>"));
        socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"sintegra\"\r\n"
                      "Content-Type: text/html; charset=utf-8\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        return;
    }

    QByteArray answer;
    if (parts.isEmpty()) {
        QString list;
        for (const char *uf : kStates)
            list += QStringLiteral("<li><a href=\"/%1/\">%2</a></li>\n").arg(QLatin1String(uf), QString::fromLatin1(uf).toUpper());
        answer = response(200, "text/html; charset=utf-8",
                          page(QStringLiteral("Consultas Sintegra (páginas locais)"), QStringLiteral("<ul>\n") + list + QStringLiteral("</ul>")));
    } else if (parts.size() == 2 && parts[0] == QLatin1String("img") && parts[1].endsWith(QLatin1String(".png"))) {
        // For "codigo-sp.png" the name becomes "codigo-sp", and the text after the seven-character
        // prefix, "sp", is the key under which the code is stored.
        const QString name = parts[1].chopped(4);
        if (name.startsWith(QLatin1String("codigo-")))
            answer = response(200, "image/png", png(newCodeImage(name.mid(7))), true);
        else
            answer = response(200, "image/png", png(decoration(name)));
    } else if (parts.size() == 1 && stateIndex(parts[0]) >= 0) {
        QFile file(QStringLiteral(":/registry/pages/%1.html").arg(parts[0]));
        if (file.open(QIODevice::ReadOnly))
            answer = response(200, "text/html; charset=utf-8", file.readAll(), true);
        else
            answer = response(404, "text/plain", "no page");
    } else if (parts.size() == 2 && parts[1] == QLatin1String("consulta") && stateIndex(parts[0]) >= 0) {
        answer = response(200, "text/html; charset=utf-8", resultPage(parts[0], request), true);
    } else if (path == QLatin1String("/rj/retorno")) {
        answer = response(200, "text/html; charset=utf-8",
                          page(QStringLiteral("Sintegra RJ"), QStringLiteral("<p>Consulta encerrada.</p>")), true);
    } else if (path == QLatin1String("/decoy")) {
        answer = response(200, "text/html; charset=utf-8",
                          page(QStringLiteral("Outra consulta"), QStringLiteral("<p><font>Consulta por nome</font></p>")), true);
    } else {
        answer = response(404, "text/plain", "not found");
    }
    socket->write(answer);
    // Closes only after the pending bytes are written; abort() here could cut the answer short.
    socket->disconnectFromHost();
}

// Stores the code and its picture under the state, replacing the previous pair, so only the latest
// picture's code is accepted.
QImage RegistryFixtureServer::newCodeImage(const QString &uf)
{
    // A new code each time, as the real pages do: a second download of the
    // picture would not show the code the page shows.
    static const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // The counter makes successive codes differ, and unsigned arithmetic wraps harmlessly. Each
    // step takes one of the 32 letters: if n were 100, the remainder 4 gives "E", then n becomes 3
    // + 7919 = 7922, whose remainder 18 gives "U".
    quint32 n = (++m_codeCounter) * 2654435761u ^ qHash(uf);
    QString code;
    for (int i = 0; i < 5; ++i) {
        code += QLatin1Char(letters[n % 32]);
        n = n / 32 + 7919 * (i + 1);
    }
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < code.size(); ++i) {
        const int v = code[i].unicode();
        // Each character is drawn as a coloured bar, not a glyph. All bars end at y 36; "A" (65)
        // starts at 14 and is 22 high, with hue 245.
        p.fillRect(4 + i * 23, 4 + v % 11, 18, 32 - v % 11, QColor::fromHsv((v * 37) % 360, 200, 120 + v % 100));
    }
    p.end();
    m_codes.insert(uf, code);
    m_codeImages.insert(uf, image);
    return image;
}

// The query names the form fields to check: with "ie=insc&codigo=cod&requer=tipo:1", the
// registration is read from "insc", "cod" must hold the current code in either case, and "tipo"
// must equal "1". Checks run in the order code, required field, registration, and the first
// failure decides the page. Fields are filled only for POST, so a GET never gets a status.
QByteArray RegistryFixtureServer::resultPage(const QString &uf, const Request &request) const
{
    const QString title = QStringLiteral("Sintegra %1 - Resultado").arg(uf.toUpper());
    const QString registration = request.field(request.query.queryItemValue(QStringLiteral("ie")));
    const QString codeField = request.query.queryItemValue(QStringLiteral("codigo"));
    const QString required = request.query.queryItemValue(QStringLiteral("requer"));

    if (!codeField.isEmpty() && request.field(codeField).compare(m_codes.value(uf), Qt::CaseInsensitive) != 0)
        return page(title, QStringLiteral("<p><font color=\"red\">Código da imagem inválido.</font></p>"));
    if (!required.isEmpty()) {
        const QStringList pair = required.split(u':');
        if (request.field(pair.value(0)) != pair.value(1))
            return page(title, QStringLiteral("<p><font>Informe o tipo de consulta.</font></p>"));
    }
    if (registration.isEmpty())
        return page(title, QStringLiteral("<p><font>Informe a inscrição estadual.</font></p>"));

    const QString status = statusFor(registration);
    // Requires a known state, which handle has checked; an index of -1 would read outside the
    // array.
    const QString label = QString::fromUtf8(kLabels[stateIndex(uf) % 4]);
    // In these states a blank, "Desde:" and a date stand between label and status, so taking the
    // text right after the label gives the wrong value.
    const bool farStatus = uf == QLatin1String("mg") || uf == QLatin1String("pa") || uf == QLatin1String("al");
    auto row = [](const QString &a, const QString &b) {
        return QStringLiteral("<tr><td><font>%1</font></td><td><font>%2</font></td></tr>\n").arg(a, b);
    };

    QString body = QStringLiteral("<h3>Consulta Pública ao Cadastro</h3>\n<table>\n");
    // The registration comes from the client, so it is escaped before entering the markup.
    body += row(QStringLiteral("Inscrição Estadual:"), htmlEscaped(registration));
    body += row(QStringLiteral("Razão Social:"), QStringLiteral("EMPRESA DE TESTE LTDA"));
    if (status.isEmpty()) {
        body += QStringLiteral("</table>\n<p><font>Não foi possível exibir a situação cadastral.</font></p>\n");
    } else if (farStatus) {
        body += QStringLiteral("<tr><td><font>%1</font></td><td><font>&nbsp;</font><font>Desde:</font>"
                               "<font>01/02/2020</font><font>%2</font></td></tr>\n")
                    .arg(label, status);
        body += row(QStringLiteral("Regime:"), QStringLiteral("NORMAL"));
        body += QStringLiteral("</table>\n");
    } else {
        // the earlier situation first: the last label on the page is the one that counts
        body += row(label, status == QLatin1String("HABILITADO") ? QStringLiteral("NÃO HABILITADO") : QStringLiteral("HABILITADO"));
        // For a registration ending in 8, the row above says "HABILITADO" and this one "INATIVO",
        // which catches a reader that stops at the first label.
        body += row(label, status);
        body += row(QStringLiteral("Data da Situação:"), QStringLiteral("01/02/2020"));
        body += row(QStringLiteral("Regime:"), QStringLiteral("NORMAL"));
        body += QStringLiteral("</table>\n");
    }
    // This form posts to the "/rj/retorno" route in handle, which answers with a closing page.
    if (uf == QLatin1String("rj"))
        body += QStringLiteral("<form name=\"f_result\" action=\"/rj/retorno\" method=\"post\">"
                               "<input type=\"hidden\" name=\"ac\" value=\"\"></form>\n");
    return page(title, body);
}
