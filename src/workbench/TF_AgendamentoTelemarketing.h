#pragma once

#include "framework/TCF_Single_Form7.h"

#include <memory>

// The next call to a customer: the pending schedule changed, or a new one
// (date and time of the call, agent, occurrence type, contact, telephone).
//
// Caller: create it, call incluirAgendamento (which shows it modally) and
// release it.
class TF_AgendamentoTelemarketing : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_AgendamentoTelemarketing(QWidget *parent = nullptr);
    ~TF_AgendamentoTelemarketing() override;

    // Opens the schedule vidAgendaCallcenter of the customer to change it,
    // or a new one when it is 0 or already served (a served schedule keeps
    // its date: it is the history of that call). The company is not used:
    // a new schedule takes the connection's company.
    void incluirAgendamento(double vidAgendaCallcenter, double vcodigoCliente, double vcodigoEmpresa,
                            const QString &vnomeCliente, double vcodigoRepresentante,
                            const QString &vnomeRepresentante);

    // The same without showing the window (the schedule opened or inserted).
    void carregaAgendamento(double vidAgendaCallcenter, double vcodigoCliente, const QString &vnomeCliente,
                            double vcodigoRepresentante, const QString &vnomeRepresentante);

    // "Gravar" and "Cancelar" enabled as the argument, "Sair" the opposite.
    void habilitaBotoes(bool habilita);

protected:
    void FormShow(QObject *Sender) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carregaTelefones(bool seleciona);
    void propoeDataAgendamento();
    void validaAgendamento();
    // Saves an insert or edit; false when the save was refused.
    bool grava();
    void b_gravarClick();
    void b_cancelarClick();

    struct Private;
    std::unique_ptr<Private> d;
};
