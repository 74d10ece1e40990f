#include "moviebuilder/render/ThumbnailRebuilder.h"

#include "document/SlideRecord.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "support/Exceptions.h"

void ThumbnailRebuilder::RebuildThumbnail(SlideRecord& slide) {
    // A blank slide keeps its thumbnail, as MakeThumbnail leaves it.
    if (slide.picture.pictureLess) return;
    try {
        // Without the bitmap cache, which an old show of many slides would fill for nothing.
        slide.thumbnail = MakeThumbnailUncached(slide.picture);
    } catch (const verbose_exception&) {
        // The thumbnail is only replaced once the new one is made.
    }
}
