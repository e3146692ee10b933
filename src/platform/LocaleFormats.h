#pragma once

#include <QLocale>
#include <QString>

namespace platform {

// The module's formatting settings: Brazilian Portuguese separators and the
// short date format every window shows, parses and writes dates in.
class LocaleFormats
{
public:
    // Qt date format text ("dd/MM/yyyy": day, month, four-digit year).
    static QString shortDateFormat();
    static void setShortDateFormat(const QString &qtFormat);

    static QLocale locale(); // pt-BR: '.' thousands, ',' decimals
};

} // namespace platform
