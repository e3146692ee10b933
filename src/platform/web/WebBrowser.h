#pragma once

#include <QImage>
#include <QJsonArray>
#include <QString>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <stdexcept>

class QTimer;
class QWebEngineProfile;

namespace platform::web {

// One of our scripts failed inside the page (an element the page no longer
// has, say). The text says what failed.
class ScriptError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The embedded browser for outside pages (the state registries). Whatever
// the page does, it cannot reach past the browser:
// - its profile keeps nothing on disk (no cookies, cache or history files);
// - only http and https addresses are opened, as pages or as their parts;
// - no pop-up windows, downloads, permission grants, file choosers, clipboard
//   access or full screen; the page's alert/confirm/prompt boxes are answered
//   "no" without showing; login prompts are cancelled; a certificate error
//   refuses the page.
//
// A page counts as loaded when the engine reports a successful load
// (documentComplete); a failed load, or one that does not finish within the
// time-out, is reported once through loadFailed.
//
// Our own scripts run in a world of their own, apart from the page's scripts:
// the arguments are passed as JSON literals and a script gives back a text
// only. Nothing the page says is ever evaluated by us.
class WebBrowser : public QWebEngineView
{
    Q_OBJECT
public:
    explicit WebBrowser(QWidget *parent = nullptr);
    ~WebBrowser() override;

    // Milliseconds a page may take to load; new browsers start with the
    // default (60 s).
    static void setDefaultLoadTimeout(int milliseconds);
    static int defaultLoadTimeout();
    int loadTimeout() const { return m_loadTimeout; }
    void setLoadTimeout(int milliseconds) { m_loadTimeout = milliseconds; }

    // Opens an address; anything other than http(s) fails at once.
    void navigate(const QUrl &url);

    // A navigation our script is about to start (a form it submits): the
    // time-out runs from now, so a click that leads nowhere still ends.
    void expectLoad();

    bool isLoading() const { return m_loading; }

    // Runs a script of ours: `body` is the body of a function that sees its
    // arguments as `args` (an array, given here as JSON values) and returns
    // a text. The answer comes back through `done` with an empty error, or
    // with the error the script raised. Anything but a text is an error.
    using ScriptCallback = std::function<void(const QString &result, const QString &error)>;
    void runScriptAsync(const QString &body, const QJsonArray &args, ScriptCallback done);

    // The same, waiting for the answer (the window keeps being painted).
    // Throws ScriptError when the script fails or the page goes away.
    // Not from a handler of documentComplete or loadFailed: the engine
    // tells those from inside its own work, which it does not take up again
    // while the handler waits, so the answer would come only after the wait
    // gave up. Handlers go on in the callback of runScriptAsync.
    QString runScript(const QString &body, const QJsonArray &args = {});

    // The picture an element of the page shows, taken from the page itself:
    // nothing is downloaded again. `locator` is a script body (as in
    // runScript) that returns the element; a null image when it returns none
    // or the element shows nothing yet. The asynchronous form answers with
    // the picture, or with the script's error.
    QImage elementImage(const QString &locator, const QJsonArray &args = {});
    using ImageCallback = std::function<void(const QImage &image, const QString &error)>;
    void elementImageAsync(const QString &locator, const QJsonArray &args, ImageCallback done);

Q_SIGNALS:
    // The page finished loading successfully.
    void documentComplete();
    // The page did not load: refused, failed or out of time.
    void loadFailed(const QString &reason);

private:
    void started();
    void finished(bool ok);
    void timedOut();
    void fail(const QString &reason);
    QImage grabElement(const QRectF &rect);
    QImage imageFromAnswer(const QString &answer);

    QWebEngineProfile *m_profile = nullptr;
    QTimer *m_timer = nullptr;
    int m_loadTimeout;
    bool m_loading = false;
    bool m_timedOut = false;
};

// The engine's command-line flags for a closed network: no background
// traffic of its own. Applied before the first browser is created.
void ensureEngineFlags();

} // namespace platform::web
