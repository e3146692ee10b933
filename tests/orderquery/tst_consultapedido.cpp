// The order consultation window over a fresh copy of the demo company: what
// the operator sees of an order (items, totals, minimum prices, credit
// columns, the store distribution) and what he does not see of an order he
// may not consult.
#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "orderquery/TF_TelemarketingConsultaPedido.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"

#include <QCheckBox>
#include <QLabel>
#include <QtTest>

#include <functional>
#include <memory>

using platform::ui::GridColumn;
using platform::ui::GridView;
using testsupport::TestDatabase;

// Each test first shapes an order in the database and then hands consulta() a function that
// examines the open window. The order of these steps matters, as the window shows what it read
// when it was opened.
class tst_ConsultaPedido : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cancelledItemsDrawnRedAndLeftOutOfTheTotal();
    void closedOrderShowsNoMinimumPrices();
    void orderTheUserMayNotSeeShowsNothing_data();
    void orderTheUserMayNotSeeShowsNothing();
    void creditOfTheCustomerOrOfItsNetwork_data();
    void creditOfTheCustomerOrOfItsNetwork();
    void storeDistributionColumns();

private:
    // Consults the order and runs `check` on the window while it is shown.
    void consulta(qint64 pedido, const std::function<void(QWidget *)> &check);
    // Finds a child by object name and class. A missing one ends the run through qFatal(), because
    // callers use the result without checking it for null.
    template <class T> static T *find(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("%s not found", name);
        return c;
    }
    // Asks whether the page's tab is offered, not whether the page is the current one.
    static bool pageVisible(QWidget *w, const char *page)
    {
        auto *pc = find<platform::ui::PageControl>(w, "PageControl1");
        return pc->isTabVisible(pc->indexOf(pc->page(QLatin1String(page))));
    }
    // An order of the demo with items, reopened for typing (FECHADO 0).
    qint64 pedidoAberto(qint64 cliente = 0) const;

    std::unique_ptr<TestDatabase> m_db;
    // Kept beyond init() because test rows need the user name too, to replace $USER in their SQL.
    testsupport::Login m_login;
};

// Copies the demo, adds the operator as an employee of company 1 under the new login's name, and
// only then starts the library, so the session begins with his rights in place.
void tst_ConsultaPedido::init()
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
    m_login = m_db->createLogin();
    // The operator sees every order of the company.
    m_db->exec(QStringLiteral("INSERT INTO zenta_rh.funcionario (id_funcionario, nome, username, codigo_empresa,"
                              " visualizar_pedidos, visualiza_pedidos_usuario, permite_liberar_preco_venda)"
                              " VALUES (9001, 'Operador de Teste', '%1', 1, 1, 0, 1);"
                              "INSERT INTO zenta.usuario_empresa (username, codigo_empresa) VALUES ('%1', 1)").arg(m_login.user));
    const QByteArray parameters = m_db->hostParameters(m_login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    // No test here expects a message. One that comes is logged as a warning and answered Ok, so it
    // neither blocks the run nor fails the test by itself.
    platform::ui::setMessageHandler([](const platform::ui::MessageRequest &r) {
        qWarning("unexpected message: %s", qPrintable(r.text));
        return QMessageBox::Ok;
    });
}

void tst_ConsultaPedido::cleanup()
{
    platform::ui::setMessageHandler({});
    // The observer set by consulta() refers to that call's locals, so it must not outlive the
    // test.
    platform::ui::setModalObserver({});
    LibExit();
    m_db.reset();
}

// The observer is set before the window is opened because ShowConsultaPedido() returns only once
// the window is closed. While it is shown, the observer runs the check and then closes it. A
// failed comparison inside check leaves only check, so the close still follows.
void tst_ConsultaPedido::consulta(qint64 pedido, const std::function<void(QWidget *)> &check)
{
    // Set by the observer. Without the test at the end, a window that never opened would pass with
    // nothing checked.
    bool shown = false;
    platform::ui::setModalObserver([&](QWidget *w) {
        shown = true;
        QCOMPARE(w->windowTitle(), QStringLiteral("Detalhe Pedido"));
        check(w);
        w->close();
    });
    try {
        ShowConsultaPedido(nullptr, double(pedido), 1);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QVERIFY(shown);
}

// Takes the lowest key among company 1's orders in situation 'E', without store distribution and
// with three items or more. With cliente 0 the condition reads 0 = 0 and admits every customer. If
// no order fits, min() gives NULL and the result is 0.
qint64 tst_ConsultaPedido::pedidoAberto(qint64 cliente) const
{
    const qint64 p = m_db->scalar(QStringLiteral("SELECT min(p.sequencial_pedido) FROM zenta_ven.pedido p"
                                                 " WHERE p.codigo_empresa = 1 AND p.situacao = 'E' AND p.distribuicao_rede = 0"
                                                 "   AND (%1 = 0 OR p.codigo_cliente = %1)"
                                                 "   AND (SELECT count(*) FROM zenta_ven.item_pedido i"
                                                 "         WHERE i.sequencial_pedido = p.sequencial_pedido) >= 3")
                                      .arg(cliente)).toLongLong();
    // The order is reopened on every call, so a test that wants it closed has to set FECHADO after
    // calling this.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET fechado = 0 WHERE sequencial_pedido = %1").arg(p));
    return p;
}

void tst_ConsultaPedido::cancelledItemsDrawnRedAndLeftOutOfTheTotal()
{
    const qint64 p = pedidoAberto();
    QVERIFY(p > 0);
    // The lowest item is cancelled and the highest gets the low price, which leaves at least one
    // ordinary item between them, as the order has three or more.
    const qint64 cancelado = m_db->scalar(QStringLiteral("SELECT min(sequencial_item_pedido) FROM zenta_ven.item_pedido"
                                                         " WHERE sequencial_pedido = %1").arg(p)).toLongLong();
    m_db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET rotulo = 'CANCELADO' WHERE sequencial_item_pedido = %1").arg(cancelado));
    // One price far below the table's minimum.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET valor_unitario = 0.01, id_campanha_fifo = NULL"
                              " WHERE sequencial_item_pedido = (SELECT max(sequencial_item_pedido) FROM zenta_ven.item_pedido"
                              "                                  WHERE sequencial_pedido = %1)").arg(p));
    // Each item is rounded before the sum: two values of 0.004 add up to 0.00, not 0.01. The cheap
    // item counts, the cancelled one does not. The coalesce keeps items without a label, for which
    // a bare <> would yield NULL and drop them.
    const double esperado = m_db->scalar(QStringLiteral(
        "SELECT sum(round(zenta_ven.pkg_item_pedido__valor_item(i.tipo_unidade_medida, coalesce(pr.codigo_unidade_peso, pr.codigo_unidade_medida),"
        " i.expedido, i.quantidade, i.quantidade_peso, i.quantidade_expedido, coalesce(i.peso_medio_estoque, pr.peso_liquido), i.valor_unitario), 2))"
        "  FROM zenta_ven.item_pedido i JOIN zenta_ven.produto pr USING (sequencial_produto)"
        " WHERE i.sequencial_pedido = %1 AND coalesce(i.rotulo, ' ') <> 'CANCELADO'").arg(p)).toDouble();
    const QString numero = m_db->scalar(QStringLiteral("SELECT numero_pedido FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(p)).toString();

    consulta(p, [&](QWidget *w) {
        QCOMPARE(find<platform::ui::DBEdit>(w, "edtNumeroPedido")->text(), numero);
        QCOMPARE(find<platform::ui::DBLabel>(w, "lblSituacaoPedido")->text(), QStringLiteral("Incompleto"));
        QCOMPARE(find<platform::ui::DBLabel>(w, "lblSituacaoPedido")->palette().color(QPalette::WindowText), QColor(Qt::red));
        auto *grid = find<GridView>(w, "cxGridItensDBTV");
        const int linhas = grid->model()->rowCount();
        QVERIFY(linhas >= 3);
        // Read on row 0, whose own item is cancelled: the column carries the order's total, not
        // the row's.
        QCOMPARE(grid->value(0, QStringLiteral("VALOR_TOTAL_GERAL_PEDIDO")).toDouble(), esperado);
        GridColumn *descricao = grid->column(QStringLiteral("DESCRICAO"));
        // cellStyle() is given an index whose column counts visible columns, hence the search for
        // DESCRICAO in visibleColumns().
        const auto cor = [&](int row) {
            return grid->cellStyle(grid->model()->index(row, descricao->modelColumn() >= 0 ? grid->visibleColumns().indexOf(descricao) : 0)).textColor;
        };
        // Selection and current cell are cleared so that the colours read below are the rows' own
        // and not those of a highlighted row.
        grid->clearSelection();
        grid->setCurrentIndex(QModelIndex());
        // These three checks rely on the grid listing items by ascending key: the cancelled one
        // first, the cheap one last.
        QCOMPARE(cor(0), QColor(Qt::red));          // cancelled
        QCOMPARE(cor(1), QColor(Qt::black));        // at its price
        QCOMPARE(cor(linhas - 1), QColor(Qt::red)); // below the minimum
        // Every item of an open order has its minimum price.
        for (int row = 0; row < linhas; ++row)
            QVERIFY2(!grid->value(row, QStringLiteral("PRECO_MINIMO")).toString().trimmed().isEmpty(), qPrintable(QString::number(row)));
        QVERIFY(find<QLabel>(w, "lblPrecoAbaixoMinimo")->isVisibleTo(w));
        // pedidoAberto() picks only orders without store distribution, so the page must be hidden.
        QVERIFY(!pageVisible(w, "TabDistribuicaoRede"));
    });
}

void tst_ConsultaPedido::closedOrderShowsNoMinimumPrices()
{
    const qint64 p = pedidoAberto();
    // Closed after pedidoAberto(), which has just opened it. Apart from this the order is left as
    // found.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET fechado = 1 WHERE sequencial_pedido = %1").arg(p));
    consulta(p, [&](QWidget *w) {
        auto *grid = find<GridView>(w, "cxGridItensDBTV");
        QVERIFY(grid->model()->rowCount() >= 3);
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            QCOMPARE(grid->value(row, QStringLiteral("PRECO_MINIMO")).toString().trimmed(), QString());
        QVERIFY(!find<QLabel>(w, "lblPrecoAbaixoMinimo")->isVisibleTo(w));
    });
}

void tst_ConsultaPedido::orderTheUserMayNotSeeShowsNothing_data()
{
    // SQL run before the window opens. $USER and $PEDIDO stand in for the login and the order,
    // which are not known yet when the rows are built.
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<bool>("visivel");
    // No change: the operator from init() may see every order, which shows that the other rows are
    // hidden by their change alone.
    QTest::newRow("sees every order") << "" << true;
    QTest::newRow("no region of his") << "UPDATE zenta_rh.funcionario SET visualizar_pedidos = 0 WHERE id_funcionario = 9001" << false;
    // Takes away the general right and then gives the operator the region of this very order,
    // which must be enough to see it.
    QTest::newRow("a region of his") << "UPDATE zenta_rh.funcionario SET visualizar_pedidos = 0 WHERE id_funcionario = 9001;"
                                        "INSERT INTO zenta_fin.regiao_usuario (sequencial_regiao_venda, username)"
                                        " SELECT sequencial_regiao_venda, '$USER' FROM zenta_ven.pedido WHERE sequencial_pedido = $PEDIDO" << true;
    QTest::newRow("only his own orders") << "UPDATE zenta_rh.funcionario SET visualiza_pedidos_usuario = 1 WHERE id_funcionario = 9001" << false;
    QTest::newRow("a sales team's order") << "UPDATE zenta_ven.pedido SET id_equipe_venda = 1 WHERE sequencial_pedido = $PEDIDO" << false;
}

void tst_ConsultaPedido::orderTheUserMayNotSeeShowsNothing()
{
    QFETCH(QString, ajuste);
    QFETCH(bool, visivel);
    const qint64 p = pedidoAberto();
    // replace() alters the string it is called on, so it works on a copy.
    if (!ajuste.isEmpty())
        m_db->exec(QString(ajuste).replace(QStringLiteral("$USER"), m_login.user).replace(QStringLiteral("$PEDIDO"), QString::number(p)));
    // The window has to open in every case, as consulta() insists on it. An order he may not see
    // shows up as empty fields, not as an error.
    consulta(p, [&](QWidget *w) {
        QCOMPARE(find<platform::ui::DBEdit>(w, "edtNumeroPedido")->text().isEmpty(), !visivel);
        // Nothing of the order leaks through the other datasets.
        QCOMPARE(find<GridView>(w, "cxGridItensDBTV")->model()->rowCount() > 0, visivel);
        QCOMPARE(find<platform::ui::DBLabel>(w, "lblDebitoCliente")->text().isEmpty(), !visivel);
        // Compared only when the order is hidden, since a visible order may have no remark of its
        // own.
        const QString observacao = find<QPlainTextEdit>(w, "mmoPedido")->toPlainText();
        if (!visivel)
            QCOMPARE(observacao.trimmed(), QString());
    });
}

void tst_ConsultaPedido::creditOfTheCustomerOrOfItsNetwork_data()
{
    // Value for the customer's flag to ignore the parent's credit limit; with 1 he is judged
    // alone.
    QTest::addColumn<int>("ignorar");
    QTest::addColumn<bool>("rede");
    QTest::newRow("network member judged on the network") << 0 << true;
    QTest::newRow("network member judged alone") << 1 << false;
}

void tst_ConsultaPedido::creditOfTheCustomerOrOfItsNetwork()
{
    QFETCH(int, ignorar);
    QFETCH(bool, rede);
    m_db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET ignorar_limite_credito_matriz = %1 WHERE codigo_cliente = 10001").arg(ignorar));
    // All of the customer's orders are closed, so whichever key the next query returns belongs to
    // a closed one. pedidoAberto() is not used, as it would open the order again.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET fechado = 1 WHERE codigo_cliente = 10001"));
    const qint64 p = m_db->scalar(QStringLiteral("SELECT min(sequencial_pedido) FROM zenta_ven.pedido WHERE codigo_cliente = 10001"
                                                 " AND codigo_empresa = 1")).toLongLong();
    consulta(p, [&](QWidget *w) {
        // The network's labels and the customer's own exclude each other, so each pair is checked
        // both ways.
        QCOMPARE(find<QLabel>(w, "lblLimiteCreditoRede")->isVisibleTo(w), rede);
        QCOMPARE(find<QLabel>(w, "lblSaldoRede")->isVisibleTo(w), rede);
        QCOMPARE(find<QLabel>(w, "lblLimiteCreditoCliente")->isVisibleTo(w), !rede);
        QCOMPARE(find<QLabel>(w, "lblSaldoCliente")->isVisibleTo(w), !rede);
        QVERIFY(find<QLabel>(w, "lblDebitoCliente")->isVisibleTo(w));
        // The text must be filled even when the label is hidden in favour of the network's.
        QVERIFY(!find<QLabel>(w, "lblLimiteCreditoCliente")->text().isEmpty());
    });
}

void tst_ConsultaPedido::storeDistributionColumns()
{
    // Needs an order of the demo distributed among stores, the opposite of what pedidoAberto()
    // looks for, hence the fixed key.
    consulta(1240, [&](QWidget *w) {
        QVERIFY(pageVisible(w, "TabDistribuicaoRede"));
        QVERIFY(find<QCheckBox>(w, "ckbDistribuicaoRede")->isChecked());
        auto *grid = find<GridView>(w, "cxGridDistribuicaoRedeDBBTV");
        QStringList captions;
        // The grid has fifty quantity columns ready, and only those in use are visible. The first
        // line of a caption is the store's code, so the list shows both which columns are on and
        // their sequence.
        for (int n = 1; n <= 50; ++n) {
            GridColumn *c = grid->column(QStringLiteral("QUANTIDADE_%1").arg(n));
            if (c->isVisible())
                captions << c->caption().section(u'\n', 0, 0);
        }
        QCOMPARE(captions, QStringList({"10098", "10099", "10100"}));
        QVERIFY(grid->isBandVisible(1));
        QCOMPARE(grid->bandWidth(1), 240);
    });
}

QTEST_MAIN(tst_ConsultaPedido)
#include "tst_consultapedido.moc"
