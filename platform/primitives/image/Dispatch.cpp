// The kernel tables of the vectorised image primitives and the entry points that use the
// active one.
#include "platform/primitives/image/ImagePrimitives.h"
#include "platform/primitives/image/Variants.h"

namespace primitives::image {

namespace {

// The entries follow the field order of Kernels. addC, subC and mulC share one signature, so
// exchanging them would still compile and give wrong pictures.
#define PRIMITIVES_IMAGE_TABLE(isa, ns)                                                    \
    Kernels {                                                                              \
        isa, ns::Resize, ns::AlphaPremul, ns::AlphaCompOver, ns::AddC, ns::SubC, ns::MulC, \
            ns::FilterLowpass3x3                                                           \
    }

const Kernels kScalar = PRIMITIVES_IMAGE_TABLE(Isa::Scalar, reference);
#if defined(__x86_64__)
const Kernels kSse2 = PRIMITIVES_IMAGE_TABLE(Isa::Sse2, sse2);
const Kernels kAvx2 = PRIMITIVES_IMAGE_TABLE(Isa::Avx2, avx2);
// BestTable and RunnableTables both draw on this array, so a new variant has to be entered here as
// well as defined. The scalar table is listed on every platform.
const Kernels* const kTables[] = {&kScalar, &kSse2, &kAvx2};
#else
const Kernels* const kTables[] = {&kScalar};
#endif

}  // namespace

const Kernels& ScalarKernels() {
    return kScalar;
}
const Kernels& ActiveKernels() {
    // The static reference is set on the first call, and the language makes that initialisation
    // safe between threads. Later calls reuse the same table, so the choice stays fixed for the
    // life of the process.
    static const Kernels& active = BestTable<Kernels>(kTables);
    return active;
}
std::vector<const Kernels*> RunnableKernels() {
    return RunnableTables<Kernels>(kTables);
}

void Resize(const Byte* src, int srcStep, Size srcSize, Byte* dst, int dstStep, Size dstSize, int channels,
            Interpolation interpolation) {
    // BuildTaps divides by the destination length and clamps indices to the source length minus
    // one, so both must be positive. Calls made directly through a Kernels table do not pass this
    // check and must ensure it themselves.
    if (srcSize.width <= 0 || srcSize.height <= 0 || dstSize.width <= 0 || dstSize.height <= 0) return;
    ActiveKernels().resize(src, srcStep, srcSize, dst, dstStep, dstSize, channels, interpolation);
}
void AlphaPremul(Byte* data, int step, Size roi) {
    ActiveKernels().alphaPremul(data, step, roi);
}
void AlphaCompOver(const Byte* a, int aStep, const Byte* b, int bStep, Byte* dst, int dstStep, Size roi) {
    ActiveKernels().alphaCompOver(a, aStep, b, bStep, dst, dstStep, roi);
}
void AddC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    ActiveKernels().addC(value, channels, data, step, roi, scale);
}
void SubC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    ActiveKernels().subC(value, channels, data, step, roi, scale);
}
void MulC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    ActiveKernels().mulC(value, channels, data, step, roi, scale);
}
void FilterLowpass3x3(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, int channels) {
    // An empty region ends here, before a kernel is called.
    if (roi.width <= 0 || roi.height <= 0) return;
    ActiveKernels().filterLowpass3x3(src, srcStep, dst, dstStep, roi, channels);
}

}  // namespace primitives::image
