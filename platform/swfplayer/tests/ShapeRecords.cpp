/*
 * Builds the bodies of two SWF shape tags bit by bit, beginning at the character id. Both public
 * functions write bounds and styles, then hand each corner list to Polygon, which emits one Move
 * and a Line per edge. The widths of the style indices are written ahead of the edges and passed
 * down, because Move has to use exactly those widths. Six zero bits and a flush to a whole byte
 * end each edge list.
 */
#include "platform/swfplayer/tests/ShapeRecords.h"

#include <algorithm>
#include <cmath>

#include "swf/OutputStream.h"

namespace testmovies {

namespace {

void Gradient(swf::FOutputStream& s, const GradientSpec& g) {
    s.WriteU8(static_cast<std::uint32_t>(g.type));
    g.matrix.Write(s);
    // Spread has the top two bits, interpolation the next two and the stop count the low four, so
    // at most 15 stops fit: spread 1, interpolation 1 and 3 stops give 0x53.
    s.WriteU8(static_cast<std::uint32_t>((g.spread << 6) | (g.interpolation << 4) | (g.stops.size() & 15)));
    for (const auto& [ratio, color] : g.stops) {
        s.WriteU8(ratio);
        color.Write(s, true);
    }
    // 8.8 fixed point, 0.5 becoming 128; only the focal type has this field.
    if (g.type == 0x13) s.WriteS16(static_cast<std::int32_t>(std::lround(g.focal * 256)));
}

void Fill(swf::FOutputStream& s, const FillSpec& f) {
    if (f.gradient) {
        Gradient(s, *f.gradient);
        return;
    }
    s.WriteU8(0);
    f.color.Write(s, true);
}

// Bits enough for a signed value.
int Bits(int v) {
    // The sign bit counts: 0 takes 1 bit, 1 takes 2 and 400 takes 10.
    int n = 1;
    while (v < -(1 << (n - 1)) || v >= (1 << (n - 1))) ++n;
    return n;
}

void Move(swf::FOutputStream& s, int x, int y, int fill, int line, int fillBits, int lineBits) {
    s.WriteBits(0, 1);
    // A style is flagged only if its width is nonzero, matching the writes below; otherwise the
    // reader would lose its place in the bits.
    const int flags = 1 | (fillBits ? 4 : 0) | (lineBits ? 8 : 0);
    s.WriteBits(static_cast<std::uint32_t>(flags), 5);
    const int n = std::max(Bits(x), Bits(y));
    s.WriteBits(static_cast<std::uint32_t>(n), 5);
    s.WriteBitsPair(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), n);
    if (fillBits) s.WriteBits(static_cast<std::uint32_t>(fill), fillBits);
    if (lineBits) s.WriteBits(static_cast<std::uint32_t>(line), lineBits);
}

void Line(swf::FOutputStream& s, int dx, int dy) {
    // The width is stored less 2 in four bits, hence the floor of 2 and a ceiling of 17, which
    // keeps deltas within -65536 to 65535.
    const int n = std::max({Bits(dx), Bits(dy), 2});
    s.WriteBits(0b11, 2);
    s.WriteBits(static_cast<std::uint32_t>(n - 2), 4);
    s.WriteBits(1, 1);  // general line
    s.WriteBitsPair(static_cast<std::uint32_t>(dx), static_cast<std::uint32_t>(dy), n);
}

void Polygon(swf::FOutputStream& s, const std::vector<std::pair<int, int>>& corners, bool closed, int fill,
             int line, int fillBits, int lineBits) {
    if (corners.empty()) return;
    Move(s, corners[0].first, corners[0].second, fill, line, fillBits, lineBits);
    const std::size_t n = corners.size();
    // Closing adds a pass in which i % n wraps to corner 0: four corners give four edges closed,
    // three open.
    for (std::size_t i = 1; i < (closed ? n + 1 : n); ++i) {
        const auto& a = corners[i - 1];
        const auto& b = corners[i % n];
        Line(s, b.first - a.first, b.second - a.second);
    }
}

}  // namespace

std::vector<std::uint8_t> DefineShape4(std::uint16_t id, const swf::FRect& bounds, const std::vector<FillSpec>& fills,
                                       const std::vector<LineSpec>& lines, const std::vector<PolygonSpec>& polygons,
                                       bool winding) {
    swf::FOutputStream s;
    s.WriteU16(id);
    bounds.Write(s);
    bounds.Write(s);
    s.WriteU8(winding ? 0x04 : 0x00);
    s.WriteU8(static_cast<std::uint32_t>(fills.size()));
    for (const FillSpec& f : fills) Fill(s, f);
    s.WriteU8(static_cast<std::uint32_t>(lines.size()));
    for (const LineSpec& l : lines) {
        s.WriteU16(static_cast<std::uint32_t>(l.width));
        // From here to the second cap the fields fill exactly 16 bits, so what follows starts on a
        // byte boundary.
        s.WriteBits(static_cast<std::uint32_t>(l.cap), 2);
        s.WriteBits(static_cast<std::uint32_t>(l.join), 2);
        s.WriteBit(l.gradient.has_value());
        s.WriteBit(l.noHScale);
        s.WriteBit(l.noVScale);
        s.WriteBits(0, 1 + 5 + 1);  // hinting, reserved, no close
        s.WriteBits(static_cast<std::uint32_t>(l.cap), 2);
        if (l.join == 2) s.WriteU16(static_cast<std::uint32_t>(std::lround(l.miter * 256)));
        if (l.gradient)
            Gradient(s, *l.gradient);
        else
            l.color.Write(s, true);
    }
    // Bits reserves a sign bit, so indices up to the style count fit: one fill gives 2 bits, four
    // give 4.
    const int fillBits = fills.empty() ? 0 : Bits(static_cast<int>(fills.size())),
              lineBits = lines.empty() ? 0 : Bits(static_cast<int>(lines.size()));
    s.WriteBits(static_cast<std::uint32_t>(fillBits), 4);
    s.WriteBits(static_cast<std::uint32_t>(lineBits), 4);
    for (const PolygonSpec& p : polygons) Polygon(s, p.corners, p.closed, p.fill, p.line, fillBits, lineBits);
    s.WriteBits(0, 6);
    s.FlushBits();
    return s.GetContent();
}

std::vector<std::uint8_t> DefineMorphShape(std::uint16_t id, const swf::FRect& bounds,
                                           const std::vector<std::pair<int, int>>& start,
                                           const std::vector<std::pair<int, int>>& end, swf::FColor startColor,
                                           swf::FColor endColor) {
    swf::FOutputStream styles;
    styles.WriteU8(1);
    styles.WriteU8(0);
    startColor.Write(styles, true);
    endColor.Write(styles, true);
    styles.WriteU8(0);  // no lines
    styles.WriteBits(0x20, 8);  // two fill bits, no line bits
    Polygon(styles, start, true, 1, 0, 2, 0);
    styles.WriteBits(0, 6);
    styles.FlushBits();
    swf::FOutputStream endEdges;
    // End edges name no styles, so both widths are 0 and Move writes a position alone.
    endEdges.WriteBits(0, 8);
    Polygon(endEdges, end, true, 0, 0, 0, 0);
    endEdges.WriteBits(0, 6);
    endEdges.FlushBits();

    swf::FOutputStream s;
    s.WriteU16(id);
    bounds.Write(s);
    bounds.Write(s);
    // Offset from the end of this field to the end edges, in whole bytes, so the styles must be
    // flushed first.
    s.WriteU32(static_cast<std::uint32_t>(styles.GetLength()));
    s.Append(styles);
    s.Append(endEdges);
    return s.GetContent();
}

}  // namespace testmovies
