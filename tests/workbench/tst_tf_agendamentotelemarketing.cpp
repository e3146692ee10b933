// The scheduling dialogs of the workbench: the schedule of the next call
// (new or changed, with the clock and time checks), the customer's purchase
// weekdays and the list of future schedules, each opened from its button
// on the queue row.

#include "Operator.h"
#include "WorkbenchFixture.h"

#include "platform/data/ClientDataSet.h"
#include "platform/ui/DataControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

using namespace workbenchtest;
using platform::data::DataSetState;

// Tests the schedule, purchase-day and future-schedule dialogs by driving them as an operator
// would. Each test seeds rows through the fixture, opens the queue, puts in f->modal the function
// that acts on the dialog, and then clicks the button that opens it. That function has to be
// stored before the click, because it does its work while the click is still being handled. What
// it collects by reference is compared afterwards, together with the messages shown and the stored
// rows. The fixture, and the spy that counts queue reloads, last for a single test or data row.
class TestScheduling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newScheduleWaitsForAFutureTimeAndTheType();
    void typedTimeStandsOnTheScheduleDay_data();
    void typedTimeStandsOnTheScheduleDay();
    void pendingScheduleIsChanged_data();
    void pendingScheduleIsChanged();
    void customerServedTodayGetsANewSchedule();
    void closingSavesTheChangeOrStaysOpen();
    void purchaseDaysReloadTheQueueOnlyWhenSaved_data();
    void purchaseDaysReloadTheQueueOnlyWhenSaved();
    void futureSchedules_data();
    void futureSchedules();

private:
    void clica(const char *botao);
    void mostraCaixa(const char *caixa);
    // Types an occurrence type and leaves the box, as the operator does.
    static void digitaTipo(QWidget *janela, const QString &tipo);
    static void dataHora(QWidget *janela, const QDate &dia, const QTime &hora);
    int recargas() const;

    std::unique_ptr<Fixture> f;
    std::unique_ptr<QSignalSpy> m_estados;
};

void TestScheduling::init()
{
    // Qt Test calls init before each test function and again before each data row, so no row sees
    // the schedules or messages of another.
    f = std::make_unique<Fixture>();
}

void TestScheduling::cleanup()
{
    // The spy listens to a dataset reached through the fixture's window, so it is dropped first,
    // while that dataset still exists.
    m_estados.reset();
    f.reset();
}

// Clicks a button of the queue window by object name. The enabled check comes first because a
// click on a disabled button does nothing, and the test would then fail later with a less telling
// message.
void TestScheduling::clica(const char *botao)
{
    auto *b = f->componente<QAbstractButton>(botao);
    QVERIFY2(b->isEnabled(), botao);
    QTest::mouseClick(b, Qt::LeftButton);
}

void TestScheduling::mostraCaixa(const char *caixa)
{
    // The click lands near the left edge, where the check mark is drawn. The default is the
    // widget's centre, which can miss the clickable part when the box is wider than its caption.
    QTest::mouseClick(f->componente<QCheckBox>(caixa), Qt::LeftButton, {}, QPoint(7, 8));
    // Keeps the event loop running until the query timer has stopped, so that a focaCliente call
    // that follows does not work on a queue still waiting to be read.
    QTRY_VERIFY(!f->componente<QTimer>("TimerConsulta")->isActive());
}

void TestScheduling::digitaTipo(QWidget *janela, const QString &tipo)
{
    auto *edit = janela->findChild<QLineEdit *>(QStringLiteral("DBEditID_TIPO_OCORRENCIA"));
    // The box must really have the focus first: without it the later move to the contact box would
    // cause no focus-out, and leaving the box is what makes the dialog propose a date.
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, tipo);
    janela->findChild<QWidget *>(QStringLiteral("DBComboBoxCONTATO"))->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!edit->hasFocus());
}

// Sets the two editors directly, without keystrokes or focus changes. Both show parts of the one
// DATA_AGENDA value, the day being set before the time.
void TestScheduling::dataHora(QWidget *janela, const QDate &dia, const QTime &hora)
{
    janela->findChild<QDateEdit *>(QStringLiteral("cxDBDateEditDATA_AGENDA"))->setDate(dia);
    janela->findChild<QTimeEdit *>(QStringLiteral("cxDBTimeEdit1"))->setTime(hora);
}

// Counts how often the queue's dataset went to Inactive, taking one close as one reload. A test
// must create m_estados before calling this, since the pointer is dereferenced unchecked.
int TestScheduling::recargas() const
{
    int n = 0;
    // The signal's first argument is the state; the comparison adds 1 for Inactive and 0 for any
    // other state.
    for (const QList<QVariant> &sinal : *m_estados)
        n += sinal.at(0).value<DataSetState>() == DataSetState::Inactive;
    return n;
}

// ---------------------------------------------------------------------------
// the schedule dialog

void TestScheduling::newScheduleWaitsForAFutureTimeAndTheType()
{
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->abre();
    // Customer 5 has no schedule in this test, so the box is ticked before its row is focused.
    mostraCaixa("ckbSemAgenda");
    f->focaCliente(5);
    QStringList recusas;
    QString codigo;
    f->modal = [&](QWidget *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Agendamento"));
        codigo = f->componente<QLabel>(w, "DBTextID_AGENDA_CALLCENTER")->text();
        // A new schedule opens already being edited: saving is offered and the exit button is
        // disabled.
        QVERIFY(!f->componente<QWidget>(w, "b_gravar")->isHidden());
        QVERIFY(!f->componente<QAbstractButton>(w, "B_Sair")->isEnabled());
        // dated now, without a type: refused one check at a time
        QTest::mouseClick(f->componente<QAbstractButton>(w, "b_gravar"), Qt::LeftButton);
        QVERIFY(w->isVisible());
        // The type goes in before any date is set, because leaving its box overwrites the date and
        // time with the proposal.
        digitaTipo(w, QStringLiteral("3")); // proposes Saturday 19 at 09:00
        f->componente<QComboBox>(w, "DBComboBoxCONTATO")->setCurrentText(QString());
        // Typed in lower case on purpose: the stored name is expected as ANA.
        QTest::keyClicks(f->componente<QComboBox>(w, "DBComboBoxCONTATO")->lineEdit(), QStringLiteral("ana"));
        // The pinned clock stands at 10:00 on 16 December 2026, so 09:30 of that day is half an
        // hour too early.
        dataHora(w, kAgora.date(), QTime(9, 30)); // today, before now
        QTest::mouseClick(f->componente<QAbstractButton>(w, "b_gravar"), Qt::LeftButton);
        QVERIFY(w->isVisible());
        // a date without its time
        auto *dia = f->componente<QDateEdit>(w, "cxDBDateEditDATA_AGENDA");
        // Delete empties the whole date-time, not just the day. Setting 18 December afterwards
        // therefore gives a day with no time, which is the third refusal.
        dia->setFocus();
        dia->selectAll();
        QTest::keyClick(dia, Qt::Key_Delete);
        dia->setDate(QDate(2026, 12, 18));
        QTest::mouseClick(f->componente<QAbstractButton>(w, "b_gravar"), Qt::LeftButton);
        QVERIFY(w->isVisible());
        // With 15:45 added, the value is complete and in the future, so this fourth attempt saves
        // and closes the dialog.
        f->componente<QTimeEdit>(w, "cxDBTimeEdit1")->setTime(QTime(15, 45));
        QTest::mouseClick(f->componente<QAbstractButton>(w, "b_gravar"), Qt::LeftButton);
    };
    clica("B_NovoAgendamento");
    recusas = f->mensagens;

    QVERIFY(f->deixadasAbertas.isEmpty());
    // Three refused attempts give exactly three messages, so a refusal reports the first failing
    // check and stops there.
    QCOMPARE(recusas, (QStringList{"Tipo Ocorrência não informado!",
                                   "Data do Agendamento tem que ser maior que a data e hora atual!",
                                   "É necessário informar o Horário do Agendamento!"}));
    // One string covers the whole row: the number shown in the dialog, company 1, agent 1, type 3,
    // the contact, "-" for a null phone, the schedule and the creation time. It also proves that
    // the refused attempts left no row behind, or the customer's single row would not match.
    QCOMPARE(f->scalar(QStringLiteral("SELECT id_agenda_callcenter || '/' || codigo_empresa || '/' || id_agente_vendas || '/'"
                                      " || id_tipo_ocorrencia || '/' || nome_contato || '/' || nvl(telefone, '-') || '/'"
                                      " || to_char(data_agenda, 'YYYY-MM-DD HH24:MI') || '/' || to_char(data_criacao, 'HH24:MI')"
                                      "  FROM zenta_crm.agenda_callcenter WHERE codigo_cliente = 5"))
                 .toString(),
             codigo + QStringLiteral("/1/1/3/ANA/-/2026-12-18 15:45/10:00"));
    // the queue was read again: the customer is now scheduled (on Friday)
    f->janela->CDS_Telemarketing()->setFiltered(false);
    // The filter is taken off first so that the lookup finds the customer whichever boxes are
    // ticked.
    QCOMPARE(f->janela->CDS_Telemarketing()->lookup(QStringLiteral("CODIGO_CLIENTE"), 5, QStringLiteral("TIPO")).toString(),
             QStringLiteral("A"));
}

void TestScheduling::typedTimeStandsOnTheScheduleDay_data()
{
    QTest::addColumn<bool>("limpa");          // the date-time emptied first
    QTest::addColumn<QStringList>("horas");   // each typed into the time editor, reached from the date editor
    QTest::addColumn<QString>("mostrado");    // what the two editors show
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<QString>("gravado");
    // the type proposes Saturday 19 at 09:00; the workstation's clock is a day behind the server's
    QTest::newRow("emptied, then a time: the server's today")
        << true << QStringList{"1430"} << "16/12/2026 14:30" << "" << "2026-12-16 14:30";
    QTest::newRow("a time on the day shown") << false << QStringList{"1545"} << "19/12/2026 15:45" << ""
                                             << "2026-12-19 15:45";
    // Midnight is displayed like any other time but saving treats it as no time given. Nothing is
    // stored, so the expected text is empty.
    QTest::newRow("00:00 is a time of that day") << false << QStringList{"0000"} << "19/12/2026 00:00"
                                                 << "É necessário informar o Horário do Agendamento!" << "";
    // Guards the step after midnight: 0000 must not lose the 19th, so 0830 typed next gives 19
    // December 08:30.
    QTest::newRow("after 00:00 the next time stays on that day")
        << false << QStringList{"0000", "0830"} << "19/12/2026 08:30" << "" << "2026-12-19 08:30";
}

// Uses real clicks and keys throughout, because the outcome depends on how focus moves between the
// editors and not just on the values set.
void TestScheduling::typedTimeStandsOnTheScheduleDay()
{
    QFETCH(bool, limpa);
    QFETCH(QStringList, horas);
    QFETCH(QString, mostrado);
    QFETCH(QString, recusa);
    QFETCH(QString, gravado);
    namespace op = testsupport::op;
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->abre();
    mostraCaixa("ckbSemAgenda");
    f->focaCliente(5);
    QString visto;
    f->modal = [&](QWidget *w) {
        // Puts the workstation at 15 December while the server stays on the 16th. The row that
        // empties the date expects the 16th, so a day taken from the local clock would fail it.
        platform::Clock::pin(kAgora.addDays(-1));
        auto *dia = f->componente<QDateEdit>(w, "cxDBDateEditDATA_AGENDA");
        auto *hora = f->componente<QTimeEdit>(w, "cxDBTimeEdit1");
        op::click(f->componente<QLineEdit>(w, "DBEditID_TIPO_OCORRENCIA"));
        op::keys(QKeySequence::SelectAll);
        op::type(QStringLiteral("3"));
        // Clicking the date editor also leaves the type box, which triggers the proposal checked
        // on the next line.
        op::click(dia);
        QCOMPARE(dia->text(), QStringLiteral("19/12/2026"));
        if (limpa) {
            op::keys(QKeySequence::SelectAll);
            op::key(Qt::Key_Delete);
            // Both texts are trimmed and joined, so one comparison shows that clearing the date
            // cleared the time as well.
            QCOMPARE(dia->text().trimmed() + hora->text().trimmed(), QString());
        }
        // Each time is entered afresh: back to the date editor, then Return, which must move the
        // focus to the time editor. For 0000 and 0830 this makes two separate entries.
        for (const QString &h : horas) {
            op::click(dia);
            op::key(Qt::Key_Return);
            QCOMPARE(op::focused(), hora);
            op::type(h);
        }
        // Moving on to the contact box ends the time entry, so the texts read next are what the
        // dialog settled on, not half-typed input.
        op::click(f->componente<QComboBox>(w, "DBComboBoxCONTATO"));
        visto = dia->text() + u' ' + hora->text();
        op::click(f->componente<QAbstractButton>(w, "b_gravar"));
        // After a refusal the dialog is still open, as in the 00:00 row, and has to be cancelled
        // so that the opening click can return.
        if (w->isVisible())
            op::click(f->componente<QAbstractButton>(w, "b_cancelar"));
    };
    clica("B_NovoAgendamento");

    QVERIFY(f->deixadasAbertas.isEmpty());
    QCOMPARE(visto, mostrado);
    QCOMPARE(f->mensagens, recusa.isEmpty() ? QStringList() : QStringList{recusa});
    QCOMPARE(f->scalar(QStringLiteral("SELECT to_char(data_agenda, 'YYYY-MM-DD HH24:MI')"
                                      "  FROM zenta_crm.agenda_callcenter WHERE codigo_cliente = 5"))
                 .toString(),
             gravado);
}

void TestScheduling::pendingScheduleIsChanged_data()
{
    QTest::addColumn<QDateTime>("quando");     // the new date, or invalid to keep it
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<QString>("gravado");

    // The schedule is already two days past, yet changing just the contact is accepted: the clock
    // check applies when the date-time itself is changed.
    QTest::newRow("past schedule, only the contact: no clock check")
        << QDateTime() << "" << "2026-12-14 11:00 PEDRO";
    // The new moment is later than the old one but still before 16 December 10:00. The refusal
    // followed by Cancel must leave date and contact as seeded, JOSE included.
    QTest::newRow("past schedule moved to another past moment: refused")
        << QDateTime(QDate(2026, 12, 15), QTime(16, 0)) << "Data do Agendamento tem que ser maior que a data e hora atual!"
        << "2026-12-14 11:00 JOSE";
    QTest::newRow("moved to the future") << QDateTime(QDate(2026, 12, 18), QTime(8, 30)) << ""
                                         << "2026-12-18 08:30 PEDRO";
}

void TestScheduling::pendingScheduleIsChanged()
{
    QFETCH(QDateTime, quando);
    QFETCH(QString, recusa);
    QFETCH(QString, gravado);
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->agenda(103, 5, QDateTime(QDate(2026, 12, 14), QTime(11, 0))); // late
    f->abre();
    mostraCaixa("ckbAtrasados");
    f->focaCliente(5);
    QString codigo;
    f->modal = [&](QWidget *w) {
        codigo = f->componente<QLabel>(w, "DBTextID_AGENDA_CALLCENTER")->text();
        auto *contato = f->componente<QComboBox>(w, "DBComboBoxCONTATO");
        contato->lineEdit()->selectAll();
        QTest::keyClicks(contato->lineEdit(), QStringLiteral("pedro"));
        // An invalid date means the row leaves both editors alone, which is different from setting
        // the same value again.
        if (quando.isValid())
            dataHora(w, quando.date(), quando.time());
        QTest::mouseClick(f->componente<QAbstractButton>(w, "b_gravar"), Qt::LeftButton);
        if (w->isVisible())
            QTest::mouseClick(f->componente<QAbstractButton>(w, "b_cancelar"), Qt::LeftButton);
    };
    clica("B_NovoAgendamento");

    // The dialog must have opened on the existing schedule 103, and the count below shows that it
    // was updated in place, not copied to a second row.
    QCOMPARE(codigo, QStringLiteral("103"));
    QVERIFY(f->deixadasAbertas.isEmpty());
    QCOMPARE(f->mensagens, recusa.isEmpty() ? QStringList() : QStringList{recusa});
    QCOMPARE(f->conta(QStringLiteral("SELECT count(*) FROM zenta_crm.agenda_callcenter")), 1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT to_char(data_agenda, 'YYYY-MM-DD HH24:MI') || ' ' || nome_contato"
                                      "  FROM zenta_crm.agenda_callcenter"))
                 .toString(),
             gravado);
}

// A schedule that already has a service call against it is closed business: the same button must
// start a new one and leave the old row untouched.
void TestScheduling::customerServedTodayGetsANewSchedule()
{
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->agenda(105, 5, QDateTime(kAgora.date(), QTime(8, 0)));
    // The last argument ties this service to schedule 105, which is what marks that schedule as
    // served.
    f->atendimento(205, 5, QDateTime(kAgora.date(), QTime(8, 10)), 105);
    f->abre();
    mostraCaixa("ckbSemVendas");
    f->focaCliente(5);
    QString codigo;
    f->modal = [&](QWidget *w) {
        codigo = f->componente<QLabel>(w, "DBTextID_AGENDA_CALLCENTER")->text();
        digitaTipo(w, QStringLiteral("3"));
        QTest::mouseClick(f->componente<QAbstractButton>(w, "b_gravar"), Qt::LeftButton);
    };
    clica("B_NovoAgendamento");

    // Had the dialog reopened the served schedule, its number would be 105 and the save would have
    // moved the 08:00 row.
    QVERIFY(codigo != u"105");
    QVERIFY2(f->mensagens.isEmpty(), qPrintable(f->mensagens.join(u'|')));
    QCOMPARE(f->scalar(QStringLiteral("SELECT string_agg(to_char(data_agenda, 'YYYY-MM-DD HH24:MI'), ','"
                                      " ORDER BY data_agenda) FROM zenta_crm.agenda_callcenter"))
                 .toString(),
             QStringLiteral("2026-12-16 08:00,2026-12-19 09:00")); // the served one as it was
}

// Closing the window counts as saving: a change that fails the checks keeps the window open with
// the input intact, and a valid one is stored without a click on the save button.
void TestScheduling::closingSavesTheChangeOrStaysOpen()
{
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->agenda(105, 5, kAgora.addSecs(3600));
    f->abre();
    f->focaCliente(5);
    bool ficouAberta = false;
    QString contatoMantido;
    f->modal = [&](QWidget *w) {
        auto *contato = f->componente<QComboBox>(w, "DBComboBoxCONTATO");
        contato->lineEdit()->selectAll();
        QTest::keyClicks(contato->lineEdit(), QStringLiteral("pedro"));
        // The schedule was at 11:00; 08:00 is before the clock's 10:00, so the first close is
        // refused.
        dataHora(w, kAgora.date(), QTime(8, 0)); // earlier than now: refused
        w->close();
        ficouAberta = w->isVisible();
        contatoMantido = contato->currentText();
        // Correcting the time alone is enough for the second close, and PEDRO, typed before the
        // refusal, must be saved along with it.
        f->componente<QTimeEdit>(w, "cxDBTimeEdit1")->setTime(QTime(17, 0));
        w->close();
    };
    clica("B_NovoAgendamento");

    QVERIFY(ficouAberta);
    QCOMPARE(contatoMantido, QStringLiteral("PEDRO"));
    QVERIFY(f->deixadasAbertas.isEmpty());
    QCOMPARE(f->scalar(QStringLiteral("SELECT to_char(data_agenda, 'HH24:MI') || ' ' || nome_contato"
                                      "  FROM zenta_crm.agenda_callcenter"))
                 .toString(),
             QStringLiteral("17:00 PEDRO"));
}

// ---------------------------------------------------------------------------
// purchase days and future schedules

void TestScheduling::purchaseDaysReloadTheQueueOnlyWhenSaved_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("marca");
    QTest::addColumn<QString>("dias");
    QTest::addColumn<int>("recargas");

    // The expected text is the Monday flag, a slash, the Tuesday flag, a space and Monday's time.
    // Tuesday is there to show that a neighbouring day is not touched.
    QTest::newRow("Gravar with Monday") << "B_Sair" << true << "1/0 08:15" << 1;
    // Saving reloads the queue even when nothing was changed. The text ends in a space because
    // Monday's time is null.
    QTest::newRow("Gravar with nothing changed") << "B_Sair" << false << "0/0 " << 1;
    QTest::newRow("Cancelar") << "b_Cancelar" << true << "0/0 " << 0;
}

void TestScheduling::purchaseDaysReloadTheQueueOnlyWhenSaved()
{
    QFETCH(QString, botao);
    QFETCH(bool, marca);
    QFETCH(QString, dias);
    QFETCH(int, recargas);
    f->cliente(5, QStringLiteral("Mercado Central"));
    f->agenda(105, 5, kAgora.addSecs(3600));
    f->abre();
    f->focaCliente(5);
    // Created after the queue is open, so the first load is not counted and the total covers just
    // what the dialog causes.
    m_estados = std::make_unique<QSignalSpy>(f->janela->CDS_Telemarketing(), &platform::data::DataSet::stateChanged);
    QStringList caixas;
    f->modal = [&](QWidget *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Dia de Compra do Cliente"));
        for (auto *c : w->findChildren<QCheckBox *>())
            caixas << c->text();
        if (marca) {
            QTest::mouseClick(f->componente<QCheckBox>(w, "DBCheckBoxCOMPRA_SEG"), Qt::LeftButton, {}, QPoint(7, 8));
            f->componente<QTimeEdit>(w, "cxDBTimeEditCOMPRA_SEG_HORARIO")->setTime(QTime(8, 15));
        }
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid for the lookup.
        QTest::mouseClick(f->componente<QAbstractButton>(w, botao.toLatin1().constData()), Qt::LeftButton);
    };
    clica("B_AgendaSemanal");

    QVERIFY(f->deixadasAbertas.isEmpty());
    // The captions must come in weekday order from Monday to Saturday; there is no box for Sunday.
    QCOMPARE(caixas, (QStringList{"Segunda - Feira", "Terça - Feira", "Quarta - Feira", "Quinta - Feira", "Sexta - Feira",
                                  "Sábado"}));
    QCOMPARE(f->scalar(QStringLiteral("SELECT compra_seg || '/' || compra_ter || ' ' || nvl(to_char(compra_seg_horario, 'HH24:MI'), '')"
                                      "  FROM zenta_fin.cliente WHERE codigo_cliente = 5"))
                 .toString(),
             dias);
    // The local value from the data row hides the method of the same name, hence the explicit
    // this.
    QCOMPARE(this->recargas(), recargas);
}

void TestScheduling::futureSchedules_data()
{
    QTest::addColumn<bool>("todos");
    QTest::addColumn<bool>("comAgendas");
    QTest::addColumn<QList<int>>("clientes");

    QTest::newRow("my customers") << false << true << QList<int>{5, 5};
    // Customer 6 comes first because its schedule is at 10:30, ahead of customer 5 at 11:00 today
    // and at 10:00 three days later.
    QTest::newRow("every customer") << true << true << QList<int>{6, 5, 5};
    QTest::newRow("none") << false << false << QList<int>{};
}

void TestScheduling::futureSchedules()
{
    QFETCH(bool, todos);
    QFETCH(bool, comAgendas);
    QFETCH(QList<int>, clientes);
    f->cliente(5, QStringLiteral("Mercado Central"));
    // Customer 6 is set up under 2, so its schedules are expected only when every customer is
    // asked for.
    f->cliente(6, QStringLiteral("Cliente do Dois"), {2});
    if (comAgendas) {
        f->agenda(105, 5, kAgora.addSecs(3600));
        f->agenda(106, 5, kAgora.addDays(3));
        f->agenda(107, 6, kAgora.addSecs(1800), 2);
        f->agenda(108, 6, kAgora.addDays(-1), 2);           // past
        // This one lies in the future but is left out because a service already refers to it, so a
        // date test alone would list it wrongly.
        f->agenda(109, 6, kAgora.addDays(2), 2);            // served already
        f->atendimento(209, 6, kAgora.addSecs(-600), 109, 2);
    } else {
        // A single past schedule, so the list is empty although the customer does have a schedule.
        f->agenda(108, 5, kAgora.addDays(-1));
    }
    f->abre();
    if (todos)
        QTest::mouseClick(f->componente<QCheckBox>("ckbTodosClientes"), Qt::LeftButton, {}, QPoint(7, 8));
    QList<int> listados;
    f->modal = [&](QWidget *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Telemarketing Agendamentos Futuros"));
        auto *g = f->componente<platform::ui::GridView>(w, "cxGridAgendamentosDBBandedTableView1");
        const int coluna = g->filter()->sourceColumnOf(QStringLiteral("CODIGO_CLIENTE"));
        for (int r = 0; r < g->model()->rowCount(); ++r)
            listados << g->model()->index(r, coluna).data(Qt::EditRole).toInt();
        // The footer under the customer name shows the number of rows, so it must agree with the
        // list.
        QCOMPARE(g->footerText(QStringLiteral("NOME_FANTASIA_CLIENTE")), QString::number(clientes.size()));
    };
    clica("B_ConsultaAgendamentos");

    QCOMPARE(listados, clientes); // by date and time
    // With nothing to list, the button shows a message and opens no dialog. The function in
    // f->modal then never runs, and the list compared above is empty for that reason. The
    // message's trailing space is part of the expected text.
    if (clientes.isEmpty()) {
        QVERIFY(f->janelasModais.isEmpty());
        QCOMPARE(f->mensagens, QStringList{QStringLiteral("Não existe(m) agendamento(s) para a empresa selecionada! ")});
    }
}

QTEST_MAIN(TestScheduling)
#include "tst_tf_agendamentotelemarketing.moc"
