// What scripts draw (the drawing API), masks set by scripts and scroll rectangles, drawn by
// our player and by Ruffle: the frames must agree as the rig's other pictures do.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "tests/conformance/tests/GeometryStage.h"
#include "tests/conformance/tests/Rig.h"

namespace {

namespace fs = std::filesystem;

struct Scene {
    const char* name;
    int version;
    const char* script;
};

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
    {"drawn on the root beneath its children", 8,
     "_root.beginFill(0x00a0a0); _root.moveTo(0, 0); _root.lineTo(160, 0); _root.lineTo(160, 110); "
     "_root.lineTo(0, 110); _root.endFill();"},
};

class GeometryFrames : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "geometry_frames";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

TEST_F(GeometryFrames, AgreeWithRuffle) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    std::vector<fs::path> movies;
    std::ostringstream jobs;
    jobs << "[";
    for (std::size_t i = 0; i < std::size(kScenes); ++i) {
        scripttable::Row row{kScenes[i].name, kScenes[i].version, kScenes[i].script, {}};
        const auto bytes = geometrystage::Movie(row);
        const fs::path path = dir / ("scene" + std::to_string(i) + ".swf");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        movies.push_back(path);
        jobs << (i ? "," : "") << "{\"movie\":\"" << path.string() << "\",\"out\":\""
             << (dir / ("ruffle" + std::to_string(i) + ".png")).string()
             << "\",\"frame\":1,\"renderer\":\"webgl\",\"ms\":500}";
    }
    jobs << "]";
    std::ofstream(dir / "jobs.json") << jobs.str();
    const auto run = rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swfframes.mjs") + " " +
                                rig::Quote((dir / "jobs.json").string()));
    ASSERT_EQ(run.status, 0) << run.output;
    for (std::size_t i = 0; i < movies.size(); ++i) {
        swfplayer::Player player;
        player.Load(movies[i].string());
        player.Step();
        const QImage ours = testmovies::Frame(player);
        const QImage theirs((dir / ("ruffle" + std::to_string(i) + ".png")).c_str());
        if (const char* keep = std::getenv("SWFPLAYER_KEEP")) {
            ours.save(QString("%1/geometry%2-ours.png").arg(keep).arg(i));
            theirs.save(QString("%1/geometry%2-ruffle.png").arg(keep).arg(i));
        }
        const auto d = theirs.isNull() ? testmovies::Difference{255, 255} : testmovies::Compare(ours, theirs);
        EXPECT_LE(d.mean, 3.0) << kScenes[i].name;
        EXPECT_LE(d.worstBlock, 20.0) << kScenes[i].name;
        std::printf("%-24s mean %.2f worst block %.1f\n", kScenes[i].name, d.mean, d.worstBlock);
    }
}

}  // namespace
