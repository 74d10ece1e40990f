#pragma once
// What a JPEG stream asks of its decoder, read from its markers alone, without decoding: its
// frame and its scans. Every scan is decoded over every 8x8 block of the components it
// names, whatever little data it carries, so a progressive stream of thousands of tiny
// scans (each an end-of-band run over the picture) costs thousands of passes over the
// picture for a few hundred kilobytes. Decoders refuse a stream past kMaxScans before they
// decode any of it, and charge one by the blocks its scans go over.

#include <cstddef>
#include <cstdint>

namespace primitives::jpeg {

// The most scans a stream may have. libjpeg-turbo's own fuzzing and the TurboJPEG users that
// guard against such streams stop at 500 (its djpeg has -maxscans for the purpose); encoders
// write 10 or fewer (libjpeg's progression, Photoshop's 3 to 5 passes) and rarely more than
// a few tens (mozjpeg's search), so no picture a camera or an editor made comes near it.
inline constexpr int kMaxScans = 500;

struct StreamOutline {
    bool frame = false;            // a frame header was met before the first scan
    int width = 0, height = 0;     // the frame's, in pixels
    int components = 0;            // the frame's
    int scans = 0;                 // start-of-scan markers met (the walk stops at mostScans + 1)
    std::uint64_t scanBlocks = 0;  // the 8x8 blocks the scans met go over together
    bool ended = false;            // an end-of-image marker was met (else the data ran out first)
};

// Walks the markers of the stream (it must begin with its start-of-image marker, else
// nothing is found), skipping each segment by its length and each scan's coded data to the
// next marker, up to the end-of-image marker, the data's end or the scan past mostScans.
// Linear in the data's length; reads nothing past size.
StreamOutline OutlineStream(const std::uint8_t* data, std::size_t size, int mostScans = kMaxScans);

}  // namespace primitives::jpeg
