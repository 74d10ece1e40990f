// Blits, stretching, drawing on device contexts and depth conversion.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include <QImage>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "Libraries/mfcgdi/WinBitmapDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/Win32Error.h"
#include "support/Exceptions.h"

namespace {

// The leftmost pixel sits in the highest bits: at 1 bit, x = 10 is byte 1 shifted right by 5; at 4
// bits, x = 3 is the low half of byte 1.
int ReadIndex(const BYTE* row, int x, int bits) {
    switch (bits) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
        default:
            return row[x];
    }
}

// Pixels below 8 bits share a byte with neighbours, so the byte is read, changed in its own bits
// and written back. At 1 bit any nonzero index sets the bit.
void WriteIndex(BYTE* row, int x, int bits, int index) {
    switch (bits) {
        case 1: {
            const BYTE bit = BYTE(0x80 >> (x & 7));
            row[x >> 3] = BYTE(index ? row[x >> 3] | bit : row[x >> 3] & ~bit);
            break;
        }
        case 4: {
            BYTE& b = row[x >> 1];
            b = (x & 1) ? BYTE((b & 0xF0) | (index & 15)) : BYTE((b & 0x0F) | ((index & 15) << 4));
            break;
        }
        default:
            row[x] = BYTE(index);
    }
}

// The colour of pixel x of a row as blue, green, red.
RGBQUAD ReadColour(const WinBitmap& picture, const BYTE* row, int x) {
    switch (picture.BitsPerPixel()) {
        case 24:
            return RGBQUAD{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
        case 32:
            return RGBQUAD{row[4 * x], row[4 * x + 1], row[4 * x + 2], 0};
        default: {
            // The palette has 2^bits entries, so every index the depth can hold is in range.
            RGBQUAD q = picture.GetPalette()[std::size_t(ReadIndex(row, x, picture.BitsPerPixel()))];
            q.rgbReserved = 0;
            return q;
        }
    }
}

// Maps colours to the nearest palette entry, remembering earlier answers.
class NearestEntry {
  public:
    // The table is a copy of the palette in the same order, so a position in it is a palette
    // index. Changing the target's palette afterwards would make the answers stale.
    explicit NearestEntry(const WinBitmap& target) : target_(target) {
        table_.reserve(target.GetPalette().size());
        for (const RGBQUAD& q : target.GetPalette()) table_.push_back(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
    }
    int operator()(RGBQUAD c) {
        // On a grey ramp the index is the grey level itself, so no search is needed. The + 1
        // rounds to nearest: a sum of 32 gives 11, a sum of 31 gives 10.
        if (target_.BitsPerPixel() == 8 && target_.IsGreyPalette())
            return (c.rgbRed + c.rgbGreen + c.rgbBlue + 1) / 3;
        const QRgb colour = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
        // Searching the palette for each pixel would be slow, and pictures tend to repeat colours.
        auto found = cache_.find(colour);
        if (found != cache_.end()) return found->second;
        const int index = gdi::NearestColorIndex(table_, colour);
        cache_.emplace(colour, index);
        return index;
    }

  private:
    const WinBitmap& target_;
    QList<QRgb> table_;
    std::unordered_map<QRgb, int> cache_;
};

// Takes the cheapest path that gives the right colours: raw bytes, then palette indices, then
// colour by colour. An empty picture on either side or a block clipped away copies nothing.
void CopyBlock(WinBitmap& dest, const WinBitmap& source, int x, int y, int width, int height, int sx,
               int sy) {
    if (dest.IsEmpty() || source.IsEmpty()) return;
    // Adjusts the position, size and source offset in place; the loops below rely on the clipped
    // values, since Row() checks nothing.
    if (!gdi::ClipBlock(QSize(dest.Width(), dest.Height()), QSize(source.Width(), source.Height()), x, y,
                        width, height, sx, sy))
        return;
    const int bits = dest.BitsPerPixel();
    const bool sameDepth = bits == source.BitsPerPixel();
    // Equal 8-bit indices mean equal colours only under equal palettes. Above 8 bits there is no
    // palette to compare, and 32-bit alpha bytes are copied along.
    if (sameDepth && bits >= 8 && (bits > 8 || dest.GetPalette() == source.GetPalette())) {
        const int bytes = bits / 8;
        // Row order and memmove keep a blit of a picture onto itself correct.
        const bool upwards = &dest == &source && y > sy;
        for (int i = 0; i < height; ++i) {
            // Moving rows 0 to 2 down to 1 to 3 copies row 2 first; starting with row 0 would
            // overwrite row 1 before it was read.
            const int row = upwards ? height - 1 - i : i;
            std::memmove(dest.Row(y + row) + x * bytes, source.Row(sy + row) + sx * bytes,
                         std::size_t(width) * bytes);
        }
        return;
    }
    // At 1 and 4 bits the two blocks may start at different places within a byte, so indices are
    // moved one at a time.
    if (sameDepth && dest.GetPalette() == source.GetPalette()) {
        for (int i = 0; i < height; ++i) {
            const int row = (&dest == &source && y > sy) ? height - 1 - i : i;
            // Shifting right within the same rows has to start at the right end, or the first
            // pixel would be repeated across the block.
            const bool backwards = &dest == &source && y == sy && x > sx;
            for (int j = 0; j < width; ++j) {
                const int col = backwards ? width - 1 - j : j;
                WriteIndex(dest.Row(y + row), x + col, bits, ReadIndex(source.Row(sy + row), sx + col, bits));
            }
        }
        return;
    }
    if (&dest == &source) return;  // a picture has one depth
    if (bits <= 8) {
        // One mapper serves the whole block, so a colour is searched once however many rows
        // contain it.
        NearestEntry nearest(dest);
        for (int row = 0; row < height; ++row) {
            const BYTE* s = source.Row(sy + row);
            BYTE* d = dest.Row(y + row);
            for (int j = 0; j < width; ++j)
                WriteIndex(d, x + j, bits, nearest(ReadColour(source, s, sx + j)));
        }
        return;
    }
    const int bytes = bits / 8;
    for (int row = 0; row < height; ++row) {
        const BYTE* s = source.Row(sy + row);
        BYTE* d = dest.Row(y + row) + x * bytes;
        for (int j = 0; j < width; ++j, d += bytes) {
            const RGBQUAD c = ReadColour(source, s, sx + j);
            d[0] = c.rgbBlue;
            d[1] = c.rgbGreen;
            d[2] = c.rgbRed;
            // The source has no alpha to offer here, so the byte is 0; AddAlphaChannel fills in
            // the real value after its blit.
            if (bytes == 4) d[3] = 0;
        }
    }
}

}  // namespace

// The full source size is passed even with an offset, and clipping cuts the excess: a source 100
// wide read from column 30 yields at most 70 columns.
void WinBitmap::BitBlt(const WinBitmap& source, int x, int y, int sourceX, int sourceY) {
    CopyBlock(*this, source, x, y, source.Width(), source.Height(), sourceX, sourceY);
}

void WinBitmap::BitBltRect(const WinBitmap& source, int x, int y, const RECT& sourceRect) {
    CopyBlock(*this, source, x, y, RectWidth(sourceRect), RectHeight(sourceRect), sourceRect.left,
              sourceRect.top);
}

void WinBitmap::DrawBitmap(CBitmap& bitmap, int x, int y) {
    BITMAP info;
    if (!bitmap.GetObject(&info)) return;
    CBitmapDC source(&bitmap);
    CDC* dc = GetMemDC();
    // A null context means nothing was lent, so there is no release to pair with it.
    if (!dc) return;
    dc->BitBlt(x, y, info.bmWidth, info.bmHeight, &source, 0, 0, SRCCOPY);
    ReleaseMemDC();
}

void WinBitmap::TileBitmap(CBitmap& bitmap) {
    BITMAP info;
    // A tile of zero width or height would never advance the loops below.
    if (!bitmap.GetObject(&info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
    CBitmapDC source(&bitmap);
    CDC* dc = GetMemDC();
    if (!dc) return;
    // Tiles start inside the picture and may run past its edge: at width 250, tiles of 100 start
    // at 0, 100 and 200, and the last is cut.
    for (int y = 0; y < height_; y += info.bmHeight)
        for (int x = 0; x < width_; x += info.bmWidth)
            dc->BitBlt(x, y, info.bmWidth, info.bmHeight, &source, 0, 0, SRCCOPY);
    ReleaseMemDC();
}

void WinBitmap::StretchBlt(CDC* source, const RECT& destRect, const RECT& sourceRect) {
    if (RectWidth(destRect) <= 0 || RectHeight(destRect) <= 0 || RectWidth(sourceRect) <= 0 ||
        RectHeight(sourceRect) <= 0)
        throw verbose_exception(L"impossible resize", VEX_WHERE("WinBitmap::StretchBlt"));
    CDC* dc = GetMemDC();
    BOOL done = FALSE;
    if (dc) {
        dc->SetStretchBltMode(HALFTONE);
        done = dc->StretchBlt(destRect.left, destRect.top, RectWidth(destRect), RectHeight(destRect), source,
                              sourceRect.left, sourceRect.top, RectWidth(sourceRect), RectHeight(sourceRect),
                              SRCCOPY);
        // Released before the result is looked at, so the throw below cannot leave the context
        // lent out.
        ReleaseMemDC();
    }
    // An empty picture has no context, so it ends up here too.
    if (!done) {
        std::wstring text = L"stretchblt error: ";
        AppendSystemErrorText(text, GetLastError());
        throw verbose_exception(text, VEX_WHERE("WinBitmap::StretchBlt"));
    }
}

void WinBitmap::StretchFrom(WinBitmap& source, const RECT& destRect, const RECT& sourceRect) {
    RECT inside;
    // Only the source rectangle is cut; the destination keeps its size. Columns 50 to 150 of a
    // picture 100 wide become 50 to 100, stretched over the full destination width.
    IntersectRect(inside, sourceRect, source.ImageRect());
    WinBitmapTempDC dc(source);
    StretchBlt(dc.Get(), destRect, inside);
}

void WinBitmap::StretchDraw(CDC* dc, const RECT& destRect, const RECT& sourceRect) {
    if (!dc) return;
    // The marker's huge right and bottom edges must be replaced by the real size before they are
    // used as a width and height.
    const RECT from = sourceRect == WholeImageRect ? ImageRect() : sourceRect;
    WinBitmapTempDC self(*this);
    dc->SetStretchBltMode(HALFTONE);
    dc->StretchBlt(destRect.left, destRect.top, RectWidth(destRect), RectHeight(destRect), self.Get(),
                   from.left, from.top, RectWidth(from), RectHeight(from), SRCCOPY);
}

void WinBitmap::Draw(CDC* dc, int x, int y) {
    StretchDraw(dc, RECT{x, y, x + width_, y + height_}, WholeImageRect);
}

void WinBitmap::AlphaStretchDraw(CDC* dc, const RECT& destRect, const RECT& sourceRect) {
    if (!dc || bitsPerPixel_ != 32) return;
    const RECT from = sourceRect == WholeImageRect ? ImageRect() : sourceRect;
    dc->SetStretchBltMode(HALFTONE);
    WinBitmapTempDC self(*this);
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    // At 255 the constant adds no fading, so the blend depends on the pixels' own alpha alone.
    // AC_SRC_ALPHA expects premultiplied colours, and the alpha mode is not checked here.
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    dc->AlphaBlend(destRect.left, destRect.top, RectWidth(destRect), RectHeight(destRect), self.Get(),
                   from.left, from.top, RectWidth(from), RectHeight(from), blend);
}

void WinBitmap::AlphaDraw(CDC* dc, int x, int y) {
    AlphaStretchDraw(dc, RECT{x, y, x + width_, y + height_}, WholeImageRect);
}

void WinBitmap::ConvertDepth(WinBitmap& output, int bitsPerPixel) const {
    // Create discards the output's old pixels first, so the output must be a different picture
    // from this one. A depth of 4 throws, since no palette is passed.
    output.Create(width_, height_, bitsPerPixel);
    output.BitBlt(*this, 0, 0);
}

void WinBitmap::ConvertDepthInPlace(int bitsPerPixel) {
    // Converting into a temporary keeps the source readable during the blit and leaves this
    // picture unchanged if Create throws.
    WinBitmap converted;
    ConvertDepth(converted, bitsPerPixel);
    Swap(converted);
}

// A rectangle wholly outside comes back empty, which callers test for before they address pixels.
RECT WinBitmap::ClipToImage(const RECT& rect) const {
    if (rect == WholeImageRect) return ImageRect();
    RECT inside;
    IntersectRect(inside, rect, ImageRect());
    return inside;
}
