/*
 * Supplies the query window with what differs from state to state. A table built on first use
 * describes the query forms: FormularioDoEstado finds a state's entry, and paraScript turns it,
 * with the registration and the typed code, into the JSON that the fill-in script works through.
 * Once the answer is there, LeSituacaoCadastral picks out the status text and SituacaoHabilitada
 * judges it. States are compared exactly, so callers pass the two letters trimmed and in capitals,
 * as ConsultarIE does.
 */
#include "registry/SintegraEstados.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace registry {

namespace {

// Stores the form as an int, while porNome stores a string. paraScript tells a position from a
// name by that type alone, so a number must not be passed as text.
FormularioSintegra porIndice(const char *uf, int forma, const char *inscricao, const char *botao)
{
    FormularioSintegra f;
    f.uf = QLatin1String(uf);
    f.formulario = forma;
    f.campoInscricao = QLatin1String(inscricao);
    // A null button becomes an empty string, which makes the script submit the form itself, as for
    // ES, MA and SP.
    f.botao = botao ? QString::fromLatin1(botao) : QString();
    return f;
}

FormularioSintegra porNome(const char *uf, const char *forma, const char *inscricao, const char *botao)
{
    FormularioSintegra f;
    f.uf = QLatin1String(uf);
    f.formulario = QString::fromLatin1(forma);
    f.campoInscricao = QLatin1String(inscricao);
    f.botao = botao ? QString::fromLatin1(botao) : QString();
    return f;
}

QList<FormularioSintegra> montaFormularios()
{
    QList<FormularioSintegra> lista;
    lista << porIndice("AC", 0, "IE", "b2");
    for (const char *uf : {"AL", "BA", "MG", "PA", "PI", "SC"})
        lista << porNome(uf, "frm_PesquisarEmpresa", "txt_IE", "submit");
    lista << porIndice("AP", 0, "IE", "b1");
    lista << porIndice("AM", 1, "cca", "b3");
    lista << porNome("CE", "ie", "IE", "b1");
    lista << porNome("ES", "frm_consulta", "txt_ie", nullptr);
    FormularioSintegra go = porNome("GO", "formConsultaCadastro", "txtCCE", "btCCE");
    go.clicaCampoInscricao = true;
    go.botaoNoDocumento = true;
    lista << go;
    lista << porIndice("MA", 2, "ie", nullptr);
    lista << porIndice("MT", 2, "ie", "BtnIE");
    lista << porNome("MS", "cadastro", "inscricao", "bconsulta");
    lista << porNome("PB", "frmIE", "IE", "B2");
    FormularioSintegra pr = porNome("PR", "form1", "eCadicms", "b1");
    pr.campoCodigo = QStringLiteral("eNumImage");
    lista << pr;
    lista << porIndice("PE", 2, "IE", "ConsultaIE");
    FormularioSintegra rj = porNome("RJ", "f_index", "ie", "b2");
    rj.campoCodigo = QStringLiteral("cod_img");
    lista << rj;
    lista << porIndice("RN", 1, "IE", "B2");
    FormularioSintegra ro = porIndice("RO", 0, "NuDevedor", "B1");
    ro.campoCodigo = QStringLiteral("chave");
    lista << ro;
    lista << porIndice("RR", 0, "IE", "b2");
    FormularioSintegra sp = porNome("SP", "pfe", "ie", nullptr);
    sp.camposFixos = {{QStringLiteral("servico"), QStringLiteral("ie")}};
    sp.campoCodigo = QStringLiteral("key");
    lista << sp;
    lista << porNome("SE", "form", "cdPessoaContribuinte", "enviarIe");
    lista << porIndice("TO", 0, "ie", "b2");
    return lista;
}

const QList<FormularioSintegra> &formularios()
{
    // FormularioDoEstado hands out pointers into this list, so it has to outlive the call and stay
    // unchanged once built.
    static const QList<FormularioSintegra> lista = montaFormularios();
    return lista;
}

// Lower case without accents, for comparing words.
QString semAcentos(const QString &texto)
{
    // Decomposition splits "Ã" into "A" and a combining tilde; the loop then drops the tilde, so
    // "NÃO" becomes "nao".
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposto.size());
    for (const QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    return out;
}

} // namespace

QJsonObject FormularioSintegra::paraScript(const QString &inscricao, const QString &codigo) const
{
    QJsonArray campos;
    // The script fills the fields in array order: for SP that is servico, then ie, then key.
    for (const auto &fixo : camposFixos)
        campos.append(QJsonArray{fixo.first, fixo.second, false});
    campos.append(QJsonArray{campoInscricao, inscricao, clicaCampoInscricao});
    if (!campoCodigo.isEmpty())
        campos.append(QJsonArray{campoCodigo, codigo, false});
    QJsonObject o;
    // The JSON type has to survive here, because the script indexes document.forms with a number
    // and looks a string up by name.
    o.insert(QStringLiteral("formulario"), formulario.typeId() == QMetaType::Int ? QJsonValue(formulario.toInt())
                                                                                   : QJsonValue(formulario.toString()));
    o.insert(QStringLiteral("campos"), campos);
    o.insert(QStringLiteral("botao"), botao);
    o.insert(QStringLiteral("botaoNoDocumento"), botaoNoDocumento);
    return o;
}

const FormularioSintegra *FormularioDoEstado(const QString &uf)
{
    for (const FormularioSintegra &f : formularios())
        if (f.uf == uf)
            return &f;
    return nullptr;
}

bool EstadoComCodigoImagem(const QString &uf)
{
    static const QStringList estados = {QStringLiteral("SP"), QStringLiteral("PR"), QStringLiteral("RJ"),
                                        QStringLiteral("RS"), QStringLiteral("RO")};
    return estados.contains(uf);
}

int ImagemCodigoDoEstado(const QString &uf)
{
    if (uf == QLatin1String("SP"))
        return 3;
    if (uf == QLatin1String("RJ") || uf == QLatin1String("PR"))
        return 2;
    if (uf == QLatin1String("RO"))
        return 6;
    return -1;
}

QString LeSituacaoCadastral(const QString &uf, const QStringList &textosFont)
{
    static const QStringList rotulos = {QStringLiteral("Situação Cadastral Vigente:"), QStringLiteral("Situação Atual:"),
                                        QStringLiteral("SITUAÇÃO CADASTRAL"), QStringLiteral("Situação Cadastral Atual:")};
    const bool distante = uf == QLatin1String("MG") || uf == QLatin1String("PA") || uf == QLatin1String("AL");
    // With the label at index 10, MG reads index 14 and SP reads index 11.
    const int salto = distante ? 4 : 1;
    QString situacao;
    for (int i = 0; i < textosFont.size(); ++i) {
        // The label must match whole, accents and capitals included. The loop runs on after a
        // match, so a later label replaces the earlier text, even with an empty one when the list
        // ends too soon: value() returns an empty string past the end.
        if (rotulos.contains(textosFont[i].trimmed()))
            situacao = textosFont.value(i + salto).trimmed();
    }
    return situacao;
}

bool SituacaoHabilitada(const QString &situacao)
{
    // Whole words are compared, not substrings: "INATIVO" gives the single word "inativo", which
    // is not "ativo".
    const QStringList palavras = semAcentos(situacao).split(
        QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]+")), Qt::SkipEmptyParts);
    const bool afirma = palavras.contains(QLatin1String("habilitado")) || palavras.contains(QLatin1String("ativo"))
        || palavras.contains(QLatin1String("ativa"));
    // "Não habilitado" gives "nao" and "habilitado", and the first cancels the second. An empty
    // status has no words and is not enabled.
    return afirma && !palavras.contains(QLatin1String("nao"));
}

} // namespace registry
