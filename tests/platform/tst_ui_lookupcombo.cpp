// The lookup combo used as a selector, bound to no field: the key set from
// code, the list opened, a choice moving the list dataset's cursor, the
// events the windows hang their handlers on; and the multi-column combo
// that keeps a typed text no row has.

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/LookupComboBox.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace platform::data;
using namespace platform::ui;

namespace {

// Occurrence types, and a window with the selector and a box after it.
struct Selector
{
    ClientDataSet tipos;
    DataSource source{&tipos};
    QWidget window;
    LookupComboBox *combo = new LookupComboBox(&window);
    QLineEdit *after = new QLineEdit(&window);
    QStringList events;

    Selector()
    {
        tipos.createDataSet({{QStringLiteral("ID_TIPO_OCORRENCIA"), FieldType::Int32},
                             {QStringLiteral("DESCRICAO"), FieldType::String, 40},
                             {QStringLiteral("EXIGE_AGENDA"), FieldType::String, 1}});
        add(1, "VENDA REALIZADA", "N");
        add(2, "CLIENTE SEM ESTOQUE", "S");
        add(3, "RETORNAR LIGACAO", "S");
        add(4, "NAO ATENDE", "N");
        tipos.first();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        layout->addWidget(after);
        combo->setObjectName(QStringLiteral("DBLookupComboBox1"));
        combo->setListSource(&source);
        combo->setKeyField(QStringLiteral("ID_TIPO_OCORRENCIA"));
        combo->setListField(QStringLiteral("DESCRICAO"));
        QObject::connect(combo, &LookupComboBox::dropDown, combo, [this] { events << QStringLiteral("dropDown"); });
        QObject::connect(combo, &LookupComboBox::closeUp, combo, [this] {
            // What the close-up handler reads: the key and the list's cursor.
            events << QStringLiteral("closeUp %1 %2").arg(combo->keyValue().toString(),
                                                          tipos.fieldByName(QStringLiteral("EXIGE_AGENDA")).asString());
        });
        QObject::connect(combo, &LookupComboBox::exited, combo, [this] { events << QStringLiteral("exited"); });
        window.show();
    }

    void add(int id, const char *descricao, const char *agenda)
    {
        tipos.append();
        tipos.fieldByName(QStringLiteral("ID_TIPO_OCORRENCIA")).setValue(id);
        tipos.fieldByName(QStringLiteral("DESCRICAO")).setValue(QString::fromLatin1(descricao));
        tipos.fieldByName(QStringLiteral("EXIGE_AGENDA")).setValue(QString::fromLatin1(agenda));
        tipos.post();
    }
};

// Clicks a row of an open list.
void clickListRow(QComboBox *combo, int row)
{
    QAbstractItemView *list = combo->view();
    const QModelIndex index = list->model()->index(row, combo->modelColumn());
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestLookupCombo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keySetFromCodeShowsItsRowAndMovesTheCursor();
    void listOpensUnboundAndAChoiceMovesTheCursorBeforeCloseUp();
    void keysChooseWithoutOpeningAndLeavingTellsExit();
    void keyOfNoRowShowsNothingAndSurvivesAReload();
    void multiColumnListKeepsATypedText();

private:
    int m_beeps = 0;
};

void TestLookupCombo::init()
{
    m_beeps = 0;
    setBeepHandler([this] { ++m_beeps; });
}

void TestLookupCombo::cleanup()
{
    setBeepHandler({});
}

void TestLookupCombo::keySetFromCodeShowsItsRowAndMovesTheCursor()
{
    Selector s;
    QCOMPARE(s.combo->count(), 4);
    QVERIFY(s.combo->keyValue().isNull());
    QCOMPARE(s.combo->currentText(), QString());

    QSignalSpy changed(s.combo, &LookupComboBox::keyValueChanged);
    s.combo->setKeyValue(3);
    QCOMPARE(s.combo->currentText(), QStringLiteral("RETORNAR LIGACAO"));
    QCOMPARE(s.combo->keyValue().toInt(), 3);
    QCOMPARE(s.combo->currentData().toInt(), 3);
    QCOMPARE(s.tipos.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("RETORNAR LIGACAO"));
    QCOMPARE(changed.size(), 1);
    // Through the property too (what a .ui file or a binding sets).
    QVERIFY(s.combo->setProperty("KeyValue", 1));
    QCOMPARE(s.combo->currentText(), QStringLiteral("VENDA REALIZADA"));
    QCOMPARE(s.tipos.recNo(), 1);
    QCOMPARE(m_beeps, 0);
}

void TestLookupCombo::listOpensUnboundAndAChoiceMovesTheCursorBeforeCloseUp()
{
    Selector s;
    QVERIFY(QTest::qWaitForWindowActive(&s.window));
    s.combo->setKeyValue(1);
    s.combo->setFocus();
    QTest::keyClick(s.combo, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(s.combo->view()->isVisible());
    QCOMPARE(s.events, QStringList{QStringLiteral("dropDown")});

    clickListRow(s.combo, 1);
    QTRY_VERIFY(!s.combo->view()->isVisible());
    QTRY_COMPARE(s.events.size(), 2);
    // Close-up comes after the choice: the key and the cursor are the new row's.
    QCOMPARE(s.events.last(), QStringLiteral("closeUp 2 S"));
    QCOMPARE(s.combo->currentText(), QStringLiteral("CLIENTE SEM ESTOQUE"));

    // Opened and closed with Esc: the row stays.
    QTest::keyClick(s.combo, Qt::Key_F4);
    QTRY_VERIFY(s.combo->view()->isVisible());
    QTest::keyClick(s.combo->view(), Qt::Key_Escape);
    QTRY_COMPARE(s.events.size(), 4);
    QCOMPARE(s.events.last(), QStringLiteral("closeUp 2 S"));
    QCOMPARE(m_beeps, 0);
}

void TestLookupCombo::keysChooseWithoutOpeningAndLeavingTellsExit()
{
    Selector s;
    QVERIFY(QTest::qWaitForWindowActive(&s.window));
    s.combo->setKeyValue(2);
    s.combo->setFocus();
    QTest::keyClick(s.combo, Qt::Key_Down);
    QCOMPARE(s.combo->keyValue().toInt(), 3);
    QCOMPARE(s.tipos.fieldByName(QStringLiteral("ID_TIPO_OCORRENCIA")).asInteger(), 3);
    QTest::keyClick(s.combo, Qt::Key_N); // typed letters find the row
    QCOMPARE(s.combo->currentText(), QStringLiteral("NAO ATENDE"));
    QCOMPARE(s.tipos.fieldByName(QStringLiteral("EXIGE_AGENDA")).asString(), QStringLiteral("N"));
    QVERIFY(!s.combo->view()->isVisible());
    QVERIFY(s.events.isEmpty());

    QTest::keyClick(s.combo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s.after);
    QCOMPARE(s.events, QStringList{QStringLiteral("exited")});
}

void TestLookupCombo::keyOfNoRowShowsNothingAndSurvivesAReload()
{
    Selector s;
    s.tipos.locate(QStringLiteral("ID_TIPO_OCORRENCIA"), 4);
    s.combo->setKeyValue(9);
    QCOMPARE(s.combo->currentIndex(), -1);
    QCOMPARE(s.combo->keyValue().toInt(), 9);
    QCOMPARE(s.tipos.fieldByName(QStringLiteral("ID_TIPO_OCORRENCIA")).asInteger(), 4); // cursor left alone

    // The list gains the row: it shows at once.
    s.add(9, "ENGANO", "N");
    QCOMPARE(s.combo->count(), 5);
    QCOMPARE(s.combo->currentText(), QStringLiteral("ENGANO"));
    // Reopened without it: the box is empty again, the key kept.
    s.tipos.close();
    QCOMPARE(s.combo->count(), 0);
    QCOMPARE(s.combo->keyValue().toInt(), 9);
}

void TestLookupCombo::multiColumnListKeepsATypedText()
{
    ClientDataSet telefones;
    telefones.createDataSet({{QStringLiteral("TELEFONE"), FieldType::String, 20},
                             {QStringLiteral("TIPO"), FieldType::String, 20}});
    telefones.fieldByName(QStringLiteral("TELEFONE")).setDisplayLabel(QStringLiteral("Telefone"));
    telefones.fieldByName(QStringLiteral("TIPO")).setDisplayLabel(QStringLiteral("Tipo"));
    for (const auto &[fone, tipo] : {std::pair{"(54)3222-1010", "Principal"}, {"(54)99911-2233", "Celular"}}) {
        telefones.append();
        telefones.fieldByName(QStringLiteral("TELEFONE")).setValue(QString::fromLatin1(fone));
        telefones.fieldByName(QStringLiteral("TIPO")).setValue(QString::fromLatin1(tipo));
        telefones.post();
    }
    DataSource source(&telefones);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *combo = new LookupComboBox(&window);
    layout->addWidget(combo);
    combo->setFreeText(true);
    combo->setListSource(&source);
    combo->setKeyField(QStringLiteral("TELEFONE"));
    combo->setListField(QStringLiteral("TELEFONE;TIPO"));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The list: one captioned column per field.
    auto *table = qobject_cast<QTableView *>(combo->view());
    QVERIFY(table);
    QCOMPARE(table->model()->columnCount(), 2);
    QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Tipo"));
    QCOMPARE(table->model()->index(1, 1).data().toString(), QStringLiteral("Celular"));

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(table->isVisible());
    clickListRow(combo, 1);
    QTRY_VERIFY(!table->isVisible());
    QCOMPARE(combo->currentText(), QStringLiteral("(54)99911-2233"));
    QCOMPARE(combo->keyValue().toString(), QStringLiteral("(54)99911-2233"));
    QCOMPARE(telefones.fieldByName(QStringLiteral("TIPO")).asString(), QStringLiteral("Celular"));

    // A number no row has is kept as typed, also when the list reloads.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, QStringLiteral("(51)3344-9080"));
    QCOMPARE(combo->keyValue().toString(), QStringLiteral("(51)3344-9080"));
    telefones.first();
    telefones.edit();
    telefones.fieldByName(QStringLiteral("TIPO")).setValue(QStringLiteral("Comercial"));
    telefones.post();
    QCOMPARE(combo->currentText(), QStringLiteral("(51)3344-9080"));
    QCOMPARE(combo->keyValue().toString(), QStringLiteral("(51)3344-9080"));
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(combo->currentText(), QStringLiteral("(51)3344-9080"));
    QCOMPARE(combo->count(), 2); // nothing added to the list

    // Typing a row's text is choosing that row's key; emptying the box, none.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, QStringLiteral("(54)3222-1010"));
    QCOMPARE(combo->keyValue().toString(), QStringLiteral("(54)3222-1010"));
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo, Qt::Key_Delete);
    QVERIFY(combo->keyValue().isNull());
    // Set from code: a key no row has is shown as text.
    combo->setKeyValue(QStringLiteral("(11)4000-1234"));
    QCOMPARE(combo->currentText(), QStringLiteral("(11)4000-1234"));
}

QTEST_MAIN(TestLookupCombo)
#include "tst_ui_lookupcombo.moc"
