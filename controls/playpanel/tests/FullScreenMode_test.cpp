#include <gtest/gtest.h>

#include "controls/playpanel/FullScreenMode.h"

namespace {

TEST(ChooseDisplayModeTest, Table) {
    const DisplayMode current{1024, 768, 32, 60};
    const std::vector<DisplayMode> modes = {
        {640, 480, 8, 60},     // 0: too few colours
        {320, 240, 32, 60},    // 1: too small
        {800, 600, 16, 60},    // 2
        {800, 600, 32, 75},    // 3: deeper, other rate
        {800, 600, 32, 60},    // 4: same depth, the current rate: chosen over 3
        {1024, 768, 32, 60},   // 5
        {1536, 512, 32, 60},   // 6: the area of 5
        {1600, 1200, 32, 60},  // 7
    };
    struct Case {
        int width, height;
        int index;
        const wchar_t* message;
    };
    const Case cases[] = {
        {0, 0, 4, L""},  // the smallest qualifying mode
        {800, 600, 4, L""},
        {801, 600, 5, L""},   // 5 and 6 tie by area: the first wins
        {1200, 640, 5, L""},  // by area alone: 1024 is narrower than 1200
        {1600, 1200, 7, L""},
        {1601, 1200, -1, L"No compatible display modes found (2)"},  // larger than every mode
    };
    for (const auto& c : cases) {
        const DisplayModeChoice choice = ChooseDisplayMode(modes, c.width, c.height, current);
        EXPECT_EQ(choice.index, c.index) << c.width << "x" << c.height;
        EXPECT_EQ(choice.message, c.message) << c.width << "x" << c.height;
    }
}

TEST(ChooseDisplayModeTest, NoUsableModes) {
    const DisplayMode current{640, 480, 8, 60};
    EXPECT_EQ(ChooseDisplayMode({}, 100, 100, current).message, L"No compatible display modes found");
    // Every mode too shallow or too small.
    const std::vector<DisplayMode> poor = {{640, 480, 8, 60}, {1024, 768, 15, 60}, {639, 480, 32, 60}};
    const DisplayModeChoice choice = ChooseDisplayMode(poor, 0, 0, current);
    EXPECT_EQ(choice.index, -1);
    EXPECT_EQ(choice.message, L"No compatible display modes found (2)");
}

TEST(CollectDisplayModesTest, OnlyTheFirstHundredOfDefaultOrientationThatPassTheTest) {
    int asked = 0;
    auto enumerate = [&](int number, DisplayMode& mode) {
        ++asked;
        mode = DisplayMode{640 + number, 480, 32, 60, number % 10 == 4 ? 1 : 0};
        return true;  // more modes than ever looked at
    };
    auto test = [](const DisplayMode& mode) { return mode.width % 2 == 0; };
    const std::vector<DisplayMode> modes = CollectDisplayModes(enumerate, test);
    EXPECT_EQ(asked, 100);
    EXPECT_EQ(modes.size(), 40u);  // odd widths fail the test; 4, 14 ... are turned
    EXPECT_EQ(modes.back().width, 640 + 98);
    // A failing enumeration ends the walk.
    const auto few = CollectDisplayModes(
        [](int number, DisplayMode& mode) {
            mode = DisplayMode{800, 600, 32, 60};
            return number < 3;
        },
        test);
    EXPECT_EQ(few.size(), 3u);
}

TEST(FullScreenModeTest, ReportsTheChoiceAndNeverFailsLoudly) {
    const DisplayMode current{1024, 768, 24, 60};
    FullScreenMode fits(800, 600, current, {current});
    EXPECT_TRUE(fits.IsSwitched());
    EXPECT_EQ(fits.GetModeSize(), std::make_pair(1024, 768));
    EXPECT_TRUE(fits.GetMessage().empty());
    FullScreenMode tooLarge(2000, 2000, current, {current});
    EXPECT_FALSE(tooLarge.IsSwitched());
    EXPECT_EQ(tooLarge.GetModeSize(), std::make_pair(0, 0));
    EXPECT_EQ(tooLarge.GetMessage(), L"No compatible display modes found (2)");
}

}  // namespace
