// The service window on a fresh copy of the demo company: the call it opens
// for (the workbench's service context), the order header it prepares, the
// tool bar, the call clock and how the call ends.

#include "AtendimentoFixture.h"
#include "Operator.h"

#include "host/TelemarketingExports.h"
#include "order/TDMTelemarketing.h"
#include "platform/Clock.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupComboBox.h"
#include "service/CabecalhoPedido.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "service/TF_TelemarketingFinalizar.h"
#include "framework/TztPesquisa.h"
#include "registry/TF_TelemarketingSintegraRaruduva.h"
#include "workbench/TF_Telemarketing.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace platform::data;
using platform::ui::LookupComboBox;
using testsupport::TestDatabase;

using testsupport::AtendimentoFixture;
// The customer, the agent and the pinned time are the fixture's own, repeated here under short
// names so that the expectations below follow the fixture. Literals such as the price table 11 or
// the code on the customer's line do not follow it and have to be changed by hand.
constexpr double kCliente = AtendimentoFixture::kCliente;
constexpr double kAgente = AtendimentoFixture::kAgente;
const QDateTime kAgora = AtendimentoFixture::kAgora;

// Drives the service window against a real database. A typical test stores the settings it needs
// by SQL, opens the window with abre, acts through the window's components or straight on the
// order's dataset, and lets cabecalho write the header. The outcome is then read from three
// places: the database, the dataset's state, and the messages the fixture recorded. Dialogs that
// would wait for an operator are answered by a modal observer, which each test sets before the
// action and clears right after it.
class TestServiceWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before every test function and again before every row of a data table, so
    // what one row changes by SQL is set up anew for the next.
    void init();
    // Runs after a failed check too, because QCOMPARE and QVERIFY merely return from the test
    // function.
    void cleanup();

    void newOrderHeaderIsPreparedForTheCall();
    void clockCountsFromTheCallRow();
    // Qt Test pairs a slot with the one of the same name ending in _data. The _data slot runs
    // once, before init, so it can fill the table but must not touch the window or the database;
    // the test then runs once for each row.
    void toolBarFollowsTheTabAndTheCutSetting_data();
    void toolBarFollowsTheTabAndTheCutSetting();
    void editStateDisablesTheOccurrenceButton();
    void closingWithoutItemsAsksAndEndsTheCall_data();
    void closingWithoutItemsAsksAndEndsTheCall();
    void headerWrittenWithItsDefaultsAndRules();
    void inactiveCustomerOrAgentStopsTheHeader_data();
    void inactiveCustomerOrAgentStopsTheHeader();
    void customerOrderNumberAsTyped_data();
    void customerOrderNumberAsTyped();
    void speciesSoughtFromTheStoredParameters_data();
    void speciesSoughtFromTheStoredParameters();
    void cardOrderWaitsForItsLinkAfterTheHeaderIsWritten();
    void registryLeavesOutPersonsExemptAndSomeStates_data();
    void registryLeavesOutPersonsExemptAndSomeStates();
    void agentPassDecidesWhetherTheHeaderIsStored_data();
    void agentPassDecidesWhetherTheHeaderIsStored();
    void blockedTableIsRefusedAndThePreviousOneRestored();
    void shipmentNoteCustomerIsOneOfTheAgents();
    void shipmentNoteCustomerTakesDigitsOnly_data();
    void shipmentNoteCustomerTakesDigitsOnly();
    void shipmentNoteCustomerChosenInTheLookup();
    void freightModalityDecidesWhetherTheCustomerPays();
    void customerWithoutAgentPreparesNothing();
    void registrationPermissionFromTheEntitySetup();

private:
    // Without arguments this opens a new order: state "Insert" and order number 0. An existing
    // order needs both arguments, as in abre("Edit", 1431). Settings that the opening itself
    // should see must be stored before this call.
    void abre(const QString &estado = QStringLiteral("Insert"), double pedido = 0) { f.abre(estado, pedido); }
    template <class T> T *componente(const char *nome) const { return f.componente<T>(nome); }
    // Looked up through the window's data module on every call instead of being kept, so the
    // pointer belongs to the module and needs an open window.
    ClientDataSet *pedido() const { return m_janela->DMTelemarketing()->dataSet(QStringLiteral("CDS_Pedido")); }
    QStringList botoesVisiveis() const;
    // The window of a call whose category generates the shipment note, on
    // the note's tab.
    void abreRemessa()
    {
        namespace op = testsupport::op;
        // There is no WHERE on purpose of the test: whichever category the new order gets, it
        // generates the note. It runs before the window opens.
        m_db->exec(QStringLiteral("UPDATE zenta_ven.categoria_pedido SET gerar_nota_remessa = 1"));
        abre();
        op::activate(m_janela);
        op::clickTab(componente<platform::ui::PageControl>("PageControl1"), QStringLiteral("Resumo do Pedido"));
        op::clickTab(componente<platform::ui::PageControl>("pageControlDetalhePedido"),
                     QStringLiteral("Remessa por Conta e Ordem"));
    }
    // Asks the action and not the widget, because a widget placed in a QToolBar is shown and
    // hidden through its action. Widgets of every kind are accepted, unlike in botoesVisiveis. A
    // name that matches nothing gives false, so a misspelt name looks the same as a hidden button.
    bool acaoVisivel(const char *nome) const
    {
        QToolBar *tb = m_janela->ToolBar1();
        for (QAction *a : tb->actions()) {
            if (tb->widgetForAction(a) && tb->widgetForAction(a)->objectName() == QLatin1String(nome))
                return a->isVisible();
        }
        return false;
    }
    QVariant scalar(const QString &sql) const { return f.scalar(sql); }
    // The header written with every window it shows modally (the registry's)
    // counted and closed at once; true when its rules stopped the write.
    bool gravaCabecalhoContandoJanelas(int &janelas)
    {
        // The counter is captured by reference and added to, not reset: callers start it at 0. The
        // observer is cleared again below, before that reference can go out of scope.
        platform::ui::setModalObserver([&janelas](QWidget *w) {
            ++janelas;
            w->close();
        });
        bool parou = false;
        try {
            // Abort is the one exception taken as a stop by the header's rules. A different error
            // type is not turned into a result here and makes the test fail.
            m_janela->cabecalho()->gravaCabecalhoPedido();
        } catch (const Abort &) {
            parou = true;
        }
        platform::ui::setModalObserver({});
        return parou;
    }

    // Has to stay the first of these members: they are initialised in the order of declaration,
    // and the references below bind to parts of f.
    AtendimentoFixture f;
    // A reference to the fixture's own pointer, not a copy, so a database created in init is seen
    // here at once. The same holds for the members that follow.
    std::unique_ptr<TestDatabase> &m_db = f.db;
    QPointer<TF_Telemarketing> &m_workbench = f.workbench;
    // A QPointer turns null when the window is destroyed, so it can be tested after a close
    // without pointing at freed memory.
    QPointer<TF_TelemarketingAtendimento> &m_janela = f.janela;
    QStringList &m_mensagens = f.mensagens;
    // The answer for the next question box. It must be set before the action that asks, since the
    // box is answered while that action runs.
    QMessageBox::StandardButton &m_resposta = f.resposta;
    const double m_atendimento = AtendimentoFixture::kAtendimento;
};

void TestServiceWindow::init()
{
    f.inicia();
}

void TestServiceWindow::cleanup()
{
    f.encerra();
}

// Collects the object names of the visible buttons in tool bar order. The order matters, because
// the lists are compared as a whole. Separators, labels and panels are left out by the cast to
// QAbstractButton.
QStringList TestServiceWindow::botoesVisiveis() const
{
    QStringList nomes;
    QToolBar *tb = m_janela->ToolBar1();
    for (QAction *a : tb->actions()) {
        QWidget *w = tb->widgetForAction(a);
        if (a->isVisible() && w && qobject_cast<QAbstractButton *>(w))
            nomes << w->objectName();
    }
    return nomes;
}

// ---------------------------------------------------------------------------

void TestServiceWindow::newOrderHeaderIsPreparedForTheCall()
{
    abre();
    QCOMPARE(componente<LookupComboBox>("DBLookupComboBoxSelecionaAgente")->keyValue().toDouble(), kAgente);
    // the customer's default table comes first, and it is released
    QCOMPARE(componente<LookupComboBox>("DBLookupTabelaPreco")->keyValue().toDouble(), 11.0);
    // Any text will do: the check is that the opening chose something here, whatever the demo data
    // calls it.
    QVERIFY(!componente<LookupComboBox>("DBLookupComboBox1")->currentText().isEmpty());
    QCOMPARE(componente<LookupComboBox>("DBLookupComboBox3")->keyValue().toDouble(), 1.0);

    // a new order row in the cache, with the call's defaults, not yet written
    ClientDataSet *p = pedido();
    QCOMPARE(p->state(), DataSetState::Insert);
    const double chave = p->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    // The key is already taken while the order exists in the cache alone, which lets the order
    // number and the data module refer to it before anything is stored.
    QVERIFY(chave > 0);
    QCOMPARE(m_janela->DMTelemarketing()->sequencialPedidoAtendimento(), chave);
    // The order number is the key written as text. Format 'f' with no decimals keeps all digits;
    // the default format would turn 1234567 into 1.23457e+06.
    QCOMPARE(p->fieldByName(QStringLiteral("NUMERO_PEDIDO")).asString(), QString::number(chave, 'f', 0));
    QCOMPARE(p->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat(), kCliente);
    QCOMPARE(p->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat(), kAgente);
    QCOMPARE(p->fieldByName(QStringLiteral("SITUACAO")).asString(), QStringLiteral("A"));
    QCOMPARE(p->fieldByName(QStringLiteral("ORIGEM")).asString(), QStringLiteral("T"));
    QCOMPARE(p->fieldByName(QStringLiteral("MERCADO")).asString(), QStringLiteral("I"));
    QCOMPARE(p->fieldByName(QStringLiteral("DATA_EMISSAO")).asDate(), kAgora.date());
    QCOMPARE(p->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat(), 11.0);
    QCOMPARE(p->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat(), 1.0);
    QCOMPARE(p->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asFloat(), 1.0);
    // Asked twice on purpose of the check: once of the header object, which keeps its own answer,
    // and once of the table itself.
    QVERIFY(!m_janela->cabecalho()->pedidoGravado(chave));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(chave)).toInt(), 0);
    // the customer's line
    QCOMPARE(componente<QLabel>("DBTextCodigoCliente")->text(), QStringLiteral("10054"));
}

void TestServiceWindow::clockCountsFromTheCallRow()
{
    abre();
    // Elapsed time, not time of day: at the fixture's pinned time the call has been running for 65
    // seconds.
    QCOMPARE(m_janela->textoRelogio(), QStringLiteral("00:01:05"));
    // the server clock of the module's own session moves on
    Query relogio;
    // The false makes the setting last for the session and not just for the transaction. Worked
    // through: 01:02:05 elapsed at 11:01:00 puts the start of the call at 09:58:55, and 00:01:05
    // after that start is 10:00:00, the time of the first reading.
    relogio.setSql(QStringLiteral("SELECT set_config('erp.pinned_sysdate', '2026-12-16 11:01:00', false) FROM DUAL"));
    relogio.open();
    // Keeps the event loop running while it waits, up to three seconds, so the window gets the
    // chance to refresh its clock. A plain QCOMPARE would read the old text.
    QTRY_COMPARE_WITH_TIMEOUT(m_janela->textoRelogio(), QStringLiteral("01:02:05"), 3000);
}

void TestServiceWindow::toolBarFollowsTheTabAndTheCutSetting_data()
{
    QTest::addColumn<int>("corte");
    QTest::addColumn<QStringList>("atendimento");
    QTest::addColumn<QStringList>("resumo");
    const QStringList soRegistrar = {"B_Registrar"};
    // The cut setting makes a difference on the first tab alone, where it adds B_Cortes between
    // the other two buttons. The summary tab shows the same single button in both rows.
    QTest::newRow("corte automático") << 1 << QStringList{"B_Registrar", "B_Cortes", "btnUltimasCompras"} << soRegistrar;
    QTest::newRow("sem corte automático") << 0 << QStringList{"B_Registrar", "btnUltimasCompras"} << soRegistrar;
}

void TestServiceWindow::toolBarFollowsTheTabAndTheCutSetting()
{
    QFETCH(int, corte);
    QFETCH(QStringList, atendimento);
    QFETCH(QStringList, resumo);
    // Stored before the window opens, so the tool bar is built under the setting of this row.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.parametros SET corte_automatico_pedido = %1 WHERE codigo_empresa = 1").arg(corte));
    abre();
    // The expected lists do not mention B_Sair, so it is taken out before comparing; this test
    // makes no statement about that button.
    auto semSair = [this] {
        QStringList b = botoesVisiveis();
        b.removeAll(QStringLiteral("B_Sair"));
        return b;
    };
    // Compared before a tab is chosen, so this also covers the tool bar the window starts with.
    QCOMPARE(semSair(), atendimento);
    auto *paginas = componente<platform::ui::PageControl>("PageControl1");
    paginas->setCurrentWidget(componente<QWidget>("tabResumoPedido"));
    QCOMPARE(semSair(), resumo);
    // Needs its own question: botoesVisiveis lists buttons only, and this entry is not one, or the
    // comparison above would have found an extra name.
    QVERIFY(acaoVisivel("pnlBtnFinalizar"));
    // Going back shows that the buttons hidden for the summary return.
    paginas->setCurrentWidget(componente<QWidget>("tabAtendimento"));
    QCOMPARE(semSair(), atendimento);
}

void TestServiceWindow::editStateDisablesTheOccurrenceButton()
{
    // Set before the window is opened for the stored order.
    m_workbench->empresa_selecionada = 1;
    abre(QStringLiteral("Edit"), 1431);
    // An empty list shows that the opening raised no objection. Without this, a refused order
    // would show up only as a confusing failure further down.
    QCOMPARE(m_mensagens, QStringList());
    QCOMPARE(pedido()->state(), DataSetState::Edit);
    QCOMPARE(pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(), 1431.0);
    auto *paginas = componente<platform::ui::PageControl>("PageControl1");
    // Checked on both tabs because changing the tab rearranges the tool bar, and that must not
    // enable the button again. It stays visible and is merely disabled.
    for (const char *aba : {"tabAtendimento", "tabResumoPedido"}) {
        paginas->setCurrentWidget(componente<QWidget>(aba));
        QVERIFY(acaoVisivel("B_Registrar"));
        QVERIFY(!componente<QWidget>("B_Registrar")->isEnabled());
    }
    // the selectors of an order being altered stay as the order has them
    QVERIFY(!componente<LookupComboBox>("DBLookupComboBoxSelecionaAgente")->isEnabled());
}

void TestServiceWindow::closingWithoutItemsAsksAndEndsTheCall_data()
{
    QTest::addColumn<bool>("confirma");
    QTest::newRow("confirmado") << true;
    QTest::newRow("recusado") << false;
}

void TestServiceWindow::closingWithoutItemsAsksAndEndsTheCall()
{
    QFETCH(bool, confirma);
    abre();
    // Read before the close, since the key is needed afterwards to look for the order in the
    // database.
    const double chave = pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    m_resposta = confirma ? QMessageBox::Yes : QMessageBox::No;
    // the outcome of the call: a non-sale occurrence without a schedule
    int dialogos = 0;
    // Stands in for the operator in the outcome dialog. Another modal window is closed without
    // being counted, so dialogos tells how often the outcome was asked for.
    platform::ui::setModalObserver([&dialogos](QWidget *w) {
        auto *ocorrencia = qobject_cast<TF_TelemarketingFinalizar *>(w);
        if (!ocorrencia) {
            w->close();
            return;
        }
        ++dialogos;
        auto *tipo = static_cast<LookupComboBox *>(ocorrencia->DBLookupComboBox1());
        // Setting the key in code does not by itself count as a choice by the operator, so the
        // signal of the list closing is sent by hand on the next line.
        tipo->setKeyValue(9); // "Cliente Encerrou as Atividades"
        emit tipo->closeUp();
        ocorrencia->B_OK()->click();
        // If OK was refused, the dialog is still open and would go on waiting. Rejecting it lets
        // the close return, and the database checks below then report the failure.
        if (ocorrencia->isVisible())
            ocorrencia->reject();
    });
    m_janela->close(); // the title bar's close
    platform::ui::setModalObserver({});
    // When the operator says no to the question, the outcome dialog must not appear at all.
    QCOMPARE(dialogos, confirma ? 1 : 0);

    QVERIFY(m_mensagens.contains(QStringLiteral(
        "Atenção! Não foram informados itens para o atendimento. Confirma o encerramento do atendimento?")));
    // The window object has to outlive its own close for this to be asked. A refused close leaves
    // it on screen.
    QCOMPARE(m_janela->isVisible(), !confirma);
    const QVariant fim = scalar(QStringLiteral("SELECT final_atendimento FROM zenta_crm.atendimento_callcenter"
                                               " WHERE id_atendimento_callcenter = %1").arg(m_atendimento));
    // The end time on the call's row is what marks the call as ended, so it stays null after a
    // refusal.
    QCOMPARE(fim.isNull(), !confirma);
    // Holds in both rows: without items the prepared header never reaches the table, whether the
    // call ends or goes on.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(chave)).toInt(), 0);
    if (confirma)
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM zenta_crm.historico_ocorrencia WHERE id_atendimento_callcenter = %1"
                                       " AND id_tipo_ocorrencia = 9").arg(m_atendimento)).toInt(), 1);
    else
        QCOMPARE(pedido()->state(), DataSetState::Insert); // a refused close keeps the order as it was
}

// The header written before the first item: its rules run and the row
// reaches the database with the call's defaults.
void TestServiceWindow::headerWrittenWithItsDefaultsAndRules()
{
    abre();
    const double chave = pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    m_janela->cabecalho()->gravaCabecalhoPedido();
    QVERIFY(m_janela->cabecalho()->pedidoGravado(chave));
    // The concatenation binds tighter than IS NOT NULL, so the test applies to the whole text. In
    // PostgreSQL one null part makes the whole null, and a single true therefore proves that all
    // four columns are filled.
    QCOMPARE(scalar(QStringLiteral("SELECT pedido_cliente || '/' || origem || '/' || situacao || '/' || usuario_digitacao"
                                   " IS NOT NULL FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(chave))
                 .toBool(),
             true);
    // Nothing was typed as the customer's order number, and the header's rules put this text in
    // its place.
    QCOMPARE(scalar(QStringLiteral("SELECT pedido_cliente FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(chave))
                 .toString(),
             QStringLiteral("S/N"));
    QCOMPARE(pedido()->state(), DataSetState::Edit); // back in edit for the next changes

    // a payment condition without instalments stops the post
    m_db->exec(QStringLiteral("DELETE FROM zenta_ven.parcela_condicao WHERE sequencial_condicao_pagamento = %1")
                   .arg(pedido()->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).asFloat()));
    // The dataset is still in edit after the first write, so the field can be changed without
    // calling ensureEditing.
    pedido()->fieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("depois"));
    // Posts the dataset directly instead of going through gravaCabecalhoPedido, which shows that
    // the rule belongs to the post and also guards later changes of a stored header.
    QVERIFY_THROWS_EXCEPTION(Abort, pedido()->post());
    // caixas keeps the whole box, with title, icon and stay-on-top flag, where m_mensagens holds
    // plain texts.
    QCOMPARE(f.caixas.last().text, QStringLiteral("Esta Condição de Pagamento não possui parcelas cadastradas !"));
    QCOMPARE(f.caixas.last().title, QStringLiteral(".:Aviso:."));
    QCOMPARE(f.caixas.last().icon, platform::ui::MessageIcon::Warning);
    QVERIFY(f.caixas.last().stayOnTop);
}

void TestServiceWindow::inactiveCustomerOrAgentStopsTheHeader_data()
{
    QTest::addColumn<bool>("clienteAtivo");
    QTest::addColumn<bool>("agenteAtivo");
    QTest::addColumn<QString>("erro");
    QTest::newRow("both active") << true << true << "";
    // The expected messages end in a blank. The comparison is exact, so the blank has to stay.
    QTest::newRow("customer inactive")
        << false << true << "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
    QTest::newRow("agent inactive")
        << true << false << "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
    // Fixes the order of the two checks: the customer comes first, and the agent's message is not
    // reached.
    QTest::newRow("both inactive: the customer is named")
        << false << false << "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
}

// The header is written only while the entities of the order's customer and
// agent are active.
void TestServiceWindow::inactiveCustomerOrAgentStopsTheHeader()
{
    QFETCH(bool, clienteAtivo);
    QFETCH(bool, agenteAtivo);
    QFETCH(QString, erro);
    abre();
    // The first write happens while both entities are still as the demo data has them. The change
    // of state comes after it, so the refusal can only concern the second post.
    m_janela->cabecalho()->gravaCabecalhoPedido();
    const QString cliente = pedido()->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asString();
    const QString agente = pedido()->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asString();
    // Without an agent on the order the second UPDATE below would match no row, and the rows about
    // an inactive agent would prove nothing.
    QVERIFY(pedido()->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat() > 0);
    // The flag sits on the entity, not on the customer or the agent, so each is reached through
    // its id_entidade.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.entidade SET ativa = %1 WHERE id_entidade ="
                              " (SELECT id_entidade FROM zenta_fin.cliente WHERE codigo_cliente = %2)")
                   .arg(clienteAtivo ? 1 : 0)
                   .arg(cliente));
    m_db->exec(QStringLiteral("UPDATE zenta_ven.entidade SET ativa = %1 WHERE id_entidade ="
                              " (SELECT id_entidade FROM zenta_fin.representante WHERE codigo_representante = %2)")
                   .arg(agenteAtivo ? 1 : 0)
                   .arg(agente));
    pedido()->ensureEditing();
    pedido()->fieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("depois"));
    QString recusa;
    // This refusal arrives as a DatabaseError with the text inside, unlike the instalment rule,
    // which shows a box and throws Abort. If the post succeeds, recusa stays empty, as the row
    // with both active expects.
    try {
        pedido()->post();
    } catch (const platform::data::DatabaseError &e) {
        recusa = e.message();
    }
    QCOMPARE(recusa, erro);
}

void TestServiceWindow::customerOrderNumberAsTyped_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    // An untouched box and one with blanks end the same way. The blank inside "PC 77" is kept.
    QTest::newRow("nothing typed") << "" << "S/N";
    QTest::newRow("blanks only") << "   " << "S/N";
    QTest::newRow("a number") << "PC 77" << "PC 77";
}

// "Pedido Cliente" typed by the operator on the order summary, then the
// header written.
void TestServiceWindow::customerOrderNumberAsTyped()
{
    namespace op = testsupport::op;
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    abre();
    op::activate(m_janela);
    op::clickTab(componente<platform::ui::PageControl>("PageControl1"), QStringLiteral("Resumo do Pedido"));
    // With nothing to type the box is not even clicked, so that row covers an operator who never
    // visits it.
    if (!digitado.isEmpty()) {
        op::click(componente<QWidget>("DBEdit1"));
        op::type(digitado);
    }
    const double chave = pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    // No other field is clicked first, so the typed text has to reach the order without the box
    // being left.
    m_janela->cabecalho()->gravaCabecalhoPedido();
    QCOMPARE(scalar(QStringLiteral("SELECT pedido_cliente FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(chave))
                 .toString(),
             gravado);
}

void TestServiceWindow::speciesSoughtFromTheStoredParameters_data()
{
    // A piece of SQL and not a value: it is put unquoted into the UPDATE and, for the stored case,
    // into a SELECT that works out the expected number.
    QTest::addColumn<QString>("padrao"); // ID_ESPECIE_COBRANCA_PADRAO of the company
    QTest::addColumn<int>("sintegra");   // CONSULTA_SINTEGRA
    QTest::addColumn<bool>("gravado");
    QTest::addColumn<int>("consultas");  // registry windows shown
    QTest::newRow("no default species: the header stops") << "NULL" << 0 << false << 0;
    // Shows the order of the rules: the registry window comes up before the missing species stops
    // the header.
    QTest::newRow("no default species, registry on: queried, then the header stops") << "NULL" << 1 << false << 1;
    // Species 1 is what a new order gets under the unchanged settings, so the default is taken
    // from above 1. A result equal to it cannot then come from the ordinary path.
    QTest::newRow("the company's default, registry queried")
        << "(SELECT min(id_especie_cobranca) FROM zenta_fin.especie_cobranca WHERE tipo <> 'CT' AND id_especie_cobranca > 1)"
        << 1 << true << 1;
}

// Species sought for the customer (BUSCA_ESPECIE_COBRANCA_VENDA 1) when the
// customer has no species allowed and no invoiced order with one: the
// company's default decides, and the other sales parameters of the header's
// rules still hold.
void TestServiceWindow::speciesSoughtFromTheStoredParameters()
{
    QFETCH(QString, padrao);
    QFETCH(int, sintegra);
    QFETCH(bool, gravado);
    QFETCH(int, consultas);
    // Removes the other two sources of a species, those allowed for the customer and those on
    // earlier orders. The customer also becomes a company in SP with a registration number, the
    // kind the registry check does query, so the number of windows depends on consulta_sintegra
    // alone.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.parametros SET busca_especie_cobranca_venda = 1, id_especie_cobranca_padrao = %1,"
                              " consulta_sintegra = %2 WHERE codigo_empresa = 1;"
                              "DELETE FROM zenta_fin.especie_cobranca_cliente WHERE codigo_cliente = %3;"
                              "UPDATE zenta_ven.pedido SET id_especie_cobranca = NULL WHERE codigo_cliente = %3;"
                              "UPDATE zenta_fin.cliente SET tipo_pessoa = 'J', inscricao_estadual = '123456789', uf = 'SP'"
                              " WHERE codigo_cliente = %3")
                   .arg(padrao)
                   .arg(sintegra)
                   .arg(kCliente));
    abre();
    int janelas = 0;
    const bool parou = gravaCabecalhoContandoJanelas(janelas);
    const double chave = pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    QCOMPARE(janelas, consultas);
    QCOMPARE(parou, !gravado);
    QCOMPARE(m_janela->cabecalho()->pedidoGravado(chave), gravado);
    if (gravado) {
        QCOMPARE(m_mensagens, QStringList());
        // The same SQL expression is evaluated again, so the test holds whichever species the demo
        // data yields.
        QCOMPARE(scalar(QStringLiteral("SELECT id_especie_cobranca FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(chave))
                     .toDouble(),
                 scalar(QStringLiteral("SELECT %1").arg(padrao)).toDouble());
    } else {
        // Exactly one box: the stop is announced once and no other rule adds a message.
        QCOMPARE(f.caixas.size(), 1);
        QVERIFY(f.caixas.last().text.startsWith(QStringLiteral("Atenção! A Espécie Cobrança não está preenchida!")));
        QCOMPARE(f.caixas.last().title, QStringLiteral(".:Aviso:."));
        QVERIFY(f.caixas.last().stayOnTop);
    }
}

// A card species chosen: the payment situation waits for the link, and
// goes on waiting once the header is written without one.
void TestServiceWindow::cardOrderWaitsForItsLinkAfterTheHeaderIsWritten()
{
    // The key of a species whose type is "CT", as the check of tipoEspecieCobranca below confirms.
    constexpr int kCartao = 4;
    // Inserts only if the pair is absent, so it works whether or not the demo data already allows
    // the species for this customer.
    m_db->exec(QStringLiteral("INSERT INTO zenta_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca)"
                              " SELECT %1, %2 WHERE NOT EXISTS (SELECT 1 FROM zenta_fin.especie_cobranca_cliente"
                              " WHERE codigo_cliente = %1 AND id_especie_cobranca = %2)")
                   .arg(kCliente)
                   .arg(kCartao));
    abre();
    auto *especie = componente<LookupComboBox>("DBLookupComboBox5");
    auto *situacao = componente<QLabel>("DBTextSituacaoPagamento");
    // The selector and the order's field are both set before the signal, so the window finds them
    // in agreement when it reacts to the choice.
    especie->setKeyValue(kCartao);
    pedido()->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setAsFloat(kCartao);
    emit especie->closeUp();
    QCOMPARE(m_janela->cabecalho()->tipoEspecieCobranca(), QStringLiteral("CT"));
    QCOMPARE(situacao->text(), QStringLiteral("Aguardando geração do link."));
    m_janela->cabecalho()->gravaCabecalhoPedido();
    QVERIFY(m_janela->cabecalho()->pedidoGravado(pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat()));
    QCOMPARE(situacao->text(), QStringLiteral("Aguardando geração do link."));
}

void TestServiceWindow::registryLeavesOutPersonsExemptAndSomeStates_data()
{
    QTest::addColumn<QString>("tipoPessoa");
    QTest::addColumn<QString>("inscricao");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<int>("consultas");
    QTest::newRow("empresa de SP: consultada") << "J" << "123456789" << "SP" << 1;
    QTest::newRow("pessoa física") << "F" << "123456789" << "SP" << 0;
    QTest::newRow("isento") << "J" << "ISENTO" << "SP" << 0;
    // The same company as in the first row with another state, so the state alone explains why no
    // window is shown.
    for (const char *uf : {"GO", "DF", "RS", "PE", "RO"})
        QTest::newRow(uf) << "J" << "123456789" << uf << 0;
}

// With the registry check on, the header asks the registry window for a
// company's registration (closed here at once) and leaves the others out;
// the header is written either way.
void TestServiceWindow::registryLeavesOutPersonsExemptAndSomeStates()
{
    QFETCH(QString, tipoPessoa);
    QFETCH(QString, inscricao);
    QFETCH(QString, uf);
    QFETCH(int, consultas);
    m_db->exec(QStringLiteral("UPDATE zenta_ven.parametros SET consulta_sintegra = 1 WHERE codigo_empresa = 1;"
                              "UPDATE zenta_fin.cliente SET tipo_pessoa = '%1', inscricao_estadual = '%2', uf = '%3'"
                              " WHERE codigo_cliente = %4")
                   .arg(tipoPessoa, inscricao, uf)
                   .arg(kCliente));
    abre();
    int janelas = 0;
    // Closing the registry window without a result is no reason to stop: the helper has to report
    // that no Abort came.
    QVERIFY(!gravaCabecalhoContandoJanelas(janelas));
    QCOMPARE(janelas, consultas);
    QVERIFY(m_janela->cabecalho()->pedidoGravado(pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat()));
}

void TestServiceWindow::agentPassDecidesWhetherTheHeaderIsStored_data()
{
    QTest::addColumn<int>("consultados");
    QTest::addColumn<int>("habilitados");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("gravado");
    // The two zero cases differ: with nobody queried the header is not stored, while two queried
    // and none enabled gives a warning and still stores it.
    QTest::newRow("nobody queried: the header waits") << 0 << 0 << QStringLiteral("Nenhum cliente consultado!") << false;
    QTest::newRow("queried, none enabled: stored with a warning") << 2 << 0 << QStringLiteral("Nenhum cliente habilitado!")
                                                                  << true;
    QTest::newRow("queried and enabled") << 2 << 1 << QString() << true;
}

void TestServiceWindow::agentPassDecidesWhetherTheHeaderIsStored()
{
    QFETCH(int, consultados);
    QFETCH(int, habilitados);
    QFETCH(QString, mensagem);
    QFETCH(bool, gravado);
    // an agent paid by the "R" composition checks all his customers at once
    m_db->exec(QStringLiteral("UPDATE zenta_ven.parametros SET consulta_sintegra = 1, consulta_sintegra_raruduva = 1"
                              " WHERE codigo_empresa = 1;"
                              "UPDATE zenta_fin.tipo_comissao SET composicao = 'R' WHERE id_tipo_comissao ="
                              " (SELECT id_tipo_comissao FROM zenta_fin.representante WHERE codigo_representante = %1)")
                   .arg(kAgente));
    abre();
    int janelas = 0;
    // No registry is queried here. The figures of the row are put into the window's fields before
    // it closes, as if a pass had ended with them, and the header's rules then judge them.
    platform::ui::setModalObserver([&](QWidget *w) {
        auto *passagem = qobject_cast<TF_TelemarketingSintegraRaruduva *>(w);
        QVERIFY(passagem);
        ++janelas;
        passagem->consultou = consultados;
        passagem->habilitados = habilitados;
        w->close();
    });
    // An Abort is accepted in every row, because the result is judged below by the message and by
    // whether the header is stored.
    try {
        m_janela->cabecalho()->gravaCabecalhoPedido();
    } catch (const Abort &) {
    }
    platform::ui::setModalObserver({});
    // One window for all of the agent's customers, not one for each.
    QCOMPARE(janelas, 1);
    QCOMPARE(m_mensagens.isEmpty() ? QString() : m_mensagens.last(), mensagem);
    if (!mensagem.isEmpty()) {
        QCOMPARE(f.caixas.last().title, QStringLiteral(".:Aviso:."));
        QVERIFY(f.caixas.last().stayOnTop);
    }
    QCOMPARE(m_janela->cabecalho()->pedidoGravado(pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat()), gravado);
}

void TestServiceWindow::shipmentNoteCustomerIsOneOfTheAgents()
{
    abre();
    auto *codigo = componente<QLineEdit>("edtClienteNotaRemessa");
    auto *pesquisa = componente<TztPesquisa>("btnClienteNotaRemessa");
    // 10215 is a customer of agent 3, 10218 of agent 8
    codigo->setText(QStringLiteral("10215"));
    // A true result goes together with the customer's name in the label beside the code.
    QVERIFY(pesquisa->VerificaCodigo());
    QVERIFY(!componente<QLabel>("lblNomeClienteRemessa")->text().isEmpty());
    codigo->setText(QStringLiteral("10218"));
    // The code belongs to an existing customer, but of another agent, and is refused with the same
    // message as a code that is not found.
    QVERIFY(!pesquisa->VerificaCodigo());
    QCOMPARE(m_mensagens.last(), QStringLiteral("Cliente Remessa não localizado! Por favor verifique."));
}

void TestServiceWindow::shipmentNoteCustomerTakesDigitsOnly_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("gravado"); // "" null
    QTest::newRow("letters") << "abc" << "" << "";
    // The characters that are not digits are dropped and the rest closes up: 1, 0, 2, 1, 5 from
    // "10a2x15".
    QTest::newRow("letters and digits") << "10a2x15" << "10215" << "10215";
    QTest::newRow("sign and separators") << "-10.21,5" << "10215" << "10215";
}

// The customer of the shipment note typed by the operator on the
// "Remessa por Conta e Ordem" tab of an order of that category, then the
// header written: what the box shows is what the order keeps.
void TestServiceWindow::shipmentNoteCustomerTakesDigitsOnly()
{
    namespace op = testsupport::op;
    QFETCH(QString, digitado);
    QFETCH(QString, mostrado);
    QFETCH(QString, gravado);
    abreRemessa();
    auto *codigo = componente<QLineEdit>("edtClienteNotaRemessa");
    op::click(codigo);
    // Typed keys go to whichever widget has the focus, so this is settled first; otherwise a
    // failure below could come from the typing and not from the box.
    QCOMPARE(op::focused(), codigo);
    op::type(digitado);
    QCOMPARE(codigo->text(), mostrado);
    op::click(componente<QWidget>("edtDadosAdicionais")); // leaves the box: the code is checked
    // Compared again after the check on leaving, which must neither clear nor rewrite the code.
    QCOMPARE(codigo->text(), mostrado);
    const double chave = pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    m_janela->cabecalho()->gravaCabecalhoPedido();
    // A null is read as empty text, which is how the table of this test writes an order without a
    // shipment customer.
    QCOMPARE(scalar(QStringLiteral("SELECT nvl(codigo_cliente_remessa::text, '') FROM zenta_ven.pedido"
                                   " WHERE sequencial_pedido = %1")
                        .arg(chave))
                 .toString(),
             gravado);
}

// The lookup button still writes the customer chosen in its dialog into
// the box and the order.
void TestServiceWindow::shipmentNoteCustomerChosenInTheLookup()
{
    namespace op = testsupport::op;
    abreRemessa();
    bool escolheu = false;
    // Works the lookup from inside, while its dialog is open: finds the row by the value in its
    // "Código" column and confirms with B_OK. A modal window without a grid is left alone.
    platform::ui::setModalObserver([&](QWidget *w) {
        auto *grade = w->findChild<platform::ui::GridView *>();
        if (!grade)
            return;
        op::activate(w);
        escolheu = op::clickCell(grade, QStringLiteral("Código"), 10215);
        op::click(w->findChild<QWidget *>(QStringLiteral("B_OK")));
    });
    // The dialog runs within this click, so the observer must be in place before it and can be
    // cleared straight after.
    op::click(componente<QWidget>("btnClienteNotaRemessa"));
    platform::ui::setModalObserver({});
    // Tells a row that was not found in the grid apart from a choice that did not reach the box.
    QVERIFY(escolheu);
    QCOMPARE(componente<QLineEdit>("edtClienteNotaRemessa")->text(), QStringLiteral("10215"));
    QVERIFY(!componente<QLabel>("lblNomeClienteRemessa")->text().isEmpty());
    const double chave = pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    m_janela->cabecalho()->gravaCabecalhoPedido();
    QCOMPARE(scalar(QStringLiteral("SELECT codigo_cliente_remessa FROM zenta_ven.pedido WHERE sequencial_pedido = %1")
                        .arg(chave))
                 .toInt(),
             10215);
}

void TestServiceWindow::blockedTableIsRefusedAndThePreviousOneRestored()
{
    // Blocks table 13 by an occurrence dated before the pinned day, while the order's own table 11
    // stays released.
    m_db->exec(QStringLiteral("INSERT INTO zenta_ven.ocorrencia_tabela_preco (id_ocorrencia_tabela_preco, sequencial_tabela_preco,"
                              " data, situacao) VALUES (990001, 13, '2026-12-01', 'B')"));
    abre();
    auto *tabela = componente<LookupComboBox>("DBLookupTabelaPreco");
    QCOMPARE(tabela->keyValue().toDouble(), 11.0);
    tabela->setKeyValue(13);
    emit tabela->closeUp();
    // The selector is back on the table the order had, so a refused choice leaves no trace on it.
    QCOMPARE(tabela->keyValue().toDouble(), 11.0);
    // Only the beginning is compared; the details of the table that follow the parenthesis are
    // left open.
    QVERIFY(m_mensagens.last().startsWith(
        QStringLiteral("Não é possível realizar esta operação com uma Tabela Bloqueada! Tabela de Preço (")));
}

void TestServiceWindow::freightModalityDecidesWhetherTheCustomerPays()
{
    abre();
    auto *modalidade = componente<LookupComboBox>("dblkModalidadeFrete");
    auto *cobrar = componente<QCheckBox>("chkCobrarFrete");
    // Modalities 0 and 3 let the freight be charged to the customer, 1 and 9 do not.
    for (const auto &[codigo, permite] : {std::pair{0, true}, std::pair{3, true}, std::pair{1, false}, std::pair{9, false}}) {
        // Value and flag are filled again on each pass. The zeros expected for modality 9 must
        // come from that choice and not be left over from modality 1.
        pedido()->fieldByName(QStringLiteral("VALOR_FRETE")).setAsFloat(25);
        pedido()->fieldByName(QStringLiteral("COBRAR_FRETE_VENDA")).setAsFloat(1);
        pedido()->fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).setAsFloat(codigo); // the choice
        emit modalidade->closeUp();
        QCOMPARE(cobrar->isEnabled(), permite);
        // For the modalities that allow charging, the test looks at the check box alone and says
        // nothing about the value.
        if (!permite) {
            QCOMPARE(pedido()->fieldByName(QStringLiteral("VALOR_FRETE")).asFloat(), 0.0);
            QCOMPARE(pedido()->fieldByName(QStringLiteral("COBRAR_FRETE_VENDA")).asFloat(), 0.0);
        }
    }
}

void TestServiceWindow::customerWithoutAgentPreparesNothing()
{
    // Takes away the link between customer and agent before the opening, so no agent can be found
    // for the call.
    m_db->exec(QStringLiteral("DELETE FROM zenta_fin.cliente_representante WHERE codigo_cliente = %1").arg(kCliente));
    abre();
    // The message speaks of the user, though here it is the customer who has no agent.
    QVERIFY(m_mensagens.contains(QStringLiteral("O usuário que está operando o Sistema necessita ser um Agente de Vendas! ")));
    // A closed dataset and an open one without rows both count as nothing prepared. active is
    // asked first, so isEmpty is put only to an open dataset.
    QVERIFY(!pedido()->active() || pedido()->isEmpty());
}

void TestServiceWindow::registrationPermissionFromTheEntitySetup()
{
    abre();
    QVERIFY(!m_janela->permissao_cadastro); // the new login has no setup row
}

// Supplies main with a QApplication, which the widgets need, and runs the slots in the order they
// are declared. The moc file included below is required because the Q_OBJECT class is defined in
// this source and not in a header.
QTEST_MAIN(TestServiceWindow)
#include "tst_tf_telemarketingatendimento.moc"
