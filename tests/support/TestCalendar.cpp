/*
 * Turns the test day, compiled in as text, into a date and into moments in local time.
 */
#include "TestCalendar.h"

#include <stdexcept>

namespace testsupport {

QDate testDay()
{
    // Parsed once per process; if the lambda throws, the next call tries again.
    static const QDate day = [] {
        const QDate d = QDate::fromString(QStringLiteral(TELEMARKETING_TEST_DAY), Qt::ISODate);
        if (!d.isValid())
            throw std::runtime_error("tests/support/test-day does not hold a day written YYYY-MM-DD");
        return d;
    }();
    return day;
}

QDateTime testMoment(QTime time)
{
    return QDateTime(testDay(), time);
}

} // namespace testsupport
