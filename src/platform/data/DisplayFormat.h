#pragma once

#include <QDateTime>
#include <QString>

namespace platform::data {

// Number and date masks in the notation the windows write them
// ("#,###,###,##0.00", ",0.000;(,0.000)", "###,###0", "dd/mm/yyyy hh:nn"),
// always with the Brazilian separators: '.' for thousands, ',' for decimals.
namespace DisplayFormat {

// Formats a number with a mask of up to three sections (positive; negative;
// zero). Placeholders: '0' digit, '#' optional digit, '.' decimal point,
// ',' thousands grouping (anywhere in the integer part), "E+"/"E-" exponent;
// text in single or double quotes and any other character are copied as is.
// An empty mask gives the general format (up to 15 significant digits).
QString formatFloat(const QString &mask, double value);

// Formats a date-time: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz,
// "am/pm", '/' and ':' separators, quoted text. An empty mask gives
// "dd/mm/yyyy", followed by " hh:nn:ss" when the time is not midnight.
QString formatDateTime(const QString &mask, const QDateTime &value);

// The general number text ("1234,5", "-0,25", "1E20").
QString generalFloat(double value);

} // namespace DisplayFormat

} // namespace platform::data
