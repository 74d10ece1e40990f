/*
 * Collects drawing calls as a list of shape records and writes them out as packed bit fields.
 * Edges hold only deltas from the pen, so the order of calls is the geometry, and AddRecord is the
 * one place that advances the pen. FTagDefineShape adds bounds, style arrays and the splitting of
 * long lines on top of FShape. Index widths are worked out from the style arrays at write time, so
 * styles may be added after the records that use them, but before Write. Range errors in edges,
 * moves and style indexes surface only then, as ErrorSWF.
 */
#include "swf/Shape.h"

#include <cmath>
#include <cstdlib>

#include "swf/ErrorSWF.h"
#include "swf/OutputStream.h"

namespace swf {

namespace {

// Kept just under 65,535, the largest delta that fits 17 bits with its sign.
constexpr int kSplitLimit = 65516;  // twips per straight-edge piece

// The width field has 4 bits and holds n - 2, so 17 is the widest edge (field 15) and 2 the
// narrowest (field 0).
int EdgeBits(int n, const char* where) {
    if (n > 17) throw ErrorSWF(L"Shape edge longer than 65,535 twips", where, __FILE__, __LINE__);
    return n < 2 ? 2 : n;  // the width field holds n - 2
}

void WriteStyleIndex(FOutputStream& stream, std::uint16_t index, int bits) {
    // With 2 bits, index 3 passes (3 >> 2 is 0) and index 5 throws (5 >> 2 is 1). A 16-bit index
    // fits any width from 16 up, so those skip the test.
    if (bits < 16 && index >> bits)
        throw ErrorSWF(L"Style index beyond the shape's styles", VEX_WHERE("swf::FShapeRecChange::Write"));
    stream.WriteBits(index, bits);
}

struct Point {
    int x, y;
};

// Truncates the offset, not the result, so rounding falls toward a: an offset of -10 at 0.75 gives
// -7, and +10 gives 7.
Point Lerp(Point a, Point b, double t) {
    return {a.x + static_cast<int>(std::trunc((b.x - a.x) * t)),
            a.y + static_cast<int>(std::trunc((b.y - a.y) * t))};
}

Point Mid(Point a, Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

}  // namespace

// The flags come in the order line, fill1, fill0, move, but the values follow in reverse: move,
// fill0, fill1, line. A style of 0 clears its flag and writes no value.
void FShapeRecChange::Write(FOutputStream& stream, int fillBits, int lineBits, bool) const {
    stream.WriteBits(0, 2);  // not an edge, no new styles
    stream.WriteBit(line != 0);
    stream.WriteBit(fill1 != 0);
    stream.WriteBit(fill0 != 0);
    stream.WriteBit(hasMove);
    if (hasMove) {
        const int n = SignedBitsNeeded(moveX, moveY);
        // The width goes into 5 bits, which hold at most 31.
        if (n > 31)
            throw ErrorSWF(L"Pen move beyond the SWF range", VEX_WHERE("swf::FShapeRecChange::Write"));
        stream.WriteBits(n, 5);
        stream.WriteBitsPair(moveX, moveY, n);
    }
    if (fill0) WriteStyleIndex(stream, fill0, fillBits);
    if (fill1) WriteStyleIndex(stream, fill1, fillBits);
    if (line) WriteStyleIndex(stream, line, lineBits);
}

void FShapeRecEdgeStraight::Write(FOutputStream& stream, int, int, bool) const {
    const int n = EdgeBits(SignedBitsNeeded(dx, dy), "swf::FShapeRecEdgeStraight::Write");
    stream.WriteBits(3, 2);
    stream.WriteBits(n - 2, 4);
    // Only a slanted edge stores both deltas. Otherwise a 0 bit is followed by the direction, 0
    // for horizontal or 1 for vertical, and the single delta. For (100, 0), n is 8 and the width
    // field holds 6.
    if (dx != 0 && dy != 0) {
        stream.WriteBit(true);
        stream.WriteBitsPair(dx, dy, n);
    } else if (dx != 0) {
        stream.WriteBits(0, 2);
        stream.WriteBits(dx, n);
    } else {
        stream.WriteBit(false);
        stream.WriteBit(true);
        stream.WriteBits(dy, n);
    }
}

void FShapeRecEdgeCurved::Write(FOutputStream& stream, int, int, bool) const {
    // All four deltas share one width, so the largest of them sets the size of the whole record.
    const int n = EdgeBits(SignedBitsNeeded(cdx, cdy, adx, ady), "swf::FShapeRecEdgeCurved::Write");
    stream.WriteBits(2, 2);
    stream.WriteBits(n - 2, 4);
    stream.WriteBitsPair(cdx, cdy, n);
    stream.WriteBitsPair(adx, ady, n);
}

void FShapeRecEnd::Write(FOutputStream& stream, int, int, bool) const {
    // Six zero bits are a non-edge record with no flag set. A change record without a style or a
    // move gives the same bits, so each change must carry at least one of them.
    stream.WriteBits(0, 6);
    stream.FlushBits();
}

// The record must not be null, because WriteRecords calls Write on each entry.
void FShape::AddRecord(std::unique_ptr<FShapeRec> record) {
    if (auto* change = dynamic_cast<const FShapeRecChange*>(record.get())) {
        // Without hasMove the coordinates are never written, so they must not shift the tracked
        // pen either.
        if (change->hasMove) {
            penX_ = change->moveX;
            penY_ = change->moveY;
        }
    } else if (auto* line = dynamic_cast<const FShapeRecEdgeStraight*>(record.get())) {
        penX_ += line->dx;
        penY_ += line->dy;
    } else if (auto* curve = dynamic_cast<const FShapeRecEdgeCurved*>(record.get())) {
        // The anchor is relative to the control point, so the pen advances by the sum of both
        // deltas.
        penX_ += curve->cdx + curve->adx;
        penY_ += curve->cdy + curve->ady;
    }
    records_.push_back(std::move(record));
}

void FShape::AddStyleChange(int x, int y, std::uint16_t fill0, std::uint16_t fill1, std::uint16_t line) {
    // A change at the origin still has to move when the pen is elsewhere.
    const bool move = x != 0 || y != 0 || penX_ != 0 || penY_ != 0;
    AddRecord(std::make_unique<FShapeRecChange>(x, y, fill0, fill1, line, move));
}

void FShape::MoveTo(int x, int y) {
    AddRecord(std::make_unique<FShapeRecChange>(x, y, 0, 0, 0, true));
}

void FShape::AddLine(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    AddRecord(std::make_unique<FShapeRecEdgeStraight>(dx, dy));
}

void FShape::AddCurve(int cdx, int cdy, int adx, int ady) {
    // A control point lying on either end makes the curve a straight line, which a single edge
    // record describes.
    if (cdx == 0 && cdy == 0)
        AddLine(adx, ady);
    else if (adx == 0 && ady == 0)
        AddLine(cdx, cdy);
    else
        AddRecord(std::make_unique<FShapeRecEdgeCurved>(cdx, cdy, adx, ady));
}

// Each delta is taken between points that are already rounded, so rounding does not build up and
// the four curves end exactly on p3. For (0,0), (0,160), (160,160), (160,0) the joins m1, m2, m3
// are (25,90), (80,120), (135,90), and the first curve is 0,60,25,30.
void FShape::CubicToQuads(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3, Quad out[4]) {
    const Point p0{x0, y0}, p1{x1, y1}, p2{x2, y2}, p3{x3, y3};
    const Point a = Lerp(p0, p1, 0.75), b = Lerp(p3, p2, 0.75);
    const Point d{(p3.x - p0.x) / 16, (p3.y - p0.y) / 16};
    const Point c1 = Lerp(p0, p1, 0.375);
    Point c2 = Lerp(a, b, 0.375);
    c2 = {c2.x - d.x, c2.y - d.y};
    Point c3 = Lerp(b, a, 0.375);
    c3 = {c3.x + d.x, c3.y + d.y};
    const Point c4 = Lerp(p3, p2, 0.375);
    // Each join is the midpoint of the control points on either side, up to rounding, so
    // neighbouring curves share a tangent there. m2 is also the cubic's own midpoint.
    const Point m1 = Mid(c1, c2), m2 = Mid(a, b), m3 = Mid(c3, c4);
    out[0] = {c1.x - p0.x, c1.y - p0.y, m1.x - c1.x, m1.y - c1.y};
    out[1] = {c2.x - m1.x, c2.y - m1.y, m2.x - c2.x, m2.y - c2.y};
    out[2] = {c3.x - m2.x, c3.y - m2.y, m3.x - c3.x, m3.y - c3.y};
    out[3] = {c4.x - m3.x, c4.y - m3.y, p3.x - c4.x, p3.y - c4.y};
}

// (x0, y0) must be the pen position: only differences are recorded, so another start would
// displace the curve.
void FShape::AddCubic(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
    Quad q[4];
    CubicToQuads(x0, y0, x1, y1, x2, y2, x3, y3, q);
    for (const Quad& c : q) AddCurve(c.cdx, c.cdy, c.adx, c.ady);
}

void FShape::AddEnd() {
    AddRecord(std::make_unique<FShapeRecEnd>());
}

FRect FShape::AddPath(const std::vector<std::pair<int, int>>& points,
                      const std::vector<std::uint8_t>& types) {
    const char* where = "swf::FShape::AddPath";
    if (points.empty() || types.size() != points.size())
        throw ErrorSWF(L"Path without points or with a type count that does not match", where, __FILE__,
                       __LINE__);
    auto closeTo = [this](std::pair<int, int> from, std::pair<int, int> start) {
        AddLine(start.first - from.first, start.second - from.second);
    };
    // Selects fill 1, so the index width must be at least 1 bit when the shape is written.
    // types[0] is not examined; the first point always starts a figure.
    AddStyleChange(points[0].first, points[0].second, 1, 0, 0);
    FRect bounds(0, 0, 0, 0);
    bounds.Extend(points[0].first, points[0].second);
    std::pair<int, int> start = points[0];
    // True until the current figure has been closed, so that it gets one closing line. A closing
    // type must be followed by a move or the end of the path: later deltas count from the previous
    // point, while the pen is back at the start.
    bool open = true;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto prev = points[i - 1];
        const auto p = points[i];
        bounds.Extend(p.first, p.second);
        switch (types[i]) {
            case 2:
            case 3:
                AddLine(p.first - prev.first, p.second - prev.second);
                if (types[i] == 3 && open) {
                    closeTo(p, start);
                    open = false;
                }
                break;
            case 4:
            case 5: {
                if (i + 2 >= points.size())
                    throw ErrorSWF(L"Bezier segment without its two further points", where, __FILE__,
                                   __LINE__);
                const auto p2 = points[i + 1], p3 = points[i + 2];
                AddCubic(prev.first, prev.second, p.first, p.second, p2.first, p2.second, p3.first,
                         p3.second);
                // The curve stays within the hull of its four points, so including the control
                // points encloses it, perhaps with room to spare.
                bounds.Extend(p2.first, p2.second);
                bounds.Extend(p3.first, p3.second);
                if (types[i] == 5 && open) {
                    closeTo(p3, start);
                    open = false;
                }
                // Together with the loop's own step this passes all three points, and the next
                // segment's prev is the curve's end point.
                i += 2;
                break;
            }
            case 6:
                // If the figure already ended at its start the delta is (0, 0), and AddLine drops
                // it.
                if (open) closeTo(prev, start);
                MoveTo(p.first, p.second);
                start = p;
                open = true;
                break;
            default:
                break;
        }
    }
    if (open) closeTo(points.back(), start);
    AddEnd();
    return bounds;
}

void FShape::WriteRecords(FOutputStream& stream, int fillBits, int lineBits, bool withAlpha) const {
    // The records must be written with the same widths as announced here, or a reader would lose
    // its place in the bits.
    stream.WriteBits(fillBits, 4);
    stream.WriteBits(lineBits, 4);
    for (const auto& r : records_) r->Write(stream, fillBits, lineBits, withAlpha);
}

void FShape::Write(FOutputStream& stream, bool withAlpha) {
    WriteRecords(stream, numFillBits, numLineBits, withAlpha);
}

void FShapeWStyle::Write(FOutputStream& stream, bool withAlpha) {
    // Indexes are 1-based, so the count is the highest valid index and its width is enough: 3
    // fills need 2 bits. Any widths set earlier are overwritten.
    numFillBits = BitsNeeded(fills.Count());
    numLineBits = BitsNeeded(lines.Count());
    fills.Write(stream, withAlpha);
    lines.Write(stream, withAlpha);
    WriteRecords(stream, numFillBits, numLineBits, withAlpha);
    stream.FlushBits();
}

FTagDefineShape::FTagDefineShape(const FRect& bounds, int shapeVersion)
    : FDefTag(shapeVersion == 3 ? kTagDefineShape3 : kTagDefineShape2),
      bounds(bounds),
      shapeVersion(shapeVersion) {
    // An unsupported version has already picked a tag code in the initialiser, but the throw keeps
    // such an object from existing.
    if (shapeVersion != 2 && shapeVersion != 3)
        throw ErrorSWF(L"Shape version must be 2 or 3", VEX_WHERE("swf::FTagDefineShape::FTagDefineShape"));
}

int FTagDefineShape::AddSolidFill(const FColor& color) {
    return AddFillStyle(std::make_unique<FFillStyleSolid>(color));
}

int FTagDefineShape::AddLineStyle(std::uint16_t width, const FColor& color) {
    return shape.lines.Add(std::make_unique<FLineStyle>(width, color));
}

void FTagDefineShape::SetLineStyle(std::uint16_t n) {
    // No move, so drawing continues from the pen with the fills unchanged. n must not be 0, since
    // the record would then read as the end record; the same holds for SetFillStyle0.
    shape.AddRecord(std::make_unique<FShapeRecChange>(0, 0, 0, 0, n, false));
}

void FTagDefineShape::SetFillStyle0(std::uint16_t n) {
    shape.AddRecord(std::make_unique<FShapeRecChange>(0, 0, n, 0, 0, false));
}

// The longer axis advances by the limit and the other in proportion. (100000, 50000) becomes
// (65516, 32758) and (34484, 17242). Subtracting the rounded pieces keeps the total exact.
void FTagDefineShape::AddLine(int dx, int dy) {
    while (std::abs(dx) > kSplitLimit || std::abs(dy) > kSplitLimit) {
        int sx, sy;
        if (std::abs(dx) > kSplitLimit && std::abs(dx) >= std::abs(dy)) {
            sx = dx < 0 ? -kSplitLimit : kSplitLimit;
            // Computed in double because the product can exceed 32 bits: 50,000 * 65,516 is about
            // 3.3 billion.
            sy = static_cast<int>(std::trunc(static_cast<double>(dy) * sx / dx));
        } else {
            sy = dy < 0 ? -kSplitLimit : kSplitLimit;
            sx = static_cast<int>(std::trunc(static_cast<double>(dx) * sy / dy));
        }
        shape.AddLine(sx, sy);
        dx -= sx;
        dy -= sy;
    }
    shape.AddLine(dx, dy);
}

void FTagDefineShape::AddCurve(int cdx, int cdy, int adx, int ady) {
    // Tested here as well so that straight results reach the splitting AddLine. True curves are
    // not split, and a delta that is too long throws on writing.
    if (cdx == 0 && cdy == 0)
        AddLine(adx, ady);
    else if (adx == 0 && ady == 0)
        AddLine(cdx, cdy);
    else
        shape.AddCurve(cdx, cdy, adx, ady);
}

void FTagDefineShape::AddCubic(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
    FShape::Quad q[4];
    FShape::CubicToQuads(x0, y0, x1, y1, x2, y2, x3, y3, q);
    for (const auto& c : q) AddCurve(c.cdx, c.cdy, c.adx, c.ady);
}

// Two curves of 45 degrees each, meeting at the arc's middle. With rx = ry = 1000, ex and ey are
// 292, giving (416,0,292,292) and (292,292,0,416). Using rx - 2 * ex makes the deltas add up to
// exactly rx despite truncation.
void FTagDefineShape::AddQuarterArc(int rx, int ry, bool clockwise) {
    constexpr double k = 0.2928932188134525;  // 1 - 1/sqrt(2)
    const int ex = static_cast<int>(std::trunc(rx * k));
    const int ey = static_cast<int>(std::trunc(ry * k));
    // Only the sign matters: it tells whether the arc leaves the pen horizontally or vertically.
    // The leading 1LL makes the product 64-bit.
    const long long turn = (clockwise ? 1LL : -1LL) * rx * ry;
    if (turn > 0) {  // starts horizontally
        AddCurve(rx - 2 * ex, 0, ex, ey);
        AddCurve(ex, ey, 0, ry - 2 * ey);
    } else {
        AddCurve(0, ry - 2 * ey, ex, ey);
        AddCurve(ex, ey, rx - 2 * ex, 0);
    }
}

// Starts at the top centre for positive radii and runs by way of the right, bottom and left back
// to the pen, as the four deltas cancel out.
void FTagDefineShape::AddEllipseArcs(int rx, int ry) {
    AddQuarterArc(rx, ry, true);
    AddQuarterArc(-rx, ry, true);
    AddQuarterArc(-rx, -ry, true);
    AddQuarterArc(rx, -ry, true);
}

void FTagDefineShape::AddEllipse(const FRect& rect, std::uint16_t fill0, std::uint16_t fill1,
                                 std::uint16_t line) {
    // Halves are truncated: a width of 101 gives rx 50, so the ellipse spans 100 from xmin.
    const int rx = (rect.xmax - rect.xmin) / 2, ry = (rect.ymax - rect.ymin) / 2;
    ChangeStyle(rect.xmin + rx, rect.ymin, fill0, fill1, line);
    AddEllipseArcs(rx, ry);
    AddEnd();
}

void FTagDefineShape::AddRectangle(int x0, int y0, int x1, int y1, std::uint16_t fill0, std::uint16_t fill1,
                                   std::uint16_t line) {
    ChangeStyle(x0, y0, fill0, fill1, line);
    AddLine(x1 - x0, 0);
    AddLine(0, y1 - y0);
    AddLine(x0 - x1, 0);
    AddLine(0, y0 - y1);
    // Ends the record list, so nothing may be drawn after this call; AddEllipse does the same.
    AddEnd();
}

void FTagDefineShape::Write(FOutputStream& stream) {
    FOutputStream body;
    // The bounds go out as the caller gave them; they are not derived from the records.
    bounds.Write(body);
    shape.Write(body, shapeVersion == 3);
    WriteTag(stream, body);
}

}  // namespace swf
