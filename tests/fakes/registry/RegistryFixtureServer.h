#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>

class QTcpServer;
class QTcpSocket;

// Local copies of the state tax-registry query pages, served over HTTP on
// loopback for the tests and the demo; every request is recorded.
//
//   GET  /                  list of the states
//   GET  /<uf>/             the state's query page (pages/<uf>.html)
//   GET  /img/<name>.png    pictures of the pages; /img/codigo-<uf>.png is a
//                           new image code at every request (never cached)
//   POST /<uf>/consulta     the result page for the registration submitted
//   POST /rj/retorno        the follow-up form of the Rio de Janeiro result
//   POST /decoy             what a form the module should not use leads to
//   GET  /lento/            a page that never finishes loading
//   GET  /protegido/        a page that asks for a login (401)
//
// The query pages name, in their form's address, which fields the result
// reads: ?ie=FIELD (the registration), &codigo=FIELD (the image code, which
// must match the last code the state's image showed) and &requer=FIELD:VALUE
// (a field that must hold that value).
//
// The result depends on the last digit of the registration:
//   7  "NÃO HABILITADO"        8  "INATIVO"
//   9  no status on the page   any other  "HABILITADO"
// Each state labels the status with one of the texts its page uses; Minas
// Gerais, Pará and Alagoas put three other texts between label and status;
// Rio de Janeiro adds the follow-up form f_result.
class RegistryFixtureServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QString method;
        QString path;
        QUrlQuery query;
        QList<QPair<QString, QString>> fields; // form fields of a POST

        QString field(const QString &name) const;
    };

    explicit RegistryFixtureServer(QObject *parent = nullptr);
    ~RegistryFixtureServer() override;

    // Listens on 127.0.0.1 (0: a free port). False when the port is taken.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:PORT"

    QList<Request> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Requests whose path is this one.
    QList<Request> requestsTo(const QString &path) const;

    // The image code of a state as its last image showed it, and that image.
    QString lastCode(const QString &uf) const { return m_codes.value(uf.toLower()); }
    QImage lastCodeImage(const QString &uf) const { return m_codeImages.value(uf.toLower()); }

    // The status text a registration gets (empty: none on the page).
    static QString statusFor(const QString &registration);

    // Logs each request on standard output (the stand-alone server does).
    void setVerbose(bool verbose) { m_verbose = verbose; }

Q_SIGNALS:
    void requestReceived(const QString &method, const QString &path);

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const Request &request);
    QByteArray resultPage(const QString &uf, const Request &request) const;
    QImage newCodeImage(const QString &uf);

    QTcpServer *m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
    QHash<QString, QString> m_codes;
    QHash<QString, QImage> m_codeImages;
    bool m_verbose = false;
    quint32 m_codeCounter = 0;
};
