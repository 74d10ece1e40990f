/*
 * Draws a show's control bar into a preview picture. DrawControlBarPreview works out the size of a
 * button and the step between buttons, lays a relief bar under them for the bar style, has
 * MakeButtonStrip render one strip of finished buttons and then blends a cell of it for each
 * button to show. The relief tiles and icons come from resources, are loaded on first use and
 * shared from then on, so code that needs to change one works on a copy.
 */
#include "document/preview/ControlBarPreview.h"

#include <QPainter>
#include <QPainterPath>
#include <bit>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "platform/gdi/Gdi.h"
#include "content/FillProps.h"
#include "imaging/jpeg/JpegBmp.h"
#include "support/Exceptions.h"

namespace {

constexpr UINT kReliefResource = 435, kIconResource = 463;
constexpr int kTile = 256, kIconSide = 20, kIconCount = 9;

// Other positions than top and bottom count as vertical, which matches the default branches of the
// switches in DrawControlBarPreview.
bool IsHorizontal(const ControlBarSettings& s) {
    return s.position == ControlBarSettings::kTop || s.position == ControlBarSettings::kBottom;
}

bool IsRoundStyle(int style) {
    return style == ControlBarSettings::kRound || style == ControlBarSettings::kOval ||
           style == ControlBarSettings::kInFrame;
}

// A grey tile of the relief picture.
WinBitmap LoadReliefTile(int left) {
    // The two tiles lie side by side in one picture, so the right one, with left = 256, needs a
    // picture at least 512 wide and 256 high. The size is checked before the crop.
    JpegBitmap jpeg;
    if (!jpeg.LoadResource(L"JPEG", kReliefResource))
        throw verbose_exception(L"The control bar's relief picture is missing", VEX_WHERE("LoadReliefTile"));
    WinBitmap whole;
    jpeg.ToWinBitmap(whole);
    if (whole.Width() < left + kTile || whole.Height() < kTile)
        throw verbose_exception(L"The control bar's relief picture is too small",
                                VEX_WHERE("LoadReliefTile"));
    if (whole.BitsPerPixel() != 8) whole.ConvertDepthInPlace(8);
    WinBitmap tile;
    whole.Crop(tile, RECT{left, 0, left + kTile, kTile});
    return tile;
}

// The relief map of a grey tile, premultiplied so that it blends as it should.
void ToRelief(WinBitmap& tile) {
    tile.ReliefMapInPlace();
    tile.SetAlphaMode(false);
}

// The source rectangle of a whole picture blended into the destination rectangle.
void Blend(WinBitmap& target, WinBitmap& source, const RECT& dest, const RECT& from) {
    CDC* dc = target.GetMemDC();
    source.AlphaStretchDraw(dc, dest, from);
    target.ReleaseMemDC();
}

}  // namespace

const WinBitmap& LeftReliefTile() {
    // Loaded on the first call and kept until the program ends. If loading throws, the static
    // stays unset and the next call tries again.
    static const WinBitmap tile = LoadReliefTile(0);
    return tile;
}

const WinBitmap& RightReliefTile() {
    static const WinBitmap tile = LoadReliefTile(kTile);
    return tile;
}

const WinBitmap& ButtonIconStrip() {
    static const WinBitmap strip = [] {
        WinBitmap icons;
        IFResourceStream stream(kIconResource, L"PNG");
        LoadImageFile(icons, stream, L"png");
        if (icons.Width() < kIconSide * kIconCount || icons.Height() < kIconSide)
            throw verbose_exception(L"The control bar's icons are too small", VEX_WHERE("ButtonIconStrip"));
        icons.AddAlphaChannel(255);
        if (icons.GetAlphaMode() == WinBitmap::AlphaStraight) icons.SetAlphaMode(false);
        return icons;
    }();
    return strip;
}

// The cell and step for a canvas 960 high, before scaling to the real one. The table holds size 0
// and each size adds the base once more: a horizontal bar with size 1 gives 36 x 18 doubled, so 72
// x 36 with a step of 72.
PreviewButtonCell GetPreviewButtonCell(const ControlBarSettings& s) {
    struct Row {
        PreviewButtonCell horizontal, vertical;
    };
    static const Row kRows[] = {
        {{36, 18, 36}, {18, 36, 36}},  // Bar
        {{18, 18, 22}, {18, 18, 22}},  // Square
        {{36, 18, 40}, {18, 36, 40}},  // Rectangle
        {{18, 18, 22}, {18, 18, 22}},  // Round
        {{36, 18, 40}, {36, 18, 20}},  // Oval
        {{18, 18, 22}, {18, 18, 22}},  // In Frame
    };
    // Keeps a style from outside the table from indexing past it. The rows stand in the order of
    // the style numbers.
    if (s.style < 0 || s.style > 5) return {};
    PreviewButtonCell cell = IsHorizontal(s) ? kRows[s.style].horizontal : kRows[s.style].vertical;
    const int factor = s.size + 1;
    cell.width *= factor, cell.height *= factor, cell.step *= factor;
    return cell;
}

// Looks at flag bits 1 to 8 and returns one less than the number set. Flags 0x23 shift to 0x11,
// two bits, so one gap; with none of them set the result is -1, which the caller has to raise to
// 0.
int CountButtonGaps(const ControlBarSettings& s) {
    return std::popcount((s.flags >> 1) & 0xFFu) - 1;
}

void DrawButtonFace(WinBitmap& cell, const ControlBarSettings& s, const WinBitmap& relief) {
    const QRectF whole(0, 0, cell.Width(), cell.Height());
    CDC* dc = cell.GetMemDC();
    {
        QPainter& painter = *dc->GetPainter();
        painter.save();
        const bool round = IsRoundStyle(s.style);
        if (round) {
            QPainterPath ellipse;
            ellipse.addEllipse(whole);
            painter.setClipPath(ellipse);
        }
        if (s.style != ControlBarSettings::kInFrame) PaintFill(painter, s.background, cell.ImageRect());
        painter.restore();
        // The restore above also took away the ellipse clip, so it is set again; otherwise the
        // relief would fill the corners of a round button.
        if (round) {
            QPainterPath ellipse;
            ellipse.addEllipse(whole);
            painter.setClipPath(ellipse);
        }
        const_cast<WinBitmap&>(relief).AlphaStretchDraw(dc, cell.ImageRect(), relief.ImageRect());
        painter.setClipping(false);
    }
    cell.ReleaseMemDC();
}

void MakeButtonStrip(const ControlBarSettings& s, WinBitmap& strip, int width, int height) {
    // This makes a copy of the shared tile. Landscape and ToRelief change the bitmap in place and
    // would otherwise spoil the tile for later calls.
    WinBitmap relief = IsRoundStyle(s.style) ? RightReliefTile() : LeftReliefTile();
    if (!IsRoundStyle(s.style) && !IsHorizontal(s)) relief.Landscape(true);
    ToRelief(relief);

    WinBitmap cell(width, height, 32);
    DrawButtonFace(cell, s, relief);

    WinBitmap icons = ButtonIconStrip();
    // Icons are scaled to half the button's height. For a 72 x 36 cell k is 0.9, the whole icon
    // strip becomes 162 wide and each icon 18, placed at left 27 and top 9.
    const double k = height * 0.5 / kIconSide;
    const int iconsWidth = int(kIconSide * kIconCount * k + 0.5), q = int(kIconSide * k + 0.5);
    if (iconsWidth > 0 && q > 0) icons.ResizeInPlace(iconsWidth, q);
    const int left = (width - q) / 2, top = (height - q) / 2;

    strip.Create(7 * width, height, 32);
    strip.MarkAlphaMode(WinBitmap::AlphaPremultiplied);
    for (int i = 0; i < 7; ++i) {
        strip.BitBlt(cell, i * width, 0);
        if (q > 0)
            Blend(strip, icons, RECT{left + i * width, top, left + i * width + q, top + q},
                  RECT{i * q, 0, (i + 1) * q, q});
    }
}

// Where the function returns early, nothing is drawn and first is left untouched, so the caller
// should give it a value beforehand.
void DrawControlBarPreview(const ControlBarSettings& s, WinBitmap& canvas, const RECT& frame, POINT* first) {
    if (!(s.flags & ControlBarSettings::kShown)) return;
    // With no control among the flags only the play button shows; it is centred.
    const int gaps = std::max(CountButtonGaps(s), 0);
    int e, c;
    unsigned step;
    if (s.style == ControlBarSettings::kInFrame) {
        // In this style the buttons sit in the frame's margin, so their size follows from it: a
        // left margin of 40 gives a width of 38 and a step of 57. Margins under 10 leave no room
        // and nothing is drawn.
        if (frame.left < 10 || frame.top < 10) return;
        e = frame.left - 2;
        c = frame.top - 2;
        step = unsigned((frame.left - 2) * 1.5);
    } else {
        const PreviewButtonCell base = GetPreviewButtonCell(s);
        // On a canvas 480 high x is 0.5, so a 72 x 36 cell becomes 36 x 18. The width and height
        // are rounded, the step is cut down to a whole number.
        const double x = canvas.Height() / 960.0;
        e = int(base.width * x + 0.5);
        c = int(base.height * x + 0.5);
        step = unsigned(base.step * x);
    }
    if (e <= 0 || c <= 0) return;

    if (s.style == ControlBarSettings::kBar) {
        WinBitmap relief = LeftReliefTile();
        ToRelief(relief);
        // The bar runs along the whole side of the frame and is only as thick as one button; three
        // edges stay those of the frame.
        RECT bar = frame;
        switch (s.position) {
            case ControlBarSettings::kTop:
                bar.bottom = frame.top + c;
                break;
            case ControlBarSettings::kBottom:
                bar.top = frame.bottom - c;
                break;
            case ControlBarSettings::kLeft:
                bar.right = frame.left + e;
                break;
            default:
                bar.left = frame.right - e;
                break;
        }
        canvas.Fill(0xC0C0C0, bar);
        Blend(canvas, relief, bar, relief.ImageRect());
    }

    WinBitmap strip;
    MakeButtonStrip(s, strip, e, c);

    // Buttons in the frame line up with the edge of the canvas, the other styles with the edge of
    // the picture area.
    const RECT layout = s.style == ControlBarSettings::kInFrame ? canvas.ImageRect() : frame;
    const int centreX = canvas.Width() / 2 - int(step * unsigned(gaps) / 2);
    const int centreY = canvas.Height() / 2 - int(step * unsigned(gaps) / 2);
    POINT at{}, advance{};
    switch (s.position) {
        case ControlBarSettings::kTop:
            at = {centreX, layout.top}, advance = {LONG(step), 0};
            break;
        case ControlBarSettings::kBottom:
            at = {centreX, layout.bottom - c}, advance = {LONG(step), 0};
            break;
        case ControlBarSettings::kLeft:
            at = {layout.left, centreY}, advance = {0, LONG(step)};
            break;
        default:
            at = {layout.right - e, centreY}, advance = {0, LONG(step)};
            break;
    }
    // Has to happen before the loop, which moves the position on with each button drawn.
    if (first) *first = at;
    struct Button {
        DWORD flag;  // 0: always
        int cell;
    };
    // The order here is the order on screen, and cell picks the place in the strip; cell 3 is not
    // used. Play has flag 0 and so is drawn whatever the flags say.
    static const Button kButtons[] = {{ControlBarSettings::kMute, 0},     {ControlBarSettings::kRewind, 1},
                                      {ControlBarSettings::kPrevious, 2}, {0, 4},
                                      {ControlBarSettings::kNext, 5},     {ControlBarSettings::kEnd, 6}};
    for (const Button& button : kButtons) {
        // Skipping comes before the advance, so a hidden button leaves no hole and the next one
        // takes its place.
        if (button.flag && !(s.flags & button.flag)) continue;
        Blend(canvas, strip, RECT{at.x, at.y, at.x + e, at.y + c},
              RECT{button.cell * e, 0, (button.cell + 1) * e, c});
        at.x += advance.x, at.y += advance.y;
    }
}
