/*
 * Performs one HTTP request per call on a curl handle of its own, so calls share no state. HttpGet
 * and HttpPost both go through Transfer, which builds the header list, sets the options, collects
 * the body through Collect up to the size limit and returns it with the status. Transport failures
 * become inet::Error, while an HTTP error status such as 404 is returned like any other.
 */
#include "platform/inet/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/inet/CurlTransfer.h"

namespace inet {

namespace {
struct Sink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* self) {
    auto* sink = static_cast<Sink*>(self);
    const std::size_t length = size * count;
    // The limit itself is allowed: with a limit of 100 and 60 bytes held, a chunk of 40 fits and
    // one of 41 is refused whole. Returning 0 makes curl stop the transfer.
    if (sink->body->size() + length > sink->limit) {
        sink->overflow = true;
        return 0;
    }
    sink->body->append(data, length);
    return length;
}

// curl takes only http and https here: another protocol refused for such an address can
// only come from a redirect.
bool IsHttpAddress(const std::string& url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return scheme == "http" || scheme == "https";
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// GET, or POST of the body when there is one.
HttpResponse Transfer(const HttpRequest& request, const std::string* body) {
    CurlTransfer transfer;
    CURL* easy = transfer.Easy();
    HttpResponse response;
    Sink sink{&response.body, request.maxBytes};

    // Curl does not copy this list, so it must stay alive until Finish has returned.
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    std::size_t start = 0;
    const std::string& text = request.headers;
    // Splits at CR or LF and skips empty pieces, so "A: 1\r\nB: 2" yields two headers and the gap
    // between CR and LF none.
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty()) {
            curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
            if (!grown) throw Error(kErrorInternal);
            // Appending to a list returns the same head, so ownership is released first; reset
            // would otherwise free the list it is about to keep. If appending fails, the old list
            // is still owned and gets freed by the throw.
            headers.release();
            headers.reset(grown);
        }
        start = end + 1;
    }
    headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
    headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Zero leaves curl's own connect time-out in place; a zero receiveMs likewise sets no stall
    // check.
    if (request.connectMs) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectMs));
    if (request.receiveMs) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                         long(std::max<DWORD>(1, (request.receiveMs + 999) / 1000)));
    }
    if (body) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
        // Curl keeps only the pointer, so the body must outlive the transfer. The explicit size
        // lets it contain NUL bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body->data());
        // A redirect answered with 301, 302 or 303 is followed with a GET, as browsers do.
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);

    transfer.Start();
    const CURLcode code = transfer.Finish();
    // Tested before the code, because curl reports the refused chunk only as a general write
    // error.
    if (sink.overflow) throw Error(kErrorTooLarge);
    if (code != CURLE_OK) throw Error(ErrorCodeOf(code, IsHttpAddress(request.url)));
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

}  // namespace

HttpResponse HttpGet(const HttpRequest& request) {
    return Transfer(request, nullptr);
}

HttpResponse HttpPost(const HttpRequest& request, const std::string& body) {
    // The pointer is never null, so an empty body is still sent as a POST, with length 0.
    return Transfer(request, &body);
}

}  // namespace inet
