/*
 * Draws a show's frame, matte and slide borders into bitmaps. DrawFrame paints the fill and then
 * shades it pixel by pixel with ramps interpolated from the stop tables; DrawTexturedFill layers a
 * base colour, the matte and a tiled relief texture. The cut matte and white border are plain
 * filled lines at the picture's edges. The texture strip is decoded once and kept for later calls.
 */
#include "content/FrameDrawing.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "Libraries/mfcgdi/Brushes.h"
#include "imaging/jpeg/JpegBmp.h"
#include "platform/gdi/Gdi.h"
#include "support/Exceptions.h"

namespace {

using Stops = std::vector<FrameShadingStop>;

// The tables need at least two stops in rising order of ratio. In this one the grey changes from
// white to black between 214 and 215, where alpha is 0 on both sides, so the switch itself can't
// be seen.
const Stops kFlat = {{0, true, 0},    {20, true, 92},   {40, true, 0},    {214, true, 0},
                     {215, false, 0}, {235, false, 64}, {255, false, 128}};
const Stops kRound = {{0, true, 0},     {55, true, 72},   {128, true, 0},   {129, false, 0},
                      {177, false, 33}, {239, false, 77}, {255, false, 139}};
// The two bevel tables differ in the middle stretch, from 41 to 214: black at alpha 32 here, white
// at alpha 32 for the bottom and right, which makes the light seem to come from one side.
const Stops kBevelTopLeft = {{0, true, 0},     {20, true, 92},   {40, true, 0},    {41, false, 32},
                             {214, false, 32}, {235, false, 64}, {255, false, 128}};
const Stops kBevelBottomRight = {{0, true, 0},    {20, true, 92},  {40, true, 0},    {41, true, 32},
                                 {214, true, 32}, {215, false, 0}, {235, false, 64}, {255, false, 128}};

// The value t of the way from a to b, truncated.
std::uint8_t Lerp(int a, int b, int t, int span) {
    // A span of 0 would divide by zero, so two stops at the same ratio give the second value.
    // Halfway from 0 to 92 over a span of 20, t is 10 and the result 46.
    return std::uint8_t(span == 0 ? b : (a * (span - t) + b * t) / span);
}

// Straight-alpha grey over the pixel.
void Blend(BYTE* pixel, ShadingPixel s) {
    // Adding 127 rounds the division to the nearest value: white at alpha 92 over a byte of 100
    // gives 39887 / 255 = 156. Only three bytes change, so the fourth byte of a 32-bit pixel stays
    // as it was.
    for (int c = 0; c < 3; ++c) pixel[c] = BYTE((s.grey * s.alpha + pixel[c] * (255 - s.alpha) + 127) / 255);
}

// The one line of a one-pixel rectangle's edge.
void Line(WinBitmap& picture, int left, int top, int right, int bottom, DWORD colour) {
    // The right and bottom edges are exclusive. Empty or inverted rectangles are skipped, which
    // the callers rely on for pictures smaller than their borders.
    if (right > left && bottom > top) picture.Fill(colour, RECT{left, top, right, bottom});
}

// Draws a premultiplied 32-bit picture over the target at (x, y) with its alpha.
void DrawOver(WinBitmap& target, WinBitmap& overlay, int x, int y) {
    CDC* dc = target.GetMemDC();
    if (!dc) return;
    overlay.AlphaDraw(dc, x, y);
    target.ReleaseMemDC();
}

}  // namespace

const std::vector<FrameShadingStop>& FrameShadingStops(DWORD frameStyle, bool bottomRight) {
    if (frameStyle == FrameAndMatte::kRound) return kRound;
    if (frameStyle == FrameAndMatte::kBeveled) return bottomRight ? kBevelBottomRight : kBevelTopLeft;
    return kFlat;
}

std::vector<ShadingPixel> FrameShadingRamp(const std::vector<FrameShadingStop>& stops, int w) {
    std::vector<ShadingPixel> ramp(std::size_t(std::max(w, 0)));
    for (int j = 0; j < w; ++j) {
        // With w = 18, entry 2 lies at position 28. In the flat table that falls between the stops
        // at 20 and 40, so t is 8 and alpha (92 * 12 + 0 * 8) / 20 = 55. The last entry lies at
        // 240: position 255 is never reached.
        const int position = int(std::int64_t(j) * 255 / w);
        std::size_t k = 1;
        while (k + 1 < stops.size() && stops[k].ratio < position) ++k;
        const FrameShadingStop& a = stops[k - 1];
        const FrameShadingStop& b = stops[k];
        const int t = std::clamp(position - a.ratio, 0, b.ratio - a.ratio);
        ramp[std::size_t(j)] = {Lerp(a.white ? 255 : 0, b.white ? 255 : 0, t, b.ratio - a.ratio),
                                Lerp(a.alpha, b.alpha, t, b.ratio - a.ratio)};
    }
    return ramp;
}

void DrawFrame(const FrameAndMatte& frame, WinBitmap& picture) {
    if (!frame.IsFrameSet() || frame.frameWidth == 0 || picture.IsEmpty()) return;
    if (picture.BitsPerPixel() != 24 && picture.BitsPerPixel() != 32) return;
    const int W = picture.Width(), H = picture.Height();
    // The cap bounds the ramps' size and keeps a huge stored width from turning negative as an
    // int.
    const int b = int(std::min<DWORD>(frame.frameWidth, DWORD(std::max(W, H))));
    // The fill over the ring between the movie's edges and the frame rectangle, its brush
    // laid over the whole movie as the movie's ring shape has it.
    if (const auto brush = frame.frameFill.CreateBrush(W, H); brush && *brush) {
        CDC* dc = picture.GetMemDC();
        QPainter& painter = *dc->GetPainter();
        painter.save();
        QPainterPath ring;
        ring.addRect(0, 0, W, H);
        ring.addRect(b, b, W - 2 * b, H - 2 * b);
        // The inner rectangle is covered by both shapes, so the odd-even rule leaves it out of the
        // clip and the picture inside the ring is untouched.
        ring.setFillRule(Qt::OddEvenFill);
        painter.setClipPath(ring);
        painter.fillRect(QRect(0, 0, W, H), brush->QtBrush());
        painter.restore();
        picture.ReleaseMemDC();
    }
    // The fill has to be finished by now, since the shading blends into the pixels it finds there.
    const std::vector<ShadingPixel> first = FrameShadingRamp(FrameShadingStops(frame.frameStyle, false), b);
    const std::vector<ShadingPixel> second = FrameShadingRamp(FrameShadingStops(frame.frameStyle, true), b);
    // Each ring pixel belongs to the band of its nearest movie edge (the four trapezoids);
    // on a diagonal the top or bottom band takes it.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int top = y, bottom = H - 1 - y, left = x, right = W - 1 - x;
            if (std::min({top, bottom, left, right}) >= b) {
                // Jumps over the interior of the row: with W = 100 and b = 18, x becomes 81 and
                // the loop goes on at 82, the first pixel of the right band.
                x = std::max(x, W - 1 - b);
                continue;
            }
            // The bottom and right ramps are indexed from the band's inner edge. With H = 600 and
            // b = 18, row 585 is 14 from the bottom and takes entry 585 - 582 = 3.
            const int nearest = std::min({top, bottom, left, right});
            ShadingPixel s;
            if (top == nearest)
                s = first[std::size_t(y)];
            else if (bottom == nearest)
                s = second[std::size_t(y - (H - b))];
            else if (left == nearest)
                s = first[std::size_t(x)];
            else
                s = second[std::size_t(x - (W - b))];
            Blend(picture.PixelAt(x, y), s);
        }
}

void DrawTexturedFill(const FrameAndMatte& frame, WinBitmap& picture, const RECT& rect) {
    if (picture.IsEmpty()) return;
    RECT r = rect;
    if (r.right <= r.left || r.bottom <= r.top) r = RECT{0, 0, picture.Width(), picture.Height()};
    const int w = r.right - r.left, h = r.bottom - r.top;
    picture.Fill(0xFAFAFA, r);
    WinBitmap matte;
    // The matte is rendered at the origin in the rectangle's size and moved into place only when
    // drawn over the picture.
    frame.matteFill.RenderToBitmap(matte, RECT{0, 0, w, h});
    DrawOver(picture, matte, r.left, r.top);

    WinBitmap tile = MatteTextureTile(frame.matteTexture);
    if (tile.IsEmpty()) return;
    tile.ReliefMapInPlace();
    if (tile.GetAlphaMode() == 0) tile.SetAlphaMode(false);
    WinBitmap texture(w, h, 32);
    // The copy below carries over only pixel bytes, so the new bitmap has to be given the tile's
    // alpha mode separately.
    texture.MarkAlphaMode(tile.GetAlphaMode());
    // Tiled from the rectangle's corner, as the movie's bitmap fill lies on its shape.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; x += tile.Width()) {
            // The last tile of a row is cut at the edge: a width of 300 with tiles of 128 copies
            // 128, 128 and 44 pixels. Rows repeat by the remainder, so row 130 takes tile row 2.
            const int n = std::min(tile.Width(), w - x);
            std::copy_n(tile.PixelAt(0, y % tile.Height()), 4 * n, texture.PixelAt(x, y));
        }
    DrawOver(picture, texture, r.left, r.top);
}

void DrawCutMatte(const FrameAndMatte& frame, WinBitmap& picture) {
    if (!frame.IsMatteSet() || frame.borderKind != FrameAndMatte::kCutMatte) return;
    const int w = picture.Width(), h = picture.Height();
    const DWORD dark = 0xFF6C6C6C, light = 0xFFE4E4E4;
    // Each pass draws a ring one pixel further in. The bottom and right lines start one pixel
    // late, which leaves the bottom-left and top-right corners dark; the bottom-right corner is
    // light.
    for (int i = 0; i < kCutMatteInset; ++i) {
        Line(picture, i, i, w - i, i + 1, dark);                   // top
        Line(picture, i, i, i + 1, h - i, dark);                   // left
        Line(picture, i + 1, h - i - 1, w - i, h - i, light);      // bottom
        Line(picture, w - i - 1, i + 1, w - i, h - i - 1, light);  // right
    }
}

// Unlike the cut matte, this border does not need the matte to be set. The min and max calls keep
// the bands inside small pictures: at a height of 6, the top and bottom bands both cover rows 0 to
// 6.
void DrawWhiteBorder(const FrameAndMatte& frame, WinBitmap& picture) {
    if (frame.borderKind != FrameAndMatte::kWhiteBorder) return;
    const int w = picture.Width(), h = picture.Height(), k = kWhiteBorderInset;
    const DWORD band = 0xFFF0F0F0;
    Line(picture, 0, 0, w, std::min(k, h), band);
    Line(picture, 0, std::max(h - k, 0), w, h, band);
    Line(picture, 0, 0, std::min(k, w), h, band);
    Line(picture, std::max(w - k, 0), 0, w, h, band);
}

WinBitmap MatteTextureTile(int texture) {
    WinBitmap tile;
    if (texture < 1 || texture > 7) return tile;
    // Decoded at the first request for a valid texture. A failure leaves an empty strip that is
    // kept, so later calls return an empty tile without trying again.
    static const WinBitmap strip = [] {
        WinBitmap s;
        JpegBitmap jpeg;
        try {
            if (jpeg.LoadResource(L"jpeg", 436)) jpeg.ToWinBitmap(s);
        } catch (const verbose_exception&) {
            s.Clear();
        }
        return s;
    }();
    // The tiles lie side by side: texture 3 takes columns 256 to 384. A strip too short for that
    // column range gives an empty tile.
    const int x = 128 * (texture - 1);
    if (strip.IsEmpty() || strip.Width() < x + 128 || strip.Height() < 128) return tile;
    strip.Crop(tile, RECT{x, 0, x + 128, 128});
    if (tile.BitsPerPixel() != 8) tile.ConvertDepthInPlace(8);
    return tile;
}
