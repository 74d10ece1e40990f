/*
 * Runs one libcurl request at a time by stepping a multi handle by hand, and turns its outcome
 * into the network layer's error codes. Start attaches the easy handle, Drive steps the transfer
 * until it ends or the caller's condition holds, and Finish or Abort detaches it again. The result
 * outlives the detaching and stays readable until the next Start.
 */
#include "platform/inet/CurlTransfer.h"

#include <mutex>

#include "platform/inet/InetError.h"

namespace inet {

namespace {
void GlobalInit() {
    static std::once_flag once;
    // libcurl's global setup has to be complete before any handle is made; call_once makes other
    // threads wait for the first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

CurlTransfer::CurlTransfer() {
    GlobalInit();
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
    if (!multi_ || !easy_) {
        // The destructor does not run when a constructor throws, so whichever handle was made is
        // freed here.
        if (easy_) curl_easy_cleanup(easy_);
        if (multi_) curl_multi_cleanup(multi_);
        throw Error(kErrorInternal);
    }
}

CurlTransfer::~CurlTransfer() {
    // libcurl wants the easy handle out of the multi handle before either is cleaned up.
    Detach();
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
}

void CurlTransfer::ResetOptions() {
    curl_easy_reset(easy_);
}

void CurlTransfer::Start() {
    // A handle still attached from an earlier request could not be added again.
    Detach();
    done_ = false;
    result_ = CURLE_OK;
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) throw Error(kErrorInternal);
    running_ = true;
}

bool CurlTransfer::Drive(const std::function<bool()>& ready) {
    while (running_ && !done_) {
        int active = 0;
        if (curl_multi_perform(multi_, &active) != CURLM_OK) {
            // A failing multi handle counts as the end of the request, so the loop cannot spin on
            // it.
            done_ = true;
            result_ = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
                done_ = true;
                result_ = message->data.result;
            }
        }
        // The condition is tested after a step and before waiting, so data that has just arrived
        // is not held up by the poll.
        if (done_ || (ready && ready())) break;
        // Wakes on socket activity; the short limit keeps curl's own timers running.
        curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
    }
    // With no request running this is true at once.
    return done_ || !running_;
}

CURLcode CurlTransfer::Finish() {
    Drive(nullptr);
    Detach();
    return result_;
}

void CurlTransfer::Abort() {
    // A transfer that has already ended keeps its own result; only an unfinished one is marked as
    // cancelled.
    if (running_ && !done_) {
        done_ = true;
        result_ = CURLE_ABORTED_BY_CALLBACK;
    }
    Detach();
}

void CurlTransfer::Resume() {
    // libcurl may deliver held-back data to the write callback from inside this call.
    curl_easy_pause(easy_, CURLPAUSE_CONT);
}

void CurlTransfer::Detach() {
    // The guard makes repeated calls harmless.
    if (running_) curl_multi_remove_handle(multi_, easy_);
    running_ = false;
}

// Meant for failures only: CURLE_OK would fall through to the default and come out as an internal
// error.
DWORD ErrorCodeOf(CURLcode code, bool redirected) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_FTP_ACCEPT_TIMEOUT:
            return kErrorTimeout;
        case CURLE_COULDNT_RESOLVE_HOST:
            return kErrorNameNotResolved;
        case CURLE_COULDNT_CONNECT:
            return kErrorCannotConnect;
        case CURLE_URL_MALFORMAT:
            return kErrorInvalidUrl;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return redirected ? kErrorInvalidResponse : kErrorInvalidUrl;
        case CURLE_ABORTED_BY_CALLBACK:
            return kErrorCancelled;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return kErrorCertificate;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
            return kErrorSecureChannel;
        case CURLE_LOGIN_DENIED:
        case CURLE_FTP_WEIRD_PASS_REPLY:
            return kErrorLoginFailure;
        case CURLE_FTP_CANT_GET_HOST:
            return kErrorCannotConnect;
        // The server's answer to a command was not one the protocol allows there (a refusal
        // the caller reads from the server's reply before it gets here).
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_TOO_MANY_REDIRECTS:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_COULDNT_SET_TYPE:
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_FTP_PORT_FAILED:
        case CURLE_FTP_COULDNT_USE_REST:
        case CURLE_FTP_PRET_FAILED:
        case CURLE_FTP_BAD_FILE_LIST:
        case CURLE_QUOTE_ERROR:
        case CURLE_UPLOAD_FAILED:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_REMOTE_DISK_FULL:
        case CURLE_REMOTE_FILE_EXISTS:
        case CURLE_USE_SSL_FAILED:
            return kErrorInvalidResponse;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return kErrorConnectionAborted;
        case CURLE_FILESIZE_EXCEEDED:
        // A write callback that refuses data ends the transfer with this code, so a refusal is
        // reported as too large.
        case CURLE_WRITE_ERROR:
            return kErrorTooLarge;
        default:
            return kErrorInternal;
    }
}

}  // namespace inet
