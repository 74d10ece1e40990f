#pragma once
// A fill painted into a rectangle for the previews: solid colours and gradients as the
// fill says; textures and pictures as their colour (the fill's own drawing of them belongs
// to the frame-and-matte and fill records and replaces this where it exists).

#include <QPainter>

#include "content/FillProps.h"

// Nothing for a fill of no colour or of type "none".
void PaintFill(QPainter& painter, const FillProps& fill, const RECT& rect);
