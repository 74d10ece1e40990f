#pragma once
// What the navigation buttons among some objects need of the show, copied on the show's
// own thread so that a worker can draw them (list icons): the show's slide count, the
// positions of the slides they name by id and the stored thumbnails of their targets.
// While a DrawingSnapshotScope holds it, the worker's drawings see it as their document.

#include <cstdint>
#include <map>

#include "content/ContentDocument.h"
#include "imaging/jpeg/JpegBmp.h"

class TagObjectList;

class DrawingSnapshot : public ContentDocument {
  public:
    DrawingSnapshot(const ContentDocument& document, const TagObjectList& objects);

    int GetSlideCount() const override { return slideCount_; }
    int FindSlideIndex(std::int32_t slideId) const override;
    const TextVariableSlide& GetVariableSlide(int index) const override;
    const JpegBitmap* FindSlideThumbnail(int index) const override;
    // Whether any navigation button was found (without one a snapshot serves nothing).
    bool Empty() const { return indexOfId_.empty() && thumbnails_.empty(); }

  private:
    void Take(const ContentDocument& document, const TagObjectList& objects);

    int slideCount_ = 0;
    std::map<std::int32_t, int> indexOfId_;
    std::map<int, JpegBitmap> thumbnails_;
};

// The calling thread's snapshot while a scope holds one; null otherwise.
const ContentDocument* SnapshotDrawingDocument();

// Makes the snapshot the calling thread's drawing document for its lifetime.
class DrawingSnapshotScope {
  public:
    explicit DrawingSnapshotScope(const DrawingSnapshot* snapshot);
    ~DrawingSnapshotScope();
    DrawingSnapshotScope(const DrawingSnapshotScope&) = delete;
    DrawingSnapshotScope& operator=(const DrawingSnapshotScope&) = delete;

  private:
    const ContentDocument* previous_;
};
