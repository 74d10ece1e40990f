/*
 * Splits a URL at its first colon into kind, method and location, and joins them again.
 */
#include "dialogs/links/HyperlinkUrl.h"

#include <cwctype>

// Indexed by kind, with Other last because the search in SplitHyperlinkUrl stops before it.
const std::array<HyperlinkKindName, 5> kHyperlinkKinds = {{
    {L"Web Page", L"http:"},
    {L"Secure Web Page", L"https:"},
    {L"FTP", L"ftp:"},
    {L"File", L"file:"},
    {L"Other", L""},
}};

namespace {

bool TakesSlashes(int kind) {
    return kind == kWebPage || kind == kSecureWebPage || kind == kFtp;
}

}  // namespace

HyperlinkParts SplitHyperlinkUrl(const std::wstring& url) {
    if (url.empty()) return {};
    const std::size_t colon = url.find(L':');
    if (colon == std::wstring::npos) return {kOtherLink, L"", url};
    HyperlinkParts parts{kOtherLink, url.substr(0, colon + 1), {}};
    // Lower case lets "HTTP:" match the table; the joined URL keeps the lower case.
    for (wchar_t& c : parts.method) c = wchar_t(std::towlower(wint_t(c)));
    for (int kind = kWebPage; kind < kOtherLink; ++kind)
        if (parts.method == kHyperlinkKinds[std::size_t(kind)].method) {
            parts.kind = kind;
            break;
        }
    std::size_t start = colon + 1;
    if (TakesSlashes(parts.kind) && url.compare(start, 2, L"//") == 0) start += 2;
    parts.location = url.substr(start);
    return parts;
}

std::wstring JoinHyperlinkUrl(const HyperlinkParts& parts) {
    std::wstring url = parts.method;
    if (TakesSlashes(parts.kind) && parts.location.compare(0, 2, L"//") != 0) url += L"//";
    return url + parts.location;
}
