/*
 * Shows the card payment link of one order and runs the operator's copy, query and create actions
 * on it. carrega reads the stored link into the private state and mostra redraws the widgets from
 * that state, so the state is replaced first and mostra is called after it. The query and create
 * actions go to the payment service, then read the order again from the database instead of
 * patching the copy in memory, and emit situacaoAlterada when they succeed. The answer line
 * belongs to mostraResposta, which these actions call last, after the redraw.
 */
#include "payment/PainelLinkPagamento.h"

#include "payment/LinkPagamentoPedido.h"
#include "payment/TCieloCheckout.h"
#include "platform/Clock.h"
#include "platform/data/DatabaseError.h"
#include "platform/net/Json.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/QrCode.h"

#include "ui_PainelLinkPagamento.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>

using payment::LinkPagamentoPedido;
using platform::net::JsonValue;

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy HH:mm");

// The payment made through the link, in the words of the card history; an
// answer without a payment is a link still waiting for the customer.
QString situacaoDoPagamento(const QString &resposta)
{
    // An answer that does not parse, has no orders array or has an empty one reads as still
    // waiting.
    const auto json = JsonValue::parse(resposta.toUtf8());
    const JsonValue *orders = json ? json->member(QStringLiteral("orders")) : nullptr;
    if (!orders || !orders->isArray() || orders->elements().isEmpty())
        return QStringLiteral("Aguardando pagamento");
    // Only the first order counts. Without a payment object the status stays empty, which maps to
    // code 0 and ends in the default branch.
    const JsonValue *payment = orders->elements().first().member(QStringLiteral("payment"));
    const QString status = payment && payment->isObject() ? payment->text(QStringLiteral("status")).trimmed() : QString();
    // The numbers come from codigoStatusPagamento and must stay in step with it: "PAID" gives 2
    // and reads "Pago", while an unknown "ABC" gives 0 and reads "não reconhecida (ABC)".
    switch (TCieloCheckout::codigoStatusPagamento(status)) {
    case 1: return QStringLiteral("Pendente");
    case 2: return QStringLiteral("Pago");
    case 3: return QStringLiteral("Negado");
    case 4: return QStringLiteral("Expirado");
    case 5: return QStringLiteral("Cancelado");
    case 6: return QStringLiteral("Não Finalizado");
    case 7: return QStringLiteral("Autorizado");
    case 8: return QStringLiteral("Chargeback");
    default:
        return status.isEmpty() ? QStringLiteral("sem situação informada")
                                : QStringLiteral("não reconhecida (") + status + u')';
    }
}

} // namespace

struct PainelLinkPagamento::Private
{
    Ui::PainelLinkPagamento ui;
    LinkPagamentoPedido link;
};

PainelLinkPagamento::PainelLinkPagamento(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    // window() is evaluated at the click, so the guard gets the top-level window the panel sits in
    // by then.
    connect(d->ui.btnCopiarLink, &QAbstractButton::clicked, this, [this] { platform::ui::runGuarded(window(), [this] { copiar(); }); });
    connect(d->ui.btnConsultarLink, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(window(), [this] { consultar(); }); });
    connect(d->ui.btnGerarLink, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(window(), [this] { gerarLink(); }); });
    // Stays hidden until mostra finds a link, or an order waiting for one.
    setVisible(false);
}

PainelLinkPagamento::~PainelLinkPagamento() = default;

double PainelLinkPagamento::sequencialPedido() const
{
    return d->link.sequencialPedido;
}

const LinkPagamentoPedido &PainelLinkPagamento::link() const
{
    return d->link;
}

QString PainelLinkPagamento::resposta() const
{
    return d->ui.lblRespostaLink->text();
}

void PainelLinkPagamento::carrega(double sequencialPedido)
{
    mostraResposta(QString(), false);
    // The state is reset before the read, so if the read throws, the previous order's link is no
    // longer held under the new number.
    d->link = LinkPagamentoPedido();
    d->link.sequencialPedido = sequencialPedido;
    if (sequencialPedido > 0)
        d->link = payment::leLinkPagamento(sequencialPedido);
    mostra();
}

void PainelLinkPagamento::mostra()
{
    const LinkPagamentoPedido &link = d->link;
    const bool comLink = link.temLink();
    const bool aguarda = link.aguardaLink();
    Ui::PainelLinkPagamento &ui = d->ui;
    ui.pnlLink->setVisible(comLink);
    ui.imgQrCodeLink->setVisible(comLink);
    ui.pnlAguardandoLink->setVisible(aguarda);
    ui.edtLinkPagamento->setText(link.urlLink);
    // Back to the start, so that a long address shows its beginning and not its end.
    ui.edtLinkPagamento->setCursorPosition(0);
    // Removes the picture or text of the previous link, since a new one is set only when there is
    // a link.
    ui.imgQrCodeLink->clear();
    if (comLink) {
        const platform::ui::QrCode qr = platform::ui::QrCode::encode(link.urlLink);
        // The code is square, so the smaller side limits it: a label of at least 200 by 180 gives
        // 180.
        const int lado = qMin(ui.imgQrCodeLink->minimumWidth(), ui.imgQrCodeLink->minimumHeight());
        if (!qr.isNull())
            ui.imgQrCodeLink->setPixmap(QPixmap::fromImage(qr.toImageWithin(lado)));
        else
            ui.imgQrCodeLink->setText(QStringLiteral("Endereço longo demais para o código QR"));
    }
    // An invalid date has to be caught first, because it formats to an empty text. A link ending
    // exactly now still counts as valid.
    if (!link.vigencia.isValid())
        ui.lblValidadeLink->setText(QStringLiteral("Validade do link não registrada"));
    else if (link.vigencia < platform::Clock::serverNow())
        ui.lblValidadeLink->setText(QStringLiteral("Vencido em ") + link.vigencia.toString(kFormatoData));
    else
        ui.lblValidadeLink->setText(QStringLiteral("Válido até ") + link.vigencia.toString(kFormatoData));
    setVisible(comLink || aguarda);
}

void PainelLinkPagamento::mostraResposta(const QString &texto, bool falha)
{
    d->ui.lblRespostaLink->setText(texto);
    // The empty style sheet takes the red of an earlier failure away again.
    d->ui.lblRespostaLink->setStyleSheet(falha ? QStringLiteral("color: #b00000;") : QString());
    d->ui.lblRespostaLink->setVisible(!texto.isEmpty());
}

void PainelLinkPagamento::copiar()
{
    if (!d->link.temLink())
        return;
    QGuiApplication::clipboard()->setText(d->link.urlLink);
    mostraResposta(QStringLiteral("Endereço do link copiado."), false);
}

void PainelLinkPagamento::consultar()
{
    if (!d->link.temLink())
        return;
    // Kept apart because d->link is replaced below.
    const double pedido = d->link.sequencialPedido;
    QString retorno;
    TCieloCheckout cielo;
    // Format 'f' with no decimals writes the whole number; the default format would turn 1234567
    // into 1.23457e+06.
    const QString resultado = cielo.ConsultarPagamentoIDLink(QString::number(pedido, 'f', 0), retorno);
    // what the query recorded (a payment, an expiry) shows with the answer
    d->link = payment::leLinkPagamento(pedido);
    mostra();
    // A failed query still shows the order as read again, but does not emit the signal.
    if (resultado != u"OK") {
        mostraResposta(QStringLiteral("Não foi possível consultar o link na Cielo.\n") + payment::textoParaOperador(resultado),
                       true);
        return;
    }
    mostraResposta(QStringLiteral("Situação do pagamento na Cielo: ") + situacaoDoPagamento(retorno), false);
    Q_EMIT situacaoAlterada(pedido);
}

void PainelLinkPagamento::gerarLink()
{
    if (!d->link.aguardaLink())
        return;
    const double pedido = d->link.sequencialPedido;
    QString falha;
    // The database error is held back so that the order is read and redrawn in either case. Other
    // exceptions pass on to runGuarded, which wraps the click.
    try {
        payment::geraLinkPagamento(pedido);
    } catch (const platform::data::DatabaseError &e) {
        falha = e.message();
    }
    d->link = payment::leLinkPagamento(pedido);
    mostra();
    if (!falha.isEmpty()) {
        mostraResposta(QStringLiteral("Não foi possível gerar o link; o pedido continua aguardando.\n")
                           + payment::textoParaOperador(falha),
                       true);
        return;
    }
    // Without an error and still without a link, the empty text hides the answer line, and the
    // signal is emitted all the same.
    mostraResposta(d->link.temLink() ? QStringLiteral("Link gerado.") : QString(), false);
    Q_EMIT situacaoAlterada(pedido);
    if (d->link.temLink())
        d->ui.btnCopiarLink->setFocus();
}
