#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class TF_Telemarketing;
class TGlobal_Library;

// The module's life between the host's calls: the load steps, the application
// object (the host's, or one the module creates when the host has none), the
// main windows and the last error reported to the host.
namespace Module {

// Runs the load steps once: application object, TGlobal_Library, date format.
void ensureLoaded();
bool isReleased();

// True when the module created the application object itself.
bool ownsApplication();

// The newest main window (the module-wide F_Telemarketing), and every main
// window still open on the non-modal path.
TF_Telemarketing *mainWindow();
void setMainWindow(TF_Telemarketing *window);
void adoptNonModalWindow(TF_Telemarketing *window);

// LibExit: frees TGlobal_Library and the module's windows.
void release();

// The last failure of an export, as UTF-8 text; empty after a call that went
// well.
void clearLastError();
void setLastError(const QString &text);
const char *lastError();

} // namespace Module
