#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <optional>

namespace platform {

// An exact decimal number for money, quantities and weights.
//
// Fields keep the floating-point type the connection gives them; every
// rounding, truncation, sum and comparison of money goes through here
// instead. A double becomes a Decimal from its shortest decimal text, so
// 10.12 is exactly 10.12 (not 10.1199999999999992184). Rounding is half away
// from zero, as the database rounds numbers.
//
// The value is a 128-bit integer of units of 10^-scale, scale 0 to 18, so
// any amount of this system (prices of 4 places, quantities of 3, products of
// the two) is held exactly. An overflow throws std::overflow_error.
class Decimal
{
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;

    static Decimal fromInteger(qint64 value);
    // `units` of 10^-places: fromUnits(1234, 2) is 12.34.
    static Decimal fromUnits(qint64 units, int places);
    static Decimal fromCents(qint64 cents) { return fromUnits(cents, 2); }
    // From the shortest text that reads back as the same double. NaN and
    // infinities throw std::domain_error.
    static Decimal fromDouble(double value);
    // Null and invalid variants are zero; texts are parsed (a bad text
    // throws std::invalid_argument); integers exactly; others as doubles.
    static Decimal fromVariant(const QVariant &value);
    // "12", "-0.5", "1234.5678", "1e-3", "+.5"; a comma is taken as the
    // decimal separator when there is no point. Empty or bad text: nullopt.
    static std::optional<Decimal> parse(QStringView text);

    // Half away from zero / toward zero, to `places` decimals (0..18).
    Decimal rounded(int places) const;
    Decimal truncated(int places) const;

    // Integer units of 10^-places, rounded half away from zero: cents of an
    // amount, grams of a weight in kilograms (scaledTo(3)). Out of the range
    // of 64 bits throws std::overflow_error.
    qint64 scaledTo(int places) const;
    qint64 toCents() const { return scaledTo(2); }

    double toDouble() const;
    // Plain text with a point and no trailing zeros ("10.5", "-3", "0").
    QString toString() const;
    // Rounded to exactly `places` decimals ("10.50").
    QString toString(int places) const;

    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }
    bool isZero() const { return m_units == 0; }
    Decimal abs() const;
    int scale() const { return m_scale; }

    Decimal operator-() const;
    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator*(const Decimal &other) const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }
    // Division rounded half away from zero to `places` decimals; dividing by
    // zero throws std::domain_error.
    Decimal dividedBy(const Decimal &divisor, int places) const;

    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
    {
        return compare(a, b) <=> 0;
    }

private:
    constexpr Decimal(__int128 units, int scale) : m_units(units), m_scale(scale) {}
    static int compare(const Decimal &a, const Decimal &b);
    Decimal withScale(int scale) const; // only ever raises the scale
    Decimal normalized() const;         // drops trailing zeros of the fraction

    __int128 m_units = 0;
    int m_scale = 0;
};

// Money of two decimal places compared in cents: "equal to the limit is
// accepted" holds for 10.01 + 20.01 against 30.02.
inline bool sameCents(double a, double b)
{
    return Decimal::fromDouble(a).toCents() == Decimal::fromDouble(b).toCents();
}

} // namespace platform

// The system's rounding routines, exact for any number of places (0..18):
// `value` rounded half away from zero, or truncated toward zero.
double ArredondaDecimais(int places, double value);
double TruncarDecimais(int places, double value);
