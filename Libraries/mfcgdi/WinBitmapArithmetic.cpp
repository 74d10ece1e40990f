// Fills, arithmetic with constants, brightness/contrast/saturation and luma steps.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Libraries/mfcgdi/ColorConvTables.h"
#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/primitives/image/ImagePrimitives.h"
#include "support/Exceptions.h"

namespace pi = primitives::image;

namespace {
// These are the depths where each channel is a whole byte, so bits / 8 is the channel count handed
// to the primitives. In 8-bit pictures the arithmetic changes the stored indices without looking
// at the palette.
bool ArithmeticDepth(int bits) {
    return bits == 8 || bits == 24 || bits == 32;
}
}  // namespace

void WinBitmap::Fill(DWORD value, const RECT& rect) {
    if (!ArithmeticDepth(bitsPerPixel_) || IsEmpty())
        throw verbose_exception(L"unsupported bit depth", VEX_WHERE("WinBitmap::Fill"));
    const RECT r = ClipToImage(rect);
    // Must come before PixelAt, which does no range check of its own.
    if (IsRectEmpty(r)) return;
    // 0x80102030 gives blue 0x30, green 0x20, red 0x10 and alpha 0x80; passing the channel count
    // limits a 24-bit picture to the first three and an 8-bit one to the first.
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    pi::Set(bytes, bitsPerPixel_ / 8, PixelAt(r.left, r.top), Stride(),
            pi::Size{RectWidth(r), RectHeight(r)});
}

void WinBitmap::AddConstant(int value, int scale, const RECT& rect) {
    // Nothing would change, so this returns before the depth check and does not throw even for an
    // unsupported depth.
    if (value == 0 && scale == 0) return;
    if (!ArithmeticDepth(bitsPerPixel_) || IsEmpty())
        throw verbose_exception(L"unsupported bit depth", VEX_WHERE("WinBitmap::AddConstant"));
    const RECT r = ClipToImage(rect);
    if (IsRectEmpty(r)) return;
    // Beyond 255 either way the result is saturated, not the constant's low byte.
    const BYTE magnitude = BYTE(std::min(255, std::abs(value)));
    const BYTE constants[3] = {magnitude, magnitude, magnitude};
    const pi::Size size{RectWidth(r), RectHeight(r)};
    // A value of 0 with a scale above 0 takes the subtracting branch, which then only divides by
    // 2^scale.
    if (value > 0)
        pi::AddC(constants, bitsPerPixel_ / 8, PixelAt(r.left, r.top), Stride(), size, scale);
    else
        pi::SubC(constants, bitsPerPixel_ / 8, PixelAt(r.left, r.top), Stride(), size, scale);
}

void WinBitmap::MulConstantUniform(BYTE value, int scale, const RECT& rect) {
    MulConstant(value, value, value, scale, rect);
}

// Fractions are expressed through the scale: a constant of 96 with scale 6 multiplies by 96 / 64 =
// 1.5, turning 100 into 150.
void WinBitmap::MulConstant(BYTE blue, BYTE green, BYTE red, int scale, const RECT& rect) {
    if (!ArithmeticDepth(bitsPerPixel_) || IsEmpty())
        throw verbose_exception(L"unsupported bit depth", VEX_WHERE("WinBitmap::MulConstant"));
    const RECT r = ClipToImage(rect);
    if (IsRectEmpty(r)) return;
    const BYTE constants[3] = {blue, green, red};
    pi::MulC(constants, bitsPerPixel_ / 8, PixelAt(r.left, r.top), Stride(),
             pi::Size{RectWidth(r), RectHeight(r)}, scale);
}

void WinBitmap::BrightnessContrast(double brightness, double contrast, double saturation) {
    if (!ArithmeticDepth(bitsPerPixel_) || IsEmpty())
        throw verbose_exception(L"unsupported bit depth", VEX_WHERE("WinBitmap::BrightnessContrast"));
    // Each channel becomes v * m / 64 + k + b, where k keeps mid-grey nearly in place. Contrast
    // 1.5 and brightness 0.1 give m = 96, k = -63 and b = 25, so 128 becomes 192 - 38 = 154.
    const int b = int(std::trunc(brightness * 255));
    const int m = int(std::trunc(contrast * 64));
    const int k = int(std::trunc((1 - contrast) * 127));
    // The factor has to fit a byte, which caps the effective contrast at 255 / 64, just under 4.
    if (m != 64) MulConstantUniform(BYTE(std::clamp(m, 0, 255)), 6);
    // Both offsets are added in one step, so nothing is clipped between them.
    AddConstant(k + b, 0);
    const int s = int(std::trunc(saturation * 64));
    if (s == 64 || bitsPerPixel_ == 8) return;  // a grey picture has no saturation
    const int channels = bitsPerPixel_ / 8;
    // Four one-row planes share the buffer, each rounded up to a multiple of 32 bytes: width 100
    // takes 128.
    const std::size_t plane = (std::size_t(width_) + 31) / 32 * 32;
    std::vector<BYTE> planes(plane * 4);
    BYTE* hue = planes.data();
    BYTE* lightness = hue + plane;
    BYTE* sat = lightness + plane;
    BYTE* alpha = sat + plane;
    for (int y = 0; y < height_; ++y) {
        pi::BGRToHLS(Row(y), channels, hue, lightness, sat, alpha, width_);
        // Only the saturation plane is scaled: a factor of 0.5 gives s = 32, halving each value,
        // while hue and lightness go back as they came.
        pi::MulCVector(BYTE(std::clamp(s, 0, 255)), sat, width_, 6);
        pi::HLSToBGR(hue, lightness, sat, alpha, Row(y), channels, width_);
    }
}

// Nothing records that the bytes now hold Y, Cb, Cr, so the caller must pair this with YccToRgb; a
// second call would convert them again.
void WinBitmap::RgbToYcc() {
    if (bitsPerPixel_ != 24) return;
    for (int y = 0; y < height_; ++y) GlobalColorConvTables.RgbToYccRun(Row(y), width_);
}

void WinBitmap::YccToRgb() {
    if (bitsPerPixel_ != 24) return;
    for (int y = 0; y < height_; ++y) GlobalColorConvTables.YccToRgbRun(Row(y), width_);
}

void WinBitmap::AdjustLuminance(double step) {
    if (IsEmpty()) return;
    const int d = int(std::trunc(step * 255));
    if (bitsPerPixel_ == 24) {
        // Pixels of the background colour keep their exact bytes: a round trip through
        // Y, Cb, Cr is not lossless.
        BYTE reference[3];
        std::memcpy(reference, Row(0), 3);
        // The comparison is made after conversion, so a colour that rounds to the same Y, Cb, Cr
        // as the top-left pixel counts as background too.
        GlobalColorConvTables.RgbToYccRun(reference, 1);
        for (int y = 0; y < height_; ++y) {
            BYTE* p = Row(y);
            for (int x = 0; x < width_; ++x, p += 3) {
                BYTE ycc[3] = {p[0], p[1], p[2]};
                GlobalColorConvTables.RgbToYccRun(ycc, 1);
                if (std::memcmp(ycc, reference, 3) == 0) continue;
                // Only Y moves: step 0.1 gives d = 25, so 100 becomes 125 and 240 stops at 255.
                ycc[0] = BYTE(std::clamp(ycc[0] + d, 0, 255));
                GlobalColorConvTables.YccToRgbRun(ycc, 1);
                std::memcpy(p, ycc, 3);
            }
        }
    } else if (bitsPerPixel_ == 8) {
        for (int y = 0; y < height_; ++y) {
            BYTE* p = Row(y);
            for (int x = 0; x < width_; ++x)
                if (x != 0 || y != 0) p[x] = BYTE(std::clamp(p[x] + d, 0, 255));
        }
    }
}
