// The store selection of an order distributed over the customer's network:
// the stores listed with their blocking state, the ticks (at most 50, none
// of a blocked store), and what the confirmation writes into the order's
// distribution rows: each new store in the lowest free column, an unticked
// store out of its column with its quantities, all of it or nothing.

#include "PedidosTestSupport.h"

#include "platform/data/ClientDataSet.h"
#include "platform/ui/GridView.h"
#include "service/TF_TelemarketingAtendimentoRede.h"

#include <QAbstractButton>
#include <QSet>
#include <QSqlQuery>

using platform::data::ClientDataSet;
using platform::ui::GridView;

namespace {

// The texts are compared whole against the list of messages, so one extra message or a changed
// word fails the test.
const QString kBloqueado = QStringLiteral("ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.");
const QString kLimite = QStringLiteral("ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. "
                                       "Por favor verifique.");

} // namespace

// Each test opens the window on order 500, ticks stores with real mouse clicks, confirms, and then
// reads the distribution table by SQL instead of trusting the window. The order has two items, and
// the table keeps one row per item with the same stores in the same numbered columns, so two rows
// are expected while any store is chosen. Tests that start from an earlier choice insert those
// rows before abre(), or confirm once and open the window again.
class TestAtendimentoRede : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newStoresTakeTheLowestFreeColumns();
    void fiftyStoresAtMost();
    void blockedStores();
    void untickingClearsTheColumnAndItsQuantities_data();
    void untickingClearsTheColumnAndItsQuantities();
    void confirmationIsOneTransaction();

private:
    void abre();
    void clica(int loja);
    void confirma();
    // The store of each destination column 1..ate (null when none); every
    // distribution row of the order holds the same.
    QVariantList colunas(int ate = 5) const;
    int linhas() const;

    customertest::Fixture f;
    std::unique_ptr<TF_TelemarketingAtendimentoRede> janela;
};

// Builds the network anew for each test and data row. Stores belong together by cgc_matriz: 1001
// to 1055 share one value, while 1099 has another although it uses the entity of 1001. For n = 1
// the insert gives code 1001, entity 2001 and cgc 00000000005001. The two history rows of 1005
// have the same date, so just their ids, 4 and then 5, tell which is later.
void TestAtendimentoRede::init()
{
    f.start();
    pedidostest::base(f);
    // 55 stores of the network of the customer 10 ("Loja 01 Ltda" is 1001,
    // ...): 1003 blocked, 1004 released after a block, 1005 blocked on the
    // day it was also released (the later row counts); 1099 of another network
    f.db->exec(QStringLiteral(
        "INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome)"
        "     SELECT 2000 + n, 2000 + n, 'J', 'Loja ' || n FROM generate_series(1, 55) n;"
        "INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, cgc_matriz, razao_social,"
        "       nome_fantazia, sequencial_situacao_cliente)"
        "     SELECT 1000 + n, 2000 + n, 'J', lpad((5000 + n)::text, 14, '0'), '11222333000181',"
        "            'Loja ' || lpad(n::text, 2, '0') || ' Ltda', 'Loja ' || n, 1 FROM generate_series(1, 55) n;"
        "INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, cgc_matriz, razao_social,"
        "       sequencial_situacao_cliente) VALUES (1099, 2001, 'J', '99999999000199', '99999999000100', 'Alheia', 1);"
        "INSERT INTO zenta_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, tipo) VALUES"
        "  (1, 1003, '2026-11-01', 'B'), (2, 1004, '2026-11-01', 'B'), (3, 1004, '2026-11-05', 'D'),"
        "  (4, 1005, '2026-11-05', 'D'), (5, 1005, '2026-11-05', 'B');"));
    pedidostest::pedido(f, 500, QStringLiteral("E"), QDate(2026, 12, 16));
    // Two items, 501 and 502, so that each check can also show that both rows of the distribution
    // are treated alike.
    pedidostest::item(f, 501, 500, 1, QStringLiteral("U"), 10, 5);
    pedidostest::item(f, 502, 500, 2, QStringLiteral("P"), 20, 30);
}

void TestAtendimentoRede::cleanup()
{
    // The window goes first, so that nothing of it outlives the database it works on.
    janela.reset();
    f.stop();
}

// May be called again within a test: the new window is built and loads the stored rows before the
// assignment destroys the old one. The messages are cleared at the end, so later comparisons see
// just those caused by ticks and confirmations.
void TestAtendimentoRede::abre()
{
    janela = std::make_unique<TF_TelemarketingAtendimentoRede>(500);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    f.messages.clear();
}

// A click on the store's check box.
void TestAtendimentoRede::clica(int loja)
{
    // The row is found by the store's code and not by position, since the order of the list
    // depends on what is already chosen. A click toggles the box, so clicking a chosen store takes
    // it out.
    auto *g = janela->findChild<GridView *>(QStringLiteral("cxGridRedesLojasDBTV"));
    QVERIFY2(pedidostest::clicaCaixa(g, QStringLiteral("SELECIONADO"), QStringLiteral("CODIGO_CLIENTE"), loja),
             qPrintable(QStringLiteral("loja %1 não listada").arg(loja)));
}

void TestAtendimentoRede::confirma()
{
    auto *b = janela->findChild<QAbstractButton *>(QStringLiteral("B_Adicionar"));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Reads one destination column at a time and stops the whole run if the rows of the order
// disagree. Without any row, each column comes back null.
QVariantList TestAtendimentoRede::colunas(int ate) const
{
    QVariantList lojas;
    for (int n = 1; n <= ate; ++n) {
        // DISTINCT skips nulls, so coalesce turns them into -1 first: rows holding 1001 and null
        // count as 2 and are caught, where a plain count would give 1. The column number is put
        // into the text because a column name cannot be a bound value.
        const QString sql = QStringLiteral("SELECT count(DISTINCT coalesce(d.codigo_cliente_%1, -1)), max(d.codigo_cliente_%1)"
                                           "  FROM zenta_ven.pedido_distribuicao_rede d"
                                           "  JOIN zenta_ven.item_pedido i ON i.sequencial_item_pedido = d.sequencial_item_pedido"
                                           " WHERE i.sequencial_pedido = 500")
                                .arg(n);
        QSqlQuery q(f.db->admin());
        if (!q.exec(sql) || !q.next() || q.value(0).toInt() > 1)
            qFatal("coluna %d difere entre as linhas", n);
        // The number is turned into an int so that it compares equal to the plain integers in the
        // expected lists, and a database null becomes an empty QVariant as used there.
        lojas << (q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toInt()));
    }
    return lojas;
}

// Gives 2 while the order is distributed, one row per item, and 0 when nothing is chosen.
int TestAtendimentoRede::linhas() const
{
    return f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.pedido_distribuicao_rede d"
                                   "  JOIN zenta_ven.item_pedido i ON i.sequencial_item_pedido = d.sequencial_item_pedido"
                                   " WHERE i.sequencial_pedido = 500"))
        .toInt();
}

void TestAtendimentoRede::newStoresTakeTheLowestFreeColumns()
{
    abre();
    QCOMPARE(janela->windowTitle(), QStringLiteral("Rede Lojas"));
    // All 55 are listed, the blocked ones included, and 1099 is left out.
    QCOMPARE(janela->CDS_RedesLojas()->recordCount(), 55);
    // These three skip the blocked 1003 and 1005, so no refusal interferes with the order of the
    // columns.
    for (int loja : {1001, 1002, 1006})
        clica(loja);
    QCOMPARE(janela->qtdeAdicionada(), 3);
    confirma();
    // A successful confirmation closes the window; the transaction test shows that a failed one
    // keeps it open.
    QVERIFY(!janela->isVisible());
    QCOMPARE(linhas(), 2);
    QCOMPARE(colunas(), (QVariantList{1001, 1002, 1006, QVariant(), QVariant()}));

    // the store of column 2 had quantities; it leaves, another takes its place
    f.db->exec(QStringLiteral("UPDATE zenta_ven.pedido_distribuicao_rede SET quantidade_1 = 1, quantidade_2 = 5"));
    abre();
    ClientDataSet *ds = janela->CDS_RedesLojas();
    ds->first();
    QCOMPARE(ds->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asInteger(), 1001); // by column first
    // The counter starts from the stores already stored, not from zero.
    QCOMPARE(janela->qtdeAdicionada(), 3);
    // Leaving and joining are confirmed together: column 2 is freed by 1002 and taken by 1007,
    // while 1006 stays in column 3 and is not moved up.
    clica(1002);
    clica(1007);
    confirma();
    QCOMPARE(colunas(), (QVariantList{1001, 1007, 1006, QVariant(), QVariant()}));
    // The quantity 5 belonged to 1002 and must not pass to 1007, which takes over the same column.
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.pedido_distribuicao_rede"
                                     " WHERE quantidade_2 IS NOT NULL")).toInt(), 0);
    // The store that stayed keeps its quantities: 1 in each of the two rows makes 2.
    QCOMPARE(f.scalar(QStringLiteral("SELECT sum(quantidade_1) FROM zenta_ven.pedido_distribuicao_rede")).toInt(), 2);
}

void TestAtendimentoRede::fiftyStoresAtMost()
{
    abre();
    QList<int> lojas;
    // Without the two blocked stores 53 remain. Index 0 is 1001 and index 50, the fifty-first
    // store, is 1053.
    for (int n = 1; n <= 55; ++n) {
        if (n != 3 && n != 5)
            lojas << 1000 + n;
    }
    for (int i = 0; i < 50; ++i)
        clica(lojas[i]);
    QCOMPARE(f.messages, QStringList());
    QCOMPARE(janela->qtdeAdicionada(), 50);

    clica(lojas[50]);
    QCOMPARE(f.messages, QStringList{kLimite});
    // The tick is taken back in the data set too, so the refused store cannot be written by the
    // confirmation.
    QCOMPARE(janela->CDS_RedesLojas()->lookup(QStringLiteral("CODIGO_CLIENTE"), lojas[50],
                                              QStringLiteral("SELECIONADO")).toInt(), 0);
    // the refused tick taken back is no untick: the next one is refused too
    QCOMPARE(janela->qtdeAdicionada(), 50);
    f.messages.clear();
    clica(lojas[50]);
    QCOMPARE(f.messages, QStringList{kLimite});

    // one store out, another in
    f.messages.clear();
    // The count falls to 49 and returns to 50, so the limit applies to the current number of ticks
    // and not to the clicks made.
    clica(lojas[0]);
    clica(lojas[50]);
    QCOMPARE(f.messages, QStringList());
    confirma();
    // With 50 stores chosen, each of the 50 columns must be filled, and 50 distinct values show
    // that no store was written twice.
    const QVariantList todas = colunas(50);
    QSet<int> distintas;
    for (const QVariant &v : todas) {
        QVERIFY(!v.isNull());
        distintas.insert(v.toInt());
    }
    QCOMPARE(distintas.size(), 50);
    QVERIFY(!distintas.contains(lojas[0]));
    QVERIFY(distintas.contains(lojas[50]));
}

void TestAtendimentoRede::blockedStores()
{
    // 1003, blocked, was chosen before its block
    f.db->exec(QStringLiteral("INSERT INTO zenta_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede,"
                              " sequencial_item_pedido, codigo_cliente_1, quantidade_1) VALUES (900, 501, 1003, 3),"
                              " (901, 502, 1003, 4)"));
    abre();
    ClientDataSet *ds = janela->CDS_RedesLojas();
    const auto situacao = [ds](int loja) {
        return ds->lookup(QStringLiteral("CODIGO_CLIENTE"), loja, QStringLiteral("DESCRICAO_SIT_CLIENTE")).toString();
    };
    // The latest history row decides: 1004 ends with a release and 1005 with a block on the same
    // day. 1006 has no history and counts as released.
    QCOMPARE(situacao(1003), QStringLiteral("Bloqueado"));
    QCOMPARE(situacao(1004), QStringLiteral("Desbloqueado"));
    QCOMPARE(situacao(1005), QStringLiteral("Bloqueado"));
    QCOMPARE(situacao(1006), QStringLiteral("Desbloqueado"));

    // blocked stores in red, the others in black
    auto *g = janela->findChild<GridView *>(QStringLiteral("cxGridRedesLojasDBTV"));
    // The current row is moved to the fourth one, outside the three rows whose colour is read.
    g->setCurrentIndex(g->model()->index(3, 1)); // no store of the check
    for (int r = 0; r < 3; ++r) {
        // The expected colour follows from the store found in the row, so the check does not
        // depend on how the list is sorted.
        const int loja = g->value(r, QStringLiteral("CODIGO_CLIENTE")).toInt();
        QCOMPARE(g->cellStyle(g->model()->index(r, 4)).textColor,
                 QColor(loja == 1003 || loja == 1005 ? Qt::red : Qt::black));
    }

    clica(1005);
    clica(1004);
    // One message for two clicks: 1005 is refused and 1004 is accepted.
    QCOMPARE(f.messages, QStringList{kBloqueado});
    QCOMPARE(ds->lookup(QStringLiteral("CODIGO_CLIENTE"), 1005, QStringLiteral("SELECIONADO")).toInt(), 0);
    QCOMPARE(ds->lookup(QStringLiteral("CODIGO_CLIENTE"), 1004, QStringLiteral("SELECIONADO")).toInt(), 1);
    // the blocked one chosen before can leave
    QCOMPARE(ds->lookup(QStringLiteral("CODIGO_CLIENTE"), 1003, QStringLiteral("SELECIONADO")).toInt(), 1);
    clica(1003);
    // Still the one message from before, so taking out a blocked store raises no objection; the
    // block stops new ticks.
    QCOMPARE(f.messages, QStringList{kBloqueado});
    QCOMPARE(janela->qtdeAdicionada(), 1);
    confirma();
    // the column it left is the lowest free one
    QCOMPARE(colunas(2), (QVariantList{1004, QVariant()}));
    // The quantities 3 and 4 left together with 1003, and 1004 starts in that column without any.
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.pedido_distribuicao_rede"
                                     " WHERE quantidade_1 IS NOT NULL")).toInt(), 0);
}

void TestAtendimentoRede::untickingClearsTheColumnAndItsQuantities_data()
{
    // The stores to untick, what columns 1 and 2 must hold afterwards, the rows with a quantity in
    // column 2, and the rows left for the order.
    QTest::addColumn<QList<int>>("desmarcar");
    QTest::addColumn<QVariantList>("lojas");
    QTest::addColumn<int>("quantidades"); // rows with a quantity in column 2
    QTest::addColumn<int>("linhasFinais");

    QTest::newRow("uma") << QList<int>{1002} << QVariantList{1001, QVariant()} << 0 << 2;
    // The store in column 2 stays where it is although column 1 becomes free: gaps are filled by
    // new stores, not by moving the others.
    QTest::newRow("a outra") << QList<int>{1001} << QVariantList{QVariant(), 1002} << 2 << 2;
    // With no store left the rows themselves are deleted, so the expected columns of this case are
    // not compared.
    QTest::newRow("todas") << QList<int>{1001, 1002} << QVariantList{QVariant(), QVariant()} << 0 << 0;
}

void TestAtendimentoRede::untickingClearsTheColumnAndItsQuantities()
{
    QFETCH(QList<int>, desmarcar);
    QFETCH(QVariantList, lojas);
    QFETCH(int, quantidades);
    QFETCH(int, linhasFinais);

    f.db->exec(QStringLiteral("INSERT INTO zenta_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede,"
                              " sequencial_item_pedido, codigo_cliente_1, quantidade_1, codigo_cliente_2, quantidade_2)"
                              " VALUES (900, 501, 1001, 3, 1002, 2), (901, 502, 1001, 4, 1002, 5)"));
    abre();
    for (int loja : desmarcar)
        clica(loja);
    // Two stores are chosen at the start, so one untick leaves 1 and two leave 0. The cast brings
    // the list's size to int for the comparison.
    QCOMPARE(janela->qtdeAdicionada(), 2 - int(desmarcar.size()));
    confirma();
    QCOMPARE(f.messages, QStringList());
    QCOMPARE(linhas(), linhasFinais);
    // Without rows colunas() would return nulls anyway and prove nothing, so the columns are
    // examined just when rows remain.
    if (linhasFinais > 0) {
        QCOMPARE(colunas(2), lojas);
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.pedido_distribuicao_rede"
                                         " WHERE quantidade_2 IS NOT NULL")).toInt(), quantidades);
        const int naColuna1 = f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.pedido_distribuicao_rede"
                                                      " WHERE quantidade_1 IS NOT NULL")).toInt();
        // Column 1 follows the same rule as column 2: both rows keep their quantity while the
        // store stays, and neither does once it has left.
        QCOMPARE(naColuna1, lojas.first().isNull() ? 0 : 2);
    }
}

void TestAtendimentoRede::confirmationIsOneTransaction()
{
    // the third store cannot be written
    f.db->exec(QStringLiteral(
        "CREATE FUNCTION public.recusa_terceira() RETURNS trigger LANGUAGE plpgsql AS $$"
        " BEGIN IF NEW.codigo_cliente_3 IS NOT NULL THEN RAISE EXCEPTION 'terceira loja recusada'; END IF;"
        " RETURN NEW; END $$;"
        "CREATE TRIGGER recusa_terceira BEFORE UPDATE ON zenta_ven.pedido_distribuicao_rede"
        " FOR EACH ROW EXECUTE FUNCTION public.recusa_terceira();"));
    abre();
    for (int loja : {1001, 1002, 1006})
        clica(loja);
    confirma();
    // The database error reaches the user as a single message that contains the trigger's own
    // text.
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages.first().contains(QStringLiteral("terceira loja recusada")), qPrintable(f.messages.first()));
    // nothing written, not even the rows or the first two stores; the choice is still there
    QCOMPARE(linhas(), 0);
    QVERIFY(janela->isVisible());
    QCOMPARE(janela->qtdeAdicionada(), 3);

    f.db->exec(QStringLiteral("DROP TRIGGER recusa_terceira ON zenta_ven.pedido_distribuicao_rede"));
    f.messages.clear();
    // Confirmed again without a new click: the three ticks kept by the window are enough, and the
    // failed attempt has left nothing that disturbs the columns.
    confirma();
    QCOMPARE(f.messages, QStringList());
    QCOMPARE(colunas(3), (QVariantList{1001, 1002, 1006}));
}

QTEST_MAIN(TestAtendimentoRede)
#include "tst_tf_telemarketingatendimentorede.moc"
