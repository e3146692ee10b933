// The registry check of an agent's customers, through the real browser engine
// against the local registry pages, on a fresh stand-in database per case:
// which customers are queried, what is recorded for each verdict, the stop
// on a query that did not complete, and what the order header is told.

#include "RegistryFixtureServer.h"
#include "RegistryTestSupport.h"
#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"
#include "platform/web/WebBrowser.h"
#include "registry/ConsultaSintegra.h"
#include "registry/TF_Sintegra.h"
#include "registry/TF_TelemarketingSintegraRaruduva.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

using platform::ui::GridView;
using platform::ui::SpeedButton;
using testsupport::TestDatabase;

namespace {

// Six significant digits are Qt's default for a double turned into text, which would make this
// 1.23457e+07. The attachment check in passRecordsEachVerdict expects all eight digits.
const double kPedido = 12345678; // an order key of eight digits
// The order's key follows this text directly, trailing space included. The same text seeds
// customers checked earlier and is compared with the note that a pass writes.
const QString kObservacao = QStringLiteral("Consulta Sintegra referente ao Pedido: ");

} // namespace

// Drives the customer window as a user would and then looks at three places: the window's data
// set, the database tables and the requests that reached the local server. init gives each case a
// new database holding the basic rows. A case adds its customers with cliente, bloqueio and anexo
// before it opens the window, because the list is read when an agent is chosen. Message boxes are
// answered by a handler, so a pass runs through without anyone at the screen.
class TestSintegraRaruduva : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void passRecordsEachVerdict();
    void queryNotCompletedStopsThePass();
    void headerIsToldTheCounters();
    void customerOwnCheck_data();
    void customerOwnCheck();

private:
    // company, situations, the order's agent (1) and the agent whose entity is
    // the order's customer (2, customer 100)
    void empresa();
    // With the defaults the customer is a company of agent 1, the agent of the order. A case
    // overrides one of them to get a customer that the list must leave out.
    void cliente(int codigo, const QString &uf, const QString &ie, int agente = 1, const QString &tipo = QStringLiteral("J"));
    void bloqueio(int id, int cliente, const QString &data, const QString &tipo);
    void anexo(int id, int cliente, const QString &observacao);
    void conecta();
    registry::PedidoSintegra pedido() const;

    TF_TelemarketingSintegraRaruduva *abre();
    // Stops the whole run when the component is missing, since callers use the pointer unchecked.
    // QVERIFY cannot serve here: it leaves the function with a plain return, which a function that
    // returns a value does not allow.
    template <class T> T *componente(QWidget *janela, const char *nome) const
    {
        T *w = janela->findChild<T *>(QLatin1String(nome));
        if (!w)
            qFatal("componente %s não encontrado", nome);
        return w;
    }
    void escolheAgente(TF_TelemarketingSintegraRaruduva *janela, int agente);
    int linhaDoCliente(TF_TelemarketingSintegraRaruduva *janela, int codigo) const;
    QVariant valor(TF_TelemarketingSintegraRaruduva *janela, int codigo, const char *campo) const;
    QColor corDoCliente(TF_TelemarketingSintegraRaruduva *janela, int codigo) const;
    void clicaConsultar(TF_TelemarketingSintegraRaruduva *janela, int codigo);
    QList<QStringList> linhas(const QString &sql) const;

    // One server for the whole run; init only empties its list of requests, so a count of requests
    // concerns the current case alone.
    RegistryFixtureServer m_server;
    // Replaced by init for every case and released last in cleanup, after the window and the
    // library that use it.
    std::unique_ptr<TestDatabase> m_db;
    testsupport::Login m_login;
    // Owns the window that abre returns. cleanup destroys it before the library is shut down.
    // headerIsToldTheCounters leaves it empty, because there the window is made by the function
    // under test.
    std::unique_ptr<TF_TelemarketingSintegraRaruduva> m_janela;
    // Handed to the window and to the registry functions, which write into it. The cases read uf,
    // vResult and the page back from here after a query.
    registry::DadosSintegra m_dados;
    // The text of each message box in the order shown. An empty list is itself a result: the pass
    // had nothing to complain about.
    QStringList m_mensagens;
};

void TestSintegraRaruduva::initTestCase()
{
    QVERIFY(m_server.listen());
    // The timeout is a default of the browser class, so it also holds for the query windows that a
    // pass creates later. It bounds the wait for a page that never finishes.
    platform::web::WebBrowser::setDefaultLoadTimeout(4000);
}

// The database has to exist before the login is created and before empresa fills it. m_dados is
// reset as well, so that no verdict from an earlier case can pass for a new one.
void TestSintegraRaruduva::init()
{
    m_server.clearRequests();
    m_mensagens.clear();
    m_dados = {};
    m_db = std::make_unique<TestDatabase>();
    m_login = m_db->createLogin();
    // Answers Ok in place of a real box, which would hold up the case until somebody clicked it.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
        m_mensagens << r.text;
        return QMessageBox::Ok;
    });
    empresa();
}

void TestSintegraRaruduva::cleanup()
{
    // The order matters: the window goes while the library is still running, then LibExit ends the
    // library's work, and only then is the database released. The handlers are removed in between
    // because they capture this object, and an observer left behind would click in the windows of
    // the next case.
    m_janela.reset();
    platform::ui::setMessageHandler({});
    platform::ui::setModalObserver({});
    LibExit();
    m_db.reset();
}

void TestSintegraRaruduva::empresa()
{
    // The states' addresses in this database must lead to the local server before any query runs.
    // As the database is new for each case, this is repeated each time.
    registrytest::pointStatesAt(*m_db, m_server);
    // Agent 2 and customer 100 share entity 2, and that link is what puts agent 2 into the
    // window's list beside agent 1. Customer 100 gets no cliente_representante row, so it is not
    // among agent 2's customers: the window opens with customer 107 alone.
    m_db->exec(QStringLiteral(
        "INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora Teste Ltda');"
        "INSERT INTO zenta_fin.situacao_cliente VALUES (1, 'NORM', 'Normal', 0), (4, 'BLOQ', 'Bloqueado', 1);"
        "INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome)"
        "     VALUES (1, 1, 'F', 'Agente Um'), (2, 2, 'J', 'Raruduva Comercio Ltda');"
        "INSERT INTO zenta_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia)"
        "     VALUES (1, 1, 'Agente Um', 'Um'), (2, 2, 'Raruduva Comercio Ltda', 'Raruduva');"
        "INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, razao_social, nome_fantazia,"
        "       inscricao_estadual, uf, sequencial_situacao_cliente)"
        "     VALUES (100, 2, 'J', '00000000000100', 'Raruduva Comercio Ltda', 'Raruduva', '0100000001', 'AC', 1);"));
}

void TestSintegraRaruduva::cliente(int codigo, const QString &uf, const QString &ie, int agente, const QString &tipo)
{
    // The entity key is the customer's code plus 1000, which keeps it clear of entities 1 and 2
    // from empresa. The arg calls fill the lowest free number first: the code takes %1 wherever it
    // stands, then uf and ie take %2 and %3, the agent %4 and the type %5. For 101 the cgc becomes
    // 00000000000101. Changing the order of the calls would swap the columns.
    m_db->exec(QStringLiteral(
                   "INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, fantasia)"
                   "     VALUES (%1 + 1000, %1 + 1000, '%5', 'Cliente %1 Ltda', 'Cliente %1');"
                   "INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, razao_social,"
                   "       nome_fantazia, inscricao_estadual, uf, sequencial_situacao_cliente)"
                   "     VALUES (%1, %1 + 1000, '%5', lpad('%1', 14, '0'), 'Cliente %1 Ltda', 'Cliente %1', '%3', '%2', 1);"
                   "INSERT INTO zenta_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (%1, %4);")
                   .arg(codigo)
                   .arg(uf, ie)
                   .arg(agente)
                   .arg(tipo));
}

// Type B blocks the customer and D releases it. The latest entry decides, so the cases build a
// history from several calls.
void TestSintegraRaruduva::bloqueio(int id, int cliente, const QString &data, const QString &tipo)
{
    m_db->exec(QStringLiteral("INSERT INTO zenta_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente,"
                              " data, tipo, sequencial_situacao_anterior) VALUES (%1, %2, '%3', '%4', 1)")
                   .arg(id)
                   .arg(cliente)
                   .arg(data, tipo));
    // The key above is given by hand, which does not advance the sequence. Moving it to 1000 makes
    // the next key 1001, so a block written by the pass neither collides with a seeded row nor
    // falls under the key limit by which the case finds new rows.
    m_db->exec(QStringLiteral("SELECT setval('zenta_fin.sq_historico_bloqueio_cliente', 1000)"));
}

// Seeds a result page kept earlier. Only the note varies, because the note is what tells for which
// order the customer was checked.
void TestSintegraRaruduva::anexo(int id, int cliente, const QString &observacao)
{
    m_db->exec(QStringLiteral("INSERT INTO zenta_fin.anexo_cliente (id_anexo, codigo_cliente, nome_anexo, observacao)"
                              " VALUES (%1, %2, 'result.html', '%3')")
                   .arg(id)
                   .arg(cliente)
                   .arg(observacao));
    // As with the blocks, new attachments then start at 1001, above the keys seeded by hand.
    m_db->exec(QStringLiteral("SELECT setval('zenta_fin.sq_anexo_cliente', 1000)"));
}

// The library reports a failed connection through its last-error text, so an empty text means
// success. A failed QCOMPARE marks the case as failed but leaves only this helper; the caller
// carries on.
void TestSintegraRaruduva::conecta()
{
    const QByteArray parametros = m_db->hostParameters(m_login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parametros.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
}

// The order belongs to customer 100 and agent 1, the rows that empresa inserts, so both agents can
// be found from it.
registry::PedidoSintegra TestSintegraRaruduva::pedido() const
{
    registry::PedidoSintegra p;
    p.SEQUENCIAL_PEDIDO = kPedido;
    p.CODIGO_CLIENTE = 100;
    p.CODIGO_REPRESENTANTE = 1;
    p.CODIGO_EMPRESA = 1;
    return p;
}

TF_TelemarketingSintegraRaruduva *TestSintegraRaruduva::abre()
{
    // The connection comes first because the window already shows customers when it opens. The
    // pointer returned stays valid until cleanup or the next call.
    conecta();
    m_janela = std::make_unique<TF_TelemarketingSintegraRaruduva>(pedido(), m_dados);
    m_janela->show();
    // A window that is not exposed in time gives a warning only, as most checks read data and not
    // the screen.
    if (!QTest::qWaitForWindowExposed(m_janela.get()))
        qWarning("window not exposed");
    return m_janela.get();
}

void TestSintegraRaruduva::escolheAgente(TF_TelemarketingSintegraRaruduva *janela, int agente)
{
    auto *combo = componente<QComboBox>(janela, "DBLookupComboBox1");
    const int i = combo->findData(agente);
    QVERIFY(i >= 0);
    combo->setCurrentIndex(i);
    // QComboBox emits activated for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to have the window react as to a real choice.
    Q_EMIT combo->activated(i);
}

// Gives the row counted from 0, or -1 when the customer is not listed. The cases use the -1 to see
// who was left out.
int TestSintegraRaruduva::linhaDoCliente(TF_TelemarketingSintegraRaruduva *janela, int codigo) const
{
    const platform::data::DataSet *ds = janela->CDS_Clientes();
    const int coluna = ds->fieldByName(QStringLiteral("CODIGO_CLIENTE")).index();
    for (int r = 0; r < ds->recordCount(); ++r)
        if (ds->value(r, coluna).toInt() == codigo)
            return r;
    return -1;
}

QVariant TestSintegraRaruduva::valor(TF_TelemarketingSintegraRaruduva *janela, int codigo, const char *campo) const
{
    const int r = linhaDoCliente(janela, codigo);
    const platform::data::DataSet *ds = janela->CDS_Clientes();
    // For a customer not in the list the result is an invalid QVariant, which reads as 0 or as
    // empty text. A comparison with those values therefore says something only once the row is
    // known to exist.
    return r < 0 ? QVariant() : ds->value(r, ds->fieldByName(QLatin1String(campo)).index());
}

QColor TestSintegraRaruduva::corDoCliente(TF_TelemarketingSintegraRaruduva *janela, int codigo) const
{
    auto *grade = componente<GridView>(janela, "cxGrid1");
    // the colours of a row that is not selected (a selected row has the selection's)
    grade->selectionModel()->clearSelection();
    // Data set rows and grid rows have the same numbers, so the row found in the data set serves
    // as the model row. The colour is read from the first column.
    return grade->cellStyle(grade->model()->index(linhaDoCliente(janela, codigo), 0)).textColor;
}

void TestSintegraRaruduva::clicaConsultar(TF_TelemarketingSintegraRaruduva *janela, int codigo)
{
    auto *grade = componente<GridView>(janela, "cxGrid1");
    // The section is found through the field name, so the helper does not depend on where the
    // column stands in the grid.
    int secao = -1;
    for (int s = 0; s < grade->model()->columnCount(); ++s)
        if (grade->columnForSection(s) && grade->columnForSection(s)->fieldName() == QLatin1String("CONSULTAR"))
            secao = s;
    QVERIFY(secao >= 0);
    const QRect celula = grade->visualRect(grade->model()->index(linhaDoCliente(janela, codigo), secao));
    // A real click at the centre of the cell, sent to the viewport because visualRect gives
    // viewport coordinates. It toggles the tick, so callers start from cleared rows.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
}

QList<QStringList> TestSintegraRaruduva::linhas(const QString &sql) const
{
    // Reads through the database's admin connection and not through the window's data set, so the
    // cases see what was really stored. Values come back as text: a true boolean is "true" and a
    // null is an empty string.
    QSqlQuery q(m_db->admin());
    if (!q.exec(sql))
        qFatal("%s", qPrintable(sql));
    QList<QStringList> out;
    while (q.next()) {
        QStringList l;
        for (int i = 0; i < q.record().count(); ++i)
            l << q.value(i).toString();
        out << l;
    }
    return out;
}

// Each customer stands for one reason to be listed, left out, queried or skipped. Of the six that
// are listed, four are ticked, and only 101 and 102 lead to a request.
void TestSintegraRaruduva::passRecordsEachVerdict()
{
    // last digit of the registration: 7 not enabled, 9 no status, others enabled
    cliente(101, QStringLiteral("AC"), QStringLiteral("01.000.000/1-01"));  // enabled
    bloqueio(1, 101, QStringLiteral("2026-01-01"), QStringLiteral("B"));
    bloqueio(2, 101, QStringLiteral("2026-02-01"), QStringLiteral("D"));     // released since
    cliente(102, QStringLiteral("BA"), QStringLiteral("12345607"));          // not enabled
    bloqueio(3, 102, QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("B"));
    // Both entries have the same time, so the date cannot decide. Key 4 is above key 3, hence the
    // release counts and 102 is queried; with the order reversed it would be shown as blocked and
    // skipped.
    bloqueio(4, 102, QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("D")); // same moment: the higher key
    cliente(103, QStringLiteral("CE"), QStringLiteral("060000001"));         // blocked: never queried
    bloqueio(5, 103, QStringLiteral("2026-01-01"), QStringLiteral("D"));
    bloqueio(6, 103, QStringLiteral("2026-02-01"), QStringLiteral("B"));
    cliente(104, QStringLiteral("GO"), QStringLiteral("100000001"));         // state left out
    cliente(105, QStringLiteral("AC"), QStringLiteral("0100000001"), 1, QStringLiteral("F")); // a person
    cliente(106, QStringLiteral("AC"), QStringLiteral("isento"));            // exempt
    cliente(107, QStringLiteral("AC"), QStringLiteral("0100000001"), 2);     // another agent's
    cliente(108, QStringLiteral("MS"), QStringLiteral("280000001"));         // checked for this order already
    anexo(1, 108, kObservacao + QStringLiteral("12345678"));
    cliente(109, QStringLiteral("SE"), QStringLiteral("270000002"));         // checked for another order
    // The key 12345678 is the beginning of 123456789, so a search for notes that merely start
    // alike would take 109 as checked.
    anexo(2, 109, kObservacao + QStringLiteral("123456789"));
    // Here the key is right but the text before it is not, so looking for the number alone would
    // be wrong too.
    anexo(3, 109, QStringLiteral("Contrato social 12345678"));

    TF_TelemarketingSintegraRaruduva *janela = abre();
    QCOMPARE(janela->windowTitle(), QStringLiteral("Raruduva"));
    auto *agentes = componente<QComboBox>(janela, "DBLookupComboBox1");
    // the agent whose entity is the customer, then the order's
    QCOMPARE(agentes->count(), 2);
    QCOMPARE(agentes->itemData(0).toInt(), 2);
    QCOMPARE(agentes->itemData(1).toInt(), 1);
    // The first agent in the list, 2, is already chosen when the window opens, and 107 is its only
    // customer.
    QCOMPARE(janela->CDS_Clientes()->recordCount(), 1);
    QCOMPARE(valor(janela, 107, "INSCRICAO_ESTADUAL").toString(), QStringLiteral("0100000001"));

    escolheAgente(janela, 1);
    auto *consultar = componente<SpeedButton>(janela, "SpeedButton1");
    QVERIFY(consultar->isEnabled());
    QList<int> clientes;
    for (int c : {101, 102, 103, 104, 105, 106, 107, 108, 109})
        if (linhaDoCliente(janela, c) >= 0)
            clientes << c;
    // The loop asks in order of code, so this compares who is listed, not the order of rows.
    // Missing are 105, a person, 106, exempt, and 107, who belongs to agent 2.
    QCOMPARE(clientes, (QList<int>{101, 102, 103, 104, 108, 109}));
    QCOMPARE(linhaDoCliente(janela, 103), 5); // blocked ones last
    // The dots, the slash and the dash are gone: 01.000.000/1-01 is shown as 01000000101, the form
    // that the result page must contain later on.
    QCOMPARE(valor(janela, 101, "INSCRICAO_ESTADUAL").toString(), QStringLiteral("01000000101"));
    QCOMPARE(valor(janela, 101, "CLIENTE").toString(), QStringLiteral("101 - Cliente 101"));
    QCOMPARE(valor(janela, 108, "STATUS").toString(), QStringLiteral("OK"));
    QCOMPARE(valor(janela, 109, "STATUS").toString(), QString());
    QCOMPARE(valor(janela, 103, "BLOQUEADO").toInt(), 1);
    QCOMPARE(valor(janela, 102, "BLOQUEADO").toInt(), 0);
    // The label is disabled until a pass has run to its end; it is checked again after the pass.
    QVERIFY(!componente<QLabel>(janela, "Label3")->isEnabled());

    // ticking every row keeps the mark of the customer checked for this order
    componente<SpeedButton>(janela, "SpeedButton3")->click();
    for (int c : clientes)
        QCOMPARE(valor(janela, c, "CONSULTAR").toInt(), 1);
    QCOMPARE(valor(janela, 108, "STATUS").toString(), QStringLiteral("OK"));
    componente<SpeedButton>(janela, "SpeedButton2")->click();
    for (int c : clientes)
        QCOMPARE(valor(janela, c, "CONSULTAR").toInt(), 0);
    QCOMPARE(valor(janela, 108, "STATUS").toString(), QStringLiteral("OK"));
    // the tick box of the grid
    for (int c : {101, 102, 103, 104})
        clicaConsultar(janela, c);
    QCOMPARE(valor(janela, 101, "CONSULTAR").toInt(), 1);
    QCOMPARE(valor(janela, 109, "CONSULTAR").toInt(), 0);

    // The click returns when the pass is over, so the results can be read at once. Customers 108
    // and 109 are not ticked and take no part.
    consultar->click();
    QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join(u'\n')));

    // enabled: the result page kept with the order's key
    QCOMPARE(valor(janela, 101, "HABILITADO").toInt(), 1);
    QCOMPARE(valor(janela, 101, "STATUS").toString(), QStringLiteral("OK"));
    // The three seeded attachments have keys 1 to 3, so the condition leaves those of the pass.
    // The page is stored as bytes; it is decoded as UTF-8 to look for the registration of 101 in
    // it.
    const auto anexos = linhas(QStringLiteral(
        "SELECT codigo_cliente, nome_anexo, observacao, situacao_sintegra, upper(usuario) = upper('%1'),"
        "       data IS NOT NULL, position('01000000101' in convert_from(anexo, 'UTF8')) > 0"
        "  FROM zenta_fin.anexo_cliente WHERE id_anexo > 3 ORDER BY id_anexo").arg(m_login.user));
    QCOMPARE(anexos.size(), 1);
    QCOMPARE(anexos[0], (QStringList{QStringLiteral("101"), QStringLiteral("result.html"),
                                     kObservacao + QStringLiteral("12345678"), QStringLiteral("HABILITADO"),
                                     QStringLiteral("true"), QStringLiteral("true"), QStringLiteral("true")}));
    // not enabled: blocked
    QCOMPARE(valor(janela, 102, "HABILITADO").toInt(), 0);
    QCOMPARE(valor(janela, 102, "STATUS").toString(), QStringLiteral("OK"));
    // Keys 1 to 6 were seeded above. The new entry keeps situation 1, the one 102 had before, and
    // company 1 from the order.
    const auto bloqueios = linhas(QStringLiteral(
        "SELECT codigo_cliente, tipo, motivo, tipo_motivo, sequencial_situacao_anterior, codigo_empresa"
        "  FROM zenta_fin.historico_bloqueio_cliente WHERE id_historico_bloqueio > 6"));
    QCOMPARE(bloqueios, (QList<QStringList>{{QStringLiteral("102"), QStringLiteral("B"),
                                             QStringLiteral("CLIENTE NAO HABILITADO NO SITE DO SINTEGRA"),
                                             QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}}));
    // blocked and left-out customers: never queried, nothing recorded
    QCOMPARE(valor(janela, 103, "HABILITADO").toInt(), 3);
    QCOMPARE(valor(janela, 104, "HABILITADO").toInt(), 3);
    QCOMPARE(valor(janela, 104, "STATUS").toString(), QString());
    QVERIFY(m_server.requestsTo(QStringLiteral("/ce/consulta")).isEmpty());
    QVERIFY(m_server.requestsTo(QStringLiteral("/go/")).isEmpty());
    QCOMPARE(m_server.requestsTo(QStringLiteral("/ac/consulta")).size(), 1);
    QCOMPARE(m_server.requestsTo(QStringLiteral("/ba/consulta")).size(), 1);
    // the service window's fields hold the last query made
    QCOMPARE(m_dados.uf, QStringLiteral("GO"));
    QCOMPARE(m_dados.vResult, 1);

    // counters: checked for this order (108 from before), and enabled
    QCOMPARE(janela->consultou, 3);
    QCOMPARE(janela->habilitados, 1);
    QVERIFY(componente<QLabel>(janela, "Label3")->isEnabled());
    // After the pass the data set stands on its first record again.
    QCOMPARE(janela->CDS_Clientes()->recNo(), 1);
    // Blue is enabled, red not enabled, green blocked, and black a row with no verdict.
    QCOMPARE(corDoCliente(janela, 101), QColor(Qt::blue));
    QCOMPARE(corDoCliente(janela, 102), QColor(Qt::red));
    QCOMPARE(corDoCliente(janela, 103), QColor(0x00, 0x80, 0x00));
    QCOMPARE(corDoCliente(janela, 104), QColor(Qt::black));
}

// The rows are worked from 101 to 103, so the failure in the middle shows both sides: what was
// done before stays, and what comes after is not touched.
void TestSintegraRaruduva::queryNotCompletedStopsThePass()
{
    cliente(101, QStringLiteral("AC"), QStringLiteral("0100000001"));  // enabled
    cliente(102, QStringLiteral("SC"), QStringLiteral("250000009"));   // no status on the page
    cliente(103, QStringLiteral("BA"), QStringLiteral("12345607"));    // would be blocked
    TF_TelemarketingSintegraRaruduva *janela = abre();
    escolheAgente(janela, 1);
    componente<SpeedButton>(janela, "SpeedButton3")->click();
    componente<SpeedButton>(janela, "SpeedButton1")->click();

    // Exactly one message: the pass ends at 102 and does not go on to complain about later rows.
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("Não foi possível consultar!")});
    // the rows before keep their results; the rest were not queried
    QCOMPARE(valor(janela, 101, "STATUS").toString(), QStringLiteral("OK"));
    QCOMPARE(linhas(QStringLiteral("SELECT codigo_cliente FROM zenta_fin.anexo_cliente")),
             (QList<QStringList>{{QStringLiteral("101")}}));
    QCOMPARE(valor(janela, 102, "HABILITADO").toInt(), 3);
    QVERIFY(m_server.requestsTo(QStringLiteral("/ba/")).isEmpty());
    // 103 would have been given a block, as its number ends in 7. An empty table shows that the
    // pass did not reach it and that 102 was not blocked for want of an answer.
    QVERIFY(linhas(QStringLiteral("SELECT 1 FROM zenta_fin.historico_bloqueio_cliente")).isEmpty());
    // counters are not counted on an interrupted pass
    QCOMPARE(janela->consultou, 0);
    QVERIFY(!componente<QLabel>(janela, "Label3")->isEnabled());
    QVERIFY(janela->isVisible());
}

void TestSintegraRaruduva::headerIsToldTheCounters()
{
    cliente(101, QStringLiteral("BA"), QStringLiteral("12345607")); // not enabled
    // Only the connection is needed here, since ConsultaSintegraRaruduva creates and shows the
    // window itself.
    conecta();

    // closed without a pass: the post stops
    platform::ui::setModalObserver([](QWidget *w) {
        if (auto *janela = qobject_cast<TF_TelemarketingSintegraRaruduva *>(w))
            janela->B_Sair()->click();
    });
    bool parou = false;
    try {
        registry::ConsultaSintegraRaruduva(nullptr, pedido(), m_dados);
    } catch (const platform::data::Abort &) {
        parou = true;
    }
    QVERIFY(parou);
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("Nenhum cliente consultado!")});

    // a pass with no customer enabled: said, and the post goes on
    m_mensagens.clear();
    platform::ui::setModalObserver([this](QWidget *w) {
        auto *janela = qobject_cast<TF_TelemarketingSintegraRaruduva *>(w);
        if (!janela)
            return; // the query windows close by themselves
        escolheAgente(janela, 1);
        componente<SpeedButton>(janela, "SpeedButton3")->click();
        // This click opens the query window modally, which calls the same observer again from
        // within. That is why the cast is checked first.
        componente<SpeedButton>(janela, "SpeedButton1")->click();
        janela->B_Sair()->click();
    });
    // One customer checked is enough for the call to return normally. With none enabled it shows a
    // message but does not throw.
    const registry::ContagemSintegra contagem = registry::ConsultaSintegraRaruduva(nullptr, pedido(), m_dados);
    QCOMPARE(contagem.consultou, 1);
    QCOMPARE(contagem.habilitados, 0);
    QCOMPARE(m_mensagens, QStringList{QStringLiteral("Nenhum cliente habilitado!")});
}

void TestSintegraRaruduva::customerOwnCheck_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<bool>("queried");
    // 0 is enabled, 1 not enabled, and -1 means that no query gave a verdict.
    QTest::addColumn<int>("result");
    QTest::newRow("company, enabled") << "J" << "AC" << "0100000001" << true << 0;
    QTest::newRow("company, not enabled") << "J" << "BA" << "12345607" << true << 1;
    QTest::newRow("person") << "F" << "AC" << "0100000001" << false << -1;
    QTest::newRow("exempt") << "J" << "AC" << "ISENTO" << false << -1;
    QTest::newRow("Rondônia is left out here") << "J" << "RO" << "00000001234561" << false << -1;
    QTest::newRow("Goiás") << "J" << "GO" << "100000001" << false << -1;
}

void TestSintegraRaruduva::customerOwnCheck()
{
    QFETCH(QString, tipo);
    QFETCH(QString, uf);
    QFETCH(QString, ie);
    QFETCH(bool, queried);
    QFETCH(int, result);
    conecta();
    m_dados.tipo_pessoa = tipo;
    m_dados.uf = uf;
    m_dados.ie = ie;
    // The return value says whether a query was made, not how it ended: the company from BA gives
    // true together with verdict 1.
    QCOMPARE(registry::ConsultaSintegraCliente(nullptr, m_dados), queried);
    QCOMPARE(m_dados.vResult, result);
    // The result page repeats the registration, so finding it in the stored page shows that the
    // page belongs to this query. Without a query it must not be there.
    QCOMPARE(m_dados.vHTMLStream.contains(ie.toUtf8()), queried);
    QCOMPARE(m_server.requests().isEmpty(), !queried);
}

int main(int argc, char *argv[])
{
    // Qt wants this attribute set before the application object exists, and its browser engine
    // needs the shared contexts. QTEST_MAIN would create the application by itself, with no room
    // for this line.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSintegraRaruduva test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sintegrararuduva.moc"
