#pragma once
// The pixels of a script's BitmapData: premultiplied ARGB32 with Flash Player 8's own
// rounding, so that a colour set with some alpha reads back as Flash reads it. Shared by
// the script's object and the bitmaps attached to clips; a disposed one holds no pixels.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>

#include "platform/swfplayer/movie/MemoryBudget.h"

namespace swfplayer {

// Flash's premultiplication of an ARGB colour (each channel rounded) and its way back.
std::uint32_t Premultiply(std::uint32_t argb);
std::uint32_t Unmultiply(std::uint32_t premultiplied);

class BitmapData {
  public:
    // Flash Player 8 refuses sides past 2,880 pixels and sides below 1.
    static constexpr int kMaxSide = 2880;
    static bool ValidSize(double width, double height);

    // Filled with the colour (opaque ones take it with full alpha).
    BitmapData(int width, int height, bool transparent, std::uint32_t fill);
    // A copy of a picture (converted to premultiplied ARGB32).
    BitmapData(const QImage& picture, bool transparent);

    int Width() const { return width_; }
    int Height() const { return height_; }
    QRect Rect() const { return QRect(0, 0, width_, height_); }
    bool Transparent() const { return transparent_; }
    bool Disposed() const { return image_.isNull(); }
    std::size_t Bytes() const { return std::size_t(width_) * height_ * 4; }
    // Lets the pixels go: the object answers as disposed from now on.
    void Dispose();

    // Pixels as scripts read and write them (unmultiplied ARGB); outside reads 0 and
    // writes nothing. An opaque bitmap keeps full alpha.
    std::uint32_t Get32(int x, int y) const;
    void Set32(int x, int y, std::uint32_t argb);
    // The stored (premultiplied) pixel; the caller keeps x and y inside.
    std::uint32_t Raw(int x, int y) const { return Line(y)[x]; }
    void SetRaw(int x, int y, std::uint32_t premultiplied) { Line(y)[x] = premultiplied; }
    std::uint32_t* Line(int y) { return reinterpret_cast<std::uint32_t*>(image_.scanLine(y)); }
    const std::uint32_t* Line(int y) const {
        return reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y));
    }
    // What a colour given by a script becomes in this bitmap (full alpha when opaque).
    std::uint32_t Stored(std::uint32_t argb) const;

    // The pixels for drawing (Format_ARGB32_Premultiplied); null once disposed.
    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }
    // The pixels as drawers take them: channels stored above their alpha (perlinNoise
    // leaves them) held to it, as saturated as a player blending them as they are shows them.
    const QImage& Drawable() const;
    // Set by writers that may leave channels above their alpha.
    void MayOverflow() { overflow_ = true; }
    // The pixels' part of a movie's budget once attached to a clip (BitmapObject).
    mutable BudgetShare charge;
    // Counts changes, so that drawers may keep what they made of the pixels.
    std::uint64_t Generation() const { return generation_; }
    void Changed() { ++generation_; }

  private:
    int width_, height_;
    bool transparent_;
    QImage image_;
    std::uint64_t generation_ = 0;
    bool overflow_ = false;
    mutable QImage drawable_;
    mutable std::uint64_t drawableGeneration_ = ~std::uint64_t(0);
};

}  // namespace swfplayer
