#pragma once
// Upper and lower case of UTF-16 units as the player maps them: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic; other units stay as they are.

namespace swfplayer::avm1 {

char16_t UpperUnit(char16_t c);
char16_t LowerUnit(char16_t c);

}  // namespace swfplayer::avm1
