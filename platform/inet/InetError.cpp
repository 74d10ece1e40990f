#include "platform/inet/InetError.h"

namespace inet {

std::string Error::TextOf(DWORD code) {
    switch (code) {
        case kErrorNoMoreFiles:
            return "There are no more files.";
        case kErrorTimeout:
            return "The operation timed out.";
        case kErrorInternal:
            return "An internal error occurred in the network layer.";
        case kErrorInvalidUrl:
            return "The URL is invalid.";
        case kErrorNameNotResolved:
            return "The server name or address could not be resolved.";
        case kErrorCancelled:
            return "The operation was cancelled.";
        case kErrorCannotConnect:
            return "A connection with the server could not be established.";
        case kErrorConnectionAborted:
            return "The connection with the server was terminated abnormally.";
        case kErrorCertificate:
            return "The server's security certificate could not be verified.";
        case kErrorInvalidResponse:
            return "The server returned an invalid or unrecognized response.";
        case kErrorSecureChannel:
            return "A secure connection with the server could not be established.";
        case kErrorTooLarge:
            return "The server sent more data than allowed.";
        default:
            return "Network error " + std::to_string(code) + ".";
    }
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
