#pragma once

#include "framework/TCF_Single_Form7.h"
#include "registry/ConsultaSintegra.h"

#include <memory>

namespace platform::data {
class ClientDataSet;
}

// The registry check of all company customers of an agent, before an order
// is saved: each customer ticked in "Consultar" is queried once; enabled ones
// keep the result page as an attachment, the others are blocked. The order
// header reads the two counters after the window closes.
class TF_TelemarketingSintegraRaruduva : public TCF_Single_Form7
{
    Q_OBJECT
public:
    // `dados` are the order header's registry fields: each query leaves its
    // state, registration, result page and result there.
    TF_TelemarketingSintegraRaruduva(const registry::PedidoSintegra &pedido, registry::DadosSintegra &dados,
                                     QWidget *parent = nullptr);
    ~TF_TelemarketingSintegraRaruduva() override;

    // Customers whose row ends as checked for this order ("OK"), and those of
    // them that are enabled; both 0 until a pass runs to its end.
    int consultou = 0;
    int habilitados = 0;

    platform::data::ClientDataSet *CDS_Clientes() const;

protected:
    void FormShow(QObject *Sender) override;

private:
    struct Private;
    std::unique_ptr<Private> d;

    void abreClientes();
    void DBLookupComboBox1CloseUp();
    void SpeedButton1Click(); // &Consultar
    void marcaTodos(int valor);
    // One customer of the pass; false when the pass stops.
    bool consultaCliente();
};
