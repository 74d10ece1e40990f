/*
 * Cuts an address into its parts with plain string searches and joins them again for display.
 * Parse clears the old parts first and rejects nothing, so odd input still yields parts;
 * IsValidHostName is a separate test that Parse does not make.
 */
#include "support/net/URL.h"

#include <algorithm>
#include <cwctype>

void URL::Parse(const std::wstring& text) {
    std::wstring s = text;
    std::replace(s.begin(), s.end(), L'\\', L'/');
    scheme.clear();
    host.clear();
    user.clear();
    port.clear();
    path.clear();
    query.clear();

    std::size_t at = 0;
    const std::size_t schemeEnd = s.find(L"://");
    if (schemeEnd != std::wstring::npos) {
        scheme = s.substr(0, schemeEnd);
        at = schemeEnd + 3;
    }
    // Searching from behind the scheme keeps the slashes of "://" from ending the authority.
    const std::size_t slash = s.find(L'/', at);
    const std::wstring authority =
        s.substr(at, slash == std::wstring::npos ? std::wstring::npos : slash - at);
    std::wstring hostPort = authority;
    const std::size_t userEnd = authority.rfind(L'@');
    if (userEnd != std::wstring::npos) {
        user = authority.substr(0, userEnd);
        hostPort = authority.substr(userEnd + 1);
    }
    const std::size_t colon = hostPort.find(L':');
    host = hostPort.substr(0, colon);
    if (colon != std::wstring::npos) port = hostPort.substr(colon + 1);

    if (slash != std::wstring::npos) {
        const std::wstring rest = s.substr(slash + 1);
        const std::size_t question = rest.find(L'?');
        if (question != std::wstring::npos) query = rest.substr(question + 1);
        // Without a '?' the position is npos and the whole rest is the path. A rest of "a/b/?x=1/"
        // gives the path "a/b" and the query "x=1/".
        path = rest.substr(0, question);
        while (!path.empty() && path.back() == L'/') path.pop_back();
    }
}

std::wstring URL::ToString() const {
    std::wstring s;
    if (!scheme.empty()) s += scheme + L"://";
    const std::wstring name = user.substr(0, user.find(L':'));
    if (!name.empty()) s += name + L"@";
    s += host;
    if (!port.empty()) s += L":" + port;
    if (!path.empty()) s += L"/" + path;
    if (!query.empty()) s += L"?" + query;
    return s;
}

bool IsValidHostName(const std::wstring& host) {
    if (host.empty()) return false;
    static const std::wstring allowed = L"abcdefghijklmnopqrstuvwxyz0123456789._-";
    for (wchar_t c : host)
        if (allowed.find(wchar_t(std::towlower(wint_t(c)))) == std::wstring::npos) return false;
    // A dot may stand at either end. The empty host was refused above, so front and back exist.
    const auto edge = [](wchar_t c) { return c == L'_' || c == L'-'; };
    return !edge(host.front()) && !edge(host.back());
}
