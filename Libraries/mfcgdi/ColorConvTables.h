#pragma once
// Fixed-point RGB <-> YCbCr conversion tables (JFIF coefficients times 256).

#include <cstdint>

#include "platform/Win32Types.h"

class ColorConvTables {
  public:
    // The luma weights (0.299, 0.587, 0.114 for JFIF); the tables hold the fixed JFIF values.
    ColorConvTables(double redWeight = 0.299, double greenWeight = 0.587, double blueWeight = 0.114);

    // COLORREF (red in the low byte) to Y, Cb, Cr.
    void RgbToYcc(COLORREF colour, BYTE* ycc) const;
    // Y | Cb << 8 | Cr << 16 to red, green, blue.
    void YccToRgb(DWORD ycc, BYTE* rgb) const;
    // count 3-byte pixels in place: blue, green, red <-> Y, Cb, Cr.
    void RgbToYccRun(BYTE* pixels, int count) const;
    void YccToRgbRun(BYTE* pixels, int count) const;

    // Fixed point with 8 fractional bits to byte: below 0 -> 0, above 65280 -> 255, else rounded.
    static BYTE Clamp(int v) { return v < 0 ? 0 : v > 65280 ? 255 : BYTE((v + 128) >> 8); }

    std::int32_t table[13][256];
};

// The tables the picture conversions use, built before main runs.
extern const ColorConvTables GlobalColorConvTables;

void RgbToYcc(COLORREF colour, BYTE* ycc);
void YccToRgb(DWORD ycc, BYTE* rgb);
