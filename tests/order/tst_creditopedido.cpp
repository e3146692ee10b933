// The credit and blocking checks of an order on a fresh copy of the demo
// company: the available credit and the per-order limit in cents, a branch
// judged on its network's figures, card orders exempt, the category's
// tolerance, the blocking history, and the order's own items counted once.

#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "order/CreditoPedido.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"

#include <QtTest>

#include <memory>

using namespace order::credito;
using platform::Decimal;
using testsupport::TestDatabase;

namespace {

// The company passed to the credit checks and to the credit refresh in these tests.
constexpr double kEmpresa = 1;

// Avulso has no head office. The other two are picked by the same query and differ only in
// ignorar_limite_credito_matriz, so a different result between them comes from that flag.
enum class Cliente { Avulso, Filial, FilialIgnorandoMatriz };
// The figure an order's value is measured from: the available credit or the per-order limit.
enum class Base { Disponivel, LimitePedido };

// Gives the branch a huge credit limit and its head office none, and clears the per-order limit of
// both, so the result tells whose credit limit was used. It is a function because the test also
// compares a row's SQL with it to recognise these rows.
QString matrizSemCreditoSql()
{
    return QStringLiteral(
        "UPDATE zenta_fin.cliente SET limite_pedido = 0, "
        "limite_credito = CASE WHEN codigo_cliente = %1 THEN 99999999 ELSE 0 END "
        "WHERE codigo_cliente = %1 OR cgc = (SELECT cgc_matriz FROM zenta_fin.cliente WHERE codigo_cliente = %1)");
}

} // namespace

// Lets the enum types be columns of the test tables, written by the _data slots and read back by
// QFETCH.
Q_DECLARE_METATYPE(Cliente)
Q_DECLARE_METATYPE(Base)
Q_DECLARE_METATYPE(Recusa)

class TestCreditoPedido : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void itemCheckAcceptsAndRefusesInCents_data();
    void itemCheckAcceptsAndRefusesInCents();
    void finalisationChecksOnlyThePerOrderLimit();
    void finalisationPerOrderLimitOfABranch_data();
    void finalisationPerOrderLimitOfABranch();
    void blockingFollowsTheLatestHistoryRow_data();
    void blockingFollowsTheLatestHistoryRow();
    void openOrdersValueUnitItemsAtQuantityTimesPrice();
    void editedOrderCountsItsOwnItemsOnce();
    void creditRefreshFollowsTheNetworkMode();

private:
    double umCliente(Cliente tipo) const;
    double categoria() const;
    // The head office's number as the credit refresh expects it; a customer without one gives an
    // empty text and not NULL.
    QString cgcMatriz(double cliente) const
    {
        return m_db->scalar(QStringLiteral("SELECT COALESCE(cgc_matriz, '') FROM zenta_fin.cliente WHERE codigo_cliente = %1")
                                .arg(cliente))
            .toString();
    }

    std::unique_ptr<TestDatabase> m_db;
    // Owned by the test: made in init(), deleted in cleanup(), and replaced halfway in
    // creditRefreshFollowsTheNetworkMode().
    TDMTelemarketing *m_dm = nullptr;
    // Text, title and on-top flag of the boxes go into three lists, one entry each per box, so
    // equal positions belong together.
    QStringList m_mensagens;
    QStringList m_titulos;
    QList<bool> m_noTopo; // each box above every other window
};

// Each test, and each row of a table, gets its own copy of the demo company. The tests can
// therefore change limits, orders and history by SQL without putting them back.
void TestCreditoPedido::init()
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
    const auto login = m_db->createLogin();
    const QByteArray parametros = m_db->hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parametros.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    m_mensagens.clear();
    m_titulos.clear();
    m_noTopo.clear();
    // Records the box and answers Ok, so a refused check returns to the test at once.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
        m_mensagens << r.text;
        m_titulos << r.title;
        m_noTopo << r.stayOnTop;
        return QMessageBox::Ok;
    });
    // Made only after DBSyncXE() has succeeded, so the connection is there when its data sets are
    // used.
    m_dm = new TDMTelemarketing(nullptr);
}

void TestCreditoPedido::cleanup()
{
    // The reverse of init(): the data module goes before the connection it was made on, and the
    // database last.
    delete m_dm;
    m_dm = nullptr;
    LibExit();
    platform::ui::setMessageHandler({});
    m_db.reset();
}

// A customer of the kind asked, not blocked, with a credit limit; for a
// branch, one whose head office is another customer of the network.
double TestCreditoPedido::umCliente(Cliente tipo) const
{
    // Customers without any blocking history, so that the limits alone decide and the blocking
    // test can add its own rows.
    const QString naoBloqueado = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM zenta_fin.historico_bloqueio_cliente h WHERE h.codigo_cliente = c.codigo_cliente)");
    QString sql;
    if (tipo == Cliente::Avulso) {
        sql = QStringLiteral("SELECT min(c.codigo_cliente) FROM zenta_fin.cliente c WHERE c.cgc_matriz IS NULL AND ") + naoBloqueado;
    } else {
        // Differing numbers leave out the head office itself, and the EXISTS makes sure that the
        // head office has a customer row whose limits can be changed and read.
        sql = QStringLiteral("SELECT min(c.codigo_cliente) FROM zenta_fin.cliente c WHERE c.cgc_matriz IS NOT NULL "
                             "AND c.cgc <> c.cgc_matriz AND EXISTS (SELECT 1 FROM zenta_fin.cliente m WHERE m.cgc = c.cgc_matriz) AND ") +
              naoBloqueado;
    }
    // Takes the lowest code that matches, so repeated calls give the same customer; if none
    // matched, min() would be NULL and the result 0.
    const double cliente = m_db->scalar(sql).toDouble();
    // Writes a known starting point to the customer's row: held to its limits, no per-order limit,
    // and the flag set or cleared explicitly. A test that needs other limits must change them
    // after this call.
    m_db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET bloqueio_limite = 1, limite_pedido = 0, "
                              "ignorar_limite_credito_matriz = %2 WHERE codigo_cliente = %1")
                   .arg(cliente)
                   .arg(tipo == Cliente::FilialIgnorandoMatriz ? 1 : 0));
    return cliente;
}

// Picks the lowest category and, in the database, makes it enforce the limits with no tolerance,
// so a refusal does not depend on the demo data.
double TestCreditoPedido::categoria() const
{
    const double c = m_db->scalar(QStringLiteral("SELECT min(sequencial_categoria_pedido) FROM zenta_ven.categoria_pedido")).toDouble();
    m_db->exec(QStringLiteral("UPDATE zenta_ven.categoria_pedido SET bloqueio_por_limite = 1, tolerancia = 0 "
                              "WHERE sequencial_categoria_pedido = %1")
                   .arg(c));
    return c;
}

// ---------------------------------------------------------------------------

void TestCreditoPedido::itemCheckAcceptsAndRefusesInCents_data()
{
    QTest::addColumn<Cliente>("cliente");
    QTest::addColumn<QString>("ajuste");  // SQL run on the fixture first (%1 customer, %2 category)
    QTest::addColumn<Base>("base");       // V = base + delta
    QTest::addColumn<qint64>("delta");    // cents
    QTest::addColumn<QString>("especie");
    QTest::addColumn<Recusa>("esperado");

    const QString nada;
    // The limit is inclusive: a value equal to the available credit passes, and the next row
    // refuses one cent more.
    QTest::newRow("exactly the available credit") << Cliente::Avulso << nada << Base::Disponivel << qint64(0) << "BL"
                                                  << Recusa::Nenhuma;
    QTest::newRow("one cent over the available credit")
        << Cliente::Avulso << nada << Base::Disponivel << qint64(1) << "BL" << Recusa::LimiteCredito;
    // 100000 cents put the order 1,000.00 over the credit, and the card type CT still lets it
    // through.
    QTest::newRow("card order over the credit") << Cliente::Avulso << nada << Base::Disponivel << qint64(100000) << "CT"
                                                << Recusa::Nenhuma;
    // The value is far over the credit; the customer's own switch alone turns the check off. The
    // next row does the same with the category's switch.
    QTest::newRow("customer not held to its limits")
        << Cliente::Avulso << QStringLiteral("UPDATE zenta_fin.cliente SET bloqueio_limite = 0 WHERE codigo_cliente = %1")
        << Base::Disponivel << qint64(100000) << "BL" << Recusa::Nenhuma;
    QTest::newRow("category not held to the limits")
        << Cliente::Avulso
        << QStringLiteral("UPDATE zenta_ven.categoria_pedido SET bloqueio_por_limite = 0 WHERE sequencial_categoria_pedido = %2")
        << Base::Disponivel << qint64(100000) << "BL" << Recusa::Nenhuma;
    // The credit is set so high that only the per-order limit can refuse. The 25 cents in 500.25
    // show that the limit is not rounded to whole units: 500.25 passes and 500.26 does not.
    const QString limiteAlto = QStringLiteral("UPDATE zenta_fin.cliente SET limite_credito = 99999999, limite_pedido = 500.25 "
                                              "WHERE codigo_cliente = %1");
    QTest::newRow("exactly the per-order limit") << Cliente::Avulso << limiteAlto << Base::LimitePedido << qint64(0) << "BL"
                                                 << Recusa::Nenhuma;
    QTest::newRow("one cent over the per-order limit")
        << Cliente::Avulso << limiteAlto << Base::LimitePedido << qint64(1) << "BL" << Recusa::LimitePedido;
    // umCliente() left the branch's own per-order limit at 0, so the head office's 700 applies and
    // 700.01 is refused.
    QTest::newRow("branch falls back to the head office's per-order limit")
        << Cliente::Filial
        << QStringLiteral("UPDATE zenta_fin.cliente SET limite_credito = 99999999, limite_pedido = 700 "
                          "WHERE cgc = (SELECT cgc_matriz FROM zenta_fin.cliente WHERE codigo_cliente = %1)")
        << Base::LimitePedido << qint64(1) << "BL" << Recusa::LimitePedido;
    // the branch's own large limit does not count: the head office's does
    const QString matrizSemCredito = matrizSemCreditoSql();
    QTest::newRow("branch judged on the network's credit")
        << Cliente::Filial << matrizSemCredito << Base::Disponivel << qint64(1) << "BL" << Recusa::LimiteCredito;
    // The same SQL as the row before, but with the flag set the branch's own large limit counts
    // and the order passes.
    QTest::newRow("branch ignoring its head office judged alone")
        << Cliente::FilialIgnorandoMatriz << matrizSemCredito << Base::Disponivel << qint64(0) << "BL" << Recusa::Nenhuma;
    // its own per-order limit is 0 (none): the head office's 300 is not its
    const QString matrizComLimite = QStringLiteral(
        "UPDATE zenta_fin.cliente SET limite_credito = 99999999 WHERE codigo_cliente = %1;"
        "UPDATE zenta_fin.cliente SET limite_pedido = 300 WHERE cgc = (SELECT cgc_matriz FROM zenta_fin.cliente WHERE codigo_cliente = %1)");
    // The order takes up the branch's whole available credit, which comes from a limit of
    // 99999999; had the head office's 300 been applied, it would have been refused.
    QTest::newRow("branch ignoring its head office has no per-order limit of the head office")
        << Cliente::FilialIgnorandoMatriz << matrizComLimite << Base::Disponivel << qint64(0) << "BL" << Recusa::Nenhuma;
    // Two statements in one text, one for the category and one for the customer: 10 percent of a
    // credit limit of 1000 adds 100 to what is available.
    const QString tolerancia =
        QStringLiteral("UPDATE zenta_ven.categoria_pedido SET tolerancia = 10 WHERE sequencial_categoria_pedido = %2;"
                       "UPDATE zenta_fin.cliente SET limite_credito = 1000 WHERE codigo_cliente = %1");
    QTest::newRow("tolerance raises the available credit")
        << Cliente::Avulso << tolerancia << Base::Disponivel << qint64(0) << "BL" << Recusa::Nenhuma;
    QTest::newRow("one cent over the tolerance")
        << Cliente::Avulso << tolerancia << Base::Disponivel << qint64(1) << "BL" << Recusa::LimiteCredito;
}

void TestCreditoPedido::itemCheckAcceptsAndRefusesInCents()
{
    QFETCH(Cliente, cliente);
    QFETCH(QString, ajuste);
    QFETCH(Base, base);
    QFETCH(qint64, delta);
    QFETCH(QString, especie);
    QFETCH(Recusa, esperado);

    // These two set the plain starting point and must run before the row's SQL, which then changes
    // part of it.
    const double codigo = umCliente(cliente);
    const double cat = categoria();
    // Uses replace() and not arg(), which fills the lowest place number left: in a row that holds
    // only %2 it would put the customer code where the category belongs. The 'f' format with no
    // decimals writes the codes without an exponent.
    if (!ajuste.isEmpty())
        m_db->exec(QString(ajuste)
                       .replace(QLatin1String("%1"), QString::number(codigo, 'f', 0))
                       .replace(QLatin1String("%2"), QString::number(cat, 'f', 0)));

    // The value stays empty at first, because it is worked out from the figures read for this same
    // order.
    PedidoCredito pedido{.codigoCliente = codigo, .codigoEmpresa = kEmpresa, .sequencialPedido = 0,
                         .sequencialCategoria = cat, .tipoEspecie = especie, .valorPedido = {}};
    // the figures as the database gives them, independently of the check
    const FigurasCredito figuras = lerFiguras(*m_dm, pedido);
    if (ajuste.contains(QLatin1String("tolerancia = 10"))) {
        QCOMPARE(figuras.tolerancia, Decimal::fromInteger(10));
        // Works out the available credit without tolerance in plain SQL: the limit of 1000, less
        // the customer's debt, less the items of orders in state A that are not cancelled.
        const Decimal semTolerancia = Decimal::fromVariant(m_db->scalar(
            QStringLiteral("SELECT 1000 - zenta_fin.pkg_cliente__valor_debito(%1) - "
                           "COALESCE((SELECT sum(zenta_ven.pkg_item_pedido__valor(i, pr)) FROM zenta_ven.pedido p "
                           "JOIN zenta_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido "
                           "JOIN zenta_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto "
                           "WHERE p.codigo_cliente = %1 AND p.situacao = 'A' AND COALESCE(i.rotulo, ' ') <> 'CANCELADO'), 0)")
                .arg(codigo)));
        // The 100 is 10 percent of the limit and not of what is left: with 400 already taken, 700
        // is available and not 660.
        QCOMPARE(figuras.disponivel.toCents(), (semTolerancia + Decimal::fromInteger(100)).toCents());
    }
    // a branch is judged on the head office's limit (0 here), unless it
    // ignores the head office: then on its own (large) one
    if (ajuste == matrizSemCreditoSql()) {
        // For the branch in the network the limit is 0, so existing debt can only push the figure
        // below zero; alone, it stays close to its own 99999999.
        if (cliente == Cliente::Filial)
            QVERIFY(figuras.disponivel.sign() <= 0);
        else
            QVERIFY(figuras.disponivel > Decimal::fromInteger(90000000));
    }
    const Decimal referencia = base == Base::Disponivel ? figuras.disponivel : figuras.limitePedido;
    // A per-order limit of 0 means that there is none, so a row measured from 0 would test
    // nothing.
    if (base == Base::LimitePedido)
        QVERIFY(referencia.toCents() > 0);
    // For the row one cent over a limit of 500.25 this gives 500.26.
    pedido.valorPedido = referencia + Decimal::fromCents(delta);

    // The rule is checked twice: first as a decision on figures already read, then through the
    // full check, which is given only the order and also raises the message. Both must agree.
    QCOMPARE(avaliaItem(figuras, pedido.valorPedido, especie), esperado);
    QCOMPARE(verificaCreditoItem(*m_dm, pedido), esperado == Recusa::Nenhuma);
    if (esperado == Recusa::Nenhuma) {
        QCOMPARE(m_mensagens, QStringList());
    } else {
        // Comparing whole lists also proves that a refusal shows exactly one box.
        QCOMPARE(m_mensagens, QStringList{mensagem(esperado)});
        QCOMPARE(m_titulos, QStringList{QStringLiteral(".:Aviso:.")});
        QCOMPARE(m_noTopo, QList<bool>{true});
    }
}

void TestCreditoPedido::finalisationChecksOnlyThePerOrderLimit()
{
    const double codigo = umCliente(Cliente::Avulso);
    const double cat = categoria();
    // With no credit at all, the item check would refuse this order; the finalisation looks only
    // at the limit of 300.
    m_db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET limite_credito = 0, limite_pedido = 300 WHERE codigo_cliente = %1")
                   .arg(codigo));
    PedidoCredito pedido{.codigoCliente = codigo, .codigoEmpresa = kEmpresa, .sequencialCategoria = cat,
                         .tipoEspecie = QStringLiteral("BL"), .valorPedido = Decimal::fromCents(30000)};
    // no credit at all, but the available credit is not checked again here
    QVERIFY(verificaLimiteFinalizacao(*m_dm, pedido));
    // 300.01, one cent over the limit that has just accepted 300.00.
    pedido.valorPedido = Decimal::fromCents(30001);
    QVERIFY(!verificaLimiteFinalizacao(*m_dm, pedido));
    QCOMPARE(m_mensagens, QStringList{kMensagemLimitePedido});
    QCOMPARE(m_noTopo, QList<bool>{true});
    pedido.tipoEspecie = kTipoCartao;
    QVERIFY(verificaLimiteFinalizacao(*m_dm, pedido));
    // The card order passed without a box: the one message is still that of the refusal above.
    QCOMPARE(m_mensagens.size(), 1);
}

void TestCreditoPedido::finalisationPerOrderLimitOfABranch_data()
{
    QTest::addColumn<Cliente>("cliente");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("branch of the network: the head office's 300") << Cliente::Filial << false;
    QTest::newRow("branch ignoring its head office: its own, none") << Cliente::FilialIgnorandoMatriz << true;
}

// An order of 400 from a branch with no per-order limit of its own whose
// head office has one of 300.
void TestCreditoPedido::finalisationPerOrderLimitOfABranch()
{
    QFETCH(Cliente, cliente);
    QFETCH(bool, aceito);
    const double codigo = umCliente(cliente);
    const double cat = categoria();
    // Only the head office's row gets the 300; the branch keeps the 0 that umCliente() wrote.
    m_db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET limite_pedido = 300 WHERE cgc = "
                              "(SELECT cgc_matriz FROM zenta_fin.cliente WHERE codigo_cliente = %1)")
                   .arg(codigo));
    const PedidoCredito pedido{.codigoCliente = codigo, .codigoEmpresa = kEmpresa, .sequencialCategoria = cat,
                               .tipoEspecie = QStringLiteral("BL"), .valorPedido = Decimal::fromInteger(400)};
    // The order of 400 is over the head office's 300, so it is refused in the network; on its own
    // the branch has no limit to exceed.
    QCOMPARE(verificaLimiteFinalizacao(*m_dm, pedido), aceito);
    QCOMPARE(m_mensagens, aceito ? QStringList() : QStringList{kMensagemLimitePedido});
}

void TestCreditoPedido::blockingFollowsTheLatestHistoryRow_data()
{
    QTest::addColumn<QString>("historico"); // rows (tipo, days back, key offset)
    QTest::addColumn<QString>("especie");
    QTest::addColumn<bool>("bloqueado");

    QTest::newRow("no history") << "" << "BL" << false;
    QTest::newRow("blocked, with credit") << "('B', 1, 1)" << "BL" << true;
    // A card order passes even for a blocked customer, as it does with the limits.
    QTest::newRow("blocked, card order") << "('B', 1, 1)" << "CT" << false;
    // The latest date decides and not the number of blocks: the D one day back outweighs the B
    // rows of three and five days back.
    QTest::newRow("unblocked after blocks") << "('B', 5, 1), ('B', 3, 2), ('D', 1, 3)" << "BL" << false;
    // Both rows fall on the same day, so the key decides; the two rows with swapped keys show that
    // it is the key and not the type.
    QTest::newRow("same latest date: highest key blocks") << "('D', 1, 1), ('B', 1, 2)" << "BL" << true;
    QTest::newRow("same latest date: highest key unblocks") << "('B', 1, 1), ('D', 1, 2)" << "BL" << false;
}

void TestCreditoPedido::blockingFollowsTheLatestHistoryRow()
{
    QFETCH(QString, historico);
    QFETCH(QString, especie);
    QFETCH(bool, bloqueado);

    const double codigo = umCliente(Cliente::Avulso);
    // Gives ample credit, so that a refusal can only come from the blocking history.
    m_db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET limite_credito = 99999999 WHERE codigo_cliente = %1").arg(codigo));
    if (!historico.isEmpty()) {
        // Each triple becomes one row: its type, its date counted back from the database's own
        // clock, and a key above the highest in the table. For example ('B', 3, 2) is a block of
        // three days ago with key max + 2.
        m_db->exec(QStringLiteral("INSERT INTO zenta_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo) "
                                  "SELECT (SELECT max(id_historico_bloqueio) FROM zenta_fin.historico_bloqueio_cliente) + k, %1, "
                                  "TRUNC(zenta.clock_sysdate()) - d * interval '1 day', t FROM (VALUES %2) v(t, d, k)")
                       .arg(codigo)
                       .arg(historico));
    }
    QCOMPARE(clienteBloqueado(codigo, especie), bloqueado);
    QCOMPARE(m_mensagens, bloqueado ? QStringList{kMensagemBloqueado} : QStringList());
}

// An approved order of one unit item, 10 units at 5.00 of a product of 20 kg:
// it takes 50.00 of credit, not 1,000.00.
void TestCreditoPedido::openOrdersValueUnitItemsAtQuantityTimesPrice()
{
    const double codigo = umCliente(Cliente::Avulso);
    const double cat = categoria();
    const PedidoCredito pedido{.codigoCliente = codigo, .codigoEmpresa = kEmpresa, .sequencialCategoria = cat,
                               .tipoEspecie = QStringLiteral("BL"), .valorPedido = {}};
    // Read before any change, so the result is a difference and the customer's other debts and
    // open orders cancel out.
    const Decimal antes = lerFiguras(*m_dm, pedido).disponivel;

    // An order not yet in state A, so its value is not part of the figure just read.
    const double ordem = m_db->scalar(QStringLiteral("SELECT min(sequencial_pedido) FROM zenta_ven.pedido WHERE codigo_cliente = %1 "
                                                     "AND situacao <> 'A'")
                                          .arg(codigo))
                             .toDouble();
    // min() over no rows is NULL and arrives as 0; the later updates would then change nothing and
    // the final comparison would mislead.
    QVERIFY(ordem > 0);
    // A product not measured in kilograms; the unit of weight comes first and the unit of measure
    // only stands in when that is NULL.
    const double produto = m_db->scalar(QStringLiteral("SELECT min(sequencial_produto) FROM zenta_ven.produto "
                                                       "WHERE upper(COALESCE(codigo_unidade_peso, codigo_unidade_medida)) <> 'KG'"))
                               .toDouble();
    QVERIFY(produto > 0);
    m_db->exec(QStringLiteral("UPDATE zenta_ven.produto SET peso_liquido = 20 WHERE sequencial_produto = %1").arg(produto));
    // Keeps only the item with the lowest key, so the update that follows, which covers the whole
    // order, changes one item.
    m_db->exec(QStringLiteral("DELETE FROM zenta_ven.item_pedido WHERE sequencial_pedido = %1 AND sequencial_item_pedido > "
                              "(SELECT min(sequencial_item_pedido) FROM zenta_ven.item_pedido WHERE sequencial_pedido = %1)")
                   .arg(ordem));
    // Besides quantity and price, it clears the shipped amount, the label and the average stock
    // weight, so that nothing left from the demo data enters the value.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET sequencial_produto = %2, tipo_unidade_medida = 'U', quantidade = 10, "
                              "valor_unitario = 5, expedido = 0, rotulo = NULL, peso_medio_estoque = NULL WHERE sequencial_pedido = %1")
                   .arg(ordem)
                   .arg(produto));
    // Done last: with state A the order, now in its final form, starts to count against the
    // credit.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET situacao = 'A' WHERE sequencial_pedido = %1").arg(ordem));

    // 10 units at 5.00 are 5000 cents; multiplying by the weight of 20 as well would give 100000.
    QCOMPARE((antes - lerFiguras(*m_dm, pedido).disponivel).toCents(), qint64(5000));
}

// In "Edit" the order's stored items are the rest of V: the item posted
// counts with its new value, the others with theirs, each once.
void TestCreditoPedido::editedOrderCountsItsOwnItemsOnce()
{
    // At least three unlabelled items, so that there are others beside the one edited whose values
    // must be kept.
    const double ordem = m_db->scalar(QStringLiteral("SELECT min(p.sequencial_pedido) FROM zenta_ven.pedido p WHERE "
                                                     "(SELECT count(*) FROM zenta_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido "
                                                     "AND i.rotulo IS NULL) >= 3"))
                             .toDouble();
    const double item = m_db->scalar(QStringLiteral("SELECT min(sequencial_item_pedido) FROM zenta_ven.item_pedido WHERE sequencial_pedido = %1")
                                         .arg(ordem))
                            .toDouble();
    // COALESCE keeps the items whose label is NULL; comparing NULL with CANCELADO directly would
    // drop them from the sum.
    const Decimal total = Decimal::fromVariant(m_db->scalar(
        QStringLiteral("SELECT sum(zenta_ven.pkg_item_pedido__valor(i, pr)) FROM zenta_ven.item_pedido i JOIN zenta_ven.produto pr "
                       "ON pr.sequencial_produto = i.sequencial_produto WHERE i.sequencial_pedido = %1 AND COALESCE(i.rotulo, ' ') <> 'CANCELADO'")
            .arg(ordem)));
    const Decimal doItem = Decimal::fromVariant(m_db->scalar(
        QStringLiteral("SELECT zenta_ven.pkg_item_pedido__valor(i, pr) FROM zenta_ven.item_pedido i JOIN zenta_ven.produto pr "
                       "ON pr.sequencial_produto = i.sequencial_produto WHERE i.sequencial_item_pedido = %1")
            .arg(item)));
    const Decimal novo = Decimal::fromCents(12345);
    // With items of 100, 50 and 30 and the first one edited to 123.45, the order is worth 180 -
    // 100 + 123.45 = 203.45.
    QCOMPARE(valorPedidoComItem(QStringLiteral("Edit"), ordem, 0, item, novo), total - doItem + novo);
    // a new order: only the working list (empty here) and the item
    QCOMPARE(valorPedidoComItem(QStringLiteral("Insert"), 0, 1, 0, novo), novo);
}

void TestCreditoPedido::creditRefreshFollowsTheNetworkMode()
{
    const double filial = umCliente(Cliente::Filial);
    PainelCredito painel = atualizaCreditoCliente(*m_dm, filial, kEmpresa, cgcMatriz(filial));
    QVERIFY(painel.modoRede);
    QCOMPARE(painel.ignorarLimiteCreditoMatriz, 0);
    // In network mode the refresh also opens the data set of the whole network, beside the
    // customer's own single row.
    QVERIFY(m_dm->dataSet(QStringLiteral("CDS_FinanceiroRede"))->active());
    QCOMPARE(m_dm->dataSet(QStringLiteral("CDS_Financeiro"))->recordCount(), 1);

    // Starts the second half with a new data module, so no data set opened for the network carries
    // over.
    delete m_dm;
    m_dm = new TDMTelemarketing(nullptr);
    // The same query picks the same customer as above, now with the flag set; its head office is
    // unchanged, so only the flag turns the network mode off.
    const double sozinha = umCliente(Cliente::FilialIgnorandoMatriz);
    painel = atualizaCreditoCliente(*m_dm, sozinha, kEmpresa, cgcMatriz(sozinha));
    QVERIFY(!painel.modoRede);
    QCOMPARE(painel.ignorarLimiteCreditoMatriz, 1);
    // A head office number of blanks counts as none, even though the ignore flag is 0.
    QVERIFY(!modoRede(QStringLiteral("  "), 0));
}

QTEST_MAIN(TestCreditoPedido)
#include "tst_creditopedido.moc"
