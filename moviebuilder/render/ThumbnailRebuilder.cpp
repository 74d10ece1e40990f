#include "moviebuilder/render/ThumbnailRebuilder.h"

#include "document/SlideRecord.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "support/Exceptions.h"

void ThumbnailRebuilder::RebuildThumbnail(SlideRecord& slide) {
    try {
        WinBitmap picture;
        MakeThumbnail(slide, picture);
    } catch (const verbose_exception&) {
        // The thumbnail is only replaced once the new one is made.
    }
}
