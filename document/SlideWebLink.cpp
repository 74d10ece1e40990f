/*
 * Reads and writes the link records of a slide and of a whole show. Store writes a single layout,
 * while Load leaves out or skips fields according to the build in the context. The order of the
 * reads must match that of the writes.
 */
#include "document/SlideWebLink.h"

#include "document/RecordArchive.h"
#include "support/StringArchive.h"

namespace {

constexpr UINT kEndActionBuild = 2275;
constexpr UINT kHtmlAnchorBuild = 3605;
constexpr UINT kShowLinkExtrasBeforeBuild = 2262;

}  // namespace

void SlideWebLink::Store(CArchive& ar) const {
    RequireStoring(ar);
    clickAction.Store(ar);
    endAction.Store(ar);
    StoreFlag(ar, frameLabel);
    StoreFlag(ar, htmlAnchor);
    ar << label;
}

void SlideWebLink::Load(CArchive& ar, ShowArchiveContext& context) {
    RequireLoading(ar);
    clickAction.Load(ar, context);
    // Older records lack this action; the member then keeps the value it had before the call.
    if (context.build >= kEndActionBuild) endAction.Load(ar, context);
    frameLabel = LoadFlag(ar);
    if (context.build >= kHtmlAnchorBuild) htmlAnchor = LoadFlag(ar);
    ar >> label;
}

void ShowWebLink::Store(CArchive& ar) const {
    RequireStoring(ar);
    endAction.Store(ar);
    clickAction.Store(ar);
}

void ShowWebLink::Load(CArchive& ar, ShowArchiveContext& context) {
    RequireLoading(ar);
    endAction.Load(ar, context);
    clickAction.Load(ar, context);
    // Older builds put 1 + 4 + 4 = 9 more bytes here; they are read and dropped so that the next
    // read starts after the record.
    if (context.build < kShowLinkExtrasBeforeBuild) {
        BYTE ignoredByte;
        DWORD ignoredWord;
        ar >> ignoredByte >> ignoredWord;
        for (int i = 0; i < 4; ++i) ar >> ignoredByte;
    }
}
