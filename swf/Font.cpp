#include "swf/Font.h"

#include <algorithm>

#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"

namespace swf {

namespace {

std::uint16_t Metric(int value) {
    return static_cast<std::uint16_t>(
        std::clamp(value * static_cast<long long>(kTwipsPerPixel), 0LL, 0xFFFFLL));
}

// A UTF-8 text cut to at most 255 bytes without splitting a character.
std::string ShortName(const std::string& utf8) {
    if (utf8.size() <= 255) return utf8;
    std::size_t n = 255;
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    return utf8.substr(0, n);
}

}  // namespace

FTagDefineFont2::FTagDefineFont2(const std::string& nameUtf8, bool bold, bool italic, int ascent, int descent,
                                 int leading)
    : FDefTag(kTagDefineFont3),
      name(ShortName(nameUtf8)),
      bold(bold),
      italic(italic),
      ascent(Metric(ascent)),
      descent(Metric(descent)),
      leading(Metric(leading)) {}

void FTagDefineFont2::AddGlyph(std::uint16_t code, std::unique_ptr<FShape> shape, int advance, int xmin,
                               int xmax, int ymin, int ymax) {
    shape->numFillBits = glyphFillBits;
    shape->numLineBits = glyphLineBits;
    const auto scaled = static_cast<std::int16_t>(
        std::clamp(advance * static_cast<long long>(kTwipsPerPixel), -32768LL, 32767LL));
    glyphs_.push_back({std::move(shape), code, scaled, xmin, xmax, ymin, ymax});
}

void FTagDefineFont2::Write(FOutputStream& stream) {
    if (glyphs_.empty())
        throw ErrorSWF(L"A font needs at least one glyph", VEX_WHERE("swf::FTagDefineFont2::Write"));
    std::sort(glyphs_.begin(), glyphs_.end(), [](const Glyph& a, const Glyph& b) { return a.code < b.code; });

    FOutputStream shapes;
    std::vector<std::size_t> starts;
    starts.reserve(glyphs_.size());
    for (Glyph& g : glyphs_) {
        starts.push_back(shapes.GetLength());
        g.shape->Write(shapes, false);
        shapes.FlushBits();
    }
    const std::size_t n = glyphs_.size();
    const bool wide = 2 * (n + 1) + shapes.GetLength() > 0xFFFF;
    const std::size_t table = (wide ? 4 : 2) * (n + 1);
    if (n > 0xFFFF || table + shapes.GetLength() > 0xFFFFFFFFu)
        throw ErrorSWF(L"Font too large for DefineFont3", VEX_WHERE("swf::FTagDefineFont2::Write"));

    FOutputStream body;
    body.WriteBit(hasLayout);
    body.WriteBit(shiftJIS);
    body.WriteBit(smallText);
    body.WriteBit(ansi);
    body.WriteBit(wide);
    body.WriteBit(true);  // wide codes
    body.WriteBit(italic);
    body.WriteBit(bold);
    body.WriteU8(1);  // language code
    body.WriteShortString(name);
    body.WriteU16(n);
    auto offset = [&](std::size_t value) {
        if (wide)
            body.WriteU32(static_cast<std::uint32_t>(value));
        else
            body.WriteU16(static_cast<std::uint32_t>(value));
    };
    for (std::size_t start : starts) offset(table + start);
    offset(table + shapes.GetLength());
    body.Append(shapes);
    for (const Glyph& g : glyphs_) body.WriteU16(g.code);
    body.WriteU16(ascent);
    body.WriteU16(descent);
    body.WriteU16(leading);
    for (const Glyph& g : glyphs_) body.WriteS16(g.advance);
    for (std::size_t i = 0; i < n; ++i) FRect(0, 0, 0, 0).Write(body);
    body.WriteU16(0);  // no kerning
    FDefTag::WriteTag(stream, body);
}

}  // namespace swf
