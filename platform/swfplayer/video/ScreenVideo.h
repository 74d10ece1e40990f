#pragma once
// Screen Video (codec 3): a picture cut into blocks, each block's BGR pixels (rows from the
// bottom) deflated on its own; the blocks go from the picture's bottom left, row by row. A
// block of size 0 is unchanged from the frame before. Decoded here rather than through
// libavcodec so that a picture whose size changes, a stream that starts on a frame of
// unchanged blocks and a damaged block each keep what the other blocks show.

#include <QImage>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/swfplayer/movie/MemoryBudget.h"

namespace swfplayer::video {

class ScreenVideoDecoder {
  public:
    // The picture counts in budget (when given): one past it is refused, as one past
    // maxPixels is.
    explicit ScreenVideoDecoder(long long maxPixels, std::shared_ptr<MemoryBudget> budget = nullptr)
        : maxPixels_(maxPixels), share_(std::move(budget)) {}
    // Decodes one packet onto the picture. False with error set when its header is unusable
    // (the picture stays) or when a block is damaged (the good blocks are shown, the damaged
    // one stays as it was).
    bool Decode(std::span<const std::uint8_t> packet, std::string& error);
    void Reset() {
        picture_ = QImage();
        share_.Set(0);
    }
    // Opaque, premultiplied ARGB32; null before the first packet.
    const QImage& Picture() const { return picture_; }
    // The last Decode failed for a picture past what the budget has left.
    bool Refused() const { return refused_; }

  private:
    long long maxPixels_;
    BudgetShare share_;
    QImage picture_;
    bool refused_ = false;
};

}  // namespace swfplayer::video
