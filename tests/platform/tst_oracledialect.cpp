/*
 * Checks the translation of Oracle SQL into statements that PostgreSQL accepts, as plain text in
 * and text out, with no database. toPostgres() turns one Oracle text into a list of statements,
 * each with the names of its binds in the order of $1, $2 and so on. Two smaller functions are
 * tested beside it: bindNames() lists the binds of an Oracle text, and roleSwitch() takes role and
 * password out of a SET ROLE. The tables hold the cases, and the helpers above them build the
 * expected lists. Comparisons are exact, down to spaces and line breaks.
 */
#include <QtTest>

#include "platform/data/OracleDialect.h"

using platform::data::AdaptedStatement;
using platform::data::OracleDialect;
using platform::data::RoleSwitch;

using Statements = QList<AdaptedStatement>;
// Lets a list of statements be a column of a test table. The macro has to stand at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(Statements)

namespace {

// The position in binds gives the number in the text: the first name belongs to $1, the second to
// $2.
Statements one(const QString &text, const QStringList &binds = {})
{
    return {AdaptedStatement{text, binds}};
}

// The role switch: the challenge and the call that takes the answer, never
// the password.
Statements roleSwitchStatements(const QString &quotedRole)
{
    // The role arrives already in single quotes and is put into the text, since arg() replaces %1
    // and leaves $1 and $2 alone. The binds nonce and answer do not occur in the Oracle statement:
    // whoever runs the list has to fill them from the first statement's row and the password.
    return {AdaptedStatement{QStringLiteral("SELECT salt, nonce FROM zenta.role_challenge(%1)").arg(quotedRole), {}},
            AdaptedStatement{QStringLiteral("CALL zenta.set_role_answered(%1, $1, $2)").arg(quotedRole),
                             {QStringLiteral("nonce"), QStringLiteral("answer")}}};
}

// One statement without binds. The argument is the expected text, not always the input: rows with
// quoted capitals pass it with those names already in lower case.
Statements unchanged(const QString &text)
{
    return one(text);
}

} // namespace

// The functions under test are static and keep nothing between the rows shown here, so the class
// has no set-up or clean-up.
class TestOracleDialect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toPostgres_data();
    void toPostgres();
    void bindNames_data();
    void bindNames();
    void roleSwitch_data();
    void roleSwitch();
};

// The rows run from real statements to single rules: untouched text, binds, packages, sequences,
// DELETE, roles, FROM, ROWNUM and blocks. A new rule needs a row for what it changes and one for
// similar text it must leave alone.
void TestOracleDialect::toPostgres_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<Statements>("expected");

    // Statements the module sends as they are written in its code.
    QTest::newRow("company after connect")
        << "BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"
        << one("CALL ZENTA.PKG_ZENTA__SET_EMPRESA($1)", {"empresa"});
    // A call without arguments still needs its parentheses in PostgreSQL. With just a schema in
    // front the dot stays; the double underscore is for package routines.
    QTest::newRow("language parameters after connect")
        << "BEGIN ZENTA.SET_NLS_PARAMETERS; END;" << one("CALL ZENTA.SET_NLS_PARAMETERS()");
    // The password of the input appears nowhere in the expected statements; roleSwitch() hands it
    // over separately.
    QTest::newRow("role after connect")
        << "SET ROLE ZENTA_USER IDENTIFIED BY K7QW2M9XZP4RT8LN3VB6YH1CJ5DFG"
        << roleSwitchStatements("'ZENTA_USER'");
    // Oracle allows a function without parentheses, PostgreSQL would read it as a column, hence
    // the added (). FROM DUAL stays, so the database must offer a relation of that name.
    QTest::newRow("current company")
        << "select ZENTA.PKG_ZENTA.Get_Empresa EMPRESA from dual"
        << one("select ZENTA.PKG_ZENTA__Get_Empresa() EMPRESA from dual");
    // The sequence name moves into a string and into lower case, the form PostgreSQL gives to
    // unquoted names.
    QTest::newRow("next value of a sequence")
        << "SELECT SEQ.NEXTVAL SEQUENCIAL FROM DUAL" << one("SELECT nextval('seq') SEQUENCIAL FROM DUAL");
    QTest::newRow("server clock")
        << "SELECT SYSDATE \"Data\" FROM DUAL" << one("SELECT zenta.clock_sysdate() \"Data\" FROM DUAL");
    // Two different rules meet here: the bare word becomes session_user, while the quoted alias is
    // just put into lower case.
    QTest::newRow("database user")
        << "select user \"USER\" from dual" << one("select session_user \"user\" from dual");
    // Oracle may leave out FROM after DELETE, PostgreSQL may not. The bind keeps its spelling,
    // Chave, in the list of names.
    QTest::newRow("clear in-clause key")
        << "DELETE ZENTA.CLAUSULA_IN WHERE CHAVE = :Chave"
        << one("DELETE FROM ZENTA.CLAUSULA_IN WHERE CHAVE = $1", {"Chave"});
    // The mix of \r\n, spaces and line ends must come back as it was; the binds are the only
    // change.
    QTest::newRow("in-clause number")
        << "INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , \r\nNUMERO ) \r\nVALUES ( :CHAVE , :DADOS )\r\n"
        << one("INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , \r\nNUMERO ) \r\nVALUES ( $1 , $2 )\r\n",
               {"CHAVE", "DADOS"});
    QTest::newRow("in-clause date")
        << "INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )"
        << one("INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( $1 , $2 )", {"CHAVE", "DADOS"});
    QTest::newRow("active entity")
        << " select ativa \r\n   from zenta_ven.entidade \r\n  where id_entidade = :id_entidade \r\n"
        << one(" select ativa \r\n   from zenta_ven.entidade \r\n  where id_entidade = $1 \r\n",
               {"id_entidade"});
    // :1 is a bind whose name is "1". That it also becomes $1 is down to its being the first one
    // met.
    QTest::newRow("one value of one row")
        << "SELECT col FROM tab WHERE key = :1" << one("SELECT col FROM tab WHERE key = $1", {"1"});
    QTest::newRow("configuration column")
        << "SELECT DIAS_AGENDA FROM ZENTA.CONFIG_ZENTA" << unchanged("SELECT DIAS_AGENDA FROM ZENTA.CONFIG_ZENTA");

    // Text that must never be touched.
    QTest::newRow("strings")
        << "SELECT ':x', 'SYSDATE', '--', 'user', 'it''s :y; BEGIN', q'[it's :z]' FROM DUAL WHERE a = :a"
        << one("SELECT ':x', 'SYSDATE', '--', 'user', 'it''s :y; BEGIN', q'[it's :z]' FROM DUAL WHERE a = $1",
               {"a"});
    // A quoted name goes to lower case when it would be a plain Oracle name in capitals: "X1_$#"
    // becomes "x1_$#". "Ab" has a small letter, "1A" starts with a digit and "A.PKG_B.C" contains
    // dots, so they stay, and the dots do not make a package call.
    QTest::newRow("quoted names")
        << "SELECT \"USER\", \"SYSDATE\", \"Razão Social\", \"A.PKG_B.C\", \"S.NEXTVAL\" FROM t"
        << unchanged("SELECT \"user\", \"sysdate\", \"Razão Social\", \"A.PKG_B.C\", \"S.NEXTVAL\" FROM t");
    // Oracle's quoted capitals are the plain name, lower case on PostgreSQL
    QTest::newRow("quoted capitals")
        << "SELECT C.\"DEFAULT\" \"Padrão\", \"X1_$#\", \"Ab\", \"1A\", \"\" FROM t"
        << unchanged("SELECT C.\"default\" \"Padrão\", \"x1_$#\", \"Ab\", \"1A\", \"\" FROM t");
    // The words in the comments look like binds, packages and sequences. The bind after them is
    // still $1, so the commented ones were not counted.
    QTest::newRow("comments")
        << "SELECT a -- :x sysdate user ROWNUM = 1\nFROM t /* :y Z.PKG_Z.F s.nextval */ WHERE b = :z"
        << one("SELECT a -- :x sysdate user ROWNUM = 1\nFROM t /* :y Z.PKG_Z.F s.nextval */ WHERE b = $1",
               {"z"});
    QTest::newRow("program tag")
        << "SELECT /*PROG# 7526*/ SYSDATE FROM DUAL"
        << one("SELECT /*PROG# 7526*/ zenta.clock_sysdate() FROM DUAL");
    // FROM goes in front of the table name, after the comment, not directly behind DELETE.
    QTest::newRow("program tag on delete")
        << "DELETE /*PRG# 7526*/ ZENTA.CLAUSULA_IN WHERE CHAVE = :Chave"
        << one("DELETE /*PRG# 7526*/ FROM ZENTA.CLAUSULA_IN WHERE CHAVE = $1", {"Chave"});
    // Without a closing quote the rest of the text counts as string, so neither :b nor SYSDATE is
    // touched and no bind is reported.
    QTest::newRow("unterminated string")
        << "SELECT a FROM t WHERE b = 'x :b SYSDATE" << unchanged("SELECT a FROM t WHERE b = 'x :b SYSDATE");
    QTest::newRow("whitespace and case")
        << "select\ta ,\n\n  b\r\n  from   t  where  c=d  " << unchanged("select\ta ,\n\n  b\r\n  from   t  where  c=d  ");
    // A colon that belongs to :: or := does not begin a bind.
    QTest::newRow("casts and assignments")
        << "SELECT a::text, b := c FROM t" << unchanged("SELECT a::text, b := c FROM t");
    // USER and SYSDATE are replaced as whole words standing alone. After a dot they are columns,
    // and inside a longer name they are just letters.
    QTest::newRow("qualified or longer names")
        << "SELECT t.USER, t.SYSDATE, SYSDATE_LIMITE, USUARIO, x.user_id FROM t"
        << unchanged("SELECT t.USER, t.SYSDATE, SYSDATE_LIMITE, USUARIO, x.user_id FROM t");
    // The package rule needs three parts with a middle one that begins with PKG_. PACOTE does not,
    // and PKG_X.Y has no schema in front.
    QTest::newRow("routines outside packages")
        << "SELECT ZENTA.FN_VALOR(:a), ZENTA.PACOTE.ROTINA(:b), PKG_X.Y FROM DUAL"
        << one("SELECT ZENTA.FN_VALOR($1), ZENTA.PACOTE.ROTINA($2), PKG_X.Y FROM DUAL", {"a", "b"});

    // Binds.
    QTest::newRow("bind used again, any case")
        << "SELECT a FROM t WHERE b = :Cod OR c = :COD OR d = :outro OR e = :cod"
        << one("SELECT a FROM t WHERE b = $1 OR c = $1 OR d = $2 OR e = $1", {"Cod", "outro"});
    // Numbers follow the first appearance, not the name: :2 is met first and becomes $1, :1
    // becomes $2, and the second :2 is $1 again.
    QTest::newRow("numeric bind names")
        << "UPDATE t SET a = :2 WHERE b = :1 AND c = :2"
        << one("UPDATE t SET a = $1 WHERE b = $2 AND c = $1", {"2", "1"});
    QTest::newRow("bind next to symbols")
        << "SELECT a FROM t WHERE b=:b||'x' AND c IN(:c,:d)"
        << one("SELECT a FROM t WHERE b=$1||'x' AND c IN($2,$3)", {"b", "c", "d"});

    // Package routines.
    QTest::newRow("package function in lower case")
        << "select zenta.pkg_zenta.get_empresa from dual"
        << one("select zenta.pkg_zenta__get_empresa() from dual");
    // The space before the parenthesis must not hide the arguments, or SALDO would get a second
    // pair. The package function inside the argument list is translated as well.
    QTest::newRow("package function with arguments")
        << "SELECT ZENTA_CRM.PKG_CALLCENTER.SALDO (:cliente, ZENTA.PKG_ZENTA.Get_Empresa) FROM DUAL"
        << one("SELECT ZENTA_CRM.PKG_CALLCENTER__SALDO ($1, ZENTA.PKG_ZENTA__Get_Empresa()) FROM DUAL",
               {"cliente"});

    // Sequences.
    QTest::newRow("sequence with schema")
        << "INSERT INTO ZENTA_CRM.ATENDIMENTO (ID, CLIENTE) VALUES (ZENTA_CRM.SEQ_Atendimento.NextVal, :c)"
        << one("INSERT INTO ZENTA_CRM.ATENDIMENTO (ID, CLIENTE) VALUES (nextval('zenta_crm.seq_atendimento'), $1)",
               {"c"});
    QTest::newRow("current value")
        << "select seq_x.currval from dual" << one("select currval('seq_x') from dual");

    // DELETE without FROM.
    QTest::newRow("delete with from")
        << "delete from t where a = :a" << one("delete from t where a = $1", {"a"});
    // The line break after DELETE stays where it is, and FROM is placed on the new line before the
    // table.
    QTest::newRow("delete on its own line")
        << "DELETE\n  ZENTA_CRM.TEMP_ITEM_PEDIDO" << one("DELETE\n  FROM ZENTA_CRM.TEMP_ITEM_PEDIDO");

    // SET ROLE.
    QTest::newRow("role password starting with digits")
        << "SET ROLE ZENTA_USER IDENTIFIED BY 9K7QW2M9XZ;"
        << roleSwitchStatements("'ZENTA_USER'");
    // The password holds a single quote and a doubled double quote; neither may end it early. The
    // role keeps the lower case in which it was written.
    QTest::newRow("quoted role password")
        << "set role zenta_user identified by \"it's\"\"x\""
        << roleSwitchStatements("'zenta_user'");
    // Without a password there is no challenge to answer, so the statement goes through as it is.
    QTest::newRow("role without password") << "SET ROLE NONE" << unchanged("SET ROLE NONE");

    // Table functions.
    QTest::newRow("pipelined function")
        << "SELECT f.* FROM TABLE(ZENTA_CRM.PKG_CALLCENTER.FILA(:empresa, :semana)) f WHERE f.tipo = 'A'"
        << one("SELECT f.* FROM ZENTA_CRM.PKG_CALLCENTER__FILA($1, $2) f WHERE f.tipo = 'A'",
               {"empresa", "semana"});
    // TABLE and its parentheses go, and the function call inside takes their place with its alias
    // kept.
    QTest::newRow("pipelined function joined")
        << "SELECT * FROM t JOIN table ( zenta.fila(1) ) q ON q.id = t.id"
        << one("SELECT * FROM t JOIN zenta.fila(1) q ON q.id = t.id");

    // Subqueries in FROM.
    QTest::newRow("subquery without alias")
        << "SELECT * FROM (SELECT a FROM t) ORDER BY 1" << one("SELECT * FROM (SELECT a FROM t) AS sub_1 ORDER BY 1");
    // PostgreSQL before version 16 demands an alias for a subquery in FROM, so a numbered one is
    // added even when nothing follows the parenthesis.
    QTest::newRow("subquery at the end") << "select * from ( select a from t )"
                                         << one("select * from ( select a from t ) AS sub_1");
    // Numbers are given when a subquery opens: the outer one is sub_1 and the inner one sub_2,
    // although the inner one closes first. The one after the comma is sub_3.
    QTest::newRow("nested and listed subqueries")
        << "SELECT * FROM (SELECT * FROM (SELECT 1 FROM DUAL)), (SELECT 2 FROM DUAL) WHERE 1 = 1"
        << one("SELECT * FROM (SELECT * FROM (SELECT 1 FROM DUAL) AS sub_2) AS sub_1, (SELECT 2 FROM DUAL) AS sub_3 "
               "WHERE 1 = 1");
    QTest::newRow("joined subquery")
        << "SELECT * FROM t JOIN (SELECT id FROM u) ON u.id = t.id"
        << one("SELECT * FROM t JOIN (SELECT id FROM u) AS sub_1 ON u.id = t.id");
    // Subqueries in the select list, after IN and after EXISTS take no alias, and an added one
    // would be a syntax error in the last two places.
    QTest::newRow("subqueries with aliases or outside FROM")
        << "SELECT (SELECT 1 FROM DUAL), a FROM (SELECT a FROM t) x, (SELECT b FROM u) \"Y\" "
           "WHERE a IN (SELECT a FROM v) AND EXISTS (SELECT 1 FROM w)"
        << unchanged("SELECT (SELECT 1 FROM DUAL), a FROM (SELECT a FROM t) x, (SELECT b FROM u) \"y\" "
                     "WHERE a IN (SELECT a FROM v) AND EXISTS (SELECT 1 FROM w)");

    // ROWNUM.
    QTest::newRow("rownum = 0 on a subquery")
        << "SELECT * FROM (select a from t) WHERE ROWNUM = 0"
        << one("SELECT * FROM (select a from t) AS sub_1 LIMIT 0");
    QTest::newRow("rownum <= n")
        << "SELECT a FROM t WHERE ROWNUM <= 10" << one("SELECT a FROM t LIMIT 10");
    // ROWNUM < 10 lets through numbers 1 to 9, hence LIMIT 9. The condition disappears together
    // with its AND, and the limit goes to the end of the query.
    QTest::newRow("rownum < n before other conditions")
        << "SELECT a FROM t WHERE ROWNUM < 10 AND b = :b ORDER BY a"
        << one("SELECT a FROM t WHERE b = $1 ORDER BY a LIMIT 9", {"b"});
    // The limit must stand before the closing semicolon, and the AND left in front of the removed
    // condition goes with it.
    QTest::newRow("rownum = 1 after other conditions")
        << "select a from t where b = 1 and rownum = 1;" << one("select a from t where b = 1 LIMIT 1;");
    // Oracle gives a number only to a row that passes. The first candidate would be 1 and fails,
    // so 2 is never reached and the result is empty.
    QTest::newRow("rownum = 2 is never true")
        << "SELECT a FROM t WHERE ROWNUM = 2" << one("SELECT a FROM t LIMIT 0");
    // The limit belongs to the query that had the ROWNUM, so it goes inside the parenthesis and
    // not to the end of the text.
    QTest::newRow("rownum in a nested query")
        << "SELECT a FROM u WHERE u.id IN (SELECT id FROM t WHERE x = 1 AND ROWNUM = 1) AND y = 2"
        << one("SELECT a FROM u WHERE u.id IN (SELECT id FROM t WHERE x = 1 LIMIT 1) AND y = 2");
    QTest::newRow("rownum before FOR UPDATE")
        << "SELECT a FROM t WHERE ROWNUM = 1 FOR UPDATE" << one("SELECT a FROM t LIMIT 1 FOR UPDATE");
    // Numbering follows the translated text: linhas comes first in Oracle, but its limit moves to
    // the end, so b is $1 and linhas is $2. Binding in the Oracle order would swap the values.
    QTest::newRow("rownum against a bind")
        << "SELECT a FROM t WHERE ROWNUM <= :linhas AND b = :b"
        << one("SELECT a FROM t WHERE b = $1 LIMIT $2", {"b", "linhas"});
    // Under OR, rows with b = 2 pass whatever their number, so a LIMIT would cut off too much. The
    // condition is left standing.
    QTest::newRow("rownum under OR stays")
        << "SELECT a FROM t WHERE ROWNUM = 1 OR b = 2" << unchanged("SELECT a FROM t WHERE ROWNUM = 1 OR b = 2");

    // Anonymous blocks.
    QTest::newRow("block of calls and DML")
        << "BEGIN\n"
           "  DELETE ZENTA.CLAUSULA_IN WHERE CHAVE = :Chave;\n"
           "  INSERT INTO ZENTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:Chave, :Valor);\n"
           "  ZENTA_CRM.PKG_PEDIDO.FECHA_PEDIDO(:Pedido, :Chave);\n"
           "  update t set d = sysdate where id = :Pedido;\n"
           "  COMMIT;\n"
           "END;\n"
        << Statements{
               {"DELETE FROM ZENTA.CLAUSULA_IN WHERE CHAVE = $1", {"Chave"}},
               {"INSERT INTO ZENTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES ($1, $2)", {"Chave", "Valor"}},
               {"CALL ZENTA_CRM.PKG_PEDIDO__FECHA_PEDIDO($1, $2)", {"Pedido", "Chave"}},
               {"update t set d = zenta.clock_sysdate() where id = $1", {"Pedido"}},
               {"COMMIT", {}},
           };
    // A NULL statement does nothing and yields no entry in the list. The last END may come without
    // its semicolon.
    QTest::newRow("block in lower case without final semicolon")
        << "begin zenta.set_nls_parameters; null; end" << one("CALL zenta.set_nls_parameters()");
    // Blocks are split at semicolons outside strings and comments: both END; in the string and the
    // one after a are passed over. The comment stays in front of the CALL.
    QTest::newRow("block with semicolons in strings and comments")
        << "BEGIN /* a; b */ ZENTA.LOG('x; END;'); END;" << one("/* a; b */ CALL ZENTA.LOG('x; END;')");
    // Variables live across the statements of a block, so it cannot be split. The whole text comes
    // back unchanged, with :a still in Oracle form and no bind names.
    QTest::newRow("block declaring variables")
        << "DECLARE v NUMBER; BEGIN v := :a; ZENTA.X(v); END;"
        << unchanged("DECLARE v NUMBER; BEGIN v := :a; ZENTA.X(v); END;");
    QTest::newRow("block with IF")
        << "BEGIN IF :a = 1 THEN ZENTA.X; END IF; END;" << unchanged("BEGIN IF :a = 1 THEN ZENTA.X; END IF; END;");
    // The assigned bind is an output, which a plain CALL has no place for, so even the package
    // name inside stays as it was.
    QTest::newRow("block with assignment")
        << "BEGIN :r := ZENTA.PKG_ZENTA.F(:a); END;" << unchanged("BEGIN :r := ZENTA.PKG_ZENTA.F(:a); END;");
    // ZENTA.X alone could become a CALL, but one statement that cannot be translated keeps the
    // whole block as it is: no half-translated list comes out.
    QTest::newRow("block raising an error")
        << "BEGIN ZENTA.X; RAISE_APPLICATION_ERROR(-20001, 'Erro'); END;"
        << unchanged("BEGIN ZENTA.X; RAISE_APPLICATION_ERROR(-20001, 'Erro'); END;");
    QTest::newRow("block selecting into")
        << "BEGIN SELECT a INTO :v FROM t; END;" << unchanged("BEGIN SELECT a INTO :v FROM t; END;");
}

// Statements are compared in order, since a block must run in its written sequence. Binds are
// numbered anew in each statement: in the block of calls and DML, Chave is $1 in the first
// statement but $2 in the call that begins with Pedido.
void TestOracleDialect::toPostgres()
{
    QFETCH(QString, oracle);
    QFETCH(Statements, expected);

    const Statements actual = OracleDialect::toPostgres(oracle);

    // Comes first because a failed QCOMPARE leaves the function, so the loop below does not read
    // past the end of the shorter list.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual[i].text, expected[i].text);
        QCOMPARE(actual[i].bindNames, expected[i].bindNames);
    }
}

// A repeated bind is listed once, in the spelling met first: :Chave and :CHAVE give Chave.
void TestOracleDialect::bindNames_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("in order, once each, any case")
        << "SELECT * FROM T WHERE A = :Chave AND B = :dados OR C = :CHAVE" << QStringList{"Chave", "dados"};
    QTest::newRow("numbered") << "SELECT x FROM t WHERE k = :1" << QStringList{"1"};
    // Every other colon in this text sits in a string, a quoted name, a comment, a cast or an
    // assignment, so e alone remains.
    QTest::newRow("none in strings, names, comments, casts, assignments")
        << "BEGIN v := 'a:b'; SELECT \"x:y\", c::text FROM t /* :c */ -- :d\n WHERE e = :e; END;"
        << QStringList{"e"};
}

void TestOracleDialect::bindNames()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QCOMPARE(platform::data::OracleDialect::bindNames(sql), names);
}

// A null role marks text that is not a switch with a password. It has to be QString() and not "",
// because the test asks isNull().
void TestOracleDialect::roleSwitch_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("password");
    QTest::newRow("after connect") << "SET ROLE ZENTA_USER IDENTIFIED BY K7QW2M9XZP4RT8LN3VB6YH1CJ5DFG" << "ZENTA_USER"
                                   << "K7QW2M9XZP4RT8LN3VB6YH1CJ5DFG";
    QTest::newRow("starting with digits") << "SET ROLE ZENTA_USER IDENTIFIED BY 9K7QW2M9XZ;" << "ZENTA_USER" << "9K7QW2M9XZ";
    // The outer quotes are removed and the doubled one becomes single, so the password is it's"x,
    // ready to be used as a value.
    QTest::newRow("quoted") << "set role zenta_user identified by \"it's\"\"x\"" << "zenta_user" << "it's\"x";
    QTest::newRow("no password") << "SET ROLE NONE" << QString() << QString();
    // The words stand inside a string of a SELECT, so searching the text for SET ROLE would not be
    // enough.
    QTest::newRow("something else") << "SELECT 'SET ROLE X IDENTIFIED BY Y' FROM DUAL" << QString() << QString();
}

void TestOracleDialect::roleSwitch()
{
    QFETCH(QString, sql);
    QFETCH(QString, role);
    QFETCH(QString, password);
    const std::optional<RoleSwitch> parts = OracleDialect::roleSwitch(sql);
    // Compares presence first; the parts are read only when there is a value.
    QCOMPARE(parts.has_value(), !role.isNull());
    if (parts) {
        QCOMPARE(parts->role, role);
        QCOMPARE(parts->password, password);
    }
}

// Creates no application object: these tests work on strings and need no event loop.
QTEST_APPLESS_MAIN(TestOracleDialect)
#include "tst_oracledialect.moc"
