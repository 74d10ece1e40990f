/*
 * Converts between RGB and YCbCr with integer tables holding each factor times 256, so a pixel
 * costs only lookups and additions. Sums stay scaled by 256 until Clamp makes bytes of them.
 */
#include "Libraries/mfcgdi/ColorConvTables.h"

const ColorConvTables GlobalColorConvTables;

ColorConvTables::ColorConvTables(double, double, double) {
    static constexpr int kFactor[13] = {454, -183, -88, 359, 77, 150, 29, -43, -85, 128, 128, -107, -21};
    // Tables 0 to 3 take chroma, which is centred on 128, so a chroma byte of 128 adds nothing.
    // The luma factors 77, 150 and 29 total 256, which keeps white at 255.
    for (int t = 0; t < 13; ++t)
        for (int i = 0; i < 256; ++i) table[t][i] = kFactor[t] * (t < 4 ? i - 128 : i);
}

void ColorConvTables::RgbToYcc(COLORREF colour, BYTE* ycc) const {
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    ycc[0] = Clamp(table[4][r] + table[5][g] + table[6][b]);
    // 32768 is 128 times 256, the chroma midpoint. The three factors cancel for greys, leaving
    // exactly 128.
    ycc[1] = Clamp(table[9][b] + table[7][r] + table[8][g] + 32768);
    ycc[2] = Clamp(table[12][b] + table[10][r] + table[11][g] + 32768);
}

void ColorConvTables::YccToRgb(DWORD ycc, BYTE* rgb) const {
    const int y = ycc & 0xFF, cb = (ycc >> 8) & 0xFF, cr = (ycc >> 16) & 0xFF;
    rgb[0] = Clamp(256 * y + table[3][cr]);
    rgb[1] = Clamp(256 * y + table[1][cr] + table[2][cb]);
    rgb[2] = Clamp(256 * y + table[0][cb]);
}

void ColorConvTables::RgbToYccRun(BYTE* p, int count) const {
    for (int i = 0; i < count; ++i, p += 3) {
        const int b = p[0], g = p[1], r = p[2];
        p[0] = Clamp(table[4][r] + table[5][g] + table[6][b]);
        p[1] = Clamp(table[9][b] + table[7][r] + table[8][g] + 32768);
        p[2] = Clamp(table[12][b] + table[10][r] + table[11][g] + 32768);
    }
}

// Works in place and writes blue first, whereas YccToRgb writes red first.
void ColorConvTables::YccToRgbRun(BYTE* p, int count) const {
    for (int i = 0; i < count; ++i, p += 3) {
        const int y = p[0], cb = p[1], cr = p[2];
        p[0] = Clamp(256 * y + table[0][cb]);
        p[1] = Clamp(256 * y + table[1][cr] + table[2][cb]);
        p[2] = Clamp(256 * y + table[3][cr]);
    }
}

void RgbToYcc(COLORREF colour, BYTE* ycc) {
    GlobalColorConvTables.RgbToYcc(colour, ycc);
}
void YccToRgb(DWORD ycc, BYTE* rgb) {
    GlobalColorConvTables.YccToRgb(ycc, rgb);
}
