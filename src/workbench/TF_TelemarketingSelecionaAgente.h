#pragma once

#include "framework/TCF_Single_Form7.h"

#include <memory>

// The choice of the sales agent in whose name the operator works for a
// customer: the agents linked to the customer, his own first, then the
// agent of the customer's last sale, then the others.
//
// Caller: create it, call selecionarRepresentante, release it.
class TF_TelemarketingSelecionaAgente : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_TelemarketingSelecionaAgente(QWidget *parent = nullptr);
    ~TF_TelemarketingSelecionaAgente() override;

    // No agent linked: the configuration warning, agent 0 and cancelar set.
    // One agent: that one, without showing the window. Several: the window,
    // preset to the best one; cancelar tells whether "Cancelar" was pressed.
    void selecionarRepresentante(double codigoCliente, double codigoRepresentanteUltimaVenda,
                                 double &codigoRepresentanteSelecionado, QString &nomeRepresentanteSelecionado,
                                 bool &cancelar);

    void FormKeyPress(QObject *Sender, QChar &Key) override;

private:
    void bCancelarClick();

    struct Private;
    std::unique_ptr<Private> d;
};
