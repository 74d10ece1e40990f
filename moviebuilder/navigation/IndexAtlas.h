#pragma once
// The index's thumbnails packed a hundred to a picture: atlases of 10 x 10 cells of the
// thumbnail size, filled row by row. Each full atlas is handed over as soon as it is full;
// the last one is cropped to the rows (or, with one row, the cells) it uses.

#include <functional>
#include <vector>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "moviebuilder/navigation/NavigationIndexLayout.h"
#include "support/Exceptions.h"

inline constexpr int kAtlasColumns = 10;
inline constexpr int kAtlasCells = 100;

// A slide's JPEG thumbnail as it shows in its square cell: covering the square and cut in
// its centre (crop), or fitted inside and centred. A slide without a stored thumbnail shows
// its picture; a blank one leaves the cell black.
// Decoder failures throw verbose_exception.
void DrawIndexThumbnail(WinBitmap& atlas, int x, int y, const SlideRecord& slide, int size, bool crop);

// Fills atlases with the entries' thumbnails and calls `define` with each one. A thumbnail
// that cannot be decoded is reported to `failed` and its cell stays black.
void MakeThumbnailAtlases(const std::vector<IndexEntry>& entries, int size, bool crop,
                          const std::function<void(const WinBitmap&)>& define,
                          const std::function<void(const verbose_exception&, const SlideRecord&)>& failed);
