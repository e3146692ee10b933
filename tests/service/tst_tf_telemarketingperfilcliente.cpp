// The customer profile window on a fresh copy of the demo company: a branch
// of the 55-store network shows the network's limit and graphs, a month
// without invoices is a bar of 0, a customer without invoices gets the
// panel's text, last purchases list 10 orders until every order is asked
// for, the title filters, the balance colour, and the last-purchases values
// of a product without weight.

#include "Operator.h"
#include "TestDatabase.h"

#include "connection/U_ZENTA7.h"
#include "host/TelemarketingExports.h"
#include "order/TDMTelemarketing.h"
#include "platform/charts/BarChart.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"
#include "service/PerfilCliente.h"
#include "service/ProfileGallery.h"
#include "workbench/TF_Telemarketing.h"
#include "service/TF_TelemarketingPerfilCliente.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace platform::data;
using platform::charts::BarChart;
using testsupport::TestDatabase;

namespace {

// The stores of the network are found by this value: a row belongs to it when its cgc_matriz or
// its own cgc equals it. The figure 55 in the checks is the number of those stores in the demo
// data.
const QString kRede55 = QStringLiteral("17792150000188");

// Adds up the bar values; a chart without bars gives 0, so callers that compare two sums also need
// a check that something was drawn. The callers round before comparing, because doubles added in a
// different order can differ in the last digits.
double soma(const BarChart *chart)
{
    double total = 0;
    for (const BarChart::Bar &b : chart->bars())
        total += b.value;
    return total;
}

} // namespace

// Each test opens at most one profile window through abre, reads it through perfil(), and compares
// it with figures asked from the database by SQL. Tests are free to change rows, since init builds
// a new database for every test function and for every data row.
class TestPerfilCliente : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void branchOfTheBigNetworkShowsTheNetwork();
    void monthsWithoutInvoicesAreZeroBars();
    void customerWithoutInvoicesGetsThePanelText();
    void weightGraphCountsAnItemOncePerOrder();
    void lastPurchasesListTheLatestOrdersThenAll();
    void productWithoutWeightShowsEmptyValues();
    void titleFiltersAndBalanceColour();
    void rendersOffScreenInTheGallery();
    void serviceTabFollowsTheIgnoreFlag_data();
    void serviceTabFollowsTheIgnoreFlag();
    void workbenchProfileButtonOpensTheQueueRowsCustomer();
    void keysMoveBetweenDescriptionAndGrid();
    void descriptionFilterIgnoresCase_data();
    void descriptionFilterIgnoresCase();
    void cancellingAnOrderAsksFirst();

private:
    // Opens the window on a customer (not shown yet), then shows it off screen.
    TF_TelemarketingPerfilCliente *abre(double cliente);
    // Needs a window opened by abre. Page 0 is the value graph, 1 the weight graph and 2 the
    // products graph.
    void mostraGrafico(int pagina);
    // Asks the test database directly, so an expected figure does not pass through the window's
    // own datasets.
    QVariant scalar(const QString &sql) const { return m_db->scalar(sql); }
    double empresa() const { return RetornaEmpresa().toDouble(); }

    // Declared before m_janela, so if the object is destroyed with both still set, the window goes
    // first and the database after it. cleanup keeps the same order by hand.
    std::unique_ptr<TestDatabase> m_db;
    testsupport::Login m_login;
    std::unique_ptr<TF_TelemarketingPerfilCliente> m_janela;
    // Texts of the message boxes shown since init. Comparing it with an empty list proves that the
    // profile raised no message on the way; a test that sets its own handler no longer fills it.
    QStringList m_mensagens;
};

// Qt Test runs this before every test function and every data row. The order matters: the database
// and login must exist before the host parameters can be built, and the module must be started
// before a window is made.
void TestPerfilCliente::init()
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
    m_login = m_db->createLogin();
    const QByteArray parametros = m_db->hostParameters(m_login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parametros.constData());
    // A failed start shows up only here, as a text other than the empty one; stopping at this
    // point keeps later checks from failing for an unrelated reason.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    // The test object lives through the whole run, so messages of the previous test would
    // otherwise still be in the list.
    m_mensagens.clear();
    // Answers Ok at once, so no message box waits for a user and blocks the run. The lambda holds
    // this, and cleanup takes it out again.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
        m_mensagens << r.text;
        return QMessageBox::Ok;
    });
}

// Runs after a failed test too. The window goes while the module is still up, then the module is
// shut down, and the database is dropped last, when neither uses it any more. Resetting m_janela
// is harmless in tests that never called abre.
void TestPerfilCliente::cleanup()
{
    m_janela.reset();
    LibExit();
    platform::ui::setMessageHandler({});
    m_db.reset();
}

// Looks up the customer's cgc and its head office's, loads the profile with both, and shows the
// window only after the load. The returned pointer stays owned by m_janela: the next abre or
// cleanup ends its life.
TF_TelemarketingPerfilCliente *TestPerfilCliente::abre(double cliente)
{
    const QString cgc = scalar(QStringLiteral("SELECT cgc FROM zenta_fin.cliente WHERE codigo_cliente = %1").arg(cliente)).toString();
    // COALESCE turns a missing head office into an empty text, which is what carregaPerfil then
    // receives for a customer that stands alone.
    const QString matriz =
        scalar(QStringLiteral("SELECT COALESCE(cgc_matriz, '') FROM zenta_fin.cliente WHERE codigo_cliente = %1").arg(cliente))
            .toString();
    m_janela = std::make_unique<TF_TelemarketingPerfilCliente>();
    // Writes the exception's text to the test log before passing it on; the rethrow is needed so
    // that the test does not go on with a window that was only partly loaded.
    try {
        m_janela->carregaPerfil(10, cgc, matriz, empresa(), cliente);
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
        throw;
    }
    // Has to be set before show(). The widgets then count as visible and are laid out, so
    // isVisibleTo works, but nothing is put on the screen and the window does not become active.
    // The focus tests undo it for that reason.
    m_janela->setAttribute(Qt::WA_DontShowOnScreen);
    m_janela->show();
    // Lets the events posted by show() run, so callers read a window that has settled.
    QApplication::processEvents();
    return m_janela.get();
}

// Chooses the graph first and the tab holding the graphs second, so that tab comes up on the
// wanted page. exibeGraficos is called outright because setting an index that is already current
// emits no change signal; a test that altered rows calls this again to see them.
void TestPerfilCliente::mostraGrafico(int pagina)
{
    PerfilCliente *p = m_janela->perfil();
    p->PageControlGraficos()->setCurrentIndex(pagina);
    p->PageControlDetalhePerfil()->setCurrentIndex(1);
    p->exibeGraficos();
}

void TestPerfilCliente::branchOfTheBigNetworkShowsTheNetwork()
{
    // max() makes the choice repeatable, and cgc <> cgc_matriz leaves out a head office that names
    // itself as its own head office.
    const double filial = scalar(QStringLiteral("SELECT max(codigo_cliente) FROM zenta_fin.cliente WHERE cgc_matriz = '%1' "
                                                "AND cgc <> cgc_matriz").arg(kRede55))
                              .toDouble();
    // Times the opening and the value graph together. The figure is only logged; no limit is
    // checked, so a slow machine does not fail the test.
    QElapsedTimer relogio;
    relogio.start();
    TF_TelemarketingPerfilCliente *janela = abre(filial);
    PerfilCliente *p = janela->perfil();
    mostraGrafico(0);
    const qint64 ms = relogio.elapsed();
    qInfo("profile of a branch of the 55-store network, with its value graph: %lld ms", ms);

    QCOMPARE(p->pnlDescricaoLimite()->findChild<QLabel *>(QStringLiteral("lblDescricaoLimite"))->text(),
             QStringLiteral("Limite Crédito - Rede"));
    {
        // the graphs' in-list of the module's connection holds the 55 stores
        Query q;
        q.setSql(QStringLiteral("SELECT COUNT(*) N FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 19"));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("N")).asInteger(), 55);
    }
    // the limit texts show the network's figures
    const DataSet *rede = janela->dm()->dataSet(QStringLiteral("CDS_FinanceiroRede"));
    // Compares the shown texts, so the label must agree with the field in its number format as
    // well as in its amount.
    QCOMPARE(p->DBTxtLimiteCreditoDisponivelCompra()->text(), rede->fieldByName(QStringLiteral("SALDO")).displayText());

    // the value graph adds up the invoices of all 55 stores
    const double esperado =
        scalar(QStringLiteral("SELECT COALESCE(sum(COALESCE(ns.valor_total, 0)), 0) FROM zenta_mat.nota_saida ns "
                              "JOIN zenta_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido "
                              "JOIN zenta_fin.cliente c ON c.codigo_cliente = p.codigo_cliente "
                              "WHERE (c.cgc_matriz = '%1' OR c.cgc = '%1') AND p.codigo_empresa = %2 AND ns.situacao <> 'C' "
                              "AND ns.data_emissao >= zenta.clock_sysdate()::date - 360 AND ns.data_emissao < zenta.clock_sysdate()::date + 1")
                   .arg(kRede55)
                   .arg(empresa()))
            .toDouble();
    // The same sum for the chosen branch alone, used only for the comparison that follows.
    const double daLoja =
        scalar(QStringLiteral("SELECT COALESCE(sum(COALESCE(ns.valor_total, 0)), 0) FROM zenta_mat.nota_saida ns "
                              "JOIN zenta_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido "
                              "WHERE p.codigo_cliente = %1 AND p.codigo_empresa = %2 AND ns.situacao <> 'C' "
                              "AND ns.data_emissao >= zenta.clock_sysdate()::date - 360")
                   .arg(filial)
                   .arg(empresa()))
            .toDouble();
    // Without this the graph check would prove little: if the branch had all the sales of the
    // network, a graph of one store and a graph of 55 would add up the same.
    QVERIFY(esperado > daLoja);
    QVERIFY(p->ChartFaturamento()->isVisibleTo(janela));
    // Compared as whole cents: 1234.56 becomes 123456 on both sides, so rounding noise from adding
    // many doubles does not matter.
    QCOMPARE(qRound64(soma(p->ChartFaturamento()) * 100), qRound64(esperado * 100));
    QCOMPARE(m_mensagens, QStringList());
}

void TestPerfilCliente::monthsWithoutInvoicesAreZeroBars()
{
    // a customer with invoices, whose invoices of two months ago are removed
    const double cliente = scalar(QStringLiteral("SELECT min(p.codigo_cliente) FROM zenta_mat.nota_saida ns "
                                                 "JOIN zenta_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido "
                                                 "JOIN zenta_fin.cliente c ON c.codigo_cliente = p.codigo_cliente "
                                                 "WHERE c.cgc_matriz IS NULL AND p.codigo_empresa = %1 AND ns.situacao <> 'C'")
                                      .arg(RetornaEmpresa().toInt()))
                               .toDouble();
    QVERIFY(cliente > 0);
    // The invoices are marked 'C' rather than deleted, which is the status the sums of these tests
    // leave out. It must happen before abre, so that the window loads the changed rows. With a
    // clock at 15/12/2026 the month emptied is 202610.
    m_db->exec(QStringLiteral("UPDATE zenta_mat.nota_saida ns SET situacao = 'C' FROM zenta_ven.pedido p "
                              "WHERE p.sequencial_pedido = ns.sequencial_pedido AND p.codigo_cliente = %1 "
                              "AND to_char(ns.data_emissao, 'YYYYMM') = to_char(zenta.clock_sysdate()::date - interval '2 months', 'YYYYMM')")
                   .arg(cliente));
    abre(cliente);
    mostraGrafico(0);
    const BarChart *chart = m_janela->perfil()->ChartFaturamento();
    // every month of the last 336 days has its bar
    QStringList meses;
    // Walks day by day, both ends included, so no short month can be stepped over; contains keeps
    // each month once. With a test day of 15/12/2026 the walk starts on 14/01/2026 and gives the
    // 12 months from 01/2026 to 12/2026.
    for (QDate d = testsupport::testDay().addDays(-335); d <= testsupport::testDay(); d = d.addDays(1)) {
        const QString m = d.toString(QStringLiteral("MM/yyyy"));
        if (!meses.contains(m))
            meses << m;
    }
    // Kept in the order of the bars, so that a position in this list is also the position of the
    // bar, which the lookup of the empty month relies on.
    QStringList rotulos;
    for (const BarChart::Bar &b : chart->bars())
        rotulos << b.label;
    for (const QString &m : meses)
        QVERIFY2(rotulos.contains(m), qPrintable(m));
    // The month emptied by the UPDATE, worked out here in Qt. Both sides fall back to the last day
    // of a shorter month: 30/04/2026 less two months is 28/02/2026 in PostgreSQL and in addMonths.
    // The test day and the database clock must name the same day.
    const QString vazio = testsupport::testDay().addMonths(-2).toString(QStringLiteral("MM/yyyy"));
    // indexOf cannot give -1 here: the loop above has already ended the test if a month of the
    // span, this one included, had no bar.
    QCOMPARE(chart->bars().at(rotulos.indexOf(vazio)).value, 0.0);

    // the weight graph has the same months
    mostraGrafico(1);
    // Checks the number of bars, not their labels; >= leaves room for a month beyond the 336 days.
    QVERIFY(m_janela->perfil()->ChartFaturamentoKG()->count() >= meses.size());
}

void TestPerfilCliente::customerWithoutInvoicesGetsThePanelText()
{
    // NOT EXISTS looks at invoices of any status, so a customer whose only invoices are cancelled
    // is not chosen either. The customer may still have orders.
    const double cliente = scalar(QStringLiteral("SELECT min(c.codigo_cliente) FROM zenta_fin.cliente c WHERE c.cgc_matriz IS NULL "
                                                 "AND NOT EXISTS (SELECT 1 FROM zenta_ven.pedido p JOIN zenta_mat.nota_saida ns "
                                                 "ON ns.sequencial_pedido = p.sequencial_pedido WHERE p.codigo_cliente = c.codigo_cliente)"))
                               .toDouble();
    QVERIFY(cliente > 0);
    abre(cliente);
    // Each page is loaded in turn, since exibeGraficos works on the page set just before; the
    // three panels are compared only after all have been through it.
    for (int pagina = 0; pagina < 3; ++pagina)
        mostraGrafico(pagina);
    PerfilCliente *p = m_janela->perfil();
    for (platform::ui::Panel *painel : {p->pnlGraficoFaturamento(), p->pnlGraficoProdutosMes(), p->pnlGraficoProdutosMaisVendidos()})
        QCOMPARE(painel->caption(), QStringLiteral("Cliente sem pedidos faturados..."));
    QVERIFY(!p->ChartFaturamento()->isVisibleTo(m_janela.get()));
    QVERIFY(!p->ChartProdutos()->isVisibleTo(m_janela.get()));
}

// A second invoice of an order does not count its items again.
void TestPerfilCliente::weightGraphCountsAnItemOncePerOrder()
{
    // Wants an order that has a valid invoice and was itself issued within 200 days. The second
    // condition matters because the weight graph places an order in the month of its own emission,
    // so the order must lie inside the graph's 12 months.
    const double pedido = scalar(QStringLiteral("SELECT max(ns.sequencial_pedido) FROM zenta_mat.nota_saida ns "
                                                "JOIN zenta_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido "
                                                "JOIN zenta_fin.cliente c ON c.codigo_cliente = p.codigo_cliente "
                                                "WHERE c.cgc_matriz IS NULL AND ns.situacao <> 'C' AND p.codigo_empresa = %1 "
                                                "AND p.data_emissao >= zenta.clock_sysdate()::date - 200")
                                     .arg(RetornaEmpresa().toInt()))
                              .toDouble();
    QVERIFY(pedido > 0);
    const double cliente = scalar(QStringLiteral("SELECT codigo_cliente FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(pedido)).toDouble();
    abre(cliente);
    mostraGrafico(1);
    // The graph's own total before the change serves as the reference, so the test need not work
    // out weights itself.
    const double antes = soma(m_janela->perfil()->ChartFaturamentoKG());
    mostraGrafico(2);
    const double produtosAntes = soma(m_janela->perfil()->ChartProdutos());
    // An empty graph would stay unchanged as well and let the later comparison pass without having
    // shown anything.
    QVERIFY(antes > 0);
    // the weight graph says how it counts; the value graph sums each invoice
    QCOMPARE(m_janela->perfil()->ChartFaturamentoKG()->title(),
             QStringLiteral("Faturamento nos últimos 12 meses - cada pedido uma vez, no mês da sua emissão, "
                            "mesmo com várias notas"));
    QCOMPARE(m_janela->perfil()->ChartFaturamento()->title(), QStringLiteral("Faturamento nos últimos 12 meses"));

    // Copies an invoice of the order under new numbers, each one above the present maximum, with
    // value 1 and status 'N' whatever the copied row had. LIMIT 1 keeps it to one new invoice when
    // the order already has several.
    m_db->exec(QStringLiteral("INSERT INTO zenta_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido, "
                              "codigo_cliente, data_emissao, valor_total, situacao) SELECT (SELECT max(sequencial_nota_saida) + 1 "
                              "FROM zenta_mat.nota_saida), codigo_empresa, (SELECT max(nota_saida) + 1 FROM zenta_mat.nota_saida), "
                              "serie, sequencial_pedido, codigo_cliente, data_emissao, 1, 'N' FROM zenta_mat.nota_saida "
                              "WHERE sequencial_pedido = %1 LIMIT 1")
                   .arg(pedido));
    // Loads the graph again after the INSERT; the bars read before it still hold the old figures.
    mostraGrafico(1);
    // Equal to the third decimal. If the items were joined once per invoice, this order's weight
    // would be added a second time and the total would grow.
    QCOMPARE(qRound64(soma(m_janela->perfil()->ChartFaturamentoKG()) * 1000), qRound64(antes * 1000));
    mostraGrafico(2);
    QCOMPARE(qRound64(soma(m_janela->perfil()->ChartProdutos()) * 1000), qRound64(produtosAntes * 1000));
    // The products graph stops at 20 products, however many the customer has bought.
    QVERIFY(m_janela->perfil()->ChartProdutos()->count() <= 20);
}

void TestPerfilCliente::lastPurchasesListTheLatestOrdersThenAll()
{
    // The customer with the most orders that have items; equal counts go to the lowest code, so
    // every run picks the same one.
    const double cliente = scalar(QStringLiteral("SELECT p.codigo_cliente FROM zenta_ven.pedido p WHERE EXISTS (SELECT 1 FROM "
                                                 "zenta_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido) GROUP BY p.codigo_cliente "
                                                 "ORDER BY count(*) DESC, p.codigo_cliente LIMIT 1"))
                               .toDouble();
    // Counts only orders with items, because the purchases list has a row per item and an order
    // without any cannot appear. DISTINCT is needed since the join repeats an order for each of
    // its items.
    const int pedidos = scalar(QStringLiteral("SELECT count(DISTINCT p.sequencial_pedido) FROM zenta_ven.pedido p "
                                              "JOIN zenta_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido "
                                              "WHERE p.codigo_cliente = %1").arg(cliente))
                            .toInt();
    // More than three orders are needed, or the limit of 3 used further down would cut nothing
    // off.
    QVERIFY(pedidos > 3);
    abre(cliente);
    PerfilCliente *p = m_janela->perfil();
    QCOMPARE(p->grbUltimasCompras()->title(), QStringLiteral("10 Últimas Compras"));
    // Collects the order keys in a set, so an order with five item rows counts once. It leaves the
    // dataset's cursor past the last row; a caller that needs a certain row has to locate it
    // afterwards.
    const auto contaPedidos = [this] {
        ClientDataSet *ds = m_janela->getCDS_UltimasCompras();
        QSet<double> chaves;
        for (ds->first(); !ds->eof(); ds->next())
            chaves << ds->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
        return int(chaves.size());
    };
    // A customer with 7 orders should show 7, one with 25 should show 10.
    QCOMPARE(contaPedidos(), qMin(10, pedidos));
    // the latest three: the newest delivery among them
    p->abreUltimasCompras(cliente, 3, 0);
    QCOMPARE(contaPedidos(), 3);
    // Newest by delivery date, or by emission when there is none; on equal dates the higher key
    // wins, so exactly one order is expected.
    const double maisRecente = scalar(QStringLiteral("SELECT sequencial_pedido FROM zenta_ven.pedido p WHERE codigo_cliente = %1 "
                                                     "AND EXISTS (SELECT 1 FROM zenta_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido) "
                                                     "ORDER BY COALESCE(data_entrega, data_emissao) DESC, sequencial_pedido DESC LIMIT 1")
                                          .arg(cliente))
                                   .toDouble();
    ClientDataSet *ds = m_janela->getCDS_UltimasCompras();
    QVERIFY(ds->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), maisRecente));

    // the description filter, then "Listar Todas as Compras"
    p->edtDescricao()->setText(QStringLiteral("0"));
    // The text 0 does not search for a zero: the grid must still show as many rows as the dataset
    // holds. It also leaves something in the box for the button below to clear.
    QCOMPARE(p->cxdbUltimasCompras()->model()->rowCount(), ds->recordCount());
    p->b_ultimasCompras()->click();
    QCOMPARE(p->grbUltimasCompras()->title(), QStringLiteral("Últimas Compras"));
    QCOMPARE(contaPedidos(), pedidos);
    QVERIFY(p->edtDescricao()->text().isEmpty());
}

// Mend: a product registered without weight gives empty shown values, not a
// division by zero.
void TestPerfilCliente::productWithoutWeightShowsEmptyValues()
{
    const double item = scalar(QStringLiteral("SELECT min(i.sequencial_item_pedido) FROM zenta_ven.item_pedido i "
                                              "JOIN zenta_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido "
                                              "WHERE i.tipo_unidade_medida = 'P'"))
                            .toDouble();
    QVERIFY(item > 0);
    const double pedido = scalar(QStringLiteral("SELECT sequencial_pedido FROM zenta_ven.item_pedido WHERE sequencial_item_pedido = %1").arg(item)).toDouble();
    const double cliente = scalar(QStringLiteral("SELECT codigo_cliente FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(pedido)).toDouble();
    // The weight is taken from the product and, in the next statement, the average stock weight
    // from the item. Both must go before abre, because the shown values are read from what the
    // window loads.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.produto SET peso_liquido = 0 WHERE sequencial_produto = "
                              "(SELECT sequencial_produto FROM zenta_ven.item_pedido WHERE sequencial_item_pedido = %1)").arg(item));
    m_db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET quantidade_corte = 3, peso_medio_estoque = NULL WHERE sequencial_item_pedido = %1").arg(item));
    abre(cliente);
    // The item with the lowest key may belong to an order older than the latest 10, so all
    // purchases are listed before it is looked up.
    m_janela->perfil()->b_ultimasCompras()->click();
    ClientDataSet *ds = m_janela->getCDS_UltimasCompras();
    QVERIFY(ds->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item));
    // isNull is the point of the check: a field holding 0 would also read as 0 through asFloat,
    // but would be shown as a figure.
    QVERIFY(ds->fieldByName(QStringLiteral("QUANTIDADE_EXIBICAO")).isNull());
    QVERIFY(ds->fieldByName(QStringLiteral("QTDE_CORTE_NULO")).isNull());
    // The 3 written to quantidade_corte comes back as the weight, while the quantity that would
    // need the product's weight stays null.
    QCOMPARE(ds->fieldByName(QStringLiteral("PESO_CORTE_NULO")).asFloat(), 3.0);
    QCOMPARE(m_mensagens, QStringList());
}

void TestPerfilCliente::titleFiltersAndBalanceColour()
{
    // a customer without head office over its limit: titles open, negative balance
    const double cliente = scalar(QStringLiteral("SELECT min(t.codigo_cliente) FROM zenta_fin.titulo_receber t "
                                                 "JOIN zenta_fin.cliente c ON c.codigo_cliente = t.codigo_cliente "
                                                 "WHERE t.numero_titulo LIKE 'AV-%' AND c.cgc_matriz IS NULL AND t.codigo_empresa = %1")
                                      .arg(RetornaEmpresa().toInt()))
                               .toDouble();
    QVERIFY(cliente > 0);
    abre(cliente);
    PerfilCliente *p = m_janela->perfil();
    QCOMPARE(p->pnlDescricaoLimite()->findChild<QLabel *>(QStringLiteral("lblDescricaoLimite"))->text(),
             QStringLiteral("Limite Crédito - Cliente"));
    // Confirms the cause before the effect: the colour check on the next line means something only
    // if the balance really is below zero.
    QVERIFY(m_janela->dm()->dataSet(QStringLiteral("CDS_Financeiro"))->fieldByName(QStringLiteral("SALDO")).asFloat() < 0);
    QCOMPARE(p->DBTxtLimiteCreditoDisponivelCompra()->palette().color(QPalette::WindowText), QColor(Qt::red));

    ClientDataSet *titulos = m_janela->dm()->dataSet(QStringLiteral("CDS_TitulosReceber"));
    QVERIFY(!titulos->isEmpty());
    // The window opens on unpaid titles only, those without a DATA_BAIXA.
    for (titulos->first(); !titulos->eof(); titulos->next())
        QVERIFY(titulos->fieldByName(QStringLiteral("DATA_BAIXA")).isNull());
    // This click takes the tick off the open titles while the settled ones are not ticked either.
    // With neither chosen the list must be empty, yet the dataset has to stay open.
    p->cb_EmAberto()->click();
    QVERIFY(titulos->active());
    QCOMPARE(titulos->recordCount(), 0);
    // Now only the settled titles are ticked, so each row must carry a DATA_BAIXA.
    p->cb_Liquidados()->click();
    for (titulos->first(); !titulos->eof(); titulos->next())
        QVERIFY(!titulos->fieldByName(QStringLiteral("DATA_BAIXA")).isNull());

    // credit data of the customer itself
    const DataSet *dados = m_janela->dm()->dataSet(QStringLiteral("CDS_DadosCredito"));
    QCOMPARE(dados->recordCount(), 1);
    QVERIFY(dados->fieldByName(QStringLiteral("VENCIDO")).asFloat() > 0);
    QVERIFY(!p->lblCpfCnpj()->text().isEmpty());
    QCOMPARE(m_mensagens, QStringList());
}

// Each row gives the flag written to the customer, the caption expected on the limit panel, and
// how many customers the graphs' in-list should hold: 55 for the network, 1 for the branch alone.
void TestPerfilCliente::serviceTabFollowsTheIgnoreFlag_data()
{
    QTest::addColumn<int>("ignorar");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<int>("clientesGraficos");
    QTest::newRow("network") << 0 << "Limite Crédito - Rede" << 55;
    QTest::newRow("branch ignoring its head office") << 1 << "Limite Crédito - Cliente" << 1;
}

// The service window's tab: the customer's IGNORAR_LIMITE_CREDITO_MATRIZ
// chooses the limit panel and the customers of the graphs.
void TestPerfilCliente::serviceTabFollowsTheIgnoreFlag()
{
    QFETCH(int, ignorar);
    QFETCH(QString, legenda);
    QFETCH(int, clientesGraficos);
    const double filial = scalar(QStringLiteral("SELECT max(codigo_cliente) FROM zenta_fin.cliente WHERE cgc_matriz = '%1' "
                                                "AND cgc <> cgc_matriz").arg(kRede55))
                              .toDouble();
    // Written before the tab loads. The other row of the test does not see this change, since init
    // runs again with a new database.
    m_db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET ignorar_limite_credito_matriz = %1 WHERE codigo_cliente = %2")
                   .arg(ignorar)
                   .arg(filial));
    const QString cgc = scalar(QStringLiteral("SELECT cgc FROM zenta_fin.cliente WHERE codigo_cliente = %1").arg(filial)).toString();
    // Declared before the tab, which is given its address, so that the tab is destroyed first.
    TDMTelemarketing dm(nullptr);
    PerfilCliente aba(&dm, false);
    // The network's cgc is passed as head office in both rows, so only the flag stored for the
    // customer can account for a different result. No window is opened here; the tab is used by
    // itself.
    const order::credito::PainelCredito painel = aba.carregaPerfilAtendimento(filial, empresa(), cgc, kRede55, 0);
    QCOMPARE(painel.modoRede, ignorar == 0);
    QCOMPARE(aba.pnlDescricaoLimite()->findChild<QLabel *>(QStringLiteral("lblDescricaoLimite"))->text(), legenda);
    Query q;
    q.setSql(QStringLiteral("SELECT COUNT(*) N FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 19"));
    q.open();
    QCOMPARE(q.fieldByName(QStringLiteral("N")).asInteger(), clientesGraficos);
    QVERIFY(dm.dataSet(QStringLiteral("CDS_BO"))->active());
    QVERIFY(dm.dataSet(QStringLiteral("CDS_logoTipoAnaliseCredito"))->active());
    QCOMPARE(dm.dataSet(QStringLiteral("CDS_DadosCredito"))->recordCount(), 1);
    QCOMPARE(m_mensagens, QStringList());
}

// GALLERY_DIR keeps the pictures for a look.
void TestPerfilCliente::rendersOffScreenInTheGallery()
{
    QTemporaryDir temporario;
    // Without GALLERY_DIR the pictures go to a temporary folder that is removed when the test
    // ends.
    const QString dir = qEnvironmentVariableIsSet("GALLERY_DIR") ? qEnvironmentVariable("GALLERY_DIR") : temporario.path();
    renderProfileGallery(dir);
    for (const char *arquivo : {"profile_credit.png", "profile_titles.png", "profile_graph_value.png",
                                "profile_graph_weight.png", "profile_graph_products.png"}) {
        const QImage imagem(QDir(dir).filePath(QLatin1String(arquivo)));
        // A QImage is null when the file is missing or cannot be read as a picture, so this covers
        // both.
        QVERIFY2(!imagem.isNull(), arquivo);
        QVERIFY2(imagem.width() >= 1000 && imagem.height() >= 600, arquivo);
    }
    QCOMPARE(m_mensagens, QStringList());
}

void TestPerfilCliente::workbenchProfileButtonOpensTheQueueRowsCustomer()
{
    // the test's login takes the place of a demo agent of company 1
    const QString antigo = scalar(QStringLiteral("SELECT min(f.username) FROM zenta_rh.funcionario f JOIN zenta_fin.representante r "
                                                 "ON r.codigo_representante = f.id_funcionario WHERE f.username IS NOT NULL "
                                                 "AND f.codigo_empresa = 1 AND f.ativo = 1")).toString();
    QVERIFY(!antigo.isEmpty());
    // One batch in three steps: the agent's record takes the login's name, the login gets company
    // 1, and the agent's sales regions are copied to it. The copy still finds them under the old
    // name, because only the funcionario row was renamed.
    m_db->exec(QStringLiteral("UPDATE zenta_rh.funcionario SET username = '%1' WHERE username = '%2';"
                              "INSERT INTO zenta.usuario_empresa (username, codigo_empresa) VALUES ('%1', 1);"
                              "INSERT INTO zenta_fin.regiao_usuario (sequencial_regiao_venda, username) "
                              "SELECT sequencial_regiao_venda, '%1' FROM zenta_fin.regiao_usuario WHERE username = '%2'")
                   .arg(m_login.user.toUpper(), antigo));
    // init had already started the module before these rows existed. It is shut down and started
    // again so that the login comes up as the agent.
    LibExit();
    const QByteArray parametros = m_db->hostParameters(m_login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parametros.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    std::unique_ptr<TF_Telemarketing> bancada(new TF_Telemarketing());
    bancada->show();
    QVERIFY(QTest::qWaitForWindowExposed(bancada.get()));
    auto *botao = bancada->findChild<platform::ui::SpeedButton *>(QStringLiteral("B_Perfil"));
    QVERIFY(botao);
    // The button may become enabled some time after the window is exposed, so this keeps trying
    // while events run instead of checking once.
    QTRY_VERIFY(botao->isEnabled());
    QString titulo, ultimas;
    // Stays -1 if the observer never met a profile window, which keeps that case apart from 0, a
    // list that was not open.
    int pedidosAbertos = -1;
    // Reads the profile while it is open and then closes it; without the close, click() below
    // would wait for a user. Other modal windows are left alone. The lambda refers to local
    // variables, so it is removed straight after the click.
    platform::ui::setModalObserver([&](QWidget *janela) {
        auto *perfil = qobject_cast<TF_TelemarketingPerfilCliente *>(janela);
        if (!perfil)
            return;
        titulo = perfil->windowTitle();
        ultimas = perfil->perfil()->grbUltimasCompras()->title();
        pedidosAbertos = perfil->getCDS_UltimasCompras()->active() ? 1 : 0;
        perfil->close();
    });
    botao->click();
    platform::ui::setModalObserver({});
    QCOMPARE(titulo, QStringLiteral("Perfil do Cliente"));
    QCOMPARE(ultimas, QStringLiteral("10 Últimas Compras"));
    QCOMPARE(pedidosAbertos, 1);
    QCOMPARE(m_mensagens, QStringList());
    bancada->close();
}

void TestPerfilCliente::keysMoveBetweenDescriptionAndGrid()
{
    const double cliente = scalar(QStringLiteral("SELECT min(codigo_cliente) FROM zenta_ven.pedido")).toDouble();
    abre(cliente);
    // on screen (the offscreen platform), so that the window takes the focus
    m_janela->hide();
    // The attribute counts when a window is shown, which is why the window is hidden before the
    // change and shown again after it.
    m_janela->setAttribute(Qt::WA_DontShowOnScreen, false);
    m_janela->show();
    // Keyboard focus is only given within an active window, so the hasFocus checks depend on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(m_janela.get()));
    PerfilCliente *p = m_janela->perfil();
    p->edtDescricao()->setFocus();
    QTRY_VERIFY(p->edtDescricao()->hasFocus());
    QTest::keyClick(p->edtDescricao(), Qt::Key_Return);
    QTRY_VERIFY(p->cxdbUltimasCompras()->hasFocus());
    p->edtDescricao()->setText(QStringLiteral("ARROZ"));
    QTest::keyClick(p->cxdbUltimasCompras(), Qt::Key_Escape);
    QTRY_VERIFY(p->edtDescricao()->hasFocus());
    // Going back to the box selects its text, so the next typing replaces the old search.
    QCOMPARE(p->edtDescricao()->selectedText(), QStringLiteral("ARROZ"));
    QVERIFY(m_janela->isVisible()); // Esc does not close the window
}

// algumaLinha says whether a product name should match at all. The words are given in lower case
// or with an accent, while the box turns them into upper case.
void TestPerfilCliente::descriptionFilterIgnoresCase_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("algumaLinha");
    QTest::newRow("a word typed in lower case") << "frango" << true;
    QTest::newRow("an accented word") << "suína" << true;
    // No name has to contain a 0 for this row: every purchase is expected.
    QTest::newRow("0 takes the filter away") << "0" << true;
    QTest::newRow("a text in no name") << "xyzw" << false;
}

// The description box types in upper case; the product names are in mixed
// case and still match, as the catalogue's search does.
void TestPerfilCliente::descriptionFilterIgnoresCase()
{
    namespace op = testsupport::op;
    QFETCH(QString, digitado);
    QFETCH(bool, algumaLinha);
    // the customer with the most orders: frango and suína among its products
    const double cliente = scalar(QStringLiteral("SELECT p.codigo_cliente FROM zenta_ven.pedido p WHERE EXISTS (SELECT 1 FROM "
                                                 "zenta_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido) GROUP BY p.codigo_cliente "
                                                 "ORDER BY count(*) DESC, p.codigo_cliente LIMIT 1"))
                               .toDouble();
    abre(cliente);
    m_janela->hide();
    m_janela->setAttribute(Qt::WA_DontShowOnScreen, false);
    // The typing below goes through the real window as a user's would, so the window must be
    // visible and active first.
    op::activate(m_janela.get());
    PerfilCliente *p = m_janela->perfil();
    op::click(p->edtDescricao());
    op::type(digitado);
    QCOMPARE(p->edtDescricao()->text(), digitado.toUpper());

    // what the grid should show: the rows whose name holds the text, whatever its case
    ClientDataSet *ds = m_janela->getCDS_UltimasCompras();
    QStringList esperadas;
    // The expected names come from the dataset and the shown ones from the grid's model, so the
    // grid's filter is measured against a separate comparison that ignores case.
    for (ds->first(); !ds->eof(); ds->next()) {
        const QString nome = ds->fieldByName(QStringLiteral("DESCRICAO_PRODUTO")).asString();
        if (digitado == u"0" || nome.contains(digitado, Qt::CaseInsensitive))
            esperadas << nome;
    }
    // Stops a row from passing because both lists are empty when the demo data no longer has such
    // a product.
    QCOMPARE(!esperadas.isEmpty(), algumaLinha);
    platform::ui::GridView *grade = p->cxdbUltimasCompras();
    // The dataset field's column is looked up by name, and its place in the model is taken from
    // the column itself rather than from its position on screen.
    const int coluna = grade->column(QStringLiteral("DESCRICAO_PRODUTO"))->modelColumn();
    QStringList mostradas;
    for (int linha = 0; linha < grade->model()->rowCount(); ++linha)
        mostradas << grade->displayText(grade->model()->index(linha, coluna));
    // Sorted on both sides because only the content is compared, not the order. Repeated names are
    // kept, so a product bought in two orders must be shown twice.
    esperadas.sort();
    mostradas.sort();
    QCOMPARE(mostradas, esperadas);
}

void TestPerfilCliente::cancellingAnOrderAsksFirst()
{
    const double pedido = scalar(QStringLiteral("SELECT min(p.sequencial_pedido) FROM zenta_ven.pedido p WHERE p.situacao = 'E' "
                                                "AND EXISTS (SELECT 1 FROM zenta_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido)"))
                              .toDouble();
    const double cliente = scalar(QStringLiteral("SELECT codigo_cliente FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(pedido)).toDouble();
    abre(cliente);
    // The lowest order key may lie outside the latest 10, so everything is listed first. The
    // locate that follows also makes this order the selected row, which the cancel button works
    // on.
    m_janela->perfil()->b_ultimasCompras()->click();
    QVERIFY(m_janela->getCDS_UltimasCompras()->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido));

    QStringList perguntas;
    QMessageBox::StandardButton resposta = QMessageBox::No;
    // Takes the place of init's handler, which would answer Ok. It reads resposta at the time of
    // each question, so changing that variable is enough to answer differently on the second
    // click.
    platform::ui::setMessageHandler([&](const platform::ui::MessageRequest &r) {
        perguntas << r.text;
        return resposta;
    });
    QStringList mostrados;
    // Notes the class of each modal window and closes it, so the dialog neither waits for a user
    // nor reaches its own confirmation.
    platform::ui::setModalObserver([&](QWidget *janela) {
        mostrados << QString::fromLatin1(janela->metaObject()->className());
        janela->close();
    });
    m_janela->btnCancelarPedidosClick();
    QCOMPARE(perguntas, QStringList{QStringLiteral("Deseja cancelar o pedido selecionado ?")});
    // After No, the dialog must not have opened at all.
    QCOMPARE(mostrados, QStringList());

    // Yes: the cancellation dialog of that order, closed here without cancelling
    resposta = QMessageBox::Yes;
    m_janela->btnCancelarPedidosClick();
    platform::ui::setModalObserver({});
    QCOMPARE(mostrados, QStringList{QStringLiteral("TF_TelemarketingPedidoCancelamento")});
    // The purchases list must still be open after the dialog, and the order must keep the status
    // 'E' it was chosen by.
    QVERIFY(m_janela->getCDS_UltimasCompras()->active());
    QCOMPARE(scalar(QStringLiteral("SELECT situacao FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(pedido)).toString(),
             QStringLiteral("E"));
}

// Creates the QApplication that widgets need and runs the slots of the class. The .moc include
// after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPerfilCliente)
#include "tst_tf_telemarketingperfilcliente.moc"
