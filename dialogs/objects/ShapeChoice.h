#pragma once
// Choosing a background shape: the symbol-font glyph picker opened at a point of the
// screen. A seam so that the panels' tests choose without a modal dialog.

#include <cstdint>
#include <functional>
#include <string>

#include <QPoint>

class QWidget;

// True after OK with the chosen font and character; false, both unchanged, when cancelled.
using ShapeChooser =
    std::function<bool(QWidget* parent, QPoint screenPos, std::wstring& fontName, std::uint16_t& character)>;

// Returns the chooser it replaces; an empty one restores the picker.
ShapeChooser SetShapeChooser(ShapeChooser chooser);
bool ChooseShape(QWidget* parent, QPoint screenPos, std::wstring& fontName, std::uint16_t& character);
