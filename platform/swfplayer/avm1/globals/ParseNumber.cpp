#include "platform/swfplayer/avm1/globals/ParseNumber.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/swfplayer/avm1/String.h"

namespace swfplayer::avm1 {

namespace {

bool Space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool HexPrefix(const String& text, std::uint32_t i) {
    return i + 1 < text.Length() && text.At(i) == u'0' && (text.At(i + 1) == u'x' || text.At(i + 1) == u'X');
}

int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    return 99;
}

// Whether the text from i to its end is all octal digits (a leading 0 then makes the
// number octal: "010" is 8, "0100z" and "010 " are decimal).
bool IsOctal(const String& text, std::uint32_t i) {
    if (i >= text.Length()) return false;
    for (; i < text.Length(); ++i)
        if (text.At(i) < u'0' || text.At(i) > u'7') return false;
    return true;
}

}  // namespace

double ParseInt(const String& text, int radix) {
    const std::uint32_t n = text.Length();
    std::uint32_t i = 0;
    if (HexPrefix(text, 0)) {
        i = 2;
        if (radix == 0) radix = 16;
    } else if (n > 0 && (text.At(0) == u'-' || text.At(0) == u'+') && HexPrefix(text, 1)) {
        return NAN;
    }
    const bool automatic = radix == 0;
    if (radix == 0) radix = 10;
    const std::uint32_t start = i;
    while (i < n && Space(text.At(i))) ++i;
    const bool spaced = i > start;  // octal only without white space before it
    bool negative = false;
    if (i < n && (text.At(i) == u'-' || text.At(i) == u'+')) negative = text.At(i++) == u'-';
    if (automatic && !spaced && i + 1 < n && text.At(i) == u'0' && IsOctal(text, i + 1)) radix = 8;
    double value = 0;
    bool any = false;
    for (; i < n; ++i) {
        const int d = DigitValue(text.At(i));
        if (d >= radix) break;
        value = value * radix + d;
        any = true;
    }
    if (!any) return NAN;
    return negative ? -value : value;
}

double ParseFloat(const String& text) {
    const std::uint32_t n = text.Length();
    std::uint32_t i = 0;
    while (i < n && Space(text.At(i))) ++i;
    std::string number;
    if (i < n && (text.At(i) == u'-' || text.At(i) == u'+'))
        number.push_back(static_cast<char>(text.At(i++)));
    bool any = false, point = false;
    for (; i < n; ++i) {
        const char16_t c = text.At(i);
        if (c >= u'0' && c <= u'9') {
            number.push_back(static_cast<char>(c));
        } else if (c == u'.') {
            if (!point) number.push_back('.');
            point = true;
        } else {
            break;
        }
        any = true;
    }
    if (!any) return NAN;
    if (i + 1 < n && (text.At(i) == u'e' || text.At(i) == u'E')) {
        std::uint32_t j = i + 1;
        std::string exponent = "e";
        if (text.At(j) == u'-' || text.At(j) == u'+') exponent.push_back(static_cast<char>(text.At(j++)));
        bool digits = false;
        std::size_t significant = 0;
        for (; j < n && text.At(j) >= u'0' && text.At(j) <= u'9'; ++j) {
            // Leading zeros skipped; past a dozen digits the number is 0 or infinite anyway.
            if ((significant > 0 || text.At(j) != u'0') && significant < 12) {
                exponent.push_back(static_cast<char>(text.At(j)));
                ++significant;
            }
            digits = true;
        }
        if (digits) number += exponent;
    }
    // "." and "-." are zero; strtod wants a digit.
    if (number.find_first_of("0123456789") == std::string::npos) return number[0] == '-' ? -0.0 : 0.0;
    return std::strtod(number.c_str(), nullptr);
}

}  // namespace swfplayer::avm1
