#pragma once

#include <QVariant>

// What a call placed through the workstation's softphone leaves with the
// occurrence the operator records for it: the call's real duration on the
// service record, and, for a call not answered or busy, the occurrence type
// the call-centre parameters propose. Nothing of it is written unless the
// operator confirms the occurrence.
namespace CallOutcome {

// The occurrence type to propose for the customer's call (the company's
// ID_TIPO_OCORRENCIA_NAO_ATENDIDA when the call was not answered or found
// the line busy); null when there is nothing to propose.
QVariant tipoOcorrenciaProposto(double codigoCliente);

// Inside the transaction of the occurrence: the duration of the customer's
// call on the service record (DURACAO_LIGACAO), when a call of the
// softphone was placed to that customer.
void gravaDuracao(double idAtendimentoCallcenter, double codigoCliente);

// After the occurrence was committed: the ended call has its outcome.
void registrada(double codigoCliente);

} // namespace CallOutcome
