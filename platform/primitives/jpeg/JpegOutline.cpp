/*
 * Steps through the stream from marker to marker with one forward offset, filling the result as it
 * goes. The first frame header fixes the sampling factors and each component's block count; every
 * later scan header adds to the total by matching its component ids against those. Order therefore
 * matters: a scan met before the frame raises the scan count but adds no blocks. Every early
 * return hands back what has been gathered up to that point.
 */
#include "platform/primitives/jpeg/JpegOutline.h"

#include <algorithm>
#include <cstring>

namespace primitives::jpeg {

namespace {

struct FrameComponent {
    int id = 0;
    int h = 1, v = 1;
    std::uint64_t blocks = 0;  // of the component alone, as a one-component scan goes over them
};

// More components than decoders take (libjpeg: 10) leave the frame's later ones unknown.
constexpr int kMostComponents = 16;

// Rounds up, as a partly covered block is still a whole block: 17 by 8 gives 3, 0 gives 0. b must
// not be 0.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

// C4, C8 and CC lie inside the frame range but mark Huffman tables, a reserved code and arithmetic
// conditioning.
bool IsFrameMarker(int m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

}  // namespace

StreamOutline OutlineStream(const std::uint8_t* data, std::size_t size, int mostScans) {
    StreamOutline out;
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return out;
    FrameComponent components[kMostComponents];
    int count = 0, maxH = 1, maxV = 1;
    std::size_t at = 2;
    for (;;) {
        // The next marker: 0xFF, any fill bytes, then its code; a stuffed zero and the restart
        // markers belong to a scan's coded data, which is skipped so.
        const void* found = at < size ? std::memchr(data + at, 0xFF, size - at) : nullptr;
        if (!found) return out;
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data) + 1;
        while (at < size && data[at] == 0xFF) ++at;
        if (at >= size) return out;
        const int marker = data[at++];
        // No length field follows these codes; reading one would jump an arbitrary distance.
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || marker == 0xD8)
            continue;
        if (marker == 0xD9) {
            out.ended = true;
            return out;
        }
        if (size - at < 2) return out;
        const std::size_t length = std::size_t(data[at]) << 8 | data[at + 1];
        if (length < 2) return out;  // no decoder goes on from here
        const std::uint8_t* p = data + at + 2;
        // Limited to the bytes present, so a segment cut short is still read as far as it goes.
        const std::size_t payload = std::min(length - 2, size - at - 2);
        if (IsFrameMarker(marker) && !out.frame && payload >= 6) {
            out.height = p[1] << 8 | p[2];
            out.width = p[3] << 8 | p[4];
            out.components = p[5];
            count = std::min({out.components, kMostComponents, int((payload - 6) / 3)});
            for (int i = 0; i < count; ++i) {
                const std::uint8_t* c = p + 6 + 3 * i;
                components[i].id = c[0];
                components[i].h = std::max(1, c[1] >> 4);
                components[i].v = std::max(1, c[1] & 15);
                maxH = std::max(maxH, components[i].h);
                maxV = std::max(maxV, components[i].v);
            }
            // Needs a second pass, as the block counts depend on the largest factors of all
            // components.
            for (int i = 0; i < count; ++i) {
                FrameComponent& c = components[i];
                const std::uint64_t w =
                    CeilDiv(std::uint64_t(out.width) * std::uint64_t(c.h), std::uint64_t(maxH));
                const std::uint64_t h =
                    CeilDiv(std::uint64_t(out.height) * std::uint64_t(c.v), std::uint64_t(maxV));
                // With width 17 and maxH 2, a component with h 2 has 17 samples, 3 blocks across;
                // one with h 1 has 9 samples, 2 blocks.
                c.blocks = CeilDiv(w, 8) * CeilDiv(h, 8);
            }
            out.frame = true;
        } else if (marker == 0xDA) {
            // The scan past the limit is counted, but its blocks are not.
            if (++out.scans > mostScans) return out;
            // Two bytes follow per component, the id first; the count is held to the pairs
            // present.
            const int named = payload >= 1 ? std::min<int>(p[0], int((payload - 1) / 2)) : 0;
            if (named == 1) {
                for (int i = 0; i < count; ++i)
                    if (components[i].id == p[1]) out.scanBlocks += components[i].blocks;
            } else if (named > 1) {
                // Interleaved: every MCU holds h x v blocks of each component named.
                const std::uint64_t mcus = CeilDiv(std::uint64_t(out.width), 8u * std::uint64_t(maxH)) *
                                           CeilDiv(std::uint64_t(out.height), 8u * std::uint64_t(maxV));
                for (int k = 0; k < named; ++k)
                    for (int i = 0; i < count; ++i)
                        if (components[i].id == p[1 + 2 * k])
                            out.scanBlocks += mcus * std::uint64_t(components[i].h * components[i].v);
            }
        }
        // The length includes its own two bytes, where the offset still stands. Comparing with the
        // remainder avoids overflowing the sum.
        if (length > size - at) return out;
        at += length;
    }
}

}  // namespace primitives::jpeg
