// The catalogue of the service window on the demo company: customer 10054
// of agent 3, table 11 (292 products; cuts pending on products 64, 75 and 94,
// last purchase of 223, 231 and 239, 24 products in promotion), its filter
// boxes, the search box, the volume price bands and the colours.

#include "AtendimentoFixture.h"
#include "Operator.h"

#include "framework/TNumEdit.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupComboBox.h"
#include "service/CabecalhoPedido.h"
#include "service/CatalogoProdutos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

using namespace platform::data;
using platform::ui::GridView;

namespace {

const QStringList kCaixas = {QStringLiteral("ckbTodosProdutos"),       QStringLiteral("ckbFiltroPedidoAtual"),
                             QStringLiteral("ckbFiltroUltimaCompra"),  QStringLiteral("ckbFiltroJaComprados"),
                             QStringLiteral("ckbFiltroNuncaComprados"), QStringLiteral("ckbFiltroPromocoes"),
                             QStringLiteral("ckbFiltroCortes")};

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // customer 10215, also of agent 3, buys from table 14 (sold by volume)
        const QByteArray teste = QTest::currentTestFunction();
        f.inicia(teste == QByteArrayLiteral("volumeBandsFollowTheTableAndTheDesiredQuantity")
                         || teste == QByteArrayLiteral("emptyBoundsReadAsEmptyTextsInTheCaptions")
                         || teste == QByteArrayLiteral("desiredQuantityTakesNumbersOnly")
                     ? 10215
                     : 10054);
        // the saved filter states of an earlier run must not leak in
        QFile::remove(RetornaPastaTemporaria() + QStringLiteral("FiltrosTelemarketing.ini"));
    }
    void cleanup() { f.encerra(); }

    void filtersChooseTheVisibleProducts_data();
    void filtersChooseTheVisibleProducts();
    void boxesKeepOneCriterionAndQuickClicksFilterOnce();
    void searchByCodeAndByDescription();
    void enterOnASearchWithOneRowAsksForTheProduct();
    void coloursTellStockPromotionAndTheOrder();
    void volumeBandsFollowTheTableAndTheDesiredQuantity();
    void desiredQuantityTakesNumbersOnly_data();
    void desiredQuantityTakesNumbersOnly();
    void emptyBoundsReadAsEmptyTextsInTheCaptions_data();
    void emptyBoundsReadAsEmptyTextsInTheCaptions();
    void cutColumnsShowWhatTheCutsListShows_data();
    void cutColumnsShowWhatTheCutsListShows();
    void productListIsWrittenWhenTheLookupNeedsIt();
    void actionsTakeTheRowTheOperatorSelected_data();
    void actionsTakeTheRowTheOperatorSelected();

private:
    CatalogoProdutos *catalogo() const { return f.janela->catalogo(); }
    ClientDataSet *dados() const { return catalogo()->dataSet(); }
    void marca(const QStringList &marcadas)
    {
        for (const QString &nome : kCaixas)
            SetCheckedSemEvento(marcadas.contains(nome), catalogo()->filtro(nome));
        catalogo()->filtraProdutos();
    }
    QStringList visiveis() const
    {
        QStringList chaves;
        const int coluna = dados()->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).index();
        for (int linha = 0; linha < dados()->recordCount(); ++linha)
            chaves << QString::number(dados()->value(linha, coluna).toLongLong());
        return chaves;
    }
    int linhaDoProduto(int produto) const
    {
        const int coluna = dados()->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).index();
        for (int linha = 0; linha < dados()->recordCount(); ++linha)
            if (dados()->value(linha, coluna).toInt() == produto)
                return linha;
        return -1;
    }

    testsupport::AtendimentoFixture f;
};

void TestCatalogue::filtersChooseTheVisibleProducts_data()
{
    QTest::addColumn<QStringList>("marcadas");
    QTest::addColumn<QStringList>("esperadas"); // the keys, or empty for a count only
    QTest::addColumn<int>("quantidade");

    const QStringList cortes = {QStringLiteral("64"), QStringLiteral("75"), QStringLiteral("94")};
    const QStringList ultimas = {QStringLiteral("223"), QStringLiteral("231"), QStringLiteral("239")};
    QTest::newRow("the opening boxes") << QStringList{QStringLiteral("ckbFiltroPedidoAtual"), QStringLiteral("ckbFiltroUltimaCompra"),
                                                     QStringLiteral("ckbFiltroCortes")}
                                       << cortes + ultimas << 6;
    QTest::newRow("cuts") << QStringList{QStringLiteral("ckbFiltroCortes")} << cortes << 3;
    QTest::newRow("last purchase") << QStringList{QStringLiteral("ckbFiltroUltimaCompra")} << ultimas << 3;
    QTest::newRow("promotions") << QStringList{QStringLiteral("ckbFiltroPromocoes")} << QStringList() << 24;
    QTest::newRow("promotions and cuts, a union")
        << QStringList{QStringLiteral("ckbFiltroPromocoes"), QStringLiteral("ckbFiltroCortes")} << QStringList() << 27;
    // nothing in the order yet: an empty grid, not the whole list
    QTest::newRow("current order, matching nothing") << QStringList{QStringLiteral("ckbFiltroPedidoAtual")} << QStringList() << 0;
    // 35 products invoiced to the customer, 34 of them in table 11
    QTest::newRow("already bought") << QStringList{QStringLiteral("ckbFiltroJaComprados")} << QStringList() << 34;
    QTest::newRow("never bought") << QStringList{QStringLiteral("ckbFiltroNuncaComprados")} << QStringList() << 292 - 34;
    QTest::newRow("bought and never bought: everything")
        << QStringList{QStringLiteral("ckbFiltroJaComprados"), QStringLiteral("ckbFiltroNuncaComprados")} << QStringList() << 292;
    QTest::newRow("all") << QStringList{QStringLiteral("ckbTodosProdutos")} << QStringList() << 292;
}

void TestCatalogue::filtersChooseTheVisibleProducts()
{
    QFETCH(QStringList, marcadas);
    QFETCH(QStringList, esperadas);
    QFETCH(int, quantidade);
    f.abre();
    marca(marcadas);
    QCOMPARE(dados()->recordCount(), quantidade);
    if (!esperadas.isEmpty()) {
        QStringList chaves = visiveis();
        chaves.sort();
        esperadas.sort();
        QCOMPARE(chaves, esperadas);
    }
    // the grid shows what the dataset keeps
    QCOMPARE(catalogo()->grade()->model()->rowCount(), quantidade);
}

void TestCatalogue::boxesKeepOneCriterionAndQuickClicksFilterOnce()
{
    f.abre();
    // the window opens with its boxes applied
    QCOMPARE(dados()->recordCount(), 6);
    QCheckBox *todos = catalogo()->filtro(QStringLiteral("ckbTodosProdutos"));
    QCheckBox *cortes = catalogo()->filtro(QStringLiteral("ckbFiltroCortes"));
    QCheckBox *ultima = catalogo()->filtro(QStringLiteral("ckbFiltroUltimaCompra"));
    QCheckBox *atual = catalogo()->filtro(QStringLiteral("ckbFiltroPedidoAtual"));

    // three quick clicks: the boxes follow at once, the filter once, 500 ms later
    atual->click();
    ultima->click();
    QVERIFY(catalogo()->TimerConsulta()->isActive());
    QCOMPARE(dados()->recordCount(), 6);
    cortes->click();
    // the last criterion unchecked checks "TODOS"
    QVERIFY(todos->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(dados()->recordCount(), 292, 2000);
    QVERIFY(!catalogo()->TimerConsulta()->isActive());

    // a criterion checked again unchecks "TODOS"
    cortes->click();
    QVERIFY(!todos->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(dados()->recordCount(), 3, 2000);

    // "TODOS" checked clears the others at once; unchecked, it brings back
    // the opening criteria
    todos->click();
    QVERIFY(!cortes->isChecked());
    QCOMPARE(dados()->recordCount(), 292);
    todos->click();
    QVERIFY(atual->isChecked() && ultima->isChecked() && cortes->isChecked());
    QCOMPARE(dados()->recordCount(), 6);
}

void TestCatalogue::searchByCodeAndByDescription()
{
    f.abre();
    marca({QStringLiteral("ckbTodosProdutos")});
    GridView *grade = catalogo()->grade();
    QComboBox *opcao = catalogo()->ComboOpcaoPesquisa();
    QCOMPARE(opcao->currentText(), QStringLiteral("Descrição"));

    // the description anywhere in the text, whatever the case typed
    QTest::keyClicks(catalogo()->EdtPesquisa(), QStringLiteral("queijo"));
    QCOMPARE(catalogo()->EdtPesquisa()->text(), QStringLiteral("QUEIJO"));
    QVERIFY(grade->model()->rowCount() > 3);
    for (int linha = 0; linha < grade->model()->rowCount(); ++linha)
        QVERIFY(grade->model()->index(linha, 0).isValid()
                && grade->displayText(grade->model()->index(linha, grade->column(QStringLiteral("DESCRICAO"))->modelColumn()))
                       .contains(QStringLiteral("Queijo")));

    // by code: equality; "0" takes the search away
    opcao->setCurrentIndex(0);
    emit opcao->activated(0);
    QVERIFY(catalogo()->EdtPesquisa()->text().isEmpty());
    QCOMPARE(grade->model()->rowCount(), 292);
    QTest::keyClicks(catalogo()->EdtPesquisa(), QStringLiteral("10025"));
    QCOMPARE(grade->model()->rowCount(), 1);
    catalogo()->EdtPesquisa()->setText(QStringLiteral("0"));
    QCOMPARE(grade->model()->rowCount(), 292);
}

void TestCatalogue::enterOnASearchWithOneRowAsksForTheProduct()
{
    namespace op = testsupport::op;
    f.abre();
    marca({QStringLiteral("ckbTodosProdutos")});
    QSignalSpy pedidos(catalogo(), &CatalogoProdutos::incluirProduto);
    // the item dialog each request opens is left at once
    platform::ui::setModalObserver([](QWidget *janela) { janela->close(); });
    QLineEdit *pesquisa = catalogo()->EdtPesquisa();
    op::activate(f.janela);
    op::click(pesquisa);
    QCOMPARE(op::focused(), pesquisa);
    // two rows: Enter asks for nothing and goes on to the next control
    op::type(QStringLiteral("queijo p"));
    QVERIFY(catalogo()->grade()->model()->rowCount() > 1);
    op::key(Qt::Key_Return);
    QCOMPARE(pedidos.count(), 0);
    QVERIFY(op::focused() != pesquisa);
    // Down from the search box: the grid's first row; Esc: back to the box
    op::click(pesquisa);
    op::key(Qt::Key_Down);
    QCOMPARE(op::focused(), catalogo()->grade());
    QCOMPARE(catalogo()->grade()->currentIndex().row(), 0);
    op::key(Qt::Key_Escape);
    QCOMPARE(op::focused(), pesquisa);
    // one row: Enter asks for it, as a double click on it would
    op::click(pesquisa);
    op::key(Qt::Key_End);
    op::type(QStringLiteral("rato serra"));
    QCOMPARE(pesquisa->text(), QStringLiteral("QUEIJO PRATO SERRA"));
    QCOMPARE(catalogo()->grade()->model()->rowCount(), 1);
    op::key(Qt::Key_Return);
    QCOMPARE(pedidos.count(), 1);
    QCOMPARE(pedidos.first().first().value<CatalogoProdutos::Origem>(), CatalogoProdutos::Origem::DuploClique);
    QCOMPARE(dados()->fieldByName(QStringLiteral("CODIGO_PRODUTO")).asInteger(), 10024);

    // Esc on the grid goes back to the search box; Enter on the grid asks at once
    op::activate(f.janela); // the item dialog had the focus
    QVERIFY(op::clickCell(catalogo()->grade(), QStringLiteral("CODIGO_PRODUTO"), 10024, QStringLiteral("DESCRICAO")));
    QCOMPARE(op::focused(), catalogo()->grade());
    op::key(Qt::Key_Escape);
    QCOMPARE(op::focused(), pesquisa);
    QVERIFY(op::clickCell(catalogo()->grade(), QStringLiteral("CODIGO_PRODUTO"), 10024, QStringLiteral("DESCRICAO")));
    op::key(Qt::Key_Return);
    QCOMPARE(pedidos.count(), 2);
    QCOMPARE(pedidos.last().first().value<CatalogoProdutos::Origem>(), CatalogoProdutos::Origem::Enter);

    // in the editor of a cut column: Enter writes the cell and asks for the
    // product, Esc goes back to the search box
    GridView *grade = catalogo()->grade();
    platform::ui::GridColumn *corte = grade->column(QStringLiteral("QTDE_CORTE_PESO"));
    grade->setBandVisible(corte->band(), true);
    catalogo()->EdtPesquisa()->setText(QString());
    const int linha = linhaDoProduto(64);
    grade->setFocus();
    grade->setCurrentCell(linha, corte);
    QVERIFY(grade->editCurrentCell());
    auto *editor = qobject_cast<QLineEdit *>(grade->cellEditor());
    QVERIFY(editor);
    editor->setText(QStringLiteral("7,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(pedidos.count(), 3);
    QCOMPARE(pedidos.last().first().value<CatalogoProdutos::Origem>(), CatalogoProdutos::Origem::Enter);
    QCOMPARE(dados()->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asInteger(), 64);
    QCOMPARE(dados()->fieldByName(QStringLiteral("QTDE_CORTE_PESO")).asFloat(), 7.5);
    QVERIFY(!grade->cellEditor());
    f.janela->activateWindow(); // the item dialog had the focus
    QVERIFY(QTest::qWaitForWindowActive(f.janela));
    grade->setFocus();
    QTRY_VERIFY(grade->hasFocus());
    QVERIFY(grade->editCurrentCell());
    QTest::keyClick(grade->cellEditor(), Qt::Key_Escape);
    QTRY_VERIFY(catalogo()->EdtPesquisa()->hasFocus());
    QCOMPARE(pedidos.count(), 3);
}

void TestCatalogue::coloursTellStockPromotionAndTheOrder()
{
    f.abre();
    marca({QStringLiteral("ckbTodosProdutos")});
    GridView *grade = catalogo()->grade();
    const int descricao = grade->column(QStringLiteral("DESCRICAO"))->modelColumn();
    const int volumes = grade->column(QStringLiteral("UNIDADE_MEDIDA_PEDIDO"))->modelColumn();
    auto cor = [&](int produto, int coluna) {
        grade->setCurrentIndex(grade->model()->index(grade->model()->rowCount() - 1, 0)); // away from the row
        return grade->cellStyle(grade->model()->index(linhaDoProduto(produto), coluna)).textColor;
    };
    QCOMPARE(cor(2, descricao), QColor(Qt::black));       // in stock
    QCOMPARE(cor(1, descricao), QColor(Qt::red));         // no stock
    QCOMPARE(cor(25, descricao), QColor(0, 128, 0));      // in promotion
    QCOMPARE(cor(25, volumes), QColor(192, 192, 192));    // the "Pedido" band hides its text until ordered

    // promotion without stock: red; then in the current order: blue
    ClientDataSet *c = dados();
    QVERIFY(c->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 25));
    c->edit();
    c->fieldByName(QStringLiteral("PESO_DISPONIVEL_PRODUCAO")).setAsFloat(0);
    c->post();
    QCOMPARE(cor(25, descricao), QColor(Qt::red));
    QVERIFY(c->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 25)); // the grid moved the cursor away
    c->edit();
    c->fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(3);
    c->post();
    QCOMPARE(cor(25, descricao), QColor(Qt::blue));
    QCOMPARE(cor(25, volumes), QColor(Qt::yellow));

    // the selected row: white on dark blue, the "Pedido" band of a product
    // not in the order without text
    const QColor azul(10, 36, 106);
    auto selecionada = [&](int produto, int coluna) {
        grade->setCurrentIndex(grade->model()->index(linhaDoProduto(produto), 0));
        return grade->cellStyle(grade->model()->index(linhaDoProduto(produto), coluna));
    };
    for (int produto : {2, 25}) {
        QCOMPARE(selecionada(produto, descricao).textColor, QColor(Qt::white));
        QCOMPARE(selecionada(produto, descricao).background, azul);
        QCOMPARE(selecionada(produto, volumes).background, azul);
    }
    QCOMPARE(selecionada(2, volumes).textColor, azul);
    QCOMPARE(selecionada(25, volumes).textColor, QColor(Qt::white));
}

void TestCatalogue::volumeBandsFollowTheTableAndTheDesiredQuantity()
{
    f.abre();
    GridView *grade = catalogo()->grade();
    // table 14 sells by volume (bands up to 10, 30 and 60 units, then 61 or
    // more: the fifth bound has no band after it) and negotiates the
    // quantity of the whole mix
    auto *tabela = f.componente<platform::ui::LookupComboBox>("DBLookupTabelaPreco");
    QCOMPARE(tabela->keyValue().toDouble(), 14.0);
    QVERIFY(f.janela->cabecalho()->vExibirQtdeNegociadaMixProduto);
    QVERIFY(!grade->column(QStringLiteral("PRECO"))->isVisible());
    QStringList titulos;
    for (int faixa = 1; faixa <= 6; ++faixa) {
        platform::ui::GridColumn *c = grade->column(QStringLiteral("PRECO_FAIXA%1").arg(faixa));
        if (c->isVisible())
            titulos << c->caption();
    }
    QCOMPARE(titulos, (QStringList{QStringLiteral("Até 10 Un."), QStringLiteral("Até 30 Un."), QStringLiteral("Até 60 Un."),
                                   QStringLiteral("61 Un. ou mais")}));
    QVERIFY(catalogo()->EdtQtdePretendida()->isVisible());

    // the desired quantity picks the band: equal to a bound stays in it
    for (const auto &[quantidade, faixa] : {std::pair{10.0, 1}, std::pair{11.0, 2}, std::pair{61.0, 4}, std::pair{500.0, 4}}) {
        catalogo()->EdtQtdePretendida()->setValue(quantidade);
        emit catalogo()->quantidadePretendidaAlterada();
        QCOMPARE(catalogo()->faixaDestacada(), faixa);
    }
    QCOMPARE(f.janela->DMTelemarketing()->dataSet(QStringLiteral("CDS_Pedido"))->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asFloat(),
             500.0);

    // no desired quantity: a double click is refused with the box
    catalogo()->EdtQtdePretendida()->setValue(0);
    QVERIFY(!catalogo()->validaQuantidadePretendida());
    QCOMPARE(f.mensagens.last(), QStringLiteral("Atenção!\rNão foi informado a \"Quantidade Pretendida\"\r"));
}

void TestCatalogue::desiredQuantityTakesNumbersOnly_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mostrado"); // once the box is left
    QTest::addColumn<QString>("gravado");  // QUANTIDADE_PREVISTA of the order written; "" the box is not left
    QTest::newRow("letters") << "abc" << "0" << "0";
    QTest::newRow("letters and digits") << "4a0b" << "40" << "40";
    QTest::newRow("a separator: whole units") << "12,5" << "125" << "125";
    QTest::newRow("thousands: no separators") << "12500" << "12500" << "12500";
    // beyond QUANTIDADE_PREVISTA's ten whole digits: the box keeps the focus
    QTest::newRow("eleven digits") << "12345678901" << "12345678901" << "";
}

// "Quantidade Pretendida" typed by the operator under a table that
// negotiates the mix's quantity, the box left, then the header written.
void TestCatalogue::desiredQuantityTakesNumbersOnly()
{
    namespace op = testsupport::op;
    QFETCH(QString, digitado);
    QFETCH(QString, mostrado);
    QFETCH(QString, gravado);
    f.abre();
    op::activate(f.janela);
    TNumEdit *caixa = catalogo()->EdtQtdePretendida();
    op::click(caixa);
    QCOMPARE(op::focused(), caixa);
    op::type(digitado);
    op::click(f.componente<QWidget>("EdtPesquisa"));
    QTest::qWait(0);
    QCOMPARE(caixa->text(), mostrado);
    QCOMPARE(op::focused() == caixa, gravado.isEmpty());
    if (gravado.isEmpty())
        return;
    ClientDataSet *pedido = f.janela->DMTelemarketing()->dataSet(QStringLiteral("CDS_Pedido"));
    const double chave = pedido->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    f.janela->cabecalho()->gravaCabecalhoPedido();
    QCOMPARE(f.scalar(QStringLiteral("SELECT nvl(to_char(quantidade_prevista, 'FM9999999990.###'), '') FROM zenta_ven.pedido"
                                     " WHERE sequencial_pedido = %1")
                          .arg(chave))
                 .toString(),
             gravado);
}

void TestCatalogue::emptyBoundsReadAsEmptyTextsInTheCaptions_data()
{
    QTest::addColumn<QStringList>("limites"); // FAIXA1..FAIXA6 of every row of table 14
    QTest::addColumn<QStringList>("titulos"); // the captions of the band columns shown
    QTest::newRow("no bound at all") << QStringList{"NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}
                                     << QStringList{" Un. ou mais"};
    QTest::newRow("a second bound without a first")
        << QStringList{"NULL", "30", "NULL", "NULL", "NULL", "NULL"} << QStringList{"Até  Un.", " Un. ou mais"};
    QTest::newRow("a sixth bound after an empty fifth")
        << QStringList{"10", "20", "30", "40", "NULL", "60"}
        << QStringList{"Até 10 Un.", "Até 20 Un.", "Até 30 Un.", "31 Un. ou mais", " Un. ou mais"};
}

// A table sold by volume whose first row leaves bounds empty: each empty
// bound is an empty text in its caption, so the band still shows.
void TestCatalogue::emptyBoundsReadAsEmptyTextsInTheCaptions()
{
    QFETCH(QStringList, limites);
    QFETCH(QStringList, titulos);
    QStringList atribuicoes;
    for (int faixa = 1; faixa <= 6; ++faixa)
        atribuicoes << QStringLiteral("faixa%1 = %2").arg(faixa).arg(limites.at(faixa - 1));
    f.db->exec(QStringLiteral("UPDATE zenta_ven.item_preco SET %1 WHERE sequencial_tabela_preco = 14").arg(atribuicoes.join(u", ")));
    f.abre();
    GridView *grade = catalogo()->grade();
    QCOMPARE(f.componente<platform::ui::LookupComboBox>("DBLookupTabelaPreco")->keyValue().toDouble(), 14.0);
    QVERIFY(!grade->column(QStringLiteral("PRECO"))->isVisible());
    QStringList mostrados;
    for (int faixa = 1; faixa <= 6; ++faixa) {
        platform::ui::GridColumn *c = grade->column(QStringLiteral("PRECO_FAIXA%1").arg(faixa));
        if (c->isVisible())
            mostrados << c->caption();
    }
    QCOMPARE(mostrados, titulos);
}

void TestCatalogue::cutColumnsShowWhatTheCutsListShows_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("produto");
    QTest::addColumn<QString>("ajuste"); // of the item's cut
    QTest::addColumn<double>("unidades");
    QTest::addColumn<double>("quilos");
    // 5 units of 10.2431 kg, 2 reclaimed
    QTest::newRow("units, partly reclaimed") << 7326 << 64 << "quantidade_resgatada = 2" << 3.0 << 30.729;
    // 2.1 kg in pieces of 5.6181 kg, 1 kg reclaimed
    QTest::newRow("kilograms, partly reclaimed")
        << 903 << 94 << "quantidade_resgatada = 1, data_descarte = NULL, usuario_descarte = NULL" << 1.0 << 1.1;
    // 3 units, 1 reclaimed, of the product's net weight of 8.827 kg
    QTest::newRow("units without an average weight")
        << 902 << 75 << "quantidade_resgatada = 1, peso_medio_estoque = NULL" << 2.0 << 17.654;
}

// What is left of a cut reads the same in the catalogue's cut columns and in
// the cuts list: the cut less what was reclaimed of it.
void TestCatalogue::cutColumnsShowWhatTheCutsListShows()
{
    namespace op = testsupport::op;
    QFETCH(int, item);
    QFETCH(int, produto);
    QFETCH(QString, ajuste);
    QFETCH(double, unidades);
    QFETCH(double, quilos);
    f.db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET %1 WHERE sequencial_item_pedido = %2").arg(ajuste).arg(item));
    f.abre();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const auto numero = [&brasil](const QString &texto) {
        bool ok = false;
        const double v = brasil.toDouble(texto, &ok);
        if (!ok)
            qWarning("not a number: %s", qPrintable(texto));
        return v;
    };
    // the opening boxes show the products with cuts
    GridView *grade = catalogo()->grade();
    QVERIFY(grade->column(QStringLiteral("QTDE_CORTE_PESO"))->isVisible());
    const QString catalogoQuilos = op::cellText(grade, QStringLiteral("SEQUENCIAL_PRODUTO"), produto, QStringLiteral("QTDE_CORTE_PESO"));
    const QString catalogoUnidades = op::cellText(grade, QStringLiteral("SEQUENCIAL_PRODUTO"), produto, QStringLiteral("QTDE_CORTE_CAIXA"));

    QString listaQuilos, listaUnidades;
    platform::ui::setModalObserver([&](QWidget *janela) {
        if (auto *lista = janela->findChild<GridView *>(QStringLiteral("cxGridPendentesDBBandedTableView1"))) {
            listaQuilos = op::cellText(lista, QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item, QStringLiteral("PESO_CORTE"));
            listaUnidades = op::cellText(lista, QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item, QStringLiteral("QTDE_CORTE"));
        }
        janela->close();
    });
    op::activate(f.janela);
    op::click(f.componente<QWidget>("B_Cortes"));
    QTRY_VERIFY(!listaQuilos.isNull());
    platform::ui::setModalObserver({});
    qInfo("catalogue %s kg, %s un.; cuts list %s kg, %s un.", qPrintable(catalogoQuilos), qPrintable(catalogoUnidades),
          qPrintable(listaQuilos), qPrintable(listaUnidades));
    QCOMPARE(numero(listaQuilos), quilos);
    QCOMPARE(numero(listaUnidades), unidades);
    QCOMPARE(numero(catalogoQuilos), quilos);
    QCOMPARE(numero(catalogoUnidades), unidades);
}

void TestCatalogue::productListIsWrittenWhenTheLookupNeedsIt()
{
    f.abre();
    auto linhas = [] {
        platform::data::Query q;
        q.setSql(QStringLiteral("SELECT COUNT(*) N FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 12"));
        q.open();
        return q.fieldByName(QStringLiteral("N")).asInteger();
    };
    // loading the catalogue writes no key; the product lookup's first use
    // writes every key of the catalogue, filtered or not, once
    QCOMPARE(linhas(), 0);
    QCOMPARE(dados()->recordCount(), 6);
    catalogo()->garanteListaProdutos();
    QCOMPARE(linhas(), 292);
    QCOMPARE(dados()->recordCount(), 6);
}

// The three products of the customer's last purchases; the operator picks
// one by a click or the arrow keys, then asks for it with "  &Incluir
// Produto" (or Alt+I) or lists its sales with "&Últimas Compras": the item
// dialog or the list is about that product, not the one the catalogue's
// cursor stood on before.
void TestCatalogue::actionsTakeTheRowTheOperatorSelected_data()
{
    QTest::addColumn<int>("clicado");
    QTest::addColumn<int>("descidas"); // Down presses after the click
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("esperado");
    QTest::newRow("click, Incluir Produto") << 231 << 0 << "btnIncluirProduto" << 231;
    QTest::newRow("click and Down, Alt+I") << 223 << 1 << "Alt+I" << 231;
    QTest::newRow("click, Últimas Compras") << 239 << 0 << "btnUltimasCompras" << 239;
}

void TestCatalogue::actionsTakeTheRowTheOperatorSelected()
{
    namespace op = testsupport::op;
    QFETCH(int, clicado);
    QFETCH(int, descidas);
    QFETCH(QString, acao);
    QFETCH(int, esperado);
    f.abre();
    marca({QStringLiteral("ckbFiltroUltimaCompra")});
    QCOMPARE(dados()->recordCount(), 3);
    const auto codigo = [this](int produto) {
        return f.scalar(QStringLiteral("SELECT codigo_produto FROM zenta_ven.produto WHERE sequencial_produto = %1").arg(produto))
            .toInt();
    };
    // the catalogue's cursor on a product the operator will not pick
    const int outro = clicado == 223 ? 239 : 223;
    QVERIFY(dados()->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), outro));

    QString mostrado;
    QSet<int> listados;
    platform::ui::setModalObserver([&](QWidget *janela) {
        if (auto *item = janela->findChild<QLineEdit *>(QStringLiteral("edtCodigoProduto")))
            mostrado = item->text();
        if (auto *lista = janela->findChild<GridView *>(QStringLiteral("cxgdUltimasComprasDBBandedTableView1"))) {
            for (int linha = 0; linha < lista->model()->rowCount(); ++linha)
                listados << lista->value(linha, QStringLiteral("CODIGO_PRODUTO")).toInt();
        }
        janela->close();
    });
    op::activate(f.janela);
    QVERIFY(op::clickCell(catalogo()->grade(), QStringLiteral("SEQUENCIAL_PRODUTO"), clicado, QStringLiteral("DESCRICAO")));
    for (int i = 0; i < descidas; ++i)
        op::key(Qt::Key_Down);
    if (acao.startsWith(u"btn"))
        op::click(f.componente<QWidget>(acao.toLatin1().constData()));
    else
        op::keys(QKeySequence(acao));
    QTRY_VERIFY(mostrado.size() + listados.size() > 0); // a mnemonic clicks its button a moment later
    platform::ui::setModalObserver({});
    if (acao == u"btnUltimasCompras") {
        QVERIFY(!listados.isEmpty());
        QCOMPARE(listados, QSet<int>{codigo(esperado)});
    } else {
        QCOMPARE(mostrado, QString::number(codigo(esperado)));
    }
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogoprodutos.moc"
