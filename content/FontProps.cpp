/*
 * Writes a font record in the newest layout and reads it back field by field in the same order,
 * with the context's build deciding which fields to expect.
 */
#include "content/FontProps.h"

#include "content/Rounding.h"
#include "support/StringArchive.h"

namespace {
constexpr UINT kFirstScaledFontBuild = 2262;
constexpr UINT kFirstDropShadowBuild = 1859;
constexpr UINT kFirstAlignmentBuild = 3152;
}  // namespace

void FontProps::Store(CArchive& ar) const {
    ar << face << DWORD(size);
    WriteArchiveBool(ar, bold);
    WriteArchiveBool(ar, italic);
    WriteArchiveBool(ar, dropShadow);
    ar << DWORD(colour) << DWORD(alignment);
}

void FontProps::Load(CArchive& ar, ShowArchiveContext& context) {
    DWORD value = 0;
    ar >> face >> value;
    size = std::int32_t(value);
    // With a legacy scale of 0.5, a stored size of 48 becomes 24.
    if (context.build < kFirstScaledFontBuild && context.legacyFontScale != 1.0)
        size = TruncClamp(context.legacyFontScale * size);
    BYTE flag = 0;
    ar >> flag;
    bold = flag != 0;
    ar >> flag;
    italic = flag != 0;
    // A field the file lacks is not reset here: it keeps the value the object had before the call.
    if (context.build >= kFirstDropShadowBuild) {
        ar >> flag;
        dropShadow = flag != 0;
    }
    ar >> value;
    colour = value;
    if (context.build >= kFirstAlignmentBuild) {
        ar >> value;
        alignment = std::int32_t(value);
    }
}
