// The update-conflict dialog on rows the stand-in refuses while a cached
// dataset of states applies its changes through the module's connection.

#include "TestDatabase.h"

#include "connection/TGlobal_Library.h"
#include "framework/TReconcileErrorForm.h"
#include "host/TelemarketingExports.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Provider.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateFlags.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace platform::data;
using testsupport::TestDatabase;

// Applies cached deletions, edits and inserts of state rows to a test database and checks how the
// reconcile dialog reports and settles the refused ones. The dialog is modal and opens inside
// applyUpdates, so each test first installs a modal observer that receives the window and presses
// its buttons; the comparisons follow once the call returns. init fills the database and logs the
// module in before an Estados uses its connection, and cleanup takes these down in reverse. The
// declaration here lets a list of expected grid rows serve as a test column.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// Query -> provider -> cached dataset over the states, keyed by UF.
struct Estados
{
    // The steps follow the data: the provider needs its query, the dataset its provider, and the
    // flags go onto fields that are there once the dataset is open.
    explicit Estados(UpdateMode mode) : query(&DBXConnection()), provider(&query)
    {
        query.setSql(QStringLiteral("SELECT UF, NOME, CODIGO_IBGE FROM ZENTA_MAT.ESTADO ORDER BY UF"));
        provider.setUpdateMode(mode);
        provider.setUpdateTableName(QStringLiteral("ZENTA_MAT.ESTADO"));
        cds.setObjectName(QStringLiteral("CDS_Estado"));
        cds.setProvider(&provider);
        cds.open();
        // Keyed by UF; with WhereAll every column must still match as read.
        SetFlagKey(cds, {QStringLiteral("UF")});
        if (mode == UpdateMode::WhereAll) {
            // Adds the flag with OR so that the key flag just set on UF survives.
            for (Field *f : cds.fields())
                f->setProviderFlags(f->providerFlags() | pfInWhere);
        }
    }
    void go(const char *uf) { QVERIFY(cds.locate(QStringLiteral("UF"), QString::fromLatin1(uf))); }

    Query query;
    Provider provider;
    ClientDataSet cds;
};

// What the dialog showed when it came up.
struct Seen
{
    QString caption;
    QString kind;
    QString message;
    QStringList columns;
    QList<QStringList> rows;
    QStringList actions;
    bool conflictsOnlyEnabled = false;
    bool conflictsOnlyChecked = false;
};

Seen look(QWidget *window)
{
    auto *form = qobject_cast<TReconcileErrorForm *>(window);
    Seen seen;
    // Another kind of window gives an empty Seen, so the later comparisons fail instead of reading
    // from a missing form.
    if (!form)
        return seen;
    seen.caption = form->windowTitle();
    seen.kind = form->findChild<QLabel *>(QStringLiteral("UpdateType"))->text();
    seen.message = form->findChild<QPlainTextEdit *>(QStringLiteral("ErrorMsg"))->toPlainText();
    seen.columns = form->columnCaptions();
    seen.rows = form->rows();
    // findChildren returns hidden radios too, so an action that is not offered must be absent from
    // the dialog, not just invisible, to match the expected list.
    for (QRadioButton *radio : form->findChildren<QRadioButton *>())
        seen.actions << radio->text();
    auto *conflicts = form->findChild<QCheckBox *>(QStringLiteral("ConflictsOnly"));
    seen.conflictsOnlyEnabled = conflicts->isEnabled();
    seen.conflictsOnlyChecked = conflicts->isChecked();
    return seen;
}

void choose(QWidget *window, const QString &action)
{
    for (QRadioButton *radio : window->findChildren<QRadioButton *>()) {
        if (radio->text() == action)
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
    }
}

} // namespace

class TestReconcile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void deletedRow_data();
    void deletedRow();
    void modifiedRowIsCorrectedInTheDialog();
    void cancelStopsApplying();

private:
    std::unique_ptr<TestDatabase> m_db;
    QStringList m_messages;
};

void TestReconcile::init()
{
    m_db = std::make_unique<TestDatabase>();
    // The city refers to SP, so that state alone cannot be deleted; MG and RJ have nothing
    // pointing at them and can go.
    m_db->exec(QStringLiteral(
        "INSERT INTO zenta_mat.estado (uf, nome, codigo_ibge) VALUES ('MG', 'Minas Gerais', 31), "
        "('RJ', 'Rio de Janeiro', 33), ('SP', 'São Paulo', 35);"
        "INSERT INTO zenta_fin.cidade (codigo_cidade, descricao, uf) VALUES (3550308, 'SÃO PAULO', 'SP')"));
    const testsupport::Login login = m_db->createLogin();
    // Kept in a variable because constData points into it and must hold through the next call.
    const QByteArray parameters = m_db->hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    m_messages.clear();
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &request) {
        m_messages << request.text;
        return QMessageBox::Ok;
    });
}

void TestReconcile::cleanup()
{
    // The observer refers to variables of a test that has already returned, so it goes first.
    // LibExit comes before the reset because the module's connection leads to that database.
    platform::ui::setModalObserver({});
    platform::ui::setMessageHandler({});
    LibExit();
    m_db.reset();
}

void TestReconcile::deletedRow_data()
{
    // SQL that plays the other user, run after the rows were read and before the changes are
    // applied.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("table"); // the states in the database afterwards

    // Nobody touched the row: the city that points at it refuses the deletion.
    QTest::newRow("refused by a foreign key, answered with Cancelar")
        << "" << "Cancelar" << QStringList{"Nome do Campo", "Valor Original"}
        << QList<QStringList>{{"UF", "SP"}, {"NOME", "São Paulo"}, {"CODIGO_IBGE", "35"}}
        << QStringList{"Pular", "Cancelar", "Corrigir"} << "MG,SP";
    // Another user renamed the state: the row is not found as it was read,
    // and only the conflicting column is shown.
    QTest::newRow("changed meanwhile, answered with Atualizar")
        << "UPDATE zenta_mat.estado SET nome = 'SAO PAULO' WHERE uf = 'SP'" << "Atualizar"
        << QStringList{"Nome do Campo", "Valor Original", "Valor Conflitante"}
        << QList<QStringList>{{"NOME", "São Paulo", "SAO PAULO"}}
        << QStringList{"Pular", "Cancelar", "Corrigir", "Atualizar", "Juntar"} << "MG,SP";
}

void TestReconcile::deletedRow()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, answer);
    QFETCH(QStringList, columns);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, actions);
    QFETCH(QString, table);

    // All columns take part in finding the row, so a changed NOME counts as a conflict. With the
    // key alone SP would still be found and only the foreign key would refuse it.
    Estados t(UpdateMode::WhereAll);
    t.cds.OnReconcileError = HandleReconcileError;
    // SP goes first so that RJ, deleted after it, shows that applying continues past a refused
    // row.
    t.go("SP");
    t.cds.deleteRecord();
    t.go("RJ");
    t.cds.deleteRecord();
    if (!meanwhile.isEmpty())
        m_db->exec(meanwhile);

    Seen seen;
    int shown = 0;
    platform::ui::setModalObserver([&](QWidget *window) {
        ++shown;
        seen = look(window);
        choose(window, answer);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    // -1 sets no limit on errors; the result counts refused rows, so it is 1 even though the
    // dialog settled SP.
    QCOMPARE(t.cds.applyUpdates(-1), 1);
    QCOMPARE(shown, 1);
    QCOMPARE(seen.caption, QStringLiteral("Erro na Atualização - CDS_Estado"));
    QCOMPARE(seen.kind, QStringLiteral("Exclusão"));
    QVERIFY(!seen.message.isEmpty());
    QCOMPARE(seen.columns, columns);
    QCOMPARE(seen.rows, rows);
    QCOMPARE(seen.actions, actions);
    // The filter makes sense only with conflicting values, so it is enabled and ticked just in the
    // renamed case.
    QCOMPARE(seen.conflictsOnlyEnabled, !meanwhile.isEmpty());
    QCOMPARE(seen.conflictsOnlyChecked, !meanwhile.isEmpty());
    // RJ was deleted; SP is back in the rows (cancelled, or re-read) and in the table.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT string_agg(uf, ',' ORDER BY uf) FROM zenta_mat.estado")).toString(), table);
    QVERIFY(t.cds.locate(QStringLiteral("UF"), QStringLiteral("SP")));
    QVERIFY(!t.cds.locate(QStringLiteral("UF"), QStringLiteral("RJ")));
    // Nothing is pending: RJ was written, and SP's deletion was dropped by either answer.
    QCOMPARE(t.cds.changeCount(), 0);
    // The failed search for RJ leaves the cursor on SP, so this reads SP's name as the other user
    // left it.
    if (answer == u"Atualizar")
        QCOMPARE(t.cds.fieldValue(QStringLiteral("NOME")).toString(), QStringLiteral("SAO PAULO"));
}

void TestReconcile::modifiedRowIsCorrectedInTheDialog()
{
    Estados t(UpdateMode::WhereKeyOnly);
    t.cds.OnReconcileError = HandleReconcileError;
    t.go("MG");
    t.cds.edit();
    t.cds.fieldByName(QStringLiteral("NOME")).setValue(QString()); // the table requires a name
    t.cds.fieldByName(QStringLiteral("CODIGO_IBGE")).setValue(32);
    t.cds.post();

    Seen seen;
    Seen changedOnly;
    bool refusedStillOpen = false;
    platform::ui::setModalObserver([&](QWidget *window) {
        seen = look(window);
        // Only the changed columns, then the correction typed into the cell.
        QTest::mouseClick(window->findChild<QCheckBox *>(QStringLiteral("ChangedOnly")), Qt::LeftButton, {},
                          QPoint(4, 8));
        // With the filter on, UF is gone from the grid, so NOME moves from row 1 to row 0 and
        // CODIGO_IBGE from 2 to 1; the calls to type below count on that.
        changedOnly = look(window);
        choose(window, QStringLiteral("Corrigir"));
        auto *grid = window->findChild<QTableWidget *>(QStringLiteral("UpdateData"));
        grid->setFocus();
        // Types into the new value of a row's cell (F2 opens its editor).
        const auto type = [grid](int row, const QString &text) {
            grid->setCurrentCell(row, 1);
            QTest::keyClick(grid, Qt::Key_F2);
            QLineEdit *editor = nullptr;
            // A closed editor can linger until its deferred deletion runs, so a visible one is
            // preferred to whatever else the search finds.
            for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
                editor = e->isVisible() ? e : editor;
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
        };
        type(0, QStringLiteral("Minas")); // NOME
        // A code that is no number is refused before the row is written again.
        type(1, QStringLiteral("x2"));    // CODIGO_IBGE
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
        refusedStillOpen = window->isVisible();
        type(1, QStringLiteral("32"));
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    // The correction goes into the pending row and not straight to the table, so this call still
    // counts one refusal.
    QCOMPARE(t.cds.applyUpdates(-1), 1);
    QCOMPARE(seen.kind, QStringLiteral("Alteração"));
    QCOMPARE(seen.columns, (QStringList{"Nome do Campo", "Alteração do Valor", "Valor Original"}));
    // An untouched field gets a marker text, while the emptied NOME shows an empty cell, which
    // keeps no change and changed to nothing apart.
    QCOMPARE(seen.rows, (QList<QStringList>{{"UF", "<Inalterado>", "MG"},
                                            {"NOME", "", "Minas Gerais"},
                                            {"CODIGO_IBGE", "32", "31"}}));
    QCOMPARE(changedOnly.rows, (QList<QStringList>{{"NOME", "", "Minas Gerais"}, {"CODIGO_IBGE", "32", "31"}}));
    QVERIFY(seen.message.contains(QStringLiteral("nome"), Qt::CaseInsensitive));
    QVERIFY(refusedStillOpen);
    QCOMPARE(m_messages.size(), 1); // the refused correction
    // The corrected row stays pending and goes through on the next apply.
    QCOMPARE(t.cds.changeCount(), 1);
    QCOMPARE(t.cds.fieldValue(QStringLiteral("NOME")).toString(), QStringLiteral("Minas"));
    // Closes an unexpected dialog at once, so a second refusal would show as a wrong count and not
    // as a test that hangs.
    platform::ui::setModalObserver([](QWidget *window) { window->close(); });
    QCOMPARE(t.cds.applyUpdates(-1), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT nome || '/' || codigo_ibge FROM zenta_mat.estado WHERE uf = 'MG'")).toString(),
             QStringLiteral("Minas/32"));
}

void TestReconcile::cancelStopsApplying()
{
    Estados t(UpdateMode::WhereKeyOnly);
    t.cds.OnReconcileError = HandleReconcileError;
    // Three changes in this order; the first one is refused.
    t.go("SP");
    // SP is the row with a city, so the refusal comes before the other two changes are tried.
    t.cds.deleteRecord();
    t.go("MG");
    t.cds.deleteRecord();
    t.cds.append();
    t.cds.fieldByName(QStringLiteral("UF")).setValue(QStringLiteral("BA"));
    t.cds.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Bahia"));
    t.cds.post();
    int shown = 0;
    platform::ui::setModalObserver([&](QWidget *window) {
        ++shown;
        // The button aborts the whole run, unlike the Cancelar action in deletedRow, which drops
        // one row's change and lets the rest go on.
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("CancelBtn")), Qt::LeftButton);
    });
    QCOMPARE(t.cds.applyUpdates(-1), 1);
    QCOMPARE(shown, 1);
    // Nothing after the refused row was written; it all stays pending.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT string_agg(uf, ',' ORDER BY uf) FROM zenta_mat.estado")).toString(),
             QStringLiteral("MG,RJ,SP"));
    // The deletions of SP and MG and the insert of BA.
    QCOMPARE(t.cds.changeCount(), 3);
}

QTEST_MAIN(TestReconcile)
#include "tst_reconcile.moc"
