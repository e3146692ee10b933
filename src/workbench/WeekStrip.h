#pragma once

#include "platform/ui/Controls.h"

#include <QDate>

// The workbench's weekly agenda strip: seven day panels (Sunday to Saturday)
// between the previous- and next-week buttons. Each day shows its date and
// the number of schedules of that day; the chosen day is painted blue on
// light yellow. The strip keeps the dates shown and the chosen day; what a
// day means for the queue is the workbench's business.
//
// Its parts are laid out in the workbench's form file under their own names
// (pnlDomingo, lblDiaSemanaDomingo, lblQtdeAtendimentoDomingo, ...,
// btnSemanaAnterior, btnProximaSemana); attachParts() takes them over once
// the form is set up.
class WeekStrip : public platform::ui::Panel
{
    Q_OBJECT
public:
    explicit WeekStrip(QWidget *parent = nullptr);

    void attachParts();

    // Shows the week (Sunday to Saturday) that holds `day`.
    void showWeekOf(const QDate &day);
    // Moves the dates shown one week on or back.
    void stepWeek(bool next);
    QDate dateOf(int weekday) const; // 1 Sunday .. 7 Saturday; invalid outside
    QDate firstDate() const { return dateOf(1); }

    // The chosen day, 0 when none.
    int selectedDay() const { return m_selected; }
    void selectDay(int weekday);
    void clearSelection();

    void setCount(int weekday, int count);
    int count(int weekday) const;
    void setDayEnabled(int weekday, bool enabled);
    bool isDayEnabled(int weekday) const;
    void setPreviousWeekEnabled(bool enabled);

    // 1 Sunday .. 7 Saturday, as the strip numbers its days.
    static int weekdayOf(const QDate &date) { return date.dayOfWeek() % 7 + 1; }

Q_SIGNALS:
    // The operator clicked an enabled or disabled day panel.
    void dayClicked(int weekday);
    // The operator clicked a week button (already debounced: clicks within
    // 800 ms of the last step are taken as one).
    void weekStepClicked(bool next);

private:
    struct Day
    {
        platform::ui::Panel *panel = nullptr;
        platform::ui::Panel *name = nullptr;
        platform::ui::Panel *date = nullptr;
        platform::ui::Panel *countPanel = nullptr;
        platform::ui::Panel *count = nullptr;
        QDate value;
    };

    void paintDay(int weekday);
    void hover(int weekday, bool inside);
    void weekButtonClicked(bool next);

    Day m_days[8];
    platform::ui::SpeedButton *m_previous = nullptr;
    platform::ui::SpeedButton *m_next = nullptr;
    QTimer *m_stepDebounce = nullptr;
    int m_selected = 0;
    int m_underMouse = 0;
};
