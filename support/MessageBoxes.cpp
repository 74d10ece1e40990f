/*
 * Formats printf-style text and shows it in a message box: each variadic function gathers its
 * arguments into a va_list for ShowV, and they differ in the box type and the use made of the
 * answer.
 */
#include "support/MessageBoxes.h"

#include <cstdarg>

#include "support/Format.h"

namespace {
int ShowV(UINT type, const wchar_t* format, va_list args) {
    // A null format is replaced by an empty one before formatting.
    return ShowMessageBox(FormatStringV(format ? format : L"", args), type);
}
}  // namespace

int MessageBoxF(UINT type, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = ShowV(type, format, args);
    va_end(args);
    return result;
}

void InfoBoxF(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    ShowV(MB_ICONINFORMATION, format, args);
    va_end(args);
}

void ErrorBoxF(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    ShowV(MB_ICONERROR, format, args);
    va_end(args);
}

bool AskYesNoF(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = ShowV(MB_YESNO | MB_ICONQUESTION, format, args);
    va_end(args);
    return result == IDYES;
}
