#pragma once
// The square list icons of the slide list, made from a slide's thumbnail: the picture
// centred over the button face with sunken borders, and optionally the slide's objects
// drawn over it. The icon size is one program-wide setting the slide list owns.

#include <functional>

#include "Libraries/mfcgdi/WinBitmap.h"

class ShowProperties;
class TagObjectList;

inline constexpr int kDefaultListIconSize = 128;
inline constexpr int kMinListIconSize = 96;
inline constexpr int kMaxListIconSize = 160;
inline constexpr int kListIconSizeStep = 16;

// Pixels a side of every slide's list icon.
int ListIconSize();
void SetListIconSize(int pixels);

// Draws a copy of the objects into the icon, clipped to clip, each object at the scale
// (drawing height / 480) inside drawRect; an object that throws is skipped by the painter.
using ListIconObjectPainter = std::function<void(WinBitmap& icon, const RECT& clip, const RECT& drawRect,
                                                 double scale, const TagObjectList& objects)>;
// The painter of objects on icons; none is set until a module that draws objects sets one,
// and until then icons show the picture alone.
void SetListIconObjectPainter(ListIconObjectPainter painter);
bool HasListIconObjectPainter();

// The picture rectangle inside an icon of the size for a source of (width, height): the
// picture fills the size less a twelfth, centred, aspect kept.
RECT ListIconPictureRect(int iconSize, int width, int height);

// The icon: iconSize square, 24 bits, the source stretched (half-tone) into its picture
// rectangle, the objects drawn over it when given, a painter exists and the program-wide
// switch asks for them, then the borders. Any thread (the painter must be too). An empty
// source gives the plain icon with its borders.
void BuildListIcon(int iconSize, WinBitmap& icon, WinBitmap& source, const TagObjectList* objects,
                   const ShowProperties* show);
