// The record-maintenance controller over the states table, on the module's
// connection: add, change in the detail window, delete, and what reaches
// the database.

#include "TestDatabase.h"

#include "connection/TGlobal_Library.h"
#include "framework/TCF_DetailGrid7.h"
#include "framework/TztDataControl.h"
#include "host/TelemarketingExports.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Provider.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateFlags.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace platform::data;
using platform::ui::DBEdit;
using platform::ui::GridView;
using platform::ui::SpeedButton;
using testsupport::TestDatabase;

namespace {

// The controller builds the detail window through a function that gets just a parent, so the data
// source reaches it by this pointer. The Window constructor sets it, and DetalheEstado reads it
// while being constructed.
DataSource *g_detailSource = nullptr;

// The detail window of one state: its name in a data-bound edit box.
class DetalheEstado : public TCF_DetailGrid7
{
public:
    explicit DetalheEstado(QWidget *parent) : TCF_DetailGrid7(parent)
    {
        setObjectName(QStringLiteral("DetalheEstado"));
        auto *layout = new QVBoxLayout(clientArea());
        edtUF->setObjectName(QStringLiteral("edtUF"));
        edtUF->setDataSource(g_detailSource);
        edtUF->setDataField(QStringLiteral("UF"));
        edtNome->setObjectName(QStringLiteral("edtNome"));
        edtNome->setDataSource(g_detailSource);
        edtNome->setDataField(QStringLiteral("NOME"));
        layout->addWidget(edtUF);
        layout->addWidget(edtNome);
    }
    // These initialisers run after the base constructor and before the constructor's body, which
    // can therefore use both boxes. Adding them to the layout then moves them from this window to
    // its client area.
    DBEdit *edtUF = new DBEdit(this);
    DBEdit *edtNome = new DBEdit(this);
};

// A window with the states in a grid, the three buttons and the controller.
struct Window
{
    // The order of these members matters. The data objects are linked by address, and destruction
    // runs in reverse: the window and the controls it owns go first, while the model, the data set
    // and the query still exist. The connection is the module's own, so init() must have run
    // before a Window is made.
    Query query{&DBXConnection()};
    Provider provider{&query};
    ClientDataSet CDS_Estado;
    DataSource DS_Estado{&CDS_Estado};
    DataSetModel model{&DS_Estado};
    QWidget window;
    SpeedButton *b_adiciona = new SpeedButton(QStringLiteral("b_adiciona"), QStringLiteral("&Adiciona"), {}, {}, &window);
    SpeedButton *B_Altera = new SpeedButton(QStringLiteral("B_Altera"), QStringLiteral("A&ltera"), {}, {}, &window);
    SpeedButton *b_exclui = new SpeedButton(QStringLiteral("b_exclui"), QStringLiteral("&Exclui"), {}, {}, &window);
    GridView *grid = new GridView(&window);
    TztDataControl *control = new TztDataControl(&window);
    int ownClicks = 0;

    Window()
    {
        query.setSql(QStringLiteral("SELECT UF, NOME, CODIGO_IBGE FROM ZENTA_MAT.ESTADO ORDER BY UF"));
        provider.setUpdateMode(UpdateMode::WhereKeyOnly);
        provider.setUpdateTableName(QStringLiteral("ZENTA_MAT.ESTADO"));
        CDS_Estado.setObjectName(QStringLiteral("CDS_Estado"));
        CDS_Estado.setProvider(&provider);
        CDS_Estado.open();
        // WhereKeyOnly makes an update find its row by the key fields alone, and this marks UF as
        // that key, after open() has loaded the data set.
        SetFlagKey(CDS_Estado, {QStringLiteral("UF")});
        g_detailSource = &DS_Estado;

        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{b_adiciona, B_Altera, b_exclui, grid})
            layout->addWidget(w);
        grid->setModel(&model);
        grid->addColumn(QStringLiteral("UF"), QStringLiteral("UF"));
        grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"));
        model.bindSelection(grid->sourceSelectionModel());

        control->setObjectName(QStringLiteral("ztDataControlEstado"));
        control->setMainTable(&CDS_Estado);
        // Runs when the controller needs the detail window, not at once; until then formDetail()
        // is null, which editOnAnEmptyDataSetDoesNothing() checks. The first tab field is set here
        // because the box does not exist earlier.
        control->setFormDetail([this](QWidget *parent) -> QDialog * {
            auto *detail = new DetalheEstado(parent);
            control->setFirstTabField(detail->edtNome);
            return detail;
        });
        window.show();
    }

    QStringList gridStates() const
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, 0).data().toString();
        return out;
    }
    void go(const QString &uf) { QVERIFY(CDS_Estado.locate(QStringLiteral("UF"), uf)); }
};

} // namespace

class TestDataControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void postInsertOnAnUnchangedRowOnlyAppends();
    void closingTheDetailWindow_data();
    void closingTheDetailWindow();
    void insertInTheDetailWindow();
    void refusedSaveKeepsTheWindowOpen();
    void editOnAnEmptyDataSetDoesNothing();
    void deleteInTheDatabase_data();
    void deleteInTheDatabase();

private:
    // Asks the database and not the cache, so it shows what was really written. The result is one
    // string in the order of the state code, such as MG=Minas Gerais,RJ=Rio de Janeiro, which a
    // test compares whole.
    QString states() const
    {
        return m_db->scalar(QStringLiteral("SELECT string_agg(uf || '=' || nome, ',' ORDER BY uf) FROM zenta_mat.estado"))
            .toString();
    }

    std::unique_ptr<TestDatabase> m_db;
    QStringList m_messages;
    // Answers for the coming message boxes, taken from the front; when the list is empty a box
    // gets Ok.
    QList<QMessageBox::StandardButton> m_answers;
};

void TestDataControl::init()
{
    m_db = std::make_unique<TestDatabase>();
    // SP has a city that refers to it while MG and RJ have none, so deleting SP breaks the foreign
    // key and deleting RJ does not. CODIGO_IBGE is left out, and the delete test uses that to tell
    // whether a pending change was written.
    m_db->exec(QStringLiteral(
        "INSERT INTO zenta_mat.estado (uf, nome) VALUES ('MG', 'Minas Gerais'), ('RJ', 'Rio de Janeiro'),"
        " ('SP', 'São Paulo');"
        "INSERT INTO zenta_fin.cidade (codigo_cidade, descricao, uf) VALUES (3550308, 'SÃO PAULO', 'SP')"));
    const testsupport::Login login = m_db->createLogin();
    const QByteArray parameters = m_db->hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    m_messages.clear();
    m_answers.clear();
    // Takes the place of the real message boxes, which would wait for a user. The texts are kept
    // in the order in which they were requested.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &request) {
        m_messages << request.text;
        return m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
    });
}

void TestDataControl::cleanup()
{
    // The handlers go first because they refer to the test's own data. The module is shut down
    // while its database still exists, and the database object is released last.
    platform::ui::setModalObserver({});
    platform::ui::setMessageHandler({});
    LibExit();
    m_db.reset();
}

void TestDataControl::postInsertOnAnUnchangedRowOnlyAppends()
{
    Window w;
    w.control->setButtonPostInsert(w.b_adiciona, [&w] { ++w.ownClicks; });
    QTest::mouseClick(w.b_adiciona, Qt::LeftButton);
    QCOMPARE(w.CDS_Estado.state(), DataSetState::Insert);
    // Three states are loaded, so one click makes 4 rows. The second click finds nothing entered
    // and stays at 4, yet the button's own handler runs both times.
    QCOMPARE(w.grid->model()->rowCount(), 4);
    // Again on the untouched new row: still one new row, nothing written.
    QTest::mouseClick(w.b_adiciona, Qt::LeftButton);
    QCOMPARE(w.CDS_Estado.state(), DataSetState::Insert);
    QCOMPARE(w.grid->model()->rowCount(), 4);
    QCOMPARE(w.ownClicks, 2);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(states(), QStringLiteral("MG=Minas Gerais,RJ=Rio de Janeiro,SP=São Paulo"));
    // A filled row is written, and the next one appended.
    w.CDS_Estado.fieldByName(QStringLiteral("UF")).setValue(QStringLiteral("BA"));
    w.CDS_Estado.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Bahia"));
    QTest::mouseClick(w.b_adiciona, Qt::LeftButton);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(states(), QStringLiteral("BA=Bahia,MG=Minas Gerais,RJ=Rio de Janeiro,SP=São Paulo"));
    QCOMPARE(w.CDS_Estado.state(), DataSetState::Insert);
    // Five rows are the three loaded, BA and the new empty one. The empty row does not count as a
    // change, and BA stopped being one when it was written, so changeCount() is 0.
    QCOMPARE(w.grid->model()->rowCount(), 5);
    QCOMPARE(w.CDS_Estado.changeCount(), 0);
}

void TestDataControl::closingTheDetailWindow_data()
{
    QTest::addColumn<QString>("how");                 // close: the title bar; B_Grava: the save button
    QTest::addColumn<QList<int>>("answers");          // to "Deseja gravar os dados alterados ?"
    QTest::addColumn<bool>("openAfterFirstClose");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("cached");
    const QString before = QStringLiteral("MG=Minas Gerais,RJ=Rio de Janeiro,SP=São Paulo");
    const QString after = QStringLiteral("MG=Minas Gerais Novo,RJ=Rio de Janeiro,SP=São Paulo");
    // This row closes the window twice: Cancel refuses the first close, and No answers the second.
    // The other rows need one close at most.
    QTest::newRow("Cancel keeps the window and the changes, then No discards them")
        << "close" << QList<int>{QMessageBox::Cancel, QMessageBox::No} << true << before << "Minas Gerais";
    QTest::newRow("No discards the changes") << "close" << QList<int>{QMessageBox::No} << false << before
                                             << "Minas Gerais";
    QTest::newRow("Yes saves them") << "close" << QList<int>{QMessageBox::Yes} << false << after
                                    << "Minas Gerais Novo";
    QTest::newRow("the save button asks nothing") << "B_Grava" << QList<int>{} << false << after
                                                  << "Minas Gerais Novo";
}

void TestDataControl::closingTheDetailWindow()
{
    QFETCH(QString, how);
    QFETCH(QList<int>, answers);
    QFETCH(bool, openAfterFirstClose);
    QFETCH(QString, database);
    QFETCH(QString, cached);
    Window w;
    w.control->setButtonEdit(w.B_Altera, [&w] { ++w.ownClicks; });
    // The answers must be queued before the click, because the click does not return until the
    // detail window has closed.
    for (int a : answers)
        m_answers << QMessageBox::StandardButton(a);
    w.go(QStringLiteral("MG"));

    bool openAfterClose = false;
    QString typedAfterClose;
    QString focused;
    int shown = 0;
    // Runs inside the mouseClick() below, while the locals captured by reference are alive. The
    // detail window is created by that click, so its save button can be handed to the controller
    // no earlier than here.
    platform::ui::setModalObserver([&](QWidget *window) {
        ++shown;
        auto *detail = dynamic_cast<DetalheEstado *>(window);
        QVERIFY(detail);
        // The controller takes over the detail window's save button.
        w.control->setButtonPost(detail->B_Grava());
        window->activateWindow();
        QVERIFY(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
        // The focus is noted before anything is typed. The UF box comes first in the window, so
        // finding edtNome here shows that the first tab field was used.
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // End clears a selection that the box may have got with the focus, so the typed text is
        // added and does not replace the name: Minas Gerais becomes Minas Gerais Novo.
        QTest::keyClick(detail->edtNome, Qt::Key_End);
        QTest::keyClicks(detail->edtNome, QStringLiteral(" Novo"));
        if (how == u"B_Grava") {
            QTest::mouseClick(detail->B_Grava(), Qt::LeftButton);
            return;
        }
        window->close();
        openAfterClose = window->isVisible();
        // After Cancel the typed text must still be there, so it is read before the second close
        // discards it.
        typedAfterClose = w.CDS_Estado.fieldValue(QStringLiteral("NOME")).toString();
        if (openAfterClose)
            window->close();
    });
    QTest::mouseClick(w.B_Altera, Qt::LeftButton);
    QCOMPARE(shown, 1);
    QCOMPARE(w.ownClicks, 1);
    QCOMPARE(openAfterClose, openAfterFirstClose);
    if (openAfterFirstClose) {
        QCOMPARE(typedAfterClose, QStringLiteral("Minas Gerais Novo"));
    }
    // One message per queued answer: a close asks once, and the save button not at all.
    QCOMPARE(m_messages.size(), answers.size());
    for (const QString &m : std::as_const(m_messages))
        QCOMPARE(m, QStringLiteral("Deseja gravar os dados alterados ?"));
    QVERIFY(!w.control->formDetail()->isVisible());
    // Saving and discarding both end in Browse with no change pending; they differ in the name
    // left in the cache and in the table.
    QCOMPARE(w.CDS_Estado.state(), DataSetState::Browse);
    QCOMPARE(w.CDS_Estado.fieldValue(QStringLiteral("NOME")).toString(), cached);
    QCOMPARE(states(), database);
    QCOMPARE(w.CDS_Estado.changeCount(), 0);
    QCOMPARE(focused, QStringLiteral("edtNome")); // FirstTabField
}

void TestDataControl::insertInTheDetailWindow()
{
    Window w;
    QStringList order;
    // The click runs the button's own handler first and then opens the detail window, with the
    // data set already in Insert. The handler given to setButtonPost() comes last, which makes
    // own, detail, save.
    w.control->setButtonInsert(w.b_adiciona, [&] { order << QStringLiteral("own"); });
    QString stateWhenShown;
    platform::ui::setModalObserver([&](QWidget *window) {
        auto *detail = dynamic_cast<DetalheEstado *>(window);
        QVERIFY(detail);
        order << QStringLiteral("detail");
        stateWhenShown = w.CDS_Estado.state() == DataSetState::Insert ? QStringLiteral("insert") : QStringLiteral("other");
        w.control->setButtonPost(detail->B_Grava(), [&] { order << QStringLiteral("save"); });
        QTest::keyClicks(detail->edtUF, QStringLiteral("BA"));
        QTest::keyClicks(detail->edtNome, QStringLiteral("Bahia"));
        QTest::mouseClick(detail->B_Grava(), Qt::LeftButton);
    });
    QTest::mouseClick(w.b_adiciona, Qt::LeftButton);
    QCOMPARE(order, (QStringList{"own", "detail", "save"}));
    QCOMPARE(stateWhenShown, QStringLiteral("insert"));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(states(), QStringLiteral("BA=Bahia,MG=Minas Gerais,RJ=Rio de Janeiro,SP=São Paulo"));
    // BA stands last although the query sorts by UF: the new row is appended to the cache, and
    // saving does not load the rows again.
    QCOMPARE(w.gridStates(), (QStringList{"MG", "RJ", "SP", "BA"}));
    QVERIFY(!w.control->formDetail()->isVisible());
}

void TestDataControl::refusedSaveKeepsTheWindowOpen()
{
    Window w;
    w.control->setButtonEdit(w.B_Altera);
    w.go(QStringLiteral("RJ"));
    bool openAfterSave = false;
    platform::ui::setModalObserver([&](QWidget *window) {
        auto *detail = dynamic_cast<DetalheEstado *>(window);
        QVERIFY(detail);
        w.control->setButtonPost(detail->B_Grava());
        // The table requires a name.
        detail->edtNome->setFocus();
        detail->edtNome->selectAll();
        QTest::keyClick(detail->edtNome, Qt::Key_Delete);
        QTest::mouseClick(detail->B_Grava(), Qt::LeftButton);
        openAfterSave = window->isVisible();
        window->close();
    });
    QTest::mouseClick(w.B_Altera, Qt::LeftButton);
    QVERIFY(openAfterSave);
    // The database's error is the one message. Closing the window afterwards asks nothing, as the
    // row was already posted to the cache and is no longer being edited.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(QStringLiteral("nome")), qPrintable(m_messages.first()));
    // The row stays in the cache as posted, its change pending.
    QCOMPARE(w.CDS_Estado.changeCount(), 1);
    QCOMPARE(w.CDS_Estado.fieldByName(QStringLiteral("NOME")).asString(), QString());
    QCOMPARE(states(), QStringLiteral("MG=Minas Gerais,RJ=Rio de Janeiro,SP=São Paulo"));
    // A refused write must end its transaction too, or the next write on the module's connection
    // would start inside the failed one.
    QVERIFY(!DBXConnection().inTransaction());
}

void TestDataControl::editOnAnEmptyDataSetDoesNothing()
{
    Window w;
    w.control->setButtonEdit(w.B_Altera);
    // No state has the code XX, so the filter leaves no row to edit. The observer below closes the
    // window if one does appear, so that a failure is reported and does not block the test.
    w.CDS_Estado.setFilter(QStringLiteral("UF = 'XX'"));
    w.CDS_Estado.setFiltered(true);
    int shown = 0;
    platform::ui::setModalObserver([&](QWidget *window) {
        ++shown;
        window->close();
    });
    QTest::mouseClick(w.B_Altera, Qt::LeftButton);
    QCOMPARE(shown, 0);
    QVERIFY(!w.control->formDetail());
}

void TestDataControl::deleteInTheDatabase_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("error");   // shown after the confirmation; empty when none
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QString>("database");
    const QString all = QStringLiteral("MG=Minas Gerais,RJ=Rio de Janeiro,SP=São Paulo");
    QTest::newRow("refused by a city of the state: rolled back, the row is back")
        << "SP" << int(QMessageBox::Yes) << "cidade_uf_fk" << QStringList{"MG", "RJ", "SP"} << all;
    QTest::newRow("deleted") << "RJ" << int(QMessageBox::Yes) << "" << QStringList{"MG", "SP"}
                             << "MG=Minas Gerais,SP=São Paulo";
    QTest::newRow("declined") << "RJ" << int(QMessageBox::No) << "" << QStringList{"MG", "RJ", "SP"} << all;
}

void TestDataControl::deleteInTheDatabase()
{
    QFETCH(QString, uf);
    QFETCH(int, answer);
    QFETCH(QString, error);
    QFETCH(QStringList, grid);
    QFETCH(QString, database);
    Window w;
    w.control->setButtonDelete(w.b_exclui, [&w] { ++w.ownClicks; });
    // Another change pending in the cache goes with the refused delete.
    w.go(QStringLiteral("MG"));
    // post() puts the code 31 in the cache without writing it to the table, so one change is
    // pending when the deletion starts.
    w.CDS_Estado.edit();
    w.CDS_Estado.fieldByName(QStringLiteral("CODIGO_IBGE")).setValue(31);
    w.CDS_Estado.post();
    w.go(uf);
    // One answer is queued, for the confirmation; the error box of the refused case gets the
    // default Ok.
    m_answers << QMessageBox::StandardButton(answer);
    QTest::mouseClick(w.b_exclui, Qt::LeftButton);

    QCOMPARE(m_messages.value(0), QStringLiteral("Deseja excluir registro?"));
    QCOMPARE(m_messages.size(), error.isEmpty() ? 1 : 2);
    if (!error.isEmpty())
        QVERIFY2(m_messages.value(1).contains(error), qPrintable(m_messages.value(1)));
    // The button's own logic runs after the deletion, also when the operator
    // declined it, but not after the database refused it.
    QCOMPARE(w.ownClicks, error.isEmpty() ? 1 : 0);
    QCOMPARE(w.gridStates(), grid);
    QCOMPARE(states(), database);
    QVERIFY(!DBXConnection().inTransaction());
    // Read from the table, where the code was null at the start, so a 31 can come from nowhere but
    // the pending change.
    const QVariant ibge = m_db->scalar(QStringLiteral("SELECT codigo_ibge FROM zenta_mat.estado WHERE uf = 'MG'"));
    if (answer == QMessageBox::Yes && error.isEmpty()) {
        QCOMPARE(ibge.toInt(), 31); // applied together with the delete
    } else if (!error.isEmpty()) {
        QVERIFY(ibge.isNull()); // rolled back, and dropped from the cache
        QCOMPARE(w.CDS_Estado.changeCount(), 0);
    } else {
        QCOMPARE(w.CDS_Estado.changeCount(), 1); // declined: still pending
    }
}

QTEST_MAIN(TestDataControl)
#include "tst_datacontrol.moc"
