#pragma once

#include <QLabel>
#include <QTimer>

namespace telephony {

// Beside the call clock of a customer's service: the state of the call
// placed to that customer ("Chamando…", "Em ligação 00:03:12",
// "Encerrada", the cause in its tip); hidden while there is none.
class CallStateLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CallStateLabel(double customer, QWidget *parent = nullptr);

private:
    void update();

    double m_customer;
    QTimer m_tick;
};

} // namespace telephony
