#pragma once

#include "framework/TCF_Global_Form7.h"
#include "order/TDMTelemarketing.h"

#include <functional>
#include <memory>
#include <optional>

class CabecalhoPedido;
class CatalogoProdutos;
class DistribuicaoRede;
class ItensPedido;
class PainelCreditoPedido;
class QTimer;
class TF_Telemarketing;
class TF_TelemarketingTelefoneEntidade;

namespace platform::data {
class ClientDataSet;
}

// The service window: one customer served in one call. It is the shell of
// the call: the tool bar, the call clock from the moment the call row was
// written, the tabs, the state of a lost connection and the end of the call
// through the end-of-call check. Its parts are the order header
// (CabecalhoPedido), the catalogue (CatalogoProdutos), the items
// (ItensPedido), the credit panel (PainelCreditoPedido) and the network
// distribution (DistribuicaoRede). It owns the data module of the call
// (TDMTelemarketing) and hands its dataset events to the parts.
//
// The workbench creates it for the call of its service context, gives it its
// state (setQueryState) and shows it modally.
class TF_TelemarketingAtendimento : public TCF_Global_Form7, public TelemarketingServiceEvents
{
    Q_OBJECT
public:
    explicit TF_TelemarketingAtendimento(TF_Telemarketing &workbench);
    ~TF_TelemarketingAtendimento() override;

    // "Insert" for a new order taken during the call (order key 0), "Edit"
    // for an existing order reopened for alteration.
    void setQueryState(const QString &vQueryState, double vSequencialPedidoEdicao);
    // (Re)opens the order and the customer datasets of the data module.
    void abreQuerys();

    // The end-of-call check: true when the call may end (and has been ended).
    // Replaceable, so that the order finalisation can take it over.
    std::function<bool(TF_TelemarketingAtendimento &)> encerraAtendimento;
    // What the end-of-call check does with a call whose order has items
    // (validation and closing of the order, FinalizacaoPedido).
    std::function<bool(TF_TelemarketingAtendimento &)> finalizaPedidoComItens;
    // The outcome of the call in the occurrence dialog, for the order of the
    // call (sequencial_pedido, 0 when none); true when the call was ended.
    bool confirmaFimAtendimento();

    // ---- a lost connection
    // The window shows that the connection was lost and holds the order's
    // work until the database is back; ending the call and leaving the
    // window stay open to the operator.
    bool conexaoPerdida() const { return m_conexaoPerdida; }
    // Opens the connection again and reads the order back as the database
    // holds it; false (the window stays in its lost state) while the
    // database is still away.
    bool recuperaConexao();
    // The key of the order of this call, and how many items the database
    // holds of it.
    double chavePedidoAtendimento() const;
    int itensGravados() const;

    // ---- the parts of the window
    CabecalhoPedido *cabecalho() const;
    CatalogoProdutos *catalogo() const;
    ItensPedido *itens() const;
    PainelCreditoPedido *painelCredito() const;
    DistribuicaoRede *distribuicao() const;
    void ativaAbaAtendimento();
    // The credit figures after an item changed.
    void atualizaCreditoCliente();

    TDMTelemarketing *DMTelemarketing() const { return m_dm; }
    TF_Telemarketing &workbench() const { return m_workbench; }

    // public state the other parts of the order read
    bool permissao_cadastro = false;
    double sequencial_pedido = 0;

    // state of the call, for the parts of the order and for tests
    double codigoEmpresa() const;
    double codigoCliente() const;
    bool atendimentoFinalizado() const { return m_atendimentoFinalizado; }
    bool permiteLiberarPrecoVenda() const { return m_permiteLiberarPrecoVenda; }
    QString textoRelogio() const;
    // The order key given with "Edit".
    double sequencialPedidoEdicao() const { return m_sequencialPedidoEdicao; }

    // ---- dataset events of the data module
    void CDS_PedidoAfterInsert(platform::data::DataSet &ds) override;
    void CDS_PedidoBeforePost(platform::data::DataSet &ds) override;
    void CDS_TempItemPedidoBeforePost(platform::data::DataSet &ds) override;
    void CDS_TempItemPedidoAfterPost(platform::data::DataSet &ds) override;
    void CDS_TempItemPedidoAfterOpen(platform::data::DataSet &ds) override;
    void CDS_TempItemPedidoAfterScroll(platform::data::DataSet &ds) override;
    void Q_TempItemPedidoBeforeOpen(platform::data::DataSet &ds) override;
    void CDS_ItemPedidoEdicaoBeforePost(platform::data::DataSet &ds) override;
    void CDS_ItemPedidoEdicaoBeforeDelete(platform::data::DataSet &ds) override;
    void CDS_ItemDistribuicaoRedeBeforePost(platform::data::DataSet &ds) override;
    void CDS_ConsultaPrecosAfterOpen(platform::data::DataSet &ds) override;

protected:
    void FormShow(QObject *Sender) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
    TF_Telemarketing &m_workbench;
    TDMTelemarketing *m_dm = nullptr;
    double m_sequencialPedidoEdicao = 0;
    // the session's company, read once for the call when the workbench's
    // list of companies is not open
    mutable std::optional<double> m_empresaDaSessao;
    bool m_atendimentoFinalizado = false;
    bool m_permiteResize = true;
    bool m_permiteLiberarPrecoVenda = false;
    bool m_conexaoPerdida = false;
    bool m_abrindo = false;          // FormShow is running
    bool m_aberturaCompleta = false; // every step of the opening went through
    bool m_recuperando = false;

    void carregaAtendimento();
    void entraConexaoPerdida();
    void conexaoReaberta();
    void mostraConexao(const QString &texto, bool perdida);
    void habilitaTrabalho(bool habilita);
    bool saiDoAtendimento();

    void FormCreate();
    void montaBarraFerramentas();
    void ajustaBarraFerramentas();
    void lePermissoes();
    void Timer1Timer();
    void B_FinalizarClick();
    void B_RegistrarClick();
    void B_CortesClick();
    void btnUltimasComprasClick();
    void Label4Click();
    void Label5Click();
    void btnSituacaoPagamentoClick();
    void PageControl1Change();
    bool FormCloseQuery();
    bool encerraAtendimentoPadrao();

    platform::data::ClientDataSet *cds(const char *nome) const;
};

// Registers the service window with the workbench: the start of a call
// ("Insert") and the alteration of an order from "Minhas Vendas" ("Edit").
void registraJanelaAtendimento();
