// Movies of video streams played by our player: each frame shows the stream frame its
// placement's ratio names, stretched to the stream's size, under the placement's colour
// transform, compared with ffmpeg's decode of the same packets; bad movies are notes.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/display/VideoStreams.h"
#include "platform/swfplayer/video/FlvVideoTrack.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "platform/swfplayer/video/tests/VideoFiles.h"

namespace swfplayer {
namespace {

namespace fs = std::filesystem;
using videotest::Folder;

// The packets of the file's video; with frameByte, each after the byte of frame type and
// codec the FLV tag has (as some movies carry Screen Video).
std::vector<std::vector<std::uint8_t>> Packets(const fs::path& flv, bool frameByte = false) {
    std::vector<std::vector<std::uint8_t>> packets;
    for (auto& tag : videotest::VideoTags(flv)) {
        if (frameByte) tag.data.insert(tag.data.begin(), std::uint8_t(tag.frameType << 4 | tag.codec));
        packets.push_back(std::move(tag.data));
    }
    return packets;
}

QImage Colored(QImage picture, int redMul, int greenMul, int blueMul) {
    picture = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgb(std::min(255, qRed(row[x]) * redMul / 256),
                          std::min(255, qGreen(row[x]) * greenMul / 256),
                          std::min(255, qBlue(row[x]) * blueMul / 256));
    }
    return picture;
}

struct PlayCase {
    const char* name;
    const char* encoder;
    int codec;
    int scale;  // the stream's declared size over its coded size
    bool smoothing;
    int redMul, greenMul, blueMul;
    bool frameByte = false;
    bool upFrontReversed = false;
};

class PlayedLikeFfmpeg : public testing::TestWithParam<PlayCase> {};

// Played frame by frame, then after gotos back and forward.
TEST_P(PlayedLikeFfmpeg, FrameByFrameAndAfterGotos) {
    const PlayCase& c = GetParam();
    Folder folder;
    const fs::path flv = folder / "clip.flv";
    ASSERT_TRUE(videotest::EncodeFlv(flv, c.encoder, 18, 80, 48, 6));
    const auto reference = videotest::FfmpegFrames(flv, 80, 48);
    ASSERT_EQ(reference.size(), 18u);
    videotest::MovieOptions o;
    o.codec = c.codec;
    o.width = 80 * c.scale;
    o.height = 48 * c.scale;
    o.smoothing = c.smoothing;
    o.redMul = c.redMul;
    o.greenMul = c.greenMul;
    o.blueMul = c.blueMul;
    o.upFrontReversed = c.upFrontReversed;
    Player player;
    player.LoadBytes(videotest::VideoMovie(Packets(flv, c.frameByte), o));
    player.Stop();
    auto expected = [&](int frame) {
        QImage picture = reference[std::size_t(frame)];
        if (c.scale != 1)
            picture = picture.scaled(o.width, o.height, Qt::IgnoreAspectRatio,
                                     c.smoothing ? Qt::SmoothTransformation : Qt::FastTransformation);
        return Colored(picture, c.redMul, c.greenMul, c.blueMul);
    };
    auto check = [&](int frame) {
        player.GotoFrame(frame, false);
        const auto d = testmovies::Compare(testmovies::Frame(player), expected(frame));
        EXPECT_LT(d.mean, 3.0) << "frame " << frame;
        EXPECT_LE(d.worstBlock, 20.0) << "frame " << frame;
    };
    for (int f = 0; f < 18; ++f) check(f);
    for (int f : {2, 15, 7, 0, 17}) check(f);
    for (const auto& line : player.Log()) ADD_FAILURE() << line;
}

INSTANTIATE_TEST_SUITE_P(
    Movies, PlayedLikeFfmpeg,
    testing::Values(PlayCase{"sorenson", "flv1", 2, 1, false, 256, 256, 256},
                    PlayCase{"screen", "flashsv", 3, 1, false, 256, 256, 256},
                    PlayCase{"screen_after_frame_byte", "flashsv", 3, 1, false, 256, 256, 256, true},
                    PlayCase{"screen2_after_frame_byte", "flashsv2", 6, 1, false, 256, 256, 256, true},
                    PlayCase{"packets_up_front_reversed", "flv1", 2, 1, false, 256, 256, 256, false, true},
                    PlayCase{"stretched_smoothed", "flv1", 2, 2, true, 256, 256, 256},
                    PlayCase{"colour_transformed", "flv1", 2, 1, false, 0, 128, 256}),
    [](const auto& info) { return std::string(info.param.name); });

bool LogHas(Player& player, const std::string& words) {
    return std::any_of(player.Log().begin(), player.Log().end(),
                       [&](const std::string& line) { return line.find(words) != std::string::npos; });
}

// Bad movies: each plays every frame, draws, and says what was wrong.
TEST(VideoMovies, BadStreamsAreNotes) {
    Folder folder;
    const fs::path flv = folder / "clip.flv";
    ASSERT_TRUE(videotest::EncodeFlv(flv, "flv1", 6, 80, 48, 6));
    const auto packets = Packets(flv);
    ASSERT_EQ(packets.size(), 6u);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> movie;
        const char* note;
    };
    std::vector<Case> cases;
    {
        auto cut = packets;
        cut[0].resize(cut[0].size() / 4);
        for (std::size_t i = 1; i < cut.size(); ++i) cut[i].assign(cut[i].size(), 0xff);
        cases.push_back({"damaged stream", videotest::VideoMovie(cut, {2, 80, 48}), "video stream 1"});
    }
    {
        videotest::MovieOptions twice{2, 80, 48};
        twice.upFrontReversed = twice.duplicateFirst = true;
        cases.push_back({"frame written twice", videotest::VideoMovie(packets, twice), "written twice"});
    }
    {
        videotest::MovieOptions huge{2, 65535, 65535, 80, 48};
        cases.push_back({"huge declared size", videotest::VideoMovie(packets, huge), nullptr});
    }
    {
        videotest::MovieOptions unknown{9, 80, 48};
        cases.push_back({"unknown codec", videotest::VideoMovie(packets, unknown), "unknown codec"});
    }
    {
        std::vector<std::uint8_t> tags;
        videotest::Tag(tags, 61, {0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x84});  // stream 7, never defined
        videotest::Tag(tags, 61, {0x01});                                      // too short to name one
        videotest::Tag(tags, 1, {});
        cases.push_back({"frame of no stream", videotest::Movie(tags, 80, 48, 1), "no video stream"});
    }
    {
        // The movie's last bytes cut off in the middle of a VideoFrame.
        auto movie = videotest::VideoMovie(packets, {2, 80, 48});
        movie.resize(movie.size() - packets.back().size() / 2 - 20);
        cases.push_back({"truncated movie", movie, "cut off"});
    }
    for (const Case& c : cases) {
        Player player;
        player.LoadBytes(c.movie);
        for (int i = 0; i < 8; ++i) testmovies::Frame(player, 1);
        player.GotoFrame(0, false);
        testmovies::Frame(player);
        if (c.note) {
            EXPECT_TRUE(LogHas(player, c.note)) << c.name;
        }
    }
}

// What the Video class will do to a placed video: a stream played from a file shown in place
// of the movie's frames, clear() until the next picture, smoothing set by a script.
TEST(VideoMovies, SourceClearAndSmoothing) {
    Folder folder;
    const fs::path own = folder / "own.flv", file = folder / "file.flv";
    ASSERT_TRUE(videotest::EncodeFlv(own, "flv1", 6, 80, 48, 6));
    ASSERT_TRUE(videotest::EncodeFlv(file, "flashsv", 6, 40, 24, 6));
    const auto fileFrames = videotest::FfmpegFrames(file, 40, 24);
    ASSERT_EQ(fileFrames.size(), 6u);
    Player player;
    player.LoadBytes(videotest::VideoMovie(Packets(own), {2, 80, 48}));
    player.GotoFrame(0, false);
    ASSERT_TRUE(player.GetRuntime()->Root().children.count(1));
    auto& video = dynamic_cast<VideoObject&>(*player.GetRuntime()->Root().children.at(1));

    std::string error;
    std::shared_ptr<video::FlvVideoTrack> track = video::FlvVideoTrack::Open(file, error);
    ASSERT_TRUE(track) << error;
    track->AdvanceTo(0);
    video.source = track;
    auto expected = [&](int frame, bool smooth) {
        return fileFrames[std::size_t(frame)].scaled(
            80, 48, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    };
    EXPECT_LE(testmovies::Compare(testmovies::Frame(player), expected(0, false)).worstBlock, 20.0);
    video.smoothing = true;
    EXPECT_LE(testmovies::Compare(testmovies::Frame(player), expected(0, true)).worstBlock, 20.0);

    video.Clear();
    QImage cleared = testmovies::Frame(player);
    cleared.fill(Qt::black);
    EXPECT_EQ(testmovies::Compare(testmovies::Frame(player), cleared).worstBlock, 0.0);
    track->AdvanceTo(track->Reader().Duration() * 1000);
    EXPECT_LE(testmovies::Compare(testmovies::Frame(player), expected(5, true)).worstBlock, 20.0);
    for (const auto& line : player.Log()) ADD_FAILURE() << line;
}

// Many video objects of large pictures: the decoders drawn longest ago are let go within
// the pixel bound, and each object still shows its picture when drawn.
TEST(VideoMovies, DecodersStayWithinThePixelBound) {
    Folder folder;
    const fs::path flv = folder / "large.flv";
    ASSERT_TRUE(videotest::EncodeFlv(flv, "flashsv", 1, 2048, 2048, 1));
    auto tags = videotest::VideoTags(flv);
    ASSERT_EQ(tags.size(), 1u);
    VideoCharacter video;
    video.codec = 3;
    video.width = video.height = 2048;
    video.packets.push_back({0, tags[0].data});
    VideoStreams streams;
    std::vector<std::string> notes;
    const auto note = [&](const std::string& line) { notes.push_back(line); };
    const std::size_t most = std::size_t(VideoStreams::kMaxPixels / (2048 * 2048));
    // The first objects again after the bound let their decoders go.
    std::vector<std::uint64_t> order;
    for (std::uint64_t serial = 1; serial <= most + 2; ++serial) order.push_back(serial);
    order.insert(order.end(), {1, 2});
    for (std::uint64_t serial : order) {
        EXPECT_EQ(streams.Show(serial, video, 0, 0, note).size(), QSize(2048, 2048));
        EXPECT_LE(streams.Count(), most);
    }
    streams.Forget(2);
    EXPECT_EQ(streams.Count(), most - 1);
    EXPECT_TRUE(notes.empty());
}

}  // namespace
}  // namespace swfplayer
