// The cached dataset in memory: filters, footers, cursor, row states, events,
// pending changes and the item model (no database involved).
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FilterExpression.h"
#include "platform/data/LikePattern.h"
#include "platform/ui/GridFilter.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace platform::data;

namespace {

// One line of the sample data as plain literals. The text is UTF-8 and goes through
// QString::fromUtf8 in fill(), which also treats a quantity of 0 as "leave the field null".
struct Row
{
    const char *tipo;
    QDate dia;
    const char *nome;
    double valor;
    int qtd;
};

// A queue-like dataset: type code, day, name, value, quantity.
void fill(ClientDataSet &ds)
{
    // The column order matters to modelFollowsTheDataSet(), which addresses cells by number: 2 is
    // NOME, 3 is VALOR and 4 is QTD.
    ds.createDataSet({
        {QStringLiteral("TIPO"), FieldType::String, 1},
        {QStringLiteral("DATA_AGENDA_FILTRO"), FieldType::DateTime},
        {QStringLiteral("NOME"), FieldType::String, 40},
        {QStringLiteral("VALOR"), FieldType::Float},
        {QStringLiteral("QTD"), FieldType::Int32},
    });
    const QDate d1(2027, 3, 15), d2(2027, 3, 16);
    // Expected counts, sums and row positions in the tests below are worked out from these six
    // rows in this order, so changing one means recalculating them.
    const Row rows[] = {
        {"A", d1, "Padaria Central", 100.5, 1},  {"B", d1, "D'Avila Mercado", 200.25, 2},
        {"C", d1, "Casa do Pão", 300.0, 3},       {"A", d2, "Empório Sul", 400.0, 4},
        {"N", d1, "Mercearia O'Hara", 50.0, 5},  {"M", d1, "Atacado Norte", 0.0, 0},
    };
    for (const Row &r : rows) {
        ds.append();
        ds.fieldByName(QStringLiteral("TIPO")).setValue(QString::fromUtf8(r.tipo));
        ds.fieldByName(QStringLiteral("DATA_AGENDA_FILTRO")).setValue(r.dia.startOfDay());
        ds.fieldByName(QStringLiteral("NOME")).setValue(QString::fromUtf8(r.nome));
        ds.fieldByName(QStringLiteral("VALOR")).setValue(r.valor);
        // The last row, type M, gets no QTD at all and stays null, while its VALOR is a real 0.0.
        // The null and footer tests depend on that difference.
        if (r.qtd)
            ds.fieldByName(QStringLiteral("QTD")).setValue(r.qtd);
        ds.post();
    }
    // Accepting the six inserts makes them the unchanged baseline: changeCount() starts at 0 and
    // cancelUpdates() comes back to these rows. The cursor is then moved from the last appended
    // row to the first.
    ds.mergeChangeLog();
    ds.first();
}

// Reads by row position instead of moving the cursor, so it can be called without posting an edit
// or firing scroll events. With a filter on it lists just the visible rows, in dataset order.
QStringList names(DataSet &ds)
{
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i)
        out << ds.value(i, ds.fieldByName(QStringLiteral("NOME")).index()).toString();
    return out;
}

} // namespace

// Nearly every test builds its own ClientDataSet with fill() and changes it through the public
// calls, so no state passes from one test to another. The data-driven tests take their cases from
// the function of the same name ending in _data. Expected results are written out by hand from the
// six sample rows.
class tst_CachedDataSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // Types A and B occur three times, but Empório Sul falls on the 16th and is dropped by the
        // date. The literal is read as day/month/year; the next case gives the same kind of date
        // in ISO form.
        QTest::newRow("in list and date") << "TIPO IN ('A','B') AND DATA_AGENDA_FILTRO = '15/03/2027'"
                                          << QStringList{"Padaria Central", "D'Avila Mercado"};
        QTest::newRow("iso date") << "DATA_AGENDA_FILTRO = '2027-03-16'" << QStringList{"Empório Sul"};
        QTest::newRow("quote in value") << "NOME = 'D''Avila Mercado'" << QStringList{"D'Avila Mercado"};
        QTest::newRow("quote in like") << "NOME LIKE '%O''H%'" << QStringList{"Mercearia O'Hara"};
        QTest::newRow("like is case-sensitive") << "NOME LIKE '%mercado%'" << QStringList{};
        // Quantities 4 and 5 remain. The null quantity of Atacado Norte does not pass either,
        // because NOT over a comparison with null is still not true, as in SQL.
        QTest::newRow("not in numbers") << "NOT QTD IN (1 , 2 , 3)"
                                        << QStringList{"Empório Sul", "Mercearia O'Hara"};
        QTest::newRow("is null") << "QTD IS NULL" << QStringList{"Atacado Norte"};
        // Without the parentheses AND would bind tighter and N would pass with its 50.0; here it
        // must also reach 100, which leaves C with 300.0.
        QTest::newRow("or and parentheses") << "(TIPO = 'N' OR TIPO = 'C') AND VALOR >= 100"
                                             << QStringList{"Casa do Pão"};
        QTest::newRow("no match") << "TIPO IN ('0')" << QStringList{};
        // 100.5 itself is excluded by the strict comparison and 400 by the second half, leaving
        // 200.25 and 300.0.
        QTest::newRow("number comparisons") << "VALOR > 100.5 AND VALOR <> 400" << QStringList{"D'Avila Mercado", "Casa do Pão"};
        // Field names are found in any letter case, with or without brackets. UPPER applies to the
        // value, so the pattern has to be in capitals.
        QTest::newRow("bracketed name, upper") << "UPPER([nome]) LIKE 'CASA%'" << QStringList{"Casa do Pão"};
    }
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        ClientDataSet ds;
        fill(ds);
        ds.setFilter(filter);
        ds.setFiltered(true);
        QCOMPARE(names(ds), expected);
        QCOMPARE(ds.unfilteredRecordCount(), 6); // the rows it hides are still held
        ds.setFiltered(false);
        QCOMPARE(ds.recordCount(), 6);
    }

    // One case for each way to fail: a name lookup, an unclosed literal, a day that does not exist
    // in February, and an operator without a right-hand side.
    void badFilterKeepsRows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("unknown field") << "CIDADE = 'X'";
        QTest::newRow("open string") << "TIPO = 'A";
        QTest::newRow("bad date") << "DATA_AGENDA_FILTRO = '31/02/2027'";
        QTest::newRow("dangling operator") << "TIPO = 'A' AND";
    }
    void badFilterKeepsRows()
    {
        QFETCH(QString, filter);
        ClientDataSet ds;
        fill(ds);
        ds.setFilter(QStringLiteral("TIPO = 'A'"));
        ds.setFiltered(true);
        // The new text is refused while another filter is active. Both the old text and its two
        // rows must survive, so a typing error never leaves the user with an unfiltered or
        // half-filtered list.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.setFilter(filter));
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.filter(), QStringLiteral("TIPO = 'A'"));
    }

    // Filters an operator can paste: deep nesting is refused with a clear
    // error (no stack overflow), numbers beyond 64 bits compare as numbers.
    void hostileFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("20,000 parentheses") << QString(20000, u'(') + QStringLiteral("TIPO = 'A'") + QString(20000, u')')
                                            << true << QStringList{};
        QTest::newRow("100,000 NOTs") << QStringLiteral("NOT ").repeated(100000) + QStringLiteral("TIPO = 'A'") << true
                                      << QStringList{};
        QTest::newRow("nested UPPER") << QStringLiteral("UPPER(").repeated(50000) + QStringLiteral("NOME") << true
                                      << QStringList{};
        QTest::newRow("a few levels are fine") << QString(50, u'(') + QStringLiteral("TIPO = 'N'") + QString(50, u')')
                                               << false << QStringList{"Mercearia O'Hara"};
        // Five rows pass, not six, since the null quantity of Atacado Norte fails both
        // comparisons.
        QTest::newRow("1e30 literal") << "QTD < 1e30 AND QTD > -1e30" << false
                                      << QStringList{"Padaria Central", "D'Avila Mercado", "Casa do Pão", "Empório Sul",
                                                     "Mercearia O'Hara"};
        QTest::newRow("1e30 as text") << "QTD = '1e30'" << false << QStringList{};
        // The value lies just above the largest signed 64-bit integer, about 9.22e18. Forced into
        // that type it could not be represented, so the comparison has to be made as floating
        // point.
        QTest::newRow("9.3e18 as text") << "QTD <> '9300000000000000000'" << false
                                        << QStringList{"Padaria Central", "D'Avila Mercado", "Casa do Pão", "Empório Sul",
                                                       "Mercearia O'Hara"};
    }
    void hostileFilters()
    {
        QFETCH(QString, filter);
        QFETCH(bool, refused);
        QFETCH(QStringList, expected);
        ClientDataSet ds;
        fill(ds);
        // Filtering is switched on before there is a filter text, so setFilter() takes effect at
        // once and a refused text must leave all six rows visible.
        ds.setFiltered(true);
        if (refused) {
            // A plain try block is used because the message is checked as well as the exception
            // type. QFAIL returns from the test when nothing is thrown.
            try {
                ds.setFilter(filter);
                QFAIL("the filter should be refused");
            } catch (const DatabaseError &e) {
                QVERIFY2(e.message().contains(QStringLiteral("aninhada demais")), qPrintable(e.message().left(300)));
                QVERIFY(e.message().size() < 400); // not the whole pasted text
            }
            QCOMPARE(ds.recordCount(), 6);
            return;
        }
        ds.setFilter(filter);
        QCOMPARE(names(ds), expected);
    }

    // LIKE without backtracking, in the dataset filter and the grid's own
    // filter: a pasted run of thousands of '%' answers at once.
    void likePatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exact") << "Casa" << "Casa" << true;
        QTest::newRow("exact, longer text") << "Casa" << "Casas" << false;
        QTest::newRow("underscores") << "C_s_" << "Casa" << true;
        QTest::newRow("prefix") << "Cas%" << "Casa do Pão" << true;
        QTest::newRow("suffix") << "%Pão" << "Casa do Pão" << true;
        QTest::newRow("inside, in order") << "%a%o%ã%" << "Casa do Pão" << true;
        // Once ã has matched, only "o" is left, so the a that must follow cannot be found.
        QTest::newRow("inside, wrong order") << "%ã%a%o" << "Casa do Pão" << false;
        // "Casa" as the fixed start uses up all four letters, and nothing remains for "asa"
        // although the text ends that way.
        QTest::newRow("pieces may not overlap") << "Casa%asa" << "Casa" << false;
        QTest::newRow("underscore inside") << "%d_ P%" << "Casa do Pão" << true;
        QTest::newRow("only percents") << "%%%%" << "" << true;
        QTest::newRow("empty matches empty only") << "" << "x" << false;
        QTest::newRow("5,000 percents") << QString(5000, u'%') + u"Pão" + QString(5000, u'%') << "Casa do Pão" << true;
        // The pattern asks for 3000 separate letters a and the text has two, ã being a different
        // character. A matcher that backtracks could try a huge number of splits before giving up.
        QTest::newRow("percent runs between letters") << QStringLiteral("%a").repeated(3000) + u'%' << "Casa do Pão" << false;
        QTest::newRow("text longer than any name") << QString(20000, u'x') << "Casa do Pão" << false;
    }
    // Runs the same pattern through three paths that must agree: LikePattern directly, the grid's
    // filter and a dataset filter expression.
    void likePatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(LikePattern(pattern).matches(text), matches);
        platform::ui::GridFilter grid;
        const platform::ui::FilterCriterion like{QStringLiteral("NOME"), platform::ui::FilterOperator::Like, pattern};
        // The repetition imitates a grid with 2000 rows, so a slow match per row adds up and shows
        // in the time limit at the end.
        for (int i = 0; i < 2000; ++i)
            QCOMPARE(grid.matches(text, like), matches);
        ClientDataSet ds;
        fill(ds);
        // The pattern has to be turned into a quoted literal before it becomes part of the filter
        // text.
        ds.setFilter(QStringLiteral("NOME LIKE ") + FilterExpression::quoted(pattern));
        ds.setFiltered(true);
        // Of the sample texts only "Casa do Pão" is a name in the dataset. For the others, such as
        // "Casa", the list cannot contain the text even when the pattern matches it, hence the
        // second condition.
        QCOMPARE(names(ds).contains(text), matches && text == u"Casa do Pão");
        // The limit covers all three paths together and is generous, meant to catch runaway
        // matching and not small slowdowns.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }

    void footersCoverFilteredRows()
    {
        ClientDataSet ds;
        fill(ds);
        // Leaves A, B, C and N of the 15th: 100.5 + 200.25 + 300 + 50 = 650.75 and 1 + 2 + 3 + 5 =
        // 11.
        ds.setFilter(QStringLiteral("DATA_AGENDA_FILTRO = '15/03/2027' AND TIPO <> 'M'"));
        ds.setFiltered(true);
        QCOMPARE(ds.sum(QStringLiteral("VALOR")).toDouble(), 650.75);
        QCOMPARE(ds.sum(QStringLiteral("QTD")).toLongLong(), 11);
        QCOMPARE(ds.count(), 4);
        QCOMPARE(ds.avg(QStringLiteral("VALOR")).toDouble(), 650.75 / 4);
        QCOMPARE(ds.max(QStringLiteral("NOME")).toString(), QStringLiteral("Padaria Central"));
        ds.setFilter(QStringLiteral("TIPO = 'M'"));
        // count() without a field counts rows, while count of a field skips nulls. The single row
        // M has no quantity, so the count is 0 and the sum is null, not 0.
        QCOMPARE(ds.count(QStringLiteral("QTD")), 0);
        QVERIFY(ds.sum(QStringLiteral("QTD")).isNull());
        // a footer text as the grids build it
        ds.setFiltered(false);
        Field &valor = ds.fieldByName(QStringLiteral("VALOR"));
        valor.setDisplayFormat(QStringLiteral(",0.00"));
        // The unfiltered total is 1050.75. The format is written with a comma and a point in their
        // usual roles, and the result comes out with Brazilian separators.
        QCOMPARE(valor.formatValue(ds.sum(QStringLiteral("VALOR"))), QStringLiteral("1.050,75"));
    }

    void cursorAndLocate()
    {
        ClientDataSet ds;
        fill(ds);
        QVERIFY(ds.bof());
        int seen = 0;
        for (ds.first(); !ds.eof(); ds.next())
            ++seen;
        QCOMPARE(seen, 6);
        // Stepping past the end sets eof() but the cursor stays on the last row, so recNo() is 6
        // and not 7.
        QCOMPARE(ds.recNo(), 6);
        // Several key fields are separated by semicolons and take their values in the same order.
        // A plain date matches the date-time field here because the stored time is the start of
        // the day.
        QVERIFY(ds.locate(QStringLiteral("tipo;data_agenda_filtro"), QVariantList{"A", QDate(2027, 3, 16)}));
        QCOMPARE(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Empório Sul"));
        const Bookmark mark = ds.bookmark();
        QVERIFY(ds.locate(QStringLiteral("NOME"), QStringLiteral("casa"), LocateOption::CaseInsensitive | LocateOption::PartialKey));
        QCOMPARE(ds.recNo(), 3);
        // Without the options the whole value must match exactly. A failed locate() returns false
        // and leaves the cursor where it was, on row 3.
        QVERIFY(!ds.locate(QStringLiteral("NOME"), QStringLiteral("casa")));
        QCOMPARE(ds.recNo(), 3);
        ds.gotoBookmark(mark);
        QCOMPARE(ds.fieldByName(QStringLiteral("QTD")).asInteger(), 4);
        QCOMPARE(ds.lookup(QStringLiteral("QTD"), 5, QStringLiteral("NOME")).toString(), QStringLiteral("Mercearia O'Hara"));
        ds.setFilter(QStringLiteral("TIPO = 'B'"));
        ds.setFiltered(true);
        // The bookmarked row is of type A and the filter shows only B, so the mark no longer
        // points to a visible row. Check bookmarkValid() before going back to a mark after a
        // filter change.
        QVERIFY(!ds.bookmarkValid(mark));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.fieldByName(QStringLiteral("CIDADE")));
    }

    void beforePostValidationKeepsEdit()
    {
        ClientDataSet ds;
        fill(ds);
        ds.BeforePost = [](DataSet &d) {
            if (d.fieldByName(QStringLiteral("VALOR")).asFloat() < 0)
                throw DatabaseError(QStringLiteral("Valor não pode ser negativo"));
        };
        ds.edit();
        ds.fieldByName(QStringLiteral("VALOR")).setValue(-1.0);
        // A handler that throws stops the post before anything is stored: the dataset stays in
        // Edit, the typed value is kept for correction and no change is counted.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.post());
        QCOMPARE(ds.state(), DataSetState::Edit);
        QCOMPARE(ds.fieldByName(QStringLiteral("VALOR")).asFloat(), -1.0);
        QCOMPARE(ds.changeCount(), 0);
        // moving away posts, so the same refusal stops the move
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.next());
        QCOMPARE(ds.recNo(), 1);
        ds.fieldByName(QStringLiteral("VALOR")).setValue(5.0);
        ds.post();
        QCOMPARE(ds.state(), DataSetState::Browse);
        QCOMPARE(ds.changeCount(), 1);
        // Abort stops quietly too
        ds.BeforePost = [](DataSet &) { throw Abort(); };
        ds.edit();
        ds.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("X"));
        // Abort leaves the same state as a DatabaseError does, but it reaches the caller as its
        // own type and must be caught as such.
        QVERIFY_THROWS_EXCEPTION(Abort, ds.post());
        QCOMPARE(ds.state(), DataSetState::Edit);
    }

    void requiredAndReadOnly()
    {
        ClientDataSet ds;
        fill(ds);
        // Set after fill(), whose last row is posted without a quantity and would be refused
        // otherwise.
        ds.fieldByName(QStringLiteral("QTD")).setRequired(true);
        ds.append();
        ds.fieldByName(QStringLiteral("TIPO")).setValue(QStringLiteral("A"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.post());
        QCOMPARE(ds.state(), DataSetState::Insert);
        // Cancelling an insert removes the new row altogether, so the count returns to 6.
        ds.cancel();
        QCOMPARE(ds.recordCount(), 6);
        ds.fieldByName(QStringLiteral("NOME")).setReadOnly(true);
        ds.edit();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("X")));
        // The text is not a number and is refused when it is assigned, without waiting for post().
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.fieldByName(QStringLiteral("QTD")).setValue(QStringLiteral("doze")));
        ds.cancel();
        // After cancel() the dataset is back in Browse, where a field takes no value: edit(),
        // append() or the like must come first.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.fieldByName(QStringLiteral("QTD")).setValue(1));
    }

    void eventsInOrder()
    {
        ClientDataSet ds;
        fill(ds);
        QStringList log;
        // Builds a handler that writes its own name to the log. The handlers are attached after
        // fill(), so the log holds none of the events of the sample rows.
        auto rec = [&log](const char *name) { return [&log, name](DataSet &) { log << QString::fromLatin1(name); }; };
        ds.BeforeInsert = rec("BeforeInsert");
        ds.AfterInsert = rec("AfterInsert");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
        ds.BeforeScroll = rec("BeforeScroll");
        ds.AfterScroll = rec("AfterScroll");
        // Runs inside append(), so the default is already in place when append() returns.
        ds.OnNewRecord = [](DataSet &d) { d.fieldByName(QStringLiteral("TIPO")).setValue(QStringLiteral("N")); };
        ds.append();
        QCOMPARE(ds.fieldByName(QStringLiteral("TIPO")).asString(), QStringLiteral("N"));
        ds.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Novo"));
        ds.post();
        ds.deleteRecord();
        // Both append and delete move the cursor, so the scroll pair is interleaved with their own
        // pair. The post stays on its row and adds no scroll events.
        QCOMPARE(log, (QStringList{"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll", "BeforePost",
                                   "AfterPost", "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    }

    void pendingChangesAsData()
    {
        ClientDataSet ds;
        fill(ds);
        ds.edit();
        ds.fieldByName(QStringLiteral("VALOR")).setValue(111.0);
        ds.post();
        ds.edit(); // a second edit keeps the first original
        ds.fieldByName(QStringLiteral("VALOR")).setValue(112.0);
        ds.post();
        ds.last();
        ds.deleteRecord();
        ds.append();
        ds.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Novo"));
        ds.post();
        ds.append(); // untouched insert vanishes when the cursor moves
        ds.first();
        // Six rows minus one deleted plus one inserted; the blank row is not counted.
        QCOMPARE(ds.recordCount(), 6);
        const QList<PendingChange> delta = ds.delta();
        QCOMPARE(delta.size(), 3);
        const int valor = ds.fieldByName(QStringLiteral("VALOR")).index();
        const int nome = ds.fieldByName(QStringLiteral("NOME")).index();
        QCOMPARE(delta[0].kind, UpdateKind::Modify);
        // 100.5 is the value before the first edit. The intermediate 111 appears nowhere, since
        // two posts on one row merge into one change.
        QCOMPARE(delta[0].oldValues[valor].toDouble(), 100.5);
        QCOMPARE(delta[0].newValues[valor].toDouble(), 112.0);
        QCOMPARE(delta[1].kind, UpdateKind::Delete);
        QCOMPARE(delta[1].oldValues[nome].toString(), QStringLiteral("Atacado Norte"));
        QCOMPARE(delta[2].kind, UpdateKind::Insert);
        QCOMPARE(delta[2].newValues[nome].toString(), QStringLiteral("Novo"));
        QCOMPARE(ds.fieldByName(QStringLiteral("VALOR")).oldValue().toDouble(), 100.5);
        // a row changed and then deleted is one deletion of the row as fetched
        ds.edit();
        ds.fieldByName(QStringLiteral("VALOR")).setValue(113.0);
        ds.post();
        ds.deleteRecord();
        // The earlier modification of this row turns into the deletion, so there are still three
        // changes: two deletions and one insert. The old value is 100.5, not the posted 112 or
        // 113.
        QCOMPARE(ds.changeCount(), 3);
        QCOMPARE(ds.delta()[0].kind, UpdateKind::Delete);
        QCOMPARE(ds.delta()[0].oldValues[valor].toDouble(), 100.5);
        QVERIFY(ds.delta()[0].newValues.isEmpty());
        // Undoes all three at once: both deleted rows return to their old positions with their
        // original values, and the inserted row disappears.
        ds.cancelUpdates();
        QCOMPARE(ds.changeCount(), 0);
        QCOMPARE(names(ds), (QStringList{"Padaria Central", "D'Avila Mercado", "Casa do Pão", "Empório Sul",
                                         "Mercearia O'Hara", "Atacado Norte"}));
        ds.first();
        QCOMPARE(ds.fieldByName(QStringLiteral("VALOR")).asFloat(), 100.5);
    }

    void postedRowLeavesFilter()
    {
        ClientDataSet ds;
        fill(ds);
        ds.setFilter(QStringLiteral("TIPO = 'A'"));
        ds.setFiltered(true);
        QCOMPARE(ds.recordCount(), 2);
        ds.edit();
        ds.fieldByName(QStringLiteral("TIPO")).setValue(QStringLiteral("B"));
        // The filter is applied again when the row is posted. Padaria Central is now type B and
        // drops out, and the cursor lands on the remaining row.
        ds.post();
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Empório Sul"));
    }

    void sortByIndexFields()
    {
        ClientDataSet ds;
        fill(ds);
        // The second field orders rows with an equal first one: both A rows come first, 100.5
        // before 400.0, and then B.
        ds.setIndexFieldNames(QStringLiteral("TIPO;VALOR"));
        QCOMPARE(names(ds).mid(0, 3), (QStringList{"Padaria Central", "Empório Sul", "D'Avila Mercado"}));
    }

    void modelFollowsTheDataSet()
    {
        ClientDataSet ds;
        fill(ds);
        // Changes travel from the dataset through the source to the model and on to the view. Each
        // object is declared after the one it points to, so they are destroyed in the opposite
        // order.
        DataSource source(&ds);
        DataSetModel model(&source);
        // Listens to the model for the rest of the test and reports a broken row count or a
        // missing signal as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ds.fieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("#,###,###,##0.00"));
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(model.headerData(1, Qt::Horizontal, FieldNameRole).toString(), QStringLiteral("DATA_AGENDA_FILTRO"));
        // The display role gives the formatted text and the edit role the raw number. A null
        // field, as in the last row's QTD, gives an invalid QVariant.
        QCOMPARE(model.data(model.index(2, 3)).toString(), QStringLiteral("300,00"));
        QCOMPARE(model.data(model.index(2, 3), Qt::EditRole).toDouble(), 300.0);
        QCOMPARE(model.data(model.index(5, 4), Qt::EditRole), QVariant());

        ds.setFilter(QStringLiteral("TIPO IN ('A','B')"));
        ds.setFiltered(true);
        QCOMPARE(model.rowCount(), 3);

        QTableView view;
        view.setModel(&model);
        // Ties the view's current row to the dataset cursor in both directions. Model rows count
        // from 0 and recNo() from 1, so model row 1 is record 2.
        model.bindSelection(view.selectionModel());
        ds.last();
        QCOMPARE(view.selectionModel()->currentIndex().row(), 2);
        view.selectionModel()->setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(ds.recNo(), 2);

        // Writing through the model opens the edit by itself, but the value is not stored until
        // post(). The row state role reads 1 while the row is edited and 2 for a new row.
        QVERIFY(model.setData(model.index(1, 2), QStringLiteral("Outro Nome")));
        QCOMPARE(ds.state(), DataSetState::Edit);
        QCOMPARE(model.data(model.index(1, 0), RowStateRole).toInt(), 1);
        ds.post();
        QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("Outro Nome"));

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        ds.append();
        // A single signal is expected, because a view would show the row twice or lose its
        // selection if the model announced it again or reset itself.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.data(model.index(3, 0), RowStateRole).toInt(), 2);
        ds.cancel();
        QCOMPARE(model.rowCount(), 3);
        ds.first();
        ds.deleteRecord();
        QCOMPARE(model.rowCount(), 2);
        // Closing must empty the model too, so an attached view does not go on asking for rows
        // that are gone.
        ds.close();
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(tst_CachedDataSet)
#include "tst_cacheddataset.moc"
