#pragma once
// The fill of a text box's glyphs: the outlines of a laid-out text filled with QPainter as
// one path per colour, antialiased. Only the glyphs that reach what the painter's clip lets
// through are filled; a text on whole device pixels goes tile by tile, which gives the same
// pixels in a fraction of the time for long texts.

#include <vector>

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QTransform>

#include "content/TextBoxLayout.h"

struct GlyphFill {
    QPointF offset;  // pixels of the layout
    QColor colour;
};

// Fills the layout's glyphs, fill after fill, turned by turn over the painter's transform;
// the painter's state is left as it was.
void FillGlyphs(QPainter& painter, const TextBoxLayout& layout, const QTransform& turn,
                const std::vector<GlyphFill>& fills);
