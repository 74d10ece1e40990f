// Our player's control on a 3-slide show that trevolt-build makes: the hosts' commands
// give the slide variables and frames they rely on, and the same commands in Ruffle
// (through the rig's host movie) give the same variables, frames and pictures. One
// Chromium launch for the whole sequence. Every command leaves the show stopped, so the
// readings do not depend on how fast Ruffle runs.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "tests/conformance/tests/Rig.h"

namespace {

namespace fs = std::filesystem;

// One list of steps drives both sides: it is written out as JSON for Ruffle and then replayed in
// our player. The index in the list pairs the two results, so every entry must give exactly one
// result on the other side.
struct Step {
    enum Kind { Label, Frame, Get, FrameNumber } kind;
    std::string target = {};  // Label, Frame: the clip; Get: the variable
    std::string label = {};
    // Read for Frame steps only; a FrameNumber step asks for the current frame and leaves this at
    // 0.
    int frame = 0;
    bool shot = false;
};

// A JSON value as the control's text: booleans and numbers as ActionScript writes them.
std::string AsText(const QJsonValue& v) {
    if (v.isBool()) return v.toBool() ? "true" : "false";
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers lose their decimal point, so 3.0 becomes "3" while 0.5 stays "0.5". The
        // bound of 1e15 keeps the cast within the range of long long and within what a double
        // holds exactly.
        if (d == std::floor(d) && std::abs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
        return QString::number(d, 'g', 15).toStdString();
    }
    if (v.isString()) return v.toString().toStdString();
    // Null, a missing value, arrays and objects all end here. The replay uses the same text for a
    // variable our player does not have, so a variable absent on both sides compares equal.
    return "(none)";
}

class PlayerProbe : public ::testing::Test {
  protected:
    // A show of the three sample pictures at 12 frames a second: each slide a second,
    // after a half-second fade (slides start at frames 8, 26 and 44).
    void Build() {
        std::string pictures;
        for (const char* name : {"sunset", "plasma", "circle"}) {
            const auto jpeg = testmovies::SampleJpeg(name);
            const fs::path path = dir_ / (std::string(name) + ".jpg");
            // The stream is a temporary and closes at the end of the statement, so the picture is
            // completely on disk before the build command reads it.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
            pictures += " " + rig::Quote(path.string());
        }
        // Error output is dropped, which leaves built.output with what the tool prints on standard
        // output; the label check below searches that.
        const rig::Run built = rig::Shell(rig::Quote(TREVOLT_BUILD) +
                                          " --size 320x240 --fps 12 --seconds 1 --transition Fade:500" +
                                          pictures + " -o " + rig::Quote(show_.string()) + " 2>/dev/null");
        // A failed ASSERT only returns from Build(), not from the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on without a show.
        ASSERT_EQ(built.status, 0) << built.output;
        ASSERT_NE(built.output.find(R"("label":"__slide3")"), std::string::npos) << built.output;
    }
    // Must stay declared before show_, whose initialiser uses it; members are initialised in the
    // order they are declared.
    rig::TempDir dir_;
    fs::path show_ = dir_ / "show.swf";
};

TEST_F(PlayerProbe, TheHostsCommandsOnABuiltShow) {
    ASSERT_NO_FATAL_FAILURE(Build());
    swfplayer::Player player;
    swfplayer::FlashControl control(player);
    control.SetMovie(show_.string());
    player.Step();
    control.TGotoLabel("/", "__slide1");
    // The show's own control clip acts when sent to a frame: frame 3 pauses, 4 goes to the next
    // slide and 5 to the previous one.
    control.TGotoFrame("/__togglepp", 4);  // next slide
    EXPECT_EQ(control.GetVariable("__iSlide"), "2");
    control.TGotoFrame("/__togglepp", 3);  // pause
    EXPECT_EQ(control.GetVariable("/:__bPlaying"), "false");
    const long paused = control.GetFrameNum();
    // Twelve steps are a whole second at 12 frames a second, so a show that was still playing
    // would clearly have moved.
    for (int i = 0; i < 12; ++i) player.Step();
    EXPECT_EQ(control.GetFrameNum(), paused) << "a paused show stays on its frame";
    EXPECT_THROW(control.TGotoLabel("/", "__slide0"), swfplayer::MovieError);
    EXPECT_EQ(control.GetFrameNum(), paused) << "a label that does not exist moves nothing";
    control.TGotoLabel("/", "__slide3");
    EXPECT_EQ(control.GetVariable("__iSlide"), "3");
    const long third = control.GetFrameNum();
    control.Play();
    // Slide 3 is held for 12 frames, so six steps show that the frames advance while __iSlide
    // still has to read 3.
    for (int i = 0; i < 6; ++i) player.Step();
    EXPECT_EQ(control.GetFrameNum(), third + 6) << "Play plays slide 3";
    EXPECT_EQ(control.GetVariable("__iSlide"), "3");
}

TEST_F(PlayerProbe, HostCommandsGiveRufflesValuesAndPictures) {
    if (!rig::Ready()) return;
    ASSERT_NO_FATAL_FAILURE(Build());
    rig::TempDir& dir = dir_;
    const fs::path showPath = show_;
    // Slide 2 starts at frame 26 and is held for 12, so the half-second fade to slide 3 takes
    // frames 38 to 43, and 41 lies inside it. Changing the rate, the seconds or the fade in
    // Build() moves this number.
    constexpr int kMidTransitionToSlide3 = 41;

    if (const char* keep = std::getenv("SWFPLAYER_KEEP"))
        fs::copy_file(showPath, fs::path(keep) / "probe-show.swf", fs::copy_options::overwrite_existing);
    const std::vector<std::string> vars = {"__iSlide", "/:__bPlaying", "__bMuted", "/:__pctTransition"};
    std::vector<Step> steps;
    // Turns one command into six steps: the command, four variable reads and the frame number. The
    // eight commands below make 48 steps, and the two pictures are taken at steps 17 and 35.
    auto command = [&](Step s) {
        steps.push_back(s);
        for (const auto& v : vars) steps.push_back({Step::Get, v});
        steps.push_back({Step::FrameNumber});
        // The flag is copied to the frame number step because only that kind writes a picture. On
        // the command step it has no effect.
        steps.back().shot = s.shot;
    };
    command({Step::Label, "/", "__slide1"});
    command({Step::Frame, "/__togglepp", "", 3});        // pause
    command({Step::Frame, "/__togglepp", "", 4, true});  // next slide
    command({Step::Frame, "/__togglepp", "", 4});
    command({Step::Frame, "/__togglepp", "", 5});  // previous slide
    command({Step::Frame, "/", "", kMidTransitionToSlide3, true});
    command({Step::Label, "/", "__slide3"});
    command({Step::Frame, "/__togglepp", "", 3});  // pause again: stays

    // The JSON is put together by hand without escaping, so labels, targets and variable names
    // must not contain quotes or backslashes.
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
    // The result is taken from the last line that starts with a brace, so earlier output from the
    // script does not disturb the parsing. Without such a line the whole output is parsed from its
    // start.
    const auto line = run.output.rfind("\n{");
    const QJsonArray theirs =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(run.output.substr(line == std::string::npos ? 0 : line + 1)))
            .object()
            .value("steps")
            .toArray();
    // Output that does not parse gives an empty array and stops here with the text shown. Past
    // this point the results are matched by index alone.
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
                // An answer that is missing or not a whole number becomes -1, which cannot pass
                // for a real frame.
                EXPECT_EQ(control.GetFrameNum(), value.toInt(-1)) << "step " << i;
                if (s.shot) {
                    const QImage ruffle((dir / ("step" + std::to_string(i) + ".png")).c_str());
                    const QImage ours = testmovies::Frame(player);
                    // A picture that could not be read counts as the largest difference, so it
                    // fails both limits below instead of being compared as an empty image.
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
