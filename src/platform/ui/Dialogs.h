#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace platform::ui {

// Every message box, beep and modal showing of the module goes through here,
// so that tests can read what the operator would see and answer for them.

enum class MessageIcon { None, Information, Warning, Error, Question };

struct MessageRequest
{
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool stayOnTop = false; // above every other window, the module's or not
};

// Shows a message box and returns the button the operator pressed (Escape or
// the title bar's close button answer as the box's escape button does).
QMessageBox::StandardButton showMessage(const MessageRequest &request, QWidget *parent = nullptr);

// Shorthands with one OK button.
void showWarning(const QString &text, QWidget *parent = nullptr);
void showInformation(const QString &text, QWidget *parent = nullptr);
void showError(const QString &text, QWidget *parent = nullptr);

// Tests: answer message boxes instead of showing them. The handler sees each
// request and returns the button pressed. An empty handler restores the boxes.
using MessageHandler = std::function<QMessageBox::StandardButton(const MessageRequest &)>;
void setMessageHandler(MessageHandler handler);

void beep();
// Tests: count or observe beeps instead of sounding them.
void setBeepHandler(std::function<void()> handler);

// Shows a window modally and returns its modal result when it closes: the
// QDialog result for dialogs, 0 for other windows. The window stays alive.
int showModal(QWidget *window);

// Shows a window non-modally. While a modal window is up (the service
// window, say) the window shown from it takes input, whoever owns it: it
// becomes a transient child of the modal window for as long as it is shown.
// The windows behind the modal window stay blocked.
void showNonModal(QWidget *window);

// Tests: called once each modal window is shown and its loop runs; the
// observer may act on the window and must close it (or arrange for it).
using ModalObserver = std::function<void(QWidget *)>;
void setModalObserver(ModalObserver observer);

} // namespace platform::ui
