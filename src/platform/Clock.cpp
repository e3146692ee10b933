/*
 * Answers time queries from two process-wide values: a pinned moment, which replaces the local
 * clock while it is valid, and a server source, which serverNow asks first, so its valid answer
 * wins even over a pinned moment.
 */
#include "platform/Clock.h"

namespace platform {

namespace {
QDateTime g_pinned;
std::function<QDateTime()> g_serverSource;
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

QDateTime Clock::serverNow()
{
    if (g_serverSource) {
        const QDateTime server = g_serverSource();
        if (server.isValid())
            return server;
    }
    return now();
}

void Clock::setServerSource(std::function<QDateTime()> source)
{
    g_serverSource = std::move(source);
}

} // namespace platform
