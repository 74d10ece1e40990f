// Selects sse2 for the shared kernels; VARIANT must precede the include.
#define VARIANT sse2
#include "platform/primitives/image/FastKernels.inl"
