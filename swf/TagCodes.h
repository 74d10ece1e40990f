#pragma once
// SWF tag codes by name, and one table of what each known code is: its name, whether it
// defines a character (its first u16 after the header is then the character's own id) and
// whether it belongs to a timeline (the control tags a sprite may hold). The writer, the
// reader, the import and the tools all classify tags through this table.

#include <cstdint>
#include <span>

namespace swf {

enum TagCode : int {
    kTagEnd = 0,
    kTagShowFrame = 1,
    kTagDefineShape = 2,
    kTagFreeCharacter = 3,
    kTagPlaceObject = 4,
    kTagRemoveObject = 5,
    kTagDefineBits = 6,
    kTagDefineButton = 7,
    kTagJPEGTables = 8,
    kTagSetBackgroundColor = 9,
    kTagDefineFont = 10,
    kTagDefineText = 11,
    kTagDoAction = 12,
    kTagDefineFontInfo = 13,
    kTagDefineSound = 14,
    kTagStartSound = 15,
    kTagDefineButtonSound = 17,
    kTagSoundStreamHead = 18,
    kTagSoundStreamBlock = 19,
    kTagDefineBitsLossless = 20,
    kTagDefineBitsJPEG2 = 21,
    kTagDefineShape2 = 22,
    kTagDefineButtonCxform = 23,
    kTagProtect = 24,
    kTagPlaceObject2 = 26,
    kTagRemoveObject2 = 28,
    kTagDefineShape3 = 32,
    kTagDefineText2 = 33,
    kTagDefineButton2 = 34,
    kTagDefineBitsJPEG3 = 35,
    kTagDefineBitsLossless2 = 36,
    kTagDefineEditText = 37,
    kTagDefineVideo = 38,
    kTagDefineSprite = 39,
    kTagDefineTextFormat = 42,
    kTagFrameLabel = 43,
    kTagSoundStreamHead2 = 45,
    kTagDefineMorphShape = 46,
    kTagDefineFont2 = 48,
    kTagExportAssets = 56,
    kTagImportAssets = 57,
    kTagEnableDebugger = 58,
    kTagDoInitAction = 59,
    kTagDefineVideoStream = 60,
    kTagVideoFrame = 61,
    kTagDefineFontInfo2 = 62,
    kTagEnableDebugger2 = 64,
    kTagScriptLimits = 65,
    kTagSetTabIndex = 66,
    kTagFileAttributes = 69,
    kTagPlaceObject3 = 70,
    kTagImportAssets2 = 71,
    kTagDefineFontAlignZones = 73,
    kTagCSMTextSettings = 74,
    kTagDefineFont3 = 75,
    kTagSymbolClass = 76,
    kTagMetadata = 77,
    kTagDefineScalingGrid = 78,
    kTagDoABC = 82,
    kTagDefineShape4 = 83,
    kTagDefineMorphShape2 = 84,
    kTagDefineSceneAndFrameLabelData = 86,
    kTagDefineBinaryData = 87,
    kTagDefineFontName = 88,
    kTagStartSound2 = 89,
    kTagDefineBitsJPEG4 = 90,
    kTagDefineFont4 = 91,
};

struct TagInfo {
    enum Kind : unsigned {
        kOther = 0,
        kDefinition = 1,  // defines a character; its own id is the u16 after the header
        kTimeline = 2,    // a control tag of a timeline: kept in a sprite's display list
    };
    TagCode code;
    const char* name;
    unsigned kind;
};

// Every known code, in code order.
std::span<const TagInfo> TagTable();
// The entry of a code; null for a code the table does not know.
const TagInfo* FindTag(int code);
// The name of a code, "Unknown" for one the table does not know.
const char* TagName(int code);
bool IsDefinitionTag(int code);
bool IsTimelineTag(int code);

}  // namespace swf
