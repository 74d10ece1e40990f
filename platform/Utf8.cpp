/*
 * Converts between UTF-8 bytes and wide text. The three decoders share Next, which judges one
 * sequence at a time, and differ only in what they do with a malformed one: DecodeStrict gives up,
 * Decode puts one replacement character for it, and DecodeName keeps its bytes as escapes. Both
 * encoders write through Append, with EncodeName turning the escapes back into bytes first.
 */
#include "platform/Utf8.h"

namespace utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsScalar(char32_t c) {
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// The code point starting at in[i] and its length; length 0 for a malformed sequence
// (which then covers `bad` bytes).
char32_t Next(std::string_view in, std::size_t i, std::size_t& length, std::size_t& bad) {
    // The smallest code point that needs each number of extra bytes; anything below it is an
    // overlong form. C0 AF decodes to 0x2F, under the 0x80 of a two-byte sequence, and is refused.
    static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    const unsigned char b = in[i];
    const int extra = b < 0x80             ? 0
                      : (b & 0xE0) == 0xC0 ? 1
                      : (b & 0xF0) == 0xE0 ? 2
                      : (b & 0xF8) == 0xF0 ? 3
                                           : -1;
    length = 0;
    bad = 1;
    // A continuation byte with no lead before it, or a byte from F8 up, is malformed by itself.
    if (extra < 0) return 0;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= in.size() || (static_cast<unsigned char>(in[i + k]) & 0xC0) != 0x80) {
            // Stops short of the byte that broke the sequence, which may start the next one: in E2
            // 82 41, bad is 2 and the 41 is still read as "A".
            bad = std::size_t(k);
            return 0;
        }
        c = (c << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
    }
    bad = std::size_t(extra) + 1;
    if (c < minimum[extra] || !IsScalar(c)) return 0;
    length = std::size_t(extra) + 1;
    return c;
}

}  // namespace

void Append(std::string& out, char32_t c) {
    if (!IsScalar(c)) c = kReplacement;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC splits into 2, 02 and 2C and comes out as E2 82 AC.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string Encode(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) Append(out, char32_t(c));
    return out;
}

bool DecodeStrict(std::string_view in, std::wstring& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size();) {
        std::size_t length, bad;
        char32_t c = Next(in, i, length, bad);
        // out then still holds what was decoded before the malformed sequence.
        if (!length) return false;
        out += wchar_t(c);
        i += length;
    }
    return true;
}

std::wstring DecodeName(std::string_view in) {
    std::wstring out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        std::size_t length, bad;
        const char32_t c = Next(in, i, length, bad);
        if (length) {
            out += wchar_t(c);
            i += length;
        } else {
            // Only the first byte: the bytes after it may begin a valid sequence.
            out += wchar_t(0xDC00 + static_cast<unsigned char>(in[i]));
            // An encoded surrogate such as ED A0 80 is thus escaped as three separate code points.
            // The byte is 0x80 or more here, since ASCII decodes by itself, so the escape lies in
            // the range IsEscapedByte accepts: E9 becomes U+DCE9.
            ++i;
        }
    }
    return out;
}

std::string EncodeName(std::wstring_view name) {
    std::string out;
    out.reserve(name.size());
    for (wchar_t c : name) {
        // Tested before Append, which would turn these surrogates into U+FFFD and lose the byte.
        if (IsEscapedByte(c))
            out += char(c - 0xDC00);
        else
            Append(out, char32_t(c));
    }
    return out;
}

std::wstring Decode(std::string_view in) {
    std::wstring out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        std::size_t length, bad;
        char32_t c = Next(in, i, length, bad);
        out += wchar_t(length ? c : kReplacement);
        // One of the two is above zero for every result of Next, so the loop moves on; ED A0 80 is
        // passed over whole, as one U+FFFD.
        i += length ? length : bad;
    }
    return out;
}

}  // namespace utf8
