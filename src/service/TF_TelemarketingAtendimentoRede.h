#pragma once

#include "framework/TCF_Single_Form7.h"

#include <memory>

namespace platform::data {
class ClientDataSet;
}

// "Rede Lojas": the stores of the network of the order's customer, to tick
// as destinations of the order (at most 50). A blocked store is shown in red
// and cannot be ticked; one already chosen can be unticked. "&Confirmar"
// writes the choice into the order's distribution rows in one transaction:
// each new store takes the lowest free destination column, an unticked store
// leaves its column with its quantities, and with no store left the order's
// distribution rows go.
class TF_TelemarketingAtendimentoRede : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_TelemarketingAtendimentoRede(double sequencialPedido, QWidget *parent = nullptr);
    ~TF_TelemarketingAtendimentoRede() override;

    // "Destinos" of the service window, once the order exists in the
    // database: shows the window modally and releases it; true when the
    // choice was confirmed.
    static bool mostra(QWidget *owner, double sequencialPedido);

    // The stores ticked now.
    int qtdeAdicionada() const;

    platform::data::ClientDataSet *CDS_RedesLojas() const;

protected:
    void FormShow(QObject *Sender) override;

private:
    void cxGridRedesLojasDBTVSELECIONADOPropertiesChange();
    void B_AdicionarClick();
    void gravaSelecao();

    struct Private;
    std::unique_ptr<Private> d;
};
