// The index's stored settings, its grid and geometry in the frame, its entries and their
// frame numbers.

#include <gtest/gtest.h>

#include "content/tests/ArchiveTesting.h"
#include "document/SlideRecord.h"
#include "moviebuilder/navigation/NavigationIndexLayout.h"

namespace {

// The expected stream is built by hand, field by field, so a change in order, width or default
// shows up here even if saving and loading still agree with each other. The last two numbers are
// the action (0) and the arrow colour (0xFF808080), and the next test depends on them being last.
TEST(IndexSettingsBytes, DefaultsStoreAsExpected) {
    std::vector<BYTE> expected;
    PutU32(expected, 0x0000000A);  // scroll arrows and hide when outside
    expected.push_back(1);         // crop thumbnails
    for (DWORD v : {0u, 64u, 3u}) PutU32(expected, v);
    // The fill is a record with its own stored form, so its bytes come from its own writer; this
    // test pins only where it sits among the index's fields.
    const std::vector<BYTE> background = StoredBytes(FillProps(kNoColour));
    expected.insert(expected.end(), background.begin(), background.end());
    for (DWORD v : {0u, 0u, 1u, 0xFF000000u, 0u, 0xFF808080u}) PutU32(expected, v);
    EXPECT_EQ(StoredBytes(IndexSettings()), expected);
}

// The build number decides how many trailing fields are read: the action from 4303 on, the arrow
// colour from 4764 on. The cases sit on both sides of each step, and a field the build lacks must
// keep its default.
TEST(IndexSettingsBytes, OlderBuildsLackActionAndArrowColour) {
    IndexSettings stored;
    stored.action = 2;
    stored.arrowColour = 0x123456;
    const std::vector<BYTE> all = StoredBytes(stored);
    const struct {
        UINT build;
        std::size_t dropped;  // bytes the build does not hold
        DWORD action;
        COLORREF arrow;
    } cases[] = {
        {4302, 8, 0, 0xFF808080}, {4303, 4, 2, 0xFF808080}, {4763, 4, 2, 0xFF808080}, {4764, 0, 2, 0x123456}};
    for (const auto& c : cases) {
        // Cutting the tail imitates an older file because the newer fields come last, four bytes
        // each: dropping 4 removes the arrow colour, dropping 8 removes the action too.
        const std::vector<BYTE> bytes(all.begin(), all.end() - std::ptrdiff_t(c.dropped));
        IndexSettings loaded;
        std::size_t consumed = 0;
        LoadFromBytes(bytes, loaded, c.build, &consumed);
        // Reading too much or too little would shift whatever is stored after the settings, so the
        // count must match exactly.
        EXPECT_EQ(consumed, bytes.size()) << c.build;
        EXPECT_EQ(loaded.action, c.action) << c.build;
        EXPECT_EQ(loaded.arrowColour, c.arrow) << c.build;
    }
}

IndexSettings Settings(DWORD position, DWORD lanes = 3, DWORD size = 64) {
    IndexSettings s;
    s.shown = true;
    s.position = position;
    s.lanes = lanes;
    s.thumbnailSize = size;
    return s;
}

constexpr RECT kIndexFrame{0, 0, 640, 480};

// Cells of 64 with gaps of 6 give a pitch of 70. Three lanes take 3 * 70 - 6 = 204, and margins of
// 6 make the band 216. Seven lines would need 484 + 12 = 496 of the 480 pixels, so two arrows of
// 40 come in and five lines (344) remain, centred at (480 - 344) / 2 = 68.
TEST(IndexGeometry, TwentyEntriesOnTheLeftNeedArrows) {
    const IndexGeometry g = ComputeIndexGeometry(Settings(IndexSettings::kLeft), kIndexFrame, 20);
    EXPECT_EQ(g.lanes, 3);
    EXPECT_EQ(g.totalLines, 7);
    EXPECT_EQ(g.visibleLines, 5);
    EXPECT_FALSE(g.Fits());
    EXPECT_EQ(g.band, (RECT{0, 0, 216, 480}));
    EXPECT_EQ(g.viewport, (RECT{6, 68, 210, 412}));  // 204 x 344
    EXPECT_EQ(g.firstArrow, (RECT{3, 28, 213, 68}));
    EXPECT_EQ(g.secondArrow, (RECT{3, 413, 213, 453}));
}

// Lanes run across the strip and lines along it. In a frame 300 wide four lanes need 286 and five
// would need 356, so the six asked for become four. At the top edge eight lines would need 554 +
// 80 for arrows + 12 = 646 of 640, which leaves seven.
TEST(IndexGeometry, EdgesLanesAndCounts) {
    const struct {
        const char* name;
        IndexSettings settings;
        RECT frame;
        std::size_t entries;
        int lanes, total, visible;
        RECT band;
    } cases[] = {
        {"18 entries fit", Settings(IndexSettings::kLeft), kIndexFrame, 18, 3, 6, 6, {0, 0, 216, 480}},
        {"right edge", Settings(IndexSettings::kRight), kIndexFrame, 18, 3, 6, 6, {424, 0, 640, 480}},
        {"top edge", Settings(IndexSettings::kTop, 1), kIndexFrame, 30, 1, 30, 7, {0, 0, 640, 76}},
        {"bottom edge", Settings(IndexSettings::kBottom, 2), kIndexFrame, 4, 2, 2, 2, {0, 334, 640, 480}},
        {"full lanes in 300",
         Settings(IndexSettings::kLeft, 6),
         {0, 0, 300, 480},
         20,
         4,
         5,
         5,
         {0, 0, 286, 480}},
        {"inside a frame",
         Settings(IndexSettings::kBottom, 1, 48),
         {18, 18, 622, 462},
         9,
         1,
         9,
         9,
         {18, 402, 622, 462}},
        // A frame narrower than one cell still gets one lane.
        {"too narrow", Settings(IndexSettings::kLeft), {0, 0, 50, 480}, 3, 1, 3, 3, {0, 0, 76, 480}},
        // A strip too short for a cell besides its arrows still shows one line.
        {"too short", Settings(IndexSettings::kTop), {0, 0, 120, 480}, 9, 3, 3, 1, {0, 0, 120, 216}},
    };
    for (const auto& c : cases) {
        const IndexGeometry g = ComputeIndexGeometry(c.settings, c.frame, c.entries);
        EXPECT_EQ(g.lanes, c.lanes) << c.name;
        EXPECT_EQ(g.totalLines, c.total) << c.name;
        EXPECT_EQ(g.visibleLines, c.visible) << c.name;
        EXPECT_EQ(g.band, c.band) << c.name;
        // The two cramped cases could turn the viewport inside out; its sides must stay in order
        // even there.
        EXPECT_LE(g.viewport.left, g.viewport.right) << c.name;
        EXPECT_LE(g.viewport.top, g.viewport.bottom) << c.name;
    }
}

// The line formula, count * 70 - 6, would give -6 for no lines, so the height has to be held at 0.
// The width still follows from the three lanes.
TEST(IndexGeometry, NoEntriesGiveAnEmptyViewport) {
    const IndexGeometry g = ComputeIndexGeometry(Settings(IndexSettings::kLeft), kIndexFrame, 0);
    EXPECT_EQ(g.totalLines, 0);
    EXPECT_TRUE(g.Fits());
    EXPECT_EQ(g.viewport.bottom - g.viewport.top, 0);
    EXPECT_EQ(g.viewport.right - g.viewport.left, 204);
}

TEST(IndexEntries, IncludedSlidesAndTheirStartFrames) {
    std::vector<std::unique_ptr<SlideRecord>> slides;
    const int starts[] = {0, 2999, 3000, 7500};
    for (int i = 0; i < 4; ++i) {
        slides.push_back(std::make_unique<SlideRecord>());
        slides.back()->startTime = starts[i];
    }
    // Leaving out a slide in the middle tells the two numberings apart: entry 1 is then the slide
    // at position 2.
    slides[1]->picture.includeInIndex = false;
    const std::vector<IndexEntry> entries = CollectIndexEntries(slides);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].position, 2);
    EXPECT_EQ(entries[2].slide, slides[3].get());
    // Start times are milliseconds: 3000 at 12 fps is frame 36 and 7500 is frame 90.
    EXPECT_EQ(IndexFrameNumbers(entries, 12), (std::vector<std::uint32_t>{0, 36, 90}));
    EXPECT_EQ(IndexFrameNumbers(CollectIndexEntries({}), 12), std::vector<std::uint32_t>{});
}

}  // namespace
