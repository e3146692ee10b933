/*
 * Runs the order header of the service window: it connects the selectors to the data module's
 * lists, prepares the order row and applies the rules for posting it. inicializaPedido loads
 * agents, table, condition, category and catalogue before it opens or appends the row, whose
 * defaults are copied from the selectors. Later choices go into the row while it is being edited.
 * The table, condition and campaign handlers reload the catalogue only when the key differs from
 * the one it was loaded for. Many methods read the current row of a shared dataset, so a list has
 * to be positioned before the method that depends on it runs.
 */
#include "service/CabecalhoPedido.h"
#include "ui_TF_TelemarketingAtendimento.h"

#include "connection/U_ZENTA7.h"
#include "framework/TztPesquisa.h"
#include "order/TDMTelemarketing.h"
#include "payment/LinkPagamentoPedido.h"
#include "payment/PainelLinkPagamento.h"
#include "platform/Variants.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "service/CabecalhoPedidoStatements.h"
#include "service/CatalogoProdutos.h"
#include "service/ItensPedido.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "workbench/TF_Telemarketing.h"

#include <QRegularExpressionValidator>

using namespace platform::data;
using platform::ui::LookupComboBox;
using platform::ui::MessageIcon;
using platform::ui::runGuarded;

namespace {

// The two values compared with Query_State(). Some methods test for "not Insert" and others for
// "Edit", so a further state would take the reopening path of inicializaPedido while
// posicionaUltimaCompraEdicao did nothing.
const QString kInsert = QStringLiteral("Insert");
const QString kEdit = QStringLiteral("Edit");

// The warning box of the header's refusals (title ".:Aviso:.", on top).
void aviso(QWidget *parent, const QString &texto)
{
    platform::ui::showMessage({.text = texto, .title = QStringLiteral(".:Aviso:."), .icon = MessageIcon::Warning, .stayOnTop = true},
                              parent);
}

// The same key of a list (keys are floating-point numbers).
bool mesmoValor(double a, double b)
{
    // qFuzzyCompare compares relative to the operands and is of no use near 0, the key for
    // "nothing selected"; adding 1 moves both away from it. 0 and 0 become 1 and 1 and match,
    // while 41 and 42 become 42 and 43 and differ. Whole keys stay distinct up to about 10^12.
    return qFuzzyCompare(a + 1.0, b + 1.0);
}

} // namespace

// The window is the QObject parent and destroys this object. The data module is fetched in the
// initialiser list, so the window must already have it when the header is created.
CabecalhoPedido::CabecalhoPedido(TF_TelemarketingAtendimento &janela, Ui::TF_TelemarketingAtendimento &ui,
                                 CatalogoProdutos &catalogo)
    : QObject(&janela), m_janela(janela), m_ui(ui), m_catalogo(catalogo), m_dm(janela.DMTelemarketing())
{
    // header selectors over the data module's lists
    auto lista = [](LookupComboBox *box, DataSource *source, const char *key, const char *text) {
        box->setListSource(source);
        box->setKeyField(QLatin1String(key));
        box->setListField(QLatin1String(text));
    };
    lista(ui.DBLookupComboBoxSelecionaAgente, m_dm->source(QStringLiteral("DTS_Agente")), "CODIGO_REPRESENTANTE",
          "RAZAO_SOCIAL");
    lista(ui.DBLookupComboBox3, m_dm->source(QStringLiteral("DTS_Categoria")), "SEQUENCIAL_CATEGORIA_PEDIDO",
          "DESCRICAO");
    lista(ui.DBLookupTabelaPreco, m_dm->source(QStringLiteral("DS_TabelaPreco")), "SEQUENCIAL_TABELA_PRECO",
          "DESCRICAO");
    lista(ui.DBLookupComboBox1, m_dm->source(QStringLiteral("DS_CondicaoPagamento")), "SEQUENCIAL_CONDICAO_PAGAMENTO",
          "DESCRICAO");
    lista(ui.DBLkC_CampanhaFIFO, m_dm->source(QStringLiteral("DS_Campanha")), "ID_CAMPANHA_FIFO", "DESCRICAO");
    lista(ui.DBLookupComboBox5, m_dm->source(QStringLiteral("DTS_Cobranca")), "ID_ESPECIE_COBRANCA", "DESCRICAO");
    lista(ui.DBLookupComboBox2, m_dm->source(QStringLiteral("DTS_LocalEntrega")), "SEQUENCIAL_LOCAL_ENTREGA",
          "LOCAL_ENTREGA");
    lista(ui.dblkModalidadeFrete, m_dm->source(QStringLiteral("DTS_ModalidadePadrao")), "CODIGO_MODALIDADE_FRETE",
          "DESC_MODALIDADE");

    // controls bound to the order row
    DataSource *pedido = m_dm->source(QStringLiteral("DTS_Pedido"));
    // These three selectors are bound to the order row as well as to their list. The other five
    // only know their list, and where their keys belong in the row, the code of this class writes
    // them.
    for (auto *c : {ui.DBLookupComboBox5, ui.DBLookupComboBox2, ui.dblkModalidadeFrete})
        c->setDataSource(pedido);
    for (auto *c : {ui.DBEdit1, ui.DBEdit2, ui.edtValorFrete, ui.edtQuantidadePrevista, ui.edtClienteNotaRemessa})
        c->setDataSource(pedido);
    for (auto *c : {ui.DBMemoObservacoesPedido, ui.DBMemoObservacoesExpedicao, ui.edtDadosAdicionais})
        c->setDataSource(pedido);
    ui.cxDBDateEdit1->setDataSource(pedido);
    ui.chkCobrarFrete->setDataSource(pedido);
    ui.chkCobrarFrete->setValueChecked(1);
    ui.chkCobrarFrete->setValueUnchecked(0);
    ui.DBText44->setDataSource(pedido);
    ui.DBTextSituacaoPagamento->setDataSource(pedido);
    ui.DBTextCodigoCliente->setDataSource(m_dm->source(QStringLiteral("DS_Cliente")));
    ui.DBTextNomeCliente->setDataSource(m_dm->source(QStringLiteral("DS_Cliente")));
    // the customer of the shipment note (remittance on behalf of a third
    // party): one of the agent's customers
    {
        // a customer code: digits alone, as many as CODIGO_CLIENTE_REMESSA holds
        ui.edtClienteNotaRemessa->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), ui.edtClienteNotaRemessa));
        TVarnel *o = ui.btnClienteNotaRemessa->VarnelOptions();
        o->setSQL(service::sql::PesquisaClienteRemessa);
        o->setReturn(ui.edtClienteNotaRemessa);
        o->setDescription(ui.lblNomeClienteRemessa);
        o->Result = 1;
        o->ResultDesc = 2;
        o->Default = 2;
        o->Operator = TOperador::Iniciado;
        o->MsgNotFound = QStringLiteral("Cliente Remessa não localizado! Por favor verifique.");
        // The agent is looked up when the search asks for its parameters, because CDS_Agente is
        // opened later by inicializaPedido and its agent can change. With a closed or empty list
        // the workbench's representative is used.
        ui.btnClienteNotaRemessa->OnParam = [this](TztPesquisa &p) {
            ClientDataSet *agentes = cds("CDS_Agente");
            p.VarnelOptions()->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))
                .setAsFloat(agentes->active() && !agentes->isEmpty()
                                ? agentes->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat()
                                : m_janela.workbench().codigoRepresentante);
        };
    }

    // behaviour
    auto guarded = [this](void (CabecalhoPedido::*handler)()) {
        // Turns a member function into a slot that runs under runGuarded. Qt does not support
        // exceptions leaving a slot, and the handlers reached here can throw.
        return [this, handler] { runGuarded(&m_janela, [this, handler] { (this->*handler)(); }); };
    };
    // Picking from the list and leaving the selector run the same handler, so one choice can
    // trigger it twice; the handlers must tolerate that.
    connect(ui.DBLookupComboBoxSelecionaAgente, &LookupComboBox::closeUp, this,
            guarded(&CabecalhoPedido::agenteSelecionado));
    connect(ui.DBLookupComboBoxSelecionaAgente, &LookupComboBox::exited, this,
            guarded(&CabecalhoPedido::agenteSelecionado));
    // The flag tells the two signals apart: on leaving, an unchanged category is skipped, while
    // closing the list applies it in any case.
    connect(ui.DBLookupComboBox3, &LookupComboBox::closeUp, this,
            [this] { runGuarded(&m_janela, [this] { categoriaSelecionada(false); }); });
    connect(ui.DBLookupComboBox3, &LookupComboBox::exited, this,
            [this] { runGuarded(&m_janela, [this] { categoriaSelecionada(true); }); });
    // Opening the list hides the catalogue, and tabelaSelecionada shows it again when the list
    // closes. The condition and campaign selectors follow the same pattern, so their handlers must
    // reach the show() call even when nothing has changed.
    connect(ui.DBLookupTabelaPreco, &LookupComboBox::dropDown, this, [this] {
        m_ui.pnlTabelaPreco->setCaption(QStringLiteral("Selecione a tabela de preco..."));
        m_ui.pnlCatalogo->hide();
    });
    connect(ui.DBLookupTabelaPreco, &LookupComboBox::closeUp, this, guarded(&CabecalhoPedido::tabelaSelecionada));
    connect(ui.DBLookupTabelaPreco, &LookupComboBox::exited, this, guarded(&CabecalhoPedido::tabelaSaida));
    connect(ui.DBLookupComboBox1, &LookupComboBox::dropDown, this, [this] {
        m_ui.pnlTabelaPreco->setCaption(QStringLiteral("Selecione a condição de pagamento..."));
        m_ui.pnlCatalogo->hide();
    });
    connect(ui.DBLookupComboBox1, &LookupComboBox::closeUp, this, guarded(&CabecalhoPedido::condicaoSelecionada));
    connect(ui.DBLookupComboBox1, &LookupComboBox::exited, this, guarded(&CabecalhoPedido::condicaoSelecionada));
    connect(ui.DBLkC_CampanhaFIFO, &LookupComboBox::dropDown, this, [this] {
        m_ui.pnlTabelaPreco->setCaption(QStringLiteral("Selecione a Campanha ..."));
        m_ui.pnlCatalogo->hide();
    });
    connect(ui.DBLkC_CampanhaFIFO, &LookupComboBox::closeUp, this, guarded(&CabecalhoPedido::campanhaSelecionada));
    connect(ui.DBLkC_CampanhaFIFO, &LookupComboBox::exited, this, guarded(&CabecalhoPedido::campanhaSelecionada));
    connect(ui.DBLookupComboBox5, &LookupComboBox::closeUp, this, guarded(&CabecalhoPedido::exibeSituacaoPagamento));
    // Only the text is refreshed here. exibeSituacaoPagamento would call carrega on the very panel
    // that is reporting the change.
    connect(ui.pnlLinkPagamento, &PainelLinkPagamento::situacaoAlterada, this,
            [this] { runGuarded(&m_janela, [this] { mostraSituacaoGravada(); }); });
    connect(ui.dblkModalidadeFrete, &LookupComboBox::closeUp, this, guarded(&CabecalhoPedido::modalidadeSelecionada));
    connect(ui.chkCobrarFrete, &QCheckBox::clicked, this, guarded(&CabecalhoPedido::cobrarFreteClicado));
    // Both boxes share one handler, and the argument says which was clicked. Qt emits clicked for
    // the user's action and not for setChecked, so the handler can untick the other box without
    // calling itself.
    connect(ui.ckbOutroEndereco, &QCheckBox::clicked, this, [this] { runGuarded(&m_janela, [this] { localEntregaClicado(true); }); });
    connect(ui.ckbEnderecoPrincipal, &QCheckBox::clicked, this,
            [this] { runGuarded(&m_janela, [this] { localEntregaClicado(false); }); });
}

CabecalhoPedido::~CabecalhoPedido() = default;

// Callers use the result without a null check, so the name must be one the data module knows.
ClientDataSet *CabecalhoPedido::cds(const char *nome) const
{
    return m_dm->dataSet(QLatin1String(nome));
}

// ---------------------------------------------------------------------------
// focus and the order being altered

void CabecalhoPedido::posicionaFocoCabecalho()
{
    // The first selector that is empty and can take the focus gets it, in the order agent,
    // category, table, condition. Those a reopened order has disabled are passed over, which leads
    // on to the catalogue grid when nothing is left to fill.
    for (LookupComboBox *box : {m_ui.DBLookupComboBoxSelecionaAgente, m_ui.DBLookupComboBox3,
                                m_ui.DBLookupTabelaPreco, m_ui.DBLookupComboBox1}) {
        if (box->currentText().isEmpty() && box->isEnabled() && box->isVisible()) {
            box->setFocus();
            return;
        }
    }
    if (m_ui.PageControl1->currentWidget() == m_ui.tabAtendimento && m_catalogo.grade()->isVisible()
        && m_catalogo.grade()->isEnabled())
        m_catalogo.grade()->setFocus();
}

// Puts CDS_UltimasCompras on the order being altered. Code that reads table, condition or category
// from that dataset calls this first, since it reads whichever row is current. Outside "Edit" it
// does nothing, and a row that is not found is not reported.
void CabecalhoPedido::posicionaUltimaCompraEdicao()
{
    // "Edit" reads the order's table, condition and category from its row
    // of the last purchases: that row, not the one the profile shows
    if (m_dm->Query_State() != kEdit || m_janela.sequencialPedidoEdicao() == 0)
        return;
    ClientDataSet *ultimas = cds("CDS_UltimasCompras");
    if (ultimas->active() && !ultimas->isEmpty()
        && !mesmoValor(ultimas->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(), m_janela.sequencialPedidoEdicao()))
        ultimas->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), m_janela.sequencialPedidoEdicao());
}

// ---------------------------------------------------------------------------
// the order header

double CabecalhoPedido::chaveDe(QWidget *seletor)
{
    // The cast is unchecked, so only a LookupComboBox may be passed. A null key becomes 0, which
    // the class uses throughout for "nothing selected".
    const QVariant v = static_cast<LookupComboBox *>(seletor)->keyValue();
    return v.isNull() ? 0 : v.toDouble();
}

// Does nothing unless the order row is being edited, so selector handlers may call it while there
// is no open row. The value is then simply dropped, not kept for later.
void CabecalhoPedido::setValorPedido(const char *campo, const QVariant &valor)
{
    ClientDataSet *pedido = cds("CDS_Pedido");
    if (pedido->isEditing())
        pedido->fieldByName(QLatin1String(campo)).setValue(valor);
}

// Prepares the header for a new order or a reopened one. The lists build on each other: the table
// decides the conditions, both decide the catalogue, and the order row comes last because its
// defaults are taken from the selectors. A new order offers its selectors for change; a reopened
// one shows the values of its last-purchase row and locks them when a table was found. If the
// customer has no agent, it returns after the message without opening a row.
void CabecalhoPedido::inicializaPedido()
{
    Ui::TF_TelemarketingAtendimento &ui = m_ui;
    const bool insercao = m_dm->Query_State() == kInsert;
    const double empresa = m_janela.codigoEmpresa();
    const double cliente = m_janela.workbench().codigo_cliente;
    ClientDataSet *pedido = cds("CDS_Pedido");

    try {
        // 1. selectors reset, parameters of the company
        ultimaTabelaSelecionada = ultimaCategoriaSelecionada = 0;
        ultimaCondicaoPagamentoSelecionada = ultimaCampanhaSelecionada = 0;
        // Parameters are set through the concrete type. Whatever is not a Query is cast to
        // ClientDataSet without a check, so another kind of dataset must not be added to this
        // list.
        for (DataSet *ds : {static_cast<DataSet *>(cds("cds_parametro")),
                            static_cast<DataSet *>(m_dm->query(QStringLiteral("Q_ParametrosVendas")))}) {
            ds->close();
            if (auto *q = qobject_cast<Query *>(ds))
                q->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
            else
                static_cast<ClientDataSet *>(ds)->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
            ds->open();
        }
        Query *parametrosVendas = m_dm->query(QStringLiteral("Q_ParametrosVendas"));

        // 2. the agents of the customer
        ClientDataSet *agentes = cds("CDS_Agente");
        agentes->close();
        agentes->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
        agentes->open();
        // This is a plain return, not an exception: the caller gets no sign, and table, condition
        // and catalogue stay as they were.
        if (agentes->isEmpty()) {
            platform::ui::showError(QStringLiteral("O usuário que está operando o Sistema necessita ser um Agente de Vendas! "),
                                    &m_janela);
            return;
        }
        ui.DBLookupComboBoxSelecionaAgente->setEnabled(true);
        ui.DBLookupComboBoxSelecionaAgente->setKeyValue(m_janela.workbench().codigoRepresentante);

        // 3. price tables; in "Insert" only a released one is taken
        double tabelaInicial = 0;
        // Done before temUltima is taken, because the table, condition and category below are all
        // read from the row this selects.
        posicionaUltimaCompraEdicao();
        ClientDataSet *ultimas = cds("CDS_UltimasCompras");
        const bool temUltima = ultimas->active() && !ultimas->isEmpty();
        if (!insercao) {
            ui.DBLookupComboBoxSelecionaAgente->setEnabled(false);
            // The table of the last-purchase row comes first, then the workbench's: a row holding
            // 0, or no row at all, gives tab_preco. For a new order the value passed on stays 0.
            tabelaInicial = temUltima ? ultimas->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat() : 0;
            if (tabelaInicial == 0)
                tabelaInicial = m_janela.workbench().tab_preco;
        }
        const double descentralizada =
            parametrosVendas->isEmpty() ? 0 : parametrosVendas->fieldByName(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA")).asFloat();
        m_dm->ConsultaTabelaPreco(cliente, m_janela.workbench().codigoRepresentante, descentralizada, empresa, tabelaInicial);
        ClientDataSet *tabelas = cds("cds_tabelapreco");
        tabelas->first();
        bool achouTabela = !tabelas->isEmpty();
        // Stops on the first table with SITUACAO "L" and leaves the dataset there, as the steps
        // below read the current row. With the rows B, B, L it stops on the third. If none is
        // released, no table counts as found; a reopened order accepts the first row whatever its
        // situation.
        if (insercao) {
            achouTabela = false;
            for (; !tabelas->eof(); tabelas->next()) {
                if (tabelas->fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("L")) {
                    achouTabela = true;
                    break;
                }
            }
        }

        // 4. conditions of payment for that table
        ClientDataSet *condicoes = cds("CDS_CondicaoPagamento");
        // Closed even when no table was found, so the conditions of an earlier customer or table
        // do not remain on offer.
        condicoes->close();
        if (achouTabela) {
            condicoes->paramByName(QStringLiteral("codigo_cliente")).setAsFloat(cliente);
            condicoes->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
            // The conditions are requested by NUMERO_TABELA, a different column from
            // SEQUENCIAL_TABELA_PRECO, which is the selector's key.
            condicoes->paramByName(QStringLiteral("numero_tabela"))
                .setAsString(tabelas->fieldByName(QStringLiteral("NUMERO_TABELA")).asString());
            condicoes->open();
            if (!condicoes->isEmpty()) {
                if (insercao) {
                    condicoes->first();
                    ui.DBLookupComboBox1->setKeyValue(condicoes->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
                    ui.DBLookupComboBox1->setEnabled(true);
                } else {
                    ui.DBLookupComboBox1->setKeyValue(
                        temUltima ? ultimas->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value() : QVariant());
                    // An empty text is taken as the sign that the key is not in the list, and the
                    // workbench's value is tried instead. Table and category use the same test
                    // further down.
                    if (ui.DBLookupComboBox1->currentText().isEmpty())
                        ui.DBLookupComboBox1->setKeyValue(m_janela.workbench().cond_pagamento);
                    ui.DBLookupComboBox1->setEnabled(false);
                }
            }
        }

        // 5./6. table and category
        ui.DBLookupTabelaPreco->setEnabled(true);
        // Both selectors start enabled; the branches for a reopened order lock them again.
        ui.DBLookupComboBox3->setEnabled(true);
        // Without a table there is nothing to load, so the category is settled here and the
        // catalogue hidden. With a table, carregaConsultaPrecos settles the category.
        if (!achouTabela) {
            const double categoria =
                m_dm->buscaCategoriasPedido(cliente, m_janela.workbench().codigoRepresentante, empresa);
            if (insercao) {
                if (categoria > 0)
                    ui.DBLookupComboBox3->setKeyValue(categoria);
            } else {
                double escolhida = categoria;
                // The category of the last purchase wins over the one found for the customer: with
                // 3 found and 5 on the last purchase the selector gets 5, and without a last
                // purchase it gets 3.
                if (temUltima) {
                    const double daUltima = ultimas->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat();
                    if (daUltima != categoria)
                        escolhida = daUltima;
                }
                ui.DBLookupComboBox3->setKeyValue(escolhida);
                if (ui.DBLookupComboBox3->currentText().isEmpty())
                    ui.DBLookupComboBox3->setKeyValue(m_janela.workbench().cat_pedido);
                ui.DBLookupComboBox3->setEnabled(false);
            }
            ui.pnlCatalogo->hide();
            ui.DBLookupTabelaPreco->setKeyValue(QVariant());
            ui.pnlTabelaPreco->setCaption(QStringLiteral("Selecione a tabela de preco..."));
        } else {
            if (insercao) {
                ui.DBLookupTabelaPreco->setKeyValue(tabelas->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value());
            } else {
                ui.DBLookupTabelaPreco->setKeyValue(
                    temUltima ? ultimas->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).value() : QVariant());
                if (ui.DBLookupTabelaPreco->currentText().isEmpty())
                    ui.DBLookupTabelaPreco->setKeyValue(m_janela.workbench().tab_preco);
                ui.DBLookupTabelaPreco->setEnabled(false);
            }
            // Remembering the key makes tabelaSaida return at once when the operator leaves the
            // selector without changing it.
            ultimaTabelaSelecionada = chaveDe(ui.DBLookupTabelaPreco);
            if (ui.DBLookupComboBox1->currentText().isEmpty())
                ui.pnlTabelaPreco->setCaption(QStringLiteral("Selecione a condição de pagamento..."));
            else
                ui.pnlTabelaPreco->setCaption(QString());
            // The campaigns must be loaded first, because carregaConsultaPrecos takes the campaign
            // from the current row of that list.
            carregaCampanhas();
            carregaConsultaPrecos();
        }

        // 7. how the table negotiates quantities
        const bool variacao = tabelas->active() && !tabelas->isEmpty()
                              && tabelas->fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger() == 1;
        // The type matters only together with VARIACAO_UNIDADE_VENDIDA = 1: "P" then sets the
        // product-mix flag and "I" the per-item flag. They cannot both be true, and without the
        // variation both are false.
        const QString tipo = tabelas->active() && !tabelas->isEmpty()
                                 ? tabelas->fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).asString()
                                 : QString();
        vExibirQtdeNegociadaMixProduto = variacao && tipo == QLatin1String("P");
        vQtdeNegociadaPorItem = variacao && tipo == QLatin1String("I");
        m_catalogo.ajustaFaixasPreco();

        // 8. the rest of the window's lists
        Query *parametroVenda = m_dm->query(QStringLiteral("Q_ParametroVenda"));
        parametroVenda->close();
        parametroVenda->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
        parametroVenda->open();
        ClientDataSet *clientePedido = cds("CDS_ClientePedido");
        clientePedido->close();
        clientePedido->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
        clientePedido->paramByName(QStringLiteral("PEDIDO")).setAsString(QStringLiteral("N"));
        clientePedido->paramByName(QStringLiteral("ATENDIMENTO")).setAsString(QStringLiteral("S"));
        clientePedido->open();
        TelemarketingPedidoAtendimento = true;
        ui.DBLkC_CampanhaFIFO->setEnabled(insercao);

        // 9. the order row: a new one, or the order reopened
        if (insercao) {
            // The append has to come after the selectors are filled, since CDS_PedidoAfterInsert
            // copies table, condition and their texts from them.
            m_dm->abrePedido(cliente, empresa);
            pedido->append();
        } else {
            m_dm->abrePedido(cliente, empresa);
            // If the order is not found, no row is put into editing, and setValorPedido ignores
            // later choices.
            if (!pedido->isEmpty()) {
                pedido->edit();
                if (ui.edtQuantidadePrevista->isVisible())
                    ui.edtQuantidadePrevista->setText(pedido->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).asString());
            }
        }

        // 10.
        ultimaCategoriaSelecionada = chaveDe(ui.DBLookupComboBox3);
        // Taken after the selectors have received their final keys, so that leaving the category
        // untouched is recognised as no change.
        ultimaCampanhaSelecionada = chaveDe(ui.DBLkC_CampanhaFIFO);
    } catch (...) {
        // 11. a failure leaves no half-made order row
        if (pedido->isEditing())
            pedido->cancel();
        // Passed on after the clean-up, so the caller also sees the Abort that
        // CDS_PedidoAfterInsert throws for a missing category.
        throw;
    }
}

// Fills the defaults of a new order row. The customer's dataset is reopened before its region and
// addresses are copied, and the key is drawn before the credit queries that need it. Without a
// category it throws Abort from a half-filled row and relies on the caller to cancel that row, as
// inicializaPedido does.
void CabecalhoPedido::CDS_PedidoAfterInsert(DataSet &ds)
{
    Ui::TF_TelemarketingAtendimento &ui = m_ui;
    // 1. the main address until "Outro" is chosen
    ui.ckbEnderecoPrincipal->setChecked(true);
    ui.ckbOutroEndereco->setChecked(false);
    ui.DBLookupComboBox2->setEnabled(false);

    // 2. agent and customer
    const double cliente = m_janela.codigoCliente();
    ds.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).setAsFloat(m_janela.workbench().codigoRepresentante);
    ds.fieldByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
    ClientDataSet *clienteDs = cds("CDS_Cliente");
    clienteDs->close();
    clienteDs->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
    clienteDs->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(m_janela.codigoEmpresa());
    clienteDs->open();

    // 3.-5. keys and fixed defaults
    const double chave = RetornaSequencial(QStringLiteral("ZENTA_VEN.SQ_PEDIDO"));
    // The key exists before the row is saved, and the data module is told at once. The same number
    // also serves as NUMERO_PEDIDO and as a parameter of the credit queries below.
    m_dm->setSequencialPedidoAtendimento(chave);
    ds.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(chave);
    ds.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(m_janela.codigoEmpresa());
    ds.fieldByName(QStringLiteral("USUARIO_DIGITACAO")).setAsString(RetornaUsuarioBanco());
    if (!clienteDs->isEmpty())
        ds.fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))
            .setValue(clienteDs->fieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).value());
    ds.fieldByName(QStringLiteral("MERCADO")).setAsString(QStringLiteral("I"));
    ds.fieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("A"));
    // Takes the day from the server and not from the workstation, and drops the time: 14:35 on the
    // server is stored as 00:00 of the same day.
    const QDateTime hoje(RetornaDataServidor().date(), QTime(0, 0));
    ds.fieldByName(QStringLiteral("DATA_CHEGADA")).setAsDateTime(hoje);
    ds.fieldByName(QStringLiteral("DATA_EMISSAO")).setAsDateTime(hoje);
    ds.fieldByName(QStringLiteral("PERCENTUAL_FATURAMENTO")).setAsString(QStringLiteral("0"));
    ds.fieldByName(QStringLiteral("PERCENTUAL_RECEBIMENTO")).setAsString(QStringLiteral("0"));
    ds.fieldByName(QStringLiteral("NUMERO_PEDIDO")).setAsString(QString::number(chave, 'f', 0));
    ds.fieldByName(QStringLiteral("ORDEM_CARREGAMENTO")).setAsFloat(0);
    ds.fieldByName(QStringLiteral("TIPO_FRETE")).setAsString(QStringLiteral("C"));
    for (const char *campo : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "COBRAR_FRETE_VENDA"})
        ds.fieldByName(QLatin1String(campo)).setAsFloat(0);
    ds.fieldByName(QStringLiteral("PEDIDO_CLIENTE")).clear();
    ds.fieldByName(QStringLiteral("OBS_CONT")).clear();

    // 6. species of charge and freight
    carregaEspeciesCobranca();
    // This method and the one before it write through setValorPedido, which depends on CDS_Pedido
    // being in editing; the modality is therefore also written directly into ds below.
    carregaModalidadeFrete();
    ClientDataSet *modalidades = cds("CDS_ModalidadePadrao");
    if (modalidades->active() && !modalidades->isEmpty())
        ds.fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE"))
            .setValue(modalidades->fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).value());

    // 7. the category; without one the order cannot be taken
    const double categoria = m_dm->buscaCategoriasPedido(cliente, m_janela.workbench().codigoRepresentante, m_janela.codigoEmpresa());
    ds.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).setAsFloat(categoria);
    ClientDataSet *categorias = cds("CDS_Categoria");
    if (categorias->active() && !categorias->isEmpty())
        ds.fieldByName(QStringLiteral("DESCRICAO_CATEGORIA")).setValue(categorias->fieldByName(QStringLiteral("DESCRICAO")).value());
    // Checked after the value has been written, so the row holds category 0 at this point and must
    // not be kept.
    if (categoria == 0)
        throw Abort{};

    // 8. addresses of the customer, table
    if (!clienteDs->isEmpty()) {
        ds.fieldByName(QStringLiteral("LOCAL_ENTREGA")).setValue(clienteDs->fieldByName(QStringLiteral("LOCAL_ENTREGA")).value());
        ds.fieldByName(QStringLiteral("COBRANCA")).setValue(clienteDs->fieldByName(QStringLiteral("COBRANCA")).value());
    }
    ds.fieldByName(QStringLiteral("USUARIO_CRIACAO")).setAsString(RetornaUsuarioBanco());
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    // With no table selected the field is left unset instead of receiving the 0 that chaveDe
    // returns.
    if (tabelas->active() && !tabelas->isEmpty() && chaveDe(ui.DBLookupTabelaPreco) > 0)
        ds.fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setAsFloat(chaveDe(ui.DBLookupTabelaPreco));

    // 9. credit figures of the order
    for (const char *nome : {"CDS_Credito_Cliente", "CDS_Credito_Rede"}) {
        // Both datasets are opened with the new order's key. CDS_PedidoBeforePost later reads the
        // state registration from them as well.
        ClientDataSet *credito = cds(nome);
        credito->close();
        credito->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
        credito->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(chave);
        credito->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(m_janela.codigoEmpresa());
        credito->open();
    }

    // 10. condition and the selectors' texts
    if (chaveDe(ui.DBLookupComboBox1) > 0)
        ds.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setAsFloat(chaveDe(ui.DBLookupComboBox1));
    // The row holds these texts beside the keys, so code that changes a key in the row has to
    // update the text too, as the selector handlers do.
    ds.fieldByName(QStringLiteral("PED_DESCRICAO_CATEGORIA")).setAsString(ui.DBLookupComboBox3->currentText());
    ds.fieldByName(QStringLiteral("PED_DESCRICAO_TABELA_PRECO")).setAsString(ui.DBLookupTabelaPreco->currentText());
    ds.fieldByName(QStringLiteral("PED_DESCRICAO_COND_PGTO")).setAsString(ui.DBLookupComboBox1->currentText());
    ds.fieldByName(QStringLiteral("ORIGEM")).setAsString(QStringLiteral("T"));
}

// Applies the rules of the header to the row about to be posted; an exception leaves through
// post() and stops the save. The default species in step 1 must precede step 3, which refuses an
// order without one. Refusals that have shown their own box throw Abort, while an inactive
// customer or agent raises a DatabaseError that carries its text.
void CabecalhoPedido::CDS_PedidoBeforePost(DataSet &ds)
{
    Ui::TF_TelemarketingAtendimento &ui = m_ui;
    // the parameters as stored now: the routines the rules call may close
    // or reopen the module's parameter dataset
    const std::unique_ptr<Query> parametros = TDMTelemarketing::leParametrosVendas(m_janela.codigoEmpresa());
    // The flags arrive as floating-point numbers. Rounding allows exact comparison with 0 and 1:
    // 0.9999 counts as 1.
    auto parametro = [&parametros](const char *nome) {
        return qRound(parametros->currentFloat(QLatin1String(nome)));
    };
    // A reference to the field and not a copy of its value, so step 3 sees the default that step 1
    // may have set.
    Field &especie = ds.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"));

    // 1. species of charge default
    if (especie.isNull() || especie.asFloat() == 0) {
        // With the parameter on, only a species greater than 0 is taken, and a search without
        // result leaves the field for step 3 to refuse. With it off, the current row of
        // CDS_Cobranca is used, provided the selector is empty.
        if (parametro("BUSCA_ESPECIE_COBRANCA_VENDA") != 0) {
            const double padrao = m_dm->buscaEspecieCobrancaPadrao(
                chaveDe(ui.DBLookupComboBox1), ds.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat(),
                m_janela.codigoCliente(), m_janela.codigoEmpresa());
            if (padrao > 0)
                especie.setAsFloat(padrao);
        } else if (chaveDe(ui.DBLookupComboBox5) == 0) {
            ClientDataSet *cobranca = cds("CDS_Cobranca");
            if (cobranca->active() && !cobranca->isEmpty()) {
                especie.setValue(cobranca->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).value());
                // The species just set may be a card, which needs the payment panel.
                exibeSituacaoPagamento();
            }
        }
    }

    // 2. the state tax registry
    if (parametro("CONSULTA_SINTEGRA") == 1) {
        const QString composicaoPedido = service::composicaoComissaoDoAgente(ds.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat());
        const QString composicaoCliente = service::composicaoComissaoDoCliente(m_janela.codigoCliente());
        // An "R" on either side, agent or customer, leads to the other branch, which has a
        // parameter of its own. With CONSULTA_SINTEGRA off, neither query runs, whatever that
        // second parameter says.
        if (composicaoPedido != QLatin1String("R") && composicaoCliente != QLatin1String("R")) {
            ClientDataSet *rede = cds("CDS_Credito_Rede");
            ClientDataSet *proprio = cds("CDS_Credito_Cliente");
            // The network's row is used only if it carries a state registration. A network row
            // with an empty INSCRICAO_ESTADUAL falls back to the customer's own row, and if that
            // is empty too no query is made.
            ClientDataSet *fonte = rede->active() && !rede->isEmpty()
                                           && !rede->fieldByName(QStringLiteral("INSCRICAO_ESTADUAL")).asString().isEmpty()
                                       ? rede
                                       : proprio;
            if (fonte->active() && !fonte->isEmpty()) {
                sintegra.uf = fonte->fieldByName(QStringLiteral("UF")).asString();
                sintegra.ie = fonte->fieldByName(QStringLiteral("INSCRICAO_ESTADUAL")).asString();
                sintegra.tipo_pessoa = fonte->fieldByName(QStringLiteral("TIPO_PESSOA")).asString();
                registry::ConsultaSintegraCliente(&m_janela, sintegra);
            }
        } else if (parametro("CONSULTA_SINTEGRA_RARUDUVA") == 1) {
            // The keys come from the row being posted, since a new order is not in the database
            // yet.
            registry::ConsultaSintegraRaruduva(
                &m_janela,
                {.SEQUENCIAL_PEDIDO = ds.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(),
                 .CODIGO_CLIENTE = m_janela.codigoCliente(),
                 .CODIGO_REPRESENTANTE = ds.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat(),
                 .CODIGO_EMPRESA = m_janela.codigoEmpresa()},
                sintegra);
        }
    }

    // 3. a species is required
    if (especie.isNull() || especie.asFloat() == 0) {
        aviso(&m_janela, QStringLiteral(
                        "Atenção! A Espécie Cobrança não está preenchida! A mesma poderá ser configurada em uma das opções abaixo: \r\n"
                        "  1 - Cadastro da entidade \"Cliente\" - Aba Preferências - Sub-aba Espécie Cobrança;\r\n"
                        "  2 - Cadastro da entidade \"Agente\" - Aba Preferências - Sub-aba Espécie Pagamento;\r\n"
                        "  3 - Parâmetros de Telemarketing;"));
        throw Abort{};
    }

    // 4. a condition needs instalments
    const double condicao = ds.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).asFloat();
    // A missing condition reads as 0 and passes; the check is about a chosen condition without
    // instalments.
    if (condicao > 0 && !service::condicaoTemParcelas(condicao)) {
        aviso(&m_janela, QStringLiteral("Esta Condição de Pagamento não possui parcelas cadastradas !"));
        throw Abort{};
    }

    // 5. the commercial agreement's add-on
    if (mesmoValor(vCondicaoDescontoAcrescer, 1)) {
        // The agreement's discount is stored only when its add-on flag equals 1. Otherwise both
        // fields are cleared, so that a reopened order does not keep values of an agreement that
        // no longer applies.
        ds.fieldByName(QStringLiteral("CONDICAO_DESCONTO_VALOR")).setAsFloat(vCondicaoDescontoValor);
        ds.fieldByName(QStringLiteral("CONDICAO_DESCONTO_ACRESCER")).setAsFloat(vCondicaoDescontoAcrescer);
    } else {
        ds.fieldByName(QStringLiteral("CONDICAO_DESCONTO_VALOR")).clear();
        ds.fieldByName(QStringLiteral("CONDICAO_DESCONTO_ACRESCER")).clear();
    }

    // 6. no customer order number (blanks are none)
    if (ds.fieldByName(QStringLiteral("PEDIDO_CLIENTE")).asString().trimmed().isEmpty())
        ds.fieldByName(QStringLiteral("PEDIDO_CLIENTE")).setAsString(QStringLiteral("S/N"));

    // 7./8. customer and agent still active (both read in one statement)
    const double cliente = ds.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    const double agente = ds.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat();
    // A code of 0 means there is nothing to check, so each message below is tied to its own code
    // being greater than 0.
    if (cliente > 0 || agente > 0) {
        const service::EntidadesAtivas ativas = service::entidadesAtivas(cliente, agente);
        if (cliente > 0 && !ativas.cliente)
            throw DatabaseError(QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
        if (agente > 0 && !ativas.agente)
            throw DatabaseError(QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
    }

    // 9. the shipping date follows a new delivery date
    Field &entrega = ds.fieldByName(QStringLiteral("DATA_ENTREGA"));
    // Comparing with the old value keeps a shipping date that was set separately: it is
    // overwritten only by a save in which the delivery date itself changed.
    if (!platform::sameStoredValue(entrega.oldValue(), entrega.value()))
        ds.fieldByName(QStringLiteral("DATA_EMBARQUE")).setValue(entrega.value());
}

// Reloads the species of charge for the selected condition and chooses one. With
// BUSCA_ESPECIE_COBRANCA_VENDA on, the data module's search decides; otherwise the customer's own
// default does, and after it the first species of the list. The condition selector must be set
// beforehand, since both ways depend on it.
void CabecalhoPedido::carregaEspeciesCobranca()
{
    ClientDataSet *cobranca = cds("CDS_Cobranca");
    ClientDataSet *agentes = cds("CDS_Agente");
    Query *parametros = m_dm->query(QStringLiteral("Q_ParametrosVendas"));
    const bool busca = parametros->active() && !parametros->isEmpty()
                       && parametros->fieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")).asInteger() != 0;
    const double condicao = chaveDe(m_ui.DBLookupComboBox1);
    ClientDataSet *pedido = cds("CDS_Pedido");
    // The order row's category takes precedence over the selector, which serves while no row is
    // loaded.
    const double categoria = pedido->active() && !pedido->isEmpty()
                                 ? pedido->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat()
                                 : chaveDe(m_ui.DBLookupComboBox3);
    const double padrao = busca ? m_dm->buscaEspecieCobrancaPadrao(condicao, categoria, m_janela.codigoCliente(), m_janela.codigoEmpresa()) : 0;

    cobranca->close();
    cobranca->paramByName(QStringLiteral("codigo_cliente")).setAsFloat(m_janela.codigoCliente());
    cobranca->paramByName(QStringLiteral("codigo_representante"))
        .setAsFloat(agentes->active() && !agentes->isEmpty()
                        ? agentes->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat()
                        : m_janela.workbench().codigoRepresentante);
    cobranca->paramByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setAsFloat(condicao);
    cobranca->paramByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setAsFloat(padrao);
    cobranca->open();

    double escolhida = padrao;
    if (!busca) {
        // With a customer default of 0 and a list whose first row is species 7, the choice is 7.
        // If the list is empty too, it stays 0 and the row's species is not touched.
        escolhida = service::especiePadraoDoCliente(m_janela.codigoCliente(), condicao);
        if (escolhida == 0 && !cobranca->isEmpty())
            escolhida = cobranca->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asFloat();
    }
    if (escolhida > 0) {
        // Moving the list matters as much as writing the key: exibeSituacaoPagamento reads TIPO
        // from the list's current row to tell whether this is a card.
        cobranca->locate(QStringLiteral("ID_ESPECIE_COBRANCA"), escolhida);
        setValorPedido("ID_ESPECIE_COBRANCA", escolhida);
    }
    exibeSituacaoPagamento();
}

// Reloads the customer's freight modalities and shows the freight controls only if the company
// works with freight on orders. The first modality is proposed for a new order, while a reopened
// one keeps its own.
void CabecalhoPedido::carregaModalidadeFrete()
{
    ClientDataSet *modalidades = cds("CDS_ModalidadePadrao");
    modalidades->close();
    modalidades->paramByName(QStringLiteral("codigo_cliente")).setAsFloat(m_janela.codigoCliente());
    modalidades->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(m_janela.codigoEmpresa());
    modalidades->open();
    if (m_dm->Query_State() == kInsert && !modalidades->isEmpty()) {
        modalidades->first();
        setValorPedido("CODIGO_MODALIDADE_FRETE", modalidades->fieldByName(QStringLiteral("CODIGO_MODALIDADE_FRETE")).value());
    }
    Query *parametros = m_dm->query(QStringLiteral("Q_ParametrosVendas"));
    const bool usaFrete = parametros->active() && !parametros->isEmpty()
                          && parametros->fieldByName(QStringLiteral("UTILIZA_FRETE_PEDIDO")).asInteger() == 1;
    for (QWidget *w : {static_cast<QWidget *>(m_ui.chkCobrarFrete), static_cast<QWidget *>(m_ui.lblValorFrete),
                       static_cast<QWidget *>(m_ui.edtValorFrete)})
        w->setVisible(usaFrete);
    // Called even when the controls are hidden, because it also resets the freight values in the
    // row when the modality does not allow a charge.
    modalidadeSelecionada();
}

void CabecalhoPedido::modalidadeSelecionada()
{
    // only the modalities 0 and 3 may charge the freight to the customer
    const double modalidade = chaveDe(m_ui.dblkModalidadeFrete);
    // An unset modality reads as 0 and therefore counts as one that allows the charge. Modality 1,
    // for example, zeroes both freight fields and locks the box.
    if (modalidade != 0 && modalidade != 3) {
        setValorPedido("COBRAR_FRETE_VENDA", 0);
        setValorPedido("VALOR_FRETE", 0);
        m_ui.chkCobrarFrete->setEnabled(false);
    } else {
        m_ui.chkCobrarFrete->setEnabled(true);
    }
    // Brings the amount box in line with the check box, whichever branch was taken.
    cobrarFreteClicado();
}

// The amount can be typed only while the charge is ticked; the grey background, taken from the
// window's palette, shows that it is locked.
void CabecalhoPedido::cobrarFreteClicado()
{
    const bool cobra = m_ui.chkCobrarFrete->isChecked();
    m_ui.edtValorFrete->setReadOnly(!cobra);
    QPalette p = m_ui.edtValorFrete->palette();
    p.setColor(QPalette::Base, cobra ? QColor(Qt::white) : m_janela.palette().color(QPalette::Button));
    m_ui.edtValorFrete->setPalette(p);
    ClientDataSet *pedido = cds("CDS_Pedido");
    // This asks for the Edit state specifically, so a row still being inserted keeps its amount
    // here.
    if (!cobra && pedido->state() == DataSetState::Edit
        && pedido->fieldByName(QStringLiteral("VALOR_FRETE")).asFloat() > 0)
        pedido->fieldByName(QStringLiteral("VALOR_FRETE")).setAsFloat(0);
}

// Shows the payment panel when the current row of CDS_Cobranca is a card (TIPO "CT"), so that list
// must already stand on the order's species. For other species the link panel is loaded with order
// 0. The text comes last, because it depends on both panels.
void CabecalhoPedido::exibeSituacaoPagamento()
{
    ClientDataSet *cobranca = cds("CDS_Cobranca");
    const bool cartao = cobranca->active() && !cobranca->isEmpty()
                        && cobranca->fieldByName(QStringLiteral("TIPO")).asString() == QLatin1String("CT");
    m_ui.pnlSituacaoPagamento->setVisible(cartao);
    ClientDataSet *pedido = cds("CDS_Pedido");
    m_ui.pnlLinkPagamento->carrega(cartao && pedido->active() && !pedido->isEmpty()
                                       ? pedido->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat()
                                       : 0);
    mostraSituacaoGravada();
}

void CabecalhoPedido::mostraSituacaoGravada()
{
    // A card order shows it is waiting for its link for as long as the
    // order has no payment situation, every write of the header included;
    // what its link wrote after the order was read (the link created by
    // "Gerar Link", a payment recorded by "Consultar") shows instead.
    const QString gravada = payment::descricaoCartaoSituacao(m_ui.pnlLinkPagamento->link().cartaoSituacao);
    // isHidden tells whether the panel itself was hidden, so it also answers correctly before the
    // window is shown, when isVisible would still be false. A hidden panel gives no text, a
    // situation written by the link gives its description, and otherwise the order is waiting for
    // its link.
    m_ui.DBTextSituacaoPagamento->setEmptyText(m_ui.pnlSituacaoPagamento->isHidden() ? QString()
                                               : gravada.isEmpty() ? QStringLiteral("Aguardando geração do link.")
                                                                   : gravada);
}

// Reloads the campaigns for the workbench's agent and the current price table. A choice is offered
// only from two campaigns on, and the selector then returns to the first one, whatever was chosen
// before.
void CabecalhoPedido::carregaCampanhas()
{
    ClientDataSet *campanhas = cds("CDS_Campanha");
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    campanhas->close();
    campanhas->paramByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE")).setAsFloat(m_janela.workbench().codigoRepresentante);
    campanhas->paramByName(QStringLiteral("NUMERO_TABELA"))
        .setAsFloat(tabelas->active() && !tabelas->isEmpty() ? tabelas->fieldByName(QStringLiteral("NUMERO_TABELA")).asFloat() : 0);
    campanhas->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(m_janela.codigoEmpresa());
    campanhas->open();
    // With no or one campaign the selector is hidden and holds 0, but the dataset stays open: a
    // single campaign 9 still reaches the catalogue, because carregaConsultaPrecos reads the
    // dataset row.
    if (campanhas->recordCount() < 2) {
        m_ui.Pnl_Campanha->hide();
        m_ui.DBLkC_CampanhaFIFO->setKeyValue(0);
        return;
    }
    m_ui.Pnl_Campanha->show();
    m_ui.DBLkC_CampanhaFIFO->setEnabled(m_dm->Query_State() != kEdit);
    campanhas->first();
    m_ui.DBLkC_CampanhaFIFO->setKeyValue(campanhas->fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).value());
}

// Loads the catalogue for the selected table and condition, after working out the commercial
// agreement and the category that go with them. It expects the conditions, the species of charge
// and the campaigns to be loaded already, since it reads the current rows of their lists. Without
// a condition it loads nothing, and the remembered catalogue keys stay as they were, so a later
// choice tries again.
void CabecalhoPedido::carregaConsultaPrecos()
{
    ClientDataSet *condicoes = cds("CDS_CondicaoPagamento");
    if (!condicoes->active() || condicoes->isEmpty()) {
        // The message is held back while the window is not visible, as it can be when the header
        // is loaded before the window is shown.
        if (m_janela.isVisible())
            platform::ui::showWarning(
                QStringLiteral("Atenção!\rCondição de Pagamento inválida ou não informada no cadastro de clientes.\r"
                               "Verfique a condição de pagamento relacionada ao campo Situação no cadastro de Entidades - Clientes - Aba Dados Pessoais\r"
                               "Esta condição de pagamento deve ter pelo menos uma parcelada cadastrada"),
                &m_janela);
        return;
    }
    const double empresa = m_janela.codigoEmpresa();
    const double cliente = m_janela.codigoCliente();

    // 1. the commercial agreement
    ClientDataSet *acordo = cds("CDS_AcordoComercial");
    ClientDataSet *cobranca = cds("CDS_Cobranca");
    acordo->close();
    acordo->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    acordo->paramByName(QStringLiteral("codigo_cliente")).setAsFloat(cliente);
    acordo->paramByName(QStringLiteral("codigo_representante")).setAsFloat(m_janela.workbench().codigoRepresentante);
    acordo->paramByName(QStringLiteral("seq_especie_cobranca"))
        .setAsFloat(cobranca->active() && !cobranca->isEmpty() ? cobranca->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asFloat() : 0);
    acordo->paramByName(QStringLiteral("seq_condicao_pagamento")).setAsFloat(chaveDe(m_ui.DBLookupComboBox1));
    acordo->paramByName(QStringLiteral("id_secao_comercial")).setAsFloat(0);
    acordo->open();
    if (!acordo->isEmpty()) {
        // These members serve twice: they go to the catalogue as parameters here, and
        // CDS_PedidoBeforePost writes two of them to the order. Without an agreement they must be
        // zeroed, or the discounts of an earlier condition would carry over.
        vCondicaoDescontoValor = acordo->fieldByName(QStringLiteral("CONDICAO_DESCONTO_VALOR")).asFloat();
        vCondicaoDescontoAcrescer = acordo->fieldByName(QStringLiteral("CONDICAO_DESCONTO_ACRESCER")).asFloat();
        vCondicaoDescontoAcrescerFifo = acordo->fieldByName(QStringLiteral("DESCONTO_ACRESCIDO_FIFO")).asFloat();
    } else {
        vCondicaoDescontoValor = vCondicaoDescontoAcrescer = vCondicaoDescontoAcrescerFifo = 0;
    }

    // 2. the category
    ClientDataSet *agentes = cds("CDS_Agente");
    const double agente = agentes->active() && !agentes->isEmpty()
                              ? agentes->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat()
                              : m_janela.workbench().codigoRepresentante;
    const double categoria = m_dm->buscaCategoriasPedido(cliente, agente, empresa);
    // A reopened order shows the category of its last-purchase row, with the found one and then
    // the workbench's as substitutes, and cannot change it. A new order gets the found category; a
    // result of 0 leaves the selector as it is.
    if (m_dm->Query_State() != kInsert) {
        posicionaUltimaCompraEdicao();
        ClientDataSet *ultimas = cds("CDS_UltimasCompras");
        double escolhida = categoria;
        if (ultimas->active() && !ultimas->isEmpty()) {
            const double daUltima = ultimas->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat();
            if (daUltima != categoria)
                escolhida = daUltima;
        }
        m_ui.DBLookupComboBox3->setKeyValue(escolhida);
        if (m_ui.DBLookupComboBox3->currentText().isEmpty())
            m_ui.DBLookupComboBox3->setKeyValue(m_janela.workbench().cat_pedido);
        m_ui.DBLookupComboBox3->setEnabled(false);
    } else if (categoria > 0) {
        m_ui.DBLookupComboBox3->setKeyValue(categoria);
    }

    // 3.-6. the catalogue of the table, condition and campaign (the filter
    // text is kept across the reload, in-list 12 holds its products)
    const QString legenda = m_ui.pnlTabelaPreco->caption();
    m_ui.pnlTabelaPreco->setCaption(QStringLiteral("Aguarde carregando dados..."));
    // repaint() draws at once. An ordinary update would wait for the event loop, which does not
    // run while the load below is working.
    m_ui.pnlTabelaPreco->repaint();
    const double tabela = chaveDe(m_ui.DBLookupTabelaPreco);
    const double condicao = chaveDe(m_ui.DBLookupComboBox1);
    ClientDataSet *campanhas = cds("CDS_Campanha");
    // Taken from the list's row and not from the selector, which holds 0 when there is just one
    // campaign.
    const double campanha = campanhas->active() && !campanhas->isEmpty()
                                ? campanhas->fieldByName(QStringLiteral("ID_CAMPANHA_FIFO")).asFloat()
                                : 0;
    m_catalogo.setCliente(cliente, empresa);
    m_catalogo.carrega({{QStringLiteral("SEQUENCIAL_TABELA_PRECO"), tabela},
                          {QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), condicao},
                          {QStringLiteral("ID_CAMPANHA_FIFO"), campanha},
                          {QStringLiteral("CODIGO_EMPRESA"), empresa},
                          {QStringLiteral("CODIGO_REPRESENTANTE"), m_janela.workbench().codigoRepresentante},
                          {QStringLiteral("CODIGO_CLIENTE"), cliente},
                          {QStringLiteral("CONDICAO_DESCONTO_VALOR"), vCondicaoDescontoValor},
                          {QStringLiteral("CONDICAO_DESCONTO_ACRESCER"), vCondicaoDescontoAcrescer},
                          {QStringLiteral("COND_DESCONTO_ACRESCER_FIFO"), vCondicaoDescontoAcrescerFifo}});
    m_ui.pnlTabelaPreco->setCaption(legenda);
    // what the header loaded it for
    tabelaCatalogo = tabela;
    // The keys are stored after carrega has returned. If the load throws, the old ones remain and
    // choosing the same condition again repeats it.
    condicaoCatalogo = condicao;
    // The selector's key and not the row's ID is remembered, since campanhaSelecionada compares
    // with the selector. With a single campaign this is 0.
    campanhaCatalogo = chaveDe(m_ui.DBLkC_CampanhaFIFO);
}

// Saves the header and keeps the row open. FECHADO is set to 0 when quantities are negotiated over
// the product mix; in other cases it is cleared together with the expected quantity, which has a
// use only there.
void CabecalhoPedido::gravaCabecalhoPedido()
{
    ClientDataSet *pedido = cds("CDS_Pedido");
    if (!pedido->isEditing())
        pedido->edit();
    if (vExibirQtdeNegociadaMixProduto) {
        pedido->fieldByName(QStringLiteral("FECHADO")).setAsFloat(0);
    } else {
        pedido->fieldByName(QStringLiteral("FECHADO")).clear();
        pedido->fieldByName(QStringLiteral("QUANTIDADE_PREVISTA")).clear();
    }
    pedido->post();
    // Editing resumes straight after the save, because setValorPedido and the selector handlers
    // write only into a row that is being edited. If the post throws, this step is not reached.
    pedido->edit();
}

// Asks the database and not CDS_Pedido, whose row has its key before it has been saved for the
// first time.
bool CabecalhoPedido::pedidoGravado(double sequencialPedido)
{
    Query q;
    q.setSql(service::sql::PedidoGravado);
    q.paramByName(QStringLiteral("SEQ_PEDIDO")).setAsFloat(sequencialPedido);
    q.open();
    return !q.isEmpty();
}

// ---------------------------------------------------------------------------
// header selectors

void CabecalhoPedido::agenteSelecionado()
{
    const double agente = chaveDe(m_ui.DBLookupComboBoxSelecionaAgente);
    // The workbench's code is what the campaign, agreement and catalogue loads use, so the choice
    // must be stored there before the campaigns are reloaded. An empty selector gives 0 and keeps
    // the present agent.
    if (agente > 0 && agente != m_janela.workbench().codigoRepresentante)
        m_janela.workbench().codigoRepresentante = agente;
    carregaCampanhas();
}

// Carries the chosen category into the order row and, if the company's parameter asks for it,
// finds the matching species of charge. The parameter is true when the selector is being left,
// where an unchanged key needs no work.
void CabecalhoPedido::categoriaSelecionada(bool saindo)
{
    const double categoria = chaveDe(m_ui.DBLookupComboBox3);
    if (saindo && mesmoValor(categoria, ultimaCategoriaSelecionada))
        return;
    if (m_ui.DBLookupComboBox3->currentText().isEmpty())
        return;
    ClientDataSet *pedido = cds("CDS_Pedido");
    const bool editando = pedido->isEditing();
    // Written only when it differs, so confirming the same category does not change the field.
    if (editando && pedido->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat() != categoria)
        pedido->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).setAsFloat(categoria);
    setValorPedido("PED_DESCRICAO_CATEGORIA", m_ui.DBLookupComboBox3->currentText());

    Query *parametros = m_dm->query(QStringLiteral("Q_ParametrosVendas"));
    if (parametros->active() && !parametros->isEmpty()
        && parametros->fieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA")).asInteger() == 1) {
        const double especie = m_dm->buscaEspecieCobrancaPadrao(chaveDe(m_ui.DBLookupComboBox1), categoria,
                                                                m_janela.codigoCliente(), m_janela.codigoEmpresa());
        ClientDataSet *cobranca = cds("CDS_Cobranca");
        cobranca->close();
        // Only the species is set here. Customer, agent and condition are the parameters that
        // carregaEspeciesCobranca fills, so that method has to have run before.
        cobranca->paramByName(QStringLiteral("ID_ESPECIE_COBRANCA")).setAsFloat(especie);
        cobranca->open();
        cobranca->locate(QStringLiteral("ID_ESPECIE_COBRANCA"), especie);
        // A search without result writes 0, which CDS_PedidoBeforePost treats like an empty
        // species.
        setValorPedido("ID_ESPECIE_COBRANCA", especie);
    }
    ultimaCategoriaSelecionada = categoria;
}

// More than a test: for a table with SITUACAO "B" it also warns and puts the selector back on the
// last accepted table. It judges the current row of the table list, so the answer depends on where
// that list stands.
bool CabecalhoPedido::tabelaBloqueada()
{
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    if (!tabelas->active() || tabelas->isEmpty()
        || tabelas->fieldByName(QStringLiteral("SITUACAO")).asString() != QLatin1String("B"))
        return false;
    mostraAvisoTabela(tabelas->fieldByName(QStringLiteral("DESCRICAO")).asString());
    m_ui.DBLookupTabelaPreco->setKeyValue(ultimaTabelaSelecionada);
    return true;
}

void CabecalhoPedido::mostraAvisoTabela(const QString &texto)
{
    platform::ui::showWarning(
        QStringLiteral("Não é possível realizar esta operação com uma Tabela Bloqueada! Tabela de Preço (%1).").arg(texto), &m_janela);
}

void CabecalhoPedido::tabelaSaida()
{
    const double tabela = chaveDe(m_ui.DBLookupTabelaPreco);
    // Leaving the selector without a change ends here, so neither the blocked-table warning nor a
    // reload can follow from it.
    if (mesmoValor(tabela, ultimaTabelaSelecionada))
        return;
    // A refused table is not remembered, because ultimaTabelaSelecionada is the key that
    // tabelaBloqueada restores.
    if (!tabelaBloqueada())
        ultimaTabelaSelecionada = tabela;
    tabelaSelecionada();
}

// Reloads the conditions of the table on which cds_tabelapreco stands and selects one: the first
// for a new order, that of the last-purchase row for a reopened one. The caller must position the
// table list first.
void CabecalhoPedido::selecionaCondicaoPadrao()
{
    ClientDataSet *condicoes = cds("CDS_CondicaoPagamento");
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    condicoes->close();
    condicoes->paramByName(QStringLiteral("codigo_cliente")).setAsFloat(m_janela.codigoCliente());
    condicoes->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(m_janela.codigoEmpresa());
    condicoes->paramByName(QStringLiteral("numero_tabela")).setAsString(tabelas->fieldByName(QStringLiteral("NUMERO_TABELA")).asString());
    condicoes->open();
    // The cleared key makes chaveDe return 0, which tabelaSelecionada takes as the sign not to
    // load the catalogue yet.
    if (condicoes->isEmpty()) {
        m_ui.DBLookupComboBox1->setKeyValue(QVariant());
        return;
    }
    if (m_dm->Query_State() == kInsert) {
        condicoes->first();
        m_ui.DBLookupComboBox1->setKeyValue(condicoes->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
        m_ui.DBLookupComboBox1->setEnabled(true);
    } else {
        posicionaUltimaCompraEdicao();
        ClientDataSet *ultimas = cds("CDS_UltimasCompras");
        if (ultimas->active() && !ultimas->isEmpty())
            m_ui.DBLookupComboBox1->setKeyValue(ultimas->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).value());
        m_ui.DBLookupComboBox1->setEnabled(false);
    }
    ClientDataSet *pedido = cds("CDS_Pedido");
    // Read back from the selector, so the row receives the same condition whichever branch set it,
    // or 0 if the selector holds none.
    const double condicao = chaveDe(m_ui.DBLookupComboBox1);
    if (pedido->isEditing()
        && pedido->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).asFloat() != condicao) {
        pedido->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setAsFloat(condicao);
        pedido->fieldByName(QStringLiteral("PED_DESCRICAO_COND_PGTO")).setAsString(m_ui.DBLookupComboBox1->currentText());
    }
}

// Applies a new price table: conditions first, then the negotiation flags, campaigns, catalogue
// and order row. The work is done only if the table differs from the one the catalogue was loaded
// for; the closing lines run in any case, to bring back the catalogue that opening the list had
// hidden.
void CabecalhoPedido::tabelaSelecionada()
{
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    ClientDataSet *condicoes = cds("CDS_CondicaoPagamento");
    // The selector is back on the previous table by now, so the catalogue on display still fits
    // and only has to be shown again.
    if (tabelaBloqueada()) {
        m_ui.pnlCatalogo->show();
        return;
    }
    const double tabela = chaveDe(m_ui.DBLookupTabelaPreco);
    // the list row of the table chosen (its negotiation flags)
    if (tabela > 0 && !mesmoValor(tabelas->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat(), tabela))
        tabelas->locate(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), tabela);
    if (tabela > 0 && !mesmoValor(tabela, tabelaCatalogo)) {
        condicoes->close();
        selecionaCondicaoPadrao();
    }
    // The test is repeated because selecionaCondicaoPadrao may have left no condition. With the
    // catalogue on table 4 and table 6 chosen, a condition found leads to a reload; without one
    // the catalogue stays on 4 and the caption asks for the condition.
    if (tabela > 0 && !mesmoValor(tabela, tabelaCatalogo) && chaveDe(m_ui.DBLookupComboBox1) > 0) {
        const bool variacao = tabelas->fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asInteger() == 1;
        const QString tipo = tabelas->fieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA")).asString();
        vExibirQtdeNegociadaMixProduto = variacao && tipo == QLatin1String("P");
        vQtdeNegociadaPorItem = variacao && tipo == QLatin1String("I");
        // Campaigns before prices, as in inicializaPedido: the catalogue takes its campaign from
        // the list loaded here.
        carregaCampanhas();
        m_catalogo.ajustaFaixasPreco();
        carregaConsultaPrecos();
        ClientDataSet *pedido = cds("CDS_Pedido");
        if (pedido->isEditing()
            && pedido->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat() != tabela)
            pedido->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setAsFloat(tabela);
        // The text is stored with the key, so the two describe the same table.
        setValorPedido("PED_DESCRICAO_TABELA_PRECO", m_ui.DBLookupTabelaPreco->currentText());
        ultimaTabelaSelecionada = tabela;
        m_janela.itens()->ajustaColunasItens(tabelas->fieldByName(QStringLiteral("NUMERO_TABELA")).asFloat());
        m_janela.itens()->pnlMensagemGrid()->hide();
    }
    m_ui.pnlTabelaPreco->setCaption(m_ui.DBLookupComboBox1->currentText().isEmpty()
                                         ? QStringLiteral("Selecione a condição de pagamento...")
                                         : QString());
    m_ui.pnlCatalogo->show();
    m_catalogo.filtraProdutos();
}

// Applies a new payment condition, provided a table is selected and the catalogue was loaded for
// another condition. The closing lines run either way and show the catalogue again.
void CabecalhoPedido::condicaoSelecionada()
{
    const double condicao = chaveDe(m_ui.DBLookupComboBox1);
    if (condicao > 0 && !mesmoValor(condicao, condicaoCatalogo) && chaveDe(m_ui.DBLookupTabelaPreco) > 0) {
        // The species comes first because it depends on the condition, and the commercial
        // agreement read by carregaConsultaPrecos depends in turn on the species.
        carregaEspeciesCobranca();
        carregaCampanhas();
        carregaConsultaPrecos();
        ClientDataSet *pedido = cds("CDS_Pedido");
        if (pedido->isEditing()
            && pedido->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).asFloat() != condicao) {
            pedido->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setAsFloat(condicao);
            pedido->fieldByName(QStringLiteral("PED_DESCRICAO_COND_PGTO")).setAsString(m_ui.DBLookupComboBox1->currentText());
        }
        ultimaCondicaoPagamentoSelecionada = condicao;
    }
    m_ui.pnlTabelaPreco->setCaption(QString());
    m_ui.pnlCatalogo->show();
    m_catalogo.filtraProdutos();
}

// Reloads the catalogue for a campaign other than the one it was loaded with. The items are
// matched with the catalogue even without a reload, so callers can also use this as a refresh.
void CabecalhoPedido::campanhaSelecionada()
{
    const double campanha = chaveDe(m_ui.DBLkC_CampanhaFIFO);
    if (!m_ui.DBLkC_CampanhaFIFO->currentText().isEmpty() && !mesmoValor(campanha, campanhaCatalogo))
        carregaConsultaPrecos();
    m_janela.itens()->sincronizaItensCatalogo();
    ultimaCampanhaSelecionada = campanha;
    m_ui.pnlTabelaPreco->setCaption(QString());
    m_ui.pnlCatalogo->show();
    m_catalogo.filtraProdutos();
}


// ---------------------------------------------------------------------------
// what the items, the finalisation and the distribution ask

double CabecalhoPedido::condicaoDescontoAcrescer() const
{
    return vCondicaoDescontoAcrescer;
}

// Although const, this may move the current row of the shared CDS_Cobranca to the species selected
// in the header. The result is empty when that list is closed or has no rows.
QString CabecalhoPedido::tipoEspecieCobranca() const
{
    ClientDataSet *cobranca = cds("CDS_Cobranca");
    if (!cobranca->active() || cobranca->isEmpty())
        return {};
    const double especie = chaveDe(m_ui.DBLookupComboBox5);
    if (especie > 0 && !mesmoValor(cobranca->fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asFloat(), especie))
        cobranca->locate(QStringLiteral("ID_ESPECIE_COBRANCA"), especie);
    return cobranca->fieldByName(QStringLiteral("TIPO")).asString();
}

double CabecalhoPedido::chaveTabelaSelecionada() const
{
    return chaveDe(m_ui.DBLookupTabelaPreco);
}

double CabecalhoPedido::chaveCategoriaSelecionada() const
{
    return chaveDe(m_ui.DBLookupComboBox3);
}

double CabecalhoPedido::chaveCondicaoSelecionada() const
{
    return chaveDe(m_ui.DBLookupComboBox1);
}

// Reads the list's current row, which tabelaSelecionada keeps on the chosen table, and gives 0
// when no table is loaded.
double CabecalhoPedido::variacaoUnidadeTabelaSelecionada() const
{
    ClientDataSet *tabelas = cds("cds_tabelapreco");
    return tabelas->active() && !tabelas->isEmpty()
               ? tabelas->fieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).asFloat()
               : 0;
}

// Locks or frees condition, table, agent and category together; the campaign selector is not among
// them and follows the rules of carregaCampanhas.
void CabecalhoPedido::habilitaSeletoresCabecalho(bool habilita)
{
    for (QWidget *w : {static_cast<QWidget *>(m_ui.DBLookupComboBox1), static_cast<QWidget *>(m_ui.DBLookupTabelaPreco),
                       static_cast<QWidget *>(m_ui.DBLookupComboBoxSelecionaAgente),
                       static_cast<QWidget *>(m_ui.DBLookupComboBox3)})
        w->setEnabled(habilita);
}

void CabecalhoPedido::selecionaCampanha(double idCampanhaFifo)
{
    m_ui.DBLkC_CampanhaFIFO->setKeyValue(idCampanhaFifo);
    // Called by hand because the handler is connected to closing and leaving the selector, not to
    // a key set by code.
    campanhaSelecionada();
}

void CabecalhoPedido::recarregaCampanhaSeVisivel()
{
    // A hidden panel means there were fewer than two campaigns, hence no choice to apply again.
    if (m_ui.Pnl_Campanha->isVisible())
        campanhaSelecionada();
}


// ---------------------------------------------------------------------------
// the delivery place

void CabecalhoPedido::localEntregaClicado(bool outro)
{
    Ui::TF_TelemarketingAtendimento &ui = m_ui;
    if (outro) {
        // Ticking "other address" loads the customer's delivery places and frees their selector.
        // Unticking it only locks the selector: the main-address box is not ticked and a place
        // already in the row stays there.
        if (ui.ckbOutroEndereco->isChecked()) {
            ClientDataSet *locais = cds("CDS_LocalEntrega");
            locais->close();
            locais->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(m_janela.codigoCliente());
            locais->open();
            ui.DBLookupComboBox2->setEnabled(true);
            ui.ckbEnderecoPrincipal->setChecked(false);
        } else {
            ui.DBLookupComboBox2->setEnabled(false);
        }
        return;
    }
    // Going back to the main address works for a new order only; on a reopened one the click
    // changes neither the row nor the other controls.
    if (m_dm->Query_State() != kInsert || !ui.ckbEnderecoPrincipal->isChecked())
        return;
    ui.ckbOutroEndereco->setChecked(false);
    ui.DBLookupComboBox2->setEnabled(false);
    ClientDataSet *pedido = cds("CDS_Pedido");
    if (pedido->active() && !pedido->isEmpty()) {
        if (!pedido->isEditing())
            pedido->edit();
        // An order for the main address carries no delivery place, so a key chosen earlier has to
        // be removed. The row is put into editing first, because a field can be changed only then.
        pedido->fieldByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).clear();
    }
}

