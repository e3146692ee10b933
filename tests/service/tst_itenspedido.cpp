// The items of an order taken in a call, on the demo company (customer 10054
// of agent 3, table 11): a product of the catalogue confirmed in the item
// dialog becomes a row of the working list and of the order, with the price
// checked against the price table first; a refused price or quantity leaves
// the order as it was; removal, the header lock and the alteration of a
// saved order.

#include "AtendimentoFixture.h"
#include "Operator.h"

#include "connection/TGlobal_Library.h"

#include "framework/TNumEdit.h"
#include "order/PrecoProduto.h"
#include "platform/Decimal.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupComboBox.h"
#include "service/CabecalhoPedido.h"
#include "service/CatalogoProdutos.h"
#include "service/ItensPedido.h"
#include "service/PainelCreditoPedido.h"
#include "service/TF_TelemarketingPedidoItem.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <functional>

using namespace platform::data;

namespace {

constexpr int kAlcatra = 2;   // 10002, sold by weight (KG)
constexpr int kFrango = 21;   // 10021, a box sold by the unit
const QString kRecusaMinimo = QStringLiteral("Valor unitário do produto (10002 - Alcatra Bovina Resfriada Vale do Sol Peça) "
                                             "não pode ser menor que %1 !");

} // namespace

class TestOrderItems : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // customer 10215, also of agent 3, buys from table 14: the quantity
        // of the whole mix is negotiated
        f.inicia(QTest::currentTestFunction() == QByteArrayLiteral("mixQuantityAndCalcular") ? 10215 : 10054);
        QFile::remove(RetornaPastaTemporaria() + QStringLiteral("FiltrosTelemarketing.ini"));
        // the demo customer owes more than its limit: every item would be
        // refused for credit, except in the test of that refusal
        if (QTest::currentTestFunction() != QByteArrayLiteral("creditRefusalLeavesNothing"))
            f.db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET bloqueio_limite = 0 WHERE codigo_cliente IN (10054, 10215)"));
    }
    void cleanup() { f.encerra(); }

    void addedProductBecomesAnOrderItem_data();
    void addedProductBecomesAnOrderItem();
    void minimumPriceDecidesAtTheTenThousandth();
    void refusedChangeKeepsTheSavedItem();
    void serverRefusalOfTheQuantityLeavesNothing();
    void creditRefusalLeavesNothing();
    void itemIsSavedOrRefused_data();
    void itemIsSavedOrRefused();
    void itemIsWorthWhatTheOrderCharges_data();
    void itemIsWorthWhatTheOrderCharges();
    void creditJudgesWhatTheOrderCharges();
    void productWithoutPackagingCannotBeAdded();
    void removingTheLastItemUnlocksTheHeader();
    void alterationChangesTheSavedOrder();
    void creditPanelFollowsEachItem();
    void mixQuantityAndCalcular();
    void catalogueReloadedTakesBackTheItems();
    void itemGridActsOnTheRowClicked_data();
    void itemGridActsOnTheRowClicked();

private:
    TDMTelemarketing *dm() const { return f.janela->DMTelemarketing(); }
    ClientDataSet *catalogo() const { return f.janela->catalogo()->dataSet(); }
    ClientDataSet *pedido() const { return dm()->dataSet(QStringLiteral("CDS_Pedido")); }
    double chavePedido() const { return pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(); }
    // The item dialog answered by `responde` when it is shown (`mostrado`
    // set); any other modal window is closed.
    template <class Resposta> static void respondeDialogoItem(bool &mostrado, Resposta responde)
    {
        platform::ui::setModalObserver([&mostrado, responde](QWidget *janela) {
            auto *dialogo = qobject_cast<TF_TelemarketingPedidoItem *>(janela);
            if (!dialogo) {
                janela->close();
                return;
            }
            mostrado = true;
            responde(dialogo);
        });
    }
    // Asks for the product as a double click on the catalogue would, and
    // confirms the dialog with the quantity, unit and price given (a price of
    // 0 keeps the one proposed). True when the dialog was shown.
    bool adiciona(int produto, double quantidade, double preco = 0, const QString &unidade = {})
    {
        catalogo()->setFiltered(false);
        if (!catalogo()->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto))
            qFatal("produto %d fora do catálogo", produto);
        bool mostrado = false;
        respondeDialogoItem(mostrado, [&](TF_TelemarketingPedidoItem *dialogo) {
            ClientDataSet *linha = catalogo();
            if (!unidade.isEmpty())
                linha->fieldByName(QStringLiteral("UNIDADE_MEDIDA_PEDIDO")).setAsString(unidade);
            linha->fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(quantidade);
            if (preco > 0)
                linha->fieldByName(QStringLiteral("VALOR_UNITARIO")).setAsFloat(preco);
            dialogo->B_Grava()->click();
            if (dialogo->isVisible())
                dialogo->B_Sair()->click();
        });
        f.janela->itens()->incluiDoCatalogo(CatalogoProdutos::Origem::DuploClique);
        platform::ui::setModalObserver({});
        return mostrado;
    }
    // The price table's minimum for the product under the order's terms.
    double minimo(int produto)
    {
        order::preco::ConsultaPreco c = order::preco::consultaDoPedido(*pedido());
        c.sequencialProduto = produto;
        c.codigoEmpresa = 1;
        c.sequencialLinha = f.scalar(QStringLiteral("SELECT sequencial_linha FROM zenta_ven.produto WHERE sequencial_produto = %1")
                                         .arg(produto))
                                .toDouble();
        return order::preco::abrePrecoProduto(*dm(), c).fieldByName(QStringLiteral("PRECO_MINIMO")).asFloat();
    }
    QString item(int produto, const char *colunas) const
    {
        return f.scalar(QStringLiteral("SELECT string_agg(concat_ws('|', %1), ';') FROM zenta_ven.item_pedido"
                                       " WHERE sequencial_pedido = %2 AND sequencial_produto = %3")
                            .arg(QLatin1String(colunas))
                            .arg(chavePedido(), 0, 'f', 0)
                            .arg(produto))
            .toString();
    }
    void digitaItem(int codigo, const QString &pesquisa, const QString &unidade, const QString &quantidade,
                    const QString &preco, const std::function<void(TF_TelemarketingPedidoItem *)> &antesDeGravar = {})
    {
        QVERIFY(testsupport::digitaItem(f, codigo, pesquisa, unidade, quantidade, preco, antesDeGravar));
    }
    int linhasTemporarias() const
    {
        Query q;
        q.setSql(QStringLiteral("SELECT COUNT(*) N FROM ZENTA_CRM.TEMP_ITEM_PEDIDO"));
        q.open();
        return q.fieldByName(QStringLiteral("N")).asInteger();
    }

    testsupport::AtendimentoFixture f;
};

void TestOrderItems::addedProductBecomesAnOrderItem_data()
{
    QTest::addColumn<int>("produto");
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<QString>("esperado"); // quantity|unit type|unit price of ITEM_PEDIDO
    QTest::addColumn<double>("total");     // of the working row

    QTest::newRow("by weight") << kAlcatra << QStringLiteral("KG") << 12.5 << QStringLiteral("12.500|P|45.9000") << 573.75;
    QTest::newRow("by the unit") << kFrango << QStringLiteral("UN") << 3.0 << QStringLiteral("3.000|U|211.3900") << 634.17;
}

void TestOrderItems::addedProductBecomesAnOrderItem()
{
    QFETCH(int, produto);
    QFETCH(QString, unidade);
    QFETCH(double, quantidade);
    QFETCH(QString, esperado);
    QFETCH(double, total);
    f.abre();
    const double preco = catalogo()->lookup(QStringLiteral("SEQUENCIAL_PRODUTO"), produto, QStringLiteral("PRECO")).toDouble();
    QVERIFY(adiciona(produto, quantidade, preco, unidade));
    QCOMPARE(f.mensagens, QStringList());

    // the header was stored before its first item, the item written with it
    QVERIFY(f.janela->cabecalho()->pedidoGravado(chavePedido()));
    QCOMPARE(item(produto, "quantidade, tipo_unidade_medida, valor_unitario"), esperado);
    QCOMPARE(f.scalar(QStringLiteral("SELECT quantidade_itens FROM zenta_ven.pedido WHERE sequencial_pedido = %1")
                          .arg(chavePedido(), 0, 'f', 0))
                 .toInt(),
             1);
    // the working row carries the order item's key and the total
    ClientDataSet *temp = dm()->dataSet(QStringLiteral("CDS_TempItemPedido"));
    QCOMPARE(temp->recordCount(), 1);
    QCOMPARE(temp->fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asFloat(),
             f.scalar(QStringLiteral("SELECT sequencial_item_pedido FROM zenta_ven.item_pedido WHERE sequencial_pedido = %1")
                          .arg(chavePedido(), 0, 'f', 0))
                 .toDouble());
    QCOMPARE(temp->fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat(), total);
    // the catalogue row is part of the current order; the header is locked
    QVERIFY(catalogo()->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto));
    QCOMPARE(catalogo()->fieldByName(QStringLiteral("QUANTIDADE")).asFloat(), quantidade);
    QVERIFY(!f.componente<platform::ui::LookupComboBox>("DBLookupTabelaPreco")->isEnabled());
    QVERIFY(!f.componente<platform::ui::LookupComboBox>("DBLookupComboBox1")->isEnabled());
}

void TestOrderItems::minimumPriceDecidesAtTheTenThousandth()
{
    // a minimum below the price, so that both sides of it can be typed
    f.db->exec(QStringLiteral("UPDATE zenta_ven.item_preco SET preco_minimo = 41.5 WHERE sequencial_tabela_preco = 11"
                              " AND sequencial_produto = %1")
                   .arg(kAlcatra));
    f.abre();
    f.janela->cabecalho()->gravaCabecalhoPedido();
    const double piso = minimo(kAlcatra);
    QVERIFY(piso > 0);

    QVERIFY(adiciona(kAlcatra, 10, piso - 0.0001, QStringLiteral("KG")));
    QCOMPARE(f.mensagens.size(), 1);
    QCOMPARE(f.mensagens.last(), kRecusaMinimo.arg(QString::number(piso, 'f', 4).replace(u'.', u',')));
    QCOMPARE(item(kAlcatra, "quantidade"), QString());
    QCOMPARE(linhasTemporarias(), 0);
    QVERIFY(catalogo()->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), kAlcatra));
    QCOMPARE(catalogo()->fieldByName(QStringLiteral("QUANTIDADE")).asFloat(), 0.0);

    QVERIFY(adiciona(kAlcatra, 10, piso, QStringLiteral("KG")));
    QCOMPARE(f.mensagens.size(), 1);
    QCOMPARE(item(kAlcatra, "quantidade, valor_unitario"), QStringLiteral("10.000|%1").arg(piso, 0, 'f', 4));
}

void TestOrderItems::refusedChangeKeepsTheSavedItem()
{
    f.abre();
    QVERIFY(adiciona(kAlcatra, 10, 45.9, QStringLiteral("KG")));
    const QString salvo = item(kAlcatra, "sequencial_item_pedido, quantidade, valor_unitario");
    QVERIFY(!salvo.isEmpty());

    // the same product again, at a price under the minimum: refused, and the
    // item saved before stays as it was, in the order and in the lists
    QVERIFY(adiciona(kAlcatra, 20, 1, QStringLiteral("KG")));
    QVERIFY(f.mensagens.last().startsWith(QStringLiteral("Valor unitário do produto (10002")));
    QCOMPARE(item(kAlcatra, "sequencial_item_pedido, quantidade, valor_unitario"), salvo);
    ClientDataSet *temp = dm()->dataSet(QStringLiteral("CDS_TempItemPedido"));
    QVERIFY(temp->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), kAlcatra));
    QCOMPARE(temp->fieldByName(QStringLiteral("QUANTIDADE")).asFloat(), 10.0);
    QVERIFY(catalogo()->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), kAlcatra));
    QCOMPARE(catalogo()->fieldByName(QStringLiteral("QUANTIDADE")).asFloat(), 10.0);
}

void TestOrderItems::serverRefusalOfTheQuantityLeavesNothing()
{
    f.abre();
    // a fraction of a box sold by the unit: the order refuses it
    QVERIFY(adiciona(kFrango, 1.5, 211.39, QStringLiteral("UN")));
    QVERIFY(f.mensagens.last().contains(QStringLiteral("deve ser um número inteiro de unidades.")));
    QCOMPARE(item(kFrango, "quantidade"), QString());
    QCOMPARE(linhasTemporarias(), 0);
    QCOMPARE(dm()->dataSet(QStringLiteral("CDS_TempItemPedido"))->recordCount(), 0);
}

void TestOrderItems::creditRefusalLeavesNothing()
{
    // R$ 7.000,00 of credit and R$ 9.666,16 owed: nothing more may be sold
    f.abre();
    QVERIFY(adiciona(kAlcatra, 1, 45.9, QStringLiteral("KG")));
    QCOMPARE(f.mensagens.last(), QStringLiteral("Pedido Ultrapassou o limite de Crédito do Cliente !"));
    QCOMPARE(item(kAlcatra, "quantidade"), QString());
    QCOMPARE(linhasTemporarias(), 0);
}

// An item the operator confirms is in the order, or refused with a message:
// never in the grid and the working list without being saved. The cases
// are the ones whose figures made the order skip the item or write it at
// nothing: sales below the table where the table gives no minimum, the
// price-table control that cannot be read, and units of a product sold by
// weight whose net weight is missing.
void TestOrderItems::itemIsSavedOrRefused_data()
{
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("mensagem"); // empty: saved
    QTest::addColumn<QString>("gravado");  // quantity|unit type of ITEM_PEDIDO

    const QString abaixoTabela = QStringLiteral("UPDATE zenta_ven.parametros SET item_pedido_abaixo_tabela = 1;");
    const QString semMinimo = QStringLiteral("UPDATE zenta_ven.item_preco SET preco_minimo = 0"
                                             " WHERE sequencial_tabela_preco = 11 AND sequencial_produto = 2;");
    const QString semTabela = QStringLiteral("O produto (10002 - Alcatra Bovina Resfriada Vale do Sol Peça) está sem valor "
                                             "unitário de tabela na tabela de preço do pedido; o item não foi gravado. Verifique!");
    const QString semPeso = QStringLiteral("Atenção!\rNão foi informado o \"Peso Líquido\" do produto Alcatra Bovina Resfriada "
                                           "Vale do Sol Peça, vendido por peso: o item não pode ser informado em unidades.\r"
                                           "Verifique o cadastro do \"Produto\" ou informe o item em quilos.\r");

    QTest::newRow("below the table, with the table's minimum")
        << abaixoTabela << "Quilos" << "10" << QString() << QStringLiteral("10.000|P");
    QTest::newRow("below the table, the table's minimum 0")
        << abaixoTabela + semMinimo << "Quilos" << "10" << semTabela << QString();
    QTest::newRow("price-table control unreadable")
        << QStringLiteral("ALTER TABLE zenta.config_zenta RENAME COLUMN utiliza_tabela_preco TO utiliza_tabela_preco_x")
        << "Quilos" << "10" << QString() << QStringLiteral("10.000|P");
    QTest::newRow("units of a product by weight, with its net weight")
        << QString() << "Unidade" << "2" << QString() << QStringLiteral("2.000|U");
    // without a net weight the units weigh what the stock weighs on average,
    // as the order counts them; with no stock weight either, nothing
    const QString semPesoEstoque = QStringLiteral(";UPDATE zenta_mat.saldo_estoque SET peso = 0 WHERE codigo_material ="
                                                  " (SELECT codigo_material FROM zenta_ven.produto WHERE sequencial_produto = 2)");
    QTest::newRow("units of a product by weight, net weight empty, weighed by its stock")
        << QStringLiteral("UPDATE zenta_ven.produto SET peso_liquido = NULL WHERE sequencial_produto = 2") << "Unidade" << "2"
        << QString() << QStringLiteral("2.000|U");
    QTest::newRow("units of a product by weight, net weight empty")
        << QStringLiteral("UPDATE zenta_ven.produto SET peso_liquido = NULL WHERE sequencial_produto = 2") + semPesoEstoque
        << "Unidade" << "2" << semPeso << QString();
    QTest::newRow("units of a product by weight, net weight 0")
        << QStringLiteral("UPDATE zenta_ven.produto SET peso_liquido = 0 WHERE sequencial_produto = 2") + semPesoEstoque
        << "Unidade" << "2" << semPeso << QString();
}

void TestOrderItems::itemIsSavedOrRefused()
{
    QFETCH(QString, ajuste);
    QFETCH(QString, unidade);
    QFETCH(QString, quantidade);
    QFETCH(QString, mensagem);
    QFETCH(QString, gravado);
    if (!ajuste.isEmpty())
        f.db->exec(ajuste);
    f.abre();
    digitaItem(10002, QStringLiteral("Alcatra"), unidade, quantidade, QStringLiteral("45,9"));
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(f.mensagens, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(item(kAlcatra, "quantidade, tipo_unidade_medida"), gravado);
    // what the grid and the working list show is what the order holds, at
    // its worth: the price times the kilos (of the units, by net weight)
    ClientDataSet *lista = dm()->CDS_Item();
    QCOMPARE(lista->recordCount(), gravado.isEmpty() ? 0 : 1);
    QCOMPARE(linhasTemporarias(), gravado.isEmpty() ? 0 : 1);
    if (!gravado.isEmpty()) {
        const QString quilos = gravado.endsWith(u'U')
                                   ? QStringLiteral("2 * (SELECT peso_medio_estoque FROM zenta_ven.item_pedido"
                                                    " WHERE sequencial_pedido = %1 AND sequencial_produto = 2)")
                                         .arg(chavePedido(), 0, 'f', 0)
                                   : QStringLiteral("10");
        QCOMPARE(QString::number(lista->fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat(), 'f', 2),
                 f.scalar(QStringLiteral("SELECT to_char(round(45.9 * %1, 2), 'FM99990.00')").arg(quilos)).toString());
    }
}

// What the operator reads for an item, in the dialog, in the item grid and in
// "Total Pedido", is what the order stored in the database is worth: a piece
// sold by the unit and priced by the kilo counts its average weight (the
// stock's in the default storehouse, else its net weight), a product sold by
// weight its kilos, a plain unit product its units.
void TestOrderItems::itemIsWorthWhatTheOrderCharges_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("pesquisa");
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<QString>("total");

    // Queijo Mussarela: stock unit PC, weight unit KG, 4,114 kg a piece
    QTest::newRow("piece priced by the kilo")
        << 10023 << QStringLiteral("Mussarela") << QStringLiteral("Unidade") << QStringLiteral("2")
        << QStringLiteral("37,74") << QString() << QStringLiteral("310,52");
    // the stock weighs 4,2 kg a piece on average: the order counts that
    QTest::newRow("piece priced by the kilo, stock heavier than its net weight")
        << 10023 << QStringLiteral("Mussarela") << QStringLiteral("Unidade") << QStringLiteral("2")
        << QStringLiteral("37,74")
        << QStringLiteral("UPDATE zenta_mat.saldo_estoque SET peso = quantidade * 4.2 WHERE codigo_material = 500023")
        << QStringLiteral("317,02");
    QTest::newRow("product by weight, in kilos")
        << 10002 << QStringLiteral("Alcatra") << QStringLiteral("Quilos") << QStringLiteral("12,5")
        << QStringLiteral("45,9") << QString() << QStringLiteral("573,75");
    QTest::newRow("plain unit product")
        << 10021 << QStringLiteral("Peito de Frango IQF") << QStringLiteral("Unidade") << QStringLiteral("3")
        << QStringLiteral("211,39") << QString() << QStringLiteral("634,17");
}

void TestOrderItems::itemIsWorthWhatTheOrderCharges()
{
    namespace op = testsupport::op;
    QFETCH(int, codigo);
    QFETCH(QString, pesquisa);
    QFETCH(QString, unidade);
    QFETCH(QString, quantidade);
    QFETCH(QString, preco);
    QFETCH(QString, ajuste);
    QFETCH(QString, total);
    if (!ajuste.isEmpty())
        f.db->exec(ajuste);
    f.abre();
    QString noDialogo;
    digitaItem(codigo, pesquisa, unidade, quantidade, preco, [&noDialogo](TF_TelemarketingPedidoItem *dialogo) {
        // leaving the price shows the item's total
        op::click(dialogo->findChild<QWidget *>(QStringLiteral("edtQuantidade")));
        noDialogo = dialogo->findChild<QWidget *>(QStringLiteral("edtValorTotal"))->property("text").toString();
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f.mensagens, QStringList());
    QCOMPARE(noDialogo, total);

    auto *itens = f.componente<platform::ui::GridView>("grdItemPedidoDBBandedTableView1");
    QCOMPARE(op::cellText(itens, QStringLiteral("CODIGO_PRODUTO"), codigo, QStringLiteral("VALOR_TOTAL")), total);
    QCOMPARE(f.componente<QLabel>("lblTotalPedido")->text(), total);
    const QString noBanco = f.scalar(QStringLiteral("SELECT replace(to_char(zenta_ven.pkg_pedido__valor_pedido(%1), 'FM999990.00'),"
                                                    " '.', ',')")
                                         .arg(chavePedido(), 0, 'f', 0))
                                .toString();
    QCOMPARE(noBanco, total);

    // the order reopened for alteration shows the same
    const double chave = chavePedido();
    f.janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
    delete f.janela;
    f.abre(QStringLiteral("Edit"), chave);
    itens = f.componente<platform::ui::GridView>("grdItemPedidoDBBandedTableView1");
    QCOMPARE(op::cellText(itens, QStringLiteral("CODIGO_PRODUTO"), codigo, QStringLiteral("VALOR_TOTAL")), total);
    QCOMPARE(f.componente<QLabel>("lblTotalPedido")->text(), total);
}

// The credit check weighs the item at what the order charges for it: one
// piece of 4,114 kg at 37,74 the kilo is 155,26, over a limit of 100,00 per
// order, though 1 × 37,74 would be within it.
void TestOrderItems::creditJudgesWhatTheOrderCharges()
{
    f.db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET bloqueio_limite = 1, limite_credito = 100000, limite_pedido = 100"
                              " WHERE codigo_cliente = 10054"));
    f.abre();
    digitaItem(10023, QStringLiteral("Mussarela"), QStringLiteral("Unidade"), QStringLiteral("1"), QStringLiteral("37,74"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f.mensagens, QStringList{QStringLiteral("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !")});
    QCOMPARE(item(23, "quantidade"), QString());
    QCOMPARE(linhasTemporarias(), 0);
}

void TestOrderItems::productWithoutPackagingCannotBeAdded()
{
    f.db->exec(QStringLiteral("UPDATE zenta_ven.produto SET codigo_unidade_peso = NULL, codigo_unidade_medida = 'UN',"
                              " quantidade_embalagem = 0 WHERE sequencial_produto = %1")
                   .arg(kFrango));
    f.abre();
    QVERIFY(!adiciona(kFrango, 2, 211.39, QStringLiteral("UN")));
    QCOMPARE(f.mensagens.last(),
             QStringLiteral("Atenção!\rNão foi informado a \"Quantidade de Peças por Embalagem\" do produto "
                            "Filé de Peito de Frango IQF Fazenda Real Caixa 12x1kg\rVerfique no cadastro de \"Produto\", "
                            "Aba Geral, sub-Aba Expedição o campo \"Qde Peças Embalagem\"\r"));
    QCOMPARE(item(kFrango, "quantidade"), QString());
}

void TestOrderItems::removingTheLastItemUnlocksTheHeader()
{
    f.abre();
    QVERIFY(adiciona(kAlcatra, 10, 45.9, QStringLiteral("KG")));
    QVERIFY(adiciona(kFrango, 2, 211.39, QStringLiteral("UN")));
    ItensPedido *itens = f.janela->itens();
    ClientDataSet *temp = dm()->dataSet(QStringLiteral("CDS_TempItemPedido"));
    QCOMPARE(temp->recordCount(), 2);
    QVERIFY(itens->b_exclui()->isEnabled());

    // the operator clicks the item's row and "Excluir Registro"
    namespace op = testsupport::op;
    op::activate(f.janela);
    op::clickTab(f.componente<platform::ui::PageControl>("PageControl1"), QStringLiteral("Resumo do Pedido"));
    op::clickTab(f.componente<platform::ui::PageControl>("pageControlDetalhePedido"), QStringLiteral("&Produtos"));
    const auto exclui = [&](int produto) {
        QVERIFY(op::clickCell(itens->grade(), QStringLiteral("SEQUENCIAL_PRODUTO"), produto, QStringLiteral("DESCRICAO")));
        op::click(itens->b_exclui());
    };

    // "No" keeps the item
    f.resposta = QMessageBox::No;
    exclui(kAlcatra);
    QCOMPARE(f.mensagens.last(), QStringLiteral("Deseja excluir o registro?"));
    QCOMPARE(temp->recordCount(), 2);

    f.resposta = QMessageBox::Yes;
    for (int produto : {kFrango, kAlcatra}) {
        exclui(produto);
        QCOMPARE(item(produto, "quantidade"), QString());
        catalogo()->setFiltered(false);
        QVERIFY(catalogo()->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto));
        QCOMPARE(catalogo()->fieldByName(QStringLiteral("QUANTIDADE")).asFloat(), 0.0);
    }
    QCOMPARE(temp->recordCount(), 0);
    QCOMPARE(linhasTemporarias(), 0);
    QVERIFY(f.componente<platform::ui::LookupComboBox>("DBLookupTabelaPreco")->isEnabled());
    QVERIFY(f.componente<platform::ui::LookupComboBox>("DBLookupComboBox1")->isEnabled());
}

void TestOrderItems::alterationChangesTheSavedOrder()
{
    f.abre();
    QVERIFY(adiciona(kAlcatra, 10, 45.9, QStringLiteral("KG")));
    const double chave = chavePedido();
    const QString itemSalvo = item(kAlcatra, "sequencial_item_pedido");
    f.janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
    delete f.janela;

    // the order reopened for alteration: its item is in the catalogue
    f.abre(QStringLiteral("Edit"), chave);
    QCOMPARE(chavePedido(), chave);
    ClientDataSet *itens = dm()->dataSet(QStringLiteral("CDS_ItemPedidoEdicao"));
    QCOMPARE(itens->recordCount(), 1);
    QVERIFY(catalogo()->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), kAlcatra));
    QCOMPARE(catalogo()->fieldByName(QStringLiteral("QUANTIDADE")).asFloat(), 10.0);

    // the profile's last purchases moved to another order leave the order
    // being edited the one the window works on
    ClientDataSet *ultimas = dm()->dataSet(QStringLiteral("CDS_UltimasCompras"));
    TDMTelemarketing::reabre(*ultimas, {{QStringLiteral("QTD"), 0}, {QStringLiteral("SEQUENCIAL_PEDIDO"), 0}});
    QVERIFY(ultimas->recordCount() > 1);
    ultimas->first();
    if (ultimas->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat() == chave)
        ultimas->next();
    f.janela->abreQuerys();
    QCOMPARE(dm()->sequencialPedidoAtendimento(), chave);
    QCOMPARE(ultimas->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(), chave);

    // a new quantity changes the same order item
    QVERIFY(adiciona(kAlcatra, 15, 45.9, QStringLiteral("KG")));
    QCOMPARE(f.mensagens, QStringList());
    QCOMPARE(item(kAlcatra, "sequencial_item_pedido, quantidade"), itemSalvo + QStringLiteral("|15.000"));
    QCOMPARE(itens->recordCount(), 1);
    QCOMPARE(itens->fieldByName(QStringLiteral("QUANTIDADE")).asFloat(), 15.0);

    // an item with a cut and no quantity left may not be deleted
    itens->edit();
    itens->fieldByName(QStringLiteral("QUANTIDADE_CORTE")).setAsFloat(15);
    itens->fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(0);
    try {
        f.janela->itens()->CDS_ItemPedidoEdicaoBeforeDelete(*itens);
        QFAIL("deleted");
    } catch (const Abort &) {
    }
    itens->cancel();
    QCOMPARE(f.mensagens.last(), QStringLiteral("Não é permitido deletar este produto pois o mesmo possui corte automático"));

    // a saved item of the order is removed from the order itself
    QVERIFY(f.janela->itens()->b_exclui()->isEnabled());
    f.janela->itens()->b_excluiClick();
    QCOMPARE(item(kAlcatra, "quantidade"), QString());
    QCOMPARE(itens->recordCount(), 0);
}

void TestOrderItems::creditPanelFollowsEachItem()
{
    // customer 10054 is a store of a network that ignores its head office's
    // limit: its own figures judge it
    f.workbench->cgc_matriz =
        f.scalar(QStringLiteral("SELECT cgc_matriz FROM zenta_fin.cliente WHERE codigo_cliente = 10054")).toString();
    f.abre();
    PainelCreditoPedido *painel = f.janela->painelCredito();
    QVERIFY(!painel->modoRede());
    QCOMPARE(painel->title(), QStringLiteral("Limite Crédito - Cliente"));
    QCOMPARE(painel->texto(true, QStringLiteral("SALDO")), QStringLiteral("0,00"));
    auto saldo = [&] {
        QString t = painel->texto(false, QStringLiteral("SALDO"));
        return platform::Decimal::parse(t.remove(QLatin1Char('.'))).value_or(platform::Decimal());
    };
    const platform::Decimal antes = saldo();

    // an item of R$ 459,00 leaves the customer that much less to buy with
    QVERIFY(adiciona(kAlcatra, 10, 45.9, QStringLiteral("KG")));
    QCOMPARE((antes - saldo()).toString(2), QStringLiteral("459.00"));
}

void TestOrderItems::mixQuantityAndCalcular()
{
    f.abre();
    QVERIFY(f.janela->cabecalho()->vExibirQtdeNegociadaMixProduto);
    CatalogoProdutos *cat = f.janela->catalogo();
    ItensPedido *itens = f.janela->itens();
    // without the desired quantity nothing can be added
    QVERIFY(!adiciona(kAlcatra, 30));
    QCOMPARE(f.mensagens.last(), QStringLiteral("Atenção!\rNão foi informado a \"Quantidade Pretendida\"\r"));

    cat->EdtQtdePretendida()->setValue(100);
    emit cat->quantidadePretendidaAlterada();
    QCOMPARE(pedido()->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asFloat(), 100.0);
    // the price proposed is the band of the desired quantity
    const double faixa = catalogo()->lookup(QStringLiteral("SEQUENCIAL_PRODUTO"), kFrango,
                                            QStringLiteral("PRECO_FAIXA%1").arg(cat->faixaDaQuantidade(100)))
                             .toDouble();
    QVERIFY(adiciona(kFrango, 3, 0, QStringLiteral("UN")));
    QCOMPARE(catalogo()->lookup(QStringLiteral("SEQUENCIAL_PRODUTO"), kFrango, QStringLiteral("VALOR_UNITARIO")).toDouble(),
             faixa);
    const double restante = pedido()->fieldByName(QStringLiteral("RESTANTE_MIX_PRODUTO")).asFloat();
    QVERIFY(restante > 0 && restante < 100);

    // "Calcular" answered No changes no price
    const QString antes = item(kFrango, "valor_unitario, valor_unitario_minimo");
    f.resposta = QMessageBox::No;
    try {
        itens->btnCalcularClick();
    } catch (const Abort &) {
    }
    QVERIFY(f.mensagens.last().startsWith(QStringLiteral("ATENÇÃO! A Quantidade Prevista Negociada não foi atingida.")));
    QCOMPARE(item(kFrango, "valor_unitario, valor_unitario_minimo"), antes);
    QCOMPARE(pedido()->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asFloat(), 100.0);

    // Yes: the forecast becomes what the items add up to, nothing remains,
    // and the items take the minimum price of that quantity
    f.resposta = QMessageBox::Yes;
    itens->btnCalcularClick();
    QCOMPARE(pedido()->fieldByName(QStringLiteral("RESTANTE_MIX_PRODUTO")).asFloat(), 0.0);
    QCOMPARE(pedido()->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asFloat(), 100.0 - restante);
    const double piso = minimo(kFrango);
    QCOMPARE(item(kFrango, "valor_unitario"), QString::number(piso, 'f', 4));

    // the order reopened for alteration: "Calcular" gives its saved items
    // the minimum of its forecast again, in the order and in the catalogue
    const double chave = chavePedido();
    f.janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
    delete f.janela;
    f.db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET valor_unitario = valor_unitario + 5"
                              " WHERE sequencial_pedido = %1")
                   .arg(chave, 0, 'f', 0));
    f.abre(QStringLiteral("Edit"), chave);
    QCOMPARE(item(kFrango, "valor_unitario"), QString::number(piso + 5, 'f', 4));
    // the forecast stored with the order is still the desired 100: asked
    // again, and answered Yes
    QCOMPARE(pedido()->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asFloat(), 100.0);
    const int perguntas = f.mensagens.size();
    f.janela->itens()->btnCalcularClick();
    QCOMPARE(f.mensagens.size(), perguntas + 1);
    QVERIFY(f.mensagens.last().startsWith(QStringLiteral("ATENÇÃO! A Quantidade Prevista Negociada não foi atingida.")));
    QCOMPARE(pedido()->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asFloat(), 100.0 - restante);
    QCOMPARE(item(kFrango, "valor_unitario, valor_unitario_minimo"),
             QStringLiteral("%1|%1").arg(piso, 0, 'f', 4));
    ClientDataSet *edicao = dm()->dataSet(QStringLiteral("CDS_ItemPedidoEdicao"));
    QVERIFY(edicao->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), kFrango));
    QCOMPARE(edicao->fieldByName(QStringLiteral("VALOR_UNITARIO")).asFloat(), piso);
    QCOMPARE(catalogo()->lookup(QStringLiteral("SEQUENCIAL_PRODUTO"), kFrango, QStringLiteral("VALOR_UNITARIO")).toDouble(),
             piso);
}

void TestOrderItems::catalogueReloadedTakesBackTheItems()
{
    f.abre();
    QVERIFY(adiciona(kAlcatra, 10, 45.9, QStringLiteral("KG")));
    QVERIFY(adiciona(kFrango, 2, 0, QStringLiteral("UN")));
    CatalogoProdutos *cat = f.janela->catalogo();
    cat->EdtPesquisa()->setText(QStringLiteral("ALCATRA"));
    const QString filtro = catalogo()->filter();
    // a catalogue row, whatever the filter boxes show
    auto linha = [this](int produto, const char *campo) {
        const bool filtrado = catalogo()->filtered();
        catalogo()->setFiltered(false);
        const double v = catalogo()->lookup(QStringLiteral("SEQUENCIAL_PRODUTO"), produto, QLatin1String(campo)).toDouble();
        catalogo()->setFiltered(filtrado);
        return v;
    };

    // a reloaded catalogue knows nothing of the order until the items are
    // copied back into it
    f.janela->cabecalho()->carregaConsultaPrecos();
    QCOMPARE(linha(kAlcatra, "QUANTIDADE"), 0.0);
    f.janela->itens()->sincronizaItensCatalogo();
    QCOMPARE(linha(kAlcatra, "QUANTIDADE"), 10.0);
    QCOMPARE(linha(kAlcatra, "VALOR_UNITARIO"), 45.9);
    QCOMPARE(linha(kFrango, "QUANTIDADE"), 2.0);
    QCOMPARE(catalogo()->filter(), filtro);
    QVERIFY(catalogo()->filtered());

    // an item of another campaign than the catalogue's row: that row leaves
    // the loaded catalogue (nothing of the order changes)
    catalogo()->setFiltered(false);
    const int produtos = catalogo()->recordCount();
    catalogo()->setFiltered(true);
    // the working list is the module connection's own
    DBXConnection().execute(QStringLiteral("UPDATE ZENTA_CRM.TEMP_ITEM_PEDIDO SET ID_CAMPANHA_FIFO = 99"
                                           " WHERE SEQUENCIAL_PRODUTO = %1")
                                .arg(kFrango));
    ClientDataSet *temp = dm()->dataSet(QStringLiteral("CDS_TempItemPedido"));
    temp->close();
    temp->open();
    f.janela->itens()->sincronizaItensCatalogo();
    QVERIFY(catalogo()->filtered());
    catalogo()->setFiltered(false);
    QCOMPARE(catalogo()->recordCount(), produtos - 1);
    QVERIFY(!catalogo()->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), kFrango));
    QCOMPARE(item(kFrango, "quantidade"), QStringLiteral("2.000"));
}

// Three items in the "&Produtos" grid; the operator clicks the middle one
// (the list's cursor stays on another unless the grid moves it) and removes
// it, or opens it with the button or a double click and changes its
// quantity: the item clicked is the one removed or changed, the others stay.
void TestOrderItems::itemGridActsOnTheRowClicked_data()
{
    QTest::addColumn<QString>("acao");
    QTest::newRow("Excluir Registro") << "excluir";
    QTest::newRow("Editar Registro") << "editar";
    QTest::newRow("double click") << "duplo";
}

void TestOrderItems::itemGridActsOnTheRowClicked()
{
    namespace op = testsupport::op;
    QFETCH(QString, acao);
    constexpr int kContrafile = 3; // 10003, by weight
    f.abre();
    QVERIFY(adiciona(kAlcatra, 10, 45.9, QStringLiteral("KG")));
    QVERIFY(adiciona(kContrafile, 4, 0, QStringLiteral("KG")));
    QVERIFY(adiciona(kFrango, 2, 211.39, QStringLiteral("UN")));
    const QString antes = item(kAlcatra, "quantidade") + u'/' + item(kFrango, "quantidade");
    ItensPedido *itens = f.janela->itens();
    platform::ui::GridView *grade = itens->grade();
    // the list's cursor on another item than the one the operator will click
    QVERIFY(dm()->CDS_Item()->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), kAlcatra));

    op::activate(f.janela);
    op::clickTab(f.componente<platform::ui::PageControl>("PageControl1"), QStringLiteral("Resumo do Pedido"));
    op::clickTab(f.componente<platform::ui::PageControl>("pageControlDetalhePedido"), QStringLiteral("&Produtos"));
    QVERIFY(grade->isVisible());

    QString mostrado;
    platform::ui::setModalObserver([&](QWidget *janela) {
        auto *dialogo = qobject_cast<TF_TelemarketingPedidoItem *>(janela);
        if (!dialogo) {
            janela->close();
            return;
        }
        op::activate(dialogo);
        mostrado = dialogo->findChild<QLineEdit *>(QStringLiteral("edtCodigoProduto"))->text();
        // the dialog opens on the quantity, its text selected
        QCOMPARE(op::focused(), dialogo->findChild<QWidget *>(QStringLiteral("edtQuantidade")));
        op::type(QStringLiteral("7"));
        op::click(dialogo->B_Grava());
        if (dialogo->isVisible())
            dialogo->B_Sair()->click();
    });
    if (acao == u"excluir") {
        QVERIFY(op::clickCell(grade, QStringLiteral("CODIGO_PRODUTO"), 10003));
        op::click(itens->b_exclui());
        QCOMPARE(f.mensagens.last(), QStringLiteral("Deseja excluir o registro?"));
        QCOMPARE(item(kContrafile, "quantidade"), QString());
    } else {
        if (acao == u"editar") {
            QVERIFY(op::clickCell(grade, QStringLiteral("CODIGO_PRODUTO"), 10003));
            op::click(f.componente<QWidget>("b_adiciona"));
        } else {
            QVERIFY(op::doubleClickCell(grade, QStringLiteral("CODIGO_PRODUTO"), 10003));
        }
        QCOMPARE(mostrado, QStringLiteral("10003"));
        QCOMPARE(item(kContrafile, "quantidade"), QStringLiteral("7.000"));
        QCOMPARE(op::cellText(grade, QStringLiteral("CODIGO_PRODUTO"), 10003, QStringLiteral("PESO")), QStringLiteral("7,000"));
    }
    platform::ui::setModalObserver({});
    QCOMPARE(item(kAlcatra, "quantidade") + u'/' + item(kFrango, "quantidade"), antes);
}

QTEST_MAIN(TestOrderItems)
#include "tst_itenspedido.moc"
