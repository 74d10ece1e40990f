/*
 * Composes the slide list's icons in layers: button face, scaled thumbnail, objects, then borders,
 * which come last so that nothing covers them. The icon size and the object painter are
 * program-wide state, the first atomic and the second behind a mutex, so they can be set while
 * icons are built on other threads.
 */
#include "document/ListIcon.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "content/TagObjectList.h"
#include "document/EditChoices.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "platform/gdi/Gdi.h"

namespace {

std::atomic<int> g_listIconSize{kDefaultListIconSize};
std::mutex g_painterMutex;
ListIconObjectPainter g_painter;

// COLORREF (0x00BBGGRR) as the opaque pixel value Fill takes (0xAARRGGBB).
DWORD PixelOf(COLORREF colour) {
    // Red and blue trade places and alpha is set to full: 0x0000FF, red as a COLORREF, becomes
    // 0xFFFF0000.
    return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The system colours of a classic desktop, the ones the icon borders were drawn with.
constexpr COLORREF kHighlight = 0xFFFFFF;
constexpr COLORREF kShadow = 0xA0A0A0;
constexpr COLORREF kDarkShadow = 0x696969;
constexpr COLORREF kLight = 0xE3E3E3;

void Draw3dRect(WinBitmap& icon, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    const DWORD tl = PixelOf(topLeft);
    const DWORD br = PixelOf(bottomRight);
    // The right and bottom of a RECT are exclusive. The top and left lines stop one pixel short,
    // leaving the top right and bottom left corners to the second colour.
    icon.Fill(tl, RECT{r.left, r.top, r.right - 1, r.top + 1});
    icon.Fill(tl, RECT{r.left, r.top, r.left + 1, r.bottom - 1});
    icon.Fill(br, RECT{r.right - 1, r.top, r.right, r.bottom});
    icon.Fill(br, RECT{r.left, r.bottom - 1, r.right, r.bottom});
}

}  // namespace

int ListIconSize() {
    return g_listIconSize.load();
}

void SetListIconSize(int pixels) {
    g_listIconSize.store(std::clamp(pixels, kMinListIconSize, kMaxListIconSize));
}

void SetListIconObjectPainter(ListIconObjectPainter painter) {
    std::lock_guard lock(g_painterMutex);
    g_painter = std::move(painter);
}

bool HasListIconObjectPainter() {
    std::lock_guard lock(g_painterMutex);
    return bool(g_painter);
}

RECT ListIconPictureRect(int iconSize, int width, int height) {
    if (width <= 0 || height <= 0) return RECT{};
    // For size 128 the area is 128 - 10 = 118. A 1024 x 768 source is limited by its width and
    // becomes 118 x 88 (88.5 truncated), placed at 5, 20.
    const double area = iconSize - iconSize / 12;
    const double e = std::min(area / height, area / width);
    const int w = int(e * width);
    const int h = int(e * height);
    const int x = (iconSize - w) / 2;
    const int y = (iconSize - h) / 2;
    return RECT{x, y, x + w, y + h};
}

void BuildListIcon(int iconSize, WinBitmap& icon, WinBitmap& source, const TagObjectList* objects,
                   const ShowProperties* show) {
    icon.Create(iconSize, iconSize, 24);
    icon.Fill(PixelOf(kButtonFaceColour));
    const RECT picture = ListIconPictureRect(iconSize, source.Width(), source.Height());
    if (!source.IsEmpty() && picture.right > picture.left && picture.bottom > picture.top) {
        CDC* dc = icon.GetMemDC();
        source.StretchDraw(dc, picture, WholeImageRect);
        icon.ReleaseMemDC();
    }

    if (objects && show && !objects->Empty() && ThumbnailsShowObjects()) {
        ListIconObjectPainter painter;
        {
            // The painter is copied under the lock and called outside it, so a slow painter does
            // not hold up other threads.
            std::lock_guard lock(g_painterMutex);
            painter = g_painter;
        }
        if (painter) {
            RECT frame{};
            RECT moviePicture{};
            show->GetFrameAndPictureRects(frame, moviePicture);
            // At least 1, since these values are divisors below.
            const int fw = std::max<int>(1, frame.right - frame.left);
            const int fh = std::max<int>(1, frame.bottom - frame.top);
            const int pw = std::max<int>(1, moviePicture.right - moviePicture.left);
            const int ph = std::max<int>(1, moviePicture.bottom - moviePicture.top);
            const int iw = picture.right - picture.left;
            const int ih = picture.bottom - picture.top;
            int wd = 0;
            int hd = 0;
            // A source narrower than the frame fits by height, any other by width. With a picture
            // of 118 x 88, a frame of 800 x 600 and a movie picture of 640 x 480, the width gives
            // 118 * 640 / 800 = 94 and the height 94 * 480 / 640 = 70.
            if (double(source.Width()) / std::max(1, source.Height()) < double(fw) / fh) {
                hd = ih * ph / fh;
                wd = hd * pw / ph;
            } else {
                wd = iw * pw / fw;
                hd = wd * ph / pw;
            }
            const int cx = (picture.left + picture.right) / 2;
            const int cy = (picture.top + picture.bottom) / 2;
            // Adding the full width to the left edge keeps odd sizes exact: 47 runs from cx - 23
            // to cx + 24.
            const RECT drawRect{cx - wd / 2, cy - hd / 2, cx - wd / 2 + wd, cy - hd / 2 + hd};
            painter(icon, picture, drawRect, hd / 480.0, *objects);
        }
    }

    Draw3dRect(icon, RECT{0, 0, iconSize, iconSize}, kHighlight, kShadow);
    if (picture.right > picture.left) {
        Draw3dRect(icon, RECT{picture.left - 1, picture.top - 1, picture.right + 1, picture.bottom + 1},
                   kShadow, kHighlight);
        Draw3dRect(icon, picture, kDarkShadow, kLight);
    }
}
