#pragma once
// The pictures of the background panel: the shape preview and the bevel list's strip.

#include <string>

#include <QImage>

#include "platform/Win32Types.h"

// The glyph of the symbol font at 48 pixels, normal weight, filled opaque black at (1, 1)
// of a clear 50 x 50 picture, scaled to 24 x 24. Clear when the font has no outline for it.
QImage MakeShapePreview(const std::wstring& fontName, BYTE glyph);

// The bevel list's eleven 16 x 16 pictures side by side (no bevel, raised 1 to 5, indent 1
// to 5), white where the list shows its own background.
QImage MakeBevelStrip();
inline constexpr int kBevelImageSide = 16;
inline constexpr int kBevelImageCount = 11;
