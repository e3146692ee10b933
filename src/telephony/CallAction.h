#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QColor;
class QIcon;
class QMenu;
class QWidget;

namespace platform::ui {
class SpeedButton;
}

namespace telephony {

// "Ligar" on a window's telephone: one action that a button, the key F9 in
// the controls given and their context menu run. It is on only with a
// softphone set for the workstation and a number to dial; while the call it
// placed is in progress the same action hangs up ("Desligar"). A window
// creates it only when Telephony::instance().configured().
// The handset of the call buttons, in the colour given (green to call, red
// to hang up; an arrow after it for the next call).
QIcon telephoneGlyph(const QColor &colour, bool next = false);

class CallAction : public QObject
{
    Q_OBJECT
public:
    struct Target
    {
        double customer = 0;
        QString telephone;
    };
    using TargetSource = std::function<Target()>;

    CallAction(QWidget *window, TargetSource target);

    QAction *action() const { return m_action; }
    // A flat button for the window's tool bar or beside its telephone.
    platform::ui::SpeedButton *createButton(const QString &objectName, QWidget *parent);
    // F9 in the control dials (through the control's own key-down handler,
    // ahead of the window's key preview).
    void attachKey(QWidget *control);
    // Adds the action to a context menu.
    void addTo(QMenu *menu);
    // Enables the action for the number the window shows now; windows call
    // it when their current telephone changes.
    void refresh();
    // Dials the window's number (what the action does when no call is in progress).
    bool dial();

Q_SIGNALS:
    void dialled(double customer);

private:
    void trigger();

    QWidget *m_window;
    TargetSource m_target;
    QAction *m_action;
    platform::ui::SpeedButton *m_button = nullptr;
};

} // namespace telephony
