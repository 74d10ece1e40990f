// The preloader's measurement and loading screen, run by our own player.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "moviebuilder/movie/MovieDepths.h"
#include "moviebuilder/navigation/Preloader.h"
#include "platform/swfplayer/FlashControl.h"
#include "swf/DisplayList.h"

namespace {

constexpr RECT kPreloadFrame{0, 0, 12800, 9600};

class TempMovie {
  public:
    TempMovie()
        : path_(std::filesystem::temp_directory_path() /
                ("preloader-" + std::to_string(::getpid()) + ".swf")) {}
    ~TempMovie() { std::filesystem::remove(path_); }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

PreloadProperties PreloadSettings(bool adaptive, DWORD percentage, std::unique_ptr<PreloadStyle> style) {
    PreloadProperties p;
    p.preload = true;
    p.adaptive = adaptive;
    p.percentage = percentage;
    p.SetStyle(std::move(style));
    return p;
}

// Calls "GetPreloadData" three times on a movie that pretends to be far from loaded, after
// setting the adaptive progress kept so far; returns what the player read.
struct Calls {
    std::string done, shown1, shown2, shown3, kept, bytes, elapsed;
};

Calls CallThrice(const PreloadProperties& settings, int keptBefore, int totalBytes = 10000000) {
    FlashSlideShow movie(12, 12800, 9600);
    swf::FActionList a;
    a.ActionDefineFunction("GetPreloadData()", ALGetPreloadData(settings, 12, false));
    a.SetVar("/:__pl0", totalBytes);
    a.PushString("/:__plmsStart");
    a.ActionGetTime();
    a.ActionSetVariable();
    a.SetVar("/:__pl1", 1);
    a.SetVar("/:__pl7", keptBefore);
    for (const char* shown : {"shown1", "shown2", "shown3"}) {
        a.PushString("done");
        a.PushInt(0);
        a.PushString("GetPreloadData");
        a.ActionCallFunction();
        a.ActionSetVariable();
        a.PushString(shown);
        a.GetVar("/:__pl1");
        a.ActionSetVariable();
    }
    movie.DoAction(a);
    movie.FrameActions().ActionStop();
    movie.ShowFrame();
    TempMovie file;
    movie.Save(file.Path().wstring());
    swfplayer::Player player;
    player.Load(file.Path().string());
    player.Step();
    swfplayer::FlashControl control(player);
    return {control.GetVariable("done"),   control.GetVariable("shown1"),  control.GetVariable("shown2"),
            control.GetVariable("shown3"), control.GetVariable("/:__pl7"), control.GetVariable("/:__pl2"),
            control.GetVariable("/:__pl5")};
}

TEST(PreloadData, LowerLimitsKeepTheFirstEstimatesFinite) {
    // A tiny movie: fewer than 2000 bytes have arrived, and less than 500 ms have passed.
    const Calls c = CallThrice(PreloadSettings(false, 100, std::make_unique<PreloadNone>()), 1);
    EXPECT_EQ(c.bytes, "2000");
    EXPECT_EQ(c.elapsed, "500");
    EXPECT_EQ(c.done, "false");
}

// "Fixed:" N: done once N percent of the bytes are there. The movie is tiny, so 2000 bytes
// count as loaded: half of 4000.
TEST(PreloadData, FixedTargetIsAShareOfTheBytes) {
    const Calls half = CallThrice(PreloadSettings(false, 50, std::make_unique<PreloadNone>()), 1, 4000);
    EXPECT_EQ(half.done, "true");
    EXPECT_EQ(half.shown3, "100");
    const Calls whole = CallThrice(PreloadSettings(false, 100, std::make_unique<PreloadNone>()), 1, 4000);
    EXPECT_EQ(whole.done, "false");
    EXPECT_EQ(whole.shown3, "50");
}

TEST(PreloadData, AdaptiveProgressNeverGoesBackAndIsCappedAt110) {
    struct Case {
        DWORD percentage;
        int kept;
        const char* shown;
        const char* keptAfter;
        const char* done;
    };
    const Case cases[] = {
        {100, 60, "60", "60", "false"},  // the download estimate (0) does not lower it
        {50, 30, "60", "30", "false"},   // scaled to the target on every call, not compounded
        {100, 150, "100", "110", "true"},
        {50, 55, "100", "55", "true"},
    };
    for (const Case& c : cases) {
        const Calls r =
            CallThrice(PreloadSettings(true, c.percentage, std::make_unique<PreloadNone>()), c.kept);
        EXPECT_EQ(r.shown1, c.shown) << c.percentage << "/" << c.kept;
        EXPECT_EQ(r.shown3, c.shown) << c.percentage << "/" << c.kept;
        EXPECT_EQ(r.kept, c.keptAfter) << c.percentage << "/" << c.kept;
        EXPECT_EQ(r.done, c.done) << c.percentage << "/" << c.kept;
    }
}

TEST(PreloadBar, LayoutOfTheBarAndItsText) {
    struct Case {
        DWORD textStyle, position, size;
        int fontSize;
        PreloadBarLayout expected;
    };
    // 640 x 480: bar 384 pixels wide at x 128; free height 480 - b.
    const Case cases[] = {
        {0, 3, 0, 24, {128, 3 * 460 / 4, 384, 20, false, 0, 0}},
        // In the bar: the size becomes trunc(b x 0.7 x 9600 / H_tw) whatever the font says.
        {2, 2, 2, 40, {128, 2 * 420 / 4, 384, 60, true, 210 + (60 - 42) / 2 - 2, 42}},
        {1, 0, 1, 24, {128, 30, 384, 40, true, 0, 24}},               // above, pushed down from the top
        {3, 4, 0, 24, {128, 460 - 12 - 30, 384, 20, true, 456, 24}},  // below, pushed up from the bottom
    };
    for (const Case& c : cases) {
        PreloadSmoothBar style;
        style.textStyle = c.textStyle;
        style.position = c.position;
        style.size = c.size;
        style.font.size = c.fontSize;
        const PreloadBarLayout l = LayoutPreloadBar(style, kPreloadFrame, 12800);
        const PreloadBarLayout& e = c.expected;
        EXPECT_EQ(l.barX, e.barX) << c.textStyle;
        EXPECT_EQ(l.barY, e.barY) << c.textStyle;
        EXPECT_EQ(l.barWidth, e.barWidth) << c.textStyle;
        EXPECT_EQ(l.barHeight, e.barHeight) << c.textStyle;
        EXPECT_EQ(l.text, e.text) << c.textStyle;
        EXPECT_EQ(l.textY, e.textY) << c.textStyle;
        EXPECT_EQ(l.textSize, e.textSize) << c.textStyle;
    }
}

// A movie already complete (a local file) plays on: at the latest the preloader's first
// measuring frame finds it loaded and starts the root again.
TEST(PreloaderSprite, CompleteMovieGoesStraightOn) {
    FlashSlideShow movie(12, 12800, 9600);
    movie.SetRects(kPreloadFrame, kPreloadFrame);
    AddPreloader(movie, PreloadSettings(false, 100, std::make_unique<PreloadNone>()), false);
    movie.ShowFrame();
    movie.RemoveObject(depth::kPreloader);
    movie.FrameLabel("__start");
    movie.FrameActions().ActionStop();
    movie.ShowFrame();
    TempMovie file;
    movie.Save(file.Path().wstring());
    swfplayer::Player player;
    player.Load(file.Path().string());
    for (int i = 0; i < 4; ++i) player.Step();
    EXPECT_EQ(player.FrameNumber(), 1);
    swfplayer::FlashControl control(player);
    EXPECT_EQ(control.GetVariable("/:__pl1"), "100");
}

// A preview counts up to 100 in 2 x frame rate calls of the measuring frames although the
// file is there at once, holding the root meanwhile.
TEST(PreloaderSprite, PreviewCountsUp) {
    FlashSlideShow movie(12, 12800, 9600);
    movie.SetRects(kPreloadFrame, kPreloadFrame);
    AddPreloader(movie, PreloadSettings(false, 100, std::make_unique<PreloadNone>()), true);
    movie.ShowFrame();
    movie.RemoveObject(depth::kPreloader);
    movie.FrameActions().ActionStop();
    movie.ShowFrame();
    TempMovie file;
    movie.Save(file.Path().wstring());
    swfplayer::Player player;
    player.Load(file.Path().string());
    swfplayer::FlashControl control(player);
    for (int i = 0; i < 20; ++i) player.Step();
    EXPECT_EQ(player.FrameNumber(), 0);
    const int halfway = std::stoi(control.GetVariable("/:__pl1"));
    EXPECT_GT(halfway, 20);
    EXPECT_LT(halfway, 100);
    for (int i = 0; i < 40; ++i) player.Step();
    EXPECT_EQ(player.FrameNumber(), 1);
    EXPECT_EQ(control.GetVariable("/:__pl1"), "100");
}

}  // namespace
