/*
 * Drives an area frame inside a 400 x 300 parent with synthetic mouse and key events, then checks
 * the edges, rotation, hit codes, menu texts and signals that come out. Every test builds its own
 * Editor and sets an area with SetAoi before acting. Points are given in the parent's pixels and
 * turned into the frame's own coordinates by At.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "controls/picture/LayeredAoiWnd.h"

using namespace frame_geometry;

namespace {

// An owner 400 x 300 whose logical units are its pixels.
struct Editor {
    QWidget owner;
    CLayeredAoiWnd* aoi;
    Editor() {
        owner.resize(400, 300);
        aoi = new CLayeredAoiWnd(&owner, 7, RECT{0, 0, 400, 300}, 400, 300);
        owner.show();
        aoi->show();
    }
    // Mouse events and HitTest take the frame's own coordinates, so a parent point has to be
    // mapped before use.
    QPoint At(int x, int y) const { return aoi->mapFromParent(QPoint(x, y)); }
};

}  // namespace

TEST(LayeredAoiWnd, InsideDoesNotDragTheBorderDoes) {
    Editor e;
    e.aoi->SetAoi(RECT{100, 100, 300, 200}, 0, false);
    QSignalSpy changed(e.aoi, &CLayeredAoiWnd::aoiChanged);
    QTest::mousePress(e.aoi, Qt::LeftButton, {}, e.At(200, 150));
    QTest::mouseMove(e.aoi, e.At(230, 170));
    QTest::mouseRelease(e.aoi, Qt::LeftButton, {}, e.At(230, 170));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(e.aoi->RoundedEdges().left, 100);

    // The drag goes by (20, 10), so the left edge must end at 100 + 20 = 120 and the top at 100 +
    // 10 = 110.
    QTest::mousePress(e.aoi, Qt::LeftButton, {}, e.At(140, 101));  // the top border, away from handles
    QTest::mouseMove(e.aoi, e.At(160, 111));
    QTest::mouseRelease(e.aoi, Qt::LeftButton, {}, e.At(160, 111));
    ASSERT_GE(changed.count(), 1);
    const RECT edges = changed.last().at(1).value<RECT>();
    EXPECT_EQ(edges.left, 120);
    EXPECT_EQ(edges.top, 110);
    EXPECT_EQ(changed.last().at(0).toInt(), 7);
}

TEST(LayeredAoiWnd, HandlesFollowTheRotation) {
    Editor e;
    e.aoi->SetAoi(RECT{100, 100, 300, 200}, 90, false);
    // Turned a quarter clockwise about (200, 150): top-left at (250, 50), the round
    // handle (bottom-left) at (150, 50).
    EXPECT_EQ(e.aoi->HitTest(e.At(250, 50)), HitTopLeft);
    EXPECT_EQ(e.aoi->HitTest(e.At(150, 50)), HitRotate);
    QTest::mouseMove(e.aoi, e.At(150, 50));
    EXPECT_EQ(e.aoi->cursor().hotSpot(), QPoint(11, 21)) << "the rotation cursor";
    // With turning switched off, the same corner answers as an ordinary sizing handle.
    e.aoi->SetRotatable(false);
    EXPECT_EQ(e.aoi->HitTest(e.At(150, 50)), HitBottomLeft);
}

TEST(LayeredAoiWnd, TurningStopsWhereACornerTouchesALimit) {
    Editor e;
    e.aoi->SetAoi(RECT{20, 100, 380, 200}, 0, false);
    // Drag the round handle (bottom-left, (20, 200)) up towards the top-left.
    QTest::mousePress(e.aoi, Qt::LeftButton, {}, e.At(20, 200));
    // At (20, 60) the pointer has swept about 42 degrees around the centre (200, 150). The corners
    // reach 180 sin a + 50 cos a above and below it, which passes the 150 available at about 38
    // degrees, so the limit stops the turn before the pointer does.
    for (int y = 195; y >= 60; y -= 15) QTest::mouseMove(e.aoi, e.At(20, y));
    QTest::mouseRelease(e.aoi, Qt::LeftButton, {}, e.At(20, 60));
    const int rotation = e.aoi->Rotation();
    EXPECT_GT(rotation, 0);
    const rotated_area::AreaF limits{0, 0, 400, 300};
    EXPECT_TRUE(rotated_area::RotationFits(e.aoi->Area(), rotation, limits));
    EXPECT_FALSE(rotated_area::RotationFits(e.aoi->Area(), rotation + 1, limits));
}

TEST(LayeredAoiWnd, ArrowKeysStepWholeGridCellsWhenSnapIsInverted) {
    Editor e;
    e.aoi->SetAoi(RECT{103, 100, 203, 150}, 0, false);
    e.aoi->SetGrid(10, 10);
    e.aoi->SetSnapInverted(true);
    // The first step only completes the cell, 103 to 110. Page Down then moves diagonally by a
    // whole cell, to (120, 110).
    QTest::keyClick(e.aoi, Qt::Key_Right);
    EXPECT_EQ(e.aoi->RoundedEdges().left, 110);
    QTest::keyClick(e.aoi, Qt::Key_PageDown);
    EXPECT_EQ(e.aoi->RoundedEdges().left, 120);
    EXPECT_EQ(e.aoi->RoundedEdges().top, 110);
    // Shift moves the right edge out by a pixel.
    QTest::keyClick(e.aoi, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(e.aoi->RoundedEdges().right, 221);
    EXPECT_EQ(e.aoi->RoundedEdges().left, 120);
}

TEST(LayeredAoiWnd, LockedAspectOffersNoExpandCommands) {
    Editor e;
    auto texts = [&] {
        // The menu is created without a parent, so the pointer has to delete it.
        std::unique_ptr<QMenu> menu(e.aoi->CreateMenu(nullptr));
        QStringList list;
        for (QAction* a : menu->actions()) list << a->text();
        return list.join('|').toStdString();
    };
    e.aoi->SetAoi(RECT{100, 100, 300, 200}, 0, false);
    EXPECT_EQ(texts(),
              "&Center|Snap &Left|Snap &Right|Snap &Top|Snap &Bottom|&Maximize|Expand &Width|Expand &Height");
    e.aoi->SetAoi(RECT{100, 100, 300, 200}, 0, true);
    EXPECT_EQ(texts(), "&Center|Snap &Left|Snap &Right|Snap &Top|Snap &Bottom|&Maximize");
}
