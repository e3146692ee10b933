#pragma once

#include "platform/net/Json.h"

#include <QObject>
#include <QString>

#include <memory>

namespace platform::data {
class Connection;
}

// How a request to an outside API proves who sends it: the user and password
// of the API row (BASIC) or its bearer token (OAUTH2).
enum class TAutenticacao { BASIC, OAUTH2 };

// The machinery behind the outside integrations: a database connection of its
// own (same server and login as the module's, with the role switch, each
// statement committed on its own), the API's address and credentials and its
// resources (one row per remote operation) from the integration tables, one
// HTTP request with a JSON body, and the call log.
//
// Created for one operation and freed after it; connects on first use.
class TVarnelCheckoutConn : public QObject
{
    Q_OBJECT
public:
    explicit TVarnelCheckoutConn(QObject *parent = nullptr);
    ~TVarnelCheckoutConn() override;

    // The connection, opened on first use. Throws DatabaseError when the
    // module has no shared connection to copy ("Não foi possível conectar ao
    // banco de dados.") or the database refuses; no secret is in the text.
    platform::data::Connection &FDConnection();
    void close();

    // The API has a resource of that name (any letter case) and a base address.
    bool RecursoHabilitado(const QString &AIdAPI, const QString &ANomeRecurso);
    // The resource's service path; the name itself when there is no such
    // resource or the API has no base address.
    QString RetornaNomeServico(const QString &AIdAPI, const QString &ANomeRecurso);

    // One request to the API: the method from the first letter of AOperacao
    // (I POST, U PUT, G GET, D DELETE, other PATCH), the path AServico (and
    // "/" AParametro when given) after the base address, AJson as the body.
    // Returns "OK" or the error text (a JSON object with "errorCode",
    // "status" and "message"); AStatusCode is the HTTP status (0 when nothing
    // answered, 500 when the API has no base address). Writes the call log
    // under the resource ARecurso (no log without such a resource).
    QString RequestJson(const QString &AIdAPI, const QString &AOperacao, const QString &AServico,
                        const QString &ARecurso, const QString &Aid_integracao, const platform::net::JsonValue &AJson,
                        const QString &AParametro, int &AStatusCode, QString &AJsonRetorno, const QString &AMetodoLog,
                        TAutenticacao AAutenticacao, bool AVerificaVigencia = false, bool ADataVigente = false);

    // The next value of a sequence on this connection.
    double RetornaSequencial(const QString &sequencia);

    // The error text RequestJson returns for a failure.
    static QString errorText(int statusCode, const QString &message);
    // The answer that stands for a payment whose authorisation period ended
    // (the service forgets such links and answers 404 with no body).
    static QByteArray expiredPaymentResponse();

    // Texts with the credentials of the API, the token and the database
    // passwords replaced by "***", for everything that is shown or stored.
    QString mask(const QString &text) const;

    // How long a request may wait for its answer (30 s unless changed).
    static int requestTimeoutMs();
    static void setRequestTimeoutMs(int ms);

private:
    void writeLog(const QString &AIdAPI, const QString &ARecurso, const QString &chave, int statusCode,
                  const QString &metodoLog, const QString &jsonEnvio, const QString &resposta);

    struct Private;
    std::unique_ptr<Private> d;
};
