/*
 * Works out where a picture lies in its window and converts points between the two, keeping no
 * state between calls. The displayed size comes first, from a fit or a zoom factor; the bars and
 * page sizes follow from it, then a scroll position clamped to those pages, and last the rectangle
 * in client pixels. The point conversions and the grey bands start from that rectangle, so it has
 * to come from the same displayed size and scroll position as the drawing.
 */
#include "controls/picture/PictureMapping.h"

#include <algorithm>
#include <cstdint>

namespace picture_mapping {
namespace {

// a x b / c rounded to the nearest, as MulDiv does; -1 when c is 0.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // The product is taken in 64 bits because two ordinary sizes can overflow an int. Half the
    // divisor is added away from zero, so 3 x 5 / 2 gives 8 and -3 x 5 / 2 gives -8.
    const std::int64_t product = std::int64_t(a) * b;
    const std::int64_t half = (c < 0 ? -c : c) / 2;
    const std::int64_t result = ((product < 0) != (c < 0)) ? (product - half) / c : (product + half) / c;
    return int(result);
}

bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

Size FitDisplayedSize(Size client, Size picture, bool keepAspect) {
    Size displayed = client;
    if (!keepAspect || picture.width <= 0 || picture.height <= 0) return displayed;
    // Cross-multiplying compares the two shapes without a division. A 400x300 client and a
    // 1000x500 picture give 200000 < 300000, so the width is the tight side and the height becomes
    // 500 x 400 / 1000 = 200.
    if (std::int64_t(client.width) * picture.height < std::int64_t(client.height) * picture.width)
        displayed.height = MulDiv(picture.height, client.width, picture.width);
    else
        displayed.width = MulDiv(picture.width, client.height, picture.height);
    return displayed;
}

Size ZoomedDisplayedSize(Size picture, double factor) {
    return {RoundHalfUp(picture.width * factor), RoundHalfUp(picture.height * factor)};
}

ScrollBars DecideScrollBars(Size fullClient, int barWidth, int barHeight, Size displayed) {
    const int w0 = fullClient.width, h0 = fullClient.height;
    const int wv = w0 - barWidth, hh = h0 - barHeight;
    ScrollBars bars;
    if (w0 < displayed.width || h0 < displayed.height) {
        // One bar takes room from the other axis: with a 100x100 client, bars of 10 and a
        // displayed size of 95x120, the vertical bar leaves 90 columns, fewer than 95, so the
        // horizontal bar is needed too.
        if (hh < displayed.height) {
            bars.vertical = true;
            bars.horizontal = wv < displayed.width;
        } else {
            bars.horizontal = true;
        }
    }
    bars.pageWidth = bars.vertical ? wv : w0;
    bars.pageHeight = bars.horizontal ? hh : h0;
    return bars;
}

int ScrollLimit(int displayed, int page) {
    // A displayed length of 500 with a page of 200 gives 500 - 1 - 199 = 300.
    return std::max(0, displayed - 1 - std::max(page - 1, 0));
}

int ClampScroll(int position, int displayed, int page) {
    return std::clamp(position, 0, ScrollLimit(displayed, page));
}

RECT PictureRect(Size client, Size displayed, int scrollX, int scrollY, bool centre) {
    const int x =
        (centre && displayed.width < client.width) ? (client.width - displayed.width) / 2 : -scrollX;
    const int y =
        (centre && displayed.height < client.height) ? (client.height - displayed.height) / 2 : -scrollY;
    return RECT{x, y, x + displayed.width, y + displayed.height};
}

POINT ClientToPicture(const RECT& pictureRect, Size picture, POINT client) {
    const int dw = pictureRect.right - pictureRect.left, dh = pictureRect.bottom - pictureRect.top;
    if (dw <= 0 || dh <= 0) return client;
    return POINT{RoundHalfUp(double(client.x - pictureRect.left) * picture.width / dw),
                 RoundHalfUp(double(client.y - pictureRect.top) * picture.height / dh)};
}

POINT PictureToClient(const RECT& pictureRect, Size picture, POINT inPicture) {
    const int dw = pictureRect.right - pictureRect.left, dh = pictureRect.bottom - pictureRect.top;
    if (picture.width <= 0 || picture.height <= 0) return inPicture;
    return POINT{RoundHalfUp(double(inPicture.x) * dw / picture.width) + pictureRect.left,
                 RoundHalfUp(double(inPicture.y) * dh / picture.height) + pictureRect.top};
}

POINT ScrollKeepingCentre(double centreX, double centreY, Size picture, Size displayed, int pageWidth,
                          int pageHeight) {
    if (picture.width <= 0 || picture.height <= 0) return POINT{0, 0};
    const double sx = double(displayed.width) / picture.width, sy = double(displayed.height) / picture.height;
    // For a picture 1000 wide displayed at 2000 with a page of 400, a centre of 500 gives left =
    // 500 - 100 = 400 and a scroll position of 800.
    const double left = centreX - pageWidth / sx / 2, top = centreY - pageHeight / sy / 2;
    return POINT{ClampScroll(RoundHalfUp(left * sx), displayed.width, pageWidth),
                 ClampScroll(RoundHalfUp(top * sy), displayed.height, pageHeight)};
}

int GreyBands(Size client, const RECT& pictureRect, RECT bands[4]) {
    int n = 0;
    auto add = [&](RECT r) {
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, client.width);
        r.bottom = std::min<LONG>(r.bottom, client.height);
        if (!IsEmpty(r)) bands[n++] = r;
    };
    if (IsEmpty(pictureRect)) {
        add(RECT{0, 0, client.width, client.height});
        return n;
    }
    // The side bands stop at the picture's top and bottom, so they do not overlap the full-width
    // ones. An edge scrolled out of the client gives an empty band, which add drops.
    add(RECT{0, pictureRect.top, pictureRect.left, pictureRect.bottom});
    add(RECT{pictureRect.right, pictureRect.top, client.width, pictureRect.bottom});
    add(RECT{0, 0, client.width, pictureRect.top});
    add(RECT{0, pictureRect.bottom, client.width, client.height});
    return n;
}

}  // namespace picture_mapping
