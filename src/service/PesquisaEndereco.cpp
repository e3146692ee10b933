/*
 * Prepares a caller's lookup with a fixed query, the column positions for the returned key, the
 * description and the default search field, and the line edit that receives the key.
 */
#include "service/PesquisaEndereco.h"

#include "framework/TztPesquisa.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QString kPesquisaCep = QStringLiteral(
    "SELECT C.CEP \"CEP\", C.LOGRADOURO \"Logradouro\", CI.DESCRICAO \"Cidade\", CI.UF \"Estado\"\n"
    "  FROM ZENTA_FIN.CEP C\n"
    " INNER JOIN ZENTA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = C.ID_CIDADE");

const QString kPesquisaUf = QStringLiteral(
    "SELECT E.UF \"UF\", E.NOME \"Nome\"\n"
    "  FROM ZENTA_MAT.ESTADO E");

} // namespace

void ConfiguraPesquisaCep(TztPesquisa *pesquisa, QLineEdit *retorno, const QString &mensagemNaoEncontrado)
{
    TVarnel *o = pesquisa->VarnelOptions();
    o->setSQL(kPesquisaCep);
    // Positions count from 1 in the SELECT list: 1 is CEP, 3 the city's DESCRICAO. Reordering the
    // columns of kPesquisaCep means changing these numbers too.
    o->Result = 1;
    o->ResultDesc = 3;
    o->Default = 3;
    o->Operator = TOperador::Iniciado;
    o->PacketRecords = -1;
    o->MsgNotFound = mensagemNaoEncontrado;
    o->setReturn(retorno);
}

void ConfiguraPesquisaUf(TztPesquisa *pesquisa, QLineEdit *retorno)
{
    TVarnel *o = pesquisa->VarnelOptions();
    o->setSQL(kPesquisaUf);
    o->Result = 1;
    o->ResultDesc = 2;
    o->Default = 2;
    o->PacketRecords = -1;
    o->MsgNotFound = QStringLiteral("UF Não Encontrada");
    o->setReturn(retorno);
}
