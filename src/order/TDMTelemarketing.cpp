/*
 * Builds the datasets, queries and data sources of the order entry, keeps them in maps by object
 * name and hands them out through dataSet(), query() and source(). The constructor declares them
 * and connects their events to the owner, which takes part only as far as it implements the
 * service or the profile interface. In the lists that are written, an edit passes the owner's
 * before-post hook and the after-post handler then applies it to the database. Two members hold
 * state across calls: m_queryState selects which item list is current, and m_pedidoAtendimento
 * names the one order that CDS_Pedido may write. The look-ups at the end swap the SQL under a
 * closed dataset, bind it and open it again.
 */
#include "order/TDMTelemarketing.h"

#include "connection/U_ZENTA7.h"
#include "framework/TReconcileErrorForm.h"
#include "order/DMTelemarketingStatements.h"
#include "order/DistribuicaoRedeStatements.h"
#include "order/PerfilClienteStatements.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateFlags.h"
#include "platform/ui/Dialogs.h"

using namespace platform::data;

// Points to the module constructed last. It is set after the declarations, so code that arrives
// through it finds the datasets registered, and the destructor resets it.
TDMTelemarketing *DMTelemarketing = nullptr;

namespace {

const QString kInsert = QStringLiteral("Insert");
const QString kEdit = QStringLiteral("Edit");

// Columns of the order dataset that are read but never written nor used to
// find the row: the ones the order entry must not touch, and every column the
// statement computes.
const QStringList kPedidoNaoGravados = {
    QStringLiteral("SEQUENCIAL_COTA"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"),
    QStringLiteral("SEQUENCIAL_REDESPACHO"), QStringLiteral("SEQUENCIAL_MOTIVO_CANCELAMENTO"),
    QStringLiteral("COMISSAO"), QStringLiteral("DATA_APROVACAO"), QStringLiteral("DATA_CANCELAMENTO"),
    QStringLiteral("PREFERENCIA_FATURAMENTO"), QStringLiteral("DATA_FATURAMENTO"),
    QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("CODIGO_NATUREZA_REMESSA"),
    QStringLiteral("SEQUENCIAL_FATURA"), QStringLiteral("IMPRESSO"), QStringLiteral("FORMA_PEDIDO"),
    QStringLiteral("CODIGO_ERRO"), QStringLiteral("HORA_CHEGADA"), QStringLiteral("DATA_AGENDAMENTO"),
    QStringLiteral("USUARIO_AGENDAMENTO"), QStringLiteral("MOTIVO_AGENDAMENTO"), QStringLiteral("HORA_INICIAL"),
    QStringLiteral("HORA_FINAL"), QStringLiteral("REIMPRIMIR_NOTA"), QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM"),
    QStringLiteral("DATA_IMPRESSAO_NOTA"), QStringLiteral("MOTIVO_PENDENCIA"),
    QStringLiteral("SEQUENCIAL_PEDIDO_PRINCIPAL"), QStringLiteral("ID_MOVIMENTO_CHEQUE"),
    QStringLiteral("FORMATO_TROCA"), QStringLiteral("ID_CHEQUE_TROCA"), QStringLiteral("DATA_VENCIMENTO"),
    QStringLiteral("ID_SAFRA_CULTURA"), QStringLiteral("ID_PROPRIEDADE_RURAL"), QStringLiteral("ID_TIPO_FATURAMENTO"),
    QStringLiteral("QUANTIDADE_ITENS"), QStringLiteral("ENTREGA_IMEDIATA"), QStringLiteral("VALOR_NEGOCIADO"),
    QStringLiteral("CODIGO_EMPRESA_TRANSFERENCIA"), QStringLiteral("PERCENTUAL_FRETE"),
    QStringLiteral("MARGEM_PEDIDO"), QStringLiteral("USUARIO_ALTERACAO"), QStringLiteral("ID_CONTRATO"),
    QStringLiteral("EXPEDIDO"), QStringLiteral("RAZAO_SOCIAL_CLIENTE"), QStringLiteral("DESCRICAO_CATEGORIA"),
    QStringLiteral("NUMERO_TABELA"), QStringLiteral("DESCRICAO_TABELA"), QStringLiteral("ESPECIE_COBRANCA"),
    QStringLiteral("DESCRICAO_CONDICAO"), QStringLiteral("COBRANCA"), QStringLiteral("LOCAL_ENTREGA"),
    QStringLiteral("RESTANTE_MIX_PRODUTO"), QStringLiteral("PED_DESCRICAO_CATEGORIA"),
    QStringLiteral("PED_DESCRICAO_TABELA_PRECO"), QStringLiteral("PED_DESCRICAO_COND_PGTO"),
    QStringLiteral("VALOR_TOTAL"), QStringLiteral("PESO_TOTAL"), QStringLiteral("QTDE_TOTAL"),
    QStringLiteral("CARTAO_SITUACAO"), QStringLiteral("DESCRICAO_CARTAO_SITUACAO"), QStringLiteral("TIPO"),
};
// Read from the joined tables: never columns of ZENTA_VEN.PEDIDO.
const QStringList kPedidoDasJuncoes = {
    QStringLiteral("NOME_FANTAZIA"), QStringLiteral("VARIACAO_UNIDADE_VENDIDA"),
    QStringLiteral("TIPO_QTDE_NEGOCIADA"), QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"),
    QStringLiteral("RAZAO_CLIENTE_REMESSA"), QStringLiteral("FANTASIA_CLIENTE_REMESSA"),
};

// The item lists: the fifteen columns the order entry never writes...
const QStringList kItemNaoGravados = {
    QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("VALOR_UNITARIO_TABELA"), QStringLiteral("DESCRICAO"),
    QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA"), QStringLiteral("SEQUENCIAL_LINHA"),
    QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("DESC_TIPO_ACRESCIMO_DESCONTO"),
    QStringLiteral("CODIGO_PRODUTO_FATURAMENTO"), QStringLiteral("NOME_PRODUTO_FATURAMENTO"),
    QStringLiteral("QTDE_DISPONIVEL_PRODUCAO"), QStringLiteral("PESO_DISPONIVEL_PRODUCAO"),
    QStringLiteral("QTDE_ULTIMA_COMPRA"), QStringLiteral("QTDE_UN"), QStringLiteral("QTDE_UN_TOTAL"),
    QStringLiteral("PESO"),
};
// ... and the columns their statements compute, which are no column of the
// table written (an edit of the window's minimum-price column must not
// become an UPDATE of a column that does not exist).
const QStringList kItemCalculados = {
    QStringLiteral("UNIDADE_MEDIDA_PEDIDO"), QStringLiteral("FORMA_EXPEDICAO_PADRAO"),
    QStringLiteral("OBSERVACAO_ITEM"), QStringLiteral("QUANTIDADE_ITEM_FATOR"), QStringLiteral("PRECO_MINIMO"),
    QStringLiteral("PESO_TOTAL"), QStringLiteral("VALOR_TOTAL_PEDIDO"), QStringLiteral("TOTAL_QUANTIDADE_ITEM"),
};
// Passed for CDS_ItemPedidoEdicao only, on top of the two lists above. A column of the same name
// in the working list is not excluded by it.
const QStringList kItemEdicaoCalculados = {
    QStringLiteral("DATA_ULTIMA_COMPRA"), QStringLiteral("VALOR_ULTIMA_COMPRA"), QStringLiteral("VALOR_TOTAL"),
    QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("CODIGO_CLIENTE"),
};

// Display masks for both item lists. VALOR_UNITARIO shows four decimals, the precision at which
// the price rules compare, so two prices that differ by 0.0001 can be told apart on screen.
const QMap<QString, QString> kItemFormats = {
    {QStringLiteral("VALOR_UNITARIO"), QStringLiteral("#,####0.0000")},
    {QStringLiteral("VALOR_ULTIMA_COMPRA"), QStringLiteral("#,####0.0000")},
    {QStringLiteral("VALOR_TOTAL"), QStringLiteral(",0.00")},
    {QStringLiteral("QUANTIDADE"), QStringLiteral(",0.000")},
    {QStringLiteral("PESO"), QStringLiteral(",0.000")},
    {QStringLiteral("PESO_DISPONIVEL_PRODUCAO"), QStringLiteral("#,###,###,##0.000")},
    {QStringLiteral("QTDE_UN"), QStringLiteral("#,###,###,##0.##")},
    {QStringLiteral("QTDE_UN_TOTAL"), QStringLiteral("#,###,###,##0.##")},
    {QStringLiteral("PESO_TOTAL"), QStringLiteral(",0.0")},
    {QStringLiteral("VALOR_TOTAL_PEDIDO"), QStringLiteral("#,####0.00")},
};

// Shared by the four credit lists of declareCredit; a mask changed here changes in the customer's
// and in the network's figures alike.
const QMap<QString, QString> kCreditFormats = {
    {QStringLiteral("LIMITE_CREDITO"), QStringLiteral("#,###,###,##0.00")},
    {QStringLiteral("LIMITE_PEDIDO"), QStringLiteral("#,###,###,##0.00")},
    {QStringLiteral("LIMITE_DEBITO"), QStringLiteral("#,###,###,##0.00")},
    {QStringLiteral("SALDO"), QStringLiteral("#,###,###,##0.00")},
    {QStringLiteral("PEDIDOS_PENDENTES"), QStringLiteral("#,###,###,##0.00")},
};

const QMap<QString, QString> kUltimasComprasFormats = {
    {QStringLiteral("VALOR_UNITARIO"), QStringLiteral(",0.00")},
    {QStringLiteral("VALOR_TOTAL"), QStringLiteral(",0.00")},
    {QStringLiteral("VALOR_TOTAL_PEDIDO"), QStringLiteral("#,###,###,##0.00")},
    {QStringLiteral("PESO_EXIBICAO"), QStringLiteral(",0.000")},
    {QStringLiteral("QUANTIDADE_ORIGINAL"), QStringLiteral(",0.000")},
    {QStringLiteral("PESO_CORTE"), QStringLiteral(",0.000")},
    {QStringLiteral("PESO_CORTE_NULO"), QStringLiteral(",0.000")},
    {QStringLiteral("QTDE_CORTE"), QStringLiteral(",0")},
    {QStringLiteral("QTDE_CORTE_NULO"), QStringLiteral(",0")},
};

// An absent column is passed over without an error, which lets the same defaults serve lists with
// different columns. A misspelt name is passed over just as silently.
void setIfPresent(DataSet &ds, const char *name, const QVariant &value)
{
    if (Field *f = ds.findField(QLatin1String(name)))
        f->setValue(value);
}

// Binds the parameters a replaced text contains (names compared without
// regard to case), leaving the others alone.
void bindPresent(Params &params, const QList<QPair<QString, QVariant>> &values)
{
    for (const auto &[name, value] : values) {
        for (Param &p : params) {
            // There is no break after a match, so a name that occurs more than once among the
            // parameters gets the value at each place.
            if (p.name().compare(name, Qt::CaseInsensitive) == 0)
                p.setValue(value);
        }
    }
}

} // namespace

// The two casts give null when the owner does not implement the interface, and the handlers test
// the pointer when their event fires. An owner may therefore implement both interfaces, one or
// neither. The working table is emptied last, through a query of its own, independently of the
// datasets declared before it.
TDMTelemarketing::TDMTelemarketing(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMTelemarketing"));
    m_service = dynamic_cast<TelemarketingServiceEvents *>(owner);
    m_profile = dynamic_cast<TelemarketingProfileEvents *>(owner);

    declareOrder();
    declareItemLists();
    declareHeaderLists();
    declareParameters();
    declarePricing();
    declareCredit();
    declareCustomer();
    declareProfile();
    declareDistribuicaoRede();

    DMTelemarketing = this;
    // DataModuleCreate: a new order never starts with items of an earlier call
    DataModuleDestroy();
}

TDMTelemarketing::~TDMTelemarketing()
{
    // Cleared only while it still points here: when another module has been constructed since, the
    // pointer is that module's and must survive this destructor.
    if (DMTelemarketing == this)
        DMTelemarketing = nullptr;
    // An exception that left a destructor would end the program, so a failed clean-up of the
    // working table is swallowed.
    try {
        DataModuleDestroy();
    } catch (const std::exception &) {
        // the connection is gone: its private rows went with it
    }
}

// ---------------------------------------------------------------------------
// declarations

DeclaredDataSet &TDMTelemarketing::add(const DataSetDeclaration &declaration)
{
    DeclaredDataSet made = declare(this, declaration);
    // The keys are the object names that declare() has given. The maps do not follow a later
    // setObjectName, so an object that is renamed has to be registered again under its new name to
    // be found by it.
    m_dataSets.insert(made.dataSet->objectName(), made);
    m_queries.insert(made.query->objectName(), made.query);
    m_sources.insert(made.source->objectName(), made.source);
    return m_dataSets[made.dataSet->objectName()];
}

// Registers a query with no client dataset or data source over it: query() finds it, dataSet() and
// source() do not, and its rows are read directly from the query.
void TDMTelemarketing::addQuery(const QString &name, const QString &sql)
{
    auto *q = new Query(nullptr, this);
    q->setObjectName(name);
    q->setSql(sql);
    m_queries.insert(name, q);
}

// Needed by the lists whose edits reach a table. CDS_ConsultaPrecos accepts edits too but is not
// wired, because nothing here applies them.
void TDMTelemarketing::wireWritable(ClientDataSet *cds)
{
    // every refused row goes through the reconcile dialog
    cds->OnReconcileError = [](ClientDataSet &ds, ReconcileError &error) { return HandleReconcileError(ds, error); };
}

// Declares the order's header and guards its writes. A post runs the service's hook, then the
// check that the row is the order of this call, and only then does AfterPost apply the change to
// ZENTA_VEN.PEDIDO. The update finds its row by SEQUENCIAL_PEDIDO alone, so the columns excluded
// through fieldFlags take no part in the write or in the search for the row.
void TDMTelemarketing::declareOrder()
{
    DeclaredDataSet &pedido = add({
        .name = QStringLiteral("Pedido"),
        .sql = order::sql::Q_Pedido,
        .table = QStringLiteral("ZENTA_VEN.PEDIDO"),
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .keyFields = {QStringLiteral("SEQUENCIAL_PEDIDO")},
        .fieldFlags = {{kPedidoNaoGravados, {}}, {kPedidoDasJuncoes, {}}},
        .displayFormats = {{QStringLiteral("DESCONTO_PROMOCIONAL"), QStringLiteral(",0.00")},
                           {QStringLiteral("DESCONTO_CONCEDIDO"), QStringLiteral(",0.00")},
                           {QStringLiteral("DESCONTO_ESPECIAL"), QStringLiteral(",0.00")},
                           {QStringLiteral("VALOR_FRETE"), QStringLiteral(",0.00")},
                           {QStringLiteral("QTDE_TOTAL"), QStringLiteral("###,###0")},
                           {QStringLiteral("PESO_TOTAL"), QStringLiteral("###,###0.0")},
                           {QStringLiteral("VALOR_TOTAL"), QStringLiteral("###,###0.00")}},
        .sourcePrefix = QStringLiteral("DTS_"),
    });
    ClientDataSet *cds = pedido.dataSet;
    wireWritable(cds);
    cds->AfterInsert = [this](DataSet &ds) {
        if (m_service)
            m_service->CDS_PedidoAfterInsert(ds);
    };
    cds->BeforePost = [this](DataSet &ds) {
        // Only the order of this call is ever written: a row the operator did
        // not create in this call (or reopen for it) is another order.
        if (m_service)
            m_service->CDS_PedidoBeforePost(ds);
        // Read after the service's hook, which can still change the row; a key taken earlier could
        // differ from the one that is about to be posted.
        const Field *key = ds.findField(QStringLiteral("SEQUENCIAL_PEDIDO"));
        const double sequencial = key ? key->asFloat() : 0;
        // The first inserted row with a key makes itself the order of this call. With
        // m_pedidoAtendimento at 0, inserting order 4521 sets it to 4521, and a later post of 4522
        // is refused. Editing an existing order does not set it: with 0 still there, a change to
        // 4521 is refused as well.
        if (ds.state() == DataSetState::Insert && m_pedidoAtendimento <= 0 && sequencial > 0)
            m_pedidoAtendimento = sequencial;
        // The test for a key of 0 or less is not redundant: without it, a row without a key would
        // equal an m_pedidoAtendimento of 0 and pass.
        if (sequencial <= 0 || sequencial != m_pedidoAtendimento)
            throw DatabaseError(QStringLiteral("O pedido [ %1 ] não é o pedido deste atendimento e não pode ser alterado!")
                                    .arg(QString::number(sequencial, 'f', 0)));
    };
    // A delete adopts no key, unlike an insert: the row must already be the order held in
    // m_pedidoAtendimento. Throwing here stops the delete before the row leaves the dataset, so
    // AfterDelete has nothing to apply.
    cds->BeforeDelete = [this](DataSet &ds) {
        const Field *key = ds.findField(QStringLiteral("SEQUENCIAL_PEDIDO"));
        if (!key || key->asFloat() != m_pedidoAtendimento)
            throw DatabaseError(QStringLiteral("O pedido [ %1 ] não é o pedido deste atendimento e não pode ser alterado!")
                                    .arg(QString::number(key ? key->asFloat() : 0, 'f', 0)));
    };
    // Applies the row as soon as it is posted. Without this the change would stay in the client
    // dataset's log and the table would not see it.
    cds->AfterPost = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };
    cds->AfterDelete = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };
}

// Declares the two lists an item can live in: the working list over ZENTA_CRM.TEMP_ITEM_PEDIDO,
// keyed by product, and the order's own items over ZENTA_VEN.ITEM_PEDIDO, keyed by item.
// CDS_Item() and DTS_Item() choose between them, so the columns a window uses through those two
// have to exist in both statements.
void TDMTelemarketing::declareItemLists()
{
    // Starting values of an inserted row in both lists. Each code goes with its description, U
    // with Unidade and DV with -$, and the two have to be changed together: the DESC_ columns are
    // in kItemNaoGravados and are only shown, while the codes are not excluded from the write.
    const auto itemDefaults = [](DataSet &ds) {
        setIfPresent(ds, "DESC_TIPO_UNIDADE_MEDIDA", QStringLiteral("Unidade"));
        setIfPresent(ds, "TIPO_UNIDADE_MEDIDA", QStringLiteral("U"));
        setIfPresent(ds, "DESC_TIPO_ACRESCIMO_DESCONTO", QStringLiteral("-$"));
        setIfPresent(ds, "TIPO_ACRESCIMO_DESCONTO", QStringLiteral("DV"));
        setIfPresent(ds, "ACRESCIMO_DESCONTO", 0);
    };

    // the working item list of a new order
    QMap<QString, QString> tempFormats = kItemFormats;
    // Added to a copy, so the mask applies to the working list and the list of the order's items
    // keeps kItemFormats as it stands.
    tempFormats.insert(QStringLiteral("QTDE_ULTIMA_COMPRA"), QStringLiteral(",0.00"));
    DeclaredDataSet &temp = add({
        .name = QStringLiteral("TempItemPedido"),
        .sql = order::sql::Q_TempItemPedido,
        .table = QStringLiteral("ZENTA_CRM.TEMP_ITEM_PEDIDO"),
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .keyFields = {QStringLiteral("SEQUENCIAL_PRODUTO")},
        .fieldFlags = {{kItemNaoGravados, {}}, {kItemCalculados, {}}},
        .displayFormats = tempFormats,
        .sourcePrefix = QStringLiteral("DTS_"),
        .afterOpen = [this](DataSet &ds) {
            // Required even though kItemCalculados keeps the column out of the write: it is a
            // demand on the row in the list, not on the table. The order's items get the same
            // treatment below.
            if (Field *f = ds.findField(QStringLiteral("FORMA_EXPEDICAO_PADRAO")))
                f->setRequired(true);
            if (m_service)
                m_service->CDS_TempItemPedidoAfterOpen(ds);
        },
    });
    // left null: the product's own weight; typed, so that NVL finds its function
    temp.query->paramByName(QStringLiteral("PESO_MEDIO")).setDataType(FieldType::Float);
    // Runs before the statement is sent, so the owner can still set the query's parameters at this
    // point.
    temp.query->BeforeOpen = [this](DataSet &ds) {
        if (m_service)
            m_service->Q_TempItemPedidoBeforeOpen(ds);
    };
    temp.query->AfterScroll = [this](DataSet &ds) {
        if (m_service)
            m_service->Q_TempItemPedidoAfterScroll(ds);
    };
    ClientDataSet *cdsTemp = temp.dataSet;
    wireWritable(cdsTemp);
    cdsTemp->AfterInsert = itemDefaults;
    // The service's rules run only when the change log holds something, and the handler below uses
    // the same test. The two must agree, or a row could be written without its rules or checked
    // without being written.
    cdsTemp->BeforePost = [this](DataSet &ds) {
        if (m_service && static_cast<ClientDataSet &>(ds).changeCount() > 0)
            m_service->CDS_TempItemPedidoBeforePost(ds);
    };
    cdsTemp->AfterPost = [this](DataSet &ds) {
        auto &cds = static_cast<ClientDataSet &>(ds);
        // Tested before applyUpdates, because applying the changes empties the log and the count
        // would then tell nothing. A post that changed nothing ends here, so the service's hook
        // does not run for it either.
        if (cds.changeCount() == 0)
            return;
        cds.applyUpdates(-1);
        // Called after the update, so what the service reads from the database in this hook
        // already includes the row.
        if (m_service)
            m_service->CDS_TempItemPedidoAfterPost(ds);
    };
    cdsTemp->AfterDelete = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };
    cdsTemp->AfterScroll = [this](DataSet &ds) {
        if (m_service)
            m_service->CDS_TempItemPedidoAfterScroll(ds);
    };

    // the items of an order reopened for alteration
    DeclaredDataSet &edicao = add({
        .name = QStringLiteral("ItemPedidoEdicao"),
        .sql = order::sql::Q_ItemPedidoEdicao,
        .table = QStringLiteral("ZENTA_VEN.ITEM_PEDIDO"),
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .keyFields = {QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")},
        .fieldFlags = {{kItemNaoGravados, {}}, {kItemCalculados, {}}, {kItemEdicaoCalculados, {}}},
        .displayFormats = kItemFormats,
        .sourcePrefix = QStringLiteral("DTS_"),
        .afterOpen = [](DataSet &ds) {
            if (Field *f = ds.findField(QStringLiteral("FORMA_EXPEDICAO_PADRAO")))
                f->setRequired(true);
        },
    });
    ClientDataSet *cdsEdicao = edicao.dataSet;
    wireWritable(cdsEdicao);
    // Gives the new row its order and its key, then the defaults common to both lists. The
    // sequence is asked at the insert and not at the post, so a number is taken even when the row
    // is cancelled later. Without a profile owner the handler leaves SEQUENCIAL_PEDIDO unset, and
    // the order has to come from elsewhere before the post.
    cdsEdicao->AfterInsert = [this, itemDefaults](DataSet &ds) {
        if (m_profile)
            setIfPresent(ds, "SEQUENCIAL_PEDIDO", m_profile->sequencialPedidoUltimasCompras());
        setIfPresent(ds, "SEQUENCIAL_ITEM_PEDIDO", RetornaSequencial(QStringLiteral("ZENTA_VEN.SQ_ITEM_PEDIDO")));
        itemDefaults(ds);
    };
    // Unlike the working list, this one has no test of changeCount: the service's hook runs at
    // each post, and so does applyUpdates.
    cdsEdicao->BeforePost = [this](DataSet &ds) {
        if (m_service)
            m_service->CDS_ItemPedidoEdicaoBeforePost(ds);
    };
    // The service is told while the item still exists, so it can read the row's values or throw to
    // keep it.
    cdsEdicao->BeforeDelete = [this](DataSet &ds) {
        if (m_service)
            m_service->CDS_ItemPedidoEdicaoBeforeDelete(ds);
    };
    cdsEdicao->AfterPost = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };
    cdsEdicao->AfterDelete = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };

    addQuery(QStringLiteral("Q_ItemPedido"), order::sql::Q_ItemPedido);
}

// Declares the lists that the order's header chooses from. None of them names a table or gets a
// handler that applies changes, so they serve for reading only. Two of their queries,
// Q_TabelaPreco and Q_Categoria, have their text replaced at run time by ConsultaTabelaPreco and
// buscaCategoriasPedido; the SQL given here is just the starting text.
void TDMTelemarketing::declareHeaderLists()
{
    DeclaredDataSet &tabela = add({.name = QStringLiteral("TabelaPreco"), .sql = order::sql::Q_TabelaPreco});
    tabela.provider->setObjectName(QStringLiteral("DTS_TabelaPreco"));
    tabela.provider->setAllowCommandText(true);
    m_dataSets.remove(tabela.dataSet->objectName());
    tabela.dataSet->setObjectName(QStringLiteral("cds_tabelapreco"));
    m_dataSets.insert(tabela.dataSet->objectName(), tabela);

    addQuery(QStringLiteral("Q_VerificaTabelaPrecoCliente"), order::sql::Q_VerificaTabelaPrecoCliente);
    add({.name = QStringLiteral("CondicaoPagamento"), .sql = order::sql::Q_CondicaoPagamento});
    add({.name = QStringLiteral("Categoria"), .sql = order::sql::Q_Categoria, .sourcePrefix = QStringLiteral("DTS_")});
    addQuery(QStringLiteral("Q_Categoria_Limite"), order::sql::Q_Categoria_Limite);
    add({.name = QStringLiteral("Cobranca"), .sql = order::sql::Q_Cobranca, .sourcePrefix = QStringLiteral("DTS_")});
    add({.name = QStringLiteral("Agente"), .sql = order::sql::Q_Agente, .sourcePrefix = QStringLiteral("DTS_")});
    add({.name = QStringLiteral("ClientePedido"), .sql = order::sql::Q_ClientePedido,
         .sourcePrefix = QStringLiteral("DTS_")});
    add({.name = QStringLiteral("LocalEntrega"), .sql = order::sql::Q_LocalEntrega,
         .sourcePrefix = QStringLiteral("DTS_")});
    add({.name = QStringLiteral("ModalidadePadrao"), .sql = order::sql::Q_ModalidadePadrao,
         .sourcePrefix = QStringLiteral("DTS_")});
    add({.name = QStringLiteral("Campanha"), .sql = order::sql::Q_Campanha});
    addQuery(QStringLiteral("Q_TabelaCliente"), order::sql::Q_TabelaCliente);
    addQuery(QStringLiteral("Q_UltimoPedido"), order::sql::Q_UltimoPedido);
}

void TDMTelemarketing::declareParameters()
{
    addQuery(QStringLiteral("Q_ParametrosVendas"), order::sql::Q_ParametrosVendas);
    addQuery(QStringLiteral("Q_ParametroVenda"), order::sql::Q_ParametroVenda);
    DeclaredDataSet &parametro = add({.name = QStringLiteral("Parametro"), .sql = order::sql::Q_Parametro});
    m_dataSets.remove(parametro.dataSet->objectName());
    parametro.dataSet->setObjectName(QStringLiteral("cds_parametro"));
    m_dataSets.insert(parametro.dataSet->objectName(), parametro);
    addQuery(QStringLiteral("Q_ParametrosCallCenter"), order::sql::Q_ParametrosCallCenter);
    addQuery(QStringLiteral("Q_ParametroCallcenter"), order::sql::Q_ParametroCallcenter);
    addQuery(QStringLiteral("Q_Parametros"), order::sql::Q_Parametros);
}

void TDMTelemarketing::declarePricing()
{
    QMap<QString, QString> catalogo = {
        {QStringLiteral("PRECO"), QStringLiteral("#,##0.0000")},
        {QStringLiteral("PRECO_PROMOCIONAL"), QStringLiteral("#,##0.0000")},
        {QStringLiteral("VALOR_UNITARIO"), QStringLiteral("#,##0.0000")},
        {QStringLiteral("PESO_DISPONIVEL_PRODUCAO"), QStringLiteral("#,###,###,##0.000")},
        {QStringLiteral("PESO_ITEM_ULTIMA"), QStringLiteral("#,###,###,##0.000")},
        {QStringLiteral("VALOR_TOTAL"), QStringLiteral("#,##0.00")},
        {QStringLiteral("QUANTIDADE_ITEM_ULTIMA"), QStringLiteral("#,###,###,##0")},
    };
    // Adds the masks for PRECO_FAIXA1 to PRECO_FAIXA6. The limit has to follow the columns of the
    // statement: a PRECO_FAIXA7 would be shown without a mask.
    for (int faixa = 1; faixa <= 6; ++faixa)
        catalogo.insert(QStringLiteral("PRECO_FAIXA%1").arg(faixa), QStringLiteral(",0.0000"));
    // the operator's quantities and prices (and the cuts reclaimed into it)
    // are kept in the list only
    DeclaredDataSet &consulta = add({
        .name = QStringLiteral("ConsultaPrecos"),
        .sql = order::sql::Q_ConsultaPrecos,
        .readOnly = false,
        .displayFormats = catalogo,
        .sourcePrefix = QStringLiteral("DTS_"),
        .afterOpen = [this](DataSet &ds) {
            if (m_service)
                m_service->CDS_ConsultaPrecosAfterOpen(ds);
        },
    });
    // the item columns start as a plain 0, which a database may type as a
    // whole number: they hold quantities and prices with decimals
    for (const char *coluna : {"QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL"})
        consulta.query->fieldSettings(QLatin1String(coluna)).type = FieldType::Float;

    addQuery(QStringLiteral("Q_PPL_TABELA_PRECO"), order::sql::Q_PPL_TABELA_PRECO);
    add({.name = QStringLiteral("AcordoComercial"), .sql = order::sql::Q_AcordoComercial});
    addQuery(QStringLiteral("Q_PercentualAgente"), order::sql::Q_PercentualAgente);
    addQuery(QStringLiteral("Q_Linha"), order::sql::Q_Linha);
    addQuery(QStringLiteral("Q_ValorTotalPedido"), order::sql::Q_ValorTotalPedido);
}

// Declares the customer's and the network's credit figures side by side with the same masks. The
// two financial lists also report each opening to the profile interface, not to the service as the
// item lists do; with an owner that lacks it they simply open.
void TDMTelemarketing::declareCredit()
{
    addQuery(QStringLiteral("Q_LimiteCliente"), order::sql::Q_LimiteCliente);
    add({.name = QStringLiteral("Credito_Cliente"), .sql = order::sql::Q_Credito_Cliente,
         .displayFormats = kCreditFormats, .sourcePrefix = QStringLiteral("DTS_")});
    add({.name = QStringLiteral("Credito_Rede"), .sql = order::sql::Q_Credito_Rede,
         .displayFormats = kCreditFormats, .sourcePrefix = QStringLiteral("DTS_")});
    add({.name = QStringLiteral("Financeiro"), .sql = order::sql::Q_Financeiro, .displayFormats = kCreditFormats,
         .sourcePrefix = QStringLiteral("DTS_"), .afterOpen = [this](DataSet &ds) {
             if (m_profile)
                 m_profile->CDS_FinanceiroAfterOpen(ds);
         }});
    add({.name = QStringLiteral("FinanceiroRede"), .sql = order::sql::Q_FinanceiroRede,
         .displayFormats = kCreditFormats, .sourcePrefix = QStringLiteral("DTS_"), .afterOpen = [this](DataSet &ds) {
             if (m_profile)
                 m_profile->CDS_FinanceiroRedeAfterOpen(ds);
         }});
}

void TDMTelemarketing::declareCustomer()
{
    DeclaredDataSet &cliente = add({.name = QStringLiteral("Cliente"), .sql = order::sql::Q_Cliente,
                                    .afterOpen = [this](DataSet &ds) {
                                        if (m_profile)
                                            m_profile->CDS_ClienteAfterOpen(ds);
                                    }});
    // The source is now registered twice: the key made by add() stays in the map, and the name
    // DsCliente reaches the same object.
    cliente.source->setObjectName(QStringLiteral("DsCliente"));
    m_sources.insert(QStringLiteral("DsCliente"), cliente.source);

    DeclaredDataSet &ultimas = add({
        .name = QStringLiteral("UltimasCompras"),
        .sql = order::sql::Q_UltimasCompras,
        .table = QStringLiteral("ZENTA_VEN.PEDIDO"),
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .displayFormats = kUltimasComprasFormats,
    });
    ultimas.source->setObjectName(QStringLiteral("DST_UltimasCompras"));
    m_sources.insert(QStringLiteral("DST_UltimasCompras"), ultimas.source);
    ClientDataSet *cds = ultimas.dataSet;
    wireWritable(cds);
    // The profile's hook sees the row before it is posted, so throwing there keeps the change from
    // reaching ZENTA_VEN.PEDIDO through the AfterPost below.
    cds->BeforePost = [this](DataSet &ds) {
        if (m_profile)
            m_profile->CDS_UltimasComprasBeforePost(ds);
    };
    cds->AfterPost = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };
    cds->AfterDelete = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };

    // the invoiced sales of one product of the catalogue
    add({.name = QStringLiteral("UltimasComprasProduto"),
         .sql = order::sql::Q_UltimasComprasProduto,
         .displayFormats = {{QStringLiteral("Total"), QStringLiteral("#,###,###,##0.00")},
                            {QStringLiteral("VALOR"), QStringLiteral("#,###,###,##0.00")},
                            {QStringLiteral("PESO_EXIBICAO"), QStringLiteral("#,###0.000")}}});
}

// The customer profile: credit data, titles, network, blocking history,
// occurrences, returns, the credit-analysis logo and the graphs.
void TDMTelemarketing::declareProfile()
{
    // One mask for the money columns of the titles and of the credit data; the loops below attach
    // it by column name, so a new money column only needs its name added to the list.
    const QString moeda = QStringLiteral("##,###,##0.00");
    QMap<QString, QString> titulos;
    for (const char *campo : {"VALOR", "VALOR_TOTAL_TITULO", "VALOR_RECEBIDO", "VALOR_ATUALIZADO", "TOTAL_ABERTO"})
        titulos.insert(QLatin1String(campo), moeda);
    titulos.insert(QStringLiteral("QUANTIDADE_TITULO"), QStringLiteral("##,###,##0"));
    add({.name = QStringLiteral("TitulosReceber"), .sql = order::sql::Q_TitulosReceber, .displayFormats = titulos,
         .sourcePrefix = QStringLiteral("DTS_")});

    QMap<QString, QString> credito;
    for (const char *campo : {"LIMITE_CREDITO", "VENCIDO", "VINCENDO", "A_VENCER", "LIMITE_DISPONIVEL", "ULTIMA_COMPRA",
                              "MAIOR_ACUMULO", "MAIOR_COMPRA"})
        credito.insert(QLatin1String(campo), moeda);
    // The decimals are optional in this mask: an average of 3 days shows as 3, while 3.5 keeps its
    // decimal.
    credito.insert(QStringLiteral("MEDIA_DIAS_ATRASO"), QStringLiteral("##,###,##0.##"));
    DeclaredDataSet &dados = add({.name = QStringLiteral("DadosCredito"), .sql = order::sql::Q_DadosCredito,
                                  .displayFormats = credito});
    // As with DsCliente, the name made by add() and DsDadosCredito both lead to this source.
    dados.source->setObjectName(QStringLiteral("DsDadosCredito"));
    m_sources.insert(QStringLiteral("DsDadosCredito"), dados.source);

    addQuery(QStringLiteral("Q_MatrizFilial"), order::sql::Q_MatrizFilial);
    add({.name = QStringLiteral("Bloqueio"), .sql = order::sql::Q_Bloqueio});
    add({.name = QStringLiteral("Ocorrencias"), .sql = order::sql::Q_Ocorrencias});
    add({.name = QStringLiteral("BO"), .sql = order::sql::Q_BO});
    add({.name = QStringLiteral("logoTipoAnaliseCredito"), .sql = order::sql::Q_logoTipoAnaliseCredito});
    addQuery(QStringLiteral("Q_GraficoFaturamento"), order::sql::Q_GraficoFaturamento);
    addQuery(QStringLiteral("Q_GraficoProdutoMes"), order::sql::Q_GraficoProdutoMes);
    addQuery(QStringLiteral("Q_GraficoProdutos"), order::sql::Q_GraficoProdutos);
}

// The order distributed over the stores of the customer's network: one row
// per item, the destination stores and their quantities the only columns
// written.
void TDMTelemarketing::declareDistribuicaoRede()
{
    QStringList descritivos = {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("TOTAL_DISTRIBUIDO"),
                               QStringLiteral("DESCRICAO"), QStringLiteral("PESO_ITEM"),
                               QStringLiteral("QUANTIDADE_ITEM"), QStringLiteral("QUANTIDADE"),
                               QStringLiteral("TIPO_UNIDADE_MEDIDA")};
    // Excludes the store names from the write: NOME_FANTASIA_1 to NOME_FANTASIA_50, but
    // RAZAO_SOCIAL_ only up to 15. With the seven columns above that makes 72. The limits have to
    // match the columns the statement selects, since a name column left out here would keep its
    // default flags and could turn up in an UPDATE of a table that does not have it.
    for (int n = 1; n <= 50; ++n) {
        if (n <= 15)
            descritivos << QStringLiteral("RAZAO_SOCIAL_%1").arg(n);
        descritivos << QStringLiteral("NOME_FANTASIA_%1").arg(n);
    }
    DeclaredDataSet &distribuicao = add({
        .name = QStringLiteral("ItemDistribuicaoRede"),
        .sql = order::sql::Q_ItemDistribuicaoRede(),
        .table = QStringLiteral("ZENTA_VEN.PEDIDO_DISTRIBUICAO_REDE"),
        .updateMode = UpdateMode::WhereKeyOnly,
        .readOnly = false,
        .keyFields = {QStringLiteral("ID_PEDIDO_DISTRIBUICAO_REDE")},
        .fieldFlags = {{descritivos, {}}},
        .displayFormats = {{QStringLiteral("TOTAL_DISTRIBUIDO"), QStringLiteral("###,###0.000")},
                           {QStringLiteral("PESO_ITEM"), QStringLiteral("###,###0.000")},
                           {QStringLiteral("QUANTIDADE_ITEM"), QStringLiteral("###,###0")}},
        .sourcePrefix = QStringLiteral("DTS_"),
    });
    // Gives the parameter its type before a value is bound to it, as is done for PESO_MEDIO of the
    // working list.
    distribuicao.query->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setDataType(FieldType::Float);
    ClientDataSet *cds = distribuicao.dataSet;
    wireWritable(cds);
    // The service checks the row of quantities before it is posted; an exception there keeps the
    // distribution from being applied.
    cds->BeforePost = [this](DataSet &ds) {
        if (m_service)
            m_service->CDS_ItemDistribuicaoRedeBeforePost(ds);
    };
    cds->AfterPost = [](DataSet &ds) { static_cast<ClientDataSet &>(ds).applyUpdates(-1); };
}

// ---------------------------------------------------------------------------
// access

ClientDataSet *TDMTelemarketing::dataSet(const QString &name) const
{
    // Walks the whole map because the comparison ignores case, which a key look-up would not: the
    // keys mix styles, such as cds_tabelapreco beside CDS_Pedido. An unknown name throws instead
    // of returning null, so callers use the result without a test.
    for (auto it = m_dataSets.cbegin(); it != m_dataSets.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().dataSet;
    }
    throw DatabaseError(QStringLiteral("Dataset %1 não existe no módulo de dados").arg(name));
}

// Finds the bare queries and also the ones beneath the client datasets, since add() registers both
// kinds in the same map. ConsultaTabelaPreco and buscaCategoriasPedido rely on this to replace the
// text under their dataset.
Query *TDMTelemarketing::query(const QString &name) const
{
    for (auto it = m_queries.cbegin(); it != m_queries.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    throw DatabaseError(QStringLiteral("Consulta %1 não existe no módulo de dados").arg(name));
}

// Same search as dataSet(), over a map in which one source can have two names, as DsCliente and
// DST_UltimasCompras do beside the keys made by add().
DataSource *TDMTelemarketing::source(const QString &name) const
{
    for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    throw DatabaseError(QStringLiteral("Data source %1 não existe no módulo de dados").arg(name));
}

// Stores the word and does nothing else: no dataset is opened, closed or copied. A grid that was
// given the result of DTS_Item() keeps that source until it is given a new one.
void TDMTelemarketing::setQuery_State(const QString &state)
{
    m_queryState = state;
}

// Only the exact text Edit selects the order's own items. Another state, an empty one or a
// different case all lead to the working list.
DataSource *TDMTelemarketing::DTS_Item() const
{
    return source(m_queryState == kEdit ? QStringLiteral("DTS_ItemPedidoEdicao") : QStringLiteral("DTS_TempItemPedido"));
}

// Has to make the same choice as DTS_Item(); if the two tests differed, the grid would show one
// list while the code changed the other.
ClientDataSet *TDMTelemarketing::CDS_Item() const
{
    return dataSet(m_queryState == kEdit ? QStringLiteral("CDS_ItemPedidoEdicao") : QStringLiteral("CDS_TempItemPedido"));
}

// Reads the order of this call for the given customer and company. With no order yet, the key sent
// is -1 and the dataset opens empty, ready for an insert; the BeforePost of declareOrder then
// takes over the new key. An edit still pending in CDS_Pedido should be posted before the call,
// because the dataset is closed first.
void TDMTelemarketing::abrePedido(double codigoCliente, double codigoEmpresa)
{
    ClientDataSet *cds = dataSet(QStringLiteral("CDS_Pedido"));
    cds->close();
    // no order key is negative: a new order not yet created reads nothing
    const double chave = m_pedidoAtendimento > 0 ? m_pedidoAtendimento : -1;
    cds->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente);
    cds->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    cds->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(chave);
    cds->open();
}

// ---------------------------------------------------------------------------
// look-ups

QString TDMTelemarketing::ConsultaTabelaPreco(double ACodigoCliente, double ACodigoRepresentante,
                                              double ATabelaPrecoDescentralizada, double ACodigoEmpresa,
                                              double ASequencialTabelaPreco)
{
    // First asks whether the customer has price tables of its own. The answer decides which
    // statement is put under cds_tabelapreco, and the text chosen is also what the method returns.
    Query *verifica = query(QStringLiteral("Q_VerificaTabelaPrecoCliente"));
    verifica->close();
    verifica->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(ACodigoCliente);
    verifica->paramByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setAsFloat(ASequencialTabelaPreco);
    verifica->open();

    QString texto;
    if (!verifica->isEmpty()) {
        // The statement that served as the check becomes the list itself, so the customer's rows
        // are read again through the dataset.
        texto = verifica->sql();
    } else {
        texto = order::sql::TabelaPrecoRepresentante;
        // The company filter applies only to decentralised tables when no particular table is
        // asked for: with 1 and 0 it is added, with 1 and table 37 it is not. It is appended as
        // plain text, so the representative's statement has to end where a where clause can follow
        // and has to offer the alias tmp.
        if (ATabelaPrecoDescentralizada == 1 && ASequencialTabelaPreco == 0)
            texto += QStringLiteral(" where tmp.codigo_empresa = :codigo_empresa");
    }
    verifica->close();

    ClientDataSet *cds = dataSet(QStringLiteral("cds_tabelapreco"));
    // The dataset is closed before the SQL beneath it changes, so that the open further down runs
    // the new text and not the rows already loaded.
    cds->close();
    Query *tabela = query(QStringLiteral("Q_TabelaPreco"));
    tabela->setSql(texto);
    // Bound after setSql, since the parameters come from the text. The possible texts do not share
    // one set of parameters, for example codigo_empresa depends on the filter above, and
    // bindPresent passes over a name that the chosen text lacks.
    bindPresent(tabela->params(), {{QStringLiteral("CODIGO_CLIENTE"), ACodigoCliente},
                                   {QStringLiteral("CODIGO_REPRESENTANTE"), ACodigoRepresentante},
                                   {QStringLiteral("CODIGO_EMPRESA"), ACodigoEmpresa},
                                   {QStringLiteral("SEQUENCIAL_TABELA_PRECO"), ASequencialTabelaPreco}});
    cds->open();
    return texto;
}

// Fills CDS_Categoria with the categories allowed for the order and returns the key of the first
// one as the default. The dataset stays open for the window to list the rest. When nothing is
// found it shows a warning and returns 0, so the caller has to treat 0 as no category.
double TDMTelemarketing::buscaCategoriasPedido(double codigoCliente, double codigoRepresentante, double codigoEmpresa)
{
    int filtro = 0;
    try {
        bool ok = false;
        filtro = RetornaValorCampo(QStringLiteral("ZENTA_VEN.PARAMETROS"), QStringLiteral("FILTRO_CATEGORIA_PEDIDO"),
                                   QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa)
                     .toString()
                     .toInt(&ok);
        // A setting that is null or empty or is not a whole number counts as 0, and the catch
        // below does the same for a read that fails. Both cases therefore lead to the agent's
        // categories and not to an error.
        if (!ok)
            filtro = 0;
    } catch (const std::exception &) {
        filtro = 0;
    }

    QString texto;
    switch (filtro) {
    case 0: texto = order::sql::CategoriasDoAgente; break;
    case 1: texto = order::sql::CategoriasDoCliente; break;
    case 2: texto = order::sql::categoriasDoAgenteEDoCliente('R'); break;
    case 3: texto = order::sql::categoriasDoAgenteEDoCliente('C'); break;
    // A value outside 0 to 3, say 7, leaves the text empty. The dataset then stays closed, and the
    // method goes on to the warning with the wording for customer or agent.
    default: break;
    }

    ClientDataSet *cds = dataSet(QStringLiteral("CDS_Categoria"));
    cds->close();
    Query *categoria = query(QStringLiteral("Q_Categoria"));
    categoria->setSql(texto);
    if (!texto.isEmpty()) {
        bindPresent(categoria->params(), {{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa},
                                          {QStringLiteral("CODIGO_REPRESENTANTE"), codigoRepresentante},
                                          {QStringLiteral("CODIGO_CLIENTE"), codigoCliente}});
        cds->open();
        // An empty result does not return here but falls through to the warning; the dataset is
        // left open with no rows.
        if (!cds->isEmpty()) {
            cds->first();
            return cds->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat();
        }
    }

    const QString inicio = QStringLiteral("Categoria de Pedido não localizada! \rVerifique: \r1) Se a Categoria está ativa\r"
                                          "2) Se existe Categoria parametrizada para o ");
    const QString fim = QStringLiteral(".\r3) Se a Categoria é permitida para a empresa do Pedido");
    const QString para = filtro == 0 ? QStringLiteral("Agente") : filtro == 1 ? QStringLiteral("Cliente")
                                                                              : QStringLiteral("Cliente ou Agente");
    platform::ui::showWarning(inicio + para + fim);
    return 0;
}

// Looks for a default in three steps and stops at the first that gives a key other than 0: the
// customer's species for the payment condition, the species of the last invoiced order in the same
// company and category, then the company's default. Since 0 means not found between the steps, a
// stored 0 is passed over as well.
double TDMTelemarketing::buscaEspecieCobrancaPadrao(double sequencialCondicaoPagamento, double codigoCategoria,
                                                    double codigoCliente, double codigoEmpresa)
{
    double especie = 0;
    {
        Query q;
        q.setSql(order::sql::EspeciesDoCliente);
        q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente);
        q.paramByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setAsFloat(sequencialCondicaoPagamento);
        q.open();
        // Takes the first column of the first row, so the order of the columns and of the rows in
        // the statement decides the result.
        if (!q.isEmpty())
            especie = q.field(0)->asFloat();
    }
    if (especie == 0) {
        Query q;
        q.setSql(order::sql::EspecieUltimoPedidoFaturado);
        q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente);
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
        q.paramByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).setAsFloat(codigoCategoria);
        q.open();
        if (!q.isEmpty())
            especie = q.field(0)->asFloat();
    }
    // the company's default, read apart: Q_ParametrosVendas stays as the
    // window left it
    if (especie == 0)
        especie = leParametrosVendas(codigoEmpresa)->currentFloat(QStringLiteral("ID_ESPECIE_COBRANCA_PADRAO"));
    return especie;
}

// Runs the text of Q_ParametrosVendas in a new query for each call and returns it open, owned by
// the caller. The shared query keeps its parameters and its current row; the one returned here
// lives as long as its pointer, so a field reference must not outlast it.
std::unique_ptr<Query> TDMTelemarketing::leParametrosVendas(double codigoEmpresa)
{
    auto parametros = std::make_unique<Query>();
    parametros->setSql(order::sql::Q_ParametrosVendas);
    parametros->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
    parametros->open();
    return parametros;
}

// Closes the dataset, binds the values and opens it again. Names the statement does not have are
// ignored, and parameters not mentioned keep what they held. The dataset must be a Query or a
// ClientDataSet: whatever is not the first is cast to the second without a check.
void TDMTelemarketing::reabre(DataSet &ds, const QList<QPair<QString, QVariant>> &valores)
{
    ds.close();
    if (auto *q = qobject_cast<Query *>(&ds))
        bindPresent(q->params(), valores);
    else
        bindPresent(static_cast<ClientDataSet &>(ds).params(), valores);
    ds.open();
}

// Empties the working table of items; in spite of its name it destroys no object, and the
// constructor calls it as well as the destructor. It goes straight to the database, so rows
// already loaded in CDS_TempItemPedido stay there until that dataset is opened again.
void TDMTelemarketing::DataModuleDestroy()
{
    Query q;
    q.setSql(order::sql::LimpaTempItemPedido);
    q.execSql();
}

void TDMTelemarketing::SetFlagKey(DataSet &dataSet, const QStringList &keys)
{
    // The qualification is needed: inside the class the plain name finds this method first, and
    // the call would recurse without end. The same holds for SetFlagField.
    platform::data::SetFlagKey(dataSet, keys);
}

void TDMTelemarketing::SetFlagField(DataSet &dataSet, const QStringList &fields, ProviderFlags flags)
{
    platform::data::SetFlagField(dataSet, fields, flags);
}
