// The static pictures made ahead by the worker pool: the builder gets each slide's picture
// as it would have made it itself, failures at the slide they belong to, in any order it
// takes them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "moviebuilder/driver/SlidePictures.h"
#include "moviebuilder/driver/tests/BuildFixture.h"
#include "moviebuilder/render/ShowThumbnails.h"

namespace {

using buildtest::MakeShow;
using buildtest::Scratch;

struct Show {
    Scratch scratch;
    CTrevoltDoc document;
    ShowSource source;
    RECT rect{};
    // Eight slides of their own colours; slide 3's file is gone, slide 5 pans.
    Show() {
        std::vector<std::wstring> pictures;
        for (int i = 0; i < 8; ++i)
            pictures.push_back(scratch.Picture("p" + std::to_string(i) + ".jpg", 400 + 16 * i, 300,
                                               DWORD(0x203040 * (i + 1))));
        MakeShow(document, pictures, 320, 240, 10, 1000, L"None", 0);
        std::filesystem::remove(pictures[3]);
        document.GetSlide(5).movement.kind = kMovementPan;
        source = ShowSource{&document.GetShowProperties(), &document.GetSlides()};
        rect = source.show->GetPictureRect();
    }
    StaticPicture Alone(int index, const RECT& r) const {
        return MakeStaticPicture(source.Slide(index), *source.show, r);
    }
};

// A black RGB PNG of the size: a few hundred kilobytes of deflated zeros that decode to
// width x height x 3 bytes.
void WriteBlackPng(const std::filesystem::path& path, int width, int height) {
    std::ofstream out(path, std::ios::binary);
    auto chunk = [&](const char* type, const std::string& data) {
        const auto be32 = [](std::uint32_t v) {
            return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        };
        const std::string body = type + data;
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        out << be32(std::uint32_t(data.size())) << body << be32(std::uint32_t(crc));
    };
    out << "\x89PNG\r\n\x1a\n";
    std::string header{char(width >> 24),  char(width >> 16),  char(width >> 8),  char(width),
                       char(height >> 24), char(height >> 16), char(height >> 8), char(height)};
    header += std::string{8, 2, 0, 0, 0};
    chunk("IHDR", header);
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    const std::string row(std::size_t(width) * 3 + 1, '\0');  // filter byte and pixels
    std::string compressed;
    std::vector<Bytef> buffer(1 << 16);
    for (int y = 0; y <= height; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = y < height ? uInt(row.size()) : 0;
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, y < height ? Z_NO_FLUSH : Z_FINISH);
            compressed.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk("IDAT", compressed);
    chunk("IEND", "");
}

// The address space the process uses now, bytes.
std::uint64_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
    return 0;
}

void ExpectSame(const StaticPicture& made, const StaticPicture& alone) {
    EXPECT_EQ(made.encoded.width, alone.encoded.width);
    EXPECT_EQ(made.encoded.height, alone.encoded.height);
    EXPECT_EQ(made.encoded.jpeg, alone.encoded.jpeg);
    EXPECT_EQ(made.hasAlpha, alone.hasAlpha);
}

}  // namespace

TEST(SlidePictureSource, EachSlideGetsThePictureItWouldMakeAloneAndItsOwnFailure) {
    Show show;
    // A window smaller than the show, so that workers wait for the builder and go on.
    SlidePictureSource pictures(show.source, show.rect, 3, 2);
    pictures.Start();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        if (i == 3) {
            EXPECT_THROW(pictures.Take(i, show.rect), verbose_exception);
        } else if (i != 5) {
            ExpectSame(pictures.Take(i, show.rect), show.Alone(i, show.rect));
        }
    }
}

TEST(SlidePictureSource, SlidesPassedOverAndOtherRectanglesAreMadeAsAsked) {
    Show show;
    SlidePictureSource pictures(show.source, show.rect, 2);
    ExpectSame(pictures.Take(1, show.rect), show.Alone(1, show.rect));
    // Slides 2 to 5 failed before their pictures were taken; 6 still comes as it should.
    ExpectSame(pictures.Take(6, show.rect), show.Alone(6, show.rect));
    const RECT smaller{0, 0, 160, 120};
    const StaticPicture other = pictures.Take(7, smaller);
    EXPECT_EQ(other.encoded.width, 160);
    ExpectSame(other, show.Alone(7, smaller));
    // Going back (a one-slide preview of an earlier slide) makes it again.
    ExpectSame(pictures.Take(0, show.rect), show.Alone(0, show.rect));
}

// A show of large black pictures (768 MB each decoded), and an address-space limit with
// room for one and a half of them beside what the process uses and the needs of two
// workers (stacks and allocation arenas, the decoder's and encoder's own buffers): two
// pictures decoded together run out of memory.
struct PicturesLargerThanHalfTheRoom {
    static constexpr int kSide = 16000;
    static constexpr std::uint64_t kPicture = std::uint64_t(kSide) * kSide * 3;
    Scratch scratch;
    CTrevoltDoc document;
    explicit PicturesLargerThanHalfTheRoom(int count) {
        const auto path = scratch.Path("bomb.png");
        WriteBlackPng(path, kSide, kSide);
        MakeShow(document, std::vector<std::wstring>(std::size_t(count), path.wstring()), 320, 240, 10, 1000,
                 L"None", 0);
    }
    // Runs the work under the limit; false (nothing run) when a lower limit holds already.
    static bool UnderTheLimit(const std::function<void()>& work) {
        rlimit saved{};
        EXPECT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
        constexpr std::uint64_t kWorkerNeeds = std::uint64_t(400) << 20;
        rlimit limited = saved;
        limited.rlim_cur = AddressSpaceInUse() + kPicture * 3 / 2 + kWorkerNeeds;
        if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur < limited.rlim_cur) return false;
        EXPECT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
        work();
        ::setrlimit(RLIMIT_AS, &saved);
        return true;
    }
};

// Pictures that fit in memory one at a time all come, however many workers decode side by
// side.
TEST(SlidePictureSource, PicturesThatFitOneAtATimeAllComeUnderAMemoryLimit) {
    PicturesLargerThanHalfTheRoom show(3);
    const ShowSource source{&show.document.GetShowProperties(), &show.document.GetSlides()};
    const RECT rect = source.show->GetPictureRect();
    std::vector<std::string> failures;
    std::vector<int> widths;
    const bool run = show.UnderTheLimit([&] {
        SlidePictureSource pictures(source, rect, 2, 3);
        pictures.Start();
        for (int i = 0; i < 3; ++i) {
            try {
                widths.push_back(pictures.Take(i, rect).encoded.width);
            } catch (const std::exception& e) {
                failures.push_back(std::to_string(i) + ": " + e.what());
            }
        }
    });
    if (!run) GTEST_SKIP() << "a lower limit holds";
    EXPECT_EQ(failures, std::vector<std::string>());
    EXPECT_EQ(widths.size(), 3u);
}

// The thumbnails made before a save decode side by side within the same kind of budget:
// both slides get theirs.
TEST(SlidePictureSource, ThumbnailsMadeBeforeASaveComeUnderTheSameMemoryLimit) {
    PicturesLargerThanHalfTheRoom show(2);
    if (!show.UnderTheLimit([&] { MakeMissingThumbnails(show.document.GetSlides(), 2); }))
        GTEST_SKIP() << "a lower limit holds";
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(show.document.GetSlide(i).HasUsableThumbnail()) << i;
}
