// The workbench on the screens agents have, from 1024 x 768 to 2560 x 1440,
// with every programming and served box on and a queue whose rows come
// within one of filling the grid: left alone, the window rests (no
// layout pass after another, no processor time spent), and a call started
// from there opens the service window.

#include "WorkbenchFixture.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <ctime>

using namespace workbenchtest;

namespace {

class ResizeCounter : public QObject
{
public:
    int resizes = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            ++resizes;
        return false;
    }
};

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

constexpr int kClientes = 40;
constexpr int kPrimeiro = 11; // the customers' codes start after the agents'

} // namespace

class TestWorkbenchScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void queueRestsAtEveryScreenSize_data();
    void queueRestsAtEveryScreenSize();

private:
    void marca(const char *nome, bool marcado);
    void recarregaCom(int clientes);
    void verificaEmRepouso(const QString &onde);

    std::unique_ptr<Fixture> f;
    QList<double> m_chamadas; // the customers of the calls started
};

void TestWorkbenchScreens::init()
{
    f = std::make_unique<Fixture>();
    m_chamadas.clear();
    TF_Telemarketing::setServiceWindowOpener([this](TF_Telemarketing &w) { m_chamadas << w.codigo_cliente; });
}

void TestWorkbenchScreens::cleanup()
{
    TF_Telemarketing::setServiceWindowOpener({});
    f.reset();
}

void TestWorkbenchScreens::marca(const char *nome, bool marcado)
{
    auto *caixa = f->componente<QCheckBox>(nome);
    if (caixa->isChecked() != marcado)
        testsupport::op::click(caixa, QPoint(7, caixa->height() / 2)); // on its square
    QCOMPARE(caixa->isChecked(), marcado);
}

// Leaves the first customers in the agent's queue (the others go to another
// agent) and reloads it as the operator does: every customer, then the
// agent's own again.
void TestWorkbenchScreens::recarregaCom(int clientes)
{
    f->exec(QStringLiteral("DELETE FROM zenta_fin.cliente_representante;"
                           "INSERT INTO zenta_fin.cliente_representante (codigo_cliente, codigo_representante)"
                           " SELECT codigo_cliente, 1 FROM zenta_fin.cliente WHERE codigo_cliente < %1;"
                           "UPDATE zenta_crm.agenda_callcenter SET id_agente_vendas = CASE WHEN codigo_cliente < %1"
                           " THEN 1 ELSE 3 END")
                .arg(kPrimeiro + clientes));
    auto *grade = f->componente<platform::ui::GridView>("cxGrid2DBBandedTableView1");
    marca("ckbTodosClientes", true);
    marca("ckbMeusClientes", true);
    QTRY_COMPARE_WITH_TIMEOUT(grade->model()->rowCount(), clientes, 5000);
}

void TestWorkbenchScreens::verificaEmRepouso(const QString &onde)
{
    auto *grade = f->componente<platform::ui::GridView>("cxGrid2DBBandedTableView1");
    // the boxes' filter waits for its timer; the window rests once it ran
    auto *filtro = f->componente<QTimer>("TimerConsulta");
    QTRY_VERIFY_WITH_TIMEOUT(!filtro->isActive(), 5000);
    QTest::qWait(200);
    ResizeCounter contador;
    grade->viewport()->installEventFilter(&contador);
    const double antes = processorSeconds();
    QTest::qWait(600);
    const double gasto = processorSeconds() - antes;
    QVERIFY2(contador.resizes == 0,
             qPrintable(QStringLiteral("%1: the rows' area resized %2 times while left alone").arg(onde).arg(contador.resizes)));
    QVERIFY2(gasto < 0.2, qPrintable(QStringLiteral("%1: %2 s of processor in 0.6 s left alone").arg(onde).arg(gasto)));
    const bool alta = grade->verticalHeader()->length() > grade->viewport()->height();
    QVERIFY2(grade->verticalScrollBar()->isVisible() == alta, qPrintable(onde));
}

void TestWorkbenchScreens::queueRestsAtEveryScreenSize_data()
{
    QTest::addColumn<QString>("tela");
    for (const QScreen *s : QGuiApplication::screens())
        QTest::newRow(qPrintable(s->name())) << s->name();
}

void TestWorkbenchScreens::queueRestsAtEveryScreenSize()
{
    QFETCH(QString, tela);
    QScreen *screen = nullptr;
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == tela)
            screen = s;
    QVERIFY(screen);
    for (int c = kPrimeiro; c < kPrimeiro + kClientes; ++c) {
        f->cliente(c, QStringLiteral("Cliente %1").arg(c, 2, 10, QLatin1Char('0')));
        f->agenda(100 + c, c, kAgora.addSecs(60 * c));
    }
    f->abre(screen);
    testsupport::op::activate(f->janela);
    QCOMPARE(f->janela->screen(), screen);
    for (const char *caixa : {"ckbAgendados", "ckbAtrasados", "ckbSemAgenda", "ckbVendas", "ckbSemVendas"})
        marca(caixa, true);

    auto *grade = f->componente<platform::ui::GridView>("cxGrid2DBBandedTableView1");
    recarregaCom(22);
    verificaEmRepouso(QStringLiteral("22 rows"));

    // The rows that fill the grid, and one either side of it.
    const int cabem = grade->viewport()->height() / grade->verticalHeader()->defaultSectionSize();
    QVERIFY(cabem > 2);
    for (int linhas : {cabem - 1, cabem, cabem + 1}) {
        if (linhas > kClientes)
            continue;
        recarregaCom(linhas);
        verificaEmRepouso(QStringLiteral("%1 rows (%2 fit)").arg(linhas).arg(cabem));
    }

    // From that state the operator starts a call on the row clicked.
    QVERIFY(testsupport::op::clickCell(grade, QStringLiteral("CODIGO_CLIENTE"), kPrimeiro + 1));
    testsupport::op::click(f->componente<QAbstractButton>("B_Iniciar"));
    QTRY_COMPARE_WITH_TIMEOUT(m_chamadas.size(), 1, 5000);
    QCOMPARE(m_chamadas.first(), double(kPrimeiro + 1));
}

QTEST_MAIN(TestWorkbenchScreens)
#include "tst_tf_telemarketing_telas.moc"
