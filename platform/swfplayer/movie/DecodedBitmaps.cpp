#include "platform/swfplayer/movie/DecodedBitmaps.h"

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
    bitmap.size = bitmap.image.size();
    if (pixels_ + PixelsOf(bitmap) <= max_)
        Hold(bitmap);
    else
        bitmap.image = QImage();
}

const QImage& DecodedBitmaps::Image(const BitmapCharacter& bitmap) {
    static const QImage none;
    if (bitmap.held) {
        recent_.splice(recent_.begin(), recent_, bitmap.recent);
        bitmap.drawn = frame_;
        return bitmap.image;
    }
    if (!MakeRoom(PixelsOf(bitmap))) return none;
    QImage image;
    try {
        image = bitmap.decode ? bitmap.decode() : QImage();
    } catch (const MovieError&) {
    }
    if (image.size() != bitmap.size) return none;  // the bytes no longer decode alike
    bitmap.image = std::move(image);
    Hold(bitmap);
    bitmap.drawn = frame_;
    return bitmap.image;
}

bool DecodedBitmaps::RoomForCopy(const BitmapCharacter& bitmap) {
    if (!bitmap.held || !MakeRoom(PixelsOf(bitmap))) return false;
    pixels_ += PixelsOf(bitmap);
    return true;
}

bool DecodedBitmaps::MakeRoom(long long pixels) {
    long long room = max_ - pixels_;
    for (auto it = recent_.rbegin(); it != recent_.rend() && room < pixels && (*it)->drawn != frame_; ++it)
        room += PixelsOf(**it) * ((*it)->cachedImage.isNull() ? 1 : 2);
    if (room < pixels) return false;
    while (pixels_ + pixels > max_) Release(*recent_.back());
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

}  // namespace swfplayer
