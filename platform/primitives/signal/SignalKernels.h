#pragma once
// SIMD variants of the signal primitives; only SignalVector.cpp and PolyphaseResampler.cpp
// call them, after checking the CPU. Each file is compiled for its own instruction set.

#include <cstddef>
#include <cstdint>

namespace primitives {

#if defined(__x86_64__)
namespace sse2 {
void AddSat16s_I(const std::int16_t* src, std::int16_t* srcDst, std::size_t count);
void AddHalf16s(const std::int16_t* a, const std::int16_t* b, std::int16_t* dst, std::size_t count);
void Convert16s32f(const std::int16_t* src, float* dst, std::size_t count);
float Dot32f(const float* a, const float* b, std::size_t count);
void Dot2x32f(const float* c, const float* a, const float* b, std::size_t count, float* out);
void FirRow(const float* c, std::size_t taps, const float* a, std::size_t stride, std::size_t count,
            float* out);
void FirRow2(const float* c, std::size_t taps, const float* a, const float* b, std::size_t stride,
             std::size_t count, float* outA, float* outB);
}  // namespace sse2
namespace avx2 {
// count is a multiple of 32.
float Dot32f(const float* a, const float* b, std::size_t count);
// out[0] = c . a, out[1] = c . b.
void Dot2x32f(const float* c, const float* a, const float* b, std::size_t count, float* out);
// out[r] = c . (a + r x stride) for r below count; taps a multiple of 32.
void FirRow(const float* c, std::size_t taps, const float* a, std::size_t stride, std::size_t count,
            float* out);
// The same for two channels.
void FirRow2(const float* c, std::size_t taps, const float* a, const float* b, std::size_t stride,
             std::size_t count, float* outA, float* outB);
}  // namespace avx2
#endif

namespace scalar {
float Dot32f(const float* a, const float* b, std::size_t count);
void Dot2x32f(const float* c, const float* a, const float* b, std::size_t count, float* out);
void FirRow(const float* c, std::size_t taps, const float* a, std::size_t stride, std::size_t count,
            float* out);
void FirRow2(const float* c, std::size_t taps, const float* a, const float* b, std::size_t stride,
             std::size_t count, float* outA, float* outB);
}  // namespace scalar

}  // namespace primitives
