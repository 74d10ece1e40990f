/*
 * Writes and reads the strip's settings as a flat sequence of values, so Store and Load must keep
 * the same order. Five flags share one word, while the crop flag has its own byte. Load uses the
 * build number to decide whether the action and the arrow colour are present; when absent, the
 * members keep the values they had before the call.
 */
#include "content/IndexSettings.h"

namespace {
constexpr UINT kFirstActionBuild = 4303;
constexpr UINT kLastBuildWithoutArrowColour = 4763;
}  // namespace

void IndexSettings::Store(CArchive& ar) const {
    PackedBits bits;
    bits.Put(shown);
    bits.Put(scrollArrows);
    bits.Put(hideWhenSelected);
    bits.Put(hideWhenOutside);
    bits.Put(hotTrack);
    ar << bits.Word();
    WriteArchiveBool(ar, cropThumbnails);
    ar << position << thumbnailSize << lanes;
    background.Store(ar);
    ar << effect << showCondition << track << DWORD(indicatorColour) << action << DWORD(arrowColour);
}

void IndexSettings::Load(CArchive& ar, ShowArchiveContext& context) {
    DWORD word = 0;
    BYTE crop = 0;
    ar >> word >> crop >> position >> thumbnailSize >> lanes;
    cropThumbnails = crop != 0;
    background.Load(ar, context);
    DWORD indicator = 0;
    ar >> effect >> showCondition >> track >> indicator;
    indicatorColour = indicator;
    if (context.build >= kFirstActionBuild) ar >> action;
    if (context.build > kLastBuildWithoutArrowColour) {
        DWORD arrow = 0;
        ar >> arrow;
        arrowColour = arrow;
    }
    // Get must follow the order of Put in Store: 0x13 (bits 0, 1 and 4) gives shown, scrollArrows
    // and hotTrack.
    PackedBits bits(word);
    shown = bits.Get();
    scrollArrows = bits.Get();
    hideWhenSelected = bits.Get();
    hideWhenOutside = bits.Get();
    hotTrack = bits.Get();
}
