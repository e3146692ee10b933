// The end of a call with an order, on the demo company (customer 10054 of
// agent 3): items added through the item dialog, "&Finalizar", the order
// validated and closed, the outcome recorded in the occurrence dialog and
// the call ended; a card order gets its payment link once it is closed;
// the cases that decide money or data (stock, mix, dates, a refused
// validation) and an empty call; the same call taken from the workbench's
// queue, an altered order below its minimum price, a failed recovery of
// cuts and an order distributed over the stores of the customer's network.

#include "AtendimentoFixture.h"
#include "Operator.h"
#include "platform/ui/EditBox.h"
#include "FakePaymentLink.h"
#include "PedidosTestSupport.h"

#include "connection/U_ZENTA7.h"
#include "order/CreditoPedido.h"
#include "order/PedidoCartao.h"
#include "order/TDMTelemarketing.h"
#include "payment/TVarnelCheckoutConn.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/LookupComboBox.h"
#include "service/CabecalhoPedido.h"
#include "service/CatalogoProdutos.h"
#include "service/DistribuicaoRede.h"
#include "service/FinalizacaoPedido.h"
#include "service/ItensPedido.h"
#include "service/ListaCortesStatements.h"
#include "service/TF_TelemarketingAtendimentoRede.h"
#include "service/TF_TelemarketingFinalizar.h"
#include "service/TF_TelemarketingPedidoItem.h"
#include "workbench/TF_Telemarketing.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace platform::data;

namespace {

constexpr int kAlcatra = 2;    // 10002, by weight (KG)
constexpr int kContraFile = 3; // 10003, by weight (KG)
constexpr int kFrango = 21;    // 10021, a box sold by the unit
constexpr int kCartaoLink = 4; // species of charge paid through the payment link

const QString kEncerrarMesmoAssim =
    QStringLiteral("Atenção! Ocorreram erros na digitação do pedido. Deseja encerrar o atendimento mesmo assim?");

} // namespace

class TestFinalizacaoPedido : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        f.iniciaVenda();
    }
    void cleanup()
    {
        TF_Telemarketing::setServiceWindowOpener({});
        f.encerra();
        m_fake.reset();
        TVarnelCheckoutConn::setRequestTimeoutMs(30000);
    }

    void saleEndsTheCallWithTheOrderClosed();
    void callFromTheQueueEndsAsASale();
    void orderTakenByKeyboardAlone();
    void cardOrderGetsItsLinkOnceClosed();
    void cardOrderCancelledAtTheEndHasItsLinkSettled();
    void cardOrderClosedWhileThePaymentServiceIsDownWaitsForItsLink();
    void cardOrderWithItsLinkStaysAsItWasCharged();
    void stockCheck_data();
    void stockCheck();
    void automaticCutAtTheEnd_data();
    void automaticCutAtTheEnd();
    void closingCases_data();
    void closingCases();
    void refusedValidationLeavesTheOrderOpenWithoutLink();
    void callWithoutItemsDiscardsTheOrder();
    void orderShowingItemsIsNeverDiscarded();
    void alterationCases_data();
    void alterationCases();
    void failedCutRecoveryIsReported_data();
    void failedCutRecoveryIsReported();
    void distributedOrderClosesWithItsStoreOrders_data();
    void distributedOrderClosesWithItsStoreOrders();
    void cardOrderLeftWithoutLinkGetsItFromGerarLink();

private:
    TDMTelemarketing *dm() const { return f.janela->DMTelemarketing(); }
    ClientDataSet *catalogo() const { return f.janela->catalogo()->dataSet(); }
    ClientDataSet *pedido() const { return dm()->dataSet(QStringLiteral("CDS_Pedido")); }
    double chavePedido() const { return pedido()->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(); }
    QString doPedido(const QString &colunas) const
    {
        return f.scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM zenta_ven.pedido WHERE sequencial_pedido = %2")
                            .arg(colunas)
                            .arg(chavePedido(), 0, 'f', 0))
            .toString();
    }
    // The product confirmed in the item dialog with the quantity and unit
    // given, as a double click on the catalogue asks for it.
    void adiciona(int produto, double quantidade, const QString &unidade)
    {
        catalogo()->setFiltered(false);
        QVERIFY2(catalogo()->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto), "produto fora do catálogo");
        bool mostrado = false;
        platform::ui::setModalObserver([&](QWidget *janela) {
            auto *dialogo = qobject_cast<TF_TelemarketingPedidoItem *>(janela);
            if (!dialogo) {
                janela->close();
                return;
            }
            mostrado = true;
            catalogo()->fieldByName(QStringLiteral("UNIDADE_MEDIDA_PEDIDO")).setAsString(unidade);
            catalogo()->fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(quantidade);
            dialogo->B_Grava()->click();
            if (dialogo->isVisible())
                dialogo->B_Sair()->click();
        });
        f.janela->itens()->incluiDoCatalogo(CatalogoProdutos::Origem::DuploClique);
        platform::ui::setModalObserver({});
        QVERIFY(mostrado);
        QCOMPARE(f.mensagens.join(u'\n'), QString());
    }
    void adicionaTres()
    {
        adiciona(kAlcatra, 12.5, QStringLiteral("KG"));
        adiciona(kFrango, 3, QStringLiteral("UN"));
        adiciona(kContraFile, 10, QStringLiteral("KG"));
    }
    // "&Finalizar" with the outcome dialog answered: the type chosen, the
    // next call on `agenda`, OK. The title of the outcome dialog when shown.
    QString finaliza(const QString &tipo = QStringLiteral("Venda Realizada"), const QDateTime &agenda = {})
    {
        QString titulo;
        platform::ui::setModalObserver([&](QWidget *janela) {
            auto *dialogo = qobject_cast<TF_TelemarketingFinalizar *>(janela);
            if (!dialogo) {
                janela->close();
                return;
            }
            titulo = dialogo->windowTitle();
            auto *combo = dialogo->findChild<platform::ui::LookupComboBox *>(QStringLiteral("DBLookupComboBox1"));
            const int i = combo->findText(tipo);
            combo->setCurrentIndex(i);
            Q_EMIT combo->activated(i);
            Q_EMIT combo->closeUp();
            if (agenda.isValid()) {
                dialogo->findChild<QDateEdit *>(QStringLiteral("cxDBDateEdit1"))->setDate(agenda.date());
                dialogo->findChild<QTimeEdit *>(QStringLiteral("edthora"))->setTime(agenda.time());
            }
            dialogo->findChild<QAbstractButton *>(QStringLiteral("B_OK"))->click();
            if (dialogo->isVisible())
                dialogo->findChild<QAbstractButton *>(QStringLiteral("B_Cancela"))->click();
        });
        f.componente<QAbstractButton>("B_Finalizar")->click();
        platform::ui::setModalObserver({});
        return titulo;
    }
    // The sale of the call: the order closed with its three items and the
    // total the window showed, the call ended at the server's time, the sale
    // recorded for the order (by the finalisation and by the outcome), the
    // next call scheduled.
    void confereVenda(double chave, const QString &total, double atendimento, const QDateTime &proxima) const
    {
        const QString sql = QStringLiteral("SELECT concat_ws('|', fechado, revalidar_pedido, situacao, quantidade_itens,"
                                           " to_char(zenta_ven.pkg_pedido__valor_pedido(sequencial_pedido), 'FM999990.00'))"
                                           " FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(chave, 0, 'f', 0);
        QCOMPARE(f.scalar(sql).toString(), QStringLiteral("1|0|A|3|") + total);
        QCOMPARE(f.scalar(QStringLiteral("SELECT final_atendimento FROM zenta_crm.atendimento_callcenter"
                                         " WHERE id_atendimento_callcenter = %1").arg(atendimento, 0, 'f', 0)).toDateTime(),
                 testsupport::AtendimentoFixture::kAgora);
        QCOMPARE(f.scalar(QStringLiteral("SELECT string_agg(id_tipo_ocorrencia || ':' || COALESCE(sequencial_pedido::text, '-'),"
                                         " ',' ORDER BY id_historico_ocorrencia) FROM zenta_crm.historico_ocorrencia"
                                         " WHERE id_atendimento_callcenter = %1").arg(atendimento, 0, 'f', 0)).toString(),
                 QStringLiteral("1:%1,1:%1").arg(chave, 0, 'f', 0));
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_crm.agenda_callcenter WHERE codigo_cliente = 10054"
                                         " AND data_agenda = '%1'").arg(proxima.toString(Qt::ISODate))).toInt(), 1);
    }
    QString totalPedido() const
    {
        return QString::number(dm()->CDS_Item()->fieldByName(QStringLiteral("VALOR_TOTAL_PEDIDO")).asFloat(), 'f', 2);
    }
    // The view row of a customer in the workbench's queue grid (-1: not shown).
    static int linhaNaFila(platform::ui::GridView *fila, double cliente)
    {
        const int coluna = fila->filter()->sourceColumnOf(QStringLiteral("CODIGO_CLIENTE"));
        for (int r = 0; r < fila->model()->rowCount(); ++r) {
            if (fila->model()->index(r, coluna).data(Qt::EditRole).toDouble() == cliente)
                return r;
        }
        return -1;
    }
    // The company's stock of the product's material: `unidades` in the
    // default storehouse, nothing elsewhere.
    void defineEstoque(int produto, double unidades)
    {
        f.db->exec(QStringLiteral("DELETE FROM zenta_mat.saldo_estoque WHERE codigo_empresa = 1 AND codigo_material = %1;"
                                  "INSERT INTO zenta_mat.saldo_estoque (codigo_empresa, codigo_almoxarifado, codigo_material, quantidade)"
                                  " SELECT 1, COALESCE(NULLIF(p.almoxarifado_padrao, 0), (SELECT min(a.codigo_almoxarifado)"
                                  " FROM zenta_mat.almoxarifado a WHERE a.ativo = 1)), %1, %2"
                                  " FROM zenta_ven.parametros p WHERE p.codigo_empresa = 1")
                       .arg(QStringLiteral("(SELECT codigo_material FROM zenta_ven.produto WHERE sequencial_produto = %1)").arg(produto))
                       .arg(unidades));
    }
    void usaCartaoLink()
    {
        m_fake = std::make_unique<fakes::FakePaymentLinkService>(QStringLiteral("cliente-teste"), QStringLiteral("segredo-teste"));
        QVERIFY(m_fake->start());
        f.db->usePaymentService(m_fake->baseUrl(), QStringLiteral("cliente-teste"), QStringLiteral("segredo-teste"));
        TVarnelCheckoutConn::setRequestTimeoutMs(3000);
        f.db->exec(QStringLiteral("INSERT INTO zenta_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca)"
                                  " SELECT 10054, %1 WHERE NOT EXISTS (SELECT 1 FROM zenta_fin.especie_cobranca_cliente"
                                  " WHERE codigo_cliente = 10054 AND id_especie_cobranca = %1)")
                       .arg(kCartaoLink));
    }
    void escolheEspecie(int especie)
    {
        auto *combo = f.componente<platform::ui::LookupComboBox>("DBLookupComboBox5");
        ClientDataSet *cobranca = dm()->dataSet(QStringLiteral("CDS_Cobranca"));
        QVERIFY(cobranca->locate(QStringLiteral("ID_ESPECIE_COBRANCA"), especie));
        combo->setKeyValue(especie);
        if (pedido()->state() != DataSetState::Insert && pedido()->state() != DataSetState::Edit)
            pedido()->edit();
        pedido()->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setAsFloat(especie);
        QCOMPARE(f.janela->cabecalho()->tipoEspecieCobranca(), QStringLiteral("CT"));
    }

    testsupport::AtendimentoFixture f;
    std::unique_ptr<fakes::FakePaymentLinkService> m_fake;
};

void TestFinalizacaoPedido::saleEndsTheCallWithTheOrderClosed()
{
    f.abre();
    adicionaTres();
    const double chave = chavePedido();
    // the order's total as the window shows it
    const QString total = totalPedido();
    QVERIFY(total.toDouble() > 0);

    // a cut of an earlier order taken back into this one
    const double corte = f.scalar(QStringLiteral("SELECT min(sequencial_item_pedido) FROM zenta_ven.item_pedido"
                                                 " WHERE quantidade_corte > 0 AND COALESCE(quantidade_resgatada, 0) = 0")).toDouble();
    QVERIFY(corte > 0);
    InsereClausulaIn(91, QVariant(corte));

    const QDateTime proxima(QDate(2026, 12, 23), QTime(14, 30));
    const QString titulo = finaliza(QStringLiteral("Venda Realizada"), proxima);
    QCOMPARE(f.mensagens.join(u'\n'), QString());
    QCOMPARE(titulo, QStringLiteral("Finalizar"));
    QVERIFY(f.janela.isNull() || !f.janela->isVisible());

    confereVenda(chave, total, testsupport::AtendimentoFixture::kAtendimento, proxima);
    // the cut marked as reclaimed, the in-list emptied, replication mode off
    QCOMPARE(f.scalar(QStringLiteral("SELECT quantidade_resgatada = quantidade_corte FROM zenta_ven.item_pedido"
                                     " WHERE sequencial_item_pedido = %1").arg(corte, 0, 'f', 0)).toBool(), true);
    Query estado;
    estado.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 91) N,"
                                 " CASE WHEN ZENTA.PKG_RPL__REPLICATION_MODE() THEN 1 ELSE 0 END R FROM DUAL"));
    estado.open();
    QCOMPARE(estado.fieldByName(QStringLiteral("N")).asInteger(), 0);
    QCOMPARE(estado.fieldByName(QStringLiteral("R")).asInteger(), 0);
    // the queue shows the customer as sold in a call
    Query fila;
    fila.setSql(QStringLiteral("SELECT T.TIPO FROM TABLE(ZENTA_CRM.PKG_AGENDA_CALLCENTER.PPL_CLIENTES_TELEMARKETING(0, 'T',"
                               " TRUNC(SYSDATE))) T WHERE T.CODIGO_CLIENTE = 10054"));
    fila.open();
    QCOMPARE(fila.fieldByName(QStringLiteral("TIPO")).asString(), QStringLiteral("M"));
}

void TestFinalizacaoPedido::callFromTheQueueEndsAsASale()
{
    // the operator is agent 3, the customer scheduled for a call later today
    f.db->exec(QStringLiteral("INSERT INTO zenta_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente,"
                              " id_agente_vendas, id_tipo_ocorrencia, data_agenda, nome_contato, telefone)"
                              " VALUES (990001, 1, 10054, 3, 3, '2026-12-16 11:00', 'JOSE', '(19)3772-0000')"));
    testsupport::abreFila(f);
    auto *fila = f.workbench->findChild<platform::ui::GridView *>(QStringLiteral("cxGrid2DBBandedTableView1"));
    const auto legenda = [fila](int linha) {
        return fila->value(fila->filter()->mapToSource(fila->model()->index(linha, 0)).row(), QStringLiteral("LEGENDA"))
            .toString();
    };
    int linha = linhaNaFila(fila, 10054);
    QVERIFY2(linha >= 0, "cliente fora da fila");
    QCOMPARE(legenda(linha), QStringLiteral("AG"));
    fila->setCurrentIndex(fila->model()->index(linha, fila->filter()->sourceColumnOf(QStringLiteral("NOME_FANTASIA"))));

    // "Iniciar": the service window of the call, where the operator takes
    // the order and ends the call with a sale and the next call
    const QDateTime proxima(QDate(2026, 12, 23), QTime(14, 30));
    double chave = 0;
    QString total;
    double atendido = 0;
    platform::ui::setModalObserver([&](QWidget *janela) {
        f.janela = qobject_cast<TF_TelemarketingAtendimento *>(janela);
        if (!f.janela) {
            janela->close();
            return;
        }
        atendido = f.janela->codigoCliente();
        adicionaTres();
        chave = chavePedido();
        total = totalPedido();
        finaliza(QStringLiteral("Venda Realizada"), proxima);
        if (f.janela && f.janela->isVisible()) {
            // the call did not end: the test fails below, the window goes
            f.janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
            f.janela->close();
        }
    });
    QTest::mouseClick(f.workbench->findChild<QAbstractButton *>(QStringLiteral("B_Iniciar")), Qt::LeftButton);
    platform::ui::setModalObserver({});
    QCOMPARE(atendido, 10054.0);
    QCOMPARE(f.mensagens.join(u'\n'), QString());
    QVERIFY(chave > 0);

    // the call row written by the start, for the schedule served, then ended
    const double atendimento = f.workbench->id_atendimento_callcenter;
    QCOMPARE(f.scalar(QStringLiteral("SELECT concat_ws('|', codigo_cliente, id_agente_vendas, id_agenda_callcenter,"
                                     " to_char(inicio_atendimento, 'HH24:MI')) FROM zenta_crm.atendimento_callcenter"
                                     " WHERE id_atendimento_callcenter = %1").arg(atendimento, 0, 'f', 0)).toString(),
             QStringLiteral("10054|3|990001|10:00"));
    confereVenda(chave, total, atendimento, proxima);

    // the queue, reloaded when the window closed, shows the customer among
    // the sales: the sale's legend and its blue
    f.workbench->findChild<QCheckBox *>(QStringLiteral("ckbVendas"))->click();
    // (the filter follows the box after a pause)
    QTRY_VERIFY2((linha = linhaNaFila(fila, 10054)) >= 0, "cliente fora da fila depois da venda");
    QCOMPARE(legenda(linha), QStringLiteral("VR"));
    const int outra = linha == 0 ? 1 : 0; // the focused row is drawn in the selection's colours
    fila->setCurrentIndex(fila->model()->index(outra, 0));
    const int nome = fila->filter()->sourceColumnOf(QStringLiteral("NOME_FANTASIA"));
    QCOMPARE(fila->cellStyle(fila->model()->index(linha, nome)).textColor, QColor(Qt::blue));
}

// The operator picks the customer in the queue and takes an item by the
// keyboard alone: Enter starts the call, Esc leaves the catalogue for its
// search box, the description typed leaves one product and Enter asks for
// it, the item dialog opens on the quantity, Ctrl+S writes the item.
void TestFinalizacaoPedido::orderTakenByKeyboardAlone()
{
    namespace op = testsupport::op;
    f.db->exec(QStringLiteral("INSERT INTO zenta_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente,"
                              " id_agente_vendas, id_tipo_ocorrencia, data_agenda, nome_contato, telefone)"
                              " VALUES (990001, 1, 10054, 3, 3, '2026-12-16 11:00', 'JOSE', '(19)3772-0000')"));
    testsupport::abreFila(f);
    auto *fila = f.workbench->findChild<platform::ui::GridView *>(QStringLiteral("cxGrid2DBBandedTableView1"));
    testsupport::op::activate(f.workbench);
    QVERIFY(op::clickCell(fila, QStringLiteral("CODIGO_CLIENTE"), 10054, QStringLiteral("NOME_FANTASIA")));

    // one of the customer's last purchases, which the catalogue opens with
    const QString produto = f.scalar(QStringLiteral("SELECT descricao FROM zenta_ven.produto WHERE sequencial_produto = 231")).toString();
    const QString codigo = f.scalar(QStringLiteral("SELECT codigo_produto FROM zenta_ven.produto WHERE sequencial_produto = 231")).toString();
    QStringList focos; // where the focus stood as each window opened
    double chave = 0;
    double atendido = 0;
    QString item;
    platform::ui::setModalObserver([&](QWidget *janela) {
        op::activate(janela);
        focos << QStringLiteral("%1:%2").arg(janela->objectName(), op::focused() ? op::focused()->objectName() : QString());
        if (auto *dialogo = qobject_cast<TF_TelemarketingPedidoItem *>(janela)) {
            op::type(QStringLiteral("4"));
            op::keys(QKeySequence(QStringLiteral("Ctrl+S")));
            if (dialogo->isVisible())
                dialogo->close();
            return;
        }
        f.janela = qobject_cast<TF_TelemarketingAtendimento *>(janela);
        if (!f.janela) {
            janela->close();
            return;
        }
        atendido = f.janela->codigoCliente();
        op::key(Qt::Key_Escape);
        op::type(produto.toLower());
        op::key(Qt::Key_Return);
        chave = chavePedido();
        item = f.scalar(QStringLiteral("SELECT string_agg(p.codigo_produto || ' ' || i.quantidade, ',') FROM zenta_ven.item_pedido i"
                                       " JOIN zenta_ven.produto p ON p.sequencial_produto = i.sequencial_produto"
                                       " WHERE i.sequencial_pedido = %1").arg(chave, 0, 'f', 0))
                   .toString();
        // the call ends as a sale, which is not the keyboard's part here
        finaliza(QStringLiteral("Venda Realizada"), QDateTime(QDate(2026, 12, 23), QTime(14, 30)));
        if (f.janela && f.janela->isVisible()) {
            f.janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
            f.janela->close();
        }
    });
    op::key(Qt::Key_Return);
    platform::ui::setModalObserver({});
    QCOMPARE(atendido, 10054.0);
    QCOMPARE(focos, (QStringList{QStringLiteral("F_TelemarketingAtendimento:cxGrid1DBBandedTableView1"),
                                 QStringLiteral("F_TelemarketingPedidoItem:edtQuantidade")}));
    QCOMPARE(item, codigo + QStringLiteral(" 4.000"));
    QCOMPARE(f.mensagens.join(u'\n'), QString());
}

// The operator sees an item in the order, but the order holds none any more
// (its row removed meanwhile): "&Finalizar" cannot close it and asks whether
// to end the call anyway; the order stays.
void TestFinalizacaoPedido::orderShowingItemsIsNeverDiscarded()
{
    namespace op = testsupport::op;
    f.abre();
    adiciona(kAlcatra, 12.5, QStringLiteral("KG"));
    const double chave = chavePedido();
    f.db->exec(QStringLiteral("DELETE FROM zenta_ven.item_pedido WHERE sequencial_pedido = %1").arg(chave, 0, 'f', 0));

    f.resposta = QMessageBox::No;
    testsupport::op::activate(f.janela);
    testsupport::op::click(f.componente<QWidget>("B_Finalizar"));
    QCOMPARE(f.mensagens, QStringList{kEncerrarMesmoAssim});
    QVERIFY(f.janela->isVisible());
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(chave, 0, 'f', 0))
                 .toInt(),
             1);
    QCOMPARE(dm()->CDS_Item()->recordCount(), 1);
}

void TestFinalizacaoPedido::cardOrderGetsItsLinkOnceClosed()
{
    usaCartaoLink();
    f.abre();
    escolheEspecie(kCartaoLink);
    adicionaTres();
    const double chave = chavePedido();

    finaliza();
    QCOMPARE(f.mensagens.join(u'\n'), QString());
    QCOMPARE(doPedido(QStringLiteral("fechado, id_especie_cobranca, cartao_situacao IS NOT NULL, url_link IS NOT NULL,"
                                     " id_link IS NOT NULL")),
             QStringLiteral("1|4|t|t|t"));
    // the amount charged is the closed order's, pre-authorised
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.historico_transacao_cartao WHERE sequencial_pedido = %1"
                                     " AND valor = zenta_ven.pkg_pedido__busca_valor_pre_autorizacao(%1)")
                          .arg(chave, 0, 'f', 0))
                 .toInt(),
             1);
    QVERIFY(!f.scalar(QStringLiteral("SELECT final_atendimento FROM zenta_crm.atendimento_callcenter"
                                     " WHERE id_atendimento_callcenter = 900001")).isNull());
}

void TestFinalizacaoPedido::cardOrderCancelledAtTheEndHasItsLinkSettled()
{
    usaCartaoLink();
    f.abre();
    escolheEspecie(kCartaoLink);
    adicionaTres();
    // the order closes and gets its link; the outcome chosen is not a sale,
    // so the order is cancelled: its link is deleted at the service first
    // (it must not stay payable)
    finaliza(QStringLiteral("Cliente sem Interesse no Momento"), QDateTime(QDate(2026, 12, 30), QTime(10, 0)));
    QCOMPARE(doPedido(QStringLiteral("situacao, COALESCE(id_link, '-')")), QStringLiteral("C|-"));
    bool excluido = false;
    for (const auto &r : m_fake->requests())
        excluido = excluido || (r.method == "DELETE" && r.target.contains(QStringLiteral("/products/")));
    QVERIFY(excluido);
}

// The payment service does not answer at "&Finalizar": the order stays
// closed, without a link (its card situation empty: the link can be
// created later), the operator is told, and the call ends as a sale.
void TestFinalizacaoPedido::cardOrderClosedWhileThePaymentServiceIsDownWaitsForItsLink()
{
    usaCartaoLink();
    // nothing listens there
    f.db->exec(QStringLiteral("UPDATE zenta_mat.integracao_api SET url = 'http://127.0.0.1:9' WHERE id_integracao_api = 1"));
    f.abre();
    escolheEspecie(kCartaoLink);
    adicionaTres();

    finaliza();
    QVERIFY(!f.janela->isVisible());
    QCOMPARE(f.mensagens.size(), 1);
    QVERIFY2(f.mensagens.first().startsWith(QStringLiteral("Atenção! O pedido foi fechado, mas o link de pagamento não foi gerado:")),
             qPrintable(f.mensagens.first()));
    QVERIFY(f.mensagens.first().endsWith(QStringLiteral("O pedido fica aguardando o link de pagamento, que pode ser gerado depois.")));
    QCOMPARE(doPedido(QStringLiteral("fechado, situacao, COALESCE(cartao_situacao, '-'), COALESCE(id_link, '-')")),
             QStringLiteral("1|A|-|-"));
    QVERIFY(!f.scalar(QStringLiteral("SELECT final_atendimento FROM zenta_crm.atendimento_callcenter"
                                     " WHERE id_atendimento_callcenter = 900001")).isNull());
}

// The order closes and gets its link, the operator leaves the outcome for
// later (Cancel): its items can no longer change, and "&Finalizar" again
// goes to the outcome on the order as stored: it is not opened to be closed
// anew, which left it open with a payable link when the ERP then refused to
// validate it.
void TestFinalizacaoPedido::cardOrderWithItsLinkStaysAsItWasCharged()
{
    usaCartaoLink();
    f.abre();
    escolheEspecie(kCartaoLink);
    adicionaTres();
    const double chave = chavePedido();

    platform::ui::setModalObserver([](QWidget *janela) {
        if (auto *dialogo = qobject_cast<TF_TelemarketingFinalizar *>(janela)) {
            testsupport::op::activate(dialogo);
            testsupport::op::click(dialogo->findChild<QAbstractButton *>(QStringLiteral("B_Cancela")));
        }
        if (janela->isVisible())
            janela->close();
    });
    testsupport::op::activate(f.janela);
    testsupport::op::click(f.componente<QAbstractButton>("B_Finalizar"));
    platform::ui::setModalObserver({});
    QVERIFY(f.janela->isVisible());
    const QString comLink = doPedido(QStringLiteral("fechado, cartao_situacao, id_link"));
    QVERIFY2(comLink.startsWith(QStringLiteral("1|")) && comLink.count(u'|') == 2, qPrintable(comLink));
    const qsizetype pedidos = m_fake->requests().size();

    // its items are those charged: another one is refused before its dialog
    const QString itens = QStringLiteral("SELECT count(*) FROM zenta_ven.item_pedido WHERE sequencial_pedido = %1")
                              .arg(chave, 0, 'f', 0);
    const int antes = f.scalar(itens).toInt();
    QVERIFY(!testsupport::digitaItem(f, 10021, QStringLiteral("Frango"), QStringLiteral("Unidade"), QStringLiteral("2")));
    QCOMPARE(f.mensagens, QStringList{order::cartao::kMensagemReaberturaCartao});
    QCOMPARE(f.scalar(itens).toInt(), antes);
    f.mensagens.clear();

    // what the ERP would now refuse to validate: the outcome's own check
    // says so and offers the cancellation (declined here); the order stays
    // as it was closed, with its link
    f.db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET valor_unitario = 0 WHERE sequencial_pedido = %1")
                   .arg(chave, 0, 'f', 0));
    f.resposta = QMessageBox::No;
    finaliza();
    QCOMPARE(f.mensagens.size(), 1);
    QVERIFY2(f.mensagens.first().startsWith(QStringLiteral("Atenção! Ocorreu o erro \rORA-20001")),
             qPrintable(f.mensagens.first()));
    QCOMPARE(doPedido(QStringLiteral("fechado, cartao_situacao, id_link")), comLink);
    QCOMPARE(m_fake->requests().size(), pedidos);
}

void TestFinalizacaoPedido::stockCheck_data()
{
    QTest::addColumn<double>("estoque");    // units available in stock
    QTest::addColumn<double>("noPedido");   // units of the product already in the order (0: another order)
    QTest::addColumn<double>("quantidade"); // units asked
    QTest::addColumn<bool>("aceito");

    QTest::newRow("stock exactly the quantity") << 3.0 << 0.0 << 3.0 << true;
    QTest::newRow("one unit short") << 2.0 << 0.0 << 3.0 << false;
    QTest::newRow("half a unit in stock rounds to the even below") << 2.5 << 0.0 << 3.0 << false;
    QTest::newRow("half a unit in stock rounds to the even above") << 3.5 << 0.0 << 4.0 << true;
    QTest::newRow("half a unit asked rounds to the even below") << 2.0 << 0.0 << 2.5 << true;
    // the order's item is written first (the stock then allows it), the stock drops after
    QTest::newRow("the order's own units count as available") << 1.0 << 3.0 << 4.0 << true;
}

void TestFinalizacaoPedido::stockCheck()
{
    QFETCH(double, estoque);
    QFETCH(double, noPedido);
    QFETCH(double, quantidade);
    QFETCH(bool, aceito);
    f.abre();
    double pedidoItem = 0;
    if (noPedido > 0) {
        adiciona(kFrango, noPedido, QStringLiteral("UN"));
        pedidoItem = chavePedido();
    }
    defineEstoque(kFrango, estoque);
    const QString item = QStringLiteral("10021-Filé");
    QCOMPARE(FinalizacaoPedido(*f.janela).verificaSaldoEstoque(item, pedidoItem, kFrango, quantidade), aceito);
    if (aceito) {
        QCOMPARE(f.mensagens.join(u'\n'), QString());
    } else {
        QCOMPARE(f.mensagens, QStringList{QStringLiteral("Operação não permitida! Foram informadas %1 unidades para o produto (%2)"
                                                         " e a digitação de pedidos está configurado para Corte Automático de"
                                                         " Pedido e o Produto (%2) possui %3 no estoque.)")
                                              .arg(qRound(quantidade))
                                              .arg(item)
                                              .arg(estoque)});
    }
}

// The automatic cut when the call ends, quantities negotiated item by item:
// every item of the list against the stock and the order's own units, read
// for the whole order at once. The order row of the unit product is lowered
// behind the window's back, so that the stock must cover the rest of the
// list's boxes.
void TestFinalizacaoPedido::automaticCutAtTheEnd_data()
{
    QTest::addColumn<double>("estoque"); // boxes of the unit product left in stock
    QTest::addColumn<bool>("aceito");

    QTest::newRow("stock and the order's units hold the list") << 2.0 << true;
    QTest::newRow("one box short") << 1.0 << false;
}

void TestFinalizacaoPedido::automaticCutAtTheEnd()
{
    QFETCH(double, estoque);
    QFETCH(bool, aceito);
    f.db->exec(QStringLiteral("UPDATE zenta_ven.parametros SET corte_automatico_pedido = 1 WHERE codigo_empresa = 1"));
    f.abre();
    adiciona(kAlcatra, 12.5, QStringLiteral("KG"));
    adiciona(kFrango, 3, QStringLiteral("UN"));
    const QString item = f.scalar(QStringLiteral("SELECT codigo_produto || '-' || descricao FROM zenta_ven.produto"
                                                 " WHERE sequencial_produto = %1").arg(kFrango)).toString();
    f.db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET quantidade = 1 WHERE sequencial_pedido = %1 AND sequencial_produto = %2")
                   .arg(chavePedido(), 0, 'f', 0)
                   .arg(kFrango));
    defineEstoque(kFrango, estoque);
    f.janela->cabecalho()->vQtdeNegociadaPorItem = true;

    f.resposta = QMessageBox::No; // not "encerrar mesmo assim"
    finaliza();
    if (aceito) {
        QCOMPARE(f.mensagens.join(u'\n'), QString());
        QCOMPARE(doPedido(QStringLiteral("fechado")), QStringLiteral("1"));
    } else {
        QCOMPARE(f.mensagens, (QStringList{QStringLiteral("Operação não permitida! Foram informadas 3 unidades para o produto (%1)"
                                                          " e a digitação de pedidos está configurado para Corte Automático de"
                                                          " Pedido e o Produto (%1) possui 2 no estoque.)")
                                               .arg(item),
                                           kEncerrarMesmoAssim}));
        QCOMPARE(doPedido(QStringLiteral("fechado")), QStringLiteral("0"));
        QVERIFY(f.janela->isVisible());
    }
}

void TestFinalizacaoPedido::closingCases_data()
{
    QTest::addColumn<QString>("preparo");  // statement run before the window opens ({} none)
    QTest::addColumn<QString>("entrega");  // delivery date written into the order ("" empty)
    QTest::addColumn<bool>("mix");          // the mix of products is negotiated
    QTest::addColumn<double>("prevista");   // forecast quantity (mix)
    QTest::addColumn<double>("quantidade"); // boxes of the unit product
    QTest::addColumn<QString>("mensagem"); // the first box ("" none)
    QTest::addColumn<int>("fechado");       // FECHADO afterwards

    QTest::newRow("mix exactly at the forecast") << QString() << "" << true << 3.0 << 3.0 << "" << 1;
    QTest::newRow("mix below the forecast")
        << QString() << "" << true << 4.0 << 3.0
        << "Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade Prevista para "
           "realizar o Fechamento do Pedido!"
        << 0;
    QTest::newRow("empty delivery date") << QString() << "" << false << 0.0 << 3.0 << "" << 1;
    QTest::newRow("delivery past the maximum days")
        << QStringLiteral("UPDATE zenta_ven.parametros SET dias_maximo_entrega = 5 WHERE codigo_empresa = 1") << "2026-12-22"
        << false << 0.0 << 3.0
        << "Falha ao finalizar o Atendimento!\r\nData de Entrega ultrapassou o limite permitido de 5 dias ! Verificar o "
           "Parametro \"Dias Máximo Entrega\" no cadastro de Parametro Comercial!"
        << 0;
    QTest::newRow("delivery before issue") << QString() << "2026-12-15" << false << 0.0 << 3.0
                                           << "Falha ao finalizar o Atendimento!\r\nAtenção a Data de Entrega não pode ser "
                                              "Menor que a Data de Emissão!"
                                           << 0;
}

void TestFinalizacaoPedido::closingCases()
{
    QFETCH(QString, preparo);
    QFETCH(QString, entrega);
    QFETCH(bool, mix);
    QFETCH(double, prevista);
    QFETCH(double, quantidade);
    QFETCH(QString, mensagem);
    QFETCH(int, fechado);
    if (!preparo.isEmpty())
        f.db->exec(preparo);
    f.abre();
    adiciona(kFrango, quantidade, QStringLiteral("UN"));
    f.janela->cabecalho()->vExibirQtdeNegociadaMixProduto = mix;
    ClientDataSet *p = pedido();
    if (p->state() != DataSetState::Edit)
        p->edit();
    if (mix)
        p->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).setAsFloat(prevista);
    if (entrega.isEmpty())
        p->fieldByName(QStringLiteral("DATA_ENTREGA")).clear();
    else
        p->fieldByName(QStringLiteral("DATA_ENTREGA")).setValue(QDateTime(QDate::fromString(entrega, Qt::ISODate), QTime()));

    f.resposta = QMessageBox::No; // not "encerrar mesmo assim"
    finaliza();
    QCOMPARE(f.mensagens.value(0).left(mensagem.isEmpty() ? -1 : mensagem.size()), mensagem);
    QCOMPARE(doPedido(QStringLiteral("fechado")).toInt(), fechado);
    // a refusal keeps the call going
    QCOMPARE(f.janela->isVisible(), fechado == 0);
}

void TestFinalizacaoPedido::refusedValidationLeavesTheOrderOpenWithoutLink()
{
    usaCartaoLink();
    f.abre();
    escolheEspecie(kCartaoLink);
    adiciona(kFrango, 3, QStringLiteral("UN"));
    // an item without a unit price: the ERP refuses to close the order
    f.db->exec(QStringLiteral("UPDATE zenta_ven.item_pedido SET valor_unitario = 0 WHERE sequencial_pedido = %1")
                   .arg(chavePedido(), 0, 'f', 0));

    finaliza();
    QCOMPARE(f.mensagens.value(0).left(44), QStringLiteral("Falha ao finalizar o Atendimento!\r\nORA-20001"));
    QCOMPARE(doPedido(QStringLiteral("fechado, COALESCE(cartao_situacao, '-'), COALESCE(url_link, '-')")),
             QStringLiteral("0|-|-"));
    QCOMPARE(m_fake->requests().size(), 0);
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_crm.historico_ocorrencia WHERE id_atendimento_callcenter = 900001"))
                 .toInt(),
             0);
    QVERIFY(f.janela->isVisible());
}

void TestFinalizacaoPedido::callWithoutItemsDiscardsTheOrder()
{
    f.abre();
    adiciona(kFrango, 3, QStringLiteral("UN"));
    const double chave = chavePedido();
    InsereClausulaIn(91, QVariant(12345.0));
    // the item removed again: the order row stays behind, without items
    ClientDataSet *temp = dm()->dataSet(QStringLiteral("CDS_TempItemPedido"));
    f.janela->itens()->b_excluiClick();
    QCOMPARE(temp->recordCount(), 0);
    QVERIFY(f.janela->cabecalho()->pedidoGravado(chave));

    f.mensagens.clear();
    finaliza(QStringLiteral("Retornar Ligação"));
    QCOMPARE(f.mensagens.value(0),
             QStringLiteral("Atenção! Não foram informados itens para o atendimento. Confirma o encerramento do atendimento?"));
    QVERIFY(!f.janela->cabecalho()->pedidoGravado(chave));
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.item_pedido WHERE sequencial_pedido = %1").arg(chave, 0, 'f', 0))
                 .toInt(),
             0);
    Query q;
    q.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 91) + "
                            "(SELECT COUNT(*) FROM ZENTA_CRM.TEMP_ITEM_PEDIDO) N FROM DUAL"));
    q.open();
    QCOMPARE(q.fieldByName(QStringLiteral("N")).asInteger(), 0);
}

void TestFinalizacaoPedido::alterationCases_data()
{
    QTest::addColumn<QString>("preparo");  // on the stored order (%1: its key) before it is reopened
    QTest::addColumn<bool>("semItens");     // its item removed in the window
    QTest::addColumn<bool>("sim");          // the answer to the questions
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("encerrou");     // the window closed
    QTest::addColumn<bool>("existe");       // the order row is still there
    QTest::addColumn<int>("fechado");       // FECHADO afterwards, stored and cached

    const QString cartao = QStringLiteral("UPDATE zenta_ven.pedido SET id_especie_cobranca = 4, cartao_situacao = 'P'"
                                          " WHERE sequencial_pedido = %1");
    const QStringList recusaCartao{order::cartao::kMensagemReaberturaCartao, kEncerrarMesmoAssim};
    QTest::newRow("card order with its link: refused, the call goes on")
        << cartao << false << false << recusaCartao << false << true << 0;
    QTest::newRow("card order with its link: refused, ended anyway")
        << cartao << false << true << recusaCartao << true << true << 0;
    const QString semItens =
        QStringLiteral("Atenção! Não foram informados itens para o atendimento. Confirma o encerramento do atendimento?");
    QTest::newRow("no items left: never deleted, sent to cancellation")
        << QString() << true << true
        << QStringList{semItens, QStringLiteral("Atenção! O pedido ficou sem itens e não será excluído. Para desfazê-lo, "
                                                "cancele o pedido em \"Minhas Vendas\".")}
        << true << true << 0;
    // the order reopened (as "Minhas Vendas" reopens it) with its item's
    // unit price against the minimum price of the item: validated and
    // closed, then kept open when an item is below its minimum
    const QString reaberto = QStringLiteral("UPDATE zenta_ven.pedido SET fechado = 0, revalidar_pedido = 1"
                                            " WHERE sequencial_pedido = %1;"
                                            "UPDATE zenta_ven.item_pedido SET valor_unitario = valor_unitario_minimo%2"
                                            " WHERE sequencial_pedido = %1");
    QTest::newRow("an item below its minimum price: the order stays open")
        << reaberto.arg(QStringLiteral("%1"), QStringLiteral(" - 0.01")) << false << true << QStringList() << true << true << 0;
    QTest::newRow("an item exactly at its minimum price: the order closes")
        << reaberto.arg(QStringLiteral("%1"), QString()) << false << true << QStringList() << true << true << 1;
    // a per-order limit below the order: its box, then the failed end of
    // the call with the same reason; no "encerrar mesmo assim"
    const QString limite = order::credito::kMensagemLimitePedido;
    QTest::newRow("over the per-order limit: refused with its reason, the call goes on")
        << QStringLiteral("UPDATE zenta_fin.cliente SET bloqueio_limite = 1, limite_pedido = 1 WHERE codigo_cliente = 10054;"
                          "UPDATE zenta_ven.categoria_pedido SET bloqueio_por_limite = 1 WHERE sequencial_categoria_pedido ="
                          " (SELECT sequencial_categoria_pedido FROM zenta_ven.pedido WHERE sequencial_pedido = %1)")
        << false << false << QStringList{limite, QStringLiteral("Falha ao finalizar o Atendimento!\r\n") + limite} << false
        << true << 0;
}

void TestFinalizacaoPedido::alterationCases()
{
    QFETCH(QString, preparo);
    QFETCH(bool, semItens);
    QFETCH(bool, sim);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, encerrou);
    QFETCH(bool, existe);
    QFETCH(int, fechado);
    f.db->exec(QStringLiteral("INSERT INTO zenta_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca)"
                              " SELECT 10054, 4 WHERE NOT EXISTS (SELECT 1 FROM zenta_fin.especie_cobranca_cliente"
                              " WHERE codigo_cliente = 10054 AND id_especie_cobranca = 4)"));
    f.abre();
    adiciona(kFrango, 3, QStringLiteral("UN"));
    const double chave = chavePedido();
    f.janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
    delete f.janela;
    if (!preparo.isEmpty())
        f.db->exec(preparo.arg(chave, 0, 'f', 0));

    f.abre(QStringLiteral("Edit"), chave);
    if (semItens) {
        dm()->CDS_Item()->deleteRecord();
        QCOMPARE(dm()->CDS_Item()->recordCount(), 0);
    }
    f.mensagens.clear();
    f.resposta = sim ? QMessageBox::Yes : QMessageBox::No;
    f.componente<QAbstractButton>("B_Finalizar")->click();
    QCOMPARE(f.mensagens, mensagens);
    QCOMPARE(f.janela->isVisible(), !encerrou);
    QCOMPARE(f.janela->cabecalho()->pedidoGravado(chave), existe);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COALESCE(fechado, 0) FROM zenta_ven.pedido WHERE sequencial_pedido = %1")
                          .arg(chave, 0, 'f', 0))
                 .toInt(),
             fechado);
    if (existe && encerrou)
        QCOMPARE(pedido()->fieldByName(QStringLiteral("FECHADO")).asInteger(), fechado);
}

void TestFinalizacaoPedido::failedCutRecoveryIsReported_data()
{
    QTest::addColumn<QString>("falha"); // makes marking the cut fail (%1: the cut's item key)

    QTest::newRow("the cut row refuses the change")
        << QStringLiteral("CREATE FUNCTION zenta_ven.recusa_resgate() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                          " RAISE EXCEPTION 'item %1 bloqueado'; END $$;"
                          "CREATE TRIGGER recusa_resgate BEFORE UPDATE OF quantidade_resgatada ON zenta_ven.item_pedido"
                          " FOR EACH ROW WHEN (new.sequencial_item_pedido = %1) EXECUTE FUNCTION zenta_ven.recusa_resgate()");
    QTest::newRow("replication mode cannot be switched on")
        << QStringLiteral("CREATE OR REPLACE PROCEDURE zenta.pkg_rpl__enable_replication_mode() LANGUAGE plpgsql AS $$"
                          " BEGIN RAISE EXCEPTION 'replicação indisponível'; END $$");
    // switched on, the cut marked, and then switching off fails
    QTest::newRow("replication mode cannot be switched off")
        << QStringLiteral("CREATE OR REPLACE PROCEDURE zenta.pkg_rpl__disable_replication_mode() LANGUAGE plpgsql AS $$"
                          " BEGIN RAISE EXCEPTION 'replicação indisponível'; END $$");
}

void TestFinalizacaoPedido::failedCutRecoveryIsReported()
{
    QFETCH(QString, falha);
    // a cut of an earlier order of the customer taken back into this one
    const QString sqlCorte = QStringLiteral("SELECT min(i.sequencial_item_pedido) FROM zenta_ven.item_pedido i"
                                            " JOIN zenta_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido"
                                            " WHERE p.codigo_cliente = 10054 AND i.quantidade_corte > 0"
                                            " AND COALESCE(i.quantidade_resgatada, 0) = 0 AND i.data_descarte IS NULL");
    const double corte = f.scalar(sqlCorte).toDouble();
    QVERIFY(corte > 0);
    f.db->exec(falha.arg(corte, 0, 'f', 0));
    f.abre();
    adiciona(kFrango, 3, QStringLiteral("UN"));
    const double chave = chavePedido();
    InsereClausulaIn(91, QVariant(corte));

    finaliza(QStringLiteral("Venda Realizada"), QDateTime(QDate(2026, 12, 23), QTime(14, 30)));
    // the operator is told; the sale itself stands and the call ended
    QCOMPARE(f.mensagens.size(), 1);
    QVERIFY2(f.mensagens.first().startsWith(QStringLiteral("Atenção! Não foi possível registrar o resgate dos cortes "
                                                            "recuperados neste pedido:\r\n")),
             qPrintable(f.mensagens.first()));
    QVERIFY(!f.janela->isVisible());
    QCOMPARE(f.scalar(QStringLiteral("SELECT fechado FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(chave, 0, 'f', 0))
                 .toInt(),
             1);
    QVERIFY(!f.scalar(QStringLiteral("SELECT final_atendimento FROM zenta_crm.atendimento_callcenter"
                                     " WHERE id_atendimento_callcenter = 900001")).isNull());
    // nothing half-written: the cut is not marked, it stays in the call's
    // in-list so the cuts list does not offer it again, and the connection
    // is out of replication mode
    QCOMPARE(f.scalar(QStringLiteral("SELECT COALESCE(quantidade_resgatada, 0) FROM zenta_ven.item_pedido"
                                     " WHERE sequencial_item_pedido = %1").arg(corte, 0, 'f', 0)).toDouble(),
             0.0);
    Query estado;
    estado.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 91 AND NUMERO = :CORTE) N,"
                                 " CASE WHEN ZENTA.PKG_RPL__REPLICATION_MODE() THEN 1 ELSE 0 END R FROM DUAL"));
    estado.paramByName(QStringLiteral("CORTE")).setAsFloat(corte);
    estado.open();
    QCOMPARE(estado.fieldByName(QStringLiteral("N")).asInteger(), 1);
    QCOMPARE(estado.fieldByName(QStringLiteral("R")).asInteger(), 0);
    Query pendentes;
    pendentes.setSql(service::sql::Q_Pendentes);
    pendentes.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(10054);
    pendentes.open();
    QVERIFY(!pendentes.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), corte));
}

void TestFinalizacaoPedido::distributedOrderClosesWithItsStoreOrders_data()
{
    QTest::addColumn<bool>("alterado"); // closed, reopened as "Minhas Vendas" reopens it, altered and closed again
    QTest::addColumn<QString>("lojas"); // store:closed:product:quantity of the store orders

    QTest::newRow("new order") << false << QStringLiteral("10003:1:2:10.000 10003:1:21:4.000 10005:1:21:6.000 10006:1:2:2.500");
    // the second store's boxes go to the first: its order is not made again
    QTest::newRow("altered order") << true << QStringLiteral("10003:1:2:10.000 10003:1:21:10.000 10006:1:2:2.500");
}

void TestFinalizacaoPedido::distributedOrderClosesWithItsStoreOrders()
{
    QFETCH(bool, alterado);
    QFETCH(QString, lojas);
    // the customer buys for its network's stores, its credit being the network's
    f.db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET ignorar_limite_credito_matriz = 0 WHERE codigo_cliente = 10054"));
    f.workbench->cgc_matriz = f.scalar(QStringLiteral("SELECT cgc_matriz FROM zenta_fin.cliente WHERE codigo_cliente = 10054"))
                                  .toString();
    f.abre();
    adiciona(kAlcatra, 12.5, QStringLiteral("KG"));
    adiciona(kFrango, 10, QStringLiteral("UN"));
    const double chave = chavePedido();

    // "Distribuição Rede" ticked, three stores chosen in "Destinos", the tab
    // shown and the quantities per store typed into its rows (the stores are
    // columns 1 to 3 in that order)
    DistribuicaoRede *rede = f.janela->distribuicao();
    rede->ckbDistribuicaoRede()->click();
    bool escolhidas = false;
    platform::ui::setModalObserver([&](QWidget *janela) {
        auto *selecao = qobject_cast<TF_TelemarketingAtendimentoRede *>(janela);
        if (!selecao) {
            janela->close();
            return;
        }
        auto *grade = selecao->findChild<platform::ui::GridView *>(QStringLiteral("cxGridRedesLojasDBTV"));
        escolhidas = true;
        for (int loja : {10003, 10005, 10006}) {
            if (!pedidostest::clicaCaixa(grade, QStringLiteral("SELECIONADO"), QStringLiteral("CODIGO_CLIENTE"), loja))
                escolhidas = false;
        }
        selecao->findChild<QAbstractButton *>(QStringLiteral("B_Adicionar"))->click();
    });
    rede->btnDestinos()->click();
    platform::ui::setModalObserver({});
    QVERIFY(escolhidas);
    const auto distribui = [&](const char *produto, int coluna, double quantidade) {
        f.componente<QTabWidget>("pageControlDetalhePedido")->setCurrentWidget(f.componente<QWidget>("tabDistribuicaoRede"));
        ClientDataSet *distribuicao = dm()->dataSet(QStringLiteral("CDS_ItemDistribuicaoRede"));
        QVERIFY(distribuicao->locate(QStringLiteral("CODIGO_PRODUTO"), QString::fromLatin1(produto)));
        distribuicao->edit();
        distribuicao->fieldByName(QStringLiteral("QUANTIDADE_%1").arg(coluna)).setAsFloat(quantidade);
        distribuicao->post();
    };
    distribui("10002", 1, 10);
    distribui("10002", 3, 2.5);
    distribui("10021", 1, 4);
    distribui("10021", 2, 6);
    QCOMPARE(f.mensagens.join(u'\n'), QString());

    finaliza(QStringLiteral("Venda Realizada"), QDateTime(QDate(2026, 12, 23), QTime(14, 30)));
    if (alterado) {
        f.db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET fechado = 0, revalidar_pedido = 1 WHERE sequencial_pedido = %1;"
                                  "CALL zenta_ven.pkg_pedido__desfaz_pedido_distrib_rede(%1)")
                       .arg(chave, 0, 'f', 0));
        f.janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
        delete f.janela;
        f.abre(QStringLiteral("Edit"), chave);
        QVERIFY(f.janela->distribuicao()->ckbDistribuicaoRede()->isChecked());
        distribui("10021", 2, 0);
        distribui("10021", 1, 10);
        f.componente<QAbstractButton>("B_Finalizar")->click();
    }
    QCOMPARE(f.mensagens.join(u'\n'), QString());
    QVERIFY(!f.janela->isVisible());
    QCOMPARE(doPedido(QStringLiteral("fechado, distribuicao_rede, situacao")), QStringLiteral("1|1|A"));
    // one order per store, closed, with the quantities distributed to it
    QCOMPARE(f.scalar(QStringLiteral("SELECT string_agg(concat_ws(':', p.codigo_cliente, p.fechado, i.sequencial_produto,"
                                     " i.quantidade), ' ' ORDER BY p.codigo_cliente, i.sequencial_produto)"
                                     "  FROM zenta_ven.pedido p JOIN zenta_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido"
                                     " WHERE p.sequencial_pedido_origem = %1").arg(chave, 0, 'f', 0))
                 .toString(),
             lojas);
}

// The service is down when the call ends: the order is closed but has no
// link, and the call goes on (the outcome of the call is left for later).
// The order summary shows it waiting for its link; "Gerar Link" creates it
// as the end of the call would have, the operator reads the address to the
// customer, and the call then ends with that one link.
void TestFinalizacaoPedido::cardOrderLeftWithoutLinkGetsItFromGerarLink()
{
    usaCartaoLink();
    f.abre();
    escolheEspecie(kCartaoLink);
    adicionaTres();
    const double chave = chavePedido();
    m_fake->script(fakes::ScriptedAnswer::answer(503, "{\"message\":\"Service Unavailable\"}").on("POST", QStringLiteral("/products")));

    // the outcome, when asked for, is left for later
    platform::ui::setModalObserver([](QWidget *janela) {
        if (auto *dialogo = qobject_cast<TF_TelemarketingFinalizar *>(janela))
            dialogo->findChild<QAbstractButton *>(QStringLiteral("B_Cancela"))->click();
        else
            janela->close();
    });
    testsupport::op::activate(f.janela);
    testsupport::op::click(f.componente<QAbstractButton>("B_Finalizar"));
    platform::ui::setModalObserver({});
    QCOMPARE(f.mensagens.size(), 1);
    QVERIFY2(f.mensagens.first().contains(QStringLiteral("Erro ao comunicar com a Cielo \r")), qPrintable(f.mensagens.first()));
    QVERIFY(f.janela->isVisible());
    QCOMPARE(doPedido(QStringLiteral("fechado, COALESCE(cartao_situacao, '-'), COALESCE(url_link, '-')")), QStringLiteral("1|-|-"));

    testsupport::op::clickTab(f.componente<QTabWidget>("PageControl1"), QStringLiteral("Resumo do Pedido"));
    auto *situacao = f.componente<QLabel>("DBTextSituacaoPagamento");
    QVERIFY(f.componente<QWidget>("pnlLinkPagamento")->isVisible());
    QCOMPARE(situacao->text(), QStringLiteral("Aguardando geração do link."));
    QVERIFY(f.componente<QLabel>("lblAguardandoLink")->isVisible());
    testsupport::op::click(f.componente<QAbstractButton>("btnGerarLink"));
    QCOMPARE(f.mensagens.size(), 1);
    const QString url = doPedido(QStringLiteral("url_link"));
    QVERIFY2(!url.isEmpty(), qPrintable(f.componente<QLabel>("lblRespostaLink")->text()));
    QCOMPARE(doPedido(QStringLiteral("fechado, cartao_situacao, id_link")), QStringLiteral("1|P|") + m_fake->lastLinkId());
    QCOMPARE(f.componente<QLineEdit>("edtLinkPagamento")->text(), url);
    QVERIFY(f.componente<QLabel>("imgQrCodeLink")->isVisible());
    QCOMPARE(situacao->text(), QStringLiteral("Aguardando Aprovação Financeira"));

    finaliza();
    QCOMPARE(f.mensagens.size(), 1);
    QVERIFY(!f.janela->isVisible());
    QCOMPARE(doPedido(QStringLiteral("fechado, url_link")), QStringLiteral("1|") + url);
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.historico_transacao_cartao WHERE sequencial_pedido = %1"
                                     " AND operacao = 'A'").arg(chave, 0, 'f', 0)).toInt(),
             1);
    QVERIFY(!f.scalar(QStringLiteral("SELECT final_atendimento FROM zenta_crm.atendimento_callcenter"
                                     " WHERE id_atendimento_callcenter = 900001")).isNull());
}

QTEST_MAIN(TestFinalizacaoPedido)
#include "tst_finalizacaopedido.moc"
