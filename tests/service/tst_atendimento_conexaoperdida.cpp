// A call that loses its database connection: the server ends the module's
// session (a second, administrator's connection terminates its backend) at
// each point of a call where something is read or written — the window
// opening, the order's header, the first and the third item, the working
// list, the validation, the closing, the store orders, the sale's
// occurrence, the end of the call and the cancellation. After each the
// window says what happened and shows the order as the database holds it;
// nothing is half-written (the header, the items and the working list
// agree); the operator ends the call; the queue reloads. With the database
// away the operator can still leave the window, and the call gets its end
// once the database is back.

#include "AtendimentoFixture.h"
#include "Operator.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupComboBox.h"
#include "service/CatalogoProdutos.h"
#include "service/TF_TelemarketingFinalizar.h"
#include "service/TF_TelemarketingPedidoItem.h"
#include "workbench/TF_Telemarketing.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace platform::data;
namespace op = testsupport::op;

namespace {

const QString kVendaRealizada = QStringLiteral("Venda Realizada");
const QString kSemInteresse = QStringLiteral("Cliente sem Interesse no Momento");

// When the stop is armed: before the window opens, before the items, or
// before "&Finalizar".
enum class Fase { Abertura, Itens, Fim };

} // namespace

Q_DECLARE_METATYPE(Fase)

class TestAtendimentoConexaoPerdida : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        f.iniciaVenda();
    }
    void cleanup()
    {
        Connection::setBeforeStatement({});
        platform::ui::setModalObserver({});
        f.encerra();
    }

    void callSurvivesALostConnection_data();
    void callSurvivesALostConnection();
    void operatorLeavesWhileTheDatabaseIsAway();

private:
    // The server ends the module's session just before the `vez`-th
    // statement that matches `padrao` reaches it (`sempre`: at every match,
    // as a database that is away).
    void arma(const QString &padrao, int vez = 1)
    {
        m_disparou = false;
        const QRegularExpression re(padrao, QRegularExpression::CaseInsensitiveOption);
        auto contagem = std::make_shared<int>(0);
        Connection::setBeforeStatement([this, re, vez, contagem](const Connection &c, const QString &sql) {
            if (!re.match(sql).hasMatch() || (vez > 0 && ++*contagem != vez))
                return;
            if (vez > 0)
                m_disparou = true;
            derruba(c);
        });
    }
    void derruba(const Connection &c) const
    {
        QSqlQuery q(c.database());
        if (q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next())
            f.db->scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(q.value(0).toInt()));
    }

    TDMTelemarketing *dm() const { return f.janela->DMTelemarketing(); }
    double chavePedido() const { return f.janela->chavePedidoAtendimento(); }

    bool digitaItem(int codigo, const QString &pesquisa, const QString &unidade, const QString &quantidade)
    {
        return testsupport::digitaItem(f, codigo, pesquisa, unidade, quantidade);
    }
    // "&Finalizar" clicked, the outcome dialog answered with `tipo` and the
    // next call a week on.
    void finaliza(const QString &tipo)
    {
        platform::ui::setModalObserver([&](QWidget *janela) {
            auto *dialogo = qobject_cast<TF_TelemarketingFinalizar *>(janela);
            if (!dialogo) {
                janela->close();
                return;
            }
            auto *combo = dialogo->findChild<platform::ui::LookupComboBox *>(QStringLiteral("DBLookupComboBox1"));
            const int i = combo->findText(tipo);
            combo->setCurrentIndex(i);
            Q_EMIT combo->activated(i);
            Q_EMIT combo->closeUp();
            const QDateTime proxima = testsupport::AtendimentoFixture::kAgora.addDays(7).addSecs(4 * 3600 + 1800);
            if (auto *data = dialogo->findChild<QDateEdit *>(QStringLiteral("cxDBDateEdit1")); data && data->isVisible()) {
                data->setDate(proxima.date());
                dialogo->findChild<QTimeEdit *>(QStringLiteral("edthora"))->setTime(proxima.time());
            }
            op::click(dialogo->findChild<QAbstractButton *>(QStringLiteral("B_OK")));
            if (dialogo->isVisible())
                dialogo->findChild<QAbstractButton *>(QStringLiteral("B_Cancela"))->click();
        });
        op::activate(f.janela);
        op::click(f.componente<QAbstractButton>("B_Finalizar"));
        platform::ui::setModalObserver({});
    }
    // After a loss: the window said so, read the order back by itself and
    // works again.
    void esperaRecuperacao()
    {
        QVERIFY2(m_disparou, "the session was never ended");
        QVERIFY2(f.mensagens.join(u'\n').contains(QStringLiteral("Conexão com o banco de dados perdida")),
                 qPrintable(f.mensagens.join(u'\n')));
        QTRY_VERIFY(!f.janela->conexaoPerdida());
        QVERIFY2(f.componente<QLabel>("lblConexaoPerdida")->text().startsWith(
                     QStringLiteral("Conexão com o banco de dados restabelecida.")),
                 qPrintable(f.componente<QLabel>("lblConexaoPerdida")->text()));
        QVERIFY(f.componente<QWidget>("PageControl1")->isEnabled());
    }
    // The header, the items and the working list agree: every stored item
    // is in the window's list with its quantity and nothing else is, the
    // header counts the stored items, and the window's total is what the
    // order is worth in the database.
    void confereCoerencia()
    {
        const double chave = chavePedido();
        ClientDataSet *lista = dm()->CDS_Item();
        QStringList naJanela;
        QString totalJanela = QStringLiteral("0.00");
        if (lista->active() && !lista->isEmpty()) {
            for (int r = 0; r < lista->recordCount(); ++r)
                naJanela << QStringLiteral("%1:%2")
                                .arg(lista->value(r, lista->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).index()).toDouble())
                                .arg(lista->value(r, lista->fieldByName(QStringLiteral("QUANTIDADE")).index()).toDouble(), 0, 'f', 3);
            totalJanela = QString::number(lista->fieldByName(QStringLiteral("VALOR_TOTAL_PEDIDO")).asFloat(), 'f', 2);
        }
        naJanela.sort();
        const bool gravado = chave > 0
                             && f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.pedido WHERE sequencial_pedido = %1")
                                             .arg(chave, 0, 'f', 0))
                                        .toInt()
                                    == 1;
        if (!gravado) {
            QCOMPARE(naJanela, QStringList());
            return;
        }
        QStringList noBanco = f.scalar(QStringLiteral("SELECT string_agg(sequencial_produto || ':' || to_char(quantidade, 'FM9999990.000'),"
                                                      " ',') FROM zenta_ven.item_pedido WHERE sequencial_pedido = %1")
                                           .arg(chave, 0, 'f', 0))
                                  .toString()
                                  .split(u',', Qt::SkipEmptyParts);
        noBanco.sort();
        QCOMPARE(naJanela, noBanco);
        QCOMPARE(f.scalar(QStringLiteral("SELECT quantidade_itens FROM zenta_ven.pedido WHERE sequencial_pedido = %1")
                              .arg(chave, 0, 'f', 0))
                     .toInt(),
                 int(noBanco.size()));
        QCOMPARE(totalJanela,
                 f.scalar(QStringLiteral("SELECT to_char(zenta_ven.pkg_pedido__valor_pedido(%1), 'FM9999990.00')").arg(chave, 0, 'f', 0))
                     .toString());
    }
    QString doAtendimento(const QString &colunas) const
    {
        return f.scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM zenta_crm.atendimento_callcenter"
                                       " WHERE id_atendimento_callcenter = %2")
                            .arg(colunas)
                            .arg(testsupport::AtendimentoFixture::kAtendimento))
            .toString();
    }

    testsupport::AtendimentoFixture f;
    bool m_disparou = false;
};

void TestAtendimentoConexaoPerdida::callSurvivesALostConnection_data()
{
    QTest::addColumn<Fase>("fase");
    QTest::addColumn<QString>("padrao"); // the statement the session ends before
    QTest::addColumn<int>("vez");
    QTest::addColumn<QString>("desfecho");
    QTest::addColumn<QString>("situacao"); // of the order at the end: closed|situation

    QTest::newRow("window opening") << Fase::Abertura << "setup_entidade" << 1 << kVendaRealizada << "1|A";
    QTest::newRow("header written") << Fase::Itens << "^INSERT INTO ZENTA_VEN\\.PEDIDO " << 1 << kVendaRealizada << "1|A";
    QTest::newRow("first item") << Fase::Itens << "incluir_item_pedido" << 1 << kVendaRealizada << "1|A";
    QTest::newRow("third item") << Fase::Itens << "incluir_item_pedido" << 3 << kVendaRealizada << "1|A";
    QTest::newRow("working list") << Fase::Itens << "INSERT INTO ZENTA_CRM\\.TEMP_ITEM_PEDIDO" << 1 << kVendaRealizada << "1|A";
    QTest::newRow("validation") << Fase::Fim << "validar_pedido" << 1 << kVendaRealizada << "1|A";
    QTest::newRow("closing") << Fase::Fim << "SET FECHADO = 1" << 1 << kVendaRealizada << "1|A";
    QTest::newRow("store orders") << Fase::Fim << "gera_pedido_distribuicao_rede" << 1 << kVendaRealizada << "1|A";
    QTest::newRow("sale occurrence") << Fase::Fim << "incluir_hist_ocorrencia_ped" << 1 << kVendaRealizada << "1|A";
    QTest::newRow("end of the call") << Fase::Fim << "SET FINAL_ATENDIMENTO" << 1 << kVendaRealizada << "1|A";
    QTest::newRow("cancellation") << Fase::Fim << "pkg_pedido__cancelar" << 1 << kSemInteresse << "C";
}

void TestAtendimentoConexaoPerdida::callSurvivesALostConnection()
{
    QFETCH(Fase, fase);
    QFETCH(QString, padrao);
    QFETCH(int, vez);
    QFETCH(QString, desfecho);
    QFETCH(QString, situacao);

    if (fase == Fase::Abertura)
        arma(padrao, vez);
    f.abre();
    QVERIFY(f.janela->isVisible());
    if (fase == Fase::Abertura) {
        esperaRecuperacao();
        QVERIFY(f.janela->catalogo()->dataSet()->active());
        f.mensagens.clear();
    }

    if (fase == Fase::Itens)
        arma(padrao, vez);
    const std::tuple<int, QString, QString, QString> itens[] = {
        {10002, QStringLiteral("Alcatra"), QStringLiteral("Peso"), QStringLiteral("12,5")},
        {10021, QStringLiteral("Frango"), QStringLiteral("Unidade"), QStringLiteral("3")},
        {10003, QStringLiteral("Contra"), QStringLiteral("Peso"), QStringLiteral("10")},
    };
    for (const auto &[codigo, pesquisa, unidade, quantidade] : itens) {
        const bool antes = m_disparou;
        const bool mostrado = digitaItem(codigo, pesquisa, unidade, quantidade);
        if (QTest::currentTestFailed())
            return;
        if (m_disparou && !antes) {
            esperaRecuperacao();
            if (QTest::currentTestFailed())
                return;
            // nothing half-written: what the window shows is what the
            // database holds
            confereCoerencia();
            if (QTest::currentTestFailed())
                return;
            f.mensagens.clear();
            // the operator gives the item again
            QVERIFY(digitaItem(codigo, pesquisa, unidade, quantidade));
        } else {
            QVERIFY(mostrado);
        }
        QCOMPARE(f.mensagens, QStringList());
    }
    if (fase == Fase::Itens)
        QVERIFY2(m_disparou, "the session was never ended");
    Connection::setBeforeStatement({});
    confereCoerencia();
    const double chave = chavePedido();
    QVERIFY(chave > 0);

    if (fase == Fase::Fim)
        arma(padrao, vez);
    finaliza(desfecho);
    if (fase == Fase::Fim && f.janela->isVisible()) {
        // the end met the loss: the order as the database holds it, and
        // the call ended on it
        esperaRecuperacao();
        Connection::setBeforeStatement({});
        confereCoerencia();
        finaliza(desfecho);
    }
    Connection::setBeforeStatement({});
    QVERIFY2(!f.janela->isVisible(), qPrintable(f.mensagens.join(u'\n')));

    // the order whole, closed (or cancelled), the call ended with one outcome
    QCOMPARE(f.scalar(QStringLiteral("SELECT concat_ws('|', %1, situacao) FROM zenta_ven.pedido WHERE sequencial_pedido = %2")
                          .arg(situacao == u"C" ? QStringLiteral("NULL") : QStringLiteral("fechado"))
                          .arg(chave, 0, 'f', 0))
                 .toString(),
             situacao);
    QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.item_pedido WHERE sequencial_pedido = %1").arg(chave, 0, 'f', 0))
                 .toInt(),
             3);
    QVERIFY(!doAtendimento(QStringLiteral("final_atendimento")).isEmpty());
    const int ocorrencias = f.scalar(QStringLiteral("SELECT count(*) FROM zenta_crm.historico_ocorrencia WHERE id_atendimento_callcenter = %1")
                                         .arg(testsupport::AtendimentoFixture::kAtendimento))
                                .toInt();
    // the sale recorded by the finalisation and the outcome, once each
    QCOMPARE(ocorrencias, 2);

    // the queue loads again on the same module
    f.workbench->AtualizaClientes();
    QVERIFY(f.workbench->CDS_Telemarketing()->active());
}

// The database stays away (every new session ends at once): the window
// cannot read the order back, "&Finalizar" says so, and the title bar's
// close (after a confirmation) and Escape leave the window. The call row
// gets its end when the queue reloads with the database back.
void TestAtendimentoConexaoPerdida::operatorLeavesWhileTheDatabaseIsAway()
{
    f.abre();
    QVERIFY(digitaItem(10002, QStringLiteral("Alcatra"), QStringLiteral("Peso"), QStringLiteral("12,5")));
    const double chave = chavePedido();
    QVERIFY(chave > 0);
    f.mensagens.clear();

    // the session ends at the next statement, and every new one at its
    // after-connect steps
    arma(QStringLiteral("."), 0);
    digitaItem(10021, QStringLiteral("Frango"), QStringLiteral("Unidade"), QStringLiteral("3"));
    QVERIFY(f.janela->conexaoPerdida());
    QTest::qWait(50); // no reading back while the database is away
    QVERIFY(!f.componente<QWidget>("PageControl1")->isEnabled());
    QVERIFY(f.componente<QWidget>("btnTentarNovamente")->isVisible());

    f.mensagens.clear();
    op::activate(f.janela);
    op::click(f.componente<QAbstractButton>("btnTentarNovamente"));
    QVERIFY(f.janela->conexaoPerdida());
    QVERIFY2(f.componente<QLabel>("lblConexaoPerdida")->text().contains(QStringLiteral("Não foi possível reconectar")),
             qPrintable(f.componente<QLabel>("lblConexaoPerdida")->text()));

    op::click(f.componente<QAbstractButton>("B_Finalizar"));
    QVERIFY(f.janela->isVisible());
    QVERIFY2(f.mensagens.join(u'\n').contains(QStringLiteral("O atendimento só pode ser finalizado quando a conexão voltar")),
             qPrintable(f.mensagens.join(u'\n')));

    // the close asks first; No keeps the window, Escape and Yes leave it
    f.mensagens.clear();
    f.resposta = QMessageBox::No;
    f.janela->close();
    QVERIFY(f.janela->isVisible());
    QVERIFY(f.mensagens.join(u'\n').contains(QStringLiteral("Deseja sair do atendimento?")));
    f.resposta = QMessageBox::Yes;
    op::activate(f.janela);
    op::key(Qt::Key_Escape);
    QTRY_VERIFY(!f.janela->isVisible());
    QCOMPARE(doAtendimento(QStringLiteral("final_atendimento")), QString());

    // the database is back: the order is as it was written (its first
    // item), and the reload of the queue ends the call
    Connection::setBeforeStatement({});
    QCOMPARE(f.scalar(QStringLiteral("SELECT string_agg(sequencial_produto::text, ',') FROM zenta_ven.item_pedido"
                                     " WHERE sequencial_pedido = %1").arg(chave, 0, 'f', 0))
                 .toString(),
             QStringLiteral("2"));
    f.workbench->AtualizaClientes();
    QCOMPARE(doAtendimento(QStringLiteral("to_char(final_atendimento, 'YYYY-MM-DD HH24:MI')")),
             testsupport::AtendimentoFixture::kAgora.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

QTEST_MAIN(TestAtendimentoConexaoPerdida)
#include "tst_atendimento_conexaoperdida.moc"
