#pragma once
// The static pictures of a show's slides, rendered, bordered and encoded ahead on worker
// threads while the builder writes the slides before them, then handed over in order.
// Workers read the slides and their files only; the movie stays with the builder.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Libraries/mfcgdi/PixelMemory.h"
#include "Libraries/mfcgdi/PixelMemoryBudget.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/driver/CreateShow.h"

// The JPEG quality of a picture-compression index (0 best ... 4 smallest).
int PictureQuality(int compressionIndex);

struct StaticPicture {
    EncodedPicture encoded;
    bool hasAlpha = false;  // the rendered picture had 32 bits before any border work
    // The slide's thumbnail from the same decoding, when asked for and the render decoded
    // as the slide bitmap cache does.
    std::optional<JpegBitmap> thumbnail;
};

// Renders and encodes the static picture of one slide for the show's picture rectangle
// (pixels) and slide border, with the slide's thumbnail when `withThumbnail` is set.
// Failures throw (verbose_exception for unreadable files). `encoderBuffer`, when given, is
// where the encoder writes before the bytes are copied out: a thread making one picture
// after another keeps it, so that only the copy is new memory.
StaticPicture MakeStaticPicture(const SlideRecord& slide, const ShowProperties& show, const RECT& pictureRect,
                                std::vector<BYTE>* encoderBuffer = nullptr, bool withThumbnail = false);

// "Reading <title>" in the observer's status (when there is one) while a slide's picture is
// read and rendered for the movie.
class ReadingStatus {
  public:
    ReadingStatus(BuildObserver* observer, const SlidePicture& picture);
    ~ReadingStatus();
    ReadingStatus(const ReadingStatus&) = delete;
    ReadingStatus& operator=(const ReadingStatus&) = delete;

  private:
    BuildObserver* observer_;
};

// A fixed pool of worker threads that renders the static pictures of the slides in order,
// a window of slides ahead of the one the builder takes next; pictures made but not yet
// taken are only their encoded bytes. Taking a picture no worker has started renders it
// on the caller's thread. The workers share one pixel memory budget: a worker waits for
// room before it allocates a picture, so a show whose pictures fit in memory one at a time
// always builds. Slides that had no stored thumbnail when the source was made get theirs
// with their pictures (StaticPicture::thumbnail), from the same decoding.
class SlidePictureSource {
  public:
    // workers 0: one per processor; window 0: four pictures per worker; memoryBudget 0:
    // PixelMemoryBudget::DefaultLimit() (bytes).
    SlidePictureSource(const ShowSource& source, const RECT& pictureRect, std::size_t workers = 0,
                       std::size_t window = 0, std::size_t memoryBudget = 0);
    // Pictures being made are finished (and dropped); the others are not started.
    ~SlidePictureSource();
    SlidePictureSource(const SlidePictureSource&) = delete;
    SlidePictureSource& operator=(const SlidePictureSource&) = delete;

    // Starts the workers (once); Take starts them too.
    void Start();
    // The picture of slide index for the rectangle: made ahead when it is the rectangle the
    // source was made for, else made now. Pictures of earlier slides not taken (slides that
    // failed before their turn) are dropped. A failure to make it is thrown here.
    StaticPicture Take(int index, const RECT& pictureRect);

    // The workers' budget: the builder's own picture work joins it (a Member on its thread)
    // while the workers run ahead.
    PixelMemoryBudget& Budget() { return budget_; }

  private:
    struct Slot {
        bool done = false;
        StaticPicture picture;
        std::exception_ptr error;
    };
    bool MadeAhead(int index) const;
    bool WantsThumbnail(int index) const;
    void Work(const std::stop_token& stop);

    ShowSource source_;
    std::vector<bool> wantsThumbnail_;  // read on the workers, never the slides' own
    RECT pictureRect_;
    std::size_t workerCount_;
    int window_;
    std::mutex mutex_;
    std::condition_variable_any wake_;  // workers: the window moved or the pool stops
    std::condition_variable finished_;  // the taker: a picture is done
    int next_ = 0;                      // the next slide a worker looks at
    int wanted_ = 0;                    // the slide the builder takes next
    std::map<int, Slot> slots_;         // started, not yet taken
    // The workers' picture memory goes from one picture to the next.
    std::optional<KeepPixelMemory> keepMemory_;
    PixelMemoryBudget budget_;
    std::vector<std::jthread> workers_;  // last: stopped and joined first
};
