/*
 * Cancels one sales order in two places, the payment service and the database, without letting
 * them drift apart. Confirming checks the reason and the user's permission, rehearses the
 * cancellation in a transaction that is undone, settles the card payment link, and only then
 * cancels for real. The stored order is the shared state: it is read again after calls to the
 * payment client, because those calls may change it. Failures travel as exceptions up to the guard
 * around the button's click, while a plain refusal warns the operator and returns.
 */
#include "orderquery/TF_TelemarketingPedidoCancelamento.h"

#include "connection/U_ZENTA7.h"
#include "orderquery/PedidoCancelamentoStatements.h"
#include "payment/TCieloCheckout.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include "ui_TF_TelemarketingPedidoCancelamento.h"

#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

using platform::data::Bind;
using platform::data::Binds;
using platform::data::Connection;
using platform::data::DeclaredDataSet;
using platform::data::Query;
using platform::data::Transaction;

namespace {

// The payment client's methods return this text on success; any other result is treated as the
// error text itself.
const QString kOK = QStringLiteral("OK");

// A failure of the payment-link service, as the operator reads it.
[[noreturn]] void falhaCielo(const QString &motivo)
{
    const QString texto = QStringLiteral("Erro ao comunicar com a Cielo \r") + motivo;
    throw std::runtime_error(texto.toStdString());
}

// Gives a reference that needs no further null check: a missing default connection becomes a
// DatabaseError here, before any statement is tried.
Connection &conexao()
{
    Connection *c = Query::defaultConnection();
    if (!c)
        throw platform::data::DatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados."));
    return *c;
}

// The order's link and species of charge, as stored now.
struct PedidoLink
{
    // Stays false when the query finds no row, which tells a missing order from one whose link
    // fields are merely empty.
    bool existe = false;
    QString tipo;
    int tipoIntegracaoApi = 0;
    QString idLink;
    QString orderNumber;
    QString cartaoSituacao;
};

// Reads afresh from the database on each call and caches nothing, so calling it before and after a
// service operation shows what that operation changed. Texts are trimmed, so a field holding only
// blanks counts as empty.
PedidoLink lePedido(double pedido)
{
    Query Q_Pedido;
    Q_Pedido.setObjectName(QStringLiteral("Q_Pedido"));
    Q_Pedido.setSql(orderquery::sql::Q_Pedido);
    Q_Pedido.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(pedido);
    Q_Pedido.open();
    PedidoLink p;
    if (Q_Pedido.isEmpty())
        return p;
    p.existe = true;
    p.tipo = Q_Pedido.fieldByName(QStringLiteral("TIPO")).asString().trimmed();
    p.tipoIntegracaoApi = Q_Pedido.fieldByName(QStringLiteral("TIPO_INTEGRACAO_API")).asInteger();
    p.idLink = Q_Pedido.fieldByName(QStringLiteral("ID_LINK")).asString().trimmed();
    p.orderNumber = Q_Pedido.fieldByName(QStringLiteral("ORDER_NUMBER_LINK")).asString().trimmed();
    p.cartaoSituacao = Q_Pedido.fieldByName(QStringLiteral("CARTAO_SITUACAO")).asString().trimmed();
    return p;
}

// Shared by the rehearsal and the real cancellation, so both run the same statement with the same
// values.
Binds cancelamento(double pedido, double motivo)
{
    return {Bind{QStringLiteral("sequencial_pedido"), pedido}, Bind{QStringLiteral("sequencial_motivo"), motivo}};
}

} // namespace

struct TF_TelemarketingPedidoCancelamento::Private
{
    Ui::TF_TelemarketingPedidoCancelamento ui;
    DeclaredDataSet motivo; // Q_, DSP_, CDS_Motivo and DTS_motivo: the reasons offered
    platform::ui::SpeedButton *btnConfirma = nullptr;
};

TF_TelemarketingPedidoCancelamento::TF_TelemarketingPedidoCancelamento(QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    QWidget *form = setUpForm(d->ui);
    setObjectName(QStringLiteral("F_TelemarketingPedidoCancelamento"));

    d->motivo = platform::data::declare(this, {.name = QStringLiteral("Motivo"), .sql = orderquery::sql::Q_Motivo,
                               .sourcePrefix = QStringLiteral("DTS_"), .sourceAutoEdit = false});
    d->motivo.source->setObjectName(QStringLiteral("DTS_motivo"));
    d->ui.cmbMotivo->setListSource(d->motivo.source);

    // "&Confirmar" first, "&Sair" right after it.
    d->btnConfirma = addToolButton(QStringLiteral("btnConfirma"), QStringLiteral("&Confirmar"),
                                   QStringLiteral("Confirmar Cancelamento"), glyph(QStringLiteral("OK")));
    if (QToolBar *tb = ToolBar1()) {
        // The list is a copy taken before the removal, so changing the toolbar does not disturb
        // the loop, and its first entry still marks the place to insert before.
        const QList<QAction *> acoes = tb->actions();
        for (QAction *a : acoes) {
            if (tb->widgetForAction(a) == d->btnConfirma) {
                tb->removeAction(a);
                tb->insertAction(acoes.first(), a);
                break;
            }
        }
    }
    connect(d->btnConfirma, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(this, [this] { btnConfirmaClick(); }); });
    resize(form->size().width(), form->size().height() + 60);
}

TF_TelemarketingPedidoCancelamento::~TF_TelemarketingPedidoCancelamento() = default;

void TF_TelemarketingPedidoCancelamento::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    platform::ui::runGuarded(this, [this] {
        // Closed first so that each showing fetches the reasons again instead of keeping rows from
        // an earlier one.
        d->motivo.dataSet->close();
        d->motivo.dataSet->open();
        // Key 0 stands for "no reason chosen"; btnConfirmaClick refuses it, so the operator has to
        // pick one.
        d->ui.cmbMotivo->setKeyValue(0);
        d->ui.cmbMotivo->setFocus();
    });
}

void TF_TelemarketingPedidoCancelamento::btnConfirmaClick()
{
    const QVariant chave = d->ui.cmbMotivo->keyValue();
    // A null key is folded into 0, so an empty box and the initial value meet the same refusal.
    const double motivo = chave.isNull() ? 0 : chave.toDouble();
    if (motivo == 0) {
        platform::ui::showWarning(QStringLiteral("É Necessário Informar o Motivo de Cancelamento!"), this);
        return;
    }

    {
        Query permissao;
        permissao.setSql(orderquery::sql::PermissaoCancelar);
        permissao.paramByName(QStringLiteral("USERNAME")).setAsString(RetornaUsuarioBanco().trimmed());
        permissao.open();
        // A user without a row is refused just like one whose CANCELAR_PEDIDO is 0.
        if (permissao.isEmpty() || permissao.fieldByName(QStringLiteral("CANCELAR_PEDIDO")).asInteger() == 0) {
            platform::ui::showWarning(QStringLiteral("Usuário sem pemissão para cancelar o pedido!"), this);
            return;
        }
    }

    Connection &c = conexao();
    // The database's refusals (an invoiced order, say) come before anything
    // is done at the payment service: the cancellation is tried and undone.
    {
        // Never committed, so leaving the block undoes it. The block must end before the payment
        // link is settled: the payment client writes the order on its own connection and could
        // otherwise wait on the row held here.
        Transaction ensaio(c);
        c.execute(orderquery::sql::Cancelar, cancelamento(pedido, motivo));
    }

    // Taken before the service is called, as the baseline for telling whether the settlement
    // changed anything.
    const PedidoLink antes = lePedido(pedido);
    if (!liquidaLinkPagamento(QString::number(qint64(pedido))))
        return;
    const PedidoLink depois = lePedido(pedido);
    // For example, a link "L1" that is empty afterwards, or a situation that went from "A" to "C",
    // counts as settled. If both fields are unchanged, a later database failure is passed on as it
    // came.
    const bool pagamentoLiquidado = antes.idLink != depois.idLink || antes.cartaoSituacao != depois.cartaoSituacao;

    try {
        Transaction t(c);
        c.execute(orderquery::sql::Cancelar, cancelamento(pedido, motivo));
        t.commit();
    } catch (const platform::data::DatabaseError &e) {
        if (!pagamentoLiquidado)
            throw;
        // The operator must learn that the two sides now differ, so the message says so first; the
        // statement and native code of the original error are kept.
        throw platform::data::DatabaseError(
            QStringLiteral("O pagamento por cartão do pedido foi cancelado na Cielo, mas o pedido não foi cancelado:\r\n")
                + e.message(),
            e.statement(), e.nativeCode());
    }
    // Reached only after the commit, so mrOk always means the order was cancelled.
    setModalResult(mrOk);
}

bool liquidaLinkPagamentoPedido(double pedido, QWidget *parent)
{
    // Converted through an integer so that a large key is written in plain digits, without an
    // exponent.
    const QString idPedido = QString::number(qint64(pedido));
    PedidoLink p = lePedido(pedido);
    // A missing order or another species of charge has nothing to settle, so the caller may go on.
    if (!p.existe || p.tipo != u"CT")
        return true;
    if (p.tipoIntegracaoApi != 1) {
        platform::ui::showWarning(
            QStringLiteral("A Espécie de Cobrança do pedido é Cartão, mas não está integrada ao Checkout Cielo: "
                           "o pedido não foi cancelado. Verifique!"),
            parent);
        return false;
    }
    // An order whose link was never created has no payment to settle.
    if (p.idLink.isEmpty() && p.orderNumber.isEmpty())
        return true;

    try {
        QString retorno;
        // A link without an order number may or may not have been paid, so the service is asked
        // first. For example, link "L1" with no number may come back with number "77" and
        // situation "P": the payment is then voided and the link deleted. If the number is still
        // empty, only the link is deleted.
        if (p.orderNumber.isEmpty()) {
            TCieloCheckout cielo;
            const QString r = cielo.ConsultarPagamentoIDLink(idPedido, retorno);
            if (r != kOK)
                falhaCielo(r);
            // The query records what it found on the order (its number, or
            // an expired or refused payment): go on from what is stored.
            p = lePedido(pedido);
        }
        // A payment already cancelled (a void whose link deletion failed
        // before, an expired link) is not voided again.
        if (!p.orderNumber.isEmpty() && p.cartaoSituacao != u"C") {
            TCieloCheckout cielo;
            const QString r = cielo.CancelarTransacao(idPedido, retorno);
            if (r != kOK)
                falhaCielo(r);
        }
        // Deleted last: if this fails after a void, a retry that reads situation "C" skips the
        // void and comes straight here.
        if (!p.idLink.isEmpty()) {
            TCieloCheckout cielo;
            const QString r = cielo.ExcluirLinkPagamento(idPedido, retorno);
            if (r != kOK) {
                // Not found: the service already forgot the link (deleted
                // before, or expired).
                if (TCieloCheckout::getCamposJsonString(r, QStringLiteral("errorCode")) != u"404")
                    falhaCielo(r);
                conexao().execute(orderquery::sql::EsqueceLink, {Bind{QStringLiteral("SEQUENCIAL_PEDIDO"), pedido}});
            }
        }
    } catch (const platform::data::DatabaseError &e) {
        // Only database errors are reworded here. Those raised by falhaCielo are runtime_errors
        // and pass by, so their prefix is not added twice.
        falhaCielo(e.message());
    }
    return true;
}

bool TF_TelemarketingPedidoCancelamento::liquidaLinkPagamento(const QString &idPedido)
{
    Q_UNUSED(idPedido) // the order's own key is the link's reference
    if (liquidaLinkPagamentoPedido(pedido, this))
        return true;
    // Ends the dialog as not cancelled, so ShowPedidoCancelamento returns false. A thrown failure
    // skips this line and leaves the modal result alone.
    setModalResult(mrCancel);
    return false;
}

bool ShowPedidoCancelamento(QWidget *owner, double pedido)
{
    const std::unique_ptr<TF_TelemarketingPedidoCancelamento> janela(new TF_TelemarketingPedidoCancelamento(owner));
    // Must be set before the dialog is shown, since confirming works on this key; left at 0 it
    // would name no chosen order.
    janela->pedido = pedido;
    return platform::ui::showModal(janela.get()) == TCF_Global_Form7::mrOk;
}
