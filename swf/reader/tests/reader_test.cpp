// Opening movies: header fields from files and memory, plain and compressed, the errors
// for things that are not movies, and truncation anywhere.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/PathName.h"
#include "swf/ErrorSWF.h"
#include "swf/reader/ImportedTags.h"
#include "swf/reader/SWFReader.h"
#include "swf/reader/tests/ReaderTestUtil.h"
#include "tests/fifo/NamedPipe.h"

namespace swf::test {
namespace {

class TempDir {
  public:
    TempDir() {
        char pattern[] = "/tmp/swfreaderXXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // The file's path as a show keeps it.
    std::wstring Write(const std::string& name, const Bytes& bytes) const {
        std::filesystem::path p = path_ / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return FromNativePath(p.string());
    }
    std::filesystem::path path_;
};

// The header example: version 8, 550 x 400 pixels, 12.0 fps, 16 frames, then one tag.
const Bytes kMovie = Movie(Tag(12, Hex("00")), 16);

void ExpectHeader(SWFReader& r, char signature) {
    EXPECT_EQ(r.Signature() & 0xFF, static_cast<std::uint32_t>(signature));
    EXPECT_EQ(r.Version(), 8);
    EXPECT_EQ(r.FileLength(), kMovie.size());
    EXPECT_EQ(r.FrameSize(), FRect(0, 0, 11000, 8000));
    EXPECT_EQ(r.FrameRate(), 0x0C00);
    EXPECT_EQ(r.FrameCount(), 16);
    // The stream is at the first tag.
    auto tag = r.ReadTag();
    EXPECT_EQ(tag->code, 12);
    EXPECT_EQ(r.ReadTag()->code, 0);
}

TEST(SWFReader, HeaderFromEverySource) {
    TempDir dir;
    const Bytes forms[] = {kMovie, Compress(kMovie), Compress(kMovie, Hex("00 FF 12 34 56"))};
    for (const Bytes& form : forms) {
        {
            SWFReader r;
            EXPECT_EQ(r.Open(form), 16);
            ExpectHeader(r, static_cast<char>(form[0]));
        }
        for (const char* name : {"movie.swf", "Caf\xc3\xa9 \xfc.swf"}) {  // UTF-8, Latin-1
            SWFReader r;
            EXPECT_EQ(r.Open(dir.Write(name, form)), 16) << name;
            ExpectHeader(r, static_cast<char>(form[0]));
        }
    }
}

TEST(SWFReader, RefusesWhatIsNotAMovie) {
    TempDir dir;
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
        const char* fileMessage = nullptr;  // when a file says it differently
    };
    Bytes damaged = Compress(kMovie);
    damaged[9] ^= 0x20;  // the zlib header's check bits
    const Case cases[] = {
        {"GIF picture", Hex("47 49 46 38 39 61 01 00 01 00 00 00 00"), "Not a SWF file"},
        {"5 bytes", Hex("46 57 53 08 00"), "Not a SWF file"},
        {"8 bytes", Hex("46 57 53 08 08 00 00 00"), "Not a SWF file", "Unexpected end of SWF data"},
        {"lower case", Hex("66 77 73 08 20 00 00 00 00 00 00 00"), "Not a SWF file"},
        {"header cut in the frame rate", Bytes(kMovie.begin(), kMovie.begin() + 18),
         "Unexpected end of SWF data"},
        {"damaged zlib stream", damaged, "zlib inflate - bad data"},
    };
    for (const Case& c : cases) {
        for (bool fromFile : {false, true}) {
            SWFReader r;
            try {
                if (fromFile)
                    r.Open(dir.Write("x.swf", c.bytes));
                else
                    r.Open(c.bytes);
                ADD_FAILURE() << c.name << ": opened";
            } catch (const ErrorSWF& e) {
                const char* message = fromFile && c.fileMessage ? c.fileMessage : c.message;
                EXPECT_STREQ(e.what(), message) << c.name;
                if (std::string(message) == "Not a SWF file") {
                    EXPECT_NE(std::wstring(e.GetDetail()).find(L"swf::SWFReader::Open, ReadSWF.cpp:"),
                              std::wstring::npos);
                }
            }
        }
    }
}

// A file that cannot be opened says so, and keeps the system's reason.
TEST(SWFReader, FailedOpenKeepsItsCause) {
    TempDir dir;
    const struct {
        std::wstring path;
        const wchar_t* reason;
    } cases[] = {
        {dir.path_.wstring() + L"/missing.swf", L"No such file or directory"},
        {dir.path_.wstring(), L"Is a directory"},
        {dir.path_.wstring() + L"/fifo.swf", L"Not a regular file"},
        {L"/dev/zero", L"Not a regular file"},
    };
    testfifo::NamedPipe fifo(dir.path_ / "fifo.swf");
    ASSERT_TRUE(fifo.Made());
    for (const auto& c : cases) {
        SWFReader r;
        // A FIFO is refused without waiting for a writer.
        EXPECT_TRUE(fifo.ReturnsWithoutAWriter([&] {
            try {
                r.Open(c.path);
                ADD_FAILURE() << "opened";
            } catch (const ErrorSWF& e) {
                EXPECT_STREQ(e.what(), "File not found");
                EXPECT_NE(std::wstring(e.GetDetail()).find(c.reason), std::wstring::npos) << e.GetDetail();
            }
        }));
    }
}

// Bytes zlib itself inflates from a (possibly cut) compressed movie body.
std::size_t InflatedSize(const Bytes& cws) {
    if (cws.size() <= 8) return 0;
    Bytes out(1 << 16);
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<Bytef*>(cws.data() + 8);
    z.avail_in = static_cast<uInt>(cws.size() - 8);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_SYNC_FLUSH);
    std::size_t n = out.size() - z.avail_out;
    inflateEnd(&z);
    return n;
}

// Cut anywhere, plain or compressed, from memory or a file: reading every tag either
// reaches End or throws ErrorSWF; it never reports a short movie as complete.
TEST(SWFReader, TruncationAnywhereThrows) {
    TempDir dir;
    Bytes movie =
        Movie(Tag(12, Bytes(70, 0x07)) + Tag(1, {}) + Tag(26, Hex("02 01 00 01 00")) + Tag(1, {}), 2);
    for (bool compressed : {false, true}) {
        Bytes whole = compressed ? Compress(movie) : movie;
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            for (bool fromFile : {false, true}) {
                SWFReader r;
                bool ended = false;
                try {
                    if (fromFile)
                        r.Open(dir.Write("cut.swf", part));
                    else
                        r.Open(part);
                    for (int n = 0; n < 10 && !ended; ++n) ended = r.ReadTag()->code == 0;
                } catch (const ErrorSWF&) {
                }
                // A zlib stream cut after its last data (in the checksum) still holds the whole movie.
                bool complete = compressed && InflatedSize(part) == movie.size() - 8;
                if (!complete) {
                    EXPECT_FALSE(ended) << "cut at " << cut << (compressed ? " compressed" : "");
                }
            }
        }
    }
}

}  // namespace
}  // namespace swf::test
