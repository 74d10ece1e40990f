// Selects avx2 for the shared kernels; VARIANT must precede the include.
#define VARIANT avx2
#include "platform/primitives/image/FastKernels.inl"
