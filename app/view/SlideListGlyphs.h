#pragma once
// The small pictures of the slide list, drawn in code: the indicators under a thumbnail
// (16 x 16) and the pictures at the start of the detail lines (18 x 16).

#include <QPoint>

class QPainter;

enum class SlideIndicator { kSound, kObjects, kFlag, kCameraMove };
enum class SlideLineGlyph { kFolder, kClock, kTransition };

void DrawSlideIndicator(QPainter& painter, QPoint topLeft, SlideIndicator indicator);
void DrawSlideLineGlyph(QPainter& painter, QPoint topLeft, SlideLineGlyph glyph);
