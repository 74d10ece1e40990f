#include "platform/primitives/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CpuFeatures, ScalarSwitchHidesEveryFeature) {
    const auto& cpu = primitives::Cpu();
    if (primitives::ForceScalar()) {
        EXPECT_FALSE(cpu.sse2 || cpu.ssse3 || cpu.sse41 || cpu.avx2 || cpu.neon);
    } else {
#if defined(__x86_64__)
        EXPECT_TRUE(cpu.sse2);  // every x86-64 processor has it
#endif
    }
    EXPECT_EQ(&cpu, &primitives::Cpu());
}
