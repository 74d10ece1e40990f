// The scalar reference kernels, and the choice of the table in use.
#include "platform/primitives/jpeg/JpegKernelsInternal.h"

#include <algorithm>
#include <cmath>

namespace primitives::jpeg {
namespace {

// Plain C++ kernels for the JPEG block transforms, quantisation, colour conversion and chroma
// resampling, whose integers the vector code must reproduce. Encoding turns samples into
// coefficients and then quantises them; decoding multiplies back, runs two matrix passes and
// clamps. Both transforms use matrices that ScaledDctMatrix builds once and keeps. Callers reach
// the kernels through a table of function pointers picked from kTables by the accessors at the
// end. A change to a rounding constant or a saturation here has to be made in the variants too.
inline int16_t Saturate16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}
inline uint8_t Clamp255(int32_t v) {
    return static_cast<uint8_t>(std::clamp<int32_t>(v, 0, 255));
}

}  // namespace

namespace {

// One block to size x size samples (size 8, 4 or 2): the columns, then the rows, each
// with the matrix of that size.
void InverseBlock(const int16_t coef[64], const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                  int size) {
    const auto& m = ScaledDctMatrix(size);
    int16_t f[64];
    // The divisor is read as signed 16 bits because the vector multiplies are signed, and the
    // product saturates as their pack does: 1000 x 40 = 40000 becomes 32767.
    for (int i = 0; i < 64; ++i) f[i] = Saturate16(int32_t(coef[i]) * int32_t(int16_t(quant[i])));
    int16_t t[64];
    for (int y = 0; y < size; ++y)
        for (int u = 0; u < 8; ++u) {
            int32_t s = 0;
            for (int v = 0; v < 8; ++v) s += int32_t(m[y][v]) * f[v * 8 + u];
            t[y * 8 + u] = Saturate16((s + kIdctPass1Round) >> kIdctPass1Shift);
        }
    // A lone first coefficient of 80 leaves (2896 x 80 + 512) >> 10 = 226 in the column pass; here
    // 2896 x 226 plus the rounding constant, shifted by 16, gives 138, which is 80 / 8 + 128.
    for (int y = 0; y < size; ++y, dst += stride)
        for (int x = 0; x < size; ++x) {
            int32_t s = 0;
            for (int u = 0; u < 8; ++u) s += int32_t(m[x][u]) * t[y * 8 + u];
            dst[x] = Clamp255(Saturate16((s + kIdctPass2Round) >> kIdctPass2Shift));
        }
}

}  // namespace

void InverseDctScalar(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                      int blocks) {
    for (int k = 0; k < blocks; ++k) InverseBlock(coef + 64 * k, quant, dst + 8 * k, stride, 8);
}

void InverseDct4x4Scalar(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                         int blocks) {
    // The source still advances 64 coefficients a block, since the smaller output is made from all
    // of them; only the destination step shrinks.
    for (int k = 0; k < blocks; ++k) InverseBlock(coef + 64 * k, quant, dst + 4 * k, stride, 4);
}

void InverseDct2x2Scalar(const int16_t* coef, const uint16_t quant[64], uint8_t* dst, ptrdiff_t stride,
                         int blocks) {
    for (int k = 0; k < blocks; ++k) InverseBlock(coef + 64 * k, quant, dst + 2 * k, stride, 2);
}

void ForwardDctScalar(const uint8_t* src, ptrdiff_t stride, int16_t* coef, int blocks) {
    const auto& m = DctMatrix();
    for (int k = 0; k < blocks; ++k, src += 8, coef += 64) {
        int16_t f[64];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) f[y * 8 + x] = int16_t(src[y * stride + x] - 128);
        int16_t t[64];
        for (int v = 0; v < 8; ++v)
            for (int x = 0; x < 8; ++x) {
                int32_t s = 0;
                // The matrix is used transposed here. A flat block of 138 gives f = 10, a
                // first-pass value of 453 and a first coefficient of 80.
                for (int y = 0; y < 8; ++y) s += int32_t(m[y][v]) * f[y * 8 + x];
                t[v * 8 + x] = Saturate16((s + kFdctPass1Round) >> kFdctPass1Shift);
            }
        for (int v = 0; v < 8; ++v)
            for (int u = 0; u < 8; ++u) {
                int32_t s = 0;
                for (int x = 0; x < 8; ++x) s += int32_t(m[x][u]) * t[v * 8 + x];
                coef[v * 8 + u] = Saturate16((s + kFdctPass2Round) >> kFdctPass2Shift);
            }
    }
}

// floor(n / q) from a 16-bit reciprocal estimate and one correction, as the vector code does.
void QuantizeScalar(const int16_t coef[64], const ForwardQuantTable& t, int16_t out[64]) {
    for (int i = 0; i < 64; ++i) {
        const int c = coef[i];
        const uint32_t q = t.naturalDivisor[i];
        const uint32_t n = uint32_t(c < 0 ? -c : c) + t.naturalHalf[i];
        uint32_t v = (n * t.naturalReciprocal[i]) >> 16;
        // The estimate may fall one short but must not overshoot, as the remainder is unsigned.
        // With q = 10, half 5 and reciprocal 6553, c = 95 gives n = 100, estimate 9 and remainder
        // 10, hence 10.
        if (n - v * q >= q) ++v;
        out[i] = int16_t(c < 0 ? -int(v) : int(v));
    }
}

void YccToRgbScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* dst, int width,
                    bool bgr) {
    const int ri = bgr ? 2 : 0, bi = bgr ? 0 : 2;
    for (int i = 0; i < width; ++i, dst += 3) {
        const int yy = y[i], b = cb[i] - 128, r = cr[i] - 128;
        dst[ri] = Clamp255(yy + YccRed(r));
        dst[1] = Clamp255(yy + YccGreen(b, r));
        dst[bi] = Clamp255(yy + YccBlue(b));
    }
}

void BgrToYccScalar(const uint8_t* src, int width, bool rgb, uint8_t* y, uint8_t* cb, uint8_t* cr) {
    const int ri = rgb ? 0 : 2, bi = rgb ? 2 : 0;
    for (int i = 0; i < width; ++i, src += 3) {
        const int32_t r = src[ri], g = src[1], b = src[bi];
        // The weights sum to 65536, so white gives exactly 255 and no clamp is needed.
        y[i] = uint8_t((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
        // 8421375 is 128 x 65536 + 32767. Pure blue then reaches 16777215 >> 16 = 255; a term one
        // larger would give 256, which wraps to 0 in a byte.
        cb[i] = uint8_t((-11059 * r - 21709 * g + 32768 * b + 8421375) >> 16);
        cr[i] = uint8_t((32768 * r - 27439 * g - 5329 * b + 8421375) >> 16);
    }
}

void UpsampleH2V1Scalar(const uint8_t* src, int width, uint8_t* dst) {
    // Reads src[-1] and src[width], so the row needs a valid sample beyond each end. Between
    // neighbours 10 and 20 the outputs are (30 + 20 + 2) >> 2 = 13 and (60 + 10 + 1) >> 2 = 17.
    for (int i = 0; i < width; ++i) {
        const int c = 3 * src[i];
        dst[2 * i] = uint8_t((c + src[i - 1] + 1) >> 2);
        dst[2 * i + 1] = uint8_t((c + src[i + 1] + 2) >> 2);
    }
}

void UpsampleH2V2Scalar(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst) {
    // The vertical sum, at most 1020, stays unrounded so that only the final shift by 4 drops
    // bits. Both rows are read from index -1 to width.
    auto t = [&](int i) { return 3 * nearer[i] + farther[i]; };
    for (int i = 0; i < width; ++i) {
        const int c = 3 * t(i);
        dst[2 * i] = uint8_t((c + t(i - 1) + 8) >> 4);
        dst[2 * i + 1] = uint8_t((c + t(i + 1) + 7) >> 4);
    }
}

void UpsampleH1V2Scalar(const uint8_t* nearer, const uint8_t* farther, int width, uint8_t* dst, int bias) {
    // A bias of 0 to 3 keeps the result in a byte, since (1020 + 3) >> 2 is 255.
    for (int i = 0; i < width; ++i) dst[i] = uint8_t((3 * nearer[i] + farther[i] + bias) >> 2);
}

void DownsampleH2V2Scalar(const uint8_t* a, const uint8_t* c, int width, uint8_t* dst) {
    for (int x = 0; x < width; ++x)
        dst[x] = uint8_t((a[2 * x] + a[2 * x + 1] + c[2 * x] + c[2 * x + 1] + 2) >> 2);
}

namespace {
#if defined(__x86_64__)
const Kernels* const kTables[] = {&kScalarKernels, &kSse2Kernels, &kSsse3Kernels, &kAvx2Kernels};
#elif defined(__i386__)
// The AVX2 table is declared for 64-bit x86 only, so this list ends at SSSE3.
const Kernels* const kTables[] = {&kScalarKernels, &kSse2Kernels, &kSsse3Kernels};
#else
const Kernels* const kTables[] = {&kScalarKernels};
#endif
}  // namespace

const Kernels kScalarKernels = {.isa = Isa::Scalar,
                                .inverseDct = InverseDctScalar,
                                .inverseDct4x4 = InverseDct4x4Scalar,
                                .inverseDct2x2 = InverseDct2x2Scalar,
                                .forwardDct = ForwardDctScalar,
                                .yccToRgb = YccToRgbScalar,
                                .quantize = QuantizeScalar,
                                .bgrToYcc = BgrToYccScalar,
                                .upsampleH2V1 = UpsampleH2V1Scalar,
                                .upsampleH2V2 = UpsampleH2V2Scalar,
                                .upsampleH1V2 = UpsampleH1V2Scalar,
                                .downsampleH2V2 = DownsampleH2V2Scalar};

const DctMatrixType& ScaledDctMatrix(int size) {
    // Row i of the matrix of a size is the mean of the 8 / size rows it stands for; the
    // lower rows mirror the upper ones exactly, as the vector code relies on.
    static const std::array<DctMatrixType, 4> matrices = [] {
        std::array<DctMatrixType, 4> all{};
        const double pi = std::acos(-1.0);
        for (int level = 0; level < 4; ++level) {
            const int n = 8 >> level, span = 1 << level;  // rows, and full rows per row
            DctMatrixType& m = all[size_t(level)];
            for (int i = 0; i < n; ++i)
                for (int v = 0; v < 8; ++v) {
                    // Row n - 1 - i was filled earlier in this loop. Odd columns change sign
                    // because their cosines are antisymmetric about the block's centre.
                    if (2 * i >= n) {
                        m[size_t(i)][size_t(v)] = int16_t(v % 2 ? -m[size_t(n - 1 - i)][size_t(v)]
                                                                : m[size_t(n - 1 - i)][size_t(v)]);
                        continue;
                    }
                    const double c = (v == 0 ? std::sqrt(0.5) : 1.0) / 2.0;
                    double sum = 0;
                    for (int k = 0; k < span; ++k) sum += std::cos((2 * (span * i + k) + 1) * v * pi / 16);
                    // For size 1 the cosines cancel in each column but the first, which leaves
                    // 2896 followed by zeros.
                    m[size_t(i)][size_t(v)] = int16_t(std::lround(c * sum / span * (1 << kDctConstBits)));
                }
        }
        return all;
    }();
    return matrices[size == 8 ? 0 : size == 4 ? 1 : size == 2 ? 2 : 3];
}

const DctMatrixType& DctMatrix() {
    return ScaledDctMatrix(8);
}

const Kernels& ScalarKernels() {
    return kScalarKernels;
}
const Kernels& ActiveKernels() {
    // Chosen on the first call and kept from then on; initialisation of a local static is
    // thread-safe.
    static const Kernels& active = BestTable<Kernels>(kTables);
    return active;
}
std::vector<const Kernels*> RunnableKernels() {
    return RunnableTables<Kernels>(kTables);
}

}  // namespace primitives::jpeg
