// The workbench's actions on a queue row: the start of a call (checks,
// agent choice, service record, stale schedules, the service window), the
// registration of an occurrence without a call, and the keys of the queue
// tab. The service window is a test opener that records what it was given.

#include "WorkbenchFixture.h"

#include "connection/TGlobal_Library.h"
#include "order/TDMTelemarketing.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace workbenchtest;

namespace {

// Copied out of the service window at the moment it would open, so tests can compare the values
// after the click has returned. The test opener fills it by position: a field moved here must move
// there too, because two swapped doubles would still compile.
struct Chamada
{
    // The three keys are doubles, as the window's members are stored without conversion, hence
    // comparisons such as 5.0 and double(agenteDaChamada).
    double cliente = 0;
    double agente = 0;
    double atendimento = 0;
    QDateTime inicio;
    int registros = 0; // service records of the customer while the window is open
};

} // namespace

// Qt Test calls init and cleanup around each test, and again for each row of a _data function. The
// tests share one pattern: write customers and schedules through the fixture, open the workbench
// with abre, set f->modal if a dialog has to be answered, focus the customer, click, then check
// messages, dialogs, recorded calls and database rows. The dialog handler must be set before the
// click, because the dialog is answered while the click is still being processed.
class TestWorkbenchActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void agentChoiceBeforeTheCall_data();
    void agentChoiceBeforeTheCall();
    void blockedCustomerIsServedOnlyWithACard_data();
    void blockedCustomerIsServedOnlyWithACard();
    void agentWithoutOrderCategoryStartsNothing();
    void servingRemovesTheOlderUnservedSchedules();
    void startStaysOffWithoutAServiceWindow();
    void enterInTheSearchBoxStartsOneCall();
    void queueKeysMoveTheFocus();
    void occurrenceForACustomerWithoutSchedule();
    void registeredOccurrenceWritesTheCallAndTheNextSchedule();
    void cancelledOccurrenceLeavesNoCall();
    void occurrenceForACustomerServedTodayWarnsAndGoesOn();

private:
    // Clicks a workbench button by its object name, after checking that it is enabled.
    void clica(const char *botao);
    int registros(int cliente) const;

    // Rebuilt for each test and each data row, so no database rows, messages or dialog names carry
    // over from one to the next.
    std::unique_ptr<Fixture> f;
    // Belongs to the test object, which outlives a single test, so init has to empty it.
    QList<Chamada> m_chamadas;
};

void TestWorkbenchActions::init()
{
    f = std::make_unique<Fixture>();
    m_chamadas.clear();
    // The opener is set on the class and not on one workbench, so it must be in place before a
    // test acts and be taken away again afterwards. Counting the records inside the callback is
    // what proves the order: a record written only after the window opens would be counted as 0.
    TF_Telemarketing::setServiceWindowOpener([this](TF_Telemarketing &w) {
        m_chamadas << Chamada{w.codigo_cliente, w.codigoRepresentante, w.id_atendimento_callcenter,
                              w.inicio_atendimento, registros(int(w.codigo_cliente))};
    });
}

void TestWorkbenchActions::cleanup()
{
    // Removed before the fixture goes, because the callback reaches the database through f.
    TF_Telemarketing::setServiceWindowOpener({});
    f.reset();
}

void TestWorkbenchActions::clica(const char *botao)
{
    auto *b = f->componente<QAbstractButton>(botao);
    // A disabled button ignores the click. Checking first reports the button's name here, instead
    // of leaving a puzzling "no call" failure further on.
    QVERIFY2(b->isEnabled(), botao);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Counts straight from the table, so a test sees what was really written and not what the queue
// shows.
int TestWorkbenchActions::registros(int cliente) const
{
    return f->conta(QStringLiteral("SELECT count(*) FROM zenta_crm.atendimento_callcenter WHERE codigo_cliente = %1")
                        .arg(cliente));
}

// ---------------------------------------------------------------------------
// the start of a call

void TestWorkbenchActions::agentChoiceBeforeTheCall_data()
{
    QTest::addColumn<QList<int>>("agentes");
    QTest::addColumn<QString>("acao");      // in the agent dialog: "" none shown, "ok", "escolhe", "cancela"
    QTest::addColumn<int>("agenteDaChamada"); // 0: no call
    QTest::addColumn<QString>("mensagem");

    const QString semAgente =
        QStringLiteral("Atenção! Não existe nenhum agente de vendas configurado para o cliente selecionado!\r"
                       "Para configurar acesse o Cadastro de Entidades - Clientes - Aba \"Agente de Vendas\"");
    QTest::newRow("one agent: no dialog") << QList<int>{1} << "" << 1 << "";
    // The customer's list starts with 3, yet 1 is expected: the preset follows the operator's
    // agent, not the order in which the agents were given.
    QTest::newRow("several: the operator's first") << QList<int>{3, 1, 2} << "ok" << 1 << "";
    QTest::newRow("several: another chosen") << QList<int>{1, 2} << "escolhe" << 2 << "";
    QTest::newRow("several: cancelled") << QList<int>{1, 2} << "cancela" << 0 << "";
    // Without agents there is nothing to choose from, so the warning is expected and no dialog,
    // call or record.
    QTest::newRow("none: the warning") << QList<int>{} << "" << 0 << semAgente;
}

void TestWorkbenchActions::agentChoiceBeforeTheCall()
{
    QFETCH(QList<int>, agentes);
    QFETCH(QString, acao);
    QFETCH(int, agenteDaChamada);
    QFETCH(QString, mensagem);
    f->cliente(5, QStringLiteral("Mercado Central"), agentes);
    f->agenda(105, 5, kAgora.addSecs(4 * 3600));
    f->abre();

    QStringList oferecidos;
    QVariant presetado;
    // Answers the agent dialog and notes what it offered. It writes to this function's locals by
    // reference, which works because the dialog opens and closes within the click below.
    f->modal = [&](QWidget *w) {
        QCOMPARE(w->objectName(), QStringLiteral("F_TelemarketingSelecionaAgente"));
        auto *combo = f->componente<platform::ui::LookupComboBox>(w, "DBLookupComboBoxSelecionaAgente");
        for (int i = 0; i < combo->count(); ++i)
            oferecidos << combo->itemText(i);
        presetado = combo->keyValue();
        if (acao == u"cancela") {
            QTest::mouseClick(f->componente<QAbstractButton>(w, "bCancelar"), Qt::LeftButton);
            return;
        }
        if (acao == u"escolhe") {
            combo->setCurrentIndex(combo->findText(QStringLiteral("Dois")));
            // Setting the index from code does not emit activated, which Qt reserves for a choice
            // made by the user, so the signal is sent by hand to imitate one.
            Q_EMIT combo->activated(combo->currentIndex());
        }
        combo->setFocus();
        // Focus may arrive only after events are processed, so the test waits for it before
        // sending Enter.
        QTRY_VERIFY(combo->hasFocus());
        QTest::keyClick(combo, Qt::Key_Return); // Enter is "Ok"
    };
    f->focaCliente(5);
    clica("B_Iniciar");

    // An empty acao means that no dialog may appear; any other value means exactly one.
    QCOMPARE(f->janelasModais.size(), acao.isEmpty() ? 0 : 1);
    QVERIFY(f->deixadasAbertas.isEmpty());
    if (!acao.isEmpty()) {
        // Holds for the {3, 1, 2} row as well, and is read before another agent is chosen, so the
        // "escolhe" row also sees 1 here.
        QCOMPARE(presetado.toInt(), 1); // the operator's own agent comes first
        QCOMPARE(oferecidos.size(), agentes.size());
    }
    QCOMPARE(f->mensagens, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // Shared by the cancelled row and the row without agents: neither may leave a service record
    // behind.
    if (agenteDaChamada == 0) {
        QVERIFY(m_chamadas.isEmpty());
        QCOMPARE(registros(5), 0);
        return;
    }
    QCOMPARE(m_chamadas.size(), 1);
    const Chamada c = m_chamadas.first();
    QCOMPARE(c.cliente, 5.0);
    QCOMPARE(c.agente, double(agenteDaChamada));
    QCOMPARE(c.inicio, kAgora);
    QCOMPARE(c.registros, 1); // written before the window opens
    // Reads back the record the window was given, by its own key. For the "escolhe" row the text
    // is "2/105/JOSE". In SQL a null in any part makes the whole text null, so the comparison also
    // proves that agent, schedule and contact are all filled in.
    QCOMPARE(f->scalar(QStringLiteral("SELECT id_agente_vendas || '/' || id_agenda_callcenter || '/' || nome_contato"
                                      "  FROM zenta_crm.atendimento_callcenter WHERE id_atendimento_callcenter = %1")
                           .arg(c.atendimento))
                 .toString(),
             QStringLiteral("%1/105/JOSE").arg(agenteDaChamada));
}

void TestWorkbenchActions::blockedCustomerIsServedOnlyWithACard_data()
{
    QTest::addColumn<bool>("cartao");
    QTest::newRow("without a card kind: refused") << false;
    QTest::newRow("with a card kind: served") << true;
}

void TestWorkbenchActions::blockedCustomerIsServedOnlyWithACard()
{
    QFETCH(bool, cartao);
    // The last argument marks the customer as blocked; both rows use the same blocked customer and
    // differ only in the collection kind added below.
    f->cliente(5, QStringLiteral("Mercado Central"), {1}, true);
    f->agenda(105, 5, kAgora.addSecs(3600));
    // Kind 2 is the one that lets a blocked customer be served, kind 1 the one that does not.
    f->exec(QStringLiteral("INSERT INTO zenta_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca) VALUES (5, %1)")
                .arg(cartao ? 2 : 1));
    f->abre();
    f->focaCliente(5);
    clica("B_Iniciar");

    if (cartao) {
        QCOMPARE(m_chamadas.size(), 1);
        QVERIFY(f->mensagens.isEmpty());
    } else {
        QVERIFY(m_chamadas.isEmpty());
        QCOMPARE(registros(5), 0);
        QCOMPARE(f->mensagens,
                 QStringList{QStringLiteral("Atenção! Esse Cliente encontra-se bloqueado no Sistema.Por favor verifique! ")});
    }
}

void TestWorkbenchActions::agentWithoutOrderCategoryStartsNothing()
{
    // Done before the workbench opens. Only agent 1 loses the order categories.
    f->exec(QStringLiteral("DELETE FROM zenta_ven.categoria_pedido_representante WHERE codigo_representante = 1"));
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->agenda(105, 5, kAgora.addSecs(3600));
    f->abre();
    f->focaCliente(5);
    clica("B_Iniciar");

    QCOMPARE(f->mensagens.size(), 1);
    // Only the start of the message is pinned; on failure the full text received is printed.
    QVERIFY2(f->mensagens.first().startsWith(QStringLiteral("Categoria de Pedido não localizada!")),
             qPrintable(f->mensagens.first()));
    QVERIFY(m_chamadas.isEmpty());
    QCOMPARE(registros(5), 0);
    QCOMPARE(DMTelemarketing, nullptr); // the module of the check went with it
}

// Of five schedules, 106 and 107 must go. 105 is the one being served, 108 is kept because record
// 208 refers to it, and 109 because it belongs to customer 6.
void TestWorkbenchActions::servingRemovesTheOlderUnservedSchedules()
{
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->agenda(105, 5, kAgora.addSecs(3600));                 // served now
    f->agenda(106, 5, kAgora.addDays(-10));                   // stale, never served
    f->agenda(107, 5, kAgora.addDays(-12));                   // stale, proposed by an earlier occurrence
    f->agenda(108, 5, kAgora.addDays(-11));                   // served back then
    f->atendimento(208, 5, kAgora.addDays(-11), 108);
    // Ties schedule 107 to an occurrence, so that removing it has to clear this reference and must
    // neither fail on it nor delete the occurrence.
    f->exec(QStringLiteral("INSERT INTO zenta_crm.historico_ocorrencia (id_historico_ocorrencia, id_atendimento_callcenter,"
                           " id_tipo_ocorrencia, data, id_agenda_callcenter) VALUES (1, 208, 3, %1, 107)")
                .arg(sqlData(kAgora.addDays(-11))));
    f->cliente(6, QStringLiteral("Outro Cliente"));
    f->agenda(109, 6, kAgora.addDays(-10));                   // another customer's
    f->abre();
    f->focaCliente(5);
    clica("B_Iniciar");

    QCOMPARE(m_chamadas.size(), 1);
    // The explicit ordering inside the aggregate makes the list comparable as one text; without it
    // the database may return the numbers in any order.
    QCOMPARE(f->scalar(QStringLiteral("SELECT string_agg(id_agenda_callcenter::text, ',' ORDER BY id_agenda_callcenter)"
                                      "  FROM zenta_crm.agenda_callcenter"))
                 .toString(),
             QStringLiteral("105,108,109"));
    // the occurrence that proposed the removed schedule stays, without it
    QVERIFY(f->scalar(QStringLiteral("SELECT id_agenda_callcenter FROM zenta_crm.historico_ocorrencia")).isNull());
}

void TestWorkbenchActions::startStaysOffWithoutAServiceWindow()
{
    // Undoes what init installed, and does so before abre, so the workbench is opened with no
    // opener at all.
    TF_Telemarketing::setServiceWindowOpener({});
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->agenda(105, 5, kAgora.addSecs(3600));
    f->abre();
    f->focaCliente(5);

    QVERIFY(!f->componente<QAbstractButton>("B_Iniciar")->isEnabled());
    QVERIFY(!f->componente<QAction>("IniciarAtendimento1")->isEnabled());
    // Enter on the grid is a third way to start a call, besides the button and the menu action,
    // and must be just as inert.
    QTest::keyClick(f->componente<QWidget>("cxGrid2DBBandedTableView1"), Qt::Key_Return);
    QCOMPARE(registros(5), 0);
    // the other actions of the row do not depend on it
    QVERIFY(f->componente<QAbstractButton>("B_RegistrarOcorrencia")->isEnabled());
    QVERIFY(f->componente<QAbstractButton>("B_NovoAgendamento")->isEnabled());
    QVERIFY(f->componente<QAbstractButton>("B_AgendaSemanal")->isEnabled());
}

// Customer 5 has the earlier schedule, so a search that was ignored would be likely to start the
// wrong call. Typing 6 must lead to customer 6, and the single Enter to one call and one record,
// even though both the search box and the grid react to that key.
void TestWorkbenchActions::enterInTheSearchBoxStartsOneCall()
{
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->agenda(105, 5, kAgora.addSecs(3600));
    f->cliente(6, QStringLiteral("Outro Cliente"));
    f->agenda(106, 6, kAgora.addSecs(7200));
    f->abre();
    auto *combo = f->componente<QComboBox>("ComboBoxPesquisa");
    combo->setCurrentIndex(0); // "Código"
    // Sent by hand, as setCurrentIndex does not emit it; the focus is then expected in the search
    // box.
    Q_EMIT combo->activated(0);
    auto *pesquisa = f->componente<QLineEdit>("Edit2");
    QTRY_VERIFY(pesquisa->hasFocus());
    QTest::keyClicks(pesquisa, QStringLiteral("6"));
    QTest::keyClick(pesquisa, Qt::Key_Return);

    QCOMPARE(m_chamadas.size(), 1);
    QCOMPARE(m_chamadas.first().cliente, 6.0);
    QCOMPARE(registros(6), 1);
    QCOMPARE(registros(5), 0);
}

// Walks the focus between search box and grid, waiting for each move before the next key, since a
// key sent too early would go to a widget not yet ready for it.
void TestWorkbenchActions::queueKeysMoveTheFocus()
{
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->agenda(105, 5, kAgora.addSecs(3600));
    f->abre();
    auto *combo = f->componente<QComboBox>("ComboBoxPesquisa");
    combo->setCurrentIndex(2);
    Q_EMIT combo->activated(2);
    auto *pesquisa = f->componente<QLineEdit>("Edit2");
    auto *grade = f->componente<QWidget>("cxGrid2DBBandedTableView1");
    QTRY_VERIFY(pesquisa->hasFocus());
    QTest::keyClicks(pesquisa, QStringLiteral("MERC"));

    // Tab goes from the search box to the grid, and a second Tab comes back, so the two form a
    // closed loop.
    QTest::keyClick(pesquisa, Qt::Key_Tab);
    QTRY_VERIFY(grade->hasFocus());
    QTest::keyClick(grade, Qt::Key_Tab);
    QTRY_VERIFY(pesquisa->hasFocus());
    grade->setFocus();
    QTRY_VERIFY(grade->hasFocus());
    QTest::keyClick(grade, Qt::Key_Escape);
    QTRY_VERIFY(pesquisa->hasFocus());
    // Escape also selects the text, so the next thing typed replaces the old search.
    QCOMPARE(pesquisa->selectedText(), QStringLiteral("MERC"));
    // Down from the search box: the queue's first row
    QTest::keyClick(pesquisa, Qt::Key_Down);
    QTRY_VERIFY(grade->hasFocus());
    QCOMPARE(f->componente<platform::ui::GridView>("cxGrid2DBBandedTableView1")->currentIndex().row(), 0);
    // Back to the search box, from where F5 is sent.
    QTest::keyClick(grade, Qt::Key_Escape);
    QTRY_VERIFY(pesquisa->hasFocus());

    // F5: the customer's purchase days
    QTest::keyClick(pesquisa, Qt::Key_F5);
    QCOMPARE(f->janelasModais, QStringList{QStringLiteral("F_TelemarketingDiaCompra")});
    // None of the keys above, F5 included, may start a call.
    QVERIFY(m_chamadas.isEmpty());
}

// ---------------------------------------------------------------------------
// an occurrence without a call

void TestWorkbenchActions::occurrenceForACustomerWithoutSchedule()
{
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->abre();
    // The click is aimed near the left edge, on the box itself. The default is the widget's
    // centre, which on a wide check box can lie beyond the part that reacts.
    QTest::mouseClick(f->componente<QCheckBox>("ckbSemAgenda"), Qt::LeftButton, {}, QPoint(7, 8));
    // Waits until the query timer has stopped, so that the customer is looked for in the refreshed
    // queue and not in the earlier one.
    QTRY_VERIFY(!f->componente<QTimer>("TimerConsulta")->isActive());
    f->focaCliente(5);
    clica("B_RegistrarOcorrencia");

    QCOMPARE(f->mensagens, QStringList{QStringLiteral(
                               "Atenção! Não é permitido registrar Ocorrências para Clientes sem Agendamento! ")});
    // The refusal comes before the occurrence dialog, not after the operator has filled it in.
    QVERIFY(f->janelasModais.isEmpty());
    QCOMPARE(registros(5), 0);
}

void TestWorkbenchActions::registeredOccurrenceWritesTheCallAndTheNextSchedule()
{
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->agenda(105, 5, kAgora.addSecs(3600));
    f->abre();
    // Both start with values that would fail the checks below, true and -1, so the test cannot
    // pass if the dialog handler never ran.
    bool transacaoAberta = true;
    int registrosDuranteODialogo = -1;
    f->modal = [&](QWidget *w) {
        QCOMPARE(w->objectName(), QStringLiteral("F_TelemarketingFinalizar"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Registrar Ocorrência"));
        // nothing is written, nor a transaction held, while the operator decides
        transacaoAberta = DBXConnection().inTransaction();
        registrosDuranteODialogo = registros(5);
        auto *tipo = f->componente<platform::ui::LookupComboBox>(w, "DBLookupComboBox1");
        tipo->setCurrentIndex(tipo->findText(QStringLiteral("Retornar Ligação")));
        Q_EMIT tipo->activated(tipo->currentIndex());
        // The list is never really dropped down here, so its closing signal is also sent by hand,
        // after the choice and before the text is typed.
        Q_EMIT tipo->closeUp();
        QTest::keyClicks(f->componente<QPlainTextEdit>(w, "Memo1"), QStringLiteral("Ligar depois do almoco"));
        QTest::mouseClick(f->componente<QAbstractButton>(w, "B_OK"), Qt::LeftButton);
    };
    f->focaCliente(5);
    clica("B_RegistrarOcorrencia");

    QCOMPARE(f->janelasModais, QStringList{QStringLiteral("F_TelemarketingFinalizar")});
    QVERIFY(!transacaoAberta);
    QCOMPARE(registrosDuranteODialogo, 0);
    // Checked again after the click: whatever transaction did the writing must be finished by
    // then.
    QVERIFY(!DBXConnection().inTransaction());
    QVERIFY2(f->mensagens.isEmpty(), qPrintable(f->mensagens.join(u'|')));
    QVERIFY(m_chamadas.isEmpty()); // no service window
    // The record is tied to the focused schedule and already has its end time; with a null end
    // time the whole text would be null and the comparison would fail.
    QCOMPARE(f->scalar(QStringLiteral("SELECT id_agenda_callcenter || '/' || tipo_atendimento || '/'"
                                      "       || to_char(final_atendimento, 'HH24:MI')"
                                      "  FROM zenta_crm.atendimento_callcenter WHERE codigo_cliente = 5"))
                 .toString(),
             QStringLiteral("105/P/10:00"));
    QCOMPARE(f->conta(QStringLiteral("SELECT count(*) FROM zenta_crm.historico_ocorrencia")), 1);
    // one pending schedule on the date proposed for "call back" (3 days on, 09:00)
    QCOMPARE(f->scalar(QStringLiteral("SELECT string_agg(to_char(a.data_agenda, 'YYYY-MM-DD HH24:MI') || ' ' || h.observacao, ';')"
                                      "  FROM zenta_crm.historico_ocorrencia h"
                                      "  JOIN zenta_crm.agenda_callcenter a ON a.id_agenda_callcenter = h.id_agenda_callcenter"))
                 .toString(),
             QStringLiteral("2026-12-19 09:00 Ligar depois do almoco"));
}

void TestWorkbenchActions::cancelledOccurrenceLeavesNoCall()
{
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->agenda(105, 5, kAgora.addSecs(3600));
    f->abre();
    // The handler only presses cancel, so whatever the database holds afterwards was not confirmed
    // by the operator.
    f->modal = [&](QWidget *w) { QTest::mouseClick(f->componente<QAbstractButton>(w, "B_Cancela"), Qt::LeftButton); };
    f->focaCliente(5);
    clica("B_RegistrarOcorrencia");

    QCOMPARE(f->janelasModais.size(), 1);
    QCOMPARE(registros(5), 0);
    QCOMPARE(f->conta(QStringLiteral("SELECT count(*) FROM zenta_crm.historico_ocorrencia")), 0);
    // The one schedule left is 105, written by the test itself.
    QCOMPARE(f->conta(QStringLiteral("SELECT count(*) FROM zenta_crm.agenda_callcenter")), 1);
    QVERIFY(!DBXConnection().inTransaction());
}

void TestWorkbenchActions::occurrenceForACustomerServedTodayWarnsAndGoesOn()
{
    f->cliente(5, QStringLiteral("Mercado Central"), {1, 2});
    f->agenda(105, 5, QDateTime(kAgora.date(), QTime(8, 0)), 2);
    // Served ten minutes after the 08:00 schedule, by agent 2, which is why the warning names
    // "Dois".
    f->atendimento(205, 5, QDateTime(kAgora.date(), QTime(8, 10)), 105, 2);
    f->abre();
    QTest::mouseClick(f->componente<QCheckBox>("ckbSemVendas"), Qt::LeftButton, {}, QPoint(7, 8));
    // As with the other filter, the queue has to be refreshed before the customer is focused.
    QTRY_VERIFY(!f->componente<QTimer>("TimerConsulta")->isActive());
    // Two dialogs come up in turn during one click, so the handler tells them apart by object
    // name.
    f->modal = [&](QWidget *w) {
        if (w->objectName() == u"F_TelemarketingSelecionaAgente") {
            // The combo box is left untouched, so the agent preset by the dialog is the one
            // accepted.
            QTest::mouseClick(f->componente<QAbstractButton>(w, "B_Sair"), Qt::LeftButton); // the operator's agent
            return;
        }
        auto *tipo = f->componente<platform::ui::LookupComboBox>(w, "DBLookupComboBox1");
        tipo->setCurrentIndex(tipo->findText(QStringLiteral("Retornar Ligação")));
        Q_EMIT tipo->activated(tipo->currentIndex());
        Q_EMIT tipo->closeUp();
        QTest::mouseClick(f->componente<QAbstractButton>(w, "B_OK"), Qt::LeftButton);
    };
    f->focaCliente(5);
    clica("B_RegistrarOcorrencia");

    // The order matters: the agent is chosen first, then the occurrence is filled in.
    QCOMPARE(f->janelasModais, (QStringList{"F_TelemarketingSelecionaAgente", "F_TelemarketingFinalizar"}));
    QCOMPARE(f->mensagens, QStringList{QStringLiteral("Este Cliente já foi Atendido pelo Agente de Vendas \"Dois\" !")});
    // Record 205 from the setup plus the new one: the warning informs but does not stop the
    // registration.
    QCOMPARE(registros(5), 2);
    // the service record has the row's agent, the next call the agent chosen
    QCOMPARE(f->scalar(QStringLiteral("SELECT a.id_agente_vendas || '/' || g.id_agente_vendas"
                                      "  FROM zenta_crm.historico_ocorrencia h"
                                      "  JOIN zenta_crm.atendimento_callcenter a ON a.id_atendimento_callcenter = h.id_atendimento_callcenter"
                                      "  JOIN zenta_crm.agenda_callcenter g ON g.id_agenda_callcenter = h.id_agenda_callcenter"))
                 .toString(),
             QStringLiteral("1/1"));
}

QTEST_MAIN(TestWorkbenchActions)
#include "tst_tf_telemarketing_acoes.moc"
