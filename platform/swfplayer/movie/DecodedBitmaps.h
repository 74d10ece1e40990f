#pragma once
// The decoded pictures of one movie's bitmaps, within a budget of pixels held and a budget
// of pixels decoded. Bitmaps are decoded as the movie loads while both budgets allow, and
// kept while they fit; one that does not, or that others pushed out, is decoded again from
// the movie's bytes when it is drawn, and the pictures drawn longest ago give way to it. A
// movie of many large pictures then takes the budget's memory, not the sum of its
// pictures'; a frame showing more than the budget holds leaves out the pictures that do not
// fit rather than decoding them again and again. Which ones fit is planned from the top:
// the pictures the last frame drew, the last drawn (the topmost) first, are kept while the
// budget holds them, and those beneath are let go and left out, so that a frame of more
// pictures than the budget holds reaches the picture its top ones make.
//
// Decoding (and making colour-transformed copies) takes pixels from an allowance that
// grows by kDecodePixelsPerTick a tick up to kMaxDecodeAllowance, more than the largest
// picture: a picture the allowance has no room for is left out until it has, so a tick
// never decodes much more than a slide show's largest picture, and a movie whose pictures
// keep pushing each other out decodes a few Mpixels a tick. Each bitmap left out says so
// once through note.
//
// What the pictures hold is charged to the movie's memory budget, which the movie shares
// with its levels and the movies in its clips: their pictures are caches of that budget
// (BudgetCache), so that a picture decoding lets the pictures drawn longest ago go, this
// movie's and the others', and any charge past the budget has them let go before it fails.
// What a picture's decoding holds beside the picture (a JPEG's coefficients, inflated
// pixels) is charged while it runs. A picture the budget has no room for beside what the
// frames being drawn use is left out as one past the pixels held is; one loading is decoded
// only while the budget has room to spare.

#include <QImage>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/swfplayer/movie/MemoryBudget.h"

namespace swfplayer {

struct BitmapCharacter;

class DecodedBitmaps : public BudgetCache {
  public:
    static constexpr long long kMaxPixels = 128LL << 20;  // 512 MB at 32 bits a pixel
    static constexpr long long kDecodePixelsPerTick = 8LL << 20;
    static constexpr long long kMaxDecodeAllowance = 96LL << 20;

    explicit DecodedBitmaps(long long maxPixels = kMaxPixels, long long decodePerTick = kDecodePixelsPerTick,
                            long long maxAllowance = kMaxDecodeAllowance)
        : max_(maxPixels), perTick_(decodePerTick), maxAllowance_(maxAllowance), allowance_(maxAllowance) {}
    ~DecodedBitmaps();
    DecodedBitmaps(const DecodedBitmaps&) = delete;
    DecodedBitmaps& operator=(const DecodedBitmaps&) = delete;

    // Before the first bitmap is added.
    void SetLimits(long long maxPixels, long long decodePerTick, long long maxAllowance) {
        max_ = maxPixels;
        perTick_ = decodePerTick;
        maxAllowance_ = allowance_ = maxAllowance;
    }
    // The budget the pictures are charged to (none: nothing is charged); before the first
    // bitmap is added.
    void SetBudget(std::shared_ptr<MemoryBudget> budget);

    // What a picture of these pixels is charged when held: its pixels and its record.
    static std::size_t PictureBytes(long long pixels);

    // What a bitmap left out says (once a bitmap).
    std::function<void(const std::string& line)> note;

    // A bitmap just loaded, its size known: its picture, when given, is kept when it fits
    // the budget, else let go; without one it is decoded now when both budgets allow.
    void Add(BitmapCharacter& bitmap);
    // A new tick: the allowance grows.
    void NewTick() { allowance_ = std::min(allowance_ + perTick_, maxAllowance_); }
    // A new frame is being drawn: the plan is made from the last one's pictures.
    void NewFrame();
    // The bitmap's picture, decoded again when it is not held; the least recently drawn
    // others are let go to make room for it. Empty when it cannot be decoded, the pictures
    // drawn in this frame leave no room or the allowance has none for it yet.
    const QImage& Image(const BitmapCharacter& bitmap);
    // Makes room, as for a picture, for a colour-transformed copy of a held bitmap's picture
    // that the renderer keeps with it (BitmapCharacter::cachedImage); false when there is none.
    bool RoomForCopy(const BitmapCharacter& bitmap);
    // Takes the work of a colour-transformed copy of the bitmap's picture from the
    // allowance; false (the copy is not to be made now) when it has no room for it.
    bool TakeCopyWork(const BitmapCharacter& bitmap);
    // Pixels of the pictures and copies held.
    long long HeldPixels() const { return pixels_; }
    long long Allowance() const { return allowance_; }

    std::uint64_t OldestUse(bool evenInUse) const override;
    void LetOldestGo(bool evenInUse) override;
    std::size_t CachedBytes() const override { return charge_.Bytes(); }

  private:
    enum class Room { Made, NoPixels, NoMemory };
    // Lets pictures not drawn in this frame go, the least recent first, until pixels more
    // fit and the budget has bytes more, the budget's other caches letting go as they must;
    // NoPixels (nothing let go) when the pixels cannot fit. For a picture the plan keeps, the
    // others it keeps stay.
    Room MakeRoom(long long pixels, std::size_t bytes, bool kept);
    // Whether the budget has bytes more without anything let go.
    bool Spare(std::size_t bytes) const;
    // Decodes the bitmap's picture, what the decoding holds charged while it runs.
    QImage DecodeCharged(const BitmapCharacter& bitmap);
    // The charge made what the pictures and copies held take, more bytes added to them; on
    // failure nothing is added.
    void Charge(std::size_t more = 0);
    std::uint64_t NextUse();
    // Whether the plan of this frame keeps the bitmap, leaves it out, or does not know it.
    bool Kept(const BitmapCharacter& bitmap) const;
    bool LeftOut(const BitmapCharacter& bitmap) const;
    void Hold(const BitmapCharacter& bitmap);
    void Release(const BitmapCharacter& bitmap);
    // Takes pixels from the allowance; false when it has no room for them.
    bool TakeWork(long long pixels);
    // Decodes the bitmap's picture; empty (and the bitmap marked failed) when it cannot.
    QImage Decode(const BitmapCharacter& bitmap);
    void NoteOnce(const BitmapCharacter& bitmap, const std::string& why);

    long long max_;
    long long perTick_;
    long long maxAllowance_;
    long long allowance_;
    long long pixels_ = 0;
    std::size_t bytes_ = 0;  // what the pictures and copies held are charged
    BudgetShare charge_;
    bool charging_ = false;  // the charge is being set: nothing of this is let go meanwhile
    unsigned long long frame_ = 1;
    std::uint64_t budgetFrame_ = 0;              // the budget's frame this one's began in
    std::list<const BitmapCharacter*> recent_;   // held, the most recently drawn first
    std::vector<const BitmapCharacter*> asked_;  // asked for since the frame began, each once
    unsigned long long asks_ = 0;
};

}  // namespace swfplayer
