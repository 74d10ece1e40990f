#include "platform/swfplayer/avm1/Convert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/swfplayer/avm1/String.h"

namespace swfplayer::avm1 {

namespace {

bool Space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

double NotANumber(int version) {
    return version <= 4 ? 0 : NAN;
}

}  // namespace

double StringToNumber(const String& s, int version) {
    std::uint32_t begin = 0, end = s.Length();
    while (begin < end && Space(s.At(begin))) ++begin;
    if (begin == end) return NotANumber(version);
    // Only ASCII can be part of a number: copy the trimmed text as bytes.
    std::string text;
    text.reserve(end - begin);
    for (std::uint32_t i = begin; i < end; ++i) {
        const char16_t c = s.At(i);
        if (c >= 0x80) return NotANumber(version);
        text.push_back(static_cast<char>(c));
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        char* stop = nullptr;
        const long long h = std::strtoll(text.c_str() + 2, &stop, 16);
        if (*stop || text[2] == '-' || text[2] == '+' || std::isspace(static_cast<unsigned char>(text[2])))
            return NotANumber(version);
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(h)));
    }
    const char first = text[0];
    if (!(first >= '0' && first <= '9') && first != '-' && first != '+' && first != '.')
        return NotANumber(version);
    // White space before a number is skipped, white space after it is not a number.
    // strtod would take "inf", "nan" and hex after a sign: only digits, a point and an
    // exponent are a number here.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return NotANumber(version);
    char* stop = nullptr;
    const double d = std::strtod(text.c_str(), &stop);
    if (*stop || stop == text.c_str()) return NotANumber(version);
    return d;
}

std::string FormatNumber(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    if (n == 0) return "0";
    char buffer[48];
    if (n == std::floor(n) && std::abs(n) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", n);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.15g", n);
    std::string s = buffer;
    const auto e = s.find('e');
    if (e != std::string::npos) {
        // "1e-07" as Flash writes it: "1e-7".
        const std::size_t digits = e + 2;
        while (digits + 1 < s.size() && s[digits] == '0') s.erase(digits, 1);
    }
    return s;
}

String* NumberToString(Strings& strings, double n) {
    if (n >= 0 && n < 1024 && n == std::floor(n)) return strings.Index(static_cast<std::uint32_t>(n));
    return strings.MakeLatin1(FormatNumber(n));
}

}  // namespace swfplayer::avm1
