#pragma once
// The calling thread's last error, as Win32 keeps it. Our stand-ins store the errno of a
// failed POSIX call (or one of the WinInet codes below) here, so the exception classes can
// read it the way the Windows code reads GetLastError.

#include <string>

#include "platform/Win32Types.h"

DWORD GetLastError();
void SetLastError(DWORD code);
// Stores errno as the last error and returns it.
DWORD SetLastErrorFromErrno();

// The system's sentence for an error code, without a line break: the C library's for errno
// values, our own for the network layer's (WinInet's) codes; empty when there is none.
std::string SystemErrorText(DWORD code);

// Win32 codes that the ported code compares against, mapped to their errno equivalents.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;   // ENOENT
constexpr DWORD ERROR_ACCESS_DENIED = 13;   // EACCES
constexpr DWORD ERROR_ALREADY_EXISTS = 17;  // EEXIST

// WinInet codes.
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_EXTENDED_ERROR = 12003;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
