#pragma once
// One libcurl easy handle driven through its own multi handle on the calling thread. The
// multi handle keeps the connection between requests (an FTP session stays logged in),
// and driving by hand lets a caller feed an upload or drain a download piece by piece.
// Not thread-safe: one thread at a time.

#include <curl/curl.h>

#include <functional>

#include "platform/Win32Types.h"

namespace inet {

class CurlTransfer {
  public:
    CurlTransfer();  // throws inet::Error(kErrorInternal) when libcurl cannot start
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* Easy() const { return easy_; }

    // Clears every option of the easy handle (connections stay cached). Only while idle.
    void ResetOptions();
    // Starts the request set up on Easy().
    void Start();
    // Drives the running request until it ends or ready() turns true; true when it ended.
    bool Drive(const std::function<bool()>& ready);
    // Drives the running request to its end and returns its result.
    CURLcode Finish();
    // Stops a running request at once; its connection is closed.
    void Abort();
    // Resumes a request that a callback paused.
    void Resume();

    bool Running() const { return running_; }
    CURLcode Result() const { return result_; }

  private:
    void Detach();

    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    bool running_ = false;  // added to the multi handle and not yet detached
    bool done_ = false;
    CURLcode result_ = CURLE_OK;
};

// The network layer's error code (InetError.h) for a failed transfer, the same for FTP
// and HTTP. A protocol the request may not use is a bad address, unless a redirect led
// there: then the server's answer is at fault.
DWORD ErrorCodeOf(CURLcode code, bool redirected = false);

}  // namespace inet
