/*
 * Checks processor feature detection and the choice of a code table that rests on it. Both tests
 * branch on ForceScalar(), so they hold with the switch on or off, and the x86-64 expectations
 * rely on SSE2 being part of that architecture.
 */
#include "platform/primitives/CpuFeatures.h"
#include "platform/primitives/Dispatch.h"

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
    // Comparing addresses shows that a second call hands back the same object, not a fresh copy.
    EXPECT_EQ(&cpu, &primitives::Cpu());
}

// A family's tables, listed in any order: the best runnable one is chosen, the scalar one
// alone under TREVOLT_FORCE_SCALAR=1.
TEST(Dispatch, ChoosesTheBestTableTheProcessorRuns) {
    struct Table {
        primitives::Isa isa;
    };
    const Table avx2{primitives::Isa::Avx2}, scalar{primitives::Isa::Scalar}, sse2{primitives::Isa::Sse2};
    const Table* const tables[] = {&avx2, &scalar, &sse2};
    const Table& best = primitives::BestTable<Table>(tables);
    const auto runnable = primitives::RunnableTables<Table>(tables);
    EXPECT_TRUE(primitives::Runs(best.isa));
    // This check needs the Isa values to be ordered from weakest to strongest.
    for (const Table* t : runnable) EXPECT_LE(t->isa, best.isa);
    if (primitives::ForceScalar()) {
        EXPECT_EQ(&best, &scalar);
        EXPECT_EQ(runnable.size(), 1u);
    }
#if defined(__x86_64__)
    if (!primitives::ForceScalar()) {
        EXPECT_NE(&best, &scalar);
    }
#endif
}
