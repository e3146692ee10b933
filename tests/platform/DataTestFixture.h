/*
 * Gives a test both views of one database: connect opens the data layer on it, while createTables
 * and tableText go through the TestDatabase itself, so what the data layer wrote is read back
 * independently. createTables has to run before tableText or a query on the customers.
 */
#pragma once

// Shared by the data-layer tests: a fresh database with a small table of
// customers and regions, and a connection of the data layer on it.

#include "TestDatabase.h"
#include "connection/TGlobal_Library.h"
#include "platform/data/Connection.h"

#include <QTest>

#include <memory>

namespace datatest {

// The rows carry the awkward cases: a quote, a letter outside ASCII, and a customer without limit
// or date. NOT NULL on nome and the reference to regiao let tests provoke refusals.
inline void createTables(const testsupport::TestDatabase &db)
{
    db.exec(QStringLiteral(
        "CREATE SCHEMA testdata;"
        "CREATE TABLE testdata.regiao (codigo numeric(4) PRIMARY KEY, descricao varchar(30));"
        "CREATE TABLE testdata.cliente (id numeric(8) PRIMARY KEY, nome varchar(40) NOT NULL,"
        "  limite numeric(12,2), tipo char(1), data_cadastro oracle.date,"
        "  codigo_regiao numeric(4) REFERENCES testdata.regiao);"
        "CREATE SEQUENCE testdata.sq_cliente;"
        "INSERT INTO testdata.regiao VALUES (1, 'Norte'), (2, 'Sul');"
        "INSERT INTO testdata.cliente VALUES"
        "  (1, 'Padaria Central', 1000.50, 'A', '2027-03-01 10:00:00', 1),"
        "  (2, 'D''Avila Mercado', 2500.00, 'B', '2027-03-02 00:00:00', 2),"
        "  (3, 'Casa do Pão', NULL, 'A', NULL, 1);"));
}

// The table as text, one "id|nome|limite|tipo|regiao" per row in key order.
inline QString tableText(const testsupport::TestDatabase &db)
{
    // Joining text with NULL gives NULL, and string_agg skips NULLs, so without coalesce customer
    // 3 would vanish instead of reading "3|Casa do Pão|-|A|1".
    return db.scalar(QStringLiteral(
                         "SELECT string_agg(id || '|' || nome || '|' || coalesce(limite::text, '-') || '|' ||"
                         " coalesce(tipo, '-') || '|' || coalesce(codigo_regiao::text, '-'), ';' ORDER BY id)"
                         " FROM testdata.cliente"))
        .toString();
}

inline std::unique_ptr<platform::data::Connection> connect(const testsupport::TestDatabase &db,
                                                           const QString &name = QStringLiteral("datatest"))
{
    auto c = std::make_unique<platform::data::Connection>(name + u'-' + db.name());
    c->setDatabaseName(db.serverName());
    c->setUserName(qEnvironmentVariable("PGUSER"));
    // The mapping rules are in place before the first query, so its columns already get the mapped
    // types.
    c->typeMapping().setRules(TGlobal_Library::columnMapRules());
    c->open();
    c->execute(QStringLiteral("BEGIN ZENTA.SET_NLS_PARAMETERS; END;"));
    return c;
}

} // namespace datatest
