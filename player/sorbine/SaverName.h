#pragma once
// The screen saver's name, kept in a fixed field inside this program's file so that the
// authoring program can write the user's name into each published copy without building
// anything: a u16 length in characters, then 128 bytes of UTF-16LE text, shipped as
// "Slide Show Screen Saver " followed by 40 letters "X" (64 characters, no NUL). A copy
// holds the length of its name and the name followed by one NUL over the start of the text.

#include <QString>
#include <cstdint>

namespace sorbine {

inline constexpr int kNameFieldChars = 64;
inline constexpr int kNameFieldBytes = 128;

// The name this copy carries (at most 64 characters).
QString SaverName();

}  // namespace sorbine
