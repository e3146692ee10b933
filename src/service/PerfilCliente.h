#pragma once

#include "order/CreditoPedido.h"

#include <QVariantList>
#include <QWidget>

class TDMTelemarketing;
class QCheckBox;
class QGroupBox;
class QLabel;

namespace platform::charts {
class BarChart;
}
namespace platform::data {
class DataSource;
}
namespace platform::ui {
class DBLabel;
class EditBox;
class GridView;
class PageControl;
class Panel;
class SpeedButton;
} // namespace platform::ui

// The customer's profile as the operator reads it before selling: credit
// standing and limits, receivable titles and cheques, registration data,
// blocking history and occurrences (upper pages), the latest purchases and
// the three graphs of the last twelve months (lower pages). Shown by the
// profile window and by the "Perfil" tab of the service window, over the
// datasets of the data module given.
class PerfilCliente : public QWidget
{
    Q_OBJECT
public:
    // `janelaPerfil`: the stand-alone window's variant (order cancellation,
    // description filter, row colours, repaint while a graph loads).
    PerfilCliente(TDMTelemarketing *dm, bool janelaPerfil, QWidget *parent = nullptr);
    ~PerfilCliente() override;

    TDMTelemarketing *dm() const { return m_dm; }

    // The customers of a network (Q_MatrizFilial): those sharing the tax
    // number or the head office's.
    static QVariantList clientesRede(TDMTelemarketing &dm, const QString &cnpj, const QString &cnpjMatriz);

    // Credit data of the customer (in-list 1) and the customers whose
    // invoices feed the graphs (in-list 19: the network given, or the
    // customer alone when it is empty).
    void carregaDadosCredito(double codigoCliente, const QVariantList &rede);
    // Last purchases: `quantidade` latest orders (0: all), or only `pedido`.
    void abreUltimasCompras(double codigoCliente, int quantidade, double pedido);
    // Titles and cheques of the customer in the company, as the filter
    // boxes ask.
    void abreTitulos(double codigoCliente, double codigoEmpresa);
    // The limit panel shows the network's figures or the customer's.
    void configuraLimite(bool rede);
    // Blocking history, occurrences and registration data.
    void abreCadastro(double codigoCliente, double codigoEmpresa);

    // The service window's load of its "Perfil" tab (carregaDadosPerfil):
    // the last purchases (the 10 latest orders, or only the order under
    // edit, positioned on its first row), the limit figures, the credit
    // analysis logo, the titles, the limit panel in network mode (a head
    // office and the customer not ignoring it), the credit data with the
    // network's customers for the graphs, blocking history, occurrences,
    // returns and registration data. Returns the panel mode, which the
    // window applies to its own credit panels.
    order::credito::PainelCredito carregaPerfilAtendimento(double codigoCliente, double codigoEmpresa, const QString &cgc,
                                                           const QString &cgcMatriz, double sequencialPedidoEdicao);

    // "Listar Todas as Compras": every order of the customer.
    void b_ultimasComprasClick();
    // Fills the graph of the active graph page, when the graphs page shows.
    void exibeGraficos();
    // Available credit in red when the balance is negative, else navy.
    void corDisponivel(double saldo);
    // The CPF/CNPJ of the registration page with the company's mask.
    void aplicaMascaraCpfCnpj();
    // The description filter of the last purchases ("0" or empty: none).
    void edtDescricaoChange(const QString &texto);

    // ---- parts the windows and tests reach
    platform::ui::PageControl *PageControl1() const { return m_paginas; }
    platform::ui::PageControl *PageControlDetalhePerfil() const { return m_detalhe; }
    platform::ui::PageControl *PageControlGraficos() const { return m_graficos; }
    platform::ui::Panel *pnlDescricaoLimite() const { return m_pnlLimite; }
    platform::ui::DBLabel *DBTxtLimiteCreditoDisponivelCompra() const { return m_disponivel; }
    QCheckBox *cb_Liquidados() const { return m_liquidados; }
    QCheckBox *cb_EmAberto() const { return m_emAberto; }
    QGroupBox *grbUltimasCompras() const { return m_grbUltimas; }
    platform::ui::EditBox *edtDescricao() const { return m_descricao; }
    platform::ui::SpeedButton *b_ultimasCompras() const { return m_bUltimas; }
    platform::ui::SpeedButton *btnCancelarPedidos() const { return m_bCancelar; }
    platform::ui::GridView *cxdbUltimasCompras() const { return m_ultimas; }
    platform::ui::GridView *gridTitulos() const { return m_titulos; }
    platform::ui::GridView *gridBloqueio() const { return m_bloqueio; }
    platform::ui::GridView *gridOcorrencias() const { return m_ocorrencias; }
    platform::charts::BarChart *ChartFaturamento() const { return m_chartFaturamento; }
    platform::charts::BarChart *ChartFaturamentoKG() const { return m_chartKg; }
    platform::charts::BarChart *ChartProdutos() const { return m_chartProdutos; }
    platform::ui::Panel *pnlGraficoFaturamento() const { return m_pnlFaturamento; }
    platform::ui::Panel *pnlGraficoProdutosMes() const { return m_pnlKg; }
    platform::ui::Panel *pnlGraficoProdutosMaisVendidos() const { return m_pnlProdutos; }
    QLabel *lblCpfCnpj() const { return m_cpfCnpj; }

Q_SIGNALS:
    // "Cancelar Pedidos" pressed (the window asks and cancels).
    void cancelarPedido();

private:
    void montaCreditos(QWidget *pagina);
    void montaTitulos(QWidget *pagina);
    void montaCadastro(QWidget *pagina);
    void montaUltimasCompras(QWidget *pagina);
    void montaGraficos(QWidget *pagina);
    void cb_LiquidadosClick(QCheckBox *caixa);
    void graficoMensal(platform::charts::BarChart *chart, platform::ui::Panel *painel, const QString &consulta);
    void graficoProdutos();
    void repinta();

    TDMTelemarketing *m_dm;
    bool m_janelaPerfil;
    double m_clienteTitulos = 0;
    double m_empresaTitulos = 0;

    platform::ui::PageControl *m_paginas = nullptr;
    platform::ui::PageControl *m_detalhe = nullptr;
    platform::ui::PageControl *m_graficos = nullptr;
    platform::ui::Panel *m_pnlLimite = nullptr;
    QList<platform::ui::DBLabel *> m_limites;
    platform::ui::DBLabel *m_disponivel = nullptr;
    QCheckBox *m_liquidados = nullptr;
    QCheckBox *m_emAberto = nullptr;
    QGroupBox *m_grbUltimas = nullptr;
    platform::ui::EditBox *m_descricao = nullptr;
    platform::ui::SpeedButton *m_bUltimas = nullptr;
    platform::ui::SpeedButton *m_bCancelar = nullptr;
    platform::ui::GridView *m_ultimas = nullptr;
    platform::ui::GridView *m_titulos = nullptr;
    platform::ui::GridView *m_bloqueio = nullptr;
    platform::ui::GridView *m_ocorrencias = nullptr;
    platform::charts::BarChart *m_chartFaturamento = nullptr;
    platform::charts::BarChart *m_chartKg = nullptr;
    platform::charts::BarChart *m_chartProdutos = nullptr;
    platform::ui::Panel *m_pnlFaturamento = nullptr;
    platform::ui::Panel *m_pnlKg = nullptr;
    platform::ui::Panel *m_pnlProdutos = nullptr;
    QLabel *m_cpfCnpj = nullptr;
};
