#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/SlideTransition.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/JpegBmp.h"
#include "platform/primitives/jpeg/tests/RepeatedScans.h"
#include "support/PathName.h"
#include "tests/fifo/HeldChild.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs trevolt-build with the arguments (quoted by the caller) in the environment the
// prefix sets, stderr discarded or, with messages, read after stdout.
Outcome RunBuild(const std::string& args, const std::string& environment = "", bool messages = false) {
    const std::string command =
        environment + " \"" + TREVOLT_BUILD + "\" " + args + (messages ? " 2>&1" : " 2>/dev/null");
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The LZW codes of `pixels` pixels of one value: after each clear code the value, then each
// code the string before it and one more pixel (1, 2, 3 ... pixels), and a clear code before
// the table is full. A GIF packs codes least significant bit first and widens them on time,
// a TIFF most significant bit first and one code early.
std::string UniformLzw(long long pixels, int value, int minimumBits, bool tiff) {
    std::string out;
    std::uint64_t bits = 0;
    int held = 0;
    auto put = [&](int code, int width) {
        if (tiff) {
            bits = bits << width | unsigned(code), held += width;
            for (; held >= 8; held -= 8) out += char(bits >> (held - 8));
        } else {
            bits |= std::uint64_t(code) << held, held += width;
            for (; held >= 8; held -= 8, bits >>= 8) out += char(bits);
        }
    };
    const int clear = 1 << minimumBits, first = clear + 2, early = tiff ? 1 : 0;
    int width = minimumBits + 1, next = first;
    long long run = 0;  // pixels the next code stands for; 0 right after a clear code
    put(clear, width);
    while (pixels > 0) {
        if (run == 0) {
            put(value, width);
            pixels -= 1, run = 2;
            continue;
        }
        const long long n = std::min(run, pixels);
        put(n == 1 ? value : first + int(n) - 2, width);
        pixels -= n, ++run;
        if (++next + early >= (1 << width) && width < 12) ++width;
        if (next >= 4093) put(clear, width), width = minimumBits + 1, next = first, run = 0;
    }
    put(clear + 1, width);
    if (held) out += tiff ? char(bits << (8 - held)) : char(bits);
    return out;
}

std::string Le16(int v) {
    return {char(v), char(v >> 8)};
}
std::string Le32(std::uint32_t v) {
    return Le16(int(v & 0xFFFF)) + Le16(int(v >> 16));
}

// A GIF of one red frame covering its screen.
std::string UniformGif(int width, int height) {
    std::string gif = "GIF89a" + Le16(width) + Le16(height) + std::string{char(0x81), 0, 0};
    gif += std::string{0, 0, 0, char(200), 30, 30, 0, 0, char(255), char(255), char(255), char(255)};
    gif += "," + Le16(0) + Le16(0) + Le16(width) + Le16(height) + std::string{0, 2};
    const std::string codes = UniformLzw((long long)width * height, 1, 2, false);
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        gif += char(block.size()) + block;
    }
    return gif + std::string{0, ';'};
}

// An 8-bit grey TIFF of one grey, LZW strips of 100 rows.
std::string UniformTiff(int width, int height) {
    constexpr int kRows = 100;
    const int strips = (height + kRows - 1) / kRows;
    std::vector<std::string> data;
    for (int i = 0; i < strips; ++i)
        data.push_back(UniformLzw((long long)width * std::min(kRows, height - i * kRows), 77, 8, true));
    struct Entry {
        int tag, type;
        std::uint32_t count, value;
    };
    const std::uint32_t directory = 8, arrays = directory + 2 + 12 * 9 + 4;
    const std::uint32_t start = arrays + 8 * std::uint32_t(strips);
    const Entry entries[] = {{256, 4, 1, std::uint32_t(width)},
                             {257, 4, 1, std::uint32_t(height)},
                             {258, 3, 1, 8},
                             {259, 3, 1, 5},
                             {262, 3, 1, 1},
                             {273, 4, std::uint32_t(strips), arrays},
                             {277, 3, 1, 1},
                             {278, 4, 1, kRows},
                             {279, 4, std::uint32_t(strips), arrays + 4 * std::uint32_t(strips)}};
    std::string tiff = "II*" + std::string(1, 0) + Le32(directory) + Le16(9);
    for (const Entry& e : entries)
        tiff += Le16(e.tag) + Le16(e.type) + Le32(e.count) +
                (e.type == 3 ? Le16(int(e.value)) + Le16(0) : Le32(e.value));
    tiff += Le32(0);
    std::uint32_t at = start;
    for (const std::string& d : data) tiff += Le32(at), at += std::uint32_t(d.size());
    for (const std::string& d : data) tiff += Le32(std::uint32_t(d.size()));
    for (const std::string& d : data) tiff += d;
    return tiff;
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class TrevoltBuild : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        dir_ = fs::temp_directory_path() / ("trevolt-build-cli-" + std::to_string(random()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string Picture(const std::string& name, DWORD rgb) {
        WinBitmap picture(640, 480, 24);
        picture.Fill(rgb);
        JpegBitmap jpeg(90);
        jpeg.Encode(picture);
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
        return "\"" + (dir_ / name).string() + "\"";
    }
    std::string At(const std::string& name) { return "\"" + (dir_ / name).string() + "\""; }
    // The arguments of a build of a movie of many megabytes: one detailed picture
    // ("busy.jpg") shown by many slides, into the movie named.
    std::vector<std::string> ManySlides(const std::string& movie) {
        WinBitmap picture(2000, 1500, 24);
        for (int y = 0; y < picture.Height(); ++y) {
            BYTE* row = picture.Row(y);
            for (int x = 0; x < 3 * picture.Width(); ++x) row[x] = BYTE((x * 7) ^ (y * 13));
        }
        JpegBitmap jpeg(90);
        jpeg.Encode(picture);
        std::ofstream(dir_ / "busy.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
        std::vector<std::string> args = {TREVOLT_BUILD, "--fps", "12", "--seconds", "5"};
        for (int i = 0; i < 150; ++i) args.push_back((dir_ / "busy.jpg").string());
        args.push_back("-o");
        args.push_back((dir_ / movie).string());
        return args;
    }
    fs::path dir_;
};

}  // namespace

TEST_F(TrevoltBuild, PicturesBecomeAMovieAndTheSavedShowBuildsTheSameBytes) {
    const std::string pictures =
        Picture("r.jpg", 0xFF0000) + " " + Picture("g.jpg", 0x00FF00) + " " + Picture("b.jpg", 0x0000FF);
    const Outcome first = RunBuild("--fps 12 --seconds 2 --transition Fade:1000 --no-loop " + pictures +
                                   " -o " + At("a.swf") + " --save " + At("show.trv"));
    ASSERT_EQ(first.status, 0) << first.out;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(first.out)).object();
    EXPECT_EQ(report["rate"].toInt(), 12);
    EXPECT_EQ(report["width"].toInt(), 640);
    const QJsonArray slides = report["slides"].toArray();
    ASSERT_EQ(slides.size(), 3);
    EXPECT_EQ(slides[1].toObject()["label"].toString(), "__slide2");
    EXPECT_EQ(slides[1].toObject()["frame"].toInt(), 50);
    EXPECT_EQ(report["frames"].toInt(), 109);
    EXPECT_TRUE(report["failed"].toArray().isEmpty());

    const Outcome second = RunBuild(At("show.trv") + " -o " + At("b.swf"));
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(Bytes(dir_ / "a.swf"), Bytes(dir_ / "b.swf"));
}

// What the terminal says: a show cut short is damaged or cut short, in the program's words,
// and nothing of the toolkit's own, such as a runtime folder it chose for itself.
TEST_F(TrevoltBuild, TheTerminalSaysWhatIsWrongWithoutTheToolkitsNoise) {
    const auto stderrOf = [](const std::string& args, int& status) {
        const std::string command =
            "env -u XDG_RUNTIME_DIR \"" + std::string(TREVOLT_BUILD) + "\" " + args + " 2>&1 >/dev/null";
        std::string err;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        for (std::size_t n = 0; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            err.append(buffer, n);
        const int raw = pipe ? pclose(pipe) : -1;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return err;
    };
    int status = -1;
    std::string err =
        stderrOf(Picture("r.jpg", 0xFF0000) + " -o " + At("a.swf") + " --save " + At("show.trv"), status);
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(err.find("QStandardPaths"), std::string::npos) << err;
    const std::string show = Bytes(dir_ / "show.trv");
    std::ofstream(dir_ / "cut.trv", std::ios::binary) << show.substr(0, show.size() / 2);
    err = stderrOf(At("cut.trv") + " -o " + At("b.swf"), status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("trevolt-build: Failed to open document.\nThe file is damaged or cut short."),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("QStandardPaths"), std::string::npos) << err;
}

// The show's sound as ffmpeg reads it from the movie: the MP3 stream at the show's rate and
// channels, as long as the movie within one frame, and not silent.
TEST_F(TrevoltBuild, TheSoundTrackSpansTheMovie) {
    const std::string pictures = Picture("r.jpg", 0xFF0000) + " " + Picture("g.jpg", 0x00FF00);
    const std::string sound = std::string(TREVOLT_SOURCE_ROOT) + "/resources/sample/chime.wav";
    const Outcome built = RunBuild("--fps 12 --seconds 2 --no-loop --sound \"" + sound + "\" " + pictures +
                                   " -o " + At("s.swf"));
    ASSERT_EQ(built.status, 0) << built.out;
    const int frames =
        QJsonDocument::fromJson(QByteArray::fromStdString(built.out)).object()["frames"].toInt();
    auto shell = [](const std::string& command) {
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        std::size_t n = 0;
        while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        if (pipe) pclose(pipe);
        return out;
    };
    EXPECT_NE(shell("/usr/bin/ffprobe -v error -select_streams a -show_entries "
                    "stream=codec_name,sample_rate,channels "
                    "-of compact " +
                    At("s.swf"))
                  .find("codec_name=mp3|sample_rate=11025|channels=2"),
              std::string::npos);
    const std::string pcm =
        shell("/usr/bin/ffmpeg -v error -i " + At("s.swf") + " -map 0:a -f s16le -ac 1 -");
    const double seconds = double(pcm.size() / 2) / 11025;
    EXPECT_NEAR(seconds, frames / 12.0, 1.0 / 12) << pcm.size();
    int peak = 0;
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2)
        peak = std::max(peak,
                        std::abs(int(std::int16_t(std::uint8_t(pcm[i]) | (std::uint8_t(pcm[i + 1]) << 8)))));
    EXPECT_GT(peak, 1000);
}

// File names are bytes: pictures, sound, movie and show named in UTF-8 or in Latin-1 build
// in the C, POSIX and UTF-8 locales, and the saved show names them again.
TEST_F(TrevoltBuild, NamesInAnyBytesBuildInEveryLocale) {
    fs::create_directories(dir_ / "Fotos \xc3\xbc");
    const std::string pictures =
        Picture("Fotos \xc3\xbc/Strand \xc3\xa9.jpg", 0xFF0000) + " " + Picture("Caf\xe9 \xfc.jpg", 0x00FF00);
    fs::copy_file(std::string(TREVOLT_SOURCE_ROOT) + "/resources/sample/chime.wav", dir_ / "Musik \xe9.wav");
    for (const char* locale : {"LANG=C LC_ALL=C", "LANG=POSIX LC_ALL=POSIX", "LANG=C.UTF-8 LC_ALL=C.UTF-8"}) {
        const Outcome built =
            RunBuild("--fps 12 --seconds 1 --sound " + At("Musik \xe9.wav") + " " + pictures + " -o " +
                         At("Film \xe9/a.swf") + " --save " + At("Schau \xfc.trv"),
                     locale);
        ASSERT_EQ(built.status, 0) << locale << "\n" << built.out;
        const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(built.out)).object();
        EXPECT_EQ(report["slides"].toArray().size(), 2) << locale;
        EXPECT_TRUE(report["failed"].toArray().isEmpty()) << locale << "\n" << built.out;

        const Outcome again = RunBuild(At("Schau \xfc.trv") + " -o " + At("b.swf"), locale);
        ASSERT_EQ(again.status, 0) << locale << "\n" << again.out;
        EXPECT_EQ(Bytes(dir_ / "Film \xe9" / "a.swf"), Bytes(dir_ / "b.swf")) << locale;
        fs::remove_all(dir_ / "Film \xe9");
    }
}

TEST_F(TrevoltBuild, ExitStatusesTellWhatWasWritten) {
    const std::string good = Picture("r.jpg", 0xFF0000);
    const Outcome failed = RunBuild(good + " " + At("missing.jpg") + " -o " + At("new/c.swf"));
    EXPECT_EQ(failed.status, 3);
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(failed.out)).object();
    ASSERT_EQ(report["failed"].toArray().size(), 1);
    EXPECT_TRUE(fs::exists(dir_ / "new" / "c.swf"));  // its folder made

    struct Case {
        std::string args;
    };
    const Case refused[] = {
        {"--fps 0 " + good + " -o " + At("d.swf")},
        {"--transition Sparkle " + good + " -o " + At("d.swf")},
        {"--size 640 " + good + " -o " + At("d.swf")},
        {"--move spin " + good + " -o " + At("d.swf")},
        {"--move pan:3 " + good + " -o " + At("d.swf")},
        {good},
        {At("missing.jpg") + " -o " + At("d.swf")},
        {At("damaged.trv") + " -o " + At("d.swf")},
        {At("fifo.trv") + " -o " + At("d.swf")},    // refused, not waited on for ever
        {good + " -o " + At("damaged.trv/d.swf")},  // a file where the folder should be
    };
    std::ofstream(dir_ / "damaged.trv") << "not a show";
    ASSERT_EQ(::mkfifo((dir_ / "fifo.trv").c_str(), 0600), 0);
    for (const auto& c : refused) {
        EXPECT_EQ(RunBuild(c.args, "timeout 120").status, 1) << c.args;
        EXPECT_FALSE(fs::exists(dir_ / "d.swf")) << c.args;
    }
}

// Shows no movie can hold (one holds 65,535 frames), each the show trevolt-build saved with
// one value changed as a damaged byte changes it: refused at once, naming the slide and the
// value, within a bounded time and memory, never built without end. trvdump opens each and
// says the same, as the editor does.
TEST_F(TrevoltBuild, ShowsPastWhatAMovieHoldsAreRefusedNamingTheSlideAndTheValue) {
    const std::string pictures =
        Picture("r.jpg", 0xFF0000) + " " + Picture("g.jpg", 0x00FF00) + " " + Picture("b.jpg", 0x0000FF);
    const std::string sound = std::string(TREVOLT_SOURCE_ROOT) + "/resources/sample/chime.wav";
    ASSERT_EQ(RunBuild("--fps 25 --move pan --sound \"" + sound + "\" " + pictures + " -o " + At("base.swf") +
                       " --save " + At("base.trv"))
                  .status,
              0);
    struct Case {
        const char* show;
        std::function<void(CTrevoltDoc&)> damage;
        std::string message;
    };
    const Case cases[] = {
        {"pan.trv", [](CTrevoltDoc& d) { d.GetSlide(1).movement.pan.panTime = int(2147484648u); },
         "Slide 2 lasts 2,147,484,648 ms, longer than a movie can hold (at most 65,535,000 ms: 65,535 frames "
         "at 1 fps)"},
        {"still.trv",
         [](CTrevoltDoc& d) {
             d.GetSlide(0).movement.kind = kMovementShow;
             d.GetSlide(0).movement.showTime = 2'000'000'000;
         },
         "Slide 1 lasts 2,000,000,000 ms"},
        {"transition.trv", [](CTrevoltDoc& d) { d.GetSlide(2).GetTransition().SetDuration(0xFFFFFFFFu); },
         "Slide 3's transition lasts 4,294,967,295 ms"},
        {"frames.trv",
         [](CTrevoltDoc& d) {
             d.GetSlide(0).movement.pan.panTime = 60'000'000;
             d.GetSlide(1).movement.pan.panTime = 60'000'000;
         },
         "Slide 2 would end at frame 120,00"},
        {"sound.trv",  // played apart from the frames, as one sound of that length
         [](CTrevoltDoc& d) {
             d.GetShowProperties().soundTrack.synchronizeWithVideo = false;
             d.GetShowProperties().soundTrack.clips.clips[0].outPoint = 1'000'000;
         },
         "The show's sound track: clip 1 has a time of 1,000,000 s, longer than a movie can play"},
        {"size.trv", [](CTrevoltDoc& d) { d.GetShowProperties().movie.width = 100'000; },
         "The movie size 100,000 x 480 pixels is past what a movie can be"},
    };
    for (const Case& c : cases) {
        CTrevoltDoc document;
        document.OpenShow(FromNativePath((dir_ / "base.trv").string()));
        c.damage(document);
        document.SaveShow(FromNativePath((dir_ / c.show).string()));

        const Outcome built =
            RunBuild(At(c.show) + " -o " + At("new/d.swf"), "ulimit -v 8000000 && timeout 120", true);
        EXPECT_EQ(built.status, 1) << c.show << "\n" << built.out;
        EXPECT_NE(built.out.find("Error creating the show: " + c.message), std::string::npos) << built.out;
        EXPECT_FALSE(fs::exists(dir_ / "new")) << c.show;  // nor the folder made for the movie

        Outcome dumped;
        FILE* pipe = popen(
            ("\"" + std::string(TREVOLT_TRVDUMP) + "\" " + At(c.show) + " 2>&1 >/dev/null").c_str(), "r");
        char buffer[4096];
        std::size_t n = 0;
        while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) dumped.out.append(buffer, n);
        EXPECT_EQ(pipe ? WEXITSTATUS(pclose(pipe)) : -1, 0) << c.show;
        EXPECT_EQ(dumped.out.rfind("warning: " + c.message, 0), 0u) << dumped.out;
    }
}

// Pictures far larger than a slide shows, made of a few hundred kilobytes: each is decoded
// only at the size the slide needs, within a bound of memory and time far below what the
// whole picture would take (a 15,000-pixel square GIF alone is 900 MB drawn whole), or,
// over the picture cap, refused at once with a message that says so.
TEST_F(TrevoltBuild, HugePicturesAreDecodedAtTheSizeShownOrRefused) {
    const std::string good = Picture("r.jpg", 0xFF0000);
    struct Case {
        const char* name;
        std::string bytes;
        const char* failure;  // null: the picture is shown
    } cases[] = {
        {"huge.gif", UniformGif(15000, 15000), nullptr},
        {"huge.tif", UniformTiff(20000, 20000), nullptr},
        {"wide.gif", UniformGif(40000, 100), "too large"},
        {"wide.tif", UniformTiff(40000, 100), "too large"},
    };
    // The data the process may hold (heap and anonymous mappings) and its processor time.
    const std::string limits = "prlimit --data=" + std::to_string(256 << 20) + " --cpu=60";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir_ / c.name, std::ios::binary).write(c.bytes.data(), std::streamsize(c.bytes.size()));
        const Outcome built = RunBuild(good + " " + At(c.name) + " -o " + At("h.swf"), limits);
        EXPECT_EQ(built.status, c.failure ? 3 : 0) << built.out;
        const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(built.out)).object();
        EXPECT_EQ(report["slides"].toArray().size(), c.failure ? 1 : 2);
        const QJsonArray failed = report["failed"].toArray();
        ASSERT_EQ(failed.size(), c.failure ? 1 : 0) << built.out;
        if (c.failure) {
            EXPECT_TRUE(failed[0].toObject()["message"].toString().contains(c.failure)) << built.out;
        }
    }
}

// A slide whose picture's size is damaged (a header claiming a screen of 20,000 x 1 pixels
// over a frame of one pixel, a crop of one row) or is far thinner than its place: the failed
// file names the slide and says in words what is wrong, the short text of the fault kept
// last; the other slides are built.
TEST_F(TrevoltBuild, APictureOfADamagedSizeIsNamedBySlideAndSaidInWords) {
    const auto claiming = [&](const std::string& name, int width, int height) {
        std::string gif = UniformGif(1, 1);
        gif.replace(6, 4, Le16(width) + Le16(height));  // the screen the header claims
        std::ofstream(dir_ / name, std::ios::binary) << gif;
        return At(name);
    };
    const std::string red = Picture("r.jpg", 0xFF0000);
    ASSERT_EQ(RunBuild(red + " " + Picture("g.jpg", 0x00FF00) + " -o " + At("base.swf") + " --save " +
                       At("base.trv"))
                  .status,
              0);
    {
        CTrevoltDoc document;
        document.OpenShow(FromNativePath((dir_ / "base.trv").string()));
        document.GetSlide(1).picture.crop = RECT{0, 100, 640, 101};
        document.SaveShow(FromNativePath((dir_ / "row.trv").string()));
    }
    const struct {
        std::string args;
        std::string picture;
        std::string said;
    } cases[] = {
        {red + " " + claiming("wide.gif", 20000, 1), "wide.gif",
         "Slide 2's picture is 20,000 x 1 pixels, too thin to be shown at 320 x 240 pixels: it would be less "
         "than a pixel high (impossible resize)"},
        {"--move pan " + red + " " + claiming("tall.gif", 1, 3000), "tall.gif",
         "Slide 2's picture is 1 x 3,000 pixels, too thin to fill 320 x 240 pixels: it would be "
         "320 x 960,000 pixels, past the 30,000 pixels a side the program holds (picture too large)"},
        {At("row.trv"), "g.jpg",
         "Slide 2's picture, cropped to 640 x 1 pixels, is too thin to be shown at 320 x 240 pixels: "
         "it would be less than a pixel high (impossible resize)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome built = RunBuild("--size 320x240 " + c.args + " -o " + At("d.swf"));
        EXPECT_EQ(built.status, 3) << built.out;
        const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(built.out)).object();
        EXPECT_EQ(report["slides"].toArray().size(), 1) << built.out;
        const QJsonArray failed = report["failed"].toArray();
        ASSERT_EQ(failed.size(), 1) << built.out;
        EXPECT_EQ(failed[0].toObject()["path"].toString().toStdString(), (dir_ / c.picture).string());
        EXPECT_EQ(failed[0].toObject()["message"].toString().toStdString(), c.said);
    }
}

// A picture thin enough for its slide but too thin for a thumbnail (1,000 x 5 pixels is less
// than a pixel high at 160 x 160) is shown all the same, and the show is saved.
TEST_F(TrevoltBuild, APictureTooThinForAThumbnailIsStillShown) {
    std::ofstream(dir_ / "thin.gif", std::ios::binary) << UniformGif(1000, 5);
    const Outcome built = RunBuild(Picture("r.jpg", 0xFF0000) + " " + At("thin.gif") + " -o " + At("t.swf") +
                                   " --save " + At("t.trv"));
    EXPECT_EQ(built.status, 0) << built.out;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(built.out)).object();
    EXPECT_EQ(report["slides"].toArray().size(), 2) << built.out;
    EXPECT_TRUE(fs::exists(dir_ / "t.trv"));
}

// A progressive picture of some 30,000 scans, each a pass over its 4,096 x 4,096 pixels for a
// decoder (a minute of processor time), is refused from its markers: a failed file, named with
// why, the rest of the show built, in a small part of that time.
TEST_F(TrevoltBuild, APictureOfMoreScansThanTheDecoderReadsIsRefusedAtOnce) {
    const char* cjpeg = "/usr/bin/cjpeg";
    ASSERT_TRUE(fs::exists(cjpeg)) << "install the packages of scripts/deps/jpeg.txt";
    {
        std::ofstream ppm(dir_ / "one.ppm", std::ios::binary);
        ppm << "P6\n4096 4096\n255\n";
        const std::string row = [] {
            std::string r;
            for (int x = 0; x < 4096; ++x) r += "\xC8\x3C\x1E";
            return r;
        }();
        for (int y = 0; y < 4096; ++y) ppm << row;
    }
    ASSERT_EQ(
        std::system(
            (std::string(cjpeg) + " -progressive -outfile " + At("one.jpg") + " " + At("one.ppm")).c_str()),
        0);
    const std::string one = Bytes(dir_ / "one.jpg");
    const std::vector<std::uint8_t> many = jpegscans::RepeatFirstAcScans(
        std::vector<std::uint8_t>(one.begin(), one.end()), 9998);  // 30,004 scans
    std::ofstream(dir_ / "many.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(many.data()), std::streamsize(many.size()));

    const Outcome built = RunBuild(Picture("r.jpg", 0xFF0000) + " " + At("many.jpg") + " -o " + At("m.swf"),
                                   "prlimit --cpu=10");
    EXPECT_EQ(built.status, 3) << built.out;
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(built.out)).object();
    EXPECT_EQ(report["slides"].toArray().size(), 1);
    const QJsonArray failed = report["failed"].toArray();
    ASSERT_EQ(failed.size(), 1) << built.out;
    EXPECT_EQ(failed[0].toObject()["path"].toString().toStdString(), (dir_ / "many.jpg").string());
    EXPECT_EQ(failed[0].toObject()["message"].toString().toStdString(),
              "The picture in the file is made of more scans than the program reads (more than 500).");
}

// The symbol font the build installs in the temporary folder goes with it.
TEST_F(TrevoltBuild, NothingIsLeftInTheTemporaryFolder) {
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all);  // as the desktop makes it: Qt's own
    const std::string pictures = Picture("r.jpg", 0xFF0000);
    const Outcome built =
        RunBuild(pictures + " -o " + At("m.swf"), "TMPDIR=" + At("tmp") + " XDG_RUNTIME_DIR=" + At("run"));
    EXPECT_EQ(built.status, 0);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// A sound track that cannot be read leaves the movie silent and is a failed file, not a
// success.
TEST_F(TrevoltBuild, ASoundThatCannotBeReadIsAFailedFile) {
    const std::string picture = Picture("r.jpg", 0xFF0000);
    ASSERT_EQ(std::system(
                  ("/usr/bin/ffmpeg -v error -f lavfi -i sine=d=1 -c:a libvorbis " + At("song.ogg")).c_str()),
              0);
    std::ofstream(dir_ / "words.wav") << "not a sound";
    // A FIFO is there but no sound file: refused at once, never waited on for a writer.
    for (const char* fifo : {"fifo.mp3", "fifo.wav", "fifo.wma"})
        ASSERT_EQ(::mkfifo((dir_ / fifo).c_str(), 0600), 0);
    struct Case {
        std::string name;
        QString reason;
    };
    const Case cases[] = {
        {"missing.mp3", "does not exist"},     {"song.ogg", "format is not supported"},
        {"words.wav", "format is incorrect"},  {"fifo.mp3", "is not a regular file"},
        {"fifo.wav", "is not a regular file"}, {"fifo.wma", "is not a regular file"},
    };
    for (const Case& c : cases) {
        const Outcome built =
            RunBuild("--sound " + At(c.name) + " " + picture + " -o " + At("s.swf"), "timeout 120");
        EXPECT_EQ(built.status, 3) << c.name;
        const QJsonArray failed =
            QJsonDocument::fromJson(QByteArray::fromStdString(built.out)).object()["failed"].toArray();
        ASSERT_EQ(failed.size(), 1) << c.name;
        EXPECT_EQ(failed[0].toObject()["path"].toString().toStdString(), (dir_ / c.name).string());
        EXPECT_TRUE(failed[0].toObject()["message"].toString().contains(c.reason)) << c.name;
        EXPECT_TRUE(fs::exists(dir_ / "s.swf")) << c.name;
        fs::remove(dir_ / "s.swf");
    }
}

// Ctrl-C while the movie is built cancels as Escape does: status 130 and no file left.
// The build's stderr is a pipe the test has filled, so the build cannot get past its first
// line of progress, nor end, until the test reads; SIGINT goes once the build handles it.
TEST_F(TrevoltBuild, CtrlCCancelsAndLeavesNoFile) {
    testfifo::HeldChild build(ManySlides("cancelled.swf"));
    ASSERT_GT(build.Pid(), 0);
    const bool handled = build.SignalOnceHandled(SIGINT);
    int status = 0;
    const std::string said = build.Finish(status);
    ASSERT_TRUE(handled) << "the build never took Ctrl-C: " << said;
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 130) << said;
    EXPECT_NE(said.find("cancelled"), std::string::npos) << said;
    EXPECT_EQ(said.find("progress 100%"), std::string::npos) << said;
    // Nothing half-written either.
    for (const auto& entry : fs::directory_iterator(dir_)) EXPECT_EQ(entry.path().filename(), "busy.jpg");
}

// A build killed outright while it writes the movie leaves the old movie whole and its
// temporary beside it; the next build to that name takes the temporary away, and nothing
// else. The kernel ends the build (SIGXFSZ) when the movie being written passes the file
// size it may write, well short of the whole movie.
TEST_F(TrevoltBuild, TheNextBuildRemovesTheTemporaryOfAKilledOne) {
    std::ofstream(dir_ / "killed.swf") << "the old movie";
    std::ofstream(dir_ / "killed.swf.backup") << "the user's";
    constexpr rlim_t kWritten = 1 << 20;
    testfifo::HeldChild build(ManySlides("killed.swf"), [&] {
        const rlimit size{kWritten, kWritten}, core{0, 0};
        setrlimit(RLIMIT_FSIZE, &size);
        setrlimit(RLIMIT_CORE, &core);
        signal(SIGXFSZ, SIG_DFL);
        sigset_t unblocked;
        sigemptyset(&unblocked);
        sigaddset(&unblocked, SIGXFSZ);
        sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    });
    ASSERT_GT(build.Pid(), 0);
    int status = 0;
    const std::string said = build.Finish(status);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status << " " << said;
    // The temporaries beside the movie; with written bytes only: the movie itself, not the
    // empty one the build makes first to see that the movie can be written.
    auto temporaries = [&](bool written) {
        std::vector<fs::path> found;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().rfind("killed.swf.part", 0) == 0 &&
                (!written || fs::file_size(entry.path(), ignored) > 0))
                found.push_back(entry.path());
        return found;
    };
    const std::vector<fs::path> killed = temporaries(true);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(fs::file_size(killed[0]), kWritten);
    EXPECT_EQ(Bytes(dir_ / "killed.swf"), "the old movie");

    ASSERT_EQ(RunBuild(Picture("r.jpg", 0xFF0000) + " -o " + At("killed.swf")).status, 0);
    EXPECT_TRUE(temporaries(false).empty());
    EXPECT_EQ(Bytes(dir_ / "killed.swf").substr(0, 3), "FWS");
    EXPECT_EQ(Bytes(dir_ / "killed.swf.backup"), "the user's");
}
