// The card payment-link client against the local fake of the service and a
// fresh copy of the demo company: the rows each operation writes, the token,
// the failures of the service, and the secrets that must never show.
#include "FakePaymentLink.h"
#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "payment/TCieloCheckout.h"
#include "payment/TVarnelCheckoutConn.h"
#include "platform/net/Json.h"

#include <QFile>
#include <QMutex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

using fakes::FakePaymentLinkService;
using fakes::ScriptedAnswer;
using platform::net::JsonValue;
using testsupport::TestDatabase;

namespace {

// The leak check in cleanup looks for these two values as plain substrings, so they must be
// distinctive enough never to turn up in ordinary log or result text.
const QString kClientId = QStringLiteral("cliente-id-de-teste-0042");
const QString kClientSecret = QStringLiteral("segredo-do-cliente-9f3a7c");

// Written by init and read by captureMessages, which can run before init has stored the returned
// pointer. That is why the handler tests it for null before forwarding.
QtMessageHandler g_previousHandler = nullptr;
QMutex g_debugMutex;
QStringList g_debugOutput;

// Messages come from every thread (the network's included).
void captureMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // The lock covers only the append. Forwarding happens after it is released, so a slow
        // previous handler does not hold up other threads that are logging.
        QMutexLocker lock(&g_debugMutex);
        g_debugOutput << message;
    }
    // Passing the message on keeps the normal test output visible while the copy is collected.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

// Qt Test runs init and cleanup around each data row as well as each plain test, so every case
// starts from its own database, its own fake service and one order without a link. Results pushed
// into m_results, the integration log and the captured debug output are searched for secrets in
// cleanup. A new test only has to set up its special state, run one operation and compare the
// order row, the history rows and the requests the fake received.
class tst_TCieloCheckout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void createQueryVoidDelete();
    void linkBody();
    void tokenRenewal_data();
    void tokenRenewal();
    void serviceFailuresLeaveTheOrderUntouched_data();
    void serviceFailuresLeaveTheOrderUntouched();
    void paymentQuery_data();
    void paymentQuery();
    void softDescriptorKeepsTheServiceLimit_data();
    void softDescriptorKeepsTheServiceLimit();
    void redirectedDeletionIsNotADeletion_data();
    void redirectedDeletionIsNotADeletion();
    void voidPaths_data();
    void voidPaths();
    void failedWriteTakesTheNewLinkBack();
    void disabledResourceIsAFailure_data();
    void disabledResourceIsAFailure();
    void checksBeforeTheCall();
    void getCamposJsonString_data();
    void getCamposJsonString();

private:
    QVariant scalar(const QString &sql) const { return m_db->scalar(sql); }
    // The column list is pasted in as SQL before the order number is filled in by a second arg
    // call, so it must not contain a place marker such as %1 of its own.
    QString pedidoSql(const QString &columns) const
    {
        return QStringLiteral("SELECT %1 FROM zenta_ven.pedido WHERE sequencial_pedido = %2").arg(columns).arg(m_pedido);
    }
    QString historico() const;
    // Every text a secret could leak into: log rows, results, debug output.
    void verifyNoSecretIn(const QStringList &texts) const;
    QStringList logRows() const;
    // The operations take the order key as text, not as a number.
    QString id() const { return QString::number(m_pedido); }

    std::unique_ptr<TestDatabase> m_db;
    // Plays the service on a local address. Its request list is what the tests use to prove that a
    // call was made once, or not at all.
    std::unique_ptr<FakePaymentLinkService> m_fake;
    testsupport::Login m_login;
    // The order under test, chosen again by init for each case.
    qint64 m_pedido = 0;
    // Texts returned by the operations, gathered so that cleanup can search them for secrets.
    // Results that are only compared with an exact literal need not be added.
    QStringList m_results;
};

// The order of steps matters: the fake is started before its address is stored, the rows are
// prepared before DBSyncXE is called with the new login, and the message handler goes in last so
// that set-up messages are not collected.
void tst_TCieloCheckout::init()
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
    m_fake = std::make_unique<FakePaymentLinkService>(kClientId, kClientSecret);
    QVERIFY(m_fake->start());
    // Stored with a trailing "/": used without it.
    m_db->exec(QStringLiteral("UPDATE zenta_mat.integracao_api SET url = '%1/', usuario = ' %2 ', senha = '%3',"
                              " token = NULL, validade_token = NULL WHERE id_integracao_api = 1")
                   .arg(m_fake->baseUrl(), kClientId, kClientSecret));
    // A card-link order with items, as it is before its link is created.
    m_pedido = scalar(QStringLiteral("SELECT min(p.sequencial_pedido) FROM zenta_ven.pedido p"
                                     " WHERE p.id_especie_cobranca = 4 AND p.situacao = 'E' AND EXISTS"
                                     " (SELECT 1 FROM zenta_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido)")).toLongLong();
    QVERIFY(m_pedido > 0);
    // Later checks read the untouched state back as "--" through COALESCE, which needs the link
    // and the card state to be NULL here.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET cartao_situacao = NULL, id_link = NULL, url_link = NULL,"
                              " order_number_link = NULL WHERE sequencial_pedido = %1").arg(m_pedido));
    // With no earlier rows, historico() starts empty and the tests can compare its whole text.
    m_db->exec(QStringLiteral("DELETE FROM zenta_ven.historico_transacao_cartao WHERE sequencial_pedido = %1").arg(m_pedido));
    m_login = m_db->createLogin();
    // The byte array needs a name of its own: constData points into it and has to stay valid
    // during the DBSyncXE call.
    const QByteArray parameters = m_db->hostParameters(m_login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    // Short enough that the scripted delay of 4000 ms runs into the time-out, and the source of
    // the "1.5 s" in the expected message.
    TVarnelCheckoutConn::setRequestTimeoutMs(1500);
    m_results.clear();
    g_debugOutput.clear();
    g_previousHandler = qInstallMessageHandler(captureMessages);
}

// Runs the check for leaked secrets that all tests share, then takes the set-up down in the
// reverse direction: the module first, then the service, then the database.
void tst_TCieloCheckout::cleanup()
{
    // The previous handler comes back before the mutex is taken below. A message logged during the
    // check would otherwise enter captureMessages on the same thread and wait for a lock that
    // thread already holds.
    qInstallMessageHandler(g_previousHandler);
    // Skipped after a failure, so that the first failure stays the one reported. The null test is
    // needed because logRows and the token lookup go through m_db.
    if (m_db && !QTest::currentTestFailed()) {
        QMutexLocker lock(&g_debugMutex);
        verifyNoSecretIn(logRows() + m_results + g_debugOutput);
    }
    // LibExit is called while the database named in the DBSyncXE parameters and the fake service
    // still exist.
    LibExit();
    m_fake.reset();
    m_db.reset();
    // The time-out is set through a static function and outlives the objects of a test, so the
    // short value is replaced here.
    TVarnelCheckoutConn::setRequestTimeoutMs(30000);
}

// Turns the order's history into one line, with rows in id order parted by ";" and fields by "/":
// operation, status, amount, link, and "vig" when an authorisation period is stored. A creation
// over 150.00 reads "A/1/150.00/<link>/vig"; a row without amount, link or period reads
// "C/5//-/-". Because new rows land at the end, tests can check an operation by what it appended.
// No rows give an empty text.
QString tst_TCieloCheckout::historico() const
{
    QSqlQuery q(m_db->admin());
    q.exec(QStringLiteral("SELECT operacao, status, COALESCE(to_char(valor, 'FM9999999990.00'), ''), COALESCE(link_preautorizacao, '-'),"
                          " to_char(vigencia_autorizacao, 'YYYY-MM-DD HH24:MI') IS NOT NULL"
                          "  FROM zenta_ven.historico_transacao_cartao WHERE sequencial_pedido = %1"
                          " ORDER BY id_historico_transacao_cartao").arg(m_pedido));
    QStringList rows;
    while (q.next()) {
        // All five values go in with one call. With chained calls, a link containing something
        // like "%2F" would have its "%2" taken for a place marker.
        rows << QStringLiteral("%1/%2/%3/%4/%5").arg(q.value(0).toString(), q.value(1).toString(),
                                                      q.value(2).toString(), q.value(3).toString(),
                                                      q.value(4).toBool() ? QStringLiteral("vig") : QStringLiteral("-"));
    }
    return rows.join(u';');
}

// Selects l.* and walks whatever columns the record has, so a column added to the log table later
// is covered by the secret check without a change here.
QStringList tst_TCieloCheckout::logRows() const
{
    QSqlQuery q(m_db->admin());
    q.exec(QStringLiteral("SELECT l.*, r.ultima_mensagem, r.ponteiro_integracao FROM zenta_mat.integracao_log l"
                          " JOIN zenta_mat.integracao_recurso r USING (id_integracao_recurso)"
                          " ORDER BY id_integracao_log"));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        rows << values.join(u'|');
    }
    return rows;
}

// Must return void, because QVERIFY2 leaves the function with a plain return. A hit therefore ends
// only this helper; the failure is recorded and cleanup goes on with its remaining steps.
void tst_TCieloCheckout::verifyNoSecretIn(const QStringList &texts) const
{
    // The Base64 form of "id:secret" is what a Basic authorisation header carries, so a logged
    // header would be found even though neither value appears in it as plain text.
    QStringList secrets{kClientId, kClientSecret, m_login.password,
                        QString::fromLatin1((kClientId + u':' + kClientSecret).toUtf8().toBase64())};
    // The password is added only if its file can be opened, and trimmed, since a trailing line
    // break would keep it from matching inside other text.
    QFile rolePassword(TestDatabase::rolePasswordFile());
    if (rolePassword.open(QIODevice::ReadOnly))
        secrets << QString::fromUtf8(rolePassword.readAll()).trimmed();
    // Read at the end of the test, so this is the token stored last, whether the service issued it
    // or the test put it there.
    const QString token = scalar(QStringLiteral("SELECT token FROM zenta_mat.integracao_api WHERE id_integracao_api = 1")).toString();
    if (!token.isEmpty())
        secrets << token;
    for (const QString &text : texts) {
        for (const QString &secret : secrets) {
            // Empty entries are skipped because contains() is true for an empty string and would
            // report a leak in any text.
            if (!secret.isEmpty())
                QVERIFY2(!text.contains(secret), qPrintable(QStringLiteral("a secret in: ") + text.left(300)));
        }
    }
}

// Takes one order through the whole life of a link: created, paid, voided, deleted. Each stage
// builds on the rows the one before it left, so the stages cannot be reordered or run alone.
void tst_TCieloCheckout::createQueryVoidDelete()
{
    // Which history rows were written in the database's replication mode.
    m_db->exec(QStringLiteral("CREATE TABLE public.modo_replicacao (operacao varchar(1), ligado boolean)"));
    // SECURITY DEFINER lets the trigger write to the helper table with its creator's rights,
    // whichever login inserts the history row. Returning NEW unchanged keeps the observed insert
    // as it was.
    m_db->exec(QStringLiteral("CREATE FUNCTION public.anota_modo() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$"
                              " BEGIN INSERT INTO public.modo_replicacao VALUES (NEW.operacao, zenta.pkg_rpl__replication_mode());"
                              " RETURN NEW; END $$"));
    m_db->exec(QStringLiteral("CREATE TRIGGER anota_modo BEFORE INSERT ON zenta_ven.historico_transacao_cartao"
                              " FOR EACH ROW EXECUTE FUNCTION public.anota_modo()"));
    TCieloCheckout cielo;
    QString retorno;

    // ---- create
    QCOMPARE(cielo.CriarLinkPagamento(id(), retorno), QStringLiteral("OK"));
    // The id comes from the fake's own record, so the module's answer and the order row are both
    // compared with an independent source.
    const QString link = m_fake->lastLinkId();
    QVERIFY(!link.isEmpty());
    QCOMPARE(TCieloCheckout::getCamposJsonString(retorno, QStringLiteral("id")), link);
    const QString shortUrl = TCieloCheckout::getCamposJsonString(retorno, QStringLiteral("shortUrl"));
    QVERIFY(shortUrl.startsWith(QStringLiteral("http://127.0.0.1:")));
    // In SQL, joining text with a NULL gives NULL, so a single column left unfilled empties the
    // whole string and fails the comparison.
    QCOMPARE(scalar(pedidoSql(QStringLiteral("id_link || '|' || url_link || '|' || situacao || '|' || cartao_situacao"))).toString(),
             link + u'|' + shortUrl + QStringLiteral("|E|P"));
    // The expected amount is computed by the database for this order instead of being fixed here.
    // It is held in whole cents, so 15050 is expected as "150.50" in the history.
    const qint64 cents = scalar(QStringLiteral("SELECT round(zenta_ven.pkg_pedido__busca_valor_pre_autorizacao(%1) * 100)").arg(m_pedido)).toLongLong();
    QVERIFY(cents > 0);
    QCOMPARE(historico(), QStringLiteral("A/1/%1/%2/vig").arg(QString::number(cents / 100.0, 'f', 2), shortUrl));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.notificacao_link_pagamento WHERE sequencial_pedido = %1 AND url_link = '%2'")
                        .arg(m_pedido).arg(shortUrl)).toInt(), 1);
    // The token was asked for once, with basic authorisation, and is not logged.
    QCOMPARE(m_fake->tokensIssued(), 1);
    const auto requests = m_fake->requests();
    // Exactly two calls in this order: the token first, then the link creation that uses it.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].target, QStringLiteral("/api/public/v2/token"));
    QVERIFY(requests[0].header("authorization").startsWith("Basic "));
    QCOMPARE(requests[1].target, QStringLiteral("/api/public/v1/products"));
    QVERIFY(requests[1].header("authorization").startsWith("Bearer "));
    // The log table starts empty, so one row here means the link creation was logged and the token
    // request was not. It also lets the next query read the log without a filter.
    QCOMPARE(logRows().size(), 1);
    // resolve_integracao is 0 after a success; the failure tests expect 1 in the same column.
    QCOMPARE(scalar(QStringLiteral("SELECT identificador || '|' || chave || '|' || situacao || '|' || resolve_integracao"
                                   " FROM zenta_mat.integracao_log")).toString(),
             QStringLiteral("INCLUSÃO|%1|Integração Concluida|0").arg(m_pedido));
    QCOMPARE(scalar(QStringLiteral("SELECT ultima_mensagem FROM zenta_mat.integracao_recurso WHERE nome_recurso = 'CriarLinkPagamento'")).toString(),
             QStringLiteral("Integração OK"));

    // ---- query: the customer paid
    const QString orderNumber = m_fake->pay(link, QStringLiteral("Paid"), cents);
    QCOMPARE(cielo.ConsultarPagamentoIDLink(id(), retorno), QStringLiteral("OK"));
    QCOMPARE(scalar(pedidoSql(QStringLiteral("order_number_link || '|' || situacao || '|' || cartao_situacao"))).toString(),
             orderNumber + QStringLiteral("|A|A"));
    // The leading ";" proves that a row was added after the creation row and did not replace it.
    QVERIFY(historico().endsWith(QStringLiteral(";P/2/%1/-/vig").arg(QString::number(cents / 100.0, 'f', 2))));
    QCOMPARE(m_fake->tokensIssued(), 1); // still valid: not renewed
    QCOMPARE(m_fake->requests().last().target, QStringLiteral("/api/public/v1/products/%1/payments").arg(link));
    QCOMPARE(m_fake->requests().last().body, QByteArray("{}"));

    // ---- void: the invoiced amount is what was sent
    QCOMPARE(cielo.CancelarTransacao(id(), retorno), QStringLiteral("OK"));
    // The void is addressed by the order number learned from the payment query, not by the link
    // id, so it depends on that query having run.
    QCOMPARE(m_fake->voids(), QList<QByteArray>{orderNumber.toUtf8()});
    QCOMPARE(scalar(pedidoSql(QStringLiteral("cartao_situacao"))).toString(), QStringLiteral("C"));
    QVERIFY(historico().endsWith(QStringLiteral(";C/5/%1/-/-").arg(QString::number(cents / 100.0, 'f', 2))));

    // ---- delete the link
    QCOMPARE(cielo.ExcluirLinkPagamento(id(), retorno), QStringLiteral("OK"));
    QVERIFY(!m_fake->linkExists(link));
    // Deletion empties both link columns but leaves the card state at C from the void.
    QCOMPARE(scalar(pedidoSql(QStringLiteral("COALESCE(id_link, '-') || COALESCE(url_link, '-') || cartao_situacao"))).toString(),
             QStringLiteral("--C"));
    // Both the void and the deletion write operation C with status 5. They differ in the amount,
    // which the deletion leaves empty.
    QVERIFY2(historico().endsWith(QStringLiteral(";C/5//-/-")), qPrintable(historico()));
    QCOMPARE(m_fake->requests().last().method, QByteArray("DELETE"));
    QCOMPARE(m_fake->requests().last().body, QByteArray("{}"));

    // A second void is refused before calling.
    const qsizetype calls = m_fake->requests().size();
    // The link is gone by now as well, yet the answer is about the cancelled state, so that state
    // is what stops this call.
    m_results << cielo.CancelarTransacao(id(), retorno);
    QCOMPARE(m_results.last(), QStringLiteral("A Transação já está cancelado no sistema Cielo, Verifique."));
    QCOMPARE(m_fake->requests().size(), calls);

    // One entry for each operation that reached the service. The refused second void adds none.
    QCOMPARE(scalar(QStringLiteral("SELECT string_agg(identificador, ',' ORDER BY id_integracao_log) FROM zenta_mat.integracao_log")).toString(),
             QStringLiteral("INCLUSÃO,CONSULTA,ALTERAÇÃO,EXCLUSÃO"));
    // Only the payment query writes in replication mode, and switches it off again.
    QCOMPARE(scalar(QStringLiteral("SELECT string_agg(operacao || ':' || ligado, ',') FROM public.modo_replicacao")).toString(),
             QStringLiteral("A:false,P:true,C:false,C:false"));
}

// Checks the body of the creation request field by field, with enough long item names to force the
// description to be cut.
void tst_TCieloCheckout::linkBody()
{
    // A long description is cut to 512 characters; no expiration date gives 360 hours.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.produto SET descricao = rpad('Produto ', 90, 'x')"));
    // Forty extra items make the cut certain: 20 characters of name plus " - " is 23 per item, and
    // 40 times 23 is 920, well over 512. The ids start at 900001 to keep clear of the demo rows.
    m_db->exec(QStringLiteral("INSERT INTO zenta_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                              " tipo_unidade_medida, quantidade, valor_unitario, expedido)"
                              " SELECT 900000 + g, %1, (SELECT min(sequencial_produto) FROM zenta_ven.produto), 'U', 1, 10, 0"
                              "   FROM generate_series(1, 40) g").arg(m_pedido));
    // The answer then carries no expiration date, which leaves the module to set the period
    // checked at the end of this test.
    m_fake->setSendExpirationDate(false);
    TCieloCheckout cielo;
    QString retorno;
    QCOMPARE(cielo.CriarLinkPagamento(id(), retorno), QStringLiteral("OK"));

    const auto body = JsonValue::parse(m_fake->requests().last().body);
    QVERIFY(body);
    QStringList names;
    for (const auto &m : body->members())
        names << m.first;
    // The list is compared in document order, so both the sequence of members and their mixed
    // upper and lower case are fixed by this test.
    QCOMPARE(names, QStringList({"Type", "name", "description", "showDescription", "price", "weight", "shipping", "SoftDescriptor"}));
    const QString numero = scalar(pedidoSql(QStringLiteral("numero_pedido"))).toString();
    QCOMPARE(body->text(QStringLiteral("Type")), QStringLiteral("Asset"));
    QCOMPARE(body->text(QStringLiteral("name")), QStringLiteral("Pedido (") + numero + u')');
    QCOMPARE(body->text(QStringLiteral("SoftDescriptor")), QStringLiteral("Pedido") + numero);
    // The flag has to travel as a JSON string, not as a JSON boolean.
    QCOMPARE(body->member(QStringLiteral("showDescription"))->type(), JsonValue::Type::String);
    QCOMPARE(body->member(QStringLiteral("shipping"))->toJson(), QByteArray("{\"type\":\"Free\"}"));
    const QString description = body->text(QStringLiteral("description"));
    QVERIFY(description.size() <= 512);
    // The lower bound makes sure the text is cut near the limit and not reduced to a few items.
    QVERIFY(description.size() > 400);
    QVERIFY(!description.contains(QStringLiteral("|,")));
    // The 90-character product name appears shortened to 20 characters, "Produto " and twelve x,
    // before the separator.
    QVERIFY(description.startsWith(QStringLiteral("Produto xxxxxxxxxxxx - ")));
    // Amounts in cents and the weight in grams, as digits.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QVERIFY(digits.match(body->text(QStringLiteral("price"))).hasMatch());
    QVERIFY(digits.match(body->text(QStringLiteral("weight"))).hasMatch());
    // Works out the weight separately from the module. A dispatched item counts its recorded
    // weight, or its quantity when that weight is NULL or 0. An undispatched item sold by unit
    // counts quantity times average weight, falling back to the product's net weight and then 0.
    // Other items count the quantity itself. The factor 1000 gives grams, so 2 units of 1.5 add
    // 3000.
    const qint64 gramas = scalar(QStringLiteral(
        "SELECT round(sum(CASE WHEN ip.expedido = 1 THEN COALESCE(NULLIF(ip.quantidade_peso, 0), ip.quantidade)"
        " WHEN ip.tipo_unidade_medida = 'U' THEN ip.quantidade * COALESCE(ip.peso_medio_estoque, pr.peso_liquido, 0)"
        " ELSE ip.quantidade END) * 1000) FROM zenta_ven.item_pedido ip JOIN zenta_ven.produto pr USING (sequencial_produto)"
        " WHERE ip.sequencial_pedido = %1").arg(m_pedido)).toLongLong();
    QCOMPARE(body->text(QStringLiteral("weight")).toLongLong(), gramas);
    // The difference in seconds divided by 3600 gives hours; 360 hours are 15 days. Init removed
    // older history, so the row just created is the only one for this order.
    QCOMPARE(scalar(QStringLiteral("SELECT round(extract(epoch FROM (vigencia_autorizacao::timestamp - data::timestamp)) / 3600)"
                                   "  FROM zenta_ven.historico_transacao_cartao WHERE sequencial_pedido = %1").arg(m_pedido)).toInt(),
             360);
}

void tst_TCieloCheckout::tokenRenewal_data()
{
    QTest::addColumn<QString>("validade");   // SQL of the stored validity
    QTest::addColumn<QByteArray>("resposta"); // scripted answer of the token call, empty: the service's own
    QTest::addColumn<int>("statusToken");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("pedidosDeToken");
    // statusToken is unused while resposta is empty. The last column counts the token requests
    // expected during the call under test.
    QTest::newRow("valid token used as stored") << "zenta.clock_sysdate() + interval '1 hour'" << QByteArray() << 0 << "OK" << 0;
    QTest::newRow("expired token renewed") << "zenta.clock_sysdate() - interval '1 minute'" << QByteArray() << 0 << "OK" << 1;
    QTest::newRow("no validity: renewed") << "NULL" << QByteArray() << 0 << "OK" << 1;
    // The four failing rows each expect one token request, so a failed renewal is not tried again.
    QTest::newRow("renewal refused (401)") << "NULL" << QByteArray("{\"error\":\"invalid_client\"}") << 401
                                           << "Falha ao gerar novo token." << 1;
    QTest::newRow("reply without access_token") << "NULL" << QByteArray("{\"token_type\":\"bearer\",\"expires_in\":1200}") << 200
                                                << "Falha ao gerar novo token." << 1;
    // Status 200 with a token present is still a failure when the lifetime is 0.
    QTest::newRow("reply with expires_in 0") << "NULL" << QByteArray("{\"access_token\":\"abc-def-ghi\",\"expires_in\":0}") << 200
                                             << "Falha ao gerar novo token." << 1;
    QTest::newRow("reply that is not JSON") << "NULL" << QByteArray("<html>") << 200 << "Falha ao gerar novo token." << 1;
}

// Stores a validity, optionally scripts the token answer, creates a link, and then compares the
// token calls and the stored token with what the row expects.
void tst_TCieloCheckout::tokenRenewal()
{
    QFETCH(QString, validade);
    QFETCH(QByteArray, resposta);
    QFETCH(int, statusToken);
    QFETCH(QString, esperado);
    QFETCH(int, pedidosDeToken);

    if (pedidosDeToken == 0) {
        // A token the service knows, stored as still valid.
        QString retorno;
        TCieloCheckout().CriarLinkPagamento(id(), retorno);
        // Puts the order back to having no link, so that the creation under test starts from the
        // same state as in the other rows.
        m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET id_link = NULL, cartao_situacao = NULL WHERE sequencial_pedido = %1").arg(m_pedido));
        // Forgets the token request made by the preparation, which would otherwise be counted as
        // one of the call under test.
        m_fake->clearRequests();
    }
    // The value is inserted as SQL, not quoted, so "NULL" is a real null and the other rows are
    // reckoned by the database clock.
    m_db->exec(QStringLiteral("UPDATE zenta_mat.integracao_api SET validade_token = %1").arg(validade));
    const QString tokenAntes = scalar(QStringLiteral("SELECT COALESCE(token, '') FROM zenta_mat.integracao_api")).toString();
    if (!resposta.isEmpty())
        m_fake->script(ScriptedAnswer::answer(statusToken, resposta).on("POST", QStringLiteral("/v2/token")));

    QString retorno;
    m_results << TCieloCheckout().CriarLinkPagamento(id(), retorno);
    QCOMPARE(m_results.last(), esperado);
    // Counted by the end of the path, because the same request list also holds the link creation.
    int tokenCalls = 0;
    for (const auto &r : m_fake->requests())
        tokenCalls += r.target.endsWith(QStringLiteral("/v2/token")) ? 1 : 0;
    QCOMPARE(tokenCalls, pedidosDeToken);
    const QString tokenDepois = scalar(QStringLiteral("SELECT COALESCE(token, '') FROM zenta_mat.integracao_api")).toString();
    if (esperado == u"OK") {
        // Works in both directions: the stored token must be unchanged when no request was
        // expected, and must differ when one was.
        QCOMPARE(tokenDepois == tokenAntes, pedidosDeToken == 0);
        // The creation must carry the token now in the database, which after a renewal is the new
        // one and not the one read before the call.
        QCOMPARE(m_fake->requests().last().header("authorization"), "Bearer " + tokenDepois.toUtf8());
        QVERIFY(scalar(QStringLiteral("SELECT validade_token > zenta.clock_sysdate() FROM zenta_mat.integracao_api")).toBool());
    } else {
        // A refused or unusable answer must not overwrite what was stored.
        QCOMPARE(tokenDepois, tokenAntes);
        QCOMPARE(scalar(pedidoSql(QStringLiteral("COALESCE(id_link, '-')"))).toString(), QStringLiteral("-"));
        QCOMPARE(m_fake->requests().size(), 1); // the link is not asked for
    }
}

void tst_TCieloCheckout::serviceFailuresLeaveTheOrderUntouched_data()
{
    // status is the HTTP code the fake answers with; errorCode is what the module reports. They
    // differ where no answer arrives in time: the late 201 is reported as 0.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("expireToken");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("errorCode");
    // The state written to the log follows the kind of failure: Cliente for the 4xx codes,
    // Servidor for 503, and ERRO DESCONHECIDO when there was no HTTP answer at all.
    QTest::addColumn<QString>("situacao");

    QTest::newRow("401") << 401 << QByteArray("{\"message\":\"Authorization has been denied for this request.\"}") << 0 << false << false
                         << "Erro ao executar {\"message\":\"Authorization has been denied for this request.\"}" << 401
                         << "Integração Pendente (Cliente)";
    // status and body stay unused here. The fake itself refuses the token, and the outcome must
    // match the scripted 401 above.
    QTest::newRow("expired authorisation at the service") << 0 << QByteArray() << 0 << false << true
                         << "Erro ao executar {\"message\":\"Authorization has been denied for this request.\"}" << 401
                         << "Integração Pendente (Cliente)";
    QTest::newRow("503") << 503 << QByteArray("{\"message\":\"Servico indisponivel\"}") << 0 << false << false
                         << "Erro ao executar {\"message\":\"Servico indisponivel\"}" << 503 << "Integração Pendente (Servidor)";
    QTest::newRow("empty 404") << 404 << QByteArray() << 0 << false << false << "Erro ao executar " << 404
                               << "Integração Pendente (Cliente)";
    // The late answer would be a success, so this row also shows that a reply arriving after 4000
    // ms is not taken up once the 1500 ms have passed.
    QTest::newRow("delay past the time-out") << 201 << QByteArray("{\"id\":\"tarde\"}") << 4000 << false << false
                               << "Erro ao executar Tempo de espera esgotado (1.5 s) sem resposta do servidor." << 0
                               << "ERRO DESCONHECIDO";
    QTest::newRow("dropped connection") << 0 << QByteArray() << 0 << true << false
                               << "Erro ao executar O servidor encerrou a conexão sem responder." << 0 << "ERRO DESCONHECIDO";
}

// Whatever goes wrong at the service, the caller gets an error text, the log keeps the same text,
// and the order and its history stay as they were.
void tst_TCieloCheckout::serviceFailuresLeaveTheOrderUntouched()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, delayMs);
    QFETCH(bool, drop);
    QFETCH(bool, expireToken);
    QFETCH(QString, message);
    QFETCH(int, errorCode);
    QFETCH(QString, situacao);

    if (expireToken) {
        // The stored token is still valid for the module, but the service
        // no longer accepts it.
        m_db->exec(QStringLiteral("UPDATE zenta_mat.integracao_api SET token = 'token-revogado-123', validade_token = zenta.clock_sysdate() + interval '1 hour'"));
    } else {
        ScriptedAnswer a = drop ? ScriptedAnswer::dropped() : ScriptedAnswer::answer(status, body);
        // Only the creation is scripted. The token request before it gets the fake's normal
        // answer, so the failure hits exactly the call under test.
        m_fake->script(a.on("POST", QStringLiteral("/v1/products")).after(delayMs));
    }
    QString retorno;
    m_results << TCieloCheckout().CriarLinkPagamento(id(), retorno);
    QCOMPARE(m_results.last(), TVarnelCheckoutConn::errorText(errorCode, message));
    // The text is also parsed, so its form is checked and not only its equality with what
    // errorText builds. The code is compared as text: 401 must read back as "401".
    const auto error = JsonValue::parse(m_results.last().toUtf8());
    QCOMPARE(error->text(QStringLiteral("errorCode")), QString::number(errorCode));
    QCOMPARE(error->text(QStringLiteral("status")), QStringLiteral("Erro"));

    // The call was sent once and logged; the order has no link and no history.
    int creates = 0;
    // Token requests are left out of the count. For the 401 rows this shows that a refused
    // creation is not sent a second time.
    for (const auto &r : m_fake->requests())
        creates += r.target.endsWith(QStringLiteral("/v1/products")) ? 1 : 0;
    QCOMPARE(creates, 1);
    // resolve_integracao is 1 for a failed call, and json_retorno must be the very text the caller
    // received.
    QCOMPARE(scalar(QStringLiteral("SELECT situacao || '|' || resolve_integracao || '|' || json_retorno FROM zenta_mat.integracao_log")).toString(),
             situacao + QStringLiteral("|1|") + m_results.last());
    QCOMPARE(scalar(pedidoSql(QStringLiteral("COALESCE(id_link, '-') || COALESCE(cartao_situacao, '-')"))).toString(), QStringLiteral("--"));
    QCOMPARE(historico(), QString());
}

void tst_TCieloCheckout::paymentQuery_data()
{
    QTest::addColumn<QString>("paymentStatus"); // empty: the link expired at the service
    QTest::addColumn<bool>("periodEnded");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QString>("pedido");        // situacao/cartao after
    QTest::addColumn<QString>("novaLinha");     // history row added, empty: none
    // The payment is always 1234 cents, hence 12.34 in the new history row. The spelling varies on
    // purpose: "PAID" here and "Paid" in the test of the whole life of a link must give the same
    // state.
    QTest::newRow("paid") << "PAID" << false << "OK" << "A/A" << "P/2/12.34/-/vig";
    QTest::newRow("authorized") << "Authorized" << false << "OK" << "A/A" << "P/7/12.34/-/vig";
    // Denied, chargeback and expired all close the order with C, but the card state tells denial
    // (R) from the other two (C).
    QTest::newRow("denied") << "Negado" << false << "OK" << "C/R" << "C/3/12.34/-/vig";
    QTest::newRow("chargeback") << "Chargeback" << false << "OK" << "C/C" << "C/8/12.34/-/vig";
    QTest::newRow("not finished: nothing written") << "NOT FINISHED" << false << "OK" << "E/P" << "";
    QTest::newRow("pending: nothing written") << "Pending" << false << "OK" << "E/P" << "";
    // A status the module does not know still returns OK and changes nothing, just like a pending
    // one.
    QTest::newRow("unknown: nothing written") << "Whatever" << false << "OK" << "E/P" << "";
    // The expired payment has no amount from the service, so the row is written with 0.00.
    QTest::newRow("expired after the period") << "" << true << "OK" << "C/C" << "C/4/0.00/-/vig";
    // The same empty 404 as in the row above is an ordinary error while the authorisation period
    // is still running.
    QTest::newRow("404 within the period") << "" << false << "error" << "E/P" << "";
}

void tst_TCieloCheckout::paymentQuery()
{
    QFETCH(QString, paymentStatus);
    QFETCH(bool, periodEnded);
    QFETCH(QString, resultado);
    QFETCH(QString, pedido);
    QFETCH(QString, novaLinha);

    QString retorno;
    QCOMPARE(TCieloCheckout().CriarLinkPagamento(id(), retorno), QStringLiteral("OK"));
    const QString link = m_fake->lastLinkId();
    // An empty status stands for the link having expired at the service, which then answers the
    // query with an empty 404.
    if (paymentStatus.isEmpty())
        m_fake->expireLink(link);
    else
        m_fake->pay(link, paymentStatus, 1234);
    // Moves the end of the period into the past on the stored creation row. This date alone
    // separates the last two data rows.
    if (periodEnded)
        m_db->exec(QStringLiteral("UPDATE zenta_ven.historico_transacao_cartao SET vigencia_autorizacao = zenta.clock_sysdate() - interval '1 day'"));
    // Taken after the date was moved. The text only shows whether a period is stored, so "vig"
    // stays and the comparison below sees nothing but new rows.
    const QString antes = historico();

    m_results << TCieloCheckout().ConsultarPagamentoIDLink(id(), retorno);
    if (resultado == u"error") {
        QCOMPARE(m_results.last(), TVarnelCheckoutConn::errorText(404, QStringLiteral("Erro ao executar ")));
    } else {
        QCOMPARE(m_results.last(), resultado);
    }
    QCOMPARE(scalar(pedidoSql(QStringLiteral("situacao || '/' || cartao_situacao"))).toString(), pedido);
    QCOMPARE(historico(), novaLinha.isEmpty() ? antes : antes + u';' + novaLinha);
    if (paymentStatus.isEmpty() && periodEnded) {
        // The expired-payment answer stands for the empty 404; the log keeps what arrived.
        QCOMPARE(TCieloCheckout::getCamposJsonString(retorno, QStringLiteral("status")), QStringLiteral("EXPIRED"));
        // The creation was logged first, so the newest entry has to be picked by id.
        QCOMPARE(scalar(QStringLiteral("SELECT COALESCE(json_retorno, '') || '|' || situacao FROM zenta_mat.integracao_log"
                                       " ORDER BY id_integracao_log DESC LIMIT 1")).toString(),
                 QStringLiteral("|Integração Pendente (Cliente)"));
    }
    // An order number is expected only where a payment changed the order; the expired case has
    // none to store.
    if (!paymentStatus.isEmpty() && !novaLinha.isEmpty())
        QVERIFY(!scalar(pedidoSql(QStringLiteral("order_number_link"))).toString().isEmpty());
}

void tst_TCieloCheckout::voidPaths_data()
{
    QTest::addColumn<QString>("titulos");  // invoiced amount, NULL: no titles
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QString>("valorHistorico");
    QTest::newRow("no titles: the amount sent") << "NULL" << "ord-77%2F1/void" << "OK" << "150.00";
    // When the invoiced amount equals the 150.00 sent, the void goes out without an amount, as it
    // does when there are no titles.
    QTest::newRow("invoiced equal") << "150.00" << "ord-77%2F1/void" << "OK" << "150.00";
    // A smaller invoiced amount becomes a partial void with the amount in cents, 120.55 as 12055,
    // and the history records 120.55 instead of 150.00.
    QTest::newRow("invoiced smaller") << "120.55" << "ord-77%2F1/void?amount=12055" << "OK" << "120.55";
    // One cent above the amount sent is enough to be refused. The empty path means that no request
    // is expected.
    QTest::newRow("invoiced larger") << "150.01" << ""
        << "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique." << "";
}

void tst_TCieloCheckout::voidPaths()
{
    QFETCH(QString, titulos);
    QFETCH(QString, caminho);
    QFETCH(QString, resultado);
    QFETCH(QString, valorHistorico);

    // A paid order: the last amount sent was 150.00. The service's order
    // number carries a "/", which must stay inside its path segment.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET id_link = 'lnk', cartao_situacao = 'A', order_number_link = 'ord-77/1'"
                              " WHERE sequencial_pedido = %1").arg(m_pedido));
    // This row supplies the 150.00 that the void compares with the invoiced amount. Without it
    // there would be no amount sent.
    m_db->exec(QStringLiteral("INSERT INTO zenta_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido,"
                              " operacao, data, valor, status) VALUES (nextval('zenta_ven.sq_historico_transacao_cartao'), %1, 'P', zenta.clock_sysdate(), 150, 2)")
                   .arg(m_pedido));
    // "NULL" is only a marker in the data here: it means that no title is inserted at all.
    if (titulos != u"NULL") {
        m_db->exec(QStringLiteral("INSERT INTO zenta_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente,"
                                  " numero_titulo, data_emissao, data_vencimento, valor)"
                                  " SELECT 990001, codigo_empresa, codigo_cliente, 'T1', TRUNC(zenta.clock_sysdate()), TRUNC(zenta.clock_sysdate()) + 30, %1"
                                  "   FROM zenta_ven.pedido WHERE sequencial_pedido = %2").arg(titulos).arg(m_pedido));
        // The title counts as invoiced for this order only through this row, which joins it to the
        // order.
        m_db->exec(QStringLiteral("INSERT INTO zenta_fin.relacionamento_titulo_receber VALUES (990001, 990001, %1, NULL)").arg(m_pedido));
    }
    // A token that is still valid avoids a renewal, so the single request expected below is the
    // void itself.
    m_db->exec(QStringLiteral("UPDATE zenta_mat.integracao_api SET token = 'token-de-teste-valido', validade_token = zenta.clock_sysdate() + interval '1 hour'"));
    m_fake->script(ScriptedAnswer::answer(200, "{\"success\":true,\"status\":5}").on("PUT"));
    const QString antes = historico();

    QString retorno;
    m_results << TCieloCheckout().CancelarTransacao(id(), retorno);
    QCOMPARE(m_results.last(), resultado);
    // The refusal has to come before the service is called, and must leave no trace in the
    // history.
    if (caminho.isEmpty()) {
        QVERIFY(m_fake->requests().isEmpty());
        QCOMPARE(historico(), antes);
        return;
    }
    QCOMPARE(m_fake->requests().size(), 1);
    QCOMPARE(m_fake->requests()[0].method, QByteArray("PUT"));
    QCOMPARE(m_fake->requests()[0].target, QStringLiteral("/api/public/v2/orders/") + caminho);
    QCOMPARE(scalar(pedidoSql(QStringLiteral("cartao_situacao"))).toString(), QStringLiteral("C"));
    QCOMPARE(historico(), antes + QStringLiteral(";C/5/%1/-/-").arg(valorHistorico));
}

// The text on the card statement takes at most 13 characters at the service.
void tst_TCieloCheckout::softDescriptorKeepsTheServiceLimit_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("texto");
    // "Pedido" has 6 characters and 7 digits follow, which makes exactly 13.
    QTest::newRow("7 digits fit with Pedido") << "1234567" << "Pedido1234567";
    // "Pedido" with 8 digits would be 14, so the prefix shrinks to "Ped", giving 11. The next row,
    // with a 10-character number, then reaches exactly 13.
    QTest::newRow("8 digits") << "12345678" << "Ped12345678";
    QTest::newRow("a store order's number") << "1234567-12" << "Ped1234567-12";
    // Even "Ped" does not fit in front of 14 digits. The prefix is dropped and the last 13
    // characters are kept, losing the leading 1.
    QTest::newRow("longer than the limit") << "12345678901234" << "2345678901234";
}

void tst_TCieloCheckout::softDescriptorKeepsTheServiceLimit()
{
    QFETCH(QString, numero);
    QFETCH(QString, texto);
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET numero_pedido = '%1' WHERE sequencial_pedido = %2").arg(numero).arg(m_pedido));
    QString retorno;
    QCOMPARE(TCieloCheckout().CriarLinkPagamento(id(), retorno), QStringLiteral("OK"));
    const auto body = JsonValue::parse(m_fake->requests().last().body);
    QVERIFY(body);
    QCOMPARE(body->text(QStringLiteral("SoftDescriptor")), texto);
    // Also guards the data rows: an expected text over the limit would fail here.
    QVERIFY(texto.size() <= 13);
}

// The service answers the link's deletion with a redirect: to the link's
// own address (where a GET would find the link, still payable) or to another
// host. Neither is a deletion: the order keeps its link, no history row says
// it went, and the token never reaches the other host.
void tst_TCieloCheckout::redirectedDeletionIsNotADeletion_data()
{
    QTest::addColumn<bool>("outroServidor");
    QTest::newRow("302 to the link itself") << false;
    QTest::newRow("302 to another host") << true;
}

void tst_TCieloCheckout::redirectedDeletionIsNotADeletion()
{
    QFETCH(bool, outroServidor);
    // The second host is a complete fake with its own request list, which is how the test sees
    // whether anything was sent there.
    FakePaymentLinkService outro(QStringLiteral("id"), QStringLiteral("segredo"));
    QVERIFY(outro.start());
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET id_link = 'lnk', url_link = 'https://pague.example/lnk',"
                              " cartao_situacao = 'P' WHERE sequencial_pedido = %1").arg(m_pedido));
    m_db->exec(QStringLiteral("UPDATE zenta_mat.integracao_api SET token = 'token-de-teste-valido', validade_token = zenta.clock_sysdate() + interval '1 hour'"));
    ScriptedAnswer movido = ScriptedAnswer::answer(302).on("DELETE");
    movido.location = ((outroServidor ? outro.baseUrl() : m_fake->baseUrl()) + QStringLiteral("/v1/products/lnk")).toUtf8();
    m_fake->script(movido);
    // Following the redirect with a GET would get a 200 from either host, so a client that did so
    // would take the deletion for done. The scripted answers make that mistake visible.
    m_fake->script(ScriptedAnswer::answer(200, "{\"id\":\"lnk\"}").on("GET"));
    outro.script(ScriptedAnswer::answer(200, "{\"id\":\"lnk\"}"));
    const QString antes = historico();

    QString retorno;
    m_results << TCieloCheckout().ExcluirLinkPagamento(id(), retorno);
    // The wording of the failure is left open; what matters is that it is not reported as OK.
    QVERIFY2(m_results.last() != u"OK", qPrintable(m_results.last()));
    QCOMPARE(scalar(pedidoSql(QStringLiteral("id_link || '|' || url_link || '|' || cartao_situacao"))).toString(),
             QStringLiteral("lnk|https://pague.example/lnk|P"));
    QCOMPARE(historico(), antes);
    QCOMPARE(outro.requests().size(), 0);
    // Exactly one request, even when the redirect points back to the same host, shows that it is
    // not followed there either.
    QCOMPARE(m_fake->requests().size(), 1);
    QCOMPARE(m_fake->requests().last().method, QByteArray("DELETE"));
}

// Covers the case where the service has already created the link but the database cannot record
// it. A payable link must not remain without an order that knows it, so the module deletes it
// again.
void tst_TCieloCheckout::failedWriteTakesTheNewLinkBack()
{
    // The database refuses the history row after the service created the link.
    m_db->exec(QStringLiteral(
        "CREATE FUNCTION public.recusa_historico() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'histórico indisponível'; END $$"));
    m_db->exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON zenta_ven.historico_transacao_cartao"
                              " FOR EACH ROW EXECUTE FUNCTION public.recusa_historico()"));
    QString retorno;
    m_results << TCieloCheckout().CriarLinkPagamento(id(), retorno);
    // The database message comes first, and after a line break the text tells what became of the
    // link.
    QVERIFY2(m_results.last().startsWith(QStringLiteral("histórico indisponível\r\n")), qPrintable(m_results.last()));
    QVERIFY(m_results.last().contains(QStringLiteral("foi excluído")));
    // The service's creation answer is still handed back although the operation failed, which
    // gives the test the id of the withdrawn link.
    const QString link = TCieloCheckout::getCamposJsonString(retorno, QStringLiteral("id"));
    QVERIFY(!link.isEmpty());
    QVERIFY(!m_fake->linkExists(link));
    QCOMPARE(m_fake->requests().last().method, QByteArray("DELETE"));
    QCOMPARE(scalar(pedidoSql(QStringLiteral("COALESCE(id_link, '-') || COALESCE(cartao_situacao, '-')"))).toString(), QStringLiteral("--"));

    // When the service cannot take it back either, the operator is told to.
    m_fake->script(ScriptedAnswer::answer(503, "{}").on("DELETE"));
    // A second attempt on the same order is possible because the first one left it without link or
    // card state.
    m_results << TCieloCheckout().CriarLinkPagamento(id(), retorno);
    QVERIFY(m_results.last().contains(QStringLiteral("não pôde ser excluído")));
    // The id has to be in the message: the order does not keep it, so nothing in the order row
    // would lead to the leftover link.
    QVERIFY(m_results.last().contains(m_fake->lastLinkId()));
    QCOMPARE(scalar(pedidoSql(QStringLiteral("COALESCE(id_link, '-')"))).toString(), QStringLiteral("-"));
}

void tst_TCieloCheckout::disabledResourceIsAFailure_data()
{
    QTest::addColumn<QString>("recurso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("delete") << "ExcluirLinkPagamento"
                            << "Recurso ExcluirLinkPagamento não habilitado na integração Cielo; o link não foi excluído, Verifique.";
    QTest::newRow("void") << "CancelarTransacao"
                          << "Recurso CancelarTransacao não habilitado na integração Cielo; a transação não foi cancelada, Verifique.";
    // The query has no message of its own for this case and reports an empty answer instead.
    QTest::newRow("query") << "ConsultarPagamentoIDLink" << "Retorno da API vazio. Por favor verifique.";
}

void tst_TCieloCheckout::disabledResourceIsAFailure()
{
    QFETCH(QString, recurso);
    QFETCH(QString, mensagem);
    // The order gets a link id, a payment state and an order number, so nothing but the absent
    // resource can stop the operation.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET id_link = 'lnk-1', url_link = 'http://127.0.0.1/l/1', cartao_situacao = 'A',"
                              " order_number_link = 'ord-1' WHERE sequencial_pedido = %1").arg(m_pedido));
    // A resource counts as not enabled when its row is absent from integracao_recurso.
    m_db->exec(QStringLiteral("DELETE FROM zenta_mat.integracao_recurso WHERE nome_recurso = '%1'").arg(recurso));
    QString retorno;
    TCieloCheckout cielo;
    m_results << (recurso == u"ExcluirLinkPagamento" ? cielo.ExcluirLinkPagamento(id(), retorno)
                  : recurso == u"CancelarTransacao" ? cielo.CancelarTransacao(id(), retorno)
                                                    : cielo.ConsultarPagamentoIDLink(id(), retorno));
    QCOMPARE(m_results.last(), mensagem);
    QVERIFY(m_fake->requests().isEmpty());
    QCOMPARE(scalar(pedidoSql(QStringLiteral("id_link || cartao_situacao"))).toString(), QStringLiteral("lnk-1A"));
    QCOMPARE(historico(), QString());
}

// Conditions tested on the order itself are answered with fixed messages before any request is
// sent.
void tst_TCieloCheckout::checksBeforeTheCall()
{
    TCieloCheckout cielo;
    QString retorno;
    QCOMPARE(cielo.CriarLinkPagamento(QStringLiteral("987654321"), retorno), QStringLiteral("Pedido não foi encontrado, Verifique."));
    // Text that is no number gets the same answer as an order that does not exist.
    QCOMPARE(cielo.ExcluirLinkPagamento(QStringLiteral("não é número"), retorno), QStringLiteral("Pedido não foi encontrado, Verifique."));
    // Init left id_link NULL, which is enough to stop both the query and the deletion.
    QCOMPARE(cielo.ConsultarPagamentoIDLink(id(), retorno), QStringLiteral("ID Link Checkout Cielo não localizado, Verifique."));
    QCOMPARE(cielo.ExcluirLinkPagamento(id(), retorno), QStringLiteral("ID Link Checkout Cielo não localizado, Verifique."));
    // Any order with another kind of charge would do; kind 4 is the one the link tests use.
    const qint64 boleto = scalar(QStringLiteral("SELECT min(sequencial_pedido) FROM zenta_ven.pedido WHERE id_especie_cobranca = 1")).toLongLong();
    QCOMPARE(cielo.CriarLinkPagamento(QString::number(boleto), retorno),
             QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique."));
    // No token is stored in this test, so even a premature token request would show up in this
    // list.
    QVERIFY(m_fake->requests().isEmpty());
}

void tst_TCieloCheckout::getCamposJsonString_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("esperado");
    // orderNumber occurs three times here: twice inside the array and once at the top level, after
    // it. The first in document order must win.
    const QString orders = QStringLiteral(
        "{\"productId\":\"p1\",\"orders\":[{\"orderNumber\":\"primeiro\",\"payment\":{\"status\":\"Paid\",\"price\":1050}},"
        "{\"orderNumber\":\"segundo\"}],\"orderNumber\":\"fora\"}");
    QTest::newRow("inside the first element of an array") << orders << "orderNumber" << "primeiro";
    // The requested name is trimmed and compared without regard to case, and the search goes down
    // through arrays and objects.
    QTest::newRow("nested object, any case, blanks") << orders << "  STATUS " << "Paid";
    QTest::newRow("number as text") << orders << "price" << "1050";
    // Depth does not matter, only position: the nested x comes earlier in the text than the one at
    // the top level.
    QTest::newRow("document order decides") << QStringLiteral("{\"b\":{\"x\":\"1\"},\"x\":\"2\"}") << "x" << "1";
    QTest::newRow("member names with blanks") << QStringLiteral("{\" id \":\"7\"}") << "id" << "7";
    // Ignoring case has to work for accented letters too, not just for ASCII.
    QTest::newRow("UTF-8") << QStringLiteral("{\"situação\":\"NÃO FINALIZADO\"}") << "SITUAÇÃO" << "NÃO FINALIZADO";
    QTest::newRow("not found") << orders << "nada" << "";
    // The outermost value must be an object; an array there gives an empty result even though its
    // element has the field.
    QTest::newRow("array at the top") << QStringLiteral("[{\"id\":\"1\"}]") << "id" << "";
    // Plain error text gives an empty result and not a failure, so a caller may pass on whatever
    // an operation returned.
    QTest::newRow("not JSON") << QStringLiteral("Erro ao executar") << "id" << "";
}

void tst_TCieloCheckout::getCamposJsonString()
{
    QFETCH(QString, json);
    QFETCH(QString, campo);
    QFETCH(QString, esperado);
    QCOMPARE(TCieloCheckout::getCamposJsonString(json, campo), esperado);
}

// The test class is declared in this source file and not in a header, so its moc output has to be
// included here for Q_OBJECT to link.
QTEST_MAIN(tst_TCieloCheckout)
#include "tst_tcielocheckout.moc"
