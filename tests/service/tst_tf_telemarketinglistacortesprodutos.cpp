// The product cuts list of the customer: what it lists (the remaining cut,
// kilograms and units, nothing discarded or reclaimed), the selection
// buttons on the rows shown, the discard stamped with the server's date and
// the database user, and the reclaim into the catalogue and in-list 91.

#include "PedidosTestSupport.h"

#include "connection/U_ZENTA7.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"
#include "service/TF_TelemarketingListaCortesProdutos.h"

#include <QAbstractButton>
#include <QSqlQuery>

using namespace platform::data;
using platform::ui::GridView;

namespace {

// The catalogue of the call: products 1 (units) and 2 (kilograms) at the
// order's condition 7, and product 1 at the unit price (condition 0).
const QString kCatalogo = QStringLiteral(
    "SELECT 1 SEQUENCIAL_PRODUTO, 0 SEQUENCIAL_CONDICAO, 'UN' UNIDADE_MEDIDA_PEDIDO, 0.000 QUANTIDADE,"
    "       9.0000 VALOR_UNITARIO, 0.00 VALOR_TOTAL FROM DUAL"
    " UNION ALL SELECT 1, 7, 'UN', 0.000, 0.0000, 0.00 FROM DUAL"
    " UNION ALL SELECT 2, 7, 'KG', 1.500, 30.0000, 45.00 FROM DUAL");

} // namespace

// Each test starts from the same set of cuts, written by init() straight into the order items, and
// opens the window on it with abre(). The tests then click the window's real controls and check
// three places: the window's datasets, the catalogue passed to it, and the database. The window
// puts products into the order through a callback, which here only counts its calls and can be
// told to refuse.
class TestListaCortesProdutos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around every test function and every row of its data
    // table, so no test sees what another one changed.
    void init();
    void cleanup();

    void listsTheRemainingCuts();
    void emptyListDisablesTheActions();
    void selectionButtonsActOnTheRowsShown();
    void discard_data();
    void discard();
    void reclaimAddsToTheCatalogueAndHidesTheCut();
    void reclaimUndoneWhenTheOrderRefusesTheProducts();
    void reclaimRefusedWithoutStockOrCatalogueRow_data();
    void reclaimRefusedWithoutStockOrCatalogueRow();

private:
    // The default 10 is the customer whose cuts the tests expect; order 3 is given customer 11 to
    // prove that the list keeps customers apart.
    void abre(double cliente = 10);
    void marca(int item);
    QList<int> itensPendentes() const;
    QList<int> recuperados() const;
    QVariant valor(int item, const char *campo) const;
    // qFatal ends the whole run when no button has the name, so callers use the result without
    // checking for null.
    QAbstractButton *botao(const char *nome) const
    {
        auto *b = janela->findChild<QAbstractButton *>(QLatin1String(nome));
        if (!b)
            qFatal("botão %s não encontrado", nome);
        return b;
    }

    customertest::Fixture f;
    std::unique_ptr<QObject> dono;
    DeclaredDataSet catalogo;
    // Calls of the insertion callback. It is raised before the refusal is thrown, so a refused
    // reclaim also counts as 1.
    int insercoes = 0;
    bool recusaInsercao = false;
    // Holds a pointer to the catalogue's dataset and the callback that captures this object. Being
    // declared last, it is also the first member destroyed.
    std::unique_ptr<TF_TelemarketingListaCortesProdutos> janela;
};

void TestListaCortesProdutos::init()
{
    f.start();
    pedidostest::base(f);
    // Product 4 has a stock of 10 but no row in kCatalogo, so a refusal to reclaim it can only
    // come from the catalogue. Its code 40 also puts it ahead of product 1, whose code is 100.
    f.db->exec(QStringLiteral(
        "INSERT INTO zenta_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,"
        "       codigo_unidade_medida, tipo_unidade_expedicao, peso_liquido) VALUES (4, 40, 'Guaraná', 1, 40, 'UN', 'U', 1);"
        "INSERT INTO zenta_mat.saldo_estoque (codigo_empresa, codigo_almoxarifado, codigo_material, quantidade, peso)"
        "     VALUES (1, 1, 40, 10, 10);"
        "INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, razao_social,"
        "       sequencial_situacao_cliente) VALUES (11, 1001, 'J', '99888777000100', 'Outro Ltda', 1);"));
    // The orders come before the items that point at them. Orders 1 and 2 differ in date, which
    // together with the cut days lets the list's order be checked.
    pedidostest::pedido(f, 1, QStringLiteral("F"), QDate(2026, 11, 1));
    pedidostest::pedido(f, 2, QStringLiteral("F"), QDate(2026, 11, 20));
    pedidostest::pedido(f, 3, QStringLiteral("F"), QDate(2026, 11, 20), {}, 11);
    // (item, order, product, unit type, cut, reclaimed, average stock weight, cut day)
    struct Corte
    {
        int item, pedido, produto;
        const char *tipo;
        double corte, resgatado;
        // Text, not a number, because it goes unquoted into the UPDATE: "NULL" becomes an SQL null
        // and "0" a stored zero. Items 11 and 12 cover both forms, and both must fall back to the
        // product's own weight.
        const char *pesoMedio;
        int dia;
    };
    // What is still open is corte less resgatado: item 16 keeps 6 - 2 = 4, while item 15 comes to
    // 5 - 5 = 0 and must not be listed. Tests name these item numbers directly, so a changed row
    // here changes the expected lists below.
    const Corte cortes[] = {
        {11, 1, 1, "U", 4, 0, "NULL", 2},     // 4 units of 2 kg
        {12, 1, 2, "P", 12.5, 0, "0", 2},     // 12.5 kg: no average weight, the product's 1.25 kg
        {13, 1, 3, "U", 3, 0, "NULL", 2},     // no stock
        {14, 1, 3, "P", 2, 0, "NULL", 2},     // no weight at all to divide by
        {15, 1, 1, "U", 5, 5, "NULL", 2},     // reclaimed already
        {16, 2, 1, "U", 6, 2, "2.5", 21},     // 4 units left, of 2.5 kg
        {17, 2, 1, "U", 1, 0, "NULL", 21},    // discarded below
        {18, 3, 1, "U", 7, 0, "NULL", 21},    // another customer's
        {19, 2, 4, "U", 2, 0, "NULL", 21},    // in stock, not in the catalogue
    };
    for (const Corte &c : cortes) {
        // The last argument gives each item its own price: item 11 gets 5 + 11 % 10 = 6, the value
        // that the reclaim test later finds in the catalogue row that had no price.
        pedidostest::item(f, c.item, c.pedido, c.produto, QString::fromLatin1(c.tipo), 20, 5 + c.item % 10);
        // QString::arg fills the lowest number left, so the first arg goes to %1 at the end of the
        // statement and the others follow in number order, not in the order of the text.
        f.db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET quantidade_corte = %2, quantidade_resgatada = %3,"
                                  " peso_medio_estoque = %4, data_corte = '2026-11-%5 08:00', usuario_corte = 'EXPEDICAO',"
                                  " justificativa_corte = 'Falta' WHERE sequencial_item_pedido = %1")
                       .arg(c.item)
                       .arg(c.corte)
                       .arg(c.resgatado)
                       .arg(QLatin1String(c.pesoMedio))
                       .arg(c.dia));
    }
    // Item 17 is discarded from the start, so every count or list of discarded items in these
    // tests begins with it.
    f.db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET data_descarte = '2026-11-25 09:30',"
                              " usuario_descarte = 'SUPERVISOR' WHERE sequencial_item_pedido = 17"));

    dono = std::make_unique<QObject>();
    // The catalogue must be writable, since a reclaim changes quantity, price and total in its
    // rows. It is declared anew for each test, so those changes do not carry over.
    catalogo = declare(dono.get(), {.name = QStringLiteral("ConsultaPrecos"), .sql = kCatalogo, .readOnly = false});
    catalogo.dataSet->open();
    // Qt Test runs all the functions on one object, so these members would otherwise keep the
    // values of the previous test.
    insercoes = 0;
    recusaInsercao = false;
}

void TestListaCortesProdutos::cleanup()
{
    // The window goes first because it uses the catalogue, then the catalogue's owner, and the
    // database last, when nothing here works on it any more.
    janela.reset();
    dono.reset();
    f.stop();
}

// Opens the window for the customer and waits until it is on screen, since the tests click on it.
// A second call replaces the first window, which is how a later opening in the same call is
// tested.
void TestListaCortesProdutos::abre(double cliente)
{
    TF_TelemarketingListaCortesProdutos::Pedido pedido;
    pedido.catalogo = catalogo.dataSet;
    pedido.sequencialCondicao = 7;
    // Plays the part of the order: it returns normally when the products are accepted and throws
    // when recusaInsercao is set. The flag is read at call time, so a test may set it after the
    // window is open.
    pedido.insereProdutos = [this] {
        ++insercoes;
        if (recusaInsercao)
            throw DatabaseError(QStringLiteral("Produto não incluído no pedido"));
    };
    janela = std::make_unique<TF_TelemarketingListaCortesProdutos>(cliente, pedido);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
}

// Ticks a pending cut with a click on its check box.
void TestListaCortesProdutos::marca(int item)
{
    auto *g = janela->findChild<GridView *>(QStringLiteral("cxGridPendentesDBBandedTableView1"));
    QVERIFY2(pedidostest::clicaCaixa(g, QStringLiteral("FLAG"), QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item),
             qPrintable(QStringLiteral("item %1 não listado").arg(item)));
    // Proves that the click arrived in the dataset and not just in the grid's drawing. The boxes
    // start unticked, so one click must give 1.
    QCOMPARE(valor(item, "FLAG").toInt(), 1);
}

QList<int> TestListaCortesProdutos::itensPendentes() const
{
    // Goes through the dataset by row number, in the list's own order, and leaves the current row
    // alone. A filter set on the grid does not shorten the result, which the selection test relies
    // on.
    QList<int> itens;
    ClientDataSet *ds = janela->CDS_Pendentes();
    const int coluna = ds->fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).index();
    for (int r = 0; r < ds->recordCount(); ++r)
        itens << ds->value(r, coluna).toInt();
    return itens;
}

QList<int> TestListaCortesProdutos::recuperados() const
{
    // The keys held in in-list 91, sorted so that the order of insertion does not matter. With
    // nothing reclaimed the result is an empty list.
    Query q;
    q.setSql(QStringLiteral("SELECT NUMERO FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 91 ORDER BY NUMERO"));
    q.open();
    QList<int> itens;
    for (; !q.eof(); q.next())
        itens << q.field(0)->asInteger();
    return itens;
}

// Returned as a QVariant so that a test can tell a null from a zero, as it must for the units of
// item 14.
QVariant TestListaCortesProdutos::valor(int item, const char *campo) const
{
    return janela->CDS_Pendentes()->lookup(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item, QLatin1String(campo));
}

void TestListaCortesProdutos::listsTheRemainingCuts()
{
    abre();
    // by product code, then cut date; nothing reclaimed, discarded or of another customer
    QCOMPARE(itensPendentes(), (QList<int>{19, 11, 16, 12, 13, 14}));
    // Only item 17 is here; item 15, reclaimed in full, appears in neither list.
    QCOMPARE(janela->CDS_Descartados()->recordCount(), 1);
    QCOMPARE(janela->CDS_Descartados()->fieldByName(QStringLiteral("USUARIO_DESCARTE")).asString(),
             QStringLiteral("SUPERVISOR"));

    // units: the cut and its weight by the product's net weight
    QCOMPARE(valor(11, "QTDE_CORTE").toDouble(), 4.0);
    // 4 units at 2 kg each.
    QCOMPARE(valor(11, "PESO_CORTE").toDouble(), 8.0);
    QCOMPARE(valor(11, "CODIGO_UNIDADE_MEDIDO").toString(), QStringLiteral("UN"));
    // what is left of a partly reclaimed cut, by the item's own average weight
    QCOMPARE(valor(16, "QTDE_CORTE").toDouble(), 4.0);
    // 4 units at 2.5 kg. The product's 2 kg would give 8, so this value shows that the item's own
    // average comes first.
    QCOMPARE(valor(16, "PESO_CORTE").toDouble(), 10.0);
    // kilograms: the pieces rounded up
    QCOMPARE(valor(12, "PESO_CORTE").toDouble(), 12.5);
    // 12.5 kg at 1.25 kg a piece. The item's stored average is 0, so dividing by it is not
    // possible and the product's weight is used.
    QCOMPARE(valor(12, "QTDE_CORTE").toDouble(), 10.0);
    QCOMPARE(valor(12, "CODIGO_UNIDADE_MEDIDO").toString(), QStringLiteral("KG"));
    QCOMPARE(valor(12, "DISPONIVEL_PESO").toDouble(), 100.0);
    // no weight to divide by: no units, and the list still opens
    QVERIFY(valor(14, "QTDE_CORTE").isNull());
    QCOMPARE(valor(14, "DISPONIVEL_CAIXA").toDouble(), 0.0);

    QVERIFY(botao("btnRecuperar")->isEnabled());
    QVERIFY(botao("btnSelecionarTodos")->isEnabled());
    QCOMPARE(janela->windowTitle(), QStringLiteral("Lista de Cortes de Produtos"));
}

void TestListaCortesProdutos::emptyListDisablesTheActions()
{
    // Customer 99 has no cuts, so every button that works on the selection must be off, with the
    // list itself open and empty.
    abre(99);
    QCOMPARE(itensPendentes(), QList<int>());
    for (const char *nome : {"btnRecuperar", "btnDescartar", "btnSelecionarTodos", "btnDesmarcarTodos",
                             "btnInverterSelecao"})
        QVERIFY2(!botao(nome)->isEnabled(), nome);
}

void TestListaCortesProdutos::selectionButtonsActOnTheRowsShown()
{
    abre();
    auto *g = janela->findChild<GridView *>(QStringLiteral("cxGridPendentesDBBandedTableView1"));
    // Reads the ticks from the dataset, not from the visible rows, so a tick changed behind the
    // filter would show up here.
    const auto marcados = [this] {
        QList<int> itens;
        for (int item : itensPendentes()) {
            if (valor(item, "FLAG").toInt() == 1)
                itens << item;
        }
        return itens;
    };
    // Code 100 is product 1, whose listed cuts are items 11 and 16. The criterion is added to the
    // grid's filter, which is cleared between the two uses.
    const auto soProduto100 = [g] {
        g->filter()->addCriterion(QStringLiteral("CODIGO_PRODUTO"), platform::ui::FilterOperator::Equal, 100);
    };

    soProduto100();
    QTest::mouseClick(botao("btnSelecionarTodos"), Qt::LeftButton);
    QCOMPARE(marcados(), (QList<int>{11, 16}));

    g->filter()->clear();
    // With all rows shown again, the inversion clears 11 and 16 and ticks the other four.
    QTest::mouseClick(botao("btnInverterSelecao"), Qt::LeftButton);
    QCOMPARE(marcados(), (QList<int>{19, 12, 13, 14}));

    soProduto100();
    // Only 11 and 16 are shown, so only they are flipped, from off to on; the four hidden ones
    // keep their ticks and all six are now marked.
    QTest::mouseClick(botao("btnInverterSelecao"), Qt::LeftButton);
    QCOMPARE(marcados(), (QList<int>{19, 11, 16, 12, 13, 14}));
    QTest::mouseClick(botao("btnDesmarcarTodos"), Qt::LeftButton);
    QCOMPARE(marcados(), (QList<int>{19, 12, 13, 14}));
    // nothing of it reaches the database
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.item_pedido WHERE data_descarte IS NOT NULL")).toInt(),
             1);
}

// The last column lists the items expected in the database as discarded, and so has 17 in every
// row. The first row answers Yes on purpose: with nothing ticked the question is not asked, and
// the answer must have no effect.
void TestListaCortesProdutos::discard_data()
{
    QTest::addColumn<QList<int>>("marcados");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QList<int>>("descartados");

    const QString pergunta = QStringLiteral("Os itens selecionados serão descartados e não aparecerão mais como corte a "
                                            "ser resgatado. Confirma Operação?");
    QTest::newRow("nada marcado") << QList<int>{} << int(QMessageBox::Yes)
                                  << QStringList{QStringLiteral("Não há itens selecionados para realizar o descarte!")}
                                  << QList<int>{17};
    QTest::newRow("não confirmado") << QList<int>{11, 12} << int(QMessageBox::No) << QStringList{pergunta}
                                    << QList<int>{17};
    QTest::newRow("confirmado") << QList<int>{11, 12} << int(QMessageBox::Yes) << QStringList{pergunta}
                                << QList<int>{11, 12, 17};
}

void TestListaCortesProdutos::discard()
{
    QFETCH(QList<int>, marcados);
    QFETCH(int, resposta);
    QFETCH(QStringList, mensagens);
    QFETCH(QList<int>, descartados);

    abre();
    for (int item : marcados)
        marca(item);
    // The answer has to be in place before the click, because the question is asked and answered
    // while the click is handled. Messages are cleared after the ticking, so only those of the
    // discard are compared.
    f.answer = QMessageBox::StandardButton(resposta);
    f.messages.clear();
    QTest::mouseClick(botao("btnDescartar"), Qt::LeftButton);
    QCOMPARE(f.messages, mensagens);

    QList<int> naBase;
    const QString sql = QStringLiteral("SELECT sequencial_item_pedido FROM zenta_ven.item_pedido"
                                       " WHERE data_descarte IS NOT NULL ORDER BY 1");
    QSqlQuery q(f.db->admin());
    QVERIFY(q.exec(sql));
    while (q.next())
        naBase << q.value(0).toInt();
    QCOMPARE(naBase, descartados);
    QCOMPARE(janela->CDS_Descartados()->recordCount(), descartados.size());
    // A ticked cut must be in exactly one of the two lists: after No, 11 and 12 are still pending;
    // after Yes, both are gone.
    for (int item : marcados)
        QCOMPARE(itensPendentes().contains(item), !descartados.contains(item));
    if (descartados.contains(11)) {
        // stamped with the server's date and time and the database user
        QCOMPARE(f.scalar(QStringLiteral("SELECT usuario_descarte FROM zenta_ven.item_pedido"
                                         " WHERE sequencial_item_pedido = 11")).toString(),
                 RetornaUsuarioBanco());
        const QDateTime quando = f.scalar(QStringLiteral("SELECT data_descarte::timestamp FROM zenta_ven.item_pedido"
                                                         " WHERE sequencial_item_pedido = 12")).toDateTime();
        // Both times come from the server, so the clock of the test machine does not matter. The
        // 60 seconds cover the time between the discard and this reading.
        QVERIFY(qAbs(quando.secsTo(RetornaDataServidor())) < 60);
        // The window's own list of discarded cuts shows the new stamp without being opened again.
        QCOMPARE(janela->CDS_Descartados()->lookup(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), 11,
                                                   QStringLiteral("USUARIO_DESCARTE")).toString(),
                 RetornaUsuarioBanco());
    }
}

void TestListaCortesProdutos::reclaimAddsToTheCatalogueAndHidesTheCut()
{
    abre();
    // Item 13 has no stock. Ticked along with two that have, it is passed over without a message
    // and must still be pending afterwards.
    for (int item : {11, 12, 13})
        marca(item);
    f.messages.clear();
    QTest::mouseClick(botao("btnRecuperar"), Qt::LeftButton);
    QCOMPARE(f.messages, QStringList());

    // the cuts with stock went into the catalogue's rows of the order's condition
    ClientDataSet *cat = catalogo.dataSet;
    const auto linha = [cat](int produto, int condicao, const char *campo) {
        return cat->lookup(QStringLiteral("SEQUENCIAL_PRODUTO;SEQUENCIAL_CONDICAO"), QVariantList{produto, condicao},
                           QLatin1String(campo))
            .toDouble();
    };
    QCOMPARE(linha(1, 7, "QUANTIDADE"), 4.0);      // units, ordered in units
    QCOMPARE(linha(1, 7, "VALOR_UNITARIO"), 6.0);  // none: the cut's
    // 4 units at 6.00, the total worked out again from the new quantity and price.
    QCOMPARE(linha(1, 7, "VALOR_TOTAL"), 24.0);
    QCOMPARE(linha(1, 0, "QUANTIDADE"), 0.0);      // the unit-price row is not the order's
    QCOMPARE(linha(2, 7, "QUANTIDADE"), 14.0);     // 1.5 kg + 12.5 kg, ordered in kilograms
    QCOMPARE(linha(2, 7, "VALOR_UNITARIO"), 30.0); // its own price kept
    // 14 kg at 30.00. The whole quantity is priced again, including the 1.5 kg that was there
    // before.
    QCOMPARE(linha(2, 7, "VALOR_TOTAL"), 420.0);
    // One call for the whole reclaim, although two cuts went in.
    QCOMPARE(insercoes, 1);

    // reclaimed: in the in-list, out of the list (13 had no stock), window closed
    QCOMPARE(recuperados(), (QList<int>{11, 12}));
    QCOMPARE(janela->recuperados(), (QList<double>{11, 12}));
    QVERIFY(!janela->isVisible());
    QCOMPARE(janela->result(), int(TCF_Global_Form7::mrOk));

    // and for the rest of the call
    abre();
    // A new window reads the cuts again and leaves out 11 and 12, so the exclusion does not depend
    // on the window that reclaimed them. Item 13 stays.
    QCOMPARE(itensPendentes(), (QList<int>{19, 16, 13, 14}));
}

void TestListaCortesProdutos::reclaimUndoneWhenTheOrderRefusesTheProducts()
{
    abre();
    marca(11);
    marca(12);
    // Set only now, so the window opens and the cuts are ticked as usual and the failure falls in
    // the insertion itself.
    recusaInsercao = true;
    f.messages.clear();
    QTest::mouseClick(botao("btnRecuperar"), Qt::LeftButton);
    QCOMPARE(f.messages, QStringList{QStringLiteral("Produto não incluído no pedido")});
    // The callback did run, so the catalogue had to be put back after a failure that came late in
    // the reclaim, not before it began.
    QCOMPARE(insercoes, 1);
    // nothing reclaimed: the catalogue as it was, the cuts still pending
    ClientDataSet *cat = catalogo.dataSet;
    QCOMPARE(cat->lookup(QStringLiteral("SEQUENCIAL_PRODUTO;SEQUENCIAL_CONDICAO"), QVariantList{1, 7},
                         QStringLiteral("QUANTIDADE")).toDouble(), 0.0);
    QCOMPARE(cat->lookup(QStringLiteral("SEQUENCIAL_PRODUTO;SEQUENCIAL_CONDICAO"), QVariantList{1, 7},
                         QStringLiteral("VALOR_UNITARIO")).toDouble(), 0.0);
    // The original 1.5 kg at 30.00; with the cut added it would be 420.
    QCOMPARE(cat->lookup(QStringLiteral("SEQUENCIAL_PRODUTO;SEQUENCIAL_CONDICAO"), QVariantList{2, 7},
                         QStringLiteral("VALOR_TOTAL")).toDouble(), 45.0);
    QCOMPARE(recuperados(), QList<int>());
    QVERIFY(janela->isVisible());
    QCOMPARE(itensPendentes(), (QList<int>{19, 11, 16, 12, 13, 14}));
}

// Three ways to end up with nothing to reclaim: no tick, ticked cuts without stock, and a cut in
// stock whose product has no catalogue row. All three give the same message.
void TestListaCortesProdutos::reclaimRefusedWithoutStockOrCatalogueRow_data()
{
    QTest::addColumn<QList<int>>("marcados");
    QTest::newRow("nada marcado") << QList<int>{};
    QTest::newRow("sem estoque") << QList<int>{13, 14};
    QTest::newRow("fora do catálogo") << QList<int>{19};
}

void TestListaCortesProdutos::reclaimRefusedWithoutStockOrCatalogueRow()
{
    QFETCH(QList<int>, marcados);
    abre();
    for (int item : marcados)
        marca(item);
    f.messages.clear();
    QTest::mouseClick(botao("btnRecuperar"), Qt::LeftButton);
    QCOMPARE(f.messages, QStringList{QStringLiteral("Não há itens selecionados ou estoque insuficiente para recuperar!")});
    QCOMPARE(recuperados(), QList<int>());
    // The order is not touched when no ticked cut qualifies.
    QCOMPARE(insercoes, 0);
    QVERIFY(janela->isVisible());
    QCOMPARE(itensPendentes(), (QList<int>{19, 11, 16, 12, 13, 14}));
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestListaCortesProdutos)
#include "tst_tf_telemarketinglistacortesprodutos.moc"
