#include "platform/swfplayer/avm1/globals/Escape.h"

#include <string>

#include "platform/swfplayer/avm1/String.h"

namespace swfplayer::avm1 {

namespace {

// Unlike utf8::Append, a lone surrogate keeps its own three bytes rather than becoming U+FFFD.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The bytes of the unit at i (and the unit after it, for a surrogate pair) by version;
// returns the units taken.
std::uint32_t AppendBytes(std::string& out, const String& text, std::uint32_t i, int version) {
    const char16_t c = text.At(i);
    if (version < 6) {
        if (const int byte = CodePageByte(c); byte >= 0) {
            out.push_back(static_cast<char>(byte));
            return 1;
        }
        // No byte in the code page: its UTF-8, rather than losing it.
    }
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.Length()) {
        const char16_t low = text.At(i + 1);
        if (low >= 0xDC00 && low < 0xE000) {
            AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (low - 0xDC00));
            return 2;
        }
    }
    AppendUtf8(out, c);
    return 1;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

bool Alphanumeric(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

String* Escape(Strings& strings, const String& text, int version) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out, bytes;
    out.reserve(text.Length());
    for (std::uint32_t i = 0; i < text.Length();) {
        const char16_t c = text.At(i);
        if (Alphanumeric(c)) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        bytes.clear();
        i += AppendBytes(bytes, text, i, version);
        for (const char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
        if (out.size() > kMaxStringLength) break;
    }
    if (out.size() > kMaxStringLength) out.resize(kMaxStringLength);
    return strings.MakeLatin1(out);
}

String* Unescape(Strings& strings, const String& text, int version) {
    std::string bytes;
    bytes.reserve(text.Length());
    for (std::uint32_t i = 0; i < text.Length();) {
        const char16_t c = text.At(i);
        if (c == u'+') {
            bytes.push_back(' ');
            ++i;
        } else if (c != u'%') {
            i += AppendBytes(bytes, text, i, version);
        } else {
            // "%XX" is a byte; a character that is not a hex digit ends the escape and is
            // dropped with it, unless it is a '%' that starts the next one.
            ++i;
            int value = 0, digits = 0;
            while (digits < 2 && i < text.Length()) {
                const int d = HexDigit(text.At(i));
                if (d < 0) {
                    if (text.At(i) != u'%') ++i;
                    break;
                }
                value = value * 16 + d;
                ++digits;
                ++i;
            }
            if (digits == 2) bytes.push_back(static_cast<char>(value));
        }
    }
    return version >= 6 ? strings.MakeUtf8(bytes) : strings.MakeCodePage(bytes);
}

}  // namespace swfplayer::avm1
