// What scripts draw (the drawing API), masks set by scripts and scroll rectangles, drawn by
// our player and by Ruffle: the frames must agree as the rig's other pictures do.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <string>
#include <vector>

#include "tests/conformance/tests/StageFrames.h"

namespace {

// One picture to compare. The table fills it by position, so a new field belongs after the
// existing ones and needs a default, or the present entries would shift or stop compiling. The
// strings are pointers to literals, which live as long as the program, so copying a Scene is cheap
// and leaves nothing to free.
struct Scene {
    const char* name;
    // Also selects version-dependent behaviour: the two setMask scenes run as version 6, the
    // others as 8, which scrollRect, filters and the longer lineStyle calls need.
    int version;
    // Scripts use m, s, c and a without creating them, so these must already stand on the stage
    // the frames helper sets up. Clips that scripts add to the root take depths from 40 upwards.
    const char* script;
    const char* renderer = "webgl";  // wgpu-webgl for filters
};

// Several scenes put a rule and its exception side by side. Two stops at ratio 128 make a hard
// edge from red to blue, and the band below gives its ratios out of order. The joins meet at a
// sharp tip of 15 across to 40 down, whose miter is about 2.85 line widths long, so a limit of 3
// keeps the point and 1.5 cuts it. The two-rectangle mask is set, moved to 30, 50 and set again,
// so green should show at x 30 to 70 and 90 to 130, with a gap between.
const Scene kScenes[] = {
    {"lines and fills", 8,
     "m._x = 100; m._y = 100;\n"
     "m.lineStyle(6, 0x0000ff, 100, false, 'normal', 'square', 'miter', 3); m.moveTo(-90, -60); "
     "m.lineTo(-40, -60); m.lineTo(-40, -20);\n"
     "m.lineStyle(0, 0x000000); m.moveTo(-90, 0); m.curveTo(-60, -40, -30, 0);\n"
     "m.lineStyle(4, 0x008000, 60); m.beginFill(0xffcc00, 80); m.moveTo(0, -80); m.lineTo(60, -80); "
     "m.lineTo(30, -30); m.endFill();\n"
     "m.lineStyle(); m.beginFill(0x800080); m.moveTo(20, 10); m.curveTo(50, -10, 80, 10); m.curveTo(100, 40, "
     "80, 70); m.lineTo(20, 70); m.endFill();\n"
     "s._xscale = s._yscale = 200; s.lineStyle(2, 0x0000ff); s.moveTo(50, 20); s.lineTo(90, 0);"},
    {"gradients", 8,
     "m._x = 0; m._y = 0; var box = {matrixType: 'box', x: 10, y: 10, w: 80, h: 60, r: 0};\n"
     "m.beginGradientFill('linear', [0xff0000, 0x0000ff], [100, 100], [0, 255], box); m.moveTo(10, 10); "
     "m.lineTo(90, 10); m.lineTo(90, 70); m.lineTo(10, 70); m.endFill();\n"
     "var r = {matrixType: 'box', x: 100, y: 10, w: 80, h: 80, r: 0};\n"
     "m.beginGradientFill('radial', [0xffffff, 0x008000], [100, 100], [0, 255], r); m.moveTo(100, 10); "
     "m.lineTo(180, 10); m.lineTo(180, 90); m.lineTo(100, 90); m.endFill();\n"
     "m.lineStyle(8, 0); m.lineGradientStyle('linear', [0xff00ff, 0x00ffff], [100, 100], [0, 255], box); "
     "m.moveTo(10, 120); m.lineTo(180, 120);"},
    {"mask set by a script", 6, "m._xscale = 300; m._yscale = 300; m._x = 110; m._y = 5; c.setMask(m);"},
    {"scroll rectangle", 8, "a.scrollRect = {x: 20, y: 8, width: 20, height: 10};"},
    {"gradient stops, light and boxes", 8,
     "var g = createEmptyMovieClip('g', 50);\n"
     "function band(y, colors, alphas, ratios, r, spread, interp) {\n"
     "  g.beginGradientFill('linear', colors, alphas, ratios, {matrixType: 'box', x: 0, y: y, w: 200, h: 30, r: r}, "
     "spread, interp);\n"
     "  g.moveTo(0, y); g.lineTo(200, y); g.lineTo(200, y + 30); g.lineTo(0, y + 30); g.endFill();\n}\n"
     "band(0, [0xff0000, 0xff0000, 0x0000ff, 0x0000ff], [100, 100, 100, 100], [0, 128, 128, 255], 0);\n"
     "band(30, [0xff0000, 0x00ff00, 0x0000ff], [100, 100, 100], [0, 255, 128], 0);\n"
     "band(60, [0xff0000, 0x0000ff], [100, 100], [0, 255], 0, 'pad', 'linearRGB');\n"
     "band(90, [0xff0000, 0x0000ff], [100, 100], [0, 255], Math.PI / 2);\n"
     "g.beginGradientFill('radial', [0xffff00, 0x0000ff], [100, 100], [0, 255], {matrixType: 'box', x: 0, y: 120, "
     "w: 80, h: 80, r: 0}, 'pad', 'RGB', 0.6);\n"
     "g.moveTo(0, 120); g.lineTo(80, 120); g.lineTo(80, 200); g.lineTo(0, 200); g.endFill();\n"
     "g.beginGradientFill('linear', [0x00ff00, 0xff00ff], [100, 100], [0, 255], {a: 0.05, b: 0.02, c: -0.02, d: 0.05, "
     "tx: 150, ty: 160});\n"
     "g.moveTo(100, 120); g.lineTo(200, 120); g.lineTo(200, 200); g.lineTo(100, 200); g.endFill();"},
    // (Line scale modes and hairlines are the player's own tests: Ruffle widens a scaled
    // hairline and gives lineStyle's scale mode no effect, where Flash keeps both.)
    {"line ends and joins", 8,
     "var caps = ['none', 'square', 'round', 'none'], joints = ['miter', 'bevel', 'round', 'miter'], "
     "limits = [3, 3, 3, 1.5];\n"
     "for (var i = 0; i < 4; i++) { var j = createEmptyMovieClip('j' + i, 80 + i); j._x = 20 + i * 45; j._y = 110; "
     "j.lineStyle(8, 0x008000, 100, false, 'normal', caps[i], joints[i], limits[i]); j.moveTo(0, 0); "
     "j.lineTo(15, 40); j.lineTo(30, 0); }"},
    {"a mask of two rectangles set again after a move", 6,
     "var big = createEmptyMovieClip('big', 40); big.beginFill(0x00a000); big.moveTo(0, 0); big.lineTo(200, 0); "
     "big.lineTo(200, 200); big.lineTo(0, 200); big.endFill();\n"
     "var q = createEmptyMovieClip('q', 41); q.beginFill(0); q.moveTo(0, 0); q.lineTo(40, 0); q.lineTo(40, 40); "
     "q.lineTo(0, 40); q.endFill(); q.beginFill(0); q.moveTo(60, 0); q.lineTo(100, 0); q.lineTo(100, 40); "
     "q.lineTo(60, 40); q.endFill();\n"
     "big.setMask(q); q._x = 30; q._y = 50; big.setMask(q);"},
    {"a cached clip whose child glows", 8,
     "var c = createEmptyMovieClip('cg', 45); var k = c.createEmptyMovieClip('k', 1);\n"
     "k.beginFill(0xff0000); k.moveTo(60, 60); k.lineTo(120, 60); k.lineTo(120, 120); k.lineTo(60, 120); "
     "k.endFill();\nk.filters = [new flash.filters.GlowFilter(0x00c800, 1, 10, 10, 2, 2)];\nc.cacheAsBitmap = true;",
     "wgpu-webgl"},
    {"drawn on the root beneath its children", 8,
     "_root.beginFill(0x00a0a0); _root.moveTo(0, 0); _root.lineTo(160, 0); _root.lineTo(160, 110); "
     "_root.lineTo(0, 110); _root.endFill();"},
};

// Gives the tests a Qt GUI application, which has to exist before Qt's windowing and OpenGL
// classes are used.
class GeometryFrames : public ::testing::Test {
  protected:
    // GoogleTest calls this once before the first test of the suite, so the application is not
    // built again for each test.
    static void SetUpTestSuite() {
        // Static because QGuiApplication takes argc by reference and keeps using it and argv for
        // its whole life, which outlasts this call.
        static int argc = 1;
        // A writable array and not a literal, since argv is made of plain char pointers.
        static char name[] = "geometry_frames";
        // The null entry ends the list, as in the argv of main, and is not counted in argc.
        static char* argv[] = {name, nullptr};
        // Qt allows one application object in a process, so one made earlier, by a main or another
        // suite, is kept. The new object is held by Qt's instance pointer and stays until the
        // process ends, so later suites can still find it.
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

// All the scenes go to the helper in one call under the name geometry, so adding a picture means
// adding an entry to kScenes and nothing here.
TEST_F(GeometryFrames, AgreeWithRuffle) {
    std::vector<stageframes::Scene> scenes;
    // Copies field by field into the helper's own Scene type. The order must match that type's
    // members: three of the four are strings, so swapping two of them would still compile.
    for (const Scene& scene : kScenes) scenes.push_back({scene.name, scene.version, scene.script, scene.renderer});
    stageframes::ExpectFramesAgree(scenes, "geometry");
}

}  // namespace
