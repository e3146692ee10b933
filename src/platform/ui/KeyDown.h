#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

namespace platform::ui {

// A control's own key-down handler: what a window does when a key goes down
// in one of its controls (Enter in a search box, say). It runs before the
// window's own key handling (a base window's Enter-as-Tab and its preview of
// every key), which sees only what the handler left alone; it returns true
// when it took the key. Where no window previews the keys, it runs as the
// control gets the key, before the control's own behaviour.
using KeyDownHandler = std::function<bool(QKeyEvent *event)>;
void setKeyDownHandler(QWidget *control, KeyDownHandler handler);

// For a window that previews its keys: runs the control's handler and tells
// whether it took the key. When it did not, the event goes on to the control
// without running the handler again; a window that then takes the key itself
// says so with keyTakenByWindow.
bool runKeyDownHandler(QWidget *control, QKeyEvent *event);
void keyTakenByWindow(QWidget *control);

} // namespace platform::ui
