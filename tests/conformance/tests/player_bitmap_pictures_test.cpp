// Scripts' bitmaps on the stage, ours against Ruffle's: bitmaps attached to clips (filled,
// copied, noise, perlin noise with alpha) and drawn into each other (matrices, a clip
// drawn, blend modes, a clip rectangle), and drawn shapes filled from bitmaps (tiled, edges
// stretched, turned and smoothed, see-through). Compared as the player's other frames are: mean
// difference per channel at most 3, no 16 x 16 block off by more than 20.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <fstream>
#include <sstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "tests/conformance/tests/Rig.h"
#include "tools/asc/Compiler.h"

namespace {

namespace fs = std::filesystem;

// The name ties a case together: its movie and Ruffle's picture of it are both files called after
// it.
struct Picture {
    const char* name;
    const char* script;
};

// The order inside a script matters. In "attached", b is put on the stage before c draws _root, so
// c receives a copy of b but not of itself, as it is attached later. The depths 5, 3 and 7 then
// place c under b and s on top, whatever the order of the calls. The noise has fixed seeds, 7 and
// 11, so both players must arrive at the same pixels, not merely similar ones.
const Picture kPictures[] = {
    {"attached",
     "var B = flash.display.BitmapData;"
     "var b = new B(60, 40, true, 0x80FF0000);"
     "b.fillRect({x: 10, y: 5, width: 30, height: 20}, 0xFF0000FF);"
     "b.noise(7, 0, 255, 2, false);"
     "b.fillRect({x: 0, y: 30, width: 60, height: 10}, 0xC000FF00);"
     "_root.attachBitmap(b, 5);"
     "var c = new B(50, 50, false, 0xFFFFFF00);"
     "c.draw(b, {a: 0.5, b: 0, c: 0, d: 0.5, tx: 5, ty: 5});"
     "c.draw(_root, {a: 1, b: 0, c: 0, d: 1, tx: 20, ty: 20});"
     "_root.attachBitmap(c, 3, 'auto', false);"
     "var s = new B(20, 20, true, 0);"
     "s.perlinNoise(8, 8, 2, 11, false, true, 15, false);"
     "_root.attachBitmap(s, 7);"},
    {"drawn",
     "var B = flash.display.BitmapData;"
     "var src = new B(40, 40, true, 0);"
     "src.fillRect({x: 0, y: 0, width: 20, height: 40}, 0xFFFF0000);"
     "src.fillRect({x: 20, y: 0, width: 20, height: 40}, 0x800000FF);"
     "var d = new B(90, 90, false, 0xFF808080);"
     "d.fillRect({x: 45, y: 0, width: 45, height: 90}, 0xFFFFFF00);"
     "d.draw(src, {a: 1.5, b: 0.5, c: -0.5, d: 1.5, tx: 30, ty: 5});"
     "d.draw(src, {a: 1, b: 0, c: 0, d: 1, tx: 5, ty: 50}, null, 'multiply');"
     "d.draw(src, {a: 1, b: 0, c: 0, d: 1, tx: 50, ty: 50}, null, 'difference', {x: 50, y: 50, width: 25, "
     "height: 30});"
     "_root.attachBitmap(d, 1);"},
    {"filled",
     "var B = flash.display.BitmapData;"
     "var b = new B(10, 10, false, 0xFFFF0000);"
     "b.fillRect({x: 0, y: 0, width: 5, height: 5}, 0xFF0000FF);"
     "b.fillRect({x: 5, y: 5, width: 5, height: 5}, 0xFF00FF00);"
     "var a = _root.createEmptyMovieClip('a', 1);"
     "a.beginBitmapFill(b);"
     "a.moveTo(5, 5); a.lineTo(45, 5); a.lineTo(45, 40); a.lineTo(5, 40); a.endFill();"
     "var c = _root.createEmptyMovieClip('c', 2);"
     "c.beginBitmapFill(b, {a: 2, b: 0, c: 0, d: 2, tx: 60, ty: 10}, false, false);"
     "c.moveTo(50, 2); c.lineTo(98, 2); c.lineTo(98, 45); c.lineTo(50, 45); c.endFill();"
     "var d = _root.createEmptyMovieClip('d', 3);"
     "d.beginBitmapFill(b, {a: 1.5, b: 0.5, c: -0.5, d: 1.5, tx: 30, ty: 60}, true, true);"
     "d.moveTo(5, 55); d.curveTo(45, 40, 90, 55); d.lineTo(75, 95); d.lineTo(5, 95); d.endFill();"
     "var e = new B(6, 6, true, 0x800000FF);"
     "var g = _root.createEmptyMovieClip('g', 4);"
     "g.beginBitmapFill(e); g.moveTo(60, 60); g.lineTo(95, 60); g.lineTo(95, 95); g.lineTo(60, 95); "
     "g.endFill();"
     "g._alpha = 50;"},
};

class BitmapsAgainstRuffle : public ::testing::Test {
  protected:
    // Runs once before the tests of this class. The application is left undeleted so that it
    // serves until the process ends, and it refers to argc and argv, which are static for that
    // reason.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

TEST_F(BitmapsAgainstRuffle, FramesAgree) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    // The jobs for all the movies are gathered into one JSON array, so a single run of the node
    // script renders them all before our player starts on the first.
    std::ostringstream jobs;
    jobs << "[";
    for (std::size_t i = 0; i < std::size(kPictures); ++i) {
        const auto movie = asc::OneFrameMovie({asc::CompileActions(kPictures[i].script, asc::Options{})}, 8);
        const fs::path path = dir / (std::string(kPictures[i].name) + ".swf");
        // The stream is a temporary, destroyed at the end of the statement, so the file is flushed
        // and closed before Ruffle opens it. The same holds for jobs.json.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
        // Ruffle's webgl renderer cannot draw into bitmaps; its wgpu one can.
        jobs << (i ? "," : "") << "{\"movie\":\"" << path.string() << "\",\"out\":\""
             << (dir / (std::string(kPictures[i].name) + ".png")).string()
             << "\",\"frame\":1,\"renderer\":\"wgpu-webgl\",\"ms\":500}";
    }
    jobs << "]";
    std::ofstream(dir / "jobs.json") << jobs.str();
    const auto ruffle = rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swfframes.mjs") +
                                   " " + rig::Quote((dir / "jobs.json").string()));
    ASSERT_EQ(ruffle.status, 0) << ruffle.output;
    for (const Picture& p : kPictures) {
        // A new player for each movie, so nothing a script leaves behind reaches the next. It
        // loads the same file that Ruffle was given.
        swfplayer::Player player;
        player.Load((dir / (std::string(p.name) + ".swf")).string());
        // One step brings up the only frame and runs its script, matching frame 1 in the job.
        player.Step();
        const QImage ours = testmovies::Frame(player);
        const QImage theirs((dir / (std::string(p.name) + ".png")).c_str());
        // QImage reports a missing or unreadable file only by being null, so this is checked
        // before comparing.
        ASSERT_FALSE(theirs.isNull()) << p.name;
        // The two limits catch different faults. In a frame of 100 x 100, one 16 x 16 block off by
        // 30 adds only 30 * 256 / 10,000 = 0.77 to the mean, well under 3, yet it exceeds the
        // block limit of 20. A slight shift of colour over the whole frame does the reverse.
        const auto d = testmovies::Compare(ours, theirs);
        EXPECT_LE(d.mean, 3.0) << p.name;
        EXPECT_LE(d.worstBlock, 20.0) << p.name;
    }
}

}  // namespace
