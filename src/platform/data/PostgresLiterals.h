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

// NULL, TRUE/FALSE, a number (its shortest exact text; negatives in
// parentheses, so "x-$1" cannot become the comment "x--5"),
// DATE/TIME/TIMESTAMP '...', decode('..','hex') for bytes, and E'...' for
// texts (backslashes and quotes escaped, read the same whatever
// standard_conforming_strings says). A text holding a NUL character is
// refused (DatabaseError): PostgreSQL cannot store one, and the statement
// would be cut there. A list (QVariantList) is an ARRAY[...] of its items.
QString literal(const QVariant &value);

// A NULL of the value's own type (CAST(NULL AS numeric), ...; texts and
// values of no type as varchar, the type of the ERP's text columns).
QString typedNull(const QVariant &value);

// Replaces each $n of an adapted statement, outside strings, quoted names,
// comments (nested, as PostgreSQL reads them) and dollar-quoted strings, by
// the literal of values[n - 1], typed by its use as Oracle would take it:
// a number next to an arithmetic operator is a numeric (Oracle's NUMBER:
// 100000 * 100000 does not overflow, 7 / 2 is 3.5), and a NULL inside NVL,
// NVL2, DECODE, COALESCE, NULLIF, GREATEST or LEAST carries its type.
QString inlineBinds(const QString &text, const QList<QVariant> &values);

} // namespace PostgresLiterals

} // namespace platform::data
