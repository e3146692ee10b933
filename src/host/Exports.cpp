// The boundary between the ERP host and the module. Each export runs its work
// inside guard(): whatever fails is kept as the last error for the host and
// nothing escapes as a C++ exception.

#include "host/TelemarketingExports.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "gallery/ModuleGallery.h"
#include "host/ConnectionParameters.h"
#include "host/Module.h"
#include "platform/Clock.h"
#include "platform/data/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "workbench/TF_Telemarketing.h"

#include <QApplication>

#include <memory>

namespace {

// Three hours, the largest difference allowed between the clocks of the
// database server and the workstation.
constexpr qint64 kClockToleranceMs = 3 * 60 * 60 * 1000;

template<typename Work>
void guard(Work &&work)
{
    Module::clearLastError();
    try {
        work();
    } catch (const platform::data::DatabaseError &error) {
        Module::setLastError(error.message());
    } catch (const std::exception &error) {
        Module::setLastError(QString::fromUtf8(error.what()));
    } catch (...) {
        Module::setLastError(QStringLiteral("erro desconhecido"));
    }
}

bool clocksAgree()
{
    const QDateTime server = RetornaDataServidor();
    const QDateTime local = platform::Clock::now();
    // Both clocks as wall-clock readings of their own machines.
    QDateTime serverWall = server;
    serverWall.setTimeSpec(Qt::UTC);
    QDateTime localWall = QDateTime(local.date(), local.time(), Qt::UTC);
    const qint64 difference = localWall.msecsTo(serverWall);
    return difference <= kClockToleranceMs && difference >= -kClockToleranceMs;
}

} // namespace

extern "C" {

void DBSyncXE(void *, void *, const char *parameters)
{
    guard([&] {
        Module::ensureLoaded();
        const ConnectionParameters p =
            ConnectionParameters::parse(QString::fromLocal8Bit(parameters ? parameters : ""));
        platform::data::Connection &connection = DBXConnection();
        connection.setDatabaseName(p.serverName());
        connection.setUserName(p.userName());
        connection.setPassword(p.password());
        connection.setParam(QStringLiteral("DEFAULT COMPANY"), p.defaultCompany());
        connection.open();
    });
}

void SetEmpresa(double empresa)
{
    guard([&] {
        Module::ensureLoaded();
        DBXConnection().execute(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"),
                                {platform::data::Bind{QStringLiteral("empresa"), companyCode(empresa)}});
        // a connection opened again after a loss comes back to this company
        DBXConnection().setParam(QStringLiteral("DEFAULT COMPANY"), QString::number(companyCode(empresa), 'f', 0));
    });
}

void Ex_F_Telemarketing(void *, bool modal)
{
    guard([&] {
        Module::ensureLoaded();
        // A connection the server dropped since is opened again.
        if (!DBXConnection().isOpen() && !DBXConnection().reconnectIfLost())
            throw std::runtime_error("DBSyncXE não foi chamado: não há conexão com o banco de dados.");
        // the workbench starts calls and alters orders in the service window
        registraJanelaAtendimento();
        if (modal) {
            // The window lives for this call only.
            std::unique_ptr<TF_Telemarketing> window(new TF_Telemarketing());
            Module::setMainWindow(window.get());
            if (!clocksAgree()) {
                platform::ui::showWarning(
                    QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
                return;
            }
            platform::ui::showModal(window.get());
        } else {
            auto *window = new TF_Telemarketing();
            Module::setMainWindow(window);
            Module::adoptNonModalWindow(window);
            window->show();
        }
    });
}

void LibExit(void)
{
    guard([] {
        if (Module::isReleased())
            return;
        Module::release();
    });
}

void TelemarketingRenderGallery(const char *dir)
{
    guard([&] {
        Module::ensureLoaded();
        const QString folder = QString::fromUtf8(dir ? dir : ".");
        // With a connection (DBSyncXE first), also the windows over the data.
        renderModuleGallery(folder);
    });
}

const char *TelemarketingLastError(void)
{
    return Module::lastError();
}

} // extern "C"
