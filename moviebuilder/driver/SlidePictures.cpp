/*
 * Turns slide pictures into bordered, encoded pictures, either directly or ahead of time on a pool
 * of workers. Take moves the window forward and wakes the workers; each worker claims the next
 * slide by putting an empty slot in the map, renders it without the lock and stores the result or
 * the exception there. Take then waits for that slot, or makes the picture itself if nobody
 * claimed it. The mutex guards the next slide, the wanted slide and the slots, which are what the
 * threads share while they run.
 */
#include "moviebuilder/driver/SlidePictures.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "imaging/jpeg/WinBitmapSpoil.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/records/FrameAndMatteOutput.h"
#include "moviebuilder/render/SlideBitmap.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

int PictureQuality(int compressionIndex) {
    static constexpr int kQualities[] = {100, 90, 75, 60, 40};
    // Indexes outside the table take its nearest end: 2 gives 75, 7 gives 40 and -1 gives 100.
    return kQualities[std::clamp(compressionIndex, 0, 4)];
}

StaticPicture MakeStaticPicture(const SlideRecord& slide, const ShowProperties& show, const RECT& pictureRect,
                                std::vector<BYTE>* encoderBuffer, bool withThumbnail) {
    const FrameAndMatte& frame = show.frameAndMatte;
    const int w = pictureRect.right - pictureRect.left;
    const int h = pictureRect.bottom - pictureRect.top;
    int border = frame.borderKind;
    if (border == 1 && !frame.IsMatteSet()) border = 0;  // a cut matte needs a matte with a fill
    int inset = 0;
    // The picture is rendered smaller by what its border will add, so that the bordered result
    // still fits the rectangle. A matte or white border takes its margin on both sides, a shadow
    // its extent once.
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
    // A rectangle no larger than the border would otherwise ask for a zero or negative size.
    request.width = std::max(1, w - inset);
    request.height = std::max(1, h - inset);
    WinBitmap picture;
    StaticPicture result;
    RenderPictureUncached(slide.picture, request, picture, withThumbnail ? &result.thumbnail : nullptr);

    result.hasAlpha = picture.BitsPerPixel() == 32;
    if (border == 2) {
        picture.AddDropShadow(kShadowExtent, kShadowExtent);
    } else if (border == 1 || border == 3) {
        const int margin = border == 1 ? kCutMatteInset : kWhiteBorderInset;
        WinBitmap framed(picture.Width() + 2 * margin, picture.Height() + 2 * margin, picture.BitsPerPixel());
        framed.BitBlt(picture, margin, margin);
        if (border == 1)
            DrawCutMatte(frame, framed);
        else
            DrawWhiteBorder(frame, framed);
        picture.Swap(framed);
    }
    const int quality = PictureQuality(show.movie.pictureCompression);
    std::optional<JpegBitmapSpoil> encoder;
    if (encoderBuffer) {
        encoder.emplace(encoderBuffer);
        encoder->SetQuality(quality);
    } else {
        encoder.emplace(quality);
    }
    result.encoded = EncodePicture(*encoder, picture);
    return result;
}

ReadingStatus::ReadingStatus(BuildObserver* observer, const SlidePicture& picture)
    : observer_(picture.pictureLess ? nullptr : observer) {
    if (observer_) observer_->PushStatusText(ReadingStatusText(picture.path));
}

ReadingStatus::~ReadingStatus() {
    if (observer_) observer_->PopStatusText();
}

SlidePictureSource::SlidePictureSource(const ShowSource& source, const RECT& pictureRect, std::size_t workers,
                                       std::size_t window, std::size_t memoryBudget)
    : source_(source),
      wantsThumbnail_(std::size_t(source.SlideCount())),
      pictureRect_(pictureRect),
      workerCount_(workers != 0 ? workers : std::max(1u, std::thread::hardware_concurrency())),
      window_(int(std::min<std::size_t>(window != 0 ? window : 4 * workerCount_, 1u << 16))),
      budget_(memoryBudget != 0 ? memoryBudget : PixelMemoryBudget::DefaultLimit()) {
    // Noted before any worker runs, so a thumbnail stored during the build neither changes the
    // answer nor races with a worker reading it.
    for (int i = 0; i < source.SlideCount(); ++i)
        wantsThumbnail_[std::size_t(i)] = source.Slide(i).thumbnail.Bytes().empty();
}

SlidePictureSource::~SlidePictureSource() {
    // Stop is requested of all workers before their memory waits are refused. A worker turned away
    // then finds the request at its next wait instead of claiming another slide.
    for (auto& worker : workers_) worker.request_stop();
    // A worker waiting for memory gives its picture up: nobody takes it any more.
    budget_.RefuseWaiting();
    // jthreads join as they go; a worker wakes through the stop request.
    workers_.clear();
}

void SlidePictureSource::Start() {
    // The list of workers is touched without the lock, so Start and Take belong on one thread.
    if (!workers_.empty()) return;
    // Each worker holds about three pictures at a time: decoded, fitted, bordered.
    keepMemory_.emplace(3 * workerCount_);
    workers_.reserve(workerCount_);
    for (std::size_t i = 0; i < workerCount_; ++i)
        workers_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
}

bool SlidePictureSource::WantsThumbnail(int index) const {
    return std::size_t(index) < wantsThumbnail_.size() && wantsThumbnail_[std::size_t(index)];
}

// Slides refused here get no slot; if Take is asked for one, it renders it on the caller's thread.
bool SlidePictureSource::MadeAhead(int index) const {
    const SlideRecord& slide = source_.Slide(index);
    // Moving slides render their own pictures.
    return !slide.picture.pictureLess && slide.movement.kind == kMovementShow;
}

void SlidePictureSource::Work(const std::stop_token& stop) {
    const PixelMemoryBudget::Member member(budget_);
    std::vector<BYTE> encoderBuffer;
    std::unique_lock lock(mutex_);
    for (;;) {
        const int count = source_.SlideCount();
        while (next_ < count && next_ < wanted_ + window_ && !MadeAhead(next_)) ++next_;
        // With a window of 8 and slide 3 wanted, slides up to 10 may be claimed. The wait returns
        // true when a slide is ready even if a stop was requested, so the stop is tested
        // separately.
        if (!wake_.wait(lock, stop, [&] { return next_ < count && next_ < wanted_ + window_; }) ||
            stop.stop_requested())
            return;
        // The window may have moved during the wait and exposed a slide that is not made ahead;
        // the loop then goes back to skip it.
        if (!MadeAhead(next_)) continue;
        const int index = next_++;
        // The empty slot marks the slide as claimed under the same lock that advanced next_, so
        // Take waits for it instead of rendering it a second time.
        slots_[index];
        lock.unlock();
        Slot made;
        try {
            made.picture = MakeStaticPicture(source_.Slide(index), *source_.show, pictureRect_,
                                             &encoderBuffer, WantsThumbnail(index));
        } catch (...) {
            // An exception leaving the thread function would end the program, so it is kept for
            // Take to throw on the builder's thread.
            made.error = std::current_exception();
        }
        made.done = true;
        lock.lock();
        // The slot is gone when the builder went past the slide.
        if (auto it = slots_.find(index); it != slots_.end()) {
            it->second = std::move(made);
            finished_.notify_all();
        }
    }
}

StaticPicture SlidePictureSource::Take(int index, const RECT& pictureRect) {
    const PixelMemoryBudget::Member member(budget_);  // for a picture made here
    // Another rectangle bypasses the pool: the window stays where it is and no thumbnail is asked
    // for.
    if (!SameRect(pictureRect, pictureRect_))
        return MakeStaticPicture(source_.Slide(index), *source_.show, pictureRect);
    Start();
    std::unique_lock lock(mutex_);
    wanted_ = index;
    slots_.erase(slots_.begin(), slots_.lower_bound(index));
    wake_.notify_all();
    auto it = slots_.find(index);
    if (it == slots_.end()) {
        // No worker has it: made here, and the workers go on after it.
        next_ = std::max(next_, index + 1);
        lock.unlock();
        return MakeStaticPicture(source_.Slide(index), *source_.show, pictureRect, nullptr,
                                 WantsThumbnail(index));
    }
    // The iterator survives the wait without the lock: workers only insert into or look up the
    // map, and inserting into a std::map leaves its iterators valid.
    finished_.wait(lock, [&] { return it->second.done; });
    Slot slot = std::move(it->second);
    // Erased before the rethrow, so a failed slide leaves no slot behind.
    slots_.erase(it);
    lock.unlock();
    if (slot.error) std::rethrow_exception(slot.error);
    return std::move(slot.picture);
}
