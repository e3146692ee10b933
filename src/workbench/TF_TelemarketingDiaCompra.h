#pragma once

#include "framework/TCF_Single_Form7.h"

#include <memory>

// The customer's fixed purchase weekdays (Monday to Saturday) and the time
// of the call on each.
//
// Caller: create it, call setarDiaCompra (which shows it modally), release it.
class TF_TelemarketingDiaCompra : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_TelemarketingDiaCompra(QWidget *parent = nullptr);
    ~TF_TelemarketingDiaCompra() override;

    // True when the days were saved ("Gravar", also with nothing changed).
    bool setarDiaCompra(double codigoCliente);
    // Reads the customer's days into the window, ready to be changed.
    void carregaDiaCompra(double codigoCliente);

protected:
    void B_SairClick(QObject *Sender) override;

private:
    void b_CancelarClick();

    struct Private;
    std::unique_ptr<Private> d;
};
