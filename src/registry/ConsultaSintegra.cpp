/*
 * Decides whether a customer goes to the state registry, runs the query through one of two modal
 * windows and stores a result page as a customer attachment. The single-customer path filters
 * first and then copies the window's answer into the caller's DadosSintegra. The agent path leaves
 * the querying to its window and judges only the two counters it brings back.
 */
#include "registry/ConsultaSintegra.h"

#include "connection/TGlobal_Library.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "registry/SintegraStatements.h"
#include "registry/TF_Sintegra.h"
#include "registry/TF_TelemarketingSintegraRaruduva.h"

namespace registry {

namespace {

void aviso(const QString &texto, QWidget *parent)
{
    platform::ui::MessageRequest r;
    r.text = texto;
    r.title = QStringLiteral(".:Aviso:.");
    r.icon = platform::ui::MessageIcon::Warning;
    r.stayOnTop = true;
    platform::ui::showMessage(r, parent);
}

} // namespace

bool ConsultaSintegraAplicavel(const QString &tipoPessoa, const QString &inscricao, const QString &uf,
                               const QStringList &estadosExcluidos)
{
    // The state and registration are trimmed and upper-cased before comparing, so " isento " is
    // exempt too. The excluded list must therefore hold upper-case codes. An empty registration
    // still passes.
    return tipoPessoa == QLatin1String("J") && inscricao.trimmed().toUpper() != QLatin1String("ISENTO")
        && !estadosExcluidos.contains(uf.trimmed().toUpper());
}

bool ConsultaSintegraCliente(QWidget *parent, DadosSintegra &dados)
{
    static const QStringList excluidos = {QStringLiteral("GO"), QStringLiteral("DF"), QStringLiteral("RS"),
                                          QStringLiteral("PE"), QStringLiteral("RO")};
    if (!ConsultaSintegraAplicavel(dados.tipo_pessoa, dados.ie, dados.uf, excluidos))
        return false;
    TF_Sintegra consulta(parent);
    QString situacao;
    QByteArray pagina;
    dados.vResult = consulta.ConsultarIE(dados.uf, dados.ie, situacao, pagina);
    dados.vHTMLStream = pagina;
    // After -1 the previous status text stays, although the page above has already been replaced
    // by an empty one. The function still returns true, so callers must look at vResult.
    if (dados.vResult != -1)
        dados.vResultadoConsulta = situacao;
    return true;
}

ContagemSintegra ConsultaSintegraRaruduva(QWidget *parent, const PedidoSintegra &pedido, DadosSintegra &dados)
{
    ContagemSintegra contagem;
    {
        // The inner block destroys the window before any warning is shown, hence the counters are
        // copied out first.
        TF_TelemarketingSintegraRaruduva janela(pedido, dados, parent);
        platform::ui::showModal(&janela);
        contagem.consultou = janela.consultou;
        contagem.habilitados = janela.habilitados;
    }
    if (contagem.consultou == 0) {
        aviso(QStringLiteral("Nenhum cliente consultado!"), parent);
        throw platform::data::Abort{};
    }
    // With 3 queried and 0 enabled, this only warns and the counters are still returned.
    if (contagem.habilitados == 0)
        aviso(QStringLiteral("Nenhum cliente habilitado!"), parent);
    return contagem;
}

void inclui_anexo(const QByteArray &vHTMLStream, const QString &vHTMLFile, const QString &observacao,
                  const QString &situacao, double codigoCliente)
{
    Q_UNUSED(vHTMLFile) // the page is always kept under one name
    platform::data::Query q(&DBXConnection());
    q.setSql(sql::inclui_anexo);
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente);
    platform::data::Param &anexo = q.paramByName(QStringLiteral("ANEXO"));
    anexo.setDataType(platform::data::FieldType::Blob);
    anexo.setValue(vHTMLStream);
    q.paramByName(QStringLiteral("NOME_ANEXO")).setAsString(QStringLiteral("result.html"));
    // Q_Clientes marks a customer "OK" only if this text is the 39-character kObservacaoAnexo
    // followed by the order key, which it reads from position 40.
    q.paramByName(QStringLiteral("OBSERVACAO")).setAsString(observacao);
    q.paramByName(QStringLiteral("SITUACAO_SINTEGRA")).setAsString(situacao);
    q.execSql();
}

} // namespace registry
