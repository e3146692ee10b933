#pragma once

#include "order/PedidoCartao.h"

#include <QString>

class TDMTelemarketing;
namespace platform::data {
class DataSet;
class Query;
} // namespace platform::data
class TF_TelemarketingAtendimento;

// The end of a call's order: the checks of the header, the order validated
// and closed in the database, its store orders generated, the card payment
// link created for a closed card order, the sale recorded, the cuts taken
// back into the order marked as reclaimed; or, for an order without items,
// the order discarded.
//
// Works on the service window's data module; created for one end of a call.
// Every step that refuses shows its box first. Three endings:
//  - a stop (Abort): the order cannot be closed as it stands and the call
//    goes on (the operator adjusts the order);
//  - a refusal (false): the operator may still end the call, leaving the
//    order as written, open;
//  - any other error: shown as "Falha ao finalizar o Atendimento!" with its
//    text; the call goes on.
class FinalizacaoPedido
{
public:
    explicit FinalizacaoPedido(TF_TelemarketingAtendimento &janela);

    // The end of a call whose order has items: true when the call may end
    // (in "Insert" it has been ended through the occurrence dialog).
    bool encerraComItens();
    // The end of a call without items, after the operator confirmed it:
    // true when the order may be left.
    bool encerraSemItens();

    // Validates and closes the order: true when it was closed (or saved,
    // when the workbench keeps sales open) or there was nothing to close.
    bool finalizarPedido();
    // Automatic cut: whether the stock holds `quantidade` units of the
    // product for the order (its own units counting as available).
    bool verificaSaldoEstoque(const QString &item, double sequencialPedido, double sequencialProduto,
                              double quantidade);
    void geraLinkPagamento();
    // False (after the operator was told) when the reclaimed cuts could not
    // be marked; in-list 91 is then kept.
    bool registraResgateCortes();
    // Drops the order of the call: its lists, in-list 91 and its rows.
    void descartaPedido();
    void atualizaUltimasCompras();

    // The stored order is closed and its card payment has gone to the card
    // operator (it has a card situation): it may no longer be altered or
    // closed again.
    static bool fechadoComPagamentoCartao(double sequencialPedido);

private:
    void verificaCabecalho();
    bool corteAutomatico();
    void abreSaldo(platform::data::Query &q, const QString &sql, double sequencialPedido, double sequencialProduto = 0);
    static double disponivel(const platform::data::DataSet &saldo);
    // The box of the automatic cut when `disponivel` does not hold
    // `quantidade` units.
    bool confereSaldo(const QString &item, double disponivel, double quantidade);
    void fechaPedido(double sequencialPedido);
    // The stored order as the closing rules see it (all empty without one).
    struct PedidoGravado
    {
        bool fechado = false;
        QString tipoEspecie;
        QString cartaoSituacao;
        bool permiteReabrir() const { return order::cartao::permiteReabrirPedido(tipoEspecie, cartaoSituacao); }
    };
    static PedidoGravado lePedidoGravado(double sequencialPedido);
    bool pedidoFechado(double sequencialPedido) const;
    bool recusaPedidoCartao();
    void registraOcorrenciaVenda();
    void gravaPendencias();

    TF_TelemarketingAtendimento &m_janela;
    TDMTelemarketing &m_dm;
};
