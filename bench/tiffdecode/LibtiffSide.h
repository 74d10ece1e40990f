#pragma once
// libtiff writing and decoding the benchmark's pictures: photo-like RGB of kWidthHeight
// pixels, 8 bits per sample, horizontal predictor, libtiff's default strips or one strip.
#include <vector>

#include "platform/wintypes.h"

inline constexpr int kWidthHeight[2] = {4000, 3000};

// The file's bytes, LZW or deflate, in libtiff's default strips or in one.
std::vector<BYTE> MakeTiff(bool deflate, bool oneStrip);
// Decodes the file into rows of blue, green, red, top row first.
void LibtiffDecode(const std::vector<BYTE>& file, BYTE* out);
