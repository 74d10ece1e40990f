/*
 * Keeps a movie's decoded pictures within its limits and decodes them on demand. Add takes bitmaps
 * in, NewFrame plans a frame from what the last one asked for, and Image hands pictures out: a
 * held one moves to the front of recent_, another must pass the plan, the allowance and MakeRoom
 * before DecodeCharged and Hold. Hold and RoomForCopy raise pixels_ and bytes_, and Release lowers
 * them, by the bitmap's size, which must therefore not change while its picture is held. The
 * memory budget reaches in through OldestUse and LetOldestGo, which work from the back of recent_.
 */
#include "platform/swfplayer/movie/DecodedBitmaps.h"

#include <algorithm>
#include <limits>

#include "platform/swfplayer/movie/Characters.h"
#include "platform/swfplayer/movie/Error.h"

namespace swfplayer {

namespace {

// A picture's own record beside its pixels (QImage's data and its blocks).
constexpr std::size_t kPictureRecordBytes = 256;

long long PixelsOf(const BitmapCharacter& bitmap) {
    return static_cast<long long>(bitmap.size.width()) * bitmap.size.height();
}

// What a held picture takes with its coloured copy, if it has one.
int Copies(const BitmapCharacter& bitmap) {
    return bitmap.cachedImage.isNull() ? 1 : 2;
}

// Stops at the largest value instead of wrapping round: a wrapped sum would come out small and
// pass the room checks.
std::size_t Sum(std::size_t a, std::size_t b) {
    return b > std::numeric_limits<std::size_t>::max() - a ? std::numeric_limits<std::size_t>::max() : a + b;
}

// While the charge is set, nothing of the store is let go.
struct Charging {
    explicit Charging(bool& flag) : flag(flag), was(flag) { flag = true; }
    ~Charging() { flag = was; }
    bool& flag;
    const bool was;
};

}  // namespace

// The budget must not call back into a store that is gone.
DecodedBitmaps::~DecodedBitmaps() {
    if (MemoryBudget* budget = charge_.Budget()) budget->RemoveCache(*this);
}

void DecodedBitmaps::SetBudget(std::shared_ptr<MemoryBudget> budget) {
    // Has to happen while charge_ still names the old budget; the line after replaces it.
    if (MemoryBudget* old = charge_.Budget()) old->RemoveCache(*this);
    charge_ = BudgetShare(std::move(budget));
    if (MemoryBudget* now = charge_.Budget()) now->AddCache(*this);
}

// For 100 x 50 pixels this is 5,000 * 4 + 256 = 20,256 bytes. A negative count is taken as 0,
// since the cast would make it a huge size.
std::size_t DecodedBitmaps::PictureBytes(long long pixels) {
    return static_cast<std::size_t>(std::max(pixels, 0LL)) * 4 + kPictureRecordBytes;
}

void DecodedBitmaps::Add(BitmapCharacter& bitmap) {
    bitmap.store = this;
    const long long pixels = PixelsOf(bitmap);
    // TakeWork stands last in the condition below because it spends the allowance: a picture
    // without pixel or memory room costs none. One not decoded here is left for Image to decode.
    if (!bitmap.image.isNull())
        bitmap.size = bitmap.image.size();
    else if (pixels_ + pixels <= max_ && Spare(Sum(PictureBytes(pixels), bitmap.decodeBytes)) &&
             TakeWork(pixels))
        bitmap.image = DecodeCharged(bitmap);
    if (bitmap.image.isNull()) return;
    // Needed for a picture given ready-made, which skipped the test above.
    if (pixels_ + PixelsOf(bitmap) <= max_ && Spare(PictureBytes(PixelsOf(bitmap))))
        Hold(bitmap);
    else
        bitmap.image = QImage();
}

void DecodedBitmaps::NewFrame() {
    ++frame_;
    if (const MemoryBudget* budget = charge_.Budget()) budgetFrame_ = budget->Frame();
    // The last frame's pictures from the top down, each kept (with its coloured copy, if it
    // has one) while the budget holds it: the pixels held, and what the movie's memory could
    // make room for.
    std::sort(asked_.begin(), asked_.end(), [](const BitmapCharacter* a, const BitmapCharacter* b) {
        return a->askedOrder > b->askedOrder;
    });
    long long room = max_;
    const MemoryBudget* budget = charge_.Budget();
    // Free room and cached bytes count together, because cached pictures can be let go for one
    // nearer the top.
    std::size_t memory =
        budget ? Sum(budget->Room(), budget->CachedBytes()) : std::numeric_limits<std::size_t>::max();
    for (const BitmapCharacter* bitmap : asked_) {
        const long long pixels = PixelsOf(*bitmap) * Copies(*bitmap);
        const std::size_t bytes = PictureBytes(PixelsOf(*bitmap)) * Copies(*bitmap);
        bitmap->planned = frame_;
        // A picture that does not fit is passed over without ending the walk. With room for 100
        // pixels and pictures of 60, 50 and 30 from the top, 60 is kept, 50 is not, and 30 still
        // fits in the 40 left.
        bitmap->kept = !bitmap->failed && pixels <= room && bytes <= memory;
        if (bitmap->kept) {
            room -= pixels;
            memory -= bytes;
        } else if (bitmap->held) {
            Release(*bitmap);
        }
    }
    asked_.clear();
}

// Neither this nor LeftOut holds for a bitmap the last frame did not ask for; Image then tries it
// against whatever room there is.
bool DecodedBitmaps::Kept(const BitmapCharacter& bitmap) const {
    return bitmap.planned == frame_ && bitmap.kept;
}

bool DecodedBitmaps::LeftOut(const BitmapCharacter& bitmap) const {
    return bitmap.planned == frame_ && !bitmap.kept;
}

const QImage& DecodedBitmaps::Image(const BitmapCharacter& bitmap) {
    static const QImage none;
    // A bitmap enters asked_ once a frame, but askedOrder moves on with each call, so its last
    // drawing decides its place in the next plan.
    if (bitmap.asked != frame_) {
        bitmap.asked = frame_;
        asked_.push_back(&bitmap);
    }
    bitmap.askedOrder = ++asks_;
    if (bitmap.held) {
        // splice moves the list node itself, so the iterator in recent stays valid.
        recent_.splice(recent_.begin(), recent_, bitmap.recent);
        bitmap.drawn = frame_;
        bitmap.use = NextUse();
        return bitmap.image;
    }
    if (bitmap.failed) return none;
    if (LeftOut(bitmap)) {
        NoteOnce(bitmap, "left out: the pictures drawn over it take the player's picture memory");
        return none;
    }
    // Tested before MakeRoom, so that nothing is let go for a picture that cannot be decoded yet.
    // The allowance is spent only after room is made.
    if (PixelsOf(bitmap) > allowance_) {
        NoteOnce(bitmap, "left out until it can be decoded: too many pixels to decode at once");
        return none;
    }
    switch (
        MakeRoom(PixelsOf(bitmap), Sum(PictureBytes(PixelsOf(bitmap)), bitmap.decodeBytes), Kept(bitmap))) {
        case Room::NoPixels:
            NoteOnce(bitmap, "left out: the pictures drawn with it take the player's picture memory");
            return none;
        case Room::NoMemory:
            NoteOnce(bitmap, "left out: the movie's memory has no room for it beside what is drawn");
            return none;
        case Room::Made:
            break;
    }
    TakeWork(PixelsOf(bitmap));
    bitmap.image = DecodeCharged(bitmap);
    if (bitmap.image.isNull()) return none;
    Hold(bitmap);
    bitmap.drawn = frame_;
    return bitmap.image;
}

QImage DecodedBitmaps::DecodeCharged(const BitmapCharacter& bitmap) {
    // A second share of the same budget covers the pixels and the decoder's buffers until this
    // returns; Hold then charges the picture alone.
    BudgetShare working = charge_.Another();
    {
        const Charging charging(charging_);
        working.Set(Sum(PictureBytes(PixelsOf(bitmap)), bitmap.decodeBytes));
    }
    return Decode(bitmap);
}

QImage DecodedBitmaps::Decode(const BitmapCharacter& bitmap) {
    QImage image;
    std::string why = "no picture";
    try {
        image = bitmap.decode ? bitmap.decode() : QImage();
    } catch (const WorkEndedError&) {
        throw;  // not the picture's fault: it is decoded when asked for again
    } catch (const MovieError& e) {
        why = e.what();
    }
    // The pixel and byte totals are reckoned from size, so a picture of another size would make
    // them wrong.
    if (!image.isNull() && image.size() != bitmap.size) {
        image = QImage();
        why = "the picture is not of the size its header gives";
    }
    if (image.isNull()) {  // said even when it had waited: it is never tried again
        bitmap.failed = true;
        bitmap.noted = false;
        NoteOnce(bitmap, "cannot be decoded: " + why);
    }
    return image;
}

// On success the copy is already counted, before it exists. Release gives back two pictures only
// when cachedImage is set, so the caller has to store the copy there, and ask only once for each.
bool DecodedBitmaps::RoomForCopy(const BitmapCharacter& bitmap) {
    if (!bitmap.held ||
        MakeRoom(PixelsOf(bitmap), PictureBytes(PixelsOf(bitmap)), Kept(bitmap)) != Room::Made)
        return false;
    Charge(PictureBytes(PixelsOf(bitmap)));
    pixels_ += PixelsOf(bitmap);
    return true;
}

bool DecodedBitmaps::TakeCopyWork(const BitmapCharacter& bitmap) {
    if (TakeWork(PixelsOf(bitmap))) return true;
    NoteOnce(bitmap, "left out until it can be coloured: too many pixels to colour at once");
    return false;
}

bool DecodedBitmaps::TakeWork(long long pixels) {
    if (pixels > allowance_) return false;
    allowance_ -= pixels;
    return true;
}

bool DecodedBitmaps::Spare(std::size_t bytes) const {
    const MemoryBudget* budget = charge_.Budget();
    return !budget || bytes <= budget->Room();
}

DecodedBitmaps::Room DecodedBitmaps::MakeRoom(long long pixels, std::size_t bytes, bool kept) {
    long long room = max_ - pixels_;
    MemoryBudget* budget = charge_.Budget();
    std::size_t memory = budget ? budget->Room() : std::numeric_limits<std::size_t>::max();
    std::vector<const BitmapCharacter*> going;
    // Pictures are only gathered here, so that nothing is lost when the pixels cannot fit. With a
    // limit of 100, 90 held and 30 wanted, room starts at 10; letting the oldest, of 40, go makes
    // it 50 and the walk stops.
    for (auto it = recent_.rbegin();
         it != recent_.rend() && (room < pixels || memory < bytes) && (*it)->drawn != frame_; ++it) {
        if (kept && Kept(**it)) continue;  // kept too: it is still to be drawn in this frame
        going.push_back(*it);
        room += PixelsOf(**it) * Copies(**it);
        memory = Sum(memory, PictureBytes(PixelsOf(**it)) * Copies(**it));
    }
    if (room < pixels) return Room::NoPixels;
    for (const BitmapCharacter* bitmap : going) Release(*bitmap);
    // The pictures of the other movies of the budget, and then this one's kept ones.
    if (budget && !budget->MakeRoom(bytes, false)) return Room::NoMemory;
    return Room::Made;
}

void DecodedBitmaps::Hold(const BitmapCharacter& bitmap) {
    // Charged before anything else changes: if that throws, the picture is dropped and the list
    // and totals stay as they were. drawn is not set here, so a picture held by Add does not count
    // as drawn in this frame.
    try {
        Charge(PictureBytes(PixelsOf(bitmap)));
    } catch (...) {
        bitmap.image = QImage();
        throw;
    }
    recent_.push_front(&bitmap);
    bitmap.recent = recent_.begin();
    bitmap.held = true;
    bitmap.use = NextUse();
    pixels_ += PixelsOf(bitmap);
}

void DecodedBitmaps::Release(const BitmapCharacter& bitmap) {
    recent_.erase(bitmap.recent);
    bitmap.held = false;
    // Both totals must be lowered before cachedImage is cleared, as Copies looks at it to tell one
    // picture from two.
    pixels_ -= PixelsOf(bitmap) * Copies(bitmap);
    bytes_ -= std::min(bytes_, PictureBytes(PixelsOf(bitmap)) * Copies(bitmap));
    bitmap.image = QImage();
    bitmap.cachedImage = QImage();
    Charge();
}

void DecodedBitmaps::Charge(std::size_t more) {
    const Charging charging(charging_);
    // Set may throw, so bytes_ follows only once it has succeeded. The guard keeps Release from
    // changing bytes_ while the new sum is being charged.
    charge_.Set(Sum(bytes_, more));
    bytes_ = Sum(bytes_, more);
}

std::uint64_t DecodedBitmaps::NextUse() {
    MemoryBudget* budget = charge_.Budget();
    return budget ? budget->NextUse() : 0;
}

// Returns 0 when there is nothing to let go, which is why a picture whose use is 0 is reported as
// 1. Only the back of recent_ is looked at.
std::uint64_t DecodedBitmaps::OldestUse(bool evenInUse) const {
    if (charging_ || recent_.empty()) return 0;
    const BitmapCharacter& last = *recent_.back();
    // In use: drawn in this frame, unless the movie has not been drawn since the budget's
    // frame began.
    const MemoryBudget* budget = charge_.Budget();
    const bool inUse = last.drawn == frame_ && (!budget || budgetFrame_ == budget->Frame());
    return evenInUse || !inUse ? std::max<std::uint64_t>(last.use, 1) : 0;
}

// Needs a picture in recent_, so it may follow only a nonzero OldestUse, which has already weighed
// whether pictures in use may go.
void DecodedBitmaps::LetOldestGo(bool) {
    Release(*recent_.back());
}

void DecodedBitmaps::NoteOnce(const BitmapCharacter& bitmap, const std::string& why) {
    if (bitmap.noted) return;
    bitmap.noted = true;
    if (note)
        note("bitmap " + std::to_string(bitmap.id) + " (" + std::to_string(bitmap.size.width()) + " x " +
             std::to_string(bitmap.size.height()) + ") " + why);
}

}  // namespace swfplayer
