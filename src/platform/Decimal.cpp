/*
 * Does exact decimal arithmetic on a 128-bit count of units and a decimal scale, so 12.34 is 1234
 * units at scale 2. Values enter as integers, doubles or text; doubles go through their shortest
 * text into the parser. Operations bring both operands to one scale or adjust the result's scale,
 * round where places are lost, then strip trailing zeros of the fraction. Output to text and to
 * double follows the same rounding path. The two global functions at the end wrap this for callers
 * that hold doubles.
 */
#include "platform/Decimal.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {

using Int = __int128;

// Callers keep the exponent at 36 or below, and 10^36 fits in 128 bits; the loop itself has no
// overflow check.
Int pow10(int exponent)
{
    Int result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

void checkPlaces(int places)
{
    if (places < 0 || places > Decimal::MaxScale)
        throw std::invalid_argument("decimal places out of range (0 to 18)");
}

// Signed overflow is undefined in C++, so the builtin detects it and the result is used just when
// it is exact.
Int multiplied(Int a, Int b)
{
    Int result;
    if (__builtin_mul_overflow(a, b, &result))
        throw std::overflow_error("decimal value out of range");
    return result;
}

Int added(Int a, Int b)
{
    Int result;
    if (__builtin_add_overflow(a, b, &result))
        throw std::overflow_error("decimal value out of range");
    return result;
}

// a / b rounded half away from zero (b > 0).
Int divideRounded(Int a, Int b)
{
    // The remainder takes the sign of a, hence the flip before the comparison. For -25 / 10 the
    // quotient is -2 and the remainder 5; 10 >= 10 moves it to -3.
    Int quotient = a / b;
    Int remainder = a % b;
    if (remainder < 0)
        remainder = -remainder;
    // The direction comes from a, not from the quotient, because the quotient may be 0: -5 / 10
    // must still become -1.
    if (remainder * 2 >= b)
        quotient += a < 0 ? -1 : 1;
    return quotient;
}

// Expects a value of zero or more; callers take the magnitude first and add the sign themselves.
QString digits(Int value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString text;
    while (value > 0) {
        text.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    }
    return text;
}

} // namespace

Decimal Decimal::fromInteger(qint64 value)
{
    return Decimal(value, 0);
}

Decimal Decimal::fromUnits(qint64 units, int places)
{
    checkPlaces(places);
    return Decimal(units, places).normalized();
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw std::domain_error("not a finite number");
    if (value == 0)
        return {};
    // The shortest text may carry an exponent, as in 1e-05, which parse reads as well.
    const QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (auto parsed = parse(text))
        return *parsed;
    // Reached when parse refuses the text, for example for 1e+40, whose exponent is beyond the
    // accepted 36.
    throw std::overflow_error("decimal value out of range");
}

Decimal Decimal::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return fromInteger(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong u = value.toULongLong();
        // Goes straight into the 128-bit units, since fromInteger takes a signed 64-bit value and
        // could not hold the upper half of this range.
        return Decimal(Int(u), 0);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        if (auto parsed = parse(text))
            return *parsed;
        throw std::invalid_argument("not a number: " + text.left(40).toStdString());
    }
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw std::invalid_argument("not a number");
        return fromDouble(d);
    }
    }
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    // One point anywhere makes the point the separator, and a comma is then a bad character: "1,5"
    // is 1.5, but "1,234.5" is refused.
    const QChar separator = text.contains(u'.') ? u'.' : u',';
    Int units = 0;
    int scale = 0;
    int significant = 0;
    bool anyDigit = false, inFraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // QChar::isDigit also accepts digits of other scripts, for which subtracting '0' would
        // give nonsense.
        if (c.isDigit() && c.unicode() < 128) {
            anyDigit = true;
            const int d = c.unicode() - u'0';
            // Leading zeros are skipped before the separator but not after it, where each one
            // raises the scale: "0.05" ends as 5 units at scale 2.
            if (units == 0 && d == 0 && !inFraction)
                continue;
            if (inFraction) {
                // Fraction digits past the largest scale cannot be held.
                if (scale == MaxScale) {
                    if (d != 0)
                        return std::nullopt;
                    continue;
                }
                ++scale;
            }
            if (units != 0 || d != 0)
                ++significant;
            // 36 digits stay below 10^36, so the multiplication that follows cannot overflow.
            if (significant > 36)
                return std::nullopt;
            units = units * 10 + d;
        } else if (c == separator && !inFraction) {
            inFraction = true;
        } else if ((c == u'e' || c == u'E') && anyDigit) {
            bool ok = false;
            // An empty exponent or trailing characters make toInt fail, so the whole text is
            // refused.
            const int exponent = text.mid(i + 1).toInt(&ok);
            if (!ok || exponent > 36 || exponent < -36)
                return std::nullopt;
            // A positive exponent can push the scale below zero: "1.5e3" gives 15 units at scale
            // -2, which becomes 1500 at scale 0 further down.
            scale -= exponent;
            i = text.size();
            break;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (scale < 0) {
        // The digits plus the zeros about to be appended must also stay within 36.
        if (significant - scale > 36)
            return std::nullopt;
        units *= pow10(-scale);
        scale = 0;
    } else if (scale > MaxScale) {
        // Only exactly representable values are taken (trailing zeros).
        const Int factor = pow10(scale - MaxScale);
        // "10e-19" passes, as 10 units at scale 19 become 1 at scale 18; "1e-19" does not.
        if (units % factor != 0)
            return std::nullopt;
        units /= factor;
        scale = MaxScale;
    }
    return Decimal(negative ? -units : units, scale).normalized();
}

Decimal Decimal::rounded(int places) const
{
    checkPlaces(places);
    if (places >= m_scale)
        return *this;
    // 12.345 to 2 places divides 12345 by 10, giving 1234 with remainder 5, so 1235 units, or
    // 12.35.
    return Decimal(divideRounded(m_units, pow10(m_scale - places)), places).normalized();
}

Decimal Decimal::truncated(int places) const
{
    checkPlaces(places);
    if (places >= m_scale)
        return *this;
    // Integer division in C++ drops the remainder toward zero, so -1.29 to 1 place is -1.2.
    return Decimal(m_units / pow10(m_scale - places), places).normalized();
}

qint64 Decimal::scaledTo(int places) const
{
    // rounded() strips trailing zeros, so withScale puts them back: 10.5 to 2 places is 1050
    // units.
    const Decimal r = rounded(places).withScale(places);
    if (r.m_units > std::numeric_limits<qint64>::max() || r.m_units < std::numeric_limits<qint64>::min())
        throw std::overflow_error("decimal value out of range");
    return qint64(r.m_units);
}

double Decimal::toDouble() const
{
    // Through the text: the nearest double to the exact value.
    return toString().toDouble();
}

QString Decimal::toString() const
{
    const Decimal n = normalized();
    return n.toString(n.m_scale);
}

QString Decimal::toString(int places) const
{
    const Decimal r = rounded(places).withScale(places);
    const Int magnitude = r.m_units < 0 ? -r.m_units : r.m_units;
    QString text = digits(magnitude);
    if (places > 0) {
        // Pads so that a digit stands before the point: 5 units at 2 places go from "5" to "005"
        // and then "0.05".
        if (text.size() <= places)
            text.prepend(QString(places - text.size() + 1, u'0'));
        text.insert(text.size() - places, u'.');
    }
    // The sign is taken after rounding, so -0.004 at 2 places prints "0.00" without a minus.
    if (r.m_units < 0)
        text.prepend(u'-');
    return text;
}

Decimal Decimal::abs() const
{
    return m_units < 0 ? -*this : *this;
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_units, m_scale);
}

Decimal Decimal::operator+(const Decimal &other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    // 1.5 + 0.25 is added as 150 + 25 at scale 2. Raising the scale can overflow just as the sum
    // can, and both throw.
    return Decimal(added(withScale(scale).m_units, other.withScale(scale).m_units), scale).normalized();
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal &other) const
{
    // The full product must fit in 128 bits before decimals beyond the 18th are rounded away.
    Int units = multiplied(m_units, other.m_units);
    int scale = m_scale + other.m_scale;
    if (scale > MaxScale) {
        units = divideRounded(units, pow10(scale - MaxScale));
        scale = MaxScale;
    }
    return Decimal(units, scale).normalized();
}

Decimal Decimal::dividedBy(const Decimal &divisor, int places) const
{
    checkPlaces(places);
    if (divisor.isZero())
        throw std::domain_error("division by zero");
    // (a / 10^sa) / (b / 10^sb) = a * 10^(sb - sa + places) / b, in units of 10^-places.
    Int numerator = m_units;
    Int denominator = divisor.m_units;
    // For 1 / 3 to 2 places the shift is 2, so 100 / 3 gives 33 units, or 0.33. A negative shift
    // scales the divisor up instead, which keeps the numerator's digits for the single rounding.
    const int shift = divisor.m_scale - m_scale + places;
    if (shift >= 0)
        numerator = multiplied(numerator, pow10(shift));
    else
        denominator = multiplied(denominator, pow10(-shift));
    // divideRounded needs a positive divisor, so the sign moves to the numerator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return Decimal(divideRounded(numerator, denominator), places).normalized();
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    // Units can be compared directly once both sides share a scale; raising it may throw on
    // overflow, so a comparison can throw too.
    const int scale = std::max(a.m_scale, b.m_scale);
    const Int x = a.withScale(scale).m_units, y = b.withScale(scale).m_units;
    return x < y ? -1 : (x > y ? 1 : 0);
}

Decimal Decimal::withScale(int scale) const
{
    if (scale <= m_scale)
        return *this;
    return Decimal(multiplied(m_units, pow10(scale - m_scale)), scale);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    while (d.m_scale > 0 && d.m_units % 10 == 0) {
        d.m_units /= 10;
        --d.m_scale;
    }
    if (d.m_units == 0)
        d.m_scale = 0;
    return d;
}

} // namespace platform

double ArredondaDecimais(int places, double value)
{
    return platform::Decimal::fromDouble(value).rounded(places).toDouble();
}

double TruncarDecimais(int places, double value)
{
    return platform::Decimal::fromDouble(value).truncated(places).toDouble();
}
