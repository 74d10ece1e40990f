// The index written into a movie: its objects on the root and in "__index", and its scripts
// run by our own player (scrolling, a thumbnail click, the indicator, the fader's state).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <unistd.h>

#include "document/SlideRecord.h"
#include "moviebuilder/movie/MovieDepths.h"
#include "moviebuilder/movie/tests/MovieInspect.h"
#include "moviebuilder/navigation/NavigationIndex.h"
#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"

namespace {

using SlideRecords = std::vector<std::unique_ptr<SlideRecord>>;

// Greys run from 0x101010 to 0xF0F0F0 and repeat after 15 slides; the remainder keeps the
// multiplication from carrying out of a colour byte.
SlideRecords MakeSlides(int n) {
    SlideRecords slides;
    for (int i = 0; i < n; ++i) {
        slides.push_back(std::make_unique<SlideRecord>());
        WinBitmap picture(40, 30, 24);
        picture.Fill(DWORD(0x101010 * (i % 15 + 1)));
        slides.back()->thumbnail.FromWinBitmap(picture, 80, false);
        // Slide i starts at root frame i at 12 fps, so every thumbnail's frame is loaded.
        slides.back()->startTime = i * 1000 / 12;
    }
    return slides;
}

// Switches the index on whatever the caller passed, so tests can hand over default settings.
FrameAndMatte Frame(const IndexSettings& index) {
    FrameAndMatte frame;
    frame.indexSettings = index;
    frame.indexSettings.shown = true;
    return frame;
}

// A 640 x 480 movie at 12 fps: the controller and the index in frame 1, then one stopped
// frame per slide labelled "__slide<n>" that sets the root's index variables.
std::unique_ptr<FlashSlideShow> ShowMovie(const FrameAndMatte& frame, const SlideRecords& slides) {
    // The movie's size is given in twips, 20 to a pixel.
    auto movie = std::make_unique<FlashSlideShow>(12, 640 * 20, 480 * 20);
    movie->AddController(false);
    BuildNavigationIndex(frame, *movie, slides);
    movie->ShowFrame();
    // Labels count slides from 1 while the index variable counts list positions from 0, hence n -
    // 1. The stop holds the show on the slide until a script or a test moves it.
    for (int n = 1; n <= int(slides.size()); ++n) {
        movie->BeginSlideLabel(n);
        movie->FrameActions().SetVar("__iIndexSlide", n - 1);
        movie->FrameActions().ActionStop();
        movie->ShowFrame();
    }
    return movie;
}

// A placement carries only a character id, so the sprite is found in two steps: the object placed
// at the index's depth, then the definition with that id. The result points into the movie, which
// must outlive it; null means no index was placed.
const swf::FSprite* IndexSprite(const FlashSlideShow& movie) {
    for (const movietest::Event& e : movietest::Events(movie))
        if (e.kind == "place" && e.depth == depth::kIndex) {
            for (const movietest::Event& d : movietest::Events(movie))
                if (const auto* sprite = dynamic_cast<const swf::FSprite*>(d.tag);
                    sprite && sprite->id == e.id)
                    return sprite;
        }
    return nullptr;
}

// Keyed by depth, so a later placement at the same depth replaces the earlier name. Clipping
// layers are listed as "mask", and unnamed objects as an empty string.
std::map<int, std::string> Children(const swf::FSprite& sprite) {
    std::map<int, std::string> names;
    for (const movietest::Event& e : movietest::Events(sprite))
        if (e.kind == "place" || e.kind == "clip") names[e.depth] = e.kind == "clip" ? "mask" : e.name;
    return names;
}

TEST(IndexInMovie, RootAndIndexObjects) {
    IndexSettings settings;
    settings.background = FillProps(0x202020);
    const SlideRecords twenty = MakeSlides(20);
    const auto movie = ShowMovie(Frame(settings), twenty);
    bool mask = false, index = false;
    for (const movietest::Event& e : movietest::FrameEvents(*movie, 0)) {
        // A clipping layer masks the depths above it up to its clip depth, so this must be the
        // index's own depth for the strip to be cut to its band.
        if (e.kind == "clip" && e.depth == depth::kIndexMask) mask = e.clipDepth == depth::kIndex;
        if (e.kind == "place" && e.depth == depth::kIndex) index = e.name == "__index";
    }
    EXPECT_TRUE(mask);
    EXPECT_TRUE(index);
    const swf::FSprite* sprite = IndexSprite(*movie);
    ASSERT_NE(sprite, nullptr);
    // Twenty entries make seven lines of which five show, so the unnamed arrows at depths 4 and 5
    // and the scroller at 10 are present. Depth 1 is the background.
    EXPECT_EQ(Children(*sprite),
              (std::map<int, std::string>{
                  {1, ""}, {2, "mask"}, {3, "thumbs"}, {4, ""}, {5, ""}, {10, "scroller"}, {30, "fader"}}));

    // 18 entries fit: no arrows, no scroller; no background without a fill.
    const SlideRecords eighteen = MakeSlides(18);
    const auto fits = ShowMovie(Frame(IndexSettings()), eighteen);
    ASSERT_NE(IndexSprite(*fits), nullptr);
    EXPECT_EQ(Children(*IndexSprite(*fits)),
              (std::map<int, std::string>{{2, "mask"}, {3, "thumbs"}, {30, "fader"}}));
}

// Saves a movie to a temporary file and plays it. The player is declared before the control
// because the control is built on a reference to it.
struct Played {
    swfplayer::Player player;
    swfplayer::FlashControl control{player};
    std::filesystem::path file;

    explicit Played(FlashSlideShow& movie) {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the movies of one process apart.
        file = std::filesystem::temp_directory_path() /
               ("navindex_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".swf");
        movie.Save(file.wstring());
        player.Load(file.string());
        player.SetViewSize(QSize(640, 480));
    }
    ~Played() { std::filesystem::remove(file); }
    // Values come back as text, so tests compare with "70" or "true". A name is a clip path, a
    // colon and a variable or property; "/:" is the root.
    std::string Get(const std::string& name) { return control.GetVariable(name); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) player.Step();
    }
    // The player steps between moving, pressing and releasing, so that the movie runs with the
    // mouse in each state; the last three steps let the jump and the scripts that follow it take
    // effect.
    void Click(int x, int y) {
        player.MouseMove(QPointF(x, y));
        player.Step();
        player.MouseDown();
        player.Step();
        player.MouseUp();
        Steps(3);
    }
    static inline int counter = 0;
};

TEST(IndexInMovie, CenterKeepsTheStripInsideItsLines) {
    const struct {
        int entries;
        int line;
        const char* position;
        const char* after;  // after a scroll back by one line, never before the first
    } cases[] = {{20, 7, "5", "4"}, {8, 7, "3", "2"}, {20, 1, "0", "0"}};
    for (const auto& c : cases) {
        IndexSettings settings;
        settings.lanes = 1;
        const SlideRecords slides = MakeSlides(c.entries);
        auto movie = std::make_unique<FlashSlideShow>(12, 640 * 20, 480 * 20);
        movie->AddController(false);
        BuildNavigationIndex(Frame(settings), *movie, slides);
        // The calls go into the second frame, because the index's clips must have been placed
        // before their functions can be reached by path.
        movie->ShowFrame();
        swf::FActionList& a = movie->FrameActions();
        a.PushInt(c.line);
        a.CallFunctionPath(1, "/__index/scroller/Center");
        // A call leaves its result on the stack; it is dropped here, whereas the results of GetPos
        // are stored in root variables for the test to read.
        a.ActionPop();
        a.CallFunctionPath(0, "/__index/scroller/GetPos");
        a.SetVarFromStack("pos");
        // A positive step scrolls back, towards the first line.
        a.PushInt(1);
        a.CallFunctionPath(1, "/__index/scroller/Scroll");
        a.ActionPop();
        a.CallFunctionPath(0, "/__index/scroller/GetPos");
        a.SetVarFromStack("after");
        a.ActionStop();
        movie->ShowFrame();
        Played played(*movie);
        played.Steps(3);
        EXPECT_EQ(played.Get("pos"), c.position) << c.entries << " entries, line " << c.line;
        EXPECT_EQ(played.Get("after"), c.after) << c.entries << " entries, line " << c.line;
    }
}

TEST(IndexInMovie, AClickOnTheSecondThumbnailJumpsAndTheIndicatorFollows) {
    IndexSettings settings;
    settings.indicatorColour = 0x00FFFF;
    const SlideRecords slides = MakeSlides(20);
    auto movie = ShowMovie(Frame(settings), slides);
    Played played(*movie);
    played.Steps(4);
    EXPECT_EQ(played.Get("/:__iSlide"), "1");
    // Start times were cut to whole milliseconds, so slide 1 starts at 83 ms, which is 0.996 of a
    // frame. Getting 1 here shows that frame numbers are rounded, not truncated.
    EXPECT_EQ(played.Get("/__index/fader:vFrames"), "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19");
    EXPECT_EQ(played.Get("/__index/fader:bUp"), "true");
    // The second thumbnail: lane 1 of line 0 in the viewport at (6, 68).
    played.Click(6 + 70 + 32, 68 + 32);
    EXPECT_EQ(played.Get("/:__iSlide"), "2");
    EXPECT_EQ(played.Get("/__index/thumbs/indicator:_x"), "70");
    EXPECT_EQ(played.Get("/__index/thumbs/indicator:_y"), "0");
    for (const auto& line : played.player.Log()) ADD_FAILURE() << line;
}

TEST(IndexInMovie, EveryEdgeJumpsAndPlacesTheIndicatorOnItsAxes) {
    const struct {
        DWORD position;
        DWORD lanes;
        bool hotTrack;
        int entry;  // list position clicked (or rolled over)
        const char* x;
        const char* y;
    } cases[] = {
        {IndexSettings::kLeft, 3, false, 4, "70", "70"},    // line 1, lane 1
        {IndexSettings::kRight, 2, false, 5, "70", "140"},  // line 2, lane 1
        {IndexSettings::kTop, 2, false, 3, "70", "70"},     // line 1, lane 1
        {IndexSettings::kBottom, 1, true, 2, "140", "0"},   // line 2; rolling over jumps
    };
    const SlideRecords slides = MakeSlides(12);
    for (const auto& c : cases) {
        IndexSettings settings;
        settings.position = c.position;
        settings.lanes = c.lanes;
        settings.hotTrack = c.hotTrack;
        settings.indicatorColour = 0x0000FF;
        auto movie = ShowMovie(Frame(settings), slides);
        const IndexGeometry g = ComputeIndexGeometry(settings, RECT{0, 0, 640, 480}, slides.size());
        Played played(*movie);
        played.Steps(4);
        // The viewport is relative to the band, so both offsets are added. The expected indicator
        // offset doubles as the cell's offset, which holds while the strip stands at its first
        // line; 32 is half a cell.
        const int x = g.band.left + g.viewport.left + std::atoi(c.x) + 32;
        const int y = g.band.top + g.viewport.top + std::atoi(c.y) + 32;
        // With hot tracking no button is pressed, so the jump must come from the rollover alone.
        if (c.hotTrack) {
            played.player.MouseMove(QPointF(x, y));
            played.Steps(3);
        } else {
            played.Click(x, y);
        }
        EXPECT_EQ(played.Get("/:__iSlide"), std::to_string(c.entry + 1)) << c.position;
        EXPECT_EQ(played.Get("/__index/thumbs/indicator:_x"), c.x) << c.position;
        EXPECT_EQ(played.Get("/__index/thumbs/indicator:_y"), c.y) << c.position;
        for (const auto& line : played.player.Log()) ADD_FAILURE() << line;
    }
}

// The second thumbnail's frame is in the movie and it shows; the third's lies beyond the end, so
// it has to stay hidden however long the movie plays.
TEST(IndexInMovie, AThumbnailShowsOnceItsSlidesFrameHasLoaded) {
    SlideRecords slides = MakeSlides(3);
    slides[2]->startTime = 100000;  // frame 1200 of a movie of 4 frames
    auto movie = ShowMovie(Frame(IndexSettings()), slides);
    Played played(*movie);
    played.Steps(3);
    EXPECT_EQ(played.Get("/__index/thumbs/th1:_visible"), "true");
    EXPECT_EQ(played.Get("/__index/thumbs/th2:_visible"), "false");
}

TEST(IndexInMovie, ArrowsScrollALineAndLeavingTheStripEndsTheUsersScroll) {
    const SlideRecords slides = MakeSlides(20);
    auto movie = ShowMovie(Frame(IndexSettings()), slides);
    Played played(*movie);
    played.Steps(4);
    EXPECT_EQ(played.Get("/__index/thumbs:_y"), "68");
    // The second arrow (3, 413)-(213, 453) scrolls on by one line of 70 pixels.
    played.Click(108, 433);
    // Scrolling moves the thumbnails' clip under its mask: 68 - 70 = -2.
    EXPECT_EQ(played.Get("/__index/thumbs:_y"), "-2");
    EXPECT_EQ(played.Get("/__index/fader:bIAS"), "true");
    // The first arrow scrolls back, but never before the first line.
    played.Click(108, 48);
    played.Click(108, 48);
    EXPECT_EQ(played.Get("/__index/thumbs:_y"), "68");
    played.player.MouseMove(QPointF(400, 240));
    played.Steps(2);
    EXPECT_EQ(played.Get("/__index/fader:bIAS"), "false");
    for (const auto& line : played.player.Log()) ADD_FAILURE() << line;
}

// The show's slides, then two frames "toggle1" and "toggle2" that call the fader's
// "OnButton" as the control bar's index button does.
std::unique_ptr<FlashSlideShow> ToggleMovie(const IndexSettings& settings, const SlideRecords& slides) {
    // The slide frames stop, so the added frames are reached only when a test jumps to their
    // labels. Each stops as well, so OnButton runs once per jump.
    auto movie = ShowMovie(Frame(settings), slides);
    for (const char* label : {"toggle1", "toggle2"}) {
        movie->FrameLabel(label);
        controller::CallAndPop(movie->FrameActions(), "/__index/fader/OnButton");
        movie->FrameActions().ActionStop();
        movie->ShowFrame();
    }
    return movie;
}

// The strip starts shown, is hidden by the first toggle and shown by the second. Sliding out to
// the left moves it by its own width, 216; zooming shrinks it towards the middle of its height,
// 480 / 2 = 240.
TEST(IndexInMovie, OnButtonHidesAndShowsTheStripWithEachEffect) {
    const struct {
        DWORD effect;
        const char* property;
        const char* hidden;
        const char* shown;
    } cases[] = {
        {IndexSettings::kPop, "_visible", "false", "true"},
        // A faded-out strip is invisible too, so that its thumbnails take no clicks.
        {IndexSettings::kFade, "_alpha", "0", "100"},
        {IndexSettings::kFade, "_visible", "false", "true"},
        {IndexSettings::kSlide, "_x", "-216", "0"},
        {IndexSettings::kZoom, "_xscale", "0", "100"},
        {IndexSettings::kZoom, "_y", "240", "0"},
    };
    const SlideRecords slides = MakeSlides(4);
    for (const auto& c : cases) {
        IndexSettings settings;
        settings.effect = c.effect;
        settings.showCondition = IndexSettings::kButtonPressed;
        auto movie = ToggleMovie(settings, slides);
        Played played(*movie);
        played.Steps(3);
        const std::string property = std::string("/__index:") + c.property;
        EXPECT_EQ(played.Get(property), c.shown) << c.effect << " " << c.property;
        played.control.TGotoLabel("/", "toggle1");
        // Forty steps are over three seconds at 12 fps. The check that fading has ended makes sure
        // the property is read at rest and not halfway.
        played.Steps(40);
        EXPECT_EQ(played.Get("/__index/fader:bUp"), "false") << c.effect;
        EXPECT_EQ(played.Get("/__index/fader:bFading"), "false") << c.effect;
        EXPECT_EQ(played.Get(property), c.hidden) << c.effect << " " << c.property;
        played.control.TGotoLabel("/", "toggle2");
        played.Steps(40);
        EXPECT_EQ(played.Get("/__index/fader:bIHide"), "true") << c.effect;
        EXPECT_EQ(played.Get(property), c.shown) << c.effect << " " << c.property;
        for (const auto& line : played.player.Log()) ADD_FAILURE() << line;
    }
}

// The order of the checks matters, since each starts from the state the last one left: the same
// point (320, 300) gives "false" while the strip is hidden and "true" once it is shown.
TEST(IndexInMovie, MouseRulesShowAndHideTheStrip) {
    IndexSettings settings;
    settings.position = IndexSettings::kBottom;
    settings.showCondition = IndexSettings::kMouseNearEdge;
    const SlideRecords slides = MakeSlides(4);
    auto movie = ShowMovie(Frame(settings), slides);
    Played played(*movie);
    played.Steps(3);
    // Moves the mouse, lets the fader's script react over three steps and returns the strip's
    // visibility.
    auto at = [&](int x, int y) {
        played.player.MouseMove(QPointF(x, y));
        played.Steps(3);
        return played.Get("/__index:_visible");
    };
    // The band is (0, 264, 640, 480); its outer 20 pixels (y above 460) ask for the strip.
    EXPECT_EQ(at(320, 100), "false");  // leaving the band hides the strip that starts shown
    EXPECT_EQ(at(320, 300), "false");  // inside the band but not near the edge
    EXPECT_EQ(at(320, 470), "true");
    EXPECT_EQ(at(320, 300), "true");   // stays while the mouse is in the band
    EXPECT_EQ(at(320, 264), "false");  // the band's edge counts as outside
}

}  // namespace
