/*
 * Moves pixel blocks from an image selected into one CDC onto the surface of another: copied,
 * stretched or blended. The selected image, or else the device, is the surface, and one QPainter
 * is opened on it at first need and kept until Flush. Blocks that cannot be copied byte for byte
 * become opaque RGB32 first. Palette images then take nearest colour indices directly, while other
 * surfaces get the block through the painter. Changing the surface or writing raw bytes therefore
 * has to end the open painter first.
 */
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QPainter>

#include "platform/PictureLimits.h"

namespace {

bool IsPaletteFormat(QImage::Format format) {
    // Pixels of these formats are indices, so their bytes mean the same colours in two images only
    // when the colour tables match too.
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
           format == QImage::Format_Indexed8;
}

bool HasAlphaBytes(QImage::Format format) {
    return format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// A copy of a block in a paintable opaque format; alpha bytes are not colour and are dropped.
QImage OpaqueBlock(const QImage& source, const QRect& rect) {
    // The copy owns its pixels, so the edits below never reach the source image.
    QImage block = source.copy(rect);
    if (HasAlphaBytes(block.format())) {
        // Reinterpret the bytes: colours stay as stored, alpha becomes opaque.
        block.reinterpretAsFormat(QImage::Format_ARGB32);
        for (int row = 0; row < block.height(); ++row) {
            auto* pixel = reinterpret_cast<QRgb*>(block.scanLine(row));
            for (int i = 0; i < block.width(); ++i) pixel[i] |= 0xFF000000u;
        }
        // RGB32 expects 0xFF in the top byte, which is why the loop above runs before this switch.
        block.reinterpretAsFormat(QImage::Format_RGB32);
        return block;
    }
    return block.convertToFormat(QImage::Format_RGB32);
}

// Writes an opaque block into a palette image at (x, y) with the nearest table entries.
void StoreNearest(QImage& dest, int x, int y, const QImage& block) {
    const QList<QRgb> table = dest.colorTable();
    // Without entries no index is valid, so the surface stays as it is.
    if (table.isEmpty()) return;
    QRgb lastColor = 0;
    // Remembers the last match, so a run of equal colours searches the table once; -1 means
    // nothing has been looked up yet.
    int lastIndex = -1;
    for (int row = 0; row < block.height(); ++row) {
        const auto* pixel = reinterpret_cast<const QRgb*>(block.constScanLine(row));
        for (int i = 0; i < block.width(); ++i) {
            const QRgb color = pixel[i] | 0xFF000000u;
            if (lastIndex < 0 || color != lastColor) {
                lastColor = color;
                lastIndex = gdi::NearestColorIndex(table, color);
            }
            // For palette images setPixel takes a table index, not a colour.
            dest.setPixel(x + i, y + row, uint(lastIndex));
        }
    }
}

}  // namespace

namespace gdi {

// The source edge is handled first, because moving sx to 0 also moves x, which may still be
// negative afterwards. Example: a 10-wide destination, an 8-wide source, x = 2, sx = -3, width = 9
// gives x = 5, sx = 0, width = 6, and the destination edge then cuts the width to 5.
bool ClipBlock(QSize dest, QSize source, int& x, int& y, int& width, int& height, int& sx, int& sy) {
    if (sx < 0) {
        x -= sx;
        width += sx;
        sx = 0;
    }
    if (sy < 0) {
        y -= sy;
        height += sy;
        sy = 0;
    }
    if (x < 0) {
        sx -= x;
        width += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        height += y;
        y = 0;
    }
    // Either size can come out zero or negative here; the arguments stay changed even when the
    // result is false.
    width = std::min({width, source.width() - sx, dest.width() - x});
    height = std::min({height, source.height() - sy, dest.height() - y});
    return width > 0 && height > 0;
}

int NearestColorIndex(const QList<QRgb>& table, QRgb color) {
    int best = 0;
    // -1 marks that no entry has been compared. For (100, 100, 100) black is at distance 30000 and
    // white at 72075, so black wins. An empty table yields 0, which callers must rule out
    // themselves.
    long bestDistance = -1;
    for (int i = 0; i < table.size(); ++i) {
        const long dr = qRed(table[i]) - qRed(color);
        const long dg = qGreen(table[i]) - qGreen(color);
        const long db = qBlue(table[i]) - qBlue(color);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return best;
}
}  // namespace gdi

// Constructors and destructor are defined here because the unique_ptr member needs the complete
// QPainter type, which the header only declares.
CDC::CDC() = default;

CDC::CDC(QPaintDevice* device) : device_(device) {}

// Painting ends here, so a surface with an open painter must still exist when this object goes.
CDC::~CDC() {
    Flush();
}

QImage* CDC::SelectImage(QImage* image) {
    // An open painter stays bound to the surface it began on; kept open, it would go on drawing on
    // the old image.
    Flush();
    QImage* previous = image_;
    image_ = image;
    return previous;
}

QPaintDevice* CDC::GetDevice() const {
    return image_ ? static_cast<QPaintDevice*>(image_) : device_;
}

// The pointer stays valid until Flush, and several operations call that themselves, so ask for it
// again after a SelectImage or BitBlt.
QPainter* CDC::GetPainter() {
    if (painter_) return painter_.get();
    QPaintDevice* device = GetDevice();
    if (!device) return nullptr;
    if (image_ && (image_->isNull() || IsPaletteFormat(image_->format()))) return nullptr;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(device)) return nullptr;
    // Stored only once begin has succeeded, so a failed attempt leaves no painter behind and the
    // next call tries again.
    painter_ = std::move(painter);
    return painter_.get();
}

void CDC::Flush() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

int CDC::SetStretchBltMode(int mode) {
    return std::exchange(stretchMode_, mode);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop) {
    if (rop != SRCCOPY || !source || !source->image_ || source->image_->isNull()) return FALSE;
    const QImage& src = *source->image_;
    QImage* dest = image_;
    const QSize destSize =
        dest ? dest->size() : QSize(device_ ? device_->width() : 0, device_ ? device_->height() : 0);
    // Nothing left after clipping is not a failure.
    if (!gdi::ClipBlock(destSize, src.size(), x, y, width, height, sourceX, sourceY)) return TRUE;
    const QRect sourceRect(sourceX, sourceY, width, height);

    // Raw bytes can be copied only if they mean the same on both sides: one format, equal tables
    // for palette images, and at least 8 bits a pixel, since 1-bit pixels share bytes and cannot
    // be addressed by a byte offset.
    if (dest && dest->format() == src.format() && src.depth() >= 8 &&
        (!IsPaletteFormat(src.format()) || dest->colorTable() == src.colorTable())) {
        // The bytes are written past the painter, so painting ends first.
        Flush();
        const int bytes = width * src.depth() / 8;
        const int xOffset = src.depth() / 8;
        // memmove and the row order keep a blit of a surface onto itself correct.
        const bool upwards = dest->constBits() == src.constBits() && y > sourceY;
        // Moving rows 0 to 2 of one surface down by one copies row 2, then 1, then 0; from the
        // top, row 1 would be overwritten before it was read.
        for (int i = 0; i < height; ++i) {
            const int row = upwards ? height - 1 - i : i;
            std::memmove(dest->scanLine(y + row) + x * xOffset,
                         src.constScanLine(sourceY + row) + sourceX * xOffset, size_t(bytes));
        }
        return TRUE;
    }
    const QImage block = OpaqueBlock(src, sourceRect);
    // GetPainter refuses palette images, so this case must be settled before it is asked.
    if (dest && IsPaletteFormat(dest->format())) {
        StoreNearest(*dest, x, y, block);
        return TRUE;
    }
    QPainter* painter = GetPainter();
    if (!painter) return FALSE;
    painter->save();
    // Source mode replaces what is there instead of blending; save and restore keep the mode from
    // leaking into later drawing by other users of this painter.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(QPoint(x, y), block);
    painter->restore();
    return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, DWORD rop) {
    if (rop != SRCCOPY || !source || !source->image_ || source->image_->isNull()) return FALSE;
    // Negative sizes are rejected, not treated as mirroring.
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
    const QImage& src = *source->image_;
    const QRect wanted(sourceX, sourceY, sourceWidth, sourceHeight);
    // Outside the source there is nothing to draw; what lies inside keeps its place.
    const QRect inside = wanted.intersected(src.rect());
    if (inside.isEmpty()) return TRUE;
    const double fx = double(width) / sourceWidth;
    const double fy = double(height) / sourceHeight;
    // Edges are rounded, not sizes, and the + 1 is there because QRect::right() is the last column
    // inside. Example: x = 0, sourceX = -1, sourceWidth = 4, width = 8 and a source 3 wide give a
    // factor of 2, left = 2 and right = 8.
    const int left = x + int(std::lround((inside.left() - sourceX) * fx));
    const int top = y + int(std::lround((inside.top() - sourceY) * fy));
    const int right = x + int(std::lround((inside.right() + 1 - sourceX) * fx));
    const int bottom = y + int(std::lround((inside.bottom() + 1 - sourceY) * fy));
    // Strong shrinking can round a thin strip away: one column at a factor of 0.2 ends at 0, where
    // it began.
    if (right <= left || bottom <= top) return TRUE;
    const Qt::TransformationMode mode =
        stretchMode_ == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation;
    // The block is cut out before scaling, so smoothing mixes real colours, not indices, and takes
    // nothing from beyond the block.
    const QImage block =
        OpaqueBlock(src, inside).scaled(right - left, bottom - top, Qt::IgnoreAspectRatio, mode);
    if (image_ && IsPaletteFormat(image_->format())) {
        int bx = left, by = top, bw = block.width(), bh = block.height(), sx = 0, sy = 0;
        // Scaling ignored the surface's edges, so the block is cut to the image before its pixels
        // are stored one by one.
        if (!gdi::ClipBlock(image_->size(), block.size(), bx, by, bw, bh, sx, sy)) return TRUE;
        StoreNearest(*image_, bx, by, block.copy(sx, sy, bw, bh));
        return TRUE;
    }
    QPainter* painter = GetPainter();
    if (!painter) return FALSE;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(QPoint(left, top), block);
    painter->restore();
    return TRUE;
}

BOOL CDC::AlphaBlend(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    if (blend.BlendOp != AC_SRC_OVER || !source || !source->image_ || source->image_->isNull()) return FALSE;
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
    const QImage& src = *source->image_;
    const QRect sourceRect(sourceX, sourceY, sourceWidth, sourceHeight);
    // Unlike StretchBlt, a source block reaching outside its image is refused, not trimmed.
    if (!src.rect().contains(sourceRect)) return FALSE;
    QImage view;
    if (blend.AlphaFormat == AC_SRC_ALPHA && src.depth() == 32) {
        // The same memory read as premultiplied colours, without a copy.
        view = QImage(src.constBits(), src.width(), src.height(), src.bytesPerLine(),
                      QImage::Format_ARGB32_Premultiplied);
    } else {
        // Without usable per-pixel alpha every source pixel counts as opaque, and only the
        // constant alpha blends.
        view = OpaqueBlock(src, src.rect());
    }
    QPainter* painter = GetPainter();
    if (!painter) return FALSE;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // 255 leaves the source at full strength and 51 gives 0.2, on top of the alpha its pixels
    // carry.
    painter->setOpacity(blend.SourceConstantAlpha / 255.0);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, stretchMode_ == HALFTONE);
    painter->drawImage(QRect(x, y, width, height), view, sourceRect);
    painter->restore();
    return TRUE;
}

bool CBitmap::CreateCompatibleBitmap(int width, int height) {
    // The old pixels go before the size is checked, so a failed call leaves the bitmap empty.
    image_ = QImage();
    if (width <= 0 || height <= 0 || picture::TooLarge(width, height)) return false;
    image_ = QImage(width, height, QImage::Format_RGB32);
    if (image_.isNull()) return false;
    // A new QImage starts with undefined pixels.
    image_.fill(Qt::black);
    return true;
}

void CBitmap::Attach(const QImage& image) {
    image_ = image.convertToFormat(QImage::Format_RGB32);
}

// With a null pointer only the record size is returned. bmBits stays null, so the pixels are
// reached through GetImage.
int CBitmap::GetObject(BITMAP* out) const {
    if (image_.isNull()) return 0;
    if (out) {
        *out = BITMAP{};
        out->bmWidth = image_.width();
        out->bmHeight = image_.height();
        out->bmWidthBytes = LONG(image_.bytesPerLine());
        out->bmPlanes = 1;
        out->bmBitsPixel = 32;
    }
    return int(sizeof(BITMAP));
}
