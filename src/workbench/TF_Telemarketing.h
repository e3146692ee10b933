#pragma once

#include "framework/TCF_Single_Form7.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <memory>

class MinhasVendas;
class TF_TelemarketingDetalhesCliente;
class TF_TelemarketingFinalizar;

namespace platform::data {
class ClientDataSet;
}
namespace platform::ui {
class GridView;
}

// The workbench: the module's main window. Its "Clientes" tab holds the
// call queue of the operator's customers, the dashboard counters, the
// filter check boxes and the weekly agenda strip with the text search.
class TF_Telemarketing : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_Telemarketing(QWidget *parent = nullptr);
    ~TF_Telemarketing() override;

    // ---- the service context: the customer and agent of the current action
    // and the call last started, read by the windows opened for it. Each
    // action overwrites what it sets; the values stay until then.
    double codigo_cliente = 0;
    double codigoRepresentante = 0;
    double id_atendimento_callcenter = 0;
    QDateTime inicio_atendimento;
    QString cgc_matriz;
    QString razao_social_cliente;
    // an order being altered (set by the my-sales tab)
    double cond_pagamento = 0;
    double tab_preco = 0;
    double cat_pedido = 0;
    double empresa_selecionada = 0;

    // The occurrence dialog, one for the window's life.
    TF_TelemarketingFinalizar *F_TelemarketingFinalizar() const;

    // The service window. Starting a call (the "Iniciar" button, a double
    // click on a row, Enter, the row's menu) checks the customer and the
    // agent, writes the call's service record and fills the service context,
    // then calls the opener registered here: it shows the service window
    // for that call modally (a new order: state "Insert", order key 0) and
    // returns when it has closed; the queue is reloaded afterwards. While no
    // opener is registered the call start stays disabled. An empty function
    // unregisters.
    using ServiceWindowOpener = std::function<void(TF_Telemarketing &)>;
    static void setServiceWindowOpener(ServiceWindowOpener opener);
    static bool hasServiceWindow();

    // Whether the queue shows the trade name (or the company name) for a
    // search field and the company's TIPO_NOME_CLIENTE.
    static bool MostraNomeFantasia(int indicePesquisa, const QString &tipoNomeCliente);

    // Call-centre parameters of the company chosen in the company box.
    QString ParametroCallcenterTipoVisualizacao();
    int permiteFinalizarVendaSemFecharPedido();
    int F_Busca_Ocorrencia_Cancelamento();

    // The search of the queue grid: one criterion (column, operator, value)
    // replaces the grid's own filter; an empty value or "0" clears it.
    void LocalizaRegistro(platform::ui::GridView *Grid, const QString &Coluna, int Operador, QString sValor);

    // Reloads the queue (schedules or services may have changed).
    void AtualizaClientes();
    // The end of a call whose service window was left while the database
    // was away: written now when it can be, else before the next reload of
    // the queue (the call row never stays open).
    void registraFimAtendimento(double idAtendimentoCallcenter);

    // The queue rows and the current company row, for the other windows.
    platform::data::ClientDataSet *CDS_Telemarketing() const;
    platform::data::ClientDataSet *CDS_Empresa() const;
    // The "Minhas Vendas" tab.
    MinhasVendas *minhasVendas() const;
    // The customer details window, created with the workbench for its whole
    // life; the service window's "Endereços" link shows it.
    TF_TelemarketingDetalhesCliente *DetalhesCliente() const;

    void FormKeyPress(QObject *Sender, QChar &Key) override;

protected:
    void FormShow(QObject *Sender) override;
    // FormKeyDown: the keys of the queue tab, before its controls see them.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void gravaFinsAtendimentoPendentes();
    struct Private;
    std::unique_ptr<Private> d;

    void FormCreate(QObject *Sender) override;
    void prepareShow();
    void FormCloseQuery();
    void FormResize();

    // The company chosen in the company box (the module's until it is filled).
    qint64 chosenCompany() const;
    void CarregaParametroCallcenter();
    void openCrmParameters(bool reopen);
    void AtualizaContadores();
    void AtualizaVendasHoje();
    void FiltraClientes(const QDate &dia);
    void AjustaColunaNomeCliente(int indice);
    void applyCustomerScope();
    // The actions on a queue row (start a call, its menu item, register an
    // occurrence, schedule, purchase days, profile): on while the queue
    // holds rows, off while it is empty, closed or loading. The queue's
    // before-open and after-open run it, so every reload sets them.
    void enableRowActions();

    // ---- actions on the queue row
    // Makes the row focused in the grid the queue's current row; false
    // when the grid shows none.
    bool linhaAtual();
    void B_IniciarClick();
    void B_RegistrarOcorrenciaClick();
    void B_NovoAgendamentoClick();
    void B_AgendaSemanalClick();
    void B_ConsultaAgendamentosClick();
    bool verificaClienteAgente();
    bool selecionaAgente(double &codigo, QString &nome);
    void avisoJaAtendido();
    // The customer and agent checks, the agent choice, the rest of the
    // service context and the already-served warning; false when it stopped.
    bool preparaAtendimento();
    void IniciaAtendimento(const QString &nomeContato, const QString &telefone, bool abrirAtendimento,
                           double codigoAgente, double codigoCliente, double idAgendaCallcenter);
    QString nomeClienteDaLinha() const;
    // Runs an action that may change schedules or calls, then reloads the
    // queue (also when the action failed half-way).
    void recarregaDepois(const std::function<void()> &acao);

    void scopeBoxClicked(bool todos);
    void filterBoxClicked(QObject *Sender);
    void TimerConsultaTimer();

    // weekly strip and search
    enum class Semana { Atual, Proxima, Anterior };
    void MontaSemana(Semana modo);
    void SelecionaDiaSemana(int dia);
    QDate DataDiaSemana(int dia) const;
    void dayClicked(int dia);
    void weekButtonClicked(bool proxima);
    void ComboBoxPesquisaChange();
    void Edit2Change();
    void btnLimparPesquisaClick();
    void SpBVoltarClick();
    bool showsCurrentWeek() const;
    QDate chosenDate() const;
};
