#pragma once

#include "framework/TCF_DetailGrid7.h"

#include <memory>

namespace platform::data {
class ClientDataSet;
class DataSource;
}

// "Detalhes Cliente": the customer's main and billing addresses, corrected
// during a call (saving rewrites the entity's address and contacts in the
// same transaction), and its delivery places, each edited in the
// "Local de Entrega" window.
//
// The workbench owns one instance for its whole life; the service window's
// "Endereços" link shows it non-modally through MostraDetalhes.
class TF_TelemarketingDetalhesCliente : public TCF_DetailGrid7
{
    Q_OBJECT
public:
    explicit TF_TelemarketingDetalhesCliente(QWidget *parent = nullptr);
    ~TF_TelemarketingDetalhesCliente() override;

    // The "Endereços" link: 793 by 496 pixels, the three groups visible,
    // centred on the screen, the address groups and the add, alter, delete,
    // save and lookup buttons enabled exactly when permissaoCadastro, then
    // shown non-modally (also from a modal window) on the customer. Showing
    // reads the customer again and applies the user's own registration
    // permission, which has the last word.
    void MostraDetalhes(double codigoCliente, bool permissaoCadastro);

    // The customer shown (the workbench's codigo_cliente), read when the
    // window is shown.
    void setCodigoCliente(double codigoCliente);
    double codigoCliente() const;

    platform::data::ClientDataSet *CDS_Cliente() const;
    platform::data::ClientDataSet *CDS_LocalEntrega() const;
    platform::data::DataSource *DTS_LocalEntrega() const;

protected:
    void FormShow(QObject *Sender) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void B_GravaClick();
    void b_adicionaClick();
    void CDS_ClienteAfterPost();
    void CDS_LocalEntregaAfterInsert();
    void CDS_LocalEntregaBeforePost();
    // Postal-code fill of the main (DBEdit10) or the billing address (dbeCEP).
    void DBEdit10Exit();
    void dbeCEPExit();
    void preencheEndereco(const QString &campoCep, const QString &sufixo);
    void habilita(bool permite);

    struct Private;
    std::unique_ptr<Private> d;
};
