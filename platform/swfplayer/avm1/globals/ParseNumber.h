#pragma once
// parseInt and parseFloat over a string, as Flash Player 8 reads numbers out of text.

namespace swfplayer::avm1 {

class String;

// radix: 2 to 36, or 0 when none was given (16 after a leading "0x", 10 otherwise; "012"
// is twelve). A leading "0x" is skipped whatever the radix; white space (space, tab, CR,
// LF) and one sign may come before the digits, but a sign before "0x" gives NaN. NaN when
// no digit comes.
double ParseInt(const String& text, int radix);
// White space, a sign, then digits with points (the points after the first are skipped),
// then an exponent when digits follow the 'e'; NaN when neither a digit nor a point comes.
double ParseFloat(const String& text);

}  // namespace swfplayer::avm1
