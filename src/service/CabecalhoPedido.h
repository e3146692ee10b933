#pragma once

#include "registry/ConsultaSintegra.h"

#include <QObject>
#include <QString>

class CatalogoProdutos;
class QVariant;
class QWidget;
class TDMTelemarketing;
class TF_TelemarketingAtendimento;

namespace Ui {
class TF_TelemarketingAtendimento;
}
namespace platform::data {
class ClientDataSet;
class DataSet;
} // namespace platform::data

// The header of the order taken in a call (CDS_Pedido): the defaults of a
// new order row, the selectors of agent, category, price table, payment
// condition and campaign with the reload of the catalogue that each change
// brings, the species of charge, the freight, the delivery place and the
// checks before the header is written.
//
// Owned by the service window, whose header panel and order tabs hold its
// controls; the window hands it the order row's events of the data module.
class CabecalhoPedido : public QObject
{
    Q_OBJECT
public:
    CabecalhoPedido(TF_TelemarketingAtendimento &janela, Ui::TF_TelemarketingAtendimento &ui, CatalogoProdutos &catalogo);
    ~CabecalhoPedido() override;

    // Prepares the header of the call's order: the lists, the selectors with
    // their defaults, the catalogue and the order row (new or reopened).
    void inicializaPedido();
    // The commercial agreement, the category and the catalogue of the
    // selected table, condition and campaign.
    void carregaConsultaPrecos();
    void carregaCampanhas();
    void carregaEspeciesCobranca();
    void carregaModalidadeFrete();
    void exibeSituacaoPagamento();
    // Writes the header of a new order before its first item.
    void gravaCabecalhoPedido();
    // Whether the order row exists in the database.
    bool pedidoGravado(double sequencialPedido);

    // ---- the order row's events of the data module
    void CDS_PedidoAfterInsert(platform::data::DataSet &ds);
    void CDS_PedidoBeforePost(platform::data::DataSet &ds);

    // "Edit": the row of the last purchases of the order being altered.
    void posicionaUltimaCompraEdicao();
    // The focus on the first selector still empty, else on the catalogue.
    void posicionaFocoCabecalho();

    // ---- what the items, the finalisation and the distribution ask
    // The agreement's add-on rule of the loaded catalogue (1: it adds).
    double condicaoDescontoAcrescer() const;
    // TIPO of the species of charge chosen for the order ("CT": card).
    QString tipoEspecieCobranca() const;
    double chaveTabelaSelecionada() const;
    double chaveCategoriaSelecionada() const;
    double chaveCondicaoSelecionada() const;
    double variacaoUnidadeTabelaSelecionada() const;
    // Agent, category, price table and payment condition selectors.
    void habilitaSeletoresCabecalho(bool habilita);
    // Selects a campaign and reloads the catalogue for it.
    void selecionaCampanha(double idCampanhaFifo);
    // The campaign close-up again, when the campaign panel shows.
    void recarregaCampanhaSeVisivel();

    // How the selected table negotiates quantities: for the order's product
    // mix, or per item.
    bool vExibirQtdeNegociadaMixProduto = false;
    bool vQtdeNegociadaPorItem = false;

private:
    void agenteSelecionado();
    void categoriaSelecionada(bool saindo);
    void tabelaSaida();
    void tabelaSelecionada();
    void condicaoSelecionada();
    void campanhaSelecionada();
    void modalidadeSelecionada();
    void cobrarFreteClicado();
    void localEntregaClicado(bool outro);
    // The card situation the order's payment link stored, while the order
    // read shows none.
    void mostraSituacaoGravada();
    void mostraAvisoTabela(const QString &texto);
    void selecionaCondicaoPadrao();
    bool tabelaBloqueada();
    void setValorPedido(const char *campo, const QVariant &valor);
    static double chaveDe(QWidget *seletor);
    platform::data::ClientDataSet *cds(const char *nome) const;

    TF_TelemarketingAtendimento &m_janela;
    Ui::TF_TelemarketingAtendimento &m_ui;
    CatalogoProdutos &m_catalogo;
    TDMTelemarketing *m_dm;

    // last accepted selector values
    double ultimaTabelaSelecionada = 0;
    double ultimaCategoriaSelecionada = 0;
    double ultimaCondicaoPagamentoSelecionada = 0;
    double ultimaCampanhaSelecionada = 0;
    // what the loaded catalogue was read for
    double tabelaCatalogo = 0;
    double condicaoCatalogo = 0;
    double campanhaCatalogo = -1;
    // the commercial agreement
    double vCondicaoDescontoValor = 0;
    double vCondicaoDescontoAcrescer = 0;
    double vCondicaoDescontoAcrescerFifo = 0;
    // the header has been prepared
    bool TelemarketingPedidoAtendimento = false;
    // the registry data of the order and the result of its last query
    registry::DadosSintegra sintegra;
};
