/*
 * Ties a device context to a picture or bitmap for one scope: constructors borrow or select the
 * surface, and destructors give back what was taken.
 */
#include "Libraries/mfcgdi/WinBitmapDC.h"

WinBitmapTempDC::WinBitmapTempDC(WinBitmap& picture) : picture_(picture) {
    // Reusing a lent context leaves the lend count alone, so owned_ stays false and the destructor
    // must not release it.
    if (CDC* lent = picture.CurrentMemDC()) {
        dc_ = lent;
        return;
    }
    dc_ = picture.GetMemDC();
    owned_ = dc_ != nullptr;
}

WinBitmapTempDC::~WinBitmapTempDC() {
    if (owned_) picture_.ReleaseMemDC();
}

CBitmapDC::CBitmapDC(CBitmap* bitmap) : bitmap_(bitmap) {
    if (bitmap_) previous_ = SelectImage(bitmap_->GetImage());
}

CBitmapDC::CBitmapDC(CBitmap* bitmap, int width, int height) : bitmap_(bitmap) {
    if (bitmap_) {
        bitmap_->CreateCompatibleBitmap(width, height);
        previous_ = SelectImage(bitmap_->GetImage());
    }
}

CBitmapDC::~CBitmapDC() {
    if (!leaveSelection)
        SelectImage(previous_);
    else
        Flush();
    if (deleteBitmap && bitmap_) {
        // The image is deselected before its bitmap is deleted.
        SelectImage(nullptr);
        bitmap_->DeleteObject();
    }
}
