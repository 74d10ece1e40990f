#pragma once
// The pixel memory of pictures. Large blocks are kept when a picture frees them and handed
// to the next picture of the same size, so that a build going through pictures of one size
// does not ask the system for fresh pages (and fault them in) for each; they are also
// backed by huge pages where the system offers them. Thread-safe.

#include <cstddef>

#include "platform/wintypes.h"

// bytes (a multiple of 64) of 64-byte aligned memory, zero-filled when `clear`; null when
// the memory cannot be had.
BYTE* AllocatePixelMemory(std::size_t bytes, bool clear);
// Gives back a block of AllocatePixelMemory with its size.
void FreePixelMemory(BYTE* memory, std::size_t bytes) noexcept;

// While one lives, that many more freed blocks are kept (within the same byte limit): for
// threads working through pictures side by side, each of which frees a block another takes
// again soon. At its end the blocks beyond the usual few are given back.
class KeepPixelMemory {
  public:
    explicit KeepPixelMemory(std::size_t blocks);
    ~KeepPixelMemory();
    KeepPixelMemory(const KeepPixelMemory&) = delete;
    KeepPixelMemory& operator=(const KeepPixelMemory&) = delete;

  private:
    std::size_t blocks_;
};
