/*
 * Computes the palette's geometry and keyboard moves without touching a window. LayOutPalette
 * lists the cells as the optional automatic cell, the 40 colours, then the menu items, and
 * MovePaletteCell depends on that order to turn a colour index into a position. PlacePalette then
 * fits the finished size on the screen.
 */
#include "controls/pickers/PaletteLayout.h"

#include <algorithm>

#include "controls/pickers/NamedColours.h"

namespace {

// Text rows leave twice the margin around their text; the menu items' separator is an
// etched line with a margin above and below.
constexpr int kTextPadding = 2 * kPaletteMargin;
constexpr int kSeparatorHeight = 2 * kPaletteMargin + 2;

}  // namespace

PaletteLayout LayOutPalette(bool automaticCell, int menuItems, QSize textSize) {
    constexpr int m = kPaletteMargin;
    const int gridWidth = kPaletteColumns * kPaletteCellSize + 2 * m;
    const int gridHeight = kPaletteRows * kPaletteCellSize + 2 * m;
    const bool anyText = automaticCell || menuItems > 0;
    // The text counts only when a row shows it. A long text widens the whole palette, and the
    // grid, whose width is fixed, is then centred below.
    const int width = std::max(gridWidth, anyText ? textSize.width() + 2 * kTextPadding : 0);
    const int rowHeight = textSize.height() + 2 * kTextPadding;

    PaletteLayout layout;
    int y = m;
    if (automaticCell) {
        layout.cells.push_back({kCellAutomatic, 0, QRect(m, y, width, rowHeight)});
        y += rowHeight;
    }
    const int gridLeft = m + (width - gridWidth) / 2 + m;
    for (int i = 0; i < kPaletteColours; ++i) {
        const QPoint topLeft(gridLeft + (i % kPaletteColumns) * kPaletteCellSize,
                             y + m + (i / kPaletteColumns) * kPaletteCellSize);
        layout.cells.push_back({kCellColour, i, QRect(topLeft, QSize(kPaletteCellSize, kPaletteCellSize))});
    }
    y += gridHeight;
    if (menuItems > 0) {
        layout.separator = QRect(m, y, width, kSeparatorHeight);
        y += kSeparatorHeight;
        for (int i = 0; i < menuItems; ++i, y += rowHeight)
            layout.cells.push_back({kCellMenuItem, i, QRect(m, y, width, rowHeight)});
    }
    layout.size = QSize(width + 2 * m, y + m);
    return layout;
}

int MovePaletteCell(const PaletteLayout& layout, int current, int key) {
    const int count = int(layout.cells.size());
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!arrow || count == 0) return current;
    const int firstColour = layout.cells.front().kind == kCellAutomatic ? 1 : 0;
    // With no valid current cell, any arrow key starts at the first colour and skips the automatic
    // cell.
    if (current < 0 || current >= count) return firstColour;

    const PaletteCell& cell = layout.cells[std::size_t(current)];
    if (cell.kind == kCellColour && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // Up and Down stay in the column and wrap within the grid: Down from colour 35 gives 43,
        // then 3, and Up from 3 gives -5, then 35.
        int index = cell.index + (key == Qt::Key_Down ? kPaletteColumns : -kPaletteColumns);
        if (index < 0) index += kPaletteColours;
        if (index >= kPaletteColours) index -= kPaletteColours;
        return firstColour + index;
    }
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    // Stepping back adds count - 1 so the remainder is never negative: with 43 cells, position 0
    // goes to 42.
    return (current + (back ? count - 1 : 1)) % count;
}

QRect PlacePalette(QSize size, const QRect& button, const QRect& workArea) {
    QRect placed(QPoint(button.left(), button.bottom() + 1), size);
    // The left check follows the right one, so a palette wider than the work area keeps its left
    // edge visible.
    if (placed.right() > workArea.right()) placed.moveRight(workArea.right());
    if (placed.left() < workArea.left()) placed.moveLeft(workArea.left());
    // Flips above the button when there is no room below. With the work area ending at 1039 and a
    // button from 1000 to 1023, a palette 200 high moves to 800 to 999.
    if (placed.bottom() > workArea.bottom()) placed.moveBottom(button.top() - 1);
    if (placed.top() < workArea.top()) placed.moveTop(workArea.top());
    return placed;
}
