// The control bar's layout and the "__vcr" sprite as the movie holds it.

#include <gtest/gtest.h>

#include <algorithm>

#include "moviebuilder/movie/MovieDepths.h"
#include "moviebuilder/movie/tests/MovieInspect.h"
#include "moviebuilder/navigation/ControlBar.h"
#include "swf/Button.h"

namespace {

// Builds settings from the fields that the tests vary; the default size 1 is the Medium of the
// cases below.
ControlBarSettings Bar(DWORD flags, int style, int position, int size = 1) {
    ControlBarSettings s;
    s.flags = flags;
    s.style = style;
    s.position = position;
    s.size = size;
    return s;
}

// Both rectangles are in twips for a movie of 12800 x 9600, which is 640 x 480 pixels. kNoFrame
// covers it completely, while kFrame leaves a border of 360 on all four sides.
constexpr RECT kNoFrame{0, 0, 12800, 9600};
constexpr RECT kFrame{360, 360, 12440, 9240};

TEST(ControlBarLayout, ButtonsThicknessAndPlacement) {
    using S = ControlBarSettings;
    struct Case {
        const char* name;
        ControlBarSettings settings;
        RECT frame;
        int thickness;
        std::vector<POINT> centres;
        POINT origin;
    };
    // Centres are in the bar's own units before scaling, so 1200 between buttons at scale 0.75 is
    // 900 twips in the movie. Origins are in movie twips. The expected values are written as the
    // formula, with its cut to whole numbers: 660 x 0.75 x 0.5 + 40 = 287.5 becomes 287, which
    // puts the bottom bar at 9313.
    const Case cases[] = {
        // 480 pixels high, Medium: t = 9600 x 3 / 40 = 720, k = 0.75, six buttons 1,200 apart.
        {"six buttons at the bottom",
         Bar(0xFE, S::kBar, S::kBottom),
         kNoFrame,
         720,
         {{-3000, 0}, {-1800, 0}, {-600, 0}, {600, 0}, {1800, 0}, {3000, 0}},
         {6400, 9600 - int(660 * 0.75 * 0.5 + 40)}},
        {"play toggle alone",
         Bar(0x01, S::kBar, S::kTop),
         kNoFrame,
         720,
         {{0, 0}},
         {6400, int(660 * 0.75 * 0.5 + 40)}},
        // Vertical: on half the movie height, half the scaled cell width and 40 twips in
        // from the frame's left edge.
        {"left of the frame",
         Bar(0x27, S::kSquare, S::kLeft),
         kFrame,
         720,
         {{0, -1500}, {0, -500}, {0, 500}, {0, 1500}},
         {360 + int(800 * 0.75 * 0.5 + 40), 4800}},
        {"right, small",
         Bar(0x21, S::kRectangle, S::kRight, 0),
         kFrame,
         480,
         {{0, -700}, {0, 700}},
         {12440 - int(700 * 0.5 * 0.5 + 40), 4800}},
        // In the frame's border: as thick as the space above the frame less 40 twips.
        {"in the frame",
         Bar(0x41, S::kInFrame, S::kBottom),
         kFrame,
         320,
         {{-500, 0}, {500, 0}},
         {6400, 9600 - int(800 * (320 / 960.0) * 0.5 + 40)}},
        // No frame leaves no border: as thick as the other styles, on the movie's edge.
        {"in a movie without a frame",
         Bar(0x01, S::kInFrame, S::kTop),
         kNoFrame,
         720,
         {{0, 0}},
         {6400, int(800 * 0.75 * 0.5 + 40)}},
    };
    for (const Case& c : cases) {
        const ControlBarLayout l = LayoutControlBar(c.settings, 12800, 9600, c.frame);
        EXPECT_EQ(l.thickness, c.thickness) << c.name;
        // A thickness of 960 is scale 1, so 720 must give 0.75 and 320 a third.
        EXPECT_DOUBLE_EQ(l.scale, c.thickness / 960.0) << c.name;
        // An assertion rather than an expectation, because the loop below indexes both lists by
        // the expected count.
        ASSERT_EQ(l.centres.size(), c.centres.size()) << c.name;
        for (std::size_t i = 0; i < c.centres.size(); ++i) {
            EXPECT_EQ(l.centres[i].x, c.centres[i].x) << c.name << " button " << i;
            EXPECT_EQ(l.centres[i].y, c.centres[i].y) << c.name << " button " << i;
        }
        EXPECT_EQ(l.origin.x, c.origin.x) << c.name;
        EXPECT_EQ(l.origin.y, c.origin.y) << c.name;
    }
    EXPECT_EQ(LayoutControlBar(Bar(0x01, S::kBar, S::kBottom), 12800, 9600, kNoFrame).buttons,
              std::vector<BarButton>{BarButton::kPlay});
}

// Finds a sprite definition by character id. The movie keeps ownership, and the result is null
// when no sprite has that id, so callers check before using it.
const swf::FSprite* SpriteOf(const FlashSlideShow& movie, int id) {
    for (const auto& tag : movie.Tags())
        if (auto* sprite = dynamic_cast<const swf::FSprite*>(tag.get()); sprite && sprite->id == id)
            return sprite;
    return nullptr;
}

TEST(ControlBarSprite, PlacedAsVcrWithAutoHideOnlyWhenAsked) {
    // Both settings run through the same checks, so that the extra frames and the clip actions are
    // shown to come from auto-hide alone.
    for (bool autoHide : {false, true}) {
        FlashSlideShow movie(12, 12800, 9600);
        movie.SetRects(kNoFrame, kNoFrame);
        ControlBarSettings s = Bar(0x1FF | (autoHide ? DWORD(ControlBarSettings::kAutoHide) : 0u),
                                   ControlBarSettings::kBar, ControlBarSettings::kBottom);
        AddControlBar(movie, s, 7);
        const auto events = movietest::Events(movie);
        const auto vcr = std::find_if(events.begin(), events.end(),
                                      [](const auto& e) { return e.depth == depth::kControlBar; });
        // Stops the test here when nothing was placed at the bar's depth, since the next lines
        // dereference the iterator.
        ASSERT_NE(vcr, events.end());
        EXPECT_EQ(vcr->name, "__vcr");
        // Matrix scales are 16.16 fixed point: 0.75 x 65536 = 49152.
        EXPECT_EQ(vcr->matrix.scaleX, 49152);  // 0.75
        EXPECT_EQ(vcr->matrix.translateX, 6400);
        const auto* place = static_cast<const swf::FTagPlaceObject2*>(vcr->tag);
        // The flag tells whether the placement carries event handlers; without auto-hide there
        // must be none.
        EXPECT_EQ((place->flags & swf::FTagPlaceObject2::kHasClipActions) != 0, autoHide);
        const swf::FSprite* sprite = SpriteOf(movie, vcr->id);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->CountFrames(), autoHide ? 6 : 1);
        std::vector<std::string> names;
        // Collects only named placements, in the order they were written. With these flags just
        // the mute and play buttons carry a name.
        for (const auto& e : movietest::Events(*sprite))
            if (!e.name.empty()) names.push_back(e.name);
        EXPECT_EQ(names, (std::vector<std::string>{"btnMute", "btnPlay"}));
    }
}

// Every key reaches one button: the two buttons of a toggle share theirs, only one of them
// being on the bar at a time; Space stays play/pause and End the last slide.
TEST(ControlBarSprite, EachKeyBelongsToOneButton) {
    FlashSlideShow movie(12, 12800, 9600);
    movie.SetRects(kNoFrame, kNoFrame);
    AddControlBar(movie, Bar(0x1FF, ControlBarSettings::kRound, ControlBarSettings::kTop), 3);
    std::vector<int> keys;
    for (const auto& tag : movie.Tags())
        if (auto* button = dynamic_cast<const swf::FTagDefineButton2*>(tag.get()))
            for (const auto& action : button->CondActions()) {
                // In SWF the low nine bits of a button condition hold the mouse events and the
                // upper seven the key code. The mask compares the events alone, so each action
                // must react to release and to nothing else.
                EXPECT_EQ(action.condition & 0x1FF, 512 >> swf::FButtonCondAction::kRelease);
                // Shifting out the nine event bits leaves the key code.
                keys.push_back(action.condition >> 9);
            }
    // The list follows the order of the button definitions in the movie, so moving a button
    // changes it. Mute and Space appear twice, once for each button of their toggle.
    EXPECT_EQ(keys,
              (std::vector<int>{barkey::kMute, barkey::kMute, barkey::kHome, barkey::kLeft, barkey::kSpace,
                                barkey::kSpace, barkey::kRight, barkey::kEnd, barkey::kIndex}));
}

}  // namespace
