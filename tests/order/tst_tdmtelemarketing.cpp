// The telemarketing data module on a fresh copy of the demo company: every
// statement opens, the order and item lists write only what they should,
// the working item list belongs to its connection, and the look-ups follow
// the company's settings.

#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"

#include <QtTest>

#include <memory>

using namespace platform::data;
using testsupport::TestDatabase;

namespace {

// A customer of the demo with several orders of company 1, agent 3.
constexpr double kCliente = 10054;
// Keys are held as doubles, so they can be compared directly with what asFloat() returns and
// passed to setAsFloat() without conversion.
constexpr double kAgente = 3;
constexpr double kEmpresa = 1;
// Tests that write to this order need no undoing, because init() builds a new database before each
// test and each data row.
constexpr double kPedido = 1431; // an open order of that customer, with 8 items

using Parametros = QList<QPair<QString, QVariant>>;

// Names are matched without regard to case, so "codigo_cliente" also reaches a parameter declared
// as CODIGO_CLIENTE. A name that matches nothing is skipped silently, and a parameter missing from
// the list keeps its present value, so a misspelt name shows up later as a failed open or missing
// rows, not here.
void bindParams(Params &params, const Parametros &valores)
{
    for (const auto &[nome, valor] : valores) {
        for (Param &p : params) {
            // The loop goes on after a match, so a parameter that occurs several times in the
            // collection receives the value at each occurrence.
            if (p.name().compare(nome, Qt::CaseInsensitive) == 0)
                p.setValue(valor);
        }
    }
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each row of a
// data-driven one, so no test sees rows written by another. A slot whose name ends in _data
// supplies the rows for the slot of the same name without that ending. The tests create their own
// module on the stack and check its effects in the database through scalar().
class TestDMTelemarketing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyStatementOpensOnTheDemo_data();
    void everyStatementOpensOnTheDemo();
    void editedOrderWritesOnlyItsChangedColumnsFoundByKey();
    void insertModeNeverReachesAnEarlierOrder();
    void workingItemListIsPrivateAndPurged();
    void refusedItemWriteReachesReconcileWithNothingHalfWritten();
    void categoriesFollowTheCompanyFilter_data();
    void categoriesFollowTheCompanyFilter();
    void speciesFallsBackToTheSalesParameter();
    void priceTablesOfTheAgentWhenTheCustomerHasNone();

private:
    // Reads through the test database, not through the module's datasets, so a comparison shows
    // what was really stored and not what a dataset still holds in memory.
    QVariant scalar(const QString &sql) const { return m_db->scalar(sql); }

    // Created in init() and released last in cleanup(). It has to outlive the data module, whose
    // destructor still deletes rows from the working item list.
    std::unique_ptr<TestDatabase> m_db;
    // Texts of the messages shown during the current test, in order, collected by the handler that
    // init() installs.
    QStringList m_mensagens;
};

// The order matters: the database must exist before a login can be created in it, and the login is
// part of the parameter text handed to DBSyncXE. The modules built by the tests rely on the
// connection set up here.
void TestDMTelemarketing::init()
{
    m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
    const auto login = m_db->createLogin();
    // The named array owns the bytes behind constData(), so the pointer given to DBSyncXE stays
    // valid until init() returns.
    const QByteArray parametros = m_db->hostParameters(login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parametros.constData());
    // Failure is read from the library's last error text, where empty means success. On a mismatch
    // QCOMPARE returns at once and the message handler is not installed.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    m_mensagens.clear();
    // Records the text and answers Ok, so a message raised by the module cannot stop the run
    // waiting for an operator. The lambda captures this, which is why cleanup() takes the handler
    // away again.
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
        m_mensagens << r.text;
        return QMessageBox::Ok;
    });
}

void TestDMTelemarketing::cleanup()
{
    // Normally null here, since a module on a test's stack clears the global when it is destroyed,
    // and deleting null does nothing. An instance left on the heap would be freed here, while its
    // connection still exists.
    delete DMTelemarketing;
    LibExit();
    platform::ui::setMessageHandler({});
    // Comes after the module and the library have let go, because the database under them
    // disappears with this call.
    m_db.reset();
}

// ---------------------------------------------------------------------------

void TestDMTelemarketing::everyStatementOpensOnTheDemo_data()
{
    // Column names and types must agree with the QFETCH calls in the test, which look them up by
    // name at run time.
    QTest::addColumn<QString>("nome");
    // The alias is needed for more than brevity: the type is also an argument of the QFETCH macro,
    // and the comma inside QPair<QString, QVariant> would split it into two arguments.
    QTest::addColumn<Parametros>("parametros");
    // Fields that must exist once the statement is open. An empty list checks the opening alone.
    QTest::addColumn<QStringList>("colunas");
    // True demands at least one row. False drops that check and does not demand an empty result.
    QTest::addColumn<bool>("temLinhas");

    // Shared by the statements that need just the customer and the company.
    const Parametros clienteEmpresa = {{"CODIGO_CLIENTE", kCliente}, {"CODIGO_EMPRESA", kEmpresa}};
    QTest::newRow("pedido") << "CDS_Pedido"
                            << Parametros{{"CODIGO_CLIENTE", kCliente}, {"CODIGO_EMPRESA", kEmpresa},
                                          {"SEQUENCIAL_PEDIDO", kPedido}}
                            << QStringList{"VALOR_TOTAL", "PED_DESCRICAO_CATEGORIA", "COBRANCA", "TIPO"} << true;
    QTest::newRow("itens em edição") << "CDS_ItemPedidoEdicao" << Parametros{{"SEQUENCIAL_PEDIDO", kPedido}}
                                     << QStringList{"QUANTIDADE_ITEM_FATOR", "TOTAL_QUANTIDADE_ITEM", "PRECO_MINIMO"}
                                     << true;
    // The module empties the working list when it is created, so no row can be expected; the case
    // is about the statement opening.
    QTest::newRow("lista de trabalho") << "CDS_TempItemPedido" << Parametros{{"SEQUENCIAL_TABELA_PRECO", 13}}
                                       << QStringList{} << false;
    QTest::newRow("itens do pedido") << "Q_ItemPedido" << Parametros{{"p_sequencial_pedido", kPedido}}
                                     << QStringList{"PRECO_MINIMO", "SEQUENCIAL_PRODUTO"} << true;
    QTest::newRow("tabelas") << "cds_tabelapreco"
                             << Parametros{{"codigo_cliente", kCliente}, {"codigo_empresa", kEmpresa},
                                           {"codigo_representante", kAgente}}
                             << QStringList{"NUMERO_TABELA", "PADRAO"} << true;
    QTest::newRow("tabelas do cliente") << "Q_VerificaTabelaPrecoCliente"
                                        << Parametros{{"CODIGO_CLIENTE", kCliente}, {"SEQUENCIAL_TABELA_PRECO", 13}}
                                        << QStringList{"SITUACAO", "PADRAO"} << true;
    // The table number is bound as the text "100" here, while the campaign statement below takes
    // it as the number 100.
    QTest::newRow("condições") << "CDS_CondicaoPagamento"
                               << Parametros{{"codigo_cliente", kCliente}, {"codigo_empresa", kEmpresa},
                                             {"numero_tabela", "100"}}
                               << QStringList{"CODIGO_CONDICAO_PAGAMENTO", "PRINCIPAL"} << true;
    QTest::newRow("categorias") << "CDS_Categoria"
                                << Parametros{{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"CODIGO_EMPRESA", kEmpresa}}
                                << QStringList{"DESCRICAO", "BLOQUEIO_POR_LIMITE"} << true;
    QTest::newRow("categoria limite") << "Q_Categoria_Limite" << Parametros{{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}}
                                      << QStringList{"NECESSITA_APROVACAO", "SUB_OPERACAO"} << true;
    QTest::newRow("cobrança") << "CDS_Cobranca"
                              << Parametros{{"codigo_cliente", kCliente}, {"codigo_representante", kAgente},
                                            {"ID_ESPECIE_COBRANCA", 0}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 7}}
                              << QStringList{"DESCRICAO", "TIPO"} << true;
    QTest::newRow("agentes") << "CDS_Agente" << Parametros{{"CODIGO_CLIENTE", kCliente}}
                             << QStringList{"RAZAO_SOCIAL"} << true;
    QTest::newRow("cliente do pedido") << "CDS_ClientePedido"
                                       << Parametros{{"ATENDIMENTO", "S"}, {"PEDIDO", "N"}, {"CODIGO_CLIENTE", kCliente}}
                                       << QStringList{"NOME_FANTAZIA", "ORDEM"} << true;
    QTest::newRow("locais de entrega") << "CDS_LocalEntrega" << Parametros{{"CODIGO_CLIENTE", kCliente}}
                                       << QStringList{"LOCAL_ENTREGA"} << false;
    QTest::newRow("modalidades") << "CDS_ModalidadePadrao" << clienteEmpresa
                                 << QStringList{"DESC_MODALIDADE", "COBRAR_FRETE_VENDA"} << true;
    QTest::newRow("campanhas") << "CDS_Campanha"
                               << Parametros{{"CODIGO_ENTIDADE_REPRESENTANTE", 3}, {"NUMERO_TABELA", 100},
                                             {"CODIGO_EMPRESA", kEmpresa}}
                               << QStringList{"ID_FAIXA_FIFO", "DESCRICAO"} << true;
    QTest::newRow("tabela do cliente") << "Q_TabelaCliente" << Parametros{{"CODIGO_CLIENTE", kCliente}}
                                       << QStringList{"NUMERO_TABELA"} << false;
    QTest::newRow("último pedido") << "Q_UltimoPedido" << clienteEmpresa
                                   << QStringList{"SEQUENCIAL_TABELA_PRECO", "SEQUENCIAL_REGIAO_VENDA"} << true;
    QTest::newRow("parâmetros de vendas") << "Q_ParametrosVendas" << Parametros{{"CODIGO_EMPRESA", kEmpresa}}
                                          << QStringList{"BUSCA_ESPECIE_COBRANCA_VENDA", "DIAS_MAXIMO_ENTREGA"}
                                          << true;
    QTest::newRow("parâmetro de venda") << "Q_ParametroVenda" << Parametros{{"CODIGO_EMPRESA", kEmpresa}}
                                        << QStringList{"CONSULTA_SINTEGRA"} << true;
    QTest::newRow("parâmetro callcenter") << "cds_parametro" << Parametros{{"CODIGO_EMPRESA", kEmpresa}}
                                          << QStringList{"VISUALIZAR_TODOS_CLIENTES"} << true;
    QTest::newRow("parâmetros callcenter") << "Q_ParametrosCallCenter" << Parametros{{"CODIGO_EMPRESA", kEmpresa}}
                                           << QStringList{"ALTERA_TABELA_PRECO"} << true;
    QTest::newRow("ocorrência de venda") << "Q_ParametroCallcenter" << Parametros{{"CODIGO_EMPRESA", kEmpresa}}
                                         << QStringList{"ID_TIPO_OCORRENCIA_VENDA"} << true;
    QTest::newRow("padrões callcenter") << "Q_Parametros" << Parametros{{"CODIGO_EMPRESA", kEmpresa}}
                                        << QStringList{"DESCRICAO_CATEGORIA", "ALTERA_CATEGORIA_PEDIDO"} << true;
    QTest::newRow("catálogo") << "CDS_ConsultaPrecos"
                              << Parametros{{"SEQUENCIAL_TABELA_PRECO", 11}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 7},
                                            {"ID_CAMPANHA_FIFO", 0}, {"CODIGO_EMPRESA", kEmpresa},
                                            {"CODIGO_REPRESENTANTE", kAgente}, {"CODIGO_CLIENTE", kCliente},
                                            {"CONDICAO_DESCONTO_VALOR", 0}, {"CONDICAO_DESCONTO_ACRESCER", 0},
                                            {"COND_DESCONTO_ACRESCER_FIFO", 0}}
                              << QStringList{"PRECO", "TITULO_FAIXA1", "PRECO_FAIXA6", "CORTES", "PROMOCOES",
                                             "QUANTIDADE_ITEM_ULTIMA", "DESCRICAO_QTDE_PEDIDO"}
                              << true;
    // All fifteen parameters are bound, with 0 for those that have no particular value in this
    // case. A parameter left out would keep whatever value it had, because bindParams() touches
    // just the names it is given.
    QTest::newRow("preço do item") << "Q_PPL_TABELA_PRECO"
                                   << Parametros{{"SEQ_TABELA_PRECO", 13}, {"SEQ_PRODUTO", 1}, {"CODIGO_EMPRESA", kEmpresa},
                                                 {"CODIGO_CLIENTE", kCliente}, {"SEQ_CONDICAO_PAGAMENTO", 7},
                                                 {"DATA", testsupport::testDay()}, {"SEQUENCIAL_LINHA", 0},
                                                 {"SEQUENCIAL_REGIAO_VENDA", 0}, {"CODIGO_REPRESENTANTE", kAgente},
                                                 {"SEQ_ESPECIE_COBRANCA", 1}, {"ID_SECAO_COMERCIAL", 0}, {"PESO", 0},
                                                 {"QUANTIDADE_PREVISTA", 0}, {"SEQUENCIAL_ITEM_PEDIDO", 0},
                                                 {"ID_CAMPANHA_FIFO", 0}}
                                   << QStringList{"PRECO_LIBERADO", "PRECO_MINIMO", "VENDA_LIBERADA"} << true;
    QTest::newRow("acordo") << "CDS_AcordoComercial"
                            << Parametros{{"codigo_empresa", kEmpresa}, {"codigo_cliente", kCliente},
                                          {"codigo_representante", kAgente}, {"seq_especie_cobranca", 1},
                                          {"seq_condicao_pagamento", 7}, {"id_secao_comercial", 0}}
                            << QStringList{"CONDICAO_DESCONTO_VALOR", "REDE"} << false;
    QTest::newRow("percentual do agente") << "Q_PercentualAgente" << Parametros{{"CODIGO_REPRESENTANTE", kAgente}}
                                          << QStringList{"PERCENTUAL_LIMITE_PEDIDO"} << true;
    QTest::newRow("linha") << "Q_Linha" << Parametros{{"CODIGO_PRODUTO", "1001"}} << QStringList{"SEQUENCIAL_LINHA"}
                           << false;
    QTest::newRow("total sem o produto") << "Q_ValorTotalPedido" << Parametros{{"SEQUENCIAL_PRODUTO", 1}}
                                         << QStringList{"VALOR_TOTAL"} << true;
    // The customer parameter is called CLIENTE in this statement, not CODIGO_CLIENTE as in its
    // neighbours. Bound under the other name it would be skipped without an error.
    QTest::newRow("limite") << "Q_LimiteCliente"
                            << Parametros{{"TOLERANCIA", 10}, {"SEQUENCIAL_PEDIDO", kPedido}, {"CLIENTE", kCliente}}
                            << QStringList{"DISPONIVEL", "BLOQUEIO_LIMITE"} << true;
    QTest::newRow("crédito do cliente") << "CDS_Credito_Cliente"
                                        << Parametros{{"CODIGO_CLIENTE", kCliente}, {"CODIGO_EMPRESA", kEmpresa},
                                                      {"SEQUENCIAL_PEDIDO", kPedido}}
                                        << QStringList{"SALDO", "INSCRICAO_ESTADUAL"} << true;
    QTest::newRow("crédito da rede") << "CDS_Credito_Rede"
                                     << Parametros{{"CODIGO_CLIENTE", kCliente}, {"CODIGO_EMPRESA", kEmpresa},
                                                   {"SEQUENCIAL_PEDIDO", kPedido}}
                                     << QStringList{"SALDO", "LIMITE_PEDIDO"} << true;
    QTest::newRow("financeiro") << "CDS_Financeiro" << clienteEmpresa << QStringList{"SALDO", "ULTIMO_BLOQUIEO"}
                                << true;
    QTest::newRow("financeiro rede") << "CDS_FinanceiroRede" << clienteEmpresa
                                     << QStringList{"SALDO", "ULTIMO_BLOQUIEO"} << true;
    QTest::newRow("cliente") << "CDS_Cliente" << clienteEmpresa
                             << QStringList{"NOME_CLIENTE", "IGNORAR_LIMITE_CREDITO_MATRIZ", "LOCAL_ENTREGA"} << true;
    // QTD is 2, the same number the test compares with the count of distinct orders returned.
    QTest::newRow("últimas compras") << "CDS_UltimasCompras"
                                     << Parametros{{"CODIGO_CLIENTE", kCliente}, {"SEQUENCIAL_PEDIDO", 0}, {"QTD", 2}}
                                     << QStringList{"SEQUENCIAL_TABELA_PRECO", "VALOR_TOTAL"} << true;
}

// One statement per data row, on a module of its own. After the general checks on opening, columns
// and rows, two datasets get a further check of their contents against SQL written independently
// of the module.
void TestDMTelemarketing::everyStatementOpensOnTheDemo()
{
    QFETCH(QString, nome);
    QFETCH(Parametros, parametros);
    QFETCH(QStringList, colunas);
    QFETCH(bool, temLinhas);

    // On the stack on purpose: the QVERIFY and QFAIL macros leave the function with a return, and
    // the module is then still destroyed before cleanup() releases the database.
    TDMTelemarketing dm(nullptr);
    DataSet *ds = nullptr;
    // The prefix decides which accessor is asked, and it is case sensitive: "Q_Linha" goes to
    // query(), while "CDS_Pedido" and "cds_parametro" both go to dataSet(). Parameters must be
    // bound before open(), which runs the statement with them.
    if (nome.startsWith(QLatin1String("Q_"))) {
        Query *q = dm.query(nome);
        bindParams(q->params(), parametros);
        ds = q;
    } else {
        ClientDataSet *cds = dm.dataSet(nome);
        bindParams(cds->params(), parametros);
        ds = cds;
    }
    // Turns the exception into a failure of this data row with the database's own text, so the
    // remaining rows still run.
    try {
        ds->open();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    for (const QString &c : colunas)
        QVERIFY2(ds->findField(c), qPrintable(c));
    if (temLinhas)
        QVERIFY(!ds->isEmpty());
    if (nome == QLatin1String("CDS_UltimasCompras")) {
        // at most two orders, the newest first
        QSet<double> pedidos;
        // A set counts orders and not rows, so an order that comes back on several rows is counted
        // once.
        for (ds->first(); !ds->eof(); ds->next())
            pedidos << ds->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
        QCOMPARE(pedidos.size(), 2);
        // the newest by delivery date (emission date when missing)
        const double maisRecente =
            scalar(QStringLiteral("SELECT sequencial_pedido FROM zenta_ven.pedido p WHERE codigo_cliente = %1 AND EXISTS "
                                  "(SELECT 1 FROM zenta_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido) "
                                  "ORDER BY COALESCE(data_entrega, data_emissao) DESC, sequencial_pedido DESC LIMIT 1")
                       .arg(kCliente))
                .toDouble();
        // The expected key is computed from orders that have items, and two orders of the same
        // date are decided by the higher key.
        QVERIFY(pedidos.contains(maisRecente));
    }
    if (nome == QLatin1String("CDS_ItemPedidoEdicao")) {
        // each product's last purchase: its price in the customer's latest
        // other order holding it
        int comUltimaCompra = 0;
        // Compares each item with a price worked out separately. An item whose product was never
        // bought in another order must have a null price, not zero.
        for (ds->first(); !ds->eof(); ds->next()) {
            // The inner query finds the customer's highest order key, other than the order being
            // edited, that holds the product. The outer max() gives one value even if that order
            // lists the product twice, and gives NULL when there is no such order. The product
            // fills both places marked %1.
            const QVariant esperado = scalar(
                QStringLiteral("SELECT max(u.valor_unitario) FROM zenta_ven.item_pedido u WHERE u.sequencial_produto = %1"
                               " AND u.sequencial_pedido = (SELECT max(o.sequencial_pedido) FROM zenta_ven.pedido o"
                               " JOIN zenta_ven.item_pedido oi ON oi.sequencial_pedido = o.sequencial_pedido"
                               " WHERE o.codigo_cliente = %2 AND oi.sequencial_produto = %1 AND o.sequencial_pedido <> %3)")
                    .arg(ds->fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).asFloat())
                    .arg(kCliente)
                    .arg(kPedido));
            const Field &ultima = ds->fieldByName(QStringLiteral("VALOR_ULTIMA_COMPRA"));
            // Null must match null first, because asFloat() on its own could not tell a missing
            // purchase from a price.
            QCOMPARE(ultima.isNull(), esperado.isNull());
            if (!esperado.isNull()) {
                QCOMPARE(ultima.asFloat(), esperado.toDouble());
                ++comUltimaCompra;
            }
        }
        // Keeps the loop from passing on nothing: with no items, or with nulls on both sides
        // throughout, the comparisons above would prove little.
        QVERIFY(comUltimaCompra > 0);
    }
}

// An order reopened for alteration: the edit reaches the database by its key
// alone and carries only the column changed, so what another user wrote
// meanwhile in other columns survives.
void TestDMTelemarketing::editedOrderWritesOnlyItsChangedColumnsFoundByKey()
{
    TDMTelemarketing dm(nullptr);
    // The state and the order key are set before abrePedido(), which receives just the customer
    // and the company and therefore has to take the order from the module.
    dm.setQuery_State(QStringLiteral("Edit"));
    dm.setSequencialPedidoAtendimento(kPedido);
    dm.abrePedido(kCliente, kEmpresa);
    ClientDataSet *pedido = dm.dataSet(QStringLiteral("CDS_Pedido"));
    QCOMPARE(pedido->recordCount(), 1);
    const double valorTotal = pedido->fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat();
    QVERIFY(valorTotal > 0);

    // Plays the other user. It runs after the order was read, so the dataset still holds the old
    // values of these two columns. A post that wrote the whole row would undo this update, and one
    // that searched by the old values would not find the row.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET observacao_nota = 'do faturamento', valor_frete = 12.5"
                              " WHERE sequencial_pedido = %1").arg(kPedido));

    pedido->edit();
    pedido->fieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("entregar pela manhã"));
    pedido->post(); // applied at once

    // No pending change means that post() has already sent the edit and that the database accepted
    // it.
    QCOMPARE(pedido->changeCount(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT observacao FROM zenta_ven.pedido WHERE sequencial_pedido = %1").arg(kPedido))
                 .toString(),
             QStringLiteral("entregar pela manhã"));
    // The column keeps two decimals, so 12.5 reads back as 12.50 when joined to text.
    QCOMPARE(scalar(QStringLiteral("SELECT observacao_nota || '/' || valor_frete FROM zenta_ven.pedido"
                                   " WHERE sequencial_pedido = %1").arg(kPedido))
                 .toString(),
             QStringLiteral("do faturamento/12.50"));
}

// A new order: nothing of the customer's earlier orders is read, and an
// earlier order can never be written through the order dataset, not even
// when it is reached the way the statement allows (key 0: every order).
void TestDMTelemarketing::insertModeNeverReachesAnEarlierOrder()
{
    // Three attempts are made: an abandoned append, an edit and a delete. The last two must raise
    // DatabaseError and leave the stored orders as they were.
    TDMTelemarketing dm(nullptr);
    dm.setQuery_State(QStringLiteral("Insert"));
    dm.abrePedido(kCliente, kEmpresa);
    ClientDataSet *pedido = dm.dataSet(QStringLiteral("CDS_Pedido"));
    QVERIFY(pedido->isEmpty());

    // a new order started and abandoned: the cursor has no old order to land on
    pedido->append();
    pedido->cancel();
    QVERIFY(pedido->isEmpty());

    // the statement read with key 0 lists every order; none may be saved
    pedido->close();
    // The dataset is closed first because a new parameter value takes effect when the statement is
    // opened again.
    pedido->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(0);
    pedido->open();
    // Makes sure there are earlier orders in reach, otherwise the refusals below would have
    // nothing to protect.
    QVERIFY(pedido->recordCount() > 1);
    // A fingerprint of the customer's orders: each whole row as text, joined in key order and
    // hashed. The fixed order makes equal contents give equal hashes, and a change in any column,
    // or a missing row, gives a different one.
    const QString antes = scalar(QStringLiteral("SELECT md5(string_agg(p::text, '' ORDER BY sequencial_pedido))"
                                                " FROM zenta_ven.pedido p WHERE codigo_cliente = %1").arg(kCliente))
                              .toString();
    pedido->edit();
    pedido->fieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("sobrescrito"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, pedido->post());
    // The refused post leaves the record being edited, so the edit is dropped before the delete is
    // tried on its own.
    pedido->cancel();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, pedido->deleteRecord());
    // Neither refusal may leave a pending change that a later apply could send.
    QCOMPARE(pedido->changeCount(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT md5(string_agg(p::text, '' ORDER BY sequencial_pedido))"
                                   " FROM zenta_ven.pedido p WHERE codigo_cliente = %1").arg(kCliente))
                 .toString(),
             antes);
}

// The working list holds the rows of this connection only; a module
// created or freed empties it, never another connection's rows.
void TestDMTelemarketing::workingItemListIsPrivateAndPurged()
{
    // Adds a line of 2 units at 10, total 20. The statement names no owner for the row, so its
    // belonging to this connection has to come from the database side.
    auto insereItem = [](double produto) {
        Query q;
        q.setSql(QStringLiteral("INSERT INTO zenta_crm.temp_item_pedido (sequencial_produto, tipo_unidade_medida,"
                                " quantidade, valor_unitario, valor_total) VALUES (:p, 'U', 2, 10, 20)"));
        q.paramByName(QStringLiteral("p")).setAsFloat(produto);
        q.execSql();
    };
    // Counts without any filter. It still returns just this connection's rows, as the first
    // comparison below shows: 1, although another connection has added a row too.
    auto contaItens = []() {
        Query q;
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM zenta_crm.temp_item_pedido"));
        q.open();
        return q.field(0)->asInteger();
    };

    // another connection's row, which no purge of ours may touch
    QSqlDatabase outra = m_db->admin();
    QSqlQuery(outra).exec(QStringLiteral("INSERT INTO zenta_crm.temp_item_pedido (sequencial_produto, quantidade)"
                                         " VALUES (2, 1)"));

    // Left over from before the module exists, so that its constructor has something to purge.
    insereItem(1);
    QCOMPARE(contaItens(), 1);
    {
        // The inner block fixes the moment of destruction, so the checks after it see the state
        // the destructor leaves.
        TDMTelemarketing dm(nullptr);
        QCOMPARE(contaItens(), 0); // purged when the module is created
        insereItem(1);
        insereItem(3);
        ClientDataSet *itens = dm.dataSet(QStringLiteral("CDS_TempItemPedido"));
        itens->paramByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setAsFloat(13);
        itens->open();
        QCOMPARE(itens->recordCount(), 2);
        // The order total is repeated on the row and covers the list: two lines of 20 give 40.
        QCOMPARE(itens->fieldByName(QStringLiteral("VALOR_TOTAL_PEDIDO")).asFloat(), 40.0);
        QCOMPARE(DMTelemarketing, &dm);
    }
    QCOMPARE(DMTelemarketing, nullptr); // the global reference goes with the instance
    QCOMPARE(contaItens(), 0);          // and so do its rows

    // Counted from the other connection, since ours cannot see that row. The 1 proves both that
    // the insert above succeeded and that neither purge reached it.
    QSqlQuery outraConta(outra);
    QVERIFY(outraConta.exec(QStringLiteral("SELECT COUNT(*) FROM zenta_crm.temp_item_pedido")));
    QVERIFY(outraConta.next());
    QCOMPARE(outraConta.value(0).toInt(), 1);
}

// A row the database refuses goes to the reconcile path whole: none of its
// changed columns is written, the change stays for the operator.
void TestDMTelemarketing::refusedItemWriteReachesReconcileWithNothingHalfWritten()
{
    TDMTelemarketing dm(nullptr);
    dm.setQuery_State(QStringLiteral("Edit"));
    // CDS_Item() picks the item dataset by the module's state, so the state must be set first.
    // With "Edit" it returns CDS_ItemPedidoEdicao, which works on the stored items of the order.
    ClientDataSet *itens = dm.CDS_Item();
    QCOMPARE(itens->objectName(), QStringLiteral("CDS_ItemPedidoEdicao"));
    itens->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(kPedido);
    itens->open();
    itens->first();
    // Remembered now, so that the same row can be read directly from the database before and after
    // the attempt.
    const double chave = itens->fieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asFloat();
    // Both columns are joined into one text, so a single comparison notices a change in either.
    const QString antes = scalar(QStringLiteral("SELECT quantidade || '/' || valor_unitario FROM zenta_ven.item_pedido"
                                                " WHERE sequencial_item_pedido = %1").arg(chave))
                              .toString();

    int recusas = 0;
    // Skip leaves the refused change in the dataset. Any kind of update other than a modification
    // would answer Abort, and the counter shows how often the handler was reached.
    itens->OnReconcileError = [&recusas](ClientDataSet &, ReconcileError &e) {
        ++recusas;
        return e.kind == UpdateKind::Modify ? ReconcileAction::Skip : ReconcileAction::Abort;
    };
    itens->edit();
    // Acceptable on its own. It is paired with a value that cannot be stored, so a write done
    // column by column would be caught by the changed quantity.
    itens->fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(5);
    // numeric(15,4) leaves 11 digits before the decimal point and 1e15 needs 16, so the database
    // itself refuses the row.
    itens->fieldByName(QStringLiteral("VALOR_UNITARIO")).setAsFloat(1e15); // beyond numeric(15,4)
    itens->post();

    QCOMPARE(recusas, 1);
    QCOMPARE(itens->changeCount(), 1); // kept for the operator
    QCOMPARE(scalar(QStringLiteral("SELECT quantidade || '/' || valor_unitario FROM zenta_ven.item_pedido"
                                   " WHERE sequencial_item_pedido = %1").arg(chave))
                 .toString(),
             antes);
}

void TestDMTelemarketing::categoriesFollowTheCompanyFilter_data()
{
    // Holds the setting, optionally followed by ";none", which asks the test to remove the
    // category links of both customer and agent.
    QTest::addColumn<QString>("filtro");
    // The category key that buscaCategoriasPedido() must return, 0 when none is found.
    QTest::addColumn<double>("primeira");
    // A part of the message that must be shown. Empty means that no message may appear.
    QTest::addColumn<QString>("aviso");

    // agent 3 is linked to categories 1 (its default), 3 and 5; the customer
    // gets 3 as its default
    QTest::newRow("sem parâmetro: do agente") << "NULL" << 1.0 << QString();
    QTest::newRow("0: do agente") << "0" << 1.0 << QString();
    QTest::newRow("1: do cliente") << "1" << 3.0 << QString();
    // With 2 and 3 both sources are used and the setting decides whose default wins: 1 from the
    // agent or 3 from the customer.
    QTest::newRow("2: ambos, agente primeiro") << "2" << 1.0 << QString();
    QTest::newRow("3: ambos, cliente primeiro") << "3" << 3.0 << QString();
    QTest::newRow("1 sem categoria do cliente") << "1;none" << 0.0 << "para o Cliente.";
    QTest::newRow("0 sem categoria do agente") << "0;none" << 0.0 << "para o Agente.";
}

void TestDMTelemarketing::categoriesFollowTheCompanyFilter()
{
    QFETCH(QString, filtro);
    QFETCH(double, primeira);
    QFETCH(QString, aviso);

    // "1;none" gives two parts and "NULL" gives one, so the number of parts tells whether links
    // are to be deleted.
    const QStringList partes = filtro.split(u';');
    m_db->exec(QStringLiteral("INSERT INTO zenta_ven.categoria_pedido_cliente VALUES (%1, 3, 1)").arg(kCliente));
    // The first part goes into the SQL unquoted, so the text NULL becomes a real null and not a
    // string.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.parametros SET filtro_categoria_pedido = %1 WHERE codigo_empresa = 1")
                   .arg(partes.first()));
    if (partes.size() > 1) {
        // Runs after the insert above, so the category just given to the customer goes as well and
        // neither source has one left.
        m_db->exec(QStringLiteral("DELETE FROM zenta_ven.categoria_pedido_cliente WHERE codigo_cliente = %1;"
                                  "DELETE FROM zenta_ven.categoria_pedido_representante WHERE codigo_representante = %2")
                       .arg(kCliente)
                       .arg(kAgente));
    }

    TDMTelemarketing dm(nullptr);
    QCOMPARE(dm.buscaCategoriasPedido(kCliente, kAgente, kEmpresa), primeira);
    if (aviso.isEmpty()) {
        QVERIFY(m_mensagens.isEmpty());
        QVERIFY(!dm.dataSet(QStringLiteral("CDS_Categoria"))->isEmpty());
    } else {
        // Exactly one message: the missing category must be reported, and not repeated.
        QCOMPARE(m_mensagens.size(), 1);
        QVERIFY(m_mensagens.first().startsWith(QStringLiteral("Categoria de Pedido não localizada! \rVerifique: ")));
        QVERIFY(m_mensagens.first().contains(aviso));
    }
}

void TestDMTelemarketing::speciesFallsBackToTheSalesParameter()
{
    TDMTelemarketing dm(nullptr);
    // the customer's own species allowed for the condition
    QCOMPARE(dm.buscaEspecieCobrancaPadrao(7, 1, kCliente, kEmpresa), 1.0);

    // none of its own and no invoiced order of the category: the parameter's
    m_db->exec(QStringLiteral("DELETE FROM zenta_fin.especie_cobranca_cliente WHERE codigo_cliente = %1;"
                              "UPDATE zenta_ven.parametros SET id_especie_cobranca_padrao = 2 WHERE codigo_empresa = 1")
                   .arg(kCliente));
    // The same module is asked again after the data changed, so the answer must come from a new
    // reading of the database and not from the first result.
    QCOMPARE(dm.buscaEspecieCobrancaPadrao(7, 99, kCliente, kEmpresa), 2.0);
}

// A customer without tables of its own, decentralised tables on and no table
// given: the agent's tables of the current company only.
void TestDMTelemarketing::priceTablesOfTheAgentWhenTheCustomerHasNone()
{
    // Gives the agent a table that belongs to company 9, so a list that ignored the company would
    // contain 9001. The company is added if it is missing and before the table that refers to it,
    // and the table before its link to the agent.
    m_db->exec(QStringLiteral(
        "DELETE FROM zenta_fin.cliente_tabela_preco WHERE codigo_cliente = %1;"
        "INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social) SELECT 9, 'Outra' WHERE NOT EXISTS"
        "  (SELECT 1 FROM zenta_fis.empresa WHERE codigo_empresa = 9);"
        "INSERT INTO zenta_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, codigo_tabela_preco, descricao,"
        "  codigo_empresa, tipo_preco, cancelado) VALUES (9001, 900, '900', 'Tabela de outra empresa', 9, 'UN', 0);"
        "INSERT INTO zenta_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante, padrao)"
        "  VALUES (9001, %2, 0)")
                   .arg(kCliente)
                   .arg(kAgente));

    TDMTelemarketing dm(nullptr);
    // Returns the text of the statement it chose and leaves cds_tabelapreco filled, so both the
    // choice and its result can be checked.
    const QString texto = dm.ConsultaTabelaPreco(kCliente, kAgente, 1, kEmpresa, 0);
    QVERIFY(texto.endsWith(QStringLiteral(" where tmp.codigo_empresa = :codigo_empresa")));
    ClientDataSet *tabelas = dm.dataSet(QStringLiteral("cds_tabelapreco"));
    QSet<double> chaves;
    for (tabelas->first(); !tabelas->eof(); tabelas->next()) {
        QCOMPARE(tabelas->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(), kEmpresa);
        chaves << tabelas->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat();
    }
    // A set, because the order of the rows does not matter here. The exact comparison also fails
    // if one of the agent's own tables is lost, not just if 9001 slips in.
    QCOMPARE(chaves, (QSet<double>{11, 12, 14, 15, 16}));

    // a table given: the verification statement lists it, whatever the customer has
    const QString proprio = dm.ConsultaTabelaPreco(10119 /* no tables */, kAgente, 0, kEmpresa, 13);
    QVERIFY(proprio.contains(QStringLiteral("UNION")));
    // Table 13 was not in the previous result, so finding it shows that the second call filled the
    // same dataset again.
    QVERIFY(tabelas->locate(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), 13.0));
}

// Supplies main(). The moc output is included below because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(TestDMTelemarketing)
#include "tst_tdmtelemarketing.moc"
