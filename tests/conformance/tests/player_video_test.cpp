// Video movies in our player against Ruffle: ffmpeg's test pattern encoded as Sorenson
// H.263 and Screen Video, wrapped into movies (one VideoFrame and one placement per
// frame), frames after the first and after a jump back drawn by both, one turned and
// scaled. Ruffle plays Screen Video in movies only with the FLV frame byte before each
// packet, so those movies carry it (our player reads both forms); it draws video without
// its filters, so none are compared. VP6 has no encoder in ffmpeg and is not compared.

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "platform/swfplayer/video/tests/VideoFiles.h"
#include "tests/conformance/tests/FrameShots.h"
#include "tests/conformance/tests/Rig.h"

namespace {

namespace fs = std::filesystem;

using VideoAgainstRuffle = ::testing::Test;

TEST_F(VideoAgainstRuffle, FramesAgree) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    std::vector<frameshots::Shot> shots;
    struct Clip {
        const char* name;
        const char* encoder;
        int codec;
        int scale;
        bool turned = false;
    };
    for (const Clip& c :
         {Clip{"sorenson", "flv1", 2, 1}, Clip{"screen", "flashsv", 3, 1},
          Clip{"sorenson stretched", "flv1", 2, 2}, Clip{"sorenson turned", "flv1", 2, 1, true}}) {
        const fs::path flv = dir / (std::string(c.encoder) + ".flv");
        if (!fs::exists(flv)) {
            ASSERT_TRUE(videotest::EncodeFlv(flv, c.encoder, 18, 160, 96, 6));
        }
        std::vector<std::vector<std::uint8_t>> packets;
        for (auto& tag : videotest::VideoTags(flv)) {
            if (c.codec == 3) tag.data.insert(tag.data.begin(), std::uint8_t(tag.frameType << 4 | tag.codec));
            packets.push_back(std::move(tag.data));
        }
        videotest::MovieOptions o;
        o.codec = c.codec;
        o.width = 160 * c.scale;
        o.height = 96 * c.scale;
        o.turned = c.turned;
        const auto movie = videotest::VideoMovie(packets, o);
        const fs::path path = dir / (std::string(c.name) + ".swf");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
        for (int f : {2, 16}) shots.push_back({std::string(c.name) + " frame " + std::to_string(f), path, f});
    }

    std::vector<fs::path> outs;
    for (std::size_t i = 0; i < shots.size(); ++i)
        outs.push_back(dir / ("ruffle" + std::to_string(i) + ".png"));
    const auto ruffle = frameshots::Shoot(shots, outs, 1000, dir.Path());
    ASSERT_EQ(ruffle.status, 0) << ruffle.output;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        swfplayer::Player player;
        player.Load(shots[i].movie.string());
        player.Step();
        // A jump back to the shot's frame from the last one: decoded again from a key frame.
        player.GotoFrame(17, false);
        testmovies::Frame(player);
        player.GotoFrame(shots[i].frame - 1, false);
        const QImage ours = testmovies::Frame(player);
        const QImage theirs(outs[i].c_str());
        if (const char* keep = std::getenv("SWFPLAYER_KEEP")) {
            ours.save(QString("%1/video%2-ours.png").arg(keep).arg(i));
            theirs.save(QString("%1/video%2-ruffle.png").arg(keep).arg(i));
        }
        frameshots::ExpectAgree(shots[i].name, frameshots::Compare(ours, theirs));
    }
}

}  // namespace
