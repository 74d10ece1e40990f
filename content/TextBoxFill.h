#pragma once
// The fill of a text box's glyphs. Up to the size Qt's glyph cache serves, glyphs are drawn
// from it (masks of the drawing thread's raw font, made once per size, subpixel phase and
// transform); larger ones have their outlines filled with QPainter as one path per colour,
// antialiased. Only the glyphs that reach what the painter's clip lets through are drawn;
// outlines of a text on whole device pixels go tile by tile, which gives the same pixels in
// a fraction of the time for long texts.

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
