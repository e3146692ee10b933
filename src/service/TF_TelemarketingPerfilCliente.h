#pragma once

#include "framework/TCF_Single_Form7.h"
#include "order/TDMTelemarketing.h"

class PerfilCliente;
class QLabel;

// "Perfil do Cliente": the profile of one customer, opened modally from the
// workbench. The window owns its own instance of the data module, whose
// credit and registration datasets call back into it after they open.
class TF_TelemarketingPerfilCliente : public TCF_Single_Form7, public TelemarketingProfileEvents
{
    Q_OBJECT
public:
    explicit TF_TelemarketingPerfilCliente(QWidget *parent = nullptr);
    ~TF_TelemarketingPerfilCliente() override;

    // Loads the profile of `codigoCliente` in `codigoEmpresa` with its
    // `quantidade` latest orders, and shows the window modally; returns when
    // it closes. `cnpjMatriz` empty: a customer without head office.
    void carregaTelemarketingPerfilCliente(int quantidade, const QString &cnpj, const QString &cnpjMatriz,
                                           double codigoEmpresa, double codigoCliente);
    // The same load without showing the window (the show handler still runs
    // when it is shown).
    void carregaPerfil(int quantidade, const QString &cnpj, const QString &cnpjMatriz, double codigoEmpresa,
                       double codigoCliente);

    platform::data::DataSource *getDST_UltimasCompras() const;
    platform::data::ClientDataSet *getCDS_UltimasCompras() const;
    TDMTelemarketing *dm() const { return m_dm; }
    PerfilCliente *perfil() const { return m_perfil; }

    // "Cancelar Pedidos": asks, then cancels the selected order through the
    // cancellation dialog and reloads the last purchases.
    void btnCancelarPedidosClick();

    // TelemarketingProfileEvents
    void CDS_FinanceiroAfterOpen(platform::data::DataSet &ds) override;
    void CDS_FinanceiroRedeAfterOpen(platform::data::DataSet &ds) override;
    void CDS_ClienteAfterOpen(platform::data::DataSet &ds) override;

protected:
    void FormShow(QObject *Sender) override;
    // Enter in the description box goes to the grid; Esc, and Enter from
    // anywhere else, back to the description box with its text selected.
    void FormKeyPress(QObject *Sender, QChar &Key) override;

private:
    void FormActivate();
    void reabreUltimasCompras();

    TDMTelemarketing *m_dm = nullptr;
    PerfilCliente *m_perfil = nullptr;
    QLabel *m_lblPerfil = nullptr;
    int m_quantidade = 10;
};
