/*
 * Turns exceptions into error boxes: runGuarded catches whatever the work throws and passes it to
 * reportError, which picks the text by exception type.
 */
#include "platform/ui/ErrorGuard.h"

#include "platform/data/DataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/ui/Dialogs.h"

#include <QString>

#include <exception>

namespace platform::ui {

bool reportError(QWidget *window, const std::exception_ptr &error)
{
    if (!error)
        return true;
    // Rethrowing is the way to learn the type behind an exception_ptr; the specific types are
    // tried before std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const platform::data::DatabaseError &e) {
        showError(e.message(), window);
    } catch (const platform::data::Abort &) {
        // refused quietly: whoever aborted has told the operator why
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()), window);
    } catch (...) {
        showError(QStringLiteral("Erro inesperado."), window);
    }
    return false;
}

bool runGuarded(QWidget *window, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (...) {
        return reportError(window, std::current_exception());
    }
}

} // namespace platform::ui
