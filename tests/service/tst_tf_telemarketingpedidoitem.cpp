// The item detail dialog on a fresh copy of the demo company: the data
// module's catalogue of a customer's price table is open with an order row
// of the call, and the dialog edits the catalogue's current row through its
// real widgets, as the service window shows it.

#include "Operator.h"
#include "TestDatabase.h"

#include "connection/U_ZENTA7.h"
#include "framework/TNumEdit.h"
#include "framework/TztPesquisa.h"
#include "host/TelemarketingExports.h"
#include "order/TDMTelemarketing.h"
#include "platform/Decimal.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DisplayFormat.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "service/TF_TelemarketingPedidoItem.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <memory>

using namespace platform::data;
using testsupport::TestDatabase;

namespace {

// Keys are doubles because the data sets hand numbers back through asFloat; whole numbers of this
// size are exact in a double, so they can be compared directly.
constexpr double kCliente = 10054;
constexpr double kEmpresa = 1;
constexpr double kTabela = 11;
constexpr double kCondicao = 1; // the cash condition of the installation: the price function's own
// Number given to the copy of order 1431 that prepara inserts; the original order stays for the
// case that alters an existing item.
constexpr double kPedido = 990001;

// products of table 11
constexpr double kPicanha = 10001;  // 1: stocked and billed by the kilo, 1.314 kg a piece
constexpr double kMusculo = 10011;  // 11
constexpr double kCaixa = 10021;    // 21: boxes of 12 pieces, 11.984 kg
constexpr double kPeca = 10023;     // 23: stocked in pieces, billed by the kilo

// The order matters: button 0 of the group is the unit and button 1 the kilo, and the cases click
// them by position.
const QString kItens = QStringLiteral("Unidade;Quilos");

} // namespace

// Checks the dialog by typing into it and reading the catalogue row behind it. prepara builds a
// database, a login, an open order and the open catalogue for each case; abre then puts the dialog
// on one product's row in edit state. Keys sent with digita and tecla travel through the focused
// widget into that row, and campo reads it back, so a check can tell the stored value from the
// text on screen. Messages are answered with OK and collected in m_mensagens instead of blocking
// the run. cleanup removes the dialog before the data module, and the database last.
class TestPedidoItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void proposedPriceFollowsThePriceFunction_data();
    void proposedPriceFollowsThePriceFunction();
    void quantityDecidesTheUnitPrice_data();
    void quantityDecidesTheUnitPrice();
    void weightEstimateAndQuantityFollowTheUnit_data();
    void weightEstimateAndQuantityFollowTheUnit();
    void quantityIsTakenAsTyped_data();
    void quantityIsTakenAsTyped();
    void unitOfAnOrderItemBeingAltered();
    void itemTotal_data();
    void itemTotal();
    void confirmingWithoutQuantityOrPriceKeepsTheDialogOpen_data();
    void confirmingWithoutQuantityOrPriceKeepsTheDialogOpen();
    void valueBeyondItsColumnIsRefusedInTheDialog_data();
    void valueBeyondItsColumnIsRefusedInTheDialog();
    void remarksStopAtTheColumnsSize();
    void keyboardFromQuantityToRemarks_data();
    void keyboardFromQuantityToRemarks();
    void typedCodeJoinsTheCatalogueFilter_data();
    void typedCodeJoinsTheCatalogueFilter();
    void passingThroughTheItemsOwnCodeKeepsWhatWasTyped();
    void agreementAddOnLocksThePrice();
    void textsStockAndLookup();

private:
    void prepara();
    // Looked up by name in the data module at every use, so it is valid only while m_dm exists.
    ClientDataSet *catalogo() const { return m_dm->dataSet(QStringLiteral("CDS_ConsultaPrecos")); }
    double campo(const char *nome) const { return catalogo()->fieldByName(QLatin1String(nome)).asFloat(); }
    // The dialog on the catalogue row of the product code, shown as the
    // service window shows it (the row in edit), not modally.
    void abre(double codigo, ContextoPedidoItem contexto = {});
    template<class T> T *c(const char *nome) const
    {
        T *w = m_dialogo->findChild<T *>(QLatin1String(nome));
        // Ends the run with the widget's name, since the callers use the pointer without checking
        // it.
        if (!w)
            qFatal("%s not found", nome);
        return w;
    }
    // Keys as the window system delivers them to the focused control.
    void tecla(Qt::Key key) { QTest::keyClick(m_dialogo->windowHandle(), key); }
    void digita(QWidget *w, const QString &texto);
    // The price the catalogue lists for the product: the table's price for
    // the order's condition.
    double precoCatalogo(double codigo);
    QVariant modulo(const QString &sql) const;

    std::unique_ptr<TestDatabase> m_db;
    TDMTelemarketing *m_dm = nullptr;
    // Becomes null by itself when the dialog is destroyed, which lets cleanup delete it without
    // asking whether a case already disposed of it.
    QPointer<TF_TelemarketingPedidoItem> m_dialogo;
    QStringList m_mensagens;
    // Counts the calls of the callback that abre puts into the dialog's context.
    int m_precosMinimos = 0;
};

void TestPedidoItem::init()
{
    // Qt does not support exceptions leaving a slot, so a database error during the setup is
    // turned into a failed check, and QtTest then skips the case.
    try {
        prepara();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
}

void TestPedidoItem::prepara()
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
    const auto login = m_db->createLogin();
    // Kept in a local because DBSyncXE receives a bare pointer into these bytes.
    const QByteArray parametros = m_db->hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parametros.constData());
    // The failure text is compared instead of a flag, so a failed connection shows its reason in
    // the test output.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    m_mensagens.clear();
    m_precosMinimos = 0;
    // Without a handler that answers, a message would wait for an operator. The lambda holds this
    // object, so cleanup takes it out again.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
        m_mensagens << r.text;
        return QMessageBox::Ok;
    });

    // an open order of the call on table 11, no commercial agreement at all
    m_db->exec(QStringLiteral(
                   "CREATE TEMP TABLE novo AS SELECT * FROM zenta_ven.pedido WHERE sequencial_pedido = 1431;"
                   "UPDATE novo SET sequencial_pedido = %1, sequencial_tabela_preco = %2,"
                   "       sequencial_condicao_pagamento = %3, fechado = 0;"
                   "INSERT INTO zenta_ven.pedido SELECT * FROM novo;"
                   "DELETE FROM zenta_ven.condicao_desconto;")
                   .arg(kPedido)
                   .arg(kTabela)
                   .arg(kCondicao));

    // Created after the connection and after the order is in the table. The catalogue is opened
    // with its discount values at zero, in step with the agreement table emptied just before.
    m_dm = new TDMTelemarketing(nullptr);
    TDMTelemarketing::reabre(*catalogo(), {{"SEQUENCIAL_TABELA_PRECO", kTabela},
                                           {"SEQUENCIAL_CONDICAO_PAGAMENTO", kCondicao},
                                           {"ID_CAMPANHA_FIFO", 0},
                                           {"CODIGO_EMPRESA", kEmpresa},
                                           {"CODIGO_REPRESENTANTE", 3},
                                           {"CODIGO_CLIENTE", kCliente},
                                           {"CONDICAO_DESCONTO_VALOR", 0},
                                           {"CONDICAO_DESCONTO_ACRESCER", 0},
                                           {"COND_DESCONTO_ACRESCER_FIFO", 0}});
    // Guards the cases that compare against the catalogue; with an empty one, a comparison of row
    // counts could succeed without proving anything.
    QVERIFY(catalogo()->recordCount() > 100);
    // abrePedido is told only the customer and the company, so the order number is set first and
    // the one row expected below is the inserted order.
    m_dm->setSequencialPedidoAtendimento(kPedido);
    m_dm->abrePedido(kCliente, kEmpresa);
    QCOMPARE(m_dm->dataSet(QStringLiteral("CDS_Pedido"))->recordCount(), 1);

    // the catalogue's products: the lookup's list
    QVariantList chaves;
    // Leaves the catalogue past its last row; the cases therefore locate their product again
    // before they open the dialog.
    for (catalogo()->first(); !catalogo()->eof(); catalogo()->next())
        chaves << catalogo()->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat();
    InsereClausulaIn(12, chaves);
}

void TestPedidoItem::cleanup()
{
    // The dialog is bound to a data source of m_dm and goes first. Deleting a null pointer does
    // nothing, so a case that opened no dialog passes through here too.
    delete m_dialogo.data();
    delete m_dm;
    m_dm = nullptr;
    LibExit();
    platform::ui::setMessageHandler({});
    platform::ui::setModalObserver({});
    m_db.reset();
}

void TestPedidoItem::abre(double codigo, ContextoPedidoItem contexto)
{
    // Finds the row under whatever filter is active, so a case that filters the catalogue must
    // keep its starting product in the list.
    QVERIFY(catalogo()->locate(QStringLiteral("CODIGO_PRODUTO"), codigo));
    // The context arrives by value; a case sets only the options it is about, and the company and
    // the callback are filled in here.
    contexto.codigoEmpresa = kEmpresa;
    contexto.itemPreenchePrecoMinimo = [this] { ++m_precosMinimos; };
    m_dialogo = new TF_TelemarketingPedidoItem(contexto);
    m_dialogo->editaLinhaCatalogo(m_dm->source(QStringLiteral("DTS_ConsultaPrecos")));
    catalogo()->edit();
    m_dialogo->show();
    // Key events go to the window and from there to its focused widget, so typing before the
    // window is active would not reach the boxes.
    QVERIFY(QTest::qWaitForWindowActive(m_dialogo));
}

void TestPedidoItem::digita(QWidget *w, const QString &texto)
{
    w->setFocus();
    QTRY_VERIFY(w->hasFocus());
    // Text in a line edit is selected first, so typing replaces it; any other widget receives the
    // characters at its cursor. Characters are sent as Latin-1, which covers the digits, commas
    // and plain letters used here.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->selectAll();
    for (const QChar ch : texto)
        QTest::keyClick(m_dialogo->windowHandle(), ch.toLatin1());
}

double TestPedidoItem::precoCatalogo(double codigo)
{
    return catalogo()->lookup(QStringLiteral("CODIGO_PRODUTO"), codigo, QStringLiteral("PRECO")).toDouble();
}

QVariant TestPedidoItem::modulo(const QString &sql) const
{
    // Runs on the program's own connection, as does the insert into the working item list, whereas
    // m_db has its own calls for queries. No row gives an invalid variant, which also counts as
    // null, so a check for null needs the row to exist beforehand.
    Query q;
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

// ---------------------------------------------------------------------------

void TestPedidoItem::proposedPriceFollowsThePriceFunction_data()
{
    QTest::addColumn<double>("liberado");
    QTest::addColumn<double>("promocao");
    QTest::addColumn<double>("minimo");
    QTest::addColumn<double>("tabela");
    QTest::addColumn<double>("acordo");
    // The first price above zero wins in the order released, agreement, promotional, minimum,
    // table. Each is judged at four places: 0.00004 becomes 0.0000 and is passed over for the
    // minimum of 7, while 1.23455 becomes 1.2346. A negative minimum does not count either.
    QTest::addColumn<double>("esperado");
    QTest::newRow("released wins over all") << 10.0 << 9.0 << 8.0 << 12.0 << 11.0 << 10.0;
    QTest::newRow("promotional without release or agreement") << 0.0 << 9.0 << 8.0 << 12.0 << 0.0 << 9.0;
    QTest::newRow("minimum without promotion") << 0.0 << 0.0 << 8.0 << 12.0 << 0.0 << 8.0;
    QTest::newRow("table without minimum") << 0.0 << 0.0 << 0.0 << 12.0 << 0.0 << 12.0;
    QTest::newRow("agreement wins over promotion") << 0.0 << 9.0 << 8.0 << 12.0 << 11.0 << 11.0;
    QTest::newRow("agreement wins over minimum") << 0.0 << 0.0 << 8.0 << 12.0 << 12.6 << 12.6;
    QTest::newRow("halves away from zero") << 0.0 << 1.23455 << 0.0 << 0.0 << 0.0 << 1.2346;
    QTest::newRow("half of the floor") << 0.0 << 0.0 << -1.0 << 2.00005 << 0.0 << 2.0001;
    QTest::newRow("below the fourth place is no price") << 0.00004 << 0.0 << 7.0 << 0.0 << 0.0 << 7.0;
    QTest::newRow("nothing priced") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestPedidoItem::proposedPriceFollowsThePriceFunction()
{
    QFETCH(double, liberado);
    QFETCH(double, promocao);
    QFETCH(double, minimo);
    QFETCH(double, tabela);
    QFETCH(double, acordo);
    QFETCH(double, esperado);
    // Needs no dialog. The values are passed in the order released, promotional, minimum, table,
    // agreement, which is not the order in which they win.
    QCOMPARE(precoPropostoPedidoItem({liberado, promocao, minimo, tabela, acordo}), esperado);
}

void TestPedidoItem::quantityDecidesTheUnitPrice_data()
{
    QTest::addColumn<bool>("mix");
    QTest::addColumn<bool>("novaQuantidade");
    QTest::addColumn<double>("acordo"); // agreement discount added to the price (0: none)
    QTest::addColumn<bool>("mantemDigitado");
    // The price typed by the operator survives only while the quantity stays the same, unless the
    // mix option is on, which keeps it for a new quantity as well.
    QTest::newRow("same quantity keeps the typed price") << false << false << 0.0 << true;
    QTest::newRow("new quantity takes the function's price") << false << true << 0.0 << false;
    QTest::newRow("mix negotiation keeps the typed price") << true << true << 0.0 << true;
    QTest::newRow("agreement price for a new quantity") << false << true << 5.0 << false;
}

void TestPedidoItem::quantityDecidesTheUnitPrice()
{
    QFETCH(bool, mix);
    QFETCH(bool, novaQuantidade);
    QFETCH(double, acordo);
    QFETCH(bool, mantemDigitado);
    // Inserted before the dialog opens, because prepara emptied the agreement table and the other
    // rows count on finding none.
    if (acordo > 0)
        m_db->exec(QStringLiteral("INSERT INTO zenta_ven.condicao_desconto (id_condicao_desconto, codigo_cliente,"
                                  " desconto_financeiro, desconto_financeiro_acrescido) VALUES (1, %1, %2, 1)")
                       .arg(kCliente)
                       .arg(acordo));
    // the product is already in the working list, another one too
    Query lista;
    // Two products go in, so that the last check can show the minimum price reaching only the
    // edited one.
    lista.setSql(QStringLiteral("INSERT INTO ZENTA_CRM.TEMP_ITEM_PEDIDO (SEQUENCIAL_PRODUTO, QUANTIDADE)"
                                " SELECT SEQUENCIAL_PRODUTO, 1 FROM ZENTA_VEN.PRODUTO WHERE CODIGO_PRODUTO IN (10001, 10011)"));
    lista.execSql();

    const double tabela = precoCatalogo(kPicanha);
    using platform::Decimal;
    const Decimal t = Decimal::fromDouble(tabela);
    // Adds the agreement percentage and cuts at four places without rounding. A table price of
    // 12.3457 with 5 gives 0.617285 more, 12.962985 in all, and so 12.9629; rounding would give
    // 12.9630. With no agreement the table price comes through.
    const double funcao =
        (t + (t * Decimal::fromDouble(acordo)).dividedBy(Decimal::fromInteger(100), 8)).truncated(4).toDouble();

    ContextoPedidoItem contexto;
    contexto.exibirQtdeNegociadaMixProduto = mix;
    abre(kPicanha, contexto);
    auto *quantidade = c<DBNumEdit>("edtQuantidade");
    auto *preco = c<DBNumEdit>("edtValorUnitario");
    QVERIFY(quantidade->hasFocus());

    digita(quantidade, QStringLiteral("5"));
    // Return leaves the box, which triggers the price proposal and moves the focus on to the unit
    // price.
    tecla(Qt::Key_Return);
    QVERIFY(preco->hasFocus());
    QCOMPARE(campo("QUANTIDADE"), 5.0);
    // a first quantity without a price yet takes the function's price
    QCOMPARE(campo("VALOR_UNITARIO"), funcao);

    // back to the quantity straight from the price (leaving the remarks would confirm)
    digita(preco, QStringLiteral("99,1234"));
    // The row already holds the typed price although the box has not been left.
    QCOMPARE(campo("VALOR_UNITARIO"), 99.1234);

    // digita sets the focus itself, so the price box is left without passing through the remarks.
    digita(quantidade, novaQuantidade ? QStringLiteral("7") : QStringLiteral("5"));
    tecla(Qt::Key_Return);
    QCOMPARE(campo("VALOR_UNITARIO"), mantemDigitado ? 99.1234 : funcao);
    // Both sides are compared as decimal text, so binary noise cannot decide. With 5 at 99.1234
    // the product is 495.617 and the total 495.62. The product is billed by the kilo here, so no
    // weight enters.
    QCOMPARE(platform::Decimal::fromDouble(campo("VALOR_TOTAL")).toString(),
             (platform::Decimal::fromDouble(campo("QUANTIDADE")) * platform::Decimal::fromDouble(campo("VALOR_UNITARIO")))
                 .rounded(2)
                 .toString());

    // the function's price is the item's minimum in the working list, and only there
    QCOMPARE(modulo(QStringLiteral("SELECT VALOR_UNITARIO_MINIMO FROM ZENTA_CRM.TEMP_ITEM_PEDIDO"
                                   " WHERE SEQUENCIAL_PRODUTO = 1")).toDouble(),
             funcao);
    // The second product's row was inserted without a minimum and must still have none; an update
    // that forgot the product key would fill it.
    QVERIFY(modulo(QStringLiteral("SELECT VALOR_UNITARIO_MINIMO FROM ZENTA_CRM.TEMP_ITEM_PEDIDO"
                                  " WHERE SEQUENCIAL_PRODUTO = 11")).isNull());
}

void TestPedidoItem::weightEstimateAndQuantityFollowTheUnit_data()
{
    QTest::addColumn<double>("codigo");
    QTest::addColumn<int>("unidade"); // option clicked: 0 "Unidade", 1 "Quilos", -1 the row's own
    QTest::addColumn<QString>("quantidadeMostrada");
    QTest::addColumn<QString>("peso"); // empty: hidden
    // The row's own unit is the kilo here, so the quantity shows three places and there is no
    // weight to estimate.
    QTest::newRow("kilos hide the estimate") << kPicanha << -1 << "5,000" << "";
    QTest::newRow("units of a product by the kilo") << kPicanha << 0 << "5" << "6,570";
    // The estimate counts pieces, not whole boxes: 11.984 kg over 12 pieces is about 0.99867 kg,
    // and five of them make 4,993. For the product sold by the kilo it is simply 5 x 1.314 =
    // 6,570.
    QTest::newRow("boxes of pieces") << kCaixa << -1 << "5" << "4,993";
    QTest::newRow("boxes sold by the kilo") << kCaixa << 1 << "5,000" << "";
}

void TestPedidoItem::weightEstimateAndQuantityFollowTheUnit()
{
    QFETCH(double, codigo);
    QFETCH(int, unidade);
    QFETCH(QString, quantidadeMostrada);
    QFETCH(QString, peso);
    abre(codigo);
    auto *grupo = c<platform::ui::DBRadioGroup>("rgTipoDeMedida");
    if (unidade >= 0) {
        // A quantity is typed before the unit changes, otherwise the zero expected after the click
        // would prove nothing.
        digita(c<DBNumEdit>("edtQuantidade"), QStringLiteral("9"));
        grupo->button(unidade)->click();
        QCOMPARE(campo("QUANTIDADE"), 0.0); // a new unit starts without a quantity
    }
    digita(c<DBNumEdit>("edtQuantidade"), QStringLiteral("5"));
    tecla(Qt::Key_Return);
    QCOMPARE(c<DBNumEdit>("edtQuantidade")->text(), quantidadeMostrada);
    auto *estimativa = c<QLabel>("lblPesoMedio");
    // The figure and its caption must appear and disappear together.
    QCOMPARE(estimativa->isVisible(), !peso.isEmpty());
    QCOMPARE(c<QLabel>("lblPesoMedioDescricao")->isVisible(), !peso.isEmpty());
    if (!peso.isEmpty())
        QCOMPARE(estimativa->text(), peso);
}

void TestPedidoItem::quantityIsTakenAsTyped_data()
{
    QTest::addColumn<int>("unidade"); // option clicked: 0 "Unidade", 1 "Quilos"
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<double>("quantidade");
    // Units are displayed without decimals, so 1,5 shows as 2 once the box is left. Only the
    // display is rounded: the row keeps 1.5 and the estimate is 1.5 x 1.314 = 1,971.
    QTest::addColumn<QString>("mostrada"); // once the quantity is left
    QTest::addColumn<QString>("peso");     // empty: hidden
    // a fraction of a unit goes on as typed: the order's item routine refuses it with its own message
    QTest::newRow("a fraction of a unit") << 0 << "1,5" << 1.5 << "2" << "1,971";
    QTest::newRow("whole units") << 0 << "3" << 3.0 << "3" << "3,942";
    QTest::newRow("kilos") << 1 << "1,5" << 1.5 << "1,500" << "";
}

void TestPedidoItem::quantityIsTakenAsTyped()
{
    QFETCH(int, unidade);
    QFETCH(QString, digitado);
    QFETCH(double, quantidade);
    QFETCH(QString, mostrada);
    QFETCH(QString, peso);
    namespace op = testsupport::op;
    abre(kPicanha); // 1.314 kg a piece
    // The unit comes first because changing it empties the quantity.
    op::click(c<platform::ui::DBRadioGroup>("rgTipoDeMedida")->button(unidade));
    auto *edit = c<DBNumEdit>("edtQuantidade");
    op::click(edit);
    QCOMPARE(op::focused(), edit);
    op::type(digitado);
    // While the box has the focus it shows the typed text unformatted, and the row already holds
    // the value; the display mask applies only after Return.
    QCOMPARE(edit->text(), digitado);
    QCOMPARE(campo("QUANTIDADE"), quantidade);

    op::key(Qt::Key_Return);
    QCOMPARE(op::focused(), c<DBNumEdit>("edtValorUnitario"));
    QCOMPARE(edit->text(), mostrada);
    QCOMPARE(campo("QUANTIDADE"), quantidade);
    const double preco = campo("VALOR_UNITARIO");
    QVERIFY(preco > 0);
    QCOMPARE(c<QLabel>("lblPesoMedio")->isVisible(), !peso.isEmpty());
    if (!peso.isEmpty())
        QCOMPARE(c<QLabel>("lblPesoMedio")->text(), peso);
    // For units the price per kilo is applied to the average weight: 1.5 pieces at 10 would cost
    // 1.5 x 1.314 x 10 = 19.71. For kilos the factor is 1.
    const platform::Decimal total = platform::Decimal::fromDouble(quantidade) * platform::Decimal::fromDouble(preco)
        * (unidade == 0 ? platform::Decimal::fromDouble(1.314) : platform::Decimal::fromInteger(1));
    // in cents, as the order counts it
    QCOMPARE(platform::Decimal::fromDouble(campo("VALOR_TOTAL")).toString(), total.rounded(2).toString());

    // Confirming raises no message about the fraction and hands the quantity on unrounded.
    op::click(m_dialogo->B_Grava());
    QVERIFY(!m_dialogo->isVisible());
    QVERIFY(m_dialogo->gravar);
    QCOMPARE(m_mensagens, QStringList());
    QCOMPARE(campo("QUANTIDADE"), quantidade);
}

void TestPedidoItem::unitOfAnOrderItemBeingAltered()
{
    // "Edit": the item of the order reopened for alteration follows the unit
    ClientDataSet *itens = m_dm->dataSet(QStringLiteral("CDS_ItemPedidoEdicao"));
    // Uses the items of the original order 1431, because prepara copied only its header row and no
    // items.
    TDMTelemarketing::reabre(*itens, {{"SEQUENCIAL_PEDIDO", 1431}});
    QVERIFY(!itens->isEmpty());
    // In edit state before the dialog opens, which is how an item under alteration presents
    // itself.
    itens->edit();
    abre(kPicanha);
    auto *grupo = c<platform::ui::DBRadioGroup>("rgTipoDeMedida");
    grupo->button(0)->click();
    // The two data sets name the unit differently: Unidade and Peso in the order item, UN and KG
    // in the catalogue row. One click has to bring both into step.
    QCOMPARE(itens->fieldByName(QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA")).asString(), QStringLiteral("Unidade"));
    QCOMPARE(catalogo()->fieldByName(QStringLiteral("UNIDADE_MEDIDA_PEDIDO")).asString(), QStringLiteral("UN"));
    grupo->button(1)->click();
    QCOMPARE(itens->fieldByName(QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA")).asString(), QStringLiteral("Peso"));
    QCOMPARE(catalogo()->fieldByName(QStringLiteral("UNIDADE_MEDIDA_PEDIDO")).asString(), QStringLiteral("KG"));
    // Drops the pending change, so the item is not posted.
    itens->cancel();
}

void TestPedidoItem::itemTotal_data()
{
    QTest::addColumn<double>("codigo");
    QTest::addColumn<int>("unidade");
    // When pieces are priced by the kilo the weight enters the total: 3 x 1.314 x 10 = 39.42, and
    // 3 x 4.114 x 10 = 123.42. Boxes and kilos are quantity times price, 3 x 10 = 30.
    QTest::addColumn<double>("total");
    // 3 at 10,0000
    QTest::newRow("units of a product stocked and billed by the kilo") << kPicanha << 0 << 39.42;
    QTest::newRow("kilos") << kPicanha << 1 << 30.0;
    QTest::newRow("boxes") << kCaixa << 0 << 30.0;
    // sold by the piece, priced by the kilo: 3 pieces of 4,114 kg
    QTest::newRow("pieces billed by the kilo") << kPeca << 0 << 123.42;
}

void TestPedidoItem::itemTotal()
{
    QFETCH(double, codigo);
    QFETCH(int, unidade);
    QFETCH(double, total);
    abre(codigo);
    // Clicked before the quantity is typed, since a new unit clears it.
    c<platform::ui::DBRadioGroup>("rgTipoDeMedida")->button(unidade)->click();
    digita(c<DBNumEdit>("edtQuantidade"), QStringLiteral("3"));
    // Leaving the quantity proposes a price of its own; the 10 is typed afterwards to replace it,
    // and the check on VALOR_UNITARIO makes sure it did.
    tecla(Qt::Key_Return);
    digita(c<DBNumEdit>("edtValorUnitario"), QStringLiteral("10"));
    tecla(Qt::Key_Return);
    QCOMPARE(campo("VALOR_UNITARIO"), 10.0);
    QCOMPARE(platform::Decimal::fromDouble(campo("VALOR_TOTAL")).toString(), platform::Decimal::fromDouble(total).toString());
    // QString::number writes a point whatever the locale, so it is swapped for the comma the box
    // shows.
    QCOMPARE(c<DBNumEdit>("edtValorTotal")->text(), QString::number(total, 'f', 2).replace(u'.', u','));
}

void TestPedidoItem::confirmingWithoutQuantityOrPriceKeepsTheDialogOpen_data()
{
    QTest::addColumn<QString>("quantidade");
    // An empty price means the price box is never visited, which also tells the test which box
    // should have the focus after the refusal.
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("no quantity") << "0" << "" << "Valor inválido para o campo quantidade.\rValor informado: [0,000]";
    QTest::newRow("no price") << "2" << "0" << "O item está com o valor unitário [0,0000] zerado. Verifique!";
}

void TestPedidoItem::confirmingWithoutQuantityOrPriceKeepsTheDialogOpen()
{
    QFETCH(QString, quantidade);
    QFETCH(QString, preco);
    QFETCH(QString, mensagem);
    abre(kPicanha);
    digita(c<DBNumEdit>("edtQuantidade"), quantidade);
    tecla(Qt::Key_Return);
    if (!preco.isEmpty()) {
        digita(c<DBNumEdit>("edtValorUnitario"), preco);
        tecla(Qt::Key_Return);
    }
    // Zero is accepted when a box is left; only confirming complains about it.
    QCOMPARE(m_mensagens, QStringList());
    m_dialogo->B_Grava()->click();
    QCOMPARE(m_mensagens, QStringList{mensagem});
    QVERIFY(m_dialogo->isVisible());
    QVERIFY(!m_dialogo->gravar);
    // The refusal sends the operator back to the box at fault: the quantity when no price was
    // typed, the price otherwise.
    QVERIFY((preco.isEmpty() ? c<DBNumEdit>("edtQuantidade") : c<DBNumEdit>("edtValorUnitario"))->hasFocus());

    // the title bar's close after a refusal writes no item
    m_dialogo->close();
    QVERIFY(!m_dialogo->isVisible());
    QVERIFY(!m_dialogo->gravar);
    // Closing by the title bar counts as a cancel, also right after a refused confirmation.
    QCOMPARE(m_dialogo->result(), int(TCF_Global_Form7::mrCancel));
    // One call of the callback for the whole life of the dialog, refused confirmation and close
    // included, although no item was confirmed.
    QCOMPARE(m_precosMinimos, 1);
    // what was typed stays in the row, an empty quantity as 0
    QCOMPARE(campo("QUANTIDADE"), quantidade.toDouble());
}

void TestPedidoItem::valueBeyondItsColumnIsRefusedInTheDialog_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: taken
    const QString quantidade = QStringLiteral("Valor inválido para o campo quantidade.\rO valor máximo é 9.999.999.999,999.\r"
                                              "Valor informado: [%1]");
    const QString preco = QStringLiteral("Valor inválido para o campo valor unitário.\rO valor máximo é "
                                         "99.999.999.999,9999.\rValor informado: [%1]");
    // the item and the working item list keep NUMBER(13,3) and NUMBER(15,4)
    QTest::newRow("quantity of 1e15") << "edtQuantidade" << "1000000000000000" << quantidade.arg("1.000.000.000.000.000,000");
    QTest::newRow("quantity one past the column") << "edtQuantidade" << "10000000000" << quantidade.arg("10.000.000.000,000");
    // The largest value that fits must pass without a message, which pins the limit from below as
    // the previous row does from above.
    QTest::newRow("quantity at the column's limit") << "edtQuantidade" << "9999999999,999" << "";
    QTest::newRow("price of 1e15") << "edtValorUnitario" << "1000000000000000" << preco.arg("1.000.000.000.000.000,0000");
    QTest::newRow("price one past the column") << "edtValorUnitario" << "100000000000" << preco.arg("100.000.000.000,0000");
}

void TestPedidoItem::valueBeyondItsColumnIsRefusedInTheDialog()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    abre(kPicanha);
    auto *campoDigitado = c<DBNumEdit>(box.toLatin1().constData());
    // The price box is reached through a valid quantity, so the only message that can appear
    // concerns the price.
    if (box == u"edtValorUnitario") {
        digita(c<DBNumEdit>("edtQuantidade"), QStringLiteral("2"));
        tecla(Qt::Key_Return);
        QVERIFY(campoDigitado->hasFocus());
    }
    digita(campoDigitado, typed);
    QCOMPARE(campoDigitado->text(), typed);
    // leaving the box
    tecla(Qt::Key_Return);
    if (message.isEmpty()) {
        QCOMPARE(m_mensagens, QStringList());
        QVERIFY(!campoDigitado->hasFocus());
        // The accepted value ends here; what follows is about a refusal.
        return;
    }
    QCOMPARE(m_mensagens, QStringList{message});
    // Polled, because the focus may return only after pending events have been handled.
    QTRY_VERIFY(campoDigitado->hasFocus());
    // back in the box, with what was typed
    QCOMPARE(campoDigitado->Value(), typed.toDouble());

    // confirming: refused again, the dialog stays open and nothing is confirmed
    m_dialogo->B_Grava()->click();
    // Exactly one message more than before. click() does not move the focus, so the refusal comes
    // from confirming and not from leaving the box a second time.
    QCOMPARE(m_mensagens, (QStringList{message, message}));
    QVERIFY(m_dialogo->isVisible());
    QVERIFY(!m_dialogo->gravar);
    QVERIFY(campoDigitado->hasFocus());
    // no database error on the way, and no price was asked for a quantity the
    // item cannot hold
    QVERIFY(!m_mensagens.join(u' ').contains(QStringLiteral("overflow")));
}

void TestPedidoItem::remarksStopAtTheColumnsSize()
{
    abre(kPicanha);
    QWidget *observacoes = c<QWidget>("dbmObservacoes");
    observacoes->setFocus();
    QTRY_VERIFY(observacoes->hasFocus());
    // the item's remarks keep 800 characters
    const QString texto = QString(QStringLiteral("corte fino ")).repeated(73); // 803
    // Eleven characters repeated 73 times make 803, three more than fit, so the last three
    // keystrokes must be ignored.
    for (const QChar ch : texto)
        QTest::keyClick(m_dialogo->windowHandle(), ch.toLatin1());
    // The row and the box are both compared, so the screen cannot show text that the item would
    // lose.
    QCOMPARE(catalogo()->fieldByName(QStringLiteral("OBSERVACAO_ITEM")).asString(), texto.left(800));
    QCOMPARE(static_cast<QPlainTextEdit *>(observacoes)->toPlainText(), texto.left(800));
}

void TestPedidoItem::keyboardFromQuantityToRemarks_data()
{
    QTest::addColumn<bool>("esc");
    QTest::newRow("leaving the remarks confirms") << false;
    QTest::newRow("Esc leaves") << true;
}

void TestPedidoItem::keyboardFromQuantityToRemarks()
{
    QFETCH(bool, esc);
    QVERIFY(catalogo()->locate(QStringLiteral("CODIGO_PRODUTO"), kMusculo));
    const QString descricao = catalogo()->fieldByName(QStringLiteral("DESCRICAO")).asString();
    ContextoPedidoItem contexto;
    contexto.codigoEmpresa = kEmpresa;
    // Built on the stack and run with showModal instead of abre, because this case is about the
    // modal result. m_dialogo points to it for a while so that c and tecla find their widgets.
    TF_TelemarketingPedidoItem dialogo(contexto);
    m_dialogo = &dialogo;
    dialogo.editaLinhaCatalogo(m_dm->source(QStringLiteral("DTS_ConsultaPrecos")));
    catalogo()->edit();

    // Set inside the observer; without it, a dialog that never appeared would skip the checks in
    // opera unnoticed.
    bool viu = false;
    // Kept apart from the observer because a failed check returns from this lambda only, and the
    // observer can then still close the dialog.
    const auto opera = [&](QWidget *janela) {
        QCOMPARE(janela, static_cast<QWidget *>(&dialogo));
        QVERIFY(QTest::qWaitForWindowActive(janela));
        viu = true;
        auto *quantidade = c<DBNumEdit>("edtQuantidade");
        QVERIFY(quantidade->hasFocus());
        // The quantity starts fully selected, so the 12 typed below replaces it without digita
        // having to select anything.
        QCOMPARE(quantidade->selectedText(), quantidade->text());
        QCOMPARE(c<QLineEdit>("edtCodigoProduto")->text(), QStringLiteral("10011"));
        QCOMPARE(c<QLabel>("txtDescricaoProduto")->text(), descricao);
        for (const char ch : QByteArray("12"))
            QTest::keyClick(janela->windowHandle(), ch);
        // Return walks from quantity to price to remarks. In the remarks it confirms the item
        // instead of starting a new line.
        tecla(Qt::Key_Return);
        QVERIFY(c<DBNumEdit>("edtValorUnitario")->hasFocus());
        tecla(Qt::Key_Return);
        QVERIFY(c<QWidget>("dbmObservacoes")->hasFocus());
        for (const char ch : QByteArray("sem gordura"))
            QTest::keyClick(janela->windowHandle(), ch);
        tecla(esc ? Qt::Key_Escape : Qt::Key_Return);
        QTRY_VERIFY(!janela->isVisible());
    };
    platform::ui::setModalObserver([&](QWidget *janela) {
        opera(janela);
        if (janela->isVisible()) // a failed check above: the loop must still end
            static_cast<QDialog *>(janela)->reject();
    });
    const int resultado = platform::ui::showModal(&dialogo);
    platform::ui::setModalObserver({});
    // cleanup deletes whatever m_dialogo points to, and this dialog lives on the stack.
    m_dialogo = nullptr;
    QVERIFY(viu);

    QCOMPARE(resultado, int(esc ? TCF_Global_Form7::mrCancel : TCF_Global_Form7::mrOk));
    QCOMPARE(dialogo.gravar, !esc);
    // Expected for Esc as well: leaving reports a cancel through the result and gravar, but what
    // was typed stays in the catalogue row for the caller to deal with.
    QCOMPARE(campo("QUANTIDADE"), 12.0);
    // The price box was passed without typing, so the proposal stands, and without an agreement it
    // equals the catalogue's price.
    QCOMPARE(campo("VALOR_UNITARIO"), precoCatalogo(kMusculo));
    QCOMPARE(catalogo()->fieldByName(QStringLiteral("OBSERVACAO_ITEM")).asString(), QStringLiteral("sem gordura"));
    QCOMPARE(catalogo()->fieldByName(QStringLiteral("UNIDADE_MEDIDA_PEDIDO")).asString(), QStringLiteral("KG"));
    // the stock the caller copies into the row
    const double disponivel =
        m_db->scalar(QStringLiteral("SELECT COALESCE(SUM(quantidade), 0) FROM zenta_ven.pkg_estoque_integrado__ppl_estoque_integrado("
                                    "1, TRUNC(zenta.clock_sysdate()) + 90, 2, 11, 0, 0)"))
            .toDouble();
    QCOMPARE(dialogo.qtdeDisponivelProducao(), disponivel);
}

void TestPedidoItem::typedCodeJoinsTheCatalogueFilter_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<double>("codigo");
    // A new key is appended at the end with the separator the list already uses, so the filter is
    // compared as exact text.
    QTest::addColumn<QString>("filtroDepois");
    QTest::addColumn<QString>("mensagem");
    const QString fora = QStringLiteral("SEQUENCIAL_PRODUTO IN (11 , 21)");
    // 1 is no key of a list holding 11
    QTest::newRow("outside the filter: added") << fora << kPicanha << "SEQUENCIAL_PRODUTO IN (11 , 21 , 1)" << "";
    QTest::newRow("already listed: unchanged")
        << "SEQUENCIAL_PRODUTO IN (1 , 21)" << kPicanha << "SEQUENCIAL_PRODUTO IN (1 , 21)" << "";
    QTest::newRow("not in the catalogue") << fora << 99999.0 << fora
                                          << "Atenção! Código Produto não localizados. Verifique se o produto está "
                                             "cadastrado na tabela de preços ou se a Condição Pagamento está vinculada "
                                             "a tabela de preços.";
}

void TestPedidoItem::typedCodeJoinsTheCatalogueFilter()
{
    QFETCH(QString, filtro);
    QFETCH(double, codigo);
    QFETCH(QString, filtroDepois);
    QFETCH(QString, mensagem);
    // Set before the dialog opens. Both filters used by the rows contain 21, the key of the box
    // product that abre must find first.
    catalogo()->setFilter(filtro);
    catalogo()->setFiltered(true);
    abre(kCaixa);
    auto *edit = c<QLineEdit>("edtCodigoProduto");
    QVERIFY(!edit->isReadOnly());
    digita(edit, QString::number(codigo, 'f', 0));
    tecla(Qt::Key_Return);
    // Lets work that was queued by leaving the box run before the results are read.
    QTest::qWait(0);

    // For a code missing from the catalogue this is the original text: the search must not leave
    // the filter altered or, as the next check shows, switched off.
    QCOMPARE(catalogo()->filter(), filtroDepois);
    QVERIFY(catalogo()->filtered());
    if (!mensagem.isEmpty()) {
        QCOMPARE(m_mensagens, QStringList{mensagem});
        QTRY_VERIFY(edit->hasFocus());
        return;
    }
    QCOMPARE(m_mensagens, QStringList());
    QCOMPARE(campo("CODIGO_PRODUTO"), codigo);
    // The dialog has moved to another product's row and must put it in edit state, as abre did
    // with the first one, or nothing could be typed into it.
    QCOMPARE(catalogo()->state(), DataSetState::Edit);
    QCOMPARE(campo("VALOR_UNITARIO"), precoCatalogo(codigo)); // the function's price for a row without one
    QCOMPARE(c<QLabel>("txtDescricaoProduto")->text(), catalogo()->fieldByName(QStringLiteral("DESCRICAO")).asString());
    m_dialogo->B_Sair()->click();
    QVERIFY(!m_dialogo->gravar);
    // still visible once the dialog is gone
    QVERIFY(catalogo()->locate(QStringLiteral("CODIGO_PRODUTO"), codigo));
}

void TestPedidoItem::passingThroughTheItemsOwnCodeKeepsWhatWasTyped()
{
    abre(kCaixa);
    digita(c<DBNumEdit>("edtQuantidade"), QStringLiteral("4"));
    // Retypes the code of the product already shown; treating it as a new product would reload the
    // row and lose the quantity of 4.
    digita(c<QLineEdit>("edtCodigoProduto"), QStringLiteral("10021"));
    tecla(Qt::Key_Return);
    QCOMPARE(catalogo()->state(), DataSetState::Edit);
    QCOMPARE(campo("CODIGO_PRODUTO"), kCaixa);
    QCOMPARE(campo("QUANTIDADE"), 4.0);
    QVERIFY(campo("VALOR_UNITARIO") > 0);
    QCOMPARE(m_mensagens, QStringList());
}

void TestPedidoItem::agreementAddOnLocksThePrice()
{
    ContextoPedidoItem contexto;
    // With this option the price belongs to the agreement: the dialog still proposes it when the
    // quantity is left, but the operator cannot change it.
    contexto.condicaoDescontoAcrescer = true;
    abre(kPicanha, contexto);
    auto *preco = c<DBNumEdit>("edtValorUnitario");
    QVERIFY(preco->isReadOnly());
    digita(c<DBNumEdit>("edtQuantidade"), QStringLiteral("2"));
    tecla(Qt::Key_Return);
    const double proposto = campo("VALOR_UNITARIO");
    QVERIFY(proposto > 0);
    digita(preco, QStringLiteral("1"));
    // The keystroke meant for the locked box must reach neither the text nor the row.
    QCOMPARE(campo("VALOR_UNITARIO"), proposto);

    // a product code that cannot be changed: no lookup
    m_dialogo->setCodigoProdutoEditavel(false);
    QVERIFY(c<QLineEdit>("edtCodigoProduto")->isReadOnly());
    QVERIFY(!c<TztPesquisa>("btnProduto")->isEnabled());
}

void TestPedidoItem::textsStockAndLookup()
{
    abre(kMusculo);
    QCOMPARE(m_dialogo->windowTitle(), QStringLiteral("Detalhes Itens"));
    auto *grupo = c<platform::ui::DBRadioGroup>("rgTipoDeMedida");
    QCOMPARE(grupo->title(), QStringLiteral("Tipo de Medida"));
    QCOMPARE(grupo->items().join(u';'), kItens);
    // The group shows captions but stores codes: the caption Quilos corresponds to the value KG.
    QCOMPARE(grupo->value(), QStringLiteral("KG"));
    // Includes the caption of the weight estimate, which is hidden for a product sold by the kilo;
    // the lookup by name finds hidden widgets too.
    const QList<QPair<const char *, QString>> rotulos = {
        {"lblProduto", QStringLiteral("Produto")},           {"lblQuantidade", QStringLiteral("Quantidade")},
        {"lblValorUnitario", QStringLiteral("Valor Unitário")}, {"lblValorTotal", QStringLiteral("Total do Item")},
        {"lblPesoMedioDescricao", QStringLiteral("Peso Médio")}, {"lblObservacoes", QStringLiteral("Observações")},
        {"lblUndEstoque", QStringLiteral("Qtde Unidade")},   {"lblPesoEstoque", QStringLiteral("Qtde Peso")},
    };
    for (const auto &[nome, texto] : rotulos)
        QCOMPARE(c<QLabel>(nome)->text(), texto);
    QCOMPARE(c<QGroupBox>("cxGroupBox1")->title(), QStringLiteral("Estoque Vendas"));
    QVERIFY(!m_dialogo->B_Novo()->isVisible());
    QVERIFY(m_dialogo->B_Grava()->isVisible());

    // the stock available for sale, weight with three places
    const QString estoque = QStringLiteral("FROM zenta_ven.pkg_estoque_integrado__ppl_estoque_integrado("
                                           "1, TRUNC(zenta.clock_sysdate()) + 90, 2, 11, 0, 0)");
    const double peso = m_db->scalar(QStringLiteral("SELECT COALESCE(SUM(peso), 0) ") + estoque).toDouble();
    // Equal zeros would make the comparison that follows meaningless.
    QVERIFY(peso > 0);
    QCOMPARE(m_dialogo->pesoDisponivelProducao(), peso);
    QCOMPARE(m_dialogo->qtdeDisponivelProducao(),
             m_db->scalar(QStringLiteral("SELECT COALESCE(SUM(quantidade), 0) ") + estoque).toDouble());
    QCOMPARE(c<QLabel>("txtPesoEstoque")->text(), DisplayFormat::formatFloat(QStringLiteral("#,###,###,##0.000"), peso));
    QCOMPARE(m_dialogo->pesoMedio(), 3.546);

    // the lookup lists the catalogue's products
    TVarnel *opcoes = c<TztPesquisa>("btnProduto")->VarnelOptions();
    // Result and ResultDesc are column positions counted from 1: the code is returned and the
    // description shown, the same two columns checked at the end through fields 0 and 1.
    QCOMPARE(opcoes->Result, 1);
    QCOMPARE(opcoes->ResultDesc, 2);
    QCOMPARE(opcoes->Default, 2);
    QCOMPARE(int(opcoes->Operator), int(TOperador::Iniciado));
    Query lista;
    lista.setSql(opcoes->statement());
    lista.open();
    // Ties the lookup to the key list that prepara registered from the catalogue: the same number
    // of products must come back.
    QCOMPARE(lista.recordCount(), catalogo()->recordCount());
    QCOMPARE(lista.field(0)->fieldName(), QStringLiteral("Código"));
    QCOMPARE(lista.field(1)->fieldName(), QStringLiteral("Descrição"));
}

QTEST_MAIN(TestPedidoItem)
#include "tst_tf_telemarketingpedidoitem.moc"
