/*
 * Converts lengths between typed text, an integer display value that counts the smallest decimal
 * step of a unit, and an integer in a base unit. Text goes through ParseTypedLength and
 * TypedToDisplay to a display value, which BaseFromDisplay turns into the base and DisplayFromBase
 * brings back. Conversions that leave the range of int are clamped, while a typed number that does
 * so is refused.
 */
#include "controls/fields/LengthUnits.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

int SaturatedInt(double value) {
    // The comparison is negated so that NaN lands here too, and it becomes 0. Clamping comes first
    // because casting a double outside the range of int is undefined.
    if (!(value > double(INT_MIN))) return value != value ? 0 : INT_MIN;
    if (!(value < double(INT_MAX))) return INT_MAX;
    return int(value);
}

double Scale(const LengthUnit& unit) {
    return std::pow(10.0, unit.decimals);
}

}  // namespace

std::wstring FormatLengthValue(int displayValue, const LengthUnit& unit) {
    if (unit.decimals <= 0) return std::to_wstring(displayValue);
    char buffer[64];
    // The precision counts significant digits, and the general format drops trailing zeros: with 2
    // decimals, 1234 gives 12.34 and 1250 gives 12.5. to_chars ignores the locale, so the
    // separator is a point.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, displayValue / Scale(unit),
                                      std::chars_format::general, unit.decimals + 2);
    return std::wstring(buffer, result.ptr);
}

// Rounded to the nearest (floor of x + 0.5): truncating x + 0.5 would round negative
// lengths toward zero, and a load and save without an edit would then change them.
int DisplayFromBase(double base, const LengthUnit& unit) {
    return SaturatedInt(std::floor(base / unit.factor + 0.5));
}

int BaseFromDisplay(int displayValue, const LengthUnit& unit) {
    return SaturatedInt(std::floor(displayValue * unit.factor + 0.5));
}

int ConvertDisplayValue(int displayValue, const LengthUnit& from, const LengthUnit& to) {
    return SaturatedInt(std::floor(from.factor * displayValue / to.factor + 0.5));
}

bool ParseTypedLength(const std::wstring& text, double& number) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    const std::size_t start = i;
    // The longest [+-]digits[.digits][e[+-]digits] prefix, as the C library's atof reads.
    std::string narrow;
    auto digits = [&] {
        std::size_t n = 0;
        while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') narrow += char(text[i++]), ++n;
        return n;
    };
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        // A plus sign is dropped because from_chars does not accept one in front of the number.
        if (text[i] == L'-') narrow += '-';
        ++i;
    }
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == L'.') {
        narrow += '.';
        ++i;
        mantissa += digits();
    }
    double value = 0.0;
    if (mantissa > 0) {
        if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
            const std::size_t mark = i;
            const std::size_t kept = narrow.size();
            narrow += 'e';
            ++i;
            if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) narrow += char(text[i++]);
            // An e without digits after it is not part of the number: 12e is cut back to 12.
            if (digits() == 0) {
                i = mark;
                narrow.resize(kept);
            }
        }
        const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
        if (result.ec == std::errc::result_out_of_range)
            value = narrow[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        else if (result.ec != std::errc())
            return false;
    }
    // Zero is also what text without a number gives, so it counts only if the text begins with the
    // digit 0 after the blanks: 0.0 is accepted, abc is not.
    if (value == 0.0 && !(start < text.size() && text[start] == L'0')) return false;
    number = value;
    return true;
}

bool TypedToDisplay(double number, const LengthUnit& unit, int& displayValue) {
    // A nudge of a millionth of a display unit keeps values like 0.29 x 100 = 28.999...
    // from losing a unit; it is far below anything a user can type and see.
    const double scaled = number * Scale(unit);
    const double truncated = std::trunc(scaled + (scaled < 0 ? -1e-6 : 1e-6));
    // Written so that infinity and NaN fail as well; displayValue is then left as it was.
    if (!(truncated >= double(INT_MIN) && truncated <= double(INT_MAX))) return false;
    displayValue = int(truncated);
    return true;
}

int SpinTarget(int value, int step, int delta, int minimum, int maximum) {
    std::int64_t target = value;
    if (step <= 0) step = 1;
    // The nearest multiple of step at or below value, for negative values too: with step 5, 7
    // gives 5 and -7 gives -10. A value off the grid first moves to a neighbouring multiple, 7 to
    // 10 or 5, whatever the size of delta; one on the grid moves by step times delta.
    const std::int64_t below = value - ((value % step) + step) % step;
    if (below != value)
        target = delta > 0 ? below + step : below;
    else
        target = std::int64_t(value) + std::int64_t(step) * delta;
    if (target < minimum) target = minimum;
    if (target > maximum) target = maximum;
    return int(target);
}

