// Controls bound to fields of a cached dataset: they show the current row,
// follow the cursor and the row state, and write what the operator types or
// picks back into the field, putting the dataset into edit state.

#include "Operator.h"
#include "TestCalendar.h"

#include "connection/U_ZENTA7.h"
#include "platform/Clock.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace platform::data;
using namespace platform::ui;

namespace {

// A customer-like table and a list of states, with one control of each kind.
struct Form
{
    // The order of the members matters. The sources point to the datasets and the controls to the
    // sources, so the datasets come first; destruction runs backwards, and the window takes its
    // controls down while sources and datasets still exist.
    ClientDataSet clientes;
    ClientDataSet estados;
    DataSource source{&clientes};
    DataSource listSource{&estados};
    QWidget window;
    // Each control is a child of window, which deletes it; window therefore has to be declared
    // before these initializers use it.
    DBEdit *nome = new DBEdit(&window);
    DBEdit *limite = new DBEdit(&window);
    DBLabel *codigo = new DBLabel(&window);
    DBCheckBox *ativo = new DBCheckBox(&window);
    DBLookupComboBox *uf = new DBLookupComboBox(&window);
    DBComboBox *tipo = new DBComboBox(&window);
    DBDateEdit *cadastro = new DBDateEdit(&window);
    DBTimeEdit *horario = new DBTimeEdit(&window);
    DBMemo *obs = new DBMemo(&window);

    // Without rows the dataset is open but empty, which is the start for typing into an empty
    // table.
    explicit Form(bool withRows = true)
    {
        clientes.createDataSet({{QStringLiteral("CODIGO"), FieldType::Int32},
                                {QStringLiteral("NOME"), FieldType::String, 20},
                                {QStringLiteral("LIMITE"), FieldType::Float},
                                {QStringLiteral("ATIVO"), FieldType::String, 1},
                                {QStringLiteral("UF"), FieldType::String, 2},
                                {QStringLiteral("TIPO"), FieldType::String, 10},
                                {QStringLiteral("CADASTRO"), FieldType::Date},
                                {QStringLiteral("HORARIO"), FieldType::Time},
                                {QStringLiteral("OBS"), FieldType::Memo}});
        // The format applies while the box is not being edited: 1500.5 shows as 1.500,50.
        clientes.fieldByName(QStringLiteral("LIMITE")).setDisplayFormat(QStringLiteral("#,##0.00"));
        if (withRows) {
            // The three rows differ on purpose of the checks: one filled throughout, one with
            // midnight as its time, one with nulls from ATIVO onwards.
            add(12, "MERCADO SILVA", 1500.5, "S", "SP", "VAREJO", QDate(2026, 3, 2), QTime(9, 30), "ligar cedo");
            add(112, "PADARIA CENTRAL", 20, "N", "MG", "ATACADO", QDate(2025, 11, 20), QTime(0, 0), "");
            add(7, "EMPORIO", 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant());
            // Makes the three rows the unchanged starting state, so an edit posted later is
            // reported as Modified.
            clientes.mergeChangeLog();
            // Appending left the cursor on the last row; the tests expect to start on row 12.
            clientes.first();
        }
        estados.createDataSet({{QStringLiteral("UF"), FieldType::String, 2}, {QStringLiteral("NOME"), FieldType::String, 30}});
        for (const auto &[sigla, nomeUf] : {std::pair{"MG", "Minas Gerais"}, {"RJ", "Rio de Janeiro"}, {"SP", "São Paulo"}}) {
            estados.append();
            estados.fieldByName(QStringLiteral("UF")).setValue(QString::fromUtf8(sigla));
            estados.fieldByName(QStringLiteral("NOME")).setValue(QString::fromUtf8(nomeUf));
            estados.post();
        }

        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{nome, limite, codigo, ativo, uf, tipo, cadastro, horario, obs})
            layout->addWidget(w);
        nome->setObjectName(QStringLiteral("nome"));
        nome->setDataSource(&source);
        // The field was created as NOME; controls find it whatever the case of the name.
        nome->setDataField(QStringLiteral("nome"));
        limite->setDataSource(&source);
        limite->setDataField(QStringLiteral("LIMITE"));
        codigo->setDataSource(&source);
        codigo->setDataField(QStringLiteral("CODIGO"));
        // S and N are the texts the box reads and writes. A null is neither and shows as greyed.
        ativo->setValueChecked(QStringLiteral("S"));
        ativo->setValueUnchecked(QStringLiteral("N"));
        ativo->setDataSource(&source);
        ativo->setDataField(QStringLiteral("ATIVO"));
        // Two datasets meet in this control: the list source supplies the entries, showing NOME,
        // and the UF of the chosen entry is written to the UF of the customer row.
        uf->setListSource(&listSource);
        uf->setKeyField(QStringLiteral("UF"));
        uf->setListField(QStringLiteral("NOME"));
        uf->setDataSource(&source);
        uf->setDataField(QStringLiteral("UF"));
        tipo->addItems({QStringLiteral("ATACADO"), QStringLiteral("VAREJO")});
        tipo->setDataSource(&source);
        tipo->setDataField(QStringLiteral("TIPO"));
        cadastro->setDataSource(&source);
        cadastro->setDataField(QStringLiteral("CADASTRO"));
        horario->setDataSource(&source);
        horario->setDataField(QStringLiteral("HORARIO"));
        obs->setDataSource(&source);
        obs->setDataField(QStringLiteral("OBS"));
        window.show();
    }

    void add(int c, const char *n, double l, const QVariant &a, const QVariant &u, const QVariant &t,
             const QVariant &d, const QVariant &h, const QVariant &o)
    {
        // Leaves the cursor on the new row. A default-constructed QVariant for a column stores a
        // null there.
        clientes.append();
        clientes.fieldByName(QStringLiteral("CODIGO")).setValue(c);
        clientes.fieldByName(QStringLiteral("NOME")).setValue(QString::fromUtf8(n));
        clientes.fieldByName(QStringLiteral("LIMITE")).setValue(l);
        clientes.fieldByName(QStringLiteral("ATIVO")).setValue(a);
        clientes.fieldByName(QStringLiteral("UF")).setValue(u);
        clientes.fieldByName(QStringLiteral("TIPO")).setValue(t);
        clientes.fieldByName(QStringLiteral("CADASTRO")).setValue(d);
        clientes.fieldByName(QStringLiteral("HORARIO")).setValue(h);
        clientes.fieldByName(QStringLiteral("OBS")).setValue(o);
        clientes.post();
    }

    // Reads the field of the current row, including what is typed but not yet posted.
    QVariant value(const char *name) const { return clientes.fieldValue(QString::fromLatin1(name)); }
};

// What the row's controls show, in one line to compare.
QString shown(const Form &f)
{
    // The third state, greyed, stands for a null and gets a mark of its own so the comparison can
    // tell it from unchecked.
    const auto check = [](Qt::CheckState s) {
        return s == Qt::Checked ? QStringLiteral("[x]") : s == Qt::Unchecked ? QStringLiteral("[ ]") : QStringLiteral("[-]");
    };
    // Parts follow the order of the columns. Date and time are trimmed, so an editor holding only
    // blanks counts as empty.
    return QStringList{f.codigo->text(), f.nome->text(), f.limite->text(), check(f.ativo->checkState()),
                       f.uf->currentText(), f.tipo->currentText(), f.cadastro->text().trimmed(),
                       f.horario->text().trimmed(), f.obs->toPlainText()}
        .join(u'|');
}

// A registration row: a document, a postal code, a picture, a schedule's
// date-time; and a window for whichever control a case puts there.
struct Cadastro
{
    // Declared before source and window, so it outlives both, as in Form.
    ClientDataSet ds;
    DataSource source{&ds};
    QWidget window;

    Cadastro()
    {
        ds.createDataSet({{QStringLiteral("TEXTO"), FieldType::String, 60},
                          {QStringLiteral("CURTO"), FieldType::String, 8},
                          {QStringLiteral("SITUACAO"), FieldType::String, 10},
                          {QStringLiteral("FOTO"), FieldType::Blob},
                          {QStringLiteral("AGENDA"), FieldType::DateTime}});
        // One posted row with SITUACAO set to P and the other fields null; merging the log makes
        // it the unchanged start.
        ds.append();
        ds.fieldByName(QStringLiteral("SITUACAO")).setValue(QStringLiteral("P"));
        ds.post();
        ds.mergeChangeLog();
        new QVBoxLayout(&window);
        window.show();
    }

    template<typename Control>
    Control *add(const char *field)
    {
        // The window owns the control, and the pointer returned is only borrowed. The window is
        // already on screen at this point, so each control has to be shown by itself.
        auto *control = new Control(&window);
        window.layout()->addWidget(control);
        control->setDataSource(&source);
        control->setDataField(QString::fromLatin1(field));
        control->show();
        return control;
    }

    QVariant value(const char *field) const { return ds.fieldValue(QString::fromLatin1(field)); }
};

} // namespace

// Adds no behaviour, but Q_OBJECT gives it a meta-object of its own.
// checkBoxSetWithoutItsClickLogic needs a box whose exact class is not DBCheckBox.
class DerivedCheckBox : public DBCheckBox
{
    Q_OBJECT
public:
    using DBCheckBox::DBCheckBox;
};

// Drives each control as an operator would, with keys, clicks and changes of focus, and compares
// three things: what the control shows, what the field holds and the state of the dataset. Most
// slots build a Form with rows of customers; those about masks, memos, radio groups, images and
// the time editor build a Cadastro and add the control they need. Tests that type wait for the
// window to become active first, because keyboard focus depends on it.
class TestDataControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controlsFollowTheCursor();
    void typingEditsTheRow_data();
    void typingEditsTheRow();
    void numberTextIsKeptUntilItIsValid();
    void typingIntoAnEmptyDataSetInsertsARow();
    void readOnlyDataSetRefusesTyping_data();
    void readOnlyDataSetRefusesTyping();
    void checkBoxWritesItsValues();
    void lookupComboWritesTheKey();
    void dateAndTimeEditors();
    void timeEditorOverADateTime_data();
    void timeEditorOverADateTime();
    void checkBoxSetWithoutItsClickLogic();
    void enablingRoutineTreatsEachKind();

    void editBoxCaseAndMask_data();
    void editBoxCaseAndMask();
    void maskShowsAKeptValue_data();
    void maskShowsAKeptValue();
    void memoCapsItsLength();
    void radioGroupWritesTheValueOfItsButton();
    void imageShowsAndWritesTheBinaryField();

private:
    // Counts refused input: the controls beep when they do not take a key, a click or part of a
    // paste.
    int m_beeps = 0;
    QStringList m_messages;
};

void TestDataControls::init()
{
    // Runs before each slot and each row of cases, so the counts start from nothing. The message
    // handler answers Ok at once; a real message box would wait for an operator and stop the run.
    m_beeps = 0;
    m_messages.clear();
    setBeepHandler([this] { ++m_beeps; });
    setMessageHandler([this](const MessageRequest &request) {
        m_messages << request.text;
        return QMessageBox::Ok;
    });
}

void TestDataControls::cleanup()
{
    // The handlers hold a pointer to this object, and the clock is shared by the whole program.
    // Both are put back so that no test inherits them.
    setBeepHandler({});
    setMessageHandler({});
    platform::Clock::setServerSource({});
    platform::Clock::unpin();
}

void TestDataControls::controlsFollowTheCursor()
{
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCOMPARE(shown(f), QStringLiteral("12|MERCADO SILVA|1.500,50|[x]|São Paulo|VAREJO|02/03/2026|09:30|ligar cedo"));
    f.clientes.next();
    // Midnight is a stored value and shows as 00:00, unlike the null on the next row, which shows
    // nothing.
    QCOMPARE(shown(f), QStringLiteral("112|PADARIA CENTRAL|20,00|[ ]|Minas Gerais|ATACADO|20/11/2025|00:00|"));
    f.clientes.next();
    // Nulls: empty boxes, a greyed check box, no state chosen.
    QCOMPARE(shown(f), QStringLiteral("7|EMPORIO|0,00|[-]|||||"));
    // A change made through the dataset reaches the controls.
    f.clientes.edit();
    // Not posted: the controls follow the field as soon as it is set, and cancel takes them back
    // to the stored value.
    f.clientes.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("EMPORIO DO ZE"));
    f.clientes.fieldByName(QStringLiteral("UF")).setValue(QStringLiteral("RJ"));
    QCOMPARE(f.nome->text(), QStringLiteral("EMPORIO DO ZE"));
    QCOMPARE(f.uf->currentText(), QStringLiteral("Rio de Janeiro"));
    f.clientes.cancel();
    QCOMPARE(f.nome->text(), QStringLiteral("EMPORIO"));
    // Closed: every control empty.
    f.clientes.close();
    // With no row at all the box is plainly unchecked, while a null in an open dataset leaves it
    // greyed.
    QCOMPARE(shown(f), QStringLiteral("|||[ ]|||||"));
}

void TestDataControls::typingEditsTheRow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("edit box") << "nome" << " LTDA" << "NOME" << QVariant(QStringLiteral("MERCADO SILVA LTDA"));
    QTest::newRow("memo") << "obs" << " e tarde" << "OBS" << QVariant(QStringLiteral("ligar cedo e tarde"));
    // VAREJOS is not among the items of the box; typed text is stored as it is, not matched to the
    // list.
    QTest::newRow("combo box typed") << "tipo" << "S" << "TIPO" << QVariant(QStringLiteral("VAREJOS"));
}

void TestDataControls::typingEditsTheRow()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    Form f;
    QWidget *w = control == u"nome" ? static_cast<QWidget *>(f.nome)
                 : control == u"obs" ? static_cast<QWidget *>(f.obs)
                                     : static_cast<QWidget *>(f.tipo);
    f.window.activateWindow();
    w->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Puts the caret behind the existing text. A box may select its text on receiving focus, and
    // typing would then replace it instead of adding to it.
    QTest::keyClick(w, Qt::Key_End);
    QTest::keyClicks(w, typed);
    // Checked before any change of focus: each key reaches the field at once and puts the dataset
    // into edit state by itself.
    QCOMPARE(f.clientes.state(), DataSetState::Edit);
    QCOMPARE(f.clientes.fieldValue(field), expected);
    f.clientes.post();
    QCOMPARE(f.clientes.updateStatus(), UpdateStatus::Modified);
    // Another row, and back: the control shows what was posted.
    f.clientes.next();
    f.clientes.first();
    QCOMPARE(f.clientes.fieldValue(field), expected);
    // A beep would mean that one of the keys had been refused.
    QCOMPARE(m_beeps, 0);
}

void TestDataControls::numberTextIsKeptUntilItIsValid()
{
    Form f;
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.limite->setFocus();
    // Focused, the box shows the plain number, selected.
    QCOMPARE(f.limite->text(), QStringLiteral("1500,5"));
    QCOMPARE(f.limite->selectedText(), QStringLiteral("1500,5"));
    // The whole text is selected, so the first key replaces it.
    QTest::keyClicks(f.limite, QStringLiteral("2x"));
    QCOMPARE(f.limite->text(), QStringLiteral("2x"));
    // "2" was taken as it was typed; "2x" is not a number yet.
    QCOMPARE(f.value("LIMITE").toDouble(), 2.0);
    // Takes away the x, and the text goes on from 2 to 2,75, read with the comma as decimal sign.
    QTest::keyClick(f.limite, Qt::Key_Backspace);
    QTest::keyClicks(f.limite, QStringLiteral(",75"));
    QCOMPARE(f.value("LIMITE").toDouble(), 2.75);
    // Leaving with a text that is no number: the error, and back to the box.
    QTest::keyClick(f.limite, Qt::Key_A);
    f.nome->setFocus();
    // One message for one attempt to leave; bringing the focus back must not raise a second.
    QCOMPARE(m_messages.size(), 1);
    // Waits, because the focus may return only once pending events have been handled.
    QTRY_COMPARE(QApplication::focusWidget(), f.limite);
    // The field keeps the last valid number while the box still holds 2,75a, all of it selected
    // for retyping.
    QCOMPARE(f.value("LIMITE").toDouble(), 2.75);
    QCOMPARE(f.limite->selectedText(), QStringLiteral("2,75a"));
    // Drops the selection first; without it Backspace would erase the whole text instead of the
    // one letter.
    QTest::keyClick(f.limite, Qt::Key_End);
    QTest::keyClick(f.limite, Qt::Key_Backspace);
    f.nome->setFocus();
    QCOMPARE(f.limite->text(), QStringLiteral("2,75"));
}

void TestDataControls::typingIntoAnEmptyDataSetInsertsARow()
{
    Form f(false);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QCOMPARE(f.clientes.recordCount(), 0);
    f.nome->setFocus();
    QTest::keyClicks(f.nome, QStringLiteral("NOVO"));
    // The first key opens the new row. The checks below make sure that this did not cost any of
    // the letters typed.
    QCOMPARE(f.clientes.state(), DataSetState::Insert);
    QCOMPARE(f.nome->text(), QStringLiteral("NOVO"));
    QCOMPARE(f.value("NOME").toString(), QStringLiteral("NOVO"));
    // The row counts although it has not been posted.
    QCOMPARE(f.clientes.recordCount(), 1);
}

void TestDataControls::readOnlyDataSetRefusesTyping_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("read-only dataset") << "dataset";
    QTest::newRow("read-only field") << "field";
    QTest::newRow("source without auto edit") << "autoedit";
}

void TestDataControls::readOnlyDataSetRefusesTyping()
{
    QFETCH(QString, how);
    Form f;
    // Each way blocks at a different level: the whole dataset, the one field, or only the
    // automatic step into edit state.
    if (how == u"dataset")
        f.clientes.setReadOnly(true);
    else if (how == u"field")
        f.clientes.fieldByName(QStringLiteral("NOME")).setReadOnly(true);
    else
        f.source.setAutoEdit(false);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.nome->setFocus();
    QTest::keyClick(f.nome, Qt::Key_End);
    QTest::keyClicks(f.nome, QStringLiteral("AB"));
    QCOMPARE(f.nome->text(), QStringLiteral("MERCADO SILVA"));
    QCOMPARE(f.clientes.state(), DataSetState::Browse);
    // One beep for each refused letter, A and B; taking the focus and pressing End make none.
    QCOMPARE(m_beeps, 2);
    // The source without auto edit lets typing through once the window put
    // the dataset into edit state itself.
    if (how == u"autoedit") {
        f.clientes.edit();
        QTest::keyClicks(f.nome, QStringLiteral("AB"));
        QCOMPARE(f.value("NOME").toString(), QStringLiteral("MERCADO SILVAAB"));
    }
}

void TestDataControls::checkBoxWritesItsValues()
{
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Aims 5 pixels from the left edge at mid height, on the box itself, since the control may be
    // stretched wider than its content.
    QTest::mouseClick(f.ativo, Qt::LeftButton, {}, QPoint(5, f.ativo->height() / 2));
    QCOMPARE(f.value("ATIVO").toString(), QStringLiteral("N"));
    QCOMPARE(f.ativo->checkState(), Qt::Unchecked);
    QCOMPARE(f.clientes.state(), DataSetState::Edit);
    f.clientes.post();
    // The greyed (null) box becomes checked on the first click.
    f.clientes.last();
    // The last row is EMPORIO, whose ATIVO is null.
    QCOMPARE(f.ativo->checkState(), Qt::PartiallyChecked);
    f.ativo->setFocus();
    QTest::keyClick(f.ativo, Qt::Key_Space);
    QCOMPARE(f.value("ATIVO").toString(), QStringLiteral("S"));
    QCOMPARE(f.ativo->checkState(), Qt::Checked);
    f.clientes.cancel();
    // Cancelling brings the null back, and the box returns from checked to greyed.
    QCOMPARE(f.ativo->checkState(), Qt::PartiallyChecked);
}

void TestDataControls::lookupComboWritesTheKey()
{
    Form f;
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QCOMPARE(f.uf->count(), 3);
    // The entries stand in the order they were appended, MG, RJ, SP, so one step up from SP is RJ.
    f.uf->setFocus();
    QTest::keyClick(f.uf, Qt::Key_Up); // São Paulo -> Rio de Janeiro
    QCOMPARE(f.uf->currentText(), QStringLiteral("Rio de Janeiro"));
    // The key of the entry is written to the row, not the name that is shown.
    QCOMPARE(f.value("UF").toString(), QStringLiteral("RJ"));
    QCOMPARE(f.clientes.state(), DataSetState::Edit);
    f.clientes.cancel();
    QCOMPARE(f.uf->currentText(), QStringLiteral("São Paulo"));
    // A new state in the list is offered at once.
    f.estados.append();
    f.estados.fieldByName(QStringLiteral("UF")).setValue(QStringLiteral("BA"));
    f.estados.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Bahia"));
    f.estados.post();
    // Posting into the list dataset refreshes the entries, and the choice for the current row
    // survives the refresh.
    QCOMPARE(f.uf->count(), 4);
    QCOMPARE(f.uf->currentText(), QStringLiteral("São Paulo"));
}

void TestDataControls::dateAndTimeEditors()
{
    Form f;
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.cadastro->setFocus();
    // The day section is the first: Up moves to the next day.
    QTest::keyClick(f.cadastro, Qt::Key_Home);
    QTest::keyClick(f.cadastro, Qt::Key_Up);
    // From 2 to 3 March: the step is already in the field, with no need to leave the editor.
    QCOMPARE(f.value("CADASTRO").toDate(), QDate(2026, 3, 3));
    QCOMPARE(f.clientes.state(), DataSetState::Edit);
    // Everything selected and Delete: no date.
    f.cadastro->selectAll();
    QTest::keyClick(f.cadastro, Qt::Key_Delete);
    // Clearing the editor stores a null and not some earliest date.
    QVERIFY(f.value("CADASTRO").isNull());
    QCOMPARE(f.cadastro->text().trimmed(), QString());
    f.horario->setFocus();
    // Home goes to the hours, so Down lowers 09:30 to 08:30 and leaves the minutes alone.
    QTest::keyClick(f.horario, Qt::Key_Home);
    QTest::keyClick(f.horario, Qt::Key_Down); // hour 09 -> 08
    QCOMPARE(f.value("HORARIO").toTime(), QTime(8, 30));
    // Midnight is a time, not an empty box.
    f.clientes.post();
    // The second row holds 00:00.
    f.clientes.next();
    QCOMPARE(f.horario->text(), QStringLiteral("00:00"));
    QCOMPARE(m_beeps, 0);
}

void TestDataControls::timeEditorOverADateTime_data()
{
    QTest::addColumn<QDateTime>("inicio");     // invalid: null
    QTest::addColumn<bool>("servidor");        // the server's clock answers
    QTest::addColumn<QStringList>("digitado"); // each typed after a Tab into the time editor; "" clears it
    QTest::addColumn<QDateTime>("gravado");
    // Two days after the test day, so a result on this date cannot be confused with hoje or ontem.
    const QDateTime sexta(testsupport::testDay().addDays(2), QTime(9, 30));
    const QDate hoje = testsupport::testDay();
    const QDate ontem = hoje.addDays(-1); // the workstation's day, behind the server's
    // A time alone needs a day to go with it. The field is null, so the day comes from the clock:
    // 1430 gives hoje at 14:30.
    QTest::newRow("empty: the server's today")
        << QDateTime() << true << QStringList{"1430"} << QDateTime(hoje, QTime(14, 30));
    // The server source answers with an invalid date-time, and the pinned clock of the workstation
    // decides: ontem.
    QTest::newRow("empty, no server: the workstation's today")
        << QDateTime() << false << QStringList{"1430"} << QDateTime(ontem, QTime(14, 30));
    QTest::newRow("a date: its own day") << sexta << true << QStringList{"1545"} << QDateTime(sexta.date(), QTime(15, 45));
    QTest::newRow("00:00 is a time") << sexta << true << QStringList{"0000"} << QDateTime(sexta.date(), QTime(0, 0));
    // Midnight in the middle of the sequence must not be taken for an empty box, or 08:15 would
    // land on today instead of the stored day.
    QTest::newRow("after 00:00 the day stays")
        << sexta << true << QStringList{"0000", "0815"} << QDateTime(sexta.date(), QTime(8, 15));
    QTest::newRow("00:00 into an empty box") << QDateTime() << true << QStringList{"0000"} << QDateTime(hoje, QTime(0, 0));
    // Only the hours are typed, so the minutes stay: 09:30 becomes 07:30.
    QTest::newRow("hours alone") << sexta << true << QStringList{"7"} << QDateTime(sexta.date(), QTime(7, 30));
    QTest::newRow("cleared: the date too") << sexta << true << QStringList{""} << QDateTime();
    // Clearing made the whole field null, so the former day is forgotten and 11:00 goes to the
    // server's today.
    QTest::newRow("cleared, then a time: the server's today")
        << sexta << true << QStringList{"", "1100"} << QDateTime(hoje, QTime(11, 0));
}

void TestDataControls::timeEditorOverADateTime()
{
    QFETCH(QDateTime, inicio);
    QFETCH(bool, servidor);
    QFETCH(QStringList, digitado);
    QFETCH(QDateTime, gravado);
    namespace op = testsupport::op;
    // The workstation runs a day behind the server, which makes it visible in the result which
    // clock was asked.
    platform::Clock::pin(testsupport::testMoment().addDays(-1));
    if (servidor)
        platform::Clock::setServerSource([] { return testsupport::testMoment(); });
    else // a source that cannot ask (no connection)
        platform::Clock::setServerSource([] { return QDateTime(); });
    Cadastro c;
    c.ds.edit();
    // An invalid QDateTime in the table of cases stands for a null field.
    c.ds.fieldByName(QStringLiteral("AGENDA")).setValue(inicio.isValid() ? QVariant(inicio) : QVariant());
    c.ds.post();
    c.ds.mergeChangeLog();
    // Bound to the same field as hora below, to see that both editors follow a change made through
    // one of them.
    auto *dia = c.add<DBDateEdit>("AGENDA");
    // Created just before hora, and the default tab order follows creation, so one Tab leads from
    // here into the time editor.
    auto *antes = new QLineEdit(&c.window); // where the operator comes from
    c.window.layout()->addWidget(antes);
    auto *hora = c.add<DBTimeEdit>("AGENDA");
    op::activate(&c.window);
    for (const QString &texto : digitado) {
        // Each text starts with a fresh entry into the editor, as when the operator comes back to
        // it later.
        op::click(antes);
        op::key(Qt::Key_Tab);
        QCOMPARE(op::focused(), hora);
        if (texto.isEmpty()) {
            op::keys(QKeySequence::SelectAll);
            op::key(Qt::Key_Delete);
        } else {
            op::type(texto);
        }
    }
    // Leaves the time editor, so its last entry is complete before the field is read.
    op::click(antes);
    QCOMPARE(c.value("AGENDA").isNull(), !gravado.isValid());
    if (gravado.isValid())
        QCOMPARE(c.value("AGENDA").toDateTime(), gravado);
    // both editors show the value
    QCOMPARE(dia->text().trimmed(), gravado.isValid() ? gravado.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // After a clearing the date box is empty too, since one null stands for both.
    QCOMPARE(hora->text().trimmed(), gravado.isValid() ? gravado.toString(QStringLiteral("HH:mm")) : QString());
    QCOMPARE(m_beeps, 0);
}

void TestDataControls::checkBoxSetWithoutItsClickLogic()
{
    Form f;
    int clicks = 0;
    // Qt emits clicked for the user's click and not for setChecked, so the count shows whether
    // click logic would have run.
    QObject::connect(f.ativo, &QCheckBox::clicked, [&clicks] { ++clicks; });
    SetCheckedSemEvento(false, f.ativo);
    QCOMPARE(f.ativo->checkState(), Qt::Unchecked);
    QCOMPARE(clicks, 0);
    // Setting the box is no edit of the row.
    QCOMPARE(f.clientes.state(), DataSetState::Browse);
    // The box now shows unchecked while the row still says S: the routine changes the display
    // only.
    QCOMPARE(f.value("ATIVO").toString(), QStringLiteral("S"));

    // Only the exact class: a check box derived from it is left alone.
    DerivedCheckBox derived;
    // Starts unchecked, so that the request for true would show if it were carried out.
    derived.setChecked(false);
    SetCheckedSemEvento(true, &derived);
    QVERIFY(!derived.isChecked());
}

void TestDataControls::enablingRoutineTreatsEachKind()
{
    Form f;
    HabilitaComponentes(&f.window, false);
    // The routine treats kinds differently. The edit box turns read-only and stays enabled; check
    // box, date editor and memo are disabled; lookup box, combo box and time editor are not
    // touched.
    QVERIFY(f.nome->isReadOnly());
    QVERIFY(f.nome->isEnabled());
    QVERIFY(!f.ativo->isEnabled());
    QVERIFY(!f.cadastro->isEnabled());
    QVERIFY(!f.obs->isEnabled());
    QVERIFY(f.uf->isEnabled());
    QVERIFY(f.tipo->isEnabled());
    QVERIFY(f.horario->isEnabled());
    HabilitaComponentes(&f.window, true);
    QVERIFY(!f.nome->isReadOnly());
    QVERIFY(f.ativo->isEnabled());
    QVERIFY(f.obs->isEnabled());
}

void TestDataControls::editBoxCaseAndMask_data()
{
    // Carried as a plain int and cast back to the enum in the test.
    QTest::addColumn<int>("charCase");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    const int normal = EditBox::ecNormal, upper = EditBox::ecUpperCase, lower = EditBox::ecLowerCase;
    QTest::newRow("capitals") << upper << "" << "Mercado Sao Joao" << "MERCADO SAO JOAO" << "MERCADO SAO JOAO";
    QTest::newRow("small letters") << lower << "" << "Contato@Empresa.COM" << "contato@empresa.com" << "contato@empresa.com";
    // Stored and shown differ: the field gets the eight digits, and the hyphen exists only on
    // screen.
    QTest::newRow("postal code: digits kept") << normal << masks::Cep << "01310100" << "01310100" << "01310-100";
    // The letters are dropped without using up a place, so 95a020b120 leaves 95020120.
    QTest::newRow("postal code, letters refused") << normal << masks::Cep << "95a020b120" << "95020120" << "95020-120";
    QTest::newRow("CNPJ") << normal << masks::Cnpj << "12345678000190" << "12345678000190" << "12.345.678/0001-90";
    QTest::newRow("CPF") << normal << masks::Cpf << "52998224725" << "52998224725" << "529.982.247-25";
    QTest::newRow("telephone") << normal << masks::Telefone << "5432221010" << "5432221010" << "(54)3222-1010";
    QTest::newRow("mobile") << normal << masks::Celular << "54999112233" << "54999112233" << "(54)99911-2233";
    // Here the brackets and the hyphen are part of the stored value too, unlike in the rows above.
    QTest::newRow("literals kept with the value") << normal << "(00)0000-0000;1;_" << "5432221010" << "(54)3222-1010"
                                                  << "(54)3222-1010";
    // Places not yet filled show as underscores, while the field gets only the four digits typed.
    QTest::newRow("half typed") << normal << masks::Cep << "9502" << "9502" << "9502_-___";
    // The > turns letters into capitals by the mask alone, with the box itself set to normal case.
    QTest::newRow("mask capitals") << normal << ">LL;0;_" << "rs" << "RS" << "RS";
}

void TestDataControls::editBoxCaseAndMask()
{
    QFETCH(int, charCase);
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Cadastro c;
    auto *edit = c.add<DBEdit>("TEXTO");
    edit->setCharCase(EditBox::CharCase(charCase));
    edit->setEditMask(mask);
    QVERIFY(QTest::qWaitForWindowActive(&c.window));
    edit->setFocus();
    // Puts the caret on the first place of the mask without selecting, so the typed characters
    // fill it from the start.
    edit->home(false);
    QTest::keyClicks(edit, typed);
    QCOMPARE(c.value("TEXTO").toString(), stored);
    // Asks for the displayed text, which includes the mask's literals and blanks.
    QCOMPARE(edit->displayText(), shown);
    // Back from the dataset: the same text, in and out of focus.
    c.ds.post();
    c.ds.first();
    QCOMPARE(edit->displayText(), shown);
    // A masked box shows the same text with or without focus, unlike the number box, which changes
    // format.
    edit->clearFocus();
    QCOMPARE(edit->displayText(), shown);
}

void TestDataControls::maskShowsAKeptValue_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CNPJ digits") << masks::Cnpj << "12345678000190" << "12.345.678/0001-90";
    // The literals are already in the value and must not be inserted a second time.
    QTest::newRow("CNPJ already with its literals") << masks::Cnpj << "12.345.678/0001-90" << "12.345.678/0001-90";
    QTest::newRow("postal code") << masks::Cep << "95020120" << "95020-120";
    QTest::newRow("null") << masks::Cpf << "" << "___.___.___-__";
}

void TestDataControls::maskShowsAKeptValue()
{
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    Cadastro c;
    auto *edit = c.add<DBEdit>("TEXTO");
    edit->setEditMask(mask);
    // The value comes through the dataset this time, with no key pressed and nothing posted.
    c.ds.edit();
    c.ds.fieldByName(QStringLiteral("TEXTO")).setValue(value.isEmpty() ? QVariant() : QVariant(value));
    QCOMPARE(edit->displayText(), shown);
    // What the mask keeps of what it shows: the digits alone.
    QCOMPARE(EditMask(mask).valueOf(edit->displayText()), QString(value).remove(QRegularExpression(QStringLiteral("\\D"))));
}

void TestDataControls::memoCapsItsLength()
{
    Cadastro c;
    auto *memo = c.add<DBMemo>("TEXTO");
    memo->setMaxLength(10);
    QVERIFY(QTest::qWaitForWindowActive(&c.window));
    memo->setFocus();
    // Fourteen characters against a cap of ten: "ligar apos" fits, and the blank, 1, 4 and h are
    // refused with a beep each.
    QTest::keyClicks(memo, QStringLiteral("ligar apos 14h"));
    QCOMPARE(c.value("TEXTO").toString(), QStringLiteral("ligar apos"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("ligar apos"));
    QCOMPARE(m_beeps, 4);
    // A paste that would go beyond: the part of it that fits.
    m_beeps = 0;
    c.ds.fieldByName(QStringLiteral("TEXTO")).setValue(QStringLiteral("ligar"));
    QTextCursor cursor = memo->textCursor();
    // Places the caret after the five letters, since setting the field replaced the text of the
    // memo.
    cursor.setPosition(5);
    memo->setTextCursor(cursor);
    // Five places are left for ten characters, so " XYZ " goes in and 12345 does not. A paste is
    // one action and beeps once, however much is cut.
    memo->insertPlainText(QStringLiteral(" XYZ 12345"));
    QCOMPARE(c.value("TEXTO").toString(), QStringLiteral("ligar XYZ "));
    QCOMPARE(memo->textCursor().position(), 10);
    QCOMPARE(m_beeps, 1);
    // Without a cap of its own, a sized text field caps it.
    auto *curto = c.add<DBMemo>("CURTO");
    curto->setFocus();
    // CURTO was created with a size of 8, so the digits 8 and 9 are refused.
    QTest::keyClicks(curto, QStringLiteral("0123456789"));
    QCOMPARE(c.value("CURTO").toString(), QStringLiteral("01234567"));
}

void TestDataControls::radioGroupWritesTheValueOfItsButton()
{
    Cadastro c;
    auto *group = c.add<DBRadioGroup>("SITUACAO");
    group->setObjectName(QStringLiteral("rgSituacao"));
    group->setItems({QStringLiteral("Ativa"), QStringLiteral("Passiva"), QStringLiteral("Outra")});
    // Values pair with buttons by position. The list may be shorter than the items, and a button
    // without a value writes its caption.
    group->setValues({QStringLiteral("A"), QStringLiteral("P")}); // "Outra" stands for itself
    group->setColumns(2);
    QVERIFY(QTest::qWaitForWindowActive(&c.window));
    // The stored P is the value of the second button, index 1, although its caption is Passiva.
    QCOMPARE(group->itemIndex(), 1);
    QCOMPARE(group->value(), QStringLiteral("P"));

    QTest::mouseClick(group->button(0), Qt::LeftButton);
    QCOMPARE(c.value("SITUACAO").toString(), QStringLiteral("A"));
    QCOMPARE(c.ds.state(), DataSetState::Edit);
    QTest::mouseClick(group->button(2), Qt::LeftButton);
    QCOMPARE(c.value("SITUACAO").toString(), QStringLiteral("Outra"));
    // A value no button stands for, and a null: none checked.
    c.ds.fieldByName(QStringLiteral("SITUACAO")).setValue(QStringLiteral("X"));
    QCOMPARE(group->itemIndex(), -1);
    c.ds.fieldByName(QStringLiteral("SITUACAO")).clear();
    QCOMPARE(group->itemIndex(), -1);
    // The row goes back to P, and the group checks its button again without a click.
    c.ds.cancel();
    QCOMPARE(group->itemIndex(), 1);

    // A dataset that cannot be edited keeps its value, with a beep.
    c.ds.setReadOnly(true);
    QTest::mouseClick(group->button(0), Qt::LeftButton);
    QCOMPARE(c.value("SITUACAO").toString(), QStringLiteral("P"));
    // The click must not leave the first button checked while the field still says P, so the group
    // returns to the stored value.
    QCOMPARE(group->itemIndex(), 1);
    QCOMPARE(m_beeps, 1);
}

void TestDataControls::imageShowsAndWritesTheBinaryField()
{
    Cadastro c;
    auto *image = c.add<DBImage>("FOTO");
    image->setFixedSize(120, 80);
    QVERIFY(image->picture().isNull());
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(10, 36, 106));
    // Succeeds only if the row can be edited; like typing, it puts the dataset into edit state.
    QVERIFY(image->setPicture(logo));
    QCOMPARE(c.ds.state(), DataSetState::Edit);
    const QByteArray stored = c.value("FOTO").toByteArray();
    // The image was handed over as bare pixels, and the field holds it encoded as PNG, recognised
    // by its first bytes.
    QVERIFY(stored.startsWith("\x89PNG"));
    QCOMPARE(image->picture().size(), QSize(40, 20));

    // Drawn centred as it is; stretched keeping its proportions.
    const QRect area = image->contentsRect();
    QCOMPARE(image->pictureRect().size(), QSize(40, 20));
    QCOMPARE(image->pictureRect().center(), area.center());
    image->setStretch(true);
    image->setProportional(true);
    // The picture is twice as wide as high. In a 120 by 80 control the width runs out first, so
    // the picture fills it and takes half of it as height.
    QCOMPARE(image->pictureRect().width(), area.width());
    QCOMPARE(image->pictureRect().height(), area.width() / 2);
    const QImage drawn = image->grab().toImage();
    // The centre lies inside the picture, so it must show the fill colour there, and this checks
    // the drawing and not only the computed rectangle.
    QCOMPARE(drawn.pixelColor(area.center()), QColor(10, 36, 106));

    // The cursor moves: the picture follows; Delete clears the field.
    c.ds.post();
    // The new row has no picture yet, so the control must drop the one it was showing; cancel
    // leads back to the posted row.
    c.ds.append();
    QVERIFY(image->picture().isNull());
    c.ds.cancel();
    QCOMPARE(image->picture().size(), QSize(40, 20));
    // Delete reaches the control only while it has the focus.
    image->setFocus();
    QTest::keyClick(image, Qt::Key_Delete);
    QVERIFY(c.value("FOTO").isNull());
    QVERIFY(image->picture().isNull());
}

// The controls are widgets, so the test needs a full QApplication.
QTEST_MAIN(TestDataControls)
#include "tst_ui_datacontrols.moc"
