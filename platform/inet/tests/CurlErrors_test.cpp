#include <gtest/gtest.h>

#include "platform/inet/CurlTransfer.h"
#include "platform/inet/InetError.h"

namespace {

// FTP sessions and HTTP requests share one reading of libcurl's results; these are the
// codes the two used to read differently.
TEST(CurlErrors, OneReadingForEveryTransfer) {
    const struct {
        CURLcode code;
        bool redirected;
        DWORD expected;
    } cases[] = {
        {CURLE_OPERATION_TIMEDOUT, false, inet::kErrorTimeout},
        {CURLE_FTP_ACCEPT_TIMEOUT, false, inet::kErrorTimeout},
        {CURLE_SSL_CACERT_BADFILE, false, inet::kErrorCertificate},
        {CURLE_SSL_CIPHER, false, inet::kErrorSecureChannel},
        {CURLE_TOO_MANY_REDIRECTS, false, inet::kErrorInvalidResponse},
        {CURLE_ABORTED_BY_CALLBACK, false, inet::kErrorCancelled},
        {CURLE_FILESIZE_EXCEEDED, false, inet::kErrorTooLarge},
        {CURLE_UNSUPPORTED_PROTOCOL, false, inet::kErrorInvalidUrl},
        {CURLE_UNSUPPORTED_PROTOCOL, true, inet::kErrorInvalidResponse},
        {CURLE_OUT_OF_MEMORY, false, inet::kErrorInternal},
        // What an FTP server can do wrong is named as such, never an internal error.
        {CURLE_FTP_WEIRD_PASV_REPLY, false, inet::kErrorInvalidResponse},
        {CURLE_FTP_WEIRD_227_FORMAT, false, inet::kErrorInvalidResponse},
        {CURLE_QUOTE_ERROR, false, inet::kErrorInvalidResponse},
        {CURLE_FTP_WEIRD_PASS_REPLY, false, inet::kErrorLoginFailure},
        {CURLE_LOGIN_DENIED, false, inet::kErrorLoginFailure},
        {CURLE_FTP_CANT_GET_HOST, false, inet::kErrorCannotConnect},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inet::ErrorCodeOf(c.code, c.redirected), c.expected) << curl_easy_strerror(c.code);
}

}  // namespace
