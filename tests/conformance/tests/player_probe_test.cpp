// Our player's control against Ruffle's (through the rig's host movie): the same host
// commands on a show shaped like the builder's give the same slide variables, frames and
// pictures. One Chromium launch for the whole sequence. Every command leaves the show
// stopped, so the readings do not depend on how fast Ruffle runs.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/swfplayer/Error.h"
#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/ShowMovies.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "tests/conformance/tests/Rig.h"

namespace {

namespace fs = std::filesystem;

struct Step {
    enum Kind { Label, Frame, Get, FrameNumber } kind;
    std::string target;  // Label, Frame: the clip; Get: the variable
    std::string label;
    int frame = 0;
    bool shot = false;
};

// A JSON value as the control's text: booleans and numbers as ActionScript writes them.
std::string AsText(const QJsonValue& v) {
    if (v.isBool()) return v.toBool() ? "true" : "false";
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::abs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        return QString::number(d, 'g', 15).toStdString();
    }
    if (v.isString()) return v.toString().toStdString();
    return "(none)";
}

class PlayerProbe : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

TEST_F(PlayerProbe, HostCommandsGiveRufflesValuesAndPictures) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    testmovies::ShowLayout layout;
    layout.width = 320;  // the pictures' own size
    layout.height = 240;
    layout.transitionFrames = 6;
    layout.displayFrames = 8;
    layout.controller = true;
    const auto show =
        testmovies::SlideShow({testmovies::SampleJpeg("sunset"), testmovies::SampleJpeg("plasma"),
                               testmovies::SampleJpeg("circle")},
                              layout);
    const fs::path showPath = dir / "show.swf";
    std::ofstream(showPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(show.movie.data()),
               static_cast<std::streamsize>(show.movie.size()));

    if (const char* keep = std::getenv("SWFPLAYER_KEEP"))
        fs::copy_file(showPath, fs::path(keep) / "probe-show.swf", fs::copy_options::overwrite_existing);
    const std::vector<std::string> vars = {"__iSlide", "/:__bPlaying", "__bMuted", "/:__pctTransition"};
    std::vector<Step> steps;
    auto command = [&](Step s) {
        steps.push_back(s);
        for (const auto& v : vars) steps.push_back({Step::Get, v});
        steps.push_back({Step::FrameNumber});
        steps.back().shot = s.shot;
    };
    command({Step::Label, "/", "__slide1"});
    command({Step::Frame, "/__togglepp", "", 3});        // pause
    command({Step::Frame, "/__togglepp", "", 4, true});  // next slide
    command({Step::Frame, "/__togglepp", "", 4});
    command({Step::Frame, "/__togglepp", "", 5});  // previous slide
    command({Step::Frame, "/", "", show.midTransitionFrames[2], true});
    command({Step::Label, "/", "__slide3"});
    command({Step::Frame, "/__togglepp", "", 3});  // pause again: stays

    std::ostringstream json;
    json << "[";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        json << (i ? ",\n" : "");
        switch (s.kind) {
            case Step::Label:
                json << R"({"gotoLabel": ")" << s.label << R"(", "target": ")" << s.target << "\"}";
                break;
            case Step::Frame:
                json << R"({"gotoFrame": )" << s.frame << R"(, "target": ")" << s.target << "\"}";
                break;
            case Step::Get:
                json << R"({"get": ")" << s.target << "\"}";
                break;
            case Step::FrameNumber:
                json << R"({"frame": true)";
                if (s.shot) json << R"(, "shot": "step)" << i << R"(.png")";
                json << "}";
                break;
        }
    }
    json << "]";
    std::ofstream(dir / "steps.json") << json.str();
    const rig::Run run = rig::Shell(
        "SWFHOST=" + rig::Quote(SWFHOST) + " /usr/bin/node " +
        rig::Quote(std::string(RIG_DIR) + "/swfprobe.mjs") + " " + rig::Quote(showPath.string()) + " " +
        rig::Quote((dir / "steps.json").string()) + " --out " + rig::Quote(dir.Path().string()));
    ASSERT_EQ(run.status, 0) << run.output;
    const auto line = run.output.rfind("\n{");
    const QJsonArray theirs =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(run.output.substr(line == std::string::npos ? 0 : line + 1)))
            .object()
            .value("steps")
            .toArray();
    ASSERT_EQ(theirs.size(), static_cast<qsizetype>(steps.size())) << run.output;

    swfplayer::Player player;
    player.Load(showPath.string());
    swfplayer::FlashControl control(player);
    player.Step();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const QJsonValue value = theirs.at(static_cast<qsizetype>(i)).toObject().value("value");
        switch (s.kind) {
            case Step::Label:
                control.TGotoLabel(s.target, s.label);
                break;
            case Step::Frame:
                control.TGotoFrame(s.target, s.frame);
                break;
            case Step::Get: {
                std::string ours = "(none)";
                try {
                    ours = control.GetVariable(s.target);
                } catch (const swfplayer::MovieError&) {
                }
                EXPECT_EQ(ours, AsText(value)) << "step " << i << ": " << s.target;
                break;
            }
            case Step::FrameNumber:
                EXPECT_EQ(control.GetFrameNum(), value.toInt(-1)) << "step " << i;
                if (s.shot) {
                    const QImage ruffle((dir / ("step" + std::to_string(i) + ".png")).c_str());
                    const QImage ours = testmovies::Frame(player);
                    const auto d = ruffle.isNull() ? testmovies::Difference{255, 255}
                                                   : testmovies::Compare(ours, ruffle);
                    EXPECT_LE(d.mean, 3.0) << "step " << i;
                    EXPECT_LE(d.worstBlock, 20.0) << "step " << i;
                }
                break;
        }
    }
}

}  // namespace
