#pragma once

#include "framework/TCF_Single_Form7.h"

#include <memory>

// The future schedules not served yet, of one company (0: every company),
// and of the customers of one agent (0: every customer), read-only.
//
// Caller: create it, consultaAgendamentos, show it modally when it found
// rows, release it.
class TF_TelemarketingAgendamentos : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_TelemarketingAgendamentos(QWidget *parent = nullptr);
    ~TF_TelemarketingAgendamentos() override;

    // Reads the schedules; returns how many there are.
    int consultaAgendamentos(double codigoEmpresa, double codigoRepresentante);
    // The name column the workbench shows: "Nome Fantasia" or "Razão Social".
    void setMostraNomeFantasia(bool mostra);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
