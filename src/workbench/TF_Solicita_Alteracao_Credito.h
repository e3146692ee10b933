#pragma once

#include "framework/TCF_DetailGrid7.h"

#include <memory>

namespace platform::data {
class ClientDataSet;
class Query;
}

// "Detalhes Solicitação Limite de Crédito": a request to change the credit
// limit of one customer, shown beside the customer's credit situation
// (alone and, for a store of a network, for the network), written as a
// pending request ('P', origin "TE") for the credit analysis.
class TF_Solicita_Alteracao_Credito : public TCF_DetailGrid7
{
    Q_OBJECT
public:
    explicit TF_Solicita_Alteracao_Credito(QWidget *parent = nullptr);
    ~TF_Solicita_Alteracao_Credito() override;

    // Prepares a new request for the customer.
    void dadosCliente(double ACodigoCliente);

    platform::data::ClientDataSet *CDS_SolicitarCredito() const;
    platform::data::Query *Q_SituacaoCliente() const;

protected:
    void FormShow(QObject *Sender) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void DBE_CodigoExit();
    void CDS_SolicitarCreditoAfterInsert();
    void B_GravaClick();

    struct Private;
    std::unique_ptr<Private> d;
};

// The workbench's "Solicitar &Crédito": a request for the queue row's
// customer (0: "Por Favor, Selecione um Cliente para Solicitar Crédito"),
// shown modally over `owner` and released.
void SolicitaAlteracaoCredito(QWidget *owner, double codigoCliente);
