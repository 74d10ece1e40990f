#pragma once
// The decoded pictures of one movie's bitmaps, within a budget of pixels: bitmaps are
// decoded as the movie loads and kept while they fit; one that does not, or that others
// pushed out, is decoded again from the movie's bytes when it is drawn, and the pictures
// drawn longest ago give way to it. A movie of many large pictures then takes the budget's
// memory, not the sum of its pictures'; a frame showing more than the budget holds leaves
// out the pictures that do not fit rather than decoding them again and again.

#include <QImage>
#include <list>

namespace swfplayer {

struct BitmapCharacter;

class DecodedBitmaps {
  public:
    static constexpr long long kMaxPixels = 128LL << 20;  // 512 MB at 32 bits a pixel

    explicit DecodedBitmaps(long long maxPixels = kMaxPixels) : max_(maxPixels) {}
    DecodedBitmaps(const DecodedBitmaps&) = delete;
    DecodedBitmaps& operator=(const DecodedBitmaps&) = delete;

    // A bitmap just loaded, its picture decoded: kept when it fits the budget, else let go.
    void Add(BitmapCharacter& bitmap);
    // A new frame is being drawn.
    void NewFrame() { ++frame_; }
    // The bitmap's picture, decoded again when it is not held; the least recently drawn
    // others are let go to make room for it. Empty when it cannot be decoded or the pictures
    // drawn in this frame leave no room.
    const QImage& Image(const BitmapCharacter& bitmap);
    // Makes room, as for a picture, for a colour-transformed copy of a held bitmap's picture
    // that the renderer keeps with it (BitmapCharacter::cachedImage); false when there is none.
    bool RoomForCopy(const BitmapCharacter& bitmap);
    // Pixels of the pictures and copies held.
    long long HeldPixels() const { return pixels_; }

  private:
    // Lets pictures not drawn in this frame go, the least recent first, until pixels more
    // fit; false (nothing let go) when they cannot.
    bool MakeRoom(long long pixels);
    void Hold(const BitmapCharacter& bitmap);
    void Release(const BitmapCharacter& bitmap);

    long long max_;
    long long pixels_ = 0;
    unsigned long long frame_ = 1;
    std::list<const BitmapCharacter*> recent_;  // held, the most recently drawn first
};

}  // namespace swfplayer
