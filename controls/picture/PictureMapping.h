#pragma once
// Where a picture window shows its picture: the displayed size when fitted, the scroll
// bars a displayed size needs, the picture's rectangle in the window, and points taken
// between window and picture pixels. Pure functions; sizes in device pixels unless named
// picture (picture pixels, one logical unit of the window's drawing).

#include "platform/Win32Types.h"

namespace picture_mapping {

// v + 0.5 truncated toward zero, the rounding every conversion here uses.
inline int RoundHalfUp(double v) {
    return int(v + 0.5);
}

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// The displayed size that fits the picture into the client area: the whole client size,
// or with keepAspect the largest size of the picture's shape (MulDiv rounding).
Size FitDisplayedSize(Size client, Size picture, bool keepAspect);

// The displayed size of an explicit zoom: round(picture x factor) per axis.
Size ZoomedDisplayedSize(Size picture, double factor);

struct ScrollBars {
    bool horizontal = false;
    bool vertical = false;
    int pageWidth = 0;   // client width left beside a vertical bar, else the whole width
    int pageHeight = 0;  // client height left above a horizontal bar, else the whole height
    bool operator==(const ScrollBars&) const = default;
};

// Which bars a displayed size needs in a client area of fullClient (no bars shown) with
// bars barWidth wide (vertical) and barHeight high (horizontal).
ScrollBars DecideScrollBars(Size fullClient, int barWidth, int barHeight, Size displayed);

// The largest scroll position of a bar: displayed - 1 - max(page - 1, 0), at least 0.
int ScrollLimit(int displayed, int page);
int ClampScroll(int position, int displayed, int page);

// The displayed picture in client coordinates: at minus the scroll position, or centred
// along an axis where it is smaller than the client area and centring is on.
RECT PictureRect(Size client, Size displayed, int scrollX, int scrollY, bool centre);

// Client point to picture pixels: (p - origin) x picture / displayed, rounded.
POINT ClientToPicture(const RECT& pictureRect, Size picture, POINT client);
// Picture pixels to the client point: p x displayed / picture + origin, rounded.
POINT PictureToClient(const RECT& pictureRect, Size picture, POINT inPicture);

// The scroll position that keeps the picture point at the centre of the view after a zoom:
// the view's centre (picture pixels) minus half the page, in the new displayed pixels.
POINT ScrollKeepingCentre(double centreX, double centreY, Size picture, Size displayed, int pageWidth,
                          int pageHeight);

// The grey bands around the picture rectangle: left and right of it over its height,
// above and below it over the whole width; the whole client area when the picture is empty.
// Returns how many of the four rectangles are filled (empty bands are left out).
int GreyBands(Size client, const RECT& pictureRect, RECT bands[4]);

}  // namespace picture_mapping
