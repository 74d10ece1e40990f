#pragma once
// The conversions between strings and numbers, by the SWF version of the running code;
// the interpreter's ToNumber and ToString use them for string and number values.

#include <string>

namespace swfplayer::avm1 {

class String;
class Strings;

// A string as a number: white space around it skipped, "0x" hex as a 32-bit integer,
// decimals and exponents; NaN for anything else, except in movies of version 4 and
// earlier, whose strings that are not numbers give 0.
double StringToNumber(const String& s, int version);

// A number as Flash writes it: integers below 1e15 in full, otherwise 15 significant digits
// with the exponent written without leading zeros ("1e-7", "1.5e+21"), "NaN", "Infinity",
// "-Infinity", and 0 for -0.
std::string FormatNumber(double n);
String* NumberToString(Strings& strings, double n);

}  // namespace swfplayer::avm1
