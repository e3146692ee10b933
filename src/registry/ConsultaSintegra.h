#pragma once

// The state tax-registry check as the order header runs it before its row is
// posted, and the attachment of a result page to a customer.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace registry {

// The registry data of the order being taken and the result of its last
// query: the service window's fields of the same names.
struct DadosSintegra
{
    QString uf;
    QString ie;
    QString tipo_pessoa;
    QByteArray vHTMLStream;     // result page of the last query
    QString vHTMLFile;          // name of a result page kept as a file (none here)
    QString vResultadoConsulta; // status text of the last query
    int vResult = -1;           // last query: 0 enabled, 1 not enabled, -1 not completed
};

// The order the check runs for.
struct PedidoSintegra
{
    double SEQUENCIAL_PEDIDO = 0;
    double CODIGO_CLIENTE = 0;
    double CODIGO_REPRESENTANTE = 0;
    double CODIGO_EMPRESA = 0;
};

// How many customers the check of an agent's customers queried, and how many
// of them are enabled.
struct ContagemSintegra
{
    int consultou = 0;
    int habilitados = 0;
};

// Whether a customer goes to the registry: a company ("J") whose registration
// is not "ISENTO" and whose state is not among those left out.
bool ConsultaSintegraAplicavel(const QString &tipoPessoa, const QString &inscricao, const QString &uf,
                               const QStringList &estadosExcluidos);

// The customer's own check (agents without the composition "R"): when the
// customer of `dados` (uf, ie, tipo_pessoa) is a company whose registration
// is not "ISENTO" and whose state is none of GO, DF, RS, PE, RO, its
// registration is queried and the result page, status text and result code
// go into `dados`. True when the registry was queried.
// Raises platform::data::Abort after "Site não cadastrado para o Estado".
bool ConsultaSintegraCliente(QWidget *parent, DadosSintegra &dados);

// The check of all customers of an agent (the agent or the customer has the
// composition "R" and the sales parameter CONSULTA_SINTEGRA_RARUDUVA is 1):
// shows the check window modally and returns its counters. With none
// queried, "Nenhum cliente consultado!" and the post stops
// (platform::data::Abort); with none enabled, "Nenhum cliente habilitado!"
// and the post goes on.
ContagemSintegra ConsultaSintegraRaruduva(QWidget *parent, const PedidoSintegra &pedido, DadosSintegra &dados);

// Keeps a result page as an attachment of the customer (named "result.html")
// with the observation and the registry situation. Runs inside the caller's
// transaction and commits nothing itself.
void inclui_anexo(const QByteArray &vHTMLStream, const QString &vHTMLFile, const QString &observacao,
                  const QString &situacao, double codigoCliente);

} // namespace registry
