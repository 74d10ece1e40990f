#pragma once
// Shared between the scalar kernels and their vectorised variants: the DCT matrix with its
// fixed-point scaling and the colour-conversion terms, so that every variant computes the
// same integers.

#include <array>
#include <cstdint>

#include "platform/primitives/jpeg/JpegPrimitives.h"

namespace primitives::jpeg {

// m[y][v] = C(v)/2 * cos((2y + 1) v pi / 16) * 2^13; the IDCT is M F M^T, the FDCT M^T f M.
constexpr int kDctConstBits = 13;
using DctMatrixType = std::array<std::array<int16_t, 8>, 8>;
const DctMatrixType& DctMatrix();
// The matrix of a reduced inverse transform (size 8, 4, 2 or 1 samples a side): row i is
// the mean of rows 8 / size x i .. 8 / size x (i + 1) - 1 of the full one, so that each
// sample is the mean of the full transform's samples it covers; rows size .. 7 are unused.
const DctMatrixType& ScaledDctMatrix(int size);

// The IDCT keeps 3 fractional bits between its passes; the +128 level shift rides on the
// final rounding constant.
constexpr int kIdctPass1Shift = kDctConstBits - 3;
constexpr int32_t kIdctPass1Round = 1 << (kIdctPass1Shift - 1);
constexpr int kIdctPass2Shift = kDctConstBits + 3;
constexpr int32_t kIdctPass2Round = (1 << (kIdctPass2Shift - 1)) + (128 << kIdctPass2Shift);
// The FDCT keeps 4 fractional bits between its passes.
constexpr int kFdctPass1Shift = kDctConstBits - 4;
constexpr int32_t kFdctPass1Round = 1 << (kFdctPass1Shift - 1);
constexpr int kFdctPass2Shift = kDctConstBits + 4;
constexpr int32_t kFdctPass2Round = 1 << (kFdctPass2Shift - 1);

// JFIF YCbCr to RGB terms in 16.16 fixed point, each rounded (cb, cr already minus 128).
// Written as a whole part plus a 16-bit fraction so that the vector code can use 16-bit
// multipliers and still give the same integers.
inline int YccRed(int cr) {
    return cr + ((cr * 26345 + 32768) >> 16);
}  // 1.402
inline int YccGreen(int cb, int cr) {
    return -cr + ((cb * -22554 + cr * 18734 + 32768) >> 16);
}  // -.34414, -.71414
inline int YccBlue(int cb) {
    return 2 * cb + ((cb * -14942 + 32768) >> 16);
}  // 1.772

// The scalar reference kernels, which the tables of other instruction sets may share.
void InverseDctScalar(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                      int blocks);
void InverseDct4x4Scalar(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                         int blocks);
void InverseDct2x2Scalar(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                         int blocks);
void ForwardDctScalar(const uint8_t* src, ptrdiff_t stride, int16_t* coef, int blocks);
void QuantizeScalar(const int16_t coef[64], const ForwardQuantTable& table, int16_t out[64]);
void YccToRgbScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* dst, int width,
                    bool bgr);
void BgrToYccScalar(const uint8_t* src, int width, bool rgb, uint8_t* y, uint8_t* cb, uint8_t* cr);
void UpsampleH2V1Scalar(const uint8_t* src, int width, uint8_t* dst);
void UpsampleH2V2Scalar(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst);
void UpsampleH1V2Scalar(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst, int bias);
void DownsampleH2V2Scalar(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* dst);

// The tables of each instruction set.
extern const Kernels kScalarKernels;
#if defined(__x86_64__) || defined(__i386__)
extern const Kernels kSse2Kernels;
extern const Kernels kSsse3Kernels;
#endif
#if defined(__x86_64__)
extern const Kernels kAvx2Kernels;
#endif

#if defined(__x86_64__) || defined(__i386__)
void InverseDctSse2(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                    int blocks);
void InverseDct4x4Sse2(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                       int blocks);
void InverseDct2x2Sse2(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                       int blocks);
void ForwardDctSse2(const uint8_t* src, ptrdiff_t stride, int16_t* coef, int blocks);
void QuantizeSse2(const int16_t coef[64], const ForwardQuantTable& table, int16_t out[64]);
void UpsampleH2V1Sse2(const uint8_t* src, int width, uint8_t* dst);
void UpsampleH2V2Sse2(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst);
void UpsampleH1V2Sse2(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst, int bias);
void DownsampleH2V2Sse2(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* dst);
void BgrToYccSsse3(const uint8_t* src, int width, bool rgb, uint8_t* y, uint8_t* cb, uint8_t* cr);
void YccToRgbSsse3(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* dst, int width, bool bgr);
#endif

}  // namespace primitives::jpeg
