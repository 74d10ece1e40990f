/*
 * Paints a still picture of the thumbnail strip into a bitmap. The geometry is computed first,
 * from the settings and the area inside the frame; the fill, the grey squares and the two arrows
 * then follow in that order, so later layers cover earlier ones. The viewport and arrow rectangles
 * are relative to the strip's band and are moved by its corner before use.
 */
#include "content/IndexPreview.h"

#include <QPainter>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "content/IndexGeometry.h"
#include "platform/gdi/Gdi.h"

namespace {

constexpr UINT kArrowResource = 487;
constexpr std::size_t kPreviewEntries = 500;

RECT Moved(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The arrow centred in its rectangle, blended with its alpha.
void DrawArrow(WinBitmap& arrow, CDC* dc, const RECT& area) {
    if (arrow.IsEmpty()) return;
    // Half the spare room goes on each side: a 32-pixel arrow in a 64-pixel area starts 16 pixels
    // in. A larger arrow gets a negative offset and overhangs evenly.
    const int x = area.left + (area.right - area.left - arrow.Width()) / 2;
    const int y = area.top + (area.bottom - area.top - arrow.Height()) / 2;
    arrow.AlphaStretchDraw(dc, RECT{x, y, x + arrow.Width(), y + arrow.Height()},
                           RECT{0, 0, arrow.Width(), arrow.Height()});
}

}  // namespace

std::pair<WinBitmap, WinBitmap> MakeIndexArrowPictures(COLORREF colour, bool horizontal) {
    WinBitmap arrows;
    LoadImageResource(arrows, kArrowResource, L"png");
    if (arrows.BitsPerPixel() != 32) {
        WinBitmap full(arrows.Width(), arrows.Height(), 32);
        full.Fill(0xFF000000u);  // opaque where the picture brings no alpha
        full.BitBlt(arrows, 0, 0);
        arrows.Swap(full);
    }
    // COLORREF keeps red in the low byte, so blue is taken from bits 16 to 23. The top byte is
    // dropped: 0xFF808080 tints with 0x80 three times.
    arrows.MulConstant(BYTE((colour >> 16) & 0xFF), BYTE((colour >> 8) & 0xFF), BYTE(colour & 0xFF), 8);
    const RECT first = horizontal ? RECT{64, 0, 96, 64} : RECT{0, 0, 64, 32};
    const RECT second = horizontal ? RECT{96, 0, 128, 64} : RECT{0, 32, 64, 64};
    std::pair<WinBitmap, WinBitmap> result;
    arrows.Crop(result.first, first);
    arrows.Crop(result.second, second);
    return result;
}

void DrawIndexPreview(const FrameAndMatte& frame, WinBitmap& picture) {
    if (picture.IsEmpty()) return;
    const IndexSettings& settings = frame.indexSettings;
    // The inset applies only when a frame is set: a width of 10 in a 400 x 300 picture leaves {10,
    // 10, 390, 290}.
    const int b = frame.IsFrameSet() ? int(frame.frameWidth) : 0;
    const RECT frameRect{b, b, picture.Width() - b, picture.Height() - b};
    const IndexGeometry g = ComputeIndexGeometry(settings, frameRect, kPreviewEntries);
    const RECT& band = g.band;
    const bool horizontal = IsHorizontalIndex(settings);

    CDC* dc = picture.GetMemDC();
    if (!dc) return;
    QPainter& painter = *dc->GetPainter();
    // Only a solid fill without a colour is skipped; other fill types are painted whatever their
    // colour field holds.
    const bool background =
        settings.background.type != FillProps::kSolid || settings.background.colour != kNoColour;
    if (background) PaintFill(painter, settings.background, band);

    const RECT vp = Moved(g.viewport, band.left, band.top);
    const int size = IndexThumbnailSize(settings), cell = IndexCell(settings);
    // Lanes run across the strip and lines along it, so the two swap with the direction: 3 lanes
    // and 5 lines give 5 x 3 squares when horizontal, 3 x 5 when vertical.
    const int across = horizontal ? g.visibleLines : g.lanes;
    const int down = horizontal ? g.lanes : g.visibleLines;
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i)
            painter.fillRect(QRect(vp.left + cell * i, vp.top + cell * j, size, size), QColor(100, 100, 100));

    auto [first, second] = MakeIndexArrowPictures(settings.arrowColour, horizontal);
    for (WinBitmap* arrow : {&first, &second})
        if (arrow->GetAlphaMode() == 0) arrow->SetAlphaMode(false);
    DrawArrow(first, dc, Moved(g.firstArrow, band.left, band.top));
    DrawArrow(second, dc, Moved(g.secondArrow, band.left, band.top));
    picture.ReleaseMemDC();
}
