/*
 * Shows http and https pages in a Qt WebEngine view that refuses what a page may ask for beyond
 * that, and runs the program's own scripts in them. Loads share one timer and the flags m_loading
 * and m_timedOut, and are reported through documentComplete or loadFailed. A script is wrapped so
 * that its result or its error comes back as one JSON text, which runScriptAsync unpacks;
 * runScript waits for that answer in a nested event loop. The element pictures are built on these
 * two, and imageFromAnswer turns the script's answer into a QImage.
 */
#include "platform/web/WebBrowser.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace platform::web {

namespace {

// In milliseconds. Each browser copies it when it is built, so a change reaches only browsers made
// later.
int g_defaultTimeout = 60000;

// How long one of our scripts may take before we give up on the page.
constexpr int kScriptTimeout = 15000;

// The one test for addresses, used by navigate, the page's navigation and the request interceptor,
// so that the three agree. Schemes such as file, data or javascript fail it.
bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Parts of the page (frames, images, scripts) come only over http(s).
class WebOnlyInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!isWebAddress(info.requestUrl()))
            info.block(true);
    }
};

// Answers each of the page's requests on the spot with a refusal, so that no dialog opens over the
// program and no script hangs waiting for an operator. Alerts return at once, confirms and prompts
// count as cancelled, and a file choice comes back empty.
class GuardedPage : public QWebEnginePage
{
public:
    GuardedPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
    {
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                    setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::certificateError, this,
                [](const QWebEngineCertificateError &error) {
                    // The signal hands over a const reference while rejecting is not a const call,
                    // hence the copy; it stands for the same pending error.
                    QWebEngineCertificateError e = error;
                    e.rejectCertificate();
                });
        // An empty authenticator means that no credentials are given, so the login is abandoned
        // without a prompt. The proxy's request below is answered in the same way.
        connect(this, &QWebEnginePage::authenticationRequired, this,
                [](const QUrl &, QAuthenticator *authenticator) { *authenticator = QAuthenticator(); });
        connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
                [](const QUrl &, QAuthenticator *authenticator, const QString &) { *authenticator = QAuthenticator(); });
        connect(this, &QWebEnginePage::selectClientCertificate, this,
                [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
        connect(this, &QWebEnginePage::fullScreenRequested, this,
                [](QWebEngineFullScreenRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
                [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::quotaRequested, this, [](QWebEngineQuotaRequest request) { request.reject(); });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override { return isWebAddress(url); }
    // With no page returned, a link or script that asks for a new window or tab opens nothing.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override { return {}; }
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

// A JSON text that is also a valid script literal everywhere.
QString jsonLiteral(const QJsonArray &args)
{
    QString text = QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
    // JSON allows these two line separators raw inside a string, but older script grammars end the
    // line there, which would break the literal. They can occur only inside strings, so a plain
    // replacement is enough.
    text.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    text.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return text;
}

// Our script wrapped so that the answer is always one JSON text: {"ok": text}
// or {"error": message}.
QString wrapped(const QString &body, const QJsonArray &args)
{
    // The body becomes the inside of a function that gets the arguments as the array args and must
    // return a string; anything else is answered as an error. Values belong in args, where they
    // stay data, not pasted into the body. The line break after the body keeps a trailing //
    // comment from swallowing the closing brackets. A syntax error in the body stops the whole
    // text from being parsed, so the catch does not see it and no string comes back.
    return QStringLiteral("(function () {\n"
                          "  'use strict';\n"
                          "  try {\n"
                          "    const r = (function (args) {\n")
        + body
        + QStringLiteral("\n    })(")
        + jsonLiteral(args)
        + QStringLiteral(");\n"
                         "    if (typeof r !== 'string') return JSON.stringify({error: 'o script não devolveu um texto'});\n"
                         "    return JSON.stringify({ok: r});\n"
                         "  } catch (e) {\n"
                         "    return JSON.stringify({error: String((e && e.message) || e)});\n"
                         "  }\n"
                         "})()");
}

} // namespace

// Adds the switches that the environment does not already hold and keeps the ones set there. The
// variable is read when the engine starts, so a change after that has no effect.
void ensureEngineFlags()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char *flag : {"--disable-background-networking", "--disable-component-update",
                             "--disable-domain-reliability"}) {
        if (!flags.contains(flag))
            flags += (flags.isEmpty() ? "" : " ") + QByteArray(flag);
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

void WebBrowser::setDefaultLoadTimeout(int milliseconds) { g_defaultTimeout = milliseconds; }
int WebBrowser::defaultLoadTimeout() { return g_defaultTimeout; }

WebBrowser::WebBrowser(QWidget *parent)
    : QWebEngineView(parent)
    , m_loadTimeout(g_defaultTimeout)
{
    ensureEngineFlags();
    // A profile without a storage name keeps everything in memory.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    // The interceptor is a child of the profile and goes with it.
    m_profile->setUrlRequestInterceptor(new WebOnlyInterceptor(m_profile));
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });

    // Set on the profile, these are the defaults for its pages, so they are in place before the
    // page is made.
    QWebEngineSettings *s = m_profile->settings();
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

    // From here on page() is this guarded page; its load signals are connected below to the slots
    // that run the timer.
    auto *page = new GuardedPage(m_profile, this);
    setPage(page);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &WebBrowser::timedOut);
    connect(page, &QWebEnginePage::loadStarted, this, &WebBrowser::started);
    connect(page, &QWebEnginePage::loadFinished, this, &WebBrowser::finished);
}

WebBrowser::~WebBrowser()
{
    // The page must go before its profile.
    QWebEnginePage *p = page();
    // The page and the profile are both children of the view, and children are deleted in the
    // order they were added, the profile first. So the page is detached and deleted by hand here.
    setPage(nullptr);
    delete p;
}

void WebBrowser::navigate(const QUrl &url)
{
    if (!isWebAddress(url)) {
        // reported from the event loop, as any other failed load
        QTimer::singleShot(0, this, [this, url] {
            fail(QStringLiteral("Endereço não permitido: %1").arg(url.toDisplayString()));
        });
        return;
    }
    // The state is set and the timer started before setUrl, so that a load which never gets as far
    // as loadStarted also ends in a timeout.
    m_timedOut = false;
    m_loading = true;
    m_timer->start(m_loadTimeout);
    setUrl(url);
}

// For a load that the page is about to begin by itself, say after a script submits a form. The
// timer runs from now, so a load that does not come is reported as a timeout; m_loading turns true
// only in started.
void WebBrowser::expectLoad()
{
    m_timedOut = false;
    m_timer->start(m_loadTimeout);
}

// Runs for each load, also those the page begins itself, and gives it the full time again even
// when navigate or expectLoad had already started the timer.
void WebBrowser::started()
{
    m_timedOut = false;
    m_loading = true;
    m_timer->start(m_loadTimeout);
}

void WebBrowser::finished(bool ok)
{
    m_timer->stop();
    m_loading = false;
    // The Stop in timedOut can make the page report its load as finished. Without this test, one
    // load would be reported twice.
    if (m_timedOut)
        return; // already reported
    if (ok)
        Q_EMIT documentComplete();
    else
        Q_EMIT loadFailed(QStringLiteral("A página não pôde ser carregada."));
}

void WebBrowser::timedOut()
{
    // Set before Stop, because finished may run as a result of it and must find the flag. The
    // signal comes last, so that a handler can call navigate again without its new state being
    // overwritten here.
    m_timedOut = true;
    m_loading = false;
    page()->triggerAction(QWebEnginePage::Stop);
    Q_EMIT loadFailed(QStringLiteral("A página não respondeu a tempo."));
}

void WebBrowser::fail(const QString &reason)
{
    m_timer->stop();
    m_loading = false;
    Q_EMIT loadFailed(reason);
}

void WebBrowser::runScriptAsync(const QString &body, const QJsonArray &args, ScriptCallback done)
{
    // The application world sees the page's document but not the variables of the page's own
    // scripts, and they do not see ours. If the browser is gone when the answer comes, done is not
    // called.
    page()->runJavaScript(wrapped(body, args), QWebEngineScript::ApplicationWorld,
                          [self = QPointer<WebBrowser>(this), done = std::move(done)](const QVariant &answer) {
                              if (!self)
                                  return;
                              // A script that could not be parsed or run gives no string; one that
                              // threw inside the wrapper does, and is handled below as an error.
                              if (answer.metaType().id() != QMetaType::QString) {
                                  done(QString(), QStringLiteral("o script não respondeu"));
                                  return;
                              }
                              const QJsonObject o = QJsonDocument::fromJson(answer.toString().toUtf8()).object();
                              if (o.contains(QLatin1String("ok")) && o.value(QLatin1String("ok")).isString())
                                  done(o.value(QLatin1String("ok")).toString(), QString());
                              else
                                  done(QString(), o.value(QLatin1String("error")).toString(QStringLiteral("resposta inválida")));
                          });
}

// Blocks the caller but not the program: timers, network and painting go on, so other slots may
// run before it returns. Any failure, a late answer included, is thrown as a ScriptError.
QString WebBrowser::runScript(const QString &body, const QJsonArray &args)
{
    QEventLoop loop;
    bool answered = false;
    QString result;
    QString error;
    QPointer<QEventLoop> guard(&loop);
    runScriptAsync(body, args, [&, guard](const QString &r, const QString &e) {
        // An answer may come after the wait was given up, when the locals captured by reference no
        // longer exist. The guard is null by then, as the loop is one of those locals, and it is
        // captured by value.
        if (!guard)
            return;
        answered = true;
        result = r;
        error = e;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // If the browser is destroyed during the wait, the loop ends at once, and what follows uses
    // only locals.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    limit.start(kScriptTimeout);
    // Had the answer already come, its quit would have had no effect on a loop not yet running,
    // and exec would wait until the time limit. User input is held back so that the operator
    // cannot act on a window in the middle of a script.
    if (!answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!answered)
        throw ScriptError("A página não respondeu ao script.");
    if (!error.isEmpty())
        throw ScriptError(error.toStdString());
    return result;
}

namespace {

// Drawn on a canvas of the page: the picture already loaded, not a new copy.
// A picture from another site cannot be read that way (the canvas refuses
// it): then the part of the view where it shows is named instead.
QString elementImageScript(const QString &locator)
{
    // The locator is the body of a function that returns the element. No element, or an image not
    // yet loaded, gives an empty answer, which becomes a null QImage. The prefix "png:" or "rect:"
    // tells imageFromAnswer which way was taken; the element is scrolled into view before it is
    // measured, as only the visible part can be grabbed.
    return QStringLiteral("const el = (function (args) {\n") + locator
        + QStringLiteral("\n})(args);\n"
                         "if (!el) return '';\n"
                         "if (el instanceof HTMLImageElement && (!el.complete || el.naturalWidth === 0)) return '';\n"
                         "try {\n"
                         "  const c = document.createElement('canvas');\n"
                         "  c.width = el.naturalWidth || el.width || el.offsetWidth;\n"
                         "  c.height = el.naturalHeight || el.height || el.offsetHeight;\n"
                         "  c.getContext('2d').drawImage(el, 0, 0);\n"
                         "  return 'png:' + c.toDataURL('image/png');\n"
                         "} catch (e) {\n"
                         "  el.scrollIntoView();\n"
                         "  const r = el.getBoundingClientRect();\n"
                         "  return 'rect:' + JSON.stringify([r.x, r.y, r.width, r.height]);\n"
                         "}");
}

} // namespace

QImage WebBrowser::elementImage(const QString &locator, const QJsonArray &args)
{
    return imageFromAnswer(runScript(elementImageScript(locator), args));
}

// Failures go to the callback instead of being thrown. A null image with an empty error means that
// the script ran but gave no usable picture.
void WebBrowser::elementImageAsync(const QString &locator, const QJsonArray &args, ImageCallback done)
{
    runScriptAsync(elementImageScript(locator), args,
                   [self = QPointer<WebBrowser>(this), done = std::move(done)](const QString &answer, const QString &error) {
                       if (!self)
                           return;
                       if (!error.isEmpty())
                           done(QImage(), error);
                       else
                           done(self->imageFromAnswer(answer), QString());
                   });
}

QImage WebBrowser::imageFromAnswer(const QString &answer)
{
    if (answer.startsWith(QLatin1String("png:"))) {
        const QString dataUrl = answer.mid(4);
        // In a data URL such as "data:image/png;base64,iVBO" the encoded picture is all that
        // follows the first comma.
        const qsizetype comma = dataUrl.indexOf(u',');
        if (comma < 0)
            return {};
        QImage image;
        image.loadFromData(QByteArray::fromBase64(dataUrl.mid(comma + 1).toLatin1()), "PNG");
        return image;
    }
    if (answer.startsWith(QLatin1String("rect:"))) {
        const QJsonArray r = QJsonDocument::fromJson(answer.mid(5).toUtf8()).array();
        if (r.size() == 4)
            return grabElement(QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble()));
    }
    return {};
}

QImage WebBrowser::grabElement(const QRectF &rect)
{
    const qreal zoom = page()->zoomFactor();
    // The page measures in its own pixels, the view in zoomed ones. At zoom 1.5, x = 10.2 and
    // width 100 become 15.3 and 150; rounding outwards gives 15 to 166, so 151 pixels and no cut
    // edge. What lies outside the view is taken off.
    const QRect area = QRectF(rect.x() * zoom, rect.y() * zoom, rect.width() * zoom, rect.height() * zoom)
                           .toAlignedRect()
                           .intersected(QRect(QPoint(0, 0), size()));
    if (area.isEmpty())
        return {};
    return grab(area).toImage();
}

} // namespace platform::web
