#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QCheckBox;
class QWidget;
class TDMTelemarketing;
class TF_TelemarketingAtendimento;

namespace platform::data {
class ClientDataSet;
class DataSet;
} // namespace platform::data
namespace platform::ui {
class GridColumn;
class GridView;
class PageControl;
class SpeedButton;
} // namespace platform::ui

// The order of a network's head office distributed over the network's
// stores: the check box "Distribuição Rede" of the order summary, and the
// "Distribuição Rede" tab with the "Destinos" button (the store selection)
// and the pivot grid of the order's items by destination store, where the
// quantity each store receives is typed.
//
// A quantity is refused when it is negative or when the stores of the item
// would together receive more than the item's quantity: in the cell, again
// when the row is posted, and for the whole order when the grid is built
// and before the order closes (an item reduced after its distribution).
//
// Owned by the service window, whose order-summary page control holds the
// tab.
class DistribuicaoRede : public QObject
{
    Q_OBJECT
public:
    DistribuicaoRede(TF_TelemarketingAtendimento &janela, platform::ui::PageControl *paginas, QWidget *aba,
                     QCheckBox *ckbDistribuicaoRede);
    ~DistribuicaoRede() override;

    platform::ui::GridView *grade() const { return m_grade; }
    platform::ui::SpeedButton *btnDestinos() const { return m_destinos; }
    QCheckBox *ckbDistribuicaoRede() const { return m_ckb; }

    // The check box clicked: the order's DISTRIBUICAO_REDE follows it (when
    // the order is being edited), the tab shows or hides.
    void ckbDistribuicaoRedeClick();
    // "Destinos": the order stored, the store selection, the grid rebuilt.
    void btnDestinosClick();
    // The window opens: the check box and the tab as the order left them.
    void restauraEstado();
    // The order-summary page changed; on the distribution tab the grid is
    // rebuilt and the stock checked (the page goes back when it is short).
    void pageControlDetalhePedidoChange();

    // Completes the distribution rows, reopens them and rebuilds the columns.
    void montarGridDistribuicaoRede();
    // A distribution row for every item, each store on every row in its column.
    void inserePedidoDistribuicao();
    // The distributed total of a row if column `coluna` (1..50) held `novoValor`.
    double calculaTotalDistribuido(int linha, const QVariant &novoValor, int coluna) const;
    // The check of a typed quantity: the refusal's text, or empty.
    QString validaQuantidade(int linha, int coluna, const QVariant &valor) const;
    // The check of a distribution row before it is written.
    void CDS_ItemDistribuicaoRedeBeforePost(platform::data::DataSet &ds);
    // Leaving the grid posts the row being edited.
    void cxGridDistribuicaoRedeExit();

    // The stock check of an item (text "code-description", order, product,
    // quantity in units): false when the stock does not cover it (the
    // message has been shown). Set by whoever provides the check; without
    // it the tab opens without checking stock.
    std::function<bool(const QString &, double, double, double)> verificaSaldoEstoque;

    // ---- the order as a whole (no window needed)
    // "code - description" of each item of a distributed order whose stores
    // together hold more than its quantity, or one store a negative quantity.
    static QStringList itensComDistribuicaoInvalida(double sequencialPedido);
    // Throws the refusal (with those items) when the list is not empty.
    static void verificaDistribuicao(double sequencialPedido);
    // Checks the distribution and generates the store orders of a
    // distributed order, in the caller's transaction (the caller commits).
    static void geraPedidosDistribuicao(double sequencialPedido);

private:
    void montaAba(QWidget *aba);
    void abreDistribuicao(double sequencialPedido);
    void ajustaColunas();
    bool temSaldoParaDistribuir();
    double sequencialPedido() const;
    platform::data::ClientDataSet *cds(const char *nome) const;

    TF_TelemarketingAtendimento &m_janela;
    TDMTelemarketing *m_dm;
    platform::ui::PageControl *m_paginas;
    QWidget *m_aba;
    QCheckBox *m_ckb;
    platform::ui::GridView *m_grade = nullptr;
    platform::ui::SpeedButton *m_destinos = nullptr;
    QWidget *m_paginaAnterior = nullptr;
    QStringList m_invalidos; // the products of the rows shown in red
    bool m_voltando = false; // the page change being undone
};
