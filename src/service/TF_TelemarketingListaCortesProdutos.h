#pragma once

#include "framework/TCF_Single_Form7.h"

#include <QList>

#include <functional>
#include <memory>

namespace platform::data {
class ClientDataSet;
class DataSet;
}

// "Lista de Cortes de Produtos": the quantities cut from the customer's
// earlier orders and not yet reclaimed or discarded ("Pendentes"), and those
// discarded ("Descartados"). The operator ticks pending cuts and either
// discards them for good (stamped with the server's date and the database
// user) or reclaims them into the order being taken: each reclaimed cut is
// added to its product's row of the catalogue, the service window writes the
// catalogue into the order, and the cut's order item goes into in-list 91,
// which hides it from the list for the rest of the call and which the order's
// closing marks as reclaimed.
class TF_TelemarketingListaCortesProdutos : public TCF_Single_Form7
{
    Q_OBJECT
public:
    // What the reclaim needs from the service window: the catalogue
    // (CDS_ConsultaPrecos) whose rows take the cut quantities, the payment
    // condition of the order (the SEQUENCIAL_CONDICAO of the catalogue rows
    // used), and the product insertion that writes every catalogue row with a
    // quantity into the order.
    struct Pedido
    {
        platform::data::DataSet *catalogo = nullptr;
        double sequencialCondicao = 0;
        std::function<void()> insereProdutos;
    };

    TF_TelemarketingListaCortesProdutos(double codigoCliente, const Pedido &pedido, QWidget *parent = nullptr);
    ~TF_TelemarketingListaCortesProdutos() override;

    // "&Cortes" of the service window: shows the list modally and releases
    // it; true when cuts were reclaimed into the order.
    static bool mostra(QWidget *owner, double codigoCliente, const Pedido &pedido);

    // The order items reclaimed by this window.
    QList<double> recuperados() const;

    platform::data::ClientDataSet *CDS_Pendentes() const;
    platform::data::ClientDataSet *CDS_Descartados() const;

protected:
    void FormShow(QObject *Sender) override;

private:
    void CDS_PendentesAfterOpen();
    void reabreListas();
    // FLAG of the rows the pending grid shows: 1, 0, or -1 for the opposite.
    void marcaVisiveis(int valor);
    void btnDescartarClick();
    void btnRecuperarClick();
    // Adds one cut to its catalogue row (remembering the row as it was); false when the catalogue has no row
    // for the product and condition, or no figure in the row's unit.
    bool adicionaAoCatalogo(int linha);
    // The catalogue rows this reclaim added to, back as they were.
    void desfazCatalogo();

    struct Private;
    std::unique_ptr<Private> d;
};
