/*
 * Sends JSON requests to an HTTP service whose address and credentials are kept in the database,
 * and records the calls in the integration log tables. RequestJson drives the work: it reads the
 * service's row, builds and sends the request, turns the answer into "OK" or an error JSON, and
 * hands the outcome to writeLog. All database access goes through a connection of the object's
 * own, opened on first use with the login of the application's shared connection. Passwords and
 * tokens met on the way are remembered in the object, so that mask can blank them in error and log
 * texts.
 */
#include "payment/TVarnelCheckoutConn.h"

#include "connection/RolePassword.h"
#include "connection/TGlobal_Library.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/net/HttpClient.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QUrl>

using platform::data::Bind;
using platform::data::ClientDataSet;
using platform::data::Connection;
using platform::data::DatabaseError;
using platform::data::DataSet;
using platform::data::DataSetDeclaration;
using platform::data::DeclaredDataSet;
using platform::data::Query;
using platform::data::UpdateMode;
using platform::net::HttpMethod;
using platform::net::JsonValue;

namespace {

// The call log keeps the start of a long text (a real answer is a few
// kilobytes), saying how much it left out.
QString forTheLog(const QString &text)
{
    // A text of 70000 characters keeps its first 65536 and ends with a note of 4464 omitted, so
    // the result is slightly longer than the limit.
    constexpr int kKept = 64 * 1024;
    if (text.size() <= kKept)
        return text;
    return text.left(kKept) + QStringLiteral("… [%1 caracteres omitidos]").arg(text.size() - kKept);
}

// Shared by every instance in the process; a change applies to requests built after it.
int g_timeoutMs = 30000;
// Numbers the instances so that their database connections get different names.
QAtomicInt g_instances;

namespace sql {

// Trailing slashes are cut from the address because RequestJson puts its own slash before the
// path.
const QString TDadosAPI = QStringLiteral(
    "select a.id_integracao_api, a.nome, rtrim(a.url, '/') url, trim(a.usuario) usuario,"
    " trim(a.senha) senha, trim(a.token) token, a.validade_token"
    "  from zenta_mat.integracao_api a"
    " where a.id_integracao_api = :ID_INTEGRACAO_API");

// RecursoHabilitado and RetornaNomeServico.
const QString Recurso = QStringLiteral(
    "select r.stored_procedure"
    "  from zenta_mat.integracao_recurso r"
    "  join zenta_mat.integracao_api a on a.id_integracao_api = r.id_integracao_api"
    " where a.id_integracao_api = :IDIntegracaoAPI"
    "   and upper(r.nome_recurso) = upper(:NomeRecurso)"
    "   and a.url is not null");

// The resource name is compared without regard to case. If several rows match, the one with the
// lowest id comes first, and writeLog uses that one.
const QString TIntegracaoRecurso = QStringLiteral(
    "select id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure, frequencia, id_job,"
    "       resolve_automatico, ponteiro_integracao, ultima_mensagem"
    "  from zenta_mat.integracao_recurso"
    " where upper(nome_recurso) = upper(:NOME_RECURSO)"
    "   and id_integracao_api = :ID_INTEGRACAO_API"
    " order by id_integracao_recurso");

const QString TIntegracaoLog = QStringLiteral(
    "select id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao,"
    "       resolve_integracao, id_resolve_integracao"
    "  from zenta_mat.integracao_log"
    " where id_integracao_recurso = :ID_INTEGRACAO_RECURSO"
    "   and id_integracao_log = :ID_INTEGRACAO_LOG"
    "   and identificador = :IDENTIFICADOR"
    "   and chave = :CHAVE"
    "   and resolve_integracao = 1");

// Fills in the long texts of a log row that already exists; TIntegracaoLog does not select these
// three columns.
const QString LogBodies = QStringLiteral(
    "update zenta_mat.integracao_log\n"
    "   set json_envio = :json_envio, \n"
    "       json_retorno = :json_retorno, \n"
    "       mensagem_retorno = :mensagem_retorno \n"
    " where id_integracao_log = :id_integracao_log");

} // namespace sql

// Follows the locale's short date format, with the time in 24 hours. The text is assigned to
// TIMESTAMP_LOG and PONTEIRO_INTEGRACAO through setAsString.
QString timestampText(const QDateTime &moment)
{
    return moment.toString(platform::LocaleFormats::shortDateFormat() + QStringLiteral(" HH:mm:ss"));
}

// Decides by the first letter alone, in either case: "I" or "incluir" gives POST. The letter
// stands for an operation, not for an HTTP verb, so the word "POST" would give PATCH, as does an
// empty text.
HttpMethod methodOf(const QString &operacao)
{
    switch (operacao.isEmpty() ? char16_t(0) : operacao.at(0).toUpper().unicode()) {
    case u'I': return HttpMethod::Post;
    case u'U': return HttpMethod::Put;
    case u'G': return HttpMethod::Get;
    case u'D': return HttpMethod::Delete;
    default: return HttpMethod::Patch;
    }
}

// Reads the same letters as methodOf but gets its own argument, so a call can be logged under
// another word than the HTTP method it used.
QString logWord(const QString &metodo)
{
    switch (metodo.isEmpty() ? char16_t(0) : metodo.at(0).toUpper().unicode()) {
    case u'I': return QStringLiteral("INCLUSÃO");
    case u'U': return QStringLiteral("ALTERAÇÃO");
    case u'G': return QStringLiteral("CONSULTA");
    case u'D': return QStringLiteral("EXCLUSÃO");
    default: return QStringLiteral("PATCH");
    }
}

// What a status code writes to the log: situacao and resolve go to the log row, ultimaMensagem to
// the resource row. A resolve of 1 marks the call as still pending.
struct LogTexts
{
    QString situacao;
    QString ultimaMensagem;
    int resolve;
};

// 201 is concluded, 404 is pending on the client side and 503 on the server side. A code outside
// the ranges, such as 0 or 415, is logged as an unknown error and also stays pending.
LogTexts logTexts(int status)
{
    if (status >= 200 && status <= 299)
        return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), 0};
    if (status >= 300 && status <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), QStringLiteral("Integração com pendências"), 1};
    if (status >= 500 && status <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), QStringLiteral("Integração com pendências"), 1};
    return {QStringLiteral("ERRO DESCONHECIDO"), QStringLiteral("Integração com pendências"), 1};
}

} // namespace

struct TVarnelCheckoutConn::Private
{
    std::unique_ptr<Connection> connection;
    // Secrets seen by this instance, masked in every text that leaves it.
    QStringList secrets;

    void remember(const QString &secret)
    {
        // Very short values would mask ordinary words of a message.
        if (secret.size() >= 4 && !secrets.contains(secret))
            secrets << secret;
    }
};

// Only prepares the connection; nothing is opened until FDConnection is first called. The callback
// runs after connecting and sets the role and then the session's NLS parameters, so statements run
// through FDConnection find both in place.
TVarnelCheckoutConn::TVarnelCheckoutConn(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("VarnelCheckoutConn"));
    d->connection = std::make_unique<Connection>(
        QStringLiteral("VarnelCheckoutConn-%1").arg(g_instances.fetchAndAddRelaxed(1)));
    d->connection->setObjectName(QStringLiteral("FDConnection"));
    d->connection->typeMapping().setRules(TGlobal_Library::columnMapRules());
    d->connection->setAfterConnect([this](Connection &c) {
        // the role password goes apart from any statement text and is
        // overwritten once the role is set
        QByteArray rolePassword = RolePassword::read();
        c.enableRole(QStringLiteral("ZENTA_USER"), rolePassword);
        c.execute(QStringLiteral(" BEGIN ZENTA.SET_NLS_PARAMETERS; END;"));
    });
}

// Closes the connection while Private, which owns it, still exists.
TVarnelCheckoutConn::~TVarnelCheckoutConn()
{
    close();
}

// Returns the open connection, opening it on first use or again after close. The login is copied
// from the shared connection at that moment. Throws DatabaseError when there is no library
// instance or when opening fails.
Connection &TVarnelCheckoutConn::FDConnection()
{
    Connection &c = *d->connection;
    if (c.isOpen())
        return c;
    TGlobal_Library *library = TGlobal_Library::instance();
    if (!library)
        throw DatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados."));
    const Connection *shared = library->DBXConnection();
    c.setDatabaseName(shared->databaseName());
    c.setUserName(shared->userName());
    const QString password = shared->database().isValid() ? shared->database().password() : QString();
    c.setPassword(password);
    // Must come before open, since the handler below relies on mask knowing the password.
    d->remember(password);
    try {
        c.open();
    } catch (const DatabaseError &e) {
        // Thrown anew so that both message and statement are masked, while the native code is kept
        // for the caller.
        throw DatabaseError(mask(e.message()), mask(e.statement()), e.nativeCode());
    }
    return c;
}

void TVarnelCheckoutConn::close()
{
    d->connection->close();
}

// Replaces each remembered secret with three asterisks, matching case exactly. It knows only what
// has been remembered so far, so a secret must be registered before a text that may contain it is
// masked.
QString TVarnelCheckoutConn::mask(const QString &text) const
{
    QString out = text;
    for (const QString &secret : d->secrets)
        out.replace(secret, QStringLiteral("***"));
    return out;
}

int TVarnelCheckoutConn::requestTimeoutMs()
{
    return g_timeoutMs;
}

void TVarnelCheckoutConn::setRequestTimeoutMs(int ms)
{
    g_timeoutMs = ms;
}

// Takes the next value of an Oracle sequence; each call uses up a number. Any failure, a lost
// connection included, is reported with the same message that the sequence does not exist.
double TVarnelCheckoutConn::RetornaSequencial(const QString &sequencia)
{
    const QString nome = sequencia.trimmed();
    try {
        Query q(&FDConnection());
        // The name becomes part of the statement because an identifier cannot be passed as a bind
        // parameter.
        q.setSql(QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.open();
        if (q.isEmpty())
            throw DatabaseError(QString());
        return q.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (...) {
        throw DatabaseError(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

// True when the resource is registered for the service, in any letter case, and the service has an
// address.
bool TVarnelCheckoutConn::RecursoHabilitado(const QString &AIdAPI, const QString &ANomeRecurso)
{
    Query q(&FDConnection());
    q.setSql(sql::Recurso);
    q.paramByName(QStringLiteral("IDIntegracaoAPI")).setAsString(AIdAPI);
    q.paramByName(QStringLiteral("NomeRecurso")).setAsString(ANomeRecurso);
    q.open();
    return !q.isEmpty();
}

// Gives the name stored in STORED_PROCEDURE. When the resource is not registered or its service
// has no address, the name passed in comes back unchanged.
QString TVarnelCheckoutConn::RetornaNomeServico(const QString &AIdAPI, const QString &ANomeRecurso)
{
    Query q(&FDConnection());
    q.setSql(sql::Recurso);
    q.paramByName(QStringLiteral("IDIntegracaoAPI")).setAsString(AIdAPI);
    q.paramByName(QStringLiteral("NomeRecurso")).setAsString(ANomeRecurso);
    q.open();
    if (q.isEmpty())
        return ANomeRecurso;
    return q.fieldByName(QStringLiteral("STORED_PROCEDURE")).asString();
}

// Builds the error as JSON, with the code as text: 500 with message "x" gives errorCode "500",
// status "Erro" and message "x". Going through JsonValue keeps quotes or line breaks in the
// message from breaking the JSON.
QString TVarnelCheckoutConn::errorText(int statusCode, const QString &message)
{
    return QString::fromUtf8(JsonValue::object()
                                 .add(QStringLiteral("errorCode"), JsonValue::string(QString::number(statusCode)))
                                 .add(QStringLiteral("status"), JsonValue::string(QStringLiteral("Erro")))
                                 .add(QStringLiteral("message"), JsonValue::string(message))
                                 .toJson());
}

QByteArray TVarnelCheckoutConn::expiredPaymentResponse()
{
    const QString now = platform::Clock::now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
    const auto text = [](const char *s) { return JsonValue::string(QString::fromUtf8(s)); };
    JsonValue payment = JsonValue::object();
    payment.add(QStringLiteral("$id"), text("3"))
        .add(QStringLiteral("price"), text("0"))
        .add(QStringLiteral("numberOfPayments"), text("1"))
        .add(QStringLiteral("createdDate"), JsonValue::string(now))
        .add(QStringLiteral("status"), text("EXPIRED"));
    JsonValue order = JsonValue::object();
    order.add(QStringLiteral("id"), text("2"))
        .add(QStringLiteral("orderNumber"), text(""))
        .add(QStringLiteral("createdDate"), JsonValue::string(now))
        .add(QStringLiteral("payment"), payment);
    JsonValue response = JsonValue::object();
    response.add(QStringLiteral("id"), text("1"))
        .add(QStringLiteral("productId"), text(""))
        .add(QStringLiteral("createdDate"), JsonValue::string(now))
        .add(QStringLiteral("orders"), JsonValue::array().append(order));
    return response.toJson();
}

// Returns "OK" or an error JSON, and gives the status code and answer body through the reference
// parameters. Failures of the HTTP call come back as text, but a database error while reading the
// service's row is thrown. AOperacao picks the HTTP method, while AMetodoLog only picks the word
// in the log.
QString TVarnelCheckoutConn::RequestJson(const QString &AIdAPI, const QString &AOperacao, const QString &AServico,
                                         const QString &ARecurso, const QString &Aid_integracao, const JsonValue &AJson,
                                         const QString &AParametro, int &AStatusCode, QString &AJsonRetorno,
                                         const QString &AMetodoLog, TAutenticacao AAutenticacao, bool AVerificaVigencia,
                                         bool ADataVigente)
{
    AJsonRetorno.clear();
    AStatusCode = 0;
    QString result = QStringLiteral("OK");
    // Any value other than an object or array is sent as an empty object, so the body is never
    // blank, not even for a GET.
    const QByteArray body = AJson.isObject() || AJson.isArray() ? AJson.toJson() : QByteArrayLiteral("{}");
    QString logResponse;

    Query api(&FDConnection());
    api.setSql(sql::TDadosAPI);
    api.paramByName(QStringLiteral("ID_INTEGRACAO_API")).setAsString(AIdAPI);
    api.open();
    const QString baseUrl = api.isEmpty() ? QString() : api.fieldByName(QStringLiteral("URL")).asString();
    // Covers both a missing service row and an empty address. Nothing is sent; the code 500 is set
    // here, so the log shows the call as pending on the server side.
    if (baseUrl.isEmpty()) {
        AStatusCode = 500;
        result = errorText(AStatusCode, QStringLiteral("URL API não informado."));
        AJsonRetorno = result;
        logResponse = result;
    } else {
        platform::net::HttpRequest request;
        const QString usuario = api.fieldByName(QStringLiteral("USUARIO")).asString();
        const QString senha = api.fieldByName(QStringLiteral("SENHA")).asString();
        const QString token = api.fieldByName(QStringLiteral("TOKEN")).asString();
        // Remembered before sending, so that an answer echoing a credential is masked in the error
        // and log texts.
        d->remember(usuario);
        d->remember(senha);
        d->remember(token);
        request.authorization = AAutenticacao == TAutenticacao::BASIC
                                    ? platform::net::HttpAuthorization::basic(usuario, senha)
                                    : platform::net::HttpAuthorization::bearer(token);
        request.method = methodOf(AOperacao);
        request.body = body;
        request.timeoutMs = g_timeoutMs;
        request.waitingFor = QStringLiteral("Aguardando o serviço de pagamento…");
        // Service "links" with parameter "42" gives links/42; without a parameter there is no
        // trailing slash.
        const QString path = AParametro.isEmpty() ? AServico : AServico + u'/' + AParametro;
        request.url = QUrl(baseUrl + u'/' + path);

        const platform::net::HttpResponse response = platform::net::send(request);
        AStatusCode = response.statusCode;
        AJsonRetorno = QString::fromUtf8(response.body);

        QString failure;
        if (!response.answered) {
            // No answer at all: say why (refused, dropped, timed out, TLS).
            failure = QStringLiteral("Erro ao executar ") + response.networkError;
        } else if (AStatusCode >= 300) {
            // With the validity check asked for and the date no longer valid, a 404 with a blank
            // body means an expired payment. The call then returns "OK" with the built answer, but
            // AStatusCode remains 404 and the log still shows it as pending. A 404 that carries a
            // body is an ordinary failure.
            if (AVerificaVigencia && AStatusCode == 404 && response.body.trimmed().isEmpty() && !ADataVigente) {
                AJsonRetorno = QString::fromUtf8(expiredPaymentResponse());
            } else {
                failure = QStringLiteral("Erro ao executar ") + mask(AJsonRetorno);
            }
        }
        // On success the log gets the body the service really sent, so for an expired payment it
        // is blank and not the built answer. On failure it gets the same error JSON that is
        // returned.
        if (failure.isEmpty()) {
            logResponse = mask(QString::fromUtf8(response.body));
        } else {
            result = errorText(AStatusCode, failure);
            logResponse = result;
        }
    }
    api.close();

    writeLog(AIdAPI, ARecurso, Aid_integracao, AStatusCode, AMetodoLog, QString::fromUtf8(body), logResponse);
    return result;
}

// Writes in three steps: the log row, then its long texts, then the resource's last run and
// message. An exception in one step skips those after it, so the resource is updated only once the
// log row and its texts have gone through.
void TVarnelCheckoutConn::writeLog(const QString &AIdAPI, const QString &ARecurso, const QString &chave,
                                   int statusCode, const QString &metodoLog, const QString &jsonEnvio,
                                   const QString &resposta)
{
    if (ARecurso.trimmed().isEmpty())
        return; // no resource, no log (the token request)
    // Both cached queries apply their change after every post.
    const auto cached = [](const char *name, const QString &sql, const char *table, const char *key) {
        DataSetDeclaration decl;
        decl.name = QString::fromLatin1(name);
        decl.sql = sql;
        decl.table = QString::fromLatin1(table);
        decl.updateMode = UpdateMode::WhereKeyOnly;
        decl.readOnly = false;
        decl.keyFields = {QString::fromLatin1(key)};
        return decl;
    };
    // Parent of both data sets, which are freed with it on return; the references below must not
    // outlive this function.
    QObject owner;
    const DeclaredDataSet recurso = platform::data::declare(
        &owner, cached("IntegracaoRecurso", sql::TIntegracaoRecurso, "zenta_mat.integracao_recurso", "ID_INTEGRACAO_RECURSO"),
        &FDConnection());
    const DeclaredDataSet log = platform::data::declare(
        &owner, cached("IntegracaoLog", sql::TIntegracaoLog, "zenta_mat.integracao_log", "ID_INTEGRACAO_LOG"), &FDConnection());
    ClientDataSet &TIntegracaoRecurso = *recurso.dataSet;
    ClientDataSet &TIntegracaoLog = *log.dataSet;
    for (ClientDataSet *ds : {&TIntegracaoRecurso, &TIntegracaoLog})
        ds->AfterPost = [](DataSet &d) { static_cast<ClientDataSet &>(d).applyUpdates(-1); };
    try {
        TIntegracaoRecurso.paramByName(QStringLiteral("NOME_RECURSO")).setAsString(ARecurso);
        TIntegracaoRecurso.paramByName(QStringLiteral("ID_INTEGRACAO_API")).setAsString(AIdAPI);
        TIntegracaoRecurso.open();
        // A resource not registered for this service leaves no log entry.
        if (TIntegracaoRecurso.isEmpty()) {
            TIntegracaoRecurso.close();
            return;
        }
        const QVariant idRecurso = TIntegracaoRecurso.fieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO")).value();
        const LogTexts texts = logTexts(statusCode);
        const QString agora = timestampText(platform::Clock::now());

        // The number is drawn first and also used as the query's key. No stored row has it yet, so
        // the data set opens empty, ready for the append.
        const double idLog = RetornaSequencial(QStringLiteral("zenta_mat.sq_integracao_log"));
        TIntegracaoLog.paramByName(QStringLiteral("ID_INTEGRACAO_LOG")).setAsFloat(idLog);
        TIntegracaoLog.open();
        TIntegracaoLog.append();
        TIntegracaoLog.fieldByName(QStringLiteral("ID_INTEGRACAO_LOG")).setValue(idLog);
        TIntegracaoLog.fieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO")).setValue(idRecurso);
        TIntegracaoLog.fieldByName(QStringLiteral("TIMESTAMP_LOG")).setAsString(agora);
        TIntegracaoLog.fieldByName(QStringLiteral("IDENTIFICADOR")).setAsString(logWord(metodoLog));
        TIntegracaoLog.fieldByName(QStringLiteral("CHAVE")).setAsString(chave);
        TIntegracaoLog.fieldByName(QStringLiteral("SITUACAO")).setAsString(texts.situacao);
        TIntegracaoLog.fieldByName(QStringLiteral("RESOLVE_INTEGRACAO")).setValue(texts.resolve);
        // Posting applies the insert at once through AfterPost. The update that follows finds the
        // row by its id and would change nothing without it.
        TIntegracaoLog.post();

        // The request body is masked here, whereas the service's answer was already masked in
        // RequestJson. Each text is shortened only after masking, so that the cut cannot split a
        // secret and leave part of it unrecognised.
        FDConnection().execute(sql::LogBodies, {Bind{QStringLiteral("json_envio"), forTheLog(mask(jsonEnvio))},
                                                Bind{QStringLiteral("json_retorno"), forTheLog(resposta)},
                                                Bind{QStringLiteral("mensagem_retorno"), forTheLog(resposta)},
                                                Bind{QStringLiteral("id_integracao_log"), idLog}});

        TIntegracaoRecurso.edit();
        // The same moment as TIMESTAMP_LOG, which ties the resource's pointer to the log row just
        // written.
        TIntegracaoRecurso.fieldByName(QStringLiteral("PONTEIRO_INTEGRACAO")).setAsString(agora);
        TIntegracaoRecurso.fieldByName(QStringLiteral("ULTIMA_MENSAGEM")).setAsString(texts.ultimaMensagem);
        TIntegracaoRecurso.post();
    } catch (...) {
        // The log never changes the outcome of the call it records.
    }
    TIntegracaoLog.close();
    TIntegracaoRecurso.close();
}
