// pics2swf against its peers: ffprobe and ffmpeg read the movie's pictures and sound back,
// Ruffle shows each picture, the title (compared with QPainter's rendering of the same text)
// and follows the button.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <fstream>
#include <iostream>
#include <functional>
#include <regex>

#include "tests/conformance/tests/Rig.h"

namespace {

namespace fs = std::filesystem;
using rig::Quote;

// Only the first picture has the stage size most tests ask for, 320 x 240. The others are taller
// or wider in proportion, so tests compare centres, taken from each file's own width and height.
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

// A file that cannot be opened reads as an empty string, just like an empty one, so tests check
// the command that wrote a file before they compare its bytes.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// GoogleTest builds a new fixture for each test, so the pictures are made anew each time, and a
// refusal test can take the presence of movie_ as proof that this very run wrote it.
class Pics2Swf : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip also returns from SetUp, and GoogleTest then leaves the test body out, so no
        // test needs to ask for the rig itself.
        if (!rig::Ready()) GTEST_SKIP();
        // JPEG is lossy, so the stored colour may differ a little from the one named here. That is
        // why tests read the wanted colour back from the file and not from this table.
        for (const Picture& p : kPictures) {
            const auto run = rig::Shell("/usr/bin/convert-im6.q16 -size " + std::to_string(p.width) + "x" +
                                        std::to_string(p.height) + " xc:" + Quote(p.color) + " -quality 95 " +
                                        Quote((dir_ / p.name).string()));
            ASSERT_EQ(run.status, 0) << run.output;
        }
    }

    // pics2swf with the options on the pictures (the three of kPictures when none are named).
    rig::Run Make(const std::string& options, std::vector<std::string> pictures = {}) {
        // Options go to the shell as they are, so callers quote paths and titles themselves.
        // Picture names are taken relative to dir_. The exit status is handed back unjudged,
        // because the refusal tests want it to be 1.
        std::string command = Quote(PICS2SWF) + " -o " + Quote(movie_.string()) + " " + options;
        if (pictures.empty())
            for (const Picture& p : kPictures) pictures.push_back(p.name);
        for (const std::string& p : pictures) command += " " + Quote((dir_ / p).string());
        return rig::Shell(command);
    }

    rig::TempDir dir_;
    // Built from dir_, so it has to stay declared after it: members are initialized in the order
    // of declaration.
    fs::path movie_ = dir_ / "slides.swf";
};

TEST_F(Pics2Swf, PeersReadThePicturesBack) {
    const auto made = Make("-s 320x240 -r 4");
    ASSERT_EQ(made.status, 0) << made.output;

    // ffprobe fills in nb_read_packets only when asked to count packets. One packet per picture
    // makes three.
    const auto probe = rig::Shell(
        "/usr/bin/ffprobe -v error -select_streams v -count_packets -show_entries "
        "stream=codec_name,r_frame_rate,nb_read_packets -of default=nw=1 " +
        Quote(movie_.string()));
    ASSERT_EQ(probe.status, 0) << probe.output;
    EXPECT_NE(probe.output.find("codec_name=mjpeg"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("r_frame_rate=4/1"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("nb_read_packets=3"), std::string::npos) << probe.output;

    // With a stream copy ffmpeg neither decodes nor encodes, so the files hold the JPEG data as
    // the movie carries it. Its %d numbering starts at 1, hence the i + 1 below.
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
        // Matched as one piece of text, so the keys must be printed in this order and without
        // spaces.
        EXPECT_NE(shot.output.find(R"("width":320,"height":240,"frameRate":4,"frameCount":3)"),
                  std::string::npos)
            << shot.output;
        const auto& p = kPictures[i];
        // The middle of the picture should land in the middle of the stage. For green.jpg, 200 x
        // 300, that compares its pixel (100, 150) with the stage's (160, 120).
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
    // At 4 frames per second 1500 ms are six frames' time, twice the length of the movie, so only
    // a working stop leaves the first picture on show.
    const auto shot = rig::SwfShot(movie_, png, "--ms 1500");
    ASSERT_EQ(shot.status, 0) << shot.output;
    // red.jpg has the size of the stage, so the same coordinates mark the centre of both.
    const rig::Rgb want = rig::Pixel(dir_ / kPictures[0].name, 160, 120);
    EXPECT_TRUE(rig::Near(rig::Pixel(png, 160, 120), want, 8));
}

TEST_F(Pics2Swf, RefusesBadInput) {
    std::ofstream(dir_ / "text.jpg") << "not a picture";
    const auto bad = rig::Shell(Quote(PICS2SWF) + " -o " + Quote(movie_.string()) + " " +
                                Quote((dir_ / "text.jpg").string()));
    EXPECT_EQ(bad.status, 1) << bad.output;
    EXPECT_NE(bad.output.find("not a JPEG picture"), std::string::npos) << bad.output;
    // A refused input must leave no movie behind, not even a partly written one.
    EXPECT_FALSE(fs::exists(movie_));

    // Status 2 stands for a command line that makes no sense, here a frame rate of 0, and status 1
    // for input that was read and refused.
    const auto usage = rig::Shell(Quote(PICS2SWF) + " -r 0 -o x.swf a.jpg");
    EXPECT_EQ(usage.status, 2) << usage.output;

    // Pictures the codec cannot decode are refused, not written for the player to fail on:
    // an arithmetic-coded frame, and a stream cut before its frame header.
    std::string jpeg = Slurp(dir_ / kPictures[0].name);
    // FF C0 is the marker of a baseline frame header, and C9 in its second byte announces
    // arithmetic coding. Changing that one byte leaves the rest of the file as it was.
    const auto sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string arithmetic = jpeg;
    arithmetic[sof + 1] = '\xC9';
    std::ofstream(dir_ / "arithmetic.jpg", std::ios::binary) << arithmetic;
    // Everything before the marker is kept, so the file still begins as a JPEG does and lacks only
    // the frame header and what follows it.
    std::ofstream(dir_ / "cut.jpg", std::ios::binary) << jpeg.substr(0, sof);
    for (const char* name : {"arithmetic.jpg", "cut.jpg"}) {
        const auto refused = Make("", {name});
        EXPECT_EQ(refused.status, 1) << name << ": " << refused.output;
        EXPECT_NE(refused.output.find("not a JPEG picture"), std::string::npos) << refused.output;
        EXPECT_FALSE(fs::exists(movie_)) << name;
    }
}

// A movie that inflates to more than a slide can carry (70 tags of 1 MB of zeros, 70 kB
// compressed) is refused with a clear message, and no movie is written.
TEST_F(Pics2Swf, RefusesAnImportTooLargeForASlide) {
    const fs::path huge = dir_ / "zeros.swf";
    // Each tag is 6 bytes of header and 1,048,576 zeros. Seventy of them make 73,400,740 bytes,
    // above 64 MB even when a megabyte is counted as 1,048,576 bytes (67,108,864). One compressor
    // object serves for all the pieces, so they join into a single zlib stream, and the length in
    // the header counts the 8 header bytes too. The quoted PY keeps the shell from expanding
    // anything in the script.
    const auto made = rig::Shell("/usr/bin/python3 - " + Quote(huge.string()) + R"( <<'PY'
import struct, sys, zlib
body = bytes.fromhex('7800055F00000FA000000C0100')
z = zlib.compressobj(1)
out = [z.compress(body)]
for _ in range(70):
    out.append(z.compress(struct.pack('<HI', (77 << 6) | 63, 1 << 20) + bytes(1 << 20)))
out.append(z.compress(b'\0\0') + z.flush())
data = b''.join(out)
open(sys.argv[1], 'wb').write(b'CWS\x08' + struct.pack('<I', 8 + len(body) + 70 * ((1 << 20) + 6) + 2) + data)
PY
)");
    ASSERT_EQ(made.status, 0) << made.output;
    // The file itself stays below 1 MB, so the refusal can only come from the inflated size, not
    // from the size on disk.
    ASSERT_LT(fs::file_size(huge), 1u << 20);
    const auto built = Make("--import " + Quote(huge.string()));
    EXPECT_EQ(built.status, 1) << built.output;
    EXPECT_NE(built.output.find("The movie holds more than 64 MB of data"), std::string::npos)
        << built.output;
    EXPECT_FALSE(fs::exists(movie_));
}

}  // namespace

namespace {

// The tone of the acceptance check: 3 s of sine at 22,050 Hz, no Xing frame, no ID3 tag.
fs::path MakeTone(const rig::TempDir& dir, const std::string& name, int rate) {
    // Without a Xing frame and an ID3 tag the file is audio frames from first byte to last. The
    // byte-for-byte comparison needs this, since ScanMp3 leaves such extras out of the sound.
    const auto mp3 = dir / name;
    const auto made =
        rig::Shell("/usr/bin/ffmpeg -nostdin -v error -y -f lavfi -i sine=d=3 -ar " + std::to_string(rate) +
                   " -write_xing 0 -id3v2_version 0 " + Quote(mp3.string()));
    // ASSERT_EQ returns without a value and so cannot stand in a function that returns a path.
    // After a failure here the test goes on.
    EXPECT_EQ(made.status, 0) << made.output;
    return mp3;
}

TEST_F(Pics2Swf, StreamsTheMp3FramesUnchanged) {
    const auto mp3 = MakeTone(dir_, "s.mp3", 22050);
    const auto made = Make("-s 320x240 -r 2 --mp3 " + Quote(mp3.string()));
    ASSERT_EQ(made.status, 0) << made.output;
    // 3 s of sound at 2 frames per second outlast the three pictures.
    std::smatch frames;
    // The count comes from the program's own message, so the pattern depends on its wording. 3 s
    // at 2 frames per second need 6 frames; the encoder may pad the sound a little, so more are
    // accepted.
    ASSERT_TRUE(std::regex_search(made.output, frames, std::regex(": (\\d+) frames"))) << made.output;
    EXPECT_GE(std::stoi(frames[1]), 6) << made.output;

    const auto out = dir_ / "out.mp3";
    // The data format writes the packets one after another with no container around them, which
    // lets the output be compared directly with the source file.
    const auto copied = rig::Shell("/usr/bin/ffmpeg -nostdin -v error -i " + Quote(movie_.string()) +
                                   " -map 0:a -c copy -f data " + Quote(out.string()));
    ASSERT_EQ(copied.status, 0) << copied.output;
    EXPECT_EQ(Slurp(out), Slurp(mp3)) << "the MP3 frames do not come back byte for byte";

    const auto probe = rig::Shell(
        "/usr/bin/ffprobe -v error -select_streams a -show_entries "
        "stream=codec_name,sample_rate,channels -of default=nw=1 " +
        Quote(movie_.string()));
    ASSERT_EQ(probe.status, 0) << probe.output;
    EXPECT_NE(probe.output.find("codec_name=mp3"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("sample_rate=22050"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("channels=1"), std::string::npos) << probe.output;
    // ffmpeg can report damaged frames and still exit with 0, so the output must be empty as well.
    // The null format decodes the whole sound and writes nothing.
    const auto decoded =
        rig::Shell("/usr/bin/ffmpeg -nostdin -v error -i " + Quote(movie_.string()) + " -map 0:a -f null -");
    EXPECT_EQ(decoded.status, 0) << decoded.output;
    EXPECT_EQ(decoded.output, "") << "ffmpeg complains while decoding";

    const auto check = rig::SwfCheck(movie_);
    EXPECT_EQ(check.status, 0) << check.output;
    const auto shot = rig::SwfShot(movie_, dir_ / "sound.png", "--ms 3000");
    EXPECT_EQ(shot.status, 0) << shot.output;
}

TEST_F(Pics2Swf, RefusesSoundItCannotStream) {
    struct Case {
        const char* name;
        // Called inside the loop, so each file is made only when its case comes up.
        std::function<fs::path()> make;
        const char* message;
    } cases[] = {
        {"not MP3",
         [&] {
             std::ofstream(dir_ / "text.mp3") << "plain text, no MPEG frame";
             return dir_ / "text.mp3";
         },
         "not an MPEG audio frame"},
        {"ID3 tag cut short",
         [&] {
             // The text holds zero bytes, so the length of 10 must be given. The size bytes carry
             // seven bits each: 0x7F 0x7F means 127 * 128 + 127 = 16,383 bytes, and none of them
             // follow.
             std::ofstream(dir_ / "tag.mp3").write("ID3\x03\x00\x00\x00\x00\x7F\x7F", 10);
             return dir_ / "tag.mp3";
         },
         "ID3v2 tag longer than the file"},
        {"48 kHz", [&] { return MakeTone(dir_, "t48.mp3", 48000); }, "48000 Hz"},
        {"missing", [&] { return dir_ / "missing.mp3"; }, "cannot open"},
    };
    // The movie format has no rate code for 48 kHz MP3 sound, so that file is a valid MP3 and
    // still has to be refused. Each message is matched in part, enough to tell the reasons apart.
    for (const auto& c : cases) {
        const auto made = Make("--mp3 " + Quote(c.make().string()));
        EXPECT_EQ(made.status, 1) << c.name << ": " << made.output;
        EXPECT_NE(made.output.find(c.message), std::string::npos) << c.name << ": " << made.output;
        EXPECT_FALSE(fs::exists(movie_)) << c.name;
    }
    // A font named without a title to set in it counts as a usage error.
    EXPECT_EQ(rig::Shell(Quote(PICS2SWF) + " --font Arial -o x.swf a.jpg").status, 2);
}

TEST_F(Pics2Swf, ButtonGoesToTheNextFrame) {
    // With --stop the movie waits on every frame, so a change of picture can only come from a
    // click.
    const auto made = Make("-s 320x240 --stop --button");
    ASSERT_EQ(made.status, 0) << made.output;
    ASSERT_EQ(rig::SwfCheck(movie_).status, 0) << rig::SwfCheck(movie_).output;
    // Each round plays the movie afresh from its first frame, so the number of clicks is also the
    // index of the picture expected: none shows red, two show blue.
    for (int clicks = 0; clicks < 3; ++clicks) {
        std::string play = "--ms 300";
        // The clicks fall at x 40 and then 140, so the button has to answer in both places.
        for (int i = 0; i < clicks; ++i) play += " --click " + std::to_string(40 + 100 * i) + ",200";
        const auto png = dir_ / ("clicked" + std::to_string(clicks) + ".png");
        const auto shot = rig::SwfShot(movie_, png, play);
        ASSERT_EQ(shot.status, 0) << shot.output;
        const auto& p = kPictures[clicks];
        const rig::Rgb want = rig::Pixel(dir_ / p.name, p.width / 2, p.height / 2);
        const rig::Rgb got = rig::Pixel(png, 160, 120);
        EXPECT_TRUE(rig::Near(got, want, 8))
            << clicks << " clicks: " << rig::ToString(got) << ", picture " << rig::ToString(want);
    }
}

}  // namespace

namespace {

// Pixels of an image that pass a test, and their bounding box.
struct Mask {
    // Pixels are stored row by row, so (x, y) is at y * width + x. At gives false outside the
    // image, which lets a caller look up shifted positions without checking the edges.
    int width = 0, height = 0;
    std::vector<bool> on;
    QRect box;
    int count = 0;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[y * width + x]; }
};

Mask MaskOf(const QImage& image, const std::function<bool(QRgb)>& covered) {
    Mask m;
    m.width = image.width();
    m.height = image.height();
    // Widened before multiplying, so the product is not computed as an int.
    m.on.resize(std::size_t(m.width) * m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (covered(image.pixel(x, y))) {
                m.on[y * m.width + x] = true;
                // The box starts out null, and uniting a null rectangle with another gives the
                // other, so the first hit sets it and later ones stretch it. With no hits it stays
                // null and the count 0.
                m.box |= QRect(x, y, 1, 1);
                ++m.count;
            }
    return m;
}

TEST_F(Pics2Swf, TitleInItsEmbeddedFontCoversWhatQPainterDraws) {
    const std::string text = "Hello Wg";
    // A second picture that fills the stage where the title was.
    const auto green = rig::Shell("/usr/bin/convert-im6.q16 -size 320x240 xc:'rgb(30,170,70)' " +
                                  Quote((dir_ / "wide.jpg").string()));
    ASSERT_EQ(green.status, 0) << green.output;
    const auto made = Make("-s 320x240 --stop --title " + Quote(text), {"red.jpg", "wide.jpg"});
    ASSERT_EQ(made.status, 0) << made.output;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(made.output, found, std::regex("title in (.+) at (\\d+) px")))
        << made.output;
    // The reference must be drawn in the font the movie embeds, so family and size are taken from
    // what the program reports, not assumed here.
    const QString family = QString::fromStdString(found[1]);
    const int size = std::stoi(found[2]);
    EXPECT_EQ(size, 30);  // an eighth of the stage height
    ASSERT_EQ(rig::SwfCheck(movie_).status, 0) << rig::SwfCheck(movie_).output;

    const auto png = dir_ / "title.png";
    const auto shot = rig::SwfShot(movie_, png);
    ASSERT_EQ(shot.status, 0) << shot.output;
    const QImage stage(QString::fromStdString(png.string()));
    ASSERT_FALSE(stage.isNull());
    // White text over the red picture (green 40): covered where green passes halfway.
    const Mask ruffle = MaskOf(stage, [](QRgb c) { return qGreen(c) > 147; });

    // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
    // static like the application itself.
    static int argc = 1;
    static char name[] = "conformance_tests";
    static char* argv[] = {name, nullptr};
    // The last argument 0 keeps a platform that the environment has already chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt allows one application object per process, and fonts need it, so it is made before the
    // first QFont and only if no other test has done so.
    if (!QGuiApplication::instance()) static QGuiApplication app(argc, argv);
    QFont font(family);
    font.setPixelSize(size);
    QImage reference(stage.size(), QImage::Format_RGB32);
    reference.fill(Qt::black);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        // White on black makes any channel a measure of coverage, hence the red threshold of 127
        // below. With size 30 the text starts at 30 / 2 + 2 = 17 pixels from the left.
        painter.setPen(Qt::white);
        // The field's corner is half the size in from the stage's; a 2-pixel gutter; the baseline
        // one ascent down.
        painter.drawText(QPointF(size / 2 + 2, size / 2 + 2 + QFontMetricsF(font).ascent()),
                         QString::fromStdString(text));
    }
    const Mask qt = MaskOf(reference, [](QRgb c) { return qRed(c) > 127; });
    // Enough pixels to show that the reference holds real glyphs; this also keeps the division
    // below away from zero.
    ASSERT_GT(qt.count, 200);
    ASSERT_GT(ruffle.count, 0) << "no title on the stage";

    // Compare the glyphs where their boxes meet; the placement is checked within 2 pixels.
    const int dx = ruffle.box.left() - qt.box.left(), dy = ruffle.box.top() - qt.box.top();
    EXPECT_LE(std::abs(dx), 2);
    EXPECT_LE(std::abs(dy), 2);
    // Counts QPainter's pixels that the title covers too, once the title is moved by (dx, dy) so
    // that both boxes share their top left corner. Small differences in placement therefore do not
    // lower the share.
    int both = 0;
    for (int y = 0; y < qt.height; ++y)
        for (int x = 0; x < qt.width; ++x)
            if (qt.At(x, y) && ruffle.At(x + dx, y + dy)) ++both;
    const double share = double(both) / qt.count;
    EXPECT_GE(share, 0.90) << both << " of " << qt.count << " pixels";
    std::cout << "the title covers " << both << " of the " << qt.count << " pixels QPainter covers\n";
    // A solid block would pass the share test, so the title's own pixels are limited too: for
    // 1,000 in the reference, at most 1,250.
    EXPECT_LE(ruffle.count, qt.count * 5 / 4) << "the title covers far more than the text";

    // The title stays with the first picture.
    const auto second = dir_ / "second.png";
    ASSERT_EQ(rig::SwfShot(movie_, second, "--goto 2").status, 0);
    // Cut to the box the title had on the first frame. White is high in red and blue, while the
    // green picture, 30 and 70 there, is low in both.
    const QImage later = QImage(QString::fromStdString(second.string())).copy(ruffle.box);
    // The green picture there, no white text.
    EXPECT_EQ(MaskOf(later, [](QRgb c) { return qRed(c) > 147 && qBlue(c) > 147; }).count, 0);
}

}  // namespace

TEST_F(Pics2Swf, ImportedMovieShowsOverTheFirstPicture) {
    // A movie made by FFmpeg: colour bars, imported as a sprite clipped to its stage.
    const fs::path other = dir_ / "bars.swf";
    const auto made =
        rig::Shell("/usr/bin/ffmpeg -v error -y -f lavfi -i testsrc=s=160x120:d=1:r=5 -c:v mjpeg " +
                   Quote(other.string()));
    ASSERT_EQ(made.status, 0) << made.output;
    // The imported movie is half as wide and half as high as this stage.
    const auto built = Make("-s 320x240 -r 4 --import " + Quote(other.string()));
    ASSERT_EQ(built.status, 0) << built.output;
    const auto check = rig::SwfCheck(movie_);
    ASSERT_EQ(check.status, 0) << check.output;  // every id defined before use
    const auto png = dir_ / "imported.png";
    const auto shot = rig::SwfShot(movie_, png, "--goto 1");  // stays on the first frame
    ASSERT_EQ(shot.status, 0) << shot.output;
    // The bars cover the red picture: across the top, several different colours and no red.
    const rig::Rgb red = rig::Pixel(dir_ / kPictures[0].name, 160, 120);
    std::vector<rig::Rgb> seen;
    // Eight points from x 20 to 300. A movie left at its own width of 160 would end before the
    // fifth, at 180, and show red there, so this also checks that it is scaled up.
    for (int x = 20; x < 320; x += 40) {
        const rig::Rgb c = rig::Pixel(png, x, 30);
        EXPECT_FALSE(rig::Near(c, red, 20)) << "x " << x << ": " << rig::ToString(c);
        bool known = false;
        // A colour counts as new only if it is not near one already seen, so slight JPEG noise
        // within one bar does not raise the number.
        for (const rig::Rgb& s : seen) known = known || rig::Near(s, c, 20);
        if (!known) seen.push_back(c);
    }
    EXPECT_GE(seen.size(), 4u);
    // Gone with the second picture.
    const auto second = dir_ / "second.png";
    ASSERT_EQ(rig::SwfShot(movie_, second, "--goto 2").status, 0);
    // The centre of green.jpg, which is 200 x 300.
    const rig::Rgb green = rig::Pixel(dir_ / kPictures[1].name, 100, 150);
    EXPECT_TRUE(rig::Near(rig::Pixel(second, 160, 120), green, 8));
}
