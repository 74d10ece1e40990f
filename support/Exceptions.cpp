/*
 * Builds the texts of the exception classes and keeps each thread's last server reply. The
 * verbose_exception constructors pass the message to the base class and put the place of the throw
 * into a separate detail text. The win32 classes turn an error code into system text, and the
 * network one uses the recorded reply instead when the code says there is one. SystemError
 * differs: it stores prefix and code, and joins them to the system text only when what() is
 * called.
 */
#include "support/Exceptions.h"

#include <cstring>

#include "platform/Win32Error.h"
#include "support/Format.h"
#include "support/StringConvert.h"

std::truntime_error::truntime_error(const wstring& text) : runtime_error(WideToUtf8(text)) {}

namespace {
// Returns a pointer into the argument, not a copy. Both separators count, so "src\net/a.cpp" gives
// "a.cpp"; a path ending in a separator gives an empty name.
const char* AfterLastSeparator(const char* file) {
    if (!file) return "";
    const char* cut = file;
    for (const char* p = file; *p; ++p)
        if (*p == '\\' || *p == '/') cut = p + 1;
    return cut;
}

// Kept per thread, so a failure on one thread never reports a reply recorded on another.
thread_local DWORD inetExtendedError = 0;
thread_local std::wstring inetLastResponse;
thread_local bool inetHasResponse = false;
}  // namespace

std::wstring verbose_exception::FormatWhere(const verbose_exception* nested, const char* function,
                                            const char* file, int line) {
    std::wstring where;
    std::wstring wideFunction = ToWide(function ? function : "");
    std::wstring wideFile = ToWide(AfterLastSeparator(file));
    if (!nested) {
        FormatStringTo(where, L"%s, %s:%d", wideFunction.c_str(), wideFile.c_str(), line);
    } else {
        // A nested detail built by this method already contains its own nested one, so a chain of
        // exceptions unrolls into one text with the outermost place first.
        std::wstring message = Utf8ToWide(nested->what());
        FormatStringTo(where, L"%s, %s:%d\n%s%s", wideFunction.c_str(), wideFile.c_str(), line,
                       message.c_str(), nested->GetDetail());
    }
    return where;
}

verbose_exception::verbose_exception(const wchar_t* message, const char* function, const char* file, int line)
    : truntime_error(message ? message : L""), detail_(FormatWhere(nullptr, function, file, line)) {}

// The nested exception goes into the detail only; what() remains the outer message.
verbose_exception::verbose_exception(const wchar_t* message, const verbose_exception& nested,
                                     const char* function, const char* file, int line)
    : truntime_error(message ? message : L""), detail_(FormatWhere(&nested, function, file, line)) {}

verbose_exception::verbose_exception(const std::truntime_error& message, std::wstring detail)
    : truntime_error(message), detail_(std::move(detail)) {}

// Copies just the verbose_exception part of the cause, so an error code held by a derived cause is
// not carried over.
file_exception::file_exception(const wchar_t* fileName, const verbose_exception& cause)
    : verbose_exception(cause), fileName_(fileName ? fileName : L"") {}

std::wstring FormatMfcExceptionMessage(const std::exception& e, const wchar_t* leading) {
    return std::wstring(leading ? leading : L"") + Utf8ToWide(e.what());
}

mfc_exception::mfc_exception(const std::exception& e, const char* function, const char* file, int line)
    : verbose_exception(FormatMfcExceptionMessage(e, L"").c_str(), function, file, line) {}

mfc_exception::mfc_exception(const std::exception& e, const wchar_t* leading, const char* function,
                             const char* file, int line)
    : verbose_exception(FormatMfcExceptionMessage(e, leading).c_str(), function, file, line) {}

void AppendSystemErrorText(std::wstring& text, DWORD code) {
    std::string system = SystemErrorText(code);
    if (system.empty()) {
        text += FormatString(L"win32 error %u", code);
    } else {
        text += Utf8ToWide(system);
        text += L"\n";
    }
}

namespace {
std::wstring SystemTextOf(DWORD code) {
    std::wstring text;
    AppendSystemErrorText(text, code);
    return text;
}
}  // namespace

// With the text "denied", both "Copy" and "Copy:" give "Copy: denied", while "Copy: " is used as
// it is. If either side is empty, the other comes back without a separator.
std::wstring JoinErrorText(const std::wstring& leading, const std::wstring& text) {
    if (leading.empty() || text.empty()) return leading + text;
    const wchar_t last = leading.back();
    if (last == L' ' || last == L'\n' || last == L'\t') return leading + text;
    return leading + (last == L':' ? L" " : L": ") + text;
}

win32_exception::win32_exception(const char* function, const char* file, int line)
    : verbose_exception(SystemTextOf(GetLastError()).c_str(), function, file, line),
      errorCode_(GetLastError()) {}

// Leaves errorCode_ at 0; a subclass that knows the code sets it afterwards.
win32_exception::win32_exception(const std::wstring& message, const char* function, const char* file,
                                 int line)
    : verbose_exception(message.c_str(), function, file, line) {}

std::wstring win32_exception::FormatError(DWORD code, const std::wstring& leading) {
    errorCode_ = code;
    return JoinErrorText(leading, SystemTextOf(code));
}

void SetInternetLastResponse(DWORD extendedError, const std::wstring& response) {
    inetExtendedError = extendedError;
    // Keeps at most 1023 characters; substr accepts a count beyond the end, so a shorter reply is
    // stored whole.
    inetLastResponse = response.substr(0, 1023);
    inetHasResponse = true;
}

// Before the thread's first recorded reply this returns false and sets the outputs to 0 and an
// empty string.
bool GetInternetLastResponse(DWORD& extendedError, std::wstring& response) {
    extendedError = inetExtendedError;
    response = inetLastResponse;
    return inetHasResponse;
}

// FormatError is static because it runs before the object exists; it gathers message, code and
// extended error together for the private constructor to distribute.
win32_inet_exception::win32_inet_exception(const wchar_t* leading, const char* function, const char* file,
                                           int line)
    : win32_inet_exception(FormatError(leading), function, file, line) {}

win32_inet_exception::win32_inet_exception(const wchar_t* leading, const std::wstring& text, DWORD code,
                                           const char* function, const char* file, int line)
    : win32_inet_exception(Formatted{JoinErrorText(leading ? leading : L"", text), code, 0}, function, file,
                           line) {
    std::wstring response;
    // Only the extended error number is wanted here. The reply text is dropped, because the
    // message already carries the caller's own words.
    if (code == ERROR_INTERNET_EXTENDED_ERROR) GetInternetLastResponse(extendedError_, response);
}

win32_inet_exception::win32_inet_exception(const Formatted& error, const char* function, const char* file,
                                           int line)
    : win32_exception(error.message, function, file, line), extendedError_(error.extendedError) {
    // Assigned in the body because a base class member cannot appear in this initialiser list.
    errorCode_ = error.code;
}

win32_inet_exception::Formatted win32_inet_exception::FormatError(const wchar_t* leading) {
    Formatted error{leading ? leading : L"", GetLastError(), 0};
    if (error.code == ERROR_INTERNET_EXTENDED_ERROR) {
        std::wstring response;
        GetInternetLastResponse(error.extendedError, response);
        error.message =
            JoinErrorText(error.message, L"The host returned the following response:\n" + response);
    } else {
        error.message = JoinErrorText(error.message, SystemTextOf(error.code));
    }
    return error;
}

namespace win32 {

SystemError::SystemError() : SystemError("", GetLastError()) {}

// The last error is read as an argument, before the prefix is converted, so the conversion cannot
// change the code that gets stored.
SystemError::SystemError(const char* prefix) : SystemError(prefix, GetLastError()) {}

SystemError::SystemError(const char* prefix, DWORD code)
    : truntime_error(Utf8ToWide(prefix ? prefix : "")), code_(code), text_() {}

SystemError::SystemError(const wchar_t* prefix, DWORD code)
    : truntime_error(prefix ? prefix : L""), code_(code), text_() {}

const char* SystemError::what() const noexcept {
    try {
        if (text_->empty()) {
            // The base class version returns the bare prefix; calling this class's own what() here
            // would recurse.
            std::wstring text = Utf8ToWide(runtime_error::what());
            AppendSystemErrorText(text, code_);
            *text_ = WideToUtf8(text);
        }
        return text_->c_str();
    } catch (...) {
        // Building the text can throw, for instance when memory runs out, and what() is noexcept,
        // so the prefix alone is returned then.
        return runtime_error::what();
    }
}

}  // namespace win32

std::wstring ExceptionMessage(const std::exception& e) {
    return Utf8ToWide(e.what());
}
