/*
 * Keeps exceptions thrown by event handlers from travelling through Qt's event loop. notify
 * catches them where the event is delivered: the two class-library types are reported at once, and
 * another kind is parked in pending_ until Exec has left the loop and can rethrow it.
 */
#include "app/TrevoltApplication.h"

#include "platform/archive/CArchive.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/Exceptions.h"

namespace {
// The class library reports these itself, in a box of at most 1,024 characters.
void ReportClassLibraryException(const std::exception& e) {
    ShowMessageBox(ExceptionMessage(e).substr(0, 1024), MB_ICONWARNING);
}
}  // namespace

TrevoltApplication::TrevoltApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TrevoltApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const CArchiveException& e) {
        ReportClassLibraryException(e);
    } catch (const CFileException& e) {
        ReportClassLibraryException(e);
    } catch (...) {
        // The first exception wins: one thrown by a later event while the loop winds down does not
        // replace it.
        if (!pending_) pending_ = std::current_exception();
        exit(-1);
    }
    return false;
}

int TrevoltApplication::Exec() {
    pending_ = nullptr;
    const int code = exec();
    if (pending_) {
        std::exception_ptr pending = pending_;
        pending_ = nullptr;
        std::rethrow_exception(pending);
    }
    return code;
}
