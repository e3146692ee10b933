#include "platform/LocaleFormats.h"

namespace platform {

namespace {
QString g_shortDateFormat = QStringLiteral("dd/MM/yyyy");
}

QString LocaleFormats::shortDateFormat()
{
    return g_shortDateFormat;
}

void LocaleFormats::setShortDateFormat(const QString &qtFormat)
{
    g_shortDateFormat = qtFormat;
}

QLocale LocaleFormats::locale()
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil;
}

} // namespace platform
