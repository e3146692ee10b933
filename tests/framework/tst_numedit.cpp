// The numeric edit box: what typing does, what it shows in and out of
// focus, and the range check on leaving.

#include "Operator.h"

#include "connection/U_ZENTA7.h"
#include "framework/TNumEdit.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Drives a TNumEdit, and DBNumEdit boxes bound to an in-memory dataset, with simulated keys,
// clicks and focus changes, then checks text, caret, selection, field values and beeps. Qt Test
// calls init before and cleanup after each test function and each data row, so every run has a new
// window, box and beep count. The plain QLineEdit beside the box gives the focus somewhere to go,
// because formatting and the range check depend on entering and leaving. Tests of bound boxes also
// build an ItemRow and attach a box to it through boundBox, so what is typed can be followed into
// the dataset.
class TestNumEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name plus _data, which supplies its rows.
    // Renaming one without the other breaks the pairing.
    void typing_data();
    void typing();
    void valueReadsTheText_data();
    void valueReadsTheText();
    void shownFormattedOutOfFocusAndBareInFocus_data();
    void shownFormattedOutOfFocusAndBareInFocus();
    void aClickThatFocusesSelectsEverything();
    void leavingOutOfRange_data();
    void leavingOutOfRange();
    void enablingRoutineDisablesIt();

    void boundBoxWritesTheFieldRounded_data();
    void boundBoxWritesTheFieldRounded();
    void boundBoxShowsTheFieldAndANullAsEmpty();
    void displayFormatOnlyShowsTheValue_data();
    void displayFormatOnlyShowsTheValue();
    void boundBoxOnAReadOnlyDataSetRefusesTyping();

private:
    // Only declared here. A reference is all boundBox needs, so the definition can wait until just
    // before its first use.
    struct ItemRow;
    DBNumEdit *boundBox(ItemRow &row, const QString &field, int decimals);

    // Owns the widgets of a test through Qt parenting. The raw pointers below are valid only
    // between init and cleanup.
    std::unique_ptr<QWidget> m_window;
    TNumEdit *m_edit = nullptr;
    QLineEdit *m_next = nullptr;
    // Counts beeps through the handler set in init. Tests compare exact numbers, so a refused key
    // must beep once, not merely at least once.
    int m_beeps = 0;
};

void TestNumEdit::init()
{
    m_beeps = 0;
    // The handler is global and captures this test object, which is why cleanup takes it out
    // again.
    platform::ui::setBeepHandler([this] { ++m_beeps; });
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_edit = new TNumEdit(m_window.get());
    m_next = new QLineEdit(m_window.get());
    layout->addWidget(m_edit);
    layout->addWidget(m_next);
    m_window->show();
    // Keyboard focus works only in an active window. Without this wait the focusWidget checks
    // could fail depending on timing.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestNumEdit::cleanup()
{
    platform::ui::setBeepHandler({});
    // Deletes the window with its children, including boxes that a test added itself.
    m_window.reset();
}

void TestNumEdit::typing_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("start");  // text while focused
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<int>("beeps");

    // The comma is refused with one beep and typing goes on, so 12,3 leaves 123 with the caret at
    // 3.
    QTest::newRow("no decimals refuses the separator") << 0 << "" << 0 << "12,3" << "123" << 3 << 1;
    QTest::newRow("no decimals refuses the dot too") << 0 << "" << 0 << "7.5" << "75" << 2 << 1;
    QTest::newRow("third decimal at the end beeps") << 2 << "" << 0 << "1,234" << "1,23" << 4 << 1;
    QTest::newRow("dot is the decimal comma") << 2 << "" << 0 << "5.5" << "5,5" << 3 << 0;
    QTest::newRow("letters and spaces beep") << 2 << "" << 0 << "1a 2" << "12" << 2 << 2;
    // The sign goes in at the front, so the caret moves from 1 to 2 and still stands before the 2.
    QTest::newRow("minus flips the sign, caret on the same digit") << 2 << "123" << 1 << "-" << "-123" << 2 << 0;
    QTest::newRow("minus again flips back") << 2 << "-123" << 2 << "-" << "123" << 1 << 0;
    QTest::newRow("nothing typed before the minus sign") << 2 << "-12" << 0 << "5" << "-12" << 0 << 1;
    // The comma typed at 1 adds nothing but moves the caret to 3, behind the existing one. The 7
    // then lands before the 5, giving 12,75 with the caret at 4.
    QTest::newRow("a second separator jumps behind the first") << 2 << "12,5" << 1 << ",7" << "12,75" << 4 << 0;
    // A comma at 2 would make 12,345. With two decimals allowed, the 5 is dropped without a beep.
    QTest::newRow("a separator typed inside cuts the decimals") << 2 << "12345" << 2 << "," << "12,34" << 3 << 0;
    // Both decimal places are taken, so the 9 replaces the 2 instead of being refused as it would
    // be at the end.
    QTest::newRow("a digit inside full decimals overwrites") << 2 << "1,23" << 2 << "9" << "1,93" << 3 << 0;
    QTest::newRow("digits before the separator are free") << 2 << "1,23" << 1 << "45" << "145,23" << 3 << 0;
    QTest::newRow("three decimals allowed") << 3 << "" << 0 << "0,1234" << "0,123" << 5 << 1;
}

void TestNumEdit::typing()
{
    QFETCH(int, decimals);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, expectedCaret);
    QFETCH(int, beeps);
    m_edit->setDecimals(decimals);
    // Focus comes first, because entering the box rewrites its text and selects it. The start text
    // and caret set afterwards then stay as given.
    m_edit->setFocus();
    m_edit->setText(start);
    m_edit->setCursorPosition(caret);
    QTest::keyClicks(m_edit, typed);
    QCOMPARE(m_edit->text(), expected);
    QCOMPARE(m_edit->cursorPosition(), expectedCaret);
    QCOMPARE(m_beeps, beeps);
}

void TestNumEdit::valueReadsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << "" << 0.0;
    // A dot in the text is a thousands separator and is skipped, although a typed dot acts as the
    // decimal comma.
    QTest::newRow("thousands separators skipped") << "1.234,5" << 1234.5;
    QTest::newRow("negative") << "-12,25" << -12.25;
    // The second comma is ignored but the digit after it still counts, so 1,2,3 reads as 1.23.
    QTest::newRow("only the first separator counts") << "1,2,3" << 1.23;
    QTest::newRow("a lone separator") << "," << 0.0;
}

void TestNumEdit::valueReadsTheText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    m_edit->setText(text);
    // QCOMPARE compares doubles with a relative tolerance, which leaves no slack at zero: the
    // empty text and the lone separator must give exactly 0.
    QCOMPARE(m_edit->Value(), value);
}

void TestNumEdit::shownFormattedOutOfFocusAndBareInFocus_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("separators");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("outOfFocus");
    QTest::addColumn<QString>("inFocus");
    QTest::newRow("two decimals with separators") << 2 << true << 1234567.5 << "1.234.567,50" << "1234567,50";
    QTest::newRow("no separators") << 2 << false << 1234.5 << "1234,50" << "1234,50";
    QTest::newRow("quantity box: no decimals, no separators") << 0 << false << 1500.0 << "1500" << "1500";
    // 2500.25 is exact in binary, so this is a true tie at one decimal. It rounds away from zero
    // to 2500,3, where rounding to even would give 2500,2.
    QTest::newRow("negative") << 1 << true << -2500.25 << "-2.500,3" << "-2500,3";
}

void TestNumEdit::shownFormattedOutOfFocusAndBareInFocus()
{
    QFETCH(int, decimals);
    QFETCH(bool, separators);
    QFETCH(double, value);
    QFETCH(QString, outOfFocus);
    QFETCH(QString, inFocus);
    m_edit->setDecimals(decimals);
    m_edit->setShowSeparator(separators);
    // The box must be out of focus when the value is set, so that the first check sees the
    // formatted text.
    m_next->setFocus();
    m_edit->setValue(value);
    QCOMPARE(m_edit->text(), outOfFocus);
    // Shift+Tab goes back to the box, which init created before m_next. Tab order follows
    // creation.
    QTest::keyClick(m_next, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), m_edit);
    QCOMPARE(m_edit->text(), inFocus);
    QCOMPARE(m_edit->selectedText(), inFocus);
    QTest::keyClick(m_edit, Qt::Key_Tab);
    QCOMPARE(m_edit->text(), outOfFocus);
    QVERIFY(m_edit->alignment() & Qt::AlignRight);
}

void TestNumEdit::aClickThatFocusesSelectsEverything()
{
    m_next->setFocus();
    m_edit->setValue(42);
    // A mouse press normally places the caret and drops the selection, so selecting on focus alone
    // would not survive this click.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(5, m_edit->height() / 2));
    QCOMPARE(QApplication::focusWidget(), m_edit);
    // No decimals were set, so this also fixes the default of two places.
    QCOMPARE(m_edit->selectedText(), QStringLiteral("42,00"));
    // A second click, with the focus already there, places the caret.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(5, m_edit->height() / 2));
    QVERIFY(!m_edit->hasSelectedText());
}

void TestNumEdit::leavingOutOfRange_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("handler");
    QTest::addColumn<bool>("complains");
    // Minimum and maximum both 0 mean that there is no range, not that only 0 is allowed.
    QTest::newRow("no range never complains") << 0.0 << 0.0 << 99999.0 << true << false;
    // The limits belong to the range: 10 passes with a maximum of 10.
    QTest::newRow("inside") << 1.0 << 10.0 << 10.0 << true << false;
    QTest::newRow("above, with handler") << 1.0 << 10.0 << 11.0 << true << true;
    QTest::newRow("below, without handler beeps") << 1.0 << 10.0 << 0.5 << false << true;
}

void TestNumEdit::leavingOutOfRange()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, value);
    QFETCH(bool, handler);
    QFETCH(bool, complains);
    m_edit->setMinValue(min);
    m_edit->setMaxValue(max);
    int fired = 0;
    // A connected handler takes the place of the beep, so the rows without one leave the signal
    // unconnected.
    if (handler)
        connect(m_edit, &TNumEdit::OnOutOfRange, this, [&fired] { ++fired; });
    m_edit->setFocus();
    m_edit->setValue(value);
    QTest::keyClick(m_edit, Qt::Key_Tab);
    // Lets events posted while leaving run before the focus is checked.
    QApplication::processEvents();
    if (complains) {
        QCOMPARE(QApplication::focusWidget(), m_edit);
        QVERIFY(m_edit->hasSelectedText());
        // Exactly one complaint, by signal or by beep, and the next line checks that the other
        // stayed silent.
        QCOMPARE(handler ? fired : m_beeps, 1);
        QCOMPARE(handler ? m_beeps : fired, 0);
    } else {
        QCOMPARE(QApplication::focusWidget(), m_next);
        QCOMPARE(fired + m_beeps, 0);
    }
}

void TestNumEdit::enablingRoutineDisablesIt()
{
    // Like the memo, the numeric edit is enabled or disabled, never made
    // read-only as a plain edit box is.
    auto *bound = new DBNumEdit(m_window.get());
    // One call treats the children by kind: numeric boxes are disabled, while the plain edit stays
    // enabled and becomes read-only.
    HabilitaComponentes(m_window.get(), false);
    QVERIFY(!m_edit->isEnabled());
    QVERIFY(!m_edit->isReadOnly());
    QVERIFY(!bound->isEnabled());
    QVERIFY(m_next->isEnabled());
    QVERIFY(m_next->isReadOnly());
    HabilitaComponentes(m_window.get(), true);
    QVERIFY(m_edit->isEnabled());
    QVERIFY(bound->isEnabled());
    QVERIFY(!m_next->isReadOnly());
}

// An item row with a price of four decimals and a quantity of three.
struct TestNumEdit::ItemRow
{
    // Must stay declared before source, whose initializer takes its address.
    platform::data::ClientDataSet items;
    platform::data::DataSource source{&items};

    ItemRow()
    {
        using platform::data::FieldType;
        // Both fields are plain floats. The three and four places come from the decimals passed to
        // boundBox, not from the dataset.
        items.createDataSet({{QStringLiteral("PRECO"), FieldType::Float}, {QStringLiteral("QUANTIDADE"), FieldType::Float}});
        items.append();
        // QUANTIDADE is never set, so it stays null for the tests of an empty box.
        items.fieldByName(QStringLiteral("PRECO")).setValue(12.5);
        items.post();
        items.mergeChangeLog();
    }
};

// The window owns the returned box; the caller keeps the row. Decimals are set before the binding
// so that the field's first display already uses them.
DBNumEdit *TestNumEdit::boundBox(ItemRow &row, const QString &field, int decimals)
{
    auto *box = new DBNumEdit(m_window.get());
    m_window->layout()->addWidget(box);
    box->setDecimals(decimals);
    box->setDataSource(&row.source);
    box->setDataField(field);
    // The window is already on screen, so a child added now needs its own show before it can take
    // the focus.
    box->show();
    return box;
}

void TestNumEdit::boundBoxWritesTheFieldRounded_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("price, four places") << "PRECO" << 4 << "3,1416" << QVariant(3.1416);
    // The fifth decimal is refused while typing: 2,0000 is left and the field gets 2.0, not
    // 2.0001.
    QTest::newRow("price, a fifth place is refused") << "PRECO" << 4 << "2,00005" << QVariant(2.0);
    QTest::newRow("quantity, three places") << "QUANTIDADE" << 3 << "10,125" << QVariant(10.125);
    QTest::newRow("quantity, negative") << "QUANTIDADE" << 3 << "-1,5" << QVariant(-1.5);
    // Nothing is typed here; the Backspace in the test empties the box, and that must write a null
    // rather than 0.
    QTest::newRow("emptied: null") << "PRECO" << 4 << "" << QVariant();
}

void TestNumEdit::boundBoxWritesTheFieldRounded()
{
    QFETCH(QString, field);
    QFETCH(int, decimals);
    QFETCH(QString, typed);
    QFETCH(QVariant, expected);
    ItemRow row;
    DBNumEdit *box = boundBox(row, field, decimals);
    box->setFocus();
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Backspace); // everything is selected on entry
    QTest::keyClicks(box, typed);
    // The dataset goes into edit state and the field holds the value while the box still has the
    // focus, without waiting for Tab.
    QCOMPARE(row.items.state(), platform::data::DataSetState::Edit);
    const QVariant value = row.items.fieldValue(field);
    // Nullness is compared first, because a null variant converts to 0.0 and would pass for a real
    // zero.
    QCOMPARE(value.isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(value.toDouble(), expected.toDouble());
    QTest::keyClick(box, Qt::Key_Tab);
    row.items.post();
    QCOMPARE(row.items.fieldValue(field).isNull(), expected.isNull());
}

void TestNumEdit::boundBoxShowsTheFieldAndANullAsEmpty()
{
    ItemRow row;
    DBNumEdit *preco = boundBox(row, QStringLiteral("PRECO"), 4);
    DBNumEdit *quantidade = boundBox(row, QStringLiteral("QUANTIDADE"), 3);
    m_next->setFocus();
    QCOMPARE(preco->text(), QStringLiteral("12,5000"));
    QCOMPARE(quantidade->text(), QString());
    // In and out of an empty box: still a null, and the row untouched.
    quantidade->setFocus();
    QCOMPARE(quantidade->text(), QString());
    m_next->setFocus();
    // Entering and leaving without a key must not start an edit, or merely tabbing through would
    // mark the row as changed.
    QCOMPARE(row.items.state(), platform::data::DataSetState::Browse);
    // Half away from zero on the decimal value, as the database rounds.
    row.items.edit();
    // Set by code rather than typed, so the boxes must follow the field by themselves. 1.00005
    // lies halfway between 1.0000 and 1.0001 and shows as 1,0001.
    row.items.fieldByName(QStringLiteral("PRECO")).setValue(1.00005);
    row.items.fieldByName(QStringLiteral("QUANTIDADE")).setValue(1234.5675);
    QCOMPARE(preco->text(), QStringLiteral("1,0001"));
    QCOMPARE(quantidade->text(), QStringLiteral("1.234,568"));
    // The negative tie shows that halves go away from zero and not simply upwards, which would
    // give -2.0000.
    QCOMPARE(preco->rounded(-2.00005), -2.0001);
    QCOMPARE(m_beeps, 0);
}

void TestNumEdit::displayFormatOnlyShowsTheValue_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("whileTyping");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("outOfFocus");
    QTest::addColumn<QString>("inFocus"); // back in the box
    // The format touches only the display: 1.5 is stored, 2 is shown outside, and 1,5 comes back
    // on entry, so no fraction is lost.
    QTest::newRow("units: a fraction is taken, shown rounded") << "0" << "1,5" << "1,5" << 1.5 << "2" << "1,5";
    QTest::newRow("units: whole") << "0" << "12" << "12" << 12.0 << "12" << "12";
    // The pattern is written with a comma for grouping and a dot for decimals, yet the result
    // shows 1.234,500. Back in focus the padding zeros are gone, unlike in the row without a
    // format.
    QTest::newRow("kilos") << ",0.000" << "1234,5" << "1234,5" << 1234.5 << "1.234,500" << "1234,5";
    // Decimals, not the format, limits typing: the fourth place is refused even though the format
    // shows none.
    QTest::newRow("still three places at most") << "0" << "0,1234" << "0,123" << 0.123 << "0" << "0,123";
    QTest::newRow("no format: the places of Decimals") << "" << "1,5" << "1,5" << 1.5 << "1,500" << "1,500";
}

void TestNumEdit::displayFormatOnlyShowsTheValue()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, whileTyping);
    QFETCH(double, value);
    QFETCH(QString, outOfFocus);
    QFETCH(QString, inFocus);
    namespace op = testsupport::op;
    ItemRow row;
    DBNumEdit *box = boundBox(row, QStringLiteral("QUANTIDADE"), 3);
    box->setShowSeparator(false); // the format alone decides
    box->setDisplayFormat(format);
    op::activate(m_window.get());
    op::click(box);
    QCOMPARE(op::focused(), box);
    op::type(typed);
    QCOMPARE(box->text(), whileTyping);
    // Read before the box is left, so rounding for display cannot yet have touched the field.
    QCOMPARE(row.items.fieldValue(QStringLiteral("QUANTIDADE")).toDouble(), value);
    op::click(m_next);
    QCOMPARE(box->text(), outOfFocus);
    op::click(box);
    QCOMPARE(box->text(), inFocus);
    QCOMPARE(box->selectedText(), inFocus);
    // Only the row whose last digit is refused differs between typed and shown text, and it must
    // beep once.
    QCOMPARE(m_beeps, typed == whileTyping ? 0 : 1);
}

void TestNumEdit::boundBoxOnAReadOnlyDataSetRefusesTyping()
{
    ItemRow row;
    // Set after the ItemRow constructor has filled the row, since that needs a writable dataset.
    row.items.setReadOnly(true);
    DBNumEdit *box = boundBox(row, QStringLiteral("PRECO"), 4);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("7"));
    QCOMPARE(m_beeps, 1);
    // Entering selects everything, so an accepted 7 would have replaced the whole text.
    QCOMPARE(box->text(), QStringLiteral("12,5000"));
    QCOMPARE(row.items.fieldValue(QStringLiteral("PRECO")).toDouble(), 12.5);
}

// Supplies a main with a QApplication, which widgets need. The moc file included next is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
