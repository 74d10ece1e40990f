/*
 * Names the instruction sets and decides from the flags of Cpu() which of them can run here.
 */
#include "platform/primitives/Dispatch.h"

namespace primitives {

const char* IsaName(Isa isa) {
    switch (isa) {
        case Isa::Scalar:
            return "scalar";
        case Isa::Sse2:
            return "sse2";
        case Isa::Ssse3:
            return "ssse3";
        case Isa::Avx2:
            return "avx2";
    }
    return "?";
}

bool Runs(Isa isa) {
    const CpuFeatures& cpu = Cpu();
    switch (isa) {
        case Isa::Scalar:
            return true;
        case Isa::Sse2:
            return cpu.sse2;
        case Isa::Ssse3:
            return cpu.sse2 && cpu.ssse3;
        case Isa::Avx2:
            // FMA is required too, so a processor reporting AVX2 alone falls back to a lower
            // table.
            return cpu.sse2 && cpu.ssse3 && cpu.avx2 && cpu.fma;
    }
    return false;
}

}  // namespace primitives
