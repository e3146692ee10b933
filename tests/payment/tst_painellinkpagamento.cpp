// The card payment link in the operator's hands, in the payment history and
// the order consultation windows over a fresh copy of the demo company, with
// the payment-link service played by the local fake: the link's address, its
// QR code (the matrix libqrencode gives for the address, read back from the
// pixels shown) and its validity; "Copiar"; "Consultar" for a payable, a paid
// and an expired link and for a failing service; "Gerar Link" for the demo's
// closed card order still waiting for its link, with the service answering
// and failing.
#include "FakePaymentLink.h"
#include "Operator.h"
#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "orderquery/TF_TelemarketingConsultaPedido.h"
#include "payment/PainelLinkPagamento.h"
#include "payment/TCieloCheckout.h"
#include "payment/TF_HistoricoTransacaoPagamentoCRM.h"
#include "payment/TVarnelCheckoutConn.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <qrencode.h>

#include <functional>
#include <memory>

using fakes::FakePaymentLinkService;
using fakes::ScriptedAnswer;
using testsupport::TestDatabase;
namespace op = testsupport::op;

namespace {

// Given to the fake and to the application's settings alike in init(), so that both sides agree.
const QString kClientId = QStringLiteral("cliente-link");
const QString kClientSecret = QStringLiteral("segredo-link");
const QString kAguardando = QStringLiteral("Aguardando geração do link.");

// naJanela() turns the value into the exported call that opens the window; both windows must
// contain a child named pnlLinkPagamento.
enum class Janela { Historico, Consulta };

// How the service stands when "Consultar" asks it.
enum class Servico { Pagavel, Pago, Expirado, Falha, SemResposta };

} // namespace

// Needed for the enums to serve as column types in addColumn and QFETCH. The macro must stand at
// global scope, hence after the anonymous namespace is closed.
Q_DECLARE_METATYPE(Janela)
Q_DECLARE_METATYPE(Servico)

class tst_PainelLinkPagamento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void linkShownInTheWindows_data();
    void linkShownInTheWindows();
    void copiarPutsTheAddressOnTheClipboard_data();
    void copiarPutsTheAddressOnTheClipboard();
    void consultarShowsTheState_data();
    void consultarShowsTheState();
    void gerarLinkCreatesTheWaitingLink();
    void gerarLinkWithTheServiceFailingKeepsWaiting_data();
    void gerarLinkWithTheServiceFailingKeepsWaiting();
    void ordersWithoutLinkShowNone_data();
    void ordersWithoutLinkShowNone();

private:
    // Opens the window on the order and runs `check` on its link while it
    // is shown, with the window active.
    void naJanela(Janela janela, qint64 pedido, const std::function<void(QWidget *, PainelLinkPagamento *)> &check);
    // The demo's newest card order with a payable link, its link created
    // again at the fake (so that the service knows it).
    qint64 pedidoComLink();
    // The demo's closed card order whose link was never created.
    qint64 pedidoAguardando() const;
    // Takes a list of columns separated by commas and joins their values with a bar, as in E|P.
    // concat_ws skips NULLs together with their separator, so a column that may be NULL needs
    // COALESCE if its place matters.
    QString pedido(qint64 sequencial, const QString &colunas) const
    {
        return m_db->scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM zenta_ven.pedido WHERE sequencial_pedido = %2")
                                .arg(colunas)
                                .arg(sequencial))
            .toString();
    }
    // Tests compare this count before and after an action to see whether a history row was added.
    int historicos(qint64 sequencial) const
    {
        return m_db->scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.historico_transacao_cartao WHERE sequencial_pedido = %1")
                                .arg(sequencial))
            .toInt();
    }
    // The address, QR code and validity the part shows for the order.
    static void confereLink(PainelLinkPagamento *painel, const QString &url, const QString &validade);
    // A missing control ends the whole run through qFatal, so callers can use the result without
    // checking it for null. The name is the control's object name.
    template <class T> static T *find(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("%s not found", name);
        return c;
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakePaymentLinkService> m_fake;
    testsupport::Login m_login;
    QStringList m_mensagens;
};

void tst_PainelLinkPagamento::init()
{
    // The order of the steps matters: the fake must run before its address is stored, and the
    // settings, login and employee row must be in the database before the library connects to it.
    m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
    m_fake = std::make_unique<FakePaymentLinkService>(kClientId, kClientSecret);
    QVERIFY(m_fake->start());
    // the validity is then the client's: the test day plus fifteen days
    m_fake->setSendExpirationDate(false);
    m_db->usePaymentService(m_fake->baseUrl(), kClientId, kClientSecret);
    m_login = m_db->createLogin();
    // the operator consults every order of the company
    m_db->exec(QStringLiteral("INSERT INTO zenta_rh.funcionario (id_funcionario, nome, username, codigo_empresa,"
                              " visualizar_pedidos, visualiza_pedidos_usuario, permite_liberar_preco_venda)"
                              " VALUES (9001, 'Operador de Teste', '%1', 1, 1, 0, 1);"
                              "INSERT INTO zenta.usuario_empresa (username, codigo_empresa) VALUES ('%1', 1)").arg(m_login.user));
    // The bytes must outlive the call to DBSyncXE, which receives a pointer into them; success is
    // then read from the error text, which has to be empty.
    const QByteArray parameters = m_db->hostParameters(m_login).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parameters.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    // The tests with an unanswered request wait this long, in milliseconds. It is a static
    // setting, so cleanup() sets it again.
    TVarnelCheckoutConn::setRequestTimeoutMs(1500);
    m_mensagens.clear();
    // Collects the text of each message box and answers Ok, so no box can hold up the run. The
    // tests expect the list to stay empty, since the link part gives its answers through
    // resposta().
    platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
        m_mensagens << r.text;
        return QMessageBox::Ok;
    });
}

void tst_PainelLinkPagamento::cleanup()
{
    // Both handlers are removed before anything is torn down, because they refer to this object
    // and to local variables. The library is then closed while its database and service are still
    // there.
    platform::ui::setMessageHandler({});
    platform::ui::setModalObserver({});
    LibExit();
    m_fake.reset();
    m_db.reset();
    TVarnelCheckoutConn::setRequestTimeoutMs(30000);
}

// The exported functions block until the window is closed, so `check` runs from inside the modal
// observer. A failed QVERIFY in `check` leaves only `check`; the window is still closed and the
// test function goes on.
void tst_PainelLinkPagamento::naJanela(Janela janela, qint64 pedido,
                                       const std::function<void(QWidget *, PainelLinkPagamento *)> &check)
{
    // Guards against a window that does not open: the checks would then be skipped without a word
    // and the test would pass.
    bool mostrada = false;
    platform::ui::setModalObserver([&](QWidget *w) {
        mostrada = true;
        // Focus and key events need an active window, so this comes before the check.
        op::activate(w);
        check(w, find<PainelLinkPagamento>(w, "pnlLinkPagamento"));
        w->close();
    });
    if (janela == Janela::Historico)
        ShowHistoricoTransacaoPagamento(nullptr, double(pedido));
    else
        ShowConsultaPedido(nullptr, double(pedido), 1);
    platform::ui::setModalObserver({});
    QVERIFY(mostrada);
}

// Returns 0 when the demo has no such order or the link cannot be created, so callers must check p
// > 0. It changes the order's rows before it creates the link.
qint64 tst_PainelLinkPagamento::pedidoComLink()
{
    // The sequence number settles ties between orders of the same date, so the choice is the same
    // on each run.
    const qint64 p = m_db->scalar(QStringLiteral("SELECT sequencial_pedido FROM zenta_ven.pedido"
                                                 " WHERE codigo_empresa = 1 AND id_especie_cobranca = 4 AND situacao = 'E'"
                                                 "   AND fechado = 1 AND cartao_situacao = 'P' AND url_link IS NOT NULL"
                                                 " ORDER BY data_emissao DESC, sequencial_pedido LIMIT 1"))
                          .toLongLong();
    if (p <= 0)
        return 0;
    // The stored link is unknown to the fake and has to go. The history goes with it, so the rows
    // counted later start from the link created here.
    m_db->exec(QStringLiteral("UPDATE zenta_ven.pedido SET cartao_situacao = NULL, id_link = NULL, url_link = NULL"
                              " WHERE sequencial_pedido = %1;"
                              "DELETE FROM zenta_ven.historico_transacao_cartao WHERE sequencial_pedido = %1")
                   .arg(p));
    TCieloCheckout cielo;
    QString retorno;
    if (cielo.CriarLinkPagamento(QString::number(p), retorno) != u"OK")
        return 0;
    // The creation's requests are dropped, so a test can claim that a window asked nothing of the
    // service. The link itself stays known to the fake.
    m_fake->clearRequests();
    return p;
}

// Only reads, so the order keeps waiting: closed, with neither card situation nor address. No
// match gives NULL, hence 0.
qint64 tst_PainelLinkPagamento::pedidoAguardando() const
{
    return m_db->scalar(QStringLiteral("SELECT min(sequencial_pedido) FROM zenta_ven.pedido WHERE id_especie_cobranca = 4"
                                       " AND fechado = 1 AND cartao_situacao IS NULL AND url_link IS NULL"))
        .toLongLong();
}

// Used both for a link that was there when the window opened and for one just generated, so it
// also checks that the waiting panel is hidden.
void tst_PainelLinkPagamento::confereLink(PainelLinkPagamento *painel, const QString &url, const QString &validade)
{
    QVERIFY(painel->isVisible());
    auto *endereco = find<QLineEdit>(painel, "edtLinkPagamento");
    QVERIFY(endereco->isVisible());
    QCOMPARE(endereco->text(), url);
    QCOMPARE(find<QLabel>(painel, "lblValidadeLink")->text(), validade);
    QVERIFY(!find<QWidget>(painel, "pnlAguardandoLink")->isVisible());

    // the QR code shown: every module as libqrencode encodes the address,
    // read back from the pixels, inside a white quiet zone of four modules
    auto *imagem = find<QLabel>(painel, "imgQrCodeLink");
    QVERIFY(imagem->isVisible());
    const QImage pixels = imagem->pixmap().toImage();
    // Version 0 lets the library take the smallest size that fits. The correction level must be
    // the one the window uses, as another level gives another matrix. The code is allocated by the
    // library and must be released with QRcode_free.
    const std::unique_ptr<QRcode, void (*)(QRcode *)> qr(QRcode_encodeString8bit(url.toUtf8().constData(), 0, QR_ECLEVEL_M),
                                                         QRcode_free);
    QVERIFY(qr);
    // Four modules of quiet zone on each side: a code 29 modules wide makes 37 with its border.
    const int modulos = qr->width + 8;
    QCOMPARE(pixels.width(), pixels.height());
    // Each module must cover a whole number of pixels. With 37 modules an image of 185 pixels
    // passes and gives a side of 5; one of 190 leaves a remainder of 5 and fails.
    QCOMPARE(pixels.width() % modulos, 0);
    const int lado = pixels.width() / modulos;
    QVERIFY(lado >= 2);
    // Samples the middle of the module, away from its edges: with a side of 5, module 4 is read at
    // pixel 4 * 5 + 2 = 22. A grey value under 128 counts as dark.
    const auto escuro = [&](int mx, int my) { return qGray(pixels.pixel(mx * lado + lado / 2, my * lado + lado / 2)) < 128; };
    int diferentes = 0;
    for (int y = 0; y < modulos; ++y) {
        for (int x = 0; x < modulos; ++x) {
            // The matrix starts at module 4 in both directions; everything outside it belongs to
            // the border and must be light.
            const bool dentro = x >= 4 && y >= 4 && x < qr->width + 4 && y < qr->width + 4;
            // The library stores one byte per module, row after row, and the lowest bit says
            // whether the module is dark. Image module (4, 4) is therefore data[0].
            const bool esperado = dentro && (qr->data[(y - 4) * qr->width + (x - 4)] & 1);
            // A mismatch adds 1. Comparing the total once reports how many modules differ instead
            // of stopping at the first.
            diferentes += escuro(x, y) != esperado;
        }
    }
    QCOMPARE(diferentes, 0);
}

void tst_PainelLinkPagamento::linkShownInTheWindows_data()
{
    QTest::addColumn<Janela>("janela");
    QTest::newRow("payment history") << Janela::Historico;
    QTest::newRow("order consultation") << Janela::Consulta;
}

void tst_PainelLinkPagamento::linkShownInTheWindows()
{
    QFETCH(Janela, janela);
    const qint64 p = pedidoComLink();
    QVERIFY(p > 0);
    const QString url = pedido(p, QStringLiteral("url_link"));
    // The first three fields between slashes are scheme, empty field and host, so this shows that
    // the address comes from the fake and not from the demo's data.
    QVERIFY(url.startsWith(m_fake->baseUrl().section(u'/', 0, 2)));
    // created on the test day at ten, valid for fifteen days
    const QString validade = QStringLiteral("Válido até ")
                             + testsupport::testMoment().addSecs(360 * 3600).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    naJanela(janela, p, [&](QWidget *, PainelLinkPagamento *painel) { confereLink(painel, url, validade); });
    // showing asks nothing of the service
    QCOMPARE(m_fake->requests().size(), 0);
    QCOMPARE(m_mensagens, QStringList());
}

void tst_PainelLinkPagamento::copiarPutsTheAddressOnTheClipboard_data()
{
    QTest::addColumn<bool>("teclado");
    QTest::newRow("clicked") << false;
    QTest::newRow("from the keyboard: Tab from the address, Space") << true;
}

void tst_PainelLinkPagamento::copiarPutsTheAddressOnTheClipboard()
{
    QFETCH(bool, teclado);
    const qint64 p = pedidoComLink();
    QVERIFY(p > 0);
    const QString url = pedido(p, QStringLiteral("url_link"));
    // The clipboard starts with other text, so the address can be there at the end only if the
    // button put it there.
    QGuiApplication::clipboard()->setText(QStringLiteral("outra coisa"));
    naJanela(Janela::Historico, p, [&](QWidget *, PainelLinkPagamento *painel) {
        auto *copiar = find<QPushButton>(painel, "btnCopiarLink");
        if (teclado) {
            // Clicking the address gives it the focus; a single Tab must then reach the copy
            // button, which fixes the tab order as well as the key.
            op::click(find<QLineEdit>(painel, "edtLinkPagamento"));
            op::key(Qt::Key_Tab);
            QCOMPARE(op::focused(), copiar);
            op::key(Qt::Key_Space);
        } else {
            op::click(copiar);
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), url);
        QCOMPARE(painel->resposta(), QStringLiteral("Endereço do link copiado."));
    });
}

void tst_PainelLinkPagamento::consultarShowsTheState_data()
{
    QTest::addColumn<Servico>("servico");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("situacao"); // the order's SITUACAO|CARTAO_SITUACAO afterwards
    QTest::addColumn<QString>("operacao");  // the history row added, empty: none added
    QTest::addColumn<QString>("historico"); // its status

    QTest::newRow("payable, nobody paid yet") << Servico::Pagavel
                                              << "Situação do pagamento na Cielo: Aguardando pagamento" << "E|P" << "" << "";
    // A payment found by the query moves the order and its card situation to A and adds one
    // history row; an unpaid link leaves both alone and adds none.
    QTest::newRow("paid") << Servico::Pago << "Situação do pagamento na Cielo: Pago" << "A|A"
                          << "Consulta Pré-Autorização" << "Pago";
    QTest::newRow("expired") << Servico::Expirado << "Situação do pagamento na Cielo: Expirado" << "C|C"
                              << "Cancelamento" << "Expirado";
    QTest::newRow("service failing") << Servico::Falha
                                     << "Não foi possível consultar o link na Cielo.\nErro ao executar "
                                        "{\"message\":\"Service Unavailable\"}"
                                     << "E|P" << "" << "";
    // A text ending in a line break gives only the beginning of the answer: what follows is the
    // network's own error text, which the test does not fix.
    QTest::newRow("service not answering") << Servico::SemResposta << "Não foi possível consultar o link na Cielo.\n"
                                           << "E|P" << "" << "";
}

void tst_PainelLinkPagamento::consultarShowsTheState()
{
    QFETCH(Servico, servico);
    QFETCH(QString, resposta);
    QFETCH(QString, situacao);
    QFETCH(QString, operacao);
    QFETCH(QString, historico);
    const qint64 p = pedidoComLink();
    QVERIFY(p > 0);
    // Still available although pedidoComLink() has cleared the requests.
    const QString link = m_fake->lastLinkId();
    // The service is put in its state before the window opens, so the click on the query button is
    // what first meets it.
    switch (servico) {
    case Servico::Pagavel:
        break;
    case Servico::Pago:
        QVERIFY(!m_fake->pay(link, QStringLiteral("Paid"), 15000).isEmpty());
        break;
    case Servico::Expirado:
        // the service forgets a link whose period ended
        m_fake->expireLink(link);
        // The expiry is set on both sides: the fake no longer knows the link, and the validity
        // stored in the history lies one day back by the database's own clock.
        m_db->exec(QStringLiteral("UPDATE zenta_ven.historico_transacao_cartao SET vigencia_autorizacao = zenta.clock_sysdate() - 1"
                                  " WHERE sequencial_pedido = %1").arg(p));
        break;
    case Servico::Falha:
        // Bound to GET requests for the payments, so getting a token still works and the failure
        // hits the query itself.
        m_fake->script(ScriptedAnswer::answer(503, "{\"message\":\"Service Unavailable\"}").on("GET", QStringLiteral("/payments")));
        break;
    case Servico::SemResposta:
        m_fake->script(ScriptedAnswer::dropped().on("GET", QStringLiteral("/payments")));
        break;
    }
    // Counted after the state has been prepared, so the difference later is what the query alone
    // added.
    const int antes = historicos(p);
    const QString url = pedido(p, QStringLiteral("url_link"));
    naJanela(Janela::Historico, p, [&](QWidget *w, PainelLinkPagamento *painel) {
        auto *grid = find<platform::ui::GridView>(w, "cxGridTransacao");
        // The grid must show all history rows before the click; otherwise the comparison after it
        // would prove nothing.
        QCOMPARE(grid->model()->rowCount(), antes);
        op::click(find<QPushButton>(painel, "btnConsultarLink"));
        // For an open-ended text the answer must be longer than the expected beginning, so an
        // empty error detail fails too.
        if (resposta.endsWith(u'\n'))
            QVERIFY2(painel->resposta().startsWith(resposta) && painel->resposta().size() > resposta.size(),
                     qPrintable(painel->resposta()));
        else
            QCOMPARE(painel->resposta(), resposta);
        // the link stays shown, and the history shows what the query recorded
        QCOMPARE(find<QLineEdit>(painel, "edtLinkPagamento")->text(), url);
        QCOMPARE(grid->model()->rowCount(), antes + (operacao.isEmpty() ? 0 : 1));
        // The row is found by its OPERACAO and its STATUS is compared, so the position of the new
        // row in the grid does not matter.
        if (!operacao.isEmpty())
            QCOMPARE(op::cellText(grid, QStringLiteral("OPERACAO"), operacao, QStringLiteral("STATUS")), historico);
    });
    // The database is read again after the window has closed, which shows that the state was
    // stored and not only displayed.
    QCOMPARE(pedido(p, QStringLiteral("situacao, cartao_situacao")), situacao);
    QCOMPARE(historicos(p), antes + (operacao.isEmpty() ? 0 : 1));
    QCOMPARE(m_mensagens, QStringList());
}

void tst_PainelLinkPagamento::gerarLinkCreatesTheWaitingLink()
{
    const qint64 p = pedidoAguardando();
    QVERIFY2(p > 0, "the demo company has a closed card order waiting for its link");
    // The order starts without history, so the row read further down can only come from this
    // click.
    QCOMPARE(historicos(p), 0);
    naJanela(Janela::Consulta, p, [&](QWidget *w, PainelLinkPagamento *painel) {
        auto *situacao = find<QLabel>(w, "lblSituacaoPagamento");
        // With no card situation yet the header is blank; the same label is read again after the
        // click.
        QCOMPARE(situacao->text(), QString());
        QVERIFY(painel->isVisible());
        QCOMPARE(find<QLabel>(painel, "lblAguardandoLink")->text(), kAguardando);
        QVERIFY(find<QLabel>(painel, "lblAguardandoLink")->isVisible());
        QVERIFY(!find<QWidget>(painel, "edtLinkPagamento")->isVisible());
        op::click(find<QPushButton>(painel, "btnGerarLink"));
        QCOMPARE(painel->resposta(), QStringLiteral("Link gerado."));
        // The address is fetched from the database only now, as the click has just stored it. The
        // part must switch from waiting to showing the link while the window stays open.
        confereLink(painel, pedido(p, QStringLiteral("url_link")),
                    QStringLiteral("Válido até ")
                        + testsupport::testMoment().addSecs(360 * 3600).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        // the header reads the order's card situation again
        QCOMPARE(situacao->text(), QStringLiteral("Aguardando Aprovação Financeira"));
        // The focus must land on the copy button, so the new address can be copied with the next
        // key press.
        QCOMPARE(op::focused(), find<QWidget>(painel, "btnCopiarLink"));
    });
    // the rows the end of a call writes for a card order it closed
    QCOMPARE(pedido(p, QStringLiteral("fechado, situacao, cartao_situacao, id_link")),
             QStringLiteral("1|E|P|") + m_fake->lastLinkId());
    // The comparisons are made in SQL, and concat_ws writes a true one as t. The last one holds
    // only if zenta.clock_sysdate() gives the same moment here as when the link was created.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT concat_ws('|', operacao, status, link_preautorizacao = p.url_link,"
                                         " valor = zenta_ven.pkg_pedido__busca_valor_pre_autorizacao(p.sequencial_pedido),"
                                         " vigencia_autorizacao = zenta.clock_sysdate() + interval '360 hours')"
                                         " FROM zenta_ven.historico_transacao_cartao h JOIN zenta_ven.pedido p USING (sequencial_pedido)"
                                         " WHERE h.sequencial_pedido = %1").arg(p)).toString(),
             QStringLiteral("A|1|t|t|t"));
    // Exactly one notification must carry the address now stored with the order; a missing or
    // doubled one fails.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM zenta_ven.notificacao_link_pagamento n JOIN zenta_ven.pedido p"
                                         " USING (sequencial_pedido) WHERE n.sequencial_pedido = %1 AND n.url_link = p.url_link").arg(p)).toInt(),
             1);
    // Only POSTs to the products address are counted, so the token request does not disturb the
    // result: one click, one link.
    int criacoes = 0;
    for (const auto &r : m_fake->requests())
        criacoes += r.method == "POST" && r.target.endsWith(QStringLiteral("/v1/products"));
    QCOMPARE(criacoes, 1);
    QCOMPARE(m_mensagens, QStringList());
}

void tst_PainelLinkPagamento::gerarLinkWithTheServiceFailingKeepsWaiting_data()
{
    QTest::addColumn<bool>("semResposta");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("service refusing") << false << "Erro ao executar {\"message\":\"Service Unavailable\"}";
    // The expected text stops after the fixed words, since the detail of a broken connection
    // depends on the network layer; the test therefore compares with startsWith.
    QTest::newRow("service not answering") << true << "Erro ao executar ";
}

void tst_PainelLinkPagamento::gerarLinkWithTheServiceFailingKeepsWaiting()
{
    QFETCH(bool, semResposta);
    QFETCH(QString, motivo);
    const qint64 p = pedidoAguardando();
    QVERIFY(p > 0);
    // COALESCE keeps each column in its place, as concat_ws would skip the NULLs. With situation E
    // the text reads 1|E|-|-|-, and the same expression is read again after the failure.
    const QString antes = pedido(p, QStringLiteral("fechado, situacao, COALESCE(cartao_situacao, '-'), COALESCE(id_link, '-'),"
                                                   " COALESCE(url_link, '-')"));
    // Both failures are bound to the creation of the link, so the token request before it is
    // answered as usual.
    m_fake->script(semResposta ? ScriptedAnswer::dropped().on("POST", QStringLiteral("/products"))
                               : ScriptedAnswer::answer(503, "{\"message\":\"Service Unavailable\"}").on("POST", QStringLiteral("/products")));
    naJanela(Janela::Consulta, p, [&](QWidget *, PainelLinkPagamento *painel) {
        op::click(find<QPushButton>(painel, "btnGerarLink"));
        const QString esperado = QStringLiteral("Não foi possível gerar o link; o pedido continua aguardando.\n"
                                                "Erro ao comunicar com a Cielo\n")
                                 + motivo;
        QVERIFY2(painel->resposta().startsWith(esperado), qPrintable(painel->resposta()));
        // Label and button stay in view, so the operator can try again without opening the window
        // anew.
        QVERIFY(find<QLabel>(painel, "lblAguardandoLink")->isVisible());
        QVERIFY(find<QPushButton>(painel, "btnGerarLink")->isVisible());
        QVERIFY(!find<QWidget>(painel, "edtLinkPagamento")->isVisible());
    });
    QCOMPARE(pedido(p, QStringLiteral("fechado, situacao, COALESCE(cartao_situacao, '-'), COALESCE(id_link, '-'),"
                                      " COALESCE(url_link, '-')")),
             antes);
    // A failed attempt leaves no trace in the history either, and the reason is shown in the part
    // itself rather than in a message box.
    QCOMPARE(historicos(p), 0);
    QCOMPARE(m_mensagens, QStringList());
}

void tst_PainelLinkPagamento::ordersWithoutLinkShowNone_data()
{
    // The text is appended to the WHERE clause as it stands, so it must be a complete condition on
    // zenta_ven.pedido.
    QTest::addColumn<QString>("escolha"); // the order, by its columns
    QTest::addColumn<QString>("ajuste");  // what happened to it since (%1: the order)
    QTest::newRow("paid otherwise") << "id_especie_cobranca <> 4 AND fechado = 1" << "";
    QTest::newRow("card order still open: its link comes when it is closed")
        << "id_especie_cobranca = 4 AND fechado = 0 AND cartao_situacao IS NULL" << "";
    // Such an order could still have its link stored, so the adjustment clears id and address to
    // reach the state after a deletion.
    QTest::newRow("cancelled card order, its link deleted")
        << "id_especie_cobranca = 4 AND cartao_situacao = 'C'"
        << "UPDATE zenta_ven.pedido SET id_link = NULL, url_link = NULL WHERE sequencial_pedido = %1";
}

void tst_PainelLinkPagamento::ordersWithoutLinkShowNone()
{
    QFETCH(QString, escolha);
    QFETCH(QString, ajuste);
    // Built by appending the condition, not with arg(). An empty result gives NULL and so 0, which
    // the next check catches.
    const qint64 p = m_db->scalar(QStringLiteral("SELECT min(sequencial_pedido) FROM zenta_ven.pedido WHERE codigo_empresa = 1 AND ")
                                  + escolha)
                         .toLongLong();
    QVERIFY(p > 0);
    if (!ajuste.isEmpty())
        m_db->exec(ajuste.arg(p));
    // The order is opened in both windows in turn, and in each the whole part must be hidden, not
    // merely its address.
    for (Janela janela : {Janela::Consulta, Janela::Historico})
        naJanela(janela, p, [&](QWidget *, PainelLinkPagamento *painel) { QVERIFY(!painel->isVisible()); });
    // Opening an order without a link must not contact the service at all, not even for a token.
    QCOMPARE(m_fake->requests().size(), 0);
}

QTEST_MAIN(tst_PainelLinkPagamento)
#include "tst_painellinkpagamento.moc"
