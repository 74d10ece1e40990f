#pragma once
// The network layer's failure: a WinInet-style error code and a sentence, plus the
// server's last reply when the failure came from the server (code 12003).

#include <stdexcept>
#include <string>

#include "platform/Win32Types.h"

namespace inet {

// WinInet's codes, so callers can compare and report them as the Windows code did.
constexpr DWORD kErrorNoMoreFiles = 18;
constexpr DWORD kErrorTimeout = 12002;
constexpr DWORD kErrorExtended = 12003;  // the server answered with an error; see Response()
constexpr DWORD kErrorInternal = 12004;
constexpr DWORD kErrorInvalidUrl = 12005;
constexpr DWORD kErrorNameNotResolved = 12007;
constexpr DWORD kErrorLoginFailure = 12015;
constexpr DWORD kErrorCancelled = 12017;
constexpr DWORD kErrorCannotConnect = 12029;
constexpr DWORD kErrorConnectionAborted = 12030;
constexpr DWORD kErrorCertificate = 12055;
constexpr DWORD kErrorInvalidResponse = 12152;
constexpr DWORD kErrorSecureChannel = 12157;
constexpr DWORD kErrorTooLarge = 12171;

class Error : public std::runtime_error {
  public:
    // what() is the sentence for the code; for kErrorExtended it is
    // "The host returned the following response:\n" and the reply.
    Error(DWORD code, const std::string& response = {});
    // A sentence of the caller's own (bad input found before any network work).
    Error(DWORD code, const std::string& text, const std::string& response);

    DWORD Code() const { return code_; }
    // The server's last reply (all its lines, CR LF removed between them as '\n'); may be
    // empty when the server sent none.
    const std::string& Response() const { return response_; }

    // The sentence for the code: the platform's error text (platform/Win32Error.h).
    static std::string TextOf(DWORD code);

  private:
    DWORD code_;
    std::string response_;
};

}  // namespace inet
