// Agents starting together: each agent is a process of its own with its own
// connection and login (VENDEDOR1 .. VENDEDOR8 of company 1, in turn), which
// connects, says it is ready and waits; when all are ready they are told to
// go at the same moment, and each opens the workbench with its queue and then
// the service window of the first customer of its queue. Reported for 1, 10,
// 25 and 50 agents (BENCH_AGENTS to choose): the median and worst wait from
// "go" to the service window shown, against the agent alone, and the CPU the
// database server spent for each agent (its backend's user and system time,
// read from /proc: the cluster runs on this machine), with the load average.
// Nothing fails on a figure: it reports.
//
//   erpdb/load erp_bench40 --demo --scale 40 --passwordless-logins --role-password-file FILE
//   TELEMARKETING_ROLE_PASSWORD_FILE=FILE DM_BENCH_DB=erp_bench40 QT_QPA_PLATFORM=offscreen bench_concorrencia
// (PGHOST/PGPORT of the cluster.)

#include "BenchDatabase.h"

#include "connection/TGlobal_Library.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "workbench/TF_Telemarketing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

const char *const kFilho = "BENCH_CONCORRENCIA_AGENTE";

// User and system time of a process, in milliseconds.
double cpuDoProcesso(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray linha = f.readAll();
    // after the command in parentheses: state is field 3, utime 14, stime 15
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13)
        return -1;
    return (campos.at(11).toDouble() + campos.at(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

QString cargaDoServidor()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

// One agent: connect, "pronto", wait for a line, the workbench and the
// service window, "feito <ms> <cpu ms of its backend>".
int agente(const QString &login)
{
    const QString erro = bench::connectBenchDatabase(bench::benchServer(), login);
    if (!erro.isEmpty()) {
        std::printf("erro %s\n", qPrintable(erro));
        return 1;
    }
    QSqlQuery q = DBXConnection().execute(QStringLiteral("SELECT pg_backend_pid() FROM DUAL"));
    q.next();
    const qint64 backend = q.value(0).toLongLong();
    std::printf("pronto\n");
    std::fflush(stdout);
    std::string vai;
    std::getline(std::cin, vai);

    const double cpuAntes = cpuDoProcesso(backend);
    QElapsedTimer t;
    t.start();
    int linhas = 0;
    {
        TF_Telemarketing workbench;
        workbench.show();
        QCoreApplication::processEvents();
        platform::data::ClientDataSet *fila = workbench.CDS_Telemarketing();
        fila->setFiltered(false);
        linhas = fila->recordCount();
        if (linhas == 0) {
            std::printf("erro fila vazia\n");
            return 1;
        }
        fila->first();
        workbench.codigo_cliente = fila->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
        workbench.codigoRepresentante = fila->fieldByName(QStringLiteral("ID_AGENTE_VENDAS")).asFloat();
        workbench.inicio_atendimento = QDateTime::currentDateTime();
        auto janela = std::make_unique<TF_TelemarketingAtendimento>(workbench);
        janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
        janela->setQueryState(QStringLiteral("Insert"), 0);
        janela->show();
        QCoreApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1e6;
        const double cpu = cpuDoProcesso(backend) - cpuAntes;
        std::printf("feito %.1f %.1f %d\n", ms, cpu, linhas);
        std::fflush(stdout);
        janela->close();
    }
    LibExit();
    return 0;
}

struct Resultado
{
    double ms;
    double cpu;
};

double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

class bench_Concorrencia : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        const QString erro = bench::connectBenchDatabase();
        if (!erro.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no benchmark database (%1): %2").arg(bench::benchDatabase(), erro)));
        LibExit();
    }

    void agentsStartingTogether()
    {
        QList<int> quantos;
        for (const QString &n : bench::env("BENCH_AGENTS", QStringLiteral("1 10 25 50")).split(u' ', Qt::SkipEmptyParts))
            quantos << n.toInt();
        double sozinho = 0;
        for (int n : quantos) {
            const QList<Resultado> r = rodada(n);
            if (QTest::currentTestFailed())
                return;
            QList<double> tempos, cpus;
            for (const Resultado &x : r) {
                tempos << x.ms;
                cpus << x.cpu;
            }
            const double med = mediana(tempos);
            if (n == quantos.first())
                sozinho = med;
            qInfo("%2d agents: service window after median %.0f ms, worst %.0f ms (x %.1f and x %.1f the first round);"
                  " server CPU per agent median %.0f ms; load average %s",
                  n, med, *std::max_element(tempos.begin(), tempos.end()), med / sozinho,
                  *std::max_element(tempos.begin(), tempos.end()) / sozinho, mediana(cpus), qPrintable(cargaDoServidor()));
        }
    }

private:
    QList<Resultado> rodada(int n)
    {
        QList<Resultado> resultados;
        std::vector<std::unique_ptr<QProcess>> agentes;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QString::fromLatin1(kFilho), QStringLiteral("1"));
        // the filter boxes saved by one agent are not another's
        for (int i = 0; i < n; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment e = ambiente;
            const QString pasta = m_pasta.path() + QStringLiteral("/agente%1").arg(i);
            QDir().mkpath(pasta);
            e.insert(QStringLiteral("TMPDIR"), pasta);
            p->setProcessEnvironment(e);
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("VENDEDOR%1").arg(i % 8 + 1)});
            agentes.push_back(std::move(p));
        }
        auto linhaDe = [](QProcess &p) {
            while (!p.canReadLine()) {
                if (!p.waitForReadyRead(120000))
                    return QByteArray(QByteArray("erro sem resposta: ") + p.readAllStandardError().right(400));
            }
            return p.readLine().trimmed();
        };
        for (auto &p : agentes) {
            const QByteArray l = linhaDe(*p);
            if (l != "pronto") {
                QTest::qFail(l.constData(), __FILE__, __LINE__);
                return {};
            }
        }
        for (auto &p : agentes)
            p->write("vai\n");
        for (auto &p : agentes)
            p->waitForBytesWritten();
        for (auto &p : agentes) {
            const QByteArray l = linhaDe(*p);
            const QList<QByteArray> campos = l.split(' ');
            if (campos.size() < 3 || campos.at(0) != "feito") {
                QTest::qFail(l.constData(), __FILE__, __LINE__);
                return {};
            }
            resultados << Resultado{campos.at(1).toDouble(), campos.at(2).toDouble()};
        }
        for (auto &p : agentes)
            p->waitForFinished(60000);
        return resultados;
    }

    QTemporaryDir m_pasta;
};

int main(int argc, char **argv)
{
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kFilho))
        return agente(QString::fromLocal8Bit(argv[1]));
    bench_Concorrencia bench;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_concorrencia.moc"
