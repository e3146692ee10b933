// The grid over the data layer's own model of a cached dataset: columns by
// field name, the dataset's cursor and the grid's current row together,
// footer and grid filter on top of the dataset's filter.

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/ui/GridView.h"

#include <QtTest>

using namespace platform::data;
using platform::ui::FilterOperator;
using platform::ui::GridView;
using platform::ui::SummaryKind;

class TestGridOverDataSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gridAndDataSetMoveTogether();
    void gridFilterHidingTheCurrentRowKeepsTheOthers();
};

void TestGridOverDataSet::gridAndDataSetMoveTogether()
{
    ClientDataSet ds;
    ds.createDataSet({{QStringLiteral("CODIGO"), FieldType::Int32},
                      {QStringLiteral("NOME"), FieldType::String, 40},
                      {QStringLiteral("TIPO"), FieldType::String, 1},
                      {QStringLiteral("VALOR"), FieldType::Float}});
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
    grid.addColumn(QStringLiteral("codigo"), QStringLiteral("Código"));
    grid.addColumn(QStringLiteral("Nome"), QStringLiteral("Nome"))->setSummary(SummaryKind::Count, QStringLiteral("0"));
    grid.addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"))->setSummary(SummaryKind::Sum, QStringLiteral("0.00"));
    model.bindSelection(grid.sourceSelectionModel());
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
    QCOMPARE(grid.footerText(QStringLiteral("VALOR")), QStringLiteral("1133,75"));

    // The dataset's own filter, then the grid's on top of it.
    ds.setFilter(QStringLiteral("TIPO = 'M'"));
    ds.setFiltered(true);
    QCOMPARE(grid.footerText(QStringLiteral("NOME")), QStringLiteral("2"));
    grid.filter()->addCriterion(QStringLiteral("CODIGO"), FilterOperator::Like, QStringLiteral("%12%"));
    QCOMPARE(grid.footerText(QStringLiteral("NOME")), QStringLiteral("2"));
    grid.filter()->clear();
    grid.filter()->addCriterion(QStringLiteral("CODIGO"), FilterOperator::Equal, QStringLiteral("12"));
    QCOMPARE(grid.footerText(QStringLiteral("NOME")), QStringLiteral("0")); // 12 is not of tipo M
    grid.filter()->clear();
    grid.filter()->addCriterion(QStringLiteral("NOME"), FilterOperator::Like, QStringLiteral("%silva%"));
    grid.filter()->setCaseInsensitive(true);
    QCOMPARE(grid.footerText(QStringLiteral("VALOR")), QStringLiteral("3,00"));
}

void TestGridOverDataSet::gridFilterHidingTheCurrentRowKeepsTheOthers()
{
    ClientDataSet ds;
    ds.createDataSet({{QStringLiteral("CODIGO"), FieldType::Int32}, {QStringLiteral("NOME"), FieldType::String, 40}});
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
    model.bindSelection(grid.sourceSelectionModel());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    ds.first();
    QCOMPARE(grid.currentRow(), 0);

    // The current row (ANA) goes; the three others stay, and the cursor
    // lands on one of them.
    grid.filter()->addCriterion(QStringLiteral("NOME"), FilterOperator::Like, QStringLiteral("%C%"));
    QCOMPARE(grid.model()->rowCount(), 3);
    QVERIFY(ds.fieldValue(QStringLiteral("NOME")).toString().contains(u'C'));
    QCOMPARE(grid.model()->data(grid.currentIndex().siblingAtColumn(1), Qt::EditRole),
             ds.fieldValue(QStringLiteral("NOME")));
}

QTEST_MAIN(TestGridOverDataSet)
#include "tst_ui_griddataset.moc"
