#pragma once

#include "platform/Decimal.h"

#include <QString>

class QWidget;
class TDMTelemarketing;

// The credit and blocking checks of a telemarketing order: the service
// window calls them before an item is added, when an item is posted and when
// the order is finalised. Money is compared in cents; card orders (species
// of type "CT") are exempt from every check.
namespace order::credito {

inline const QString kTipoCartao = QStringLiteral("CT");
inline const QString kMensagemBloqueado = QStringLiteral("Não é possível realizar esta operação com um Cliente Bloqueado!");
inline const QString kMensagemLimiteCredito = QStringLiteral("Pedido Ultrapassou o limite de Crédito do Cliente !");
inline const QString kMensagemLimitePedido =
    QStringLiteral("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
inline const QString kTituloAviso = QStringLiteral(".:Aviso:.");

// A branch is judged on its network's figures when it has a head office and
// is not marked to ignore the head office's limit.
bool modoRede(const QString &cgcMatriz, int ignorarLimiteCreditoMatriz);

// The customer's blocking state: its latest blocking-history row (latest
// DATA, then highest key) is a block. No history: not blocked.
bool ultimoHistoricoBloqueado(double codigoCliente);

// clienteBloqueado: false for a card order; otherwise the blocking state,
// with the error box shown when blocked.
bool clienteBloqueado(double codigoCliente, const QString &tipoEspecie, QWidget *parent = nullptr);

// The order as the checks see it.
struct PedidoCredito
{
    double codigoCliente = 0;
    double codigoEmpresa = 0;
    double sequencialPedido = 0; // 0 while a new order has no key yet
    double sequencialCategoria = 0;
    QString tipoEspecie;          // TIPO of the order's species of charge
    platform::Decimal valorPedido; // V: the whole order, this item included
};

// The figures a decision reads, straight from the data module's credit
// datasets (reopened by lerFiguras).
struct FigurasCredito
{
    platform::Decimal disponivel;   // DISPONIVEL of Q_LimiteCliente
    platform::Decimal limitePedido; // the customer's, else the head office's; 0: none
    platform::Decimal tolerancia;   // TOLERANCIA of the category, in percent
    bool bloqueioPorLimite = false; // BLOQUEIO_POR_LIMITE of the category
    bool bloqueioLimite = false;    // BLOQUEIO_LIMITE of the customer
};

enum class Recusa { Nenhuma, LimiteCredito, LimitePedido };

// The texts of a refusal (empty for Nenhuma).
QString mensagem(Recusa recusa);

// The decisions themselves, on figures already read.
// Item post: over the available credit, then over the per-order limit.
Recusa avaliaItem(const FigurasCredito &figuras, const platform::Decimal &valorPedido, const QString &tipoEspecie);
// Finalisation: only the per-order limit.
Recusa avaliaFinalizacao(const FigurasCredito &figuras, const platform::Decimal &valorPedido,
                         const QString &tipoEspecie);

// Tolerance of an order category (0 when unknown).
platform::Decimal toleranciaCategoria(TDMTelemarketing &dm, double sequencialCategoria);

// Reopens Q_Categoria_Limite, Q_LimiteCliente (with the category's
// tolerance and the order's key, so its own items are not counted among the
// open orders), CDS_Credito_Cliente and CDS_Credito_Rede, and reads them.
// Missing rows count as 0.
FigurasCredito lerFiguras(TDMTelemarketing &dm, const PedidoCredito &pedido);

// The item check (run when an item is posted): reads the figures of this
// moment and, on a refusal, shows the ".:Aviso:." box. True when accepted.
bool verificaCreditoItem(TDMTelemarketing &dm, const PedidoCredito &pedido, QWidget *parent = nullptr);

// The finalisation check: the per-order limit over the whole order, on the
// credit datasets as they are open (each opened when closed). True when
// accepted; otherwise the box has been shown and the finalisation stops.
bool verificaLimiteFinalizacao(TDMTelemarketing &dm, const PedidoCredito &pedido, QWidget *parent = nullptr);

// V of the item check: the order's other items plus the item being posted.
// "Insert": the working item list less the product being posted; "Edit":
// the stored items of the order (cancelled ones apart) less the item being
// posted, each counted once.
platform::Decimal valorPedidoComItem(const QString &queryState, double sequencialPedido, double sequencialProduto,
                                     double sequencialItemPedido, const platform::Decimal &valorItem);

// The credit figures of an order refreshed (after an item changes): reads
// IGNORAR_LIMITE_CREDITO_MATRIZ of the customer (CDS_Cliente, opened when
// closed) and reopens CDS_Financeiro and CDS_FinanceiroRede.
struct PainelCredito
{
    int ignorarLimiteCreditoMatriz = 0;
    bool modoRede = false; // the network's figures are the ones shown
};
PainelCredito atualizaCreditoCliente(TDMTelemarketing &dm, double codigoCliente, double codigoEmpresa,
                                     const QString &cgcMatriz);

} // namespace order::credito
