/*
 * Keeps a last error code for each thread and turns codes into text for the user. One number space
 * holds errno values, the network layer's codes from 12002 up, and kNotRegularFile;
 * SystemErrorText tells them apart by value. A code with no text gives an empty string.
 */
#include "platform/Win32Error.h"

#include <cerrno>
#include <cstring>

#include "platform/ReadableFile.h"

namespace {
// One for each thread, so a failure on one thread does not overwrite the code another is about to
// read.
thread_local DWORD lastError = 0;
}

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD code) {
    lastError = code;
}

DWORD SetLastErrorFromErrno() {
    // Must run straight after the failed call, as a library call in between may change errno.
    lastError = static_cast<DWORD>(errno);
    return lastError;
}

namespace {

// The network layer's codes (WinInet's numbers), worded for the user: what the server did,
// or what stopped the request.
const char* InternetErrorText(DWORD code) {
    switch (code) {
        case 12002:
            return "The operation timed out.";
        case 12003:
            return "The server refused the request.";
        case 12004:
            return "An internal error occurred in the network layer.";
        case 12005:
            return "The URL is invalid.";
        case 12007:
            return "The server name or address could not be resolved.";
        case 12013:
        case 12014:
        case 12015:
            return "The server refused the login.";
        case 12017:
            return "The operation was cancelled.";
        case 12029:
            return "A connection with the server could not be established.";
        case 12030:
            return "The server closed the connection.";
        case 12031:
            return "The server reset the connection.";
        case 12055:
            return "The server's security certificate could not be verified.";
        case 12110:
            return "Another transfer is in progress on this connection.";
        case 12111:
            return "The server ended the FTP session.";
        case 12152:
            return "The server sent a reply the program does not understand.";
        case 12157:
            return "A secure connection with the server could not be established.";
        case 12171:
            return "The server sent more data than allowed.";
        default:
            // Null sends SystemErrorText on to its other sources.
            return nullptr;
    }
}

}  // namespace

std::string SystemErrorText(DWORD code) {
    // The network codes and kNotRegularFile (65536) both lie above the 4096 cut-off below, so they
    // have to be picked out before it.
    if (const char* text = InternetErrorText(code)) return text;
    if (code == DWORD(platform::kNotRegularFile)) return platform::OpenErrorText(platform::kNotRegularFile);
    // errno values are small; anything larger has no system text.
    if (code == 0 || code >= 4096) return {};
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in buffer.
    const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    // glibc answers a number it has no message for with "Unknown error" and the number; the first
    // 13 characters are enough to recognise that and give no text instead.
    if (!text || std::strncmp(text, "Unknown error", 13) == 0) return {};
    // The text is copied into the returned string before buffer goes out of scope.
    return text;
}
