#include "platform/ui/WindowPicture.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace platform::ui {

namespace {

WindowPictureInspector &inspector()
{
    static WindowPictureInspector installed;
    return installed;
}

} // namespace

void showForPicture(QWidget *window)
{
    // shown off screen, no window manager keeps the state (set before or
    // while showing): the size is given here
    const bool maximised = window->windowState() & Qt::WindowMaximized;
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    if (maximised || (window->windowState() & Qt::WindowMaximized)) {
        if (QScreen *screen = window->screen())
            window->resize(screen->availableGeometry().size());
    }
    QApplication::processEvents();
}

void saveWindowPicture(QWidget *window, const QString &path)
{
    QApplication::processEvents();
    if (inspector())
        inspector()(window, path);
    window->grab().save(path);
}

void setWindowPictureInspector(WindowPictureInspector installed)
{
    inspector() = std::move(installed);
}

} // namespace platform::ui
