#pragma once
// Image primitives on 8-bit channels: the operations pictures need, each on a region of
// interest given by its first byte, the step between rows in bytes and the size in pixels.
// Regions never overlap unless a function says it works in place. Channels: C1 one byte per
// pixel, C3 three, C4 four; AC4 is four with the fourth (alpha) left untouched.
//
// Integer results are rounded to nearest, halves to even, where a scale factor s divides
// by 2^s, and saturated to 0..255. The vectorised variants are chosen once, on first use,
// from the processor (see platform/primitives/Dispatch.h) and give exactly the bytes of
// the scalar reference (ScalarKernels()).

#include <cstdint>
#include <vector>

#include "platform/primitives/Dispatch.h"

namespace primitives::image {

using Byte = std::uint8_t;

struct Size {
    int width = 0;
    int height = 0;
};

// ---- set and copy ------------------------------------------------------------------------
// Sets every pixel to the channels of value (channels 1, 3 or 4).
void Set(const Byte* value, int channels, Byte* dst, int dstStep, Size roi);
// Copies pixels of `channels` bytes (1, 3 or 4).
void Copy(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, int channels);
// Copies three-byte pixels into four-byte pixels, the fourth byte of dst unchanged.
void CopyC3C4(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi);
// Copies channel `channel` of four-byte pixels out to one-byte pixels, or in from them.
void CopyChannelOut(const Byte* src, int srcStep, int channel, Byte* dst, int dstStep, Size roi);
void CopyChannelIn(const Byte* src, int srcStep, Byte* dst, int dstStep, int channel, Size roi);

// ---- geometry ----------------------------------------------------------------------------
enum class Axis { Horizontal, Vertical, Both };  // top-bottom, left-right, both
// Mirrors in place.
void Mirror(Byte* data, int step, Size roi, int channels, Axis axis);
// dst row c, column r = src row r, column c; dst is roi.height x roi.width pixels.
void Transpose(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, int channels);

enum class Interpolation { Nearest, Cubic, Lanczos, Supersample };
// Scales the whole source into the whole destination. Cubic is Catmull-Rom, Lanczos has
// three lobes; when shrinking, both widen to the source pixels one destination pixel
// covers, and Supersample averages exactly the source area under each destination pixel.
// Pixel centres are aligned: source x = (x + 0.5) * srcWidth / dstWidth - 0.5.
void Resize(const Byte* src, int srcStep, Size srcSize, Byte* dst, int dstStep, Size dstSize, int channels,
            Interpolation interpolation);

// ---- filters -----------------------------------------------------------------------------
// Convolution of a one-channel region: output (x, y) = sum over the kernel window of
// src(x - anchorX + kx, y - anchorY + ky) * kernel[(kh - 1 - ky) * kw + (kw - 1 - kx)],
// divided by divisor (rounded, halves away from zero) and saturated. The source must hold the
// whole window around every output position. Returns false (nothing written) for a divisor
// of 0 or an empty kernel.
bool Filter(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, const std::int32_t* kernel,
            Size kernelSize, int anchorX, int anchorY, int divisor);
// 3 x 3 average of every colour channel: (sum + 5) * 455 >> 12; with channels 4 the fourth
// channel is not filtered (dst keeps it). The source must hold a one-pixel border.
void FilterLowpass3x3(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, int channels);

// ---- arithmetic with constants (in place) -------------------------------------------------
// channels 1, 3 or 4 (four means AC4: alpha untouched); value holds one constant per colour
// channel. Results: (v + c) >> s, (v - c) >> s, (v * c) >> s, rounded and saturated.
void AddC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale);
void SubC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale);
void MulC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale);
// Four channels all scaled (alpha too): v * c / 255, rounded.
void MulC255C4(const Byte* value, Byte* data, int step, Size roi);
// A vector of n bytes times a constant, scaled.
void MulCVector(Byte value, Byte* data, int n, int scale);
// One-channel image arithmetic.
void Add(const Byte* src, int srcStep, Byte* data, int step, Size roi);  // data += src, saturated
void AbsDiffC(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, Byte value);
void CompareGreaterC(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, Byte value);  // 255 or 0
void LShiftC(Byte* data, int step, Size roi, int bits);  // cut to 8 bits

// ---- alpha -------------------------------------------------------------------------------
// Premultiplies blue, green, red by alpha in place: t = c * a, c = (t + (t >> 8) + 1) >> 8.
void AlphaPremul(Byte* data, int step, Size roi);
// Premultiplied A over B into dst, all four channels: a + b * (255 - alphaA) / 255 rounded,
// saturated. dst may be A or B.
void AlphaCompOver(const Byte* a, int aStep, const Byte* b, int bStep, Byte* dst, int dstStep, Size roi);

// ---- byte and channel order ---------------------------------------------------------------
// Exchanges the first and third byte of each pixel (channels 3 or 4), in place.
void SwapRedBlue(Byte* data, int step, Size roi, int channels);
// Reverses the four bytes of each of n 32-bit words.
void ByteSwap32(std::uint32_t* words, std::size_t n);

// ---- statistics --------------------------------------------------------------------------
// Mean and (population) standard deviation of each channel (channels 1, 3 or 4).
void MeanStdDev(const Byte* src, int step, Size roi, int channels, double* mean, double* stdDev);

// ---- colour spaces (one row) --------------------------------------------------------------
// Blue, green, red (and alpha when channels is 4) to planes of hue (0..360 degrees as 0..255),
// lightness and saturation (0..1 as 0..255) and alpha, and back.
void BGRToHLS(const Byte* src, int channels, Byte* hue, Byte* lightness, Byte* saturation, Byte* alpha,
              int n);
void HLSToBGR(const Byte* hue, const Byte* lightness, const Byte* saturation, const Byte* alpha, Byte* dst,
              int channels, int n);

// ---- the vectorised primitives as kernels (see platform/primitives/Dispatch.h) ------------
// The entry points above call the active table; tests compare every runnable table with
// the scalar one.
struct Kernels {
    Isa isa;
    void (*resize)(const Byte* src, int srcStep, Size srcSize, Byte* dst, int dstStep, Size dstSize,
                   int channels, Interpolation interpolation);
    void (*alphaPremul)(Byte* data, int step, Size roi);
    void (*alphaCompOver)(const Byte* a, int aStep, const Byte* b, int bStep, Byte* dst, int dstStep,
                          Size roi);
    void (*addC)(const Byte* value, int channels, Byte* data, int step, Size roi, int scale);
    void (*subC)(const Byte* value, int channels, Byte* data, int step, Size roi, int scale);
    void (*mulC)(const Byte* value, int channels, Byte* data, int step, Size roi, int scale);
    void (*filterLowpass3x3)(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, int channels);
};
const Kernels& ScalarKernels();
const Kernels& ActiveKernels();
std::vector<const Kernels*> RunnableKernels();

}  // namespace primitives::image
