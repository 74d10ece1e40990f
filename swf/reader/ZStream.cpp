/*
 * Inflates one zlib stream piece by piece. Read points zlib at the caller's memory and loops until
 * that is full or the data ends, asking the subclass's FillInput for compressed bytes whenever
 * zlib has used up its input. z_ and input_ carry what is left over from one Read to the next.
 */
#include "swf/reader/ZStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "swf/ErrorSWF.h"

namespace swf {

ZStream::ZStream() : input_(16384) {
    if (inflateInit(&z_) != Z_OK) throw std::bad_alloc();
}

ZStream::~ZStream() {
    inflateEnd(&z_);
}

std::size_t ZStream::Read(std::uint8_t* destination, std::size_t n) {
    z_.next_out = destination;
    z_.avail_out = static_cast<uInt>(n);
    while (z_.avail_out > 0 && !ended_) {
        // Refill only when nothing is left, since next_in points into input_ and a refill
        // overwrites it.
        if (z_.avail_in == 0) {
            std::size_t k = FillInput(input_.data(), input_.size());
            if (k == 0) break;  // compressed source ended before the zlib stream
            z_.next_in = input_.data();
            z_.avail_in = static_cast<uInt>(k);
        }
        int rc = inflate(&z_, Z_SYNC_FLUSH);
        switch (rc) {
            case Z_OK:
                break;
            case Z_STREAM_END:
                ended_ = true;  // bytes after the stream are not ours
                break;
            case Z_MEM_ERROR:
                throw std::bad_alloc();
            case Z_BUF_ERROR:
                // zlib could make no progress. With its input used up that is no error: the loop
                // goes round and refills.
                if (z_.avail_in == 0) break;
                throw ErrorSWF(L"zlib inflate - buffer error", VEX_WHERE("ZStream::Read"));
            case Z_DATA_ERROR:
            case Z_NEED_DICT:
                throw ErrorSWF(L"zlib inflate - bad data", VEX_WHERE("ZStream::Read"));
            default:
                throw ErrorSWF(L"zlib inflate", VEX_WHERE("ZStream::Read"));
        }
    }
    std::size_t placed = n - z_.avail_out;
    z_.next_out = nullptr;
    z_.avail_out = 0;
    return placed;
}

std::size_t ZStreamFile::FillInput(std::uint8_t* buffer, std::size_t n) {
    // A null file counts as an empty source.
    return file_ ? std::fread(buffer, 1, n, file_) : 0;
}

std::size_t ZStreamMem::FillInput(std::uint8_t* buffer, std::size_t n) {
    std::size_t k = std::min(n, left_);
    if (k) std::memcpy(buffer, data_, k);
    data_ += k;
    left_ -= k;
    return k;
}

}  // namespace swf
