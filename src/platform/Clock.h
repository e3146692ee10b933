#pragma once

#include <QDateTime>

namespace platform {

// The workstation's clock. Tests pin it to a fixed moment; everything in the
// module that asks for the local date and time asks here.
class Clock
{
public:
    static QDateTime now();
    static void pin(const QDateTime &moment);
    static void unpin();
    static bool isPinned();
};

} // namespace platform
