#pragma once
// The edit page's two forms of a crop: the crop rectangle and its margins (distances from
// each edge), both in pixels of the picture as shown, and how they follow quarter turns.

#include "platform/Win32Types.h"

struct ShownSize {
    int width = 0;
    int height = 0;
};

// (left, top, width - right, height - bottom).
RECT MarginsFromCrop(const RECT& crop, ShownSize size);
// (left, top, width - right, height - bottom) of the margins.
RECT CropFromMargins(const RECT& margins, ShownSize size);
// A quarter turn of the picture: the margins move round and the width and height exchange.
void TurnMargins(RECT& margins, ShownSize& size, bool right);
// Left and top not negative, right and bottom inside, wider and higher than 1 pixel.
bool IsSensibleCrop(const RECT& crop, ShownSize size);

// The crop (pixels of the unturned picture) as margins of the picture shown turned right
// `rotation` times and then mirrored left to right, as slides render; `shown` receives the
// shown size.
RECT ShownMargins(const RECT& crop, ShownSize unturned, int rotation, bool mirror, ShownSize& shown);
// The reverse: margins of the shown picture back to a crop of the unturned picture.
RECT StoredCrop(const RECT& margins, ShownSize shown, int rotation, bool mirror);
