// Picks the variant of the vectorised primitives once, from the processor.
#include "platform/primitives/CpuFeatures.h"
#include "platform/primitives/image/ImagePrimitives.h"
#include "platform/primitives/image/Variants.h"

namespace primitives::image {

namespace {

struct Variant {
    const char* name;
    decltype(&reference::Resize) resize;
    decltype(&reference::AlphaPremul) alphaPremul;
    decltype(&reference::AlphaCompOver) alphaCompOver;
    decltype(&reference::AddC) addC;
    decltype(&reference::SubC) subC;
    decltype(&reference::MulC) mulC;
    decltype(&reference::FilterLowpass3x3) lowpass;
};

#define PRIMITIVES_VARIANT(ns)                                                             \
    Variant {                                                                              \
#ns, ns::Resize, ns::AlphaPremul, ns::AlphaCompOver, ns::AddC, ns::SubC, ns::MulC, \
            ns::FilterLowpass3x3                                                           \
    }

const Variant& Active() {
    static const Variant variant = [] {
        if (ForceScalar())
            return Variant{
                "scalar",        reference::Resize, reference::AlphaPremul, reference::AlphaCompOver,
                reference::AddC, reference::SubC,   reference::MulC,        reference::FilterLowpass3x3};
#if defined(__x86_64__)
        if (Cpu().avx2) return PRIMITIVES_VARIANT(avx2);
        return PRIMITIVES_VARIANT(sse2);
#else
        return Variant{
            "scalar",        reference::Resize, reference::AlphaPremul, reference::AlphaCompOver,
            reference::AddC, reference::SubC,   reference::MulC,        reference::FilterLowpass3x3};
#endif
    }();
    return variant;
}

}  // namespace

const char* ActiveVariant() {
    return Active().name;
}

void Resize(const Byte* src, int srcStep, Size srcSize, Byte* dst, int dstStep, Size dstSize, int channels,
            Interpolation interpolation) {
    if (srcSize.width <= 0 || srcSize.height <= 0 || dstSize.width <= 0 || dstSize.height <= 0) return;
    Active().resize(src, srcStep, srcSize, dst, dstStep, dstSize, channels, interpolation);
}
void AlphaPremul(Byte* data, int step, Size roi) {
    Active().alphaPremul(data, step, roi);
}
void AlphaCompOver(const Byte* a, int aStep, const Byte* b, int bStep, Byte* dst, int dstStep, Size roi) {
    Active().alphaCompOver(a, aStep, b, bStep, dst, dstStep, roi);
}
void AddC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    Active().addC(value, channels, data, step, roi, scale);
}
void SubC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    Active().subC(value, channels, data, step, roi, scale);
}
void MulC(const Byte* value, int channels, Byte* data, int step, Size roi, int scale) {
    Active().mulC(value, channels, data, step, roi, scale);
}
void FilterLowpass3x3(const Byte* src, int srcStep, Byte* dst, int dstStep, Size roi, int channels) {
    if (roi.width <= 0 || roi.height <= 0) return;
    Active().lowpass(src, srcStep, dst, dstStep, roi, channels);
}

}  // namespace primitives::image
