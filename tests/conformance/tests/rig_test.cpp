// The rig itself: swfcheck refuses broken movies, swfshot fails on Ruffle's complaints, and
// every movie the SWF library's own tests write passes swfcheck.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/ByteOrder.h"
#include "support/StringConvert.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "swf/Shape.h"
#include "tests/conformance/tests/Rig.h"

namespace {

using namespace swf;
namespace fs = std::filesystem;

// Cases for the checker start as bytes in memory: a small movie is built and serialised, and most
// broken cases then patch a single place, so that the complaint points to one defect. The bytes go
// to a temporary folder and from there to an external program run through the rig, whose exit
// status and output are compared. The patches look into the raw bytes, so they count on the movie
// being written uncompressed. The last two tests judge movies that come as files: one is played,
// the others are left in a folder by another test program.
std::vector<std::uint8_t> Bytes(FMovie& movie) {
    FOutputStream s;
    movie.WriteMovie(s, 2000, 2000, 12);
    return s.GetContent();
}

// The stream is a temporary, closed at the end of the statement, so the checker started next finds
// the whole file.
void Save(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Bytes 4 to 7 hold the file length, low byte first. A case that adds bytes must refresh it, or
// the checker could stop at the length instead of at the defect meant. The buffer must hold at
// least 8 bytes.
void SetLength(std::vector<std::uint8_t>& b) {
    byteorder::StoreLE32(b.data() + 4, static_cast<std::uint32_t>(b.size()));
}

std::vector<std::uint8_t> GoodMovie() {
    FMovie m(8);
    auto* s = m.AddDef(std::make_unique<FTagDefineShape3>(FRect(0, 0, 100, 100)));
    s->AddRectangle(0, 0, 100, 100, s->AddSolidFill(FColor(1, 2, 3)), 0, 0);
    m.PlaceObject(s->id, 1);
    // The push leaves a known record for the action length case to find; the pop takes its value
    // off the stack again.
    m.FrameActions().PushInt(5);
    m.FrameActions().ActionPop();
    m.ShowFrame();
    return Bytes(m);
}

TEST(SwfCheck, RefusesBrokenMovies) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> (*make)();
        const char* message;
    } cases[] = {
        {"good", GoodMovie, nullptr},
        {"trailing bytes",
         [] {
             auto b = GoodMovie();
             b.push_back(0);
             SetLength(b);
             return b;
         },
         "trailing bytes"},
        {"wrong length field",
         [] {
             auto b = GoodMovie();
             b[4]++;
             return b;
         },
         "header file length"},
        {"wrong frame count",
         [] {
             auto b = GoodMovie();
             // The top five bits of byte 8 give the width of each of the four RECT fields, and the
             // sum is rounded up to whole bytes. With 12-bit fields, 5 + 48 = 53 bits take 7
             // bytes, which puts the frame count at byte 17.
             const int rectBytes = (5 + 4 * (b[8] >> 3) + 7) / 8;
             b[8 + rectBytes + 2] = 2;  // after the frame RECT: rate, then count
             return b;
         },
         "frames"},
        {"id used before its definition",
         [] {
             FMovie m(8);
             // Counts on the first definition getting id 1: the placement names the shape added
             // after it.
             m.PlaceObject(1, 1);
             auto* s = m.AddDef(std::make_unique<FTagDefineShape3>(FRect(0, 0, 100, 100)));
             s->AddRectangle(0, 0, 100, 100, s->AddSolidFill(FColor(1, 2, 3)), 0, 0);
             m.ShowFrame();
             return Bytes(m);
         },
         "used before it is defined"},
        {"jump into an action",
         [] {
             FMovie m(8);
             // The offset counts from the end of the jump. The push that follows is 8 bytes long,
             // so 2 lands inside it.
             m.FrameActions().AddAction(new FActionJump(2));
             m.FrameActions().PushInt(5);
             m.ShowFrame();
             return Bytes(m);
         },
         "not on an action"},
        {"action length that does not match its payload",
         [] {
             auto b = GoodMovie();
             // The push of the frame script: 96 05 00 07 05 00 00 00 -> claim 4 bytes.
             for (std::size_t i = 0; i + 3 < b.size(); ++i)
                 if (b[i] == 0x96 && b[i + 1] == 0x05 && b[i + 3] == 0x07) {
                     b[i + 1] = 0x04;
                     break;
                 }
             return b;
         },
         "action"},
        {"not an SWF", [] { return std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}; },
         "not an SWF"},
    };
    for (const Case& c : cases) {
        // One path serves all cases; opening it for writing empties what the case before left.
        const auto path = dir / "case.swf";
        Save(path, c.make());
        const auto run = rig::SwfCheck(path);
        if (!c.message) {
            EXPECT_EQ(run.status, 0) << c.name << ": " << run.output;
        } else {
            // Exactly 1 is asked for, so a checker that ends with another status does not pass for
            // one that refused the movie.
            EXPECT_EQ(run.status, 1) << c.name << ": " << run.output;
            EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << ": " << run.output;
        }
    }
}

TEST(SwfShot, FailsWhenRuffleComplains) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    FMovie m(8);
    m.PlaceObject(99, 1);  // never defined: Ruffle logs an error and plays on
    m.ShowFrame();
    const auto path = dir / "undefined.swf";
    m.WriteFile(Utf8ToWide(path.string()), 2000, 2000, 12);
    const auto run = rig::SwfShot(path, dir / "shot.png");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("ERROR"), std::string::npos) << run.output;
}

TEST(SwfCheck, AcceptsTheMoviesOfTheLibraryTests) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    const auto run = rig::Shell("SWF_TEST_MOVIE_DIR=" + rig::Quote(dir.Path().string()) + " " +
                                rig::Quote(SWF_TESTS) + " --gtest_brief=1");
    ASSERT_EQ(run.status, 0) << run.output;
    int movies = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        ++movies;
        const auto check = rig::SwfCheck(entry.path());
        EXPECT_EQ(check.status, 0) << entry.path() << ": " << check.output;
    }
    // An empty folder would otherwise pass without one movie checked.
    EXPECT_GT(movies, 0);
}

}  // namespace
