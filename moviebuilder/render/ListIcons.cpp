/*
 * Makes slide list icons from the stored thumbnail or, when that does not serve, from the slide's
 * picture. UpdateListIcon and RebuildListIcon change the slide they are given, while
 * MakeListIconSource only returns its results. The new icon is swapped into the slide as the last
 * step, so an exception before that keeps the old one.
 */
#include "moviebuilder/render/ListIcons.h"

#include "document/ListIcon.h"
#include "document/SlideRecord.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "support/Exceptions.h"

namespace {

bool IsJpegStream(const JpegBitmap& thumbnail) {
    // Only the first byte is looked at, so callers still have to expect the decoding to fail.
    return !thumbnail.Bytes().empty() && thumbnail.Bytes()[0] == 0xFF;
}

DWORD ButtonFacePixel() {
    // Swaps the red and blue bytes and sets full alpha: a colour of 0x00332211 becomes 0xFF112233.
    return 0xFF000000u | ((kButtonFaceColour & 0xFF) << 16) | (kButtonFaceColour & 0xFF00) |
           ((kButtonFaceColour >> 16) & 0xFF);
}

}  // namespace

void UpdateListIcon(SlideRecord& slide, int iconSize, const ShowProperties& show) {
    WinBitmap source;
    bool decoded = false;
    if (IsJpegStream(slide.thumbnail)) {
        try {
            slide.thumbnail.ToWinBitmap(source);
            decoded = true;
        } catch (const verbose_exception&) {
        }
    }
    if (!decoded) MakeThumbnail(slide, source);
    WinBitmap icon;
    BuildListIcon(iconSize, icon, source, &slide.objects, &show);
    slide.listIcon.Swap(icon);
}

void RebuildListIcon(SlideRecord& slide, int iconSize, const ShowProperties& show) {
    WinBitmap source;
    try {
        MakeThumbnail(slide, source);
    } catch (const verbose_exception&) {
        return;
    }
    WinBitmap icon;
    BuildListIcon(iconSize, icon, source, &slide.objects, &show);
    slide.listIcon.Swap(icon);
}

ListIconSource MakeListIconSource(const JpegBitmap& storedThumbnail, const SlidePicture& picture) {
    ListIconSource result;
    if (IsJpegStream(storedThumbnail)) {
        try {
            storedThumbnail.ToWinBitmap(result.picture);
            return result;
        } catch (const verbose_exception&) {
        }
    }
    if (picture.pictureLess) {
        result.picture.Create(96, 96, 24);
        result.picture.Fill(ButtonFacePixel());
        return result;
    }
    // Only this path sets newThumbnail; an empty one tells the caller to keep what the slide has.
    result.newThumbnail = MakeThumbnailUncached(picture, &result.picture);
    return result;
}
