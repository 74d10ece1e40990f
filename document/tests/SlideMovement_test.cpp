/*
 * Tests of how a picture moves while its slide shows. Zooms are turned into key frames and
 * stretched to a duration, pan/zoom paths are scaled and measured, and rectangles are fitted to an
 * aspect. The last tests cover frame counts and the stored form, where StoredMovement supplies the
 * bytes that are loaded back or damaged on purpose.
 */
#include "document/SlideMovement.h"

#include <gtest/gtest.h>

#include "document/SlideRecord.h"

namespace {

TEST(ZoomProps, MagnifiedViewAndKeyFrames) {
    ZoomProps zoom;
    zoom.magnification = 2.0f;
    // Magnification 2 halves each side to 500 x 300, centred: left (1000 - 500) / 2 = 250, top
    // (600 - 300) / 2 = 150.
    EXPECT_EQ(zoom.GetMagnifiedView(1000, 600), (RECT{250, 150, 750, 450}));

    KeyFrameList frames;
    zoom.GetKeyFrames(frames, 1000, 600, 0, 0);
    ASSERT_EQ(frames.size(), 2u);
    // A key frame's first number is the time of the move to the next one, so the last frame has 0.
    EXPECT_EQ(frames[0], (PanZoomKeyFrame{1000, 0, {0, 0, 1000, 600}}));
    EXPECT_EQ(frames[1], (PanZoomKeyFrame{0, 0, {250, 150, 750, 450}}));

    // Pauses hold the start and end views; zooming out swaps them.
    zoom.pauseBefore = 300;
    zoom.pauseAfter = 200;
    zoom.zoomOut = true;
    frames.clear();
    zoom.GetKeyFrames(frames, 1000, 600, 0, 0);
    ASSERT_EQ(frames.size(), 4u);
    // A pause is a move between two equal views, so each one adds a key frame.
    EXPECT_EQ(frames[0], (PanZoomKeyFrame{300, 0, {250, 150, 750, 450}}));
    EXPECT_EQ(frames[1], (PanZoomKeyFrame{1000, 0, {250, 150, 750, 450}}));
    EXPECT_EQ(frames[2], (PanZoomKeyFrame{200, 0, {0, 0, 1000, 600}}));
    EXPECT_EQ(frames[3], (PanZoomKeyFrame{0, 0, {0, 0, 1000, 600}}));

    // A zoom on the corner is not clipped.
    zoom.centreX = zoom.centreY = 0;
    EXPECT_EQ(zoom.GetMagnifiedView(1000, 600), (RECT{-250, -150, 250, 150}));

    // A damaged magnification gives a finite view.
    zoom.magnification = 0.0f;
    const RECT huge = zoom.GetMagnifiedView(1000, 600);
    EXPECT_GT(huge.right, 0);
}

TEST(ZoomProps, SetDurationRoundsPausesTo100Milliseconds) {
    ZoomProps zoom;
    zoom.zoomTime = 1000;
    zoom.pauseBefore = zoom.pauseAfter = 500;
    zoom.SetDuration(3000);
    // The total grows from 2000 to 3000, so each pause becomes 750 and rounds to 800. The zoom
    // takes the rest, 3000 - 1600 = 1400, which keeps the total exact.
    EXPECT_EQ(zoom.pauseBefore, 800);
    EXPECT_EQ(zoom.pauseAfter, 800);
    EXPECT_EQ(zoom.zoomTime, 1400);

    ZoomProps empty;
    empty.zoomTime = 0;
    empty.SetDuration(3000);  // no time to scale
    EXPECT_EQ(empty.zoomTime, 0);
}

TEST(PanZoomProps, ScaleToDurationAndBounds) {
    PanZoomProps path;
    path.keyFrames = {{1000, 0, {0, 0, 400, 300}}, {1000, 500, {100, 50, 300, 200}}};
    // The last key frame's move time leads nowhere and is not counted: 1000 + 500.
    EXPECT_EQ(path.GetDuration(), 1500);
    path.ScaleToDuration(2000);
    // The factor is 2000 / 1500: 1333 rounds to 1300 and the pause of 667 to 700, which add up to
    // 2000 again.
    EXPECT_EQ(path.keyFrames[0].moveTime, 1300);
    EXPECT_EQ(path.keyFrames[1].moveTime, 1300);
    EXPECT_EQ(path.keyFrames[0].pause, 0);
    EXPECT_EQ(path.keyFrames[1].pause, 700);

    RECT bounds;
    SIZE narrowest;
    path.GetKeyFrameBounds(bounds, narrowest);
    EXPECT_EQ(bounds, (RECT{0, 0, 400, 300}));
    // The second rectangle lies inside the first, so it sets the smallest size but not the bounds.
    EXPECT_EQ(narrowest, (SIZE{200, 150}));

    PanZoomProps still;
    still.keyFrames = {{0, 0, {}}};
    still.ScaleToDuration(2000);  // total 0: nothing to scale
    EXPECT_EQ(still.keyFrames[0].moveTime, 0);
}

TEST(FitRectToAspect, KeepsAreaAndCentreInsideThePicture) {
    RECT r{0, 0, 400, 100};  // area 40,000 at aspect 4:3 -> 231 x 173
    EXPECT_TRUE(FitRectToAspect(r, 4.0 / 3.0, 1000, 600));
    EXPECT_EQ(r, (RECT{85, 0, 316, 173}));  // centre (200, 50), pushed down to top 0
    // 231 / 173 is about 1.335, not exactly 4:3, so a rounded result has to count as fitting or
    // every call would report a change.
    EXPECT_FALSE(FitRectToAspect(r, 4.0 / 3.0, 1000, 600));

    RECT wide{900, 500, 1000, 600};  // near the corner: moved back inside
    // The area of 10,000 gives about 141 x 71 round (950, 550), which would reach about 1021 on
    // the right.
    FitRectToAspect(wide, 2.0, 1000, 600);
    EXPECT_LE(wide.right, 1000);
    EXPECT_LE(wide.bottom, 600);
    EXPECT_FALSE(FitRectToAspect(wide, 0.0, 1000, 600));
}

TEST(SlideRecord, FrameCountsOfMovesAndTransitions) {
    SlideRecord panZoom;
    panZoom.movement.kind = kMovementPanZoom;
    panZoom.movement.panZoom.keyFrames = {{2000, 0, {}}, {0, 500, {}}};  // 2,500 ms
    EXPECT_EQ(panZoom.GetDuration(), 2500);
    EXPECT_EQ(panZoom.GetFrameCount(12), 42u);  // 30 + 12 of the 1,000 ms dissolve

    SlideMovement zoom;
    zoom.kind = kMovementZoom;
    zoom.zoom.zoomTime = 1000;
    zoom.zoom.pauseBefore = zoom.zoom.pauseAfter = 250;
    // Each part is cut to whole frames by itself: 250 ms is 7.5 frames and gives 7, so the sum is
    // 44 and not 45.
    EXPECT_EQ(zoom.GetFrameCount(30), 44u);  // 30 + 7 + 7
    EXPECT_EQ(zoom.GetDuration(), 1500);
    zoom.kind = 7;
    EXPECT_EQ(zoom.GetDuration(), 0);
    EXPECT_EQ(MovementKindName(3), L"Pan/Zoom");
    EXPECT_EQ(MovementKindName(4), L"");
}

std::vector<BYTE> StoredMovement(const SlideMovement& m) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    m.Store(ar);
    // The archive is still open here, so this relies on it writing straight through to the file.
    return file.Data();
}

TEST(SlideMovement, StoresAndLoadsEveryFieldAtTheCurrentBuild) {
    SlideMovement m;
    m.kind = kMovementZoom;
    // The kind is zoom, yet pan and pan/zoom are filled too, because all three are stored whatever
    // the kind.
    m.pan = {2500, true, 3, true, 1};
    m.zoom.zoomOut = true;
    m.zoom.magnification = 2.5f;
    m.zoom.centreX = 250;
    m.zoom.centreY = 750;
    m.zoom.zoomTime = 1200;
    m.zoom.pauseBefore = 100;
    m.zoom.pauseAfter = 200;
    m.zoom.lowPass = true;
    m.panZoom.windowShape = 0;
    m.panZoom.keyFrames = {{900, 100, {1, 2, 3, 4}}, {0, 300, {5, 6, 7, 8}}};
    m.panZoom.throughTransitions = true;
    m.showTime = 4000;
    const std::vector<BYTE> bytes = StoredMovement(m);

    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    ShowArchiveContext context;
    SlideMovement back;
    back.Load(ar, context);
    EXPECT_EQ(back, m);
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_EQ(StoredMovement(back), bytes);
}

TEST(SlideMovement, KeyFrameCountBeyondTheFileIsRefused) {
    SlideMovement m;
    m.panZoom.keyFrames.resize(2);
    std::vector<BYTE> bytes = StoredMovement(m);
    // The count follows the kind, pan (14), zoom (27), show time (4) and window shape (4).
    const std::size_t at = 4 + 14 + 27 + 4 + 4;
    // Guards the offset: if the layout changes, the test stops here instead of damaging some other
    // field.
    ASSERT_EQ(bytes[at], 2);
    // The top byte of the little-endian count turns 2 into 0x7F000002, far more key frames than
    // the file could hold.
    bytes[at + 3] = 0x7F;
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    ShowArchiveContext context;
    SlideMovement back;
    EXPECT_THROW(back.Load(ar, context), CArchiveException);
}

}  // namespace
