#pragma once
// Splitting a site address such as "ftp://user@host:2121/pages?x=1" into its parts, and
// checking a host name.

#include <string>

#include "support/PathName.h"  // GetFirstPathComponent, shared with paths

class URL {
  public:
    URL() = default;
    explicit URL(const std::wstring& text) { Parse(text); }

    // Backslashes count as slashes. The user part is everything before the last '@' of the
    // authority (so a user name may itself hold '@'); the path loses its trailing slashes.
    void Parse(const std::wstring& text);
    // scheme://user@host:port/path?query, each part only when present. A password written
    // as user:password is left out: addresses are shown and logged, passwords never are.
    std::wstring ToString() const;

    std::wstring scheme;
    std::wstring host;
    std::wstring user;
    std::wstring port;
    std::wstring path;
    std::wstring query;
};

// Letters, digits, '.', '_' and '-', not beginning or ending with '_' or '-'.
bool IsValidHostName(const std::wstring& host);
