/*
 * Tests of the show-wide settings record and its control bar part: equality and copying, storing
 * and loading, and the sizes and rectangles worked out from the settings. Storage tests pass
 * through StoredBytes and LoadBytes; the latter reads for a given build and reports the bytes left
 * over, so a reader that stops short shows up.
 */
#include "document/ShowProperties.h"

#include <gtest/gtest.h>

#include "document/tests/ArchiveBytes.h"

namespace {

TEST(ShowProperties, EqualityLeavesOutIdsMasterSlideAndTitleSlide) {
    ShowProperties a, b;
    EXPECT_EQ(a, b);
    b.nextSlideId = 40;
    b.masterSlide.SetDuration(9000);
    b.titleSlide.present = true;
    EXPECT_EQ(a, b);
    b.controlBar.size = 2;
    EXPECT_FALSE(a == b);
    ShowProperties c = b;
    EXPECT_EQ(c, b);
    // Equality skips the master slide, so only this line shows that copying carries it.
    EXPECT_EQ(c.masterSlide.GetDuration(), 9000);
}

TEST(ShowProperties, DefaultRecordRoundTrip) {
    const ShowProperties original;
    const std::vector<BYTE> bytes = StoredBytes(original);
    ShowProperties back;
    // Differs from the stored value, so the checks below prove that loading overwrites it;
    // equality would not notice.
    back.masterSlide.picture.pictureLess = false;
    std::uint64_t left = 1;
    LoadBytes(bytes, back, kCurrentBuild, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(back, original);
    EXPECT_TRUE(back.masterSlide.picture.pictureLess);
    EXPECT_TRUE(back.masterSlide.picture.path.empty());
    EXPECT_EQ(StoredBytes(back), bytes);
}

TEST(ShowProperties, CheckPictureArea) {
    ShowProperties show;
    show.frameAndMatte.frameFill = FillProps(0x000000);
    show.frameAndMatte.frameWidth = 18;
    show.frameAndMatte.margins = RECT{300, 0, 300, 0};
    // The frame takes 36 and the margins 600 of the 640 width, leaving 4: result 1 stands for too
    // narrow.
    EXPECT_EQ(show.CheckPictureArea(), 1);
    show.frameAndMatte.margins = RECT{};
    EXPECT_EQ(show.CheckPictureArea(), 0);
    show.frameAndMatte.margins = RECT{0, 225, 0, 225};
    // Here 480 - 36 - 450 is -6, so the height fails and the result is 2.
    EXPECT_EQ(show.CheckPictureArea(), 2);
}

TEST(ShowProperties, PictureRectangles) {
    ShowProperties show;
    show.frameAndMatte.margins = RECT{10, 20, 30, 40};
    // Without a fill the frame takes no room, and the margins do not count here.
    EXPECT_EQ(show.GetFrameInnerRect(), (RECT{0, 0, 640, 480}));
    show.frameAndMatte.frameFill = FillProps(0x00FF00);
    EXPECT_EQ(show.GetFrameInnerRect(), (RECT{18, 18, 622, 462}));
    // The margins go inside the frame: left 18 + 10, top 18 + 20, right 622 - 30, bottom 462 - 40.
    EXPECT_EQ(show.GetPictureRect(), (RECT{28, 38, 592, 422}));
    RECT frame, picture;
    show.GetFrameAndPictureRects(frame, picture);
    EXPECT_EQ(picture, show.GetPictureRect());
}

TEST(ControlBarSettings, ScaleAndButtonCells) {
    ControlBarSettings bar;
    EXPECT_EQ(bar.Scale(400), 30u);
    bar.size = 0;
    EXPECT_EQ(bar.Scale(400), 20u);
    bar.size = 2;
    EXPECT_EQ(bar.Scale(400), 40u);

    const struct {
        int style, position, width, height, step;
    } cases[] = {{0, 1, 1200, 660, 1200}, {0, 2, 660, 1200, 1200}, {2, 0, 1200, 700, 1400},
                 {2, 3, 700, 1200, 1400}, {4, 1, 1200, 700, 1400}, {4, 2, 1200, 700, 900},
                 {1, 2, 800, 800, 1000},  {3, 1, 800, 800, 1000},  {5, 3, 800, 800, 1000},
                 {6, 1, -1, -1, -1}};
    for (const auto& c : cases) {
        bar.style = c.style;
        bar.position = c.position;
        // Style 6 must leave these untouched, which the -1 values in its row show.
        int w = -1, h = -1, s = -1;
        bar.GetButtonCell(w, h, s);
        EXPECT_EQ(w, c.width) << c.style << "/" << c.position;
        EXPECT_EQ(h, c.height) << c.style << "/" << c.position;
        EXPECT_EQ(s, c.step) << c.style << "/" << c.position;
    }
}

TEST(ControlBarSettings, FlagsOfOldFiles) {
    // Build 3100: the shown byte, the fill, position, size, style, then six flag bytes.
    std::vector<BYTE> bytes = {1};
    {
        CMemFile file;
        CArchive ar(file, CArchive::store);
        FillProps(0x123456).Store(ar);
        bytes.insert(bytes.end(), file.Data().begin(), file.Data().end());
    }
    AppendU32(bytes, 1);
    AppendU32(bytes, 2);
    AppendU32(bytes, 3);
    bytes.insert(bytes.end(), {0, 1, 1, 0, 1, 0});
    ControlBarSettings bar;
    std::uint64_t left = 1;
    LoadBytes(bytes, bar, 3100, &left);
    EXPECT_EQ(left, 0u);
    // The shown byte is bit 0 and flag byte i is bit i + 1: 1 + 4 + 8 + 32 = 0x2D.
    EXPECT_EQ(bar.flags, 0x2Du);
    EXPECT_EQ(bar.background.colour, 0x123456u);
    EXPECT_EQ(bar.size, 2);
    EXPECT_EQ(bar.style, 3);
}

}  // namespace
