#pragma once
// The transition page's preview movie: the previous slide's picture, then the transition
// into this slide's picture, then this picture held for a second, in a square movie of
// the preview's size at 30 frames a second. Built on any thread.

#include <memory>
#include <string>

#include "content/SlideTransition.h"
#include "imaging/jpeg/JpegBmp.h"

class SlideRecord;

struct TransitionPreviewSource {
    static constexpr int kFrameRate = 30;
    static constexpr int kMargin = 8;  // pixels left free on each axis

    int side = 0;  // pixels
    std::shared_ptr<const SlideTransition> transition;
    bool hasFrom = false;
    JpegBitmap from;  // as stored (a thumbnail or a program picture)
    JpegBitmap to;
    // Made from when `from` or `to` holds no usable picture (a slide whose thumbnail the
    // slide list has not made yet).
    std::shared_ptr<const SlideRecord> fromSlide;
    std::shared_ptr<const SlideRecord> toSlide;
};

// A JPEG of the picture fitted into (side - 8) x (side - 8) at quality 90.
JpegBitmap FitForPreview(const WinBitmap& picture, int side);
// Writes the movie (through a temporary name); empty when written, else why not.
std::wstring BuildTransitionPreview(const TransitionPreviewSource& source, const std::wstring& path);
