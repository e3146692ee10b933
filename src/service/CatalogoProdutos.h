#pragma once

#include "connection/U_ZENTA7.h"
#include "platform/ui/GridFilter.h"
#include "platform/ui/GridView.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;
class TDMTelemarketing;
class TNumEdit;

namespace platform::data {
class ClientDataSet;
class DataSet;
} // namespace platform::data
namespace platform::data {
class DataSource;
}
namespace platform::ui {
class DBLabel;
class EditBox;
class SpeedButton;
} // namespace platform::ui

// The product catalogue of a call: the products of the selected price table
// with their prices for the chosen payment condition, volume price bands,
// promotions, last purchase, available stock and pending cuts (the data
// module's CDS_ConsultaPrecos), narrowed by the seven filter check boxes and
// the search box. A product is added to the order by a double click or
// Enter on the grid, or by "  &Incluir Produto": the catalogue only asks for
// it (incluirProduto); the service window adds the item.
//
// A row of the catalogue with QUANTIDADE above 0 is a product of the current
// order: the "Pedido Atual" filter and the blue colour rely on it.
class CatalogoProdutos : public QWidget
{
    Q_OBJECT
public:
    // How an add was asked for: a double click checks the desired quantity
    // and stores the order header first; Enter adds at once.
    enum class Origem { DuploClique, Enter, BotaoIncluir };
    Q_ENUM(Origem)

    CatalogoProdutos(TDMTelemarketing *dm, QWidget *parent = nullptr);
    ~CatalogoProdutos() override;

    // The customer and company of the call (for "Já Comprados" and
    // "Nunca Comprados"), and whether the order's product mix is negotiated
    // (read when it matters: the header changes it).
    void setCliente(double codigoCliente, double codigoEmpresa);
    void setNegociacaoMix(std::function<bool()> exibirQtdeNegociadaMix);
    // The order totals under the grid: the item list in use.
    void setFonteTotais(platform::data::DataSource *itens);

    platform::data::ClientDataSet *dataSet() const;
    platform::ui::GridView *grade() const { return m_grade; }
    platform::ui::EditBox *EdtPesquisa() const { return m_pesquisa; }
    QComboBox *ComboOpcaoPesquisa() const { return m_opcaoPesquisa; }
    TNumEdit *EdtQtdePretendida() const { return m_qtdePretendida; }
    platform::ui::SpeedButton *btnIncluirProduto() const { return m_incluir; }
    QCheckBox *ckbTodosProdutos() const { return m_todos; }
    // The seven filter check boxes, by name, "TODOS" first.
    const ListaComponentesFiltro &listaDeComponentesFiltro() const { return m_listaFiltro; }
    QCheckBox *filtro(const QString &nome) const;

    // Reloads the catalogue with the header's values (named parameters of
    // the statement), keeping the filter text.
    void carrega(const QList<QPair<QString, QVariant>> &parametros);
    // The in-clause list 12 holding the products of the loaded catalogue
    // (written when first needed after a load).
    void garanteListaProdutos();

    // The window part of the catalogue's after-open: the volume price bands
    // follow the first row.
    void CDS_ConsultaPrecosAfterOpen();
    // Applies the check boxes to the loaded rows.
    void filtraProdutos();
    // Shows the desired quantity for a negotiated mix, or resets the band
    // highlight and the order's mix columns.
    void ajustaFaixasPreco();
    // One criterion on one column of a grid view (none for "" and "0").
    static void filtraColunaGrade(platform::ui::GridView *grade, platform::ui::GridColumn *coluna,
                                  platform::ui::FilterOperator operador, const QString &texto);
    // False (after the Part's box) when the desired quantity is required
    // and missing: the add must stop.
    bool validaQuantidadePretendida();

    // "Cortes" band and the two cut columns.
    void setCortesVisivel(bool visivel);
    // The volume band (1..6) that a desired quantity falls in, judged on the
    // current catalogue row: past FAIXAn while the next band has a title.
    int faixaDaQuantidade(double quantidade) const;
    // Highlights the band of the desired quantity (0: none).
    void destacaFaixa(int faixa);
    int faixaDestacada() const { return m_faixaDestacada; }
    // Unchecks and checks "TODOS" again: the filters are applied anew.
    void reaplicaFiltros();

    // The handlers of the check boxes and of the delay timer.
    void ckbTodosProdutosClick(QObject *sender);
    void ckbFiltroClick();
    void TimerConsultaTimer();
    QTimer *TimerConsulta() const { return m_timer; }

Q_SIGNALS:
    void incluirProduto(CatalogoProdutos::Origem origem);
    void quantidadePretendidaAlterada();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaGrade();
    void montaFiltros(QWidget *barra);
    void pinta(int linha, const QString &campo, platform::ui::CellStyle &estilo) const;
    void EdtPesquisaChange();
    bool posicionaNaLinha(const QModelIndex &indice);
    QString produtosComprados() const;

    TDMTelemarketing *m_dm;
    double m_codigoCliente = 0;
    double m_codigoEmpresa = 0;
    std::function<bool()> m_negociacaoMix;
    platform::ui::GridView *m_grade = nullptr;
    QComboBox *m_opcaoPesquisa = nullptr;
    platform::ui::EditBox *m_pesquisa = nullptr;
    QLabel *m_lblQtdePretendida = nullptr;
    TNumEdit *m_qtdePretendida = nullptr;
    platform::ui::SpeedButton *m_incluir = nullptr;
    QList<platform::ui::DBLabel *> m_totais;
    QCheckBox *m_todos = nullptr;
    ListaComponentesFiltro m_listaFiltro;
    QTimer *m_timer = nullptr;
    int m_faixaDestacada = 0;
    bool m_listaProdutosAtual = false;
    mutable QString m_comprados; // the invoiced products, keys joined with " , "
    mutable bool m_compradosLidos = false;
    int m_bandaFaixas = -1;
    int m_bandaPedido = -1;
    int m_bandaCortes = -1;
};
