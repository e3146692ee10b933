#pragma once

#include <QDate>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace platform::data {
class ClientDataSet;
class DataSet;
}

// The workbench's "&Minhas Vendas" tab: the orders the operator typed in a
// period for a company, coloured by situation, filtered by the situation
// boxes and totalled in the grid's footer; from a row the operator consults
// the order, reopens it for alteration in the service window, or cancels it.
// The tab loads nothing until it is first visited.
class MinhasVendas : public QWidget
{
    Q_OBJECT
public:
    explicit MinhasVendas(QWidget *parent = nullptr);
    ~MinhasVendas() override;

    // The workbench is being shown: the date range ends today and starts 30
    // days before, the company list is read again and set to `empresa`.
    void prepara(const QDate &hoje, const QVariant &empresa);
    // The workbench's page changed; `ativa` when this tab is now shown.
    void PageControl1Change(bool ativa);
    // The workbench closes.
    void fecha();

    // Reloads the list (only while the tab is shown).
    void AbreMinhasVendas();
    platform::data::ClientDataSet *CDS_MinhasVendas() const;

    // The period of the choice `indice` of the period box ("Hoje" 0 ...
    // "Mês Passado" 5) on the day `hoje`; weeks run Sunday to Saturday.
    static std::pair<QDate, QDate> periodo(int indice, const QDate &hoje);

    // Whether the order of the dataset's current row was distributed over
    // the stores of the customer's network (orders were generated from it).
    static bool possuiPedidosDistribuidos(platform::data::DataSet &pedido);

    // The checks and the reopening of an order before it is altered; false
    // when it was refused (the operator has been told why and the order is
    // untouched). `situacao` is the order's situation code in the list.
    bool ReabrePedido(double sequencialPedido, const QString &situacao);

    // What the service window needs to take a reopened order in "Edit".
    struct ContextoAlteracao
    {
        QString cgc_matriz;
        double codigoRepresentante = 0;
        double codigo_cliente = 0;
        double cond_pagamento = 0;
        double tab_preco = 0;
        double cat_pedido = 0;
        double empresa_selecionada = 0;
        double sequencial_pedido = 0;
    };
    // Opens the service window modally for a reopened order (state "Edit")
    // and returns when it closes. The service window registers it; while
    // none is registered "Alterar o Pedido" stays disabled.
    using AbreAtendimentoEdicao = std::function<void(QWidget *owner, const ContextoAlteracao &contexto)>;
    static void registraAbreAtendimentoEdicao(AbreAtendimentoEdicao abertura);

private:
    struct Private;
    std::unique_ptr<Private> d;

    void AplicaPeriodo();
    void FiltraMinhasVendas(bool recarrega);
    void AjustaColunaNomeMinhasVendas();
    void CDS_MinhasVendasAfterOpen();
    void CDS_MinhasVendasAfterScroll();
    void btn_consultapedidoClick();
    void btnAlterarPedidoClick();
    void btnCancelarPedidosClick();
};
