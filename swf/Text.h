#pragma once
// Text fields (DefineEditText) that render with an embedded font, and the CSMTextSettings
// tag that selects the player's advanced anti-aliasing for one of them. Geometry and font
// heights are in twips; texts are UTF-8 in the movie.

#include <cstdint>
#include <string>

#include "swf/Records.h"
#include "swf/Tag.h"

namespace swf {

class FOutputStream;

class FTagDefineEditText : public FDefTag {
  public:
    // Flag word, bit 15 first.
    enum Flags : std::uint16_t {
        kHasText = 0x8000,
        kWordWrap = 0x4000,
        kMultiline = 0x2000,
        kPassword = 0x1000,
        kReadOnly = 0x0800,
        kHasTextColor = 0x0400,
        kHasFont = 0x0100,
        kAutoSize = 0x0040,
        kHasLayout = 0x0020,
        kNoSelect = 0x0010,
        kBorder = 0x0008,
        kHTML = 0x0002,
        kUseOutlines = 0x0001,
    };
    // Option bits of the constructor and SetOptions.
    enum Options : int {
        kOptWordWrap = 0x001,
        kOptMultiline = 0x002,
        kOptPassword = 0x004,
        kOptReadOnly = 0x008,
        kOptAutoSize = 0x010,
        kOptNoSelect = 0x020,
        kOptBorder = 0x040,
        kOptHTML = 0x080,
        kOptUseOutlines = 0x100,
    };

    // HasFont and HasTextColor, then the options.
    FTagDefineEditText(const FRect& bounds, const std::string& variableName, std::uint16_t fontId,
                       std::uint16_t fontHeight, const FColor& color, int options);
    // Only adds flags.
    void SetOptions(int options);
    // align: 0 left, 1 right, 2 centre, 3 justify; margins, indent and leading in twips.
    void SetLayout(std::uint8_t align, std::uint16_t leftMargin, std::uint16_t rightMargin,
                   std::uint16_t indent, std::uint16_t leading);
    void SetInitialText(const std::wstring& text);
    void Write(FOutputStream& stream) override;

    FRect bounds;
    std::uint16_t flags = kHasFont | kHasTextColor;
    std::uint16_t fontId;
    std::uint16_t fontHeight;  // twips
    FColor color;
    std::uint8_t align = 0;
    std::uint16_t leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
    std::string variableName;
    std::string initialText;  // UTF-8
};

class FTagCSMTextSettings : public FTag {
  public:
    // The settings byte keeps the low 2 bits of useFlashType and the low 3 of gridFit.
    FTagCSMTextSettings(std::uint16_t textId, int useFlashType, int gridFit, float thickness,
                        float sharpness);
    // u16 text id, settings byte, thickness, sharpness, one reserved 0 byte.
    void Write(FOutputStream& stream) override;

    std::uint16_t textId;
    std::uint8_t settings;  // UseFlashType bits 7-6, GridFit bits 5-3
    float thickness;
    float sharpness;
};

}  // namespace swf
