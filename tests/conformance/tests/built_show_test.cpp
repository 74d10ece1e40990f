// A show built by trevolt-build, played in Ruffle through the host movie: the slides'
// labels, pictures and variables, the host commands of "__togglepp", and the loop back to
// the first slide.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <string>

#include "tests/conformance/tests/Rig.h"

namespace {

namespace fs = std::filesystem;
using rig::Quote;

class BuiltShow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!rig::Ready()) GTEST_SKIP();
        for (const auto& [name, color] : kPictures) {
            const auto run = rig::Shell("/usr/bin/convert-im6.q16 -size 160x120 xc:" + Quote(color) +
                                        " -quality 95 " + Quote((dir_ / name).string()));
            ASSERT_EQ(run.status, 0) << run.output;
            pictures_ += " " + Quote((dir_ / name).string());
        }
        const auto built = Build("--size 160x120 --fps 12 --seconds 1 --transition Fade:500", movie_);
        ASSERT_EQ(built.status, 0) << built.output;
    }

    // trevolt-build with those options over the three pictures.
    rig::Run Build(const std::string& options, const fs::path& movie) const {
        return rig::Shell(Quote(TREVOLT_BUILD) + " " + options + pictures_ + " -o " + Quote(movie.string()));
    }

    // The last JSON object a tool printed, after its other output.
    static QJsonObject LastJson(const std::string& output) {
        const auto line = output.rfind("\n{");
        return QJsonDocument::fromJson(
                   QByteArray::fromStdString(output.substr(line == std::string::npos ? 0 : line + 1)))
            .object();
    }

    static constexpr std::pair<const char*, const char*> kPictures[] = {
        {"red.jpg", "rgb(210,40,50)"}, {"green.jpg", "rgb(30,170,70)"}, {"blue.jpg", "rgb(40,70,200)"}};
    static constexpr rig::Rgb kColors[] = {{210, 40, 50}, {30, 170, 70}, {40, 70, 200}};
    rig::TempDir dir_;
    fs::path movie_ = dir_ / "show.swf";
    std::string pictures_;  // quoted, each after a blank
};

}  // namespace

TEST_F(BuiltShow, PlaysInRuffleAndAnswersTheHostsCommands) {
    EXPECT_EQ(rig::SwfCheck(movie_).status, 0);
    const fs::path steps = dir_ / "steps.json";
    std::ofstream(steps) << R"([
        {"gotoLabel": "__slide1", "target": "/"},
        {"gotoLabel": "__slide2", "target": "/"}, {"wait": 200},
        {"get": "/:__iSlide", "until": "2", "shot": "second.png"},
        {"get": "/:__iPrev"},
        {"gotoFrame": 3, "target": "/__togglepp"},
        {"get": "/:__bPlaying"}, {"frame": true}, {"wait": 1000}, {"frame": true},
        {"gotoFrame": 4, "target": "/__togglepp"}, {"wait": 100},
        {"get": "/:__iSlide", "until": "3"}, {"get": "/:__bPlaying"},
        {"gotoFrame": 5, "target": "/__togglepp"}, {"wait": 100},
        {"get": "/:__iSlide", "until": "2"}, {"get": "/:__bPlaying"},
        {"gotoFrame": 2, "target": "/__togglepp"},
        {"get": "/:__bPlaying"}, {"frame": true}, {"wait": 400}, {"frame": true, "changed": true},
        {"gotoFrame": 6, "target": "/__togglepp"}, {"frame": true},
        {"gotoLabel": "__slide3", "target": "/"}, {"play": true}, {"wait": 2200},
        {"get": "/:__iSlide", "until": "1"}
    ])";
    const auto run = rig::Shell("SWFHOST=" + Quote(SWFHOST) + " /usr/bin/node " +
                                Quote(std::string(RIG_DIR) + "/swfprobe.mjs") + " " + Quote(movie_.string()) +
                                " " + Quote(steps.string()) + " --out " + Quote(dir_.Path().string()));
    ASSERT_EQ(run.status, 0) << run.output;
    const QJsonArray s = LastJson(run.output).value("steps").toArray();
    ASSERT_EQ(s.size(), 29) << run.output;
    auto value = [&](int i) { return s.at(i).toObject().value("value"); };
    EXPECT_EQ(value(3).toDouble(), 2);
    EXPECT_EQ(value(4).toDouble(), 1);
    EXPECT_TRUE(rig::Near(rig::Pixel(dir_ / "second.png", 80, 60), kColors[1], 10))
        << rig::ToString(rig::Pixel(dir_ / "second.png", 80, 60));
    EXPECT_FALSE(value(6).toBool(true)) << "paused";
    EXPECT_EQ(value(7).toDouble(), value(9).toDouble()) << "the frame stays while paused";
    EXPECT_EQ(value(12).toDouble(), 3) << "a step forward";
    EXPECT_FALSE(value(13).toBool(true)) << "the step keeps the pause";
    EXPECT_EQ(value(16).toDouble(), 2) << "a step back";
    EXPECT_TRUE(value(19).toBool(false)) << "playing again";
    EXPECT_NE(value(20).toDouble(), value(22).toDouble()) << "the frame moves while playing";
    // "__start" is the second frame and the show plays on from there, so a loaded machine may
    // read a frame or two later: back before where it was, within the start's first second.
    EXPECT_LT(value(24).toDouble(), value(22).toDouble()) << "back at __start: " << run.output;
    EXPECT_LT(value(24).toDouble(), 2 + 12) << "back at __start: " << run.output;
    EXPECT_EQ(value(28).toDouble(), 1) << "the loop comes back to the first slide";
}

// A panned slide: a sprite the root sends on frame by frame, so it stands still while the
// show stands and has crossed the picture at its last frame.
TEST(BuiltMovingShow, APanFollowsTheShowsTimelineInRuffle) {
    if (!rig::Ready()) GTEST_SKIP();
    rig::TempDir dir;
    const fs::path picture = dir / "halves.jpg";
    const fs::path movie = dir / "pan.swf";
    // Red on the left, blue on the right: twice as wide as the movie.
    auto run = rig::Shell(
        "/usr/bin/convert-im6.q16 -size 160x120 xc:'rgb(210,40,50)' xc:'rgb(40,70,200)' +append "
        "-quality 95 " +
        Quote(picture.string()));
    ASSERT_EQ(run.status, 0) << run.output;
    run = rig::Shell(Quote(TREVOLT_BUILD) + " --size 160x120 --fps 12 --seconds 2 --move pan --no-loop " +
                     Quote(picture.string()) + " -o " + Quote(movie.string()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(rig::SwfCheck(movie).status, 0);
    const fs::path steps = dir / "steps.json";
    // The slide starts after a one-second transition; its 24 frames end the 37-frame movie.
    std::ofstream(steps) << R"([
        {"gotoLabel": "__slide1", "target": "/"}, {"wait": 800, "shot": "still.png"},
        {"gotoFrame": 35, "target": "/", "shot": "end.png"}
    ])";
    run = rig::Shell("SWFHOST=" + Quote(SWFHOST) + " /usr/bin/node " +
                     Quote(std::string(RIG_DIR) + "/swfprobe.mjs") + " " + Quote(movie.string()) + " " +
                     Quote(steps.string()) + " --out " + Quote(dir.Path().string()));
    ASSERT_EQ(run.status, 0) << run.output;
    const rig::Rgb red{210, 40, 50}, blue{40, 70, 200};
    EXPECT_TRUE(rig::Near(rig::Pixel(dir / "still.png", 80, 60), red, 25))
        << rig::ToString(rig::Pixel(dir / "still.png", 80, 60));
    EXPECT_TRUE(rig::Near(rig::Pixel(dir / "end.png", 80, 60), blue, 25))
        << rig::ToString(rig::Pixel(dir / "end.png", 80, 60));
}

// swfshot's goto in a show longer than what Ruffle has read when it shows the first frame:
// the shot is of the frame asked for, on the second slide, not of the first slide.
TEST_F(BuiltShow, SwfShotShowsAFrameRuffleReadsLater) {
    const fs::path movie = dir_ / "long.swf";
    const auto built = Build("--size 160x120 --fps 30 --seconds 5 --no-loop", movie);
    ASSERT_EQ(built.status, 0) << built.output;
    const QJsonArray slides = LastJson(built.output).value("slides").toArray();
    ASSERT_EQ(slides.size(), 3) << built.output;
    // Counted from 1, a second into the second slide.
    const int frame = slides.at(1).toObject().value("frame").toInt() + 1 + 30;
    const auto shot =
        rig::SwfShot(movie, dir_ / "shot.png", "--goto " + std::to_string(frame) + " --allow-warnings");
    ASSERT_EQ(shot.status, 0) << shot.output;
    EXPECT_TRUE(rig::Near(rig::Pixel(dir_ / "shot.png", 80, 60), kColors[1], 10))
        << rig::ToString(rig::Pixel(dir_ / "shot.png", 80, 60));
}
