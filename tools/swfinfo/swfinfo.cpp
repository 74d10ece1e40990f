// Prints a movie's header as one JSON object, then one line per tag: code, name, length.
// swfinfo FILE
#include <cstdio>
#include <iostream>
#include <string>

#include "support/StringConvert.h"
#include "swf/ErrorSWF.h"
#include "swf/reader/ImportedTags.h"
#include "swf/reader/SWFReader.h"

namespace {

const char* TagName(int code) {
    switch (code) {
        case 0:
            return "End";
        case 1:
            return "ShowFrame";
        case 2:
            return "DefineShape";
        case 4:
            return "PlaceObject";
        case 5:
            return "RemoveObject";
        case 6:
            return "DefineBits";
        case 7:
            return "DefineButton";
        case 8:
            return "JPEGTables";
        case 9:
            return "SetBackgroundColor";
        case 10:
            return "DefineFont";
        case 11:
            return "DefineText";
        case 12:
            return "DoAction";
        case 13:
            return "DefineFontInfo";
        case 14:
            return "DefineSound";
        case 15:
            return "StartSound";
        case 17:
            return "DefineButtonSound";
        case 18:
            return "SoundStreamHead";
        case 19:
            return "SoundStreamBlock";
        case 20:
            return "DefineBitsLossless";
        case 21:
            return "DefineBitsJPEG2";
        case 22:
            return "DefineShape2";
        case 23:
            return "DefineButtonCxform";
        case 24:
            return "Protect";
        case 26:
            return "PlaceObject2";
        case 28:
            return "RemoveObject2";
        case 32:
            return "DefineShape3";
        case 33:
            return "DefineText2";
        case 34:
            return "DefineButton2";
        case 35:
            return "DefineBitsJPEG3";
        case 36:
            return "DefineBitsLossless2";
        case 37:
            return "DefineEditText";
        case 39:
            return "DefineSprite";
        case 43:
            return "FrameLabel";
        case 45:
            return "SoundStreamHead2";
        case 46:
            return "DefineMorphShape";
        case 48:
            return "DefineFont2";
        case 56:
            return "ExportAssets";
        case 57:
            return "ImportAssets";
        case 58:
            return "EnableDebugger";
        case 59:
            return "DoInitAction";
        case 60:
            return "DefineVideoStream";
        case 61:
            return "VideoFrame";
        case 62:
            return "DefineFontInfo2";
        case 64:
            return "EnableDebugger2";
        case 65:
            return "ScriptLimits";
        case 66:
            return "SetTabIndex";
        case 69:
            return "FileAttributes";
        case 70:
            return "PlaceObject3";
        case 71:
            return "ImportAssets2";
        case 73:
            return "DefineFontAlignZones";
        case 74:
            return "CSMTextSettings";
        case 75:
            return "DefineFont3";
        case 76:
            return "SymbolClass";
        case 77:
            return "Metadata";
        case 78:
            return "DefineScalingGrid";
        case 82:
            return "DoABC";
        case 83:
            return "DefineShape4";
        case 84:
            return "DefineMorphShape2";
        case 86:
            return "DefineSceneAndFrameLabelData";
        case 87:
            return "DefineBinaryData";
        case 88:
            return "DefineFontName";
        case 89:
            return "StartSound2";
        case 90:
            return "DefineBitsJPEG4";
        case 91:
            return "DefineFont4";
        default:
            return "Unknown";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: swfinfo FILE\n";
        return 2;
    }
    try {
        swf::SWFReader reader;
        reader.Open(Utf8ToWide(argv[1]));
        const swf::FRect& frame = reader.FrameSize();
        std::uint32_t signature = reader.Signature();
        std::string sig{char(signature & 0xFF), char((signature >> 8) & 0xFF),
                        char((signature >> 16) & 0xFF)};
        char rate[32];
        std::snprintf(rate, sizeof rate, "%g", reader.FrameRate() / 256.0);
        std::cout << "{\"signature\": \"" << sig << "\", \"version\": " << reader.Version()
                  << ", \"width\": " << (frame.xmax - frame.xmin) / 20.0
                  << ", \"height\": " << (frame.ymax - frame.ymin) / 20.0 << ", \"frameRate\": " << rate
                  << ", \"frameCount\": " << reader.FrameCount() << "}\n";
        for (;;) {
            std::unique_ptr<swf::AnonTag> tag = reader.ReadTag();
            if (!tag) break;
            std::cout << tag->code << " " << TagName(tag->code) << " " << tag->BodySize() << "\n";
            if (tag->code == 0) break;
        }
    } catch (const std::exception& e) {
        std::cerr << "swfinfo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
