// Filters, colour transforms, matrices and blend modes set by a script on clips, drawn by
// our player and by Ruffle: the frames must agree (mean difference per channel and every
// 16 x 16 block within the rig's bounds).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "support/StringConvert.h"
#include "swf/DisplayList.h"
#include "swf/Movie.h"
#include "swf/Shape.h"
#include "tests/conformance/tests/Rig.h"
#include "tools/asc/Compiler.h"

namespace {

namespace fs = std::filesystem;
using namespace swf;

// Eight clips of a red square with a blue disc (50 x 50 pixels), named a to h, in two rows;
// the frame's script gives each its own effect.
constexpr const char* kScript = R"(
var F = flash.filters;
a.filters = [new F.DropShadowFilter(6, 45, 0x000000, 0.8, 6, 6, 1, 2)];
b.filters = [new F.GlowFilter(0x00C800, 1, 12, 12, 2, 2)];
c.filters = [new F.BevelFilter(4, 45, 0xFFFFFF, 1, 0x000000, 1, 6, 6, 1, 2)];
d.filters = [new F.BlurFilter(8, 4, 2), new F.GlowFilter(0x0000FF, 1, 6, 6, 2, 1, true)];
e.filters = [new F.ColorMatrixFilter([0.33, 0.33, 0.33, 0, 0, 0.33, 0.33, 0.33, 0, 0, 0.33, 0.33, 0.33, 0, 0, 0, 0, 0, 1, 0])];
f.transform.colorTransform = new flash.geom.ColorTransform(0.5, 1, 1, 1, 100, 0, 0, 0);
g.blendMode = "difference";
var m = new flash.geom.Matrix(); m.rotate(Math.PI / 8); m.translate(390, 110); h.transform.matrix = m;
new Color(h).setTransform({ba: 50, gb: 80});
stop();
)";

// Sizes are in twips, 20 to a pixel: the square's 1,000 make 50 pixels, and the disc, from 250 to
// 750, is 25 pixels across. The movie owns the shape once it is added; callers place it by the id
// returned.
std::uint16_t Badge(FMovie& m) {
    auto shape = std::make_unique<FTagDefineShape3>(FRect(0, 0, 1000, 1000));
    const int red = shape->AddSolidFill(FColor(220, 40, 40));
    const int blue = shape->AddSolidFill(FColor(40, 60, 220));
    shape->AddRectangle(0, 0, 1000, 1000, 0, static_cast<std::uint16_t>(red), 0);
    shape->AddEllipse(FRect(250, 250, 750, 750), 0, static_cast<std::uint16_t>(blue), 0);
    shape->AddEnd();
    return m.AddDef(std::move(shape))->id;
}

// All eight clips are instances of one sprite definition, so what differs between them in the
// picture comes from the script. For g, index 6, the sums give 600 + 2400 * 2 = 5400 and 500 +
// 1800 = 2300 twips, which is pixel (270, 115).
void Build(FMovie& m) {
    auto sprite = std::make_unique<FSprite>();
    sprite->PlaceObject(Badge(m), 1, 0, 0);
    sprite->ShowFrame();
    const std::uint16_t clip = m.AddDef(std::move(sprite))->id;
    // The script reaches the clips by these names, so the two must stay in step.
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (int i = 0; i < 8; ++i)
        m.PlaceObject(clip, static_cast<std::uint16_t>(i + 1), 600 + 2400 * (i % 4), 500 + 1800 * (i / 4),
                      names[i]);
    FActionList actions;
    asc::Options options;
    // Filters, blend modes and flash.geom belong to version 8, so this has to match the version
    // the movie is made with.
    options.version = 8;
    asc::Compile(kScript, options, actions);
    m.DoAction(actions);
    m.ShowFrame();
}

TEST(ScriptedFiltersAgainstRuffle, FramesAgree) {
    if (!rig::Ready()) return;
    // QGuiApplication refers to argc and argv for as long as it lives, which is past the end of
    // this test, so both are static.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    rig::TempDir dir;
    const fs::path movie = dir / "scripted.swf";
    {
        FMovie m(8);
        Build(m);
        m.WriteFile(Utf8ToWide(movie.string()), 480 * 20, 200 * 20, 12);
    }
    const fs::path theirsPath = dir / "ruffle.png";
    auto shoot = [&](int wait) {
        // The stream is a temporary that closes at the end of this statement, so the job is
        // written out before node starts.
        std::ofstream(dir / "jobs.json")
            << "[{\"movie\":\"" << movie.string() << "\",\"out\":\"" << theirsPath.string()
            << "\",\"frame\":1,\"renderer\":\"wgpu-webgl\",\"ms\":" << wait << "}]";
        return rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swfframes.mjs") + " " +
                          rig::Quote((dir / "jobs.json").string()));
    };
    swfplayer::Player player;
    player.Load(movie.string());
    player.Step();
    const QImage ours = testmovies::Frame(player);
    auto compare = [&] {
        const QImage theirs(theirsPath.c_str());
        if (const char* keep = std::getenv("SWFPLAYER_KEEP")) {
            ours.save(QString("%1/scripted-ours.png").arg(keep));
            theirs.save(QString("%1/scripted-ruffle.png").arg(keep));
        }
        // A picture that is missing or unreadable counts as the greatest difference, which leads
        // to the second try and then, if there is still none, to failed bounds.
        return theirs.isNull() ? testmovies::Difference{255, 255} : testmovies::Compare(ours, theirs);
    };
    auto run = shoot(500);
    ASSERT_EQ(run.status, 0) << run.output;
    auto d = compare();
    // Either bound is enough for a second try: a mean of 2 with a worst block of 25 has Ruffle
    // draw again, while our own frame is kept.
    if (d.mean > 3.0 || d.worstBlock > 20.0) {  // a loaded machine may need a longer wait
        run = shoot(2500);
        ASSERT_EQ(run.status, 0) << run.output;
        d = compare();
    }
    EXPECT_LE(d.mean, 3.0);
    EXPECT_LE(d.worstBlock, 20.0);
    std::printf("scripted effects: mean %.2f worst block %.1f\n", d.mean, d.worstBlock);
}

}  // namespace
