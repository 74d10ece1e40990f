#pragma once
// Embedded outline fonts, written as DefineFont3 (em square of 20,480 units: twenty times
// finer than DefineFont2). Glyph outlines arrive as shapes (FShape, e.g. from
// FShape::AddPath) in DefineFont3 units, y down, baseline at 0, drawn with fill style 1.
// Metrics and advances are given in 1,024-unit em coordinates and stored times 20.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/Shape.h"
#include "swf/Tag.h"

namespace swf {

class FOutputStream;

class FTagDefineFont2 : public FDefTag {
  public:
    struct Glyph {
        std::unique_ptr<FShape> shape;
        std::uint16_t code;          // UTF-16 code unit
        std::int16_t advance;        // DefineFont3 units
        int xmin, xmax, ymin, ymax;  // kept; the written bounds table does not use them
    };

    // name is cut to the 255 bytes its length byte can count (at a character boundary);
    // metrics are multiplied by 20 and held within their 16-bit fields.
    FTagDefineFont2(const std::string& nameUtf8, bool bold, bool italic, int ascent, int descent,
                    int leading);

    // Takes the shape over and gives it 1 fill bit and 0 line bits; the advance is
    // multiplied by 20 and held within the signed 16-bit field.
    void AddGlyph(std::uint16_t code, std::unique_ptr<FShape> shape, int advance, int xmin, int xmax,
                  int ymin, int ymax);
    // DefineFont3 with its glyphs sorted by code (the stored order changes). Throws ErrorSWF
    // for a font without glyphs.
    void Write(FOutputStream& stream) override;

    const std::vector<Glyph>& Glyphs() const { return glyphs_; }

    std::uint8_t hasLayout = 1;
    std::string name;  // UTF-8
    std::uint8_t bold, italic;
    std::uint8_t shiftJIS = 0, smallText = 0, ansi = 0;
    std::uint16_t ascent, descent, leading;
    int glyphFillBits = 1;
    int glyphLineBits = 0;

  private:
    std::vector<Glyph> glyphs_;
};

}  // namespace swf
