#pragma once
// Vector operations on 16-bit signed samples, the signal primitives the audio library
// mixes and converts with. The vectorised ones run through the active kernel table
// (SignalKernels.h); integer results are bit-identical to the scalar reference.
// Counts are in samples (16-bit values), never bytes. Scaled operations round to nearest,
// ties to even, and saturate to [-32768, 32767].

#include <cstddef>
#include <cstdint>

namespace primitives {

void Zero16s(std::int16_t* dst, std::size_t count);
// Overlapping ranges are allowed.
void Move16s(const std::int16_t* src, std::int16_t* dst, std::size_t count);
// srcDst[i] = saturate(srcDst[i] + src[i]).
void AddSat16s_I(const std::int16_t* src, std::int16_t* srcDst, std::size_t count);
// dst[i] = round((a[i] + b[i]) / 2): the mean of two channels.
void AddHalf16s(const std::int16_t* a, const std::int16_t* b, std::int16_t* dst, std::size_t count);
// srcDst[i] = saturate(round(srcDst[i] * value / 2^scale)); value may exceed 16 bits, so a
// gain of 2.0 or more at scale 14 does not wrap.
void MulC16s_ISfs(std::int32_t value, std::int16_t* srcDst, std::size_t count, int scale);
// dst = l0 r0 l1 r1 ...; frames = samples per channel.
void Interleave16s(const std::int16_t* left, const std::int16_t* right, std::int16_t* dst,
                   std::size_t frames);
void Deinterleave16s(const std::int16_t* src, std::int16_t* left, std::int16_t* right, std::size_t frames);
// 16-bit samples to float without scaling.
void Convert16s32f(const std::int16_t* src, float* dst, std::size_t count);

}  // namespace primitives
