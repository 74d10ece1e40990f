// pics2swf against its peers: ffprobe and ffmpeg read the movie's pictures back, Ruffle
// shows each one.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/conformance/tests/Rig.h"

namespace {

namespace fs = std::filesystem;
using rig::Quote;

struct Picture {
    const char* name;
    const char* color;
    int width, height;
};

const Picture kPictures[] = {
    {"red.jpg", "rgb(210,40,50)", 320, 240},
    {"green.jpg", "rgb(30,170,70)", 200, 300},
    {"blue.jpg", "rgb(40,70,200)", 640, 360},
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Pics2Swf : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!rig::Ready()) GTEST_SKIP();
        for (const Picture& p : kPictures) {
            const auto run = rig::Shell("/usr/bin/convert-im6.q16 -size " + std::to_string(p.width) + "x" +
                                        std::to_string(p.height) + " xc:" + Quote(p.color) + " -quality 95 " +
                                        Quote((dir_ / p.name).string()));
            ASSERT_EQ(run.status, 0) << run.output;
        }
    }

    rig::Run Make(const std::string& options) {
        std::string command = Quote(PICS2SWF) + " -o " + Quote(movie_.string()) + " " + options;
        for (const Picture& p : kPictures) command += " " + Quote((dir_ / p.name).string());
        return rig::Shell(command);
    }

    rig::TempDir dir_;
    fs::path movie_ = dir_ / "slides.swf";
};

TEST_F(Pics2Swf, PeersReadThePicturesBack) {
    const auto made = Make("-s 320x240 -r 4");
    ASSERT_EQ(made.status, 0) << made.output;

    const auto probe = rig::Shell(
        "/usr/bin/ffprobe -v error -select_streams v -count_packets -show_entries "
        "stream=codec_name,r_frame_rate,nb_read_packets -of default=nw=1 " +
        Quote(movie_.string()));
    ASSERT_EQ(probe.status, 0) << probe.output;
    EXPECT_NE(probe.output.find("codec_name=mjpeg"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("r_frame_rate=4/1"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("nb_read_packets=3"), std::string::npos) << probe.output;

    const auto copied = rig::Shell("/usr/bin/ffmpeg -v error -i " + Quote(movie_.string()) +
                                   " -map 0:v -c copy " + Quote((dir_ / "o%d.jpg").string()));
    ASSERT_EQ(copied.status, 0) << copied.output;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Slurp(dir_ / ("o" + std::to_string(i + 1) + ".jpg")), Slurp(dir_ / kPictures[i].name))
            << kPictures[i].name << " does not come back byte for byte";

    const auto check = rig::SwfCheck(movie_);
    EXPECT_EQ(check.status, 0) << check.output;

    for (int i = 0; i < 3; ++i) {
        const auto png = dir_ / ("frame" + std::to_string(i + 1) + ".png");
        const auto shot = rig::SwfShot(movie_, png, "--goto " + std::to_string(i + 1));
        ASSERT_EQ(shot.status, 0) << shot.output;
        EXPECT_NE(shot.output.find(R"("width":320,"height":240,"frameRate":4,"frameCount":3)"),
                  std::string::npos)
            << shot.output;
        const auto& p = kPictures[i];
        const rig::Rgb want = rig::Pixel(dir_ / p.name, p.width / 2, p.height / 2);
        const rig::Rgb got = rig::Pixel(png, 160, 120);
        EXPECT_TRUE(rig::Near(got, want, 8))
            << "frame " << i + 1 << ": centre " << rig::ToString(got) << ", picture " << rig::ToString(want);
    }
}

TEST_F(Pics2Swf, StopKeepsTheFirstPicture) {
    const auto made = Make("-s 320x240 -r 4 --stop");
    ASSERT_EQ(made.status, 0) << made.output;
    const auto check = rig::SwfCheck(movie_);
    ASSERT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("6 actions"), std::string::npos) << check.output;  // Stop and End per frame
    const auto png = dir_ / "later.png";
    const auto shot = rig::SwfShot(movie_, png, "--ms 1500");
    ASSERT_EQ(shot.status, 0) << shot.output;
    const rig::Rgb want = rig::Pixel(dir_ / kPictures[0].name, 160, 120);
    EXPECT_TRUE(rig::Near(rig::Pixel(png, 160, 120), want, 8));
}

TEST_F(Pics2Swf, RefusesBadInput) {
    std::ofstream(dir_ / "text.jpg") << "not a picture";
    const auto bad = rig::Shell(Quote(PICS2SWF) + " -o " + Quote(movie_.string()) + " " +
                                Quote((dir_ / "text.jpg").string()));
    EXPECT_EQ(bad.status, 1) << bad.output;
    EXPECT_NE(bad.output.find("not a JPEG picture"), std::string::npos) << bad.output;
    EXPECT_FALSE(fs::exists(movie_));

    const auto usage = rig::Shell(Quote(PICS2SWF) + " -r 0 -o x.swf a.jpg");
    EXPECT_EQ(usage.status, 2) << usage.output;
}

}  // namespace
