// The black masks, rectangles, ellipses, paths and shaded bars of FlashSlideShow, and the
// object matrices.

#include <algorithm>
#include <cmath>

#include "Libraries/mfcgdi/ColorConvTables.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "swf/Styles.h"

namespace {

const swf::FColor kBlack(0, 0, 0, 255);

// Orders the corners, so that a rectangle given with swapped sides still gets bounds whose minimum
// comes first.
swf::FRect Bounds(int left, int top, int right, int bottom) {
    return swf::FRect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                      std::max(top, bottom));
}

swf::FRect UnionBounds(const std::vector<RECT>& rects) {
    if (rects.empty()) return swf::FRect();
    // Seeded from the first rectangle, not from an empty box, so the origin is not drawn into the
    // union. (100,100,200,200) with (300,50,400,150) gives (100,50,400,200).
    swf::FRect b(rects[0].left, rects[0].top, rects[0].right, rects[0].bottom);
    for (const RECT& r : rects) {
        b.Extend(r.left, r.top);
        b.Extend(r.right, r.bottom);
    }
    return b;
}

}  // namespace

// The box's centre is moved to the origin, turned there and moved back. A 200 x 100 box at scale 2
// has hx = 200 and hy = 100; with angle 0 the two translations cancel and the plain scale remains.
// The half sizes are cut to whole units, and the same cut values must be used in both moves.
swf::FMatrix MakeObjectMatrix(int width, int height, double sx, double sy, double angle) {
    const int hx = static_cast<int>(sx * width / 2), hy = static_cast<int>(sy * height / 2);
    swf::FMatrix m(sx, sy, -hx, -hy);
    m.Rotate(angle * 0.017453292519943295);
    m.translateX += hx;
    m.translateY += hy;
    return m;
}

// 65536 stands for 1.0 in both fixed-point values: scale 32768 halves the picture, so a width of
// 400 gives hx = 100, and angle 5898240 is 90 degrees. The position (x, y) is added after the
// turn, so it is not rotated.
swf::FMatrix MakeObjectMatrixFixed(int width, int height, int scale, int angle, int x, int y) {
    const double s = scale / 65536.0;
    const int hx = static_cast<int>(s * width * 0.5), hy = static_cast<int>(s * height * 0.5);
    swf::FMatrix m(s, s, -hx, -hy);
    // Single precision holds a 16.16 angle exactly up to 256 degrees; beyond that the lowest bit
    // can be rounded.
    const float degrees = float(angle / 65536.0);
    m.Rotate(degrees * 3.14159265358979323846 / 180.0);
    m.translateX += x + hx;
    m.translateY += y + hy;
    return m;
}

swf::FTagDefineShape* FlashSlideShow::DefineRectShape(std::unique_ptr<swf::FFillStyle> fill, int left,
                                                      int top, int right, int bottom) {
    auto shape = std::make_unique<swf::FTagDefineShape3>(Bounds(left, top, right, bottom));
    // Style index 0 means no fill in SWF, so a null fill gives an unfilled rectangle. The movie
    // takes over both the fill and the shape; the returned pointer does not own anything.
    const int index = fill ? shape->AddFillStyle(std::move(fill)) : 0;
    shape->AddRectangle(left, top, right, bottom, std::uint16_t(index), 0, 0);
    return AddDef(std::move(shape));
}

swf::FTagDefineShape* FlashSlideShow::DefineBlackRect(int left, int top, int right, int bottom) {
    return DefineRectShape(std::make_unique<swf::FFillStyleSolid>(kBlack), left, top, right, bottom);
}

swf::FTagDefineShape* FlashSlideShow::DefineRectsShape(const std::vector<RECT>& rects,
                                                       std::unique_ptr<swf::FFillStyle> fill) {
    // DefineShape2 stores solid colours without alpha, unlike the DefineShape3 used for single
    // rectangles and paths.
    auto shape = std::make_unique<swf::FTagDefineShape2>(UnionBounds(rects));
    const auto index = std::uint16_t(fill ? shape->AddFillStyle(std::move(fill)) : 0);
    bool first = true;
    for (const RECT& r : rects) {
        // The fill is chosen once, with the first rectangle; the later ones move the pen and keep
        // it. An empty list yields a shape without edges.
        if (first)
            shape->ChangeStyle(r.left, r.top, index, 0, 0);
        else
            shape->MoveTo(r.left, r.top);
        first = false;
        shape->AddLine(r.right - r.left, 0);
        shape->AddLine(0, r.bottom - r.top);
        shape->AddLine(r.left - r.right, 0);
        shape->AddLine(0, r.top - r.bottom);
    }
    shape->AddEnd();
    return AddDef(std::move(shape));
}

swf::FTagDefineShape* FlashSlideShow::DefineBlackRects(const std::vector<RECT>& rects) {
    return DefineRectsShape(rects, std::make_unique<swf::FFillStyleSolid>(kBlack));
}

swf::FTagDefineShape* FlashSlideShow::DefineBlackDiamond(int left, int top, int right, int bottom) {
    auto shape = std::make_unique<swf::FTagDefineShape2>(Bounds(left, top, right, bottom));
    const auto fill = std::uint16_t(shape->AddSolidFill(kBlack));
    // The four edges are taken as differences from this one centre, so rounding cannot leave a
    // gap: for left 0 and right 5, cx is 2 and the horizontal steps 3, -3, -2 and 2 add up to 0.
    const int cx = left + (right - left) / 2, cy = top + (bottom - top) / 2;
    shape->ChangeStyle(cx, top, fill, 0, 0);
    shape->AddLine(right - cx, cy - top);
    shape->AddLine(cx - right, bottom - cy);
    shape->AddLine(left - cx, cy - bottom);
    shape->AddLine(cx - left, top - cy);
    shape->AddEnd();
    return AddDef(std::move(shape));
}

swf::FTagDefineShape* FlashSlideShow::DefineEllipse(std::unique_ptr<swf::FFillStyle> fill, int left, int top,
                                                    int right, int bottom) {
    auto shape = std::make_unique<swf::FTagDefineShape2>(Bounds(left, top, right, bottom));
    const auto index = std::uint16_t(fill ? shape->AddFillStyle(std::move(fill)) : 0);
    shape->AddEllipse(swf::FRect(left, top, right, bottom), index, 0, 0);
    return AddDef(std::move(shape));
}

swf::FTagDefineShape* FlashSlideShow::DefineBlackEllipse(int left, int top, int right, int bottom) {
    return DefineEllipse(std::make_unique<swf::FFillStyleSolid>(kBlack), left, top, right, bottom);
}

// The outline enters the hole along a seam at b.top and leaves by the same line, where the two
// passes cancel. For a (0,0,100,100) and b (20,30,60,70) it runs (0,0), (100,0), (100,30),
// (20,30), (20,70), (60,70), (60,30), (100,30), (100,100), (0,100), (0,0). The hole is thus traced
// against the outer direction, which keeps the fill on the proper side of both.
swf::FTagDefineShape* FlashSlideShow::DefineBlackRectMinusRect(RECT a, const RECT& b) {
    // Growing a to contain b keeps the seam and the hole within the outer edge. The caller's
    // rectangle is unaffected, as a is a copy.
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
    auto shape = std::make_unique<swf::FTagDefineShape2>(swf::FRect(a.left, a.top, a.right, a.bottom));
    const auto fill = std::uint16_t(shape->AddSolidFill(kBlack));
    shape->ChangeStyle(a.left, a.top, fill, 0, 0);
    shape->AddLine(a.right - a.left, 0);
    // When b touches the top, this edge would have length zero and is left out; the same goes for
    // the seam's return when b touches the right side.
    if (b.top != a.top) shape->AddLine(0, b.top - a.top);
    shape->AddLine(b.left - a.right, 0);
    shape->AddLine(0, b.bottom - b.top);
    shape->AddLine(b.right - b.left, 0);
    shape->AddLine(0, b.top - b.bottom);
    if (a.right != b.right) shape->AddLine(a.right - b.right, 0);
    shape->AddLine(0, a.bottom - b.top);
    shape->AddLine(a.left - a.right, 0);
    shape->AddLine(0, a.top - a.bottom);
    shape->AddEnd();
    return AddDef(std::move(shape));
}

swf::FTagDefineShape* FlashSlideShow::DefinePathShape(const std::vector<BYTE>& types,
                                                      const std::vector<POINT>& points,
                                                      std::unique_ptr<swf::FFillStyle> fill) {
    swf::FRect bounds;
    if (!points.empty()) {
        bounds = swf::FRect(points[0].x, points[0].y, points[0].x, points[0].y);
        // Bezier control points count too, so the bounds may be larger than the drawn curve but do
        // not cut it.
        for (const POINT& p : points) bounds.Extend(p.x, p.y);
    }
    auto shape = std::make_unique<swf::FTagDefineShape3>(bounds);
    const auto index = std::uint16_t(fill ? shape->AddFillStyle(std::move(fill)) : 0);
    const std::size_t n = std::min(types.size(), points.size());
    // Points are absolute while AddLine wants differences, so the pen must be updated after every
    // line, curve and move. The start point is kept for closing the figure.
    int startX = 0, startY = 0, penX = 0, penY = 0;
    bool open = false;
    auto lineTo = [&](int x, int y) {
        shape->AddLine(x - penX, y - penY);
        penX = x;
        penY = y;
    };
    // Draws the closing line if the pen is away from the start, and clears open so that a second
    // call adds nothing.
    auto close = [&] {
        if (open && (penX != startX || penY != startY)) lineTo(startX, startY);
        open = false;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const POINT p = points[i];
        // The first point is a move whatever its type says, because the fill has to be selected
        // before any edge.
        if (i == 0) {
            shape->ChangeStyle(p.x, p.y, index, 0, 0);
            startX = penX = p.x;
            startY = penY = p.y;
            open = true;
            continue;
        }
        switch (types[i]) {
            case 2:
            case 3:
                lineTo(p.x, p.y);
                open = true;
                if (types[i] == 3) close();
                break;
            case 4:
            case 5:
                // A curve takes this point and the next two. With n = 5, one that begins at index
                // 3 lacks its last point, and the figure is closed from the last complete edge.
                if (i + 2 >= n) {
                    i = n;  // an incomplete curve ends the path
                    break;
                }
                shape->AddCubic(penX, penY, p.x, p.y, points[i + 1].x, points[i + 1].y, points[i + 2].x,
                                points[i + 2].y);
                penX = points[i + 2].x;
                penY = points[i + 2].y;
                open = true;
                if (types[i] == 5) close();
                i += 2;
                break;
            case 6:
                // The previous figure is closed before the pen leaves it, since a filled area
                // needs a complete outline.
                close();
                shape->MoveTo(p.x, p.y);
                startX = penX = p.x;
                startY = penY = p.y;
                open = true;
                break;
            default:
                break;
        }
    }
    close();
    shape->AddEnd();
    return AddDef(std::move(shape));
}

swf::FTagDefineShape* FlashSlideShow::DefineShadedBar(COLORREF colour, const RECT& rect, bool border) {
    BYTE ycc[3];
    RgbToYcc(colour, ycc);
    // Halving gives 0 to 127 and the set bit lifts that to 128 to 255, so even black yields a
    // visible shade. A luma of 100 becomes 178, and the five stops below become 69, 107, 132, 166
    // and 152, all with the colour's own chroma.
    const int y = (ycc[0] / 2) | 0x80;
    const std::uint8_t ratios[5] = {0, 16, 78, 200, 255};
    const int luma[5] = {y * 100 / 256, y * 154 / 256, y * 191 / 256, y * 240 / 256, y * 220 / 256};
    swf::FGradient gradient;
    for (int i = 0; i < 5; ++i) {
        BYTE rgb[3];
        YccToRgb(DWORD(luma[i]) | DWORD(ycc[1]) << 8 | DWORD(ycc[2]) << 16, rgb);
        gradient.Add(swf::FGradRecord(ratios[i], swf::FColor(rgb[0], rgb[1], rgb[2], 255)));
    }
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // An SWF gradient spans a square 32768 units wide around the origin. The factor shrinks it to
    // the bar's height (640 twips give about 0.0195), and the sideways terms turn it upright with
    // ratio 0, the darkest stop, at the bottom.
    const swf::FMatrix m(0.0, -(h / 32768.0), 1.0, 0.0, rect.left + w / 2.0, rect.top + h / 2.0);
    auto shape =
        std::make_unique<swf::FTagDefineShape2>(Bounds(rect.left, rect.top, rect.right, rect.bottom));
    const auto fill =
        std::uint16_t(shape->AddFillStyle(std::make_unique<swf::FFillStyleGradient>(true, m, gradient)));
    std::uint16_t dark = 0, light = 0;
    if (border) {
        dark = std::uint16_t(shape->AddLineStyle(20, swf::FColor(0x33, 0x33, 0x33, 255)));
        light = std::uint16_t(shape->AddLineStyle(20, swf::FColor(0xEF, 0xEF, 0xEF, 255)));
    }
    // From the top right corner the dark line covers the right and bottom edges; the switch to the
    // light one then covers the left and top. Without a border both indices stay 0, which draws no
    // line.
    shape->ChangeStyle(rect.right, rect.top, fill, 0, dark);
    shape->AddLine(0, h);
    shape->AddLine(-w, 0);
    if (border) shape->SetLineStyle(light);
    shape->AddLine(0, -h);
    shape->AddLine(w, 0);
    shape->AddEnd();
    return AddDef(std::move(shape));
}
