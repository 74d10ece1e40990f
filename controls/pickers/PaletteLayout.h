#pragma once
// Where a colour palette's cells lie and how the keyboard moves between them. The cells
// are kept in keyboard order: the automatic cell (when there is one), the 40 colours row by
// row, then the menu items. Sizes are pixels of the palette window.

#include <vector>

#include <QRect>
#include <qnamespace.h>
#include <QSize>

// Cell kinds, as the palette reports them.
enum PaletteCellKind { kCellNone = -1, kCellAutomatic = 0, kCellColour = 1, kCellMenuItem = 3 };

inline constexpr int kPaletteCellSize = 18;
// Margin of the window and around the grid (the system's 3-D edge width).
inline constexpr int kPaletteMargin = 2;
// How far a colour's swatch lies inside its cell.
inline constexpr int kPaletteSwatchInset = 3;

struct PaletteCell {
    int kind = kCellNone;
    int index = -1;  // palette index (0-39) or menu item index
    QRect rect;
};

struct PaletteLayout {
    std::vector<PaletteCell> cells;
    QRect separator;  // above the menu items; empty without them
    QSize size;       // the window's
};

// textSize: the widest text and the tallest (in the menu font) of the automatic cell and
// the menu items.
PaletteLayout LayOutPalette(bool automaticCell, int menuItems, QSize textSize);

// The cell (position in keyboard order) an arrow key moves to from `current` (-1: none).
// Left and Right step through every cell and around; Up and Down move a colour by a row,
// from the top row to the bottom one and back, and step a text cell like Left and Right.
// From no cell every arrow goes to the first colour. Other keys keep `current`.
int MovePaletteCell(const PaletteLayout& layout, int current, int key);

// The palette's position: at the button's lower-left corner, shifted left or right to stay
// inside the work area, and above the button when it would reach below the work area.
QRect PlacePalette(QSize size, const QRect& button, const QRect& workArea);
