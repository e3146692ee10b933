#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QWidget;
class TDMTelemarketing;

namespace platform::data {
class Connection;
class DataSet;
} // namespace platform::data

namespace order::item {

// What the rules of an item ask of the order being taken, as the header of
// the call has it when the item is posted.
struct ContextoItem
{
    double codigoCliente = 0;
    double codigoEmpresa = 0;
    QString tipoEspecie;                   // TIPO of the order's species of charge ("CT": card)
    bool exibirQtdeNegociadaMix = false;   // the table negotiates the order's product mix
    bool condicaoDescontoAcrescer = false; // the agreement of the loaded catalogue adds on
    QWidget *parent = nullptr;             // of the messages
};

// The rules an order item passes before it is written, and its write. The
// rules, in order: the discount type from its sign, the product line, the
// product key, the product's net weight, a quantity and a unit price for a
// working row, what the item is worth and what the order is then worth, the
// customer's credit, the price rules, the invoicing product and, in a
// network order, the item's distribution row. A refusal shows its message
// and throws an abort; nothing of the item is written then.
//
// Each item is written in a transaction of its own: a refused or failed
// item leaves the order's items as they were before the attempt. The
// working list (CDS_TempItemPedido) and the order's items
// (CDS_ItemPedidoEdicao) are the data module's.
class RegrasItemPedido
{
public:
    explicit RegrasItemPedido(TDMTelemarketing &dm);

    // The header's figures, asked at every item (the header changes them).
    std::function<ContextoItem()> contexto;
    // After a price refusal that points at the unit price: the list shows it.
    std::function<void()> focaValorUnitario;

    // ---- the rules; throw an abort (after the message) when the item is refused
    void regrasItem(platform::data::DataSet &item, bool listaTemporaria);
    void CalculaMedia();
    void calculaValorTotalItem(platform::data::DataSet &item);

    // ---- the write
    // Writes the catalogue row into the working list and on to the order; a
    // failure gives the catalogue row back what the order holds of it.
    void InsereProdutos(platform::data::DataSet &catalogo);
    // Writes the current working row into the order's items.
    void P_Incluir_item_Pedido();
    // "Edit": writes every working row into the order's items.
    void InsereItemPedido();
    void atualizaSequencialItem(double sequencialProduto, double sequencialPedido);
    void removeItemPedido(double sequencialItemPedido);
    // "Insert": empties the working list.
    void limpaTempItem();

    // Posts a row whose rules have run already (or that only the window's
    // own columns changed): the list's before-post rules are not run again.
    void postaSemRegras(platform::data::DataSet &lista);
    // A post of a row the rules have already checked is under way.
    bool gravando() const { return m_gravando; }

    // Net weight of one unit of the current item's product (CalculaMedia).
    double xPeso = 0;
    int sequencial_linha = 0;
    double valor_total_pedido = 0;

private:
    void precoItem(platform::data::DataSet &item, bool listaTemporaria, const ContextoItem &contexto);
    bool campanhaSelecionada() const;
    ContextoItem contextoAtual() const;

    TDMTelemarketing &m_dm;
    bool m_gravando = false; // an item is being written
};

// ---- small helpers of the order's datasets
// The module's connection (an error when there is none).
platform::data::Connection &conexao();
// Sets a field when the dataset has it.
void atribui(platform::data::DataSet &ds, const char *campo, const QVariant &v);
// Cancels the pending edit of an open dataset.
void cancela(platform::data::DataSet *ds);

} // namespace order::item
