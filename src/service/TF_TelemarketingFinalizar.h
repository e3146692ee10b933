#pragma once

#include "framework/TCF_Dialog_Form7.h"

#include <QString>

#include <functional>
#include <memory>

class TF_Telemarketing;

// The outcome of a call, recorded as an occurrence: its type, the remarks,
// whether we called or the customer did, and, for the types that ask for
// it, the next call (date, time, contact, telephone). At the end of a call
// with an order (finalizar set) it also closes the order, or cancels it when
// the outcome is not a sale or the order cannot be closed.
//
// One instance lives as long as the workbench that creates it; each caller
// sets finalizar and sequencial_pedido before showing it. The customer, the
// agent and the call come from the workbench's service context.
class TF_TelemarketingFinalizar : public TCF_Dialog_Form7
{
    Q_OBJECT
public:
    explicit TF_TelemarketingFinalizar(TF_Telemarketing *workbench);
    ~TF_TelemarketingFinalizar() override;

    // Mode on entry (end of a call with an order, or a registration only);
    // true after "OK" recorded the occurrence, false after "Cancela".
    bool finalizar = false;
    // The order of the call; 0 when none.
    double sequencial_pedido = 0;
    // The operator agreed to cancel the order after its closing was refused.
    bool ConfirmaFechamentoPedido = false;
    // The occurrence type reserved for order cancellation.
    double V_Ocorrencia_Cancelamento = 0;

    // Runs on "OK" inside the transaction that records the occurrence, before
    // anything else is written: a registration from the workbench writes the
    // call's service record here, so that nothing is written (and no
    // transaction stays open) while the dialog waits for the operator, and a
    // refused recording leaves no service record behind. Callers clear it
    // once the dialog closes.
    std::function<void()> gravaAtendimento;

    // The sale of a closed order recorded as an occurrence of the call, of
    // the type given, without showing the dialog. True when the type exists.
    bool registraOcorrenciaVenda(double idTipoOcorrencia, double sequencialPedido);

    QWidget *Label1() const;
    QWidget *DBLookupComboBox1() const;

protected:
    void FormShow(QObject *Sender) override;
    void B_OKClick(QObject *Sender) override;
    void B_CancelaClick(QObject *Sender) override;

private:
    void inicializa_formulario();
    void DBLookupComboBox1CloseUp();
    void registrar_ocorrencia();
    // Validates the order and closes it (and generates its store orders);
    // an empty text when it went well, else the refusal or error.
    QString F_Valida_Pedido_Fechamento(double sequencialPedido);
    void confirma();

    void mostraAgendamento(bool mostra);
    void propoeDataAgendamento();
    void corContatoTelefone(const QColor &cor);

    struct Private;
    std::unique_ptr<Private> d;
};
