/*
 * Checks decimal rounding, parsing, arithmetic and conversion to cents, often starting from
 * doubles whose binary value is not quite the decimal one written. Each slot ending in _data fills
 * a table, and Qt Test runs the slot of the same name once per row; the remaining slots stand
 * alone, and no state is shared. Ties round away from zero throughout. Failures differ by entry
 * point: parse returns an empty result, while the conversions and calculations tested for failure
 * throw.
 */
#include "platform/Decimal.h"

#include <QTest>

using platform::Decimal;

class tst_Decimal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundingRoutines_data();
    void roundingRoutines();
    void parseAndPrint_data();
    void parseAndPrint();
    void arithmetic();
    void moneyInCents();
    void limits();
};

void tst_Decimal::roundingRoutines_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<double>("rounded");
    QTest::addColumn<double>("truncated");

    // Binary floating point would truncate 10.12 to 10.11 and round 2.675 to 2.67.
    QTest::newRow("10.12 to 2") << 10.12 << 2 << 10.12 << 10.12;
    // The nearest double lies just below 2.675, so the tie is visible only in its decimal digits:
    // 2.68 rounded, 2.67 cut.
    QTest::newRow("2.675 to 2") << 2.675 << 2 << 2.68 << 2.67;
    QTest::newRow("1.005 to 2") << 1.005 << 2 << 1.01 << 1.0;
    // 0.125 is exact in binary, so this is a true tie; rounding to even would give 0.12.
    QTest::newRow("half away from zero, positive") << 0.125 << 2 << 0.13 << 0.12;
    // Truncation goes toward zero, giving -0.12, where a floor would give -0.13.
    QTest::newRow("half away from zero, negative") << -0.125 << 2 << -0.13 << -0.12;
    QTest::newRow("half away from zero, even neighbour") << 2.5 << 0 << 3.0 << 2.0;
    QTest::newRow("4 places") << 12.34565 << 4 << 12.3457 << 12.3456;
    QTest::newRow("3 places") << 0.0005 << 3 << 0.001 << 0.0;
    // The carry runs through the 9 into the whole part: 19.95 becomes 20.0.
    QTest::newRow("1 place") << 19.95 << 1 << 20.0 << 19.9;
    QTest::newRow("6 places") << 1.2345675 << 6 << 1.234568 << 1.234567;
    QTest::newRow("fewer digits than places") << 7.5 << 4 << 7.5 << 7.5;
    QTest::newRow("zero") << 0.0 << 2 << 0.0 << 0.0;
    QTest::newRow("large amount") << 123456789.995 << 2 << 123456790.0 << 123456789.99;
}

void tst_Decimal::roundingRoutines()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(double, rounded);
    QFETCH(double, truncated);
    // The number of places comes first, then the value. QCOMPARE allows doubles a relative
    // difference of about 1e-12; one cent in the large amount is about 8e-11 of it, so an error of
    // a cent still fails.
    QCOMPARE(ArredondaDecimais(places, value), rounded);
    QCOMPARE(TruncarDecimais(places, value), truncated);
}

void tst_Decimal::parseAndPrint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("twoPlaces");

    QTest::newRow("integer") << "12" << "12" << "12.00";
    QTest::newRow("trailing zeros") << "10.500" << "10.5" << "10.50";
    QTest::newRow("negative fraction") << "-0.05" << "-0.05" << "-0.05";
    // A comma is accepted on input, but printing uses a point.
    QTest::newRow("comma separator") << "1234,5" << "1234.5" << "1234.50";
    // 0.0015 is below half a cent, so two places show 0.00.
    QTest::newRow("exponent") << "1.5e-3" << "0.0015" << "0.00";
    QTest::newRow("positive exponent") << "2.5E+4" << "25000" << "25000.00";
    QTest::newRow("leading point") << "+.5" << "0.5" << "0.50";
    QTest::newRow("rounds when printed") << "-2.345" << "-2.345" << "-2.35";
}

void tst_Decimal::parseAndPrint()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(QString, twoPlaces);
    const auto d = Decimal::parse(text);
    // QVERIFY leaves the function on failure, so the dereferences below are reached only with a
    // value.
    QVERIFY(d);
    QCOMPARE(d->toString(), plain);
    QCOMPARE(d->toString(2), twoPlaces);
    // The round trip holds because these texts have few digits, well within what a double
    // preserves.
    QCOMPARE(Decimal::fromDouble(d->toDouble()), *d);

    // "1e999" is well formed but out of range; it too must give an empty result and not an
    // exception.
    for (const char *bad : {"", " ", "abc", "1.2.3", "1e", "--1", "12a", "1e999"})
        QVERIFY2(!Decimal::parse(QString::fromLatin1(bad)), bad);
}

void tst_Decimal::arithmetic()
{
    const Decimal price = Decimal::fromDouble(12.3456);
    const Decimal quantity = Decimal::fromDouble(3.125);
    // The exact product is 38.5800000; plain printing drops the trailing zeros.
    QCOMPARE((price * quantity).toString(), QStringLiteral("38.58"));
    QCOMPARE((price * quantity).rounded(2).toString(2), QStringLiteral("38.58"));
    QCOMPARE((Decimal::fromDouble(0.1) + Decimal::fromDouble(0.2)), Decimal::fromDouble(0.3));
    QCOMPARE((Decimal::fromInteger(10) - Decimal::fromDouble(0.01)).toString(), QStringLiteral("9.99"));
    QCOMPARE(Decimal::fromInteger(10).dividedBy(Decimal::fromInteger(3), 4).toString(), QStringLiteral("3.3333"));
    // The quotient -0.666... is rounded at the requested place, not cut to -0.66.
    QCOMPARE(Decimal::fromInteger(-2).dividedBy(Decimal::fromInteger(3), 2).toString(), QStringLiteral("-0.67"));
    QCOMPARE(Decimal::fromDouble(1.5).dividedBy(Decimal::fromDouble(-0.25), 0).toString(), QStringLiteral("-6"));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal::fromInteger(1).dividedBy(Decimal(), 2));

    // Equality goes by value: 110 units at 2 places equal 1.1, however many places each side
    // holds.
    QVERIFY(Decimal::fromDouble(1.10) == Decimal::fromUnits(110, 2));
    QVERIFY(Decimal::fromDouble(-1) < Decimal());
    QVERIFY(Decimal::fromDouble(0.001) > Decimal());
    QCOMPARE(Decimal::fromDouble(-3.5).abs().toString(), QStringLiteral("3.5"));

    QCOMPARE(Decimal::fromVariant(QVariant()), Decimal());
    // This is 2^53 + 1, which no double can hold, so integers must not pass through one on the
    // way.
    QCOMPARE(Decimal::fromVariant(QVariant(qint64(9007199254740993))).toString(), QStringLiteral("9007199254740993"));
    QCOMPARE(Decimal::fromVariant(QVariant(QStringLiteral("0.30"))), Decimal::fromDouble(0.3));
    // A double keeps all its significant digits here; noise is not rounded away until a caller
    // asks for it.
    QCOMPARE(Decimal::fromVariant(QVariant(0.1 + 0.2)).toString(), QStringLiteral("0.30000000000000004"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Decimal::fromVariant(QVariant(QStringLiteral("x"))));
}

void tst_Decimal::moneyInCents()
{
    // A sum equal to the limit is accepted: in doubles 10.01 + 20.01 != 30.02.
    QVERIFY(10.01 + 20.01 != 30.02);
    QVERIFY(platform::sameCents(10.01 + 20.01, 30.02));
    QCOMPARE(Decimal::fromDouble(10.01 + 20.01).toCents(), Decimal::fromDouble(30.02).toCents());
    QCOMPARE(Decimal::fromDouble(19.999).toCents(), 2000);
    // Half a cent below zero becomes -1, away from zero like the other ties.
    QCOMPARE(Decimal::fromDouble(-0.005).toCents(), -1);
    QCOMPARE(Decimal::fromDouble(1.2345).scaledTo(3), 1235); // kilograms to grams
    QCOMPARE(Decimal::fromCents(1999).toString(2), QStringLiteral("19.99"));
}

void tst_Decimal::limits()
{
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal::fromDouble(qQNaN()));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal::fromDouble(qInf()));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal::fromDouble(1e300));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Decimal::fromDouble(1).rounded(19));
    // 1e30 would be 1e32 cents, beyond any 64-bit integer, so it must throw rather than wrap.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal::fromDouble(1e30).toCents());
    // Already beyond 64 bits, yet it parses; its square, about 1e40, would not fit in 128 bits
    // either.
    const Decimal big = *Decimal::parse(QStringLiteral("99999999999999999999"));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big * big);
    // The smallest difference of 18 places survives a sum.
    QCOMPARE((*Decimal::parse(QStringLiteral("0.000000000000000001")) + Decimal::fromInteger(1)).toString(),
             QStringLiteral("1.000000000000000001"));
}

QTEST_GUILESS_MAIN(tst_Decimal)
#include "tst_decimal.moc"
