// The integration connection: resources of an API, one request with its call
// log, against the local payment-link fake and a fresh demo database.
#include "FakePaymentLink.h"
#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "payment/TVarnelCheckoutConn.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/net/Json.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

using fakes::FakePaymentLinkService;
using fakes::ScriptedAnswer;
using platform::net::JsonValue;
using testsupport::TestDatabase;

// The fake plays the remote API, while the demo database holds the settings the connection reads
// and the log it writes, so both ends of a request can be checked. Qt Test runs init and cleanup
// around each test function and each data row, so a test may change integracao_api without
// disturbing the next one.
class tst_TVarnelCheckoutConn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order matters: the fake has to be running before its address goes into integracao_api,
    // and DBSyncXE has to run before a TVarnelCheckoutConn can connect, as withoutTheModule shows.
    void init()
    {
        m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
        m_fake = std::make_unique<FakePaymentLinkService>(QStringLiteral("id"), QStringLiteral("segredo"));
        QVERIFY(m_fake->start());
        // The address is stored with two slashes at its end. callLog expects a target with single
        // slashes, so both must be dropped before the service path is added.
        m_db->exec(QStringLiteral("UPDATE zenta_mat.integracao_api SET url = '%1//', token = 'token-valido-1234'").arg(m_fake->baseUrl()));
        const QByteArray parameters = m_db->hostParameters(m_db->createLogin()).toLocal8Bit();
        DBSyncXE(nullptr, nullptr, parameters.constData());
        // Qt Test skips the test function when init fails, so a module that did not start is
        // reported here with its own error text.
        QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    }
    void cleanup()
    {
        // The module lets go first, while the database object still exists. After withoutTheModule
        // this is the second LibExit in a row.
        LibExit();
        m_fake.reset();
        m_db.reset();
    }

    void resources()
    {
        TVarnelCheckoutConn conn;
        QVERIFY(conn.RecursoHabilitado(QStringLiteral("1"), QStringLiteral("criarLINKpagamento")));
        QCOMPARE(conn.RetornaNomeServico(QStringLiteral("1"), QStringLiteral("CANCELARTRANSACAO")), QStringLiteral("v2/orders"));
        QVERIFY(!conn.RecursoHabilitado(QStringLiteral("1"), QStringLiteral("Inexistente")));
        // An unknown resource gives back the name that was asked for, not an empty text, so
        // RecursoHabilitado is what tells the two cases apart.
        QCOMPARE(conn.RetornaNomeServico(QStringLiteral("1"), QStringLiteral("Inexistente")), QStringLiteral("Inexistente"));
        QVERIFY(!conn.RecursoHabilitado(QStringLiteral("2"), QStringLiteral("Token")));
        // Without a base address the API has no enabled resource.
        m_db->exec(QStringLiteral("UPDATE zenta_mat.integracao_api SET url = NULL"));
        QVERIFY(!conn.RecursoHabilitado(QStringLiteral("1"), QStringLiteral("Token")));
        QCOMPARE(conn.RetornaNomeServico(QStringLiteral("1"), QStringLiteral("Token")), QStringLiteral("Token"));
        // Its own connection, with the role switch.
        QSqlQuery q = conn.FDConnection().execute(QStringLiteral("select current_user from dual"));
        QVERIFY(q.next());
        // In PostgreSQL current_user follows a role switch while session_user keeps the login, so
        // this value shows that the switch took place.
        QCOMPARE(q.value(0).toString(), QStringLiteral("zenta_user"));
    }

    // The statuses sit on the edges between log states: 300 and 414 are client errors, 415 is
    // already the unknown error, and 511 is a server error.
    void callLog_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("recurso");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<QString>("log"); // identificador|situacao|resolve|json_retorno|ultima_mensagem; empty: no row
        QTest::newRow("200") << 200 << QByteArray("{\"a\":1}") << "CriarLinkPagamento" << "OK"
                             << "ALTERAÇÃO|Integração Concluida|0|{\"a\":1}|Integração OK";
        // The resource name is in lower case and a log row is still expected, so the lookup for
        // the log ignores case as well.
        QTest::newRow("300") << 300 << QByteArray("movido") << "criarlinkpagamento"
                             << "{\"errorCode\":\"300\",\"status\":\"Erro\",\"message\":\"Erro ao executar movido\"}"
                             << "ALTERAÇÃO|Integração Pendente (Cliente)|1|=|Integração com pendências";
        QTest::newRow("414") << 414 << QByteArray("x") << "CriarLinkPagamento"
                             << "{\"errorCode\":\"414\",\"status\":\"Erro\",\"message\":\"Erro ao executar x\"}"
                             << "ALTERAÇÃO|Integração Pendente (Cliente)|1|=|Integração com pendências";
        QTest::newRow("415") << 415 << QByteArray("x") << "CriarLinkPagamento"
                             << "{\"errorCode\":\"415\",\"status\":\"Erro\",\"message\":\"Erro ao executar x\"}"
                             << "ALTERAÇÃO|ERRO DESCONHECIDO|1|=|Integração com pendências";
        QTest::newRow("511") << 511 << QByteArray("y") << "CriarLinkPagamento"
                             << "{\"errorCode\":\"511\",\"status\":\"Erro\",\"message\":\"Erro ao executar y\"}"
                             << "ALTERAÇÃO|Integração Pendente (Servidor)|1|=|Integração com pendências";
        // An empty resource name suppresses only the log row; the request still goes out and its
        // error text is still returned.
        QTest::newRow("no resource name: no log") << 500 << QByteArray("z") << ""
                             << "{\"errorCode\":\"500\",\"status\":\"Erro\",\"message\":\"Erro ao executar z\"}" << "";
    }
    void callLog()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, recurso);
        QFETCH(QString, resultado);
        QFETCH(QString, log);
        m_fake->script(ScriptedAnswer::answer(status, body));
        TVarnelCheckoutConn conn;
        // No HTTP status is -1, so the later comparison proves that the call filled the variable.
        int statusCode = -1;
        QString retorno;
        // Names out of alphabetical order and a letter outside ASCII would expose a sender or a
        // log that reorders or re-encodes the text toJson gives.
        const JsonValue json = JsonValue::object().add(QStringLiteral("z"), JsonValue::string(QStringLiteral("ç"))).add(QStringLiteral("a"), JsonValue::number(1));
        // With "update" and "Upd" the request goes out as PUT and is logged as ALTERAÇÃO;
        // withoutBaseAddress passes "I" in both places and gets INCLUSÃO.
        QCOMPARE(conn.RequestJson(QStringLiteral("1"), QStringLiteral("update"), QStringLiteral("v2/orders"), recurso,
                                  QStringLiteral("42"), json, QStringLiteral("7/void"), statusCode, retorno,
                                  QStringLiteral("Upd"), TAutenticacao::OAUTH2),
                 resultado);
        QCOMPARE(statusCode, status);
        // The output parameter carries the body as received, while the return value is "OK" or the
        // error text built around that body.
        QCOMPARE(retorno, QString::fromUtf8(body));
        // The base address lost its trailing "/"; the parameter follows the service path.
        QCOMPARE(m_fake->requests().size(), 1);
        QCOMPARE(m_fake->requests()[0].method, QByteArray("PUT"));
        QCOMPARE(m_fake->requests()[0].target, QStringLiteral("/api/public/v2/orders/7/void"));
        QCOMPARE(m_fake->requests()[0].header("authorization"), QByteArray("Bearer token-valido-1234"));
        QCOMPARE(m_fake->requests()[0].body, json.toJson());

        QSqlQuery q(m_db->admin());
        // The comparison of mensagem_retorno with json_retorno is left to SQL. If either were NULL
        // the result would be NULL, which toBool turns into false, so the check below would fail.
        q.exec(QStringLiteral("SELECT l.identificador, l.situacao, l.resolve_integracao, l.json_retorno, r.ultima_mensagem,"
                              " l.json_envio, l.chave, l.mensagem_retorno = l.json_retorno, l.timestamp_log, r.ponteiro_integracao"
                              "  FROM zenta_mat.integracao_log l JOIN zenta_mat.integracao_recurso r USING (id_integracao_recurso)"));
        if (log.isEmpty()) {
            QVERIFY(!q.next());
            return;
        }
        QVERIFY(q.next());
        QString expected = log;
        // "|=|" in the data stands for a json_retorno equal to the returned text: for 415,
        // "|1|=|Integração" becomes "|1|{error text}|Integração". The 200 row has no such mark and
        // keeps its raw body.
        expected.replace(QStringLiteral("|=|"), u'|' + resultado + u'|');
        QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toString()}).join(u'|'),
                 expected);
        QCOMPARE(q.value(5).toString(), QString::fromUtf8(json.toJson()));
        QCOMPARE(q.value(6).toString(), QStringLiteral("42"));
        QVERIFY(q.value(7).toBool());
        // The moment of the call is not known to the test, so its shape is checked: two-digit day
        // and month, four-digit year, then the time.
        static const QRegularExpression moment(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
        QVERIFY(moment.match(q.value(8).toString()).hasMatch());
        // The resource keeps the moment of its latest log row as its pointer, so the two texts
        // must agree to the second.
        QCOMPARE(q.value(9).toString(), q.value(8).toString());
        QVERIFY(!q.next());
    }

    // Without an address the call fails before anything is sent, yet it still sets both outputs
    // and leaves a log row.
    void withoutBaseAddress()
    {
        m_db->exec(QStringLiteral("UPDATE zenta_mat.integracao_api SET url = NULL"));
        TVarnelCheckoutConn conn;
        int statusCode = 0;
        QString retorno;
        const QString expected = TVarnelCheckoutConn::errorText(500, QStringLiteral("URL API não informado."));
        QCOMPARE(conn.RequestJson(QStringLiteral("1"), QStringLiteral("I"), QStringLiteral("v1/products"),
                                  QStringLiteral("CriarLinkPagamento"), QStringLiteral("9"), JsonValue::object(), QString(),
                                  statusCode, retorno, QStringLiteral("I"), TAutenticacao::BASIC),
                 expected);
        QCOMPARE(statusCode, 500);
        // There is no body to hand over, so the output parameter gets the same error text as the
        // return value.
        QCOMPARE(retorno, expected);
        QVERIFY(m_fake->requests().isEmpty());
        // The 500 set locally is logged in the same state that callLog expects for a 511 answered
        // by the server.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT situacao || '|' || identificador FROM zenta_mat.integracao_log")).toString(),
                 QStringLiteral("Integração Pendente (Servidor)|INCLUSÃO"));
    }

    void withoutTheModule()
    {
        LibExit();
        // The object is built outside the try block because construction must succeed without the
        // module; the refusal comes when the connection is asked for.
        TVarnelCheckoutConn conn;
        try {
            conn.FDConnection();
            QFAIL("connected without the module's connection");
        } catch (const platform::data::DatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Não foi possível conectar ao banco de dados."));
        }
    }

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakePaymentLinkService> m_fake;
};

QTEST_MAIN(tst_TVarnelCheckoutConn)
#include "tst_tvarnelcheckoutconn.moc"
