#pragma once
// A slide's list icon made again when its stored thumbnail may not serve: these steps can
// decode the slide's picture, so they belong beside the picture cache (user-interface
// thread). ListIconPicture does the same work without the cache for worker threads.

#include <optional>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "imaging/jpeg/JpegBmp.h"

class ShowProperties;
class SlideRecord;
struct SlidePicture;

// The icon from the stored thumbnail when it decodes, else from a new thumbnail made from
// the picture (failures of the picture pass on, the icon unchanged).
void UpdateListIcon(SlideRecord& slide, int iconSize, const ShowProperties& show);
// A new thumbnail from the picture, then the icon; a picture that cannot be read leaves
// the thumbnail and the icon as they were.
void RebuildListIcon(SlideRecord& slide, int iconSize, const ShowProperties& show);

// The picture a list icon is made from, on any thread: the stored thumbnail when it is a
// JPEG stream that decodes, else a new thumbnail made from the picture as MakeThumbnail
// makes it (within 160 x 160 over the button face, turned and adjusted), also handed back
// encoded as the slide's new thumbnail (quality 80). A blank slide gives the 96 x 96
// button-face picture. Failures of the picture throw.
struct ListIconSource {
    WinBitmap picture;
    std::optional<JpegBitmap> newThumbnail;
};
ListIconSource MakeListIconSource(const JpegBitmap& storedThumbnail, const SlidePicture& picture);
