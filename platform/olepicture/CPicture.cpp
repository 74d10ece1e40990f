/*
 * Picks the GIF or WMF loader by the leading bytes and keeps the object either fully loaded or
 * empty. Sizes are held in HIMETRIC and turned into pixels on request.
 */
#include "platform/olepicture/CPicture.h"

#include <cmath>
#include <cstdint>

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    std::int64_t p = std::int64_t(a) * b;
    std::int64_t half = (c < 0 ? -std::int64_t(c) : c) / 2;
    // Half the divisor is added away from zero before the truncating division: 7 / 2 becomes (7 +
    // 1) / 2 = 4, and -7 / 2 becomes (-7 - 1) / 2 = -4.
    std::int64_t r = ((p < 0) != (c < 0)) ? (p - half) / c : (p + half) / c;
    return int(r);
}

bool CPicture::Load(const BYTE* bytes, UINT length, int reduction) {
    Release();
    failure_.clear();
    bool ok = false;
    if (bytes && length >= 6 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F')
        ok = LoadGif(bytes, length, reduction);
    else if (bytes && length >= 6 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 &&
             bytes[3] == 0x9A)
        ok = LoadWmf(bytes, length);
    else
        Fail(L"neither a GIF picture nor a placeable metafile");
    // Release leaves failure_ alone, so the reason outlives the cleanup.
    if (!ok) Release();
    return ok;
}

bool CPicture::Fail(std::wstring reason) {
    failure_ = std::move(reason);
    return false;
}

SIZE CPicture::GetSizeInPixels(int logPixelsX, int logPixelsY) const {
    if (IsEmpty()) return SIZE{0, 0};
    // An inch is 2540 units, so a width of 1270 at 96 dots per inch gives 48 pixels.
    return SIZE{MulDiv(himetricWidth_, logPixelsX, 2540), MulDiv(himetricHeight_, logPixelsY, 2540)};
}

void CPicture::Release() {
    image_ = QImage();
    himetricWidth_ = himetricHeight_ = 0;
}
