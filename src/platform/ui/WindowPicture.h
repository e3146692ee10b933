#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform::ui {

// Shows a window off screen as it opens for the operator: a maximised
// window takes its screen's available size, as the window manager gives it.
void showForPicture(QWidget *window);

// Saves a picture of a shown window (off screen or not) to a PNG file, as
// the module's gallery takes them. An inspector, when one is set, sees the
// window just before it is pictured: a test of the gallery measures every
// window there, in the state the picture shows.
void saveWindowPicture(QWidget *window, const QString &path);

using WindowPictureInspector = std::function<void(QWidget *window, const QString &path)>;
void setWindowPictureInspector(WindowPictureInspector inspector);

} // namespace platform::ui
