#pragma once
// escape and unescape as Flash Player 8 does them, by the version of the running code:
// movies of version 6 and later escape the UTF-8 bytes of the text; older movies the bytes
// of their code page (Windows-1252).

namespace swfplayer::avm1 {

class String;
class Strings;

// Every unit but ASCII letters and digits as %XX (upper-case hex) of its bytes.
String* Escape(Strings& strings, const String& text, int version);
// %XX as a byte (a malformed escape is dropped), '+' as a space; the bytes read as UTF-8
// (version 6 on) or in the code page.
String* Unescape(Strings& strings, const String& text, int version);

}  // namespace swfplayer::avm1
