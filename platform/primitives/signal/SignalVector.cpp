#include "platform/primitives/signal/SignalVector.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/primitives/CpuFeatures.h"
#include "platform/primitives/signal/SignalKernels.h"

namespace primitives {

namespace {

std::int16_t Saturate(std::int64_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<std::int16_t>(v);
}

// v / 2^scale rounded to nearest, ties to even (arithmetic on the exact integer).
std::int64_t ShiftRoundEven(std::int64_t v, int scale) {
    if (scale <= 0) return v << -scale;
    const std::int64_t floorq = v >> scale;  // arithmetic shift: floor
    const std::int64_t rem = v - (floorq << scale);
    const std::int64_t half = std::int64_t(1) << (scale - 1);
    if (rem > half || (rem == half && (floorq & 1))) return floorq + 1;
    return floorq;
}

struct Table {
    decltype(&scalar::AddSat16s_I) addSat = &scalar::AddSat16s_I;
    decltype(&scalar::AddHalf16s) addHalf = &scalar::AddHalf16s;
    decltype(&scalar::Convert16s32f) convert = &scalar::Convert16s32f;
    const char* name = "scalar";
};

const Table& Chosen() {
    static const Table table = [] {
        Table t;
#if defined(__x86_64__)
        const CpuFeatures& cpu = Cpu();
        if (cpu.sse2) {
            t.addSat = &sse2::AddSat16s_I;
            t.addHalf = &sse2::AddHalf16s;
            t.convert = &sse2::Convert16s32f;
            t.name = "sse2";
        }
        if (cpu.avx2 && cpu.fma) t.name = "avx2";  // the resampler's kernel; see PolyphaseResampler
#endif
        return t;
    }();
    return table;
}

}  // namespace

namespace scalar {

void AddSat16s_I(const std::int16_t* src, std::int16_t* srcDst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) srcDst[i] = Saturate(std::int32_t(srcDst[i]) + src[i]);
}

void AddHalf16s(const std::int16_t* a, const std::int16_t* b, std::int16_t* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = static_cast<std::int16_t>(ShiftRoundEven(std::int64_t(a[i]) + b[i], 1));
}

void Convert16s32f(const std::int16_t* src, float* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) dst[i] = src[i];
}

}  // namespace scalar

void Zero16s(std::int16_t* dst, std::size_t count) {
    if (count) std::memset(dst, 0, count * sizeof(std::int16_t));
}

void Move16s(const std::int16_t* src, std::int16_t* dst, std::size_t count) {
    if (count) std::memmove(dst, src, count * sizeof(std::int16_t));
}

void AddSat16s_I(const std::int16_t* src, std::int16_t* srcDst, std::size_t count) {
    Chosen().addSat(src, srcDst, count);
}

void AddHalf16s(const std::int16_t* a, const std::int16_t* b, std::int16_t* dst, std::size_t count) {
    Chosen().addHalf(a, b, dst, count);
}

void MulC16s_ISfs(std::int32_t value, std::int16_t* srcDst, std::size_t count, int scale) {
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
    Chosen().convert(src, dst, count);
}

const char* SignalVariant() {
    return Chosen().name;
}

}  // namespace primitives
