#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::data {

// One statement ready for PostgreSQL: its text with positional binds ($1, $2,
// ...) and, for each position, the Oracle bind name it came from (without the
// colon, as written; the same name used twice has one position).
struct AdaptedStatement
{
    QString text;
    QStringList bindNames;
};

// The parts of SET ROLE role IDENTIFIED BY password.
struct RoleSwitch
{
    QString role;
    QString password;
};

// Rewrites statements written in Oracle's dialect into what PostgreSQL with
// orafce and the ERP stand-in accepts. Only what PostgreSQL cannot take is
// touched; strings, quoted names, comments and program tags pass unchanged.
class OracleDialect
{
public:
    // An anonymous block (BEGIN ... END;) becomes its statements in order,
    // bare routine calls as CALL; a block with procedural code (DECLARE, IF,
    // assignments, RAISE_APPLICATION_ERROR ...) comes back as one statement,
    // untouched. SET ROLE role IDENTIFIED BY password becomes the stand-in's
    // challenge and the call that takes the answer (binds "nonce" and
    // "answer"), without the password: Connection::enableRole computes the
    // answer. Anything else is one statement.
    static QList<AdaptedStatement> toPostgres(const QString &oracleSql);

    // SET ROLE role IDENTIFIED BY password, taken apart; nothing for any
    // other statement. The caller overwrites the password once used.
    static std::optional<RoleSwitch> roleSwitch(const QString &oracleSql);

    // The bind names of a statement (":name", without the colon), in order of
    // first appearance, each once (compared without regard to case). Strings,
    // quoted names, comments, ":=" and "::" hold none.
    static QStringList bindNames(const QString &oracleSql);
};

} // namespace platform::data
