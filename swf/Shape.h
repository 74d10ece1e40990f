#pragma once
// Shapes: shape records (style change, straight and curved edges, end) built with
// pen-relative drawing operations, and the DefineShape2/DefineShape3 definition that adds
// bounds and style arrays. All coordinates are twips. An edge delta must lie within
// -65,535 to 65,535; the splitting line operations of FTagDefineShape keep to 65,516.

#include <cstdint>
#include <memory>
#include <vector>

#include "swf/Records.h"
#include "swf/Styles.h"
#include "swf/Tag.h"

namespace swf {

class FOutputStream;

class FShapeRec {
  public:
    virtual ~FShapeRec() = default;
    virtual void Write(FOutputStream& stream, int fillBits, int lineBits, bool withAlpha) const = 0;
};

// Style change and pen move. Styles are 1-based; 0 leaves a style unchanged. The move is
// absolute in the shape's space and is written when hasMove is set, so a move to the
// origin that was asked for is kept.
class FShapeRecChange : public FShapeRec {
  public:
    FShapeRecChange(int moveX, int moveY, std::uint16_t fill0, std::uint16_t fill1, std::uint16_t line,
                    bool hasMove)
        : moveX(moveX), moveY(moveY), fill0(fill0), fill1(fill1), line(line), hasMove(hasMove) {}
    void Write(FOutputStream& stream, int fillBits, int lineBits, bool withAlpha) const override;
    int moveX, moveY;
    std::uint16_t fill0, fill1, line;
    bool hasMove;
};

class FShapeRecEdgeStraight : public FShapeRec {
  public:
    FShapeRecEdgeStraight(int dx, int dy) : dx(dx), dy(dy) {}
    void Write(FOutputStream& stream, int fillBits, int lineBits, bool withAlpha) const override;
    int dx, dy;
};

// Control point relative to the pen, anchor relative to the control point.
class FShapeRecEdgeCurved : public FShapeRec {
  public:
    FShapeRecEdgeCurved(int cdx, int cdy, int adx, int ady) : cdx(cdx), cdy(cdy), adx(adx), ady(ady) {}
    void Write(FOutputStream& stream, int fillBits, int lineBits, bool withAlpha) const override;
    int cdx, cdy, adx, ady;
};

class FShapeRecEnd : public FShapeRec {
  public:
    void Write(FOutputStream& stream, int fillBits, int lineBits, bool withAlpha) const override;
};

// SHAPE: records with the fill and line index widths. The shape tracks its pen so that a
// style change can tell whether it must move.
class FShape {
  public:
    virtual ~FShape() = default;

    // Takes the record over.
    void AddRecord(std::unique_ptr<FShapeRec> record);
    // Style change at (x, y); moves when (x, y) is not the origin or the pen is elsewhere.
    void AddStyleChange(int x, int y, std::uint16_t fill0, std::uint16_t fill1, std::uint16_t line);
    // A move-only style change, always written (also to the origin).
    void MoveTo(int x, int y);
    // A straight edge; nothing when both are 0. No splitting.
    void AddLine(int dx, int dy);
    // A curve; a straight edge when the control or the anchor delta is (0, 0).
    void AddCurve(int cdx, int cdy, int adx, int ady);
    // A cubic Bezier from the pen (x0, y0) through (x1, y1), (x2, y2) to (x3, y3), absolute,
    // as four quadratic curves.
    void AddCubic(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
    void AddEnd();
    // Converts a GDI path (types 6 move, 2 line, 3 line+close, 4 Bezier, 5 Bezier+close) into
    // records with fill0 = 1 and returns its bounds (the origin included). Throws ErrorSWF
    // when the types do not match the points.
    FRect AddPath(const std::vector<std::pair<int, int>>& points, const std::vector<std::uint8_t>& types);

    // NumFillBits and NumLineBits in 4 bits each, then the records. Throws ErrorSWF for a
    // record that does not fit its fields (edge beyond 65,535 twips, style index beyond
    // the index width).
    virtual void Write(FOutputStream& stream, bool withAlpha);

    int numFillBits = 0;
    int numLineBits = 0;
    const std::vector<std::unique_ptr<FShapeRec>>& Records() const { return records_; }
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }

    // The four quadratic curves (control dx, dy, anchor dx, dy each) that stand for a cubic.
    struct Quad {
        int cdx, cdy, adx, ady;
    };
    static void CubicToQuads(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3, Quad out[4]);

  protected:
    void WriteRecords(FOutputStream& stream, int fillBits, int lineBits, bool withAlpha) const;

  private:
    std::vector<std::unique_ptr<FShapeRec>> records_;
    int penX_ = 0;
    int penY_ = 0;
};

// SHAPEWITHSTYLE: the shape and its style arrays; the widths come from the array sizes.
class FShapeWStyle : public FShape {
  public:
    void Write(FOutputStream& stream, bool withAlpha) override;
    FFillStyleArray fills;
    FLineStyleArray lines;
};

// DefineShape2 (version 2, RGB) or DefineShape3 (version 3, RGBA).
class FTagDefineShape : public FDefTag {
  public:
    FTagDefineShape(const FRect& bounds, int shapeVersion);

    int AddFillStyle(std::unique_ptr<FFillStyle> style) { return shape.fills.Add(std::move(style)); }
    int AddSolidFill(const FColor& color);
    int AddLineStyle(std::uint16_t width, const FColor& color);
    void AddShapeRecord(std::unique_ptr<FShapeRec> record) { shape.AddRecord(std::move(record)); }
    void ChangeStyle(int x, int y, std::uint16_t fill0, std::uint16_t fill1, std::uint16_t line) {
        shape.AddStyleChange(x, y, fill0, fill1, line);
    }
    void MoveTo(int x, int y) { shape.MoveTo(x, y); }
    void SetLineStyle(std::uint16_t n);
    void SetFillStyle0(std::uint16_t n);
    // Straight edges split into pieces of at most 65,516 twips per axis.
    void AddLine(int dx, int dy);
    void LineTo(int dx, int dy) { AddLine(dx, dy); }
    void AddCurve(int cdx, int cdy, int adx, int ady);
    void CurveTo(int cdx, int cdy, int adx, int ady) { AddCurve(cdx, cdy, adx, ady); }
    void AddCubic(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
    // A quarter ellipse from the pen to the pen + (rx, ry); rx * ry must fit 32 bits.
    void AddQuarterArc(int rx, int ry, bool clockwise);
    void AddEllipseArcs(int rx, int ry);
    void AddEllipse(const FRect& rect, std::uint16_t fill0, std::uint16_t fill1, std::uint16_t line);
    void AddRectangle(int x0, int y0, int x1, int y1, std::uint16_t fill0, std::uint16_t fill1,
                      std::uint16_t line);
    void AddEnd() { shape.AddEnd(); }

    void Write(FOutputStream& stream) override;

    FRect bounds;
    FShapeWStyle shape;
    int shapeVersion;
};

class FTagDefineShape2 : public FTagDefineShape {
  public:
    explicit FTagDefineShape2(const FRect& bounds) : FTagDefineShape(bounds, 2) {}
};

class FTagDefineShape3 : public FTagDefineShape {
  public:
    explicit FTagDefineShape3(const FRect& bounds) : FTagDefineShape(bounds, 3) {}
    FTagDefineShape3(const FRect& bounds, std::unique_ptr<FFillStyle> fill) : FTagDefineShape(bounds, 3) {
        AddFillStyle(std::move(fill));
    }
};

}  // namespace swf
