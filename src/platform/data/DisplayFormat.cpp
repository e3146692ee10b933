/*
 * Turns numbers and date-times into text by interpreting a mask at run time. For a number the mask
 * is split into sections, the one that fits the sign is parsed, and the value is broken into
 * decimal digits, rounded on those digits and laid out with the Brazilian separators. For masked
 * numbers the sign is settled in formatFloat(), and the helpers it calls work on the absolute
 * value. Dates take another path: one left-to-right scan over runs of the same letter. No state is
 * kept between calls.
 */
#include "platform/data/DisplayFormat.h"

#include <QList>

#include <cmath>

namespace platform::data::DisplayFormat {

namespace {

constexpr QChar kDecimal = u',';
constexpr QChar kThousands = u'.';

// Splits a mask into its sections at ';' outside quotes.
QStringList sections(const QString &mask)
{
    QStringList result;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            // Quote marks stay in the section, because parseSection() needs them to tell literal
            // text from placeholders.
            current += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            current += c;
        } else if (c == u';') {
            result << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last section is added even when empty, so the result has at least one entry and "0;;-"
    // gives "0", "" and "-". formatFloat() takes an empty section as absent.
    result << current;
    return result;
}

// What one section asks for.
struct NumberSection
{
    QString prefix;   // literal text before the digits
    QString suffix;   // literal text after the digits
    bool grouping = false;
    int intMin = 0;   // digits always shown before the decimal point
    int decMin = 0;   // decimals always shown
    int decMax = 0;   // decimals at most
    bool scientific = false;
    bool expSign = false; // "E+": always show the exponent's sign
    int expDigits = 0;
};

// Drops the quote marks and keeps what they enclose, including a quote of the other kind. An
// unclosed quote runs to the end of the text.
QString unquote(const QString &text)
{
    QString out;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// Works in two passes: the first finds the span from the first to the last placeholder, which
// fixes prefix and suffix, and the second counts digits inside it. For "(,0.000)" the span is
// ",0.000", giving prefix "(", suffix ")", grouping on, intMin 1 and decMin = decMax = 3.
NumberSection parseSection(const QString &s)
{
    NumberSection sec;
    // Find the placeholder area, skipping quoted text.
    qsizetype first = -1, last = -1;
    QChar quote;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#' || c == u'.' || c == u',') {
            if (first < 0)
                first = i;
            // An 'E' is an exponent only after a placeholder and before a sign; elsewhere it is
            // ordinary text.
            last = i;
        } else if ((c == u'E' || c == u'e') && first >= 0 && i + 1 < s.size()
                   && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            sec.scientific = true;
            sec.expSign = s[i + 1] == u'+';
            qsizetype j = i + 2;
            while (j < s.size() && s[j] == u'0') {
                ++sec.expDigits;
                ++j;
            }
            // The exponent's zeros belong to the span, so they don't end up in the suffix, and the
            // scan resumes behind them. They are counted in expDigits, which is why the second
            // pass stops at the 'E'.
            last = j - 1;
            i = j - 1;
        }
    }
    if (first < 0) {
        sec.prefix = unquote(s);
        return sec;
    }
    sec.prefix = unquote(s.left(first));
    sec.suffix = unquote(s.mid(last + 1));
    bool afterPoint = false;
    bool seenZero = false;
    int decPlaces = 0;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = s[i];
        if ((c == u'E' || c == u'e'))
            break;
        if (c == u'.') {
            if (afterPoint)
                continue;
            afterPoint = true;
        } else if (c == u',') {
            if (!afterPoint)
                sec.grouping = true;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++decPlaces;
                // The last '0' sets the minimum, so "0.0##" gives decMin 1 and decMax 3, while
                // "0.0#0" gives 3 for both.
                if (c == u'0')
                    sec.decMin = decPlaces;
            } else {
                if (c == u'0')
                    seenZero = true;
                // From the first '0' on, a '#' counts as a required digit too: "#,##0" gives
                // intMin 1, but "0,000" gives 4.
                if (seenZero)
                    ++sec.intMin;
            }
        }
    }
    sec.decMax = decPlaces;
    return sec;
}

// The decimal digits of |value| rounded half away from zero at `decimals`
// places, read from 15 significant digits as the original runtime did (so
// 2.675 rounds to 2.68, not to the binary neighbour's 2.67).
struct Digits
{
    QByteArray digits; // no leading zeros unless the value is zero
    int exponent = 0;  // place value of digits[0] is 10^exponent
    bool zero = true;
};

// Zero, infinite and NaN values give the default Digits, which is marked as zero. Otherwise one
// digit before the point and 14 after it make the 15: 2.675 becomes "267500000000000" with
// exponent 0.
Digits decimalDigits(double value)
{
    Digits d;
    value = std::fabs(value);
    if (value == 0.0 || !std::isfinite(value))
        return d;
    const QByteArray e = QByteArray::number(value, 'e', 14); // d.dddddddddddddde+xx
    const qsizetype ePos = e.indexOf('e');
    d.digits = e.left(ePos);
    d.digits.remove(1, 1);
    d.exponent = e.mid(ePos + 1).toInt();
    d.zero = false;
    return d;
}

// Rounds the digit string by looking at the first dropped digit. For 2.675 at 2 decimals keep is 0
// + 2 + 1 = 3, digits[3] is '5', and "267" becomes "268". The result has no trailing zeros, and
// formatFixed() puts back those it needs.
Digits roundDigits(Digits d, int decimals)
{
    if (d.zero)
        return d;
    const int keep = d.exponent + decimals + 1; // digits to keep
    // Nothing lies beyond the wanted place, and digits[keep] below would be out of range.
    if (keep >= d.digits.size())
        return d;
    // The first digit is more than one place below the last kept one, so it can't round up: 0.0004
    // at 2 decimals has keep -1. With keep 0 the first digit still decides, so 0.006 becomes 0.01
    // and 0.004 becomes zero.
    if (keep < 0) {
        d = Digits();
        return d;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            d.digits[i] = char(d.digits[i] + 1);
        } else {
            // Every kept digit was a 9, or none was kept, so the carry makes a new leading digit:
            // 9.996 at 2 decimals goes from "999" to "1000" with exponent 1, that is 10.
            d.digits.prepend('1');
            ++d.exponent;
        }
    }
    // strip trailing zeros, detect zero
    while (!d.digits.isEmpty() && d.digits.endsWith('0'))
        d.digits.chop(1);
    // An empty string means the value rounded to zero. Resetting d sets the zero flag that
    // formatFloat() uses to pick the zero section.
    if (d.digits.isEmpty())
        d = Digits();
    return d;
}

QString groupThousands(const QString &integer)
{
    QString out;
    const qsizetype n = integer.size();
    for (qsizetype i = 0; i < n; ++i) {
        out += integer[i];
        // Counts the digits still to come, so groups are aligned from the right: "1234567" gets a
        // point after the 1 and after the 4.
        const qsizetype rest = n - i - 1;
        if (rest > 0 && rest % 3 == 0)
            out += kThousands;
    }
    return out;
}

// The digits of |value| in the section's fixed notation, or empty parts when
// the section shows no digits at all.
QString formatFixed(const NumberSection &sec, const Digits &d)
{
    QString integer;
    QString fraction;
    if (!d.zero) {
        // A negative exponent skips this loop and leaves the integer part empty, so 0.5 under
        // "#.00" is shown as ",50". Positions past the stored digits are zeros that rounding
        // stripped.
        for (int p = d.exponent; p >= 0; --p) {
            const int idx = d.exponent - p;
            integer += QLatin1Char(idx < d.digits.size() ? d.digits[idx] : '0');
        }
        for (int k = 1; k <= sec.decMax; ++k) {
            // Index of the k-th decimal; below 0 it is a zero between the point and the first
            // digit. For 0.01 the exponent is -2, so k = 1 gives -1 and '0', and k = 2 gives
            // digits[0].
            const int idx = d.exponent + k;
            fraction += QLatin1Char(idx >= 0 && idx < d.digits.size() ? d.digits[idx] : '0');
        }
    } else {
        fraction = QString(sec.decMax, u'0');
    }
    while (fraction.size() > sec.decMin && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Padding comes before grouping, so added zeros are grouped as well: 5 under "0,000" becomes
    // "0005" and then "0.005".
    while (integer.size() < sec.intMin)
        integer.prepend(u'0');
    if (sec.grouping)
        integer = groupThousands(integer);
    QString out = integer;
    if (!fraction.isEmpty())
        out += kDecimal + fraction;
    return out;
}

QString formatScientific(const NumberSection &sec, double value)
{
    const int mantDigits = sec.intMin + sec.decMax; // significant digits shown
    Digits d = decimalDigits(value);
    int exp = 0;
    if (!d.zero) {
        const int intDigits = qMax(1, sec.intMin);
        // Moves the point so that intDigits digits stand before it, and only then rounds, because
        // decMax counts decimals of the mantissa. 1234.5 under "0.00E+00" has exponent 3, is
        // rounded as 1.2345 and gives "1,23E+03".
        exp = d.exponent - (intDigits - 1);
        d = roundDigits(Digits{d.digits, d.exponent - exp, false}, sec.decMax);
        // 9.999 under "0.00E+00" rounds to 10, one digit too many before the point. Raising exp
        // and lowering the digits' exponent keeps the value and gives "1,00E+01".
        if (!d.zero && d.exponent >= intDigits) { // rounding carried into a new digit
            ++exp;
            --d.exponent;
        }
    }
    Q_UNUSED(mantDigits)
    NumberSection fixed = sec;
    fixed.grouping = false;
    QString out = formatFixed(fixed, d);
    QString e = QString::number(std::abs(exp));
    while (e.size() < sec.expDigits)
        e.prepend(u'0');
    out += u'E';
    if (exp < 0)
        out += u'-';
    else if (sec.expSign)
        out += u'+';
    return out + e;
}

QString applySection(const NumberSection &sec, double absValue, const Digits &rounded)
{
    // Takes the unrounded value, since the fixed-place rounding in `rounded` could already have
    // lost a small number's digits.
    if (sec.scientific)
        return sec.prefix + formatScientific(sec, absValue) + sec.suffix;
    if (sec.intMin == 0 && sec.decMax == 0 && !sec.grouping && sec.prefix.isEmpty() && sec.suffix.isEmpty())
        return {};
    return sec.prefix + formatFixed(sec, rounded) + sec.suffix;
}

} // namespace

QString generalFloat(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString s = QString::number(value, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        // Reading the exponent as a number drops its plus sign and leading zeros: "1e+20" becomes
        // "1E20" and "1e-05" becomes "1E-5".
        const int exp = s.mid(e + 1).toInt();
        s = s.left(e) + u'E' + QString::number(exp);
    }
    s.replace(u'.', kDecimal);
    return s;
}

QString formatFloat(const QString &mask, double value)
{
    if (mask.isEmpty())
        return generalFloat(value);
    const QStringList parts = sections(mask);
    const NumberSection positive = parseSection(parts.value(0));
    NumberSection sec = positive;
    bool addMinus = false;
    if (value < 0) {
        // A negative section brings its own marking, so no minus is added: -1234.5 under
        // ",0.000;(,0.000)" gives "(1.234,500)". Without such a section the positive one is used
        // behind a minus.
        if (parts.size() >= 2 && !parts[1].isEmpty())
            sec = parseSection(parts[1]);
        else
            addMinus = true;
    }
    const Digits exact = decimalDigits(value);
    Digits rounded = roundDigits(exact, sec.decMax);
    // Scientific sections are left out, because rounding at fixed places says nothing about a
    // mantissa: 0.0001 is zero at 2 decimals, yet "0.00E+00" shows it as "1,00E-04".
    if (rounded.zero && !sec.scientific) {
        // a value that rounds to zero is shown as zero, without a sign
        addMinus = false;
        sec = parts.size() >= 3 && !parts[2].isEmpty() ? parseSection(parts[2]) : positive;
        rounded = Digits();
    }
    const QString body = applySection(sec, std::fabs(value), rounded);
    return addMinus ? u'-' + body : body;
}

QString formatDateTime(const QString &mask, const QDateTime &value)
{
    if (!value.isValid())
        return {};
    const QDate date = value.date();
    const QTime time = value.time();
    if (mask.isEmpty()) {
        QString out = date.toString(QStringLiteral("dd/MM/yyyy"));
        if (time.isValid() && time != QTime(0, 0))
            out += time.toString(QStringLiteral(" HH:mm:ss"));
        return out;
    }
    // Sunday comes first: dayOfWeek() counts Monday as 1 to Sunday as 7, and the remainder by 7
    // turns Sunday into 0.
    static const char *const shortDays[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    static const char *const longDays[] = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                           "quinta-feira", "sexta-feira", "sábado"};
    static const char *const shortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                              "jul", "ago", "set", "out", "nov", "dez"};
    static const char *const longMonths[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                             "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
    // Whether an "m" run means minutes: right after an hour or before seconds.
    QString out;
    // Letters are matched on the lower-case copy and literal text is taken from the mask itself,
    // so both are read at the same index.
    const QString lower = mask.toLower();
    bool lastWasHour = false;
    qsizetype i = 0;
    const qsizetype n = mask.size();
    auto run = [&](QChar c) {
        qsizetype j = i;
        while (j < n && lower[j] == c)
            ++j;
        return int(j - i);
    };
    auto pad = [](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
    while (i < n) {
        const QChar c = lower[i];
        if (mask[i] == u'"' || mask[i] == u'\'') {
            const QChar q = mask[i];
            qsizetype j = i + 1;
            // Quoted text is copied without its marks; an unclosed quote copies the rest of the
            // mask and ends the scan.
            while (j < n && mask[j] != q)
                out += mask[j++];
            i = j + 1;
            continue;
        }
        // Tested before the letter runs, otherwise the 'm' at its end would be read as a month.
        if (lower.mid(i, 5) == u"am/pm") {
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        const int len = run(c);
        switch (c.unicode()) {
        case 'd':
            if (len == 1) out += QString::number(date.day());
            else if (len == 2) out += pad(date.day(), 2);
            else if (len == 3) out += QString::fromUtf8(shortDays[date.dayOfWeek() % 7]);
            else out += QString::fromUtf8(longDays[date.dayOfWeek() % 7]);
            lastWasHour = false;
            break;
        case 'm': {
            // minutes when it follows an hour or precedes seconds
            qsizetype k = i + len;
            while (k < n && !lower[k].isLetter())
                ++k;
            // Separators leave lastWasHour as it is, so "hh:mm" gives minutes, and "mm:ss" does
            // through the look ahead. In "dd/mm/yyyy" the letter before is 'd' and the next is
            // 'y', so the run is a month. Three or more letters are always a month name.
            const bool minutes = len <= 2 && (lastWasHour || (k < n && lower[k] == u's'));
            if (minutes) out += len == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
            else if (len == 1) out += QString::number(date.month());
            else if (len == 2) out += pad(date.month(), 2);
            else if (len == 3) out += QString::fromUtf8(shortMonths[date.month() - 1]);
            else out += QString::fromUtf8(longMonths[date.month() - 1]);
            lastWasHour = false;
            break;
        }
        case 'y':
            out += len <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            lastWasHour = false;
            break;
        case 'h':
            out += len == 1 ? QString::number(time.hour()) : pad(time.hour(), 2);
            lastWasHour = true;
            break;
        case 'n':
            out += len == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
            lastWasHour = false;
            break;
        case 's':
            out += len == 1 ? QString::number(time.second()) : pad(time.second(), 2);
            lastWasHour = false;
            break;
        case 'z':
            out += len >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
            lastWasHour = false;
            break;
        default:
            out += mask.mid(i, len);
            break;
        }
        i += len;
    }
    return out;
}

} // namespace platform::data::DisplayFormat
