/*
 * Converts between Windows-1252 or UTF-8 bytes, wide strings with one code point per element, and
 * UTF-16 units. The narrow conversions first pass their input through UpToNul, while the two
 * UTF-16 functions walk the whole view and treat escaped file-name bytes alike, so that text
 * survives a round trip. The functions share only constants, and a character that does not fit is
 * replaced rather than reported as an error.
 */
#include "support/StringConvert.h"

#include <array>

#include "platform/Utf8.h"

namespace {

// Windows-1252 bytes 0x80..0x9F; the five holes map to the C1 controls, as Windows does.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr wchar_t kReplacement = 0xFFFD;

template <class Char>
std::basic_string_view<Char> UpToNul(std::basic_string_view<Char> s) {
    auto nul = s.find(Char(0));
    return nul == s.npos ? s : s.substr(0, nul);
}

// Outside 0x80..0x9F a byte equals its code point, so only that block needs the reverse search.
// The euro sign 0x20AC is at index 0 and gives 0x80; -1 tells ToNarrow that no byte exists.
int AnsiFromCodePoint(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == c) return int(0x80 + i);
    return -1;
}

bool IsValidScalar(char32_t c) {
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

std::wstring ToWide(std::string_view ansi) {
    ansi = UpToNul(ansi);
    std::wstring out;
    out.reserve(ansi.size());
    // The unsigned type matters: as a signed char, byte 0x80 would be negative and miss the table.
    for (unsigned char b : ansi)
        out.push_back(b >= 0x80 && b < 0xA0 ? wchar_t(kCp1252High[b - 0x80]) : wchar_t(b));
    return out;
}

std::wstring ToWide(const char* ansi) {
    return ansi ? ToWide(std::string_view(ansi)) : std::wstring();
}

std::string ToNarrow(std::wstring_view wide) {
    wide = UpToNul(wide);
    std::string out;
    out.reserve(wide.size());
    for (wchar_t c : wide) {
        int b = AnsiFromCodePoint(char32_t(c));
        out.push_back(b < 0 ? '?' : char(b));
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view utf8) {
    return utf8::Decode(UpToNul(utf8));
}

std::string WideToUtf8(std::wstring_view wide) {
    return utf8::Encode(UpToNul(wide));
}

std::u16string WideToUtf16(std::wstring_view wide) {
    std::u16string out;
    out.reserve(wide.size());
    for (wchar_t wc : wide) {
        char32_t c = char32_t(wc);
        if (!IsValidScalar(c) && !utf8::IsEscapedByte(wc)) c = kReplacement;
        if (c < 0x10000) {
            out.push_back(char16_t(c));
        } else {
            c -= 0x10000;
            // For U+1F600, c is 0xF600 here: the upper bits 0x3D give 0xD83D and the lower ten
            // bits 0x200 give 0xDE00.
            out.push_back(char16_t(0xD800 | (c >> 10)));
            out.push_back(char16_t(0xDC00 | (c & 0x3FF)));
        }
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string_view utf16) {
    std::wstring out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char16_t u = utf16[i];
        // The bounds test comes before each look at the next unit, so a high surrogate at the very
        // end falls through to the lone-surrogate branch.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            out.push_back(wchar_t(0x10000 + ((char32_t(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00)));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF && !utf8::IsEscapedByte(wchar_t(u))) {
            out.push_back(kReplacement);
        } else {
            out.push_back(wchar_t(u));
        }
    }
    return out;
}
