#pragma once

#include <QDateTime>

namespace testsupport {

// The test calendar. Every test lives on one day, a Wednesday written in
// tests/support/test-day (16 December 2026), which scripts/test also builds
// the template databases for: the demo company's schedules, price tables,
// promotions and orders stand around it, and so does the fixture data the
// tests write. A test that needs "today", "tomorrow" or "this week" takes it
// from here, and pins the module's clock and the database's clock to a moment
// of this day with TestDatabase::pinClocks, never reading the workstation's
// date (scripts/test --date moves that clock to prove it).
QDate testDay();

// A moment of the test day: ten in the morning unless told otherwise.
QDateTime testMoment(QTime time = QTime(10, 0));

} // namespace testsupport
