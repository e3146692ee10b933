// The lookup button and its dialog over the cities of a state, on the
// module's connection: checking a typed code when the edit box is left,
// choosing in the dialog, searching in memory and in the database.

#include "TestDatabase.h"

#include "connection/TGlobal_Library.h"
#include "framework/Gallery.h"
#include "framework/TCF_Single_Form7.h"
#include "framework/TF_PesquisaGlobal_zt.h"
#include "framework/TztPesquisa.h"
#include "host/TelemarketingExports.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/BandedHeader.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using testsupport::TestDatabase;

namespace {

// The quoted aliases are what the tests meet later as captions in the dialog. The statement has no
// ORDER BY, so row order is left to the database, and tests that compare several of its rows sort
// them first or read the order at run time. PostgreSQL's ctid, cast to text, fills the ROWID
// column.
const char *const kStatement =
    "SELECT C.CODIGO_CIDADE \"Código\", C.DESCRICAO \"Cidade\", C.UF \"UF\", C.ctid::text \"ROWID\"\n"
    "  FROM ZENTA_FIN.CIDADE C\n"
    " WHERE C.UF = :UF";

// A window with a code box, its lookup button, the description label and
// one more box to move to.
struct Window
{
    // Must stay the first member: the widgets below take its address as parent in their
    // initialisers, and it owns and deletes them, so the raw pointers need no cleanup.
    QWidget window;
    QLineEdit *edtCidade = new QLineEdit(&window);
    TztPesquisa *ztPesquisa1 = new TztPesquisa(&window);
    QLabel *lblCidade = new QLabel(QStringLiteral("(nenhuma)"), &window);
    QLineEdit *edtOutro = new QLineEdit(&window);
    // Counts the calls of OnParam, which tells whether leaving the box ran the lookup at all: 0
    // for an empty box, 1 for a typed code.
    int params = 0;

    // With packetRecords at -1 the dialog holds all rows and searches in memory; a positive number
    // is the packet size, and searching and sorting are then done by the database. The uf chooses
    // which of the test states the statement sees.
    explicit Window(int packetRecords = -1, const QString &uf = QStringLiteral("ZZ"))
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{edtCidade, ztPesquisa1, lblCidade, edtOutro})
            layout->addWidget(w);
        ztPesquisa1->setObjectName(QStringLiteral("ztPesquisa1"));
        TVarnel *o = ztPesquisa1->VarnelOptions();
        o->setSQL(QString::fromUtf8(kStatement));
        o->setReturn(edtCidade);
        o->setDescription(lblCidade);
        // Columns are counted from one here: 1 is "Código", which goes to the edit box, 2 is
        // "Cidade", which goes to the label. Default 2 makes "Cidade" the column first selected
        // for searching. The grid model in the tests counts from zero.
        o->Result = 1;
        o->ResultDesc = 2;
        o->Default = 2;
        o->PacketRecords = packetRecords;
        o->MsgNotFound = QStringLiteral("Cidade Não Encontrada");
        // Supplies :UF each time the button asks for parameters. The state is captured by value
        // because the constructor's argument is gone by then; params is reached through this, so
        // the button must not outlive the Window.
        ztPesquisa1->OnParam = [this, uf](TztPesquisa &button) {
            ++params;
            button.VarnelOptions()->ParamByName(QStringLiteral("UF")).setAsString(uf);
        };
        // Activation is only requested here and comes later through the event loop, so a test has
        // to wait for the window to be active before it sends keys or checks the focus.
        window.show();
        window.activateWindow();
    }
};

// The dialog comes up over the active window: wait until it is the one
// that takes the keys.
bool activate(QWidget *window)
{
    // Gives false if the window has not become active within qWaitFor's default time-out, so
    // callers wrap it in QVERIFY instead of sending keys to the wrong window.
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// The dialog's parts, found by name.
struct Dialog
{
    // Only borrows the widgets: build it inside the modal observer, while the dialog exists, and
    // copy out what the test needs later. The form is null when the window is of another type.
    explicit Dialog(QWidget *w)
        : form(qobject_cast<TF_PesquisaGlobal_zt *>(w))
        , search(w->findChild<QLineEdit *>(QStringLiteral("Word_Search")))
        , campo(w->findChild<QComboBox *>(QStringLiteral("ComboBox1")))
        , operador(w->findChild<QComboBox *>(QStringLiteral("ComboBox2")))
        , grid(w->findChild<platform::ui::GridView *>(QStringLiteral("cxGrid1")))
    {
    }
    // Counts the rows the grid's model holds now; with packets that is what has been fetched so
    // far, not the size of the whole result.
    int rows() const { return grid->model()->rowCount(); }
    // Texts of one column, counted from zero, in the order the grid shows them; filtered-out rows
    // and packets not yet fetched are absent.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < rows(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }
    void click(const char *name) const
    {
        QTest::mouseClick(form->findChild<QAbstractButton *>(QString::fromLatin1(name)), Qt::LeftButton);
    }

    TF_PesquisaGlobal_zt *form;
    QLineEdit *search;
    QComboBox *campo;
    QComboBox *operador;
    platform::ui::GridView *grid;
};

} // namespace

// The tests share one database and one module connection, opened in initTestCase, while messages
// and handlers are renewed around each test. Most of the work happens in a modal observer: the
// test clicks the button or presses F3, the observer plays the user on the open dialog and stores
// what it saw in locals, and the test compares them once the dialog has closed. A QVERIFY or
// QCOMPARE inside an observer returns only from the observer, not from the test.
class TestLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void leavingTheCodeBox_data();
    void leavingTheCodeBox();
    void cancellingChangesNothing_data();
    void cancellingChangesNothing();
    void dialogOffersTheCaptionsButRowid();
    void searchAsTypedOrOnEnter_data();
    void searchAsTypedOrOnEnter();
    void numberColumnContainingFindsTheNumber_data();
    void numberColumnContainingFindsTheNumber();
    void caseOfTheSearch_data();
    void caseOfTheSearch();
    void codeColumnWithACapitalCaption_data();
    void codeColumnWithACapitalCaption();
    void backslashIsAPlainCharacter_data();
    void backslashIsAPlainCharacter();
    void dataBoundCodeBoxGetsTheField();
    void pagedGridIsSortedByTheDatabase();
    void gridInMemoryFiltersByColumnAndSortsItself();
    void pagedRowsArriveInPackets();
    void enterInAModuleWindowChecksTheCode();
    void typeGoDownAndChoose();
    void brokenStatementShowsTheDatabaseError_data();
    void brokenStatementShowsTheDatabaseError();
    void picturesOfTheDemoCompany();

private:
    // Has to outlive the module's connection to it; see the order in cleanupTestCase.
    std::unique_ptr<TestDatabase> m_db;
    // Texts of the message boxes the module wanted to show during the current test, in order.
    QStringList m_messages;
};

// Runs once before the tests; if a check here fails, Qt Test runs none of them.
void TestLookup::initTestCase()
{
    // The demo company (for the pictures), and three states of our own.
    m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
    // The rows are picked for the searches. In ZZ the codes 312 and 31200 both contain the digits
    // "312", and three names begin with "CAMP"; ZY has one name in mixed case beside capitals; in
    // ZX two names differ only by a backslash. Adding a city to one of these states changes the
    // row counts the tests expect.
    m_db->exec(QStringLiteral(
        "INSERT INTO zenta_mat.estado (uf, nome) VALUES ('ZZ', 'Estado Teste'), ('ZY', 'Outro Estado'),"
        " ('ZX', 'Terceiro Estado');"
        "INSERT INTO zenta_fin.cidade (codigo_cidade, descricao, uf) VALUES (312, 'SANTOS', 'ZZ'),"
        " (3112, 'CAMPINAS', 'ZZ'), (31200, 'CAMPOS DO JORDAO', 'ZZ'), (305, 'CAMPO LIMPO PAULISTA', 'ZZ'),"
        " (307, 'RIO DE JANEIRO', 'ZY'), (308, 'Serra Negra', 'ZY'), (309, 'SERRANA', 'ZY'),"
        " (310, 'BARRA\\MANSA', 'ZX'), (311, 'BARRAMANSA', 'ZX')"));
    const testsupport::Login login = m_db->createLogin();
    const QByteArray parameters = m_db->hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    // An empty error text is the sign that the module connected.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
}

void TestLookup::cleanupTestCase()
{
    // The module lets go of its connection first; only then is the database it was using
    // destroyed.
    LibExit();
    m_db.reset();
}

void TestLookup::init()
{
    m_messages.clear();
    // Takes the place of real message boxes, which would wait for a user; the text is kept and the
    // answer is OK.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &request) {
        m_messages << request.text;
        return QMessageBox::Ok;
    });
}

void TestLookup::cleanup()
{
    // Runs after a failed test too. The observers capture locals of the test function by
    // reference, so one left installed would touch dead variables when the next test opens a
    // dialog.
    platform::ui::setMessageHandler({});
    platform::ui::setModalObserver({});
}

void TestLookup::leavingTheCodeBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("staysInTheBox");
    QTest::addColumn<int>("params");
    // The label keeps its starting text and OnParam is not called, so an empty box causes no
    // query.
    QTest::newRow("empty: nothing is checked") << "" << "(nenhuma)" << QStringList{} << false << 0;
    QTest::newRow("existing code") << "3112" << "CAMPINAS" << QStringList{} << false << 1;
    // The code is compared as a number, so "0312" finds 312; the box still keeps the text as
    // typed.
    QTest::newRow("code with a leading zero") << "0312" << "SANTOS" << QStringList{} << false << 1;
    // City 307 exists, but in ZY, while the window asks for ZZ: the statement's own condition also
    // applies to the check of a typed code.
    QTest::newRow("code of another state") << "307" << "Cidade Não Encontrada" << QStringList{"Cidade Não Encontrada"}
                                           << true << 1;
    // Quotes and SQL words in the box must end as an ordinary "not found", neither matching a row
    // nor raising a database error.
    QTest::newRow("not a number") << "312' OR '1'='1" << "Cidade Não Encontrada"
                                  << QStringList{"Cidade Não Encontrada"} << true << 1;
}

void TestLookup::leavingTheCodeBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, label);
    QFETCH(QStringList, messages);
    QFETCH(bool, staysInTheBox);
    QFETCH(int, params);
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.edtCidade->setFocus();
    QTest::keyClicks(w.edtCidade, typed);
    QTest::keyClick(w.edtCidade, Qt::Key_Tab);
    // Label and messages are compared straight after Tab because the check runs while the key is
    // handled. The focus may settle later, so it is polled with QTRY_COMPARE.
    QCOMPARE(w.lblCidade->text(), label);
    QCOMPARE(m_messages, messages);
    // When the code is good, Tab goes from the code box directly to edtOutro, passing over the
    // lookup button; when it is not, the focus comes back to the code box.
    QTRY_COMPARE(QApplication::focusWidget(), staysInTheBox ? w.edtCidade : w.edtOutro);
    QCOMPARE(w.edtCidade->text(), typed);
    QCOMPARE(w.params, params);
}

void TestLookup::cancellingChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << "B_Cancela";
    QTest::newRow("escape after a search") << "escape";
}

void TestLookup::cancellingChangesNothing()
{
    QFETCH(QString, how);
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.edtCidade->setText(QStringLiteral("312"));
    w.lblCidade->setText(QStringLiteral("SANTOS"));
    w.edtCidade->setFocus();
    int shown = 0;
    // Called with the dialog while it is open. The key press that opens it returns only after the
    // dialog has closed, so the checks below it see the final state.
    platform::ui::setModalObserver([&](QWidget *window) {
        ++shown;
        QVERIFY(activate(window));
        Dialog dlg(window);
        QVERIFY(dlg.form);
        if (how == u"escape") {
            // Leaves CAMPINAS as the single row, so there is a row ready to be taken when Escape
            // is pressed; the old code 312 has to survive all the same.
            QTest::keyClicks(dlg.search, QStringLiteral("campinas"));
            QCOMPARE(dlg.rows(), 1);
            QTest::keyClick(dlg.search, Qt::Key_Escape);
        } else {
            dlg.click("B_Cancela");
        }
    });
    // F3 in the code box opens the dialog.
    QTest::keyClick(w.edtCidade, Qt::Key_F3);
    // Proves that the dialog really came up; without it the unchanged box and label would pass
    // even if F3 did nothing.
    QCOMPARE(shown, 1);
    QCOMPARE(w.edtCidade->text(), QStringLiteral("312"));
    QCOMPARE(w.lblCidade->text(), QStringLiteral("SANTOS"));
    QVERIFY(m_messages.isEmpty());
}

void TestLookup::dialogOffersTheCaptionsButRowid()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QStringList offered, operators, headers;
    QString selected, selectedOperator;
    QString focused;
    platform::ui::setModalObserver([&](QWidget *window) {
        QVERIFY(activate(window));
        Dialog dlg(window);
        for (int i = 0; i < dlg.campo->count(); ++i)
            offered << dlg.campo->itemText(i);
        for (int i = 0; i < dlg.operador->count(); ++i)
            operators << dlg.operador->itemText(i);
        for (int c = 0; c < dlg.grid->model()->columnCount(); ++c)
            headers << dlg.grid->model()->headerData(c, Qt::Horizontal).toString();
        selected = dlg.campo->currentText();
        selectedOperator = dlg.operador->currentText();
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // Pick the second row with the keyboard and confirm with Enter.
        dlg.grid->setFocus();
        QTest::keyClick(dlg.grid, Qt::Key_Down);
        QTest::keyClick(dlg.grid, Qt::Key_Return);
    });
    // The window's own click handler runs after the code was put in place.
    QString codeInOwnHandler = QStringLiteral("(not run)");
    QObject::connect(w.ztPesquisa1, &QAbstractButton::clicked, &w.window,
                     [&] { codeInOwnHandler = w.edtCidade->text(); });
    QTest::mouseClick(w.ztPesquisa1, Qt::LeftButton);
    // If the handler had not run, its variable would still hold "(not run)", which no code equals,
    // so this checks both that it ran and that it ran late enough.
    QCOMPARE(codeInOwnHandler, w.edtCidade->text());
    QCOMPARE(offered, (QStringList{"Código", "Cidade", "UF"}));
    // ROWID stays a column of the grid's model; it is only left out of the list of columns to
    // search in.
    QCOMPARE(headers, (QStringList{"Código", "Cidade", "UF", "ROWID"}));
    QCOMPARE(operators, (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
    QCOMPARE(selected, QStringLiteral("Cidade"));
    QCOMPARE(selectedOperator, QStringLiteral("Contendo"));
    QCOMPARE(focused, QStringLiteral("Word_Search"));
    // The rows of the state, as the statement orders them (none): one of them chosen.
    QVERIFY(!w.edtCidade->text().isEmpty());
    // Which city is second depends on the database, so its name is asked for by the code chosen
    // instead of being written here.
    const QString chosen = m_db->scalar(QStringLiteral("SELECT descricao FROM zenta_fin.cidade WHERE codigo_cidade = ")
                                        + w.edtCidade->text()).toString();
    QCOMPARE(w.lblCidade->text(), chosen);
    // Asks the window for its own focus widget, which does not depend on the window being the
    // active one again after the dialog closes.
    QCOMPARE(w.window.focusWidget(), w.edtCidade);
}

void TestLookup::searchAsTypedOrOnEnter_data()
{
    QTest::addColumn<int>("packetRecords");
    QTest::addColumn<QList<int>>("rowsPerKey"); // after each key of "campos"
    QTest::addColumn<int>("rowsAfterEnter");
    // In memory the rows shrink with the typing: "c", "ca", "cam" and "camp" leave CAMPINAS,
    // CAMPOS DO JORDAO and CAMPO LIMPO PAULISTA, "campo" drops CAMPINAS, and "campos" leaves one.
    QTest::newRow("all rows in memory") << -1 << QList<int>{3, 3, 3, 3, 2, 1} << 1;
    // A packet of 50 holds the four cities of ZZ at once, and typing does not touch them; the
    // search goes to the database on Enter.
    QTest::newRow("search in the database") << 50 << QList<int>{4, 4, 4, 4, 4, 4} << 1;
}

void TestLookup::searchAsTypedOrOnEnter()
{
    QFETCH(int, packetRecords);
    QFETCH(QList<int>, rowsPerKey);
    QFETCH(int, rowsAfterEnter);
    Window w(packetRecords);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QList<int> seen;
    int afterEnter = -1;
    QString statement;
    QString focusAfterEnter;
    platform::ui::setModalObserver([&](QWidget *window) {
        QVERIFY(activate(window));
        Dialog dlg(window);
        const auto *localizar = window->findChild<QAbstractButton *>(QStringLiteral("B_Localiza"));
        // The search button is off while the search box is empty and comes on once something is
        // typed.
        QVERIFY(!localizar->isEnabled());
        // Typed key by key, since keyClicks would give only the count after the last letter.
        for (const QChar c : QStringLiteral("campos")) {
            QTest::keyClick(dlg.search, c.toLatin1());
            seen << dlg.rows();
        }
        QVERIFY(localizar->isEnabled());
        QTest::keyClick(dlg.search, Qt::Key_Return);
        afterEnter = dlg.rows();
        focusAfterEnter = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // Read before B_OK, while the form is still there.
        statement = dlg.form->commandText();
        dlg.click("B_OK");
    });
    QTest::mouseClick(w.ztPesquisa1, Qt::LeftButton);
    QCOMPARE(seen, rowsPerKey);
    QCOMPARE(afterEnter, rowsAfterEnter);
    QCOMPARE(focusAfterEnter, QStringLiteral("cxGrid1"));
    // The typed text never becomes part of the statement.
    QVERIFY2(!statement.contains(QStringLiteral("CAMPOS"), Qt::CaseInsensitive), qPrintable(statement));
    QCOMPARE(w.edtCidade->text(), QStringLiteral("31200"));
    QCOMPARE(w.lblCidade->text(), QStringLiteral("CAMPOS DO JORDAO"));
}

void TestLookup::numberColumnContainingFindsTheNumber_data()
{
    QTest::addColumn<int>("packetRecords");
    QTest::addColumn<QString>("operatorText");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    // On a number column Contendo compares the whole number: matched as text, "312" would bring
    // 31200 as well.
    QTest::newRow("in memory, Contendo") << -1 << "Contendo" << "312" << QStringList{"312"};
    QTest::newRow("in the database, Contendo") << 50 << "Contendo" << "312" << QStringList{"312"};
    // The four codes of ZZ begin with the digit 3, yet nothing is found: Iniciado also compares
    // whole numbers here, and no city has code 3.
    QTest::newRow("in memory, Iniciado") << -1 << "Iniciado" << "3" << QStringList{};
    QTest::newRow("in memory, >=") << -1 << ">=" << "1000" << QStringList{"3112", "31200"};
    QTest::newRow("in the database, <") << 50 << "<" << "1000" << QStringList{"305", "312"};
    // Text that is not a number matches no row on a number column.
    QTest::newRow("in the database, not a number") << 50 << "Contendo" << "1'2" << QStringList{};
}

void TestLookup::numberColumnContainingFindsTheNumber()
{
    QFETCH(int, packetRecords);
    QFETCH(QString, operatorText);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    Window w(packetRecords);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QStringList found;
    platform::ui::setModalObserver([&](QWidget *window) {
        QVERIFY(activate(window));
        Dialog dlg(window);
        // The dialog starts on "Cidade" and "Contendo", so column and operator are set before
        // typing for the search to use them.
        dlg.campo->setCurrentIndex(dlg.campo->findText(QStringLiteral("Código")));
        dlg.operador->setCurrentIndex(dlg.operador->findText(operatorText));
        QTest::keyClicks(dlg.search, typed);
        // F3 inside the dialog runs the search, which the rows in the database need; in the
        // calling window the same key opens the dialog.
        QTest::keyClick(dlg.form, Qt::Key_F3);
        found = dlg.column(0);
        // Sorted as text because the row order is not fixed; the expected lists are written in
        // that order, "3112" before "31200".
        found.sort();
        dlg.click("B_Cancela");
    });
    QTest::mouseClick(w.ztPesquisa1, Qt::LeftButton);
    QCOMPARE(found, codes);
}

void TestLookup::caseOfTheSearch_data()
{
    QTest::addColumn<int>("packetRecords");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("cities");
    // Both ways of searching must agree on case, so the same four cases run against memory and
    // against the database.
    for (int packets : {-1, 50}) {
        const char *mode = packets == -1 ? "in memory" : "in the database";
        QTest::addRow("%s, Maiúsculas: any case", mode)
            << packets << "RadioMaiuscula" << "serra" << QStringList{"SERRANA", "Serra Negra"};
        // Expected names are in QString order, where capitals sort before small letters: "SERRANA"
        // before "Serra Negra".
        QTest::addRow("%s, Minúsculas: any case", mode)
            << packets << "RadioMinuscula" << "SERRA" << QStringList{"SERRANA", "Serra Negra"};
        QTest::addRow("%s, Idêntico: as typed", mode) << packets << "RadioIdentico" << "Serra" << QStringList{"Serra Negra"};
        QTest::addRow("%s, Idêntico: upper case", mode) << packets << "RadioIdentico" << "SERRA" << QStringList{"SERRANA"};
    }
}

void TestLookup::caseOfTheSearch()
{
    QFETCH(int, packetRecords);
    QFETCH(QString, radio);
    QFETCH(QString, typed);
    QFETCH(QStringList, cities);
    Window w(packetRecords, QStringLiteral("ZY"));
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QStringList found;
    QString footer;
    platform::ui::setModalObserver([&](QWidget *window) {
        QVERIFY(activate(window));
        Dialog dlg(window);
        auto *button = window->findChild<QRadioButton *>(radio);
        // Clicks near the left edge, on the radio's indicator: a QRadioButton reacts only over its
        // indicator and text, and the middle of a wide one may lie outside both.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        QVERIFY(button->isChecked());
        QTest::keyClicks(dlg.search, typed);
        QTest::keyClick(dlg.search, Qt::Key_Return);
        found = dlg.column(1);
        found.sort();
        // The footer under the first column shows the number of rows, and it has to follow the
        // search rather than keep the count of the whole state.
        footer = dlg.grid->footerText(dlg.grid->columnAt(0)->fieldName());
        dlg.click("B_Cancela");
    });
    QTest::mouseClick(w.ztPesquisa1, Qt::LeftButton);
    QCOMPARE(found, cities);
    QCOMPARE(footer, QString::number(cities.size()));
}

void TestLookup::codeColumnWithACapitalCaption_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("existing state") << "ZY" << "Outro Estado" << QStringList{};
    QTest::newRow("unknown state") << "XX" << "Estado Não Encontrado" << QStringList{"Estado Não Encontrado"};
}

void TestLookup::codeColumnWithACapitalCaption()
{
    // The code column is a quoted alias in capitals: on PostgreSQL it is
    // named UF exactly, not uf.
    QFETCH(QString, typed);
    QFETCH(QString, label);
    QFETCH(QStringList, messages);
    Window w;
    TVarnel *o = w.ztPesquisa1->VarnelOptions();
    o->setSQL(QStringList{QStringLiteral("SELECT E.UF \"UF\", E.NOME \"Estado\" FROM ZENTA_MAT.ESTADO E")});
    o->MsgNotFound = QStringLiteral("Estado Não Encontrado");
    // This statement has no :UF, so there is no parameter for the handler of Window to fill.
    w.ztPesquisa1->OnParam = nullptr;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.edtCidade->setFocus();
    QTest::keyClicks(w.edtCidade, typed);
    QTest::keyClick(w.edtCidade, Qt::Key_Tab);
    QCOMPARE(m_messages, messages);
    QCOMPARE(w.lblCidade->text(), label);
}

void TestLookup::backslashIsAPlainCharacter_data()
{
    QTest::addColumn<int>("packetRecords");
    QTest::newRow("in memory") << -1;
    QTest::newRow("in the database") << 50;
}

void TestLookup::backslashIsAPlainCharacter()
{
    // As on Oracle, a backslash in the search text is the character itself.
    QFETCH(int, packetRecords);
    Window w(packetRecords, QStringLiteral("ZX"));
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QStringList found;
    platform::ui::setModalObserver([&](QWidget *window) {
        QVERIFY(activate(window));
        Dialog dlg(window);
        dlg.operador->setCurrentIndex(2); // Contendo
        // The C++ literal is A, one backslash, M. In a PostgreSQL LIKE pattern the backslash is
        // the default escape, so unescaped it would mean "AM" and find BARRAMANSA instead of
        // BARRA\MANSA.
        QTest::keyClicks(dlg.search, QStringLiteral("A\\M"));
        QTest::keyClick(dlg.search, Qt::Key_Return);
        found = dlg.column(1);
        dlg.click("B_Cancela");
    });
    QTest::mouseClick(w.ztPesquisa1, Qt::LeftButton);
    // The search must not end in a database error about the pattern either.
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(found, QStringList{QStringLiteral("BARRA\\MANSA")});
}

void TestLookup::dataBoundCodeBoxGetsTheField()
{
    // Choosing a city for a customer row being browsed: the row goes into
    // edit state and its field takes the code.
    platform::data::ClientDataSet clientes;
    clientes.createDataSet({{QStringLiteral("NOME"), platform::data::FieldType::String, 30},
                            {QStringLiteral("CODIGO_CIDADE"), platform::data::FieldType::Int32}});
    clientes.append();
    clientes.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("MERCADO"));
    clientes.post();
    clientes.mergeChangeLog();
    // The data set and its source are declared before the Window, so they are destroyed after the
    // edit box bound to them.
    platform::data::DataSource source(&clientes);
    Window w;
    auto *bound = new platform::ui::DBEdit(&w.window);
    bound->setDataSource(&source);
    bound->setDataField(QStringLiteral("CODIGO_CIDADE"));
    // Replaces edtCidade as the target of the code; the label stays the one Window set.
    w.ztPesquisa1->VarnelOptions()->setReturn(bound);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    platform::ui::setModalObserver([&](QWidget *window) {
        QVERIFY(activate(window));
        Dialog dlg(window);
        QTest::keyClicks(dlg.search, QStringLiteral("santos"));
        // A double click on the row chooses it.
        const QRect row = dlg.grid->visualRect(dlg.grid->model()->index(0, 1));
        QTest::mouseClick(dlg.grid->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(dlg.grid->viewport(), Qt::LeftButton, {}, row.center());
        if (window->isVisible())
            dlg.click("B_Cancela"); // not chosen: the checks below fail
    });
    QTest::mouseClick(w.ztPesquisa1, Qt::LeftButton);
    // The test never calls edit itself, so this state shows that the lookup opened the row; the
    // change is still unposted.
    QCOMPARE(clientes.state(), platform::data::DataSetState::Edit);
    QCOMPARE(clientes.fieldValue(QStringLiteral("CODIGO_CIDADE")).toInt(), 312);
    QCOMPARE(bound->text(), QStringLiteral("312"));
    QCOMPARE(w.lblCidade->text(), QStringLiteral("SANTOS"));
}

void TestLookup::pagedGridIsSortedByTheDatabase()
{
    Window w(50);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QStringList before, after;
    QString statement;
    platform::ui::setModalObserver([&](QWidget *window) {
        Dialog dlg(window);
        // Read before the title is clicked, as the set of rows the sorted list must consist of.
        before = dlg.column(1);
        QHeaderView *header = dlg.grid->horizontalHeader();
        QVERIFY(dlg.grid->bandedHeader()->filterButtonRect(1).isEmpty()); // no column filters on paged rows
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        after = dlg.column(1);
        statement = dlg.form->commandText();
        dlg.click("B_Cancela");
    });
    QTest::mouseClick(w.ztPesquisa1, Qt::LeftButton);
    // QString order and the database's collation agree on the names of ZZ, with or without weight
    // given to spaces. A city with accents or small letters could make them differ and break this
    // comparison.
    QStringList sorted = before;
    sorted.sort();
    QCOMPARE(after, sorted);
    // The sort is added at the end of the statement by the column's quoted caption.
    QVERIFY2(statement.endsWith(QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"Cidade\"")), qPrintable(statement));
}

void TestLookup::gridInMemoryFiltersByColumnAndSortsItself()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QStringList offered, afterChoice, afterMoreTyping, descending;
    QString statementBefore, statementAfter;
    platform::ui::setModalObserver([&](QWidget *window) {
        QVERIFY(activate(window));
        Dialog dlg(window);
        // Kept to show at the end that searching, filtering and sorting in memory leave the
        // statement as it was.
        statementBefore = dlg.form->commandText();
        QTest::keyClicks(dlg.search, QStringLiteral("campo"));
        QCOMPARE(dlg.rows(), 2);

        // The code column's list offers the codes the search left.
        auto *header = dlg.grid->bandedHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->filterButtonRect(0).center());
        auto *list = qobject_cast<QListWidget *>(QApplication::activePopupWidget());
        QVERIFY(list);
        // The values start at the fourth entry. The entry at index 0 is used further down to lift
        // the choice.
        for (int i = 3; i < list->count(); ++i)
            offered << list->item(i)->text();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
        afterChoice = dlg.column(0);
        // Typing on does not drop the column's choice.
        QTest::keyClick(dlg.search, Qt::Key_Backspace);
        // The search text is now "camp", which alone would leave three cities; the choice of 305
        // still holds the grid to one.
        afterMoreTyping = dlg.column(0);

        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->filterButtonRect(0).center());
        // Fetched again from the popup now open, as the earlier pointer belonged to the first
        // popup.
        list = qobject_cast<QListWidget *>(QApplication::activePopupWidget());
        QVERIFY(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // Completes "campo" again; two rows instead of one show that the column's choice is gone.
        QTest::keyClicks(dlg.search, QStringLiteral("o"));
        QCOMPARE(dlg.rows(), 2);

        // Two clicks on the code's title: descending, sorted in the grid.
        for (int click = 0; click < 2; ++click)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        descending = dlg.column(0);
        statementAfter = dlg.form->commandText();
        dlg.grid->setFocus();
        // Goes to the first row, 31200 after the descending sort, so Return chooses a known city.
        QTest::keyClick(dlg.grid, Qt::Key_Home);
        QTest::keyClick(dlg.grid, Qt::Key_Return);
    });
    QTest::mouseClick(w.ztPesquisa1, Qt::LeftButton);
    QCOMPARE(offered, (QStringList{"305", "31200"}));
    QCOMPARE(afterChoice, QStringList{"305"});
    QCOMPARE(afterMoreTyping, QStringList{"305"});
    QCOMPARE(descending, (QStringList{"31200", "305"}));
    QCOMPARE(statementAfter, statementBefore);
    QCOMPARE(w.edtCidade->text(), QStringLiteral("31200"));
    QCOMPARE(w.lblCidade->text(), QStringLiteral("CAMPOS DO JORDAO"));
}

void TestLookup::pagedRowsArriveInPackets()
{
    Window w(2);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QList<int> rows;
    int currentAfterFetch = -1;
    QString statement;
    platform::ui::setModalObserver([&](QWidget *window) {
        QVERIFY(activate(window));
        Dialog dlg(window);
        // Two rows, the first packet of the four cities.
        rows << dlg.rows();
        dlg.grid->setFocus();
        QTest::keyClick(dlg.grid, Qt::Key_Down); // the last row read: the next packet comes
        rows << dlg.rows();
        // The fetch must leave the current row at 1, where the Down key put it, and not jump back
        // to the top.
        currentAfterFetch = dlg.grid->currentIndex().row();
        QTest::keyClick(dlg.grid, Qt::Key_End);
        rows << dlg.rows();
        // A search starts again with one packet.
        QTest::keyClicks(dlg.search, QStringLiteral("a"));
        QTest::keyClick(dlg.search, Qt::Key_Return);
        rows << dlg.rows();
        statement = dlg.form->commandText();
        dlg.click("B_Cancela");
    });
    QTest::mouseClick(w.ztPesquisa1, Qt::LeftButton);
    QCOMPARE(rows, (QList<int>{2, 4, 4, 2}));
    QCOMPARE(currentAfterFetch, 1);
    // ROWNUM is Oracle's way of limiting rows and PostgreSQL has no such column, so the packets
    // must not rely on it.
    QVERIFY2(!statement.contains(QStringLiteral("ROWNUM")), qPrintable(statement));
}

void TestLookup::enterInAModuleWindowChecksTheCode()
{
    // In a window of the module Enter moves on like Tab, and so leaves the box.
    TCF_Single_Form7 form;
    // The same parts as in Window, built in the client area of a module form because the form's
    // own key handling is under test.
    auto *layout = new QVBoxLayout(form.clientArea());
    auto *edtCidade = new QLineEdit(form.clientArea());
    auto *ztPesquisa1 = new TztPesquisa(form.clientArea());
    auto *lblCidade = new QLabel(form.clientArea());
    auto *edtOutro = new QLineEdit(form.clientArea());
    for (QWidget *w : std::initializer_list<QWidget *>{edtCidade, ztPesquisa1, lblCidade, edtOutro})
        layout->addWidget(w);
    TVarnel *o = ztPesquisa1->VarnelOptions();
    o->setSQL(QString::fromUtf8(kStatement));
    o->setReturn(edtCidade);
    o->setDescription(lblCidade);
    o->Result = 1;
    o->ResultDesc = 2;
    ztPesquisa1->OnParam = [](TztPesquisa &button) {
        button.VarnelOptions()->ParamByName(QStringLiteral("UF")).setAsString(QStringLiteral("ZZ"));
    };
    form.show();
    QVERIFY(activate(&form));
    edtCidade->setFocus();
    QTest::keyClicks(edtCidade, QStringLiteral("305"));
    QTest::keyClick(edtCidade, Qt::Key_Return);
    QCOMPARE(lblCidade->text(), QStringLiteral("CAMPO LIMPO PAULISTA"));
    // Return has to do both: check the code and move on to the next box.
    QCOMPARE(QApplication::focusWidget(), edtOutro);
    // F3 goes to the lookup, not to the window.
    int shown = 0;
    platform::ui::setModalObserver([&](QWidget *window) {
        ++shown;
        // Closing the window chooses nothing, so the code 305 must still be there afterwards.
        window->close();
    });
    edtCidade->setFocus();
    QTest::keyClick(edtCidade, Qt::Key_F3);
    QCOMPARE(shown, 1);
    QCOMPARE(edtCidade->text(), QStringLiteral("305"));
}

void TestLookup::typeGoDownAndChoose()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QString second;
    platform::ui::setModalObserver([&](QWidget *window) {
        QVERIFY(activate(window));
        Dialog dlg(window);
        QTest::keyClicks(dlg.search, QStringLiteral("campo"));
        QCOMPARE(dlg.rows(), 2);
        // Read here because the order of the two cities is not fixed; value(1) gives an empty
        // string if there is no second row.
        second = dlg.column(1).value(1);
        QTest::keyClick(dlg.search, Qt::Key_Down); // into the grid, on its first row
        QCOMPARE(QApplication::focusWidget(), dlg.grid);
        QCOMPARE(dlg.grid->currentIndex().row(), 0);
        QTest::keyClick(dlg.grid, Qt::Key_Down); // on to the second row
        QCOMPARE(dlg.grid->currentIndex().row(), 1);
        QTest::keyClick(dlg.grid, Qt::Key_Return);
    });
    QTest::mouseClick(w.ztPesquisa1, Qt::LeftButton);
    // Makes sure there was a second row, since an empty text could otherwise match an empty label.
    QVERIFY(second.startsWith(QStringLiteral("CAMPO")));
    QCOMPARE(w.lblCidade->text(), second);
}

void TestLookup::brokenStatementShowsTheDatabaseError_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the button") << "click";
    QTest::newRow("leaving the code box") << "leave";
}

void TestLookup::brokenStatementShowsTheDatabaseError()
{
    QFETCH(QString, how);
    Window w;
    w.ztPesquisa1->VarnelOptions()->setSQL(
        QStringLiteral("SELECT C.CODIGO_SEM_COLUNA \"Código\", C.DESCRICAO \"Cidade\" FROM ZENTA_FIN.CIDADE C WHERE C.UF = :UF"));
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    int shown = 0;
    // No dialog is expected. If one opens it is closed at once, so the test fails on the count
    // instead of waiting for a user.
    platform::ui::setModalObserver([&](QWidget *window) {
        ++shown;
        window->close();
    });
    if (how == u"click") {
        QTest::mouseClick(w.ztPesquisa1, Qt::LeftButton);
    } else {
        w.edtCidade->setFocus();
        // A code that exists in ZZ, so the only thing that can go wrong is the statement.
        QTest::keyClicks(w.edtCidade, QStringLiteral("312"));
        QTest::keyClick(w.edtCidade, Qt::Key_Tab);
    }
    QCOMPARE(shown, 0);
    // Exactly one message: the database error must not be followed by "Cidade Não Encontrada".
    QCOMPARE(m_messages.size(), 1);
    // Compared without case because PostgreSQL folds unquoted names to small letters in its
    // errors.
    QVERIFY2(m_messages.first().contains(QStringLiteral("codigo_sem_coluna"), Qt::CaseInsensitive),
             qPrintable(m_messages.first()));
    QCOMPARE(w.lblCidade->text(), QStringLiteral("(nenhuma)"));
}

void TestLookup::picturesOfTheDemoCompany()
{
    QTemporaryDir temporary;
    // Set GALLERY_DIR to keep the pictures; otherwise they go into a temporary folder that is
    // removed when the test ends.
    const QString dir = qEnvironmentVariableIsSet("GALLERY_DIR") ? qEnvironmentVariable("GALLERY_DIR") : temporary.path();
    renderDataGallery(dir);
    for (const char *file : {"lookup_dialog.png", "data_controls.png", "reconcile_dialog.png"}) {
        const QImage image(QDir(dir).filePath(QLatin1String(file)));
        // A QImage is null when the file is missing or cannot be read as a picture.
        QVERIFY2(!image.isNull(), file);
        QVERIFY2(image.width() >= 300 && image.height() >= 200, file);
    }
    QVERIFY(m_messages.isEmpty());
}

// Creates the QApplication the widgets need and runs the slots. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestLookup)
#include "tst_lookup.moc"
