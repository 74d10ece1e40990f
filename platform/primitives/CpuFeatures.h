#pragma once
// The processor features the primitives choose their variants from, read once.
// TREVOLT_FORCE_SCALAR=1 in the environment reports no SIMD features at all, so every
// family falls back to its scalar reference (the tests run once on each path).

namespace primitives {

struct CpuFeatures {
    bool sse2 = false;
    bool ssse3 = false;
    bool sse41 = false;
    bool avx2 = false;
    bool fma = false;
    bool neon = false;
};

// Read on first call and kept; safe from any thread.
const CpuFeatures& Cpu();

// True when TREVOLT_FORCE_SCALAR asks for the scalar reference path.
bool ForceScalar();

}  // namespace primitives
