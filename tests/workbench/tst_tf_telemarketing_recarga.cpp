// The workbench's queue loaded again by each road that reloads it, on the
// demo company with the real service window (the operator is agent 3's
// employee): a call ended in the service window, an order altered from
// "Minhas Vendas" and finalised there, an occurrence registered, the next
// week, the customer scope, a company that forbids every customer. After
// each one the actions on a queue row are on while the queue holds rows,
// and off when it came back empty.

#include "../service/AtendimentoFixture.h"
#include "Operator.h"

#include "connection/U_ZENTA7.h"
#include "order/TDMTelemarketing.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupComboBox.h"
#include "service/TF_TelemarketingFinalizar.h"
#include "workbench/MinhasVendas.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QTabBar>

namespace op = testsupport::op;
using platform::ui::GridView;

namespace {

constexpr double kPedido = 925;         // an order of customer 10054 (agent 3) in the demo
constexpr double kPrimeiro = 10004;     // customers of agent 3 alone, with nothing else today
constexpr double kSegundo = 10019;

// The test day, as the statements write it.
QString hoje()
{
    return testsupport::AtendimentoFixture::kAgora.date().toString(Qt::ISODate);
}

// Every action on a queue row, by the name the operator's control has.
const QStringList kAcoesDaLinha{"B_Iniciar", "IniciarAtendimento1", "B_RegistrarOcorrencia",
                                "B_NovoAgendamento", "B_AgendaSemanal", "B_Perfil"};

} // namespace

class TestWorkbenchQueueReload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void alteredOrderLeavesTheQueueReadyForTheNextCall();
    void rowActionsFollowTheQueueAfterEachReload_data();
    void rowActionsFollowTheQueueAfterEachReload();

private:
    // The workbench of agent 3's operator, with both customers scheduled
    // for later today, and the order typed by him today, incomplete.
    void abreBancada();
    GridView *fila() const { return componente<GridView>("cxGrid2DBBandedTableView1"); }
    template <class T> T *componente(const char *nome) const
    {
        T *w = f.workbench->findChild<T *>(QLatin1String(nome));
        if (!w)
            qFatal("componente %s não encontrado", nome);
        return w;
    }
    // The workbench's tab, clicked on its tab bar.
    void abreAba(const char *nome);
    // The actions on a queue row the operator finds on.
    QStringList acoesLigadas() const;
    // The operator's employee record passes to another user (a supervisor's
    // change, made meanwhile): none of the queue's customers is his any more.
    void operadorPerdeOsClientes() const;
    // What the operator does in the service window: "&Finalizar", and "OK"
    // in the outcome dialog when it comes; `antes` runs first.
    void finalizaNaJanela(const std::function<void(TF_TelemarketingAtendimento &)> &antes);
    // Picks a company in the workbench's company box, on its list.
    void escolheEmpresa(int codigo);
    // Clicks a check box on its box, as the operator does.
    void marca(const char *nome);

    testsupport::AtendimentoFixture f;
    QString m_login;
    int m_finalizadas = 0; // service windows "&Finalizar" closed
};

void TestWorkbenchQueueReload::init()
{
    f.inicia();
    m_finalizadas = 0;
    QFile::remove(RetornaPastaTemporaria() + QStringLiteral("FiltrosTelemarketing.ini"));
}

void TestWorkbenchQueueReload::cleanup()
{
    TF_Telemarketing::setServiceWindowOpener({});
    MinhasVendas::registraAbreAtendimentoEdicao({});
    f.encerra();
}

void TestWorkbenchQueueReload::abreBancada()
{
    f.db->exec(QStringLiteral("INSERT INTO zenta_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente,"
                              " id_agente_vendas, id_tipo_ocorrencia, data_agenda, nome_contato, telefone)"
                              " VALUES (990001, 1, %1, 3, 3, '%3 11:00', 'JOSE', '(19)3772-0000'),"
                              "        (990002, 1, %2, 3, 3, '%3 15:00', 'ANA', '(19)3772-1111')")
                   .arg(kPrimeiro)
                   .arg(kSegundo)
                   .arg(hoje()));
    // agent 3's employee also works for company 2, whose parameters forbid every customer
    f.db->exec(QStringLiteral("INSERT INTO zenta.usuario_empresa (username, codigo_empresa)"
                              " SELECT f.username, 2 FROM zenta_rh.funcionario f JOIN zenta_fin.representante r"
                              " ON r.id_entidade = f.id_entidade WHERE r.codigo_representante = 3"));
    testsupport::abreFila(f);
    m_login = f.scalar(QStringLiteral("SELECT f.username FROM zenta_rh.funcionario f JOIN zenta_fin.representante r"
                                      " ON r.id_entidade = f.id_entidade WHERE r.codigo_representante = 3"))
                  .toString();
    // (the demo customer owes more than its limit, which does not block him here)
    f.db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET situacao = 'E', fechado = 0, usuario_digitacao = '%1',"
                              " data_emissao = '%3 09:30', cartao_situacao = NULL WHERE sequencial_pedido = %2;"
                              "UPDATE zenta_fin.cliente SET bloqueio_limite = 0 WHERE codigo_cliente = 10054")
                   .arg(m_login)
                   .arg(kPedido)
                   .arg(hoje()));
    op::activate(f.workbench);
    QVERIFY(!op::cellText(fila(), QStringLiteral("CODIGO_CLIENTE"), kSegundo, QStringLiteral("NOME_FANTASIA")).isNull());
}

void TestWorkbenchQueueReload::abreAba(const char *nome)
{
    auto *paginas = componente<platform::ui::PageControl>("PageControl1");
    QTabBar *abas = paginas->tabBar();
    op::click(abas, abas->tabRect(paginas->indexOf(paginas->page(QLatin1String(nome)))).center());
    QCOMPARE(paginas->activePage()->objectName(), QLatin1String(nome));
}

QStringList TestWorkbenchQueueReload::acoesLigadas() const
{
    QStringList ligadas;
    for (const QString &nome : kAcoesDaLinha) {
        auto *b = f.workbench->findChild<QAbstractButton *>(nome);
        auto *a = b ? nullptr : f.workbench->findChild<QAction *>(nome);
        if (!b && !a)
            qFatal("ação %s não encontrada", qPrintable(nome));
        if (b ? b->isEnabled() : a->isEnabled())
            ligadas << nome;
    }
    return ligadas;
}

void TestWorkbenchQueueReload::operadorPerdeOsClientes() const
{
    f.db->exec(QStringLiteral("UPDATE zenta_rh.funcionario SET username = 'TRANSFERIDO' WHERE username = '%1'").arg(m_login));
}

void TestWorkbenchQueueReload::finalizaNaJanela(const std::function<void(TF_TelemarketingAtendimento &)> &antes)
{
    platform::ui::setModalObserver([this, antes](QWidget *w) {
        op::activate(w);
        if (auto *janela = qobject_cast<TF_TelemarketingAtendimento *>(w)) {
            antes(*janela);
            op::click(janela->findChild<QAbstractButton *>(QStringLiteral("B_Finalizar")));
            if (!janela->isVisible()) {
                ++m_finalizadas;
                return;
            }
            // the call did not end (the test fails on the count): the window goes
            janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
            janela->close();
            return;
        }
        if (qobject_cast<TF_TelemarketingFinalizar *>(w))
            op::click(w->findChild<QAbstractButton *>(QStringLiteral("B_OK")));
        if (w->isVisible())
            w->close();
    });
}

void TestWorkbenchQueueReload::marca(const char *nome)
{
    auto *caixa = componente<QCheckBox>(nome);
    const bool antes = caixa->isChecked();
    op::click(caixa, QPoint(7, caixa->height() / 2));
    QVERIFY2(caixa->isChecked() != antes, nome);
}

void TestWorkbenchQueueReload::escolheEmpresa(int codigo)
{
    auto *empresas = componente<platform::ui::LookupComboBox>("DBLookupComboBox1");
    op::click(empresas);
    QAbstractItemView *lista = empresas->view();
    QTRY_VERIFY(lista->isVisible());
    const QModelIndex item = lista->model()->index(empresas->rowOfKey(codigo), empresas->modelColumn());
    lista->scrollTo(item);
    op::click(lista->viewport(), lista->visualRect(item).center());
    QTRY_VERIFY(!lista->isVisible());
}

// ---------------------------------------------------------------------------

void TestWorkbenchQueueReload::alteredOrderLeavesTheQueueReadyForTheNextCall()
{
    abreBancada();
    QVERIFY(componente<QAbstractButton>("B_Iniciar")->isEnabled());

    // "Minhas Vendas": the order's row, "Alterar o Pedido", "&Finalizar"
    abreAba("TabMinhasVendas");
    QVERIFY(op::clickCell(componente<GridView>("Grd_MinhasVendas"), QStringLiteral("SEQUENCIAL_PEDIDO"), kPedido,
                          QStringLiteral("NUMERO_PEDIDO")));
    QString estado;
    double alterado = 0;
    finalizaNaJanela([&](TF_TelemarketingAtendimento &janela) {
        estado = janela.DMTelemarketing()->Query_State();
        alterado = janela.codigoCliente();
    });
    op::click(componente<QAbstractButton>("btnAlterarPedido"));
    QCOMPARE(m_finalizadas, 1);
    QCOMPARE(estado, QStringLiteral("Edit"));
    QCOMPARE(alterado, 10054.0);
    QCOMPARE(f.scalar(QStringLiteral("SELECT fechado FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(kPedido))
                 .toInt(),
             1); // closed again

    // back on the queue: "Iniciar" is on, and a double click on a row
    // starts the call of that row's customer
    abreAba("TabClientes");
    QVERIFY(componente<QAbstractButton>("B_Iniciar")->isEnabled());
    QVERIFY(componente<QAction>("IniciarAtendimento1")->isEnabled());
    double atendido = 0;
    platform::ui::setModalObserver([&](QWidget *w) {
        if (auto *janela = qobject_cast<TF_TelemarketingAtendimento *>(w)) {
            atendido = janela->codigoCliente();
            janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
        }
        w->close();
    });
    QVERIFY(op::doubleClickCell(fila(), QStringLiteral("CODIGO_CLIENTE"), kSegundo, QStringLiteral("NOME_FANTASIA")));
    QCOMPARE(atendido, kSegundo);
    QCOMPARE(f.scalar(QStringLiteral("SELECT string_agg(codigo_cliente || '/' || id_agenda_callcenter, ',')"
                                     " FROM zenta_crm.atendimento_callcenter WHERE id_agenda_callcenter IN (990001, 990002)"))
                 .toString(),
             QStringLiteral("%1/990002").arg(kSegundo));
}

void TestWorkbenchQueueReload::rowActionsFollowTheQueueAfterEachReload_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<bool>("vazia"); // the operator's customers gone just before the reload

    for (const char *caminho : {"call ended in the service window", "altered order finalised", "occurrence registered",
                                "next week", "back to the operator's customers", "company that forbids every customer"}) {
        QTest::addRow("%s, rows", caminho) << QString::fromLatin1(caminho) << false;
        QTest::addRow("%s, empty", caminho) << QString::fromLatin1(caminho) << true;
    }
}

void TestWorkbenchQueueReload::rowActionsFollowTheQueueAfterEachReload()
{
    QFETCH(QString, caminho);
    QFETCH(bool, vazia);
    abreBancada();
    QCOMPARE(acoesLigadas(), kAcoesDaLinha);
    const auto antes = [this, vazia](auto &&...) {
        if (vazia)
            operadorPerdeOsClientes();
    };

    const QString encerrada = QStringLiteral("SELECT count(*) FROM zenta_crm.atendimento_callcenter"
                                             " WHERE id_agenda_callcenter = 990001 AND final_atendimento IS NOT NULL");
    if (caminho == u"call ended in the service window") {
        QVERIFY(op::clickCell(fila(), QStringLiteral("CODIGO_CLIENTE"), kPrimeiro, QStringLiteral("NOME_FANTASIA")));
        finalizaNaJanela(antes);
        op::click(componente<QAbstractButton>("B_Iniciar"));
        QCOMPARE(m_finalizadas, 1);
        QCOMPARE(f.scalar(encerrada).toInt(), 1);
    } else if (caminho == u"altered order finalised") {
        abreAba("TabMinhasVendas");
        QVERIFY(op::clickCell(componente<GridView>("Grd_MinhasVendas"), QStringLiteral("SEQUENCIAL_PEDIDO"), kPedido,
                              QStringLiteral("NUMERO_PEDIDO")));
        finalizaNaJanela(antes);
        op::click(componente<QAbstractButton>("btnAlterarPedido"));
        QCOMPARE(m_finalizadas, 1);
        abreAba("TabClientes");
    } else if (caminho == u"occurrence registered") {
        QVERIFY(op::clickCell(fila(), QStringLiteral("CODIGO_CLIENTE"), kPrimeiro, QStringLiteral("NOME_FANTASIA")));
        platform::ui::setModalObserver([&](QWidget *w) {
            op::activate(w);
            antes();
            op::click(w->findChild<QAbstractButton *>(QStringLiteral("B_OK")));
            if (w->isVisible())
                w->close();
        });
        op::click(componente<QAbstractButton>("B_RegistrarOcorrencia"));
        QCOMPARE(f.scalar(encerrada).toInt(), 1);
    } else if (caminho == u"next week") {
        antes();
        op::click(componente<QWidget>("btnProximaSemana"));
    } else if (caminho == u"back to the operator's customers") {
        marca("ckbTodosClientes");
        antes();
        marca("ckbMeusClientes");
    } else if (caminho == u"company that forbids every customer") {
        marca("ckbTodosClientes");
        antes();
        escolheEmpresa(2);
        QVERIFY(componente<QCheckBox>("ckbMeusClientes")->isChecked());
    }
    QVERIFY(!QTest::currentTestFailed()); // the driver's failures do not return
    QCOMPARE(acoesLigadas(), vazia ? QStringList() : kAcoesDaLinha);
}

QTEST_MAIN(TestWorkbenchQueueReload)
#include "tst_tf_telemarketing_recarga.moc"
