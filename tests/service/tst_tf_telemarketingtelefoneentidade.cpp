// The contacts window: the entity's e-mail and telephones, and its typed
// telephone list, edited through the real widgets on a fresh database.

#include "CustomerTestSupport.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/GridView.h"
#include "service/TF_TelemarketingTelefoneEntidade.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

using platform::data::DataSetState;
using platform::ui::GridView;

// QtTest runs cleanup() after each test function and each data row, so no window or fixture
// carries over to the next one. Most tests open the window through abre(), act on real widgets
// found by object name, then check three places: the window's data set, the messages the fixture
// collected, and the table itself, read with f.scalar().
class TestContatos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void heightAndListFollowTheSetting_data();
    void heightAndListFollowTheSetting();
    void telephoneRowsAddedChangedAndRemoved();
    void badTypeIsRefusedAlsoWhenClosing();
    void rowTheDatabaseRefusedIsWrittenOnClose();
    void permissionSwitchDecidesTheList_data();
    void permissionSwitchDecidesTheList();
    void gravarWritesTheEntityAndCloses();
    void customerWithoutEntityIsRefused();

private:
    void abre(int utiliza = 1, bool permissao = true);
    // Searches the window's children at any depth by object name and type. A missing widget ends
    // the whole run through qFatal, so callers use the result without a null check. The window
    // must exist first.
    template<class T> T *c(const char *name) const
    {
        T *w = m_window->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("%s not found", name);
        return w;
    }
    GridView *grade() const { return c<GridView>("cxGrid1DBTableView1"); }
    // Opens the cell of the current row in column `field` and types `text`.
    void typeCell(const char *field, const QString &text);

    customertest::Fixture f;
    // Becomes null by itself if the window is destroyed elsewhere, so cleanup() cannot delete it
    // twice.
    QPointer<TF_TelemarketingTelefoneEntidade> m_window;
};

void TestContatos::cleanup()
{
    // The window goes before the fixture stops, so it is destroyed while the fixture is still
    // running. Deleting null does nothing, which covers a test that ended before creating its
    // window.
    delete m_window.data();
    f.stop();
}

// Starts the fixture with the setting `utiliza` and shows the contacts of entity 1001. The wait
// for activation matters as well as the one for exposure: focus changes and typed keys need an
// active window.
void TestContatos::abre(int utiliza, bool permissao)
{
    f.start(utiliza);
    m_window = new TF_TelemarketingTelefoneEntidade();
    QVERIFY(m_window->MostraContatos(1001, permissao));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

// Works on whatever row is current, so the caller selects it first, for example with locate(). The
// closing Tab leaves the cell and may open an editor in the next one, which callers dismiss with
// Escape.
void TestContatos::typeCell(const char *field, const QString &text)
{
    GridView *g = grade();
    g->setFocus();
    g->setCurrentCell(g->currentIndex().row(), g->column(QLatin1String(field)));
    QVERIFY(g->editCurrentCell());
    // Fits text columns only; the type column opens a QComboBox, and the cast would give null
    // there.
    auto *editor = qobject_cast<QLineEdit *>(g->cellEditor());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
}

void TestContatos::heightAndListFollowTheSetting_data()
{
    QTest::addColumn<int>("utiliza");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("list");
    QTest::newRow("call centre in use") << 1 << 468 << true;
    QTest::newRow("no call centre: entity fields only") << 0 << 275 << false;
}

void TestContatos::heightAndListFollowTheSetting()
{
    QFETCH(int, utiliza);
    QFETCH(int, height);
    QFETCH(bool, list);
    abre(utiliza);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Contatos"));
    QCOMPARE(m_window->height(), height);
    QCOMPARE(grade()->isVisible(), list);
    QCOMPARE(c<QWidget>("Panel1")->isVisible(), list);
    QCOMPARE(f.messages.join(u"|"), QString());
    // Without the call centre the telephone data set is not even opened, so the record count is
    // checked only when the list is shown.
    QCOMPARE(m_window->CDS_Telefones()->active(), list);
    if (list)
        QCOMPARE(m_window->CDS_Telefones()->recordCount(), 2);
    // the entity's own fields either way, and nothing cut off at the bottom
    QCOMPARE(c<QLineEdit>("dbeEMail")->text(), QStringLiteral("compras@um.com.br"));
    QCOMPARE(c<QLineEdit>("DBEdit1")->text(), QStringLiteral("19991112222"));
    QWidget *celular = c<QWidget>("DBEdit1");
    // Maps the field's lower edge into window coordinates. In the row without the call centre it
    // must lie at 275 or above, or the shorter window would cut the field off.
    QVERIFY(celular->mapTo(m_window, QPoint(0, celular->height())).y() <= m_window->height());
    QCOMPARE(c<QWidget>("btnGravar")->toolTip(), QStringLiteral("Gravar e Fechar"));
}

void TestContatos::telephoneRowsAddedChangedAndRemoved()
{
    abre();
    GridView *g = grade();
    // add: the button appends a row and opens its first cell, the type
    QTest::mouseClick(c<QWidget>("b_adiciona"), Qt::LeftButton);
    QCOMPARE(m_window->CDS_Telefones()->state(), DataSetState::Insert);
    auto *tipo = qobject_cast<QComboBox *>(g->cellEditor());
    QVERIFY(tipo);
    // The type list must offer seven choices; findText() below then picks one by its description,
    // not by position.
    QCOMPARE(tipo->count(), 7);
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("Recado")));
    QTest::keyClick(tipo, Qt::Key_Tab);
    // cellEditor() is asked for again at each step because every Tab moves to another cell. The 19
    // lands in the area code, as the query below confirms, and the Tab after the number leaves the
    // last cell.
    for (const char *text : {"55", "19", "988887777"}) {
        QTest::keyClicks(g->cellEditor(), QLatin1String(text));
        QTest::keyClick(g->cellEditor(), Qt::Key_Tab);
    }
    // past the last cell the row is posted, and written at once
    QCOMPARE(m_window->CDS_Telefones()->state(), DataSetState::Browse);
    // Expects the chosen "Recado" stored as RC, the entity 1001 filled in without being typed, and
    // a key equal to the sequence's last value. Reading last_value does not advance the sequence.
    QCOMPARE(f.scalar(QStringLiteral("SELECT tipo_telefone || '/' || id_entidade || '/' || ddd || '/' || id_telefone_entidade"
                                     "  FROM zenta_ven.telefone_entidade WHERE numero_telefone = 988887777"))
                 .toString(),
             QStringLiteral("RC/1001/19/%1").arg(f.scalar(QStringLiteral("SELECT last_value FROM zenta_ven.sq_telefone_entidade")).toString()));
    if (g->cellEditor())
        QTest::keyClick(g->cellEditor(), Qt::Key_Escape);

    // change: the main number's area code, written when the row is posted
    QVERIFY(m_window->CDS_Telefones()->locate(QStringLiteral("ID_TELEFONE_ENTIDADE"), 5001));
    typeCell("DDD", QStringLiteral("11"));
    if (g->cellEditor())
        QTest::keyClick(g->cellEditor(), Qt::Key_Escape);
    // Moving to another row is what posts the edit on 5001, so the query for the area code must
    // come after it. It also makes 5002 the current row, the one the remove button takes next.
    QVERIFY(m_window->CDS_Telefones()->locate(QStringLiteral("ID_TELEFONE_ENTIDADE"), 5002));
    QCOMPARE(f.scalar(QStringLiteral("SELECT ddd FROM zenta_ven.telefone_entidade WHERE id_telefone_entidade = 5001")).toInt(), 11);

    // remove: confirmed, gone from the grid and the table
    f.answer = QMessageBox::Yes;
    // The fixture's answer has to be set before the click, since the confirmation is asked while
    // the click is being handled.
    QTest::mouseClick(c<QWidget>("b_exclui"), Qt::LeftButton);
    QVERIFY(f.messages.contains(QStringLiteral("Deseja excluir registro?")));
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.telefone_entidade WHERE id_telefone_entidade = 5002")).toInt(), 0);
    // Two rows at the start, one added and one removed, leave two.
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.telefone_entidade")).toInt(), 2);
    QCOMPARE(m_window->CDS_Telefones()->recordCount(), 2);
    QVERIFY(!f.messages.contains(QStringLiteral("Tipo de Telefone inválido!")));
}

void TestContatos::badTypeIsRefusedAlsoWhenClosing()
{
    abre();
    GridView *g = grade();
    QWidget *strip = g->newItemRow();
    QVERIFY(strip && strip->isVisible());
    // Clicking the strip starts an insert just as the add button does in the test above.
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->rect().center());
    QCOMPARE(m_window->CDS_Telefones()->state(), DataSetState::Insert);
    // no type chosen: Tab through to the number, typed, and on past the row
    QTest::keyClick(g->cellEditor(), Qt::Key_Tab);
    QTest::keyClick(g->cellEditor(), Qt::Key_Tab);
    QTest::keyClick(g->cellEditor(), Qt::Key_Tab);
    QTest::keyClicks(g->cellEditor(), QStringLiteral("33334444"));
    QTest::keyClick(g->cellEditor(), Qt::Key_Tab);
    // The refused post leaves the data set in Insert with the typed number kept, which is why
    // setting only the type is enough further down.
    QCOMPARE(f.messages.count(QStringLiteral("Tipo de Telefone inválido!")), 1);
    QCOMPARE(m_window->CDS_Telefones()->state(), DataSetState::Insert);

    // closing posts the row: refused again, nothing written, the window stays
    m_window->close();
    QCOMPARE(f.messages.count(QStringLiteral("Tipo de Telefone inválido!")), 2);
    QVERIFY(m_window->isVisible());
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.telefone_entidade")).toInt(), 2);

    // with a type the same close writes the row and closes
    m_window->CDS_Telefones()->fieldByName(QStringLiteral("DESCRICAO_TIPO")).setAsString(QStringLiteral("Comercial"));
    m_window->close();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(f.scalar(QStringLiteral("SELECT tipo_telefone FROM zenta_ven.telefone_entidade WHERE numero_telefone = 33334444")).toString(),
             QStringLiteral("CO"));
}

void TestContatos::rowTheDatabaseRefusedIsWrittenOnClose()
{
    abre();
    // The trigger fails every insert on the server, so a row with a valid type still fails when it
    // is written. This separates a database error from the window's own type check.
    f.db->exec(QStringLiteral("CREATE FUNCTION public.recusa() RETURNS trigger LANGUAGE plpgsql AS"
                              " $$BEGIN RAISE EXCEPTION 'telefone recusado'; END$$;"
                              "CREATE TRIGGER recusa BEFORE INSERT ON zenta_ven.telefone_entidade"
                              " FOR EACH ROW EXECUTE FUNCTION public.recusa();"));
    platform::data::ClientDataSet *telefones = m_window->CDS_Telefones();
    telefones->append();
    telefones->fieldByName(QStringLiteral("DESCRICAO_TIPO")).setAsString(QStringLiteral("Outros"));
    telefones->fieldByName(QStringLiteral("NUMERO_TELEFONE")).setAsInteger(40041234);
    // Called directly, post() passes the database error to the caller as an exception. The row
    // stays pending, and the closes below try it again.
    QVERIFY_THROWS_EXCEPTION(platform::data::DatabaseError, telefones->post());
    // closing tries the refused row again: still refused, the window stays
    f.messages.clear();
    m_window->close();
    QVERIFY(m_window->isVisible());
    // The list was emptied just before closing, so one entry means the failure was reported once,
    // as a message and not as an exception.
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages.first().contains(QStringLiteral("telefone recusado")), qPrintable(f.messages.first()));
    // With the trigger gone, the next close writes the same pending row; nothing is entered again.
    f.db->exec(QStringLiteral("DROP TRIGGER recusa ON zenta_ven.telefone_entidade"));
    m_window->close();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(f.scalar(QStringLiteral("SELECT tipo_telefone FROM zenta_ven.telefone_entidade WHERE numero_telefone = 40041234")).toString(),
             QStringLiteral("OU"));
}

void TestContatos::permissionSwitchDecidesTheList_data()
{
    QTest::addColumn<bool>("permissao");
    QTest::newRow("may maintain") << true;
    QTest::newRow("may not") << false;
}

void TestContatos::permissionSwitchDecidesTheList()
{
    QFETCH(bool, permissao);
    // The call centre setting is 1 in both data rows, so the list is present each time and only
    // the permission varies.
    abre(1, permissao);
    QCOMPARE(c<QWidget>("b_adiciona")->isEnabled(), permissao);
    QCOMPARE(c<QWidget>("b_exclui")->isEnabled(), permissao);
    QCOMPARE(grade()->isNewItemRowVisible(), permissao);
    QCOMPARE(grade()->isReadOnly(), !permissao);
    // the entity's fields stay editable either way
    auto *email = c<QLineEdit>("dbeEMail");
    QVERIFY(email->isEnabled() && !email->isReadOnly());
}

void TestContatos::gravarWritesTheEntityAndCloses()
{
    abre();
    // "&Gravar" without a change only closes
    QTest::mouseClick(c<QWidget>("btnGravar"), Qt::LeftButton);
    QVERIFY(!m_window->isVisible());

    // The same window object is shown a second time, so closing it must leave it reusable.
    QVERIFY(m_window->MostraContatos(1001, true));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto *email = c<QLineEdit>("dbeEMail");
    email->setFocus();
    email->selectAll();
    // Mixed case is typed on purpose: the e-mail must reach the table in lower case, while the
    // telephone's "r12" below must become "R12".
    QTest::keyClicks(email, QStringLiteral("Novo@Um.com.BR"));
    auto *fone = c<QLineEdit>("dbeTelefone");
    fone->setFocus();
    fone->selectAll();
    QTest::keyClicks(fone, QStringLiteral("1933334444 r12"));
    // The telephone field has not been left with Tab, so saving must also pick up the text just
    // typed there.
    QTest::mouseClick(c<QWidget>("btnGravar"), Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(f.scalar(QStringLiteral("SELECT e_mail || '|' || fone FROM zenta_ven.entidade WHERE id_entidade = 1001")).toString(),
             QStringLiteral("novo@um.com.br|1933334444 R12"));
}

void TestContatos::customerWithoutEntityIsRefused()
{
    // Does not use abre(), which requires MostraContatos() to succeed; here it has to return false
    // for entity 0.
    f.start();
    m_window = new TF_TelemarketingTelefoneEntidade();
    QVERIFY(!m_window->MostraContatos(0, true));
    // Comparing the whole list demands exactly this one message, including its trailing space.
    QCOMPARE(f.messages, QStringList{QStringLiteral("É necessário que o Cliente seja também uma Entidade! ")});
    QVERIFY(!m_window->isVisible());
}

QTEST_MAIN(TestContatos)
#include "tst_tf_telemarketingtelefoneentidade.moc"
