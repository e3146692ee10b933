#include "platform/data/Connection.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/OracleDialect.h"
#include "platform/data/PostgresLiterals.h"

#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

namespace platform::data {

namespace {

const QString kPostgresDriver = QStringLiteral("QPSQL");
const QString kOracleDriver = QStringLiteral("QOCI");

// The parts of a PostgreSQL server name (URI or libpq key=value text).
struct PostgresTarget
{
    QString host;
    int port = -1;
    QString dbname;
    QList<std::pair<QString, QString>> options; // other libpq keywords
};

// Keywords a server name may not set: the host's parameters name the user
// and the password.
bool isCredential(const QString &key)
{
    return key == u"user" || key == u"password";
}

// Both parsers deliver their pairs here. The key must be plain letters and underscores because
// configureDriver later writes it unquoted into the option text. A repeated host, port or dbname
// overwrites the earlier one, while other keywords are appended in order. User and password are
// dropped without an error.
void assignKeyword(PostgresTarget &t, const QString &key, const QString &value)
{
    const QString k = key.trimmed().toLower();
    static const QRegularExpression keyword(QStringLiteral("^[a-z_]+$"));
    if (!keyword.match(k).hasMatch())
        throw DatabaseError(QStringLiteral("Parâmetro de conexão inválido: \"%1\".").arg(key.left(40)));
    // A port that is not a number becomes 0 through toInt, and configureDriver then leaves the
    // driver's port alone.
    if (k == u"host")
        t.host = value;
    else if (k == u"port")
        t.port = value.toInt();
    else if (k == u"dbname")
        t.dbname = value;
    else if (!isCredential(k))
        t.options.append({k, value});
}

// libpq key=value text: values may be single-quoted with backslash escapes.
PostgresTarget parseKeywordValue(const QString &text)
{
    // For example, "host=db port = 5433 options='-c a=b'" gives host "db", port 5433 and one
    // option whose value is "-c a=b": blanks around the "=" are skipped, and the quotes let a
    // value hold blanks and a further "=".
    PostgresTarget t;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        while (i < n && text[i] != u'=' && !text[i].isSpace())
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n || text[i] != u'=')
            throw DatabaseError(QStringLiteral("Parâmetro de conexão sem valor: \"%1\".").arg(key.left(40)));
        ++i;
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == u'\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'\'') {
                    closed = true;
                    ++i;
                    break;
                }
                // The backslash is dropped and the character after it taken as it is, so 'it\'s'
                // yields it's and the inner quote does not close the value. A backslash that ends
                // the text has nothing to escape; it is kept, and the value then fails as
                // unclosed.
                if (text[i] == u'\\' && i + 1 < n)
                    ++i;
                value += text[i++];
            }
            if (!closed)
                throw DatabaseError(QStringLiteral("Valor sem aspa final no parâmetro de conexão \"%1\".").arg(key.left(40)));
        } else {
            while (i < n && !text[i].isSpace())
                value += text[i++];
        }
        assignKeyword(t, key, value);
    }
    return t;
}

PostgresTarget parseUri(const QString &text)
{
    PostgresTarget t;
    const QUrl url(text);
    if (!url.isValid())
        throw DatabaseError(QStringLiteral("Endereço do banco de dados inválido."));
    t.host = url.host();
    t.port = url.port(-1);
    // The path comes with its leading slash, "/sales", which is not part of the database name.
    t.dbname = url.path().mid(1);
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        assignKeyword(t, key, value);
    return t;
}

// dialectFor and parsePostgresTarget share this test, so a name taken for PostgreSQL because it is
// a URI is also parsed as one.
bool isPostgresUri(const QString &s)
{
    return s.startsWith(u"postgresql://", Qt::CaseInsensitive) || s.startsWith(u"postgres://", Qt::CaseInsensitive);
}

PostgresTarget parsePostgresTarget(const QString &serverName)
{
    const QString s = serverName.trimmed();
    return isPostgresUri(s) ? parseUri(s) : parseKeywordValue(s);
}

// A libpq keyword value in quotes: nothing inside can end it or start
// another keyword.
QString libpqQuoted(QString value)
{
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash added
    // for a quote would itself be doubled and the quote would end the value. With this order a'b
    // becomes 'a\'b'.
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

// Settings every PostgreSQL connection gets unless the server name gives
// them: a finite wait for a server that accepts and never answers, and
// keep-alives so that a dead peer is noticed.
const std::pair<const char *, const char *> kPostgresDefaults[] = {
    {"connect_timeout", "10"},
    {"keepalives", "1"},
    {"keepalives_idle", "60"},
    {"keepalives_interval", "10"},
    {"keepalives_count", "3"},
    {"application_name", "telemarketing"},
};

// The database's own message without the driver's decorations
// ("ERROR:  text\nCONTEXT: ...(SQLSTATE)").
QString cleanMessage(const QSqlError &error)
{
    // The server's own text is preferred; the driver's text and then the combined text stand in
    // when it is empty. The result can still be empty, so callers supply a message of their own.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    text.remove(severity);
    // Cutting to the first line comes before the SQLSTATE is removed, because that pattern matches
    // only at the end of the text: "ERROR:  duplicate key (23505)" ends as "duplicate key".
    const qsizetype lineEnd = text.indexOf(u'\n');
    if (lineEnd >= 0)
        text.truncate(lineEnd);
    static const QRegularExpression sqlState(QStringLiteral("\\([0-9A-Z]{5}\\)$"));
    text.remove(sqlState);
    return text.trimmed();
}

// Gives the libpq connection under the Qt driver, or null when the driver is another one. The
// pointer still belongs to the driver: it must not be finished here, nor kept past a close.
PGconn *postgresHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // the driver's metatype names the struct behind the typedef
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds the pointer itself, so constData is the address of a PGconn pointer and
    // needs one more dereference.
    return *static_cast<PGconn *const *>(handle.constData());
}

// Oracle's codes for a connection that is gone.
bool isOracleConnectionLoss(const QString &nativeCode)
{
    static const QStringList codes = {QStringLiteral("3113"), QStringLiteral("3114"), QStringLiteral("3135"),
                                      QStringLiteral("28"), QStringLiteral("1012"), QStringLiteral("12537")};
    QString code = nativeCode.trimmed();
    code.remove(QStringLiteral("ORA-"));
    // The list holds codes without leading zeros, so "ORA-00028" is reduced to "28" before the
    // lookup.
    while (code.startsWith(u'0'))
        code.remove(0, 1);
    return codes.contains(code);
}

void overwrite(QByteArray &secret)
{
    if (secret.isEmpty())
        return;
    // Writing through a volatile pointer keeps the compiler from dropping the zeroing as a dead
    // store ahead of clear(). data() detaches a shared buffer first, so the wipe reaches only the
    // copy this object holds.
    volatile char *p = secret.data();
    for (qsizetype i = 0; i < secret.size(); ++i)
        p[i] = 0;
    secret.clear();
}

void overwrite(QString &secret)
{
    if (secret.isEmpty())
        return;
    volatile char16_t *p = reinterpret_cast<char16_t *>(secret.data());
    for (qsizetype i = 0; i < secret.size(); ++i)
        p[i] = 0;
    secret.clear();
}

// Applied for both dialects, so an empty text also arrives as NULL in PostgreSQL and the same
// statement behaves alike on either server. Values of other types pass unchanged.
QVariant bindValue(const QVariant &value)
{
    // Oracle stores the empty text as NULL.
    if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return value;
}

// Names match without regard to case and the first match wins. The pointer leads into the caller's
// list and is valid only as long as that list is unchanged.
const Bind *findBind(const Binds &binds, const QString &name)
{
    for (const Bind &b : binds) {
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

Connection::StatementHook &statementHook()
{
    static Connection::StatementHook hook;
    return hook;
}

} // namespace

void Connection::setBeforeStatement(StatementHook hook)
{
    statementHook() = std::move(hook);
}

void Connection::beforeStatement(const QString &sql) const
{
    if (const StatementHook &hook = statementHook())
        hook(*this, sql);
}

void Connection::noteLoss() const
{
    if (m_lossReported)
        return;
    m_lossReported = true;
    Q_EMIT const_cast<Connection *>(this)->lost();
}

void Connection::reopenIfLost(const QString &sql) const
{
    if (!isLost())
        return;
    noteLoss();
    // what a transaction had written went with the server's session: its
    // owner learns it from this statement and rolls back
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("Conexão com o banco de dados perdida."), describeForError(sql));
    // opening is no change of what the module holds, only of the link to it
    auto *self = const_cast<Connection *>(this);
    try {
        self->open();
    } catch (const DatabaseError &e) {
        // still lost: the next statement tries again
        self->m_wasOpened = true;
        m_lostByError = true;
        throw DatabaseError(QStringLiteral("Conexão com o banco de dados perdida: %1").arg(e.message()),
                            describeForError(sql), e.nativeCode());
    }
}

Connection::Connection(const QString &connectionName, QObject *parent)
    : QObject(parent)
    , m_connectionName(connectionName)
{
}

Connection::~Connection()
{
    close();
}

// The dialect is worked out here, once per name. A connection already open keeps the driver it was
// opened with, so close it before changing the name.
void Connection::setDatabaseName(const QString &serverName)
{
    m_serverName = serverName;
    m_dialect = dialectFor(serverName);
}

Dialect Connection::dialectFor(const QString &serverName)
{
    // A libpq key=value text starts with a keyword and "="; an Oracle connect
    // descriptor starts with "(" and holds "=" too.
    static const QRegularExpression keywordValue(QStringLiteral("^[A-Za-z_]+\\s*="));
    const QString s = serverName.trimmed();
    if (isPostgresUri(s) || keywordValue.match(s).hasMatch())
        return Dialect::PostgreSQL;
    return Dialect::Oracle;
}

QSqlDatabase Connection::database() const
{
    // The false stops Qt from opening a closed connection as a side effect of the lookup; opening
    // must go through open(), which sets the state flags and runs the hook.
    return QSqlDatabase::database(m_connectionName, false);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && database().isOpen() && !isLost();
}

// Lost means opened successfully and not closed through close() since. An error that showed the
// loss keeps the answer true until close() resets it. PQstatus reports only what libpq has already
// noticed, without asking the server; for Oracle there is no such handle, so the recorded error is
// the main sign.
bool Connection::isLost() const
{
    if (!m_wasOpened)
        return false;
    if (m_lostByError)
        return true;
    if (!QSqlDatabase::contains(m_connectionName) || !database().isOpen())
        return true;
    if (PGconn *pg = postgresHandle(database()))
        return PQstatus(pg) == CONNECTION_BAD;
    return false;
}

bool Connection::reconnectIfLost()
{
    if (isLost() && !m_inTransaction)
        reopenIfLost(QString());
    return isOpen();
}

namespace {

// libpq reads most connection keywords from an environment variable as well
// (PGAPPNAME for application_name, PGOPTIONS for options, ...): the name of
// that variable, empty when the keyword has none.
QByteArray libpqEnvironmentVariable(const QString &keyword)
{
    QByteArray name;
    // libpq allocates this table and may return null, which the loop condition covers. The
    // variable's name is copied into the QByteArray before the table is freed.
    PQconninfoOption *defaults = PQconndefaults();
    for (PQconninfoOption *o = defaults; o && o->keyword; ++o) {
        if (keyword == QLatin1String(o->keyword)) {
            name = o->envvar ? QByteArray(o->envvar) : QByteArray();
            break;
        }
    }
    PQconninfoFree(defaults);
    return name;
}

// Environment variables set for the moment of a connect, then put back.
class ScopedEnvironment
{
public:
    explicit ScopedEnvironment(const QList<QPair<QByteArray, QString>> &values)
    {
        for (const auto &[name, value] : values) {
            // The old value is read before it is replaced. wasSet is stored separately because
            // qgetenv returns an empty array both for an unset variable and for an empty one, and
            // the destructor must tell them apart.
            m_saved.append({name, qgetenv(name.constData()), qEnvironmentVariableIsSet(name.constData())});
            qputenv(name.constData(), value.toUtf8());
        }
    }
    ~ScopedEnvironment()
    {
        for (const Saved &s : m_saved) {
            if (s.wasSet)
                qputenv(s.name.constData(), s.value);
            else
                qunsetenv(s.name.constData());
        }
    }

private:
    struct Saved
    {
        QByteArray name, value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

} // namespace

// Fills in the driver settings without connecting, and returns the variables that open() must set
// around the connect. A malformed server name throws from here.
QList<QPair<QByteArray, QString>> Connection::configureDriver(QSqlDatabase &db) const
{
    QList<QPair<QByteArray, QString>> viaEnvironment;
    if (m_dialect == Dialect::PostgreSQL) {
        const PostgresTarget t = parsePostgresTarget(m_serverName);
        db.setHostName(t.host);
        if (t.port > 0)
            db.setPort(t.port);
        db.setDatabaseName(t.dbname);
        db.setUserName(m_userName);
        db.setPassword(m_password);
        // Every value goes in quotes, so none can bring in another keyword.
        // The driver turns every ';' of its option text into a blank, so a
        // value holding one goes to libpq through the keyword's environment
        // variable instead, for the moment of the connect.
        QStringList options;
        for (const auto &[key, value] : t.options) {
            if (value.contains(u';')) {
                const QByteArray variable = libpqEnvironmentVariable(key);
                if (variable.isEmpty())
                    throw DatabaseError(QStringLiteral("O valor de %1 no nome do servidor não pode conter ';'.").arg(key));
                viaEnvironment.append({variable, value});
                continue;
            }
            options << key + u'=' + libpqQuoted(value);
        }
        // The check looks at the parsed options, not at the text built so far, so it also sees
        // values sent through the environment. A default written for such a keyword would override
        // its variable, since libpq prefers the connection text. With "connect_timeout=3" in the
        // name, the 10 is left out.
        for (const auto &[key, value] : kPostgresDefaults) {
            const QString k = QString::fromLatin1(key);
            if (std::none_of(t.options.cbegin(), t.options.cend(), [&](const auto &o) { return o.first == k; }))
                options << k + u'=' + QString::fromLatin1(value);
        }
        db.setConnectOptions(options.join(u';'));
    } else {
        db.setDatabaseName(m_serverName);
        db.setUserName(m_userName);
        db.setPassword(m_password);
    }
    return viaEnvironment;
}

void Connection::open()
{
    close();
    // an empty name would otherwise be taken for an Oracle service and end
    // in the missing Oracle driver
    if (m_serverName.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("O nome do servidor do banco de dados (SERVER NAME) não foi informado."));
    if (m_userName.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("O usuário do banco de dados (USER NAME) não foi informado."));
    const QString driver = m_dialect == Dialect::PostgreSQL ? kPostgresDriver : kOracleDriver;
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        throw DatabaseError(
            QStringLiteral("O driver de banco de dados %1 não está disponível nesta instalação.").arg(driver));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_connectionName);
        QList<QPair<QByteArray, QString>> viaEnvironment;
        try {
            viaEnvironment = configureDriver(db);
        } catch (...) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw;
        }
        bool opened;
        {
            const ScopedEnvironment environment(viaEnvironment);
            opened = db.open();
        }
        if (!opened) {
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            QString message = cleanMessage(error);
            if (message.contains(QStringLiteral("timeout expired"))) {
                message = QStringLiteral("O servidor do banco de dados não respondeu a tempo (conexão abandonada "
                                         "depois de connect_timeout segundos).");
            }
            if (message.isEmpty())
                message = QStringLiteral("Não foi possível conectar ao banco de dados.");
            throw DatabaseError(message, {}, error.nativeErrorCode());
        }
    }
    m_wasOpened = true;
    if (m_dialect == Dialect::PostgreSQL) {
        // The module's statements are short: PostgreSQL's JIT compilation of
        // one that the planner thinks expensive (a working table just
        // analysed, a large join) costs far more than running it, and comes
        // and goes with the table statistics. Oracle compiles nothing.
        try {
            execPlain(QStringLiteral("SET jit = off"));
        } catch (...) {
            close();
            throw;
        }
    }
    if (m_afterConnect) {
        try {
            m_afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
    m_lossReported = false;
    Q_EMIT opened();
}

QVariant Connection::sessionValue(const QString &key, const std::function<QVariant()> &read) const
{
    const auto kept = m_sessionValues.constFind(key);
    if (kept != m_sessionValues.cend())
        return *kept;
    const QVariant value = read();
    m_sessionValues.insert(key, value);
    return value;
}

void Connection::close()
{
    m_sessionValues.clear();
    m_wasOpened = false; // closed on purpose: not lost
    m_lostByError = false;
    m_inTransaction = false;
    m_savepointDepth = 0;
    forgetSavepoints();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = database();
        const bool wasOpen = db.isOpen();
        db.close();
        if (wasOpen)
            Q_EMIT closed();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

DatabaseError Connection::errorOf(const QSqlError &error, const QString &statement) const
{
    QString message = cleanMessage(error);
    // PostgreSQL: the connection's state, or the server's word that it ends
    // the session (class 57P: terminated by the administrator, shutdown) or
    // that the link failed (class 08).
    const QString state = error.nativeErrorCode();
    if (m_dialect == Dialect::PostgreSQL ? state.startsWith(QStringLiteral("57P")) || state.startsWith(QStringLiteral("08"))
                                         : isOracleConnectionLoss(state))
        m_lostByError = m_wasOpened;
    const bool lost = isLost();
    if (lost) {
        noteLoss();
        message = message.isEmpty() ? QStringLiteral("Conexão com o banco de dados perdida.")
                                    : QStringLiteral("Conexão com o banco de dados perdida: %1").arg(message);
    } else if (message.isEmpty()) {
        message = QStringLiteral("O banco de dados recusou o comando sem dizer o motivo.");
    }
    return DatabaseError(message, describeForError(statement), error.nativeErrorCode());
}

QString Connection::describeForError(const QString &sql)
{
    static const QRegularExpression secret(QStringLiteral("\\bIDENTIFIED\\s+BY\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // A text with this clause holds a password in the clear, so the whole statement is replaced by
    // a fixed one before it can reach an error message.
    if (sql.contains(secret))
        return QStringLiteral("SET ROLE … IDENTIFIED BY ***");
    return sql;
}

QSqlQuery Connection::execute(const QString &sql, const Binds &binds, bool forwardOnly) const
{
    reopenIfLost(sql);
    if (!isOpen()) {
        throw DatabaseError(isLost() ? QStringLiteral("Conexão com o banco de dados perdida.")
                                     : QStringLiteral("Conexão com o banco de dados não está aberta."),
                            describeForError(sql));
    }
    QSqlDatabase db = database();

    auto valuesOf = [&](const QStringList &names) {
        QList<QVariant> values;
        for (const QString &name : names) {
            const Bind *b = findBind(binds, name);
            if (!b)
                throw DatabaseError(QStringLiteral("Parâmetro :%1 não informado.").arg(name), describeForError(sql));
            values << bindValue(b->value);
        }
        return values;
    };
    auto fail = [&](const QSqlQuery &query) { throw errorOf(query.lastError(), sql); };

    if (m_dialect == Dialect::Oracle) {
        // QOCI binds by name on the server.
        QSqlQuery query(db);
        query.setForwardOnly(forwardOnly);
        const QStringList names = OracleDialect::bindNames(sql);
        sendPendingSavepoints();
        beforeStatement(sql);
        ++m_statementsSent;
        if (names.isEmpty()) {
            if (!query.exec(sql))
                fail(query);
            return query;
        }
        if (!query.prepare(sql))
            fail(query);
        const QList<QVariant> values = valuesOf(names);
        for (qsizetype i = 0; i < names.size(); ++i)
            query.bindValue(u':' + names[i], values[i]);
        if (!query.exec())
            fail(query);
        return query;
    }

    if (std::optional<RoleSwitch> role = OracleDialect::roleSwitch(sql)) {
        // The password stays here: the role switch answers the server's challenge.
        QByteArray password = role->password.toUtf8();
        overwrite(role->password);
        enableRole(role->role, password);
        return QSqlQuery(db);
    }
    QSqlQuery last(db);
    for (const AdaptedStatement &statement : OracleDialect::toPostgres(sql)) {
        QSqlQuery query(db);
        query.setForwardOnly(forwardOnly);
        const QString text = statement.bindNames.isEmpty()
                                 ? statement.text
                                 : PostgresLiterals::inlineBinds(statement.text, valuesOf(statement.bindNames));
        sendPendingSavepoints();
        beforeStatement(statement.text);
        ++m_statementsSent;
        if (!query.exec(text))
            fail(query);
        last = std::move(query);
    }
    return last;
}

void Connection::executeBatch(const QString &sql, const Binds &binds) const
{
    if (m_dialect != Dialect::Oracle)
        throw DatabaseError(QStringLiteral("Execução em lote só existe no Oracle; use um vetor com UNNEST."), sql);
    reopenIfLost(sql);
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta."), describeForError(sql));
    qsizetype rows = -1;
    for (const Bind &b : binds) {
        if (b.value.metaType().id() == QMetaType::QVariantList) {
            const qsizetype n = b.value.toList().size();
            if (rows >= 0 && n != rows)
                throw DatabaseError(QStringLiteral("Listas de tamanhos diferentes na execução em lote."), sql);
            rows = n;
        }
    }
    if (rows <= 0)
        return;
    QSqlQuery query(database());
    if (!query.prepare(sql))
        throw errorOf(query.lastError(), sql);
    for (const QString &name : OracleDialect::bindNames(sql)) {
        const Bind *b = findBind(binds, name);
        if (!b)
            throw DatabaseError(QStringLiteral("Parâmetro :%1 não informado.").arg(name), describeForError(sql));
        QVariantList column;
        if (b->value.metaType().id() == QMetaType::QVariantList) {
            for (const QVariant &v : b->value.toList())
                column << bindValue(v);
        } else {
            column.fill(bindValue(b->value), rows);
        }
        query.bindValue(u':' + name, column);
    }
    sendPendingSavepoints();
    beforeStatement(sql);
    m_statementsSent += quint64(rows);
    if (!query.execBatch())
        throw errorOf(query.lastError(), sql);
}

void Connection::startTransaction()
{
    QSqlDatabase db = database();
    ++m_statementsSent;
    if (!db.transaction())
        throw errorOf(db.lastError(), QStringLiteral("START TRANSACTION"));
    m_inTransaction = true;
}

void Connection::startReadCommittedTransaction()
{
    if (m_dialect == Dialect::PostgreSQL) {
        // the driver keeps no state of its own about the transaction: its
        // COMMIT and ROLLBACK end this one as they would end its own BEGIN
        execPlain(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"));
        m_inTransaction = true;
        return;
    }
    startTransaction();
    try {
        execPlain(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    } catch (...) {
        try {
            rollback();
        } catch (...) {
        }
        throw;
    }
}

void Connection::commit()
{
    QSqlDatabase db = database();
    m_inTransaction = false;
    m_savepointDepth = 0;
    forgetSavepoints();
    beforeStatement(QStringLiteral("COMMIT"));
    ++m_statementsSent;
    if (!db.commit())
        throw errorOf(db.lastError(), QStringLiteral("COMMIT"));
}

void Connection::rollback()
{
    QSqlDatabase db = database();
    m_inTransaction = false;
    m_savepointDepth = 0;
    forgetSavepoints();
    ++m_statementsSent;
    if (!db.rollback())
        throw errorOf(db.lastError(), QStringLiteral("ROLLBACK"));
}

void Connection::execPlain(const QString &sql) const
{
    QSqlQuery q(database());
    ++m_statementsSent;
    if (!q.exec(sql))
        throw errorOf(q.lastError(), sql);
}

void Connection::savepoint(const QString &name)
{
    m_pendingSavepoints.removeAll(name);
    m_savepointOnServer.remove(name);
    m_pendingSavepoints << name;
}

void Connection::sendPendingSavepoints() const
{
    if (m_pendingSavepoints.isEmpty())
        return;
    // every guard waiting stands for the state of this moment: one savepoint
    // on the server serves them all. Its name is new in the transaction, so
    // that rolling back to it never reaches a later savepoint of the same
    // guard depth.
    const QString onServer = QStringLiteral("TM_SP_%1").arg(m_savepointsOnServer + 1);
    execPlain(QStringLiteral("SAVEPOINT ") + onServer);
    ++m_savepointsOnServer;
    for (const QString &name : std::as_const(m_pendingSavepoints))
        m_savepointOnServer.insert(name, onServer);
    m_pendingSavepoints.clear();
}

void Connection::forgetSavepoints()
{
    m_pendingSavepoints.clear();
    m_savepointOnServer.clear();
    m_savepointsOnServer = 0;
}

void Connection::rollbackToSavepoint(const QString &name)
{
    // nothing was sent since a savepoint still waiting: nothing to undo
    if (m_pendingSavepoints.removeAll(name) > 0)
        return;
    const auto onServer = m_savepointOnServer.constFind(name);
    execPlain(QStringLiteral("ROLLBACK TO SAVEPOINT ") + (onServer != m_savepointOnServer.cend() ? *onServer : name));
}

void Connection::releaseSavepoint(const QString &name)
{
    m_pendingSavepoints.removeAll(name);
    // Released with the transaction, on both databases: a round trip saved
    // for every nested guard that ends well. The names stay right: a guard
    // at depth k rolls back to the latest savepoint of its depth's name,
    // which is its own (any later one of that name belonged to a guard that
    // has ended).
}

// Gives TM_SP_1, TM_SP_2 and so on. commit, rollback and close restart the count but
// releaseSavepoint does not, so a released name is not handed out again within the same
// transaction.
QString Connection::nextSavepointName()
{
    return QStringLiteral("TM_SP_%1").arg(++m_savepointDepth);
}

void Connection::enableRole(const QString &role, QByteArray &password) const
{
    struct Wipe
    {
        QByteArray &secret;
        ~Wipe() { overwrite(secret); }
    } wipe{password};
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    if (!plainName.match(role).hasMatch())
        throw DatabaseError(QStringLiteral("Nome de papel inválido."));
    const QString statement = QStringLiteral("SET ROLE %1 IDENTIFIED BY ***").arg(role);
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta."), statement);

    if (m_dialect == Dialect::Oracle) {
        // Oracle takes no bind here; the text lives only as long as the call.
        QString sql = QStringLiteral("SET ROLE ") + role + QStringLiteral(" IDENTIFIED BY ") + QString::fromUtf8(password);
        struct WipeText
        {
            QString &text;
            ~WipeText() { overwrite(text); }
        } wipeText{sql};
        QSqlQuery query(database());
        ++m_statementsSent;
        if (!query.exec(sql)) {
            const QSqlError error = query.lastError();
            query = QSqlQuery();
            throw errorOf(error, statement);
        }
        return;
    }

    PGconn *pg = postgresHandle(database());
    if (!pg)
        throw DatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta."), statement);
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("O papel %1 só pode ser habilitado fora de uma transação.").arg(role), statement);

    // PostgreSQL has no role passwords; the stand-in checks the password by a
    // challenge and its answer, so that the password never leaves this
    // process: the server gives a salt and a single-use nonce of this
    // session, the answer is HMAC-SHA-256(key = HMAC-SHA-256(key = password,
    // message = salt), message = nonce).
    const QByteArray roleName = role.toUtf8();
    auto refused = [&](PGresult *result) {
        const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        QString message = QString::fromUtf8(primary ? primary : PQerrorMessage(pg)).trimmed();
        const QString code = QString::fromLatin1(state ? state : "");
        PQclear(result);
        if (PQstatus(pg) == CONNECTION_BAD)
            message = QStringLiteral("Conexão com o banco de dados perdida: %1").arg(message);
        if (message.isEmpty())
            message = QStringLiteral("O papel %1 não foi habilitado.").arg(role);
        return DatabaseError(message, statement, code);
    };

    const char *challengeValues[1] = {roleName.constData()};
    m_statementsSent += 2; // the challenge and the answer
    PGresult *challenge = PQexecParams(pg, "SELECT encode(salt, 'hex'), encode(nonce, 'hex') FROM zenta.role_challenge($1::text)",
                                       1, nullptr, challengeValues, nullptr, nullptr, 0);
    if (!challenge || PQresultStatus(challenge) != PGRES_TUPLES_OK || PQntuples(challenge) != 1 || PQnfields(challenge) != 2)
        throw refused(challenge);
    const QByteArray salt = QByteArray::fromHex(PQgetvalue(challenge, 0, 0));
    const QByteArray nonceHex(PQgetvalue(challenge, 0, 1));
    PQclear(challenge);

    QByteArray key = QMessageAuthenticationCode::hash(salt, password, QCryptographicHash::Sha256);
    overwrite(password);
    QByteArray answer = QMessageAuthenticationCode::hash(QByteArray::fromHex(nonceHex), key, QCryptographicHash::Sha256).toHex();
    overwrite(key);
    const char *answerValues[3] = {roleName.constData(), nonceHex.constData(), answer.constData()};
    PGresult *result = PQexecParams(pg, "CALL zenta.set_role_answered($1::text, decode($2, 'hex'), decode($3, 'hex'))", 3,
                                    nullptr, answerValues, nullptr, nullptr, 0);
    overwrite(answer);
    if (!result || PQresultStatus(result) != PGRES_COMMAND_OK)
        throw refused(result);
    PQclear(result);
}

} // namespace platform::data
