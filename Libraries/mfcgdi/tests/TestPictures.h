#pragma once
// Small pictures made in the tests.

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "Libraries/mfcgdi/WinBitmap.h"

// A picture of the given depth with every byte of every row random.
inline WinBitmap RandomPicture(int width, int height, int bits, unsigned seed) {
    WinBitmap picture(width, height, bits);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < picture.Stride(); ++i) picture.Row(y)[i] = BYTE(random());
    return picture;
}

// Bytes of pixel (x, y) of a picture of 8 bits or more.
inline std::vector<BYTE> PixelBytes(const WinBitmap& picture, int x, int y) {
    const BYTE* p = picture.PixelAt(x, y);
    return std::vector<BYTE>(p, p + picture.BitsPerPixel() / 8);
}

inline void SetPixel(WinBitmap& picture, int x, int y, std::initializer_list<int> bytes) {
    BYTE* p = picture.PixelAt(x, y);
    for (int b : bytes) *p++ = BYTE(b);
}

// Pixels only (not the row padding) equal.
inline bool SamePixels(const WinBitmap& a, const WinBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel())
        return false;
    const int bytes = (a.Width() * a.BitsPerPixel() + 7) / 8;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < bytes; ++i)
            if (a.Row(y)[i] != b.Row(y)[i]) return false;
    return true;
}
