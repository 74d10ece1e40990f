#pragma once
// Text box layouts kept for reuse: drawing, character geometry, the caret and hit tests of
// a box that did not change share one layout, so a repaint or a caret move lays nothing
// out again. A layout is found again only for the same text, font, field, place and scale,
// with the same installed fonts.

#include <memory>
#include <string>

#include <QRectF>

#include "content/FontProps.h"
#include "content/TextBoxLayout.h"

// The layout of text as TextBoxLayout makes it, made or found again. Safe from any thread;
// the layout stays valid while the caller holds it.
std::shared_ptr<const TextBoxLayout> SharedTextBoxLayout(const FontProps& font, const TextBoxField& field,
                                                         const QPointF& origin, double scale,
                                                         const std::wstring& text, bool rightToLeft = false);
