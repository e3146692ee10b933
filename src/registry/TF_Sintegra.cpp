#include "registry/TF_Sintegra.h"

#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/web/WebBrowser.h"
#include "registry/SintegraEstados.h"
#include "ui_TF_Sintegra.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

using platform::web::ScriptError;
using platform::web::WebBrowser;

namespace {

const QString kSqlEstado = QStringLiteral("SELECT * FROM ZENTA_MAT.ESTADO WHERE UF = :UF");

// Fills in the state's query form and sends it. args[0]: the form as
// FormularioSintegra::paraScript describes it.
const QString kScriptPreenche = QStringLiteral(R"JS(
const p = args[0];
const form = typeof p.formulario === 'number' ? document.forms[p.formulario]
                                              : document.forms.namedItem(p.formulario);
if (!form) throw new Error('Formulário "' + p.formulario + '" não encontrado na página.');
const elemento = (nome) => {
  let e = form.elements.namedItem(nome);
  if (e && !(e instanceof Element)) e = e[0];
  if (!e) throw new Error('Campo "' + nome + '" não encontrado na página.');
  return e;
};
for (const [nome, valor, clicar] of p.campos) {
  const e = elemento(nome);
  if (clicar) e.click();
  e.value = valor;
}
if (p.botao) {
  let b;
  if (p.botaoNoDocumento) {
    b = document.getElementsByName(p.botao)[0] || document.getElementById(p.botao);
    if (!b) throw new Error('Botão "' + p.botao + '" não encontrado na página.');
  } else {
    b = elemento(p.botao);
  }
  b.click();
} else {
  HTMLFormElement.prototype.submit.call(form);
}
return 'ok';
)JS");

// The texts of the page's FONT elements, in page order.
const QString kScriptTextosFont = QStringLiteral(
    "return JSON.stringify(Array.from(document.getElementsByTagName('font'), (e) => e.innerText));");

// A page without a body yields an empty text instead of a script error.
const QString kScriptCorpo = QStringLiteral("return document.body ? document.body.innerHTML : '';");

// Rio de Janeiro's result page ends the query with its form f_result.
const QString kScriptRetornoRJ = QStringLiteral(R"JS(
const f = document.forms.namedItem('f_result');
if (!f) throw new Error('Formulário "f_result" não encontrado na página.');
const ac = f.elements.namedItem('ac');
if (!ac) throw new Error('Campo "ac" não encontrado na página.');
ac.value = 'retorno';
HTMLFormElement.prototype.submit.call(f);
return 'ok';
)JS");

// An index past the last picture gives undefined, which is turned into null, so the script returns
// either an element or null.
const QString kLocalizaImagem = QStringLiteral("return document.images[args[0]] || null;");

} // namespace

// State shared by ConsultarIE and the browser's callbacks, which run while exibe is waiting in the
// modal loop.
struct TF_Sintegra::Private
{
    Ui::TF_Sintegra ui;

    QString vEstado;
    QString vInscricaoEstadual;
    QString vResultadoPesquisa;
    bool vSituacaoPesquisa = false;
    QByteArray vHTMLStream;

    // flags of the query's progress
    bool carregando = false;      // the query page is loading
    bool enviada = false;         // the query was sent, the result page is loading
    bool semCodigo = false;       // no image code: the first showing ends once the page is there
    bool aguardaRetorno = false;  // the follow-up form of the result page was sent
    bool situacaoLida = false;    // the result page showed a status

    QUrl endereco;
    // Copy of the typed code; the edit box itself is emptied at the second showing.
    QString codigoDigitado;
    // First exception of the current showing, held until exibe rethrows it.
    std::exception_ptr erro;
};

TF_Sintegra::TF_Sintegra(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    setObjectName(QStringLiteral("F_Sintegra"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    d->ui.Edit16->setMaxLength(20);
    // textEdited fires for the operator's typing only, so the setText below does not call this
    // handler again. setText moves the cursor to the end, hence the saved position, which lets the
    // operator correct a letter in the middle.
    connect(d->ui.Edit16, &QLineEdit::textEdited, this, [this](const QString &texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo != texto) {
            const int pos = d->ui.Edit16->cursorPosition();
            d->ui.Edit16->setText(maiusculo);
            d->ui.Edit16->setCursorPosition(pos);
        }
    });
    connect(d->ui.b_ok, &QPushButton::clicked, this, &QDialog::accept);
    WebBrowser *browser = d->ui.WebBrowser1;
    // Qt does not support exceptions leaving a slot into its event loop, so they are caught here
    // and carried over by falhou.
    connect(browser, &WebBrowser::documentComplete, this, [this] {
        try {
            WebBrowser1DocumentComplete();
        } catch (...) {
            falhou(std::current_exception());
        }
    });
    connect(browser, &WebBrowser::loadFailed, this, [this] { WebBrowser1LoadFailed(); });
}

TF_Sintegra::~TF_Sintegra() = default;

// Runs at both showings of a query, so the text typed in the first is gone once the second begins.
void TF_Sintegra::showEvent(QShowEvent *event)
{
    d->ui.Edit16->clear();
    QDialog::showEvent(event);
}

int TF_Sintegra::ConsultarIE(const QString &pEstado, const QString &pInscricaoEstadual, QString &pResultadoPesquisa,
                             QByteArray &pHTMLStream)
{
    d->carregando = false;
    d->enviada = false;
    d->aguardaRetorno = false;
    d->situacaoLida = false;
    d->vEstado = pEstado.trimmed().toUpper();
    d->vInscricaoEstadual = pInscricaoEstadual;
    const bool comCodigo = registry::EstadoComCodigoImagem(d->vEstado);
    d->ui.P_Key->setVisible(comCodigo);
    d->ui.Edit16->setEnabled(false);
    d->ui.b_ok->setEnabled(!comCodigo);
    d->ui.Label2->setVisible(true);
    d->ui.Image1->clear();
    d->semCodigo = !comCodigo;

    // the state's query page
    d->carregando = true;
    {
        platform::data::Query estado;
        estado.setSql(kSqlEstado);
        estado.paramByName(QStringLiteral("UF")).setAsString(d->vEstado);
        estado.open();
        if (estado.isEmpty()) {
            // A state the registry does not know: nothing is loaded, and
            // the window waits for the operator to close it.
            exibe(nullptr);
            return -1;
        }
        const QString site = estado.fieldValue(QStringLiteral("SITE_SINTEGRA")).toString().trimmed();
        if (site.isEmpty()) {
            platform::ui::showInformation(QStringLiteral("Site não cadastrado para o Estado") + pEstado, parentWidget());
            throw platform::data::Abort{};
        }
        d->endereco = QUrl(site);
    }
    // A state whose page we do not fill in would wait for ever on the result.
    if (!registry::FormularioDoEstado(d->vEstado))
        return -1;

    if (exibe(&TF_Sintegra::abrePagina) != QDialog::Accepted)
        return -1;
    d->codigoDigitado = d->ui.Edit16->text();

    if (exibe(&TF_Sintegra::enviaConsulta) != QDialog::Accepted || !d->situacaoLida)
        return -1;
    pResultadoPesquisa = d->vResultadoPesquisa;
    pHTMLStream = d->vHTMLStream;
    return d->vSituacaoPesquisa ? 0 : 1;
}

// Shows the window modally; what starts the browser's work runs once the
// window's loop is running, so that every answer of the browser finds it.
int TF_Sintegra::exibe(void (TF_Sintegra::*aoExibir)())
{
    d->erro = nullptr;
    if (aoExibir) {
        QTimer::singleShot(0, this, [this, aoExibir] {
            try {
                (this->*aoExibir)();
            } catch (...) {
                falhou(std::current_exception());
            }
        });
    }
    const int resultado = platform::ui::showModal(this);
    if (d->erro)
        std::rethrow_exception(std::exchange(d->erro, nullptr));
    return resultado;
}

void TF_Sintegra::abrePagina()
{
    d->ui.WebBrowser1->navigate(d->endereco);
}

void TF_Sintegra::enviaConsulta()
{
    // Not null here: ConsultarIE has already returned for states without a form.
    const registry::FormularioSintegra *formulario = registry::FormularioDoEstado(d->vEstado);
    // Set before the script starts, so that the next completed page is taken as the result.
    d->enviada = true;
    d->ui.P_Key->hide();
    WebBrowser *browser = d->ui.WebBrowser1;
    browser->expectLoad();
    // Only a script error is handled in the callback; success shows itself as the result page's
    // documentComplete. The QPointer covers a callback that arrives after the window is gone.
    browser->runScriptAsync(kScriptPreenche, {formulario->paraScript(d->vInscricaoEstadual, d->codigoDigitado)},
                            [self = QPointer<TF_Sintegra>(this)](const QString &, const QString &erro) {
                                if (self && !erro.isEmpty())
                                    self->falhou(std::make_exception_ptr(ScriptError(erro.toStdString())));
                            });
}

void TF_Sintegra::WebBrowser1DocumentComplete()
{
    if (d->aguardaRetorno) {
        d->aguardaRetorno = false;
        d->ui.b_ok->click();
    } else if (d->semCodigo) {
        d->semCodigo = false;
        d->carregando = false;
        d->ui.b_ok->click();
    } else if (d->carregando) {
        d->carregando = false;
        buscaImagemCodigo([this] {
            d->ui.b_ok->setEnabled(true);
            d->ui.Edit16->setEnabled(true);
            d->ui.Edit16->setFocus();
        });
    } else if (d->enviada) {
        d->enviada = false;
        leResultado([this] {
            if (d->vEstado == QLatin1String("RJ")) {
                // the result is read; the page's closing form is sent and
                // its answer awaited, so that it reaches the site
                d->aguardaRetorno = true;
                d->ui.WebBrowser1->expectLoad();
                d->ui.WebBrowser1->runScriptAsync(kScriptRetornoRJ, {}, seguir([] {}));
            } else {
                d->ui.b_ok->click();
            }
        });
    }
}

// The page's answers come back through callbacks (a handler of the page's
// end never waits for a script): each goes on with `depois`, or ends the
// showing with the script's error. Nothing goes on once the window is gone.
TF_Sintegra::RespostaScript TF_Sintegra::seguir(std::function<void(const QString &)> depois)
{
    return [self = QPointer<TF_Sintegra>(this), depois = std::move(depois)](const QString &resposta, const QString &erro) {
        if (!self)
            return;
        if (!erro.isEmpty()) {
            self->falhou(std::make_exception_ptr(ScriptError(erro.toStdString())));
            return;
        }
        try {
            depois(resposta);
        } catch (...) {
            self->falhou(std::current_exception());
        }
    };
}

TF_Sintegra::RespostaScript TF_Sintegra::seguir(std::function<void()> depois)
{
    return seguir(std::function<void(const QString &)>([depois = std::move(depois)](const QString &) { depois(); }));
}

// A failure while loading the query page or the result rejects the showing, and ConsultarIE
// returns -1. Only the answer to RJ's closing form may fail without losing the query.
void TF_Sintegra::WebBrowser1LoadFailed()
{
    if (d->aguardaRetorno) {
        // the result was read already
        d->aguardaRetorno = false;
        d->ui.b_ok->click();
        return;
    }
    reject();
}

void TF_Sintegra::buscaImagemCodigo(std::function<void()> depois)
{
    const int numero = registry::ImagemCodigoDoEstado(d->vEstado);
    if (numero < 0) {
        depois();
        return;
    }
    d->ui.WebBrowser1->elementImageAsync(
        kLocalizaImagem, {numero},
        [self = QPointer<TF_Sintegra>(this), depois = std::move(depois)](const QImage &imagem, const QString &erro) {
            if (!self)
                return;
            if (!erro.isEmpty()) {
                self->falhou(std::make_exception_ptr(ScriptError(erro.toStdString())));
                return;
            }
            if (!imagem.isNull()) {
                self->d->ui.Image1->setPixmap(QPixmap::fromImage(imagem));
                self->d->ui.Label2->hide();
            }
            depois();
        });
}

void TF_Sintegra::leResultado(std::function<void()> depois)
{
    WebBrowser *browser = d->ui.WebBrowser1;
    browser->runScriptAsync(kScriptTextosFont, {}, seguir([this, browser, depois](const QString &fontes) {
        QStringList textos;
        for (const QJsonValue &v : QJsonDocument::fromJson(fontes.toUtf8()).array())
            textos << v.toString();
        d->vResultadoPesquisa = registry::LeSituacaoCadastral(d->vEstado, textos);
        d->situacaoLida = !d->vResultadoPesquisa.isEmpty();
        d->vSituacaoPesquisa = registry::SituacaoHabilitada(d->vResultadoPesquisa);
        browser->runScriptAsync(kScriptCorpo, {}, seguir([this, depois](const QString &corpo) {
            d->vHTMLStream = corpo.trimmed().toUtf8();
            depois();
        }));
    }));
}

// Keeps the first error, since later ones may only follow from it, and ends the modal loop so that
// exibe can rethrow it.
void TF_Sintegra::falhou(std::exception_ptr erro)
{
    if (!d->erro)
        d->erro = erro;
    reject();
}
