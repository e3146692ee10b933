#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;
class TF_Telemarketing;

namespace platform::ui {
class GridView;
class SpeedButton;
}
namespace telephony {
class CallAction;
}

// The softphone on the call queue: "Ligar" dials the telephone of the
// queue's current row (tool-bar button, F9, the row's menu) and hangs up
// while that call is in progress; "Próximo cliente" (F8) goes on to the
// customer after the one last dialled, in the queue's order, and dials it
// (a call still in progress is hung up first: the operator skips it).
// The workbench creates it only when the workstation has a softphone.
class QueueCalls : public QObject
{
    Q_OBJECT
public:
    QueueCalls(TF_Telemarketing &workbench, platform::ui::GridView *grid, QMenu *rowMenu,
               const QList<QWidget *> &keyControls);

    // Places the buttons in the workbench's tool bar after the given one.
    void placeButtonsAfter(QWidget *button);
    void refresh();
    void ProximoCliente();

private:
    int viewRowOf(double codigoCliente) const;

    TF_Telemarketing &m_workbench;
    platform::ui::GridView *m_grid;
    telephony::CallAction *m_ligar;
    platform::ui::SpeedButton *m_bLigar;
    platform::ui::SpeedButton *m_bProximo;
    QAction *m_proximo;
    double m_ultimoCliente = 0;
    int m_ultimaLinha = -1;
};
