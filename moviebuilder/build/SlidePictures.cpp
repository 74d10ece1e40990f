/*
 * Renders the still picture of a slide, adds its border and encodes it, with later slides prepared
 * on other threads meanwhile. Take returns a prepared result or makes the picture on the spot, and
 * either way has StartAhead refill the queue. Slides are meant to be taken in rising order, since
 * entries below the requested index are dropped. Tasks refer to the slides and show properties in
 * place, so these must outlive them and not change meanwhile.
 */
#include "moviebuilder/build/SlidePictures.h"

#include <algorithm>
#include <thread>

#include "imaging/jpeg/WinBitmapSpoil.h"
#include "moviebuilder/build/BuildObserver.h"
#include "moviebuilder/records/FrameAndMatteOutput.h"
#include "moviebuilder/render/SlideBitmap.h"

// Indexes outside the table use its nearest end: -1 gives 100 and 7 gives 40.
int PictureQuality(int compressionIndex) {
    static constexpr int kQualities[] = {100, 90, 75, 60, 40};
    return kQualities[std::clamp(compressionIndex, 0, 4)];
}

StaticPicture MakeStaticPicture(const SlideRecord& slide, const ShowProperties& show,
                                const RECT& pictureRect) {
    const FrameAndMatte& frame = show.frameAndMatte;
    const int w = pictureRect.right - pictureRect.left;
    const int h = pictureRect.bottom - pictureRect.top;
    int border = frame.borderKind;
    if (border == 1 && !frame.IsMatteSet()) border = 0;  // a cut matte needs a matte with a fill
    // The border's share is taken off before rendering, so that the framed picture fills
    // pictureRect again. Cut matte and white border have a margin on both sides, hence twice the
    // inset; the shadow's extent counts once.
    int inset = 0;
    switch (border) {
        case 1:
            inset = 2 * kCutMatteInset;
            break;
        case 2:
            inset = kShadowExtent;
            break;
        case 3:
            inset = 2 * kWhiteBorderInset;
            break;
        default:
            break;
    }
    RenderRequest request;
    // A border larger than the rectangle would leave zero or less, so at least one pixel is
    // rendered.
    request.width = std::max(1, w - inset);
    request.height = std::max(1, h - inset);
    WinBitmap picture;
    RenderSlidePictureUncached(slide, request, picture);

    StaticPicture result;
    result.hasAlpha = picture.BitsPerPixel() == 32;
    if (border == 2) {
        picture.AddDropShadow(kShadowExtent, kShadowExtent);
    } else if (border == 1 || border == 3) {
        const int margin = border == 1 ? kCutMatteInset : kWhiteBorderInset;
        // The frame gets the rendered picture's depth, so a 32-bit picture stays 32-bit and agrees
        // with hasAlpha.
        WinBitmap framed(picture.Width() + 2 * margin, picture.Height() + 2 * margin, picture.BitsPerPixel());
        framed.BitBlt(picture, margin, margin);
        if (border == 1)
            DrawCutMatte(frame, framed);
        else
            DrawWhiteBorder(frame, framed);
        picture.Swap(framed);
    }
    JpegBitmapSpoil encoder(PictureQuality(show.movie.pictureCompression));
    result.encoded = EncodePicture(encoder, picture);
    return result;
}

// A slide without a picture drops the observer, which turns off both the push here and the pop in
// the destructor and so keeps them paired.
ReadingStatus::ReadingStatus(BuildObserver* observer, const SlidePicture& picture)
    : observer_(picture.pictureLess ? nullptr : observer) {
    if (observer_) observer_->PushStatusText(ReadingStatusText(picture.path));
}

ReadingStatus::~ReadingStatus() {
    if (observer_) observer_->PopStatusText();
}

// Zero workers means one per hardware thread. hardware_concurrency may itself return 0, hence the
// minimum of 1.
SlidePictureSource::SlidePictureSource(const ShowSource& source, std::size_t workers)
    : source_(source), workers_(workers != 0 ? workers : std::max(1u, std::thread::hardware_concurrency())) {}

SlidePictureSource::~SlidePictureSource() {
    // Futures of std::async wait for their tasks as they are destroyed.
    pending_.clear();
}

// Finished pictures not yet taken count towards the limit too, which bounds memory as well as
// threads.
void SlidePictureSource::StartAhead(int from, const RECT& pictureRect) {
    const ShowProperties& show = *source_.show;
    for (int i = from; i < source_.SlideCount() && pending_.size() < workers_; ++i) {
        const SlideRecord& slide = source_.Slide(i);
        // Moving slides render their own pictures.
        if (pending_.count(i) != 0 || slide.picture.pictureLess || slide.movement.kind != kMovementShow)
            continue;
        // launch::async forces a thread of its own; a deferred task would run only when asked for.
        // The rectangle is captured by value because the caller's may be gone by then.
        pending_.emplace(i, std::async(std::launch::async, [&slide, &show, pictureRect] {
                             return MakeStaticPicture(slide, show, pictureRect);
                         }));
    }
}

// A prepared picture has the rectangle given when its task started, so pass the same one on each
// call.
StaticPicture SlidePictureSource::Take(int index, const RECT& pictureRect) {
    // Pictures left behind by slides that were not written (a failure before their turn)
    // are dropped.
    for (auto it = pending_.begin(); it != pending_.end() && it->first < index;) it = pending_.erase(it);
    auto it = pending_.find(index);
    if (it == pending_.end()) {
        StaticPicture picture = MakeStaticPicture(source_.Slide(index), *source_.show, pictureRect);
        StartAhead(index + 1, pictureRect);
        return picture;
    }
    std::future<StaticPicture> future = std::move(it->second);
    // The entry is erased before waiting, which frees a place for StartAhead to fill while this
    // picture finishes. get() rethrows an exception from the task, so rendering errors reach the
    // caller here.
    pending_.erase(it);
    StartAhead(index + 1, pictureRect);
    return future.get();
}
