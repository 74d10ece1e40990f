#pragma once
// The ID3 tags at the head (version 2.2 to 2.4) and tail (version 1) of an MP3 file, as
// the names and texts a script's Sound shows in its id3 object: each text frame under its
// own four-letter id, and the common ones under Flash's short names (songname, artist,
// album, year, comment, track, genre). Damaged tags give what read before the damage.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace swfplayer {

// Names and UTF-8 texts in the order found; the head's tag wins over the tail's.
std::vector<std::pair<std::string, std::string>> ReadId3(std::span<const std::uint8_t> file);

}  // namespace swfplayer
