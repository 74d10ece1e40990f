/*
 * Provides the public 16-bit sample operations, their scalar reference versions and the kernel
 * tables that choose between instruction sets. Saturating addition, averaging and float conversion
 * go through ActiveKernels to the chosen implementation; clearing, moving, scaling and
 * interleaving run directly here. The scalar versions and MulC16s_ISfs share the exact integer
 * helpers Saturate and ShiftRoundEven.
 */
#include "platform/primitives/signal/SignalVector.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/primitives/signal/SignalKernels.h"

namespace primitives {

namespace {

// Takes 64 bits so that a scaled product is clamped before it is narrowed; narrowing first would
// wrap.
std::int16_t Saturate(std::int64_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<std::int16_t>(v);
}

// v / 2^scale rounded to nearest, ties to even (arithmetic on the exact integer).
std::int64_t ShiftRoundEven(std::int64_t v, int scale) {
    // A scale of 0 returns v unchanged and a negative one multiplies by a power of two; neither
    // needs rounding, and half below would have no valid shift.
    if (scale <= 0) return v << -scale;
    const std::int64_t floorq = v >> scale;  // arithmetic shift: floor
    // Because floorq is a floor, rem is never negative, even for negative v. For v = -3 and scale
    // 1, floorq is -2 and rem is 1, a tie; -2 is even, so it stays.
    const std::int64_t rem = v - (floorq << scale);
    const std::int64_t half = std::int64_t(1) << (scale - 1);
    if (rem > half || (rem == half && (floorq & 1))) return floorq + 1;
    return floorq;
}

}  // namespace

namespace scalar {

void AddSat16s_I(const std::int16_t* src, std::int16_t* srcDst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) srcDst[i] = Saturate(std::int32_t(srcDst[i]) + src[i]);
}

void AddHalf16s(const std::int16_t* a, const std::int16_t* b, std::int16_t* dst, std::size_t count) {
    // The mean of two 16-bit values lies between them, so the cast loses nothing and needs no
    // Saturate.
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = static_cast<std::int16_t>(ShiftRoundEven(std::int64_t(a[i]) + b[i], 1));
}

void Convert16s32f(const std::int16_t* src, float* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) dst[i] = src[i];
}

}  // namespace scalar

void Zero16s(std::int16_t* dst, std::size_t count) {
    // The C library functions require valid pointers even for zero bytes; the check lets an empty
    // range have a null pointer.
    if (count) std::memset(dst, 0, count * sizeof(std::int16_t));
}

void Move16s(const std::int16_t* src, std::int16_t* dst, std::size_t count) {
    if (count) std::memmove(dst, src, count * sizeof(std::int16_t));
}

void AddSat16s_I(const std::int16_t* src, std::int16_t* srcDst, std::size_t count) {
    signal::ActiveKernels().addSat(src, srcDst, count);
}

void AddHalf16s(const std::int16_t* a, const std::int16_t* b, std::int16_t* dst, std::size_t count) {
    signal::ActiveKernels().addHalf(a, b, dst, count);
}

void MulC16s_ISfs(std::int32_t value, std::int16_t* srcDst, std::size_t count, int scale) {
    // The product is at most 2^46 in magnitude, so it is exact in 64 bits and is rounded just
    // once.
    for (std::size_t i = 0; i < count; ++i)
        srcDst[i] = Saturate(ShiftRoundEven(std::int64_t(srcDst[i]) * value, scale));
}

void Interleave16s(const std::int16_t* left, const std::int16_t* right, std::int16_t* dst,
                   std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        dst[2 * i] = left[i];
        dst[2 * i + 1] = right[i];
    }
}

void Deinterleave16s(const std::int16_t* src, std::int16_t* left, std::int16_t* right, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = src[2 * i];
        right[i] = src[2 * i + 1];
    }
}

void Convert16s32f(const std::int16_t* src, float* dst, std::size_t count) {
    signal::ActiveKernels().convert(src, dst, count);
}

namespace signal {

namespace {
// The entries are positional and must follow the field order of Kernels.
#define PRIMITIVES_SIGNAL_TABLE(isa, vectors, dots)                                           \
    Kernels {                                                                                 \
        isa, vectors::AddSat16s_I, vectors::AddHalf16s, vectors::Convert16s32f, dots::Dot32f, \
            dots::Dot2x32f, dots::FirRow, dots::FirRow2                                       \
    }
const Kernels kScalar = PRIMITIVES_SIGNAL_TABLE(Isa::Scalar, scalar, scalar);
#if defined(__x86_64__)
const Kernels kSse2 = PRIMITIVES_SIGNAL_TABLE(Isa::Sse2, sse2, sse2);
// AVX2 replaces just the dot products; the sample operations stay those of SSE2.
const Kernels kAvx2 = PRIMITIVES_SIGNAL_TABLE(Isa::Avx2, sse2, avx2);
const Kernels* const kTables[] = {&kScalar, &kSse2, &kAvx2};
#else
const Kernels* const kTables[] = {&kScalar};
#endif
}  // namespace

const Kernels& ScalarKernels() {
    return kScalar;
}
const Kernels& ActiveKernels() {
    // Chosen on the first call and kept for the life of the program, so later calls skip the
    // selection; initialisation of a local static is thread-safe.
    static const Kernels& active = BestTable<Kernels>(kTables);
    return active;
}
std::vector<const Kernels*> RunnableKernels() {
    return RunnableTables<Kernels>(kTables);
}

}  // namespace signal

}  // namespace primitives
