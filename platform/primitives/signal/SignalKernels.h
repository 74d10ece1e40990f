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
}  // namespace sse2
namespace avx2 {
// count is a multiple of 32.
float Dot32f(const float* a, const float* b, std::size_t count);
}  // namespace avx2
#endif

namespace scalar {
float Dot32f(const float* a, const float* b, std::size_t count);
}

}  // namespace primitives
