// The shared connection: after-connect steps, column type mapping and the
// grid style sheets.

#include "TestDatabase.h"

#include "connection/TGlobal_Library.h"
#include "host/TelemarketingExports.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

using platform::data::FieldType;
using platform::ui::GridElement;
using testsupport::TestDatabase;

// QtTest carries each cell of a data table in a QVariant, so the enum has to be known to the
// meta-type system for addColumn and QFETCH.
Q_DECLARE_METATYPE(platform::data::FieldType)

class TestGlobalLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void afterConnectStepsRan();
    void columnTypesFollowTheMappingRules_data();
    void columnTypesFollowTheMappingRules();
    void styleSheets();

private:
    // Lives from initTestCase to cleanupTestCase, so the test functions share one database and one
    // open connection.
    std::unique_ptr<TestDatabase> m_db;
};

void TestGlobalLibrary::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // Kept in a named variable because DBSyncXE gets a bare pointer into it; a temporary's bytes
    // would be gone before the call. The "3" comes back as the company number in
    // afterConnectStepsRan.
    const QByteArray parameters = m_db->hostParameters(m_db->createLogin(), QStringLiteral("3")).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    // A failed connect is noticed here through the error text; an empty text means the call left
    // no error.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
}

void TestGlobalLibrary::cleanupTestCase()
{
    // The module is shut down first, while the database it was connected to still exists.
    LibExit();
    m_db.reset();
}

void TestGlobalLibrary::afterConnectStepsRan()
{
    // These are settings of the session, so they have to be read on the module's own connection;
    // another one would not show them.
    QSqlQuery q = DBXConnection().execute(QStringLiteral(
        "select current_user role_name, current_setting('erp.nls_parameters') nls, "
        "ZENTA.PKG_ZENTA.Get_Empresa empresa from dual"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("zenta_user"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("PT-BR"));
    QCOMPARE(q.value(2).toInt(), 3);
}

void TestGlobalLibrary::columnTypesFollowTheMappingRules_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<FieldType>("expected");
    QTest::newRow("precision 2, scale 0: 8-bit") << "cast(12 as numeric(2,0))" << FieldType::Int8;
    QTest::newRow("precision 3, scale 0: 16-bit") << "cast(123 as numeric(3,0))" << FieldType::Int16;
    QTest::newRow("precision 4, scale 0: 16-bit") << "cast(1234 as numeric(4,0))" << FieldType::Int16;
    QTest::newRow("precision 8, scale 0: 32-bit") << "cast(12345678 as numeric(8,0))" << FieldType::Int32;
    // The type follows the declared precision, not the value: 123456789 would fit in 32 bits, yet
    // precision 9 gives the 64-bit type.
    QTest::newRow("precision 9, scale 0: driver's type") << "cast(123456789 as numeric(9,0))" << FieldType::Int64;
    QTest::newRow("scale 2: floating point") << "cast(10.25 as numeric(12,2))" << FieldType::Float;
    QTest::newRow("Oracle date: date-time") << "SYSDATE" << FieldType::DateTime;
    QTest::newRow("text") << "cast('x' as varchar(10))" << FieldType::String;
}

void TestGlobalLibrary::columnTypesFollowTheMappingRules()
{
    QFETCH(QString, expression);
    QFETCH(FieldType, expected);
    // The expression is pasted in, not bound, because its cast is what gives the column its
    // precision and scale.
    QSqlQuery q = DBXConnection().execute(QStringLiteral("select %1 valor from dual").arg(expression));
    QCOMPARE(DBXConnection().fieldTypeOf(q.record().field(0)), expected);
}

void TestGlobalLibrary::styleSheets()
{
    const TGlobal_Library &library = *TGlobal_Library::instance();
    for (const auto *sheet : {&library.Default(), &library.Default2()}) {
        QCOMPARE(sheet->caption(), QStringLiteral("Windows Standard"));
        QCOMPARE(sheet->style(GridElement::Content)->name, QStringLiteral("cxStyle2"));
        QCOMPARE(sheet->style(GridElement::Selection)->background, QColor(10, 36, 106));
        QCOMPARE(sheet->style(GridElement::Header)->name, QStringLiteral("cxStyle8"));
        QCOMPARE(sheet->style(GridElement::Footer)->name, QStringLiteral("cxStyle5"));
    }
    QVERIFY(!library.Default().has(GridElement::BandHeader));
    QCOMPARE(library.Default2().style(GridElement::BandHeader)->name, QStringLiteral("cxStyle13"));
    const auto &bold = library.style(QStringLiteral("cxStyle19"));
    QVERIFY(bold.font.bold());
    QCOMPARE(bold.font.family(), QStringLiteral("Tahoma"));
    // QFont returns -1 here for a font sized in points, so this also checks that the size was set
    // in pixels.
    QCOMPARE(bold.font.pixelSize(), 13);
}

QTEST_MAIN(TestGlobalLibrary)
#include "tst_globallibrary.moc"
