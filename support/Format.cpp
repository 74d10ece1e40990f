/*
 * Expands printf-style formats in one template, FormatV, for narrow and wide output alike. It
 * copies plain characters, parses each conversion into a Spec and takes the argument from the
 * va_list with the type the Spec and the conversion letter call for. Numbers go through
 * std::snprintf with a spec rebuilt by NumberSpec; strings and characters are converted to the
 * output's width and laid out by Pad. Arguments must match the format in type and order, since a
 * wrong read can also misplace those after it.
 */
#include "support/Format.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string_view>

#include "support/StringConvert.h"

namespace {

enum class Length { None, Char, Short, Long32, Int64, LongDouble, SizeT, IntMax, PtrDiff };

// One parsed conversion. A width or precision of -1 means none was given, which differs from 0:
// "%.0f" drops the decimals while "%f" prints six.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    bool narrowHint = false;  // 'h' before s/c
    bool wideHint = false;    // 'l' or 'w' before s/c
};

// Rebuilds the conversion for snprintf with the length modifier the caller of this function picks,
// so that it names the type really read from the va_list. Flag '-', width 8, precision 2 and 'f'
// give "%-8.2f". A negative precision, which '*' can deliver, is left out, as C treats it as not
// given.
std::string NumberSpec(const Spec& s, char conversion, const char* lengthModifier) {
    std::string out = "%" + s.flags;
    if (s.width >= 0) out += std::to_string(s.width);
    if (s.precision >= 0) out += "." + std::to_string(s.precision);
    out += lengthModifier;
    out += conversion;
    return out;
}

// The first call only measures. The buffer has one character more for the terminator, which the
// resize then drops. An error or a result of no characters, such as 0 under "%.0d", gives an empty
// string.
template <class... Args>
std::string Snprintf(const std::string& spec, Args... args) {
    int n = std::snprintf(nullptr, 0, spec.c_str(), args...);
    if (n <= 0) return {};
    std::string out(std::size_t(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), spec.c_str(), args...);
    out.resize(std::size_t(n));
    return out;
}

// Precision cuts the text before width pads it: "%-5.2s" with "abc" gives "ab" and three spaces.
// Both count characters of the output string, as the text is already converted. The fill is spaces
// even with the '0' flag.
template <class Char>
void Pad(std::basic_string<Char>& out, std::basic_string_view<Char> text, const Spec& s) {
    if (s.precision >= 0 && std::size_t(s.precision) < text.size())
        text = text.substr(0, std::size_t(s.precision));
    std::size_t width = s.width > 0 ? std::size_t(s.width) : 0;
    bool left = s.flags.find('-') != std::string::npos;
    std::size_t fill = width > text.size() ? width - text.size() : 0;
    if (!left) out.append(fill, Char(' '));
    out.append(text);
    if (left) out.append(fill, Char(' '));
}

template <class Char>
void AppendAscii(std::basic_string<Char>& out, const std::string& ascii) {
    for (unsigned char c : ascii) out.push_back(Char(c));
}

// Text arguments: wide or narrow, converted to the output's width.
template <class Char>
std::basic_string<Char> FromWide(std::wstring_view w);
template <>
std::wstring FromWide<wchar_t>(std::wstring_view w) {
    return std::wstring(w);
}
template <>
std::string FromWide<char>(std::wstring_view w) {
    return ToNarrow(w);
}
template <class Char>
std::basic_string<Char> FromNarrow(std::string_view n);
template <>
std::wstring FromNarrow<wchar_t>(std::string_view n) {
    return ToWide(n);
}
template <>
std::string FromNarrow<char>(std::string_view n) {
    return std::string(n);
}

// Uses args up: after the call its owner may only pass it to va_end.
template <class Char>
std::basic_string<Char> FormatV(const Char* format, va_list args) {
    constexpr bool kWideFormat = sizeof(Char) > 1;
    std::basic_string<Char> out;
    if (!format) return out;
    for (const Char* p = format; *p;) {
        if (*p != Char('%')) {
            out.push_back(*p++);
            continue;
        }
        const Char* start = p++;
        if (*p == Char('%')) {
            out.push_back(Char('%'));
            ++p;
            continue;
        }
        Spec s;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') s.flags.push_back(char(*p++));
        // A width from '*' may be negative, which means left-aligned: -8 becomes the '-' flag and
        // width 8. Typed digits start from the -1 of no width, so the first one replaces it and
        // "12" goes 1, then 12.
        if (*p == '*') {
            s.width = va_arg(args, int);
            if (s.width < 0) {
                s.flags.push_back('-');
                s.width = -s.width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') s.width = (s.width < 0 ? 0 : s.width * 10) + int(*p++ - '0');
        }
        // A point without digits means precision 0, as in C.
        if (*p == '.') {
            ++p;
            s.precision = 0;
            if (*p == '*') {
                s.precision = va_arg(args, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') s.precision = s.precision * 10 + int(*p++ - '0');
            }
        }
        // Length modifiers, Windows and C99 forms.
        if (*p == 'h') {
            ++p;
            s.narrowHint = true;
            s.length = Length::Short;
            if (*p == 'h') ++p, s.length = Length::Char;
        } else if (*p == 'l') {
            ++p;
            s.wideHint = true;
            s.length = Length::Long32;
            // A second 'l' makes a 64-bit integer and no longer marks wide text.
            if (*p == 'l') ++p, s.length = Length::Int64, s.wideHint = false;
        } else if (*p == 'w') {
            ++p;
            s.wideHint = true;
        } else if (*p == 'L') {
            ++p;
            s.length = Length::LongDouble;
        } else if (*p == 'I') {
            if (p[1] == '6' && p[2] == '4') {
                p += 3;
                s.length = Length::Int64;
            } else if (p[1] == '3' && p[2] == '2') {
                p += 3;
                s.length = Length::Long32;
            } else {
                ++p;
                s.length = Length::SizeT;
            }
        } else if (*p == 'z') {
            ++p;
            s.length = Length::SizeT;
        } else if (*p == 'j') {
            ++p;
            s.length = Length::IntMax;
        } else if (*p == 't') {
            ++p;
            s.length = Length::PtrDiff;
        }
        Char conv = *p;
        // The format ended inside a conversion: what was read of it is copied as it stands, so
        // "50%" stays "50%".
        if (!conv) {
            out.append(start, p);
            break;
        }
        ++p;
        switch (conv) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                bool isSigned = conv == 'd' || conv == 'i';
                std::string text;
                switch (s.length) {
                    case Length::Int64:
                    case Length::IntMax:
                        text = isSigned ? Snprintf(NumberSpec(s, char(conv), "ll"), va_arg(args, long long))
                                        : Snprintf(NumberSpec(s, char(conv), "ll"),
                                                   va_arg(args, unsigned long long));
                        break;
                    case Length::SizeT:
                    case Length::PtrDiff:
                        text = isSigned
                                   ? Snprintf(NumberSpec(s, char(conv), "t"), va_arg(args, std::ptrdiff_t))
                                   : Snprintf(NumberSpec(s, char(conv), "z"), va_arg(args, std::size_t));
                        break;
                    // Variadic char and short arguments arrive promoted to int; the h or hh in the
                    // rebuilt spec narrows the value again, so 65537 under "%hd" prints 1.
                    case Length::Short:
                        text = Snprintf(NumberSpec(s, char(conv), "h"), va_arg(args, int));
                        break;
                    case Length::Char:
                        text = Snprintf(NumberSpec(s, char(conv), "hh"), va_arg(args, int));
                        break;
                    default:  // none and 'l': 32 bits, as on Windows
                        // The 'l' is dropped because long has 64 bits on common 64-bit Unix
                        // systems, where "%ld" would make snprintf expect more than the int taken
                        // here. 64-bit values need ll or I64.
                        text = isSigned ? Snprintf(NumberSpec(s, char(conv), ""), va_arg(args, int))
                                        : Snprintf(NumberSpec(s, char(conv), ""), va_arg(args, unsigned int));
                        break;
                }
                AppendAscii(out, text);
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (s.length == Length::LongDouble)
                    AppendAscii(out, Snprintf(NumberSpec(s, char(conv), "L"), va_arg(args, long double)));
                else
                    AppendAscii(out, Snprintf(NumberSpec(s, char(conv), ""), va_arg(args, double)));
                break;
            case 'p':
                AppendAscii(out, Snprintf(NumberSpec(s, 'p', ""), va_arg(args, void*)));
                break;
            case 's':
            case 'S': {
                // Which width the argument has depends on the format's own width.
                bool wideArg = s.wideHint || (!s.narrowHint && ((conv == 's') == kWideFormat));
                // The length is measured up to the terminator before Pad applies the precision, so
                // even "%.3s" needs terminated text. A null pointer prints as (null).
                if (wideArg) {
                    const wchar_t* w = va_arg(args, const wchar_t*);
                    auto text = FromWide<Char>(w ? std::wstring_view(w) : std::wstring_view(L"(null)"));
                    Pad<Char>(out, text, s);
                } else {
                    const char* n = va_arg(args, const char*);
                    auto text = FromNarrow<Char>(n ? std::string_view(n) : std::string_view("(null)"));
                    Pad<Char>(out, text, s);
                }
                break;
            }
            case 'c':
            case 'C': {
                bool wideArg = s.wideHint || (!s.narrowHint && ((conv == 'c') == kWideFormat));
                int value = va_arg(args, int);
                wchar_t w = wideArg ? wchar_t(value) : ToWide(std::string(1, char(value)))[0];
                // A zero character bypasses the text conversion below and is put out as one real
                // null, so the result may hold nulls inside.
                if (!wideArg && value == 0) w = 0;
                std::basic_string<Char> text =
                    w ? FromWide<Char>(std::wstring_view(&w, 1)) : std::basic_string<Char>(1, Char(0));
                // A precision does not apply to a single character; "%.0c" would otherwise make
                // Pad cut it to nothing.
                Spec noPrecision = s;
                noPrecision.precision = -1;
                Pad<Char>(out, text, noPrecision);
                break;
            }
            case 'n':
                // Writing through an argument pointer is never done; the argument is skipped.
                (void)va_arg(args, void*);
                break;
            // An unknown letter is copied with its whole conversion and takes no argument beyond
            // those '*' has already taken.
            default:
                out.append(start, p);
                break;
        }
    }
    return out;
}

}  // namespace

std::string FormatNarrowStringV(const char* format, va_list args) {
    return FormatV<char>(format, args);
}

std::wstring FormatStringV(const wchar_t* format, va_list args) {
    return FormatV<wchar_t>(format, args);
}

std::string FormatNarrowString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatV<char>(format, args);
    va_end(args);
    return out;
}

std::wstring FormatString(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring out = FormatV<wchar_t>(format, args);
    va_end(args);
    return out;
}

// The result is complete before target is assigned, so an argument may point into target itself,
// as in FormatStringTo(s, L"%s!", s.c_str()).
void FormatStringTo(std::wstring& target, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    target = FormatV<wchar_t>(format, args);
    va_end(args);
}
