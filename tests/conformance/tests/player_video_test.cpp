// Video movies in our player against Ruffle: ffmpeg's test pattern encoded as Sorenson
// H.263 and Screen Video, wrapped into movies (one VideoFrame and one placement per
// frame), frames after the first and after a jump back drawn by both, one turned and
// scaled. Ruffle plays Screen Video in movies only with the FLV frame byte before each
// packet, so those movies carry it (our player reads both forms); it draws video without
// its filters, so none are compared. VP6 has no encoder in ffmpeg and is not compared.

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <sstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "platform/swfplayer/video/tests/VideoFiles.h"
#include "tests/conformance/tests/Rig.h"

namespace {

namespace fs = std::filesystem;

struct VideoShot {
    std::string name;
    fs::path movie;
    int frame;  // 1-based
};

using VideoAgainstRuffle = ::testing::Test;

TEST_F(VideoAgainstRuffle, FramesAgree) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    std::vector<VideoShot> shots;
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

    std::ostringstream jobs;
    jobs << "[";
    for (std::size_t i = 0; i < shots.size(); ++i)
        jobs << (i ? "," : "") << "{\"movie\":\"" << shots[i].movie.string() << "\",\"out\":\""
             << (dir / ("ruffle" + std::to_string(i) + ".png")).string() << "\",\"frame\":" << shots[i].frame
             << ",\"ms\":1000}";
    jobs << "]";
    std::ofstream(dir / "jobs.json") << jobs.str();
    const auto ruffle = rig::Shell("/usr/bin/node " + rig::Quote(std::string(RIG_DIR) + "/swfframes.mjs") +
                                   " " + rig::Quote((dir / "jobs.json").string()));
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
        const QImage theirs((dir / ("ruffle" + std::to_string(i) + ".png")).c_str());
        if (const char* keep = std::getenv("SWFPLAYER_KEEP")) {
            ours.save(QString("%1/video%2-ours.png").arg(keep).arg(i));
            theirs.save(QString("%1/video%2-ruffle.png").arg(keep).arg(i));
        }
        const auto d = theirs.isNull() ? testmovies::Difference{255, 255} : testmovies::Compare(ours, theirs);
        EXPECT_LE(d.mean, 3.0) << shots[i].name;
        EXPECT_LE(d.worstBlock, 20.0) << shots[i].name;
        std::printf("%-28s mean %.2f worst block %.1f\n", shots[i].name.c_str(), d.mean, d.worstBlock);
    }
}

}  // namespace
