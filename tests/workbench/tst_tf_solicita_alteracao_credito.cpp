// The credit change request: the customer's and the network's figures, the
// document by person type, the request written pending with its values (or
// not at all), and the workbench's button that opens it.

#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "platform/Clock.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "workbench/TF_Solicita_Alteracao_Credito.h"
#include "workbench/TF_Telemarketing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using platform::data::DataSetState;
using testsupport::Login;
using testsupport::TestDatabase;

namespace {

// Moment the clocks are pinned to, 2026-12-16 10:30. The stored date of a request can therefore be
// compared to the minute, and a schedule at 14:00 on the same day still lies ahead.
const QDateTime kAgora = testsupport::testMoment(QTime(10, 30));

} // namespace

// Each case, and each data row of a case, runs between init(), which builds a fresh database with
// three customers and connects the library to it, and cleanup(), which takes it down. Cases about
// the dialog go through solicita(), whose callback runs while the dialog is modal; what was
// written is read back from the database afterwards. Message boxes do not block a case, because
// the handler from init() answers them and keeps their text in m_messages.
class TestSolicitaCredito : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void figuresOfTheCustomerAndItsNetwork_data();
    void figuresOfTheCustomerAndItsNetwork();
    void requestIsWrittenPendingWithItsValues();
    void requestedLimitMustBeAboveZero_data();
    void requestedLimitMustBeAboveZero();
    void sairWritesNothing();
    void databaseErrorKeepsTheDialogOpen();
    void workbenchButton_data();
    void workbenchButton();

private:
    // Opens the dialog for a customer; `act` works it while it is up and
    // must close it (or arrange for it).
    void solicita(double cliente, const std::function<void(TF_Solicita_Alteracao_Credito &)> &act);
    // Finds a child at any depth by its object name. A missing widget ends the whole test program
    // through qFatal, so callers use the result without checking it for null.
    template<class T> static T *c(QWidget *w, const char *name)
    {
        T *found = w->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("%s not found", name);
        return found;
    }
    static void typeValue(TF_Solicita_Alteracao_Credito &dialog, const QString &value, const QString &motivo);
    // Counts the rows of the whole table, which works as "requests of this case" because init()
    // gives each case its own database.
    int requests() const
    {
        return m_db->scalar(QStringLiteral("SELECT count(*) FROM zenta_fin.limite_solicitacao")).toInt();
    }

    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<TestDatabase> m_db;
    Login m_login;
    // Texts of the message boxes in the order they came up, emptied by init().
    QStringList m_messages;
};

void TestSolicitaCredito::init()
{
    m_cache = std::make_unique<QTemporaryDir>();
    // Set before the library is connected, so cache files of one case stay in its own temporary
    // directory and do not reach the next.
    qputenv("XDG_CACHE_HOME", m_cache->path().toLocal8Bit());
    m_db = std::make_unique<TestDatabase>();
    m_login = m_db->createLogin();
    m_messages.clear();
    // Records the text and answers OK at once, so no case waits on a message box.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
        m_messages << r.text;
        return QMessageBox::Ok;
    });
    m_db->pinClocks(kAgora);
    // Customer 10 is a store whose cgc_matriz is the cgc of customer 1, which makes the two a
    // network; customer 20 is a person with neither a cgc_matriz nor a limite_pedido. The limits
    // differ from customer to customer, so a figure taken from the wrong row shows up in the
    // comparison.
    m_db->exec(QStringLiteral(
        "INSERT INTO zenta_fin.situacao_cliente VALUES (1, 'NORM', 'Normal', 0), (2, 'ATEN', 'Em Atenção', 0);"
        "INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome)"
        "     VALUES (1001, 1, 'J', 'Rede Matriz Ltda'), (1010, 10, 'J', 'Rede Loja Dez Ltda'), (1020, 20, 'F', 'Maria Souza');"
        "INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, cgc_matriz, razao_social, nome_fantazia,"
        "       sequencial_situacao_cliente, limite_credito, limite_pedido)"
        "     VALUES (1, 1001, 'J', '11222333000100', '11222333000100', 'Rede Matriz Ltda', 'Rede Matriz', 1, 50000, 80000),"
        "            (10, 1010, 'J', '11222333000181', '11222333000100', 'Rede Loja Dez Ltda', 'Rede Loja Dez', 2, 20000, 5000),"
        "            (20, 1020, 'F', '12345678909', NULL, 'Maria Souza', 'Mercearia da Maria', 1, 3000, NULL);"));
    // Kept in a variable because constData() points into this array, which has to live through the
    // call below.
    const QByteArray parameters = m_db->hostParameters(m_login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    // An empty error text is the sign that the connection succeeded; without this check a failed
    // start would surface later as a missing dialog.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
}

// LibExit() comes first, while the test database still exists. The handlers are cleared because
// they refer to this object and to locals of the test functions.
void TestSolicitaCredito::cleanup()
{
    LibExit();
    platform::ui::setMessageHandler({});
    platform::ui::setModalObserver({});
    platform::Clock::unpin();
    m_db.reset();
    m_cache.reset();
}

// The exported call blocks while the dialog is modal, so the work is done from the modal observer,
// which is called with the dialog once it is up. The observer holds references to `shown` and
// `act`, which end with this function.
void TestSolicitaCredito::solicita(double cliente, const std::function<void(TF_Solicita_Alteracao_Credito &)> &act)
{
    bool shown = false;
    platform::ui::setModalObserver([&](QWidget *modal) {
        auto *dialog = qobject_cast<TF_Solicita_Alteracao_Credito *>(modal);
        // Some other modal window is closed straight away so that the call can return; `shown`
        // stays false and the check at the end fails.
        if (!dialog) {
            modal->close();
            return;
        }
        shown = true;
        // Key clicks and focus changes in `act` need the dialog to be the active window.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        act(*dialog);
        // A failed check inside `act` returns only from `act`, so the dialog may still be open
        // here. Closing it lets the modal call end instead of waiting for an operator.
        if (dialog->isVisible())
            dialog->close();
    });
    SolicitaAlteracaoCredito(nullptr, cliente);
    // Without this a dialog that did not open would pass unnoticed, since none of the checks in
    // `act` would have run.
    QVERIFY(shown);
}

// Types through the widgets, as an operator would. The limit replaces what the field holds, while
// the reason is added to the text already in the memo.
void TestSolicitaCredito::typeValue(TF_Solicita_Alteracao_Credito &dialog, const QString &value, const QString &motivo)
{
    auto *limite = c<QLineEdit>(&dialog, "DBE_LimiteSolicitado");
    limite->setFocus();
    // Clearing by selection and Backspace matters on a second call: after "-1500" the correction
    // "1000" must not be appended to it.
    limite->selectAll();
    QTest::keyClick(limite, Qt::Key_Backspace);
    QTest::keyClicks(limite, value);
    auto *memo = c<QPlainTextEdit>(&dialog, "DBM_Motivo");
    memo->setFocus();
    QTest::keyClicks(memo, motivo);
}

void TestSolicitaCredito::figuresOfTheCustomerAndItsNetwork_data()
{
    QTest::addColumn<double>("cliente");
    QTest::addColumn<bool>("rede");
    QTest::addColumn<QStringList>("labels");   // document label, name label, document shown
    QTest::addColumn<QStringList>("figures");  // "Cliente" column, then "Rede" column
    // The first column opens with customer 10's own limite_pedido, 5000, but its second figure is
    // 50.000,00, the limite_credito of customer 1, and not the store's own 20000. The network
    // column shows 80.000,00 and 50.000,00, both from customer 1. With the three figures between
    // at zero, the sixth repeats the credit limit.
    QTest::newRow("store of a network")
        << 10.0 << true << QStringList{"CNPJ ", "Razão Social ", "11.222.333/0001-81", "Em Atenção"}
        << QStringList{"5.000,00", "50.000,00", "0,00", "0,00", "0,00", "50.000,00",
                       "80.000,00", "50.000,00", "0,00", "0,00", "0,00", "50.000,00"};
    // Only six figures are expected, as the network column is hidden. The NULL limite_pedido is
    // shown as 0,00.
    QTest::newRow("person without a network")
        << 20.0 << false << QStringList{"CPF ", "Nome ", "123.456.789-09", "Normal"}
        << QStringList{"0,00", "3.000,00", "0,00", "0,00", "0,00", "3.000,00"};
}

void TestSolicitaCredito::figuresOfTheCustomerAndItsNetwork()
{
    QFETCH(double, cliente);
    QFETCH(bool, rede);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, figures);
    solicita(cliente, [&](TF_Solicita_Alteracao_Credito &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Detalhes Solicitação Limite de Crédito"));
        QCOMPARE(c<QLineEdit>(&d, "DBE_Codigo")->text(), QString::number(cliente));
        QVERIFY(!c<QLineEdit>(&d, "DBE_Codigo")->isEnabled());
        QCOMPARE((QStringList{c<QLabel>(&d, "LBL_CNPJ")->text(), c<QLabel>(&d, "LBL_RazaoSocial")->text(),
                              c<QLabel>(&d, "DBT_CNPJ")->text(), c<QLabel>(&d, "DBT_Dias")->text()}),
                 labels);
        // Gathers the visible figures only, customer column first and then network column, so the
        // list has 12 entries for customer 10 and 6 for customer 20.
        QStringList shown;
        for (const char *column : {"DBT_Cliente%1", "DBT_Rede%1"}) {
            for (int row = 1; row <= 6; ++row) {
                // The template gives the widget name, for example DBT_Rede%1 with row 3 is
                // DBT_Rede3. The temporary byte array lives until the end of the full expression,
                // long enough for the lookup.
                auto *label = c<QLabel>(&d, QString::fromLatin1(column).arg(row).toLatin1().constData());
                QCOMPARE(label->isVisible(), rede || QLatin1String(column).startsWith(QLatin1String("DBT_Cliente")));
                if (label->isVisible())
                    shown << label->text();
            }
        }
        QCOMPARE(shown, figures);
        QCOMPARE(c<QLabel>(&d, "lblColunaRede")->isVisible(), rede);
        QCOMPARE(c<QLabel>(&d, "DBT_Situacao")->text(), QStringLiteral("Pendente"));
        QVERIFY(!d.B_Novo()->isVisible());
    });
    QCOMPARE(m_messages, QStringList());
}

// The amount is typed with a decimal comma, 35000,50, and must reach the table as 35000.50.
void TestSolicitaCredito::requestIsWrittenPendingWithItsValues()
{
    solicita(10, [&](TF_Solicita_Alteracao_Credito &d) {
        typeValue(d, QStringLiteral("35000,50"), QStringLiteral("Inaugurou a segunda loja"));
        QTest::mouseClick(d.B_Grava(), Qt::LeftButton);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(m_messages, QStringList());
    // One string carries the whole row, and a NULL in any column would turn it into NULL and fail
    // the comparison. The last part is true only if the id is the latest value drawn from the
    // sequence.
    QCOMPARE(m_db->scalar(QStringLiteral(
                              "SELECT codigo_cliente || '|' || valor_solicitado || '|' || situacao || '|' || origem || '|'"
                              "       || usuario || '|' || to_char(data, 'YYYY-MM-DD HH24:MI') || '|' || motivo || '|'"
                              "       || (id_limite_solicitacao = (SELECT last_value FROM zenta_fin.sq_limite_solicitacao))"
                              "  FROM zenta_fin.limite_solicitacao"))
                 .toString(),
             QStringLiteral("10|35000.50|P|TE|%1|2026-12-16 10:30|Inaugurou a segunda loja|true").arg(m_login.user));
}

void TestSolicitaCredito::requestedLimitMustBeAboveZero_data()
{
    QTest::addColumn<QString>("value");
    // With an empty value typeValue() is skipped altogether, so the field is saved just as the
    // dialog presents it.
    QTest::newRow("nothing typed") << QString();
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-1500";
}

void TestSolicitaCredito::requestedLimitMustBeAboveZero()
{
    QFETCH(QString, value);
    solicita(10, [&](TF_Solicita_Alteracao_Credito &d) {
        if (!value.isEmpty())
            typeValue(d, value, QStringLiteral("Motivo"));
        QTest::mouseClick(d.B_Grava(), Qt::LeftButton);
        // A refused value leaves the dialog open with exactly one message.
        QVERIFY(d.isVisible());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Informe o Limite Solicitado: um valor maior que zero.")});
        // Still in Insert: the refusal comes before the record is posted, unlike the database
        // error case, where the state has become Edit.
        QCOMPARE(d.CDS_SolicitarCredito()->state(), DataSetState::Insert);
        // corrected, it goes through
        typeValue(d, QStringLiteral("1000"), QString());
        QTest::mouseClick(d.B_Grava(), Qt::LeftButton);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT valor_solicitado FROM zenta_fin.limite_solicitacao")).toDouble(), 1000.0);
}

// Values are typed first, so that leaving through B_Sair has something to discard; it must do so
// without a question or message.
void TestSolicitaCredito::sairWritesNothing()
{
    solicita(20, [&](TF_Solicita_Alteracao_Credito &d) {
        typeValue(d, QStringLiteral("9000"), QStringLiteral("Pediu mais prazo"));
        QTest::mouseClick(d.B_Sair(), Qt::LeftButton);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(requests(), 0);
    QCOMPARE(m_messages, QStringList());
}

void TestSolicitaCredito::databaseErrorKeepsTheDialogOpen()
{
    // The trigger makes the server refuse the insert after the dialog's own check of the amount
    // has passed.
    m_db->exec(QStringLiteral("CREATE FUNCTION public.recusa() RETURNS trigger LANGUAGE plpgsql AS"
                              " $$BEGIN RAISE EXCEPTION 'solicitacao recusada'; END$$;"
                              "CREATE TRIGGER recusa BEFORE INSERT ON zenta_fin.limite_solicitacao"
                              " FOR EACH ROW EXECUTE FUNCTION public.recusa();"));
    solicita(10, [&](TF_Solicita_Alteracao_Credito &d) {
        typeValue(d, QStringLiteral("12000"), QStringLiteral("Sazonalidade"));
        QTest::mouseClick(d.B_Grava(), Qt::LeftButton);
        QVERIFY(d.isVisible());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(QStringLiteral("solicitacao recusada")), qPrintable(m_messages.first()));
        // After the refused write the record is in Edit and keeps the typed reason, so the
        // operator can save again without retyping.
        QCOMPARE(d.CDS_SolicitarCredito()->state(), DataSetState::Edit);
        QCOMPARE(c<QPlainTextEdit>(&d, "DBM_Motivo")->toPlainText(), QStringLiteral("Sazonalidade"));
        // With the trigger gone the second click must write the same record; 12000 reads back as
        // 12000.00.
        m_db->exec(QStringLiteral("DROP TRIGGER recusa ON zenta_fin.limite_solicitacao"));
        QTest::mouseClick(d.B_Grava(), Qt::LeftButton);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT valor_solicitado || '|' || motivo FROM zenta_fin.limite_solicitacao")).toString(),
             QStringLiteral("12000.00|Sazonalidade"));
}

void TestSolicitaCredito::workbenchButton_data()
{
    QTest::addColumn<int>("solicitar");
    QTest::addColumn<bool>("queued");
    QTest::newRow("may ask, customer in the queue") << 1 << true;
    QTest::newRow("may ask, empty queue") << 1 << false;
    // A permission row with solicitar_credito 0 leaves the button visible but disabled.
    QTest::newRow("may not ask") << 0 << true;
}

// Builds the company, the operator's permission and agent 1, opens the workbench and clicks its
// credit button when it is enabled.
void TestSolicitaCredito::workbenchButton()
{
    QFETCH(int, solicitar);
    QFETCH(bool, queued);
    // The first arg() replaces each %1 with the login, the second fills %2 with the permission.
    m_db->exec(QStringLiteral(
                   "INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora Teste Ltda');"
                   "INSERT INTO zenta_ven.parametros (codigo_empresa, tipo_nome_cliente, ativar_controle_anali_credito)"
                   "     VALUES (1, 'F', 1);"
                   "INSERT INTO zenta_ven.permissao_analise_credito (codigo_empresa, usuario, solicitar_credito)"
                   "     VALUES (1, '%1', %2);"
                   "INSERT INTO zenta_ven.categoria_pedido (sequencial_categoria_pedido, descricao) VALUES (1, 'Venda');"
                   "INSERT INTO zenta_crm.parametro_callcenter (codigo_empresa, visualizar_todos_clientes,"
                   "       sequencial_categoria_pedido) VALUES (1, 1, 1);"
                   "INSERT INTO zenta.usuario_empresa (username, codigo_empresa) VALUES ('%1', 1);"
                   "INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome)"
                   "     VALUES (2001, 901, 'F', 'Agente Um');"
                   "INSERT INTO zenta_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia)"
                   "     VALUES (1, 2001, 'Agente Um', 'Um');"
                   "INSERT INTO zenta_rh.funcionario (id_funcionario, nome, id_entidade, username, codigo_empresa)"
                   "     VALUES (1, 'Agente Um', 2001, '%1', 1);")
                   .arg(m_login.user)
                   .arg(solicitar));
    // Customer 20 is scheduled for 14:00, later on the pinned day, so it is in the queue when the
    // window opens.
    if (queued)
        m_db->exec(QStringLiteral(
            "INSERT INTO zenta_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (20, 1);"
            "INSERT INTO zenta_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente,"
            "       id_agente_vendas, data_agenda) VALUES (101, 1, 20, 1, '2026-12-16 14:00:00');"));
    QPointer<TF_Telemarketing> workbench = new TF_Telemarketing();
    workbench->show();
    QVERIFY(QTest::qWaitForWindowExposed(workbench));
    QVERIFY(workbench->DetalhesCliente());
    auto *button = c<platform::ui::SpeedButton>(workbench, "B_SolicitaCredito");
    QCOMPARE(button->caption(), QStringLiteral("Solicitar &Crédito"));
    QCOMPARE(button->hint(), QStringLiteral("Criar Solicitação de Crédito"));
    QVERIFY(button->isVisible());
    QCOMPARE(button->isEnabled(), solicitar == 1);
    if (solicitar == 1) {
        QString opened;
        // Notes the customer code the dialog opened with and closes it, so nothing is saved. With
        // an empty queue no dialog is expected, and `opened` stays empty while the message asks
        // for a customer.
        platform::ui::setModalObserver([&](QWidget *modal) {
            if (auto *dialog = qobject_cast<TF_Solicita_Alteracao_Credito *>(modal))
                opened = c<QLineEdit>(dialog, "DBE_Codigo")->text();
            modal->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened, queued ? QStringLiteral("20") : QString());
        QCOMPARE(m_messages, queued ? QStringList()
                                    : QStringList{QStringLiteral("Por Favor, Selecione um Cliente para Solicitar Crédito")});
    }
    QCOMPARE(requests(), 0);
    workbench->close();
    // The QPointer turns null if closing has already destroyed the window, and deleting null does
    // nothing.
    delete workbench.data();
}

QTEST_MAIN(TestSolicitaCredito)
#include "tst_tf_solicita_alteracao_credito.moc"
