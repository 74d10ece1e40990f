#include "platform/swfplayer/video/ScreenVideo.h"

#include "platform/swfplayer/video/VideoCodec.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace swfplayer::video {

namespace {

// Inflates a block's bytes into exactly out.size() bytes; false when they do not inflate or
// fall short.
bool InflateBlock(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int r = inflate(&z, Z_FINISH);
    const bool full = z.avail_out == 0;
    inflateEnd(&z);
    return full && (r == Z_STREAM_END || r == Z_OK || r == Z_BUF_ERROR);
}

}  // namespace

bool ScreenVideoDecoder::Decode(std::span<const std::uint8_t> packet, std::string& error) {
    refused_ = false;
    if (packet.size() < 4) {
        error = "a Screen Video packet too short for its header";
        return false;
    }
    const int blockWidth = ((packet[0] >> 4) + 1) * 16, width = (packet[0] & 0x0f) << 8 | packet[1];
    const int blockHeight = ((packet[2] >> 4) + 1) * 16, height = (packet[2] & 0x0f) << 8 | packet[3];
    if (!width || !height) {
        error = "a Screen Video picture of no size";
        return false;
    }
    if ((long long)width * height > maxPixels_) {
        error = RefusedPicture(width, height);
        return false;
    }
    const int columns = (width + blockWidth - 1) / blockWidth, rows = (height + blockHeight - 1) / blockHeight;
    // The blocks must lie within the packet before any is shown.
    std::size_t end = 4;
    for (long long i = 0; i < (long long)columns * rows; ++i) {
        if (end + 2 > packet.size()) {
            error = "a Screen Video packet ends inside its blocks";
            return false;
        }
        end += 2 + (std::size_t(packet[end]) << 8 | packet[end + 1]);
    }
    if (end > packet.size()) {
        error = "a Screen Video packet ends inside its blocks";
        return false;
    }
    // A new size starts a new picture, black until its blocks come.
    if (picture_.width() != width || picture_.height() != height) {
        // Refused as a picture past maxPixels is, before it is charged: the movie plays on.
        const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
        MemoryBudget* budget = share_.Budget();
        if (budget && bytes > share_.Bytes() && !budget->MakeRoom(bytes - share_.Bytes(), true)) {
            error = RefusedPicture(width, height, true);
            refused_ = true;
            return false;
        }
        share_.Set(bytes);
        QImage fresh(width, height, QImage::Format_ARGB32_Premultiplied);
        if (fresh.isNull()) {
            error = "out of memory for a video picture";
            return false;
        }
        fresh.fill(0xff000000u);
        picture_ = std::move(fresh);
    }
    std::vector<std::uint8_t> pixels;
    std::size_t at = 4;
    bool damaged = false;
    for (int row = 0; row < rows; ++row) {
        // Block rows count from the picture's bottom.
        const int bottom = height - row * blockHeight;
        const int h = std::min(blockHeight, bottom);
        for (int column = 0; column < columns; ++column) {
            const std::size_t size = std::size_t(packet[at]) << 8 | packet[at + 1];
            at += 2;
            if (!size) continue;
            const int left = column * blockWidth, w = std::min(blockWidth, width - left);
            pixels.resize(std::size_t(w) * h * 3);
            if (InflateBlock(packet.subspan(at, size), pixels)) {
                for (int y = 0; y < h; ++y) {
                    auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(bottom - 1 - y)) + left;
                    const std::uint8_t* bgr = pixels.data() + std::size_t(y) * w * 3;
                    for (int x = 0; x < w; ++x, bgr += 3) line[x] = qRgb(bgr[2], bgr[1], bgr[0]);
                }
            } else {
                damaged = true;
            }
            at += size;
        }
    }
    if (damaged) {
        error = "a Screen Video block does not inflate";
        return false;
    }
    return true;
}

}  // namespace swfplayer::video
