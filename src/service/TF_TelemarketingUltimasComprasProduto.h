#pragma once

#include "framework/TCF_Single_Form7.h"

#include <memory>

namespace platform::data {
class DataSet;
}

// The invoiced sales of one catalogue product to the customer: date, order,
// payment condition, quantity, weight, unit value and total, the latest 10,
// 20, 50 or all of them, with the average unit value and weight in the
// footer. Reads the data module's DS_UltimasComprasProduto.
//
// The product is the current row of the catalogue given (its
// CODIGO_PRODUTO), read each time the list is filled.
class TF_TelemarketingUltimasComprasProduto : public TCF_Single_Form7
{
    Q_OBJECT
public:
    TF_TelemarketingUltimasComprasProduto(double codigoCliente, platform::data::DataSet *catalogo,
                                          QWidget *parent = nullptr);
    ~TF_TelemarketingUltimasComprasProduto() override;

    // "&Últimas Compras" of the service window: refuses when the catalogue
    // has no current row; otherwise shows the window modally and releases it.
    static void mostra(QWidget *owner, double codigoCliente, platform::data::DataSet *catalogo);

    // 10, 20, 50 or 0 (all) by the combo box's item.
    int numeroLinhas() const;

protected:
    void FormShow(QObject *Sender) override;

private:
    void cmbFiltroProdutoCloseUp();
    void preencheLista();

    struct Private;
    std::unique_ptr<Private> d;
};
