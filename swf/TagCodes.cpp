/*
 * Classifies SWF tag codes from a single constant table sorted by code. Each query by code goes
 * through one binary search, and the name and kind tests only interpret the entry it finds or the
 * null it returns. The sort order is checked at compile time, so a misplaced entry stops the build
 * instead of breaking lookups at run time.
 */
#include "swf/TagCodes.h"

#include <algorithm>

namespace swf {

namespace {

// Short names for the kind bits, to keep the table rows readable. kNone is zero, so an entry
// marked with it fails both the definition and the timeline test.
constexpr unsigned kDef = TagInfo::kDefinition;
constexpr unsigned kLine = TagInfo::kTimeline;
constexpr unsigned kNone = TagInfo::kOther;

// A new tag needs its row at the position its code dictates. The kind follows what the tag does,
// not its name: DefineFontInfo and DefineButtonSound start with Define but are kNone, because the
// id they carry refers to a character defined by another tag. The codes have gaps, so an entry's
// index is not its code.
constexpr TagInfo kTags[] = {
    {kTagEnd, "End", kNone},
    {kTagShowFrame, "ShowFrame", kLine},
    {kTagDefineShape, "DefineShape", kDef},
    {kTagFreeCharacter, "FreeCharacter", kNone},
    {kTagPlaceObject, "PlaceObject", kLine},
    {kTagRemoveObject, "RemoveObject", kLine},
    {kTagDefineBits, "DefineBits", kDef},
    {kTagDefineButton, "DefineButton", kDef},
    {kTagJPEGTables, "JPEGTables", kNone},
    {kTagSetBackgroundColor, "SetBackgroundColor", kNone},
    {kTagDefineFont, "DefineFont", kDef},
    {kTagDefineText, "DefineText", kDef},
    {kTagDoAction, "DoAction", kLine},
    {kTagDefineFontInfo, "DefineFontInfo", kNone},
    {kTagDefineSound, "DefineSound", kDef},
    {kTagStartSound, "StartSound", kLine},
    {kTagDefineButtonSound, "DefineButtonSound", kNone},
    {kTagSoundStreamHead, "SoundStreamHead", kLine},
    {kTagSoundStreamBlock, "SoundStreamBlock", kLine},
    {kTagDefineBitsLossless, "DefineBitsLossless", kDef},
    {kTagDefineBitsJPEG2, "DefineBitsJPEG2", kDef},
    {kTagDefineShape2, "DefineShape2", kDef},
    {kTagDefineButtonCxform, "DefineButtonCxform", kNone},
    {kTagProtect, "Protect", kNone},
    {kTagPlaceObject2, "PlaceObject2", kLine},
    {kTagRemoveObject2, "RemoveObject2", kLine},
    {kTagDefineShape3, "DefineShape3", kDef},
    {kTagDefineText2, "DefineText2", kDef},
    {kTagDefineButton2, "DefineButton2", kDef},
    {kTagDefineBitsJPEG3, "DefineBitsJPEG3", kDef},
    {kTagDefineBitsLossless2, "DefineBitsLossless2", kDef},
    {kTagDefineEditText, "DefineEditText", kDef},
    {kTagDefineVideo, "DefineVideo", kDef},
    {kTagDefineSprite, "DefineSprite", kDef},
    {kTagDefineTextFormat, "DefineTextFormat", kDef},
    {kTagFrameLabel, "FrameLabel", kLine},
    {kTagSoundStreamHead2, "SoundStreamHead2", kLine},
    {kTagDefineMorphShape, "DefineMorphShape", kDef},
    {kTagDefineFont2, "DefineFont2", kDef},
    {kTagExportAssets, "ExportAssets", kNone},
    {kTagImportAssets, "ImportAssets", kNone},
    {kTagEnableDebugger, "EnableDebugger", kNone},
    {kTagDoInitAction, "DoInitAction", kNone},
    {kTagDefineVideoStream, "DefineVideoStream", kDef},
    {kTagVideoFrame, "VideoFrame", kLine},
    {kTagDefineFontInfo2, "DefineFontInfo2", kNone},
    {kTagEnableDebugger2, "EnableDebugger2", kNone},
    {kTagScriptLimits, "ScriptLimits", kNone},
    {kTagSetTabIndex, "SetTabIndex", kNone},
    {kTagFileAttributes, "FileAttributes", kNone},
    {kTagPlaceObject3, "PlaceObject3", kLine},
    {kTagImportAssets2, "ImportAssets2", kNone},
    {kTagDefineFontAlignZones, "DefineFontAlignZones", kNone},
    {kTagCSMTextSettings, "CSMTextSettings", kNone},
    {kTagDefineFont3, "DefineFont3", kDef},
    {kTagSymbolClass, "SymbolClass", kNone},
    {kTagMetadata, "Metadata", kNone},
    {kTagDefineScalingGrid, "DefineScalingGrid", kNone},
    {kTagDoABC, "DoABC", kNone},
    {kTagDefineShape4, "DefineShape4", kDef},
    {kTagDefineMorphShape2, "DefineMorphShape2", kDef},
    {kTagDefineSceneAndFrameLabelData, "DefineSceneAndFrameLabelData", kNone},
    {kTagDefineBinaryData, "DefineBinaryData", kDef},
    {kTagDefineFontName, "DefineFontName", kNone},
    {kTagStartSound2, "StartSound2", kNone},
    {kTagDefineBitsJPEG4, "DefineBitsJPEG4", kDef},
    {kTagDefineFont4, "DefineFont4", kDef},
};

constexpr bool InCodeOrder() {
    // Starts at 1 because each entry is compared with the one before it. The test is >=, so a code
    // listed twice fails as well as one out of order.
    for (std::size_t i = 1; i < std::size(kTags); ++i)
        if (kTags[i - 1].code >= kTags[i].code) return false;
    return true;
}
static_assert(InCodeOrder(), "the tag table is looked up by binary search");

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and callers need not
// copy it.
std::span<const TagInfo> TagTable() {
    return kTags;
}

const TagInfo* FindTag(int code) {
    // The search yields the first entry whose code is not below the one asked for, which need not
    // be a match. Code 16 lands on the entry for 17 and gives null; code 92 lies past the last
    // entry, 91, and gives the end, which is why the end is tested before the entry is read.
    const auto* it = std::lower_bound(std::begin(kTags), std::end(kTags), code,
                                      [](const TagInfo& t, int c) { return t.code < c; });
    return it != std::end(kTags) && it->code == code ? it : nullptr;
}

const char* TagName(int code) {
    const TagInfo* t = FindTag(code);
    // The result is never null, so it can be printed directly.
    return t ? t->name : "Unknown";
}

bool IsDefinitionTag(int code) {
    const TagInfo* t = FindTag(code);
    // Kinds are bits, so the test masks instead of comparing; an unknown code counts as no
    // definition.
    return t && (t->kind & TagInfo::kDefinition);
}

bool IsTimelineTag(int code) {
    const TagInfo* t = FindTag(code);
    // An unknown code is no timeline tag either, so a code can fail both tests.
    return t && (t->kind & TagInfo::kTimeline);
}

}  // namespace swf
