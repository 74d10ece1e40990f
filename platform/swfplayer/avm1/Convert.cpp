#include "platform/swfplayer/avm1/Convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// Version 4 reads the number a string starts with, as C's atof would, and 0 when it starts
// with none: "12abc" is 12, "1e" is 1, "0x10" is 0; a second decimal point is skipped
// ("1.2.3" is 1.23).
double LeadingNumber(std::string_view text) {
    std::string number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number.push_back(text[i++]);
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            number.push_back(c);
            digits = true;
        } else if (c == '.') {
            if (!point) number.push_back(c);
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent.push_back(text[j++]);
        const std::size_t first = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') exponent.push_back(text[j++]);
        if (j > first) number += exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

// The digits after "0x" (a sign may come first): a 32-bit integer, wrapping.
double HexNumber(std::string_view digits) {
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return NAN;
    std::uint32_t value = 0;
    for (char c : digits) {
        int d = 0;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return NAN;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    if (negative) value = 0u - value;
    return static_cast<double>(static_cast<std::int32_t>(value));
}

// What writing a number out costs besides its digits, in digits.
constexpr std::uint32_t kWritingDigits = 80;

// a in scientific notation with precision digits after the point ("%.*e", exactly rounded,
// ties to even), into a terminated buffer; the digits written (and the writing) are counted
// in work. The C library's printf takes far longer the farther the exponent is from 0.
template <std::size_t N>
void Scientific(char (&buffer)[N], double a, int precision, std::uint32_t& work) {
    const auto written = std::to_chars(buffer, buffer + N - 1, a, std::chars_format::scientific, precision);
    *written.ptr = '\0';
    work += kWritingDigits + static_cast<std::uint32_t>(precision) + 1;
}

// A positive number's 15 significant digits and its decimal exponent, a tie rounded away
// from zero (exact rounding makes one even); work counts the digits written to find them.
std::string SignificantDigits(double a, int& exponent, std::uint32_t& work) {
    char buffer[48];
    // 16 digits, rounded once: unless the 16th is a 5, rounding them to 15 rounds the number.
    Scientific(buffer, a, 15, work);
    std::string digits;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    exponent = std::atoi(p + 1);
    const char last = digits.back();
    digits.pop_back();
    if (last == '5') {
        // A 5 made by rounding (or with more digits after it) is decided by the exact digits;
        // a number's exact digits end within 767 places.
        char exact[800];
        Scientific(exact, a, 780, work);
        const char* q = exact + 17;
        while (*q == '0') ++q;
        const bool tie = exact[16] == '5' && (*q == 'e' || *q == 0);
        if (!tie) {
            Scientific(buffer, a, 14, work);
            digits.clear();
            for (p = buffer; *p && *p != 'e'; ++p)
                if (*p != '.') digits.push_back(*p);
            exponent = std::atoi(p + 1);
            return digits;
        }
    }
    if (last >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i > 0) {
            ++digits[i - 1];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    return digits;
}

}  // namespace

double StringToNumber(const String& s, int version, std::size_t* read) {
    std::uint32_t begin = 0;
    const std::uint32_t end = s.Length();
    // White space before a number is skipped, white space after it is not a number.
    while (begin < end && Space(s.At(begin))) ++begin;
    if (read) *read = begin;
    if (begin == end) return NotANumber(version);
    // The text as bytes up to the first character that can be no part of a number (of
    // hex digits after "0x"; digits, points and exponents otherwise): past it a number
    // ends (version 4) or there is none.
    const bool hex =
        end - begin > 1 && s.At(begin) == u'0' && (s.At(begin + 1) == u'x' || s.At(begin + 1) == u'X');
    const auto part = [hex](char16_t c) {
        if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-') return true;
        if (hex) return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'x' || c == u'X';
        return c == u'.' || c == u'e' || c == u'E';
    };
    std::uint32_t i = begin;
    while (i < end && part(s.At(i))) ++i;
    if (read) *read = i;
    std::string text;
    text.reserve(i - begin);
    for (std::uint32_t k = begin; k < i; ++k) text.push_back(static_cast<char>(s.At(k)));
    if (version <= 4) return LeadingNumber(text);
    if (i < end) return NAN;
    // "0x" hex (a 32-bit integer) and octal-looking integers ("010" is 8) from version 6,
    // when no white space comes before them (" 010" is 10, " 0x10" is not a number).
    const bool spaced = begin > 0;
    if (version >= 6 && spaced && text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return NAN;
    if (version >= 6 && !spaced && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return HexNumber(std::string_view(text).substr(2));
    if (version >= 6 && !spaced) {
        const std::size_t digits = text[0] == '-' || text[0] == '+' ? 1 : 0;
        if (text.size() > digits + 1 && text[digits] == '0' &&
            text.find_first_not_of("01234567", digits) == std::string::npos) {
            const double octal = static_cast<double>(std::strtoull(text.c_str() + digits, nullptr, 8));
            return text[0] == '-' ? -octal : octal;
        }
    }
    const char first = text[0];
    if (!(first >= '0' && first <= '9') && first != '-' && first != '+' && first != '.')
        return NotANumber(version);
    // strtod would take "inf", "nan" and hex after a sign: only digits, a point and an
    // exponent are a number here.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return NotANumber(version);
    // An exponent without digits is left out ("1e" is 1).
    const std::size_t e = text.find_first_of("eE");
    if (e != std::string::npos && text.find_first_of("0123456789", e) == std::string::npos) text.erase(e);
    // A point without digits is 0 ("." and "-.e5").
    const std::size_t sign = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (std::min(e, text.size()) == sign + 1 && text[sign] == '.') return 0;
    char* stop = nullptr;
    const double d = std::strtod(text.c_str(), &stop);
    if (*stop || stop == text.c_str()) return NotANumber(version);
    return d;
}

namespace {

std::string FormatNumber(double n, std::uint32_t& work) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    if (n == 0) return "0";
    // Whole numbers below 1e15 are their digits (clip names made in loops, mostly).
    if (std::abs(n) < 1e15 && n == std::trunc(n)) return std::to_string(static_cast<long long>(n));
    int exponent = 0;
    std::string digits = SignificantDigits(std::abs(n), exponent, work);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = n < 0 ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        // "1.5e+21", "1e-7".
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
    } else if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    } else {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return out;
}

}  // namespace

std::string FormatNumber(double n) {
    std::uint32_t work = 0;
    return FormatNumber(n, work);
}

String* NumberToString(Strings& strings, double n) {
    if (n >= 0 && n < 1024 && n == std::floor(n)) return strings.Index(static_cast<std::uint32_t>(n));
    std::uint32_t work = 0;
    String* s = strings.MakeLatin1(FormatNumber(n, work));
    strings.CountUnits(work);
    return s;
}

}  // namespace swfplayer::avm1
