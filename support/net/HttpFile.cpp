/*
 * Turns an address into one GET request and holds the whole answer in memory. Open splits the
 * address into server, port and object, sends the request and keeps the body only when the status
 * is 200; Read then hands that body out once. The flags open_ and read_ carry the state between
 * the calls, and Close resets both.
 */
#include "support/net/HttpFile.h"

#include <cwctype>

#include "platform/inet/HttpGet.h"
#include "support/Format.h"
#include "support/StringConvert.h"

namespace {
constexpr std::size_t kMaxErrorText = 1024;
}

// The members are assigned at the very end, so a rejected address leaves them as they were and
// Open can try again with a scheme put in front.
bool HttpFile::Split(const std::wstring& url) {
    const std::size_t schemeEnd = url.find(L"://");
    if (schemeEnd == std::wstring::npos) return false;
    std::wstring scheme = url.substr(0, schemeEnd);
    for (wchar_t& c : scheme) c = wchar_t(std::towlower(wint_t(c)));
    if (scheme != L"http" && scheme != L"https") return false;
    const std::size_t hostStart = schemeEnd + 3;
    std::size_t hostEnd = url.find_first_of(L"/?#", hostStart);
    if (hostEnd == std::wstring::npos) hostEnd = url.size();
    std::wstring authority = url.substr(hostStart, hostEnd - hostStart);
    const std::size_t at = authority.rfind(L'@');
    if (at != std::wstring::npos) authority.erase(0, at + 1);
    std::wstring host = authority;
    std::wstring digits;
    // Tells "host:" (refused, as it has no digits) from "host" (default port).
    bool hasPort = false;
    if (!authority.empty() && authority[0] == L'[') {  // [IPv6]:port
        const std::size_t close = authority.find(L']');
        if (close == std::wstring::npos) return false;
        host = authority.substr(1, close - 1);
        const std::wstring rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != L':') return false;
            digits = rest.substr(1);
            hasPort = true;
        }
    } else if (const std::size_t colon = authority.find(L':'); colon != std::wstring::npos) {
        host = authority.substr(0, colon);
        digits = authority.substr(colon + 1);
        hasPort = true;
    }
    unsigned port = scheme == L"https" ? 443 : 80;
    if (hasPort) {
        // At most five digits keep the sum at 99,999 or less, so it cannot overflow before the
        // range check.
        if (digits.empty() || digits.size() > 5) return false;
        port = 0;
        for (wchar_t c : digits) {
            if (c < L'0' || c > L'9') return false;
            port = port * 10 + unsigned(c - L'0');
        }
        if (port == 0 || port > 65535) return false;
    }
    if (host.empty() || host.find_first_of(L" \t\r\n") != std::wstring::npos) return false;
    scheme_ = scheme;
    server_ = host;
    port_ = std::uint16_t(port);
    object_ = hostEnd < url.size() ? url.substr(hostEnd) : L"/";
    if (object_[0] != L'/') object_ = L"/" + object_;
    return true;
}

void HttpFile::Open(const std::wstring& url) {
    Close();
    if (!Split(url) && !Split(L"http://" + url)) throw std::truntime_error(L"Couldn't parse the url.");
    inet::HttpRequest request;
    std::wstring host = server_;
    // Split took the brackets off an IPv6 host; without them its colons would run into the port.
    if (host.find(L':') != std::wstring::npos && host.front() != L'[') host = L"[" + host + L"]";
    request.url = WideToUtf8(scheme_ + L"://" + host + L":" + std::to_wstring(port_) + object_);
    request.headers = WideToUtf8(headers);
    request.connectMs = connectTimeout;
    request.receiveMs = receiveTimeout;
    inet::HttpResponse response;
    try {
        response = inet::HttpGet(request);
    } catch (const inet::Error& e) {
        throw std::truntime_error(Utf8ToWide(e.what()).substr(0, kMaxErrorText));
    }
    if (response.status != 200)
        throw std::truntime_error(FormatString(L"Internet request error: %d", int(response.status)));
    body_ = std::move(response.body);
    // Reached only with status 200, so after a failed Open the object is closed and Read throws.
    open_ = true;
    read_ = false;
}

std::uint32_t HttpFile::Read(std::string& body) {
    if (!open_) throw std::truntime_error(L"HttpFile::Read - File not open");
    if (read_) {
        body.clear();
        return 0;
    }
    read_ = true;
    body = body_;
    return std::uint32_t(body.size());
}

void HttpFile::Close() {
    open_ = false;
    read_ = false;
    body_.clear();
}
