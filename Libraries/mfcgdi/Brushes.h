#pragma once
// Pattern brushes made from premultiplied 32-bit pictures: a texture, or one colour with
// constant alpha. Each brush owns the picture it paints with, for as long as it lives.

#include <QBrush>

#include "Libraries/mfcgdi/WinBitmap.h"

// The class library's brush object.
class CBrush {
  public:
    virtual ~CBrush() = default;
    const QBrush& QtBrush() const { return brush_; }
    explicit operator bool() const { return brush_.style() != Qt::NoBrush; }

  protected:
    // A pattern brush over the picture's own memory (32-bit, premultiplied).
    void CreatePatternBrush(WinBitmap& picture);

    QBrush brush_;
};

class CTextureBrush : public CBrush {
  public:
    // Pictures of fewer than 32 bits become opaque; colours are premultiplied.
    explicit CTextureBrush(const WinBitmap& picture);
    const WinBitmap& Picture() const { return picture_; }

  private:
    WinBitmap picture_;
};

class CBrush32 : public CBrush {
  public:
    // alpha 0..255; the colour is premultiplied by alpha / 255, truncated.
    CBrush32(COLORREF colour, BYTE alpha);
    const WinBitmap& Picture() const { return picture_; }

  private:
    WinBitmap picture_;
};
