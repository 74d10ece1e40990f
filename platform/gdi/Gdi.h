#pragma once
// Device contexts and device-dependent bitmaps on QtGui. A device context (CDC) draws with
// one QPainter on one paint device: a window, a printer, or - for memory device contexts -
// an image selected into it. A QImage selected into a memory DC usually wraps the pixel
// memory of a picture without copying it. Coordinates are device pixels, top-down;
// rectangles exclude right and bottom.

#include <memory>
#include <vector>

#include <QImage>

#include "platform/gdi/GdiTypes.h"

class QPainter;
class QPaintDevice;

// A device context. Owns its painter, never the device or the selected image.
class CDC {
  public:
    // A memory device context with no image selected.
    CDC();
    // Draws on a device the caller owns and keeps alive longer than this object.
    explicit CDC(QPaintDevice* device);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Memory DCs: makes the image the drawing surface and returns the previous one (null
    // when none). Ends any painting on the previous surface first.
    QImage* SelectImage(QImage* image);
    QImage* GetImage() const { return image_; }
    // The surface drawn on: the selected image or the device given at construction.
    QPaintDevice* GetDevice() const;

    // The painter on the surface, begun on first use; null when the surface cannot be
    // painted (no surface, palette formats). Painting writes straight into the surface.
    QPainter* GetPainter();
    // Ends painting; the painter's state (pen, font ...) is lost.
    void Flush();

    // HALFTONE stretches smoothly, COLORONCOLOR picks the nearest pixels. Returns the previous mode.
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return stretchMode_; }

    // Copies a block from the source's image (SRCCOPY only); clipped at both surfaces. The
    // source's alpha bytes are not blended: between images of one format the bytes are
    // copied, otherwise colours are converted (to the nearest colour-table entry for palette
    // surfaces). False when there is no source image or the surface cannot take the pixels;
    // a block clipped away entirely is not a failure.
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);
    // Stretches a source block into a destination block with the stretch mode of this DC.
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, DWORD rop);
    // Blends a source block whose colours are premultiplied by its alpha (AC_SRC_ALPHA) over
    // this surface, with the constant alpha of the blend function.
    BOOL AlphaBlend(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, BLENDFUNCTION blend);

  private:
    QPaintDevice* device_ = nullptr;
    QImage* image_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    int stretchMode_ = BLACKONWHITE;
};

// A bitmap in the screen's format (32 bits, opaque). Owns its pixels.
class CBitmap {
  public:
    CBitmap() = default;
    // A bitmap of that size in the screen's format, black; false (and empty) when the size
    // is not positive or too large.
    bool CreateCompatibleBitmap(int width, int height);
    // Takes a copy of an image, converted to the screen's format.
    void Attach(const QImage& image);
    void DeleteObject() { image_ = QImage(); }
    bool IsEmpty() const { return image_.isNull(); }
    // Fills the description; returns its size, 0 for an empty bitmap.
    int GetObject(BITMAP* out) const;
    QImage* GetImage() { return &image_; }

  private:
    QImage image_;
};

namespace gdi {
// Clips a copy of width x height from source (sx, sy) to destination (x, y) at both
// surfaces' edges, adjusting all six values. False when nothing is left.
bool ClipBlock(QSize dest, QSize source, int& x, int& y, int& width, int& height, int& sx, int& sy);
// The index of the colour-table entry nearest to a colour (least squared RGB distance, first wins).
int NearestColorIndex(const QList<QRgb>& table, QRgb color);
}  // namespace gdi
