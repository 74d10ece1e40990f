#include "platform/Win32Error.h"

#include <cerrno>
#include <cstring>

#include "platform/ReadableFile.h"

namespace {
thread_local DWORD lastError = 0;
}

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD code) {
    lastError = code;
}

DWORD SetLastErrorFromErrno() {
    lastError = static_cast<DWORD>(errno);
    return lastError;
}

std::string SystemErrorText(DWORD code) {
    if (code == DWORD(platform::kNotRegularFile)) return platform::OpenErrorText(platform::kNotRegularFile);
    // errno values are small; anything larger (WinInet's 12000 range) has no system text.
    if (code == 0 || code >= 4096) return {};
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in buffer.
    const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    if (!text || std::strncmp(text, "Unknown error", 13) == 0) return {};
    return text;
}
