#include "host/Module.h"

#include "connection/TGlobal_Library.h"
#include "telephony/Telephony.h"
#include "platform/LocaleFormats.h"
#include "workbench/TF_Telemarketing.h"

#include <QApplication>
#include <QCoreApplication>

#include <ctime>

namespace Module {

namespace {

bool g_loaded = false;
bool g_released = false;
bool g_ownsApplication = false;
QByteArray g_lastError;
QPointer<TF_Telemarketing> g_mainWindow;
QList<QPointer<TF_Telemarketing>> g_nonModalWindows;

// The application object must outlive every window; a host that has none
// gets one for the whole life of the process.
void ensureApplication()
{
    if (QCoreApplication::instance()) {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            throw std::runtime_error("the host's application object cannot show windows (not a QApplication)");
        return;
    }
    static int argc = 1;
    static char name[] = "telemarketing";
    static char *argv[] = {name, nullptr};
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    new QApplication(argc, argv);
    g_ownsApplication = true;
}

} // namespace

void ensureLoaded()
{
    // After LibExit the host unloads the library; a host that calls again
    // without unloading gets the load steps run anew.
    g_released = false;
    ensureApplication();
    if (g_loaded)
        return;
    // Without TZ, the C library looks at /etc/localtime again on every date
    // conversion, a fifth of the time spent fetching rows with dates. Naming
    // the same file once keeps the same time zone.
    if (qEnvironmentVariableIsEmpty("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
    // The library object belongs to the application object; LibExit frees it.
    new TGlobal_Library(QCoreApplication::instance());
    platform::LocaleFormats::setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    g_loaded = true;
}

bool isReleased()
{
    return g_released;
}

bool ownsApplication()
{
    return g_ownsApplication;
}

TF_Telemarketing *mainWindow()
{
    return g_mainWindow;
}

void setMainWindow(TF_Telemarketing *window)
{
    g_mainWindow = window;
}

void adoptNonModalWindow(TF_Telemarketing *window)
{
    g_nonModalWindows.removeAll(nullptr);
    g_nonModalWindows.append(window);
}

void release()
{
    for (const QPointer<TF_Telemarketing> &window : std::as_const(g_nonModalWindows)) {
        if (window)
            delete window.data();
    }
    g_nonModalWindows.clear();
    // the softphone's connection goes, a call still ringing is hung up
    telephony::Telephony::release();
    delete TGlobal_Library::instance();
    g_loaded = false;
    g_released = true;
}

void clearLastError()
{
    g_lastError.clear();
}

void setLastError(const QString &text)
{
    g_lastError = text.toUtf8();
    if (g_lastError.isEmpty())
        g_lastError = "erro desconhecido";
}

const char *lastError()
{
    return g_lastError.constData();
}

} // namespace Module
