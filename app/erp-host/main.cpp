// erp-host: a small stand-in for the ERP host program. Like the ERP, it loads
// libtelemarketing.so at run time, hands it the connection parameters and the
// company, opens the workbench and calls LibExit before unloading it.
//
//   erp-host --params FILE [--company N] [--modal] [--screenshot FILE.png]
//   erp-host --server TEXT --user NAME --password-file FILE [--default-company N] ...
//   erp-host --gallery DIR      renders the shared windows and controls to PNGs
//
// The parameter file holds the lines the ERP passes ("SERVER NAME=...",
// "USER NAME=...", "PASSWORD=...", "DEFAULT COMPANY=..."); keep it private
// (mode 600). Passwords are never taken from the command line.

#include "host/TelemarketingExports.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <cstdio>

namespace {

// Holds the library handle and the entry points that load() looks up by name. The struct has no
// destructor and does not close the handle, so letting it go out of scope leaves the library
// loaded.
struct Module
{
    void *handle = nullptr;
    DBSyncXE_t dbSync = nullptr;
    SetEmpresa_t setEmpresa = nullptr;
    Ex_F_Telemarketing_t open = nullptr;
    LibExit_t libExit = nullptr;
    TelemarketingLastError_t lastError = nullptr;
    TelemarketingRenderGallery_t renderGallery = nullptr;

    // The entry points are checked through the library's error text rather than a return value, so
    // this has to run straight after the call it judges, before another call can change that text.
    // A null pointer and an empty string both count as success. It uses lastError without testing
    // it, so it may only be called once load() has returned true.
    bool failed(const char *call) const
    {
        const char *error = lastError();
        if (error && *error) {
            std::fprintf(stderr, "erp-host: %s falhou: %s\n", call, error);
            return true;
        }
        return false;
    }
};

bool load(const QString &path, Module &m)
{
    // RTLD_NOW resolves the library's undefined functions during the load, so a missing dependency
    // is reported here and not in the middle of a later call. RTLD_LOCAL keeps its symbols out of
    // the lookup for libraries loaded afterwards.
    m.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m.handle) {
        std::fprintf(stderr, "erp-host: não foi possível carregar %s: %s\n", qPrintable(path), dlerror());
        return false;
    }
    // The names must match the exported symbols exactly. The cast cannot check a signature, so the
    // typedefs in the shared header have to stay in step with the library.
    m.dbSync = reinterpret_cast<DBSyncXE_t>(dlsym(m.handle, "DBSyncXE"));
    m.setEmpresa = reinterpret_cast<SetEmpresa_t>(dlsym(m.handle, "SetEmpresa"));
    m.open = reinterpret_cast<Ex_F_Telemarketing_t>(dlsym(m.handle, "Ex_F_Telemarketing"));
    m.libExit = reinterpret_cast<LibExit_t>(dlsym(m.handle, "LibExit"));
    m.lastError = reinterpret_cast<TelemarketingLastError_t>(dlsym(m.handle, "TelemarketingLastError"));
    m.renderGallery = reinterpret_cast<TelemarketingRenderGallery_t>(dlsym(m.handle, "TelemarketingRenderGallery"));
    // The required pointers are tested together before the first of them is called, which is what
    // lets main() and failed() use them without tests of their own.
    if (!m.dbSync || !m.setEmpresa || !m.open || !m.libExit || !m.lastError) {
        std::fprintf(stderr, "erp-host: %s não exporta as funções esperadas\n", qPrintable(path));
        return false;
    }
    return true;
}

// An empty file and an unreadable one both give an empty string, so the caller has to look at *ok
// to tell them apart. The bytes are decoded with the local 8-bit encoding, the same one main()
// uses to turn the parameters back into bytes.
QString readFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QWidget *findWorkbench()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The window is created inside the library and the host receives no pointer to it, so it
        // is recognised by its object name. A hidden window of that name is passed over.
        if (w->objectName() == QLatin1String("F_Telemarketing") && w->isVisible())
            return w;
    }
    return nullptr;
}

// Renders the workbench once it has settled, then closes it.
void scheduleScreenshot(const QString &file, int *status)
{
    // The timer fires only while an event loop runs, so it can be armed before the window exists.
    // The file name is copied into the lambda, but status is a bare pointer: the int behind it
    // must outlive the timer, as the local in main() does.
    QTimer::singleShot(1500, [file, status] {
        QWidget *w = findWorkbench();
        if (!w) {
            std::fprintf(stderr, "erp-host: a janela principal não apareceu\n");
            *status = 1;
            // The code given to exit() only ends the event loop, since main() drops the result of
            // exec(). The process reports the failure through *status.
            QApplication::exit(1);
            return;
        }
        if (!w->grab().save(file, "PNG")) {
            std::fprintf(stderr, "erp-host: não foi possível gravar %s\n", qPrintable(file));
            *status = 1;
        } else {
            std::printf("erp-host: imagem gravada em %s\n", qPrintable(file));
        }
        // Closes the window even when saving failed, because the non-modal run ends when its last
        // window closes.
        w->close();
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads this attribute while the application object is being built, so it has to be set
    // before the next line.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erp-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the ERP host: opens the telemarketing module."));
    parser.addHelpOption();
    const QCommandLineOption paramsOpt(QStringLiteral("params"), QStringLiteral("File with the connection parameter lines."), QStringLiteral("file"));
    const QCommandLineOption serverOpt(QStringLiteral("server"), QStringLiteral("SERVER NAME: PostgreSQL URI or key=value text, or an Oracle service name."), QStringLiteral("text"));
    const QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("USER NAME."), QStringLiteral("name"));
    const QCommandLineOption passwordFileOpt(QStringLiteral("password-file"), QStringLiteral("File whose first line is the PASSWORD."), QStringLiteral("file"));
    const QCommandLineOption defaultCompanyOpt(QStringLiteral("default-company"), QStringLiteral("DEFAULT COMPANY."), QStringLiteral("code"));
    const QCommandLineOption companyOpt(QStringLiteral("company"), QStringLiteral("Calls SetEmpresa with this company code."), QStringLiteral("code"));
    const QCommandLineOption modalOpt(QStringLiteral("modal"), QStringLiteral("Opens the workbench modally (default: non-modal)."));
    const QCommandLineOption screenshotOpt(QStringLiteral("screenshot"), QStringLiteral("Renders the workbench to a PNG file, closes it and exits."), QStringLiteral("file"));
    const QCommandLineOption galleryOpt(QStringLiteral("gallery"), QStringLiteral("Renders the shared windows and controls to PNG files in a folder and exits."), QStringLiteral("dir"));
    const QCommandLineOption libraryOpt(QStringLiteral("library"), QStringLiteral("Path of libtelemarketing.so."), QStringLiteral("path"), QStringLiteral(TELEMARKETING_LIBRARY_PATH));
    parser.addOptions({paramsOpt, serverOpt, userOpt, passwordFileOpt, defaultCompanyOpt, companyOpt,
                       modalOpt, screenshotOpt, galleryOpt, libraryOpt});
    // Does not return for --help or for an unknown option: it prints its text and ends the
    // process.
    parser.process(app);

    QString parameters;
    // --params wins: when it is given, the server, user, password file and default company options
    // add nothing to the parameters.
    if (parser.isSet(paramsOpt)) {
        bool ok = false;
        parameters = readFile(parser.value(paramsOpt), &ok);
        if (!ok) {
            std::fprintf(stderr, "erp-host: não foi possível ler %s\n", qPrintable(parser.value(paramsOpt)));
            return 2;
        }
    } else {
        QString password;
        if (parser.isSet(passwordFileOpt)) {
            bool ok = false;
            // Only the first line counts, and trimming also removes the carriage return of a
            // Windows line end: "abc\r\n" gives "abc". Spaces around the password are lost too.
            password = readFile(parser.value(passwordFileOpt), &ok).section(u'\n', 0, 0).trimmed();
            if (!ok) {
                std::fprintf(stderr, "erp-host: não foi possível ler %s\n", qPrintable(parser.value(passwordFileOpt)));
                return 2;
            }
        }
        // The four values go into one arg() call, which fills the places in a single pass. With
        // chained calls, a password containing "%4" would have the company code inserted into it.
        // An option that was not given leaves its value empty.
        parameters = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\nDEFAULT COMPANY=%4\r\n")
                         .arg(parser.value(serverOpt), parser.value(userOpt), password,
                              parser.value(defaultCompanyOpt));
    }

    Module module;
    if (!load(parser.value(libraryOpt), module))
        return 1;

    // --gallery: pictures of the shared windows (and, once connected, of the
    // windows over the data), then out.
    auto renderGallery = [&] {
        const QByteArray dir = parser.value(galleryOpt).toUtf8();
        module.renderGallery(dir.constData());
        // Read before libExit(), so that the result belongs to the rendering and not to the
        // shutdown.
        const bool failed = module.failed("TelemarketingRenderGallery");
        module.libExit();
        if (!failed)
            std::printf("erp-host: galeria gravada em %s\n", dir.constData());
        return failed ? 1 : 0;
    };
    // A user name or password file alone does not count as a connection. With --gallery and no
    // connection the pictures are made at once; otherwise the same lambda runs further down, after
    // the connection and the company are set.
    const bool hasConnection = parser.isSet(paramsOpt) || parser.isSet(serverOpt);
    if (parser.isSet(galleryOpt) && !hasConnection)
        return renderGallery();

    // The bytes need a named variable so that the pointer passed to dbSync stays valid for the
    // whole call.
    const QByteArray text = parameters.toLocal8Bit();
    module.dbSync(nullptr, nullptr, text.constData());
    if (module.failed("DBSyncXE"))
        return 1;
    if (parser.isSet(companyOpt)) {
        module.setEmpresa(parser.value(companyOpt).toDouble());
        if (module.failed("SetEmpresa"))
            return 1;
    }

    if (parser.isSet(galleryOpt))
        return renderGallery();

    // Starts at success and is only ever raised to 1, by the screenshot timer or by the checks
    // below, so a later step that works cannot hide an earlier failure.
    int status = 0;
    const bool screenshot = parser.isSet(screenshotOpt);
    if (screenshot)
        scheduleScreenshot(parser.value(screenshotOpt), &status);

    if (parser.isSet(modalOpt)) {
        // No exec() follows in this branch, so whatever the window does has to happen before this
        // call returns; libExit() is next.
        module.open(nullptr, true);
        if (module.failed("Ex_F_Telemarketing"))
            status = 1;
    } else {
        module.open(nullptr, false);
        if (module.failed("Ex_F_Telemarketing")) {
            status = 1;
        } else {
            // The host keeps running until the operator closes the workbench.
            QApplication::setQuitOnLastWindowClosed(true);
            app.exec();
        }
    }

    // Runs even when opening the workbench failed, and its own failure also turns the exit code
    // into 1.
    module.libExit();
    if (module.failed("LibExit"))
        status = 1;
    // The library stays mapped until the process ends: the Qt types it
    // registered must not outlive their code while the application object is
    // still alive.
    return status;
}
