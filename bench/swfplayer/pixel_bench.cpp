// What a tick's budget of script work takes when a script spends it all on one BitmapData
// method (on 2,880 x 2,880 bitmaps, the largest Flash makes), against the same budget spent
// on plain actions. Each method is charged before it runs by the work it will do, in the
// budget's units: "ms_per_million_units" must stay near the plain actions' figure for every
// method (within about twice it), so that a tick of hostile pixel work ends about when a
// tick of hostile actions does. "calls" is how many calls the budget paid for.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/swfplayer/Player.h"
#include "tools/asc/Compiler.h"

namespace {

QGuiApplication& App() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "swfplayer_pixel_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// The process's processor time: a loaded machine's wall clock says little, and drawing may
// use Qt's pool of threads.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The budget of a tick, the player's own.
const std::uint64_t kUnits = swfplayer::avm1::Limits().actions;

// a and b: 2,880 x 2,880 bitmaps of noise, r their whole rectangle, p the origin, m a palette, F the
// filters' package, c a clip of a triangle holding a blurred copy of it, k a clip showing a
// under a glow.
constexpr const char* kSetUp =
    "import flash.display.BitmapData; import flash.geom.Rectangle; import flash.geom.Point;\n"
    "import flash.geom.ColorTransform; import flash.geom.Matrix;\n"
    "var F = flash.filters; var side = 2880;\n"
    "var a = new BitmapData(side, side, true, 0x80ff0000); var b = new BitmapData(side, side, true, "
    "0x4000ff00);\n"
    "a.noise(1, 0, 255, 15, false); b.copyPixels(a, a.rectangle, new Point(0, 0)); b.scroll(7, 3);\n"
    "var r = new Rectangle(0, 0, side, side); var p = new Point(0, 0);\n"
    "var m = []; for (var i = 0; i < 256; ++i) m.push(i * 65793);\n"
    "var c = this.createEmptyMovieClip('c', 1); c.beginFill(0xff0000); c.lineTo(90, 0); c.lineTo(0, 90);\n"
    "c.endFill(); var d = c.createEmptyMovieClip('d', 1); d.beginFill(0xff); d.lineTo(30, 0);\n"
    "d.lineTo(0, 30); d.endFill(); d.filters = [new F.BlurFilter(8, 8, 3)];\n"
    "var k = this.createEmptyMovieClip('k', 2); k.attachBitmap(b, 1);\n"
    "k.filters = [new F.GlowFilter(0xff0000, 1, 16, 16, 2, 3)];\n"
    "var big = new Matrix(); big.scale(50, 50);\n"
    "var n = 0; var i = 0;\n";

struct Case {
    const char* name;
    std::string call;        // one call, run in a loop until the budget stops it
    std::string setUp = "";  // more to set up for it
};

const Case kCases[] = {
    {"actions", "n = n + 1"},
    // Bitmaps made and let go: a million pixels each, so that the scripts' memory does not
    // stop the loop first.
    {"new", "new BitmapData(1000, 1000, true, i++).dispose()"},
    {"clone", "var o = s.clone(); o.setPixel(0, 0, i++); o.dispose()", "var s = new BitmapData(1000, 1000);"},
    {"fillRect", "a.fillRect(r, 0xff00ff00 + (i++ & 1))"},
    {"copyPixels_plain", "a.copyPixels(b, r, p)"},
    {"copyPixels", "a.copyPixels(b, r, p, b, p, true)"},
    {"copyChannel", "a.copyChannel(b, r, p, 1, 8)"},
    {"threshold", "a.threshold(b, r, p, '>', 0x20000000, 0xff0000ff, 0xff000000, true)"},
    {"floodFill", "u.floodFill(5, 5, 0xff000000 + (i++ & 1))",
     "var u = new BitmapData(side, side, true, 0xff000000);"},
    {"colorTransform", "a.colorTransform(r, new ColorTransform(1, 0.5, 1, 1, 1, 2, 3, 0))"},
    {"paletteMap", "a.paletteMap(b, r, p, m, m, m, m)"},
    {"pixelDissolve", "a.pixelDissolve(b, r, p, i++, 8294400)"},
    {"noise", "a.noise(i++, 0, 255, 15, false)"},
    {"perlinNoise", "a.perlinNoise(64, 64, 4, i++, false, true, 15, false)"},
    {"merge", "a.merge(b, r, p, 128, 128, 128, 128)"},
    {"scroll", "a.scroll(1, 1)"},
    {"hitTest", "e.hitTest(p, 1, e, p, 1)", "var e = new BitmapData(side, side, true, 0);"},
    {"getColorBoundsRect", "a.getColorBoundsRect(0xffffffff, 0x12345678, true)"},
    {"compare", "a.compare(b)"},
    {"applyFilter_blur_small", "a.applyFilter(b, r, p, new F.BlurFilter(4, 4, 1))"},
    {"applyFilter_blur_huge", "a.applyFilter(b, r, p, new F.BlurFilter(255, 255, 15))"},
    {"applyFilter_glow_huge", "a.applyFilter(b, r, p, new F.GlowFilter(0xff0000, 1, 255, 255, 2, 15))"},
    {"applyFilter_shadow", "a.applyFilter(b, r, p, new F.DropShadowFilter(8, 45, 0, 1, 16, 16, 1, 3))"},
    {"applyFilter_bevel",
     "a.applyFilter(b, r, p, new F.BevelFilter(4, 45, 0xffffff, 1, 0, 1, 16, 16, 1, 3))"},
    {"applyFilter_gradient_glow",
     "a.applyFilter(b, r, p, new F.GradientGlowFilter(4, 45, [0xff, 0xff00], [1, 1], [0, 255], 16, 16, 1, "
     "3))"},
    {"applyFilter_color_matrix",
     "a.applyFilter(b, r, p, new F.ColorMatrixFilter([1,0,0,0,0, 0,1,0,0,0, 0,0,1,0,0, 0,0,0,1,0]))"},
    {"applyFilter_convolution",
     "a.applyFilter(b, q, p, new F.ConvolutionFilter(3, 3, [0, 1, 0, 1, -4, 1, 0, 1, 0]))",
     "var q = new Rectangle(0, 0, 1000, 1000);"},
    {"applyFilter_displacement",
     "a.applyFilter(b, r, p, new F.DisplacementMapFilter(b, p, 1, 2, 10, 10, 'wrap'))"},
    {"draw_bitmap", "a.draw(b)"},
    {"draw_bitmap_turned", "a.draw(b, turned, null, null, null, true)",
     "var turned = new Matrix(); turned.rotate(0.3); turned.scale(1.5, 1.5);"},
    {"draw_clip", "a.draw(c)"},
    {"draw_root_scaled", "a.draw(_root, big)"},
    {"draw_bitmap_colored", "a.draw(b, null, new ColorTransform(1, 0.5, 1, 1, 1, 2, 3, 0))"},
    {"draw_bitmap_blended", "a.draw(b, null, null, 'multiply')"},
};

// The movie: the set-up in its frame, then each tick the loop, first tracing the calls made
// so far.
std::vector<std::uint8_t> Movie(const Case& c) {
    asc::Options options;
    options.version = 8;
    // PIXEL_BENCH_SIDE=N: bitmaps of N x N pixels instead (how the cost of a pixel goes with
    // the size).
    std::string setUp = kSetUp;
    if (const char* side = std::getenv("PIXEL_BENCH_SIDE"))
        setUp.replace(setUp.find("side = 2880"), 11, std::string("side = ") + side);
    const std::string source = setUp + c.setUp + "\nthis.onEnterFrame = function () { trace(n); for (;;) { " +
                               c.call + "; ++n; } };";
    return asc::OneFrameMovie({asc::CompileActions(source, options)}, 8);
}

void BM_Budget(benchmark::State& state, const Case& c) {
    App();
    const auto bytes = Movie(c);
    double seconds = 0;
    long calls = 0;
    for (auto _ : state) {
        swfplayer::Player player;
        std::vector<std::string> lines;
        player.trace = [&](const std::string& line) { lines.push_back(line); };
        player.LoadBytes(bytes);
        player.Step();  // the set-up, and the loop on what budget is left
        const double start = CpuSeconds();
        player.Step();  // the loop
        seconds += CpuSeconds() - start;
        player.Step();  // traces the calls
        if (lines.size() != 3) {
            std::string got;
            for (const auto& line : lines) got += line + "|";
            for (const auto& line : player.Log()) got += line + "|";
            state.SkipWithError(("the loop did not run: " + got).c_str());
            return;
        }
        calls += std::stol(lines[2]) - std::stol(lines[1]);
        // Why the loop ended: the budget, or the memory its bitmaps hold.
        if (!player.Log().empty()) state.SetLabel(player.Log().back());
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ms_per_million_units"] = benchmark::Counter(seconds * 1000 / runs / (kUnits / 1e6));
    state.counters["calls"] = benchmark::Counter(calls / runs);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) { BM_Budget(state, c); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
