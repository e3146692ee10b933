#pragma once

#include <QDateTime>

#include <functional>

namespace platform {

// The workstation's clock, and the database server's. Tests pin the
// workstation's to a fixed moment; everything in the module that asks for
// the local date and time asks here.
class Clock
{
public:
    static QDateTime now();
    static void pin(const QDateTime &moment);
    static void unpin();
    static bool isPinned();

    // The server's date and time, for what must stand on the server's day
    // rather than the workstation's. The source is given by whoever can ask
    // the server (the shared connection); without one, or while it has no
    // answer (an invalid moment: not connected), the workstation's clock.
    static QDateTime serverNow();
    static void setServerSource(std::function<QDateTime()> source);
};

} // namespace platform
