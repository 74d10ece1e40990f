#include "platform/swfplayer/movie/DecodedBitmaps.h"

#include <algorithm>

#include "platform/swfplayer/movie/Characters.h"
#include "platform/swfplayer/movie/Error.h"

namespace swfplayer {

namespace {

long long PixelsOf(const BitmapCharacter& bitmap) {
    return static_cast<long long>(bitmap.size.width()) * bitmap.size.height();
}

}  // namespace

void DecodedBitmaps::Add(BitmapCharacter& bitmap) {
    bitmap.store = this;
    if (!bitmap.image.isNull())
        bitmap.size = bitmap.image.size();
    else if (pixels_ + PixelsOf(bitmap) <= max_ && TakeWork(PixelsOf(bitmap)))
        bitmap.image = Decode(bitmap);
    if (bitmap.image.isNull()) return;
    if (pixels_ + PixelsOf(bitmap) <= max_)
        Hold(bitmap);
    else
        bitmap.image = QImage();
}

void DecodedBitmaps::NewFrame() {
    ++frame_;
    // The last frame's pictures from the top down, each kept (with its coloured copy, if it
    // has one) while the budget holds it.
    std::sort(asked_.begin(), asked_.end(),
              [](const BitmapCharacter* a, const BitmapCharacter* b) { return a->askedOrder > b->askedOrder; });
    long long room = max_;
    for (const BitmapCharacter* bitmap : asked_) {
        const long long pixels = PixelsOf(*bitmap) * (bitmap->cachedImage.isNull() ? 1 : 2);
        bitmap->planned = frame_;
        bitmap->kept = !bitmap->failed && pixels <= room;
        if (bitmap->kept)
            room -= pixels;
        else if (bitmap->held)
            Release(*bitmap);
    }
    asked_.clear();
}

bool DecodedBitmaps::Kept(const BitmapCharacter& bitmap) const {
    return bitmap.planned == frame_ && bitmap.kept;
}

bool DecodedBitmaps::LeftOut(const BitmapCharacter& bitmap) const {
    return bitmap.planned == frame_ && !bitmap.kept;
}

const QImage& DecodedBitmaps::Image(const BitmapCharacter& bitmap) {
    static const QImage none;
    if (bitmap.asked != frame_) {
        bitmap.asked = frame_;
        asked_.push_back(&bitmap);
    }
    bitmap.askedOrder = ++asks_;
    if (bitmap.held) {
        recent_.splice(recent_.begin(), recent_, bitmap.recent);
        bitmap.drawn = frame_;
        return bitmap.image;
    }
    if (bitmap.failed) return none;
    if (LeftOut(bitmap)) {
        NoteOnce(bitmap, "left out: the pictures drawn over it take the player's picture memory");
        return none;
    }
    if (PixelsOf(bitmap) > allowance_) {
        NoteOnce(bitmap, "left out until it can be decoded: too many pixels to decode at once");
        return none;
    }
    if (!MakeRoom(PixelsOf(bitmap), Kept(bitmap))) {
        NoteOnce(bitmap, "left out: the pictures drawn with it take the player's picture memory");
        return none;
    }
    TakeWork(PixelsOf(bitmap));
    bitmap.image = Decode(bitmap);
    if (bitmap.image.isNull()) return none;
    Hold(bitmap);
    bitmap.drawn = frame_;
    return bitmap.image;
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

bool DecodedBitmaps::RoomForCopy(const BitmapCharacter& bitmap) {
    if (!bitmap.held || !MakeRoom(PixelsOf(bitmap), Kept(bitmap))) return false;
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

bool DecodedBitmaps::MakeRoom(long long pixels, bool kept) {
    long long room = max_ - pixels_;
    std::vector<const BitmapCharacter*> going;
    for (auto it = recent_.rbegin(); it != recent_.rend() && room < pixels && (*it)->drawn != frame_; ++it) {
        if (kept && Kept(**it)) continue;  // kept too: it is still to be drawn in this frame
        going.push_back(*it);
        room += PixelsOf(**it) * ((*it)->cachedImage.isNull() ? 1 : 2);
    }
    if (room < pixels) return false;
    for (const BitmapCharacter* bitmap : going) Release(*bitmap);
    return true;
}

void DecodedBitmaps::Hold(const BitmapCharacter& bitmap) {
    recent_.push_front(&bitmap);
    bitmap.recent = recent_.begin();
    bitmap.held = true;
    pixels_ += PixelsOf(bitmap);
}

void DecodedBitmaps::Release(const BitmapCharacter& bitmap) {
    recent_.erase(bitmap.recent);
    bitmap.held = false;
    pixels_ -= PixelsOf(bitmap) * (bitmap.cachedImage.isNull() ? 1 : 2);
    bitmap.image = QImage();
    bitmap.cachedImage = QImage();
}

void DecodedBitmaps::NoteOnce(const BitmapCharacter& bitmap, const std::string& why) {
    if (bitmap.noted) return;
    bitmap.noted = true;
    if (note)
        note("bitmap " + std::to_string(bitmap.id) + " (" + std::to_string(bitmap.size.width()) + " x " +
             std::to_string(bitmap.size.height()) + ") " + why);
}

}  // namespace swfplayer
