/*
 * Checks how display masks turn numbers and dates into text, with each table row giving a mask, a
 * value and the exact string expected. Masks are written with a comma for grouping and a point for
 * decimals, while the output swaps the two and uses Portuguese day and month names. The rows are
 * independent and share no state.
 */
#include "platform/data/DisplayFormat.h"

#include <QTest>

using namespace platform::data;

class tst_DisplayFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatFloat_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("money") << "#,###,###,##0.00" << 1234567.891 << "1.234.567,89";
        QTest::newRow("money zero") << "#,###,###,##0.00" << 0.0 << "0,00";
        QTest::newRow("money negative") << "#,###,###,##0.00" << -1234.5 << "-1.234,50";
        QTest::newRow("half up on decimal digits") << ",0.00" << 2.675 << "2,68";
        QTest::newRow("leading comma groups") << ",0.00" << 1234.5 << "1.234,50";
        // The part after the semicolon takes over for negative values and supplies its own
        // parentheses, so no minus sign is added.
        QTest::newRow("negative section") << ",0.000;(,0.000)" << -1234.5 << "(1.234,500)";
        QTest::newRow("negative section, positive value") << ",0.000;(,0.000)" << 1234.5 << "1.234,500";
        // The comma only switches grouping on; digits are still grouped in threes, wherever it
        // stands.
        QTest::newRow("odd grouping mask") << "###,###0" << 1234567.0 << "1.234.567";
        QTest::newRow("whole number rounds") << "###,###0" << 2.5 << "3";
        QTest::newRow("one decimal") << "###,###0.0" << 1234.56 << "1.234,6";
        QTest::newRow("count") << ",0" << 1234567.0 << "1.234.567";
        // The sign is decided after rounding: -0.4 becomes 0, not "-0".
        QTest::newRow("rounds to zero, no sign") << ",0" << -0.4 << "0";
        QTest::newRow("optional decimals") << "#,###,###,##0.##" << 1234.5 << "1.234,5";
        // With no decimals left, the separator goes too.
        QTest::newRow("optional decimals, none left") << "#,###,###,##0.##" << 1234.0 << "1.234";
        QTest::newRow("four decimals") << "#,####0.0000" << 12.5 << "12,5000";
        QTest::newRow("zero section") << "0.00;(0.00);\"zero\"" << 0.0 << "zero";
        QTest::newRow("literal text") << "\"R$ \",0.00" << 10.0 << "R$ 10,00";
        QTest::newRow("no integer digit") << "#.##" << 0.5 << ",5";
        // Grouping must follow rounding, since 999.999 gains a fourth whole digit.
        QTest::newRow("carry into new digit") << ",0.00" << 999.999 << "1.000,00";
        QTest::newRow("general") << "" << 1234.5 << "1234,5";
        // With an empty mask the noise in 0.30000000000000004 is dropped.
        QTest::newRow("general, binary noise") << "" << 0.1 + 0.2 << "0,3";
        QTest::newRow("scientific") << "0.00E+00" << 12345.0 << "1,23E+04";
    }
    void formatFloat()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(DisplayFormat::formatFloat(mask, value), expected);
    }

    void formatDateTime_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        // Single-digit parts, all different except that day and month stay distinct too, reveal
        // both missing padding and swapped fields.
        const QDateTime morning(QDate(2027, 3, 5), QTime(8, 7, 9));
        const QDateTime midnight(QDate(2027, 3, 5), QTime(0, 0));
        QTest::newRow("date and minutes") << "dd/mm/yyyy hh:nn" << morning << "05/03/2027 08:07";
        // After hh, mm gives minute 07 and not month 03.
        QTest::newRow("m after an hour means minutes") << "hh:mm" << morning << "08:07";
        QTest::newRow("short parts") << "d/m/yy" << morning << "5/3/27";
        // An empty mask leaves the time out at exactly midnight.
        QTest::newRow("default, midnight") << "" << midnight << "05/03/2027";
        QTest::newRow("default, with time") << "" << morning << "05/03/2027 08:07:09";
        // The quotes keep the d of 'de' from being read as the day.
        QTest::newRow("names") << "dddd, d 'de' mmmm" << morning << "sexta-feira, 5 de março";
    }
    void formatDateTime()
    {
        QFETCH(QString, mask);
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        QCOMPARE(DisplayFormat::formatDateTime(mask, value), expected);
    }
};

QTEST_GUILESS_MAIN(tst_DisplayFormat)
#include "tst_displayformat.moc"
