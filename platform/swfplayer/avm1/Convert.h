#pragma once
// The conversions between strings and numbers, by the SWF version of the running code;
// the interpreter's ToNumber and ToString use them for string and number values.

#include <cstddef>
#include <string>

namespace swfplayer::avm1 {

class String;
class Strings;

// A string as a number: white space before it skipped, decimals and exponents, and from
// version 6 "0x" hex as a 32-bit integer and octal-looking integers ("010" is 8); NaN for
// anything else (white space after it too). Movies of version 4 and earlier read the
// number a string starts with (0 when none: "12abc" is 12, "abc" is 0). Reads the string no
// farther than its first character that can be no part of a number; read: how far it read
// (characters), for the caller to count the work.
double StringToNumber(const String& s, int version, std::size_t* read = nullptr);

// A number as Flash writes it: 15 significant digits, in decimals from 1e-5 up to 1e15 and
// with an exponent without leading zeros outside ("1e-7", "1.5e+21"), "NaN", "Infinity",
// "-Infinity", and 0 for -0.
std::string FormatNumber(double n);
// The same, the digits written counted as the strings' work.
String* NumberToString(Strings& strings, double n);

}  // namespace swfplayer::avm1
