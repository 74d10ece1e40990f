#pragma once
// The signal primitives as kernel tables (see platform/primitives/Dispatch.h): the vector
// operations of SignalVector.h and the dot products of the polyphase resampler. Integer
// kernels give the scalar reference's samples exactly; the dot products sum in one order per
// table, so each table's stereo and row forms agree with its own single dot product.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/primitives/Dispatch.h"

namespace primitives::signal {

struct Kernels {
    Isa isa;
    void (*addSat)(const std::int16_t* src, std::int16_t* srcDst, std::size_t count);
    void (*addHalf)(const std::int16_t* a, const std::int16_t* b, std::int16_t* dst, std::size_t count);
    void (*convert)(const std::int16_t* src, float* dst, std::size_t count);
    // a . b over count values (a multiple of 32).
    float (*dot)(const float* a, const float* b, std::size_t count);
    // out[0] = c . a, out[1] = c . b.
    void (*dot2)(const float* c, const float* a, const float* b, std::size_t count, float* out);
    // out[r] = c . (a + r x stride) for r below count; taps a multiple of 32.
    void (*row)(const float* c, std::size_t taps, const float* a, std::size_t stride, std::size_t count,
                float* out);
    // The same for two channels.
    void (*row2)(const float* c, std::size_t taps, const float* a, const float* b, std::size_t stride,
                 std::size_t count, float* outA, float* outB);
};

const Kernels& ScalarKernels();
const Kernels& ActiveKernels();
std::vector<const Kernels*> RunnableKernels();

}  // namespace primitives::signal

// The implementations behind the tables, one namespace per instruction set; each file is
// compiled for its own. Only the tables and the resampler's shared forms use them.
namespace primitives {

#define PRIMITIVES_SIGNAL_DECLARE_DOTS(ns)                                                               \
    namespace ns {                                                                                       \
    float Dot32f(const float* a, const float* b, std::size_t count);                                     \
    void Dot2x32f(const float* c, const float* a, const float* b, std::size_t count, float* out);        \
    void FirRow(const float* c, std::size_t taps, const float* a, std::size_t stride, std::size_t count, \
                float* out);                                                                             \
    void FirRow2(const float* c, std::size_t taps, const float* a, const float* b, std::size_t stride,   \
                 std::size_t count, float* outA, float* outB);                                           \
    }
#define PRIMITIVES_SIGNAL_DECLARE_VECTORS(ns)                                                            \
    namespace ns {                                                                                       \
    void AddSat16s_I(const std::int16_t* src, std::int16_t* srcDst, std::size_t count);                  \
    void AddHalf16s(const std::int16_t* a, const std::int16_t* b, std::int16_t* dst, std::size_t count); \
    void Convert16s32f(const std::int16_t* src, float* dst, std::size_t count);                          \
    }
PRIMITIVES_SIGNAL_DECLARE_VECTORS(scalar)
PRIMITIVES_SIGNAL_DECLARE_DOTS(scalar)
#if defined(__x86_64__)
PRIMITIVES_SIGNAL_DECLARE_VECTORS(sse2)
PRIMITIVES_SIGNAL_DECLARE_DOTS(sse2)
PRIMITIVES_SIGNAL_DECLARE_DOTS(avx2)  // with the SSE2 vector operations
#endif
#undef PRIMITIVES_SIGNAL_DECLARE_DOTS
#undef PRIMITIVES_SIGNAL_DECLARE_VECTORS

}  // namespace primitives
