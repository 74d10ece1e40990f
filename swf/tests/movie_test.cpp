#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ByteOrder.h"
#include "support/StringConvert.h"
#include "swf/Bitmaps.h"
#include "swf/ErrorSWF.h"
#include "swf/Movie.h"
#include "swf/Placement.h"
#include "swf/Shape.h"
#include "swf/tests/TestBytes.h"

namespace swf {
namespace {

using test::Hex;
using test::HexOf;
using test::ToHex;

std::string MovieHex(FMovie& movie, int w, int h, int rate, MovieWriteResult* result = nullptr) {
    FOutputStream s;
    MovieWriteResult r = movie.WriteMovie(s, w, h, rate);
    if (result) *result = r;
    EXPECT_EQ(r.length, s.GetLength());
    return HexOf(s);
}

TEST(Movie, EmptyMovieHeader) {
    FMovie v8(8);
    MovieWriteResult r;
    EXPECT_EQ(MovieHex(v8, 11000, 8000, 12, &r),
              "46 57 53 08 1D 00 00 00 78 00 05 5F 00 00 0F A0 00 00 0C 00 00 44 11 01 00 00 00 00 00");
    EXPECT_EQ(r.frames, 0);
    EXPECT_EQ(r.length, 29u);

    FMovie v7(7);
    EXPECT_EQ(MovieHex(v7, 11000, 8000, 12, &r),
              "46 57 53 07 17 00 00 00 78 00 05 5F 00 00 0F A0 00 00 0C 00 00 00 00");
    EXPECT_EQ(r.length, 23u);
}

TEST(Movie, ShowFrameFlushesPendingActions) {
    FMovie movie(8);
    movie.ShowFrame();
    movie.FrameActions().ActionStop();
    movie.ShowFrame();
    EXPECT_TRUE(movie.FrameActions().IsEmpty());
    FActionList direct;
    direct.ActionPlay();
    movie.FrameActions().ActionStop();
    movie.DoAction(direct);
    EXPECT_FALSE(movie.FrameActions().IsEmpty());

    FOutputStream s;
    movie.WriteTags(s);
    // ShowFrame; DoAction(stop, end), ShowFrame; DoAction(play, end); End.
    EXPECT_EQ(HexOf(s), "40 00 02 03 07 00 40 00 02 03 06 00 00 00");
    EXPECT_EQ(movie.CountFrames(), 2);
}

TEST(Movie, TagsOfTheDisplayList) {
    struct Case {
        const char* name;
        void (*add)(FMovie&);
        const char* bytes;
    } cases[] = {
        {"named frame label", [](FMovie& m) { m.FrameLabel(std::string("__start"), true); },
         "C9 0A 5F 5F 73 74 61 72 74 00 01"},
        {"wide frame label", [](FMovie& m) { m.FrameLabel(std::wstring(L"\u00e9")); }, "C3 0A C3 A9 00"},
        {"remove object", [](FMovie& m) { m.RemoveObject(3); }, "02 07 03 00"},
        {"place object", [](FMovie& m) { m.PlaceObject(5, 1); }, "85 06 02 01 00 05 00"},
        {"move object", [](FMovie& m) { m.MoveObject(1, 200, 100); }, "87 06 05 01 00 12 C8 32 00"},
        {"clip object",
         [](FMovie& m) {
             FTagDefineShape3 shape(FRect(0, 0, 0, 0));
             shape.id = 7;
             m.PlaceClipObject(shape, 2, 9);
         },
         "87 06 42 02 00 07 00 09 00"},
        {"named placement", [](FMovie& m) { m.PlaceObject(5, 1, std::string("a")); },
         "87 06 22 01 00 05 00 61 00"},
    };
    for (const Case& c : cases) {
        FMovie movie(8);
        c.add(movie);
        FOutputStream s;
        movie.Tags().front()->Write(s);
        EXPECT_EQ(HexOf(s), c.bytes) << c.name;
    }
}

TEST(Movie, CharacterIdsAndSprites) {
    FMovie movie(8);
    auto* a = movie.AddDef(std::make_unique<FTagDefineShape3>(FRect()));
    auto* b = movie.AddDef(std::make_unique<FTagDefineShape3>(FRect()));
    auto sprite = std::make_unique<FSprite>();
    sprite->PlaceObject(a->id, 1);
    sprite->ShowFrame();
    sprite->ShowFrame();
    sprite->InitActions().ActionStop();
    auto* s = movie.AddDef(std::move(sprite));
    EXPECT_EQ(a->id, 1);
    EXPECT_EQ(b->id, 2);
    EXPECT_EQ(s->id, 3);

    FOutputStream out;
    s->Write(out);
    // DefineSprite: id 3, 2 frames, PlaceObject2, ShowFrame x2, End; then DoInitAction(3, stop, end).
    EXPECT_EQ(HexOf(out), "D1 09 03 00 02 00 85 06 02 01 00 01 00 40 00 40 00 00 00 C4 0E 03 00 07 00");

    FSprite plain;
    FOutputStream out2;
    plain.Write(out2);
    EXPECT_EQ(HexOf(out2), "C6 09 00 00 00 00 00 00");
}

TEST(Movie, CharacterIdsStopAt65535) {
    FMovie movie(8);
    for (int i = 1; i < 0xFFFF; ++i) movie.NextCharacterId();
    EXPECT_EQ(movie.AddDef(std::make_unique<FSprite>())->id, 0xFFFF);
    EXPECT_THROW(movie.AddDef(std::make_unique<FSprite>()), ErrorSWF);
    EXPECT_EQ(movie.LastId(), 0xFFFF);
}

class MovieFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("swf_movie_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

// The conformance suite runs these tests with SWF_TEST_MOVIE_DIR set and checks every movie
// they leave there with the independent readers.
void KeepForCheck(const std::filesystem::path& movie) {
    if (const char* dir = std::getenv("SWF_TEST_MOVIE_DIR"))
        std::filesystem::copy_file(movie, std::filesystem::path(dir) / movie.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST_F(MovieFile, LengthFieldEqualsTheBytesWritten) {
    // Enough noise that the compressed pixels are a large by-reference chunk.
    std::vector<std::uint8_t> pixels(128 * 128 * 4);
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        seed = seed * 1103515245 + 12345;
        pixels[i] = 255;
        pixels[i + 1] = seed >> 24;
        pixels[i + 2] = seed >> 16;
        pixels[i + 3] = seed >> 8;
    }
    FMovie movie(8);
    auto* bitmap =
        movie.AddDef(std::make_unique<FTagDefineBitsLossless2>(5, 128, 128, 0, nullptr, pixels.data()));
    auto* shape = movie.AddDef(std::make_unique<FTagDefineShape3>(FRect(0, 0, 2560, 2560)));
    shape->AddRectangle(
        0, 0, 2560, 2560,
        shape->AddFillStyle(std::make_unique<FFillStyleBitmap>(bitmap->id, FMatrix(20.0, 20.0, 0, 0), true)),
        0, 0);
    auto sprite = std::make_unique<FSprite>();
    sprite->PlaceObject(shape->id, 1);
    sprite->ShowFrame();
    sprite->InitActions().ActionStop();
    auto* s = movie.AddDef(std::move(sprite));
    movie.PlaceObject(s->id, 1);
    movie.FrameLabel(std::string("__start"), true);
    movie.FrameActions().ActionStop();
    movie.ShowFrame();
    const auto path = dir_ / "length.swf";
    MovieWriteResult r = movie.WriteFile(Utf8ToWide(path.string()), 2560, 2560, 25);
    EXPECT_EQ(r.frames, 1);
    EXPECT_EQ(std::filesystem::file_size(path), r.length);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(byteorder::LoadLE32(bytes.data() + 4), bytes.size());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);  // no temporary left
    KeepForCheck(path);

    FMovie empty(7);
    empty.WriteFile(Utf8ToWide((dir_ / "empty7.swf").string()), 11000, 8000, 12);
    KeepForCheck(dir_ / "empty7.swf");
}

TEST_F(MovieFile, ReadOnlyFolderThrowsAndLeavesNothing) {
    using std::filesystem::perms;
    std::filesystem::permissions(dir_, perms::owner_read | perms::owner_exec | perms::group_read |
                                           perms::group_exec | perms::others_read | perms::others_exec);
    const auto path = dir_ / "m.swf";
    // Root ignores folder permissions, so the write runs in a child that drops to nobody.
    auto writeAsUser = [&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
        FMovie movie(8);
        movie.ShowFrame();
        try {
            movie.WriteFile(Utf8ToWide(path.string()), 100, 100, 12);
        } catch (const ErrorSWF&) {
            std::_Exit(0);
        }
        std::_Exit(1);
    };
    EXPECT_EXIT(writeAsUser(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 0);
}

TEST_F(MovieFile, FailedWriteThrowsAndKeepsTheOldFile) {
    // A file-size limit makes the write itself fail (as a full disk does), after the open.
    const auto path = dir_ / "m.swf";
    { std::ofstream(path) << "old"; }
    std::vector<std::uint8_t> big(1 << 20, 1);
    auto writeWithLimit = [&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        FMovie movie(8);
        movie.AddDefineBitsJPEG2(big.data(), big.size());
        try {
            movie.WriteFile(Utf8ToWide(path.string()), 100, 100, 12);
        } catch (const ErrorSWF&) {
            const bool onlyOld = std::distance(std::filesystem::directory_iterator(dir_), {}) == 1 &&
                                 std::filesystem::file_size(path) == 3;
            std::_Exit(onlyOld ? 0 : 2);
        }
        std::_Exit(1);
    };
    EXPECT_EXIT(writeWithLimit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace swf
