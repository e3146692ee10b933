#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace platform::data {

// Bind values written into PostgreSQL statements as literals.
//
// The connection sends a statement's binds this way instead of through a
// server-side prepared statement, as Qt's QPSQL driver itself does with
// bound values (it sends EXECUTE with literals), but without the PREPARE:
// one round trip instead of three, CALL works (PostgreSQL cannot PREPARE
// it), and a statement refused inside a transaction leaves nothing behind
// to deallocate. Every literal is escaped so that no value can change what
// the statement does.
namespace PostgresLiterals {

// NULL, TRUE/FALSE, a number (negatives in parentheses, so "x-$1" cannot
// become the comment "x--5"), DATE/TIME/TIMESTAMP '...', decode('..','hex')
// for bytes, and E'...' for texts (backslashes and quotes escaped, read the
// same whatever standard_conforming_strings says).
QString literal(const QVariant &value);

// Replaces each $n of an adapted statement, outside strings, quoted names
// and comments, by the literal of values[n - 1].
QString inlineBinds(const QString &text, const QList<QVariant> &values);

} // namespace PostgresLiterals

} // namespace platform::data
