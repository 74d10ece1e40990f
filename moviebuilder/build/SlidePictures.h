#pragma once
// The static pictures of a show's slides, rendered, bordered and encoded ahead on worker
// threads while the builder writes the slides before them, then handed over in order.
// Workers read the slides and their files only; the movie stays with the builder.

#include <cstddef>
#include <future>
#include <map>
#include <vector>

#include "moviebuilder/build/CreateShow.h"

// The JPEG quality of a picture-compression index (0 best ... 4 smallest).
int PictureQuality(int compressionIndex);

struct StaticPicture {
    EncodedPicture encoded;
    bool hasAlpha = false;  // the rendered picture had 32 bits before any border work
};

// Renders and encodes the static picture of one slide for the show's picture rectangle
// (pixels) and slide border. Failures throw (verbose_exception for unreadable files).
StaticPicture MakeStaticPicture(const SlideRecord& slide, const ShowProperties& show,
                                const RECT& pictureRect);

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

class SlidePictureSource {
  public:
    // workers 0: one per processor.
    SlidePictureSource(const ShowSource& source, std::size_t workers = 0);
    ~SlidePictureSource();
    // The picture of slide index, made ahead when it could be; starts the next ones.
    StaticPicture Take(int index, const RECT& pictureRect);

  private:
    void StartAhead(int from, const RECT& pictureRect);
    ShowSource source_;
    std::size_t workers_;
    std::map<int, std::future<StaticPicture>> pending_;
};
