// The cached dataset on the database: opening through a provider, the
// statements generated from the update flags, apply-updates and reconcile.
#include "DataTestFixture.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/UpdateFlags.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace platform::data;
using testsupport::TestDatabase;

namespace {

// The quoted alias keeps its case and accent, while the unquoted names arrive in upper case. The
// column comes from the join, so it can be shown but not written. The sort order puts customer 1
// first.
const QString kSelect = QStringLiteral(
    "SELECT /*PROG# 7526*/ c.id, c.nome, c.limite, c.tipo, c.data_cadastro, c.codigo_regiao,"
    "       r.descricao \"Região\""
    "  FROM testdata.cliente c LEFT JOIN testdata.regiao r ON r.codigo = c.codigo_regiao"
    " ORDER BY c.id");

// Query -> provider -> cached dataset, keyed as the windows key them.
struct Customers
{
    // The statement, handler and update settings must be in place before cds.open, because that
    // call runs the query through the provider.
    explicit Customers(Connection &c, UpdateMode mode = UpdateMode::WhereKeyOnly)
        : query(&c), provider(&query)
    {
        query.setSql(kSelect);
        // The flags are set on the fields of the query, which exist once it is open, and the
        // cached dataset takes them over. The empty set for the joined column keeps it out of the
        // generated statements.
        query.AfterOpen = [](DataSet &q) {
            SetFlagKey(q, {QStringLiteral("ID")});
            SetFlagField(q, {QStringLiteral("Região")}, {});
        };
        provider.setUpdateMode(mode);
        provider.setUpdateTableName(QStringLiteral("testdata.cliente"));
        cds.setProvider(&provider);
        cds.open();
    }
    Field &f(const char *name) { return cds.fieldByName(QString::fromUtf8(name)); }
    void go(int id) { QVERIFY(cds.locate(QStringLiteral("ID"), id)); }

    // Declared in the order in which they depend on one another. The provider is built on the
    // query and the dataset uses the provider, so destruction in reverse order removes each user
    // before what it uses.
    Query query;
    Provider provider;
    ClientDataSet cds;
};

} // namespace

// Each test works on its own database and compares three things: the dataset in the cache, the
// pending changes, and the table as read through a second connection.
class tst_ClientDataSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openTypesNamesAndFlags()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        Customers t(*c);
        QCOMPARE(t.cds.recordCount(), 3);
        QStringList names;
        for (Field *f : t.cds.fields())
            names << f->fieldName();
        QCOMPARE(names, (QStringList{"ID", "NOME", "LIMITE", "TIPO", "DATA_CADASTRO", "CODIGO_REGIAO", "Região"}));
        QCOMPARE(t.f("ID").dataType(), FieldType::Int32);            // numeric(8)
        QCOMPARE(t.f("CODIGO_REGIAO").dataType(), FieldType::Int16); // numeric(4)
        QCOMPARE(t.f("LIMITE").dataType(), FieldType::Float);        // numeric(12,2)
        QCOMPARE(t.f("DATA_CADASTRO").dataType(), FieldType::DateTime);
        // The lookup ignores case for accented names as well, and the field still reports the
        // spelling of the alias.
        QCOMPARE(t.cds.fieldByName(QStringLiteral("região")).fieldName(), QStringLiteral("Região"));
        QCOMPARE(t.f("data_cadastro").asDateTime(), QDateTime(QDate(2027, 3, 1), QTime(10, 0)));
        QVERIFY(t.f("LIMITE").isNull() == false);
        // SetFlagKey adds the search and key flags while the update flag remains, so a key can be
        // both written and searched for.
        const ProviderFlags key = ProviderFlags(pfInUpdate) | pfInWhere | pfInKey;
        QCOMPARE(t.f("ID").providerFlags(), key);
        // A column without special settings can be written but does not take part in finding the
        // row.
        QCOMPARE(t.f("NOME").providerFlags(), ProviderFlags(pfInUpdate));
        QCOMPARE(t.f("Região").providerFlags(), ProviderFlags());
        // the query's rows moved over: the query itself is closed
        QVERIFY(!t.query.active());
    }

    void setFlagFieldLetsNullPost()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        // The two rounds differ only in the handler, so the changed outcome is due to SetFlagField
        // alone.
        for (const bool cleared : {false, true}) {
            Query q(c.get());
            q.setSql(kSelect);
            // Set before opening, so the field is required from the moment it is created.
            q.fieldSettings(QStringLiteral("TIPO")).required = true;
            if (cleared)
                q.AfterOpen = [](DataSet &d) { SetFlagField(d, {QStringLiteral("TIPO")}, {}); };
            // Besides removing the update flags, the empty set lifts the required mark; that is
            // why post accepts the null in this round.
            Provider p(&q);
            ClientDataSet cds;
            cds.setProvider(&p);
            cds.open();
            cds.edit();
            cds.fieldByName(QStringLiteral("TIPO")).clear();
            if (cleared) {
                cds.post();
                QCOMPARE(cds.state(), DataSetState::Browse);
            } else {
                QVERIFY_THROWS_EXCEPTION(DatabaseError, cds.post());
                QCOMPARE(cds.state(), DataSetState::Edit);
            }
        }
        Query q(c.get());
        q.setSql(kSelect);
        q.AfterOpen = [](DataSet &d) { SetFlagField(d, {QStringLiteral("NAO_EXISTE")}, {}); };
        // The unknown name raises an error inside AfterOpen, and it passes through open to the
        // caller.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, q.open());
    }

    // Each row names an edit, the statement and values it must produce, and the table after it is
    // applied.
    void applyKeyOnly_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("binds");
        QTest::addColumn<QString>("table");
        // Only the two changed fields appear in SET, and the key takes the last parameter: 999.5
        // for P1, C for P2 and 2 for P3.
        QTest::newRow("update")
            << "update" << "UPDATE testdata.cliente SET LIMITE = :P1, TIPO = :P2 WHERE ID = :P3"
            << QVariantList{999.5, QStringLiteral("C"), 2}
            << "1|Padaria Central|1000.50|A|1;2|D'Avila Mercado|999.50|C|2;3|Casa do Pão|-|A|1";
        // The cleared number is bound as a null that keeps its type, and the quote travels in a
        // bound value, so it needs no doubling.
        QTest::newRow("update to null, quote in text")
            << "update null" << "UPDATE testdata.cliente SET NOME = :P1, LIMITE = :P2 WHERE ID = :P3"
            << QVariantList{QStringLiteral("Pão d'Ouro"), QVariant(QMetaType::fromType<double>()), 1}
            << "1|Pão d'Ouro|-|A|1;2|D'Avila Mercado|2500.00|B|2;3|Casa do Pão|-|A|1";
        // LIMITE and DATA_CADASTRO were not assigned and are left out, so the database fills them
        // itself. The joined column is assigned by the test but has no update flag, so it is
        // missing too.
        QTest::newRow("insert")
            << "insert" << "INSERT INTO testdata.cliente (ID, NOME, TIPO, CODIGO_REGIAO) VALUES (:P1, :P2, :P3, :P4)"
            << QVariantList{4, QStringLiteral("Empório Sul"), QStringLiteral("N"), 2}
            << "1|Padaria Central|1000.50|A|1;2|D'Avila Mercado|2500.00|B|2;3|Casa do Pão|-|A|1;4|Empório Sul|-|N|2";
        QTest::newRow("delete")
            << "delete" << "DELETE FROM testdata.cliente WHERE ID = :P1" << QVariantList{3}
            << "1|Padaria Central|1000.50|A|1;2|D'Avila Mercado|2500.00|B|2";
        // The edit counts as a pending change, yet no statement comes from it. Applying it must
        // still succeed and clear it.
        QTest::newRow("joined column only: nothing to write")
            << "joined" << QString() << QVariantList{}
            << "1|Padaria Central|1000.50|A|1;2|D'Avila Mercado|2500.00|B|2;3|Casa do Pão|-|A|1";
    }
    void applyKeyOnly()
    {
        QFETCH(QString, change);
        QFETCH(QString, sql);
        QFETCH(QVariantList, binds);
        QFETCH(QString, table);
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        Customers t(*c);
        if (change == u"update") {
            t.go(2);
            t.cds.edit();
            t.f("LIMITE").setValue(999.5);
            t.f("TIPO").setValue(QStringLiteral("C"));
            t.cds.post();
        } else if (change == u"update null") {
            t.go(1);
            t.cds.edit();
            t.f("NOME").setValue(QStringLiteral("Pão d'Ouro"));
            t.f("LIMITE").clear();
            t.cds.post();
        } else if (change == u"insert") {
            t.cds.append();
            t.f("ID").setValue(4);
            t.f("NOME").setValue(QStringLiteral("Empório Sul"));
            t.f("TIPO").setValue(QStringLiteral("N"));
            t.f("CODIGO_REGIAO").setValue(2);
            t.f("Região").setValue(QStringLiteral("Sul"));
            t.cds.post();
        } else if (change == u"delete") {
            t.go(3);
            t.cds.deleteRecord();
        } else {
            t.go(1);
            t.cds.edit();
            t.f("Região").setValue(QStringLiteral("Outra"));
            t.cds.post();
        }
        QCOMPARE(t.cds.changeCount(), 1);
        const PendingChange ch = t.cds.delta().front();
        // The statement is built from the same change that applyUpdates will use, and it has to be
        // asked for first, since a successful apply empties the delta.
        const auto st = t.provider.statementFor(ch.kind, t.cds.fields(), ch.oldValues, ch.newValues);
        if (sql.isEmpty()) {
            QVERIFY(!st);
        } else {
            QVERIFY(st);
            QCOMPARE(st->sql, sql);
            QVariantList values;
            for (const Bind &b : st->binds)
                values << b.value;
            QCOMPARE(values, binds);
        }
        // The argument is the number of refused rows to tolerate, and the result is the number of
        // rows refused.
        QCOMPARE(t.cds.applyUpdates(0), 0);
        QCOMPARE(t.cds.changeCount(), 0);
        QCOMPARE(datatest::tableText(db), table);
        // The apply started its own transaction and must have ended it.
        QVERIFY(!c->inTransaction());
    }

    // Four changes, two good and two bad, are mixed on purpose: the good ones must reach the table
    // although a bad one comes before the last of them.
    void refusedRowGoesToReconcileOthersApplied()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        Customers t(*c);
        t.go(1);
        t.cds.edit();
        t.f("TIPO").setValue(QStringLiteral("X"));
        t.cds.post();
        t.go(2);
        t.cds.edit();
        t.f("NOME").clear(); // NOT NULL in the table
        t.cds.post();
        t.cds.append();
        t.f("ID").setValue(5);
        t.f("NOME").setValue(QStringLiteral("Novo"));
        t.f("CODIGO_REGIAO").setValue(9); // no such region
        t.cds.post();
        t.go(3);
        t.cds.deleteRecord();

        QList<ReconcileError> seen;
        t.cds.OnReconcileError = [&](ClientDataSet &, ReconcileError &e) {
            seen << e;
            return ReconcileAction::Skip;
        };
        // -1 tolerates any number of refusals, so the apply goes through to the last row.
        QCOMPARE(t.cds.applyUpdates(-1), 2);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].kind, UpdateKind::Modify);
        QVERIFY2(seen[0].message.contains(QStringLiteral("nome")), qPrintable(seen[0].message));
        // The row is looked up again by its key after the refusal, so the handler can compare it
        // with the cached one.
        QVERIFY(seen[0].databaseRowFound);
        // The fields of the error follow the field order of the dataset, so a field's index finds
        // its entry.
        const ReconcileField &nome = seen[0].fields[t.f("NOME").index()];
        QVERIFY(nome.newAssigned);
        QCOMPARE(nome.oldValue.toString(), QStringLiteral("D'Avila Mercado"));
        QVERIFY(!nome.curAssigned); // nobody else changed it
        // LIMITE was not edited, so it has no new value.
        QVERIFY(!seen[0].fields[t.f("LIMITE").index()].newAssigned);
        QCOMPARE(seen[1].kind, UpdateKind::Insert);
        // Customer 5 was never stored, so there is no current row to compare with.
        QVERIFY(!seen[1].databaseRowFound);
        // the good rows are in the table, the refused ones still cached
        QCOMPARE(datatest::tableText(db), QStringLiteral("1|Padaria Central|1000.50|X|1;2|D'Avila Mercado|2500.00|B|2"));
        // Skip leaves a refused change pending for a later apply; the two accepted ones are gone
        // from the list.
        QCOMPARE(t.cds.changeCount(), 2);
        QCOMPARE(t.cds.delta()[0].kind, UpdateKind::Modify);
        QCOMPARE(t.cds.delta()[1].kind, UpdateKind::Insert);
        QVERIFY(!c->inTransaction());
    }

    // The cache has changed NOME while another user raised limite from 2500 to 3000. The rows give
    // what each action leaves pending, what the cache then shows and what a second apply writes.
    void reconcileActions_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("cachedNome");
        QTest::addColumn<double>("cachedLimite");
        QTest::addColumn<QString>("tableAfterSecondApply");
        const QString untouched = QStringLiteral("2|D'Avila Mercado|3000.00|B|2");
        QTest::newRow("skip") << int(ReconcileAction::Skip) << 1 << "Mercado Novo" << 2500.0 << untouched;
        // Cancel goes back to the values as fetched, so the limit is the old 2500 although the
        // table has 3000.
        QTest::newRow("cancel") << int(ReconcileAction::Cancel) << 0 << "D'Avila Mercado" << 2500.0 << untouched;
        // Refresh also gives up the edit, but takes the values now in the table.
        QTest::newRow("refresh") << int(ReconcileAction::Refresh) << 0 << "D'Avila Mercado" << 3000.0 << untouched;
        // Merge keeps the edited name on top of the current limit, so the second apply finds the
        // row and writes the name.
        QTest::newRow("merge") << int(ReconcileAction::Merge) << 1 << "Mercado Novo" << 3000.0
                               << "2|Mercado Novo|3000.00|B|2";
        // Correct replaces the new name but not the values used to find the row. The second apply
        // still looks for a limit of 2500 and is refused again.
        QTest::newRow("correct") << int(ReconcileAction::Correct) << 1 << "Corrigido" << 2500.0 << untouched;
    }
    void reconcileActions()
    {
        QFETCH(int, action);
        QFETCH(int, pending);
        QFETCH(QString, cachedNome);
        QFETCH(double, cachedLimite);
        QFETCH(QString, tableAfterSecondApply);
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        Customers t(*c, UpdateMode::WhereAll); // rows found by every column: a change elsewhere refuses
        // Changes the flags on the cached fields after opening, so this dataset differs from the
        // others without another query.
        SetFlagKey(t.cds, {QStringLiteral("ID")});
        // With these flags WhereAll compares each column of the table. The joined column is left
        // out because testdata.cliente does not have it.
        for (Field *f : t.cds.fields())
            if (f->fieldName() != u"Região")
                f->setProviderFlags(f->providerFlags() | pfInWhere);
        t.go(2);
        t.cds.edit();
        t.f("NOME").setValue(QStringLiteral("Mercado Novo"));
        t.cds.post();
        // The change is made behind the back of the cache, so the fetched limit in the WHERE no
        // longer fits any row.
        db.exec(QStringLiteral("UPDATE testdata.cliente SET limite = 3000 WHERE id = 2"));

        ReconcileError got;
        t.cds.OnReconcileError = [&](ClientDataSet &, ReconcileError &e) {
            // Copied before the handler changes anything, so the checks below see the error as the
            // apply delivered it.
            got = e;
            if (ReconcileAction(action) == ReconcileAction::Correct)
                e.fields[t.f("NOME").index()].newValue = QStringLiteral("Corrigido");
            return ReconcileAction(action);
        };
        QCOMPARE(t.cds.applyUpdates(-1), 1);
        // The database itself reports no error here. An update that touches no row is what counts
        // as the refusal.
        QCOMPARE(got.message, QStringLiteral("Registro não encontrado ou alterado por outro usuário"));
        const ReconcileField &limite = got.fields[t.f("LIMITE").index()];
        // Marked because the stored 3000 differs from the fetched 2500, which is how a handler can
        // see what the other user changed.
        QVERIFY(limite.curAssigned);
        QCOMPARE(limite.curValue.toDouble(), 3000.0);
        QCOMPARE(t.cds.changeCount(), pending);
        t.go(2);
        QCOMPARE(t.f("NOME").asString(), cachedNome);
        QCOMPARE(t.f("LIMITE").asFloat(), cachedLimite);
        // a merged row now carries the database's values: applying again works
        t.cds.OnReconcileError = [](ClientDataSet &, ReconcileError &) { return ReconcileAction::Skip; };
        t.cds.applyUpdates(-1);
        // Sections count from zero, so this is the second row of the table, customer 2.
        QCOMPARE(datatest::tableText(db).section(u';', 1, 1), tableAfterSecondApply);
    }

    // The operator is asked with no lock of the apply held: the rows written
    // before the refused one are committed (own transaction) or undone
    // (caller's transaction), and another agent is not kept waiting.
    void reconcileRunsOutsideTheTransaction_data()
    {
        QTest::addColumn<bool>("callersTransaction");
        QTest::newRow("own transaction") << false;
        QTest::newRow("caller's transaction") << true;
    }
    // Row 1 is written before the refusal, row 2 is refused and row 3 follows. The handler looks
    // at the database from a second connection while the apply waits for its answer.
    void reconcileRunsOutsideTheTransaction()
    {
        QFETCH(bool, callersTransaction);
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        Customers t(*c);
        t.go(1);
        t.cds.edit();
        t.f("TIPO").setValue(QStringLiteral("X"));
        t.cds.post();
        t.go(2);
        t.cds.edit();
        t.f("NOME").clear(); // NOT NULL in the table
        t.cds.post();
        t.go(3);
        t.cds.edit();
        t.f("TIPO").setValue(QStringLiteral("Y"));
        t.cds.post();

        // another agent, who may wait one second at most for a lock
        QSqlQuery other(db.admin());
        // The handler runs in the middle of the apply, on the same thread. If the apply still held
        // a lock, waiting without a limit would never end; with the limit it shows up as an error
        // text.
        QVERIFY(other.exec(QStringLiteral("SET lock_timeout = '1s'")));
        int asked = 0;
        // The handler has to return an action, and the check macros return nothing, so it only
        // collects what it finds.
        QStringList seen; // what the handler found, checked below
        t.cds.OnReconcileError = [&](ClientDataSet &, ReconcileError &) {
            ++asked;
            seen << (c->inTransaction() ? QStringLiteral("in transaction") : QStringLiteral("no transaction"));
            // Row 1 was written before the refusal and row 2 is the refused one; both must be free
            // to lock.
            for (int id : {1, 2}) {
                const bool locked = !other.exec(QStringLiteral("SELECT id FROM testdata.cliente WHERE id = %1 FOR UPDATE").arg(id));
                seen << (locked ? other.lastError().text() : QStringLiteral("free"));
            }
            // what the apply wrote so far is committed, or not there at all
            seen << db.scalar(QStringLiteral("SELECT tipo FROM testdata.cliente WHERE id = 1")).toString();
            return ReconcileAction::Skip;
        };
        if (callersTransaction)
            c->startTransaction();
        QCOMPARE(t.cds.applyUpdates(-1), 1);
        if (callersTransaction)
            c->commit();
        QCOMPARE(asked, 1);
        // In the caller's transaction the A alone proves little, since uncommitted changes are
        // invisible to others anyway. Together with the free lock it shows that the write was
        // undone.
        QCOMPARE(seen, (QStringList{callersTransaction ? QStringLiteral("in transaction") : QStringLiteral("no transaction"),
                                    QStringLiteral("free"), QStringLiteral("free"),
                                    callersTransaction ? QStringLiteral("A") : QStringLiteral("X")}));
        // The end result is the same in both cases: rows 1 and 3 are written, including a row that
        // had been undone for the question, and row 2 is untouched.
        QCOMPARE(datatest::tableText(db), QStringLiteral("1|Padaria Central|1000.50|X|1;2|D'Avila Mercado|2500.00|B|2;"
                                                         "3|Casa do Pão|-|Y|1"));
        QCOMPARE(t.cds.changeCount(), 1);
        QCOMPARE(t.cds.delta().front().kind, UpdateKind::Modify);
        QVERIFY(!c->inTransaction());
    }

    // The server goes away in the middle: the error says so, every change
    // stays cached, and the next apply reopens the connection and writes.
    void connectionLostDuringApply()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        Customers t(*c);
        // The process number is asked over the connection under test, so that exactly this session
        // can be ended from the other one.
        QSqlQuery pid = c->execute(QStringLiteral("SELECT pg_backend_pid() FROM DUAL"));
        QVERIFY(pid.next());
        const int backend = pid.value(0).toInt();
        t.go(1);
        t.cds.edit();
        t.f("TIPO").setValue(QStringLiteral("X"));
        t.cds.post();
        db.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend));
        try {
            t.cds.applyUpdates(-1);
            QFAIL("the apply should fail");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Conexão com o banco de dados perdida")), qPrintable(e.message()));
        }
        // A lost connection is marked as such in addition to being closed.
        QVERIFY(c->isLost());
        QVERIFY(!c->isOpen());
        QCOMPARE(t.cds.changeCount(), 1);
        // The test does not reopen anything itself; the same pending change is simply applied
        // again.
        QCOMPARE(t.cds.applyUpdates(-1), 0);
        QVERIFY(c->isOpen());
        QCOMPARE(t.cds.changeCount(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT tipo FROM testdata.cliente WHERE id = 1")).toString(), QStringLiteral("X"));
    }

    void abortStopsApplying()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        Customers t(*c);
        // Two refusals are prepared so that the count of calls can show whether the apply went on
        // after the first.
        for (int id : {1, 2}) {
            t.go(id);
            t.cds.edit();
            t.f("NOME").clear();
            t.cds.post();
        }
        t.go(3);
        t.cds.edit();
        t.f("TIPO").setValue(QStringLiteral("Z"));
        t.cds.post();
        int calls = 0;
        t.cds.OnReconcileError = [&](ClientDataSet &, ReconcileError &) {
            ++calls;
            return ReconcileAction::Abort;
        };
        QCOMPARE(t.cds.applyUpdates(-1), 1);
        // The second bad row never reaches the handler, because Abort ends the apply at the first.
        QCOMPARE(calls, 1);
        // Nothing is dropped from the cache, neither the refused rows nor customer 3, whose turn
        // did not come.
        QCOMPARE(t.cds.changeCount(), 3);
        QVERIFY(datatest::tableText(db).endsWith(QStringLiteral("3|Casa do Pão|-|A|1")));
    }

    // Customer 1 is a good change that comes before the bad one. With no refusal tolerated it must
    // be undone too, although the handler would skip.
    void errorLimitUndoesEverything()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        Customers t(*c);
        t.go(1);
        t.cds.edit();
        t.f("TIPO").setValue(QStringLiteral("X"));
        t.cds.post();
        t.go(2);
        t.cds.edit();
        t.f("NOME").clear();
        t.cds.post();
        t.cds.OnReconcileError = [](ClientDataSet &, ReconcileError &) { return ReconcileAction::Skip; };
        const QString before = datatest::tableText(db);
        QCOMPARE(t.cds.applyUpdates(0), 1);
        QCOMPARE(datatest::tableText(db), before);
        // The good change is pending again as well, so cache and table still agree on what has not
        // been saved.
        QCOMPARE(t.cds.changeCount(), 2);
    }

    // With no handler set, the refusal becomes an exception, but it is held back until the
    // remaining rows have been tried.
    void withoutHandlerTheRefusalIsThrownAfterTheRest()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        Customers t(*c);
        t.go(2);
        t.cds.edit();
        t.f("NOME").clear();
        t.cds.post();
        t.go(3);
        t.cds.deleteRecord();
        try {
            t.cds.applyUpdates(-1);
            QFAIL("the refusal should reach the caller");
        } catch (const DatabaseError &e) {
            // The exception carries the generated statement, which tells the caller which change
            // was refused.
            QVERIFY(e.statement().startsWith(QStringLiteral("UPDATE testdata.cliente SET NOME")));
        }
        // The deletion after the refused row was carried out and committed, although the call
        // ended with an exception.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM testdata.cliente")).toInt(), 2);
        QCOMPARE(t.cds.changeCount(), 1);
    }

    // Two parts: an apply that succeeds and leaves the commit to the caller, and one that fails
    // and leaves the rollback to the caller.
    void insideTheCallersTransaction()
    {
        TestDatabase db;
        datatest::createTables(db);
        auto c = datatest::connect(db);
        // the caller's transaction is used, not committed
        Customers t(*c);
        t.go(3);
        t.cds.deleteRecord();
        c->startTransaction();
        QCOMPARE(t.cds.applyUpdates(-1), 0);
        QVERIFY(c->inTransaction());
        // The second connection still counts three customers, because the deletion is not
        // committed yet.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM testdata.cliente")).toInt(), 3);
        c->commit();
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM testdata.cliente")).toInt(), 2);

        // a deletion the database refuses: the caller rolls back and drops the
        // pending changes, and the row is back
        Query q(c.get());
        q.setSql(QStringLiteral("SELECT codigo, descricao FROM testdata.regiao ORDER BY codigo"));
        q.AfterOpen = [](DataSet &d) { SetFlagKey(d, {QStringLiteral("CODIGO")}); };
        Provider p(&q);
        p.setUpdateMode(UpdateMode::WhereKeyOnly);
        ClientDataSet regioes;
        regioes.setProvider(&p);
        regioes.open();
        // Opening leaves the cursor on the first row, region 1. Customer 3 is gone by now, but
        // customer 1 still refers to it.
        regioes.deleteRecord(); // region 1 still has customers
        c->startTransaction();
        try {
            regioes.applyUpdates(-1);
            // Reached only if the database accepts the deletion; the commit then ends the
            // transaction before the test fails.
            c->commit();
            QFAIL("the foreign key should refuse the deletion");
        } catch (const DatabaseError &) {
            // The rollback restores just the database and cancelUpdates just the cache, so both
            // are needed to bring the two back into agreement.
            c->rollback();
            regioes.cancelUpdates();
        }
        QCOMPARE(regioes.recordCount(), 2);
        QVERIFY(regioes.locate(QStringLiteral("DESCRICAO"), QStringLiteral("Norte")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM testdata.regiao")).toInt(), 2);
    }
};

// These tests create no widgets, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_ClientDataSet)
#include "tst_clientdataset.moc"
