#pragma once

#include <exception>
#include <functional>

class QWidget;

namespace platform::ui {

// What the operator starts (a button, a menu entry, a key, a timer) runs
// through here: a failure reaches him in the error box, parented to `window`,
// and the window stays usable. A database error shows the database's own
// text; an Abort (a dataset handler that refused quietly, having said why
// itself) shows nothing. Returns true when the work ran to its end.
bool runGuarded(QWidget *window, const std::function<void()> &work);

// The same for an error already caught (an exception_ptr kept by a caller
// that must finish its own clean-up first). Returns false for an error.
bool reportError(QWidget *window, const std::exception_ptr &error);

} // namespace platform::ui
