/*
 * Gives the current local time, or a pinned moment instead until unpin; pinning an invalid moment
 * counts as unpinned.
 */
#include "platform/Clock.h"

namespace platform {

namespace {
QDateTime g_pinned;
}

QDateTime Clock::now()
{
    return g_pinned.isValid() ? g_pinned : QDateTime::currentDateTime();
}

void Clock::pin(const QDateTime &moment)
{
    g_pinned = moment;
}

void Clock::unpin()
{
    g_pinned = QDateTime();
}

bool Clock::isPinned()
{
    return g_pinned.isValid();
}

} // namespace platform
