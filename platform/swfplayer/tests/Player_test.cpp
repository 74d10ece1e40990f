// The player on movies made by our SWF writer: loading (plain, compressed, damaged, device
// fonts), drawing (colours, background, borders, masks, bitmaps of every kind) and
// timelines (labels, gotos both ways, loop, sprites).

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/ByteOrder.h"
#include "platform/swfplayer/movie/Bitmap.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/movie/Reader.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Bitmaps.h"
#include "swf/DisplayList.h"
#include "swf/OutputStream.h"
#include "swf/Placement.h"
#include "swf/Styles.h"
#include "swf/Text.h"
#include "tests/fifo/NamedPipe.h"
#include "tools/asc/Compiler.h"

namespace {

using swf::FColor;
using swfplayer::Player;
using testmovies::Bytes;
using testmovies::Compress;
using testmovies::Frame;
using testmovies::RawTag;
using testmovies::Rect;
using testmovies::SampleJpeg;

using PlayerTest = ::testing::Test;

// Drops the alpha byte, so a result can be compared with a plain 0xRRGGBB number.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xffffff;
}

// Bits are taken from the highest down and run on from one byte into the next. 10011 read as
// signed is 19 - 32 = -13. After ten bits the reader is inside the second byte, so U8 skips its
// other six and returns the third.
TEST(ReaderTest, BitFieldsSignExtendAndStopAtTheEnd) {
    const std::uint8_t bytes[] = {0b10110011, 0b01000000, 0xff};
    swfplayer::Reader r(bytes, sizeof bytes);
    EXPECT_EQ(r.UB(3), 0b101u);
    EXPECT_EQ(r.SB(5), -13);  // 10011
    EXPECT_EQ(r.SB(2), 1);    // 01
    EXPECT_EQ(r.U8(), 0xff);  // a byte read drops the rest of the partial byte
    EXPECT_THROW(r.U8(), swfplayer::MovieError);
    // With no bytes at all a bit read throws, but a string read ends quietly with an empty string.
    swfplayer::Reader empty(bytes, 0);
    EXPECT_THROW(empty.UB(1), swfplayer::MovieError);
    EXPECT_EQ(empty.CString(), "");
}

// The player's failures reach its log and error boxes, which users read: the place in the
// source that raised one is given only by a debug build.
TEST(MovieErrorTest, NamesItsSourcePlaceOnlyInADebugBuild) {
    // Holds the line of the throw, which must stay exactly two lines below this one. Anything
    // inserted between them, even a comment, makes the debug check fail.
    const int line = __LINE__ + 2;
    try {
        SWFPLAYER_THROW("swfplayer::JpegSize", "picture larger than the player's cap");
    } catch (const swfplayer::MovieError& e) {
#ifdef NDEBUG
        (void)line;
        // A release build gives the message alone, with neither function nor file.
        EXPECT_STREQ(e.what(), "picture larger than the player's cap");
#else
        // A debug build puts the function, the file's name without its folders and the line before
        // the message.
        EXPECT_EQ(std::string(e.what()), "swfplayer::JpegSize (Player_test.cpp:" + std::to_string(line) +
                                             "): picture larger than the player's cap");
#endif
    }
}

// A load that fails must throw MovieError and leave the player without a movie. Each input gets a
// fresh player, so none can profit from an earlier load.
TEST_F(PlayerTest, RejectsWhatIsNotAMovie) {
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'G', 'I', 'F', '8', '9', 'a', 0, 0},
        {'Z', 'W', 'S', 10, 30, 0, 0, 0, 1, 2, 3},
        {'F', 'W', 'S', 8, 9, 0, 0, 0, 0x78},   // the stage rectangle cut off
        {'C', 'W', 'S', 8, 50, 0, 0, 0, 1, 2},  // a compressed body that yields nothing
    };
    for (const auto& bytes : bad) {
        Player player;
        EXPECT_THROW(player.LoadBytes(bytes), swfplayer::MovieError) << bad.size();
        EXPECT_FALSE(player.Loaded());
    }
}

// A movie named on the command line may be a FIFO, a device or a folder: refused at once.
TEST_F(PlayerTest, RefusesANamedFileThatIsNoMovieFileWithoutWaiting) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // The process id in the name keeps test programs running together from sharing one pipe.
    testfifo::NamedPipe fifo(folder / ("player-test-fifo-" + std::to_string(::getpid()) + ".swf"));
    ASSERT_TRUE(fifo.Made());
    // Opening a pipe for reading normally waits for a writer, and /dev/zero has no end, so reading
    // it whole would never finish. The check on the path must therefore come before any such open
    // or read.
    for (const std::string& path : {fifo.Path(), std::string("/dev/zero"), folder.string()}) {
        Player player;
        EXPECT_TRUE(fifo.ReturnsWithoutAWriter(
            [&] { EXPECT_THROW(player.Load(path), swfplayer::MovieError) << path; }));
        EXPECT_FALSE(player.Loaded());
    }
}

TEST_F(PlayerTest, DrawsShapesOverTheBackgroundWithBordersInItsColour) {
    swf::FMovie m(8);
    m.Add(std::make_unique<RawTag>(9, std::vector<std::uint8_t>{0, 0, 200}));  // blue background
    m.Add(std::make_unique<RawTag>(9, std::vector<std::uint8_t>{0, 200, 0}));  // a second: ignored
    // Positions and sizes are in twips, 20 to a pixel: a square of 400 placed at 400 covers pixels
    // 20 to 40.
    m.PlaceObject(Rect(m, 400, 400, FColor(255, 0, 0))->id, 1, 400, 400);      // 20..40 px
    m.ShowFrame();
    const auto bytes = Bytes(m, 100, 50);
    // The same checks run on the plain and the compressed form, which must draw alike.
    for (const auto& movie : {bytes, Compress(bytes)}) {
        Player player;
        player.LoadBytes(movie);
        // Loading runs no frame, so the number is -1 until the first step makes it 0.
        EXPECT_EQ(player.FrameNumber(), -1);
        QImage image = Frame(player, 1);
        EXPECT_EQ(player.FrameNumber(), 0);
        EXPECT_EQ(At(image, 30, 30), 0xff0000u);
        // 200 is 0xc8, so this blue also proves that the first background tag was the one kept.
        EXPECT_EQ(At(image, 10, 10), 0x0000c8u);
        EXPECT_EQ(At(image, 41, 30), 0x0000c8u);
        // Twice as tall a view: the stage centred, the borders in the background colour.
        player.SetViewSize(QSize(100, 100));
        // The stage is 50 high in a view of 100, so it moves down by 25: row 30 is now row 55,
        // while rows 5 and 95 lie in the borders.
        image = Frame(player);
        EXPECT_EQ(At(image, 30, 55), 0xff0000u);
        EXPECT_EQ(At(image, 30, 5), 0x0000c8u);
        EXPECT_EQ(At(image, 30, 95), 0x0000c8u);
    }
}

// One bad tag must not cost the rest of the movie. The good green square is defined and placed
// after the bad tags, so it appears only if reading went on from the right place.
TEST_F(PlayerTest, DamagedTagsAreSkippedWithANote) {
    swf::FMovie m(8);
    m.Add(
        std::make_unique<RawTag>(32, std::vector<std::uint8_t>{9, 0, 0xff, 0xff, 0xff}));  // a shape cut off
    m.Add(std::make_unique<RawTag>(36, std::vector<std::uint8_t>{8, 0, 5, 0xff, 0x7f, 0xff, 0x7f, 1, 2}));
    m.Add(std::make_unique<RawTag>(200, std::vector<std::uint8_t>{1, 2, 3}));  // unknown
    m.PlaceObject(Rect(m, 400, 400, FColor(0, 255, 0))->id, 1);
    m.PlaceObject(9, 2);  // the damaged shape: nothing is drawn
    m.ShowFrame();
    Player player;
    player.LoadBytes(Bytes(m, 40, 40));
    const QImage image = Frame(player, 1);
    EXPECT_EQ(At(image, 10, 10), 0x00ff00u);
    // Three tags cannot be used, so at least three notes are expected. The bound is a minimum
    // because placing the undefined character 9 may add its own.
    EXPECT_GE(player.Log().size(), 3u);
}

// Frames: 0 red at depth 1; 1 ("mid") red moved, green added; 2 red removed, blue added;
// 3 green replaced by a yellow shape at the same depth.
swf::FMovie* TimelineMovie(swf::FMovie& m) {
    // All four shapes are defined before the first frame, so any frame can place them, whichever
    // way the timeline is travelled.
    const auto red = Rect(m, 400, 400, FColor(255, 0, 0))->id;
    const auto green = Rect(m, 400, 400, FColor(0, 255, 0))->id;
    const auto blue = Rect(m, 400, 400, FColor(0, 0, 255))->id;
    const auto yellow = Rect(m, 400, 400, FColor(255, 255, 0))->id;
    m.PlaceObject(red, 1, 0, 0);
    m.ShowFrame();
    m.FrameLabel("mid");
    // Moves what is already at depth 1 to pixel 20 across without placing it anew, so a rebuild of
    // this frame must replay both the placement and the move.
    m.MoveObject(1, 400, 0);
    m.PlaceObject(green, 2, 0, 400);
    m.ShowFrame();
    m.RemoveObject(1);
    m.PlaceObject(blue, 3, 800, 800);
    m.ShowFrame();
    // Depth 2 is emptied and filled again in one frame. Going back from here must bring green back
    // in yellow's place.
    m.RemoveObject(2);
    m.PlaceObject(yellow, 2, 0, 400);
    m.ShowFrame();
    // Returns its argument so that a caller can build and use the movie in one expression; the
    // caller still owns it.
    return &m;
}

// One player reaches "mid" by playing and the other by going past it and back. The two pictures
// must be the same in every pixel, so blue and yellow have to vanish and red and green return.
TEST_F(PlayerTest, GoingBackToALabelRebuildsWhatPlayingForwardShows) {
    swf::FMovie m(8);
    const auto bytes = Bytes(*TimelineMovie(m), 60, 60);
    Player forward;
    forward.LoadBytes(bytes);
    // Two steps from a fresh load lead to frame 1, the one labelled "mid".
    const QImage atMid = Frame(forward, 2);
    EXPECT_EQ(forward.FrameNumber(), 1);
    EXPECT_EQ(At(atMid, 30, 10), 0xff0000u);
    EXPECT_EQ(At(atMid, 10, 30), 0x00ff00u);

    Player back;
    back.LoadBytes(bytes);
    back.Step();
    // Goes from frame 0 straight to 3, so the changes of the frames between must be applied on the
    // way: blue comes from frame 2 and yellow from frame 3.
    back.GotoFrame(3, false);  // forward past the label
    const QImage last = Frame(back);
    EXPECT_EQ(At(last, 10, 30), 0xffff00u);
    EXPECT_EQ(At(last, 50, 50), 0x0000ffu);
    ASSERT_TRUE(back.GotoLabel("mid", false));
    EXPECT_EQ(back.FrameNumber(), 1);
    EXPECT_EQ(Frame(back), atMid);
    // An unknown label gives false and leaves the player where it was, though playing on was asked
    // for.
    EXPECT_FALSE(back.GotoLabel("nowhere", true));
    EXPECT_EQ(back.FrameNumber(), 1);
}

TEST_F(PlayerTest, LoopsOrStopsAtTheLastFrame) {
    swf::FMovie m(8);
    const auto bytes = Bytes(*TimelineMovie(m), 60, 60);
    Player looping;
    looping.LoadBytes(bytes);
    // Four frames numbered 0 to 3: the fourth step shows 3 and the fifth starts again at 0.
    Frame(looping, 5);
    EXPECT_EQ(looping.FrameNumber(), 0);
    EXPECT_EQ(At(Frame(looping), 10, 10), 0xff0000u);
    Player once;
    once.LoadBytes(bytes);
    once.SetLoop(false);
    // Seven steps are three more than there are frames. Without the loop the player stays on the
    // last one and no longer counts as playing.
    Frame(once, 7);
    EXPECT_EQ(once.FrameNumber(), 3);
    EXPECT_FALSE(once.Playing());
}

// A sprite of two frames, red then green, stands behind a mask on a main timeline of three frames.
// The differing lengths show that the sprite keeps its own place and goes back to its start by
// itself.
TEST_F(PlayerTest, SpritesAdvanceWithTheirParentAndMasksClip) {
    swf::FMovie m(8);
    const auto red = Rect(m, 400, 400, FColor(255, 0, 0))->id;
    const auto green = Rect(m, 400, 400, FColor(0, 255, 0))->id;
    auto sprite = std::make_unique<swf::FSprite>();
    sprite->PlaceObject(red, 1);
    sprite->ShowFrame();
    sprite->RemoveObject(1);
    sprite->PlaceObject(green, 1);
    sprite->ShowFrame();
    const auto spriteId = m.AddDef(std::move(sprite))->id;
    auto* mask = Rect(m, 200, 800, FColor(0, 0, 0));
    // The mask at depth 1 clips depths up to 3, which takes in the sprite at depth 2. It is 10
    // pixels wide, so x = 5 is inside and x = 15 outside, where the white background shows
    // although the sprite reaches to 20. The mask's own black is not drawn.
    m.PlaceClipObject(*mask, 1, 3);  // the left half of the sprite shows
    m.PlaceObject(spriteId, 2);
    m.ShowFrame();
    m.ShowFrame();
    m.ShowFrame();
    Player player;
    player.LoadBytes(Bytes(m, 40, 40));
    QImage image = Frame(player, 1);
    EXPECT_EQ(At(image, 5, 10), 0xff0000u);
    EXPECT_EQ(At(image, 15, 10), 0xffffffu);
    image = Frame(player, 1);
    EXPECT_EQ(At(image, 5, 10), 0x00ff00u);
    image = Frame(player, 1);
    EXPECT_EQ(At(image, 5, 10), 0xff0000u);  // the sprite loops on its own
}

// A clip the timeline placed as a mask stops masking once a script gives it a mask of its
// own (setMask comes with SWF 6).
TEST_F(PlayerTest, SetMaskEndsATimelineMask) {
    // In version 5 the call has no effect, so the mask stays and x = 25 is white. In version 6 it
    // ends the mask, and red, at the higher depth, covers the 40 x 40 stage.
    for (const int version : {5, 6}) {
        swf::FMovie m(version);
        const auto red = Rect(m, 800, 800, FColor(255, 0, 0))->id;
        const auto green = Rect(m, 200, 800, FColor(0, 255, 0))->id;
        auto sprite = std::make_unique<swf::FSprite>();
        sprite->PlaceObject(green, 1);
        sprite->ShowFrame();
        const auto maskId = m.AddDef(std::move(sprite))->id;
        // The tag is built by hand because the clip needs a name for the script to reach it. Name
        // and flag go together: the flag states that the tag carries a name.
        auto place = std::make_unique<swf::FTagPlaceClipObject>(maskId, 1, 3);
        place->name = "a";
        place->flags |= swf::FTagPlaceObject2::kHasName;
        m.Add(std::move(place));
        m.PlaceObject(red, 2);
        asc::Options options;
        options.version = version;
        // The action tag stands in the frame that places the clip, so a single step is enough to
        // see its effect. The script is compiled for the same version as the movie.
        m.Add(std::make_unique<RawTag>(12, asc::CompileActions("a.setMask(null);", options)));
        m.ShowFrame();
        Player player;
        player.LoadBytes(Bytes(m, 40, 40));
        const QImage image = Frame(player, 1);
        EXPECT_EQ(At(image, 5, 10), 0xff0000u) << version;
        EXPECT_EQ(At(image, 25, 10), version < 6 ? 0xffffffu : 0xff0000u) << version;
    }
}

// The sample picture split into a tables part and an image part, as DefineBits and
// JPEGTables hold it.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> SplitJpeg(
    const std::vector<std::uint8_t>& jpeg) {
    // Both parts begin with a start marker of their own. Reading then begins at 2, behind the one
    // in the source.
    std::vector<std::uint8_t> tables{0xff, 0xd8}, image{0xff, 0xd8};
    std::size_t i = 2;
    while (i + 4 <= jpeg.size()) {
        const int marker = jpeg[i + 1];
        // The length counts its own two bytes but not the two of the marker, hence the step of 2 +
        // length: a length of 67 moves on by 69. This holds only while every marker before the
        // scan has a length, as in the sample.
        const std::size_t length = byteorder::LoadBE16(jpeg.data() + i + 2);
        // After the start of the scan come compressed data without lengths, so everything to the
        // end, the end marker included, is copied whole.
        if (marker == 0xda) {
            image.insert(image.end(), jpeg.begin() + i, jpeg.end());
            break;
        }
        // Quantisation (0xdb) and Huffman (0xc4) tables go to the shared part; the other segments
        // stay with the image.
        auto& to = marker == 0xdb || marker == 0xc4 ? tables : image;
        to.insert(to.end(), jpeg.begin() + i, jpeg.begin() + i + 2 + length);
        i += 2 + length;
    }
    // The tables part needs an end marker because the loop never meets one: the only end marker
    // lies behind the scan.
    tables.push_back(0xff);
    tables.push_back(0xd9);
    return {tables, image};
}

// Reuses the movie compressor, which leaves an eight-byte file header in front of the packed data.
// Eight zero bytes stand in for that header and are cut off again, leaving just the zlib stream.
std::vector<std::uint8_t> Zlib(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out = Compress([&] {
        std::vector<std::uint8_t> v(8, 0);
        v.insert(v.end(), data.begin(), data.end());
        return v;
    }());
    return {out.begin() + 8, out.end()};
}

// Puts the character id, low byte first, before the rest of a tag's body: 300 becomes 0x2c, 0x01.
// The body is taken by value, so the caller's copy is unchanged.
std::vector<std::uint8_t> Id(std::uint16_t id, std::vector<std::uint8_t> rest) {
    rest.insert(rest.begin(), {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)});
    return rest;
}

TEST_F(PlayerTest, DeviceFontsAreReadNotSkipped) {
    // A name and no glyphs, as movies store fonts the machine supplies: writers differ in
    // what follows the glyph count; the old font tag takes its name from DefineFontInfo.
    const std::vector<std::uint8_t> arial = {5, 'A', 'r', 'i', 'a', 'l'};
    // Builds the newer font body: flags, a language byte, the name with its length, a glyph count
    // of 0 and then whatever the given writer adds. The cases vary only the flags and this tail.
    auto font2 = [&](std::uint8_t flags, std::vector<std::uint8_t> tail) {
        std::vector<std::uint8_t> body{flags, 1};
        body.insert(body.end(), arial.begin(), arial.end());
        body.insert(body.end(), {0, 0});  // no glyphs
        body.insert(body.end(), tail.begin(), tail.end());
        return body;
    };
    const struct {
        const char* name;
        int code;
        std::vector<std::uint8_t> body;
    } fonts[] = {
        {"nothing after the count", 48, font2(0, {})},
        {"a code table offset", 48, font2(0, {2, 0})},
        {"bold with a layout", 75, font2(0x81, {0x40, 0x06, 0x40, 0x01, 0, 0, 0, 0})},
        {"the old font tag", 10, {}},
    };
    for (const auto& f : fonts) {
        swf::FMovie m(8);
        const std::uint16_t font = m.NextCharacterId();
        m.Add(std::make_unique<RawTag>(f.code, Id(font, f.body)));
        // The old tag holds only the id here, so a second tag with the same id must supply the
        // name.
        if (f.code == 10) {
            std::vector<std::uint8_t> info = arial;
            info.push_back(0);  // flags
            m.Add(std::make_unique<RawTag>(13, Id(font, info)));
        }
        // The field is 1600 x 600 twips, the whole 80 x 30 pixel stage, with letters 20 pixels
        // high.
        auto field = std::make_unique<swf::FTagDefineEditText>(swf::FRect(0, 0, 1600, 600), "", font, 400,
                                                               FColor(0, 0, 0), 0);
        // Wide letters with heavy strokes leave plenty of dark pixels whichever face the machine
        // has installed.
        field->SetInitialText(L"WWWW");
        m.PlaceObject(m.AddDef(std::move(field))->id, 1);
        m.ShowFrame();
        Player player;
        player.LoadBytes(Bytes(m, 80, 30));
        const QImage image = Frame(player, 1);
        // Any note in the log is a failure: these fonts must be read, not skipped with a remark.
        for (const auto& line : player.Log()) ADD_FAILURE() << f.name << ": " << line;
        int dark = 0;
        // Counts pixels darker than middle grey. The exact picture depends on the installed face,
        // so only a minimum is asked for.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x) dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(dark, 20) << f.name << ": the text is drawn with an installed face";
    }
}

// Each kind is drawn over the whole stage on white, and the pixel in the middle is compared with a
// colour worked out here. JPEG kinds get a margin for decoding and scaling, while opaque lossless
// ones must match exactly.
TEST_F(PlayerTest, DecodesEveryKindOfBitmap) {
    const auto jpeg = SampleJpeg("circle");  // 320 x 240
    QImage reference;
    // Qt's own decoding of the same picture gives the colour the player must come near.
    ASSERT_TRUE(reference.loadFromData(jpeg.data(), static_cast<int>(jpeg.size())));
    const QRgb centre = reference.pixel(160, 120) & 0xffffff;
    const auto [tables, image] = SplitJpeg(jpeg);
    std::vector<std::uint8_t> prefixed{0xff, 0xd9, 0xff, 0xd8};
    prefixed.insert(prefixed.end(), jpeg.begin(), jpeg.end());
    // One alpha byte for each pixel, all 128, about half.
    std::vector<std::uint8_t> alpha(320 * 240, 128);

    struct Case {
        const char* name;
        std::vector<std::pair<int, std::vector<std::uint8_t>>> tags;  // code, body after the id
        bool withTables;
        QRgb expected;  // at the centre, over white
        int tolerance;
    };
    // Adding 127 before dividing by 255 rounds to the nearest value: 199 at alpha 128 gives (25472
    // + 32385 + 127) / 255 = 227.
    auto blend = [](QRgb c, int a) {  // c at alpha a over white
        auto ch = [&](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
        return qRgb(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c))) & 0xffffff;
    };
    // The length of the JPEG data, low byte first, tells the reader where the packed alpha begins.
    // The top byte is fixed at 0, so the sample must stay under 16 MB.
    std::vector<std::uint8_t> jpeg3{static_cast<std::uint8_t>(jpeg.size()),
                                    static_cast<std::uint8_t>(jpeg.size() >> 8),
                                    static_cast<std::uint8_t>(jpeg.size() >> 16), 0};
    jpeg3.insert(jpeg3.end(), jpeg.begin(), jpeg.end());
    const auto z = Zlib(alpha);
    jpeg3.insert(jpeg3.end(), z.begin(), z.end());
    // 2 x 2 lossless pictures, each pixel of one colour: (200, 100, 50).
    auto lossless = [](int format, std::vector<std::uint8_t> head, std::vector<std::uint8_t> data) {
        // Format, then width and height of 2, each in two bytes with the low one first. The head
        // stays unpacked; for a palette it is the number of colours less one, so 0 means one
        // colour.
        std::vector<std::uint8_t> body{static_cast<std::uint8_t>(format), 2, 0, 2, 0};
        for (const std::uint8_t b : head) body.push_back(b);  // GCC 12 misreads a range insert here
        const auto packed = Zlib(data);
        body.insert(body.end(), packed.begin(), packed.end());
        return body;
    };
    const std::vector<std::uint8_t> argb(4 * 4, 0);
    std::vector<std::uint8_t> xrgb, premultiplied;
    for (int i = 0; i < 4; ++i) {
        xrgb.insert(xrgb.end(), {255, 200, 100, 50});
        // (200, 100, 50) multiplied by 128 / 255. Dividing again gives 100 x 255 / 128 = 199,
        // which is why the expected colours below say 199 and not 200.
        premultiplied.insert(premultiplied.end(), {128, 100, 50, 25});
    }
    // Widened to 8 bits as v x 255 / 31 with the fraction dropped: 25, 12 and 6 become 205, 98 and
    // 49, the colour expected below.
    const std::uint16_t rgb15 = (25 << 10) | (12 << 5) | 6;  // 5-bit channels
    std::vector<std::uint8_t> pix15;
    for (int i = 0; i < 4; ++i)
        pix15.insert(pix15.end(), {std::uint8_t(rgb15 >> 8), std::uint8_t(rgb15)});  // rows of 4 bytes
    const std::vector<Case> cases = {
        {"jpeg2", {{21, jpeg}}, false, centre, 2},
        {"jpeg2 with a stray end-start prefix", {{21, prefixed}}, false, centre, 2},
        {"bits with shared tables", {{6, image}}, true, centre, 2},
        // Its colours count as premultiplied: each held to the alpha.
        {"jpeg3 half transparent",
         {{35, jpeg3}},
         false,
         qRgb(std::min<int>(qRed(centre), 128) + 127, std::min<int>(qGreen(centre), 128) + 127,
              std::min<int>(qBlue(centre), 128) + 127) &
             0xffffff,
         3},
        {"lossless 32-bit", {{20, lossless(5, {}, xrgb)}}, false, qRgb(200, 100, 50) & 0xffffff, 0},
        {"lossless 15-bit", {{20, lossless(4, {}, pix15)}}, false, qRgb(205, 98, 49) & 0xffffff, 0},
        {"lossless palette",
         {{20, lossless(3, {0}, {200, 100, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}},
         false,
         qRgb(200, 100, 50) & 0xffffff,
         0},
        {"lossless2 premultiplied",
         {{36, lossless(5, {}, premultiplied)}},
         false,
         blend(qRgb(199, 100, 50), 128),
         2},
        {"lossless2 palette with alpha",
         {{36, lossless(3, {0}, {100, 50, 25, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}},
         false,
         blend(qRgb(199, 100, 50), 128),
         2},
    };
    for (const Case& c : cases) {
        swf::FMovie m(8);
        // Shared tables must come before the picture that needs them.
        if (c.withTables) m.Add(std::make_unique<RawTag>(8, tables));
        const std::uint16_t id = m.NextCharacterId();
        for (const auto& [code, body] : c.tags) m.Add(std::make_unique<RawTag>(code, Id(id, body)));
        const bool small = c.tags.front().first == 20 || c.tags.front().first == 36;
        const int w = small ? 2 : 320, h = small ? 2 : 240;
        auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, 40 * 20, 40 * 20));
        // The matrix takes picture pixels to twips: 800 / 320 = 2.5 across for the photo and 800 /
        // 2 = 400 for the small ones, so each picture fills the 40 x 40 pixel square exactly once.
        const int fill = shape->AddFillStyle(std::make_unique<swf::FFillStyleBitmap>(
            id, swf::FMatrix(40.0 * 20 / w, 40.0 * 20 / h, 0, 0), false));
        shape->AddRectangle(0, 0, 40 * 20, 40 * 20, 0, static_cast<std::uint16_t>(fill), 0);
        m.PlaceObject(m.AddDef(std::move(shape))->id, 1);
        m.ShowFrame();
        Player player;
        player.LoadBytes(Bytes(m, 40, 40));
        // The text after the check is evaluated only when it fails, and then the log has a first
        // line to show.
        EXPECT_TRUE(player.Log().empty()) << c.name << ": " << player.Log().front();
        const QRgb got = At(Frame(player, 1), 20, 20);
        EXPECT_NEAR(qRed(got), qRed(c.expected), c.tolerance) << c.name;
        EXPECT_NEAR(qGreen(got), qGreen(c.expected), c.tolerance) << c.name;
        EXPECT_NEAR(qBlue(got), qBlue(c.expected), c.tolerance) << c.name;
    }
}

// Lossless pictures of one colour each (a palette of one), side by side across a 40 x 10
// stage; side a multiple of 4.
std::vector<std::uint8_t> PicturesMovie(int count, int side) {
    swf::FMovie m(8);
    const std::vector<QRgb> colours{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    // The 800 twips of the stage are shared out evenly: 400 for each of two pictures, 200 for each
    // of four.
    const int width = 40 * 20 / count;
    for (int i = 0; i < count; ++i) {
        const std::uint16_t id = m.NextCharacterId();
        std::vector<std::uint8_t> body{
            3, std::uint8_t(side), std::uint8_t(side >> 8), std::uint8_t(side), std::uint8_t(side >> 8), 0};
        // None of the colours is white, so a strip that is still white is a picture not yet drawn.
        const QRgb c = colours[std::size_t(i) % colours.size()];
        std::vector<std::uint8_t> pixels{std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)),
                                         std::uint8_t(qBlue(c))};
        // After the three palette bytes comes one index byte for each pixel, all 0, the only
        // colour. Rows are padded to four bytes in this format, so a side that is a multiple of 4
        // needs no padding.
        pixels.resize(pixels.size() + std::size_t(side) * side, 0);
        const auto packed = Zlib(pixels);
        body.insert(body.end(), packed.begin(), packed.end());
        m.Add(std::make_unique<RawTag>(20, Id(id, body)));
        auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, width, 200));
        const int fill = shape->AddFillStyle(std::make_unique<swf::FFillStyleBitmap>(
            id, swf::FMatrix(double(width) / side, 200.0 / side, 0, 0), false));
        shape->AddRectangle(0, 0, width, 200, 0, static_cast<std::uint16_t>(fill), 0);
        // Each picture has its own depth, counted from 1, and its own strip, so none covers
        // another.
        m.PlaceObject(m.AddDef(std::move(shape))->id, i + 1, i * width, 0);
    }
    m.ShowFrame();
    return Bytes(m, 40, 10);
}

// Decoding is rationed by the tick. Two pictures of 4096 x 4096, about 33.5 million pixels, must
// both appear at once under the player's own limits. With small limits, three of four pictures of
// 10,000 pixels appear in the first frame and the last one in the next.
TEST_F(PlayerTest, PicturesPastATicksDecodingWaitForTheNextTicks) {
    const struct {
        const char* name;
        int count, side;
        long long perTick, most;  // pixels decoded; 0: the player's own
        std::vector<int> drawn;   // pictures drawn, frame by frame
        int notes;
    } cases[] = {
        {"a built show's two largest pictures at once", 2, 4096, 0, 0, {2}, 0},
        {"more than a tick may decode", 4, 100, 10000, 20000, {3, 4, 4}, 1},
    };
    for (const auto& c : cases) {
        Player player;
        if (c.perTick) {
            // Limits are set before the movie is loaded; a case with 0 leaves the player's own in
            // place.
            Player::Limits limits;
            limits.movie.decodePixelsPerTick = c.perTick;
            limits.movie.maxDecodeAllowance = c.most;
            player.SetLimits(limits);
        }
        player.LoadBytes(PicturesMovie(c.count, c.side));
        std::vector<int> drawn;
        for (std::size_t frame = 0; frame < c.drawn.size(); ++frame) {
            const QImage image = Frame(player, 1);
            int n = 0;
            // Looks at the middle of each strip: for four pictures x is 5, 15, 25 and 35, for two
            // it is 10 and 30.
            for (int i = 0; i < c.count; ++i) n += At(image, (2 * i + 1) * 20 / c.count, 5) != 0xffffffu;
            drawn.push_back(n);
        }
        EXPECT_EQ(drawn, c.drawn) << c.name;
        int notes = 0;
        // Found by the wording of the note, so a change to that text must be made here too. A wait
        // is noted once, not in every frame.
        for (const std::string& line : player.Log()) notes += line.find("left out") != std::string::npos;
        EXPECT_EQ(notes, c.notes) << c.name;
    }
}

// Joining shared tables and an image leaves end and start markers in the middle, where a decoder
// may stop. Of the 25 bytes, six go: the tables' end marker and the end-start pair before the
// image. The start at the front and the end behind the scan remain, which leaves 19.
TEST(CleanJpegTest, DropsMisplacedEndAndStartMarkers) {
    const std::vector<std::uint8_t> tables{0xff, 0xd8, 0xff, 0xdb, 0, 3, 7, 0xff, 0xd9};
    const std::vector<std::uint8_t> image{0xff, 0xd9, 0xff, 0xd8, 0xff, 0xc0, 0,    2,
                                          0xff, 0xda, 0,    2,    1,    2,    0xff, 0xd9};
    const std::vector<std::uint8_t> expected{0xff, 0xd8, 0xff, 0xdb, 0, 3, 7, 0xff, 0xc0, 0,
                                             2,    0xff, 0xda, 0,    2, 1, 2, 0xff, 0xd9};
    EXPECT_EQ(swfplayer::CleanJpeg(tables, image), expected);
}

}  // namespace
