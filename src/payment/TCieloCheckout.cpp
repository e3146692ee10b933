/*
 * Creates, queries, cancels and deletes the Cielo Checkout payment link of an order, and records
 * the outcome on the order and in its card history. Each of these operations fills an Operacao
 * with a resource name, a letter and callbacks, and Private::executa runs the common sequence:
 * load the order, check it, renew the token, send the request, process the reply. The result is a
 * text, "OK" or the reason of the failure, and the raw reply leaves through AJsonRetorno.
 * Operations share no state in memory; a later one finds what it needs in columns such as ID_LINK
 * and ORDER_NUMBER_LINK.
 */
#include "payment/TCieloCheckout.h"

#include "payment/TVarnelCheckoutConn.h"
#include "platform/Clock.h"
#include "platform/Decimal.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/net/Json.h"

#include <QUrl>

#include <functional>

using platform::data::Bind;
using platform::data::Connection;
using platform::data::DatabaseError;
using platform::data::Query;
using platform::data::Transaction;
using platform::net::JsonValue;

namespace {

// The text on the customer's card statement. The service takes at most 13
// characters: "Pedido" and the order's number while they fit, "Ped" and the
// number when it is long, and the number's last 13 characters at most.
QString softDescriptor(const QString &numero)
{
    // Number 1234567 gives "Pedido1234567", exactly 13. With eight digits that would be 14, so it
    // becomes "Ped12345678". From eleven digits on even "Ped" no longer fits and the number stands
    // alone.
    constexpr int kLimite = 13;
    const QString longo = QStringLiteral("Pedido") + numero;
    if (longo.size() <= kLimite)
        return longo;
    const QString curto = QStringLiteral("Ped") + numero;
    return curto.size() <= kLimite ? curto : numero.right(kLimite);
}

const QString kRetornoVazio = QStringLiteral("Retorno da API vazio. Por favor verifique.");
const QString kFalhaToken = QStringLiteral("Falha ao gerar novo token.");
const QString kIdLinkAusente = QStringLiteral("ID Link Checkout Cielo não localizado, Verifique.");
// 360 hours are 15 days: the validity of a new link when the reply names no end, and the period
// written with a payment found by a query.
constexpr int kHorasVigencia = 360;

namespace sql {

// The join is an inner one, so an order without a matching ESPECIE_COBRANCA returns no row and is
// reported as not found. VALOR_ENVIADO is the value of the history row with the highest id, 0 when
// there is none or its value is null. VALOR_TITULOS has no NVL on purpose: abrePedido needs the
// null to tell "no titles" from a sum. For PESO, an item not yet shipped and sold by unit is
// converted with its average weight, so 10 units of 1.5 count as 15.
const QString TPedido = QStringLiteral(
    "SELECT PD.NUMERO_PEDIDO, PD.SEQUENCIAL_PEDIDO, PD.ID_LINK, PD.ORDER_NUMBER_LINK,\n"
    "       PD.SITUACAO, PD.CARTAO_SITUACAO,\n"
    "       EC.PREC_ACRESC_PRE_AUTORIZADO, EC.TIPO_INTEGRACAO_API, EC.ID_INTEGRACAO_API, EC.ID_AUTO_TEXTO_INTEGRACAO,\n"
    "       NVL(ZENTA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(PD.SEQUENCIAL_PEDIDO), 0) VALOR_TOTAL,\n"
    "       NVL((SELECT H.VALOR FROM ZENTA_VEN.HISTORICO_TRANSACAO_CARTAO H\n"
    "             WHERE H.ID_HISTORICO_TRANSACAO_CARTAO = (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO)\n"
    "                                                         FROM ZENTA_VEN.HISTORICO_TRANSACAO_CARTAO H2\n"
    "                                                        WHERE H2.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO)), 0) VALOR_ENVIADO,\n"
    "       (SELECT SUM(TR.VALOR) FROM ZENTA_FIN.RELACIONAMENTO_TITULO_RECEBER RT\n"
    "          JOIN ZENTA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER\n"
    "         WHERE RT.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO) VALOR_TITULOS,\n"
    "       NVL((SELECT SUM(CASE WHEN IP.EXPEDIDO = 1 THEN\n"
    "                              CASE WHEN NVL(IP.QUANTIDADE_PESO, 0) <> 0 THEN IP.QUANTIDADE_PESO ELSE NVL(IP.QUANTIDADE, 0) END\n"
    "                            WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN\n"
    "                              NVL(IP.QUANTIDADE, 0) * NVL(IP.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))\n"
    "                            ELSE NVL(IP.QUANTIDADE, 0) END)\n"
    "              FROM ZENTA_VEN.ITEM_PEDIDO IP\n"
    "              JOIN ZENTA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "             WHERE IP.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO), 0) PESO,\n"
    "       (SELECT COUNT(*) FROM ZENTA_VEN.PARCELA_CONDICAO PC\n"
    "         WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = PD.SEQUENCIAL_CONDICAO_PAGAMENTO) PARCELAS\n"
    "  FROM ZENTA_VEN.PEDIDO PD\n"
    "  JOIN ZENTA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PD.ID_ESPECIE_COBRANCA\n"
    " WHERE PD.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

// One text per item, in item order; joined into DESCRICAO_PRODUTOS.
const QString DescricaoItens = QStringLiteral(
    "SELECT RPAD(NVL(PR.DESCRICAO, ' '), 20) || ' - ' ||\n"
    "       TO_CHAR(CASE WHEN IP.EXPEDIDO = 1 AND IP.EMBALAGEM = 'L' THEN\n"
    "                      CASE WHEN NVL(IP.QUANTIDADE_PESO, 0) <> 0 THEN IP.QUANTIDADE_PESO ELSE NVL(IP.QUANTIDADE, 0) END\n"
    "                    WHEN IP.EXPEDIDO = 1 THEN\n"
    "                      CASE WHEN NVL(IP.QUANTIDADE_PESO, 0) <> 0 THEN IP.QUANTIDADE_PESO ELSE NVL(IP.QUANTIDADE, 0) END\n"
    "                    WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN\n"
    "                      NVL(IP.QUANTIDADE, 0) * NVL(IP.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))\n"
    "                    ELSE NVL(IP.QUANTIDADE, 0) END, '9G999D000') || '(KG) - ' ||\n"
    "       TO_CHAR(ROUND(NVL(CASE\n"
    "         WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN\n"
    "           CASE WHEN IP.EXPEDIDO = 1 THEN\n"
    "                  CASE WHEN NVL(IP.QUANTIDADE_PESO, 0) <> 0 THEN IP.QUANTIDADE_PESO\n"
    "                       ELSE NVL(IP.QUANTIDADE, 0) * NVL(IP.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0)) END\n"
    "                ELSE NVL(IP.QUANTIDADE, 0) * NVL(IP.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0)) END\n"
    "         WHEN IP.TIPO_UNIDADE_MEDIDA = 'U' THEN\n"
    "           CASE WHEN IP.EXPEDIDO = 1 AND NVL(IP.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN IP.QUANTIDADE_EXPEDIDO\n"
    "                ELSE NVL(IP.QUANTIDADE, 0) END\n"
    "         ELSE\n"
    "           CASE WHEN IP.EXPEDIDO = 1 AND NVL(IP.QUANTIDADE_PESO, 0) <> 0 THEN IP.QUANTIDADE_PESO\n"
    "                ELSE NVL(IP.QUANTIDADE, 0) END\n"
    "       END * IP.VALOR_UNITARIO, 0), 2), 'L999G999D00') || '|' TEXTO\n"
    "  FROM ZENTA_VEN.ITEM_PEDIDO IP\n"
    "  JOIN ZENTA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    " WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    " ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO");

const QString AtualizaPercPreAutorizacao = QStringLiteral(
    "BEGIN zenta_ven.pkg_pedido.atualiza_perc_pre_autorizacao(:p_sequencial_pedido); END;");

const QString DadosToken = QStringLiteral(
    "SELECT VALIDADE_TOKEN FROM ZENTA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");

// Token and end of validity are written together, so renovaToken can judge the stored token by its
// date alone.
const QString GravaToken = QStringLiteral(
    "UPDATE ZENTA_MAT.INTEGRACAO_API \n"
    "   SET TOKEN = :TOKEN \n"
    "      ,VALIDADE_TOKEN = :VALIDADE_TOKEN \n"
    " WHERE ID_INTEGRACAO_API =  :ID_INTEGRACAO_API");

// The aggregate returns one row even when the order has no 'A' history. Both maxima are null then,
// the comparison is not true and the result is 0. The delivery date stands in only when no 'A' row
// has an end of validity.
const QString Vigencia = QStringLiteral(
    "SELECT CASE WHEN NVL(MAX(H.VIGENCIA_AUTORIZACAO), MAX(PD.DATA_ENTREGA)) >= SYSDATE THEN 1 ELSE 0 END VIGENTE\n"
    "  FROM ZENTA_VEN.HISTORICO_TRANSACAO_CARTAO H\n"
    "  JOIN ZENTA_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO\n"
    " WHERE H.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    "   AND H.OPERACAO = 'A'");

const QString PedidoLinkCriado = QStringLiteral(
    "UPDATE ZENTA_VEN.PEDIDO SET ID_LINK = :ID_LINK, URL_LINK = :URL_LINK, SITUACAO = 'E', CARTAO_SITUACAO = 'P'\n"
    " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

// Oracle treats an empty text as null, so a reply without an order number keeps the stored one.
// CancelarTransacao builds its path from that number.
const QString PedidoPagamento = QStringLiteral(
    "UPDATE ZENTA_VEN.PEDIDO SET ORDER_NUMBER_LINK = NVL(:ORDER_NUMBER_LINK, ORDER_NUMBER_LINK),\n"
    "       SITUACAO = :SITUACAO, CARTAO_SITUACAO = :CARTAO_SITUACAO, DATA_ALTERACAO = :DATA_ALTERACAO\n"
    " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

// Leaves ID_LINK and URL_LINK in place, unlike PedidoLinkExcluido below.
const QString PedidoCancelado = QStringLiteral(
    "UPDATE ZENTA_VEN.PEDIDO SET CARTAO_SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

// With ID_LINK cleared, a later query or deletion stops at kIdLinkAusente before any request is
// sent.
const QString PedidoLinkExcluido = QStringLiteral(
    "UPDATE ZENTA_VEN.PEDIDO SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = 'C'\n"
    " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

// The id comes from the sequence, and TPedido relies on it growing: it takes the highest id as the
// latest transaction.
const QString Historico = QStringLiteral(
    "INSERT INTO ZENTA_VEN.HISTORICO_TRANSACAO_CARTAO\n"
    "       (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, DATA_EVENTO,\n"
    "        VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)\n"
    "VALUES (ZENTA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA, :DATA_EVENTO,\n"
    "        :VIGENCIA_AUTORIZACAO, :VALOR, :STATUS, :LINK_PREAUTORIZACAO)");

const QString NotificacaoLink = QStringLiteral(
    "BEGIN ZENTA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:SEQUENCIAL_PEDIDO); END;");

} // namespace sql

// Units of 10^-places of a value, rounded half away from zero: cents of an
// amount, grams of a weight in kilograms.
qint64 scaled(double value, int places)
{
    // Going through Decimal avoids binary remainders: 1.15 times 100 is 114.99999999999999 as a
    // double and would be cut to 114, while this gives 115.
    return platform::Decimal::fromDouble(value).scaledTo(places);
}

// The order as the payment link sees it.
struct Pedido
{
    // Amounts and weight are whole numbers, so that the comparisons in CancelarTransacao are exact
    // and the request can carry them without a decimal separator.
    QString numero;
    qint64 sequencial = 0;
    // Empty when the order has no link; ConsultarPagamentoIDLink and ExcluirLinkPagamento refuse
    // such an order.
    QString idLink;
    QString orderNumberLink;
    // Values written in this code: P for a link created, A for paid or authorised, R for denied, C
    // for cancelled, expired, charged back or deleted.
    QString cartaoSituacao;
    int tipoIntegracaoApi = 0;
    QString idIntegracaoApi;
    qint64 valorTotal = 0;    // cents
    // The value of the latest history row, whatever operation that row records.
    qint64 valorEnviado = 0;  // cents
    // The sum of the order's receivable titles, or valorEnviado when it has none.
    qint64 valorTotalNota = 0; // cents
    qint64 peso = 0;          // grams
    QString descricaoProdutos;
    int parcelas = 0;
};

QString descricaoProdutos(Connection &c, qint64 sequencial)
{
    Query q(&c);
    q.setSql(sql::DescricaoItens);
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsInteger(sequencial);
    q.open();
    QStringList textos;
    for (; !q.eof(); q.next())
        textos << q.fieldByName(QStringLiteral("TEXTO")).asString();
    // Each text ends in "|", so the join gives "A|,B|" and the replacement makes it "A|B|". The
    // cut comes first, so the result has at most 512 characters, may end in the middle of an item,
    // and gets shorter still by the commas removed.
    QString texto = textos.join(u',').left(512);
    texto.replace(QStringLiteral("|,"), QStringLiteral("|"));
    return texto;
}

// TPedido: false when the order does not exist.
bool abrePedido(Connection &c, qint64 sequencial, Pedido &p)
{
    // An inner scope would not do here: the query object must outlive the lambda below, which
    // returns references to its fields.
    Query TPedido(&c);
    TPedido.setObjectName(QStringLiteral("TPedido"));
    TPedido.setSql(sql::TPedido);
    TPedido.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsInteger(sequencial);
    TPedido.open();
    if (TPedido.isEmpty())
        return false;
    const auto f = [&](const char *name) -> platform::data::Field & {
        return TPedido.fieldByName(QString::fromLatin1(name));
    };
    p.numero = f("NUMERO_PEDIDO").asString();
    p.sequencial = sequencial;
    p.idLink = f("ID_LINK").asString();
    p.orderNumberLink = f("ORDER_NUMBER_LINK").asString();
    p.cartaoSituacao = f("CARTAO_SITUACAO").asString();
    p.tipoIntegracaoApi = f("TIPO_INTEGRACAO_API").asInteger();
    // A null id stays an empty text instead of turning into a number.
    p.idIntegracaoApi = f("ID_INTEGRACAO_API").isNull() ? QString() : QString::number(f("ID_INTEGRACAO_API").asLargeInt());
    p.valorTotal = scaled(f("VALOR_TOTAL").asFloat(), 2);
    p.valorEnviado = scaled(f("VALOR_ENVIADO").asFloat(), 2);
    // Without titles both amounts are equal, which makes CancelarTransacao void the whole
    // transaction.
    p.valorTotalNota = f("VALOR_TITULOS").isNull() ? p.valorEnviado : scaled(f("VALOR_TITULOS").asFloat(), 2);
    p.peso = scaled(f("PESO").asFloat(), 3);
    p.parcelas = f("PARCELAS").asInteger();
    TPedido.close();
    p.descricaoProdutos = descricaoProdutos(c, sequencial);
    return true;
}

// ISO 8601 text of the service read as it is written, without moving it to
// local time; null when it is not a date.
QDateTime isoSemConversao(const QString &text)
{
    const QString t = text.trimmed();
    // The first 19 characters end at the seconds, so a fraction or an offset is dropped:
    // 23:30:00-03:00 stays 23:30:00.
    QDateTime moment = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // A text with only a date, or with an unreadable time, still gives that day at midnight.
    if (!moment.isValid())
        moment = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return moment.isValid() ? moment : QDateTime();
}

// Back from cents to the unit of the VALOR column: 1999 becomes 19.99.
QVariant valorEmReais(qint64 cents)
{
    return platform::Decimal::fromCents(cents).toDouble();
}

// One history row of the order.
void gravaHistorico(Connection &c, qint64 pedido, const QString &operacao, const QDateTime &data,
                    const QDateTime &dataEvento, const QDateTime &vigencia, const QVariant &valor, int status,
                    const QString &link)
{
    // An invalid date becomes a null that keeps the date type, so the column receives NULL and the
    // bind is still declared as a date.
    const auto dt = [](const QDateTime &m) { return m.isValid() ? QVariant(m) : QVariant(QMetaType::fromType<QDateTime>()); };
    // Opens no transaction of its own. The callers hold one, so that this row is committed
    // together with the change to the order.
    c.execute(sql::Historico, {Bind{QStringLiteral("SEQUENCIAL_PEDIDO"), pedido},
                               Bind{QStringLiteral("OPERACAO"), operacao},
                               Bind{QStringLiteral("DATA"), dt(data)},
                               Bind{QStringLiteral("DATA_EVENTO"), dt(dataEvento)},
                               Bind{QStringLiteral("VIGENCIA_AUTORIZACAO"), dt(vigencia)},
                               Bind{QStringLiteral("VALOR"), valor},
                               Bind{QStringLiteral("STATUS"), status},
                               Bind{QStringLiteral("LINK_PREAUTORIZACAO"), link}});
}

qint64 chavePedido(const QString &AIdPedido)
{
    // Whole numbers are parsed directly because a double is exact only up to 2^53. The second
    // attempt accepts forms such as "123.0", read as 123, and text that is no number gives 0.
    bool ok = false;
    const qint64 v = AIdPedido.trimmed().toLongLong(&ok);
    if (ok)
        return v;
    const double d = AIdPedido.trimmed().toDouble(&ok);
    return ok ? qint64(d) : 0;
}

// A value of the service placed in a path: it cannot add segments or a query.
QString segmento(const QString &value)
{
    // For example "a/b?c" becomes "a%2Fb%3Fc".
    return QString::fromLatin1(QUrl::toPercentEncoding(value.trimmed()));
}

// Depth-first search of getCamposJsonString.
const JsonValue *procura(const JsonValue &node, const QString &nome)
{
    // Of an array only the first element is searched; an empty array has no match.
    if (node.isArray()) {
        return node.elements().isEmpty() ? nullptr : procura(node.elements().first(), nome);
    }
    if (!node.isObject())
        return nullptr;
    // Members are visited in document order and the first match wins. A nested object is searched
    // before the members after it, so looking for "id" in {"a":{"id":1},"id":2} finds 1. An object
    // or array is never returned itself, even when its own name matches.
    for (const JsonValue::Member &m : node.members()) {
        const bool container = m.second.isObject() || m.second.isArray();
        if (container) {
            if (const JsonValue *found = procura(m.second, nome))
                return found;
        } else if (m.first.trimmed().compare(nome, Qt::CaseInsensitive) == 0) {
            return &m.second;
        }
    }
    return nullptr;
}

} // namespace

struct TCieloCheckout::Private
{
    // What one operation does around the common frame.
    struct Operacao
    {
        // Looked up twice by executa: to see whether the resource is enabled for the integration,
        // and to get its service name.
        QString recurso;
        QString letra;
        // Goes with dataVigente; of the four operations only the payment query sets both.
        bool verificaVigencia = false;
        // A disabled resource fails the operation with this text (empty:
        // the call is skipped and the response is empty).
        QString recursoDesabilitado;
        // Runs once the order is loaded and before the token or the request, so a refusal costs no
        // call to the service.
        std::function<QString(TVarnelCheckoutConn &, Pedido &)> verifica;  // "" or the failure
        // Optional; without it the request gets an empty parameter.
        std::function<QString(const Pedido &)> parametro;
        // Optional; without it an empty JSON object is sent.
        std::function<JsonValue(const Pedido &)> corpo;
        // Optional; without it the period counts as not current. It is asked only when the
        // resource is enabled.
        std::function<bool(TVarnelCheckoutConn &, const Pedido &)> dataVigente;
        // Required, as executa calls it without a test. It must cope with an empty reply, which is
        // what it gets when a disabled resource has no text of its own.
        std::function<QString(TVarnelCheckoutConn &, const Pedido &, const QString &)> processa;
        // Optional; runs before the order is read, so that abrePedido sees what it changed.
        std::function<void(TVarnelCheckoutConn &, qint64)> antes;
    };

    static bool renovaToken(TVarnelCheckoutConn &conn, const QString &idApi);
    static QString executa(const QString &AIdPedido, QString &AJsonRetorno, const Operacao &op);
};

// Returns true when the stored token is still valid or a new one was stored. Every failure,
// exceptions included, becomes false, and executa reports it as kFalhaToken without the cause.
bool TCieloCheckout::Private::renovaToken(TVarnelCheckoutConn &conn, const QString &idApi)
{
    try {
        Connection &c = conn.FDConnection();
        Query TDadosAPI(&c);
        TDadosAPI.setObjectName(QStringLiteral("TDadosAPI"));
        TDadosAPI.setSql(sql::DadosToken);
        TDadosAPI.paramByName(QStringLiteral("ID_INTEGRACAO_API")).setAsString(idApi);
        TDadosAPI.open();
        // A missing row and a null date both end as a date that is not valid, which leads to a new
        // token.
        const QDateTime validade = TDadosAPI.isEmpty() ? QDateTime()
                                                       : TDadosAPI.fieldByName(QStringLiteral("VALIDADE_TOKEN")).asDateTime();
        TDadosAPI.close();
        // A token that has not expired is kept, and no request is made.
        if (validade.isValid() && platform::Clock::now() < validade)
            return true;

        if (!conn.RecursoHabilitado(idApi, QStringLiteral("Token")))
            return false;
        int status = 0;
        QString retorno;
        // This request authenticates with BASIC, since there may be no valid token yet; the
        // operations themselves use OAUTH2.
        const QString resultado =
            conn.RequestJson(idApi, QStringLiteral("I"), conn.RetornaNomeServico(idApi, QStringLiteral("Token")), QString(),
                             QString(), JsonValue::object(), QString(), status, retorno, QStringLiteral("I"),
                             TAutenticacao::BASIC);
        // "OK" alone is not enough here: the HTTP status must be in the 2xx range too.
        if (resultado != u"OK" || status < 200 || status > 299)
            return false;
        const auto json = JsonValue::parse(retorno.toUtf8());
        if (!json || !json->isObject())
            return false;
        const QString token = json->text(QStringLiteral("access_token")).trimmed();
        bool ok = false;
        // A lifetime in seconds, so 1200 means twenty minutes from now. A missing or non-numeric
        // value leaves ok false and is refused below.
        const qint64 expiraEm = json->text(QStringLiteral("expires_in")).toLongLong(&ok);
        // A reply without a token, or one that is already expired, is no renewal.
        if (token.isEmpty() || !ok || expiraEm <= 0)
            return false;
        // The token is not returned to the caller; it is left in the integration's row.
        c.execute(sql::GravaToken, {Bind{QStringLiteral("TOKEN"), token},
                                    Bind{QStringLiteral("VALIDADE_TOKEN"), platform::Clock::now().addSecs(expiraEm)},
                                    Bind{QStringLiteral("ID_INTEGRACAO_API"), idApi}});
        return true;
    } catch (...) {
        return false;
    }
}

// The frame shared by the operations. The order of its steps matters: each check ends the
// operation before the next step costs a request or a write, and processa, which writes the
// outcome, runs only after a result of "OK".
QString TCieloCheckout::Private::executa(const QString &AIdPedido, QString &AJsonRetorno, const Operacao &op)
{
    // Cleared first, so that an early return leaves no reply from a previous call in the caller's
    // variable.
    AJsonRetorno.clear();
    // Declared outside the try because the handlers below need its mask.
    TVarnelCheckoutConn conn;
    try {
        const qint64 chave = chavePedido(AIdPedido);
        if (op.antes)
            op.antes(conn, chave);
        Pedido pedido;
        if (!abrePedido(conn.FDConnection(), chave, pedido))
            return QStringLiteral("Pedido não foi encontrado, Verifique.");
        // Tested before idIntegracaoApi is used, as an order with another kind of collection may
        // carry no Cielo integration.
        if (pedido.tipoIntegracaoApi != 1)
            return QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
        const QString &api = pedido.idIntegracaoApi;
        if (op.verifica) {
            const QString falha = op.verifica(conn, pedido);
            if (!falha.isEmpty())
                return falha;
        }

        // Starts as "OK" so that a disabled resource without its own text still reaches processa,
        // with an empty reply. Creating and querying a link then answer kRetornoVazio.
        QString resultado = QStringLiteral("OK");
        if (!conn.RecursoHabilitado(api, op.recurso)) {
            if (!op.recursoDesabilitado.isEmpty())
                return op.recursoDesabilitado;
        } else {
            // Comes after the resource check, so that a disabled resource does not cause a token
            // request.
            if (!renovaToken(conn, api))
                return kFalhaToken;
            const QString servico = conn.RetornaNomeServico(api, op.recurso);
            const bool vigente = op.dataVigente ? op.dataVigente(conn, pedido) : false;
            int status = 0;
            resultado = conn.RequestJson(api, op.letra, servico, op.recurso, QString::number(chave),
                                         op.corpo ? op.corpo(pedido) : JsonValue::object(),
                                         op.parametro ? op.parametro(pedido) : QString(), status, AJsonRetorno,
                                         op.letra, TAutenticacao::OAUTH2, op.verificaVigencia, vigente);
        }
        // When the request fails, the order and its history are left as they are, and the failure
        // text goes back unchanged.
        if (resultado == u"OK")
            resultado = op.processa(conn, pedido, AJsonRetorno);
        return resultado;
    } catch (const DatabaseError &e) {
        // Exceptions end here as masked text, so callers compare the result with "OK" instead of
        // catching errors.
        return conn.mask(e.message());
    } catch (const std::exception &e) {
        return conn.mask(QString::fromUtf8(e.what()));
    }
}

TCieloCheckout::TCieloCheckout(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("CieloCheckout"));
}

TCieloCheckout::~TCieloCheckout() = default;

// Turns the service's wording, Portuguese or English and in any case, into the number stored as
// the history STATUS. The switch in ConsultarPagamentoIDLink and the panel's texts depend on these
// numbers, so a new code has to be added there as well. 0 stands for empty or unknown.
int TCieloCheckout::codigoStatusPagamento(const QString &status)
{
    const QString s = status.trimmed().toUpper();
    if (s == u"PENDENTE" || s == u"PENDING")
        return 1;
    if (s == u"PAGO" || s == u"PAID")
        return 2;
    if (s == u"NEGADO" || s == u"DENIED")
        return 3;
    if (s == u"EXPIRADO" || s == u"EXPIRED")
        return 4;
    if (s == u"CANCELADO" || s == u"CANCELED" || s == u"ANULADO" || s == u"VOIDED")
        return 5;
    // toUpper also raises the accented letter, so "Não Finalizado" matches.
    if (s == QStringLiteral("NÃO FINALIZADO") || s == u"NOT FINISHED")
        return 6;
    if (s == u"AUTORIZADO" || s == u"AUTHORIZED")
        return 7;
    if (s == u"CHARGEBACK")
        return 8;
    return 0;
}

// Gives an empty text for invalid JSON, for a root that is not an object and for a field not
// found, so a caller cannot tell a missing field from an empty one.
QString TCieloCheckout::getCamposJsonString(const QString &json, const QString &value)
{
    const auto doc = JsonValue::parse(json.toUtf8());
    if (!doc || !doc->isObject())
        return {};
    const JsonValue *found = procura(*doc, value.trimmed());
    return found ? found->toText() : QString();
}

// Recomputes the margin, sends the order's total and description, then stores the returned id and
// address on the order. If storing fails, the new link is deleted at the service again.
QString TCieloCheckout::CriarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    Private::Operacao op;
    op.recurso = QStringLiteral("CriarLinkPagamento");
    op.letra = QStringLiteral("I");
    op.antes = [&](TVarnelCheckoutConn &conn, qint64 chave) {
        // The database recomputes the pre-authorisation margin before the
        // amount is read.
        const QString id = AIdPedido.trimmed();
        // Without an order number there is nothing to recompute, so the procedure is skipped and
        // abrePedido deals with the key.
        if (!id.isEmpty() && id != u"0")
            conn.FDConnection().execute(sql::AtualizaPercPreAutorizacao, {Bind{QStringLiteral("p_sequencial_pedido"), chave}});
    };
    op.corpo = [](const Pedido &p) {
        // Numbers travel as text in the smallest unit: a total of 150.25 is sent as "15025" and
        // 2.5 kg as "2500".
        JsonValue body = JsonValue::object();
        body.add(QStringLiteral("Type"), JsonValue::string(QStringLiteral("Asset")))
            .add(QStringLiteral("name"), JsonValue::string(QStringLiteral("Pedido (") + p.numero + u')'))
            .add(QStringLiteral("description"), JsonValue::string(p.descricaoProdutos))
            .add(QStringLiteral("showDescription"), JsonValue::string(QStringLiteral("true")))
            .add(QStringLiteral("price"), JsonValue::string(QString::number(p.valorTotal)))
            .add(QStringLiteral("weight"), JsonValue::string(QString::number(p.peso)))
            .add(QStringLiteral("shipping"), JsonValue::object().add(QStringLiteral("type"), JsonValue::string(QStringLiteral("Free"))))
            .add(QStringLiteral("SoftDescriptor"), JsonValue::string(softDescriptor(p.numero)));
        return body;
    };
    op.processa = [](TVarnelCheckoutConn &conn, const Pedido &p, const QString &resposta) -> QString {
        if (resposta.trimmed().isEmpty())
            return kRetornoVazio;
        const auto json = JsonValue::parse(resposta.toUtf8());
        // A reply that does not parse leaves id empty and returns just below, so json can be
        // dereferenced from there on.
        const QString id = json ? json->text(QStringLiteral("id")).trimmed() : QString();
        if (id.isEmpty())
            return QStringLiteral("Retorno da API sem o identificador do link. Por favor verifique.");
        const QString shortUrl = json->text(QStringLiteral("shortUrl"));
        // The history records the price the service answered with, not the one sent; a missing or
        // non-numeric price counts as 0.
        const qint64 price = json->text(QStringLiteral("price")).toLongLong();
        const QDateTime agora = platform::Clock::now();
        // The end named by the service is kept as written, and an unreadable one is stored as
        // NULL. Only when the field is absent do 15 days from now apply.
        const QDateTime fim = json->member(QStringLiteral("expirationDate"))
                                  ? isoSemConversao(json->text(QStringLiteral("expirationDate")))
                                  : agora.addSecs(qint64(kHorasVigencia) * 3600);
        try {
            Connection &c = conn.FDConnection();
            // The order, the history row and the notification share one transaction, so the commit
            // is reached only when all three succeeded.
            Transaction t(c);
            c.execute(sql::PedidoLinkCriado, {Bind{QStringLiteral("ID_LINK"), id}, Bind{QStringLiteral("URL_LINK"), shortUrl},
                                              Bind{QStringLiteral("SEQUENCIAL_PEDIDO"), p.sequencial}});
            // Operation A is the one sql::Vigencia looks for, so fim is the date a later payment
            // query tests. Status 1 is the pending code of codigoStatusPagamento.
            gravaHistorico(c, p.sequencial, QStringLiteral("A"), agora, agora, fim, valorEmReais(price), 1, shortUrl);
            c.execute(sql::NotificacaoLink, {Bind{QStringLiteral("SEQUENCIAL_PEDIDO"), p.sequencial}});
            t.commit();
            return QStringLiteral("OK");
        } catch (const DatabaseError &e) {
            // The link exists at the service but not on the order: the next
            // finalisation would create a second payable link. Take it back.
            QString desfeito;
            int status = 0;
            QString retorno;
            const QString api = p.idIntegracaoApi;
            const QString recurso = QStringLiteral("ExcluirLinkPagamento");
            // The deletion is requested directly with the id from the reply. ExcluirLinkPagamento
            // reads ID_LINK from the order, which was not stored. executa has already seen to the
            // token for this integration.
            if (conn.RecursoHabilitado(api, recurso)) {
                desfeito = conn.RequestJson(api, QStringLiteral("D"), conn.RetornaNomeServico(api, recurso), recurso,
                                            QString::number(p.sequencial), JsonValue::object(), segmento(id), status,
                                            retorno, QStringLiteral("D"), TAutenticacao::OAUTH2);
            } else {
                // Goes through the same variable as a failed request, so it ends in the message
                // that asks for a manual deletion.
                desfeito = QStringLiteral("recurso ") + recurso + QStringLiteral(" não habilitado");
            }
            const QString motivo = conn.mask(e.message());
            // Even when the deletion works the answer is not "OK", because the order still has no
            // link.
            if (desfeito == u"OK") {
                return motivo + QStringLiteral("\r\nO link de pagamento criado na Cielo foi excluído; o pedido continua sem link.");
            }
            // The id is part of the message because the order does not hold it, and the operator
            // needs it to delete the link by hand.
            return motivo + QStringLiteral("\r\nO link de pagamento criado na Cielo (ID ") + id
                   + QStringLiteral(") não pôde ser excluído: ") + desfeito
                   + QStringLiteral("\r\nExclua-o na Cielo antes de gerar outro link para este pedido.");
        }
    };
    return Private::executa(AIdPedido, AJsonRetorno, op);
}

// Asks for the payments of the order's link and records a final state on the order and in the
// history. "OK" means only that the query worked; the caller reads the state itself from
// AJsonRetorno.
QString TCieloCheckout::ConsultarPagamentoIDLink(const QString &AIdPedido, QString &AJsonRetorno)
{
    Private::Operacao op;
    op.recurso = QStringLiteral("ConsultarPagamentoIDLink");
    op.letra = QStringLiteral("G");
    op.verificaVigencia = true;
    // The request path is built from this id, so an order without one is refused before anything
    // is sent.
    op.verifica = [](TVarnelCheckoutConn &, Pedido &p) {
        return p.idLink.trimmed().isEmpty() ? kIdLinkAusente : QString();
    };
    op.parametro = [](const Pedido &p) -> QString { return segmento(p.idLink) + QStringLiteral("/payments"); };
    op.dataVigente = [](TVarnelCheckoutConn &conn, const Pedido &p) {
        Query q(&conn.FDConnection());
        q.setSql(sql::Vigencia);
        q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsInteger(p.sequencial);
        q.open();
        return !q.isEmpty() && q.fieldByName(QStringLiteral("VIGENTE")).asInteger() == 1;
    };
    op.processa = [](TVarnelCheckoutConn &conn, const Pedido &p, const QString &resposta) -> QString {
        if (resposta.trimmed().isEmpty())
            return kRetornoVazio;
        const auto json = JsonValue::parse(resposta.toUtf8());
        const JsonValue *orders = json ? json->member(QStringLiteral("orders")) : nullptr;
        // No order at the service means nobody has used the link yet: a successful query with
        // nothing to record.
        if (!orders || !orders->isArray() || orders->elements().isEmpty())
            return QStringLiteral("OK");
        const JsonValue &order = orders->elements().first();
        const QString orderNumber = order.text(QStringLiteral("orderNumber")).trimmed();
        const JsonValue *payment = order.member(QStringLiteral("payment"));
        const JsonValue noPayment = JsonValue::object();
        // The empty object gives code 0 further down, so an order without a payment is not
        // recorded. It is a named variable because pay is a reference and needs something that
        // outlives this line.
        const JsonValue &pay = payment && payment->isObject() ? *payment : noPayment;
        const QDateTime criado = isoSemConversao(pay.text(QStringLiteral("createdDate")));
        const int codigo = codigoStatusPagamento(pay.text(QStringLiteral("status")));
        const qint64 price = pay.text(QStringLiteral("price")).toLongLong();

        QString situacao, cartao, operacao;
        // Paid and authorised set order and card to A with operation P in the history. A denial
        // cancels the order but marks the card R. Expiry, cancellation and chargeback write C in
        // all three places.
        switch (codigo) {
        case 2: case 7: situacao = cartao = QStringLiteral("A"); operacao = QStringLiteral("P"); break;
        case 3: situacao = QStringLiteral("C"); cartao = QStringLiteral("R"); operacao = QStringLiteral("C"); break;
        case 4: case 5: case 8: situacao = cartao = operacao = QStringLiteral("C"); break;
        default: return QStringLiteral("OK"); // pending, not finished or unknown: nothing to record
        }

        Connection &c = conn.FDConnection();
        // Switched on before the transaction, so each way out from here on has to switch it off
        // again.
        c.execute(QStringLiteral("BEGIN ZENTA.PKG_RPL.ENABLE_REPLICATION_MODE; END;"));
        // Swallows its own errors, so that it neither replaces the exception being rethrown nor
        // turns a committed payment into a failure.
        const auto desligaReplicacao = [&c] {
            try {
                c.execute(QStringLiteral("BEGIN ZENTA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"));
            } catch (...) {
                // the connection is closed at the end of the operation anyway
            }
        };
        try {
            const QDateTime agora = platform::Clock::now();
            Transaction t(c);
            c.execute(sql::PedidoPagamento, {Bind{QStringLiteral("ORDER_NUMBER_LINK"), orderNumber},
                                             Bind{QStringLiteral("SITUACAO"), situacao},
                                             Bind{QStringLiteral("CARTAO_SITUACAO"), cartao},
                                             Bind{QStringLiteral("DATA_ALTERACAO"), agora},
                                             Bind{QStringLiteral("SEQUENCIAL_PEDIDO"), p.sequencial}});
            // DATA is the moment of this query, while DATA_EVENTO is the creation date the service
            // gives for the payment, NULL when it cannot be read.
            gravaHistorico(c, p.sequencial, operacao, agora, criado, agora.addSecs(qint64(kHorasVigencia) * 3600),
                           valorEmReais(price), codigo, QString());
            t.commit();
        } catch (...) {
            // By now t has gone out of scope, so the mode is switched off after the transaction
            // has ended. The rethrown exception becomes the result text in executa.
            desligaReplicacao();
            throw;
        }
        desligaReplicacao();
        return QStringLiteral("OK");
    };
    return Private::executa(AIdPedido, AJsonRetorno, op);
}

// Voids the payment, wholly or for the invoiced amount, using the service's order number that an
// earlier payment query stored.
QString TCieloCheckout::CancelarTransacao(const QString &AIdPedido, QString &AJsonRetorno)
{
    Private::Operacao op;
    op.recurso = QStringLiteral("CancelarTransacao");
    op.letra = QStringLiteral("U");
    op.recursoDesabilitado =
        QStringLiteral("Recurso CancelarTransacao não habilitado na integração Cielo; a transação não foi cancelada, Verifique.");
    op.verifica = [](TVarnelCheckoutConn &, Pedido &p) -> QString {
        // Refused here, so that no second void is sent for an order already marked as cancelled.
        if (p.cartaoSituacao == u"C")
            return QStringLiteral("A Transação já está cancelado no sistema Cielo, Verifique.");
        // Amounts are in cents. An invoice of 12000 against 10000 sent is refused; an equal or
        // smaller one goes on.
        if (p.valorEnviado < p.valorTotalNota)
            return QStringLiteral("O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.");
        return {};
    };
    op.parametro = [](const Pedido &p) -> QString {
        QString path = segmento(p.orderNumberLink) + QStringLiteral("/void");
        // The amount is added only when it differs from what was sent: with 10000 sent and 8000
        // invoiced the path ends in "/void?amount=8000", with equal values in "/void".
        if (p.valorEnviado != p.valorTotalNota)
            path += QStringLiteral("?amount=") + QString::number(p.valorTotalNota);
        return path;
    };
    op.processa = [](TVarnelCheckoutConn &conn, const Pedido &p, const QString &resposta) -> QString {
        if (resposta.trimmed().isEmpty())
            return kRetornoVazio;
        const auto json = JsonValue::parse(resposta.toUtf8());
        // Here the status is read as a number, not as the words codigoStatusPagamento takes; text
        // that is no number gives 0.
        const int status = json ? json->text(QStringLiteral("status")).toInt() : 0;
        if (status < 1 || status > 8)
            return QStringLiteral("OK");
        Connection &c = conn.FDConnection();
        const QDateTime agora = platform::Clock::now();
        // The order's mark and the history row are committed together or not at all.
        Transaction t(c);
        c.execute(sql::PedidoCancelado, {Bind{QStringLiteral("SEQUENCIAL_PEDIDO"), p.sequencial}});
        // Records the voided amount, which is the invoice total, and no end of validity, as the
        // invalid date is stored as NULL.
        gravaHistorico(c, p.sequencial, QStringLiteral("C"), agora, agora, QDateTime(), valorEmReais(p.valorTotalNota),
                       status, QString());
        t.commit();
        return QStringLiteral("OK");
    };
    return Private::executa(AIdPedido, AJsonRetorno, op);
}

// Deletes the link at the service, then takes its id and address off the order and marks the card
// as cancelled.
QString TCieloCheckout::ExcluirLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    Private::Operacao op;
    op.recurso = QStringLiteral("ExcluirLinkPagamento");
    op.letra = QStringLiteral("D");
    // This text is essential: processa below does not look at the reply, so without it a disabled
    // resource would clear the link on the order while it still exists at the service.
    op.recursoDesabilitado =
        QStringLiteral("Recurso ExcluirLinkPagamento não habilitado na integração Cielo; o link não foi excluído, Verifique.");
    op.verifica = [](TVarnelCheckoutConn &, Pedido &p) {
        return p.idLink.trimmed().isEmpty() ? kIdLinkAusente : QString();
    };
    op.parametro = [](const Pedido &p) -> QString { return segmento(p.idLink); };
    // The reply is ignored, even when empty: reaching this point already means that RequestJson
    // answered "OK".
    op.processa = [](TVarnelCheckoutConn &conn, const Pedido &p, const QString &) -> QString {
        Connection &c = conn.FDConnection();
        const QDateTime agora = platform::Clock::now();
        Transaction t(c);
        c.execute(sql::PedidoLinkExcluido, {Bind{QStringLiteral("SEQUENCIAL_PEDIDO"), p.sequencial}});
        // No amount belongs to a deletion, so VALOR is null, and as the latest history row it
        // makes VALOR_ENVIADO read 0. Status 5 is the cancelled code of codigoStatusPagamento.
        gravaHistorico(c, p.sequencial, QStringLiteral("C"), agora, agora, QDateTime(), QVariant(), 5, QString());
        t.commit();
        return QStringLiteral("OK");
    };
    return Private::executa(AIdPedido, AJsonRetorno, op);
}
