#include <gtest/gtest.h>

#include "controls/pickers/NamedColours.h"
#include "controls/pickers/PaletteLayout.h"

namespace {

const QSize kText(60, 14);

// The position of a cell in keyboard order.
int Find(const PaletteLayout& layout, int kind, int index) {
    for (int i = 0; i < int(layout.cells.size()); ++i)
        if (layout.cells[std::size_t(i)].kind == kind && layout.cells[std::size_t(i)].index == index)
            return i;
    return -1;
}

}  // namespace

TEST(PaletteLayout, GridOfEighteenPixelCellsBetweenTheTextRows) {
    const PaletteLayout layout = LayOutPalette(true, 2, kText);
    ASSERT_EQ(layout.cells.size(), 43u);
    const QRect automatic = layout.cells.front().rect;
    const QRect first = layout.cells[1].rect, last = layout.cells[40].rect;
    EXPECT_EQ(first.size(), QSize(18, 18));
    EXPECT_EQ(last.bottomRight() - first.topLeft(), QPoint(8 * 18 - 1, 5 * 18 - 1));
    EXPECT_EQ(layout.cells[8].rect.topLeft(), first.topLeft() + QPoint(7 * 18, 0));  // row by row
    EXPECT_LT(automatic.bottom(), first.top());
    EXPECT_LT(last.bottom(), layout.separator.top());
    EXPECT_LT(layout.separator.bottom(), layout.cells[41].rect.top());
    EXPECT_EQ(layout.cells[41].rect.width(), automatic.width());
    // The grid is centred; the window has a margin round its contents.
    EXPECT_EQ(first.left() - automatic.left(), automatic.right() - last.right());
    EXPECT_EQ(layout.size.width(), automatic.width() + 2 * kPaletteMargin);
    EXPECT_EQ(layout.size.height(), layout.cells.back().rect.bottom() + 1 + kPaletteMargin);

    // A wide text widens every row; the grid stays centred.
    const PaletteLayout wide = LayOutPalette(true, 0, QSize(400, 14));
    EXPECT_GE(wide.cells.front().rect.width(), 400);
    EXPECT_TRUE(wide.separator.isEmpty());
    EXPECT_NEAR(wide.cells[1].rect.left() - kPaletteMargin,
                wide.size.width() - 1 - wide.cells[40].rect.right() - kPaletteMargin, 1);
    // Without texts only the grid.
    EXPECT_EQ(LayOutPalette(false, 0, kText).size,
              QSize(8 * 18 + 4 * kPaletteMargin, 5 * 18 + 4 * kPaletteMargin));
}

TEST(PaletteLayout, ArrowKeysWrapAsThePaletteDoes) {
    const PaletteLayout full = LayOutPalette(true, 2, kText), grid = LayOutPalette(false, 0, kText),
                        menuOnly = LayOutPalette(false, 1, kText);
    struct Case {
        const PaletteLayout* layout;
        int fromKind, fromIndex, key, toKind, toIndex;
    };
    const Case cases[] = {
        // Left and Right go row by row through the grid.
        {&grid, kCellColour, 7, Qt::Key_Right, kCellColour, 8},
        {&grid, kCellColour, 8, Qt::Key_Left, kCellColour, 7},
        // Up and Down move by a row, from the top row to the bottom one and back.
        {&grid, kCellColour, 2, Qt::Key_Up, kCellColour, 34},
        {&grid, kCellColour, 37, Qt::Key_Down, kCellColour, 5},
        {&full, kCellColour, 12, Qt::Key_Down, kCellColour, 20},
        {&full, kCellColour, 3, Qt::Key_Up, kCellColour, 35},
        // Past the ends of the grid: the automatic cell, the menu items, and around.
        {&grid, kCellColour, 39, Qt::Key_Right, kCellColour, 0},
        {&grid, kCellColour, 0, Qt::Key_Left, kCellColour, 39},
        {&full, kCellColour, 39, Qt::Key_Right, kCellMenuItem, 0},
        {&full, kCellColour, 0, Qt::Key_Left, kCellAutomatic, 0},
        {&full, kCellMenuItem, 1, Qt::Key_Right, kCellAutomatic, 0},
        {&full, kCellAutomatic, 0, Qt::Key_Left, kCellMenuItem, 1},
        {&full, kCellAutomatic, 0, Qt::Key_Down, kCellColour, 0},
        {&full, kCellMenuItem, 0, Qt::Key_Up, kCellColour, 39},
        {&menuOnly, kCellColour, 0, Qt::Key_Left, kCellMenuItem, 0},
        {&menuOnly, kCellMenuItem, 0, Qt::Key_Right, kCellColour, 0},
        // From no cell the first colour.
        {&full, kCellNone, -1, Qt::Key_Up, kCellColour, 0},
        // Other keys stay.
        {&full, kCellColour, 5, Qt::Key_Home, kCellColour, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.fromKind << "/" << c.fromIndex << " key " << std::hex << c.key);
        const int from = c.fromKind == kCellNone ? -1 : Find(*c.layout, c.fromKind, c.fromIndex);
        EXPECT_EQ(MovePaletteCell(*c.layout, from, c.key), Find(*c.layout, c.toKind, c.toIndex));
    }
}

TEST(PaletteLayout, PlacedUnderTheButtonInsideTheWorkArea) {
    const QRect work(0, 0, 800, 600);
    const QSize size(160, 120);
    struct Case {
        QRect button;
        QPoint topLeft;
    };
    const Case cases[] = {
        {QRect(100, 100, 60, 20), QPoint(100, 120)},  // at the lower-left corner
        {QRect(700, 100, 60, 20), QPoint(640, 120)},  // shifted left to the right edge
        {QRect(-30, 100, 60, 20), QPoint(0, 120)},    // and right to the left edge
        {QRect(100, 500, 60, 20), QPoint(100, 380)},  // above the button near the bottom
        {QRect(100, 460, 60, 20), QPoint(100, 480)},  // just fits below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button.y());
        EXPECT_EQ(PlacePalette(size, c.button, work), QRect(c.topLeft, size));
    }
}
