#pragma once
// What content objects need of the show they are part of, beyond what showcore/ offers:
// its slides by id and position. The show document implements it beside ShowDocumentLink;
// objects reach it through the current document.

#include <cstdint>

class JpegBitmap;

class TextVariableSlide;

class ContentDocument {
  public:
    virtual ~ContentDocument() = default;
    virtual int GetSlideCount() const = 0;
    // The position of the slide with that id; -1 when there is none.
    virtual int FindSlideIndex(std::int32_t slideId) const = 0;
    // The slide at a position below GetSlideCount().
    virtual const TextVariableSlide& GetVariableSlide(int index) const = 0;
    // The stored JPEG thumbnail of the slide at a position below GetSlideCount(); null when
    // it has none that decodes.
    virtual const JpegBitmap* FindSlideThumbnail(int index) const {
        (void)index;
        return nullptr;
    }
};

// The current document seen as a ContentDocument; null when there is none or it is not one.
ContentDocument* FindContentDocument();

// A slide without picture or values, standing in for a navigation target that does not
// exist. It lives for the whole run.
const TextVariableSlide& EmptyVariableSlide();
