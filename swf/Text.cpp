/*
 * Builds the tags for a text field and for its anti-aliasing settings. The setters of the field
 * store values and raise the matching flag bits, and Write then uses those bits to decide which
 * optional parts go into the body. Setting a member directly without its flag therefore leaves it
 * out of the movie. The settings tag names its field by character id, so that id must be known
 * when the settings are constructed.
 */
#include "swf/Text.h"

#include "support/StringConvert.h"
#include "swf/OutputStream.h"

namespace swf {

FTagDefineEditText::FTagDefineEditText(const FRect& bounds, const std::string& variableName,
                                       std::uint16_t fontId, std::uint16_t fontHeight, const FColor& color,
                                       int options)
    : FDefTag(kTagDefineEditText),
      bounds(bounds),
      fontId(fontId),
      fontHeight(fontHeight),
      color(color),
      variableName(variableName) {
    // The default flags are already in place here, and SetOptions adds to them.
    if (options) SetOptions(options);
}

void FTagDefineEditText::SetOptions(int options) {
    static constexpr struct {
        int option;
        std::uint16_t flag;
    } kMap[] = {{kOptWordWrap, kWordWrap}, {kOptMultiline, kMultiline}, {kOptPassword, kPassword},
                {kOptReadOnly, kReadOnly}, {kOptAutoSize, kAutoSize},   {kOptNoSelect, kNoSelect},
                {kOptBorder, kBorder},     {kOptHTML, kHTML},           {kOptUseOutlines, kUseOutlines}};
    // Option bits and flag bits are numbered differently, so each is translated by the table.
    // Options 0x003 (word wrap and multiline) add 0x6000, which turns the default 0x0500 into
    // 0x6500. Bits without a table row are ignored.
    for (const auto& m : kMap)
        if (options & m.option) flags |= m.flag;
}

void FTagDefineEditText::SetLayout(std::uint8_t align, std::uint16_t leftMargin, std::uint16_t rightMargin,
                                   std::uint16_t indent, std::uint16_t leading) {
    this->align = align;
    this->leftMargin = leftMargin;
    this->rightMargin = rightMargin;
    this->indent = indent;
    this->leading = leading;
    flags |= kHasLayout;
}

void FTagDefineEditText::SetInitialText(const std::wstring& text) {
    initialText = WideToUtf8(text);
    // Set even for an empty text, which is then written as an empty string.
    flags |= kHasText;
}

void FTagDefineEditText::Write(FOutputStream& stream) {
    FOutputStream body;
    bounds.Write(body);
    // The flag word precedes the optional fields because a reader learns from it which ones
    // follow; each test below must match its bit, or everything after it would be read at the
    // wrong place.
    body.WriteBits(flags, 16);
    if (flags & kHasFont) {
        body.WriteU16(fontId);
        body.WriteU16(fontHeight);
    }
    if (flags & kHasTextColor) color.Write(body, true);
    if (flags & kHasLayout) {
        body.WriteU8(align);
        body.WriteU16(leftMargin);
        body.WriteU16(rightMargin);
        body.WriteU16(indent);
        body.WriteU16(leading);
    }
    // Has no flag of its own, so it is written even when empty.
    body.WriteString(variableName);
    if (flags & kHasText) body.WriteString(initialText);
    FDefTag::WriteTag(stream, body);
}

FTagCSMTextSettings::FTagCSMTextSettings(std::uint16_t textId, int useFlashType, int gridFit, float thickness,
                                         float sharpness)
    : FTag(kTagCSMTextSettings),
      textId(textId),
      settings(static_cast<std::uint8_t>((useFlashType & 3) << 6 | (gridFit & 7) << 3)),
      thickness(thickness),
      sharpness(sharpness) {}

void FTagCSMTextSettings::Write(FOutputStream& stream) {
    FOutputStream body;
    body.WriteU16(textId);
    body.WriteU8(settings);
    body.WriteFloat(thickness);
    body.WriteFloat(sharpness);
    body.WriteU8(0);
    // The base helper is used because textId refers to an existing character and is already in the
    // body.
    FTag::WriteTag(stream, body);
}

}  // namespace swf
