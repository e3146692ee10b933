#pragma once

#include <QString>

// Card orders: once the card operator has been sent the pre-authorisation
// request (the order has a card situation), the order may no longer be
// reopened, altered or closed again. Orders paid otherwise, and card orders
// whose payment link was never created, may.
namespace order::cartao {

inline const QString kTipoCartao = QStringLiteral("CT");

inline const QString kMensagemReaberturaCartao = QStringLiteral(
    "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de "
    "Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!");

// tipoEspecie: TIPO of the order's species of charge; cartaoSituacao: the
// order's CARTAO_SITUACAO.
inline bool permiteReabrirPedido(const QString &tipoEspecie, const QString &cartaoSituacao)
{
    return tipoEspecie != kTipoCartao || cartaoSituacao.trimmed().isEmpty();
}

} // namespace order::cartao
