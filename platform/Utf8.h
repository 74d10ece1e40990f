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

// File names are bytes and need not be UTF-8. DecodeName keeps each byte that is not part
// of a valid sequence as the code point U+DC80 + (byte - 0x80), a lone low surrogate that
// no text holds, and EncodeName writes those back as the bytes; any other surrogate or
// value past U+10FFFF becomes U+FFFD. So every byte string survives DecodeName then
// EncodeName unchanged.
std::wstring DecodeName(std::string_view in);
std::string EncodeName(std::wstring_view name);
// True for the code points that stand for a byte of a name that is not UTF-8.
inline bool IsEscapedByte(wchar_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

}  // namespace utf8
