#include "platform/data/Connection.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/OracleDialect.h"
#include "platform/data/PostgresLiterals.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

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
    QString user;
    QString password;
    QStringList options; // other libpq keywords, "key=value"
};

void assignKeyword(PostgresTarget &t, const QString &key, const QString &value)
{
    const QString k = key.trimmed().toLower();
    if (k == u"host" || k == u"hostaddr")
        t.host = value;
    else if (k == u"port")
        t.port = value.toInt();
    else if (k == u"dbname")
        t.dbname = value;
    else if (k == u"user")
        t.user = value;
    else if (k == u"password")
        t.password = value;
    else if (!k.isEmpty())
        t.options << k + u'=' + value;
}

// libpq key=value text: values may be single-quoted with backslash escapes.
PostgresTarget parseKeywordValue(const QString &text)
{
    PostgresTarget t;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype keyStart = i;
        while (i < n && text[i] != u'=' && !text[i].isSpace())
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n || text[i] != u'=')
            break;
        ++i;
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == u'\'') {
            ++i;
            while (i < n && text[i] != u'\'') {
                if (text[i] == u'\\' && i + 1 < n)
                    ++i;
                value += text[i++];
            }
            ++i;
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
    t.host = url.host();
    t.port = url.port(-1);
    t.dbname = url.path().mid(1);
    t.user = url.userName();
    t.password = url.password();
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        assignKeyword(t, key, value);
    return t;
}

PostgresTarget parsePostgresTarget(const QString &serverName)
{
    if (serverName.startsWith(u"postgresql://") || serverName.startsWith(u"postgres://"))
        return parseUri(serverName);
    return parseKeywordValue(serverName);
}

// The database's own message without the driver's decorations
// ("ERROR:  text\nCONTEXT: ...(SQLSTATE)").
QString cleanMessage(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    text.remove(severity);
    const qsizetype lineEnd = text.indexOf(u'\n');
    if (lineEnd >= 0)
        text.truncate(lineEnd);
    static const QRegularExpression sqlState(QStringLiteral("\\([0-9A-Z]{5}\\)$"));
    text.remove(sqlState);
    return text.trimmed();
}

QVariant bindValue(const QVariant &value)
{
    // Oracle stores the empty text as NULL.
    if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return value;
}

const Bind *findBind(const Binds &binds, const QString &name)
{
    for (const Bind &b : binds) {
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

} // namespace

Connection::Connection(const QString &connectionName, QObject *parent)
    : QObject(parent)
    , m_connectionName(connectionName)
{
}

Connection::~Connection()
{
    close();
}

void Connection::setDatabaseName(const QString &serverName)
{
    m_serverName = serverName;
    m_dialect = dialectFor(serverName);
}

Dialect Connection::dialectFor(const QString &serverName)
{
    const QString s = serverName.trimmed();
    if (s.startsWith(u"postgresql://") || s.startsWith(u"postgres://") || s.contains(u'='))
        return Dialect::PostgreSQL;
    return Dialect::Oracle;
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && database().isOpen();
}

void Connection::configureDriver(QSqlDatabase &db) const
{
    if (m_dialect == Dialect::PostgreSQL) {
        const PostgresTarget t = parsePostgresTarget(m_serverName);
        db.setHostName(t.host);
        if (t.port > 0)
            db.setPort(t.port);
        db.setDatabaseName(t.dbname);
        // The host's user name and password win over those inside the URI.
        db.setUserName(m_userName.isEmpty() ? t.user : m_userName);
        db.setPassword(m_userName.isEmpty() && m_password.isEmpty() ? t.password : m_password);
        QStringList options = t.options;
        options << QStringLiteral("application_name=telemarketing");
        db.setConnectOptions(options.join(u';'));
    } else {
        db.setDatabaseName(m_serverName);
        db.setUserName(m_userName);
        db.setPassword(m_password);
    }
}

void Connection::open()
{
    close();
    const QString driver = m_dialect == Dialect::PostgreSQL ? kPostgresDriver : kOracleDriver;
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        throw DatabaseError(
            QStringLiteral("O driver de banco de dados %1 não está disponível nesta instalação.").arg(driver));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_connectionName);
        configureDriver(db);
        if (!db.open()) {
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw DatabaseError(cleanMessage(error), {}, error.nativeErrorCode());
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
    Q_EMIT opened();
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = database();
        const bool wasOpen = db.isOpen();
        db.close();
        m_inTransaction = false;
        if (wasOpen)
            Q_EMIT closed();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString Connection::describeForError(const QString &sql)
{
    static const QRegularExpression secret(QStringLiteral("\\bIDENTIFIED\\s+BY\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (sql.contains(secret))
        return QStringLiteral("SET ROLE … IDENTIFIED BY ***");
    return sql;
}

QSqlQuery Connection::execute(const QString &sql, const Binds &binds, bool forwardOnly) const
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta."),
                            describeForError(sql));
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
    auto fail = [&](const QSqlQuery &query) {
        const QSqlError error = query.lastError();
        throw DatabaseError(cleanMessage(error), describeForError(sql), error.nativeErrorCode());
    };

    if (m_dialect == Dialect::Oracle) {
        // QOCI binds by name on the server.
        QSqlQuery query(db);
        query.setForwardOnly(forwardOnly);
        const QStringList names = OracleDialect::bindNames(sql);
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

    QSqlQuery last(db);
    for (const AdaptedStatement &statement : OracleDialect::toPostgres(sql)) {
        QSqlQuery query(db);
        query.setForwardOnly(forwardOnly);
        const QString text = statement.bindNames.isEmpty()
                                 ? statement.text
                                 : PostgresLiterals::inlineBinds(statement.text, valuesOf(statement.bindNames));
        if (!query.exec(text))
            fail(query);
        last = std::move(query);
    }
    return last;
}

void Connection::startTransaction()
{
    QSqlDatabase db = database();
    if (!db.transaction())
        throw DatabaseError(cleanMessage(db.lastError()), QStringLiteral("START TRANSACTION"));
    m_inTransaction = true;
}

void Connection::commit()
{
    QSqlDatabase db = database();
    m_inTransaction = false;
    if (!db.commit())
        throw DatabaseError(cleanMessage(db.lastError()), QStringLiteral("COMMIT"));
}

void Connection::rollback()
{
    QSqlDatabase db = database();
    m_inTransaction = false;
    if (!db.rollback())
        throw DatabaseError(cleanMessage(db.lastError()), QStringLiteral("ROLLBACK"));
}

} // namespace platform::data
