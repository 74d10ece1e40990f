#pragma once
// Small device-context holders for pictures and bitmaps.

#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/gdi/Gdi.h"

// Shows a picture in a device context for one scope. When the picture's memory DC is lent
// out already, that same DC is used (and left alone at the end); otherwise a DC over the
// picture's memory is made for the scope. Null (Get() == nullptr) for an empty picture.
class WinBitmapTempDC {
  public:
    explicit WinBitmapTempDC(WinBitmap& picture);
    ~WinBitmapTempDC();
    WinBitmapTempDC(const WinBitmapTempDC&) = delete;
    WinBitmapTempDC& operator=(const WinBitmapTempDC&) = delete;

    CDC* Get() const { return dc_; }
    CDC* operator->() const { return dc_; }
    operator CDC*() const { return dc_; }
    // True when this object made the DC and will end it.
    bool OwnsDC() const { return owned_; }

  private:
    WinBitmap& picture_;
    CDC* dc_ = nullptr;
    bool owned_ = false;
};

// A memory DC with a bitmap selected for its lifetime. At destruction the previous
// selection comes back unless leaveSelection is set, and the bitmap is deleted when
// deleteBitmap is set. The bitmap object is the caller's and must outlive this object.
class CBitmapDC : public CDC {
  public:
    explicit CBitmapDC(CBitmap* bitmap);
    // Also makes the bitmap a screen-compatible bitmap of that size first.
    CBitmapDC(CBitmap* bitmap, int width, int height);
    ~CBitmapDC() override;

    bool deleteBitmap = false;
    bool leaveSelection = false;

  private:
    QImage* previous_ = nullptr;
    CBitmap* bitmap_ = nullptr;
};
