#pragma once
// Lengths in the property dialogs: a value is kept in base units of 1/72 inch and shown in
// pixels, inches or centimetres. A display value is a whole count of 1/10^decimals of the
// unit (whole pixels, hundredths of an inch or of a centimetre); base units = display
// value x factor.

#include <array>
#include <string>

struct LengthUnit {
    const wchar_t* name;
    int decimals;
    int stepExponent;  // a spin step is 10^stepExponent display units
    double factor;     // base units per display unit
};

inline constexpr std::array<LengthUnit, 3> kLengthUnits{{
    {L"pix.", 0, 1, 1.0},
    {L"in.", 2, 1, 0.72},
    {L"cm.", 2, 1, 72.0 / 254.0},
}};

// The text of a display value: "%d" without decimals, else the value in the unit with at
// most decimals + 2 significant digits ("%.*g"; always a '.', whatever the locale).
std::wstring FormatLengthValue(int displayValue, const LengthUnit& unit);

// Display value of a base value, rounded to the nearest (halves up); saturates at the
// int range.
int DisplayFromBase(double base, const LengthUnit& unit);
// Base value of a display value, rounded the same way.
int BaseFromDisplay(int displayValue, const LengthUnit& unit);
// The same length in another unit (rounded as DisplayFromBase).
int ConvertDisplayValue(int displayValue, const LengthUnit& from, const LengthUnit& to);

// A number typed into a length field: leading blanks and tabs skipped, then the longest
// decimal number at the start ("12px" reads 12). False when there is none, and for a zero
// unless the text starts with the digit 0, so that text which is not a number changes
// nothing.
bool ParseTypedLength(const std::wstring& text, double& number);
// The display value of a typed number: number x 10^decimals, truncated toward zero (a
// typed "0.29" gives 29 hundredths, not 28 through binary rounding). False when it does
// not fit an int.
bool TypedToDisplay(double number, const LengthUnit& unit, int& displayValue);

// Where a spin click of `delta` steps lands: a value off the step grid moves to the grid
// point below it (above it for a positive delta); a value on the grid moves by step x
// delta. Clamped into [minimum, maximum].
int SpinTarget(int value, int step, int delta, int minimum, int maximum);
