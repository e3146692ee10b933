/*
 * Ties the call held by the Telephony singleton to a customer's service record: proposes an
 * occurrence type, stores the duration and lets the call go. Each function does nothing unless
 * callFor accepts the customer. The first two read the singleton's state, so they belong before
 * registrada, which makes it forget the call.
 */
#include "service/CallOutcome.h"

#include "connection/U_ZENTA7.h"
#include "platform/data/Query.h"
#include "telephony/Telephony.h"

using platform::data::Query;
using telephony::Telephony;

namespace CallOutcome {

namespace {

const QString Q_TipoOcorrenciaNaoAtendida = QStringLiteral(
    "SELECT ID_TIPO_OCORRENCIA_NAO_ATENDIDA FROM ZENTA_CRM.PARAMETRO_CALLCENTER WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

const QString Q_DuracaoLigacao = QStringLiteral(
    "UPDATE ZENTA_CRM.ATENDIMENTO_CALLCENTER SET DURACAO_LIGACAO = :DURACAO_LIGACAO "
    "WHERE ID_ATENDIMENTO_CALLCENTER = :ID_ATENDIMENTO_CALLCENTER");

} // namespace

QVariant tipoOcorrenciaProposto(double codigoCliente)
{
    const Telephony &t = Telephony::instance();
    if (!t.callFor(codigoCliente) || t.state() != Telephony::State::Ended
        || (t.cause() != telephony::EndCause::NotAnswered && t.cause() != telephony::EndCause::Busy))
        return {};
    Query q;
    q.setSql(Q_TipoOcorrenciaNaoAtendida);
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(RetornaEmpresa().toLongLong());
    q.open();
    // A company without a parameter row and a null column both give an invalid QVariant, the same
    // answer as a call that was not unanswered or busy.
    if (q.isEmpty() || q.fieldByName(QStringLiteral("ID_TIPO_OCORRENCIA_NAO_ATENDIDA")).isNull())
        return {};
    return q.fieldByName(QStringLiteral("ID_TIPO_OCORRENCIA_NAO_ATENDIDA")).value();
}

void gravaDuracao(double idAtendimentoCallcenter, double codigoCliente)
{
    const Telephony &t = Telephony::instance();
    if (!t.callFor(codigoCliente) || idAtendimentoCallcenter <= 0)
        return;
    Query q;
    q.setSql(Q_DuracaoLigacao);
    q.paramByName(QStringLiteral("DURACAO_LIGACAO")).setAsInteger(t.durationSeconds());
    q.paramByName(QStringLiteral("ID_ATENDIMENTO_CALLCENTER")).setAsFloat(idAtendimentoCallcenter);
    q.execSql();
}

void registrada(double codigoCliente)
{
    Telephony &t = Telephony::instance();
    // A call that has not ended is kept, so its duration can still be read later.
    if (t.callFor(codigoCliente) && t.state() == Telephony::State::Ended)
        t.forget();
}

} // namespace CallOutcome
