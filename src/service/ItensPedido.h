#pragma once

#include "order/RegrasItemPedido.h"
#include "platform/Decimal.h"
#include "service/CatalogoProdutos.h"

#include <QHash>

#include <QObject>

class QGroupBox;
class QLabel;
class TDMTelemarketing;
class TF_TelemarketingAtendimento;

namespace platform::data {
class ClientDataSet;
class DataSet;
} // namespace platform::data
namespace platform::ui {
class GridView;
class SpeedButton;
} // namespace platform::ui

// The items of the order taken in a call: how a product of the catalogue
// becomes an order item through the item dialog, the item grid over the
// working item list (ZENTA_CRM.TEMP_ITEM_PEDIDO) or the order's items
// (ZENTA_VEN.ITEM_PEDIDO) with its buttons, the removal, the "Preço Mínimo"
// column and the quantity negotiated for the order's product mix. The rules
// an item must pass before it is written and the write itself are the
// order's (order::item::RegrasItemPedido); the items call them.
//
// Owned by the service window, whose "&Produtos" tab holds the item grid.
class ItensPedido : public QObject
{
    Q_OBJECT
public:
    ItensPedido(TF_TelemarketingAtendimento &janela, CatalogoProdutos &catalogo, QWidget *abaItens,
                QGroupBox *grupoMix);
    ~ItensPedido() override;

    platform::ui::GridView *grade() const { return m_grade; }
    platform::ui::SpeedButton *b_adicionaNovoItem() const { return m_novo; }
    platform::ui::SpeedButton *b_adiciona() const { return m_editar; }
    platform::ui::SpeedButton *b_exclui() const { return m_excluir; }
    platform::ui::SpeedButton *btnCalcular() const { return m_calcular; }
    QLabel *pnlMensagemGrid() const { return m_mensagemGrid; }

    // ---- adding and changing
    // The item buttons and the catalogue: checks, the order header stored
    // when it is not yet, then incluiProduto and the catalogue's filters.
    void incluiDoCatalogo(CatalogoProdutos::Origem origem);
    void b_adicionaClick();
    void b_excluiClick();
    void btnCalcularClick();
    // The add-or-change flow for the catalogue's current row; `codigoEditavel`
    // when the product may be chosen in the dialog.
    void incluiProduto(bool codigoEditavel);
    // Every catalogue row with a quantity that the order does not hold as it
    // stands (the cuts reclaimed into the catalogue) goes into the order.
    void insereProdutosDoCatalogo();
    // The order-item row may not be deleted when it carries a cut.
    void CDS_ItemPedidoEdicaoBeforeDelete(platform::data::DataSet &item);

    // ---- the list's events and the header
    void habilitaCabecalhoPedido();
    void aposMoverLista();
    void atualizaRestanteMix();
    void edtQuantidadePrevistaExit();
    void EdtQtdePretendidaExit();
    void recalculaPrecoMinimoItens();
    // "Nº Itens" and "Preço Mínimo" shown for tables sold by volume.
    void ajustaColunasItens(double numeroTabela);
    // "Edit": the order's items copied into the catalogue rows.
    void carregaItensEdicao();
    // Binds the grid to the item list of the order's state.
    void ligaGrade();

    // ---- minimum prices
    void ItemPreenchePrecoMinimo();
    void verificaPrecoMinimo();
    bool existeValorAbaixoMinimo() const { return m_existeValorAbaixoMinimo; }
    void sincronizaItensCatalogo();
    // The item lists and the catalogue rows as the database holds the order
    // (after the connection was lost: the working list of a new order went
    // with the session and is built again from the stored items).
    void releItensGravados(double sequencialPedido);

    // The rules of an item and its write (they need no widget).
    order::item::RegrasItemPedido &regras() { return m_regras; }

private:
    // True (after the operator was told) when the order this call closed
    // has gone to the card operator, whose charge its items make, or when
    // that could not be read.
    bool recusaAlteracaoPedidoCartao();
    void montaGrade(QWidget *abaItens);
    void pintaItem(int linha, const QString &campo, platform::ui::CellStyle &estilo);
    void cancelaPendencias();
    platform::data::ClientDataSet *cds(const char *nome) const;

    TF_TelemarketingAtendimento &m_janela;
    CatalogoProdutos &m_catalogo;
    TDMTelemarketing *m_dm;
    QGroupBox *m_grupoMix;
    platform::ui::GridView *m_grade = nullptr;
    platform::ui::SpeedButton *m_novo = nullptr;
    platform::ui::SpeedButton *m_editar = nullptr;
    platform::ui::SpeedButton *m_excluir = nullptr;
    platform::ui::SpeedButton *m_calcular = nullptr;
    QLabel *m_mensagemGrid = nullptr;
    bool m_existeValorAbaixoMinimo = false;
    order::item::RegrasItemPedido m_regras;
    // the price function's minimum by the arguments asked (the "Preço
    // Mínimo" column of every row is refreshed after each item)
    QHash<QString, platform::Decimal> m_precoMinimo;
};
