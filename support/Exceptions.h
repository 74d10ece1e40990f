#pragma once
// The system's exception family. Messages (what) are UTF-8 built from wide text; the
// verbose_exception family also carries a wide detail text naming where it was thrown:
// "function, file:line", followed by a nested exception's message and detail.

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/Win32Types.h"
#include "support/shared.h"

namespace std {
// A runtime error built from wide text; what() is that text as UTF-8.
class truntime_error : public runtime_error {
  public:
    explicit truntime_error(const wstring& text);
    truntime_error(const truntime_error&) = default;
    truntime_error& operator=(const truntime_error&) = default;
    ~truntime_error() override = default;
};
}  // namespace std

// The thrower's position, for the constructors below: VEX_WHERE("Class::Method").
#define VEX_WHERE(function) function, __FILE__, __LINE__

class verbose_exception : public std::truntime_error {
  public:
    verbose_exception(const wchar_t* message, const char* function, const char* file, int line);
    verbose_exception(const wchar_t* message, const verbose_exception& nested, const char* function,
                      const char* file, int line);
    verbose_exception(const std::wstring& message, const char* function, const char* file, int line)
        : verbose_exception(message.c_str(), function, file, line) {}
    verbose_exception(const verbose_exception&) = default;
    verbose_exception& operator=(const verbose_exception&) = default;
    ~verbose_exception() override = default;

    const wchar_t* GetDetail() const { return detail_.c_str(); }

    // "function, file:line" (file cut after its last path separator), then for a nested
    // exception a line break, its message and its detail.
    static std::wstring FormatWhere(const verbose_exception* nested, const char* function, const char* file,
                                    int line);

  protected:
    // For subclasses that copy message and detail from another exception.
    verbose_exception(const std::truntime_error& message, std::wstring detail);

  private:
    std::wstring detail_;
};

// A failure about one file: message and detail of the cause, plus the file's name.
class file_exception : public verbose_exception {
  public:
    file_exception(const wchar_t* fileName, const verbose_exception& cause);
    file_exception(const file_exception&) = default;
    file_exception& operator=(const file_exception&) = default;

    const std::wstring& GetFileName() const { return fileName_; }

  private:
    std::wstring fileName_;
};

// The leading text followed directly by the framework exception's own text. The framework
// exceptions of this port are standard exceptions; the caller keeps ownership.
std::wstring FormatMfcExceptionMessage(const std::exception& e, const wchar_t* leading);

// A caught framework (class-library) exception rethrown as ours.
class mfc_exception : public verbose_exception {
  public:
    mfc_exception(const std::exception& e, const char* function, const char* file, int line);
    mfc_exception(const std::exception& e, const wchar_t* leading, const char* function, const char* file,
                  int line);
};

// Appends the system's message for the code (with its line break), or "win32 error N"
// when the system has none.
void AppendSystemErrorText(std::wstring& text, DWORD code);

// A leading text ("Error listing ftp files") and the text it introduces, with ": " between
// them unless the leading text already ends in a separator (": ", a blank or a line break).
std::wstring JoinErrorText(const std::wstring& leading, const std::wstring& text);

// A failed system call, with the system's text for the error code.
class win32_exception : public verbose_exception {
  public:
    // Error code from GetLastError; message = the system text of that code.
    win32_exception(const char* function, const char* file, int line);
    win32_exception(const std::wstring& message, const char* function, const char* file, int line);

    DWORD GetErrorCode() const { return errorCode_; }

  protected:
    // Stores the code and returns the leading text joined to the system text of the code.
    std::wstring FormatError(DWORD code, const std::wstring& leading);

    DWORD errorCode_ = 0;
};

// The server's last reply of the current thread's network session. The network client
// records it; win32_inet_exception reads it for error 12003.
void SetInternetLastResponse(DWORD extendedError, const std::wstring& response);
bool GetInternetLastResponse(DWORD& extendedError, std::wstring& response);

// A failed network call, with the server's last reply when it sent one (error 12003).
class win32_inet_exception : public win32_exception {
  public:
    // The thread's last error: the leading text joined to the server's reply (error 12003) or
    // to the system text of the code.
    win32_inet_exception(const wchar_t* leading, const char* function, const char* file, int line);
    // A failure the network layer has put in words of its own (what the server did).
    win32_inet_exception(const wchar_t* leading, const std::wstring& text, DWORD code, const char* function,
                         const char* file, int line);

    DWORD GetExtendedError() const { return extendedError_; }

  private:
    struct Formatted {
        std::wstring message;
        DWORD code;
        DWORD extendedError;
    };
    static Formatted FormatError(const wchar_t* leading);
    win32_inet_exception(const Formatted& error, const char* function, const char* file, int line);

    DWORD extendedError_ = 0;
};

namespace win32 {

// A failed Win32-style call: a prefix naming it ("RegOpenKeyEx: ") and the error code. The
// text is built once, on the first what(), and shared by every copy.
class SystemError : public std::truntime_error {
  public:
    SystemError();
    explicit SystemError(const char* prefix);
    SystemError(const char* prefix, DWORD code);
    SystemError(const wchar_t* prefix, DWORD code);
    SystemError(const SystemError&) = default;
    SystemError& operator=(const SystemError&) = default;

    const char* what() const noexcept override;
    DWORD GetErrorCode() const { return code_; }

  private:
    DWORD code_;
    mutable auto_shared<std::string> text_;
};

}  // namespace win32

// An exception's what() text as wide text.
std::wstring ExceptionMessage(const std::exception& e);
