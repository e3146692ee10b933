// The module's fixed statements of the connection and the common routines run
// on the stand-in exactly as they are written for Oracle.

#include "TestDatabase.h"

#include "connection/TGlobal_Library.h"
#include "host/TelemarketingExports.h"
#include "platform/data/DatabaseError.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

using platform::data::Bind;
using platform::data::Binds;
using testsupport::TestDatabase;

// Needed for the "binds" column below, whose cells pass through QVariant.
Q_DECLARE_METATYPE(platform::data::Binds)

class TestStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void runsAsWritten_data();
    void runsAsWritten();
    void inClauseRoundTrip();
    void boundValuesComeBackUnchanged_data();
    void boundValuesComeBackUnchanged();

private:
    std::unique_ptr<TestDatabase> m_db;
    // Kept after connecting because the "database user" row has no fixed expected value;
    // runsAsWritten compares it with this login's name.
    testsupport::Login m_login;
};

void TestStatements::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // This row and the next are what the "one value of one row" and "configuration" statements
    // read back. Company 1 is also the number used by "set company".
    m_db->exec(QStringLiteral("INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'DISTRIBUIDORA TESTE LTDA')"));
    m_db->exec(QStringLiteral("INSERT INTO zenta.config_zenta (id_config, mascara_cnpj) VALUES (1, '99.999.999/9999-99')"));
    m_login = m_db->createLogin();
    const QByteArray parameters = m_db->hostParameters(m_login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
}

void TestStatements::cleanupTestCase()
{
    // Ends the module's use of the database before the object behind it is destroyed.
    LibExit();
    m_db.reset();
}

void TestStatements::runsAsWritten_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Binds>("binds");
    QTest::addColumn<QString>("column");   // result column to read, empty for statements
    QTest::addColumn<QVariant>("expected"); // invalid: any non-null value

    // An invalid QVariant. With a result column it asks only for a non-null value; in rows without
    // a column it is not looked at, as the test returns before comparing.
    const QVariant any;
    // The rows run in this order on one connection, so the company set here is still in force when
    // "current company" expects 1.
    QTest::newRow("set company") << "BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"
                                 << Binds{{"empresa", 1.0}} << "" << any;
    QTest::newRow("language settings") << "BEGIN ZENTA.SET_NLS_PARAMETERS; END;" << Binds{} << "" << any;
    QTest::newRow("current company") << "select ZENTA.PKG_ZENTA.Get_Empresa EMPRESA from dual" << Binds{}
                                     << "EMPRESA" << QVariant(1);
    QTest::newRow("database user") << "select user \"USER\" from dual" << Binds{} << "USER" << QVariant();
    QTest::newRow("server date") << "SELECT SYSDATE \"Data\" FROM DUAL" << Binds{} << "Data" << any;
    QTest::newRow("one value of one row") << "SELECT razao_social FROM ZENTA_FIS.EMPRESA WHERE codigo_empresa = :1"
                                          << Binds{{"1", 1}} << "RAZAO_SOCIAL"
                                          << QVariant(QStringLiteral("DISTRIBUIDORA TESTE LTDA"));
    QTest::newRow("configuration") << "SELECT mascara_cnpj FROM ZENTA.CONFIG_ZENTA" << Binds{} << "MASCARA_CNPJ"
                                   << QVariant(QStringLiteral("99.999.999/9999-99"));
    // Each run takes a new number from the sequence, so no fixed value can be expected.
    QTest::newRow("sequence") << "SELECT ZENTA_VEN.SQ_PEDIDO.NEXTVAL SEQUENCIAL FROM DUAL" << Binds{}
                              << "SEQUENCIAL" << any;
    // Key 12 serves the in-clause rows of this table; inClauseRoundTrip uses 19, so rows left
    // behind here do not enter its sum.
    QTest::newRow("clear in-clause") << "DELETE ZENTA.CLAUSULA_IN WHERE CHAVE = :Chave" << Binds{{"Chave", 12}}
                                     << "" << any;
    QTest::newRow("in-clause number") << "INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"
                                      << Binds{{"CHAVE", 12}, {"DADOS", 10.5}} << "" << any;
    QTest::newRow("in-clause date") << "INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )"
                                    << Binds{{"CHAVE", 12}, {"DADOS", QDateTime(QDate(2026, 12, 15), QTime(8, 30))}}
                                    << "" << any;
    QTest::newRow("in-clause text") << "INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )"
                                    << Binds{{"CHAVE", 12}, {"DADOS", QStringLiteral("O'Brien")}} << "" << any;
    // No result column is named, so the row passes when the statement runs, whether or not entity
    // 1 exists.
    QTest::newRow("active entity") << " select ativa \n   from zenta_ven.entidade \n  where id_entidade = :id_entidade "
                                   << Binds{{"id_entidade", 1.0}} << "" << any;
}

void TestStatements::runsAsWritten()
{
    QFETCH(QString, sql);
    QFETCH(Binds, binds);
    QFETCH(QString, column);
    QFETCH(QVariant, expected);

    // Declared outside the try block because the result is read after it.
    QSqlQuery q;
    try {
        q = DBXConnection().execute(sql, binds);
    } catch (const platform::data::DatabaseError &error) {
        // Reports the database's own message against the current data row and leaves the function,
        // instead of letting the exception escape from the test.
        QFAIL(qPrintable(error.message()));
    }
    // Statements without a result column have passed once they ran without an error.
    if (column.isEmpty())
        return;
    QVERIFY(q.next());
    // PostgreSQL names unquoted result columns in lower case, Oracle in upper.
    const QSqlRecord record = q.record();
    int index = record.indexOf(column);
    if (index < 0)
        index = record.indexOf(column.toLower());
    // A column that is not found gives -1, which must not reach q.value(); the failure then names
    // the column.
    QVERIFY2(index >= 0, qPrintable(column));
    const QVariant value = q.value(index);
    // Three cases: the user name is known only at run time, an expected value is compared as text,
    // and anything else must just be non-null. Comparing as text lets 1 match whichever numeric
    // type the driver returns.
    if (column == QLatin1String("USER"))
        QCOMPARE(value.toString(), m_login.user);
    else if (expected.isValid())
        QCOMPARE(value.toString(), expected.toString());
    else
        QVERIFY(!value.isNull());
}

void TestStatements::inClauseRoundTrip()
{
    auto &c = DBXConnection();
    // Clears the key first, so that the sum and the count below see only the three rows inserted
    // here.
    c.execute(QStringLiteral("DELETE ZENTA.CLAUSULA_IN WHERE CHAVE = :Chave"), {{"Chave", 19}});
    for (int v : {3, 5, 8})
        c.execute(QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"),
                  {{"CHAVE", 19}, {"DADOS", v}});
    QSqlQuery q = c.execute(QStringLiteral("SELECT SUM(NUMERO) TOTAL, COUNT(*) N FROM ZENTA.CLAUSULA_IN WHERE CHAVE = :CHAVE"),
                            {{"CHAVE", 19}});
    QVERIFY(q.next());
    // 3 + 5 + 8 = 16 from three rows. A bind that was lost or reused between the inserts would
    // change the sum even if the count stayed at 3.
    QCOMPARE(q.value(0).toInt(), 16);
    QCOMPARE(q.value(1).toInt(), 3);
}

void TestStatements::boundValuesComeBackUnchanged_data()
{
    QTest::addColumn<QVariant>("value");
    // Holds quotes, a backslash, comment marks and text that looks like the placeholders $1 and
    // :a. It comes back whole only if no step reads the value as SQL or searches it for
    // placeholders.
    QTest::newRow("quotes, backslash, comment") << QVariant(QStringLiteral("O'Brien \\ ''x''; -- /* */ $1 :a"));
    QTest::newRow("unicode") << QVariant(QStringLiteral("Açúcar São João"));
    QTest::newRow("negative number") << QVariant(-5);
    QTest::newRow("fraction") << QVariant(1234.5678);
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 58)));
    // A null that still has a type: the QVariant is valid and of type QString, but isNull() is
    // true.
    QTest::newRow("null") << QVariant(QMetaType::fromType<QString>());
}

void TestStatements::boundValuesComeBackUnchanged()
{
    QFETCH(QVariant, value);
    // "x - :v" checks that a negative value cannot turn into a comment.
    QSqlQuery q = DBXConnection().execute(QStringLiteral("select :v VALOR, 10 - :n CONTA from dual"),
                                          {{"v", value}, {"n", -5}});
    QVERIFY(q.next());
    // 10 - (-5) = 15.
    QCOMPARE(q.value(1).toInt(), 15);
    // Must come before the type checks. The null is of type QString, so it would fall through to
    // the text comparison, where null and empty text both read as "" and could not be told apart.
    if (value.isNull()) {
        QVERIFY(q.value(0).isNull());
    } else if (value.metaType().id() == QMetaType::QDateTime) {
        // Compared as a date-time, so the driver's way of writing dates does not matter.
        QCOMPARE(q.value(0).toDateTime(), value.toDateTime());
    } else if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Int) {
        // Integers and fractions are both compared as double, because the driver may return a
        // number in another type than the one bound.
        QCOMPARE(q.value(0).toDouble(), value.toDouble());
    } else {
        QCOMPARE(q.value(0).toString(), value.toString());
    }
}

QTEST_MAIN(TestStatements)
#include "tst_statements.moc"
