/*
 * Turns a network failure into an exception whose text is ready to show: one constructor derives
 * the sentence from the code and the server's reply, the other takes the caller's sentence
 * unchanged.
 */
#include "platform/inet/InetError.h"

#include "platform/Win32Error.h"

namespace inet {

std::string Error::TextOf(DWORD code) {
    const std::string text = SystemErrorText(code);
    // An empty system text falls back to the number, for example "Network error 99999."
    return text.empty() ? "Network error " + std::to_string(code) + "." : text;
}

namespace {
std::string MessageOf(DWORD code, const std::string& response) {
    if (code == kErrorExtended) return "The host returned the following response:\n" + response;
    return Error::TextOf(code);
}
}  // namespace

Error::Error(DWORD code, const std::string& response)
    : std::runtime_error(MessageOf(code, response)), code_(code), response_(response) {}

Error::Error(DWORD code, const std::string& text, const std::string& response)
    : std::runtime_error(text), code_(code), response_(response) {}

}  // namespace inet
