#pragma once

#include "framework/TCF_Single_Form7.h"

#include <QDate>

#include <memory>

class MinhasVendas;
class TF_TelemarketingDetalhesCliente;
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

    // Call-centre parameters of the company chosen in the company box.
    QString ParametroCallcenterTipoVisualizacao();
    int permiteFinalizarVendaSemFecharPedido();
    int F_Busca_Ocorrencia_Cancelamento();

    // The search of the queue grid: one criterion (column, operator, value)
    // replaces the grid's own filter; an empty value or "0" clears it.
    void LocalizaRegistro(platform::ui::GridView *Grid, const QString &Coluna, int Operador, QString sValor);

    // Reloads the queue (schedules or services may have changed).
    void AtualizaClientes();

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
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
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
