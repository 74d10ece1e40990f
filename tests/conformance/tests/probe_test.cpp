// swfprobe drives shows in Ruffle through the host movie as the desktop hosts drive the
// player control: variables read by slash and dot paths, gotos on the root and on a named
// clip, play, stop and the current frame, with screenshots between the steps.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <string>

#include "support/StringConvert.h"
#include "swf/ActionList.h"
#include "swf/Movie.h"
#include "tests/conformance/tests/Rig.h"
#include "tests/conformance/tests/SampleMovies.h"

namespace {

namespace fs = std::filesystem;
using rig::Quote;

struct Probed {
    rig::Run run;
    QJsonObject result;
    QJsonArray steps;
};

// swfprobe on the show with the steps (a JSON array), screenshots into dir.
Probed RunProbe(const fs::path& show, const std::string& steps, const rig::TempDir& dir) {
    const fs::path file = dir / "steps.json";
    std::ofstream(file) << steps;
    Probed p;
    p.run = rig::Shell("SWFHOST=" + Quote(SWFHOST) + " /usr/bin/node " +
                       Quote(std::string(RIG_DIR) + "/swfprobe.mjs") + " " + Quote(show.string()) + " " +
                       Quote(file.string()) + " --out " + Quote(dir.Path().string()));
    const auto line = p.run.output.rfind("\n{");
    const std::string json = p.run.output.substr(line == std::string::npos ? 0 : line + 1);
    p.result = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    p.steps = p.result.value("steps").toArray();
    return p;
}

QJsonValue ValueOf(const Probed& p, int step) {
    return p.steps.at(step).toObject().value("value");
}

class Probe : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!rig::Ready()) GTEST_SKIP();
        for (const auto& [name, color] : kPictures) {
            const auto run = rig::Shell("/usr/bin/convert-im6.q16 -size 160x120 xc:" + Quote(color) +
                                        " -quality 95 " + Quote((dir_ / name).string()));
            ASSERT_EQ(run.status, 0) << run.output;
        }
    }

    // pics2swf with the options on the three pictures, 160 x 120 at 4 fps.
    fs::path Slides(const std::string& options) {
        const fs::path movie = dir_ / "slides.swf";
        std::string command = Quote(PICS2SWF) + " -o " + Quote(movie.string()) + " -r 4 " + options;
        for (const auto& [name, color] : kPictures) command += " " + Quote((dir_ / name).string());
        const auto made = rig::Shell(command);
        EXPECT_EQ(made.status, 0) << made.output;
        return movie;
    }

    static constexpr std::pair<const char*, const char*> kPictures[] = {
        {"red.jpg", "rgb(210,40,50)"}, {"green.jpg", "rgb(30,170,70)"}, {"blue.jpg", "rgb(40,70,200)"}};
    static constexpr rig::Rgb kColors[] = {{210, 40, 50}, {30, 170, 70}, {40, 70, 200}};
    rig::TempDir dir_;
};

// Labels and the variables each slide's DoAction sets, read through every path form, with
// the stage showing the slide gone to.
TEST_F(Probe, LabelsFramesAndSlideVariables) {
    const fs::path movie = Slides("--stop --vars");
    const Probed p = RunProbe(movie, R"([
        {"get": "__iSlide", "shot": "first.png"},
        {"frame": true},
        {"gotoLabel": "__slide2", "target": "/"},
        {"get": "/:__iSlide", "shot": "second.png"},
        {"get": "_root.__iPrev"},
        {"frame": true},
        {"gotoFrame": 2},
        {"get": "_level0.__iSlide", "shot": "third.png"},
        {"gotoLabel": "__start", "target": "_root"},
        {"get": "/:__iSlide"},
        {"get": "/:__noSuchVariable"}
    ])",
                              dir_);
    ASSERT_EQ(p.run.status, 0) << p.run.output;
    EXPECT_EQ(p.result.value("width").toInt(), 160);
    EXPECT_EQ(p.result.value("frameCount").toInt(), 3);
    ASSERT_EQ(p.steps.size(), 11) << p.run.output;
    const struct {
        int step;
        double value;
    } numbers[] = {{0, 1}, {1, 0}, {3, 2}, {4, 1}, {5, 1}, {7, 3}, {9, 1}};
    for (const auto& n : numbers) EXPECT_EQ(ValueOf(p, n.step).toDouble(-1), n.value) << "step " << n.step;
    EXPECT_TRUE(ValueOf(p, 10).isNull()) << p.run.output;
    const char* shots[] = {"first.png", "second.png", "third.png"};
    for (int i = 0; i < 3; ++i) {
        const rig::Rgb got = rig::Pixel(dir_ / shots[i], 80, 60);
        EXPECT_TRUE(rig::Near(got, kColors[i], 8)) << shots[i] << ": " << rig::ToString(got);
    }
}

// Stop holds the frame, play moves on. The move is waited for by condition: on a busy
// machine Ruffle's frames come late, so a fixed wait after play proves nothing.
TEST_F(Probe, PlayAndStop) {
    const fs::path movie = Slides("");
    const Probed p = RunProbe(movie, R"([
        {"stop": true}, {"gotoFrame": 0}, {"frame": true}, {"wait": 800},
        {"frame": true}, {"play": true}, {"frame": true, "until": 1}
    ])",
                              dir_);
    ASSERT_EQ(p.run.status, 0) << p.run.output;
    ASSERT_EQ(p.steps.size(), 7) << p.run.output;
    EXPECT_EQ(ValueOf(p, 2).toDouble(-1), 0) << p.run.output;
    EXPECT_EQ(ValueOf(p, 4).toDouble(-1), 0) << "stopped: " << p.run.output;
    EXPECT_EQ(ValueOf(p, 6).toDouble(-1), 1) << "playing: " << p.run.output;
}

// A show with a host-command clip like a built show's "__togglepp": its frames 2 and 3
// play and pause the root and set "/:__bPlaying". The clip is reached by slash, relative
// and dot paths; its frame is read both ways.
TEST_F(Probe, CommandsOnANamedClip) {
    swf::FMovie m(8);
    auto clip = std::make_unique<swf::FSprite>();
    clip->FrameActions().ActionStop();
    clip->ShowFrame();  // frame 0
    clip->ShowFrame();  // frame 1
    for (bool playing : {true, false}) {
        swf::FActionList& a = clip->FrameActions();
        a.SetVar("/:__bPlaying", playing);
        a.ActionSetTarget("/");
        if (playing)
            a.ActionPlay();
        else
            a.ActionStop();
        a.ActionSetTarget("");
        a.ActionStop();
        clip->ShowFrame();
    }
    const std::uint16_t clipId = m.AddDef(std::move(clip))->id;
    const rig::Rgb colors[] = {{200, 0, 0}, {0, 160, 0}, {0, 0, 200}, {200, 200, 0}};
    for (int f = 0; f < 4; ++f) {
        const auto& c = colors[f];
        auto* rect = samples::SolidRect(m, 3200, 2400, swf::FColor(c.r, c.g, c.b));
        if (f > 0) m.RemoveObject(1);
        m.PlaceObject(rect->id, 1);
        if (f == 0) {
            m.PlaceObject(clipId, 2, std::string("__togglepp"));
            m.FrameActions().SetVar("/:__bPlaying", true);
        }
        m.ShowFrame();
    }
    const fs::path show = dir_ / "clip.swf";
    m.WriteFile(Utf8ToWide(show.string()), 160 * swf::kTwipsPerPixel, 120 * swf::kTwipsPerPixel, 4);

    const Probed p = RunProbe(show, R"([
        {"gotoFrame": 3, "target": "/__togglepp"},
        {"get": "/:__bPlaying"}, {"frame": true}, {"wait": 800}, {"frame": true, "shot": "paused.png"},
        {"get": "/__togglepp:_currentframe"},
        {"gotoFrame": 2, "target": "__togglepp"},
        {"get": "/:__bPlaying"}, {"frame": true}, {"wait": 300}, {"frame": true, "changed": true},
        {"gotoFrame": 3, "target": "_root.__togglepp"},
        {"get": "__togglepp._currentframe"}, {"get": "/:__bPlaying"}
    ])",
                              dir_);
    ASSERT_EQ(p.run.status, 0) << p.run.output;
    ASSERT_EQ(p.steps.size(), 14) << p.run.output;
    EXPECT_EQ(ValueOf(p, 1), QJsonValue(false)) << p.run.output;
    const double held = ValueOf(p, 2).toDouble(-1);
    EXPECT_EQ(ValueOf(p, 4).toDouble(-2), held) << "paused";
    EXPECT_TRUE(rig::Near(rig::Pixel(dir_ / "paused.png", 80, 60), colors[static_cast<int>(held)], 8));
    EXPECT_EQ(ValueOf(p, 5).toDouble(-1), 4) << "the clip's frame 3, counted from 1 in ActionScript";
    EXPECT_EQ(ValueOf(p, 7), QJsonValue(true));
    EXPECT_TRUE(ValueOf(p, 8).toDouble(-1) != held || ValueOf(p, 10).toDouble(-1) != held) << "playing again";
    EXPECT_EQ(ValueOf(p, 12).toDouble(-1), 4);
    EXPECT_EQ(ValueOf(p, 13), QJsonValue(false));
}

TEST_F(Probe, RefusesBadSteps) {
    const fs::path movie = Slides("--stop");
    for (const char* steps : {R"({"get": "x"})", R"([{"jump": 3}])", R"([{"get": "x", "play": true}])",
                              R"([{"shot": "../outside.png"}])"}) {
        const Probed p = RunProbe(movie, steps, dir_);
        EXPECT_NE(p.run.status, 0) << steps << ": " << p.run.output;
    }
    EXPECT_FALSE(fs::exists(dir_.Path().parent_path() / "outside.png"));
}

}  // namespace
