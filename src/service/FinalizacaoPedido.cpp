#include "service/FinalizacaoPedido.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "order/CreditoPedido.h"
#include "order/PedidoCartao.h"
#include "order/TDMTelemarketing.h"
#include "payment/LinkPagamentoPedido.h"
#include "platform/Decimal.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Dialogs.h"
#include "service/DistribuicaoRede.h"
#include "service/FinalizacaoPedidoStatements.h"
#include "service/ItensPedido.h"
#include "service/CabecalhoPedido.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "service/TF_TelemarketingFinalizar.h"
#include "workbench/TF_Telemarketing.h"

#include <QHash>

#include <cfenv>
#include <cmath>

using namespace platform::data;
using platform::ui::MessageIcon;
namespace sql = service::sql::finalizacao;

namespace {

const QString kInsert = QStringLiteral("Insert");
const QString kEdit = QStringLiteral("Edit");
// A value of V_ERRO that is not an error text: fechaPedido returns quietly on it and leaves the
// order open.
const QString kSetarIncompleto = QStringLiteral("SETAR_INCOMPLETO");
// Shown when the items total less than QUANTIDADE_PREVISTA: with 100 expected, 90 stops the
// closing and 100 passes.
const QString kMensagemMix = QStringLiteral(
    "Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade Prevista para "
    "realizar o Fechamento do Pedido!");
// Given to LimpaClausulaIn both after the cuts are recorded and when an order is discarded, so the
// two paths must keep using the same key.
constexpr int kChaveCortesResgatados = 91;

// Does nothing for a null, closed or merely browsed dataset, so gravaPendencias can run at any
// point of the closing.
void posta(DataSet *ds)
{
    if (ds && ds->active() && ds->isEditing())
        ds->post();
}

// Whole units, a half going to the even neighbour.
double inteiro(double v)
{
    // nearbyint follows the current rounding mode, so the mode is set for this one call and then
    // put back for the rest of the thread. 2.5 gives 2 and 3.5 gives 4.
    const int modo = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(modo);
    return r;
}

// The bind list for statements that need only the order's key. Where another bind goes with it,
// callers take its single element with first().
Binds chave(double sequencialPedido)
{
    return {Bind{QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido}};
}

// A warning that stops the finalisation: the order cannot be closed as it
// stands.
[[noreturn]] void para(const QString &mensagem, QWidget *janela)
{
    platform::ui::showMessage({.text = mensagem,
                               .title = order::credito::kTituloAviso,
                               .icon = MessageIcon::Warning,
                               .buttons = QMessageBox::Ok,
                               .stayOnTop = true},
                              janela);
    // encerraComItens catches Abort without a message of its own, so the box has to be shown
    // before this throw.
    throw Abort();
}

} // namespace

// The data module is dereferenced here, so the window must already have one when this object is
// built.
FinalizacaoPedido::FinalizacaoPedido(TF_TelemarketingAtendimento &janela)
    : m_janela(janela), m_dm(*janela.DMTelemarketing())
{
}

// ---------------------------------------------------------------------------
// the end of the call

void FinalizacaoPedido::verificaCabecalho()
{
    // Each refusal below is thrown as a DatabaseError, whose text encerraComItens shows. When all
    // checks pass, the header is left in edit state.
    ClientDataSet *pedido = m_dm.dataSet(QStringLiteral("CDS_Pedido"));
    posta(pedido);
    pedido->ensureEditing();

    Query *parametros = m_dm.query(QStringLiteral("Q_ParametrosVendas"));
    // finalizarPedido and abreSaldo read this query without opening it, so they rely on it having
    // been opened by now.
    if (!parametros->active())
        TDMTelemarketing::reabre(*parametros, {{QStringLiteral("CODIGO_EMPRESA"), m_janela.codigoEmpresa()}});
    // An empty date becomes an invalid QDate. The checks below test isValid() first, so a missing
    // date never enters a comparison.
    const Field &entregaCampo = pedido->fieldByName(QStringLiteral("DATA_ENTREGA"));
    const QDate entrega = entregaCampo.isNull() ? QDate() : entregaCampo.asDate();
    const QDate emissao = pedido->fieldByName(QStringLiteral("DATA_EMISSAO")).asDate();

    // This is the one case in which an empty delivery date is refused.
    if (parametros->currentFloat("LAYOUT_EXPORTACAO_DADOS") == 3 && !entrega.isValid())
        throw DatabaseError(QStringLiteral("É necessário informar a data de entrega!"));
    // Delivery on the day of issue is accepted; only an earlier day is refused.
    if (entrega.isValid() && emissao.isValid() && entrega < emissao)
        throw DatabaseError(QStringLiteral("Atenção a Data de Entrega não pode ser Menor que a Data de Emissão!"));
    // the "Remessa por Conta e Ordem" tab belongs to the categories that
    // issue a consignment note
    ClientDataSet *categoria = m_dm.dataSet(QStringLiteral("CDS_Categoria"));
    // A category dataset that is not open counts as no consignment note, and the customer is then
    // not demanded.
    const bool remessa = categoria->active() && categoria->currentFloat("GERAR_NOTA_REMESSA") == 1;
    if (remessa && pedido->currentFloat("CODIGO_CLIENTE_REMESSA") <= 0)
        throw DatabaseError(QStringLiteral("Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. "
                                           "Por favor verifique."));
    // An empty delivery date is no date past the limit: the order is
    // delivered when the ERP schedules it.
    const int dias = static_cast<int>(parametros->currentFloat("DIAS_MAXIMO_ENTREGA"));
    // The last permitted day is included: with a limit of 30 and issue on 1 March, 31 March passes
    // and 1 April is refused.
    if (entrega.isValid() && emissao.isValid() && entrega > emissao.addDays(dias))
        throw DatabaseError(QStringLiteral("Data de Entrega ultrapassou o limite permitido de ") + QString::number(dias)
                            + QStringLiteral(" dias ! Verificar o Parametro \"Dias Máximo Entrega\" no cadastro de "
                                             "Parametro Comercial!"));
}

bool FinalizacaoPedido::encerraComItens()
{
    const bool insercao = m_dm.Query_State() == kInsert;
    try {
        bool fechado = false;
        try {
            const double chavePedido = m_dm.dataSet(QStringLiteral("CDS_Pedido"))->currentFloat("SEQUENCIAL_PEDIDO");
            if (insercao && fechadoComPagamentoCartao(chavePedido)) {
                // Closed by this call and already sent to the card operator
                // (the outcome was left for later): the call ends on the
                // order as stored. Opening it again to close it anew would
                // leave it open with a payable link when the ERP refuses it.
                fechado = true;
                m_janela.sequencial_pedido = chavePedido;
            } else if (!recusaPedidoCartao()) {
                verificaCabecalho();
                fechado = finalizarPedido();
            }
        } catch (const Abort &) {
            // a stop: its box said why; the call goes on
            return false;
        }
        if (!fechado) {
            const auto resposta = platform::ui::showMessage(
                {.text = QStringLiteral("Atenção! Ocorreram erros na digitação do pedido. Deseja encerrar o atendimento "
                                        "mesmo assim?"),
                 .title = QStringLiteral("Confirmação"),
                 .icon = MessageIcon::Question,
                 .buttons = QMessageBox::Yes | QMessageBox::No,
                 .defaultButton = QMessageBox::No},
                &m_janela);
            if (resposta != QMessageBox::Yes)
                return false;
            // the order stays as written, open: the outcome is the call's only
            m_janela.sequencial_pedido = 0;
        }
        if (!insercao)
            return true;
        return m_janela.confirmaFimAtendimento();
    } catch (const Abort &) {
        return false;
    } catch (const std::exception &e) {
        platform::ui::showError(QStringLiteral("Falha ao finalizar o Atendimento!\r\n") + QString::fromUtf8(e.what()),
                                &m_janela);
        return false;
    }
}

bool FinalizacaoPedido::encerraSemItens()
{
    if (m_dm.Query_State() == kEdit) {
        // An order already stored is never deleted from here: undoing it is
        // a cancellation, with its reason and its payment settled.
        platform::ui::showMessage(
            {.text = QStringLiteral("Atenção! O pedido ficou sem itens e não será excluído. Para desfazê-lo, cancele o "
                                    "pedido em \"Minhas Vendas\"."),
             .title = order::credito::kTituloAviso,
             .icon = MessageIcon::Warning},
            &m_janela);
        return true;
    }
    // For a new order, descartaPedido also deletes the rows already stored. The zero then tells
    // the window that the call ended without an order.
    descartaPedido();
    m_janela.sequencial_pedido = 0;
    return true;
}

// ---------------------------------------------------------------------------
// closing the order

bool FinalizacaoPedido::corteAutomatico()
{
    // True when the stock covers every line of the list, or when the list is closed or empty. The
    // first short line ends the check, after confereSaldo has shown its message.
    ClientDataSet *pedido = m_dm.dataSet(QStringLiteral("CDS_Pedido"));
    ClientDataSet *temp = m_dm.dataSet(QStringLiteral("CDS_TempItemPedido"));
    // The temporary list wins when it has rows; otherwise the lines come from the list used for
    // editing.
    ClientDataSet *lista = temp->active() && !temp->isEmpty() ? temp : m_dm.dataSet(QStringLiteral("CDS_ItemPedidoEdicao"));
    const double chavePedido = pedido->currentFloat("SEQUENCIAL_PEDIDO");
    // the stock of every product of the order read at once; a product of the
    // list not yet in the order is read on its own
    QHash<qint64, double> saldos;
    Query q;
    abreSaldo(q, sql::SaldoDisponivelPedido, chavePedido);
    for (q.first(); !q.eof(); q.next())
        saldos.insert(qRound64(q.currentFloat("SEQUENCIAL_PRODUTO")), disponivel(q));
    for (int linha = 0; lista->active() && linha < lista->recordCount(); ++linha) {
        // Reads by row number and field index, so the loop does not need to move the list's
        // current row.
        auto valor = [&](const char *campo) { return lista->value(linha, lista->fieldByName(QLatin1String(campo)).index()); };
        const QString item = valor("CODIGO_PRODUTO").toString() + QLatin1Char('-') + valor("DESCRICAO").toString();
        const double produto = valor("SEQUENCIAL_PRODUTO").toDouble();
        const double quantidade = valor("QTDE_UN").toDouble();
        const auto saldo = saldos.constFind(qRound64(produto));
        if (saldo != saldos.cend() ? confereSaldo(item, *saldo, quantidade)
                                   : verificaSaldoEstoque(item, chavePedido, produto, quantidade))
            continue;
        // A distributed order stops with Abort instead of false, so the operator goes back to the
        // order and is not asked whether to end the call anyway.
        if (pedido->currentFloat("DISTRIBUICAO_REDE") == 1)
            para(QStringLiteral("Pedido não possui saldo, para seguir desmarque a opção \"Distribuição de Rede\"! "), &m_janela);
        return false;
    }
    return true;
}

// finalizarPedido calls this twice: before the checks, and again once the final FECHADO has been
// copied into the header.
void FinalizacaoPedido::gravaPendencias()
{
    // Everything typed reaches the database before any figure of the order
    // is read (the amount charged included).
    posta(m_dm.dataSet(QStringLiteral("CDS_TempItemPedido")));
    posta(m_dm.dataSet(QStringLiteral("CDS_ItemPedidoEdicao")));
    posta(m_dm.dataSet(QStringLiteral("CDS_Pedido")));
}

bool FinalizacaoPedido::finalizarPedido()
{
    ClientDataSet *pedido = m_dm.dataSet(QStringLiteral("CDS_Pedido"));
    ClientDataSet *itens = m_dm.CDS_Item();
    const bool edicao = m_dm.Query_State() == kEdit;

    // 1.
    if (!itens->active() || itens->isEmpty()) {
        if (!edicao)
            descartaPedido();
        return true;
    }
    // 2.
    if (recusaPedidoCartao())
        return false;
    // 3. – 4.
    gravaPendencias();
    const double totalQuantidade = itens->currentFloat("TOTAL_QUANTIDADE_ITEM");
    const double chavePedido = pedido->currentFloat("SEQUENCIAL_PEDIDO");
    pedido->ensureEditing();
    pedido->fieldByName(QStringLiteral("FECHADO")).setAsFloat(0);
    pedido->post();
    DBXConnection().execute(sql::GravaFechado, {Bind{QStringLiteral("FECHADO"), 0}, chave(chavePedido).first()});
    m_janela.sequencial_pedido = chavePedido;
    pedido->edit();

    // 5a. automatic cut
    Query *parametros = m_dm.query(QStringLiteral("Q_ParametrosVendas"));
    if ((m_janela.cabecalho()->vQtdeNegociadaPorItem || m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto)
        && parametros->currentFloat("CORTE_AUTOMATICO_PEDIDO") > 0 && !corteAutomatico())
        return false;
    // 5b. mix
    if (m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto && totalQuantidade < pedido->currentFloat("QUANTIDADE_PREVISTA"))
        para(kMensagemMix, &m_janela);
    // 5c. the per-order limit
    order::credito::PedidoCredito credito;
    credito.codigoCliente = m_janela.codigoCliente();
    credito.codigoEmpresa = m_janela.codigoEmpresa();
    credito.sequencialPedido = chavePedido;
    credito.sequencialCategoria = pedido->currentFloat("SEQUENCIAL_CATEGORIA_PEDIDO");
    credito.tipoEspecie = m_janela.cabecalho()->tipoEspecieCobranca();
    credito.valorPedido = platform::Decimal::fromVariant(itens->fieldByName(QStringLiteral("VALOR_TOTAL_PEDIDO")).value());
    // refused: after its box, the end of the call fails with its text
    if (!order::credito::verificaLimiteFinalizacao(m_dm, credito, &m_janela))
        throw DatabaseError(order::credito::kMensagemLimitePedido);

    // 6.
    TDMTelemarketing::reabre(*m_dm.query(QStringLiteral("Q_ItemPedido")), {{QStringLiteral("p_sequencial_pedido"), chavePedido}});
    // the order is never discarded here: the operator sees items in it (an
    // order without any was discarded above), which stay for the call to go
    // on or to end with the order as written
    if (m_dm.query(QStringLiteral("Q_ItemPedido"))->isEmpty())
        return false;
    // 7.
    Field &prevista = pedido->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA"));
    if (m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto)
        prevista.setAsFloat(totalQuantidade);
    else
        prevista.clear();
    pedido->post();

    // 9. validation and closing, committed before anything else
    if (m_janela.workbench().permiteFinalizarVendaSemFecharPedido() == 0)
        fechaPedido(chavePedido);
    // 10. an altered order with an item below its minimum price stays open
    if (edicao) {
        m_janela.itens()->verificaPrecoMinimo();
        if (m_janela.itens()->existeValorAbaixoMinimo())
            DBXConnection().execute(sql::GravaFechado, {Bind{QStringLiteral("FECHADO"), 0}, chave(chavePedido).first()});
    }
    const bool fechado = pedidoFechado(chavePedido);
    pedido->edit();
    pedido->fieldByName(QStringLiteral("FECHADO")).setAsFloat(fechado ? 1 : 0);
    // 11.
    gravaPendencias();
    // 12.
    if (edicao && fechado && pedido->currentFloat("DISTRIBUICAO_REDE") == 1) {
        Transaction t(DBXConnection());
        DistribuicaoRede::geraPedidosDistribuicao(chavePedido);
        t.commit();
    }
    // 8. the card payment link, for a closed order only. The order stays
    // closed when the payment service fails: it waits for its link, which
    // can be created later, and the call goes on to its end.
    if (fechado) {
        try {
            geraLinkPagamento();
        } catch (const DatabaseError &e) {
            if (DBXConnection().isLost())
                throw;
            platform::ui::showMessage(
                {.text = QStringLiteral("Atenção! O pedido foi fechado, mas o link de pagamento não foi gerado:\r\n")
                         + e.message()
                         + QStringLiteral("\r\nO pedido fica aguardando o link de pagamento, que pode ser gerado depois."),
                 .title = order::credito::kTituloAviso,
                 .icon = MessageIcon::Warning,
                 .stayOnTop = true},
                &m_janela);
        }
    }
    // 5e. the sale, once the order is closed
    registraOcorrenciaVenda();
    // 14.
    atualizaUltimasCompras();
    registraResgateCortes();
    return true;
}

void FinalizacaoPedido::fechaPedido(double sequencialPedido)
{
    Connection &c = DBXConnection();
    // Validation, closing and store orders share one transaction. Leaving before the commit, by
    // return or by exception, rolls everything back and the order stays open.
    Transaction t(c);
    Query valida;
    valida.setSql(sql::ValidarPedido);
    valida.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    valida.open();
    const QString erro = valida.fieldByName(QStringLiteral("V_ERRO")).asString();
    // complete, but kept open by the ERP (minimum order, registry): not closed
    if (erro == kSetarIncompleto)
        return;
    // Any other text is the refusal itself. ORA-20001 lies in the range Oracle reserves for errors
    // raised by applications, so the message reads like one coming from the database.
    if (!erro.isEmpty())
        throw DatabaseError(QStringLiteral("ORA-20001: ") + erro);
    c.execute(sql::FechaPedido, chave(sequencialPedido));
    // If the distribution is refused, this throws before the commit and the closing above is
    // undone with it.
    DistribuicaoRede::geraPedidosDistribuicao(sequencialPedido);
    t.commit();
}

// "Edit": one rule with the reopening of "Minhas Vendas", on the order as it
// is stored (before the header of this window is written over it).
bool FinalizacaoPedido::recusaPedidoCartao()
{
    if (m_dm.Query_State() != kEdit)
        return false;
    if (lePedidoGravado(m_dm.sequencialPedidoAtendimento()).permiteReabrir())
        return false;
    platform::ui::showMessage({.text = order::cartao::kMensagemReaberturaCartao,
                               .title = order::credito::kTituloAviso,
                               .icon = MessageIcon::Warning,
                               .stayOnTop = true},
                              &m_janela);
    return true;
}

FinalizacaoPedido::PedidoGravado FinalizacaoPedido::lePedidoGravado(double sequencialPedido)
{
    Query q;
    q.setSql(sql::PedidoFechado);
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    q.open();
    if (q.isEmpty())
        return {};
    return {q.fieldByName(QStringLiteral("FECHADO")).asInteger() == 1, q.currentText("TIPO_ESPECIE"),
            q.currentText("CARTAO_SITUACAO")};
}

bool FinalizacaoPedido::fechadoComPagamentoCartao(double sequencialPedido)
{
    if (sequencialPedido <= 0)
        return false;
    const PedidoGravado pedido = lePedidoGravado(sequencialPedido);
    return pedido.fechado && !pedido.permiteReabrir();
}

bool FinalizacaoPedido::pedidoFechado(double sequencialPedido) const
{
    return lePedidoGravado(sequencialPedido).fechado;
}

void FinalizacaoPedido::registraOcorrenciaVenda()
{
    if (m_janela.sequencial_pedido <= 0 || m_janela.workbench().id_atendimento_callcenter <= 0)
        return;
    Query *parametro = m_dm.query(QStringLiteral("Q_ParametroCallcenter"));
    TDMTelemarketing::reabre(*parametro, {{QStringLiteral("CODIGO_EMPRESA"), m_janela.codigoEmpresa()}});
    const double tipo = parametro->currentFloat("ID_TIPO_OCORRENCIA_VENDA");
    if (tipo > 0) {
        Query registrada;
        registrada.setSql(sql::VendaRegistrada);
        registrada.paramByName(QStringLiteral("ID_ATENDIMENTO_CALLCENTER")).setAsFloat(m_janela.workbench().id_atendimento_callcenter);
        registrada.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(m_janela.sequencial_pedido);
        registrada.paramByName(QStringLiteral("ID_TIPO_OCORRENCIA")).setAsFloat(tipo);
        registrada.open();
        if (registrada.fieldByName(QStringLiteral("N")).asInteger() > 0)
            return;
    }
    TF_TelemarketingFinalizar *ocorrencia = m_janela.workbench().F_TelemarketingFinalizar();
    if (tipo <= 0 || !ocorrencia || !ocorrencia->registraOcorrenciaVenda(tipo, m_janela.sequencial_pedido)) {
        platform::ui::showMessage({.text = QStringLiteral("É necessário parametrizar o Tipo de Ocorrência Venda no Cadastro "
                                                          "de Parametros! "),
                                   .title = order::credito::kTituloAviso,
                                   .icon = MessageIcon::Warning,
                                   .stayOnTop = true},
                                  &m_janela);
    }
}

// ---------------------------------------------------------------------------
// stock, payment link, cuts

// The stock statement for the workbench company and the default storehouse.
void FinalizacaoPedido::abreSaldo(Query &q, const QString &sql, double sequencialPedido, double sequencialProduto)
{
    Query *parametros = m_dm.query(QStringLiteral("Q_ParametrosVendas"));
    q.setSql(sql);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(m_janela.codigoEmpresa());
    q.paramByName(QStringLiteral("ALMOXARIFADO")).setAsFloat(parametros->currentFloat("ALMOXARIFADO_PADRAO"));
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    // The statement for the whole order has no product parameter, so findParam decides whether the
    // product is bound. This lets both stock statements share the method.
    if (Param *produto = q.findParam(QStringLiteral("SEQUENCIAL_PRODUTO")))
        produto->setAsFloat(sequencialProduto);
    q.open();
}

// Units available for the order: the stock plus the order's own units.
double FinalizacaoPedido::disponivel(const DataSet &saldo)
{
    // The order's own units are added so that it does not compete with itself: with 10 available
    // and 5 already in the order, a line may go up to 15. DISPONIVEL is rounded later, in
    // confereSaldo.
    return saldo.currentFloat("DISPONIVEL") + inteiro(saldo.currentFloat("NO_PEDIDO"));
}

bool FinalizacaoPedido::verificaSaldoEstoque(const QString &item, double sequencialPedido, double sequencialProduto,
                                             double quantidade)
{
    // Checks a single product with its own query; corteAutomatico falls back on it for products
    // absent from the order-wide result.
    Query q;
    abreSaldo(q, sql::SaldoDisponivel, sequencialPedido, sequencialProduto);
    return confereSaldo(item, disponivel(q), quantidade);
}

bool FinalizacaoPedido::confereSaldo(const QString &item, double disponivel, double quantidade)
{
    // Both sides are rounded before comparing: 9.6 available covers 10 units, but 9.4 counts as 9
    // and does not. The message shows the available figure unrounded.
    if (inteiro(disponivel) >= inteiro(quantidade))
        return true;
    platform::ui::showMessage(
        {.text = QStringLiteral("Operação não permitida! Foram informadas ") + QString::number(inteiro(quantidade))
                 + QStringLiteral(" unidades para o produto (") + item
                 + QStringLiteral(") e a digitação de pedidos está configurado para Corte Automático de Pedido e o Produto (")
                 + item + QStringLiteral(") possui ") + QString::number(disponivel) + QStringLiteral(" no estoque.)"),
         .title = QStringLiteral(".:Erro:."),
         .icon = MessageIcon::Warning,
         .stayOnTop = true},
        &m_janela);
    return false;
}

void FinalizacaoPedido::geraLinkPagamento()
{
    // the same creation as the operator's "Gerar Link" of a closed card order
    payment::geraLinkPagamento(m_janela.sequencial_pedido);
}

bool FinalizacaoPedido::registraResgateCortes()
{
    Connection &c = DBXConnection();
    try {
        // switched off inside the same transaction: when any step fails the
        // rollback takes the switch back with the marks, and a commit never
        // leaves the connection in replication mode
        Transaction t(c);
        c.execute(sql::HabilitaReplicacao);
        c.execute(sql::ResgataCortes);
        c.execute(sql::DesabilitaReplicacao);
        t.commit();
    } catch (const std::exception &e) {
        try {
            // The transaction has already been rolled back here. The switch-off is repeated as a
            // precaution, and its own failure is swallowed so that the original error is the one
            // shown.
            c.execute(sql::DesabilitaReplicacao);
        } catch (...) {
        }
        platform::ui::showMessage(
            {.text = QStringLiteral("Atenção! Não foi possível registrar o resgate dos cortes recuperados neste pedido:\r\n")
                     + QString::fromUtf8(e.what()),
             .title = order::credito::kTituloAviso,
             .icon = MessageIcon::Warning,
             .stayOnTop = true},
            &m_janela);
        // A failure only warns: finalizarPedido ignores this result and the order keeps its state.
        return false;
    }
    // Cleared only after the commit; a failed attempt returns before this line and leaves the
    // entry as it was.
    LimpaClausulaIn(kChaveCortesResgatados);
    return true;
}

void FinalizacaoPedido::descartaPedido()
{
    for (const char *nome : {"CDS_TempItemPedido", "CDS_ItemPedidoEdicao"}) {
        ClientDataSet *lista = m_dm.dataSet(QLatin1String(nome));
        if (lista->active() && lista->isEditing())
            lista->cancel();
    }
    ClientDataSet *pedido = m_dm.dataSet(QStringLiteral("CDS_Pedido"));
    double chavePedido = m_dm.sequencialPedidoAtendimento();
    if (chavePedido <= 0)
        chavePedido = pedido->currentFloat("SEQUENCIAL_PEDIDO");
    if (pedido->isEditing())
        pedido->cancel();
    pedido->cancelUpdates();

    m_janela.itens()->regras().limpaTempItem();
    atualizaUltimasCompras();
    LimpaClausulaIn(kChaveCortesResgatados);
    if (m_dm.Query_State() != kInsert || chavePedido <= 0)
        return;
    Connection &c = DBXConnection();
    Transaction t(c);
    c.execute(sql::ExcluiItensPedido, chave(chavePedido));
    c.execute(sql::ExcluiPedido, chave(chavePedido));
    t.commit();
}

void FinalizacaoPedido::atualizaUltimasCompras()
{
    ClientDataSet *ultimas = m_dm.dataSet(QStringLiteral("CDS_UltimasCompras"));
    // Closing and reopening makes the list read its rows again. A list that was not open is left
    // closed.
    if (ultimas->active()) {
        ultimas->close();
        ultimas->open();
    }
}
