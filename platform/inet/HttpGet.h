#pragma once
// One HTTP(S) GET or POST on libcurl, always from the server (no cache), following
// redirects within http and https. Certificates are verified. A transport failure throws
// inet::Error; any status the server sends is returned for the caller to judge.

#include <cstdint>
#include <string>

#include "platform/inet/InetError.h"

namespace inet {

struct HttpRequest {
    std::string url;                   // http:// or https://
    std::string headers;               // extra request headers, one per line ("Name: value")
    DWORD connectMs = 1000;            // connection set-up
    DWORD receiveMs = 3000;            // longest silence while waiting for or reading the answer
    std::size_t maxBytes = 64u << 20;  // a longer body fails with kErrorTooLarge
};

struct HttpResponse {
    long status = 0;
    std::string body;
};

HttpResponse HttpGet(const HttpRequest& request);
// Sends the body (a form, "application/x-www-form-urlencoded" unless the request's headers
// name another Content-Type).
HttpResponse HttpPost(const HttpRequest& request, const std::string& body);

}  // namespace inet
