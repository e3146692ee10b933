// The order of a network customer distributed over the network's stores, on
// the demo company (customer 10054 of the "Super Bom" network, its credit
// taken from the head office): the check box and the tab, the stores chosen
// in the store selection window becoming the grid's columns, the quantities
// typed per store checked against the item's quantity in the cell and on
// post, an item reduced after its distribution caught, and the store orders
// generated from the distribution.

#include "AtendimentoFixture.h"
#include "PedidosTestSupport.h"

#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/ui/BandedHeader.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"
#include "service/CabecalhoPedido.h"
#include "service/DistribuicaoRede.h"
#include "service/TF_TelemarketingAtendimentoRede.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace platform::data;
using platform::ui::GridColumn;
using platform::ui::GridView;

namespace {

// Drives the distribution grid as a user would and checks the result in the messages the fixture
// collects, in the dataset behind the grid and in the database. init() stores an order with two
// items; distribuiParaTresLojas() ticks the check box, picks the stores through the modal
// selection and opens the tab, after which QUANTIDADE_n holds the quantities of the nth store.
// digita() types into that grid, while gravado() and grava() go straight to the table, past the
// grid and its checks. The tests build on this path to cover the limits, a store taken out, an
// item changed behind the grid, and the orders generated at the end.
constexpr int kAlcatra = 2; // 10002, 12.5 kg in the order
constexpr int kFrango = 21; // 10021, 10 boxes in the order
// The position in this list is the n the tests pass to digita() and gravado(): 10003 is column 1,
// 10005 column 2 and 10006 column 3.
const QList<int> kLojas = {10003, 10005, 10006}; // stores of the network, none blocked
// Compared for equality with the collected messages, so the wording has to match to the last
// character.
const QString kExcede = QStringLiteral("Operação não permitida! A quantidade total distribuída não pode ultrapassar "
                                       "a quantidade do pedido. Por favor verifique.");
const QString kNegativa = QStringLiteral("Operação não permitida! A quantidade distribuída não pode ser negativa. "
                                         "Por favor verifique.");

} // namespace

class TestDistribuicaoRede : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { f.encerra(); }

    void checkBoxSwitchesTheOrderAndTheTab();
    void chosenStoresBecomeTheGridColumns();
    void typedQuantityIsCheckedInTheCell_data();
    void typedQuantityIsCheckedInTheCell();
    void postRefusesWhatTheCellWouldRefuse_data();
    void postRefusesWhatTheCellWouldRefuse();
    void untickedStoreLeavesWithItsQuantities();
    void reducedItemIsCaughtBeforeTheOrderCloses();
    void storeOrdersCarryTheDistributedQuantities();
    void shortStockKeepsTheTabClosed_data();
    void shortStockKeepsTheTabClosed();

private:
    DistribuicaoRede *rede() const { return f.janela->distribuicao(); }
    TDMTelemarketing *dm() const { return f.janela->DMTelemarketing(); }
    ClientDataSet *distribuicao() const { return dm()->dataSet(QStringLiteral("CDS_ItemDistribuicaoRede")); }
    GridView *grade() const { return rede()->grade(); }
    // The key is read as a double, so it is formatted with 'f' and no decimals. The default format
    // keeps six significant digits and would turn 1234567 into 1.23457e+06, useless in the SQL and
    // in comparisons.
    QString pedido() const
    {
        return QString::number(
            dm()->dataSet(QStringLiteral("CDS_Pedido"))->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(), 'f', 0);
    }
    // Ticks (or unticks) the stores in the store selection and confirms it.
    void escolheLojas(const QList<int> &lojas)
    {
        // Proves that the selection window really opened; otherwise a button that shows nothing
        // would go unnoticed here.
        bool mostrada = false;
        // The choice is made from inside the observer, which therefore has to be installed before
        // the click that opens the window.
        platform::ui::setModalObserver([&](QWidget *janela) {
            auto *selecao = qobject_cast<TF_TelemarketingAtendimentoRede *>(janela);
            // Another kind of window is closed at once, and mostrada stays false, so the check at
            // the end fails.
            if (!selecao) {
                janela->close();
                return;
            }
            mostrada = true;
            auto *g = selecao->findChild<GridView *>(QStringLiteral("cxGridRedesLojasDBTV"));
            // A click toggles the box: a store chosen earlier is unticked by naming it again,
            // which untickedStoreLeavesWithItsQuantities() relies on.
            for (int loja : lojas)
                QVERIFY(pedidostest::clicaCaixa(g, QStringLiteral("SELECIONADO"), QStringLiteral("CODIGO_CLIENTE"), loja));
            selecao->findChild<QAbstractButton *>(QStringLiteral("B_Adicionar"))->click();
        });
        rede()->btnDestinos()->click();
        // The observer refers to locals of this function, so it must be gone before the function
        // returns.
        platform::ui::setModalObserver({});
        QVERIFY(mostrada);
    }
    // Opens the distribution tab with the three stores chosen.
    void distribuiParaTresLojas()
    {
        rede()->ckbDistribuicaoRede()->click();
        escolheLojas(kLojas);
        f.janela->findChild<platform::ui::PageControl *>(QStringLiteral("pageControlDetalhePedido"))
            ->setCurrentWidget(f.janela->findChild<QWidget *>(QStringLiteral("tabDistribuicaoRede")));
        // Drops what the preparation may have reported, so a test compares only the messages its
        // own steps cause.
        f.mensagens.clear();
    }
    // Finds the grid row by product code, which here is the item's number plus 10000: kFrango, 21,
    // is looked for as 10021. A missing item ends the whole run through qFatal(), as there is no
    // row to return.
    int linhaDo(int produto) const
    {
        for (int r = 0; r < distribuicao()->recordCount(); ++r) {
            if (grade()->value(r, QStringLiteral("CODIGO_PRODUTO")).toInt() == 10000 + produto)
                return r;
        }
        qFatal("produto %d fora da distribuição", produto);
    }
    // Types the text in the cell of the item's row and store column n and
    // presses Enter; Esc afterwards when the editor stayed open (refused).
    void digita(int produto, int n, const QString &texto)
    {
        grade()->setFocus();
        // The row is looked up again on each call, so no test depends on the order of the items in
        // the grid.
        grade()->setCurrentCell(linhaDo(produto), grade()->column(QStringLiteral("QUANTIDADE_%1").arg(n)));
        QVERIFY(grade()->editCurrentCell());
        auto *editor = qobject_cast<QLineEdit *>(grade()->cellEditor());
        QVERIFY(editor);
        editor->setText(texto);
        QTest::keyClick(editor, Qt::Key_Return);
        if (QWidget *aberto = grade()->cellEditor())
            QTest::keyClick(aberto, Qt::Key_Escape);
    }
    // QUANTIDADE_n of the item's distribution row in the database.
    QVariant gravado(int produto, int n) const
    {
        return f.scalar(QStringLiteral("SELECT d.quantidade_%1 FROM zenta_ven.pedido_distribuicao_rede d"
                                       "  JOIN zenta_ven.item_pedido i ON i.sequencial_item_pedido = d.sequencial_item_pedido"
                                       " WHERE i.sequencial_pedido = %2 AND i.sequencial_produto = %3")
                            .arg(n)
                            .arg(pedido())
                            .arg(produto));
    }
    // Writes the quantity directly in the table, without the checks of the cell or of the post.
    // The open dataset does not learn of it, so the caller rebuilds the grid afterwards. valor
    // goes into the statement as SQL text, hence a decimal point and not a comma.
    void grava(int produto, int n, const QString &valor)
    {
        f.db->exec(QStringLiteral("UPDATE zenta_ven.pedido_distribuicao_rede d SET quantidade_%1 = %2"
                                  "  FROM zenta_ven.item_pedido i WHERE i.sequencial_item_pedido = d.sequencial_item_pedido"
                                  "   AND i.sequencial_pedido = %3 AND i.sequencial_produto = %4")
                       .arg(n)
                       .arg(valor, pedido())
                       .arg(produto));
    }

    testsupport::AtendimentoFixture f;
};

// The steps depend on each other: f.inicia() comes before the first statement on the database, the
// customer's settings and cgc_matriz are in place before f.abre() opens the window, and the header
// is saved before the items, which need the key of the stored order.
void TestDistribuicaoRede::init()
{
    f.inicia();
    // the customer's credit is its network's; nothing refused for credit
    f.db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET bloqueio_limite = 0, ignorar_limite_credito_matriz = 0"
                              " WHERE codigo_cliente = 10054"));
    f.workbench->cgc_matriz = f.scalar(QStringLiteral("SELECT cgc_matriz FROM zenta_fin.cliente WHERE codigo_cliente = 10054"))
                                  .toString();
    f.abre();
    // the order stored with two items
    f.janela->cabecalho()->gravaCabecalhoPedido();
    // Inserted with SQL, behind the window's back, so datasets already open do not have these rows
    // until they are opened again. The quantities 12.5 and 10 are the limits the tests below
    // distribute against.
    f.db->exec(QStringLiteral("INSERT INTO zenta_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                              " tipo_unidade_medida, quantidade, valor_unitario)"
                              " VALUES (nextval('zenta_ven.sq_item_pedido'), %1, %2, 'P', 12.5, 45.9),"
                              "        (nextval('zenta_ven.sq_item_pedido'), %1, %3, 'U', 10, 211.39)")
                   .arg(pedido())
                   .arg(kAlcatra)
                   .arg(kFrango));
    f.mensagens.clear();
}

void TestDistribuicaoRede::checkBoxSwitchesTheOrderAndTheTab()
{
    auto *paginas = f.janela->findChild<platform::ui::PageControl *>(QStringLiteral("pageControlDetalhePedido"));
    auto *aba = f.janela->findChild<QWidget *>(QStringLiteral("tabDistribuicaoRede"));
    const auto abaVisivel = [&] { return paginas->isTabVisible(paginas->indexOf(aba)); };
    ClientDataSet *ped = dm()->dataSet(QStringLiteral("CDS_Pedido"));

    QVERIFY(rede()->ckbDistribuicaoRede()->isEnabled()); // a network customer
    QVERIFY(!abaVisivel());
    rede()->ckbDistribuicaoRede()->click();
    QVERIFY(abaVisivel());
    QCOMPARE(ped->fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).asInteger(), 1);
    // Ticking the box also opens the distribution dataset, not just the tab.
    QVERIFY(distribuicao()->active());
    rede()->ckbDistribuicaoRede()->click();
    QVERIFY(!abaVisivel());
    QCOMPARE(ped->fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).asInteger(), 0);

    // "Destinos" stores the order with its flag; reopening it restores the tab
    rede()->ckbDistribuicaoRede()->click();
    escolheLojas({kLojas.first()});
    // Read from the database: the checks above saw the flag only in the dataset of the open order.
    QCOMPARE(f.scalar(QStringLiteral("SELECT distribuicao_rede FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(pedido()))
                 .toInt(),
             1);
    // setChecked() does not emit clicked(), unlike the click() used above. The box is now out of
    // step with the stored order, and restauraEstado() has to bring it back.
    rede()->ckbDistribuicaoRede()->setChecked(false);
    rede()->restauraEstado();
    QVERIFY(rede()->ckbDistribuicaoRede()->isChecked());
    QVERIFY(abaVisivel());
    // The store's column returns too, not only the tab and the tick.
    QCOMPARE(grade()->column(QStringLiteral("QUANTIDADE_1"))->isVisible(), true);
}

void TestDistribuicaoRede::chosenStoresBecomeTheGridColumns()
{
    distribuiParaTresLojas();
    QCOMPARE(f.mensagens, QStringList());
    QCOMPARE(distribuicao()->recordCount(), 2);

    QStringList fixas, lojas;
    // Band 0 holds the item's own columns and band 1 the stores, so the captions are split by band
    // and each list is compared in display order.
    for (GridColumn *c : grade()->visibleColumns())
        (c->band() == 0 ? fixas : lojas) << c->caption();
    QCOMPARE(fixas, (QStringList{QStringLiteral("Produto"), QStringLiteral("Descrição"), QStringLiteral("Qtde"),
                                 QStringLiteral("Peso"), QStringLiteral("Und."), QStringLiteral("Total   Distribuido")}));
    QStringList esperadas;
    // The expected caption is the store's code, a line break and the first 11 characters of its
    // nome_fantazia.
    for (int loja : kLojas)
        esperadas << QStringLiteral("%1\n%2").arg(loja).arg(
            f.scalar(QStringLiteral("SELECT left(nome_fantazia, 11) FROM zenta_fin.cliente WHERE codigo_cliente = %1").arg(loja))
                .toString());
    QCOMPARE(lojas, esperadas);
    // Pins one caption as a literal, because the expected list is itself computed from the
    // database; "Super Bom -" is exactly 11 characters.
    QCOMPARE(esperadas.first(), QStringLiteral("10003\nSuper Bom -"));
    QVERIFY(grade()->isBandVisible(1));
    // Three stores at 80 each; with two stores left, untickedStoreLeavesWithItsQuantities()
    // expects 160.
    QCOMPARE(grade()->bandWidth(1), 240);
    QCOMPARE(grade()->bandWidth(0), 531);
    // the header shows both lines of the store captions
    platform::ui::BandedHeader *cabecalho = grade()->bandedHeader();
    QVERIFY(cabecalho->columnRowHeight() >= 2 * cabecalho->fontMetrics().height());
    QCOMPARE(cabecalho->height(), cabecalho->bandRowHeight() + cabecalho->columnRowHeight());

    // Saves a picture of the filled grid only when GALLERY_DIR is set; otherwise the test ends
    // with the checks above.
    if (qEnvironmentVariableIsSet("GALLERY_DIR")) {
        digita(kAlcatra, 1, QStringLiteral("10"));
        digita(kAlcatra, 3, QStringLiteral("2,5"));
        digita(kFrango, 2, QStringLiteral("6"));
        f.janela->resize(1280, 800);
        f.componente<QTabWidget>("PageControl1")->setCurrentWidget(f.componente<QWidget>("tabResumoPedido"));
        f.componente<QTabWidget>("pageControlDetalhePedido")->setCurrentWidget(f.componente<QWidget>("tabDistribuicaoRede"));
        // Lets the resize and the page changes take effect before the window is grabbed.
        QApplication::processEvents();
        QVERIFY(f.janela->grab().save(QDir(qEnvironmentVariable("GALLERY_DIR")).filePath(QStringLiteral("network_distribution.png"))));
    }
}

void TestDistribuicaoRede::typedQuantityIsCheckedInTheCell_data()
{
    QTest::addColumn<QString>("digitado");   // in store 2, store 1 holding 4 of the 10 boxes
    QTest::addColumn<QVariant>("esperado");  // store 2 afterwards
    QTest::addColumn<QString>("mensagem");

    // 4 + 6 = 10, the item's whole quantity: the limit itself is allowed.
    QTest::newRow("total equal to the item") << QStringLiteral("6") << QVariant(6.0) << QString();
    // 4 + 7 = 11 is over the 10 boxes; the store stays null, not 0 and not the largest value that
    // would fit.
    QTest::newRow("one more") << QStringLiteral("7") << QVariant() << kExcede;
    QTest::newRow("negative") << QStringLiteral("-1") << QVariant() << kNegativa;
    // An emptied cell is stored as null, not as 0, and without a message.
    QTest::newRow("emptied counts as none") << QString() << QVariant() << QString();
}

void TestDistribuicaoRede::typedQuantityIsCheckedInTheCell()
{
    QFETCH(QString, digitado);
    QFETCH(QVariant, esperado);
    QFETCH(QString, mensagem);
    distribuiParaTresLojas();
    digita(kFrango, 1, QStringLiteral("4"));
    QCOMPARE(gravado(kFrango, 1).toDouble(), 4.0);
    // Emptying a cell that is already empty would prove nothing, so the store first gets 3 in the
    // table and the grid is rebuilt to show it.
    if (digitado.isEmpty()) {
        grava(kFrango, 2, QStringLiteral("3"));
        rede()->montarGridDistribuicaoRede();
    }

    digita(kFrango, 2, digitado);
    QCOMPARE(f.mensagens, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    const QVariant agora = gravado(kFrango, 2);
    // Null and 0 both convert to 0.0, so being null is compared on its own before the value.
    QCOMPARE(agora.isNull(), esperado.isNull());
    QCOMPARE(agora.toDouble(), esperado.toDouble());
    // A refusal in store 2 must leave the neighbouring store as it was.
    QCOMPARE(gravado(kFrango, 1).toDouble(), 4.0);
    // the total shown follows what was written
    QCOMPARE(grade()->value(linhaDo(kFrango), QStringLiteral("TOTAL_DISTRIBUIDO")).toDouble(), 4.0 + esperado.toDouble());
}

void TestDistribuicaoRede::postRefusesWhatTheCellWouldRefuse_data()
{
    QTest::addColumn<double>("loja1");
    QTest::addColumn<double>("loja2");
    QTest::addColumn<QString>("mensagem");

    // 5.5 + 7 = 12.5, exactly the item's quantity.
    QTest::newRow("equal to the item") << 5.5 << 7.0 << QString();
    // 12.501 against 12.5: an excess of a single thousandth is already refused.
    QTest::newRow("above the item") << 5.5 << 7.001 << kExcede;
    // -5 + 15 = 10 stays below 12.5, so a check of the total alone would let it through; the
    // negative quantity has to be refused for itself.
    QTest::newRow("a negative store lets the other exceed") << -5.0 << 15.0 << kNegativa;
}

void TestDistribuicaoRede::postRefusesWhatTheCellWouldRefuse()
{
    QFETCH(double, loja1);
    QFETCH(double, loja2);
    QFETCH(QString, mensagem);
    distribuiParaTresLojas();
    ClientDataSet *ds = distribuicao();
    // 10002 is the code of kAlcatra, whose 12.5 the rows of data are measured against.
    QVERIFY(ds->locate(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("10002")));
    // straight into the row, as any control bound to it would
    bool recusado = false;
    ds->edit();
    // Setting a field also posts the row: no post() is called, yet the values are expected in the
    // database. This is why edit() is called again before the second store. A refusal arrives as
    // Abort, and with -5 it comes at the first assignment, so the 15 is never tried.
    try {
        ds->fieldByName(QStringLiteral("QUANTIDADE_1")).setAsFloat(loja1);
        ds->edit();
        ds->fieldByName(QStringLiteral("QUANTIDADE_2")).setAsFloat(loja2);
    } catch (const Abort &) {
        recusado = true;
    }
    QCOMPARE(recusado, !mensagem.isEmpty());
    QCOMPARE(f.mensagens, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // Accepted or refused, the dataset must not be left in edit state.
    QCOMPARE(ds->state(), DataSetState::Browse);
    if (mensagem.isEmpty()) {
        QCOMPARE(gravado(kAlcatra, 1).toDouble(), loja1);
        QCOMPARE(gravado(kAlcatra, 2).toDouble(), loja2);
        QCOMPARE(ds->fieldByName(QStringLiteral("TOTAL_DISTRIBUIDO")).asFloat(), 12.5);
    } else {
        // nothing of the refused row reached the database
        QVERIFY(gravado(kAlcatra, 2).isNull());
        // With 5.5 and 7.001 the first value was posted on its own before the second was refused,
        // so 5.5 remains. A negative first value never got in, and the null left there reads as 0.
        QCOMPARE(gravado(kAlcatra, 1).toDouble(), loja1 < 0 ? 0.0 : loja1);
        // What a refusal leaves behind must still be a valid distribution.
        QCOMPARE(rede()->itensComDistribuicaoInvalida(pedido().toDouble()), QStringList());
    }
}

void TestDistribuicaoRede::untickedStoreLeavesWithItsQuantities()
{
    distribuiParaTresLojas();
    // 2 + 3 + 5 uses up all 10 boxes, so nothing more fits until a store gives its part back.
    digita(kFrango, 1, QStringLiteral("2"));
    digita(kFrango, 2, QStringLiteral("3"));
    digita(kFrango, 3, QStringLiteral("5"));
    QCOMPARE(f.mensagens, QStringList());

    // Store 10005 is already chosen, so this click takes it out.
    escolheLojas({kLojas.at(1)});
    QStringList lojas;
    for (GridColumn *c : grade()->visibleColumns()) {
        // Only the code, the caption's first line, is needed to tell the stores apart.
        if (c->band() == 1)
            lojas << c->caption().section(QLatin1Char('\n'), 0, 0);
    }
    QCOMPARE(lojas, (QStringList{QString::number(kLojas.at(0)), QString::number(kLojas.at(2))}));
    QCOMPARE(grade()->bandWidth(1), 160);
    // Column 2 is emptied and not refilled: the quantity of the third store does not move down
    // into it.
    QVERIFY(gravado(kFrango, 2).isNull());
    // 2 + 5, without the 3 of the store that left.
    QCOMPARE(grade()->value(linhaDo(kFrango), QStringLiteral("TOTAL_DISTRIBUIDO")).toDouble(), 7.0);
    // the freed quantity can go to another store
    digita(kFrango, 1, QStringLiteral("5"));
    // 5 + 5 is again the full 10; had the removed 3 still counted, the total of 13 would have been
    // refused.
    QCOMPARE(f.mensagens, QStringList());
    QCOMPARE(gravado(kFrango, 1).toDouble(), 5.0);
}

void TestDistribuicaoRede::reducedItemIsCaughtBeforeTheOrderCloses()
{
    distribuiParaTresLojas();
    digita(kFrango, 1, QStringLiteral("6"));
    digita(kFrango, 2, QStringLiteral("4"));
    const double chave = pedido().toDouble();
    // 6 + 4 equals the 10 boxes, so this must pass without throwing; the same distribution becomes
    // invalid below only because the item changes.
    DistribuicaoRede::verificaDistribuicao(chave);

    // the item goes down to 8 boxes after its distribution
    f.db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET quantidade = 8 WHERE sequencial_pedido = %1"
                              " AND sequencial_produto = %2")
                   .arg(pedido())
                   .arg(kFrango));
    // Items are reported as code and description, so the expected text is built with the
    // description from the product table.
    const QString item = QStringLiteral("10021 - ") + f.scalar(QStringLiteral("SELECT descricao FROM zenta_ven.produto"
                                                                               " WHERE sequencial_produto = %1").arg(kFrango))
                                                          .toString();
    // The stores still hold 6 + 4 = 10 against the 8 now ordered. Only this item is listed; the
    // other one has nothing distributed.
    QCOMPARE(DistribuicaoRede::itensComDistribuicaoInvalida(chave), QStringList{item});
    // Rebuilding the grid is enough to report the problem, with the items listed after a blank
    // line; nothing has to be typed.
    rede()->montarGridDistribuicaoRede();
    QCOMPARE(f.mensagens, QStringList{kExcede + QStringLiteral("\r\n\r\n") + item});
    // Generating the orders checks again for itself and throws; the count that follows makes sure
    // no store order was left behind.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, DistribuicaoRede::geraPedidosDistribuicao(chave));
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.pedido WHERE sequencial_pedido_origem = %1").arg(pedido()))
                 .toInt(),
             0);
    // bringing the store down to what is left clears it
    f.mensagens.clear();
    // 4 + 4 = 8: the cell accepts a total equal to the reduced quantity, and the item leaves the
    // invalid list.
    digita(kFrango, 1, QStringLiteral("4"));
    QCOMPARE(f.mensagens, QStringList());
    QCOMPARE(DistribuicaoRede::itensComDistribuicaoInvalida(chave), QStringList());
}

void TestDistribuicaoRede::storeOrdersCarryTheDistributedQuantities()
{
    distribuiParaTresLojas();
    // 10 + 2.5 and 4 + 6 distribute both items completely, with gaps on purpose: store 2 gets none
    // of the first item and store 3 none of the second. The typed decimal separator is a comma.
    digita(kAlcatra, 1, QStringLiteral("10"));
    digita(kAlcatra, 3, QStringLiteral("2,5"));
    digita(kFrango, 1, QStringLiteral("4"));
    digita(kFrango, 2, QStringLiteral("6"));
    QCOMPARE(f.mensagens, QStringList());

    DistribuicaoRede::geraPedidosDistribuicao(pedido().toDouble());
    // Gathers the generated orders into one line of customer:product:quantity, so a missing, extra
    // or misplaced item shows in a single comparison. The ORDER BY inside the aggregate keeps the
    // result independent of the order of insertion.
    const QString lojas = f.scalar(QStringLiteral(
                                       "SELECT string_agg(concat_ws(':', p.codigo_cliente, i.sequencial_produto, i.quantidade),"
                                       "                  ' ' ORDER BY p.codigo_cliente, i.sequencial_produto)"
                                       "  FROM zenta_ven.pedido p JOIN zenta_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido"
                                       " WHERE p.sequencial_pedido_origem = %1")
                                       .arg(pedido()))
                              .toString();
    // 10005 has no entry for product 2 and 10006 none for 21: a store gets no item where nothing
    // was distributed to it.
    QCOMPARE(lojas, QStringLiteral("10003:2:10.000 10003:21:4.000 10005:21:6.000 10006:2:2.500"));
}

void TestDistribuicaoRede::shortStockKeepsTheTabClosed_data()
{
    QTest::addColumn<bool>("falta");
    QTest::newRow("stock short") << true;
    QTest::newRow("stock enough") << false;
}

void TestDistribuicaoRede::shortStockKeepsTheTabClosed()
{
    QFETCH(bool, falta);
    distribuiParaTresLojas();
    auto *paginas = f.componente<QTabWidget>("pageControlDetalhePedido");
    // Leaves the distribution tab first, so that selecting it again further down is a real page
    // change and runs the stock check.
    paginas->setCurrentIndex(0);
    // automatic cuts, quantities negotiated item by item
    f.db->exec(QStringLiteral("UPDATE zenta_ven.parametros SET corte_automatico_pedido = 1"));
    // The parameter was changed in the table after the window had read it, so the query is opened
    // again to see the new value.
    TDMTelemarketing::reabre(*dm()->query(QStringLiteral("Q_ParametrosVendas")), {{QStringLiteral("CODIGO_EMPRESA"), 1}});
    // The items were inserted with SQL in init(); opening the dataset again brings them in for the
    // check to go through.
    TDMTelemarketing::reabre(*dm()->dataSet(QStringLiteral("CDS_ItemPedidoEdicao")),
                             {{QStringLiteral("SEQUENCIAL_PEDIDO"), pedido().toDouble()}});
    f.janela->cabecalho()->vQtdeNegociadaPorItem = true;
    QStringList verificados; // product code, whether of this order, units of the boxes
    // Takes the place of the stock query: it records what it is asked and answers false only for
    // 10021 when falta is set, so the result does not depend on the stock in the database.
    rede()->verificaSaldoEstoque = [&](const QString &item, double chave, double, double unidades) {
        const QString codigo = item.section(QLatin1Char('-'), 0, 0);
        // The item text starts with the product code, before the first hyphen. Units are recorded
        // only for 10021, the item ordered in boxes; the other one is written as 0 whatever was
        // passed.
        verificados << QStringLiteral("%1 %2 %3").arg(codigo).arg(chave == pedido().toDouble()).arg(codigo == u"10021" ? unidades : 0);
        return !(falta && codigo == u"10021");
    };

    paginas->setCurrentWidget(f.componente<QWidget>("tabDistribuicaoRede"));
    // Both items are asked about with the key of this order, once each. The short item is the last
    // one, so the list is the same whether or not stock is missing.
    QCOMPARE(verificados, (QStringList{QStringLiteral("10002 1 0"), QStringLiteral("10021 1 10")}));
    if (falta) {
        QCOMPARE(f.mensagens, QStringList{QStringLiteral("Pedido não possui saldo, para seguir desmarque a opção "
                                                         "\"Distribuição de Rede\"! ")});
        // The refused change puts the pages back on the one that was open before.
        QCOMPARE(paginas->currentIndex(), 0);
    } else {
        QCOMPARE(f.mensagens, QStringList());
        QCOMPARE(paginas->currentWidget(), f.componente<QWidget>("tabDistribuicaoRede"));
    }
}

QTEST_MAIN(TestDistribuicaoRede)
#include "tst_distribuicaorede.moc"
