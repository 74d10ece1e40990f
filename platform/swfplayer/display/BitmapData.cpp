/*
 * Converts between the colours scripts use (plain ARGB) and the premultiplied pixels held in the
 * QImage. Constructors and Set32 pass colours through Stored, and Get32 undoes that with
 * Unmultiply. The generation counter ties writers to drawers: Set32 and Dispose raise it here,
 * while code writing through SetRaw or Line has to call Changed() itself. Drawable compares that
 * counter with the one its cached copy was made at.
 */
#include "platform/swfplayer/display/BitmapData.h"

#include <algorithm>
#include <cmath>

namespace swfplayer {

std::uint32_t Premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    // Rounds c * a / 255 to the nearest whole: 100 at alpha 128 gives 25855 / 510 = 50, and
    // Unmultiply turns that 50 back into 100.
    auto channel = [a](std::uint32_t c) { return (c * a * 2 + 255) / 510; };
    return (a << 24) | (channel((argb >> 16) & 255) << 16) | (channel((argb >> 8) & 255) << 8) |
           channel(argb & 255);
}

std::uint32_t Unmultiply(std::uint32_t premultiplied) {
    const std::uint32_t a = premultiplied >> 24;
    if (a == 255) return premultiplied;
    if (a == 0) return 0;
    // Flash divides by a reciprocal in 8.8 fixed point, rounding half down; a channel
    // stored above its alpha (perlinNoise leaves some) wraps past 255 as Flash's does.
    const std::uint32_t reciprocal = 0xFF00 / a;
    auto channel = [reciprocal](std::uint32_t c) { return ((c * reciprocal + 127) >> 8) & 255; };
    return (a << 24) | (channel((premultiplied >> 16) & 255) << 16) |
           (channel((premultiplied >> 8) & 255) << 8) | channel(premultiplied & 255);
}

bool BitmapData::ValidSize(double width, double height) {
    // NaN fails these comparisons, so it is refused as well.
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
}

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fill)
    : width_(width),
      height_(height),
      transparent_(transparent),
      image_(width, height, QImage::Format_ARGB32_Premultiplied) {
    image_.fill(Stored(fill));
}

BitmapData::BitmapData(const QImage& picture, bool transparent)
    : width_(picture.width()),
      height_(picture.height()),
      transparent_(transparent),
      image_(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)) {}

void BitmapData::Dispose() {
    image_ = QImage();
    charge.Set(0);
    ++generation_;
}

const QImage& BitmapData::Drawable() const {
    if (!overflow_ || Disposed()) return image_;
    // Rebuilt only after a change. The cached generation starts at the largest value, so the first
    // call makes the copy; a channel of 200 under alpha 100 becomes 100 there, while image_ keeps
    // 200.
    if (drawableGeneration_ != generation_) {
        drawable_ = image_.copy();
        for (int y = 0; y < height_; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(drawable_.scanLine(y));
            for (int x = 0; x < width_; ++x) {
                const std::uint32_t a = line[x] >> 24;
                auto channel = [&](int shift) { return std::min((line[x] >> shift) & 255, a) << shift; };
                line[x] = (a << 24) | channel(16) | channel(8) | channel(0);
            }
        }
        drawableGeneration_ = generation_;
    }
    return drawable_;
}

std::uint32_t BitmapData::Stored(std::uint32_t argb) const {
    return transparent_ ? Premultiply(argb) : argb | 0xFF000000u;
}

std::uint32_t BitmapData::Get32(int x, int y) const {
    if (Disposed() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return Unmultiply(Raw(x, y));
}

void BitmapData::Set32(int x, int y, std::uint32_t argb) {
    if (Disposed() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    SetRaw(x, y, Stored(argb));
    ++generation_;
}

}  // namespace swfplayer
