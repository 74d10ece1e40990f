#pragma once
// The implementations behind the kernel tables (Dispatch.cpp): the plain reference and one
// namespace per instruction set; only the tables call them.

#include "platform/primitives/image/ImagePrimitives.h"

namespace primitives::image {

#define PRIMITIVES_DECLARE_VARIANT(ns)                                         \
    namespace ns {                                                             \
    void Resize(const Byte*, int, Size, Byte*, int, Size, int, Interpolation); \
    void AlphaPremul(Byte*, int, Size);                                        \
    void AlphaCompOver(const Byte*, int, const Byte*, int, Byte*, int, Size);  \
    void AddC(const Byte*, int, Byte*, int, Size, int);                        \
    void SubC(const Byte*, int, Byte*, int, Size, int);                        \
    void MulC(const Byte*, int, Byte*, int, Size, int);                        \
    void FilterLowpass3x3(const Byte*, int, Byte*, int, Size, int);            \
    }
PRIMITIVES_DECLARE_VARIANT(reference)
PRIMITIVES_DECLARE_VARIANT(sse2)
PRIMITIVES_DECLARE_VARIANT(avx2)

}  // namespace primitives::image
