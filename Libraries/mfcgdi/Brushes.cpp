/*
 * Turns pictures into Qt pattern brushes; the QImage wraps the picture's pixels without copying
 * them, so each constructor finishes its own picture_ before creating the pattern.
 */
#include "Libraries/mfcgdi/Brushes.h"

#include <QImage>

void CBrush::CreatePatternBrush(WinBitmap& picture) {
    QImage pattern(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                   QImage::Format_ARGB32_Premultiplied);
    brush_ = QBrush(pattern);
}

CTextureBrush::CTextureBrush(const WinBitmap& picture) : picture_(picture) {
    picture_.AddAlphaChannel(255);
    picture_.SetAlphaMode(false);
    CreatePatternBrush(picture_);
}

CBrush32::CBrush32(COLORREF colour, BYTE alpha) : picture_(1, 1, 32) {
    const float x = float(alpha) / 255.0f;
    BYTE* pixel = picture_.PixelAt(0, 0);
    // Blue comes first in memory. With alpha 128, a channel of 200 becomes 100 (100.39 truncated).
    pixel[0] = BYTE(x * float(GetBValue(colour)));
    pixel[1] = BYTE(x * float(GetGValue(colour)));
    pixel[2] = BYTE(x * float(GetRValue(colour)));
    pixel[3] = alpha;
    picture_.MarkAlphaMode(1);
    CreatePatternBrush(picture_);
}
