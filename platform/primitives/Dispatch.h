#pragma once
// The one way every primitive family (image, signal, jpeg) chooses its kernels. A family
// describes its kernels as a table of function pointers and keeps one table per instruction
// set it is compiled for, the scalar reference among them; each table names its Isa. The
// table in use is the best one this processor runs, chosen once on first use and kept.
// TREVOLT_FORCE_SCALAR=1 hides every SIMD feature (CpuFeatures.h), so the same choice then
// falls on the scalar table: tests reach the reference path through that switch.

#include <span>
#include <vector>

#include "platform/primitives/CpuFeatures.h"

namespace primitives {

// Instruction sets, worst first. Avx2 stands for AVX2 with FMA (every such processor has
// both, and the AVX2 variants are compiled with both).
enum class Isa { Scalar, Sse2, Ssse3, Avx2 };

// "scalar", "sse2", "ssse3", "avx2".
const char* IsaName(Isa isa);

// True when this processor runs code of the instruction set; only Scalar when forced.
bool Runs(Isa isa);

// The tables of a family that this processor runs, in the order given.
template <typename Table>
std::vector<const Table*> RunnableTables(std::span<const Table* const> tables) {
    std::vector<const Table*> runnable;
    for (const Table* t : tables)
        if (Runs(t->isa)) runnable.push_back(t);
    return runnable;
}

// The runnable table of the best instruction set; the list must hold a scalar table.
template <typename Table>
const Table& BestTable(std::span<const Table* const> tables) {
    const Table* best = nullptr;
    for (const Table* t : tables)
        if (Runs(t->isa) && (!best || t->isa > best->isa)) best = t;
    return *best;
}

}  // namespace primitives
