#pragma once
// Telling a Flash movie from another file by its first bytes. A show may name any file as a
// movie to play, and publishing copies only movies; a signature alone is not enough (a
// private text may begin with "FWS").

#include <cstddef>
#include <cstdint>
#include <string>

// Why a file beginning with these bytes is no Flash movie ("Not a Flash movie", with the
// reason in brackets), empty when it is one: an SWF signature ("FWS", "CWS", "ZWS") and
// version, a length the file can hold (for an LZMA-compressed movie the header's lengths and
// coder properties), and for uncompressed and zlib-compressed movies a first tag of a known
// kind that ends inside the movie. fileSize is the whole file's; bytes may be its first part
// only (some kilobytes are enough).
std::wstring CheckMovieStart(const unsigned char* bytes, std::size_t size, std::uint64_t fileSize);
