#pragma once
// A hyperlink's address as its editor shows it: a link kind with its method ("http:") and
// a location, and back.

#include <array>
#include <string>

// Link kinds in the editor's list; the last one takes the method the user types.
enum HyperlinkKind : int { kWebPage = 0, kSecureWebPage = 1, kFtp = 2, kFile = 3, kOtherLink = 4 };

struct HyperlinkKindName {
    const wchar_t* name;
    const wchar_t* method;  // empty for kOtherLink
};
extern const std::array<HyperlinkKindName, 5> kHyperlinkKinds;

struct HyperlinkParts {
    int kind = kWebPage;
    std::wstring method = L"http:";
    std::wstring location;

    friend bool operator==(const HyperlinkParts&, const HyperlinkParts&) = default;
};

// An empty address is a web page with an empty location; an address without ":" is
// "Other" with the whole address as location. Otherwise the method runs to the first ":"
// (in lower case) and picks its kind; web, secure web and FTP locations lose a leading "//".
HyperlinkParts SplitHyperlinkUrl(const std::wstring& url);
// Method, then "//" for web, secure web and FTP unless the location starts with it, then
// the location.
std::wstring JoinHyperlinkUrl(const HyperlinkParts& parts);
