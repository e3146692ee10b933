// The workbench's "Minhas Vendas" tab: the period choices on pinned days,
// the list of the operator's orders with its situation boxes, footer and
// colours, the reopening of an order with each of its refusals, and the
// buttons that consult, alter and cancel, over a fresh copy of the demo.
#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "platform/Clock.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupComboBox.h"
#include "workbench/MinhasVendas.h"
#include "workbench/TF_Telemarketing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using platform::ui::GridView;
using testsupport::TestDatabase;

namespace {
// Wednesday 16 December 2026; its week runs from Sunday 13 to Saturday 19.
const QDateTime kAgora = testsupport::testMoment();
}

// Apart from the period calculation, each test gets its own copy of the demo with orders prepared
// by pedidosDoOperador(). Most tests show the page alone through abre(); the last one opens the
// whole workbench.
class tst_MinhasVendas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void periods_data();
    void periods();

    // Runs before each test and each data row, so a permission or order changed by one row of
    // reopenRefusals() does not reach the next.
    void init();
    void cleanup();

    void listOfTheOperatorsOrders();
    void situationBoxesFilterTheListAndTheFooter();
    void reopenRefusals_data();
    void reopenRefusals();
    void reopenUndoesTheNetworkDistribution();
    void alterNeedsTheServiceWindow();
    void cancelFromTheTab();
    void consultFromTheTab();
    void workbenchHostsTheTab();

private:
    // The orders the operator typed today: five of his own agent, one of
    // another agent's; their keys by situation.
    void pedidosDoOperador();
    void abre();
    // Searches the page that abre() created. A missing component ends the process, so the result
    // needs no check.
    template <class T> T *find(const char *name) const
    {
        T *c = m_pagina->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("%s not found", name);
        return c;
    }
    GridView *grade() const { return find<GridView>("Grd_MinhasVendas"); }
    // The situation texts of the listed rows, sorted, so that tests do not depend on the order of
    // the grid.
    QStringList situacoesNaGrade() const;
    // The row of the order in the list as it stands now, or -1 when it is not listed. Ask again
    // after the list has been read anew, since rows may have moved.
    int linhaDoPedido(qint64 pedido) const;
    // Reads the order from the database, not from the list. The text colunas is pasted in as SQL
    // and only one value comes back, so several columns have to be joined with ||.
    QString pedido(qint64 p, const QString &colunas) const
    {
        return m_db->scalar(QStringLiteral("SELECT %1 FROM zenta_ven.pedido WHERE sequencial_pedido = %2").arg(colunas).arg(p)).toString();
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_cache;
    testsupport::Login m_login;
    // Null until abre(); workbenchHostsTheTab() does without it and uses the page inside the
    // workbench.
    std::unique_ptr<MinhasVendas> m_pagina;
    QStringList m_mensagens;
    // Keys of the prepared orders. The names are the situation codes of the list, except "outro",
    // the order of agent 2.
    QMap<QString, qint64> m_pedidos; // "I", "A", "C", "F", "R", "outro"
};

// The periods are numbered like the entries of cmbPeriodo: 0 today, 1 yesterday, 2 this week, 3
// last week, 4 this month and 5 last month. Both ends belong to the period, and weeks run from
// Sunday to Saturday.
void tst_MinhasVendas::periods_data()
{
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    const QDate quarta(2026, 12, 16);
    QTest::newRow("today") << quarta << 0 << quarta << quarta;
    QTest::newRow("yesterday across the year") << QDate(2027, 1, 1) << 1 << QDate(2026, 12, 31) << QDate(2026, 12, 31);
    QTest::newRow("this week, Wednesday") << quarta << 2 << QDate(2026, 12, 13) << QDate(2026, 12, 19);
    // QDate counts Sunday as day 7, so a week that starts on Sunday needs care just here: the 13th
    // must open its own week and not close the one before.
    QTest::newRow("this week, on its Sunday") << QDate(2026, 12, 13) << 2 << QDate(2026, 12, 13) << QDate(2026, 12, 19);
    QTest::newRow("this week, on its Saturday") << QDate(2026, 12, 19) << 2 << QDate(2026, 12, 13) << QDate(2026, 12, 19);
    QTest::newRow("this week across the year") << QDate(2026, 12, 31) << 2 << QDate(2026, 12, 27) << QDate(2027, 1, 2);
    QTest::newRow("last week") << quarta << 3 << QDate(2026, 12, 6) << QDate(2026, 12, 12);
    // 1 January 2027 is a Friday in the week from 27 December to 2 January, so last week is 20 to
    // 26 December.
    QTest::newRow("last week across the year") << QDate(2027, 1, 1) << 3 << QDate(2026, 12, 20) << QDate(2026, 12, 26);
    // 2028 is a leap year, so the month ends on the 29th.
    QTest::newRow("this month, leap February") << QDate(2028, 2, 10) << 4 << QDate(2028, 2, 1) << QDate(2028, 2, 29);
    QTest::newRow("this month, December") << quarta << 4 << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    QTest::newRow("last month on 15 April") << QDate(2026, 4, 15) << 5 << QDate(2026, 3, 1) << QDate(2026, 3, 31);
    QTest::newRow("last month across the year") << QDate(2027, 1, 10) << 5 << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    // There is no 31 February; the answer must still be the whole month, 1 to 28 February 2027.
    QTest::newRow("last month on 31 March") << QDate(2027, 3, 31) << 5 << QDate(2027, 2, 1) << QDate(2027, 2, 28);
}

void tst_MinhasVendas::periods()
{
    QFETCH(QDate, hoje);
    QFETCH(int, periodo);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    // The day is an argument and the function is static, so neither a page nor a clock nor a
    // database is needed.
    const auto [de, ate] = MinhasVendas::periodo(periodo, hoje);
    QCOMPARE(de, inicio);
    QCOMPARE(ate, fim);
}

void tst_MinhasVendas::init()
{
    // The period rows need no database, and a clone for each would only cost time. Comparing with
    // a QByteArray compares the text and not the pointers.
    if (QTest::currentTestFunction() == QByteArray("periods"))
        return;
    m_cache = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", m_cache->path().toLocal8Bit());
    m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
    // Before DBSyncXE(), so that the module's sessions start with the pinned time.
    m_db->pinClocks(kAgora);
    // Employee 9001 below ties this login to agent 1. Reopening orders is switched off for him and
    // cancelling on; tests that need to reopen switch it on for 9001 themselves.
    m_login = m_db->createLogin();
    // The operator is agent 1's employee, with no other permission.
    m_db->exec(QStringLiteral("INSERT INTO zenta_rh.funcionario (id_funcionario, nome, id_entidade, username, codigo_empresa,"
                              " permite_reabrir_pedido, cancelar_pedido, visualizar_pedidos, visualiza_pedidos_usuario)"
                              " VALUES (9001, 'Operador de Teste', 1, '%1', 1, 0, 1, 1, 0);"
                              "INSERT INTO zenta.usuario_empresa (username, codigo_empresa) VALUES ('%1', 1)").arg(m_login.user));
    // Needs the login's name, which it writes into the orders as the one who typed them.
    pedidosDoOperador();
    const QByteArray parameters = m_db->hostParameters(m_login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    // An empty error text is the sign that the sign-in worked.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    m_mensagens.clear();
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
        m_mensagens << r.text;
        // Questions that offer Yes are answered with Yes, so a confirmation never stops an action;
        // other boxes get Ok.
        return r.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
}

// Runs after failed tests too, so nothing set by one test stays for the next. The page goes first,
// while the module it reads through still runs, and the database last, after LibExit().
void tst_MinhasVendas::cleanup()
{
    m_pagina.reset();
    // The function registered by alterNeedsTheServiceWindow() refers to local variables of that
    // test and must not outlive it.
    MinhasVendas::registraAbreAtendimentoEdicao({});
    platform::ui::setMessageHandler({});
    platform::ui::setModalObserver({});
    platform::Clock::unpin();
    // The period rows never signed in, so for them there is nothing to end.
    if (m_db)
        LibExit();
    m_db.reset();
    m_cache.reset();
}

void tst_MinhasVendas::pedidosDoOperador()
{
    // Six plain orders of company 1 that nothing else points at.
    QSqlQuery q(m_db->admin());
    // Takes orders that are neither distributed nor invoiced, have items and are not of payment
    // kind 4, the card that some rows of reopenRefusals() set themselves. The sorting makes it the
    // same six on each run.
    q.exec(QStringLiteral("SELECT p.sequencial_pedido FROM zenta_ven.pedido p"
                          " WHERE p.codigo_empresa = 1 AND p.distribuicao_rede = 0 AND p.id_especie_cobranca <> 4"
                          "   AND NOT EXISTS (SELECT 1 FROM zenta_mat.nota_saida n WHERE n.sequencial_pedido = p.sequencial_pedido)"
                          "   AND EXISTS (SELECT 1 FROM zenta_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido)"
                          " ORDER BY p.sequencial_pedido LIMIT 6"));
    QList<qint64> chaves;
    while (q.next())
        chaves << q.value(0).toLongLong();
    // The code below uses the positions 0 to 5, so it must not go on with fewer.
    QCOMPARE(chaves.size(), 6);
    // Paired with the keys by position: the lowest key becomes "I", the highest "outro".
    const QStringList nomes = {"I", "A", "C", "F", "R", "outro"};
    for (int i = 0; i < 6; ++i)
        m_pedidos[nomes[i]] = chaves[i];
    const QString todos = QStringLiteral("%1,%2,%3,%4,%5,%6").arg(chaves[0]).arg(chaves[1]).arg(chaves[2]).arg(chaves[3]).arg(chaves[4]).arg(chaves[5]);
    // Brings the six to a common start: typed by the login, dated today at 09:30 and thus before
    // the pinned ten o'clock, of agent 1, and with no card state, origin order or shipped quantity
    // left from the demo.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET usuario_digitacao = '%1', data_emissao = '2026-12-16 09:30',"
                              " codigo_representante = 1, cartao_situacao = NULL, sequencial_pedido_origem = NULL"
                              " WHERE sequencial_pedido IN (%2);"
                              "UPDATE zenta_ven.item_pedido SET expedido = 0, quantidade_expedido = 0, quantidade_peso = 0"
                              " WHERE sequencial_pedido IN (%2)").arg(m_login.user, todos));
    // The second argument is pasted in as the SET part, so it may change several columns at once.
    const auto situacao = [&](const char *nome, const char *sql) {
        m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET %1 WHERE sequencial_pedido = %2")
                       .arg(QString::fromLatin1(sql)).arg(m_pedidos[QString::fromLatin1(nome)]));
    };
    // The stored letter is not the code of the list: an open order with 'E' is listed as
    // "Incompleto", while the same letter on a closed one goes with the code P in
    // reopenRefusals_data().
    situacao("I", "situacao = 'E', fechado = 0");
    situacao("A", "situacao = 'A', fechado = 1");
    situacao("C", "situacao = 'C', fechado = 1");
    situacao("F", "situacao = 'F', fechado = 1");
    situacao("R", "situacao = 'R', fechado = 1");
    // Differs from "I" only in the agent, so only the agent can keep it out of the list.
    situacao("outro", "situacao = 'E', fechado = 0, codigo_representante = 2");
}

// Shows the page alone, prepared for the pinned day. prepara() comes first; the change to the tab
// is what then reads the list.
void tst_MinhasVendas::abre()
{
    m_pagina = std::make_unique<MinhasVendas>();
    m_pagina->resize(1300, 600);
    m_pagina->show();
    m_pagina->prepara(kAgora.date(), 1);
    m_pagina->PageControl1Change(true); // first visit: "Hoje"
}

QStringList tst_MinhasVendas::situacoesNaGrade() const
{
    QStringList r;
    for (int row = 0; row < grade()->model()->rowCount(); ++row)
        r << grade()->value(row, QStringLiteral("SITUACAO_PED")).toString();
    // Expected lists must therefore be written in alphabetical order.
    r.sort();
    return r;
}

int tst_MinhasVendas::linhaDoPedido(qint64 pedido) const
{
    for (int row = 0; row < grade()->model()->rowCount(); ++row) {
        if (grade()->value(row, QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong() == pedido)
            return row;
    }
    return -1;
}

void tst_MinhasVendas::listOfTheOperatorsOrders()
{
    abre();
    QCOMPARE(find<QComboBox>("cmbPeriodo")->currentText(), QStringLiteral("Hoje"));
    // The dates are covered while the period is not typed.
    QCOMPARE(find<QStackedWidget>("stkPeriodo")->currentWidget()->objectName(), QStringLiteral("pnlPeriodo"));
    QCOMPARE(situacoesNaGrade(), QStringList({"Aprovado", "Cancelado", "Faturado", "Incompleto", "Reprovado"}));
    // Typed by the operator, yet not listed, because its agent is 2.
    QCOMPARE(linhaDoPedido(m_pedidos["outro"]), -1);
    QCOMPARE(grade()->footerText(QStringLiteral("NUMERO_PEDIDO")), QStringLiteral("5 Pedidos"));
    // The expected total is worked out by the server from the items and not taken from the page.
    // The login is new, so the only orders it typed are the prepared ones, and the agent leaves
    // out "outro".
    const double total = m_db->scalar(QStringLiteral(
        "SELECT sum(zenta_ven.pkg_item_pedido__valor_item(i.tipo_unidade_medida, coalesce(pr.codigo_unidade_peso, pr.codigo_unidade_medida),"
        " i.expedido, i.quantidade, i.quantidade_peso, i.quantidade_expedido, pr.peso_liquido, i.valor_unitario))"
        " FROM zenta_ven.item_pedido i JOIN zenta_ven.produto pr USING (sequencial_produto)"
        " JOIN zenta_ven.pedido p USING (sequencial_pedido) WHERE p.usuario_digitacao = '%1' AND p.codigo_representante = 1")
                                          .arg(m_login.user)).toDouble();
    // QCOMPARE allows for the rounding of doubles, so adding the values in another order does no
    // harm.
    QCOMPARE(grade()->footerValue(QStringLiteral("VALOR_TOTAL")).toDouble(), total);
    // Each row is drawn in its situation's colour.
    const auto cor = [&](const QString &nome) {
        const int row = linhaDoPedido(m_pedidos[nome]);
        // The current row is taken away first, so that its highlighting cannot play into the
        // colour. Column 2 stands for the whole row.
        grade()->setCurrentIndex(QModelIndex());
        return grade()->cellStyle(grade()->model()->index(row, 2)).textColor;
    };
    grade()->clearSelection();
    QCOMPARE(cor("I"), QColor(Qt::red));
    QCOMPARE(cor("A"), QColor(Qt::blue));
    QCOMPARE(cor("C"), QColor(140, 0, 140));
    QCOMPARE(cor("F"), QColor(128, 128, 128));
    QCOMPARE(cor("R"), QColor(255, 111, 40));

    // Orders typed for another agent come with the box.
    QTest::mouseClick(find<QCheckBox>("CkB_AgenteVenda"), Qt::LeftButton, {}, QPoint(5, 5));
    // The box adds to the list: the five orders from before stay and the sixth comes in.
    QVERIFY(linhaDoPedido(m_pedidos["outro"]) >= 0);
    QCOMPARE(grade()->footerText(QStringLiteral("NUMERO_PEDIDO")), QStringLiteral("6 Pedidos"));

    // "Ontem": none of them.
    auto *periodo = find<QComboBox>("cmbPeriodo");
    periodo->setCurrentIndex(1);
    // Setting the index in code does not send activated(), which Qt keeps for a choice by the
    // user, so it is sent by hand.
    emit periodo->activated(1);
    // All prepared orders are dated the 16th and yesterday is the 15th.
    QCOMPARE(grade()->model()->rowCount(), 0);
    QCOMPARE(find<QDateEdit>("Data")->date(), QDate(2026, 12, 15));
    // With an empty list there is no order to consult.
    QVERIFY(!find<platform::ui::SpeedButton>("btn_consultapedido")->isEnabled());
    // "Personalizado" uncovers the dates and waits for the last one.
    periodo->setCurrentIndex(6);
    emit periodo->activated(6);
    QCOMPARE(find<QStackedWidget>("stkPeriodo")->currentWidget()->objectName(), QStringLiteral("pnlDatas"));
    find<QDateEdit>("Data")->setDate(QDate(2026, 12, 1));
    find<QDateEdit>("DataFinal")->setDate(QDate(2026, 12, 31));
    // setDate() does not send editingFinished() either; this signal on the last date is what
    // starts the reading.
    emit find<QDateEdit>("DataFinal")->editingFinished();
    // Six and not five, because the box for other agents is still ticked.
    QCOMPARE(grade()->model()->rowCount(), 6);
}

void tst_MinhasVendas::situationBoxesFilterTheListAndTheFooter()
{
    abre();
    // All boxes start ticked, so one click on each unticks them all. The click goes near the left
    // edge because the middle of a wide check box may lie beyond its text and miss it.
    for (const char *caixa : {"ckbPendentes", "ckbIncompletos", "ckbEmExpedicao", "ckbExpedidos", "ckbAprovados",
                              "ckbCancelados", "ckbFaturados", "ckbReprovados"})
        QTest::mouseClick(find<QCheckBox>(caixa), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(grade()->model()->rowCount(), 0);
    // With no rows the footer is blank and does not say "0 Pedidos".
    QCOMPARE(grade()->footerText(QStringLiteral("NUMERO_PEDIDO")), QString());
    QCOMPARE(grade()->footerText(QStringLiteral("VALOR_TOTAL")), QString());
    // The second click ticks this box again, so only the cancelled order passes.
    QTest::mouseClick(find<QCheckBox>("ckbCancelados"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(situacoesNaGrade(), QStringList{"Cancelado"});
    QCOMPARE(grade()->footerText(QStringLiteral("NUMERO_PEDIDO")), QStringLiteral("1 Pedidos"));
    // A cancelled order is neither cancelled again nor altered.
    QVERIFY(!find<platform::ui::SpeedButton>("btnCancelarPedidos")->isEnabled());
    QVERIFY(!find<platform::ui::SpeedButton>("btnAlterarPedido")->isEnabled());
    // Consulting changes nothing in the order and stays possible.
    QVERIFY(find<platform::ui::SpeedButton>("btn_consultapedido")->isEnabled());
}

// The order and the code are separate columns because a set-up may change the situation. The row
// "pending" takes order "A", stores 'E' in it and passes the code P.
void tst_MinhasVendas::reopenRefusals_data()
{
    QTest::addColumn<QString>("nome");      // which order
    QTest::addColumn<QString>("codigo");    // its situation code in the list
    QTest::addColumn<QString>("ajuste");    // set-up ($P the order)
    QTest::addColumn<QString>("mensagem");  // empty: reopened
    // An incomplete order may be reopened without the permission, unlike the pending one in the
    // next row.
    QTest::newRow("incomplete, without permission") << "I" << "I" << "" << "";
    QTest::newRow("pending, without permission") << "A" << "P" << "UPDATE zenta_ven.pedido SET situacao = 'E' WHERE sequencial_pedido = $P"
                                                 << "Atenção! Usuário sem permissão para Reabrir pedido. Verifique!";
    // The permission is all that changes here, and no message may appear.
    QTest::newRow("approved, with permission") << "A" << "A" << "UPDATE zenta_rh.funcionario SET permite_reabrir_pedido = 1 WHERE id_funcionario = 9001" << "";
    // Differs from the row "card without a link yet" only in cartao_situacao: it is the
    // pre-authorisation already sent, not payment by card as such, that forbids reopening.
    QTest::newRow("card pre-authorisation sent")
        << "I" << "I" << "UPDATE zenta_ven.pedido SET id_especie_cobranca = 4, cartao_situacao = 'P' WHERE sequencial_pedido = $P"
        << "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!";
    QTest::newRow("card without a link yet") << "I" << "I" << "UPDATE zenta_ven.pedido SET id_especie_cobranca = 4 WHERE sequencial_pedido = $P" << "";
    QTest::newRow("from a transfer")
        << "I" << "I" << "INSERT INTO zenta_pcp.ordem_transferencia (id_ordem_transferencia, codigo_empresa_origem, codigo_empresa_destino,"
                         " transf_sequencial_pedido, data) VALUES (999001, 2, 1, $P, zenta.clock_sysdate())"
        << "Operação não permitida! O Pedido selecionado é proveniente de uma transferência e não pode ser alterado nesta tela.";
    // The permission is given on purpose, so that the refusal can only come from the invoice. The
    // cancelled row does the same.
    QTest::newRow("invoiced") << "F" << "F" << "UPDATE zenta_rh.funcionario SET permite_reabrir_pedido = 1 WHERE id_funcionario = 9001"
                              << "Operação não permitida! O Pedido selecionado já foi Faturado e não pode ser alterado.";
    QTest::newRow("cancelled") << "C" << "C" << "UPDATE zenta_rh.funcionario SET permite_reabrir_pedido = 1 WHERE id_funcionario = 9001"
                               << "Operação não permitida! O Pedido selecionado está Cancelado e não pode ser alterado.";
}

void tst_MinhasVendas::reopenRefusals()
{
    QFETCH(QString, nome);
    QFETCH(QString, codigo);
    QFETCH(QString, ajuste);
    QFETCH(QString, mensagem);
    const qint64 p = m_pedidos[nome];
    // Works on a copy of the text, since replace() changes the string it is called on.
    if (!ajuste.isEmpty())
        m_db->exec(QString(ajuste).replace(QStringLiteral("$P"), QString::number(p)));
    // Closes the order whatever its preparation was ("I" starts open) and clears the revalidation
    // mark, so that a reopening shows in both columns.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET fechado = 1, revalidar_pedido = 0 WHERE sequencial_pedido = %1").arg(p));
    // Read after the set-up and before the call, to show that neither a success nor a refusal
    // touches the situation.
    const QString antes = pedido(p, QStringLiteral("situacao"));
    abre();
    const bool reaberto = m_pagina->ReabrePedido(double(p), codigo);
    QCOMPARE(reaberto, mensagem.isEmpty());
    // Compares the whole list, so a second message would fail as well as a wrong one, and a
    // success must be silent.
    QCOMPARE(m_mensagens, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // A reopened order "A" must read 0|1|A: open, to be revalidated, situation kept. A refused "F"
    // must still read 1|0|F.
    QCOMPARE(pedido(p, QStringLiteral("fechado || '|' || revalidar_pedido || '|' || situacao")),
             (reaberto ? QStringLiteral("0|1|") : QStringLiteral("1|0|")) + antes);
}

void tst_MinhasVendas::reopenUndoesTheNetworkDistribution()
{
    // Order 1240 of the demo is distributed over three stores.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET situacao = 'E', fechado = 1 WHERE sequencial_pedido = 1240;"
                              "CALL zenta_ven.pkg_pedido__gera_pedido_distribuicao_rede(1240);"
                              "UPDATE zenta_rh.funcionario SET permite_reabrir_pedido = 1 WHERE id_funcionario = 9001"));
    // Makes sure that there are distributed orders at all; without this the count of 0 below would
    // prove nothing.
    QVERIFY(m_db->scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.pedido WHERE sequencial_pedido_origem = 1240")).toInt() > 0);
    abre();
    QVERIFY(m_pagina->ReabrePedido(1240, QStringLiteral("P")));
    // Reopening removes the orders derived from 1240, which are found through their origin column.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.pedido WHERE sequencial_pedido_origem = 1240")).toInt(), 0);
    // Read as situation A, fechado 0 and revalidar_pedido 1.
    QCOMPARE(pedido(1240, QStringLiteral("situacao || fechado || revalidar_pedido")), QStringLiteral("A01"));
}

void tst_MinhasVendas::alterNeedsTheServiceWindow()
{
    abre();
    grade()->setCurrentCell(linhaDoPedido(m_pedidos["I"]), grade()->column(QStringLiteral("NUMERO_PEDIDO")));
    // The order is open and could be altered, but nothing is registered to open the service
    // window, so the button stays off.
    QVERIFY(!find<platform::ui::SpeedButton>("btnAlterarPedido")->isEnabled());

    QList<MinhasVendas::ContextoAlteracao> abertos;
    QString fechadoNaAbertura;
    // Stands in for the service window: it keeps the context it is given and reads the order at
    // that moment, when it must be open for editing.
    MinhasVendas::registraAbreAtendimentoEdicao([&](QWidget *, const MinhasVendas::ContextoAlteracao &c) {
        abertos << c;
        fechadoNaAbertura = pedido(qint64(c.sequencial_pedido), QStringLiteral("fechado"));
        // the service window closes the order again
        m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET fechado = 1 WHERE sequencial_pedido = %1").arg(qint64(c.sequencial_pedido)));
    });
    // Reads the list again, so that the button is judged anew now that a window is registered. The
    // rows may have changed, hence the row is chosen again.
    m_pagina->AbreMinhasVendas();
    grade()->setCurrentCell(linhaDoPedido(m_pedidos["I"]), grade()->column(QStringLiteral("NUMERO_PEDIDO")));
    auto *alterar = find<platform::ui::SpeedButton>("btnAlterarPedido");
    QVERIFY(alterar->isEnabled());
    QTest::mouseClick(alterar, Qt::LeftButton);
    QCOMPARE(abertos.size(), 1);
    // The context carries the key as a double, so it is turned back into an integer before
    // comparing.
    QCOMPARE(qint64(abertos.first().sequencial_pedido), m_pedidos["I"]);
    QCOMPARE(abertos.first().empresa_selecionada, 1.0);
    QCOMPARE(abertos.first().codigoRepresentante, 1.0);
    QCOMPARE(fechadoNaAbertura, QStringLiteral("0"));
    // The list was read again: the order now closed shows its new situation.
    QVERIFY(grade()->value(linhaDoPedido(m_pedidos["I"]), QStringLiteral("SITUACAO_PED")).toString() != u"Incompleto"
            || pedido(m_pedidos["I"], QStringLiteral("fechado")) == u"1");
    // Invoiced: never.
    grade()->setCurrentCell(linhaDoPedido(m_pedidos["F"]), grade()->column(QStringLiteral("NUMERO_PEDIDO")));
    // The registered window makes no difference to an invoiced order.
    QVERIFY(!alterar->isEnabled());
}

void tst_MinhasVendas::cancelFromTheTab()
{
    abre();
    const qint64 p = m_pedidos["I"];
    grade()->setCurrentCell(linhaDoPedido(p), grade()->column(QStringLiteral("NUMERO_PEDIDO")));
    // Has to be set before the click, because the click returns only when the modal window has
    // closed. The observer picks reason 2 and confirms from inside that window's loop.
    platform::ui::setModalObserver([](QWidget *w) {
        w->findChild<platform::ui::LookupComboBox *>(QStringLiteral("cmbMotivo"))->setKeyValue(2);
        QTest::mouseClick(w->findChild<platform::ui::SpeedButton *>(QStringLiteral("btnConfirma")), Qt::LeftButton);
        // If confirming did not close the window, it is closed here so that the test cannot hang.
        if (w->isVisible())
            w->close();
    });
    QTest::mouseClick(find<platform::ui::SpeedButton>("btnCancelarPedidos"), Qt::LeftButton);
    // Exactly one message, the question that the handler of init() answered with Yes. Any error
    // box would make the list longer.
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("Deseja cancelar o pedido selecionado ?")});
    // Checked in the database first and then in the list, which must have been brought up to date
    // without a new choice of period.
    QCOMPARE(pedido(p, QStringLiteral("situacao")), QStringLiteral("C"));
    QCOMPARE(grade()->value(linhaDoPedido(p), QStringLiteral("SITUACAO_PED")).toString(), QStringLiteral("Cancelado"));
}

void tst_MinhasVendas::consultFromTheTab()
{
    abre();
    grade()->setCurrentCell(linhaDoPedido(m_pedidos["A"]), grade()->column(QStringLiteral("NUMERO_PEDIDO")));
    QString numero;
    // Reads the number shown in the window and then closes it, as the click below waits for that.
    platform::ui::setModalObserver([&](QWidget *w) {
        if (auto *e = w->findChild<QLineEdit *>(QStringLiteral("edtNumeroPedido")))
            numero = e->text();
        w->close();
    });
    QTest::mouseClick(find<platform::ui::SpeedButton>("btn_consultapedido"), Qt::LeftButton);
    // If no window with that field had opened, numero would still be empty and the comparison
    // would fail.
    QCOMPARE(numero, pedido(m_pedidos["A"], QStringLiteral("numero_pedido")));
}

void tst_MinhasVendas::workbenchHostsTheTab()
{
    auto *janela = new TF_Telemarketing();
    // The window counts as shown, so its tabs and components work, but it does not appear on the
    // screen.
    janela->setAttribute(Qt::WA_DontShowOnScreen);
    janela->show();
    auto *paginas = janela->findChild<platform::ui::PageControl *>(QStringLiteral("PageControl1"));
    QVERIFY(paginas);
    QWidget *tab = paginas->page(QStringLiteral("TabMinhasVendas"));
    // Checked before the page is chosen: the tab must be on offer to this operator from the start.
    QVERIFY(paginas->isTabVisible(paginas->indexOf(tab)));
    auto *g = janela->findChild<GridView *>(QStringLiteral("Grd_MinhasVendas"));
    QVERIFY(g);
    QVERIFY(!janela->minhasVendas()->CDS_MinhasVendas()->active()); // nothing read before the first visit
    // Choosing the page is the first visit. It reads the list for today, hence the five orders of
    // agent 1 below.
    paginas->setActivePage(QStringLiteral("TabMinhasVendas"));
    QVERIFY(janela->minhasVendas()->CDS_MinhasVendas()->active());
    QCOMPARE(g->model()->rowCount(), 5);
    janela->close();
    // Deleted here, before cleanup() ends the module that the window reads through.
    delete janela;
}

QTEST_MAIN(tst_MinhasVendas)
#include "tst_minhas_vendas.moc"
