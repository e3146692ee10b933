// The workbench's call queue on a large demo company: loading the queue
// against its statements (the queue with the week the module bound, and
// today's sales of the dashboard) run and fetched bare on a second
// connection of the same process,
// and re-filtering by a filter box or a day of the strip.
//
//   erpdb/load erp_bench40 --demo --scale 40 --passwordless-logins ...
//   WORKBENCH_BENCH_DB=erp_bench40 WORKBENCH_BENCH_LOGIN=VENDEDOR1 bench_workbench
// (PGHOST/PGPORT/PGUSER of the cluster, a superuser, as for the tests; the
// login is a demo agent that logs in without a password. The queue of an
// agent with thirty customers of its own: bench/agente30.sql, then
// WORKBENCH_BENCH_LOGIN=VENDEDOR30.)

#include "BenchDatabase.h"

#include "connection/TGlobal_Library.h"
#include "host/TelemarketingExports.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"
#include "workbench/TF_Telemarketing.h"
#include "workbench/TelemarketingStatements.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using bench::bestOf;
using bench::env;

// The slots share one window, created in initTestCase, and run in declaration order. The state one
// of them leaves, such as a checked box or the timer interval, is what the next one starts from.
class bench_Workbench : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void openingTheQueue_data();
    void openingTheQueue();
    void refilteringByBoxAndDay();

private:
    QString m_db;
    QString m_login;
    // Owned by this class and deleted in cleanupTestCase; stays null when the benchmark is
    // skipped.
    TF_Telemarketing *m_janela = nullptr;
};

void bench_Workbench::initTestCase()
{
    m_db = env("WORKBENCH_BENCH_DB", QStringLiteral("erp_bench40"));
    m_login = env("WORKBENCH_BENCH_LOGIN", QStringLiteral("VENDEDOR1"));
    const QString servidor = QStringLiteral("host=%1 port=%2 dbname=%3")
                                 .arg(env("PGHOST", QStringLiteral("localhost")), env("PGPORT", QStringLiteral("5432")), m_db);
    // The parameters go in as NAME=value lines ended by CR LF, in UTF-8. The byte array is a named
    // variable so that the pointer passed below stays valid during the call.
    const QByteArray parametros =
        QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nDEFAULT COMPANY=1\r\n").arg(servidor, m_login).toUtf8();
    DBSyncXE(nullptr, nullptr, parametros.constData());
    // The outcome of the connect is read from the module's last error text: empty means connected,
    // anything else skips the whole benchmark.
    const QString erro = QString::fromUtf8(TelemarketingLastError());
    if (!erro.isEmpty())
        QSKIP(qPrintable(QStringLiteral("sem banco de medida (%1): %2").arg(m_db, erro)));
    // The timer covers construction, show and the wait until the window system has exposed the
    // window, so the figure is what an operator waits for.
    QElapsedTimer t;
    t.start();
    m_janela = new TF_Telemarketing();
    m_janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_janela));
    qInfo("window created and shown with its queue in %.1f ms", t.nsecsElapsed() / 1e6);
}

void bench_Workbench::cleanupTestCase()
{
    // The window goes first, because LibExit frees the shared connection that the windows use.
    // Deleting a null pointer does nothing, which covers a skipped run.
    delete m_janela;
    LibExit();
}

void bench_Workbench::openingTheQueue_data()
{
    QTest::addColumn<bool>("todos");
    QTest::newRow("own customers") << false;
    QTest::newRow("every customer") << true;
}

void bench_Workbench::openingTheQueue()
{
    QFETCH(bool, todos);
    auto *caixa = m_janela->findChild<QCheckBox *>(todos ? QStringLiteral("ckbTodosClientes") : QStringLiteral("ckbMeusClientes"));
    QVERIFY(caixa && caixa->isVisible());
    if (!caixa->isChecked())
        QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(7, caixa->height() / 2));
    QVERIFY(caixa->isChecked());

    const double modulo = bestOf(5, [&] { m_janela->AtualizaClientes(); });
    platform::data::ClientDataSet *cds = m_janela->CDS_Telemarketing();
    const bench::BareConnection segunda;
    const platform::data::Binds binds = bench::BareConnection::bindsOf(cds->params());
    int linhasBrutas = 0;
    // a reload also counts today's sales for the dashboard
    const platform::data::Binds empresa{{QStringLiteral("CODIGO_EMPRESA"), 1}};
    const double bruto = bestOf(5, [&] {
        linhasBrutas = segunda.fetch(workbench::sql::Q_Telemarketing, binds);
        segunda.fetch(workbench::sql::Q_CardHOJE, empresa);
    });
    const bool filtrado = cds->filtered();
    cds->setFiltered(false);
    const int linhas = cds->recordCount();
    cds->setFiltered(filtrado);
    QCOMPARE(linhasBrutas, linhas);
    qInfo("queue of %d rows: workbench reload %.1f ms, the bare statement %.1f ms, ratio %.2f", linhas, modulo, bruto,
          modulo / bruto);
    // the window's own work (the grid hidden and shown again, the counters)
    // is a few milliseconds whatever the queue
    QVERIFY2(modulo <= 1.3 * bruto + 5, qPrintable(QStringLiteral("%1 ms > 1.3 × %2 ms + 5 ms").arg(modulo).arg(bruto)));
}

void bench_Workbench::refilteringByBoxAndDay()
{
    auto *timer = m_janela->findChild<QTimer *>(QStringLiteral("TimerConsulta"));
    auto *grade = m_janela->findChild<platform::ui::GridView *>(QStringLiteral("cxGrid2DBBandedTableView1"));
    auto *semAgenda = m_janela->findChild<QCheckBox *>(QStringLiteral("ckbSemAgenda"));
    QVERIFY(timer && grade && semAgenda);
    // the pause before filtering is the operator's, not the machine's
    timer->setInterval(0);

    const double caixa = bestOf(7, [&] {
        QTest::mouseClick(semAgenda, Qt::LeftButton, {}, QPoint(7, semAgenda->height() / 2));
        while (timer->isActive())
            QCoreApplication::processEvents();
        grade->viewport()->repaint();
    });
    qInfo("filter box: %.2f ms (grid shows %d rows)", caixa, grade->model()->rowCount());

    const QStringList dias{QStringLiteral("pnlSabado"), QStringLiteral("pnlSexta"), QStringLiteral("pnlQuinta"),
                           QStringLiteral("pnlQuarta"), QStringLiteral("pnlTerca"), QStringLiteral("pnlSegunda")};
    QList<platform::ui::Panel *> habilitados;
    for (const QString &nome : dias) {
        auto *p = m_janela->findChild<platform::ui::Panel *>(nome);
        if (p && p->isEnabled())
            habilitados << p;
    }
    double dia = 0;
    if (habilitados.size() >= 2) {
        int i = 0;
        dia = bestOf(7, [&] {
            QTest::mouseClick(habilitados[i++ % habilitados.size()], Qt::LeftButton);
            grade->viewport()->repaint();
        });
        qInfo("day of the strip: %.2f ms", dia);
    }
    QVERIFY2(caixa <= 16.0, qPrintable(QStringLiteral("filter box %1 ms").arg(caixa)));
    QVERIFY2(dia <= 16.0, qPrintable(QStringLiteral("day %1 ms").arg(dia)));
}

QTEST_MAIN(bench_Workbench)
#include "bench_workbench.moc"
