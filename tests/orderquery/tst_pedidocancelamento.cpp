// The order cancellation dialog on a fresh copy of the demo company, with the
// card payment-link service played by the local fake: the reason and the
// permission, orders with and without a card link, the order in which the
// link is settled, and the failures that must leave the order standing.
#include "FakePaymentLink.h"
#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "orderquery/TF_TelemarketingPedidoCancelamento.h"
#include "payment/TCieloCheckout.h"
#include "payment/TVarnelCheckoutConn.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/LookupComboBox.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

using fakes::FakePaymentLinkService;
using fakes::ScriptedAnswer;
using testsupport::TestDatabase;

namespace {
// The same pair goes to the fake's constructor and to usePaymentService in init(), so the service
// and the application hold matching credentials.
const QString kClientId = QStringLiteral("cliente-cancelamento");
const QString kClientSecret = QStringLiteral("segredo-cancelamento");
}

// No order state passes from one test to the next: Qt Test runs init() and cleanup() around each
// function and each data row, and init() makes a new database copy and a new fake.
class tst_PedidoCancelamento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void refusedBeforeAnythingIsDone_data();
    void refusedBeforeAnythingIsDone();
    void plainOrderCancelledWithoutTheService();
    void cardLinkSettledInOrderThenCancelled_data();
    void cardLinkSettledInOrderThenCancelled();
    void cardOrderNotIntegratedIsNotCancelled();
    void invoicedCardOrderKeepsItsPayment();
    void retryAfterAFailedLinkDeletion();
    void serviceFailureLeavesTheOrderOpen();
    void refusalAfterTheVoidIsReported();

private:
    // The two flags are separate because they can disagree: for a card order that is not
    // integrated the dialog closes, yet the answer is that nothing was cancelled.
    struct Resultado
    {
        bool fechou = false;    // the dialog closed itself
        bool cancelado = false; // ShowPedidoCancelamento's answer
    };
    // Opens the dialog for the order, chooses the reason and confirms.
    Resultado cancela(qint64 pedido, int motivo);
    // `colunas` is pasted in as one SQL expression, so columns can be joined with ||. A NULL
    // column then makes the whole result NULL; wrap nullable columns in COALESCE or test them with
    // IS NULL.
    QString pedido(qint64 sequencial, const QString &colunas) const
    {
        return m_db->scalar(QStringLiteral("SELECT %1 FROM zenta_ven.pedido WHERE sequencial_pedido = %2")
                                .arg(colunas).arg(sequencial)).toString();
    }
    // An open order of the demo with items and this species of charge.
    qint64 pedidoAberto(int especie) const;
    // A card-link order whose link was created and paid.
    qint64 pedidoCartaoPago();
    // Token requests are left out, so the list holds only the calls that concern links and
    // payments.
    QStringList chamadas() const; // "METHOD path" of the fake's requests

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakePaymentLinkService> m_fake;
    testsupport::Login m_login;
    // Filled by the message handler of init() instead of showing boxes; an empty list at the end
    // of a test means the operator was told nothing.
    QStringList m_mensagens;
};

void tst_PedidoCancelamento::init()
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
    m_fake = std::make_unique<FakePaymentLinkService>(kClientId, kClientSecret);
    // The fake has to be running before baseUrl() is read on the next line and stored as the
    // service address in the database.
    QVERIFY(m_fake->start());
    m_db->usePaymentService(m_fake->baseUrl(), kClientId, kClientSecret);
    m_login = m_db->createLogin();
    // The row is tied to the login by its username, and cancelar_pedido = 1 lets the operator
    // cancel. Tests of the refusals change or delete this row by its id 9001.
    m_db->exec(QStringLiteral("INSERT INTO zenta_rh.funcionario (id_funcionario, nome, username, codigo_empresa, cancelar_pedido)"
                              " VALUES (9001, 'Operador de Teste', '%1', 1, 1)").arg(m_login.user));
    // Kept in a named variable because constData() points into it and must stay valid throughout
    // the call to DBSyncXE.
    const QByteArray parameters = m_db->hostParameters(m_login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    // The outcome of DBSyncXE is read here; an empty error text is the condition for going on, and
    // a failure keeps the test function from running.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    // A request without an answer gives up after 1.5 seconds, which keeps the failure tests short.
    // The setting is static and outlives the test, so cleanup() sets it to 30 seconds.
    TVarnelCheckoutConn::setRequestTimeoutMs(1500);
    m_mensagens.clear();
    // Answering Ok at once keeps a message from blocking the run, as nobody is there to press the
    // button.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
        m_mensagens << r.text;
        return QMessageBox::Ok;
    });
}

void tst_PedidoCancelamento::cleanup()
{
    // The handlers go first: the message handler captures this object, and an observer captures
    // local variables of the function that set it.
    platform::ui::setMessageHandler({});
    platform::ui::setModalObserver({});
    // The library is closed while the database and the fake still exist; only then are the two
    // destroyed.
    LibExit();
    m_fake.reset();
    m_db.reset();
    TVarnelCheckoutConn::setRequestTimeoutMs(30000);
}

// ShowPedidoCancelamento does not return until the dialog is closed, so the operator's part is
// played from the modal observer, which gets the dialog while it is shown and writes its findings
// into `r`.
tst_PedidoCancelamento::Resultado tst_PedidoCancelamento::cancela(qint64 sequencial, int motivo)
{
    Resultado r;
    platform::ui::setModalObserver([&](QWidget *w) {
        auto *combo = w->findChild<platform::ui::LookupComboBox *>(QStringLiteral("cmbMotivo"));
        auto *confirma = w->findChild<platform::ui::SpeedButton *>(QStringLiteral("btnConfirma"));
        QVERIFY(combo && confirma);
        QCOMPARE(combo->keyValue().toInt(), 0); // the blank reason comes chosen
        combo->setKeyValue(motivo);
        QTest::mouseClick(confirma, Qt::LeftButton);
        // Read after the click has been handled and before the close below, so it tells only of
        // the dialog closing by itself. A dialog still open must then be closed here, or the call
        // that shows it would not return.
        r.fechou = !w->isVisible();
        if (w->isVisible())
            w->close();
    });
    r.cancelado = ShowPedidoCancelamento(nullptr, double(sequencial));
    // The observer holds references to `r` and `motivo`, which end with this function.
    platform::ui::setModalObserver({});
    return r;
}

// Although const, it changes the database: the order found is stripped of its card data. When no
// order fits, min() gives NULL, which becomes 0, so p > 0 tells whether one was found.
qint64 tst_PedidoCancelamento::pedidoAberto(int especie) const
{
    // The order must be in situation E, come from no other order, have no outgoing invoice and no
    // order derived from it, and hold at least one item. Taking the smallest number makes each run
    // pick the same order.
    const qint64 p = m_db->scalar(QStringLiteral(
        "SELECT min(p.sequencial_pedido) FROM zenta_ven.pedido p"
        " WHERE p.situacao = 'E' AND p.sequencial_pedido_origem IS NULL AND p.id_especie_cobranca = %1"
        "   AND NOT EXISTS (SELECT 1 FROM zenta_mat.nota_saida n WHERE n.sequencial_pedido = p.sequencial_pedido)"
        "   AND NOT EXISTS (SELECT 1 FROM zenta_ven.pedido x WHERE x.sequencial_pedido_origem = p.sequencial_pedido)"
        "   AND EXISTS (SELECT 1 FROM zenta_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido)")
                                      .arg(especie)).toLongLong();
    // Link, card situation and history are removed so that the tests start from an order without
    // any trace of a card payment.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET cartao_situacao = NULL, id_link = NULL, url_link = NULL,"
                              " order_number_link = NULL WHERE sequencial_pedido = %1").arg(p));
    m_db->exec(QStringLiteral("DELETE FROM zenta_ven.historico_transacao_cartao WHERE sequencial_pedido = %1").arg(p));
    return p;
}

// The link is made through TCieloCheckout rather than written into the table, so the fake and the
// order know the same link. The payment happens only at the fake: the order's card situation is
// still P afterwards.
qint64 tst_PedidoCancelamento::pedidoCartaoPago()
{
    const qint64 p = pedidoAberto(4);
    // QVERIFY and QCOMPARE contain a plain return, which a function returning qint64 cannot hold;
    // the lambda called on the spot gives them a void function.
    [&] { QVERIFY(p > 0); }();
    TCieloCheckout cielo;
    QString retorno;
    const QString criado = cielo.CriarLinkPagamento(QString::number(p), retorno);
    [&] { QCOMPARE(criado, QStringLiteral("OK")); }();
    // The fake is paid in cents: a value of 150.25 becomes 15025, rounded before the conversion to
    // an integer.
    const qint64 cents = m_db->scalar(QStringLiteral("SELECT round(zenta_ven.pkg_pedido__busca_valor_pre_autorizacao(%1) * 100)")
                                          .arg(p)).toLongLong();
    m_fake->pay(m_fake->lastLinkId(), QStringLiteral("Paid"), cents);
    // Drops the requests of the link's creation, so chamadas() lists what the cancellation itself
    // sends. lastLinkId() still answers afterwards.
    m_fake->clearRequests();
    return p;
}

QStringList tst_PedidoCancelamento::chamadas() const
{
    QStringList r;
    for (const auto &req : m_fake->requests()) {
        // section() drops the fields before the third slash, so the path starts at the version, as
        // in "GET v1/products/ID/payments".
        if (!req.target.endsWith(QStringLiteral("/token")))
            r << QString::fromLatin1(req.method) + u' ' + req.target.section(u'/', 3);
    }
    return r;
}

void tst_PedidoCancelamento::refusedBeforeAnythingIsDone_data()
{
    QTest::addColumn<int>("motivo");
    QTest::addColumn<QString>("permissao"); // the operator's CANCELAR_PEDIDO; empty: no employee record
    QTest::addColumn<QString>("mensagem");
    // Each row breaks one condition only: here the permission is granted and the reason is
    // missing, while the rows below give a valid reason and take the permission away in three
    // ways.
    QTest::newRow("blank reason") << 0 << "1" << "É Necessário Informar o Motivo de Cancelamento!";
    QTest::newRow("no permission") << 2 << "0" << "Usuário sem pemissão para cancelar o pedido!";
    QTest::newRow("permission null") << 2 << "NULL" << "Usuário sem pemissão para cancelar o pedido!";
    QTest::newRow("no employee record") << 2 << "" << "Usuário sem pemissão para cancelar o pedido!";
}

void tst_PedidoCancelamento::refusedBeforeAnythingIsDone()
{
    QFETCH(int, motivo);
    QFETCH(QString, permissao);
    QFETCH(QString, mensagem);
    if (permissao.isEmpty())
        m_db->exec(QStringLiteral("DELETE FROM zenta_rh.funcionario WHERE id_funcionario = 9001"));
    else
        m_db->exec(QStringLiteral("UPDATE zenta_rh.funcionario SET cancelar_pedido = %1 WHERE id_funcionario = 9001").arg(permissao));
    // A paid order has a link to delete and a payment to void, so a call made too early would show
    // up in chamadas().
    const qint64 p = pedidoCartaoPago();
    const Resultado r = cancela(p, motivo);
    QCOMPARE(m_mensagens, QStringList{mensagem});
    QVERIFY(!r.fechou);
    QVERIFY(!r.cancelado);
    QCOMPARE(pedido(p, QStringLiteral("situacao || cartao_situacao")), QStringLiteral("EP"));
    QCOMPARE(chamadas(), QStringList());
}

void tst_PedidoCancelamento::plainOrderCancelledWithoutTheService()
{
    const qint64 p = pedidoAberto(1);
    QVERIFY(p > 0);
    // The reasons offered: the blank one first, never the system's own.
    QStringList oferecidos;
    // This first opening only reads the list and closes without confirming, so the order is still
    // open for the real cancellation below.
    platform::ui::setModalObserver([&](QWidget *w) {
        auto *combo = w->findChild<platform::ui::LookupComboBox *>(QStringLiteral("cmbMotivo"));
        for (int i = 0; i < combo->count(); ++i)
            oferecidos << combo->itemText(i);
        w->close();
    });
    ShowPedidoCancelamento(nullptr, double(p));
    // The blank line and six reasons.
    QCOMPARE(oferecidos.size(), 7);
    QCOMPARE(oferecidos.first(), QStringLiteral(" "));
    QVERIFY(!oferecidos.contains(QStringLiteral("Cancelamento Automático do Sistema")));

    const Resultado r = cancela(p, 6);
    QCOMPARE(m_mensagens, QStringList());
    QVERIFY(r.fechou);
    QVERIFY(r.cancelado);
    // Joined with ||, a boolean turns into the word true, hence C|6|true.
    QCOMPARE(pedido(p, QStringLiteral("situacao || '|' || sequencial_motivo_cancelamento || '|' || (data_cancelamento IS NOT NULL)")),
             QStringLiteral("C|6|true"));
    // Counts all requests rather than chamadas(), so even asking for a token would fail the test.
    QCOMPARE(m_fake->requests().size(), 0);
}

void tst_PedidoCancelamento::cardLinkSettledInOrderThenCancelled_data()
{
    QTest::addColumn<bool>("numeroGuardado"); // the order already knows the payment's order number
    QTest::addColumn<int>("statusExclusao");  // the service's answer to the deletion
    QTest::newRow("number asked first") << false << 204;
    QTest::newRow("number stored") << true << 204;
    // A 404 on the deletion counts as done: the link is gone either way, and the order is
    // cancelled as in the other rows.
    QTest::newRow("link already gone (404)") << false << 404;
}

void tst_PedidoCancelamento::cardLinkSettledInOrderThenCancelled()
{
    QFETCH(bool, numeroGuardado);
    QFETCH(int, statusExclusao);
    const qint64 p = pedidoCartaoPago();
    const QString link = m_fake->lastLinkId();
    // Consulting the paid link stores its order number with the order, so the cancellation can
    // void without asking for the payments first. The consultation's own requests are then
    // dropped.
    if (numeroGuardado) {
        TCieloCheckout cielo;
        QString retorno;
        QCOMPARE(cielo.ConsultarPagamentoIDLink(QString::number(p), retorno), QStringLiteral("OK"));
        m_fake->clearRequests();
    }
    if (statusExclusao == 404)
        m_fake->script(ScriptedAnswer::answer(404).on("DELETE"));

    const Resultado r = cancela(p, 2);
    QCOMPARE(m_mensagens, QStringList());
    QVERIFY(r.cancelado);
    QStringList esperado;
    if (!numeroGuardado)
        esperado << QStringLiteral("GET v1/products/%1/payments").arg(link);
    // Read after the cancellation because without a stored number it is the cancellation that
    // obtains it. The number stays with the order although the link's id and address are cleared.
    const QString orderNumber = pedido(p, QStringLiteral("order_number_link"));
    QVERIFY(!orderNumber.isEmpty());
    // The void comes before the deletion. With no number stored the full list is GET, PUT, DELETE;
    // with one stored it is PUT, DELETE.
    esperado << QStringLiteral("PUT v2/orders/%1/void").arg(orderNumber) << QStringLiteral("DELETE v1/products/%1").arg(link);
    QCOMPARE(chamadas(), esperado);
    QCOMPARE(pedido(p, QStringLiteral("situacao || '|' || cartao_situacao || '|' || COALESCE(id_link, '-') || '|' || COALESCE(url_link, '-')")),
             QStringLiteral("C|C|-|-"));
}

void tst_PedidoCancelamento::cardOrderNotIntegratedIsNotCancelled()
{
    const qint64 p = pedidoAberto(4);
    // The order is picked as species 4 and then turned into species 6, which leaves it a card
    // order with no link at the service.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET id_especie_cobranca = 6 WHERE sequencial_pedido = %1").arg(p));
    const Resultado r = cancela(p, 2);
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY(m_mensagens.first().contains(QStringLiteral("não está integrada ao Checkout Cielo")));
    QVERIFY(r.fechou);
    QVERIFY(!r.cancelado);
    QCOMPARE(pedido(p, QStringLiteral("situacao")), QStringLiteral("E"));
    QCOMPARE(m_fake->requests().size(), 0);
}

void tst_PedidoCancelamento::invoicedCardOrderKeepsItsPayment()
{
    // The database refuses the cancellation of an invoiced order: the card
    // payment must not be voided for an order that stands.
    const qint64 p = pedidoCartaoPago();
    // Set straight in the table, while the card situation stays P and the link stays stored, so
    // only the invoiced state stands in the way.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = %1").arg(p));
    const Resultado r = cancela(p, 2);
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY2(m_mensagens.first().contains(QStringLiteral("já foi faturado e não pode ser cancelado")), qPrintable(m_mensagens.first()));
    QVERIFY(!r.fechou);
    // No call at all, so the database's refusal has to come before the first request to the
    // service.
    QCOMPARE(chamadas(), QStringList());
    QCOMPARE(pedido(p, QStringLiteral("situacao || cartao_situacao || (id_link IS NOT NULL)")), QStringLiteral("FPtrue"));
}

void tst_PedidoCancelamento::retryAfterAFailedLinkDeletion()
{
    // The void goes through, the deletion fails: nothing is cancelled. The
    // second attempt does not void again and finishes the work.
    const qint64 p = pedidoCartaoPago();
    const QString link = m_fake->lastLinkId();
    // The scripted answer serves a single DELETE; the second attempt gets the fake's normal one.
    m_fake->script(ScriptedAnswer::answer(500, "{\"message\":\"falha interna\"}").on("DELETE"));
    Resultado r = cancela(p, 3);
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY2(m_mensagens.first().startsWith(QStringLiteral("Erro ao comunicar com a Cielo \r")), qPrintable(m_mensagens.first()));
    QVERIFY(!r.fechou);
    // Situation A, card situation C, link id still there: this is what the first attempt leaves,
    // and it lets the second skip the void and go straight to the deletion.
    QCOMPARE(pedido(p, QStringLiteral("situacao || cartao_situacao || (id_link IS NOT NULL)")), QStringLiteral("ACtrue"));
    QCOMPARE(m_fake->voids().size(), 1);

    m_mensagens.clear();
    m_fake->clearRequests();
    r = cancela(p, 3);
    QCOMPARE(m_mensagens, QStringList());
    QVERIFY(r.cancelado);
    QCOMPARE(chamadas(), QStringList{QStringLiteral("DELETE v1/products/%1").arg(link)});
    // Still the void of the first attempt: clearRequests() empties the requests but not the voids.
    QCOMPARE(m_fake->voids().size(), 1);
    QCOMPARE(pedido(p, QStringLiteral("situacao || cartao_situacao || (id_link IS NULL)")), QStringLiteral("CCtrue"));
}

void tst_PedidoCancelamento::serviceFailureLeavesTheOrderOpen()
{
    const qint64 p = pedidoCartaoPago();
    // With no order number stored, the GET for the payments is the first step; when it fails,
    // neither the void nor the deletion may follow.
    m_fake->script(ScriptedAnswer::dropped().on("GET"));
    const Resultado r = cancela(p, 2);
    QCOMPARE(m_mensagens.size(), 1);
    QVERIFY(m_mensagens.first().startsWith(QStringLiteral("Erro ao comunicar com a Cielo \r")));
    QVERIFY(!r.fechou);
    QCOMPARE(m_fake->voids().size(), 0);
    QCOMPARE(pedido(p, QStringLiteral("situacao || cartao_situacao")), QStringLiteral("EP"));
}

void tst_PedidoCancelamento::refusalAfterTheVoidIsReported()
{
    // The database agrees to the cancellation, the payment is voided, and
    // only then refuses it: the operator is told the payment is gone.
    const qint64 p = pedidoCartaoPago();
    // The condition looks at the old row: while the card situation is P the trigger stays silent,
    // so the check made before the void passes. Once the void has stored C, the update that sets
    // the order to C is refused.
    m_db->exec(QStringLiteral(
        "CREATE FUNCTION public.recusa_depois() RETURNS trigger LANGUAGE plpgsql AS $$"
        " BEGIN PERFORM zenta.raise_application_error(-20001, 'Pedido bloqueado pela expedição.'); RETURN NEW; END $$;"
        "CREATE TRIGGER recusa_depois BEFORE UPDATE ON zenta_ven.pedido FOR EACH ROW"
        " WHEN (NEW.situacao = 'C' AND OLD.cartao_situacao = 'C') EXECUTE FUNCTION public.recusa_depois()"));
    const Resultado r = cancela(p, 2);
    QVERIFY(!r.fechou);
    QCOMPARE(m_mensagens.size(), 1);
    // The message must carry both parts: that the payment is gone, and the database's own reason,
    // checked below.
    QVERIFY2(m_mensagens.first().startsWith(QStringLiteral("O pagamento por cartão do pedido foi cancelado na Cielo, mas o pedido não foi cancelado:")),
             qPrintable(m_mensagens.first()));
    QVERIFY(m_mensagens.first().contains(QStringLiteral("Pedido bloqueado pela expedição.")));
    QCOMPARE(m_fake->voids().size(), 1);
    // The void stays recorded although the cancellation failed, so the order does not claim a
    // payment that no longer exists.
    QCOMPARE(pedido(p, QStringLiteral("situacao || cartao_situacao")), QStringLiteral("AC"));
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output has to be included
// after it.
QTEST_MAIN(tst_PedidoCancelamento)
#include "tst_pedidocancelamento.moc"
