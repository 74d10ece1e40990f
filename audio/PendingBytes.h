#pragma once
// Decoded bytes not yet handed to the caller, and the one loop every sound decoder uses to
// hand them over: copy what is pending, refill when it runs out, stop when the refill
// finds nothing more.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/Win32Types.h"

class PendingBytes {
  public:
    // The bytes at data stay owned by the decoder and must outlive their delivery.
    void Set(const BYTE* data, std::size_t bytes) {
        data_ = data;
        bytes_ = bytes;
    }
    void Clear() { bytes_ = 0; }
    std::size_t Size() const { return bytes_; }

    // Fills out with up to bytes bytes. refill() is called whenever nothing is pending; it
    // calls Set with what it decoded (possibly nothing, and is then called again) and
    // returns false at the end of the data. Returns the number of bytes delivered.
    template <class Refill>
    std::size_t Deliver(BYTE* out, std::size_t bytes, Refill&& refill) {
        std::size_t delivered = 0;
        while (delivered < bytes) {
            if (bytes_ == 0) {
                if (!refill()) break;
                continue;
            }
            const std::size_t n = std::min(bytes_, bytes - delivered);
            std::memcpy(out + delivered, data_, n);
            data_ += n;
            bytes_ -= n;
            delivered += n;
        }
        return delivered;
    }

  private:
    const BYTE* data_ = nullptr;
    std::size_t bytes_ = 0;
};
