// A dataset declared in one place: components named as the windows name
// them, flags set on every open, changes written by key to the declared table.

#include "DataTestFixture.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"

#include <QtTest>

using namespace platform::data;
using testsupport::TestDatabase;

// Qt Test runs the slots in the order they are declared, and both tests work on one database that
// is filled once and not reset between them. The slot that writes comes last, so the reading test
// meets the rows as they were created.
class TestDataSetDeclaration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void componentsAndFlags();
    void changesGoByKeyToTheDeclaredTable();

private:
    // Members are destroyed in reverse order, so the connection goes before the database it was
    // made from, even when cleanup does not run.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_connection;
};

namespace {

// Both tests start from this declaration. DESCRICAO comes from the joined table, so it gets an
// empty flag set, which keeps it out of the updates to TESTDATA.CLIENTE.
DataSetDeclaration clientes()
{
    return {
        .name = QStringLiteral("Cliente"),
        .sql = QStringLiteral("SELECT /*PROG# 1*/ C.ID, C.NOME, C.LIMITE, R.DESCRICAO\n"
                              "  FROM TESTDATA.CLIENTE C JOIN TESTDATA.REGIAO R ON R.CODIGO = C.CODIGO_REGIAO\n"
                              " ORDER BY C.ID"),
        .table = QStringLiteral("TESTDATA.CLIENTE"),
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .keyFields = {QStringLiteral("ID")},
        .fieldFlags = {{{QStringLiteral("DESCRICAO")}, ProviderFlags()}},
        .displayFormats = {{QStringLiteral("LIMITE"), QStringLiteral("#,##0.00")}},
        .sourcePrefix = QStringLiteral("DTS_"),
    };
}

} // namespace

void TestDataSetDeclaration::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    datatest::createTables(*m_db);
    m_connection = datatest::connect(*m_db);
}

void TestDataSetDeclaration::cleanupTestCase()
{
    m_connection.reset();
    m_db.reset();
}

void TestDataSetDeclaration::componentsAndFlags()
{
    QObject owner;
    int opened = 0;
    DataSetDeclaration declaration = clientes();
    // Starts empty, so InKey can only get here through the handler: the flags must already be set
    // when afterOpen runs.
    ProviderFlags keyFlagsSeenByTheEvent;
    declaration.afterOpen = [&](DataSet &ds) {
        ++opened;
        keyFlagsSeenByTheEvent = ds.fieldByName(QStringLiteral("ID")).providerFlags();
    };
    const DeclaredDataSet made = declare(&owner, declaration, m_connection.get());
    QCOMPARE(made.query->objectName(), QStringLiteral("Q_Cliente"));
    QCOMPARE(made.provider->objectName(), QStringLiteral("DSP_Cliente"));
    QCOMPARE(made.dataSet->objectName(), QStringLiteral("CDS_Cliente"));
    QCOMPARE(made.source->objectName(), QStringLiteral("DTS_Cliente"));
    QCOMPARE(made.source->dataSet(), made.dataSet);
    QCOMPARE(owner.findChild<ClientDataSet *>(QStringLiteral("CDS_Cliente")), made.dataSet);

    // The second round shows that closing and reopening sets the flags again, and that the handler
    // runs once per open.
    for (int round = 1; round <= 2; ++round) {
        made.dataSet->open();
        QCOMPARE(opened, round);
        QVERIFY(keyFlagsSeenByTheEvent.testFlag(ProviderFlag::InKey));
        // WhereKeyOnly leaves NOME out of the search condition; the other test depends on this.
        QVERIFY(!made.dataSet->fieldByName(QStringLiteral("NOME")).providerFlags().testFlag(ProviderFlag::InWhere));
        QCOMPARE(made.dataSet->fieldByName(QStringLiteral("DESCRICAO")).providerFlags(), ProviderFlags());
        // Row 0 is ID 1 with a limit of 1000.50, shown through the mask "#,##0.00".
        QCOMPARE(made.dataSet->displayText(0, made.dataSet->fieldByName(QStringLiteral("LIMITE")).index()),
                 QStringLiteral("1.000,50"));
        made.dataSet->close();
    }
}

void TestDataSetDeclaration::changesGoByKeyToTheDeclaredTable()
{
    QObject owner;
    const DeclaredDataSet made = declare(&owner, clientes(), m_connection.get());
    made.dataSet->open();
    QVERIFY(made.dataSet->locate(QStringLiteral("ID"), 2));
    made.dataSet->edit();
    made.dataSet->fieldByName(QStringLiteral("LIMITE")).setValue(3000.25);
    // A joined column is not the table's: it is never written.
    made.dataSet->fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Outra"));
    // The edit is held in the data set until applyUpdates, which leaves room for the outside
    // UPDATE in between.
    made.dataSet->post();
    // Someone else changed the name meanwhile: found by key, the change stands.
    m_db->exec(QStringLiteral("UPDATE testdata.cliente SET nome = 'Mercado D''Avila' WHERE id = 2"));
    // A condition that also compared the old NOME would match no row by now.
    QCOMPARE(made.dataSet->applyUpdates(0), 0);
    // Row 2 carries both changes, the outside name and the new limit.
    QCOMPARE(datatest::tableText(*m_db),
             QStringLiteral("1|Padaria Central|1000.50|A|1;2|Mercado D'Avila|3000.25|B|2;3|Casa do Pão|-|A|1"));
    // Row 2 belongs to region 2, whose text stays "Sul" although "Outra" was posted.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT descricao FROM testdata.regiao WHERE codigo = 2")).toString(),
             QStringLiteral("Sul"));
}

QTEST_GUILESS_MAIN(TestDataSetDeclaration)
#include "tst_datasetdeclaration.moc"
