// Many agents taking orders at the same time on one database, each in its
// own process with its own login (telemarketing_agent): new agents of the
// demo company, each with a customer of its own scheduled for today, start
// their calls together. Afterwards the database must hold,
// for every agent, its order whole (the header closed with all its items,
// as the agent's working list had them), worth what the window's "Total
// Pedido" showed after each item, the call ended with the sale, and no agent
// may have met an error.
//
// Ten agents by default; TELEMARKETING_AGENTS=50 (or any number up to the
// customers there are) runs that many:
//   TELEMARKETING_AGENTS=50 scripts/test -R agents

#include "FakePaymentLink.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using testsupport::TestDatabase;

namespace {

// The agent every new agent is made like (its company, price tables,
// categories, species of charge, lines, permissions): agent 3 of company 1.
constexpr int kAgenteModelo = 3;
// Agent i is agent 900000 + i (entity and employee records alike), and its
// call is scheduled as 990000 + i.
constexpr int kAgentes = 900000;
constexpr int kAgendas = 990000;

// What each agent orders: pieces sold by the unit and priced by the kilo
// (weight unit KG, stock unit PC), meat by the kilo and boxes by the unit;
// the quantities vary from agent to agent.
struct ItemPedido
{
    int codigoProduto;
    bool porQuilo;
    QString quantidade; // as the operator types it
};

QList<ItemPedido> itensDoAgente(int indice)
{
    return {
        // mozzarella, a piece of about 4 kg
        {10023, false, QString::number(1 + indice % 3)},
        // rump steak by the kilo: 2,00 to 6,75
        {10002, true, QStringLiteral("%1,%2").arg(2 + indice % 5).arg(indice % 4 * 25, 2, 10, QLatin1Char('0'))},
        // boxes of chicken
        {10021, false, QString::number(2 + indice % 4)},
        // prato cheese, a piece of about 3 kg
        {10024, false, QString::number(1 + indice % 2)},
    };
}

struct Agente
{
    int indice = 0;
    int codigo = 0;
    testsupport::Login login;
    double cliente = 0;
    QList<ItemPedido> itens;
    std::unique_ptr<QProcess> processo;
    QByteArray saida;
    QString relatorio;
    bool pronto = false;
};

QString sqlTexto(const QString &texto)
{
    QString t = texto;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// "1.234,56" as the window shows money.
double valorMostrado(const QString &texto)
{
    bool ok = false;
    const double valor = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto.trimmed(), &ok);
    return ok ? valor : -1;
}

QString centavos(double valor)
{
    return QString::number(valor, 'f', 2);
}

QString cargaDaMaquina()
{
    QFile arquivo(QStringLiteral("/proc/loadavg"));
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromLatin1(arquivo.readAll()).section(u' ', 0, 2) : QString();
}

} // namespace

class TestAgentsAtOnce : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void agentsTakeTheirOrdersTogether();

private:
    void preparaAgentes(TestDatabase &db, std::vector<Agente> &agentes);
    QStringList conferePedido(TestDatabase &db, const Agente &agente);
};

void TestAgentsAtOnce::preparaAgentes(TestDatabase &db, std::vector<Agente> &agentes)
{
    const int quantos = int(agentes.size());
    // customers of company 1 who may buy (active, not blocked) and have had
    // no call or order today; each gets one of the new agents as its only agent
    QSqlQuery clientes(db.admin());
    QVERIFY(clientes.exec(QStringLiteral(
        "SELECT c.codigo_cliente FROM zenta_fin.cliente c"
        "  JOIN zenta_ven.entidade e ON e.id_entidade = c.id_entidade AND e.ativa = 1"
        "  JOIN zenta_fin.situacao_cliente s ON s.sequencial_situacao_cliente = c.sequencial_situacao_cliente"
        " WHERE s.bloqueia_venda = 0"
        "   AND EXISTS (SELECT 1 FROM zenta_fin.cliente_representante cr"
        "                 JOIN zenta_fin.representante r ON r.codigo_representante = cr.codigo_representante"
        "                 JOIN zenta_rh.funcionario f ON f.id_entidade = r.id_entidade AND f.codigo_empresa = 1"
        "                WHERE cr.codigo_cliente = c.codigo_cliente AND cr.data_exclusao IS NULL)"
        "   AND NOT EXISTS (SELECT 1 FROM zenta_crm.atendimento_callcenter t WHERE t.codigo_cliente = c.codigo_cliente"
        "                      AND t.inicio_atendimento >= zenta.clock_sysdate()::date)"
        "   AND NOT EXISTS (SELECT 1 FROM zenta_ven.pedido pe WHERE pe.codigo_cliente = c.codigo_cliente"
        "                      AND pe.data_emissao >= zenta.clock_sysdate()::date)"
        " ORDER BY c.codigo_cliente LIMIT %1").arg(quantos)));
    QStringList valores;
    for (Agente &agente : agentes) {
        QVERIFY2(clientes.next(), "há menos clientes que agentes");
        agente.cliente = clientes.value(0).toDouble();
        agente.login = db.createLogin(QStringLiteral("AGENTE"));
        agente.codigo = kAgentes + agente.indice;
        agente.itens = itensDoAgente(agente.indice);
        valores << QStringLiteral("(%1, %2, %3)").arg(agente.codigo).arg(sqlTexto(agente.login.user)).arg(agente.cliente, 0, 'f', 0);
    }
    db.exec(QStringLiteral("CREATE TABLE public.agente_teste (codigo numeric PRIMARY KEY, login text NOT NULL, cliente numeric NOT NULL);"
                           "INSERT INTO public.agente_teste VALUES ") + valores.join(u','));

    // each agent as the model agent is: its entity, agent and employee
    // records (the employee's user is the agent's login), and the rows that
    // name the model agent or its user
    const auto copia = [&db](const QString &tabela, const QString &modelo, const QString &trocas) {
        db.exec(QStringLiteral("INSERT INTO %1 SELECT (jsonb_populate_record(NULL::%1, to_jsonb(x) || jsonb_build_object(%3))).*"
                               "  FROM %1 x, public.agente_teste a WHERE %2")
                    .arg(tabela, modelo, trocas));
    };
    const QString agente = QString::number(kAgenteModelo);
    const QString usuario = QStringLiteral("(SELECT username FROM zenta_rh.funcionario WHERE id_entidade = %1)").arg(agente);
    copia(QStringLiteral("zenta_ven.entidade"), QStringLiteral("x.id_entidade = ") + agente,
          QStringLiteral("'id_entidade', a.codigo, 'codigo_entidade', a.codigo, 'nome', 'Agente ' || a.login, 'fantasia', a.login,"
                         " 'cpf_cnpj', NULL"));
    copia(QStringLiteral("zenta_fin.representante"), QStringLiteral("x.codigo_representante = ") + agente,
          QStringLiteral("'codigo_representante', a.codigo, 'id_entidade', a.codigo, 'razao_social', 'Agente ' || a.login,"
                         " 'nome_fantasia', a.login, 'cgc_cpf', NULL"));
    copia(QStringLiteral("zenta_rh.funcionario"), QStringLiteral("x.id_entidade = ") + agente,
          QStringLiteral("'id_funcionario', a.codigo, 'id_entidade', a.codigo, 'nome', 'Agente ' || a.login, 'username', a.login"));
    for (const QString &tabela : {QStringLiteral("zenta_ven.linha_representante"), QStringLiteral("zenta_ven.tabela_preco_representante"),
                                  QStringLiteral("zenta_ven.campanha_fifo_representante"),
                                  QStringLiteral("zenta_ven.categoria_pedido_representante"),
                                  QStringLiteral("zenta_fin.especie_cobranca_repres")})
        copia(tabela, QStringLiteral("x.codigo_representante = ") + agente, QStringLiteral("'codigo_representante', a.codigo"));
    for (const auto &[tabela, coluna] : {std::pair{"zenta.usuario_empresa", "username"}, std::pair{"zenta_fin.regiao_usuario", "username"},
                                         std::pair{"zenta_ven.permissao_analise_credito", "usuario"}})
        copia(QLatin1String(tabela), QStringLiteral("x.%1 = %2").arg(QLatin1String(coluna), usuario),
              QStringLiteral("'%1', a.login").arg(QLatin1String(coluna)));
    copia(QStringLiteral("zenta_ven.setup_entidade"), QStringLiteral("x.username = ") + usuario,
          QStringLiteral("'id_setup_entidade', a.codigo, 'username', a.login"));
    copia(QStringLiteral("zenta_ven.item_setup_entidade"),
          QStringLiteral("x.id_setup_entidade = (SELECT id_setup_entidade FROM zenta_ven.setup_entidade WHERE username = %1)").arg(usuario),
          QStringLiteral("'id_item_setup_entidade', a.codigo * 10 + x.id_item_setup_entidade % 10, 'id_setup_entidade', a.codigo"));

    // the customer: this agent's alone, credit enough for the order, and
    // called today at eleven (its other pending calls gone)
    db.exec(QStringLiteral(
        "DELETE FROM zenta_fin.cliente_representante WHERE codigo_cliente IN (SELECT cliente FROM public.agente_teste);"
        "INSERT INTO zenta_fin.cliente_representante (codigo_cliente, codigo_representante)"
        "     SELECT cliente, codigo FROM public.agente_teste;"
        "UPDATE zenta_fin.cliente SET limite_credito = 1000000, bloqueio_limite = 0"
        " WHERE codigo_cliente IN (SELECT cliente FROM public.agente_teste);"
        "DELETE FROM zenta_crm.agenda_callcenter ag WHERE ag.codigo_cliente IN (SELECT cliente FROM public.agente_teste)"
        "   AND NOT EXISTS (SELECT 1 FROM zenta_crm.atendimento_callcenter t WHERE t.id_agenda_callcenter = ag.id_agenda_callcenter)"
        "   AND NOT EXISTS (SELECT 1 FROM zenta_crm.historico_ocorrencia h WHERE h.id_agenda_callcenter = ag.id_agenda_callcenter);"
        "INSERT INTO zenta_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas,"
        "       id_tipo_ocorrencia, data_agenda, nome_contato, telefone)"
        "     SELECT %1 + a.codigo - %2, 1, a.cliente, a.codigo, 3, zenta.clock_sysdate()::date + time '11:00', 'JOSE',"
        "            '(19)3772-0000' FROM public.agente_teste a")
                .arg(kAgendas)
                .arg(kAgentes));
}

// What one agent left in the database, against what it did and saw.
QStringList TestAgentsAtOnce::conferePedido(TestDatabase &db, const Agente &agente)
{
    QStringList falhas;
    const QString quem = QStringLiteral("agente %1 (cliente %2): ").arg(agente.indice).arg(agente.cliente, 0, 'f', 0);
    const auto falha = [&](const QString &texto) { falhas << quem + texto; };
    if (agente.processo->exitStatus() != QProcess::NormalExit || agente.processo->exitCode() != 0)
        falha(QStringLiteral("o processo terminou com %1:\n%2").arg(agente.processo->exitCode()).arg(QString::fromLocal8Bit(agente.saida)));
    QFile arquivo(agente.relatorio);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        falha(QStringLiteral("sem relatório"));
        return falhas;
    }
    const QJsonObject relatorio = QJsonDocument::fromJson(arquivo.readAll()).object();
    for (const char *lista : {"mensagens", "inesperadas"}) {
        const QJsonArray itens = relatorio.value(QLatin1String(lista)).toArray();
        if (!itens.isEmpty())
            falha(QStringLiteral("%1: %2").arg(QLatin1String(lista), QString::fromUtf8(QJsonDocument(itens).toJson(QJsonDocument::Compact))));
    }
    if (!relatorio.value(QStringLiteral("encerrado")).toBool())
        falha(QStringLiteral("o atendimento não terminou"));

    // the agent's orders: exactly the one of its call, closed
    const QString pedido = QString::number(relatorio.value(QStringLiteral("pedido")).toDouble(), 'f', 0);
    const QString cabecalho =
        db.scalar(QStringLiteral("SELECT string_agg(concat_ws('|', sequencial_pedido, codigo_cliente, fechado, situacao, quantidade_itens), ',')"
                                 "  FROM zenta_ven.pedido WHERE codigo_representante = %1").arg(agente.codigo))
            .toString();
    const QString esperado = QStringLiteral("%1|%2|1|").arg(pedido).arg(agente.cliente, 0, 'f', 0);
    if (!cabecalho.startsWith(esperado) || cabecalho.contains(u',') || !cabecalho.endsWith(QStringLiteral("|%1").arg(agente.itens.size())))
        falha(QStringLiteral("pedidos do agente: %1 (esperado %2<situação>|%3)").arg(cabecalho, esperado).arg(agente.itens.size()));

    // its items, in the order they were taken, each worth what the stored
    // order counts for it: by the kilo, the weight; a piece priced by the
    // kilo, pieces x average weight; anything else, units; times the price
    QSqlQuery itens(db.admin());
    if (!itens.exec(QStringLiteral(
            "SELECT p.codigo_produto, i.tipo_unidade_medida, i.quantidade, i.sequencial_item_pedido, i.sequencial_produto,"
            "       round(CASE WHEN i.tipo_unidade_medida = 'P' THEN i.quantidade"
            "                  WHEN upper(COALESCE(p.codigo_unidade_peso, p.codigo_unidade_medida)) = 'KG'"
            "                  THEN i.quantidade * COALESCE(i.peso_medio_estoque, p.peso_liquido, 0)"
            "                  ELSE i.quantidade END * i.valor_unitario, 2)"
            "  FROM zenta_ven.item_pedido i JOIN zenta_ven.produto p ON p.sequencial_produto = i.sequencial_produto"
            " WHERE i.sequencial_pedido = %1 ORDER BY i.sequencial_item_pedido").arg(pedido))) {
        falha(itens.lastError().text());
        return falhas;
    }
    const QJsonArray totais = relatorio.value(QStringLiteral("totais")).toArray();
    QMap<QString, QJsonObject> lista; // the working list by product
    for (const QJsonValue &linha : relatorio.value(QStringLiteral("listaTrabalho")).toArray())
        lista.insert(QString::number(linha.toObject().value(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble(), 'f', 0), linha.toObject());
    if (lista.size() != agente.itens.size())
        falha(QStringLiteral("a lista de trabalho tinha %1 itens").arg(lista.size()));
    double soma = 0;
    int n = 0;
    for (; itens.next(); ++n) {
        const double valor = itens.value(5).toDouble();
        soma += valor;
        if (n >= agente.itens.size()) {
            falha(QStringLiteral("item a mais: produto %1").arg(itens.value(0).toString()));
            continue;
        }
        const ItemPedido &pedido = agente.itens[n];
        const double quantidade = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(pedido.quantidade);
        if (itens.value(0).toInt() != pedido.codigoProduto || itens.value(1).toString() != (pedido.porQuilo ? u"P" : u"U")
            || qAbs(itens.value(2).toDouble() - quantidade) > 0.0005)
            falha(QStringLiteral("item %1: %2 %3 %4 (pedido %5 %6)")
                      .arg(n + 1)
                      .arg(itens.value(0).toString(), itens.value(1).toString(), itens.value(2).toString())
                      .arg(pedido.codigoProduto)
                      .arg(pedido.quantidade));
        // the window's total after this item is the sum of the items so far
        const double mostrado = n < totais.size() ? valorMostrado(totais[n].toString()) : -1;
        if (centavos(mostrado) != centavos(soma))
            falha(QStringLiteral("\"Total Pedido\" depois do item %1: %2, o pedido gravado vale %3")
                      .arg(n + 1)
                      .arg(n < totais.size() ? totais[n].toString() : QStringLiteral("(nada)"), centavos(soma)));
        // the working list row of the product is the stored item
        const QJsonObject linha = lista.value(itens.value(4).toString());
        if (linha.value(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).toDouble() != itens.value(3).toDouble()
            || linha.value(QStringLiteral("TIPO_UNIDADE_MEDIDA")).toString() != itens.value(1).toString()
            || qAbs(linha.value(QStringLiteral("QUANTIDADE")).toDouble() - itens.value(2).toDouble()) > 0.0005
            || centavos(linha.value(QStringLiteral("VALOR_TOTAL")).toDouble()) != centavos(valor))
            falha(QStringLiteral("lista de trabalho do produto %1: %2; o item gravado: %3 %4 %5")
                      .arg(itens.value(0).toString(),
                           QString::fromUtf8(QJsonDocument(linha).toJson(QJsonDocument::Compact)), itens.value(3).toString(),
                           itens.value(2).toString(), centavos(valor)));
    }
    if (n != agente.itens.size())
        falha(QStringLiteral("o pedido tem %1 itens de %2").arg(n).arg(agente.itens.size()));
    // the order's own value is that sum
    const QString valorPedido =
        centavos(db.scalar(QStringLiteral("SELECT zenta_ven.pkg_pedido__valor_pedido(%1)").arg(pedido)).toDouble());
    if (valorPedido != centavos(soma))
        falha(QStringLiteral("o pedido vale %1 e seus itens %2").arg(valorPedido, centavos(soma)));

    // a card order got its payment link once closed
    const QString cartao = db.scalar(QStringLiteral("SELECT concat_ws('|', e.tipo, p.url_link IS NOT NULL, p.cartao_situacao, p.id_link) FROM zenta_ven.pedido p"
                                                    "  JOIN zenta_fin.especie_cobranca e ON e.id_especie_cobranca = p.id_especie_cobranca"
                                                    " WHERE p.sequencial_pedido = %1").arg(pedido))
                               .toString();
    if (cartao.startsWith(QStringLiteral("CT|")) && !cartao.startsWith(QStringLiteral("CT|t|")))
        falha(QStringLiteral("o pedido pago com cartão ficou sem o link de pagamento: ") + cartao);

    // the call ended with the sale of this order
    const QString atendimento =
        db.scalar(QStringLiteral("SELECT string_agg(concat_ws('|', CASE WHEN t.final_atendimento IS NULL THEN 'aberto' ELSE 'encerrado' END,"
                                 "       (SELECT string_agg(DISTINCT h.id_tipo_ocorrencia || ':' || h.sequencial_pedido, ',')"
                                 "          FROM zenta_crm.historico_ocorrencia h"
                                 "         WHERE h.id_atendimento_callcenter = t.id_atendimento_callcenter)), ',')"
                                 "  FROM zenta_crm.atendimento_callcenter t WHERE t.id_agente_vendas = %1")
                      .arg(agente.codigo))
            .toString();
    if (atendimento != QStringLiteral("encerrado|1:") + pedido)
        falha(QStringLiteral("atendimentos do agente: %1").arg(atendimento));
    return falhas;
}

void TestAgentsAtOnce::agentsTakeTheirOrdersTogether()
{
    const int quantos = qEnvironmentVariableIsSet("TELEMARKETING_AGENTS") ? qEnvironmentVariableIntValue("TELEMARKETING_AGENTS") : 10;
    QVERIFY2(quantos > 0, "TELEMARKETING_AGENTS deve ser um número de agentes");
    TestDatabase db(TestDatabase::Template::Demo);
    std::vector<Agente> agentes(quantos);
    for (int i = 0; i < quantos; ++i)
        agentes[i].indice = i + 1;
    preparaAgentes(db, agentes);
    if (QTest::currentTestFailed())
        return;
    // the customers who pay through a card payment link get theirs from the
    // local stand-in of the service
    fakes::FakePaymentLinkService pagamentos(QStringLiteral("cliente-agentes"), QStringLiteral("segredo-agentes"));
    QVERIFY(pagamentos.start());
    db.usePaymentService(pagamentos.baseUrl(), QStringLiteral("cliente-agentes"), QStringLiteral("segredo-agentes"));

    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString cargaAntes = cargaDaMaquina();
    QElapsedTimer relogio;
    relogio.start();
    for (Agente &agente : agentes) {
        const QString nome = QStringLiteral("agente-%1").arg(agente.indice);
        const QString parametros = pasta.filePath(nome + QStringLiteral(".params"));
        {
            QFile arquivo(parametros);
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
            arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            arquivo.write(db.hostParameters(agente.login).toUtf8());
        }
        agente.relatorio = pasta.filePath(nome + QStringLiteral(".json"));
        QStringList argumentos{QStringLiteral("--params"), parametros, QStringLiteral("--customer"),
                               QString::number(agente.cliente, 'f', 0), QStringLiteral("--report"), agente.relatorio};
        for (const ItemPedido &item : std::as_const(agente.itens))
            argumentos << QStringLiteral("--item")
                       << QStringLiteral("%1:%2:%3").arg(item.codigoProduto).arg(item.porQuilo ? QStringLiteral("K") : QStringLiteral("U")).arg(item.quantidade);
        // each agent's own workstation: its own cache folder (the saved filter boxes)
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        const QString cache = pasta.filePath(nome + QStringLiteral("-cache"));
        QDir().mkpath(cache);
        ambiente.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        agente.processo = std::make_unique<QProcess>();
        agente.processo->setProcessEnvironment(ambiente);
        agente.processo->setProcessChannelMode(QProcess::MergedChannels);
        agente.processo->start(QStringLiteral(TELEMARKETING_AGENT_PATH), argumentos);
    }
    const auto leSaidas = [&] {
        for (Agente &agente : agentes) {
            agente.saida += agente.processo->readAll();
            if (!agente.pronto && agente.saida.contains("AGENTE-PRONTO"))
                agente.pronto = true;
        }
    };
    const auto encerraTodos = [&] {
        for (Agente &agente : agentes) {
            if (agente.processo->state() != QProcess::NotRunning) {
                agente.processo->kill();
                agente.processo->waitForFinished(5000);
            }
        }
    };

    // the barrier: every workbench open on its queue, then all start at once
    QDeadlineTimer prontos(quantos * 6000 + 60000);
    for (;;) {
        leSaidas();
        int faltam = 0;
        QString parado;
        for (Agente &agente : agentes) {
            if (agente.pronto)
                continue;
            ++faltam;
            if (agente.processo->state() == QProcess::NotRunning)
                parado = QStringLiteral("agente %1 terminou antes de começar:\n%2").arg(agente.indice).arg(QString::fromLocal8Bit(agente.saida));
        }
        if (!parado.isEmpty() || prontos.hasExpired()) {
            encerraTodos();
            QFAIL(qPrintable(parado.isEmpty() ? QStringLiteral("%1 agentes não abriram a fila a tempo").arg(faltam) : parado));
        }
        if (faltam == 0)
            break;
        QTest::qWait(50);
    }
    const qint64 preparo = relogio.restart();
    // (QProcess writes when its channel is served: each line is sent at once)
    for (Agente &agente : agentes) {
        agente.processo->write("vai\n");
        agente.processo->waitForBytesWritten(1000);
        agente.processo->closeWriteChannel();
    }
    QDeadlineTimer fim(quantos * 4000 + 120000);
    const auto rodando = [&] {
        return std::any_of(agentes.begin(), agentes.end(),
                           [](const Agente &a) { return a.processo->state() != QProcess::NotRunning; });
    };
    while (rodando() && !fim.hasExpired()) {
        QTest::qWait(20);
        leSaidas();
    }
    leSaidas();
    const qint64 atendimentos = relogio.elapsed();
    const QString cargaDepois = cargaDaMaquina();
    const bool aTempo = !fim.hasExpired();
    encerraTodos();
    QVERIFY2(aTempo, "os agentes não terminaram a tempo");

    QStringList falhas;
    qint64 maisLongo = 0;
    for (const Agente &agente : agentes) {
        falhas << conferePedido(db, agente);
        QFile arquivo(agente.relatorio);
        if (arquivo.open(QIODevice::ReadOnly))
            maisLongo = qMax(maisLongo, qint64(QJsonDocument::fromJson(arquivo.readAll()).object().value(QStringLiteral("milissegundos")).toDouble()));
    }
    qInfo("%d agentes: preparo (login e fila) %.1f s, atendimentos juntos %.1f s (o mais longo %.1f s);"
          " carga da máquina (%d núcleos) %s antes, %s depois",
          quantos, preparo / 1000.0, atendimentos / 1000.0, maisLongo / 1000.0, QThread::idealThreadCount(),
          qPrintable(cargaAntes), qPrintable(cargaDepois));
    for (const QString &falha : std::as_const(falhas))
        qWarning().noquote() << falha;
    QVERIFY2(falhas.isEmpty(), qPrintable(QStringLiteral("%1 falhas (acima)").arg(falhas.size())));
}

QTEST_GUILESS_MAIN(TestAgentsAtOnce)
#include "tst_agentsatonce.moc"
