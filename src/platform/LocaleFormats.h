#pragma once

#include <QLocale>
#include <QString>

namespace platform {

class Decimal;

// The module's formatting settings: Brazilian Portuguese separators and the
// short date format every window shows, parses and writes dates in.
class LocaleFormats
{
public:
    // Qt date format text ("dd/MM/yyyy": day, month, four-digit year).
    static QString shortDateFormat();
    static void setShortDateFormat(const QString &qtFormat);

    static QLocale locale(); // pt-BR: '.' thousands, ',' decimals

    // Money as the system shows it: the currency symbol, a blank and the
    // amount with the locale's separators ("R$ 1.234,5600", "-R$ 0,5000").
    // The amount keeps at most `precision` significant digits and shows
    // exactly `digits` decimals (rounded half away from zero, zero-padded).
    static QString currencyString(); // "R$"
    static QString formatCurrency(const Decimal &value, int precision, int digits);
};

} // namespace platform
