// The occurrence dialog in its two modes: the types it offers and the
// "Agendamento" group that follows them, and what "OK" does with the call,
// the occurrence and the order of the call. The workbench it belongs to
// gives it the service context; the database is a fresh copy per case.

#include "../workbench/WorkbenchFixture.h"

#include "Operator.h"

#include "connection/TGlobal_Library.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/LookupComboBox.h"
#include "service/TF_TelemarketingFinalizar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace workbenchtest;

// Drives one occurrence dialog through its real widgets and checks what it offers, how it follows
// the chosen type and which rows it writes. Before each case or data row, init builds a new
// fixture and takes the dialog from a window already set to customer 5 and call 201. mostra runs
// the dialog modally while the case's lambda acts on it. The lambda copies what it sees into
// locals, because group visibility, heights and typed text must be read while the dialog is up;
// the database is queried after it has closed.
class TestTelemarketingFinalizar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void registrationOrdersTheTypesAndFollowsTheScheduleGroup();
    void endOfCallOffersTheSalesTypesFirst();
    void endOfCallOutcomes_data();
    void endOfCallOutcomes();
    void registrationWithoutOrderRecordsTheCallKind();
    void boxesTakeWhatTheirColumnsKeep_data();
    void boxesTakeWhatTheirColumnsKeep();

private:
    // Shows the dialog modally in a mode; `acao` acts on it while shown.
    void mostra(bool finalizar, double pedido, const std::function<void(TF_TelemarketingFinalizar *)> &acao);
    void escolhe(const QString &tipo);
    // Looks the widget up on m_dialogo, so it works only between init and cleanup. The same name
    // may be asked for under different classes: DBLookupComboBox1 is read as a LookupComboBox in
    // one case and as a plain QComboBox in another.
    template <class T> T *c(const char *nome) { return f->componente<T>(m_dialogo, nome); }

    std::unique_ptr<Fixture> f;
    // Comes from the window the fixture opened and is not deleted here; cleanup clears it before
    // the fixture goes.
    TF_TelemarketingFinalizar *m_dialogo = nullptr;
};

void TestTelemarketingFinalizar::init()
{
    f = std::make_unique<Fixture>();
    f->cliente(5, QStringLiteral("Mercado Central"));
    // The contact given here, JOSE, is the one entry the contact box is later expected to list.
    f->agenda(105, 5, kAgora.addSecs(3600), 1, QStringLiteral("JOSE"));
    // The call receives number 105, so the schedule entry is created first.
    f->atendimento(201, 5, kAgora, 105);
    TF_Telemarketing *w = f->abre();
    // The window gets its customer, representative and call before the dialog is requested from
    // it. Call 201 is the row whose kind is read back in
    // registrationWithoutOrderRecordsTheCallKind.
    w->codigo_cliente = 5;
    w->codigoRepresentante = 1;
    w->id_atendimento_callcenter = 201;
    m_dialogo = w->F_TelemarketingFinalizar();
}

void TestTelemarketingFinalizar::cleanup()
{
    m_dialogo = nullptr;
    f.reset();
}

void TestTelemarketingFinalizar::mostra(bool finalizar, double pedido,
                                        const std::function<void(TF_TelemarketingFinalizar *)> &acao)
{
    // This flag goes in as the mode and comes out as the result: after a recorded OK it is true,
    // and after a cancel it is false even when the dialog was opened to end the call. An order
    // number of 0 means the call has no order.
    m_dialogo->finalizar = finalizar;
    m_dialogo->sequencial_pedido = pedido;
    f->modal = [&](QWidget *) {
        acao(m_dialogo);
        // An action that leaves the dialog open, or returns early on a failed check, still needs
        // it closed here, otherwise showModal would not return.
        if (m_dialogo->isVisible())
            QTest::mouseClick(c<QAbstractButton>("B_Cancela"), Qt::LeftButton);
    };
    platform::ui::showModal(m_dialogo);
    // The handler refers to this method's parameters, so it must not outlive the call.
    f->modal = nullptr;
}

void TestTelemarketingFinalizar::escolhe(const QString &tipo)
{
    auto *combo = c<platform::ui::LookupComboBox>("DBLookupComboBox1");
    const int i = combo->findText(tipo);
    QVERIFY2(i >= 0, qPrintable(tipo));
    combo->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user.
    // Both signals are therefore sent by hand, in the order of picking an entry and the list
    // closing.
    Q_EMIT combo->activated(i);
    Q_EMIT combo->closeUp();
}

void TestTelemarketingFinalizar::registrationOrdersTheTypesAndFollowsTheScheduleGroup()
{
    QStringList tipos;
    QString primeiro;
    int alturaSemAgenda = 0, alturaComAgenda = 0;
    // The flags start at the opposite of what is expected, so a lambda that never ran could not
    // pass the checks below.
    bool grupoNoInicio = true, grupoRetornar = false, grupoEncerrou = true;
    QDateTime proposta;
    QString observacao;
    QStringList contatos;
    mostra(false, 0, [&](TF_TelemarketingFinalizar *d) {
        auto *combo = c<platform::ui::LookupComboBox>("DBLookupComboBox1");
        for (int i = 0; i < combo->count(); ++i)
            tipos << combo->itemText(i);
        primeiro = combo->currentText();
        auto *grupo = c<QGroupBox>("GroupBox1");
        grupoNoInicio = grupo->isVisible();
        // Measured before any type is chosen, as the baseline for the height the schedule group
        // adds.
        alturaSemAgenda = d->height();
        auto *contato = c<QComboBox>("ComboBox1");
        for (int i = 0; i < contato->count(); ++i)
            contatos << contato->itemText(i);

        escolhe(QStringLiteral("Retornar Ligação"));
        grupoRetornar = grupo->isVisible();
        alturaComAgenda = d->height();
        // Date and time sit in two separate boxes and are joined here to be compared as one
        // moment.
        proposta = QDateTime(c<QDateEdit>("cxDBDateEdit1")->date(), c<QTimeEdit>("edthora")->time());

        // Typed while a type with a next call is selected, so the empty text read after the switch
        // shows a reset and not a box that was never filled.
        QTest::keyClicks(c<QPlainTextEdit>("Memo1"), QStringLiteral("anotado"));
        escolhe(QStringLiteral("Encerrou as Atividades"));
        grupoEncerrou = grupo->isVisible();
        observacao = c<QPlainTextEdit>("Memo1")->toPlainText();
    });

    // the cancellation type is not offered; by description
    QCOMPARE(tipos, (QStringList{"Encerrou as Atividades", "Retornar Ligação", "Venda Realizada"}));
    QCOMPARE(primeiro, QStringLiteral("Encerrou as Atividades"));
    QCOMPARE(m_dialogo->windowTitle(), QStringLiteral("Registrar Ocorrência"));
    QCOMPARE(contatos, QStringList{QStringLiteral("JOSE")});
    QVERIFY(!grupoNoInicio);
    QVERIFY(grupoRetornar);
    QCOMPARE(alturaComAgenda, 335);
    // The group accounts for exactly 100 pixels: 335 with it, so 235 without.
    QCOMPARE(alturaComAgenda - alturaSemAgenda, 100);
    // The same moment is stored by registrationWithoutOrderRecordsTheCallKind, where the operator
    // leaves date and time alone.
    QCOMPARE(proposta, QDateTime(QDate(2026, 12, 19), QTime(9, 0)));
    QVERIFY(!grupoEncerrou);
    QCOMPARE(observacao, QString()); // a type without a next call starts the form again
    // mostra closed the dialog with Cancel, so choosing types and typing a remark must have
    // written no occurrence.
    QVERIFY(!m_dialogo->finalizar);
    QCOMPARE(f->conta(QStringLiteral("SELECT count(*) FROM zenta_crm.historico_ocorrencia")), 0);
}

void TestTelemarketingFinalizar::endOfCallOffersTheSalesTypesFirst()
{
    QString primeiro;
    bool grupo = false, painel = true;
    mostra(true, 0, [&](TF_TelemarketingFinalizar *) {
        primeiro = c<QComboBox>("DBLookupComboBox1")->currentText();
        grupo = c<QGroupBox>("GroupBox1")->isVisible();
        painel = c<QWidget>("pnlFinalizarVendaSemFecharPedido")->isVisible();
    });
    // Ending a call preselects the sale and shows the schedule group at once, whereas a
    // registration starts on the first description in alphabetical order with the group hidden.
    QCOMPARE(primeiro, QStringLiteral("Venda Realizada"));
    QCOMPARE(m_dialogo->windowTitle(), QStringLiteral("Finalizar"));
    QVERIFY(grupo);
    QVERIFY(!painel); // the company does not allow a sale without closing the order
}

void TestTelemarketingFinalizar::endOfCallOutcomes_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("comItem");
    QTest::addColumn<bool>("semFechar");     // the company allows it and the box is checked
    QTest::addColumn<bool>("sim");           // the answer to the question asked
    QTest::addColumn<QString>("pergunta");   // "" none
    QTest::addColumn<bool>("gravou");        // OK closed the dialog
    // Three values joined by slashes: 1/E/ is a closed order without a motive, 0/C/3 an order
    // cancelled under motive 3 without having been closed.
    QTest::addColumn<QString>("pedido");     // FECHADO/SITUACAO/motive afterwards
    // Pairs in order of creation, with nothing after the colon when the occurrence has no order.
    // So 1:30,11:30 is a type 1 and then a type 11 occurrence, both on order 30, and 3: is a type
    // 3 occurrence without one.
    QTest::addColumn<QString>("historico");  // type:order of each occurrence

    const QString naoVenda = QStringLiteral("Atenção! Foi selecionado uma ocorrência que não corresponde a Venda. Ao "
                                            "prosseguir com a operação o pedido será cancelado! Confirma?");
    // The question carries the database's own refusal inside it and is compared character for
    // character, including the carriage returns and the closing space.
    const QString recusa = QStringLiteral("Atenção! Ocorreu o erro \rORA-20001: O pedido 30 não possui itens.\rO pedido [ 30 ] "
                                          "será cancelado! Confirma? ");
    QTest::newRow("a sale closes the order") << "Venda Realizada" << true << false << true << "" << true << "1/E/"
                                             << "1:30";
    QTest::newRow("not a sale, confirmed: cancelled as it is")
        << "Retornar Ligação" << true << false << true << naoVenda << true << "0/C/3" << "3:";
    QTest::newRow("not a sale, declined: nothing") << "Retornar Ligação" << true << false << false << naoVenda << false
                                                   << "0/E/" << "";
    QTest::newRow("closing refused, cancel confirmed")
        << "Venda Realizada" << false << false << true << recusa << true << "0/C/3" << "1:30,11:30";
    // Declining leaves no trace of the attempt: the order stays open and the history empty,
    // although the closing had already been tried when the question came up.
    QTest::newRow("closing refused, declined: nothing") << "Venda Realizada" << false << false << false << recusa << false
                                                        << "0/E/" << "";
    QTest::newRow("sale saved without closing") << "Venda Realizada" << false << true << true << "" << true << "0/E/"
                                                << "1:30";
}

void TestTelemarketingFinalizar::endOfCallOutcomes()
{
    QFETCH(QString, tipo);
    QFETCH(bool, comItem);
    QFETCH(bool, semFechar);
    QFETCH(bool, sim);
    QFETCH(QString, pergunta);
    QFETCH(bool, gravou);
    QFETCH(QString, pedido);
    QFETCH(QString, historico);
    // An order created without an item is what makes the closing fail with the refusal text above.
    f->pedido(30, 5, comItem);
    if (semFechar)
        f->exec(QStringLiteral("UPDATE zenta_crm.parametro_callcenter SET permitir_salvar_ped_sem_fechar = 1"));
    // One answer serves whatever is asked, which is enough because the outcomes below allow at
    // most one question.
    f->resposta = [&](const platform::ui::MessageRequest &) { return sim ? QMessageBox::Yes : QMessageBox::No; };

    bool aberto = false;
    mostra(true, 30, [&](TF_TelemarketingFinalizar *d) {
        escolhe(tipo);
        if (semFechar)
            c<QCheckBox>("ckbFinalizarVendaSemFecharPedido")->setChecked(true);
        QTest::mouseClick(c<QAbstractButton>("B_OK"), Qt::LeftButton);
        // Must be read inside the lambda: mostra cancels a dialog that is still open, and
        // afterwards both outcomes would look closed.
        aberto = d->isVisible();
    });

    QCOMPARE(f->mensagens, pergunta.isEmpty() ? QStringList() : QStringList{pergunta});
    QCOMPARE(!aberto, gravou);
    QCOMPARE(m_dialogo->finalizar, gravou);
    // In PostgreSQL a null operand makes the whole concatenation null, so a missing motive is
    // turned into an empty string first.
    QCOMPARE(f->scalar(QStringLiteral("SELECT fechado || '/' || situacao || '/' || nvl(sequencial_motivo_cancelamento::text, '')"
                                      "  FROM zenta_ven.pedido WHERE sequencial_pedido = 30"))
                 .toString(),
             pedido);
    // With no occurrences string_agg returns null, which toString turns into the empty string the
    // declined rows expect.
    QCOMPARE(f->scalar(QStringLiteral("SELECT string_agg(id_tipo_ocorrencia || ':' || nvl(sequencial_pedido::text, ''), ','"
                                      "       ORDER BY id_historico_ocorrencia) FROM zenta_crm.historico_ocorrencia"))
                 .toString(),
             historico);
    if (semFechar)
        QVERIFY(f->scalar(QStringLiteral("SELECT observacao FROM zenta_crm.historico_ocorrencia"))
                    .toString()
                    .contains(QStringLiteral("Venda finalizada sem fechar o pedido.")));
    // Holds for the refused and declined rows as well: whichever way OK ends, the shared
    // connection must not be left in an open transaction.
    QVERIFY(!DBXConnection().inTransaction());
}

void TestTelemarketingFinalizar::registrationWithoutOrderRecordsTheCallKind()
{
    mostra(false, 0, [&](TF_TelemarketingFinalizar *) {
        QVERIFY(c<QRadioButton>("rbPassiva")->isChecked());
        // Chosen before the contact is filled in, since changing the type can start the form
        // again.
        escolhe(QStringLiteral("Retornar Ligação"));
        // Typed in lower case and expected as ANA in the stored schedule entry.
        c<QComboBox>("ComboBox1")->setEditText(QStringLiteral("ana"));
        c<QRadioButton>("rbAtiva")->setChecked(true);
        QTest::mouseClick(c<QAbstractButton>("B_OK"), Qt::LeftButton);
    });

    QVERIFY(f->mensagens.isEmpty()); // no order: nothing to validate, no question about order 0
    QVERIFY(m_dialogo->finalizar);
    QCOMPARE(f->scalar(QStringLiteral("SELECT tipo_atendimento FROM zenta_crm.atendimento_callcenter"
                                      " WHERE id_atendimento_callcenter = 201"))
                 .toString(),
             QStringLiteral("A"));
    // The join also proves that the occurrence points to the next call it created. The dash stands
    // for a null order, so an order number of 0 written by mistake would show as 3/0/ and fail.
    QCOMPARE(f->scalar(QStringLiteral("SELECT h.id_tipo_ocorrencia || '/' || nvl(h.sequencial_pedido::text, '-') || '/'"
                                      "       || a.nome_contato || '/' || to_char(a.data_agenda, 'YYYY-MM-DD HH24:MI')"
                                      "  FROM zenta_crm.historico_ocorrencia h"
                                      "  JOIN zenta_crm.agenda_callcenter a ON a.id_agenda_callcenter = h.id_agenda_callcenter"))
                 .toString(),
             QStringLiteral("3/-/ANA/2026-12-19 09:00"));
}

void TestTelemarketingFinalizar::boxesTakeWhatTheirColumnsKeep_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<int>("tamanho"); // what its column keeps
    // Pasted into the SELECT of the test, so the prefix must be one of its aliases: h for the
    // occurrence, a for the schedule entry.
    QTest::addColumn<QString>("coluna");
    QTest::newRow("remarks") << "Memo1" << 4000 << "h.observacao";
    QTest::newRow("contact") << "ComboBox1" << 60 << "a.nome_contato";
    QTest::newRow("telephone") << "cxLookupComboBox1" << 30 << "a.telefone";
}

// The operator types past what a box's column keeps: the box stops at it,
// and what it shows is what the occurrence and the next call keep.
void TestTelemarketingFinalizar::boxesTakeWhatTheirColumnsKeep()
{
    namespace op = testsupport::op;
    QFETCH(QString, caixa);
    QFETCH(int, tamanho);
    QFETCH(QString, coluna);
    QString digitado;
    // Builds five characters more than the column holds, 35 for the telephone's 30. The digits
    // repeat 0 to 9, so a dropped or shifted character shows, and the upper-casing of contact
    // names cannot alter them.
    for (int i = 0; digitado.size() < tamanho + 5; ++i)
        digitado += QString::number(i % 10);
    const QByteArray nome = caixa.toLatin1();
    QString mostrado;
    mostra(false, 0, [&](TF_TelemarketingFinalizar *d) {
        escolhe(QStringLiteral("Retornar Ligação"));
        op::activate(d);
        QWidget *w = c<QWidget>(nome.constData());
        op::click(w);
        op::type(digitado);
        // Any box that is not the remarks memo is taken for a combo box without a check, so a new
        // data row must name one of these two kinds.
        if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            mostrado = memo->toPlainText();
        else
            mostrado = static_cast<QComboBox *>(w)->currentText();
        op::click(c<QWidget>("B_OK"));
    });
    QCOMPARE(mostrado, digitado.left(tamanho));
    QVERIFY(m_dialogo->finalizar);
    // Compared with the text the box showed and not with the text typed, so a value cut only on
    // saving would not pass as equal.
    QCOMPARE(f->scalar(QStringLiteral("SELECT %1 FROM zenta_crm.historico_ocorrencia h"
                                      "  JOIN zenta_crm.agenda_callcenter a ON a.id_agenda_callcenter = h.id_agenda_callcenter")
                           .arg(coluna))
                 .toString(),
             mostrado);
}

QTEST_MAIN(TestTelemarketingFinalizar)
#include "tst_tf_telemarketingfinalizar.moc"
