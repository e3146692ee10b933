#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QLineEdit;
class QToolBar;

namespace platform::ui {
class GridView;
}

namespace telephony {

class CallAction;

// "Ligar" on the telephones a customer's window shows, in boxes and in the
// rows of a grid: one tool-bar button, F9 and the context menu of each, for
// the telephone where the operator stands (or stood last; the first one
// given until then). The window creates it only when
// Telephony::instance().configured().
class PhoneCalls : public QObject
{
    Q_OBJECT
public:
    using CustomerSource = std::function<double()>;
    using RowTelephone = std::function<QString(platform::ui::GridView *grid, int sourceRow)>;

    PhoneCalls(QWidget *window, CustomerSource customer);

    void addEdit(QLineEdit *edit);
    void addGrid(platform::ui::GridView *grid, RowTelephone telephone);
    // The button goes into the window's tool bar before the given button.
    void placeButton(QToolBar *toolBar, QWidget *before);

private:
    QString currentTelephone() const;

    QWidget *m_window;
    CustomerSource m_customer;
    CallAction *m_action;
    QList<QWidget *> m_sources;
    QPointer<QWidget> m_last;
    RowTelephone m_rowTelephone;
};

} // namespace telephony
