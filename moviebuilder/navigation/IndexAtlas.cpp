/*
 * Packs the index entries' slides into pictures of up to 100 square cells, row by row.
 * MakeThumbnailAtlases draws each entry through DrawIndexThumbnail into one shared buffer, hands
 * that to define and clears it for the next hundred, so define must take what it needs during the
 * call. A blank slide's cell keeps what the buffer held, which is why the clearing matters.
 */
#include "moviebuilder/navigation/IndexAtlas.h"

#include <algorithm>

#include "document/SlideRecord.h"
#include "moviebuilder/render/SlideBitmap.h"

namespace {
// The side of a slide's stored thumbnail.
constexpr int kThumbnailSide = 160;
}  // namespace

void DrawIndexThumbnail(WinBitmap& atlas, int x, int y, const SlideRecord& slide, int size, bool crop) {
    WinBitmap picture;
    if (!slide.thumbnail.Bytes().empty()) {
        slide.thumbnail.ToWinBitmap(picture);
    } else if (!slide.picture.pictureLess) {
        // A slide read without its thumbnail shows its picture at the thumbnail's size.
        RenderPicture(slide, kThumbnailSide, kThumbnailSide, picture);
    } else {
        return;
    }
    const int w = picture.Width(), h = picture.Height();
    if (w <= 0 || h <= 0) return;
    if (crop) {
        // The shorter side becomes size and the longer keeps the proportion: 160 x 120 at size 70
        // gives 93 x 70, of which columns 11 to 80 are kept.
        int nw = size, nh = size;
        if (w >= h)
            nw = std::max(1, int(std::int64_t(w) * size / h));
        else
            nh = std::max(1, int(std::int64_t(h) * size / w));
        picture.ResizeInPlace(nw, nh);
        const int left = (nw - size) / 2, top = (nh - size) / 2;
        picture.CropInPlace(RECT{left, top, std::min(nw, left + size), std::min(nh, top + size)});
        atlas.BitBlt(picture, x, y);
    } else {
        picture.FitInPlace(size, size, WinBitmap::Fit24);
        atlas.BitBlt(picture, x + (size - picture.Width()) / 2, y + (size - picture.Height()) / 2);
    }
}

void MakeThumbnailAtlases(const std::vector<IndexEntry>& entries, int size, bool crop,
                          const std::function<void(const WinBitmap&)>& define,
                          const std::function<void(const verbose_exception&, const SlideRecord&)>& failed) {
    if (entries.empty()) return;
    WinBitmap atlas(kAtlasColumns * size, kAtlasColumns * size, 24);
    int used = 0;
    for (const IndexEntry& entry : entries) {
        const int column = used % kAtlasColumns, row = used / kAtlasColumns;
        try {
            DrawIndexThumbnail(atlas, column * size, row * size, *entry.slide, size, crop);
        } catch (const verbose_exception& e) {
            // The failure may come after part of the cell was drawn. The cell still counts, which
            // keeps later entries at their positions.
            atlas.Fill(0, RECT{column * size, row * size, (column + 1) * size, (row + 1) * size});
            failed(e, *entry.slide);
        }
        if (++used == kAtlasCells) {
            define(atlas);
            atlas.Fill(0);
            used = 0;
        }
    }
    if (used == 0) return;
    // Rounds up: 23 cells take 3 rows of full width, while 7 cells give one row 7 cells wide.
    const int rows = (used + kAtlasColumns - 1) / kAtlasColumns;
    const int width = rows == 1 ? used * size : kAtlasColumns * size;
    atlas.CropInPlace(RECT{0, 0, width, rows * size});
    define(atlas);
}
