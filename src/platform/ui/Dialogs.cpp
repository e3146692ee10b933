/*
 * Puts up message boxes, beeps and windows, with replaceable hooks in front of Qt. The one-button
 * shorthands go through showMessage, which hands the request to the message handler when one is
 * set and builds a QMessageBox otherwise; beep chooses the same way. showModal blocks its caller
 * in a nested event loop until the window is hidden or destroyed. The hooks are plain globals
 * without a lock.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QGuiApplication>

namespace platform::ui {

namespace {

MessageHandler g_messageHandler;
std::function<void()> g_beepHandler;
ModalObserver g_modalObserver;

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString defaultTitle(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning: return QStringLiteral("Aviso");
    case MessageIcon::Error: return QStringLiteral("Erro");
    case MessageIcon::Question: return QStringLiteral("Confirmação");
    case MessageIcon::Information: return QStringLiteral("Informação");
    case MessageIcon::None: break;
    }
    return QApplication::applicationDisplayName();
}

// Runs a local event loop until the watched window is hidden or destroyed.
class HideWatcher : public QObject
{
public:
    // The loop is borrowed: it must outlive the watcher, as it does in showModal, where both are
    // locals and the loop is declared first.
    HideWatcher(QWidget *window, QEventLoop *loop) : m_loop(loop) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        // False passes the event on, so the window still handles its own hiding.
        return false;
    }

private:
    QEventLoop *m_loop;
};

} // namespace

QMessageBox::StandardButton showMessage(const MessageRequest &request, QWidget *parent)
{
    // The handler gets the request as the caller wrote it: an empty title is not yet replaced by
    // the default one.
    if (g_messageHandler)
        return g_messageHandler(request);
    QMessageBox box(toQt(request.icon), request.title.isEmpty() ? defaultTitle(request.icon) : request.title,
                    request.text, request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    if (request.stayOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void showWarning(const QString &text, QWidget *parent)
{
    showMessage({text, {}, MessageIcon::Warning, QMessageBox::Ok, QMessageBox::Ok}, parent);
}

void showInformation(const QString &text, QWidget *parent)
{
    showMessage({text, {}, MessageIcon::Information, QMessageBox::Ok, QMessageBox::Ok}, parent);
}

void showError(const QString &text, QWidget *parent)
{
    showMessage({text, {}, MessageIcon::Error, QMessageBox::Ok, QMessageBox::Ok}, parent);
}

void setMessageHandler(MessageHandler handler)
{
    g_messageHandler = std::move(handler);
}

void beep()
{
    if (g_beepHandler)
        g_beepHandler();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> handler)
{
    g_beepHandler = std::move(handler);
}

void showNonModal(QWidget *window)
{
    window->show();
    window->raise();
    QWindow *modal = QGuiApplication::modalWindow();
    QWindow *own = window->windowHandle();
    // A window that already has the modal one below it must not become its child, or the transient
    // parents would form a cycle. Before show() the native handle may not exist, hence the order
    // above.
    if (!modal || !own || own == modal || own->isAncestorOf(modal, QWindow::IncludeTransients))
        return;
    // Qt lets a window take input under an application-modal window only
    // when it descends from it; the owner (the workbench, behind the modal
    // window) would keep it blocked. Qt sets the transient parent back to
    // the owner's window the next time the window is shown.
    own->setTransientParent(modal);
}

void setModalObserver(ModalObserver observer)
{
    g_modalObserver = std::move(observer);
}

int showModal(QWidget *window)
{
    // Becomes null if the window is deleted while its loop runs.
    QPointer<QWidget> guard(window);
    if (g_modalObserver) {
        ModalObserver observer = g_modalObserver;
        // Queued now, run by the nested loop below. With the window as context the call is dropped
        // if the window dies first.
        QTimer::singleShot(0, window, [guard, observer] {
            if (guard)
                observer(guard);
        });
    }
    if (auto *dialog = qobject_cast<QDialog *>(window))
        return dialog->exec();

    const Qt::WindowModality previous = window->windowModality();
    // Must precede show(): Qt ignores a change of modality on a visible window.
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec(QEventLoop::DialogExec);
    // A deleted window has nothing left to restore.
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(previous);
    }
    return 0;
}

} // namespace platform::ui
