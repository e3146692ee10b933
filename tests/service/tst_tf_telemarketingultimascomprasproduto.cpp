// The invoiced sales of the catalogue's product to the customer: the latest
// 10, 20, 50 or all of them by date (delivery, or emission when missing),
// with the averages of the unit value and the weight in the footer, and the
// refusal when no product is selected.

#include "PedidosTestSupport.h"

#include "order/TDMTelemarketing.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"
#include "service/TF_TelemarketingUltimasComprasProduto.h"

#include <QComboBox>

using platform::ui::GridView;

class TestUltimasComprasProduto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listsTheLatestSales_data();
    void listsTheLatestSales();
    void noProductSelectedIsRefused();

private:
    customertest::Fixture f;
    std::unique_ptr<QObject> dono;
    std::unique_ptr<platform::data::Query> catalogo;
};

void TestUltimasComprasProduto::init()
{
    f.start();
    pedidostest::base(f);
    // twelve invoiced sales of the product 100: order k on day k of November,
    // k units at 10 + k; order 3 was delivered in December, so it is the newest
    for (int k = 1; k <= 12; ++k) {
        pedidostest::pedido(f, k, QStringLiteral("F"), QDate(2026, 11, k), k == 3 ? QDate(2026, 12, 10) : QDate());
        pedidostest::item(f, 100 + k, k, 1, QStringLiteral("U"), k, 10 + k);
    }
    // not invoiced, another product, another customer: none of them listed
    pedidostest::pedido(f, 20, QStringLiteral("A"), QDate(2026, 12, 1));
    pedidostest::item(f, 120, 20, 1, QStringLiteral("U"), 5, 99);
    pedidostest::pedido(f, 21, QStringLiteral("F"), QDate(2026, 12, 1));
    pedidostest::item(f, 121, 21, 2, QStringLiteral("P"), 5, 99);

    dono = std::make_unique<QObject>();
    new TDMTelemarketing(dono.get());
    catalogo = std::make_unique<platform::data::Query>();
    catalogo->setSql(QStringLiteral("SELECT 100 CODIGO_PRODUTO FROM DUAL"));
    catalogo->open();
}

void TestUltimasComprasProduto::cleanup()
{
    catalogo.reset();
    dono.reset();
    f.stop();
}

void TestUltimasComprasProduto::listsTheLatestSales_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("pedidos");
    QTest::addColumn<double>("valorMedio");
    QTest::addColumn<double>("pesoMedio");

    QTest::newRow("últimas 10") << 0 << QStringList{"3", "12", "11", "10", "9", "8", "7", "6", "5", "4"} << 17.5 << 15.0;
    QTest::newRow("últimas 20") << 1
                                << QStringList{"3", "12", "11", "10", "9", "8", "7", "6", "5", "4", "2", "1"} << 16.5
                                << 13.0;
    QTest::newRow("todas") << 3 << QStringList{"3", "12", "11", "10", "9", "8", "7", "6", "5", "4", "2", "1"} << 16.5
                           << 13.0;
}

void TestUltimasComprasProduto::listsTheLatestSales()
{
    QFETCH(int, item);
    QFETCH(QStringList, pedidos);
    QFETCH(double, valorMedio);
    QFETCH(double, pesoMedio);

    TF_TelemarketingUltimasComprasProduto janela(10, catalogo.get());
    janela.show();
    auto *combo = janela.findChild<QComboBox *>(QStringLiteral("cmbFiltroProduto"));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("Últimas 10 vendas"));
    combo->setCurrentIndex(item);
    Q_EMIT combo->activated(item);

    auto *g = janela.findChild<GridView *>(QStringLiteral("cxgdUltimasComprasDBBandedTableView1"));
    QVERIFY(g);
    QStringList vistos;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        vistos << g->value(r, QStringLiteral("Pedido")).toString();
    QCOMPARE(vistos, pedidos);
    QCOMPARE(g->footerValue(QStringLiteral("Valor Unitário")).toDouble(), valorMedio);
    QCOMPARE(g->footerValue(QStringLiteral("PESO_EXIBICAO")).toDouble(), pesoMedio);
    // the newest: delivered on 10/12, 3 units of 2 kg at 13
    QCOMPARE(g->value(0, QStringLiteral("Data")).toDate(), QDate(2026, 12, 10));
    QCOMPARE(g->value(0, QStringLiteral("PESO_EXIBICAO")).toDouble(), 6.0);
    QCOMPARE(g->value(0, QStringLiteral("Total")).toDouble(), 39.0);
    QCOMPARE(g->value(0, QStringLiteral("Condição de Pagamento")).toString(), QStringLiteral("30 dias"));
    janela.close();
}

void TestUltimasComprasProduto::noProductSelectedIsRefused()
{
    int modais = 0;
    platform::ui::setModalObserver([&](QWidget *w) {
        ++modais;
        w->close();
    });
    platform::data::Query vazio;
    vazio.setSql(QStringLiteral("SELECT 100 CODIGO_PRODUTO FROM DUAL WHERE 1 = 0"));
    vazio.open();
    TF_TelemarketingUltimasComprasProduto::mostra(nullptr, 10, &vazio);
    QCOMPARE(modais, 0);
    QCOMPARE(f.messages, QStringList{QStringLiteral("Operação não permitida! É necessário selecionar um produto antes "
                                                    "de listar as últimas compras. Por favor verifique.")});

    // with a product the window shows its sales
    f.messages.clear();
    TF_TelemarketingUltimasComprasProduto::mostra(nullptr, 10, catalogo.get());
    QCOMPARE(modais, 1);
    QCOMPARE(f.messages, QStringList());
}

QTEST_MAIN(TestUltimasComprasProduto)
#include "tst_tf_telemarketingultimascomprasproduto.moc"
