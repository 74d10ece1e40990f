#pragma once
// UTF-8 for the stand-ins below the support library (and the support library's own
// conversions). Wide text is one code point per wchar_t.

#include <string>
#include <string_view>

namespace utf8 {

// Appends one code point; surrogates and values past U+10FFFF become U+FFFD.
void Append(std::string& out, char32_t c);
std::string Encode(std::wstring_view text);
// Strict: false (out unspecified) on any malformed, overlong or surrogate sequence.
bool DecodeStrict(std::string_view in, std::wstring& out);
// Lenient: every malformed sequence becomes one U+FFFD.
std::wstring Decode(std::string_view in);

}  // namespace utf8
