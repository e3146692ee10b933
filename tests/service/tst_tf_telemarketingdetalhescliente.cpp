// The customer details window: addresses saved with the entity in one
// transaction, the postal-code fill, the user's registration permission,
// delivery places through their own window, and the customer's windows
// taking input while the modal service window is up.

#include "CustomerTestSupport.h"

#include "framework/TztPesquisa.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/GridView.h"
#include "service/TF_TelemarketingDetalhesCliente.h"
#include "service/TF_TelemarketingLocalEntrega.h"
#include "service/TF_TelemarketingTelefoneEntidade.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

using platform::data::DataSetState;
using platform::ui::DBEdit;

// Opens the window on customer 10 of a test database, works it through its named child widgets as
// an operator would, and checks the result in the datasets, in the collected messages and in the
// stored rows. Most cases begin with abre, which starts the fixture before building the window;
// the modality case builds its own windows because they need parents. The helpers and cases share
// the fixture and the window pointer. Answers inside a modal window come from an observer that
// must be set before the click that opens it. Cleanup takes the window down before the fixture.
class TestDetalhesCliente : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void permissionComesFromTheEntitySetup_data();
    void permissionComesFromTheEntitySetup();
    void postalCodeFillsTheAddress_data();
    void postalCodeFillsTheAddress();
    void addressSavedWithItsEntityInOneTransaction_data();
    void addressSavedWithItsEntityInOneTransaction();
    void newDeliveryPlaceStartsFromTheAddress_data();
    void newDeliveryPlaceStartsFromTheAddress();
    void windowsOfTheModalServiceWindowTakeInput();

private:
    // The first two values go to the fixture's setup and the last one to MostraDetalhes. The
    // defaults give a window that can be edited, which the typing cases need.
    void abre(int aprovacao = 0, int cadastro = 1, bool permissao = true);
    // Ends the whole run when the name or the type does not match, so callers can use the result
    // without a null check. QVERIFY cannot be used here because it returns without a value.
    template<class T> T *c(const char *name) const
    {
        T *w = m_window->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("%s not found", name);
        return w;
    }
    void type(const char *edit, const QString &text);
    // The argument is put into the SELECT as it is, so it may be an expression joining several
    // columns with ||. A null in one of the joined columns would make the whole result null.
    QString cliente(const char *column) const
    {
        return f.scalar(QStringLiteral("SELECT %1 FROM zenta_fin.cliente WHERE codigo_cliente = 10").arg(QLatin1String(column)))
            .toString();
    }
    QString entidade(const char *column) const
    {
        return f.scalar(QStringLiteral("SELECT %1 FROM zenta_ven.entidade WHERE id_entidade = 1001").arg(QLatin1String(column)))
            .toString();
    }

    customertest::Fixture f;
    // Turns null by itself when a parent destroys the window, as in the last case, so the delete
    // in cleanup then has nothing to do.
    QPointer<TF_TelemarketingDetalhesCliente> m_window;
};

void TestDetalhesCliente::cleanup()
{
    // The window goes first because its datasets work on the database that the fixture stops next.
    // Deleting a null pointer is harmless when a case ended before building the window.
    delete m_window.data();
    f.stop();
}

void TestDetalhesCliente::abre(int aprovacao, int cadastro, bool permissao)
{
    f.start(1, aprovacao, cadastro);
    m_window = new TF_TelemarketingDetalhesCliente();
    m_window->MostraDetalhes(10, permissao);
    // Keyboard focus needs an active window, so both waits come before any typing; without them
    // the focus check in type could fail at random.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Opening must not raise a message. Joining the list makes a failed comparison print the texts
    // themselves.
    QCOMPARE(f.messages.join(u'|'), QString());
}

// Types into an edit box as the operator does, replacing its text.
void TestDetalhesCliente::type(const char *edit, const QString &text)
{
    auto *box = c<QLineEdit>(edit);
    box->setFocus();
    QVERIFY(box->hasFocus());
    box->selectAll();
    // Backspace removes the selected text, so an empty new text would also leave the box empty.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

void TestDetalhesCliente::permissionComesFromTheEntitySetup_data()
{
    QTest::addColumn<int>("cadastro");
    QTest::addColumn<bool>("permissao");
    // The caller's permission is true in all three rows while the setup differs, so the first two
    // rows show that the caller's true is not enough to unlock the window.
    QTest::newRow("no setup row, though the service window allowed") << -1 << true;
    QTest::newRow("setup without registration") << 0 << true;
    QTest::newRow("setup with registration") << 1 << true;
}

void TestDetalhesCliente::permissionComesFromTheEntitySetup()
{
    QFETCH(int, cadastro);
    QFETCH(bool, permissao);
    abre(0, cadastro, permissao);
    const bool permite = cadastro == 1;
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Detalhes Cliente"));
    QCOMPARE(m_window->size(), QSize(793, 496));
    QCOMPARE(c<QLineEdit>("DBEdit7")->text(), QStringLiteral("RUA BARAO DE JAGUARA"));
    // The row is in edit even without permission; what stops the operator is the state of the
    // controls, checked below.
    QCOMPARE(m_window->CDS_Cliente()->state(), DataSetState::Edit);
    QCOMPARE(m_window->CDS_LocalEntrega()->recordCount(), 1);
    // The lock takes two forms: these boxes become read-only, while the boxes, buttons and
    // searches of the next list are disabled.
    for (const char *edit : {"DBEdit7", "DBEdit2", "dbeEndereco", "DBEdit18", "DBEdit11"})
        QCOMPARE(c<QLineEdit>(edit)->isReadOnly(), !permite);
    for (const char *control : {"DBEdit10", "DBEdit14", "dbeCEP", "b_adiciona", "B_Altera", "b_exclui", "ztPesquisa1",
                                "ztPesquisa2", "ztPesquisa3"})
        QCOMPARE(c<QWidget>(control)->isEnabled(), permite);
    QCOMPARE(m_window->B_Grava()->isEnabled(), permite);
    QVERIFY(!m_window->B_Novo()->isVisible());
}

void TestDetalhesCliente::postalCodeFillsTheAddress_data()
{
    // The suffix picks the address under test: the field name CEP with "_COBRANCA" reads
    // CEP_COBRANCA, and with an empty suffix it stays CEP.
    QTest::addColumn<QByteArray>("cepEdit");
    QTest::addColumn<QString>("sufixo");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<bool>("filled");
    // 13010000 is the code the customer already has, so typing it again must leave the address
    // alone.
    QTest::newRow("main, same code") << QByteArray("DBEdit10") << QString() << "13010000" << false;
    QTest::newRow("main, known code") << QByteArray("DBEdit10") << QString() << "38400100" << true;
    QTest::newRow("main, unknown code") << QByteArray("DBEdit10") << QString() << "99999999" << false;
    QTest::newRow("billing, same code") << QByteArray("dbeCEP") << "_COBRANCA" << "13010000" << false;
    QTest::newRow("billing, known code") << QByteArray("dbeCEP") << "_COBRANCA" << "38400100" << true;
}

void TestDetalhesCliente::postalCodeFillsTheAddress()
{
    QFETCH(QByteArray, cepEdit);
    QFETCH(QString, sufixo);
    QFETCH(QString, cep);
    QFETCH(bool, filled);
    abre();
    auto campo = [this, &sufixo](const char *nome) {
        return m_window->CDS_Cliente()->fieldByName(QLatin1String(nome) + sufixo).asString();
    };
    type(cepEdit.constData(), cep);
    // Leaving the box is what hands the code over and sets off the fill. Pending events are run
    // before the fields are read.
    QTest::keyClick(c<QLineEdit>(cepEdit.constData()), Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(campo("CEP"), cep);
    // An unknown code stays in its field and gives one message; the other rows must be silent.
    QCOMPARE(f.messages.join(u'|'), cep == u"99999999" ? QStringLiteral("Cep Não Encontrado") : QString());
    if (filled) {
        QCOMPARE(campo("ENDERECO"), QStringLiteral("AVENIDA AFONSO PENA"));
        QCOMPARE(campo("CIDADE"), QStringLiteral("UBERLANDIA"));
        QCOMPARE(campo("UF"), QStringLiteral("MG"));
        // The fill empties number and district, so the old 100 and CENTRO do not remain beside the
        // new street.
        QVERIFY(m_window->CDS_Cliente()->fieldByName(QStringLiteral("NUMERO") + sufixo).isNull());
        QVERIFY(m_window->CDS_Cliente()->fieldByName(QStringLiteral("BAIRRO") + sufixo).isNull());
        // the number typed after the fill stays when the code box is left again
        type(sufixo.isEmpty() ? "DBEdit2" : "DBEdit4", QStringLiteral("55"));
        // The code has not changed since the fill, so leaving the box a second time must not fill
        // again; a second fill would clear the 55.
        c<QLineEdit>(cepEdit.constData())->setFocus();
        QTest::keyClick(c<QLineEdit>(cepEdit.constData()), Qt::Key_Tab);
        QCOMPARE(campo("NUMERO"), QStringLiteral("55"));
    } else {
        QCOMPARE(campo("ENDERECO"), QStringLiteral("RUA BARAO DE JAGUARA"));
        QCOMPARE(campo("NUMERO"), QStringLiteral("100"));
        QCOMPARE(campo("BAIRRO"), QStringLiteral("CENTRO"));
        QCOMPARE(campo("CIDADE"), QStringLiteral("CAMPINAS"));
    }
}

void TestDetalhesCliente::addressSavedWithItsEntityInOneTransaction_data()
{
    // Names the table whose update will be refused; empty lets both writes through. Refusing each
    // table in turn covers both orders of writing: in one of the two rows the first write has
    // succeeded and has to be undone.
    QTest::addColumn<QString>("failingTable");
    QTest::newRow("both written") << QString();
    QTest::newRow("entity refused: customer not written") << "zenta_ven.entidade";
    QTest::newRow("customer refused: entity not written") << "zenta_fin.cliente";
}

void TestDetalhesCliente::addressSavedWithItsEntityInOneTransaction()
{
    QFETCH(QString, failingTable);
    abre();
    // The trigger raises an error on any update of the chosen table, while reading it and writing
    // the other table still work. That makes the save fail halfway.
    if (!failingTable.isEmpty())
        f.db->exec(QStringLiteral("CREATE FUNCTION public.recusa() RETURNS trigger LANGUAGE plpgsql AS"
                                  " $$BEGIN RAISE EXCEPTION 'gravacao recusada'; END$$;"
                                  "CREATE TRIGGER recusa BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION public.recusa();")
                       .arg(failingTable));
    // The mixed case is deliberate input: the checks below expect the street and the postal box in
    // capitals and the e-mail in small letters.
    type("DBEdit7", QStringLiteral("Avenida Nova"));
    type("DBEdit11", QStringLiteral("Loja@Um.com.br"));
    type("DBEdit12", QStringLiteral("1930001111"));
    type("DBEdit15", QStringLiteral("cp 77"));
    // the link clicked again meanwhile brings the window forward with what is typed
    m_window->MostraDetalhes(10, true);
    QCOMPARE(c<QLineEdit>("DBEdit7")->text(), QStringLiteral("AVENIDA NOVA"));
    QTest::mouseClick(m_window->B_Grava(), Qt::LeftButton);
    if (failingTable.isEmpty()) {
        QVERIFY(!m_window->isVisible());
        QCOMPARE(f.messages.join(u'|'), QString());
        QCOMPARE(cliente("endereco || '|' || e_mail || '|' || fone || '|' || caixa_postal"),
                 QStringLiteral("AVENIDA NOVA|loja@um.com.br|1930001111|CP 77"));
        // The postal code and state were not typed here, so this also checks that the entity ends
        // up with the customer's untouched values.
        QCOMPARE(entidade("endereco || '|' || e_mail || '|' || fone || '|' || caixa_postal || '|' || cep || '|' || uf"),
                 QStringLiteral("AVENIDA NOVA|loja@um.com.br|1930001111|CP 77|13010000|SP"));
        return;
    }
    // refused: the error said, neither record changed, the window still open with what was typed
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages.first().contains(QStringLiteral("gravacao recusada")), qPrintable(f.messages.first()));
    QVERIFY(m_window->isVisible());
    QCOMPARE(cliente("endereco"), QStringLiteral("RUA BARAO DE JAGUARA"));
    QCOMPARE(entidade("endereco"), QStringLiteral("RUA BARAO DE JAGUARA"));
    // Staying in edit with the typed text is what lets the second click below save without typing
    // anything again.
    QCOMPARE(m_window->CDS_Cliente()->state(), DataSetState::Edit);
    QCOMPARE(c<QLineEdit>("DBEdit7")->text(), QStringLiteral("AVENIDA NOVA"));
    // once the database takes it, the same click saves both
    f.db->exec(QStringLiteral("DROP TRIGGER recusa ON %1").arg(failingTable));
    QTest::mouseClick(m_window->B_Grava(), Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(cliente("endereco"), QStringLiteral("AVENIDA NOVA"));
    QCOMPARE(entidade("endereco"), QStringLiteral("AVENIDA NOVA"));
}

void TestDetalhesCliente::newDeliveryPlaceStartsFromTheAddress_data()
{
    QTest::addColumn<int>("aprovacao");
    QTest::newRow("CNPJ not checked") << 0;
    QTest::newRow("CNPJ checked") << 1;
}

void TestDetalhesCliente::newDeliveryPlaceStartsFromTheAddress()
{
    QFETCH(int, aprovacao);
    abre(aprovacao);
    // an address change pending in the window is saved before the new place
    type("DBEdit8", QStringLiteral("Jardim Novo"));
    QString chave;
    QStringList seen;
    // The click on b_adiciona returns after the delivery window has closed, so the work inside
    // that window is registered beforehand.
    platform::ui::setModalObserver([&](QWidget *modal) {
        auto *local = qobject_cast<TF_TelemarketingLocalEntrega *>(modal);
        // Any other modal window is closed at once, otherwise it would hold up the click that
        // opened it.
        if (!local) {
            modal->close();
            return;
        }
        auto text = [local](const char *name) { return local->findChild<QLineEdit *>(QLatin1String(name))->text(); };
        // The key is read while the new place is the current row; it finds the stored record
        // later.
        chave = m_window->CDS_LocalEntrega()->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).asString();
        // The values are collected here and compared after the click, so a mismatch does not cut
        // short the work that closes the window.
        seen << m_window->CDS_LocalEntrega()->fieldByName(QStringLiteral("CODIGO_LOCAL")).asString()
             << text("dbeCEP") << text("dbeEndereco") << text("dbeBairro") << text("dbeCidade") << text("dbeUF")
             << text("dbeTelefone") << text("DBEdit1");
        // Two refusals are expected, one from the button and one from closing, hence the count of
        // 2, with the window still open after both. The new number keeps the root 11222333 but has
        // branch 0003 instead of 0001, with check digits 43 to match.
        if (aprovacao == 1) {
            // the customer's own CNPJ is refused: by "Grava" and by closing with "save"
            QTest::mouseClick(local->B_Grava(), Qt::LeftButton);
            QVERIFY(local->isVisible());
            local->close();
            QVERIFY(local->isVisible());
            QCOMPARE(f.messages.count(QStringLiteral("CNPJ Inválido !")), 2);
            auto *cnpj = local->findChild<QLineEdit *>(QStringLiteral("DBEdit1"));
            cnpj->setFocus();
            cnpj->selectAll();
            QTest::keyClicks(cnpj, QStringLiteral("11222333000343"));
        }
        // Saves at once when the number is not checked, and after the correction when it is.
        QTest::mouseClick(local->B_Grava(), Qt::LeftButton);
    });
    QTest::mouseClick(c<QWidget>("b_adiciona"), Qt::LeftButton);
    // An empty key would mean that the delivery window did not come up; it would also break the
    // query below.
    QVERIFY(!chave.isEmpty());
    // The first value equals the key: a new place takes its own sequence number as its code.
    // JARDIM NOVO shows that the place starts from the district just typed, not from the stored
    // one.
    QCOMPARE(seen, (QStringList{chave, QStringLiteral("13010000"), QStringLiteral("RUA BARAO DE JAGUARA"),
                                QStringLiteral("JARDIM NOVO"), QStringLiteral("CAMPINAS"), QStringLiteral("SP"),
                                QStringLiteral("1932221010"), QStringLiteral("11222333000181")}));
    QCOMPARE(cliente("bairro"), QStringLiteral("JARDIM NOVO"));
    QCOMPARE(f.scalar(QStringLiteral("SELECT codigo_local || '|' || codigo_cliente || '|' || cnpj_cobranca"
                                     "  FROM zenta_fin.local_entrega WHERE sequencial_local_entrega = %1")
                          .arg(chave))
                 .toString(),
             QStringLiteral("%1|10|%2").arg(chave, aprovacao == 1 ? QStringLiteral("11222333000343")
                                                                  : QStringLiteral("11222333000181")));
    // The fixture gives the customer one place, and the new one makes two.
    QCOMPARE(m_window->CDS_LocalEntrega()->recordCount(), 2);
    // the customer row is back in edit for further corrections
    QCOMPARE(m_window->CDS_Cliente()->state(), DataSetState::Edit);
    // With the check on, the two refusals are in the list, so silence is expected in the other row
    // alone.
    if (aprovacao == 0)
        QCOMPARE(f.messages.join(u'|'), QString());
}

void TestDetalhesCliente::windowsOfTheModalServiceWindowTakeInput()
{
    // The workbench owns the details window, the service window the contacts
    // window; the service window is modal and shows both non-modally.
    f.start();
    auto *workbench = new QDialog();
    workbench->resize(400, 300);
    // Owned by the workbench, so deleting the workbench at the end destroys this window too and
    // clears the pointer.
    m_window = new TF_TelemarketingDetalhesCliente(workbench);
    workbench->show();
    QVERIFY(QTest::qWaitForWindowExposed(workbench));
    auto *service = new QDialog(workbench);
    auto *contatos = new TF_TelemarketingTelefoneEntidade(service);
    QString typedDetails, typedContacts;
    // Typed through the window system into one edit of a window shown from the modal one.
    const auto typeIn = [](QWidget *window, const char *edit, const QString &text) {
        // A window that does not appear gives an empty text, which fails the comparison after the
        // modal window has closed.
        if (!QTest::qWaitForWindowExposed(window))
            return QString();
        auto *box = window->findChild<DBEdit *>(QLatin1String(edit));
        box->setFocus();
        box->selectAll();
        // The keys go to the window and not straight to the box, so a window blocked by the modal
        // one would not receive them. Sending them to the box would pass that block by.
        customertest::typeInto(window, text);
        return box->text();
    };
    platform::ui::setModalObserver([&](QWidget *modal) {
        m_window->MostraDetalhes(10, true);
        typedDetails = typeIn(m_window, "DBEdit8", QStringLiteral("vila"));
        contatos->MostraContatos(1001, true);
        typedContacts = typeIn(contatos, "DBEdit1", QStringLiteral("123"));
        // Closes the service window so that showModal returns; the typed texts are compared after
        // that.
        static_cast<QDialog *>(modal)->accept();
    });
    platform::ui::showModal(service);
    QCOMPARE(typedDetails, QStringLiteral("VILA"));
    QCOMPARE(typedContacts, QStringLiteral("123"));
    delete workbench;
}

QTEST_MAIN(TestDetalhesCliente)
#include "tst_tf_telemarketingdetalhescliente.moc"
