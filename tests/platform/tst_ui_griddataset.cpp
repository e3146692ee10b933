// The grid over the data layer's own model of a cached dataset: columns by
// field name, the dataset's cursor and the grid's current row together
// (what the operator clicks, types, sorts and filters is where the cursor
// goes, unless the grid says otherwise), footer and grid filter on top of
// the dataset's filter.

#include "Operator.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

#include <QtTest>

using namespace platform::data;
using platform::ui::FilterOperator;
using platform::ui::GridView;
using platform::ui::SummaryKind;

// Each slot builds its own dataset, source, model and grid on the stack, so no rows or cursor
// carry over from one slot to the next. The one thing that outlives a grid is the message handler,
// which Telefones installs and takes down again.
class TestGridOverDataSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gridAndDataSetMoveTogether();
    void gridFilterHidingTheCurrentRowKeepsTheOthers();
    void operatorsClicksKeysAndSortMoveTheCursor();
    void gridThatLeavesTheCursorAlone();
    void fieldRefusingACellKeepsTheEditorOpen();
    void newItemRowAppendsARowEscCancelsIt();
};

namespace {

// Telephones of a customer in an editable grid, as the contacts window
// shows them: type by drop-down, area code, number.
struct Telefones
{
    // The order of these members matters: source takes the address of ds, and model that of
    // source. Destruction runs backwards, so the grid goes before the model it shows.
    ClientDataSet ds;
    DataSource source{&ds};
    DataSetModel model{&source};
    GridView grid;
    QStringList messages;

    Telefones()
    {
        ds.createDataSet({{QStringLiteral("DESCRICAO_TIPO"), FieldType::String, 20},
                          {QStringLiteral("DDD"), FieldType::Int32},
                          {QStringLiteral("NUMERO_TELEFONE"), FieldType::String, 20}});
        ds.append();
        ds.fieldByName(QStringLiteral("DESCRICAO_TIPO")).setValue(QStringLiteral("Comercial"));
        ds.fieldByName(QStringLiteral("DDD")).setValue(54);
        ds.fieldByName(QStringLiteral("NUMERO_TELEFONE")).setValue(QStringLiteral("3222-1010"));
        ds.post();
        ds.mergeChangeLog();
        grid.setModel(&model);
        grid.setReadOnly(false);
        // The tests type a whole row by pressing Tab from one cell editor to the next, which
        // depends on this setting.
        grid.setTabWalksCells(true);
        grid.addColumn(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"))
            ->setDropDown({QStringLiteral("Principal"), QStringLiteral("Comercial"), QStringLiteral("Residencial"),
                           QStringLiteral("Celular"), QStringLiteral("Outros"), QStringLiteral("Recado"),
                           QStringLiteral("Fax")});
        grid.addColumn(QStringLiteral("DDD"), QStringLiteral("DDD"));
        grid.addColumn(QStringLiteral("NUMERO_TELEFONE"), QStringLiteral("Número"));
        grid.setNewItemRowVisible(true);
        grid.resize(420, 200);
        grid.show();
        // A refusal is recorded in messages and answered with Ok at once, so the tests can count
        // and read the texts without an operator to close a dialog.
        platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &request) {
            messages << request.text;
            return QMessageBox::Ok;
        });
    }
    // The handler captures this, so it is removed here, before messages and the other members are
    // destroyed.
    ~Telefones() { platform::ui::setMessageHandler({}); }
};

} // namespace

// Follows one row through two refusals, a bad area code and a short number, then undoes it in two
// steps: the first Esc drops the open editor, the second the row's pending change.
void TestGridOverDataSet::fieldRefusingACellKeepsTheEditorOpen()
{
    Telefones t;
    QVERIFY(QTest::qWaitForWindowActive(&t.grid));
    // Refuses a text of fewer than 8 characters by throwing. The seeded "3222-1010" has 9 and
    // would pass; the "123" typed below has 3 and does not.
    t.ds.fieldByName(QStringLiteral("NUMERO_TELEFONE")).OnValidate = [](Field &, const QVariant &value) {
        if (value.toString().size() < 8)
            throw DatabaseError(QStringLiteral("Telefone inválido!"));
    };
    t.grid.setFocus();
    t.grid.setCurrentCell(0, t.grid.column(QStringLiteral("DDD")));
    QVERIFY(t.grid.editCurrentCell());
    auto *ddd = qobject_cast<QLineEdit *>(t.grid.cellEditor());
    // Selecting the text first makes the typed keys replace the 54 in the editor instead of being
    // added to it.
    ddd->selectAll();
    QTest::keyClicks(ddd, QStringLiteral("abc"));
    QTest::keyClick(ddd, Qt::Key_Tab);
    // The field's own refusal of a text that is no number.
    QCOMPARE(t.messages.size(), 1);
    // The same editor object must still be there, so the operator can correct the text in place;
    // the corrected 51 is typed into this very pointer.
    QCOMPARE(t.grid.cellEditor(), ddd);
    ddd->selectAll();
    QTest::keyClicks(ddd, QStringLiteral("51"));
    QTest::keyClick(ddd, Qt::Key_Tab);
    // Tab within the row hands 51 to the field but does not post: the dataset stays in Edit, which
    // is what lets Esc bring back 54 at the end.
    QCOMPARE(t.ds.fieldValue(QStringLiteral("DDD")).toInt(), 51);
    QCOMPARE(t.ds.state(), DataSetState::Edit);

    auto *numero = qobject_cast<QLineEdit *>(t.grid.cellEditor());
    QVERIFY(numero);
    numero->selectAll();
    QTest::keyClicks(numero, QStringLiteral("123"));
    QTest::keyClick(numero, Qt::Key_Return);
    QCOMPARE(t.messages.last(), QStringLiteral("Telefone inválido!"));
    QCOMPARE(t.grid.cellEditor(), numero);
    // The refused "123" stays in the editor only; the field keeps its former value.
    QCOMPARE(t.ds.fieldValue(QStringLiteral("NUMERO_TELEFONE")).toString(), QStringLiteral("3222-1010"));
    QTest::keyClick(numero, Qt::Key_Escape);
    QVERIFY(!t.grid.cellEditor());
    QCOMPARE(t.grid.displayText(t.grid.currentIndex()), QStringLiteral("3222-1010"));
    // Esc on the grid: the row's pending change goes as well.
    QTest::keyClick(&t.grid, Qt::Key_Escape);
    QCOMPARE(t.ds.state(), DataSetState::Browse);
    QCOMPARE(t.ds.fieldValue(QStringLiteral("DDD")).toInt(), 54);
}

// Adds a row by way of the strip and Tab alone, then starts another with the Insert key and gives
// it up.
void TestGridOverDataSet::newItemRowAppendsARowEscCancelsIt()
{
    Telefones t;
    QVERIFY(QTest::qWaitForWindowActive(&t.grid));
    QWidget *strip = t.grid.newItemRow();
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->rect().center());
    QCOMPARE(t.ds.state(), DataSetState::Insert);
    // The seeded row plus the one being inserted: a row counts in recordCount before it is posted.
    QCOMPARE(t.ds.recordCount(), 2);
    QCOMPARE(t.grid.currentRow(), t.ds.currentRow());
    // The first cell, a drop-down, is open: the type is chosen, Tab goes on.
    auto *tipo = qobject_cast<QComboBox *>(t.grid.cellEditor());
    QVERIFY(tipo);
    // The seven types given to setDropDown, with no blank entry added although the new row has no
    // type yet.
    QCOMPARE(tipo->count(), 7);
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("Celular")));
    QTest::keyClick(tipo, Qt::Key_Tab);
    // The editor is asked for anew after each Tab, because every cell has its own and the pointer
    // to the previous one no longer serves.
    QTest::keyClicks(t.grid.cellEditor(), QStringLiteral("54"));
    QTest::keyClick(t.grid.cellEditor(), Qt::Key_Tab);
    QTest::keyClicks(t.grid.cellEditor(), QStringLiteral("99911-2233"));
    QTest::keyClick(t.grid.cellEditor(), Qt::Key_Tab);
    // Past the last cell of the last row: back to the first, the row posted.
    QCOMPARE(t.grid.currentIndex().row(), 0);
    QCOMPARE(t.ds.state(), DataSetState::Browse);
    QCOMPARE(t.ds.recordCount(), 2);
    // Posting moved the cursor to the first row, so the new record is found by its number and not
    // read through the current fields.
    QCOMPARE(t.ds.lookup(QStringLiteral("NUMERO_TELEFONE"), QStringLiteral("99911-2233"), QStringLiteral("DESCRICAO_TIPO")),
             QVariant(QStringLiteral("Celular")));
    // The Tab that wrapped round also opened an editor on the first cell. It is closed here so
    // that the next key goes to a grid with no open editor.
    QTest::keyClick(t.grid.cellEditor(), Qt::Key_Escape);

    // Insert, then Esc twice: the editor, then the new row.
    QTest::keyClick(&t.grid, Qt::Key_Insert);
    QCOMPARE(t.ds.recordCount(), 3);
    QTest::keyClick(t.grid.cellEditor(), Qt::Key_Escape);
    QTest::keyClick(&t.grid, Qt::Key_Escape);
    QCOMPARE(t.ds.recordCount(), 2);
    QCOMPARE(t.ds.state(), DataSetState::Browse);
    QVERIFY(t.messages.isEmpty());
}

// Checks cursor movement in both directions, then the footer totals as the data and the two layers
// of filter change.
void TestGridOverDataSet::gridAndDataSetMoveTogether()
{
    ClientDataSet ds;
    ds.createDataSet({{QStringLiteral("CODIGO"), FieldType::Int32},
                      {QStringLiteral("NOME"), FieldType::String, 40},
                      {QStringLiteral("TIPO"), FieldType::String, 1},
                      {QStringLiteral("VALOR"), FieldType::Float}});
    // The values add up to 100.5 + 20.25 + 3 + 1000 = 1123.75, the first footer total. Only 112
    // and 120 are of TIPO M, which the filter checks rely on.
    const struct { int codigo; const char *nome; const char *tipo; double valor; } rows[] = {
        {12, "MERCADO SILVA", "A", 100.5}, {112, "PADARIA CENTRAL", "M", 20.25},
        {120, "SILVA E FILHOS", "M", 3.0}, {5, "EMPORIO", "B", 1000.0}};
    for (const auto &r : rows) {
        ds.append();
        ds.fieldByName(QStringLiteral("CODIGO")).setValue(r.codigo);
        ds.fieldByName(QStringLiteral("NOME")).setValue(QString::fromLatin1(r.nome));
        ds.fieldByName(QStringLiteral("TIPO")).setValue(QString::fromLatin1(r.tipo));
        ds.fieldByName(QStringLiteral("VALOR")).setValue(r.valor);
        ds.post();
    }
    DataSource source(&ds);
    DataSetModel model(&source);

    GridView grid;
    grid.setModel(&model);
    // The column names differ in case from the dataset's CODIGO and NOME on purpose of the check
    // below: all three columns must still find their fields.
    grid.addColumn(QStringLiteral("codigo"), QStringLiteral("Código"));
    grid.addColumn(QStringLiteral("Nome"), QStringLiteral("Nome"))->setSummary(SummaryKind::Count, QStringLiteral("0"));
    grid.addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"))->setSummary(SummaryKind::Sum, QStringLiteral("0.00"));
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.visibleColumns().size(), 3);
    QCOMPARE(grid.footerText(QStringLiteral("VALOR")), QStringLiteral("1123,75"));

    // Dataset cursor -> grid.
    ds.first();
    ds.next();
    ds.next();
    QCOMPARE(grid.currentRow(), 2);
    // Grid -> dataset cursor.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(ds.currentRow(), 1);
    QCOMPARE(ds.fieldValue(QStringLiteral("CODIGO")).toInt(), 112);

    // An edit through the dataset reaches the footer.
    ds.edit();
    ds.fieldByName(QStringLiteral("VALOR")).setValue(30.25);
    ds.post();
    // The change from 20.25 to 30.25 adds 10 to the total: 1123.75 becomes 1133.75.
    QCOMPARE(grid.footerText(QStringLiteral("VALOR")), QStringLiteral("1133,75"));

    // The dataset's own filter, then the grid's on top of it.
    ds.setFilter(QStringLiteral("TIPO = 'M'"));
    ds.setFiltered(true);
    QCOMPARE(grid.footerText(QStringLiteral("NOME")), QStringLiteral("2"));
    // Like works on the integer field as text: both 112 and 120 contain "12", so the two rows of
    // tipo M stay.
    grid.filter()->addCriterion(QStringLiteral("CODIGO"), FilterOperator::Like, QStringLiteral("%12%"));
    QCOMPARE(grid.footerText(QStringLiteral("NOME")), QStringLiteral("2"));
    // Criteria are added to those already there, so each new case begins by clearing the last one.
    grid.filter()->clear();
    grid.filter()->addCriterion(QStringLiteral("CODIGO"), FilterOperator::Equal, QStringLiteral("12"));
    QCOMPARE(grid.footerText(QStringLiteral("NOME")), QStringLiteral("0")); // 12 is not of tipo M
    grid.filter()->clear();
    grid.filter()->addCriterion(QStringLiteral("NOME"), FilterOperator::Like, QStringLiteral("%silva%"));
    // Set after the criterion, and still applied to it. Two names hold SILVA, but MERCADO SILVA is
    // of tipo A and already out, which leaves SILVA E FILHOS with 3.00.
    grid.filter()->setCaseInsensitive(true);
    QCOMPARE(grid.footerText(QStringLiteral("VALOR")), QStringLiteral("3,00"));
}

void TestGridOverDataSet::gridFilterHidingTheCurrentRowKeepsTheOthers()
{
    ClientDataSet ds;
    ds.createDataSet({{QStringLiteral("CODIGO"), FieldType::Int32}, {QStringLiteral("NOME"), FieldType::String, 40}});
    // The first pair names its type so that the list's element type can be deduced; the bare
    // braces after it convert to that type.
    for (const auto &[codigo, nome] : {std::pair{1, "ANA"}, {2, "CARLOS"}, {3, "CECILIA"}, {4, "MARCOS"}}) {
        ds.append();
        ds.fieldByName(QStringLiteral("CODIGO")).setValue(codigo);
        ds.fieldByName(QStringLiteral("NOME")).setValue(QString::fromLatin1(nome));
        ds.post();
    }
    DataSource source(&ds);
    DataSetModel model(&source);
    GridView grid;
    grid.setModel(&model);
    grid.addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"));
    grid.addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    ds.first();
    QCOMPARE(grid.currentRow(), 0);

    // The current row (ANA) goes; the three others stay, and the cursor
    // lands on one of them.
    grid.filter()->addCriterion(QStringLiteral("NOME"), FilterOperator::Like, QStringLiteral("%C%"));
    QCOMPARE(grid.model()->rowCount(), 3);
    // Which of CARLOS, CECILIA and MARCOS becomes current is left open; the check is that the
    // cursor is on a row still shown and that the grid stands on the same one.
    QVERIFY(ds.fieldValue(QStringLiteral("NOME")).toString().contains(u'C'));
    QCOMPARE(grid.model()->data(grid.currentIndex().siblingAtColumn(1), Qt::EditRole),
             ds.fieldValue(QStringLiteral("NOME")));
}

namespace {

// Four customers in a read-only grid that selects rows, sortable.
struct Clientes
{
    ClientDataSet ds;
    DataSource source{&ds};
    DataSetModel model{&source};
    QWidget window;
    // The window is the grid's parent and deletes it. As window is declared after model, both are
    // gone before the model is.
    GridView *grid = new GridView(&window);

    explicit Clientes(bool movesCursor = true)
    {
        ds.createDataSet({{QStringLiteral("CODIGO"), FieldType::Int32}, {QStringLiteral("NOME"), FieldType::String, 40}});
        for (const auto &[codigo, nome] : {std::pair{7, "MERCADO SILVA"}, {3, "ANA"}, {9, "EMPORIO"}, {1, "CARLOS"}}) {
            ds.append();
            ds.fieldByName(QStringLiteral("CODIGO")).setValue(codigo);
            ds.fieldByName(QStringLiteral("NOME")).setValue(QString::fromLatin1(nome));
            ds.post();
        }
        ds.first();
        // Set before the model is attached, so the choice already holds when the grid first picks
        // a current row.
        grid->setMovesDataSetCursor(movesCursor);
        grid->setModel(&model);
        grid->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"))->setWidth(60);
        grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"))->setWidth(200);
        grid->setSorting(true);
        window.resize(320, 200);
        grid->resize(320, 200);
        testsupport::op::activate(&window);
    }
    // Tells the cursor's record by its CODIGO, which is different in each row and, unlike a row
    // number, does not change with sorting or filtering.
    int cursor() const { return ds.fieldValue(QStringLiteral("CODIGO")).toInt(); }
};

} // namespace

void TestGridOverDataSet::operatorsClicksKeysAndSortMoveTheCursor()
{
    namespace op = testsupport::op;
    Clientes c;
    QCOMPARE(c.cursor(), 7);

    // a click on a row's visible cell
    QVERIFY(op::clickCell(c.grid, QStringLiteral("NOME"), QStringLiteral("EMPORIO"), QStringLiteral("NOME")));
    QCOMPARE(c.cursor(), 9);
    QCOMPARE(op::focused(), c.grid);
    // the keys
    op::key(Qt::Key_Down);
    // Still unsorted, the rows stand as entered, 7, 3, 9, 1, so Down from 9 reaches 1.
    QCOMPARE(c.cursor(), 1);
    QCOMPARE(op::currentCellText(c.grid, QStringLiteral("NOME")), QStringLiteral("CARLOS"));

    // sorted by name with a click on the caption: the row under the cursor
    // stays the operator's row, and Down goes to the next one by name
    const int section = c.grid->column(QStringLiteral("NOME"))->modelColumn();
    QHeaderView *header = c.grid->horizontalHeader();
    // The click lands 20 pixels inside the caption and at half its height, away from the section's
    // edge, where a header takes a press as resizing.
    op::click(header, QPoint(header->sectionViewportPosition(section) + 20, header->height() / 2));
    QCOMPARE(c.grid->sortColumn(), c.grid->column(QStringLiteral("NOME")));
    QCOMPARE(c.cursor(), 1);
    // By name the order is ANA, CARLOS, EMPORIO, MERCADO SILVA, so Down from CARLOS gives EMPORIO.
    // In the order of entry CARLOS was last and had no next row.
    op::key(Qt::Key_Down);
    QCOMPARE(op::currentCellText(c.grid, QStringLiteral("NOME")), QStringLiteral("EMPORIO"));
    QCOMPARE(c.cursor(), 9);
    op::key(Qt::Key_Home);
    QCOMPARE(c.cursor(), 3); // ANA, first by name

    // a filter that hides the current row puts the cursor on a row shown
    c.grid->filter()->addCriterion(QStringLiteral("NOME"), FilterOperator::Like, QStringLiteral("%O%"));
    // ANA, the current row, is the only name without an O. The next check asks only that grid and
    // cursor agree, whichever of the three rows they took.
    QCOMPARE(c.grid->model()->rowCount(), 3);
    QCOMPARE(op::currentCellText(c.grid, QStringLiteral("CODIGO")), QString::number(c.cursor()));
    QVERIFY(op::doubleClickCell(c.grid, QStringLiteral("CODIGO"), 7));
    QCOMPARE(c.cursor(), 7);
}

// With the link switched off, neither side follows the other: the click on ANA leaves the cursor
// on 7, and last() leaves the grid on ANA.
void TestGridOverDataSet::gridThatLeavesTheCursorAlone()
{
    namespace op = testsupport::op;
    Clientes c(false);
    QVERIFY(op::clickCell(c.grid, QStringLiteral("NOME"), QStringLiteral("ANA")));
    QCOMPARE(op::currentCellText(c.grid, QStringLiteral("NOME")), QStringLiteral("ANA"));
    QCOMPARE(c.cursor(), 7);
    c.ds.last();
    QCOMPARE(op::currentCellText(c.grid, QStringLiteral("NOME")), QStringLiteral("ANA"));
}

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestGridOverDataSet)
#include "tst_ui_griddataset.moc"
