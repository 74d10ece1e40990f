/*
 * Routes message boxes to one replaceable handler and, while none is installed, prints the text
 * and answers from the button bits of the type. The handler slot has no lock.
 */
#include "platform/msgbox/MessageBoxHook.h"

#include <cstdio>
#include <string>

#include "platform/Utf8.h"

namespace {

MessageBoxHandler& Handler() {
    // Created on first use, so it is ready even for calls made during static initialisation.
    static MessageBoxHandler handler;
    return handler;
}

const char* Kind(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            return "error";
        case MB_ICONQUESTION:
            return "question";
        case MB_ICONWARNING:
            return "warning";
        default:
            return "message";
    }
}

}  // namespace

int DefaultMessageBoxAnswer(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL:
            return IDCANCEL;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
    }
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    // Moving leaves the slot in an unspecified state, so the assignment below is needed even for
    // an empty handler.
    MessageBoxHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

int ShowMessageBox(const std::wstring& text, UINT type) {
    if (Handler()) return Handler()(text, type);
    std::fprintf(stderr, "%s: %s\n", Kind(type), utf8::Encode(text).c_str());
    return DefaultMessageBoxAnswer(type);
}
