// The video library against ffmpeg: FLV files ffmpeg encodes, read by our FLV reader and
// decoded by our streams, compared with ffmpeg's own decode; seeking, damaged files and
// packets, and the codecs ffmpeg cannot encode (VP6) by their mapping.

#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <functional>

#include "platform/swfplayer/tests/TestMovies.h"
#include "platform/swfplayer/video/Amf0.h"
#include "platform/swfplayer/video/FlvReader.h"
#include "platform/swfplayer/video/FlvVideoTrack.h"
#include "platform/swfplayer/video/ScreenVideo.h"
#include "platform/swfplayer/video/VideoStream.h"
#include "platform/swfplayer/video/tests/VideoFiles.h"
#include "tests/fifo/NamedPipe.h"

namespace swfplayer::video {
namespace {

namespace fs = std::filesystem;
using videotest::Folder;

std::vector<NumberedPacket> Numbered(const std::vector<FlvTag>& tags) {
    std::vector<NumberedPacket> packets;
    for (std::size_t i = 0; i < tags.size(); ++i) packets.push_back({int(i), tags[i].data});
    return packets;
}

struct CodecCase {
    const char* encoder;
    int codec;
};

class DecodedLikeFfmpeg : public testing::TestWithParam<CodecCase> {};

// Every frame in order, then jumps back and forth: each picture matches ffmpeg's, and a jump
// decodes from the key frame before it rather than from the start.
TEST_P(DecodedLikeFfmpeg, InOrderAndAfterJumps) {
    Folder folder;
    const fs::path flv = folder / "clip.flv";
    ASSERT_TRUE(videotest::EncodeFlv(flv, GetParam().encoder, 24, 96, 64, 6));
    const auto tags = videotest::VideoTags(flv);
    const auto reference = videotest::FfmpegFrames(flv, 96, 64);
    ASSERT_EQ(tags.size(), 24u);
    ASSERT_EQ(reference.size(), 24u);
    for (const FlvTag& tag : tags) EXPECT_EQ(tag.codec, GetParam().codec);

    std::vector<std::string> notes;
    VideoStream stream(GetParam().codec, Numbered(tags), {},
                       [&](const std::string& l) { notes.push_back(l); });
    auto expectFrame = [&](int frame) {
        const QImage& picture = stream.Show(frame);
        ASSERT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
        const auto d = testmovies::Compare(picture, reference[std::size_t(frame)]);
        EXPECT_LT(d.mean, 2.0) << "frame " << frame;
        EXPECT_LE(d.worstBlock, 20.0) << "frame " << frame;
    };
    for (int f = 0; f < 24; ++f) expectFrame(f);
    EXPECT_EQ(stream.Decoded(), 24);
    for (int f : {3, 20, 13, 0, 23}) {
        const long long before = stream.Decoded();
        expectFrame(f);
        EXPECT_LE(stream.Decoded() - before, 6) << "jump to " << f;
    }
    EXPECT_TRUE(notes.empty()) << notes.front();
}

// Under a movie's budget: the pictures (and the frames libavcodec keeps behind them) count
// while the stream lives and are given back when it goes. With room for less than one, each
// packet is refused, said once, and the movie's budget is not spent: it plays on.
TEST_P(DecodedLikeFfmpeg, CountInTheMoviesBudget) {
    Folder folder;
    const fs::path flv = folder / "clip.flv";
    ASSERT_TRUE(videotest::EncodeFlv(flv, GetParam().encoder, 12, 96, 64, 6));
    const auto tags = videotest::VideoTags(flv);
    ASSERT_EQ(tags.size(), 12u);
    const std::size_t picture = 96 * 64 * 4;
    for (const std::size_t limit : {std::size_t(64) << 20, picture / 2}) {
        SCOPED_TRACE(limit);
        const auto budget = std::make_shared<MemoryBudget>(limit);
        VideoDecoder::Options options;
        options.budget = budget;
        std::vector<std::string> notes;
        {
            VideoStream stream(GetParam().codec, Numbered(tags), options,
                               [&](const std::string& l) { notes.push_back(l); });
            for (int f : {0, 1, 11, 3, 7})
                EXPECT_EQ(stream.Show(f).isNull(), limit < picture) << "frame " << f;
            if (limit > picture) {
                // Screen Video is our own; the others hold libavcodec's frames besides.
                if (GetParam().codec == 3)
                    EXPECT_EQ(budget->Used(), picture);
                else
                    EXPECT_GT(budget->Used(), picture);
            }
        }
        EXPECT_EQ(budget->Used(), 0u);
        EXPECT_FALSE(budget->Spent());
        if (limit > picture) {
            EXPECT_TRUE(notes.empty()) << notes.front();
        } else {
            ASSERT_EQ(notes.size(), 1u) << notes.back();
            EXPECT_NE(notes[0].find("96 x 64 pixels refused: past what the movie's memory has left"),
                      std::string::npos)
                << notes[0];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, DecodedLikeFfmpeg,
                         testing::Values(CodecCase{"flv1", 2}, CodecCase{"flashsv", 3},
                                         CodecCase{"flashsv2", 6}),
                         [](const auto& info) { return std::string(info.param.encoder); });

TEST(FlvReader, ReadsHeaderTagsMetadataAndSeeks) {
    Folder folder;
    const fs::path flv = folder / "clip.flv";
    ASSERT_TRUE(videotest::EncodeFlv(flv, "flv1", 24, 96, 64, 6, true));
    std::string error;
    auto reader = FlvReader::Open(flv, error);
    ASSERT_TRUE(reader) << error;
    EXPECT_TRUE(reader->HasVideo());
    EXPECT_TRUE(reader->HasAudio());
    EXPECT_EQ(reader->VideoCodec(), 2);
    EXPECT_NEAR(reader->Duration(), 2.0, 0.1);
    const Amf0Value* width = reader->Metadata().Find("width");
    ASSERT_TRUE(width);
    EXPECT_EQ(width->number, 96);
    int video = 0, audio = 0, keys = 0;
    std::uint32_t firstVideoTime = 0, lastVideoTime = 0;
    while (auto tag = reader->Next()) {
        if (tag->kind == FlvTag::Kind::Video) {
            if (!video) firstVideoTime = tag->time;
            EXPECT_GE(tag->time, lastVideoTime);
            lastVideoTime = tag->time;
            keys += tag->KeyFrame();
            ++video;
        } else if (tag->kind == FlvTag::Kind::Audio) {
            EXPECT_EQ(tag->soundFormat, 2);  // MP3
            ++audio;
        }
    }
    EXPECT_EQ(video, 24);
    EXPECT_EQ(keys, 4);
    EXPECT_GT(audio, 10);
    // The video starts after the sound's priming delay.
    EXPECT_NEAR(lastVideoTime - firstVideoTime, 23 * 1000 / 12, 2);
    // A seek lands on the key frame at or before the time: frames 12..17 start at 12.
    EXPECT_EQ(reader->Seek(firstVideoTime + 1400), firstVideoTime + 1000);
    std::optional<FlvTag> next;
    do next = reader->Next();
    while (next && next->kind != FlvTag::Kind::Video);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->KeyFrame());
    EXPECT_EQ(next->time, firstVideoTime + 1000);
    EXPECT_TRUE(reader->Notes().empty());
}

TEST(FlvReader, DamagedFilesPlayUpToTheDamage) {
    Folder folder;
    const fs::path flv = folder / "clip.flv";
    ASSERT_TRUE(videotest::EncodeFlv(flv, "flv1", 12, 96, 64, 6));
    const auto whole = fs::file_size(flv);
    std::string error;
    const int allTags = int(videotest::VideoTags(flv).size());

    fs::resize_file(flv, whole - 100);
    auto cut = FlvReader::Open(flv, error);
    ASSERT_TRUE(cut);
    int read = 0;
    while (cut->Next()) ++read;
    EXPECT_GT(read, 0);
    EXPECT_LT(read, allTags + 1);
    ASSERT_FALSE(cut->Notes().empty());
    EXPECT_NE(cut->Notes().front().find("cut off"), std::string::npos);

    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"not FLV", "GIF89a......"},
                          Case{"header size past the end", std::string("FLV\x01\x05\xff\xff\xff\xff", 9)}}) {
        std::ofstream(folder / "bad.flv", std::ios::binary) << c.bytes;
        error.clear();
        EXPECT_FALSE(FlvReader::Open(folder / "bad.flv", error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    EXPECT_FALSE(FlvReader::Open(folder / "missing.flv", error));
    // A FIFO or a device is refused without a byte read: nothing waits for a writer.
    testfifo::NamedPipe fifo(folder / "fifo.flv");
    ASSERT_TRUE(fifo.Made());
    for (const std::string& path : {fifo.Path(), std::string("/dev/zero")}) {
        EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] { EXPECT_FALSE(FlvReader::Open(path, error)) << path; }));
        EXPECT_NE(error.find("Not a regular file"), std::string::npos) << error;
    }
}

// An FLV file's video played by time, as a stream played from a file shows it: the picture
// due at each time, and after seeks back and forward.
TEST(FlvVideoTrack, ShowsThePictureDueAndSeeks) {
    Folder folder;
    const fs::path flv = folder / "clip.flv";
    ASSERT_TRUE(videotest::EncodeFlv(flv, "flashsv2", 24, 96, 64, 6, true));
    const auto tags = videotest::VideoTags(flv);
    const auto reference = videotest::FfmpegFrames(flv, 96, 64);
    ASSERT_EQ(reference.size(), 24u);
    std::string error;
    auto track = FlvVideoTrack::Open(flv, error);
    ASSERT_TRUE(track) << error;
    EXPECT_TRUE(track->Picture().isNull());
    auto expectShown = [&](int frame) {
        EXPECT_EQ(track->PictureTime(), tags[std::size_t(frame)].time);
        EXPECT_LE(testmovies::Compare(track->Picture(), reference[std::size_t(frame)]).worstBlock, 20.0)
            << "frame " << frame;
    };
    for (int f = 0; f < 24; f += 5) {
        // Halfway to the next frame's time: still this frame.
        track->AdvanceTo(tags[std::size_t(f)].time + 40);
        expectShown(f);
    }
    EXPECT_FALSE(track->Ended());
    track->AdvanceTo(60000);
    expectShown(23);
    EXPECT_TRUE(track->Ended());
    for (int f : {3, 14, 20, 0}) {
        track->Seek(tags[std::size_t(f)].time);
        expectShown(f);
    }
    EXPECT_TRUE(track->Notes().empty());
}

TEST(Amf0, ReadsValuesAndRefusesDamage) {
    const std::vector<std::uint8_t> good = {
        0x02, 0x00, 0x0a, 'o',  'n',  'M',  'e', 't', 'a',  'D',  'a', 't', 'a',  // "onMetaData"
        0x08, 0x00, 0x00, 0x00, 0x03,                                             // ECMA array of 3
        0x00, 0x01, 'd',  0x00, 0x40, 0x24, 0,   0,   0,    0,    0,   0,         // d: 10
        0x00, 0x01, 'b',  0x01, 0x01,                                             // b: true
        0x00, 0x01, 'a',  0x0a, 0,    0,    0,   2,   0x05, 0x06,                 // a: [null, undefined]
        0x00, 0x00, 0x09};
    Amf0Reader reader(good);
    auto name = reader.Next();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->string, "onMetaData");
    auto value = reader.Next();
    ASSERT_TRUE(value);
    ASSERT_EQ(value->properties.size(), 3u);
    EXPECT_EQ(value->Find("d")->number, 10);
    EXPECT_TRUE(value->Find("b")->boolean);
    EXPECT_EQ(value->Find("a")->elements.size(), 2u);
    EXPECT_FALSE(reader.Next());

    std::vector<std::uint8_t> deep(100000, 0x0a);  // arrays in arrays, each claiming a length
    std::vector<std::vector<std::uint8_t>> bad = {
        {0x02, 0x00, 0x10, 'a'},               // a string past the end
        {0x0a, 0xff, 0xff, 0xff, 0xff, 0x05},  // an array longer than its bytes
        {0x42},                                // an unknown type
        {0x00, 0x40},                          // a number cut off
    };
    for (std::size_t i = 0; i + 5 < deep.size(); i += 5)
        deep[i + 1] = deep[i + 2] = deep[i + 3] = 0, deep[i + 4] = 1;
    bad.push_back(deep);
    for (const auto& bytes : bad) {
        Amf0Reader r(bytes);
        EXPECT_FALSE(r.Next());
        EXPECT_FALSE(r.Error().empty());
    }
}

// VP6 has no encoder in ffmpeg: the codec numbers map to its decoders, key frames are told
// from the packets' first bits, and damaged VP6 packets are notes.
TEST(VideoCodecs, MappingKeyFramesAndDamagedPackets) {
    for (int codec : {2, 3, 4, 5, 6}) EXPECT_TRUE(VideoDecoder(codec).Ready()) << codec;
    VideoDecoder unknown(9);
    EXPECT_FALSE(unknown.Ready());
    EXPECT_FALSE(unknown.Error().empty());

    struct KeyCase {
        Codec codec;
        std::vector<std::uint8_t> packet;
        bool key;
    };
    const std::vector<KeyCase> keys = {
        {Codec::Vp6, {0x00, 0x11}, true},
        {Codec::Vp6, {0x80, 0x11}, false},
        {Codec::Vp6Alpha, {0x00, 0x00, 0x10, 0x00}, true},
        {Codec::Vp6Alpha, {0x00, 0x00, 0x10, 0x80}, false},
        {Codec::Vp6Alpha, {0x00, 0x00}, false},
        {Codec::SorensonH263, {0x00, 0x00, 0x80, 0x01, 0x00, 0x00}, true},   // size 2, type 0
        {Codec::SorensonH263, {0x00, 0x00, 0x80, 0x01, 0x20, 0x00}, false},  // size 2, type 1
        {Codec::SorensonH263, {0x00, 0x00}, false},
        {Codec::ScreenVideo, {0x10, 0x10, 0x10, 0x10, 0x00, 0x01, 0xaa}, true},  // one block, present
        {Codec::ScreenVideo, {0x10, 0x10, 0x10, 0x10, 0x00, 0x00}, false},       // one block, unchanged
    };
    for (const KeyCase& k : keys)
        EXPECT_EQ(IsKeyFrame(k.codec, k.packet), k.key) << CodecName(int(k.codec)) << " " << k.packet.size();

    // Damaged packets of every codec: notes, no picture, no crash; a picture claiming 65535 x
    // 65535 pixels is refused before it is made.
    const std::vector<std::uint8_t> garbage = {0x00, 0x07, 0x12, 0xff, 0x00, 0x00, 0x13, 0x37, 0x42, 0x99};
    const std::vector<std::uint8_t> hugeH263 = {0x00, 0x00, 0x80, 0x00, 0xff, 0xff, 0xff,
                                                0xff, 0x80, 0,    0,    0,    0,    0};
    for (int codec : {2, 3, 4, 5, 6}) {
        std::vector<std::string> notes;
        std::vector<std::vector<std::uint8_t>> bytes = {garbage, {}, hugeH263, garbage};
        std::vector<NumberedPacket> packets;
        for (std::size_t i = 0; i < bytes.size(); ++i) packets.push_back({int(i), bytes[i]});
        VideoStream stream(codec, packets, {}, [&](const std::string& l) { notes.push_back(l); });
        for (int f : {0, 3, 1, 2}) EXPECT_TRUE(stream.Show(f).isNull()) << codec;
        EXPECT_FALSE(notes.empty()) << codec;
        EXPECT_LE(notes.size(), std::size_t(VideoStream::kMaxNotes));
    }
}

// A Screen Video packet of picture in blocks of bw x bh pixels: each block's BGR rows from
// the bottom, deflated, or size 0 where keep says the block is unchanged; damage puts bytes
// that do not inflate in place of that block's.
std::vector<std::uint8_t> ScreenPacketOf(const QImage& picture, int bw, int bh,
                                         const std::function<bool(int, int)>& keep = {}, int damage = -1) {
    const int w = picture.width(), h = picture.height();
    std::vector<std::uint8_t> out = {std::uint8_t((bw / 16 - 1) << 4 | w >> 8), std::uint8_t(w),
                                     std::uint8_t((bh / 16 - 1) << 4 | h >> 8), std::uint8_t(h)};
    int block = 0;
    for (int bottom = h; bottom > 0; bottom -= bh)
        for (int left = 0; left < w; left += bw, ++block) {
            if (keep && keep(left, bottom)) {
                out.insert(out.end(), {0, 0});
                continue;
            }
            std::vector<std::uint8_t> raw;
            for (int y = bottom - 1; y >= std::max(0, bottom - bh); --y)
                for (int x = left; x < std::min(w, left + bw); ++x) {
                    const QRgb c = picture.pixel(x, y);
                    raw.insert(raw.end(),
                               {std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)), std::uint8_t(qRed(c))});
                }
            std::vector<std::uint8_t> packed(compressBound(uLong(raw.size())));
            uLongf size = uLongf(packed.size());
            compress(packed.data(), &size, raw.data(), uLong(raw.size()));
            packed.resize(size);
            if (block == damage) std::fill(packed.begin(), packed.end(), 0x5a);
            out.insert(out.end(), {std::uint8_t(packed.size() >> 8), std::uint8_t(packed.size())});
            out.insert(out.end(), packed.begin(), packed.end());
        }
    return out;
}

QImage Pattern(int w, int h, int shade) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 5 % 256, y * 9 % 256, shade));
    return image;
}

// Blocks land where they belong (rows from the bottom, partial blocks at the right and top
// edges); unchanged blocks keep the frame before; a new size starts afresh; a damaged block
// keeps its old pixels while the others change; a packet cut inside its blocks changes
// nothing.
TEST(ScreenVideo, BlocksRowsAndChanges) {
    ScreenVideoDecoder decoder(VideoDecoder::kMaxPixels);
    std::string error;
    auto same = [](const QImage& a, const QImage& b) {
        return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
    };

    // A stream starting on unchanged blocks shows black.
    ASSERT_TRUE(
        decoder.Decode(ScreenPacketOf(Pattern(40, 24, 0), 32, 16, [](int, int) { return true; }), error));
    QImage black(40, 24, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_TRUE(same(decoder.Picture(), black));

    const QImage first = Pattern(40, 24, 40);
    ASSERT_TRUE(decoder.Decode(ScreenPacketOf(first, 32, 16), error)) << error;
    EXPECT_EQ(decoder.Picture().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(same(decoder.Picture(), first));

    // Only the bottom-left block is sent again.
    const QImage second = Pattern(40, 24, 200);
    ASSERT_TRUE(decoder.Decode(
        ScreenPacketOf(second, 32, 16, [](int left, int bottom) { return left || bottom != 24; }), error));
    QImage expected = first;
    for (int y = 8; y < 24; ++y)
        for (int x = 0; x < 32; ++x) expected.setPixel(x, y, second.pixel(x, y));
    EXPECT_TRUE(same(decoder.Picture(), expected));

    // The second block (bottom right) damaged: it keeps its pixels, the others change.
    const QImage third = Pattern(40, 24, 120);
    EXPECT_FALSE(decoder.Decode(ScreenPacketOf(third, 32, 16, {}, 1), error));
    EXPECT_FALSE(error.empty());
    QImage mixed = third;
    for (int y = 8; y < 24; ++y)
        for (int x = 32; x < 40; ++x) mixed.setPixel(x, y, expected.pixel(x, y));
    EXPECT_TRUE(same(decoder.Picture(), mixed));

    // Cut short: nothing changes.
    auto cut = ScreenPacketOf(Pattern(40, 24, 7), 32, 16);
    cut.resize(cut.size() - 3);
    EXPECT_FALSE(decoder.Decode(cut, error));
    EXPECT_TRUE(same(decoder.Picture(), mixed));

    // A new size, in blocks of 16 x 48.
    const QImage bigger = Pattern(50, 70, 90);
    ASSERT_TRUE(decoder.Decode(ScreenPacketOf(bigger, 16, 48), error)) << error;
    EXPECT_TRUE(same(decoder.Picture(), bigger));
}

// A stream cut short or damaged in the middle shows the frames before the damage and goes
// on from the next key frame.
TEST(VideoStream, GoesOnPastDamagedPackets) {
    Folder folder;
    const fs::path flv = folder / "clip.flv";
    ASSERT_TRUE(videotest::EncodeFlv(flv, "flv1", 12, 96, 64, 6));
    auto tags = videotest::VideoTags(flv);
    const auto reference = videotest::FfmpegFrames(flv, 96, 64);
    ASSERT_EQ(tags.size(), 12u);
    tags[2].data.resize(tags[2].data.size() / 3);
    for (std::size_t i = 8; i < tags[4].data.size(); ++i) tags[4].data[i] ^= 0x5a;
    std::vector<std::string> notes;
    VideoStream stream(2, Numbered(tags), {}, [&](const std::string& l) { notes.push_back(l); });
    for (int f = 0; f < 12; ++f) stream.Show(f);
    EXPECT_LE(testmovies::Compare(stream.Show(1), reference[1]).worstBlock, 20.0);
    EXPECT_LE(testmovies::Compare(stream.Show(9), reference[9]).worstBlock, 20.0);
}

}  // namespace
}  // namespace swfplayer::video
