// The module's grid over a plain item model: keyboard, columns bound by
// field name, bands, footer summaries, its own filter, drawing.

#include "connection/TGlobal_Library.h"
#include "platform/data/ModelRoles.h"
#include "platform/ui/BandedHeader.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using platform::data::FieldNameRole;
using platform::ui::CellStyle;
using platform::ui::FilterOperator;
using platform::ui::GridColumn;
using platform::ui::GridView;
using platform::ui::SummaryKind;

// QTest::addColumn and QFETCH carry their values in a QVariant, which needs the type registered as
// a metatype. The macro specialises a Qt template, so it stands at global scope, outside the
// unnamed namespace below and before the first use in a data table.
Q_DECLARE_METATYPE(FilterOperator)
Q_DECLARE_METATYPE(SummaryKind)

namespace {

// One record of the fixture. Its members stand in the order of kFields, and makeModel() lists them
// in that same order, so a new member has to be added in all three places at the same position.
struct Row
{
    int codigo;
    QString nome;
    double valor;
    QString tipo;
    QString ativo;
    // An invalid date stands for a database null: makeModel() puts an empty QVariant into the cell
    // instead of the date.
    QDate data;
};

// The data tables below are worked out from these values, so changing one changes many
// expectations. The codes 12, 112 and 120 share the digits "12" while 21 does not, which tells a
// numeric comparison from a text one. "Silva" appears in two spellings of case, two rows share a
// date and one has none. The VALOR column adds up to 1124.5.
const QList<Row> kRows = {
    {12, QStringLiteral("Mercado Silva"), 100.5, QStringLiteral("A"), QStringLiteral("S"), QDate(2024, 2, 1)},
    {112, QStringLiteral("Padaria Central"), 20.25, QStringLiteral("M"), QStringLiteral("N"), QDate(2024, 2, 2)},
    {120, QStringLiteral("SILVA & FILHOS"), 3.0, QStringLiteral("B"), QStringLiteral("S"), QDate(2024, 2, 1)},
    {5, QStringLiteral("Açougue Boi Bom"), 1000.0, QStringLiteral("M"), QStringLiteral("S"), QDate()},
    {21, QStringLiteral("Empório 21"), 0.75, QStringLiteral("L"), QStringLiteral("N"), QDate(2024, 3, 10)},
};

// The position of a name here is the model column of its field: CODIGO 0, NOME 1, VALOR 2, TIPO 3,
// ATIVO 4, DATA 5. Several tests use those numbers directly, as in item(0, 2) for the first VALOR,
// so the order must not change.
const QStringList kFields = {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR"),
                             QStringLiteral("TIPO"), QStringLiteral("ATIVO"), QStringLiteral("DATA")};

// A model as the data layer exposes one: field names in the header, raw
// values in the cells.
std::unique_ptr<QStandardItemModel> makeModel()
{
    auto model = std::make_unique<QStandardItemModel>(0, int(kFields.size()));
    for (int c = 0; c < kFields.size(); ++c) {
        // The grid binds its columns through this role. The display text set next is the same name
        // in lower case, and it serves as the caption of a column that declares none.
        model->setHeaderData(c, Qt::Horizontal, kFields[c], FieldNameRole);
        model->setHeaderData(c, Qt::Horizontal, kFields[c].toLower(), Qt::DisplayRole);
    }
    for (const Row &r : kRows) {
        QList<QStandardItem *> items;
        // One value per field, in the order of kFields. A missing date becomes an empty QVariant
        // and not a QVariant holding an invalid QDate, because the null filter, the "(Vazios)"
        // entry and the minimum that skips nulls are checked against that cell.
        for (const QVariant &v : {QVariant(r.codigo), QVariant(r.nome), QVariant(r.valor), QVariant(r.tipo),
                                  QVariant(r.ativo), r.data.isValid() ? QVariant(r.data) : QVariant()}) {
            auto *item = new QStandardItem;
            // QStandardItem keeps one value for both the edit and the display role, so the cell
            // holds the int, double or QDate itself. Sorting, sums and numeric filters can then
            // work on typed values and not on text.
            item->setData(v, Qt::EditRole);
            items << item;
        }
        // The model takes ownership of the items, which is why they are made with new and not
        // deleted here.
        model->appendRow(items);
    }
    return model;
}

// The codes of the rows the grid shows, top to bottom.
QList<int> shownCodes(const GridView &grid)
{
    // Reads grid.model(), the rows after the grid's filter and sort, and not the model the test
    // filled. The result keeps the order on screen, so one comparison checks both which rows are
    // shown and how they are sorted. The grid must have a CODIGO column, since column() is used
    // without a null check.
    QList<int> codes;
    const int section = grid.column(QStringLiteral("CODIGO"))->modelColumn();
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        codes << grid.model()->index(row, section).data(Qt::EditRole).toInt();
    return codes;
}

// Clicks a column's drop-down arrow and returns the list it opens.
QListWidget *openColumnFilter(GridView &grid, const QString &field)
{
    // The arrow exists only after setColumnFiltering(true). Without it the rectangle is empty and
    // the result is null. A list that does open stays open, so the caller has to choose an entry
    // or press Escape before going on.
    auto *header = grid.bandedHeader();
    const QRect arrow = header->filterButtonRect(grid.column(field)->modelColumn());
    if (arrow.isEmpty())
        return nullptr;
    // A header view is a scroll area: mouse events arrive at its viewport, and the arrow's
    // rectangle is used in the viewport's coordinates.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, arrow.center());
    // Gives null both when no popup opened and when the active popup is something other than a
    // list, so callers can test one pointer.
    return qobject_cast<QListWidget *>(QApplication::activePopupWidget());
}

QStringList entriesOf(const QListWidget *list)
{
    // Keeps the order of the list, which the tests compare as well as the texts. The pointer is
    // used unchecked, so callers verify it first.
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Opens a column's list and clicks one of its entries.
bool chooseInColumnFilter(GridView &grid, const QString &field, const QString &entry)
{
    QListWidget *list = openColumnFilter(grid, field);
    if (!list)
        return false;
    // Exactly one match is asked for: an entry that is absent fails, and so does a value listed
    // twice. The date 01/02/2024, which two rows hold, must therefore appear once. On failure the
    // popup is left open.
    const QList<QListWidgetItem *> found = list->findItems(entry, Qt::MatchExactly);
    if (found.size() != 1)
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    // Success also means that the click closed the list. A popup still open would take the events
    // meant for the grid in the next step.
    return !QApplication::activePopupWidget();
}

// A click on a column's caption, clear of its drop-down arrow.
void clickCaption(GridView &grid, const QString &field)
{
    // Clicks 8 pixels right of the column's left edge. sectionViewportPosition() already allows
    // for sideways scrolling. Half the header's height falls on the caption because the grid from
    // init() has no bands; a band row above would move the captions down.
    auto *header = grid.bandedHeader();
    const int section = grid.column(field)->modelColumn();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 8, header->height() / 2));
}

QColor pixelAt(GridView &grid, const QModelIndex &index, int dx = 1)
{
    // Grabs the viewport again at each call, so the colour is the one drawn at that moment. With
    // the default dx the sample lies one pixel inside the cell's left edge at half its height,
    // where the background shows and not the text. Image pixels and widget coordinates agree only
    // at a device pixel ratio of 1.
    const QImage image = grid.viewport()->grab().toImage();
    const QRect r = grid.visualRect(index);
    return image.pixelColor(r.left() + dx, r.center().y());
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row. init() and cleanup() surround each of those runs, so every data row starts with a new
// window, grid and model, and a test may change them freely without putting them back.
class TestGridView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void enterWalksTheColumnsAndWrapsInTheSameRow_data();
    void enterWalksTheColumnsAndWrapsInTheSameRow();
    void navigationKeys_data();
    void navigationKeys();
    void tabLeavesTheGrid();

    void columnsBindByFieldNameInAnyCase();
    void columnsAddedShownAndHiddenAtRunTime();
    void fiftyColumnsAtRunTime();
    void columnsShowTheirCaptionsWhole_data();
    void columnsShowTheirCaptionsWhole();
    void bandsSpanTheirColumnsAndFollowWidths();

    void footerSummaries_data();
    void footerSummaries();
    void footerFollowsModelChangesAndFilter();
    void lastRowStaysReachableAboveTheFooter();
    void layoutWithAFooterSettlesAroundTheScrollBarThresholds_data();
    void layoutWithAFooterSettlesAroundTheScrollBarThresholds();

    void filterOperators_data();
    void filterOperators();
    void filterAppliesOnTopOfTheModelsOwnRows();
    void filterUpdateRefiltersOnce();
    void sourceSelectionFollowsTheGridBothWays();

    void columnFilterChoosesAValueAndTodosBringsAllBack_data();
    void columnFilterChoosesAValueAndTodosBringsAllBack();
    void columnFiltersCombineAndListOnlyValuesOfTheOtherRows();
    void columnFilterAndCriteriaSetByCodeCoexist();
    void captionClicksSortAscendingDescendingAndBack_data();
    void captionClicksSortAscendingDescendingAndBack();

    void customDrawColoursARowAndSelectionWins();
    void styleSheetAlternatesRows();
    void checkBoxColumnWritesThroughTheModel();
    void imageColumnShowsTheMappedIcon();
    void displayFormatOfAColumn();
    void numbersShowTheirColumnsDecimals_data();
    void numbersShowTheirColumnsDecimals();
    void downFromTheSearchBoxEscBack();

    void editableColumnInAReadOnlyGrid();
    void enterAndTabInAnEditorWriteAndGoOn();
    void tabWalksTheCellsAndWraps_data();
    void tabWalksTheCellsAndWraps();
    void dropDownEditorColumn();
    void refusedValueKeepsTheEditorOpen();
    void newItemRowAddsARow();
    void columnsRemovedAndAddedInABatch();

private:
    // Opens the editor of a cell by a double click.
    QWidget *openEditor(int row, const QString &field);
    // Texts of the messages asked for through platform::ui during the current test, oldest first.
    // The handler set in init() appends to it and cleanup() empties it.
    QStringList m_messages;
    // Owns the layout, the grid and the line edit through Qt's parent relation, so the two raw
    // pointers below are valid only between init() and cleanup().
    std::unique_ptr<QWidget> m_window;
    // Not owned by the grid, which shows it until cleanup() has destroyed the window. It must
    // outlive the grid, hence the order of the two resets there.
    std::unique_ptr<QStandardItemModel> m_model;
    GridView *m_grid = nullptr;
    // The next stop of the Tab key after the grid, and the search box in the test that needs one.
    QLineEdit *m_after = nullptr;
};

// Builds the fixture before each run: a visible window with the grid above a line edit, four bound
// columns, and a handler that takes the place of message boxes.
void TestGridView::init()
{
    m_model = makeModel();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_grid = new GridView(m_window.get());
    m_grid->setObjectName(QStringLiteral("grid"));
    // Created after the grid on purpose: Qt's focus chain follows the order of creation, and
    // tabLeavesTheGrid() expects Tab to lead from the grid to this box.
    m_after = new QLineEdit(m_window.get());
    layout->addWidget(m_grid);
    layout->addWidget(m_after);
    m_grid->setModel(m_model.get());
    // Only four of the six fields get a column. ATIVO and DATA stay in the model without being
    // shown, so a test that needs one of them adds it first, or column() returns null for it.
    m_grid->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"));
    m_grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"));
    m_grid->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"));
    m_grid->addColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"));
    m_window->resize(600, 300);
    m_window->show();
    // Drawing, clicks at a cell's rectangle and scroll bar ranges need a window that is laid out
    // and on screen. If this fails, Qt Test skips the test function itself.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Answers each request at once with Ok, so no test waits for somebody to close a box, and
    // keeps the text for comparison. The lambda holds this, so cleanup() takes the handler away
    // again.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &request) {
        m_messages << request.text;
        return QMessageBox::Ok;
    });
}

// The order matters. The handler goes first, so nothing can append to m_messages after it is
// emptied. The window and its grid go before the model, so the grid is not left pointing at a
// destroyed one.
void TestGridView::cleanup()
{
    platform::ui::setMessageHandler({});
    m_messages.clear();
    m_window.reset();
    m_model.reset();
    m_grid = nullptr;
}

void TestGridView::enterWalksTheColumnsAndWrapsInTheSameRow_data()
{
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QStringList>("expected"); // current column after each Enter

    // Each press moves one column from CODIGO. With four columns the fourth press is back at
    // CODIGO and the fifth begins a second round. With VALOR hidden the round has three steps, so
    // the return comes at the third press.
    QTest::newRow("all columns") << QString()
                                 << QStringList{"NOME", "VALOR", "TIPO", "CODIGO", "NOME"};
    QTest::newRow("hidden column skipped") << QStringLiteral("VALOR")
                                           << QStringList{"NOME", "TIPO", "CODIGO", "NOME"};
}

// Starts in row 2, with rows above and below it, so a wrap that slipped into a neighbouring row
// would be noticed. After each press the test checks the column, the row and that the grid still
// has the focus.
void TestGridView::enterWalksTheColumnsAndWrapsInTheSameRow()
{
    QFETCH(QString, hidden);
    QFETCH(QStringList, expected);
    if (!hidden.isEmpty())
        m_grid->column(hidden)->setVisible(false);
    m_grid->setFocus();
    // QApplication::focusWidget() is null as long as no window of the application is active, so
    // the focus checks below need this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_grid->setCurrentCell(2, m_grid->column(QStringLiteral("CODIGO")));

    for (const QString &field : expected) {
        QTest::keyClick(m_grid, Qt::Key_Return);
        QCOMPARE(m_grid->currentColumn()->fieldName(), field);
        QCOMPARE(m_grid->currentIndex().row(), 2);
        QCOMPARE(QApplication::focusWidget(), m_grid);
    }
    // The whole row stays selected.
    QVERIFY(m_grid->selectionModel()->isRowSelected(2, {}));
}

void TestGridView::navigationKeys_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("key");
    // Key and modifiers travel through the table as plain int, which QVariant knows without any
    // registration. navigationKeys() casts them back.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expectedRow");

    QTest::newRow("down") << 1 << int(Qt::Key_Down) << 0 << 2;
    QTest::newRow("up") << 1 << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("down at the last row stays") << 4 << int(Qt::Key_Down) << 0 << 4;
    // In a plain QTableView Home and End move within the row. In this grid they go to the first
    // and the last row, here from row 1 to row 4, and Ctrl+End does the same.
    QTest::newRow("end") << 1 << int(Qt::Key_End) << 0 << 4;
    QTest::newRow("home") << 3 << int(Qt::Key_Home) << 0 << 0;
    QTest::newRow("ctrl+end") << 0 << int(Qt::Key_End) << int(Qt::ControlModifier) << 4;
    // The page is cut off at the last row: from row 0 of five rows the key lands on row 4. Page Up
    // is the mirror case.
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << 0 << 4;
    QTest::newRow("page up") << 4 << int(Qt::Key_PageUp) << 0 << 0;
}

void TestGridView::navigationKeys()
{
    QFETCH(int, startRow);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expectedRow);
    m_grid->setFocus();
    m_grid->setCurrentCell(startRow, m_grid->column(QStringLiteral("NOME")));
    QTest::keyClick(m_grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_grid->currentIndex().row(), expectedRow);
    // The selection has to move together with the current cell: a key that moved only the current
    // index would pass the line above and fail here.
    QVERIFY(m_grid->selectionModel()->isRowSelected(expectedRow, {}));
    QCOMPARE(m_grid->currentRow(), expectedRow); // unfiltered: view row = model row
}

// A plain item view uses Tab to walk its cells. This grid does so only after
// setTabWalksCells(true), which tabWalksTheCellsAndWraps() checks. Left at its default, Tab passes
// the focus on to the next widget even from the first cell.
void TestGridView::tabLeavesTheGrid()
{
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_grid->setFocus();
    m_grid->setCurrentCell(0, m_grid->column(QStringLiteral("CODIGO")));
    QTest::keyClick(m_grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_after);
}

void TestGridView::columnsBindByFieldNameInAnyCase()
{
    // The column was declared as "NOME" and is looked up as "nome", so the lookup must ignore
    // case. Model column 1 is the place of NOME in kFields.
    GridColumn *nome = m_grid->column(QStringLiteral("nome"));
    QVERIFY(nome);
    QCOMPARE(nome->modelColumn(), 1);
    // Model columns no grid column asks for are not shown.
    const QStringList shown = [this] {
        QStringList names;
        for (GridColumn *c : m_grid->visibleColumns())
            names << c->fieldName();
        return names;
    }();
    QCOMPARE(shown, (QStringList{"CODIGO", "NOME", "VALOR", "TIPO"}));
    // The header has a section for each model column, bound or not. ATIVO (4) and DATA (5) have no
    // grid column here, so their sections exist but are hidden.
    QVERIFY(m_grid->horizontalHeader()->isSectionHidden(4));
    QVERIFY(m_grid->horizontalHeader()->isSectionHidden(5));
    // A grid column may name the field in lower case; a caption left empty
    // comes from the model's header.
    GridColumn *data = m_grid->addColumn(QStringLiteral("data"));
    QCOMPARE(data->modelColumn(), 5);
    QCOMPARE(data->caption(), QStringLiteral("data"));
}

void TestGridView::columnsAddedShownAndHiddenAtRunTime()
{
    QHeaderView *header = m_grid->horizontalHeader();
    // ATIVO is already a field of the model, so the column is bound and shown at once, without the
    // model being set again.
    GridColumn *ativo = m_grid->addColumn(QStringLiteral("ATIVO"), QStringLiteral("Ativo"));
    QVERIFY(!header->isSectionHidden(ativo->modelColumn()));
    QCOMPARE(header->visualIndex(ativo->modelColumn()), 4); // after the four declared before it
    QCOMPARE(m_grid->visibleColumns().last(), ativo);

    ativo->setCaption(QStringLiteral("Situação"));
    QCOMPARE(m_grid->columnForSection(ativo->modelColumn())->caption(), QStringLiteral("Situação"));

    ativo->setVisible(false);
    QVERIFY(header->isSectionHidden(ativo->modelColumn()));
    QVERIFY(!m_grid->visibleColumns().contains(ativo));
    ativo->setVisible(true);
    QVERIFY(!header->isSectionHidden(ativo->modelColumn()));
    // Hiding a section leaves it with size 0 in Qt, so this checks that showing the column again
    // gives the section back the column's own width.
    QCOMPARE(header->sectionSize(ativo->modelColumn()), ativo->width());

    // A column whose field the model does not have yet is bound once it comes.
    GridColumn *extra = m_grid->addColumn(QStringLiteral("EXTRA"), QStringLiteral("Extra"));
    // An unbound column reports -1 and is left out of visibleColumns(). Its model column must not
    // be used as a section before it is bound.
    QCOMPARE(extra->modelColumn(), -1);
    QVERIFY(!m_grid->visibleColumns().contains(extra));
    // The new model column has no field name yet when it is inserted. The name comes with the
    // header data set next, so the grid must look at its unbound columns again when the header
    // changes, not only when columns are inserted.
    m_model->insertColumn(m_model->columnCount());
    m_model->setHeaderData(m_model->columnCount() - 1, Qt::Horizontal, QStringLiteral("EXTRA"), FieldNameRole);
    QCOMPARE(extra->modelColumn(), m_model->columnCount() - 1);
    QVERIFY(m_grid->visibleColumns().contains(extra));
}

void TestGridView::columnsShowTheirCaptionsWhole_data()
{
    QTest::addColumn<bool>("filtering");
    QTest::addColumn<bool>("sorting");
    QTest::newRow("plain") << false << false;
    QTest::newRow("filter arrows") << true << false;
    QTest::newRow("sort arrows") << false << true;
    QTest::newRow("both arrows") << true << true;
}

// Runs on a grid of its own, since the widths set in init() do not matter here. The model is
// declared before the grid and so is destroyed after it.
void TestGridView::columnsShowTheirCaptionsWhole()
{
    // the widths given are minimums: a caption wider than its column widens
    // it, with room for the arrows the grid shows; a short caption leaves the
    // column as wide as it was given
    QFETCH(bool, filtering);
    QFETCH(bool, sorting);
    QStandardItemModel model(2, 2);
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("LONGA"), FieldNameRole);
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("CURTA"), FieldNameRole);
    GridView grid;
    grid.setModel(&model);
    GridColumn *longa = grid.addColumn(QStringLiteral("LONGA"), QStringLiteral("Justificativa Corte"));
    // 40 pixels are too few for the long caption, while 120 are plenty for "UF". One column has to
    // grow and the other has to stay as it is.
    longa->setWidth(40);
    GridColumn *curta = grid.addColumn(QStringLiteral("CURTA"), QStringLiteral("UF"));
    curta->setWidth(120);
    // The arrows are switched on after the captions and widths are set, so the room for them has
    // to be worked out again at this point and not only in addColumn() or setWidth().
    grid.setColumnFiltering(filtering);
    grid.setSorting(sorting);
    grid.resize(600, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Switching sorting on does not sort anything. Sorting by the long column puts its indicator
    // into the header, which is the tightest case for the caption.
    if (sorting)
        grid.sortBy(longa);
    // Measures with the font of the grid's header style. The widget's own font could be narrower
    // or wider and would make the comparison meaningless.
    const QFontMetrics fm(grid.elementStyle(platform::ui::GridElement::Header).font);
    // captionRect() is the room for the text. The section can be wide enough and this rectangle
    // still too narrow, because the arrows take their share of the section.
    QVERIFY(grid.bandedHeader()->captionRect(longa->modelColumn()).width() >= fm.horizontalAdvance(longa->caption()));
    QCOMPARE(grid.horizontalHeader()->sectionSize(curta->modelColumn()), 120);
}

void TestGridView::fiftyColumnsAtRunTime()
{
    QStandardItemModel wide(3, 50);
    for (int c = 0; c < 50; ++c)
        wide.setHeaderData(c, Qt::Horizontal, QStringLiteral("COL%1").arg(c), FieldNameRole);
    GridView grid;
    grid.setModel(&wide);
    for (int c = 49; c >= 0; --c) // declared in reverse: the grid's order wins over the model's
        grid.addColumn(QStringLiteral("COL%1").arg(c), QStringLiteral("%1").arg(c))->setWidth(40);
    QCOMPARE(grid.visibleColumns().size(), 50);
    QCOMPARE(grid.visibleColumns().first()->fieldName(), QStringLiteral("COL49"));
    // The first position on screen holds logical section 49: the grid moves the header's sections
    // and leaves the model's columns where they are.
    QCOMPARE(grid.horizontalHeader()->logicalIndex(0), 49);
    // Hides the even columns, COL0 to COL48. The 25 odd ones stay, and 25 times 40 pixels makes a
    // header 1000 pixels long, so hidden sections must not count.
    for (int c = 0; c < 50; c += 2)
        grid.column(QStringLiteral("COL%1").arg(c))->setVisible(false);
    QCOMPARE(grid.visibleColumns().size(), 25);
    QCOMPARE(grid.horizontalHeader()->length(), 25 * 40);
}

void TestGridView::bandsSpanTheirColumnsAndFollowWidths()
{
    // A second grid on the same model as m_grid. It is local, so it is gone before cleanup()
    // destroys the model.
    GridView grid;
    grid.setModel(m_model.get());
    const int first = grid.addBand(QStringLiteral("Cliente"));
    const int second = grid.addBand(QStringLiteral("Valores"));
    // Declared out of band order: the grid groups them by band.
    grid.addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), second)->setWidth(100);
    grid.addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), first)->setWidth(60);
    grid.addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), first)->setWidth(140);
    grid.addColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"), second)->setWidth(50);
    grid.resize(500, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QStringList order;
    for (GridColumn *c : grid.visibleColumns())
        order << c->fieldName();
    QCOMPARE(order, (QStringList{"CODIGO", "NOME", "VALOR", "TIPO"}));

    auto *header = grid.bandedHeader();
    QVERIFY(header->bandRowHeight() > 0);
    QCOMPARE(header->height(), header->bandRowHeight() + header->columnRowHeight());
    // The first band covers CODIGO and NOME, 60 + 140 = 200 pixels from the left edge. The second
    // starts where it ends and covers VALOR and TIPO, 100 + 50 = 150 pixels. Both lie in the row
    // above the captions.
    QCOMPARE(header->bandRect(first), QRect(0, 0, 200, header->bandRowHeight()));
    QCOMPARE(header->bandRect(second), QRect(200, 0, 150, header->bandRowHeight()));

    // The band grows from 200 to 280 pixels, and its columns have to share the extra 80. The test
    // does not fix the split: it asks that they add up to the band's width and that NOME stays
    // wider than CODIGO.
    grid.setBandWidth(first, 280);
    QCOMPARE(grid.bandWidth(first), 280);
    QCOMPARE(header->bandRect(second).left(), 280);
    QVERIFY(grid.column(QStringLiteral("NOME"))->width() > grid.column(QStringLiteral("CODIGO"))->width());

    // A hidden column no longer counts towards its band, which shrinks to the one column left. Its
    // width is read from the grid, since the resize above changed it.
    grid.column(QStringLiteral("NOME"))->setVisible(false);
    QCOMPARE(header->bandRect(first).width(), grid.column(QStringLiteral("CODIGO"))->width());

    // Hiding a band hides its sections but leaves isVisible() of its columns alone. This is why
    // showing the band again can bring back just the columns that were visible before.
    grid.setBandVisible(second, false);
    QVERIFY(header->bandRect(second).isEmpty());
    QVERIFY(header->isSectionHidden(grid.column(QStringLiteral("VALOR"))->modelColumn()));
    QVERIFY(grid.column(QStringLiteral("VALOR"))->isVisible()); // the column keeps its own setting
    grid.setBandVisible(second, true);
    QVERIFY(!header->isSectionHidden(grid.column(QStringLiteral("VALOR"))->modelColumn()));

    // A click on a band does not resize or select anything.
    const QRect band = header->bandRect(first);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, band.center());
    QCOMPARE(grid.bandWidth(first), grid.column(QStringLiteral("CODIGO"))->width());
}

void TestGridView::footerSummaries_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<SummaryKind>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // In a mask the comma marks thousands and the dot decimals, whatever the output looks like.
    // The result is written the Brazilian way: 100.5 + 20.25 + 3 + 1000 + 0.75 = 1124.5 becomes
    // "1.124,50".
    QTest::newRow("sum") << "VALOR" << SummaryKind::Sum << "#,##0.00" << "1.124,50";
    QTest::newRow("count") << "NOME" << SummaryKind::Count << "0" << "5";
    QTest::newRow("min") << "VALOR" << SummaryKind::Min << "0.00" << "0,75";
    QTest::newRow("max") << "CODIGO" << SummaryKind::Max << "0" << "120";
    // 1124.5 divided by five rows is 224.9. The zeros in the mask are fixed places, so the text is
    // filled up to three decimals.
    QTest::newRow("average") << "VALOR" << SummaryKind::Average << "0.000" << "224,900";
    // The row with code 5 has no date. If its null counted as the smallest value, the result would
    // be empty and not the first of February.
    QTest::newRow("min of dates skips nulls") << "DATA" << SummaryKind::Min << "dd/mm/yyyy" << "01/02/2024";
    // Text between single quotes in the mask is copied as it stands.
    QTest::newRow("count with a text") << "NOME" << SummaryKind::Count << "0 'clientes'" << "5 clientes";
}

void TestGridView::footerSummaries()
{
    QFETCH(QString, field);
    QFETCH(SummaryKind, kind);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    GridColumn *column = m_grid->column(field);
    // DATA has no column in the grid from init(), so its case adds one.
    if (!column)
        column = m_grid->addColumn(field);
    column->setSummary(kind, format);
    // The footer is not switched on here: footerText() gives the summary whether the strip is
    // visible or not.
    QCOMPARE(m_grid->footerText(field), expected);
}

void TestGridView::footerFollowsModelChangesAndFilter()
{
    m_grid->setFooterVisible(true);
    m_grid->column(QStringLiteral("VALOR"))->setSummary(SummaryKind::Sum, QStringLiteral("#,##0.00"));
    m_grid->column(QStringLiteral("NOME"))->setSummary(SummaryKind::Count, QStringLiteral("0"));
    QCOMPARE(m_grid->footerText(QStringLiteral("VALOR")), QStringLiteral("1.124,50"));

    // One cell rises by 100, so the sum goes from 1124.5 to 1224.5. The change goes through the
    // model and not the grid, so the footer has to follow the model's signals.
    m_model->item(0, 2)->setData(200.5, Qt::EditRole);
    QCOMPARE(m_grid->footerText(QStringLiteral("VALOR")), QStringLiteral("1.224,50"));

    // The new row's cells are empty at first. Its VALOR becomes 0.5, which gives 1225.00, while
    // NOME stays empty and the count still rises to 6: Count counts rows, not filled cells.
    m_model->appendRow({new QStandardItem, new QStandardItem, new QStandardItem});
    m_model->item(5, 2)->setData(0.5, Qt::EditRole);
    QCOMPARE(m_grid->footerText(QStringLiteral("VALOR")), QStringLiteral("1.225,00"));
    QCOMPARE(m_grid->footerText(QStringLiteral("NOME")), QStringLiteral("6"));

    m_model->removeRow(3); // 1000,00
    QCOMPARE(m_grid->footerText(QStringLiteral("VALOR")), QStringLiteral("225,00"));

    // Only code 12 has type A, and its value was changed to 200.5 above. The summaries cover the
    // rows the grid shows, so the sum is 200.50 and the count 1.
    m_grid->filter()->addCriterion(QStringLiteral("TIPO"), FilterOperator::Equal, QStringLiteral("A"));
    QCOMPARE(m_grid->footerText(QStringLiteral("VALOR")), QStringLiteral("200,50"));
    QCOMPARE(m_grid->footerText(QStringLiteral("NOME")), QStringLiteral("1"));
    // Switching the filter off brings back five rows: the original five, one added and one
    // removed.
    m_grid->filter()->setActive(false);
    QCOMPARE(m_grid->footerText(QStringLiteral("NOME")), QStringLiteral("5"));

    // The footer is drawn under the rows, in the sheet's footer colour.
    QVERIFY(m_grid->footer()->isVisible());
    // The footer and the viewport are placed in the same parent's coordinates. QRect::bottom() is
    // the last line inside the rectangle, so the line right after it is bottom() + 1.
    QCOMPARE(m_grid->footer()->geometry().top(), m_grid->viewport()->geometry().bottom() + 1);
}

void TestGridView::lastRowStaysReachableAboveTheFooter()
{
    // Adds 40 rows to the five of the fixture, each with a code only. That is more than the window
    // can show, so the last row has to be scrolled to.
    for (int i = 0; i < 40; ++i)
        m_model->appendRow({new QStandardItem(QString::number(1000 + i))});
    m_grid->setFooterVisible(true);
    m_grid->column(QStringLiteral("NOME"))->setSummary(SummaryKind::Count);
    m_window->resize(300, 220); // narrow and short: both scroll bars
    // Lets the resize and the layout that follows it run in the event loop before the scroll bars
    // are read.
    QTest::qWait(20);
    QVERIFY(m_grid->verticalScrollBar()->maximum() > 0);
    m_grid->scrollToBottom();
    const QModelIndex last = m_grid->model()->index(m_grid->model()->rowCount() - 1, 1);
    const QRect r = m_grid->visualRect(last);
    // The viewport must end where the footer starts. If the footer merely covered the lower part
    // of the viewport, the last row would be scrolled into view and still be hidden.
    QVERIFY2(r.bottom() < m_grid->viewport()->height(), "last row hidden behind the footer");
    QCOMPARE(m_grid->footer()->geometry().top(), m_grid->viewport()->geometry().bottom() + 1);

    // Footer cells move with the columns when the grid scrolls sideways.
    const int section = m_grid->column(QStringLiteral("NOME"))->modelColumn();
    const int before = m_grid->footer()->cellRect(section).left();
    QVERIFY(m_grid->horizontalScrollBar()->maximum() > 0);
    // The horizontal bar counts in pixels, so a value of 30 moves the cells 30 pixels to the left.
    // QScrollBar cuts a value at its maximum, so the columns have to overflow by at least that
    // much.
    m_grid->horizontalScrollBar()->setValue(30);
    QCOMPARE(m_grid->footer()->cellRect(section).left(), before - 30);
    // The footer cell and the header section share the same left edge, so a summary stays under
    // its own column while scrolling.
    QCOMPARE(m_grid->footer()->cellRect(section).left(), m_grid->horizontalHeader()->sectionViewportPosition(section));
}

namespace {

// Counts the resizes of a grid's viewport: each one is a pass of the grid's
// layout that moved the rows' area.
class ResizeCounter : public QObject
{
public:
    // The counter is only installed as an event filter: it neither owns the widget nor is owned by
    // it. Qt drops the filter when the counter is destroyed.
    explicit ResizeCounter(QWidget *watched) { watched->installEventFilter(this); }
    int resizes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            ++resizes;
        // The event must go on. An event filter that returned true would keep the resize from the
        // scroll area, and the layout under test would no longer be the grid's own.
        return false;
    }
};

} // namespace

void TestGridView::layoutWithAFooterSettlesAroundTheScrollBarThresholds_data()
{
    // These are outer sizes, with frame, header and footer included. The test works out its row
    // counts and widths from each of them, so further sizes can be added as long as more than two
    // rows fit.
    QTest::addColumn<QSize>("size");
    QTest::newRow("300x220") << QSize(300, 220);
    QTest::newRow("640x300") << QSize(640, 300);
    QTest::newRow("1000x427") << QSize(1000, 427);
    QTest::newRow("1366x500") << QSize(1366, 500);
    QTest::newRow("1900x760") << QSize(1900, 760);
}

// A grid with a footer whose rows and columns come within a scroll bar of
// filling it: each scroll bar's need depends on the other one, and the
// footer's strip comes off the rows' height. Whatever the rows and widths,
// the layout comes to rest at once: the viewport keeps one size, a scroll
// bar shows exactly when the rows or columns overflow what is left of it,
// and the footer sits right under the rows.
void TestGridView::layoutWithAFooterSettlesAroundTheScrollBarThresholds()
{
    QFETCH(QSize, size);
    QStandardItemModel model(0, 2);
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("CODIGO"), FieldNameRole);
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("NOME"), FieldNameRole);
    GridView grid;
    grid.setModel(&model);
    GridColumn *codigo = grid.addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"));
    GridColumn *nome = grid.addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"));
    nome->setSummary(SummaryKind::Count);
    // The column widths below are worked out with this 60. If the caption needed more room and
    // widened the column, the totals would be off, so the two numbers must stay the same.
    codigo->setWidth(60);
    grid.setFooterVisible(true);
    grid.resize(size);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Showing the grid starts the layout and the event loop finishes it. The measures taken next
    // would be wrong if the header or the footer still had to get its height.
    QTest::qWait(20);

    // The room the rows have with no scroll bar, and what a bar takes of it.
    const int frame = 2 * grid.frameWidth();
    const int roomWidth = grid.width() - frame;
    const int roomHeight = grid.height() - frame - grid.horizontalHeader()->height() - grid.footer()->height();
    // Takes the size hint because a bar that is hidden at this moment has no useful geometry.
    const int barWidth = grid.verticalScrollBar()->sizeHint().width();
    const int barHeight = grid.horizontalScrollBar()->sizeHint().height();
    const int rowHeight = grid.verticalHeader()->defaultSectionSize();
    QVERIFY(roomHeight > 2 * rowHeight);

    ResizeCounter counter(grid.viewport());
    // The range runs from rows that fit even above a horizontal bar to rows that overflow without
    // one. With 200 pixels of room, a bar of 16 and rows of 20, it goes from 184 / 20 - 1 = 8 to
    // 200 / 20 + 1 = 11. Ten rows, 200 pixels, then fit only if no horizontal bar shows.
    const int fewest = (roomHeight - barHeight) / rowHeight - 1;
    const int most = roomHeight / rowHeight + 1;
    // The columns together are roomWidth plus this offset. With a bar of 16 pixels the offsets are
    // -17, which fits even beside a vertical bar, -8, which fits only without one, and 1, which
    // overflows in any case.
    for (const int widthOff : {-barWidth - 1, -barWidth / 2, 1}) {
        nome->setWidth(roomWidth - 60 + widthOff);
        for (int rows = fewest; rows <= most; ++rows) {
            // Each step adds one row to the same grid, and each new width drops back to the fewest
            // rows, so the layout has to settle while growing as well as while shrinking.
            model.setRowCount(rows);
            for (int r = 0; r < rows; ++r)
                model.setData(model.index(r, 1), QStringLiteral("Cliente %1").arg(r), Qt::EditRole);
            // Gives the grid time to finish the layout this change asks for. Resizes up to here
            // are expected and not counted.
            QTest::qWait(10);
            const QString where = QStringLiteral("%1 rows, columns %2 px against %3 px of room")
                                      .arg(rows)
                                      .arg(grid.horizontalHeader()->length())
                                      .arg(roomWidth);
            // The size at rest. The counter starts from zero at this point, and any resize in the
            // 60 milliseconds that follow means that the layout is still going back and forth
            // between two states.
            const QSize settled = grid.viewport()->size();
            counter.resizes = 0;
            QTest::qWait(60);
            QVERIFY2(counter.resizes == 0, qPrintable(QStringLiteral("%1: still laid out again, %2 resizes of the rows' area")
                                                          .arg(where).arg(counter.resizes)));
            QCOMPARE(grid.viewport()->size(), settled);
            // Measured against the viewport as it came to rest, which already lacks the strip of
            // the other bar. This is how the dependence between the two bars enters the check: a
            // horizontal bar can make the rows overflow and so call for the vertical one.
            const bool tall = grid.verticalHeader()->length() > grid.viewport()->height();
            const bool wide = grid.horizontalHeader()->length() > grid.viewport()->width();
            QVERIFY2(grid.verticalScrollBar()->isVisible() == tall, qPrintable(where));
            QVERIFY2(grid.horizontalScrollBar()->isVisible() == wide, qPrintable(where));
            // The range of each bar is exactly the number of pixels that do not fit, and zero when
            // everything fits. A larger range would scroll into empty space, a smaller one would
            // leave the last row out of reach.
            QCOMPARE(grid.verticalScrollBar()->maximum(), std::max(0, grid.verticalHeader()->length() - grid.viewport()->height()));
            QCOMPARE(grid.horizontalScrollBar()->maximum(), std::max(0, grid.horizontalHeader()->length() - grid.viewport()->width()));
            // Nothing is left over: without a bar the rows take the room it would take.
            QCOMPARE(grid.viewport()->width(), roomWidth - (tall ? barWidth : 0));
            QCOMPARE(grid.viewport()->height(), roomHeight - (wide ? barHeight : 0));
            QCOMPARE(grid.footer()->geometry().top(), grid.viewport()->geometry().bottom() + 1);
            // The footer is as wide as the rows' area and does not reach under a vertical scroll
            // bar.
            QCOMPARE(grid.footer()->width(), grid.viewport()->width());
        }
    }
}

// Each case gives the field, the operator, the operand and the codes that must remain, in model
// order. Most operands are texts, even for numbers and dates, so the filter has to convert them to
// the type of the field.
void TestGridView::filterOperators_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<FilterOperator>("op");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<QList<int>>("expected");

    // A text and not the number 12: the numeric cases below depend on the filter reading it as a
    // number.
    const QVariant twelve(QStringLiteral("12"));
    QTest::newRow("number equal 12 is only 12") << "CODIGO" << FilterOperator::Equal << twelve << false << QList<int>{12};
    // Like looks at the digits of the number as text: "12", "112" and "120" contain "12", "21"
    // does not. Equal above compares numbers and leaves only 12.
    QTest::newRow("number like %12% contains") << "CODIGO" << FilterOperator::Like << QVariant("%12%") << false
                                              << QList<int>{12, 112, 120};
    QTest::newRow("number like 12 without wildcards") << "CODIGO" << FilterOperator::Like << twelve << false
                                                      << QList<int>{12};
    QTest::newRow("number like 12% starts with") << "CODIGO" << FilterOperator::Like << QVariant("12%") << false
                                                 << QList<int>{12, 120};
    // The underscore stands for exactly one character, so "112" is too long and "21" ends in the
    // wrong digit.
    QTest::newRow("number like _2 one character") << "CODIGO" << FilterOperator::Like << QVariant("_2") << false
                                                  << QList<int>{12};
    // The comma is the decimal separator, so "12,0" is the number 12 although the texts differ.
    QTest::newRow("number equal 012 and 12,0") << "CODIGO" << FilterOperator::Equal << QVariant("12,0") << false
                                               << QList<int>{12};
    // An operand that cannot be read as a number leaves no rows. It must not be dropped, which
    // would show every row, nor count as zero.
    QTest::newRow("number equal to a text matches nothing") << "CODIGO" << FilterOperator::Equal << QVariant("abc")
                                                            << false << QList<int>{};
    QTest::newRow("number not equal") << "CODIGO" << FilterOperator::NotEqual << twelve << false
                                      << QList<int>{112, 120, 5, 21};
    // As texts "112" and "120" would sort before "20" and be lost. Compared as numbers they stay.
    QTest::newRow("number greater") << "CODIGO" << FilterOperator::Greater << QVariant("20") << false
                                    << QList<int>{112, 120, 21};
    QTest::newRow("decimal less or equal with comma") << "VALOR" << FilterOperator::LessEqual << QVariant("20,25")
                                                      << false << QList<int>{112, 120, 21};
    QTest::newRow("text like, case kept") << "NOME" << FilterOperator::Like << QVariant("%Silva%") << false
                                          << QList<int>{12};
    QTest::newRow("text like, case ignored") << "NOME" << FilterOperator::Like << QVariant("%silva%") << true
                                             << QList<int>{12, 120};
    QTest::newRow("text like with accents") << "NOME" << FilterOperator::Like << QVariant("açougue%") << true
                                            << QList<int>{5};
    QTest::newRow("text equal, case ignored") << "TIPO" << FilterOperator::Equal << QVariant("m") << true
                                              << QList<int>{112, 5};
    // Case counts here: "SILVA & FILHOS", "Açougue Boi Bom" and "Empório 21" have no lower-case
    // "a" without an accent, so they remain. With case ignored, the first two would go as well.
    QTest::newRow("text not like") << "NOME" << FilterOperator::NotLike << QVariant("%a%") << false
                                   << QList<int>{120, 5, 21};
    QTest::newRow("date equal in short format") << "DATA" << FilterOperator::Equal << QVariant("01/02/2024") << false
                                                << QList<int>{12, 120};
    // For Like a date is turned into its dd/mm/yyyy text. Three rows fall in February 2024; code
    // 21 is in March, and the row without a date does not match.
    QTest::newRow("date like the month") << "DATA" << FilterOperator::Like << QVariant("%/02/2024") << false
                                         << QList<int>{12, 112, 120};
    QTest::newRow("null") << "DATA" << FilterOperator::IsNull << QVariant() << false << QList<int>{5};
    // Unlike SQL, where a comparison with NULL is not true for any row, Equal with an empty
    // operand finds the empty cells, just as IsNull does.
    QTest::newRow("equal to null") << "DATA" << FilterOperator::Equal << QVariant() << false << QList<int>{5};
    // A criterion on a field the model does not have hides every row. Ignoring it would show
    // records the caller meant to leave out.
    QTest::newRow("unknown field lets nothing through") << "NADA" << FilterOperator::Equal << twelve << false
                                                        << QList<int>{};
}

void TestGridView::filterOperators()
{
    QFETCH(QString, field);
    QFETCH(FilterOperator, op);
    QFETCH(QVariant, value);
    QFETCH(bool, caseInsensitive);
    QFETCH(QList<int>, expected);
    m_grid->filter()->setCaseInsensitive(caseInsensitive);
    m_grid->filter()->addCriterion(field, op, value);
    QCOMPARE(shownCodes(*m_grid), expected);
    // Removing the criteria has to bring the rows back at once, without the model being set again.
    m_grid->filter()->clear();
    QCOMPARE(shownCodes(*m_grid).size(), kRows.size());
}

void TestGridView::filterAppliesOnTopOfTheModelsOwnRows()
{
    // The model itself already hides rows (as a dataset filter does).
    QSortFilterProxyModel onlyM;
    // Puts a proxy that keeps only type M (model column 3) between the model and the grid. The
    // grid's own filter then works on the two rows left, 112 and 5.
    onlyM.setSourceModel(m_model.get());
    onlyM.setFilterKeyColumn(3);
    onlyM.setFilterFixedString(QStringLiteral("M"));
    m_grid->setModel(&onlyM);
    QCOMPARE(shownCodes(*m_grid), (QList<int>{112, 5}));
    // "Padaria Central" contains an "a"; "Açougue Boi Bom" has only the capital one and goes,
    // since case counts by default.
    m_grid->filter()->addCriterion(QStringLiteral("NOME"), FilterOperator::Like, QStringLiteral("%a%"));
    QCOMPARE(shownCodes(*m_grid), (QList<int>{112}));
    // The row the grid reports is the model's own.
    m_grid->setCurrentCell(0, nullptr);
    // Row numbers refer to the model given to setModel(), here the proxy. Code 112 is row 0 of the
    // proxy although it is row 1 of m_model.
    QCOMPARE(m_grid->currentRow(), 0);
    QCOMPARE(m_grid->value(m_grid->currentRow(), QStringLiteral("CODIGO")).toInt(), 112);

    // The model's own filter changes under the grid. Code 12 is now its only row, and "Mercado
    // Silva" also passes the "%a%" criterion, which is still in force.
    onlyM.setFilterFixedString(QStringLiteral("A"));
    QCOMPARE(shownCodes(*m_grid), (QList<int>{12}));
    // The proxy is a local variable and the grid outlives it, so the grid has to be given the
    // lasting model before this function returns.
    m_grid->setModel(m_model.get());
}

// Between beginUpdate() and endUpdate() the criteria are only collected. One clear() and two
// additions lead to a single filterChanged and a single pass over the rows. Criteria combine with
// "and": of the two type M rows, 5 (1000) passes the limit of 100 and 112 (20.25) does not.
void TestGridView::filterUpdateRefiltersOnce()
{
    QSignalSpy changed(m_grid->filter(), &platform::ui::GridFilter::filterChanged);
    m_grid->filter()->beginUpdate();
    m_grid->filter()->clear();
    m_grid->filter()->addCriterion(QStringLiteral("TIPO"), FilterOperator::Equal, QStringLiteral("M"));
    m_grid->filter()->addCriterion(QStringLiteral("VALOR"), FilterOperator::Greater, 100);
    QCOMPARE(shownCodes(*m_grid).size(), kRows.size()); // nothing applied yet
    m_grid->filter()->endUpdate();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(shownCodes(*m_grid), QList<int>{5});
}

void TestGridView::sourceSelectionFollowsTheGridBothWays()
{
    // The grid has two selection models: its own counts the rows as shown, this one the rows of
    // the model behind the filter. The test moves each side and checks that the other follows with
    // the row number translated.
    QItemSelectionModel *source = m_grid->sourceSelectionModel();
    QCOMPARE(source->model(), m_model.get());
    m_grid->filter()->addCriterion(QStringLiteral("TIPO"), FilterOperator::Equal, QStringLiteral("M"));
    QCOMPARE(shownCodes(*m_grid), (QList<int>{112, 5})); // model rows 1 and 3

    // The operator moves down in the grid: the model's row 3 becomes current.
    m_grid->setFocus();
    m_grid->setCurrentCell(0, m_grid->column(QStringLiteral("NOME")));
    // Row 0 of the grid is code 112, which is row 1 of the model. One step down in the grid goes
    // from model row 1 to row 3 and passes over the hidden row 2.
    QCOMPARE(source->currentIndex().row(), 1);
    QTest::keyClick(m_grid, Qt::Key_Down);
    QCOMPARE(source->currentIndex().row(), 3);
    QVERIFY(source->isRowSelected(3, {}));

    // The model side moves (a dataset's cursor): the grid follows, keeping
    // its focused column.
    source->setCurrentIndex(m_model->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Model row 1 is row 0 of the grid. The index set on the model side is in column 0, but the
    // grid takes only the row from it and stays in NOME.
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(m_grid->currentColumn()->fieldName(), QStringLiteral("NOME"));
    // A row the grid's filter hides leaves the grid without a current row.
    source->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(m_grid->currentRow(), -1);
}

void TestGridView::columnFilterChoosesAValueAndTodosBringsAllBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("text") << "TIPO" << "M" << QList<int>{112, 5};
    // The entry "12" is an exact choice. Matching it as a part of the digits would also let 112
    // and 120 through.
    QTest::newRow("number 12 is only 12") << "CODIGO" << "12" << QList<int>{12};
    // The entries show the same text as the cells, so the decimal is looked for with its comma.
    QTest::newRow("decimal") << "VALOR" << "20,25" << QList<int>{112};
    QTest::newRow("date") << "DATA" << "01/02/2024" << QList<int>{12, 120};
    // The entries in parentheses belong to the list itself and are offered for every column. This
    // one picks the null cells, the next its opposite.
    QTest::newRow("empty") << "DATA" << "(Vazios)" << QList<int>{5};
    QTest::newRow("not empty") << "DATA" << "(Não vazios)" << QList<int>{12, 112, 120, 21};
}

void TestGridView::columnFilterChoosesAValueAndTodosBringsAllBack()
{
    QFETCH(QString, field);
    QFETCH(QString, entry);
    QFETCH(QList<int>, expected);
    if (!m_grid->column(field))
        m_grid->addColumn(field);
    m_grid->setFooterVisible(true);
    m_grid->column(QStringLiteral("NOME"))->setSummary(SummaryKind::Count, QStringLiteral("0"));
    // Off by default: no arrows.
    QVERIFY(m_grid->bandedHeader()->filterButtonRect(m_grid->column(field)->modelColumn()).isEmpty());
    m_grid->setColumnFiltering(true);
    auto *header = m_grid->bandedHeader();
    // Read only after filtering is switched on, since the rectangle is empty before that.
    const QRect arrow = header->filterButtonRect(m_grid->column(field)->modelColumn());
    // Grabs the header at each call and reads the pixel just inside the arrow's corner, on its
    // background and off the arrow itself. The first reading, before any choice, is the colour the
    // later ones are compared with.
    const auto arrowCorner = [&] { return header->viewport()->grab().toImage().pixelColor(arrow.topLeft() + QPoint(1, 1)); };
    const QColor plain = arrowCorner();

    QVERIFY(chooseInColumnFilter(*m_grid, field, entry));
    QCOMPARE(shownCodes(*m_grid), expected);
    QCOMPARE(m_grid->footerText(QStringLiteral("NOME")), QString::number(expected.size()));
    QVERIFY(arrowCorner() != plain); // a filtered column's arrow stands out
    QVERIFY(m_grid->currentRow() >= 0); // a row stays current for Enter / OK

    QVERIFY(chooseInColumnFilter(*m_grid, field, QStringLiteral("(Todos)")));
    QCOMPARE(shownCodes(*m_grid).size(), kRows.size());
    QCOMPARE(m_grid->footerText(QStringLiteral("NOME")), QString::number(kRows.size()));
    QCOMPARE(arrowCorner(), plain);
}

void TestGridView::columnFiltersCombineAndListOnlyValuesOfTheOtherRows()
{
    m_grid->setColumnFiltering(true);
    const QStringList fixed{QStringLiteral("(Todos)"), QStringLiteral("(Vazios)"), QStringLiteral("(Não vazios)")};

    QListWidget *list = openColumnFilter(*m_grid, QStringLiteral("TIPO"));
    QVERIFY(list);
    // The values are listed once each and sorted: the rows hold A, M, B, M and L, and the list
    // shows A, B, L, M after the three fixed entries.
    QCOMPARE(entriesOf(list), (fixed + QStringList{"A", "B", "L", "M"}));
    QCOMPARE(list->currentItem()->text(), QStringLiteral("(Todos)"));
    QTest::keyClick(list, Qt::Key_Escape); // closes without a choice
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(shownCodes(*m_grid).size(), kRows.size());

    QVERIFY(chooseInColumnFilter(*m_grid, QStringLiteral("TIPO"), QStringLiteral("M")));
    // Only the codes of the rows of type M, in numeric order (5 before 112).
    list = openColumnFilter(*m_grid, QStringLiteral("CODIGO"));
    QVERIFY(list);
    QCOMPARE(entriesOf(list), (fixed + QStringList{"5", "112"}));
    // Entries 0 to 2 are the fixed ones and "5" is entry 3, so entry 4 is "112".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
    QCOMPARE(shownCodes(*m_grid), QList<int>{112});

    // The type list now offers what the code filter lets through, the
    // chosen one current.
    list = openColumnFilter(*m_grid, QStringLiteral("TIPO"));
    QVERIFY(list);
    // A column's list leaves its own filter out of account and obeys those of the other columns.
    // With the code set to 112 only type M is left. The list must still offer the chosen value, so
    // that the choice can be seen and changed.
    QCOMPARE(entriesOf(list), (fixed + QStringList{"M"}));
    QCOMPARE(list->currentItem()->text(), QStringLiteral("M"));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return); // "(Todos)" by keyboard
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(shownCodes(*m_grid), QList<int>{112}); // the code's filter stays
    QVERIFY(!m_grid->filter()->columnCriterion(QStringLiteral("TIPO")));
}

void TestGridView::columnFilterAndCriteriaSetByCodeCoexist()
{
    m_grid->setColumnFiltering(true);
    auto *filter = m_grid->filter();
    // As a search box does it: clear its own criteria, set the new one.
    const auto search = [filter](const QString &pattern) {
        // clear() must drop only the criteria added by code and leave the choices made in the
        // header. The batch keeps the rows from being filtered once without the old pattern and
        // again with the new one.
        filter->beginUpdate();
        filter->clear();
        if (!pattern.isEmpty())
            filter->addCriterion(QStringLiteral("NOME"), FilterOperator::Like, pattern);
        filter->setCaseInsensitive(true);
        filter->endUpdate();
    };
    search(QStringLiteral("%silva%"));
    QCOMPARE(shownCodes(*m_grid), (QList<int>{12, 120}));

    QListWidget *list = openColumnFilter(*m_grid, QStringLiteral("TIPO"));
    QVERIFY(list);
    // Skips the three fixed entries. The search leaves codes 12 and 120, of types A and B, so the
    // list offers just those two.
    QCOMPARE(entriesOf(list).mid(3), (QStringList{"A", "B"}));
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(chooseInColumnFilter(*m_grid, QStringLiteral("TIPO"), QStringLiteral("B")));
    QCOMPARE(shownCodes(*m_grid), QList<int>{120});

    // With case ignored this pattern matches every name but "Empório 21", yet only 120 is shown,
    // because the choice of type B still applies.
    search(QStringLiteral("%a%")); // a new search keeps the header's choice
    QCOMPARE(shownCodes(*m_grid), QList<int>{120});
    search({});
    QCOMPARE(shownCodes(*m_grid), QList<int>{120});
    // criteria() holds only what code has added. It is empty here although the header's choice is
    // still filtering the rows.
    QVERIFY(filter->criteria().isEmpty());

    search(QStringLiteral("%silva%"));
    QVERIFY(chooseInColumnFilter(*m_grid, QStringLiteral("TIPO"), QStringLiteral("(Todos)")));
    QCOMPARE(shownCodes(*m_grid), (QList<int>{12, 120})); // "(Todos)" leaves the search alone
}

void TestGridView::captionClicksSortAscendingDescendingAndBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<int>>("ascending");
    QTest::addColumn<QList<int>>("descending");

    // Rows 12, 112, 120, 5, 21 and, added by the test, 10 "Bruno" and 9 "Álvaro".
    QTest::newRow("numbers as numbers") << "CODIGO" << QList<int>{5, 9, 10, 12, 21, 112, 120}
                                        << QList<int>{120, 112, 21, 12, 10, 9, 5};
    QTest::newRow("decimals") << "VALOR" << QList<int>{21, 120, 9, 10, 112, 12, 5}
                              << QList<int>{5, 12, 112, 10, 9, 120, 21};
    // Accented letters sort beside their plain ones: "Açougue" before "Álvaro" because c comes
    // before l, and both before "Bruno". By character code "Álvaro" would come last.
    QTest::newRow("texts, accents in place") << "NOME" << QList<int>{5, 9, 10, 21, 12, 112, 120}
                                             << QList<int>{120, 112, 12, 21, 10, 9, 5};
    // The empty date counts as the smallest value. Codes 12 and 120 share a date and keep their
    // model order in both directions, so the descending list is not simply the ascending one
    // reversed.
    QTest::newRow("dates, empty first") << "DATA" << QList<int>{5, 9, 10, 12, 120, 112, 21}
                                        << QList<int>{21, 112, 12, 120, 10, 9, 5};
}

void TestGridView::captionClicksSortAscendingDescendingAndBack()
{
    QFETCH(QString, field);
    QFETCH(QList<int>, ascending);
    QFETCH(QList<int>, descending);
    // Builds a row as makeModel() does, with one value per field in the order of kFields. Type and
    // active flag are the same in both new rows, since no case sorts by them.
    const auto append = [this](int codigo, const QString &nome, double valor, QDate data) {
        QList<QStandardItem *> items;
        for (const QVariant &v : {QVariant(codigo), QVariant(nome), QVariant(valor), QVariant(QStringLiteral("X")),
                                  QVariant(QStringLiteral("S")), QVariant(data)}) {
            auto *item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            items << item;
        }
        m_model->appendRow(items);
    };
    append(10, QStringLiteral("Bruno Dias"), 10.0, QDate(2024, 1, 15));
    append(9, QStringLiteral("Álvaro Lima"), 9.5, QDate(2023, 12, 31));
    if (!m_grid->column(field))
        m_grid->addColumn(field);
    // The order to come back to: first with sorting off, and later after the third click.
    const QList<int> modelOrder = shownCodes(*m_grid);

    clickCaption(*m_grid, field); // off by default: nothing happens
    QCOMPARE(shownCodes(*m_grid), modelOrder);

    m_grid->setSorting(true);
    m_grid->setColumnFiltering(true);
    QSignalSpy sorted(m_grid, &GridView::sortChanged);
    // Row 0 of the model is code 12. The null column leaves the choice of the cell's column to the
    // grid, as only the row matters here.
    m_grid->setCurrentCell(0, nullptr); // code 12 stays current through the sorts

    clickCaption(*m_grid, field);
    QCOMPARE(shownCodes(*m_grid), ascending);
    QCOMPARE(sorted.last(), (QVariantList{field, QVariant::fromValue(Qt::AscendingOrder)}));
    QCOMPARE(m_grid->bandedHeader()->sortIndicatorSection(), m_grid->column(field)->modelColumn());
    // currentRow() gives the model's row, so the code read through it shows that the current
    // record was carried along to its new place on screen.
    QCOMPARE(m_grid->value(m_grid->currentRow(), QStringLiteral("CODIGO")).toInt(), 12);

    clickCaption(*m_grid, field);
    QCOMPARE(shownCodes(*m_grid), descending);
    QCOMPARE(sorted.last(), (QVariantList{field, QVariant::fromValue(Qt::DescendingOrder)}));

    // The arrow filters and does not sort.
    QListWidget *list = openColumnFilter(*m_grid, field);
    QVERIFY(list);
    QTest::keyClick(list, Qt::Key_Escape);
    QCOMPARE(shownCodes(*m_grid), descending);

    // The third click on the same caption takes the sort away. The signal then carries an empty
    // field name, and the rows stand in the model's order again.
    clickCaption(*m_grid, field);
    QCOMPARE(shownCodes(*m_grid), modelOrder);
    QCOMPARE(sorted.last().first().toString(), QString());
    // One signal for each of the three effective clicks. The click made while sorting was off came
    // before the spy, and opening the filter list must not have sent any.
    QCOMPARE(sorted.count(), 3);
    QCOMPARE(m_grid->value(m_grid->currentRow(), QStringLiteral("CODIGO")).toInt(), 12);
    // The model itself never moved.
    QCOMPARE(m_model->item(0, 0)->data(Qt::EditRole).toInt(), 12);
}

void TestGridView::customDrawColoursARowAndSelectionWins()
{
    const QColor blue(Qt::blue);
    const QColor yellow(255, 255, 128);
    // The callback gets the row, the field name and the style to change, and finds the rest of the
    // record through value(). It is called for each cell, so the yellow is limited to NOME while
    // the blue text applies to the whole row.
    m_grid->setCustomDrawCell([this, blue, yellow](int row, const QString &field, CellStyle &style) {
        if (m_grid->value(row, QStringLiteral("TIPO")).toString() == u"M") {
            style.textColor = blue;
            if (field == u"NOME")
                style.background = yellow;
        }
    });
    const QModelIndex mNome = m_grid->model()->index(1, 1);   // tipo M
    const QModelIndex mCodigo = m_grid->model()->index(1, 0); // tipo M
    const QModelIndex aNome = m_grid->model()->index(0, 1);   // tipo A
    QCOMPARE(m_grid->cellStyle(mNome).textColor, blue);
    QCOMPARE(m_grid->cellStyle(aNome).textColor, QColor(Qt::black));
    QCOMPARE(pixelAt(*m_grid, mNome), yellow);
    // The other cell of the same row stays without the yellow: a background set for one field must
    // not spread along the row.
    QVERIFY(pixelAt(*m_grid, mCodigo) != yellow);

    // The selected row is white on navy whatever the callback says.
    m_grid->setFocus();
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(mCodigo).center());
    QCOMPARE(m_grid->currentIndex().row(), 1);
    // The selection replaces both colours the callback set, the yellow background and the blue
    // text. A custom colour that came through would make the current row hard to find.
    QCOMPARE(pixelAt(*m_grid, mNome), QColor(10, 36, 106));
    QCOMPARE(m_grid->cellStyle(mNome).textColor, QColor(Qt::white));
    QCOMPARE(pixelAt(*m_grid, aNome), QColor(Qt::white)); // other rows as the content style says
}

void TestGridView::styleSheetAlternatesRows()
{
    TGlobal_Library library;
    m_grid->applyStyleSheet(library.Default());
    // A selected row is drawn in the selection colour and would hide the alternation, so the test
    // leaves neither a selection nor a current cell.
    m_grid->clearSelection();
    m_grid->setCurrentIndex({});
    QCOMPARE(pixelAt(*m_grid, m_grid->model()->index(0, 1)), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(pixelAt(*m_grid, m_grid->model()->index(1, 1)), QColor(0xF1, 0xF0, 0xED));
    QCOMPARE(pixelAt(*m_grid, m_grid->model()->index(2, 1)), QColor(0xFF, 0xFF, 0xFF));
    // Header in the sheet's header colour.
    const QImage header = m_grid->horizontalHeader()->viewport()->grab().toImage();
    QCOMPARE(header.pixelColor(20, header.height() / 2), QColor(0xDE, 0xDE, 0xBC));

    // Selected row without focus: the inactive style; with focus: selection.
    m_grid->setCurrentCell(2, nullptr);
    // The focus goes to the line edit, so row 2 is selected in a grid without focus. The colour
    // expected next is the same navy, 10, 36, 106, that a focused selection has in
    // customDrawColoursARowAndSelectionWins().
    m_after->setFocus();
    QCOMPARE(m_grid->cellStyle(m_grid->model()->index(2, 1)).background, QColor(0x0A, 0x24, 0x6A));
}

void TestGridView::checkBoxColumnWritesThroughTheModel()
{
    GridColumn *ativo = m_grid->addColumn(QStringLiteral("ATIVO"), QStringLiteral("Ativo"));
    // The two values are what the model holds for a ticked and an empty box. A click or Space
    // swaps one for the other.
    ativo->setCheckBox(QStringLiteral("S"), QStringLiteral("N"));
    QVERIFY(m_grid->isReadOnly());
    const QModelIndex cell = m_grid->model()->index(0, ativo->modelColumn());
    QCOMPARE(m_model->item(0, 4)->data(Qt::EditRole).toString(), QStringLiteral("S"));

    // The grid is read-only, yet the box can be changed: a check box column does not depend on
    // that setting. The click also makes the cell current, which the Space key below relies on.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(cell).center());
    QCOMPARE(m_model->item(0, 4)->data(Qt::EditRole).toString(), QStringLiteral("N"));

    m_grid->setFocus();
    QTest::keyClick(m_grid, Qt::Key_Space);
    QCOMPARE(m_model->item(0, 4)->data(Qt::EditRole).toString(), QStringLiteral("S"));

    // The other cells stay read-only.
    const QModelIndex nome = m_grid->model()->index(0, 1);
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(nome).center());
    // A cell editor would be a child widget of the viewport, so finding no child at all means that
    // the double click opened nothing.
    QVERIFY(!m_grid->viewport()->findChild<QWidget *>()); // no editor opened
    QCOMPARE(m_model->item(0, 1)->data(Qt::EditRole).toString(), kRows[0].nome);
}

void TestGridView::imageColumnShowsTheMappedIcon()
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    GridColumn *tipo = m_grid->column(QStringLiteral("TIPO"));
    // Maps a cell's value to an icon. "A" has no entry, so its cell must show no red at the place
    // where the icon of "M" is drawn.
    tipo->setImages({{QStringLiteral("M"), QIcon(red)}});
    const QModelIndex m = m_grid->model()->index(1, tipo->modelColumn());
    const QModelIndex a = m_grid->model()->index(0, tipo->modelColumn());
    const QImage image = m_grid->viewport()->grab().toImage();
    // Samples the middle of the cell, so the icon has to be drawn centred.
    QCOMPARE(image.pixelColor(m_grid->visualRect(m).center()), QColor(Qt::red));
    QVERIFY(image.pixelColor(m_grid->visualRect(a).center()) != QColor(Qt::red));
}

void TestGridView::displayFormatOfAColumn()
{
    GridColumn *valor = m_grid->column(QStringLiteral("VALOR"));
    const QModelIndex cell = m_grid->model()->index(3, valor->modelColumn());
    QCOMPARE(m_grid->displayText(cell), QStringLiteral("1000")); // plain, as the model gives it
    valor->setDisplayFormat(QStringLiteral("#,###,###,##0.00"));
    QCOMPARE(m_grid->displayText(cell), QStringLiteral("1.000,00"));
    // A date column needs no mask to show dd/mm/yyyy, and a null date shows as an empty text.
    GridColumn *data = m_grid->addColumn(QStringLiteral("DATA"));
    QCOMPARE(m_grid->displayText(m_grid->model()->index(0, data->modelColumn())), QStringLiteral("01/02/2024"));
    QCOMPARE(m_grid->displayText(m_grid->model()->index(3, data->modelColumn())), QString());
}

void TestGridView::numbersShowTheirColumnsDecimals_data()
{
    // the column's mask (or else its field's), the footer's sum format, and
    // what rows 0 and 2 (100,5 and 3) and the sum (1.124,5) show
    QTest::addColumn<QString>("columnFormat");
    QTest::addColumn<QString>("fieldFormat");
    QTest::addColumn<QString>("footerFormat");
    QTest::addColumn<QStringList>("expected");
    // The optional places of the mask become fixed ones, so the decimals line up down the column:
    // 3 is shown as "3,00". The footer's mask asks for none and still takes over the column's two.
    QTest::newRow("optional decimals of the column")
        << "#,##0.##" << "" << "#,##0" << QStringList{"100,50", "3,00", "1.124,50"};
    // With no mask on the column and none on the footer, both take the three decimals of the
    // field's mask.
    QTest::newRow("optional decimals of the field")
        << "" << "#,###,###,##0.###" << "" << QStringList{"100,500", "3,000", "1.124,500"};
    // The column has one decimal and the footer's mask three. The larger number wins in the
    // footer, so a sum can be more exact than its column but not less.
    QTest::newRow("a footer with more decimals keeps them")
        << "#,##0.#" << "" << ",0.000;;''" << QStringList{"100,5", "3,0", "1.124,500"};
    // 100.5 is shown as "101", rounded away from zero and not to the nearest even number. The
    // value itself is untouched, as the sum still shows the half.
    QTest::newRow("whole numbers")
        << "#,##0" << "" << "#,##0.00" << QStringList{"101", "3", "1.124,50"};
}

void TestGridView::numbersShowTheirColumnsDecimals()
{
    QFETCH(QString, columnFormat);
    QFETCH(QString, fieldFormat);
    QFETCH(QString, footerFormat);
    QFETCH(QStringList, expected);
    GridColumn *valor = m_grid->column(QStringLiteral("VALOR"));
    // The field's mask travels in the model's header, beside the field name. The column's own
    // mask, set next, takes precedence when it is not empty.
    m_model->setHeaderData(valor->modelColumn(), Qt::Horizontal, fieldFormat, platform::data::DisplayFormatRole);
    valor->setDisplayFormat(columnFormat);
    valor->setSummary(SummaryKind::Sum, footerFormat);
    m_grid->setFooterVisible(true);
    const auto cell = [&](int row) { return m_grid->displayText(m_grid->model()->index(row, valor->modelColumn())); };
    QCOMPARE(QStringList({cell(0), cell(2), m_grid->footerText(QStringLiteral("VALOR"))}), expected);
}

void TestGridView::downFromTheSearchBoxEscBack()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Ties the line edit to the grid: from here on Down in the box leads into the grid and Escape
    // leads back.
    m_grid->setSearchBox(m_after);
    m_grid->setCurrentCell(3, m_grid->column(QStringLiteral("NOME")));
    m_after->setFocus();
    m_after->setText(QStringLiteral("silva"));
    // The key goes to whichever widget has the focus and not to a fixed one, so each press also
    // depends on the step before having moved the focus correctly.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), m_grid);
    // Row 3 was current before, but coming from the box the grid starts at its first row. The
    // column that was current, NOME, is kept.
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(m_grid->currentColumn()->fieldName(), QStringLiteral("NOME"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // in the grid, Down goes on
    QCOMPARE(m_grid->currentIndex().row(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), m_after);
    // On return the text is selected, so the next thing typed replaces the old search.
    QCOMPARE(m_after->selectedText(), QStringLiteral("silva"));
    // a grid without rows leaves Down to the box
    m_model->removeRows(0, m_model->rowCount());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), m_after);
}

// Clicks in the middle of a cell, which must be scrolled into view. The row is counted as the grid
// shows it, and the field must have a column. The result is null when the cell does not open,
// which the tests use to check that a cell is read-only.
QWidget *TestGridView::openEditor(int row, const QString &field)
{
    const QModelIndex cell = m_grid->model()->index(row, m_grid->column(field)->modelColumn());
    const QPoint at = m_grid->visualRect(cell).center();
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, at); // (the press the double click follows)
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, at);
    return m_grid->cellEditor();
}

void TestGridView::editableColumnInAReadOnlyGrid()
{
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QVERIFY(m_grid->isReadOnly());
    // A setting on the column goes before that of the grid: VALOR can be edited while the grid
    // stays read-only and NOME stays closed.
    m_grid->column(QStringLiteral("VALOR"))->setEditable(true);
    QVERIFY(!openEditor(0, QStringLiteral("NOME")));
    QVERIFY(!m_grid->viewport()->findChild<QLineEdit *>());

    auto *editor = qobject_cast<QLineEdit *>(openEditor(1, QStringLiteral("VALOR")));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("20,25")); // the bare number, Brazilian comma
    // A typed character on an editable cell opens it too, starting afresh.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!m_grid->cellEditor());
    QCOMPARE(m_model->item(1, 2)->data(Qt::EditRole).toDouble(), 20.25);
    m_grid->setFocus();
    m_grid->setCurrentCell(3, m_grid->column(QStringLiteral("VALOR")));
    // The key opens the editor and is also its first character, in place of the old 1000. Together
    // with the "2,5" typed next the text is "12,5", which the model gets as the double 12.5.
    QTest::keyClick(m_grid, Qt::Key_1);
    QVERIFY(m_grid->cellEditor());
    QTest::keyClicks(m_grid->cellEditor(), QStringLiteral("2,5"));
    QTest::keyClick(m_grid->cellEditor(), Qt::Key_Return);
    QCOMPARE(m_model->item(3, 2)->data(Qt::EditRole), QVariant(12.5));
    // Typing on a fixed cell searches, as before.
    m_grid->setCurrentCell(0, m_grid->column(QStringLiteral("NOME")));
    QTest::keyClick(m_grid, Qt::Key_P);
    QVERIFY(!m_grid->cellEditor());
    QCOMPARE(m_model->item(0, 1)->data(Qt::EditRole).toString(), kRows[0].nome);

    // In an editable grid every column is, unless it says otherwise.
    m_grid->setReadOnly(false);
    m_grid->column(QStringLiteral("CODIGO"))->setEditable(false);
    QVERIFY(openEditor(2, QStringLiteral("NOME")));
    QTest::keyClick(m_grid->cellEditor(), Qt::Key_Escape);
    QVERIFY(!openEditor(2, QStringLiteral("CODIGO")));
    // Cells that do not open stay silent: none of the attempts above may bring up a message.
    QVERIFY(m_messages.isEmpty());
}

void TestGridView::enterAndTabInAnEditorWriteAndGoOn()
{
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_grid->column(QStringLiteral("NOME"))->setEditable(true);
    m_grid->column(QStringLiteral("VALOR"))->setEditable(true);
    QWidget *editor = openEditor(0, QStringLiteral("NOME"));
    QVERIFY(editor);
    // Selects the old text, so that the typing replaces it and is not added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Mercado Silva Ltda"));
    // Inside an editor Tab writes the value and goes to the next cell, even though
    // setTabWalksCells() was not called and Tab on the grid itself would leave it.
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(m_model->item(0, 1)->data(Qt::EditRole).toString(), QStringLiteral("Mercado Silva Ltda"));
    // On to the next cell, editable as well: its editor is open.
    QCOMPARE(m_grid->currentColumn()->fieldName(), QStringLiteral("VALOR"));
    QVERIFY(m_grid->cellEditor());
    QTest::keyClick(m_grid->cellEditor(), Qt::Key_A, Qt::ControlModifier);
    // The dot groups thousands and the comma marks the decimals, so the model must receive the
    // number 1234.5 and not the text.
    QTest::keyClicks(m_grid->cellEditor(), QStringLiteral("1.234,5"));
    QTest::keyClick(m_grid->cellEditor(), Qt::Key_Return);
    QCOMPARE(m_model->item(0, 2)->data(Qt::EditRole), QVariant(1234.5));
    // Then a fixed cell: no editor.
    QCOMPARE(m_grid->currentColumn()->fieldName(), QStringLiteral("TIPO"));
    QVERIFY(!m_grid->cellEditor());
    // Emptied: a null.
    QWidget *again = openEditor(1, QStringLiteral("VALOR"));
    QTest::keyClick(again, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(again, Qt::Key_Delete);
    QTest::keyClick(again, Qt::Key_Tab);
    // An emptied number must be written as null. A zero would change averages and minimums, and
    // would no longer be found as an empty cell.
    QVERIFY(m_model->item(1, 2)->data(Qt::EditRole).isNull());
}

void TestGridView::tabWalksTheCellsAndWraps_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<QString>("expectedField");
    // Tab goes on into the next row at the end of a row, unlike Enter, which stays in its row.
    // From the last cell, row 4 TIPO, it comes round to row 0 CODIGO, and the backward cases are
    // the mirror image.
    QTest::newRow("next column") << 1 << "NOME" << false << 1 << "VALOR";
    QTest::newRow("end of the row: the next row") << 1 << "TIPO" << false << 2 << "CODIGO";
    QTest::newRow("last cell: the first") << 4 << "TIPO" << false << 0 << "CODIGO";
    QTest::newRow("back") << 1 << "VALOR" << true << 1 << "NOME";
    QTest::newRow("back from a row's start") << 2 << "CODIGO" << true << 1 << "TIPO";
    QTest::newRow("back from the first cell: the last") << 0 << "CODIGO" << true << 4 << "TIPO";
}

void TestGridView::tabWalksTheCellsAndWraps()
{
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(bool, backwards);
    QFETCH(int, expectedRow);
    QFETCH(QString, expectedField);
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_grid->setTabWalksCells(true);
    m_grid->setFocus();
    m_grid->setCurrentCell(row, m_grid->column(field));
    // Qt reports Shift+Tab as a key of its own, Key_Backtab with the Shift modifier. Key_Tab with
    // Shift would not be what a keyboard sends.
    QTest::keyClick(m_grid, backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), m_grid);
    QCOMPARE(m_grid->currentIndex().row(), expectedRow);
    QCOMPARE(m_grid->currentColumn()->fieldName(), expectedField);
}

void TestGridView::dropDownEditorColumn()
{
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const QStringList tipos = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("M")};
    GridColumn *tipo = m_grid->column(QStringLiteral("TIPO"));
    tipo->setEditable(true);
    tipo->setDropDown(tipos);
    auto *combo = qobject_cast<QComboBox *>(openEditor(1, QStringLiteral("TIPO")));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->currentText(), QStringLiteral("M"));
    QVERIFY(!combo->isEditable());
    // The list is A, B, L, M in the order given, so one step up from "M" is "L".
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->currentText(), QStringLiteral("L"));
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(m_model->item(1, 3)->data(Qt::EditRole).toString(), QStringLiteral("L"));
    // TIPO is the last column, so Enter comes round to CODIGO, which is not editable. No further
    // editor opens.
    QVERIFY(!m_grid->cellEditor());
}

void TestGridView::refusedValueKeepsTheEditorOpen()
{
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_grid->setTabWalksCells(true);
    GridColumn *valor = m_grid->column(QStringLiteral("VALOR"));
    valor->setEditable(true);
    QStringList seen;
    // The validator gets the converted value before it is written. An empty text accepts it; any
    // other text is shown as a message and the value is refused. It writes to the local list seen,
    // so it may be called only while this function runs.
    m_grid->setValidateCell([&seen](int row, GridColumn *column, const QVariant &value) {
        seen << QStringLiteral("%1 %2 %3").arg(row).arg(column->fieldName(), value.toString());
        return value.toDouble() < 0 ? QStringLiteral("Quantidade não pode ser negativa!") : QString();
    });
    auto *editor = qobject_cast<QLineEdit *>(openEditor(2, QStringLiteral("VALOR")));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("-5"));
    QTest::keyClick(editor, Qt::Key_Tab);
    // One Tab leads to one call and one message, although the attempt to leave the cell can come
    // from both the key and the focus.
    QCOMPARE(seen, QStringList{QStringLiteral("2 VALOR -5")});
    QCOMPARE(m_messages, QStringList{QStringLiteral("Quantidade não pode ser negativa!")});
    // It must be the same editor, still holding the typed text and the focus, so that the operator
    // can correct the value. The model keeps its 3 and the current cell does not move.
    QCOMPARE(m_grid->cellEditor(), editor);
    QCOMPARE(editor->text(), QStringLiteral("-5"));
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    QCOMPARE(m_grid->currentColumn(), valor);
    QCOMPARE(m_model->item(2, 2)->data(Qt::EditRole).toDouble(), 3.0);

    // A click on another row does not take the value away either.
    QApplication::processEvents(); // (the operator's next action)
    const QModelIndex other = m_grid->model()->index(4, 1);
    // Leaving by mouse makes the grid try the value again. It is refused a second time, hence the
    // second message, and the grid stays in row 2.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(other).center());
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    QCOMPARE(m_grid->cellEditor(), editor);

    // Esc: the old value is back and the cell closed.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!m_grid->cellEditor());
    QCOMPARE(m_grid->displayText(m_grid->model()->index(2, valor->modelColumn())), QStringLiteral("3"));
    // A good value goes through; an unchanged one is not even looked at.
    editor = qobject_cast<QLineEdit *>(openEditor(2, QStringLiteral("VALOR")));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(m_model->item(2, 2)->data(Qt::EditRole), QVariant(7.0));
    QCOMPARE(m_grid->currentColumn()->fieldName(), QStringLiteral("TIPO"));
    // The refused value was seen as "2 VALOR -5" and this one as "2 VALOR 7": row, field and new
    // value reach the validator in the same form whether it accepts or not.
    QCOMPARE(seen.last(), QStringLiteral("2 VALOR 7"));
    const qsizetype looked = seen.size();
    // Opens a cell and leaves it without typing. The value is unchanged, so the validator is not
    // called and the number of its calls stays the same.
    QTest::keyClick(openEditor(0, QStringLiteral("VALOR")), Qt::Key_Tab);
    QCOMPARE(seen.size(), looked);
    QCOMPARE(m_messages.size(), 2);
}

void TestGridView::newItemRowAddsARow()
{
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_grid->setReadOnly(false);
    QVERIFY(!m_grid->newItemRow()->isVisible());
    // Noted before the strip is shown, to check below that the rows move down by exactly its
    // height.
    const int top = m_grid->viewport()->geometry().top();
    m_grid->setNewItemRowVisible(true);
    QWidget *strip = m_grid->newItemRow();
    QVERIFY(strip->isVisible());
    QCOMPARE(m_grid->newItemRowText(), QStringLiteral("Clique aqui para inserir um novo registro"));
    // Between the header and the rows, the rows moved down to make room.
    QCOMPARE(strip->geometry().bottom() + 1, m_grid->viewport()->geometry().top());
    QCOMPARE(m_grid->viewport()->geometry().top(), top + strip->height());
    QVERIFY(strip->geometry().top() >= m_grid->horizontalHeader()->geometry().bottom());

    QSignalSpy inserted(m_grid, &GridView::newItemInserted);
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->rect().center());
    QCOMPARE(m_model->rowCount(), int(kRows.size()) + 1);
    QCOMPARE(inserted.size(), 1);
    // The signal carries the position of the new row. With five rows before, that is 5, at the end
    // of the model.
    QCOMPARE(inserted.first().first().toInt(), int(kRows.size()));
    // The first cell of the new row is being edited.
    QCOMPARE(m_grid->currentIndex().row(), int(kRows.size()));
    QCOMPARE(m_grid->currentColumn()->fieldName(), QStringLiteral("CODIGO"));
    QVERIFY(m_grid->cellEditor());
    QTest::keyClicks(m_grid->cellEditor(), QStringLiteral("300"));
    QTest::keyClick(m_grid->cellEditor(), Qt::Key_Tab);
    // Compared as text, so the check holds whether the model stored a number or a string in a cell
    // that had no value before.
    QCOMPARE(m_model->item(int(kRows.size()), 0)->data(Qt::EditRole).toString(), QStringLiteral("300"));
    // Insert does the same from the keyboard.
    QTest::keyClick(m_grid->cellEditor(), Qt::Key_Escape);
    QTest::keyClick(m_grid, Qt::Key_Insert);
    // The click and the Insert key have each added one row, which makes seven.
    QCOMPARE(m_model->rowCount(), int(kRows.size()) + 2);
}

void TestGridView::columnsRemovedAndAddedInABatch()
{
    QStandardItemModel lojas(4, 52);
    lojas.setHeaderData(0, Qt::Horizontal, QStringLiteral("PRODUTO"), FieldNameRole);
    lojas.setHeaderData(1, Qt::Horizontal, QStringLiteral("TOTAL"), FieldNameRole);
    // Columns 0 and 1 are taken, so LOJA_1 is model column 2 and LOJA_50 is column 51, the last
    // one.
    for (int c = 0; c < 50; ++c)
        lojas.setHeaderData(c + 2, Qt::Horizontal, QStringLiteral("LOJA_%1").arg(c + 1), FieldNameRole);
    GridView grid;
    grid.setModel(&lojas);
    grid.addColumn(QStringLiteral("PRODUTO"));
    grid.addColumn(QStringLiteral("TOTAL"));
    grid.resize(800, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < 2; ++round) {
        // The stores of another customer: the old columns go, the new come.
        grid.beginUpdate();
        // The loop walks a copy of the list, because removeColumn() takes columns out of the
        // grid's own while it runs. A removed column must not be used afterwards.
        const QList<GridColumn *> columns = grid.columns();
        for (GridColumn *column : columns) {
            if (column->fieldName().startsWith(u"LOJA_"))
                grid.removeColumn(column);
        }
        // The first round adds 50 store columns. The second removes them and adds 12, which leaves
        // 14 with PRODUTO and TOTAL. The model keeps its 52 columns throughout.
        for (int c = 1; c <= (round == 0 ? 50 : 12); ++c) {
            GridColumn *loja = grid.addColumn(QStringLiteral("LOJA_%1").arg(c), QStringLiteral("L%1").arg(c));
            loja->setWidth(48);
            loja->setEditable(true);
        }
        grid.endUpdate();
    }
    // The time is only printed. No limit is checked, so a slow machine does not fail the test.
    qDebug() << "two batches of store columns:" << clock.elapsed() << "ms";
    QCOMPARE(grid.visibleColumns().size(), 14);
    QCOMPARE(grid.visibleColumns().last()->fieldName(), QStringLiteral("LOJA_12"));
    QVERIFY(grid.horizontalHeader()->isSectionHidden(lojas.columnCount() - 1)); // LOJA_50 is gone
    // PRODUTO and TOTAL were given no width and keep the default of 80 pixels, so the length is
    // 160 + 576 = 736. Sections of removed columns must add nothing.
    QCOMPARE(grid.horizontalHeader()->length(), 2 * 80 + 12 * 48);
    QVERIFY(!grid.column(QStringLiteral("LOJA_13")));
}

// Supplies main() with a QApplication, which widgets need, and runs the class. The include after
// it brings in the meta-object code of the class, which moc writes for a Q_OBJECT declared in a
// .cpp file.
QTEST_MAIN(TestGridView)
#include "tst_ui_gridview.moc"
