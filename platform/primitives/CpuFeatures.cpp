/*
 * Detects the processor's SIMD features once, on first use, and keeps the answer; the environment
 * switch is read first and leaves every flag false.
 */
#include "platform/primitives/CpuFeatures.h"

#include <cstdlib>
#include <cstring>

namespace primitives {

bool ForceScalar() {
    static const bool force = [] {
        const char* value = std::getenv("TREVOLT_FORCE_SCALAR");
        // Unset, empty and "0" leave SIMD on; anything else, even "00", forces scalar.
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return force;
}

const CpuFeatures& Cpu() {
    static const CpuFeatures features = [] {
        CpuFeatures f;
        if (ForceScalar()) return f;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_cpu_init();
        f.sse2 = __builtin_cpu_supports("sse2");
        f.ssse3 = __builtin_cpu_supports("ssse3");
        f.sse41 = __builtin_cpu_supports("sse4.1");
        f.avx2 = __builtin_cpu_supports("avx2");
        f.fma = __builtin_cpu_supports("fma");
#elif defined(__aarch64__)
        f.neon = true;
#endif
        return f;
    }();
    return features;
}

}  // namespace primitives
