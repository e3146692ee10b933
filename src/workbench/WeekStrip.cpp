/*
 * Runs a strip of seven day panels and two week buttons that are laid out elsewhere and found by
 * object name. attachParts has to come first, since the other methods use the pointers it stores.
 * Days are numbered 1 (Sunday) to 7 (Saturday), and 0 in m_selected or m_underMouse means none.
 * Clicks only emit dayClicked or weekStepClicked; dates, selection and counts change through the
 * public methods, with paintDay deriving a day's colours from the selection and its count.
 */
#include "workbench/WeekStrip.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

using platform::ui::Panel;
using platform::ui::SpeedButton;

namespace {

// Used both to read the captions in attachParts and to write them in showWeekOf, so the captions
// set in the form have to follow it.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
// Index 0 is a filler so that the weekday number indexes the table directly. The names are parts
// of object names, hence no accents: 3 leads to "pnlTerca" and "lblDiaSemanaTerca".
const char *const kDayNames[8] = {"", "Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"};

const QColor kSelected(Qt::blue);
const QColor kSelectedFace(255, 255, 128);
const QColor kIdle(Qt::black);
const QColor kIdleFace(Qt::white);
const QColor kNoSchedules(192, 192, 192);
const QColor kSchedules(128, 128, 128);

// Reports the mouse entering and leaving a day panel (its nested panels
// included), for the hover bevel.
class HoverWatcher : public QObject
{
public:
    HoverWatcher(QObject *parent, std::function<void(bool)> report) : QObject(parent), m_report(std::move(report)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Watching the outer panel is enough: Qt sends it no Leave when the pointer moves on to
        // one of its child widgets.
        if (event->type() == QEvent::Enter)
            m_report(true);
        else if (event->type() == QEvent::Leave)
            m_report(false);
        // False lets the panel still receive the event.
        return false;
    }

private:
    std::function<void(bool)> m_report;
};

} // namespace

WeekStrip::WeekStrip(QWidget *parent)
    : Panel(parent)
    , m_stepDebounce(new QTimer(this))
{
    m_stepDebounce->setObjectName(QStringLiteral("TimerControlaClick"));
    m_stepDebounce->setSingleShot(true);
    // Quiet time in milliseconds that has to pass after the last click on a week button before
    // another click counts as a new step.
    m_stepDebounce->setInterval(800);
}

// Meant to run once, after the child panels exist: a second run would connect the signals again,
// and one click would be reported twice.
void WeekStrip::attachParts()
{
    for (int k = 1; k <= 7; ++k) {
        const QString suffix = QString::fromLatin1(kDayNames[k]);
        Day &day = m_days[k];
        day.panel = findChild<Panel *>(QStringLiteral("pnl") + suffix);
        day.name = findChild<Panel *>(QStringLiteral("lbl") + suffix);
        day.date = findChild<Panel *>(QStringLiteral("lblDiaSemana") + suffix);
        day.countPanel = findChild<Panel *>(QStringLiteral("pnl") + suffix + QStringLiteral("Qtde"));
        day.count = findChild<Panel *>(QStringLiteral("lblQtdeAtendimento") + suffix);
        // A panel renamed in the form has to be renamed in these patterns too. Q_ASSERT checks
        // this only in builds with assertions enabled.
        Q_ASSERT(day.panel && day.name && day.date && day.countPanel && day.count);
        day.panel->setProperty("tag", k);
        day.value = QDate::fromString(day.date->caption(), kDateFormat);
        // The nested panels cover the outer one and get the mouse themselves, so all five report
        // the same day. The pressed look goes to the outer panel whichever part was hit.
        for (Panel *p : {day.panel, day.name, day.date, day.countPanel, day.count}) {
            connect(p, &Panel::clicked, this, [this, k] { Q_EMIT dayClicked(k); });
            connect(p, &Panel::mousePressed, this,
                    [this, k](QMouseEvent *) { m_days[k].panel->setBevel(Panel::Bevel::Lowered); });
        }
        // The watcher is a child of the panel it watches and is deleted with it.
        day.panel->installEventFilter(new HoverWatcher(day.panel, [this, k](bool inside) { hover(k, inside); }));
    }
    m_previous = findChild<SpeedButton *>(QStringLiteral("btnSemanaAnterior"));
    m_next = findChild<SpeedButton *>(QStringLiteral("btnProximaSemana"));
    Q_ASSERT(m_previous && m_next);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { weekButtonClicked(false); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { weekButtonClicked(true); });
}

void WeekStrip::showWeekOf(const QDate &day)
{
    // Goes back to the Sunday on or before the day: Wednesday the 15th has weekday 4, so 1 - 4 =
    // -3 days gives Sunday the 12th. A Sunday gives 0 and stays.
    const QDate sunday = day.addDays(1 - weekdayOf(day));
    for (int k = 1; k <= 7; ++k) {
        // Only the dates change here; the counts and the selected day stay as they were until the
        // caller sets them for the new week.
        m_days[k].value = sunday.addDays(k - 1);
        m_days[k].date->setCaption(m_days[k].value.toString(kDateFormat));
    }
}

void WeekStrip::stepWeek(bool next)
{
    showWeekOf(firstDate().addDays(next ? 7 : -7));
}

QDate WeekStrip::dateOf(int weekday) const
{
    // A weekday outside 1 to 7 gives an invalid QDate instead of reading past the days.
    return weekday >= 1 && weekday <= 7 ? m_days[weekday].value : QDate();
}

void WeekStrip::selectDay(int weekday)
{
    if (weekday < 1 || weekday > 7)
        return;
    const int previous = m_selected;
    // Changed before any painting, because paintDay compares with m_selected: painted earlier, the
    // former day would come out as selected again.
    m_selected = weekday;
    if (previous >= 1 && previous != weekday)
        paintDay(previous);
    paintDay(weekday);
}

void WeekStrip::clearSelection()
{
    const int previous = m_selected;
    // Zeroed first for the same reason as in selectDay, so that the former day is painted idle.
    m_selected = 0;
    if (previous >= 1)
        paintDay(previous);
}

void WeekStrip::setCount(int weekday, int count)
{
    m_days[weekday].count->setCaption(QString::number(count));
    // The background of an idle day's count depends on the number, so a new count needs a repaint.
    paintDay(weekday);
}

int WeekStrip::count(int weekday) const
{
    // The caption is the only store of the count, so it has to stay a plain number; text that
    // doesn't parse counts as 0.
    return m_days[weekday].count->caption().toInt();
}

void WeekStrip::setDayEnabled(int weekday, bool enabled)
{
    m_days[weekday].panel->setEnabled(enabled);
}

bool WeekStrip::isDayEnabled(int weekday) const
{
    // Qt also reports a panel as disabled while a widget that contains it is disabled.
    return weekday >= 1 && weekday <= 7 && m_days[weekday].panel->isEnabled();
}

void WeekStrip::setPreviousWeekEnabled(bool enabled)
{
    m_previous->setEnabled(enabled);
}

void WeekStrip::paintDay(int weekday)
{
    Day &day = m_days[weekday];
    if (weekday == m_selected) {
        // Also clears the lowered bevel left by the mouse press that led to the selection.
        day.panel->setBevel(Panel::Bevel::None);
        day.panel->setColor(kSelected);
        for (Panel *face : {day.name, day.date, day.countPanel})
            face->setColor(kSelectedFace);
        day.count->setColor(kSelected);
    } else {
        day.panel->setColor(kIdle);
        for (Panel *face : {day.name, day.date, day.countPanel})
            face->setColor(kIdleFace);
        // Light grey marks a day with a count of 0, the darker grey a day with 1 or more.
        day.count->setColor(count(weekday) <= 0 ? kNoSchedules : kSchedules);
    }
}

void WeekStrip::hover(int weekday, bool inside)
{
    Panel *panel = m_days[weekday].panel;
    // m_underMouse filters out a repeated Enter for the same day and a Leave from a day that is no
    // longer the current one. The selected day isn't raised, so it keeps its flat look.
    if (inside && m_underMouse != weekday) {
        m_underMouse = weekday;
        if (panel->isEnabled() && m_selected != weekday)
            panel->setBevel(Panel::Bevel::Raised);
    } else if (!inside && m_underMouse == weekday) {
        m_underMouse = 0;
        // Leaving flattens the panel, which also undoes a press that was dragged off the day.
        if (panel->isEnabled())
            panel->setBevel(Panel::Bevel::None);
    }
}

void WeekStrip::weekButtonClicked(bool next)
{
    // A disabled button neither emits nor restarts the quiet time.
    if (!(next ? m_next : m_previous)->isEnabled())
        return;
    // Clicks in quick succession are one step: the week changes on the
    // first, the others only extend the quiet time.
    const bool quiet = !m_stepDebounce->isActive();
    if (quiet)
        Q_EMIT weekStepClicked(next);
    // Started after the signal, so the time that directly connected slots take isn't part of the
    // 800 ms. With clicks at 0, 500 and 1200 ms and a quick slot, only the first steps: the second
    // moves the end of the quiet time to 1300, the third to 2000.
    m_stepDebounce->start();
}
