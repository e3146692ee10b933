#pragma once

#include "platform/data/DataSetDeclaration.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace platform::data {
class ClientDataSet;
class DataSet;
class DataSource;
class Query;
} // namespace platform::data

// What the service window does when the module's datasets move. The module
// calls these only when the service window owns it.
class TelemarketingServiceEvents
{
public:
    virtual ~TelemarketingServiceEvents() = default;
    virtual void CDS_PedidoAfterInsert(platform::data::DataSet &) {}
    virtual void CDS_PedidoBeforePost(platform::data::DataSet &) {}
    virtual void CDS_TempItemPedidoBeforePost(platform::data::DataSet &) {}
    virtual void CDS_TempItemPedidoAfterPost(platform::data::DataSet &) {}
    virtual void CDS_TempItemPedidoAfterOpen(platform::data::DataSet &) {}
    virtual void CDS_TempItemPedidoAfterScroll(platform::data::DataSet &) {}
    virtual void Q_TempItemPedidoBeforeOpen(platform::data::DataSet &) {}
    virtual void Q_TempItemPedidoAfterScroll(platform::data::DataSet &) {}
    virtual void CDS_ItemPedidoEdicaoBeforePost(platform::data::DataSet &) {}
    virtual void CDS_ItemPedidoEdicaoBeforeDelete(platform::data::DataSet &) {}
    virtual void CDS_ItemDistribuicaoRedeBeforePost(platform::data::DataSet &) {}
    virtual void CDS_ConsultaPrecosAfterOpen(platform::data::DataSet &) {}
};

// What the customer profile window does when the module's datasets move;
// called only when the profile window owns the module.
class TelemarketingProfileEvents
{
public:
    virtual ~TelemarketingProfileEvents() = default;
    virtual void CDS_UltimasComprasBeforePost(platform::data::DataSet &) {}
    virtual void CDS_FinanceiroAfterOpen(platform::data::DataSet &) {}
    virtual void CDS_FinanceiroRedeAfterOpen(platform::data::DataSet &) {}
    virtual void CDS_ClienteAfterOpen(platform::data::DataSet &) {}
    // SEQUENCIAL_PEDIDO of the last-purchases row an added item belongs to.
    virtual double sequencialPedidoUltimasCompras() { return 0; }
};

// The data module of a service call: the order, its items, the header's
// option lists, the parameters, prices and credit the windows of a call
// share. One global instance (DMTelemarketing), created by the window that
// needs it (the service window for a call, the profile window, or the
// workbench for the category check before a call) and owned by it.
//
// Every dataset is reached by its name, as the windows name it:
// dataSet("CDS_Pedido"), query("Q_Linha"), source("DTS_Pedido").
class TDMTelemarketing : public QObject
{
    Q_OBJECT
public:
    // The catalogue filters of the service window.
    enum TFiltroProduto { fpPedidoAtual, fpUltimasCompras, fpJaComprados, fpNuncaComprados };

    explicit TDMTelemarketing(QObject *owner);
    ~TDMTelemarketing() override;

    // "Insert" (a new order taken during the call) or "Edit" (an order
    // reopened for alteration); chooses the item list in use.
    QString Query_State() const { return m_queryState; }
    void setQuery_State(const QString &state);
    platform::data::DataSource *DTS_Item() const;
    platform::data::ClientDataSet *CDS_Item() const;

    // The order of this call: the only order the order dataset may write.
    // 0 while a new order has not been created yet.
    double sequencialPedidoAtendimento() const { return m_pedidoAtendimento; }
    void setSequencialPedidoAtendimento(double sequencialPedido) { m_pedidoAtendimento = sequencialPedido; }

    // Opens CDS_Pedido on the order of this call: in "Insert" before the
    // order exists no row at all, never the customer's other orders.
    void abrePedido(double codigoCliente, double codigoEmpresa);

    platform::data::ClientDataSet *dataSet(const QString &name) const;
    platform::data::Query *query(const QString &name) const;
    platform::data::DataSource *source(const QString &name) const;

    // ---- look-ups
    // Installs and opens the price-table list of the customer; returns the
    // statement installed.
    QString ConsultaTabelaPreco(double ACodigoCliente, double ACodigoRepresentante, double ATabelaPrecoDescentralizada,
                                double ACodigoEmpresa, double ASequencialTabelaPreco);
    // Opens the order categories allowed for the customer and agent; the first
    // one's key, or 0 (after a warning) when there is none.
    double buscaCategoriasPedido(double codigoCliente, double codigoRepresentante, double codigoEmpresa);
    // The species of charge an order of the customer starts with.
    double buscaEspecieCobrancaPadrao(double sequencialCondicaoPagamento, double codigoCategoria,
                                      double codigoCliente, double codigoEmpresa);
    // The company's sales parameters as they are stored now, on a query of
    // the caller's own (no row: every parameter reads 0). A rule reads its
    // parameters here rather than from Q_ParametrosVendas, which other
    // routines reopen for other companies or close.
    static std::unique_ptr<platform::data::Query> leParametrosVendas(double codigoEmpresa);

    // Closes a dataset of the module, binds the named parameters its
    // statement has (names without regard to case; others are left alone)
    // and opens it again.
    static void reabre(platform::data::DataSet &ds, const QList<QPair<QString, QVariant>> &valores);

    // Empties the connection's working item list.
    void DataModuleDestroy();

    static void SetFlagKey(platform::data::DataSet &dataSet, const QStringList &keys);
    static void SetFlagField(platform::data::DataSet &dataSet, const QStringList &fields,
                             platform::data::ProviderFlags flags);

private:
    platform::data::DeclaredDataSet &add(const platform::data::DataSetDeclaration &declaration);
    void addQuery(const QString &name, const QString &sql);
    void declareOrder();
    void declareItemLists();
    void declareHeaderLists();
    void declareParameters();
    void declarePricing();
    void declareCredit();
    void declareCustomer();
    void declareProfile();
    void declareDistribuicaoRede();
    void wireWritable(platform::data::ClientDataSet *cds);
    void guardOrderWrites();

    TelemarketingServiceEvents *m_service = nullptr;
    TelemarketingProfileEvents *m_profile = nullptr;
    QHash<QString, platform::data::DeclaredDataSet> m_dataSets; // by the cached dataset's name
    QHash<QString, platform::data::Query *> m_queries;          // every query, by name
    QHash<QString, platform::data::DataSource *> m_sources;
    QString m_queryState = QStringLiteral("Insert");
    double m_pedidoAtendimento = 0;
};

// The module's global instance: set while an instance exists.
extern TDMTelemarketing *DMTelemarketing;
