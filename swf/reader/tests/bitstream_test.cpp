// Input bit-streams: bit order, sign extension, alignment, positions, block refills over
// every source, the end of input, and the records read back from what the writer wrote.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>

#include "swf/ErrorSWF.h"
#include "swf/reader/SWFBitstream.h"
#include "swf/reader/ZStream.h"
#include "swf/reader/tests/ReaderTestUtil.h"

namespace swf::test {
namespace {

TEST(SWFBitstream, FieldsInFormatOrder) {
    struct Case {
        const char* bytes;
        std::vector<int> widths;  // negative: signed read of that width; 0: ByteAlign
        std::vector<std::int64_t> expected;
    };
    const Case cases[] = {
        {"78 00", {5, 11}, {15, 0}},
        {"E0", {-3}, {-1}},
        {"60", {-3}, {3}},
        {"FF 80", {3, 0, 8}, {7, 0x80}},  // align skips the rest of the first byte
        {"A5", {0, 8}, {0xA5}},           // align on an aligned stream changes nothing
        {"12 34 56 78 9A", {32, 8}, {0x12345678, 0x9A}},
        {"80 00 00 00", {-32}, {INT32_MIN}},
        {"FF FF", {0, 16}, {0xFFFF}},
    };
    for (const Case& c : cases) {
        Bytes bytes = Hex(c.bytes);
        SWFMemBitstream s(bytes.data(), bytes.size());
        std::size_t next = 0;
        for (int w : c.widths) {
            if (w == 0) {
                s.ByteAlign();
                continue;
            }
            std::int64_t got = w < 0 ? s.ReadSBits(-w) : static_cast<std::int64_t>(s.ReadBits(w));
            ASSERT_LT(next, c.expected.size());
            EXPECT_EQ(got, c.expected[next++]) << c.bytes;
        }
    }
}

TEST(SWFBitstream, PositionCountsBytesRead) {
    Bytes bytes(10000, 0x5A);
    SWFMemBitstream s(bytes.data(), bytes.size());
    EXPECT_EQ(s.GetPosition(), 0);
    s.ReadBits(16);
    EXPECT_EQ(s.GetPosition(), 2);
    s.SkipBytes(4092);
    EXPECT_EQ(s.GetPosition(), 4094);
    s.ReadBits(3);
    s.ByteAlign();
    EXPECT_EQ(s.GetPosition(), 4095);
    s.SkipBytes(5000);
    EXPECT_EQ(s.GetPosition(), 9095);
}

// The bits of a buffer, read one by one, as the reference.
std::uint32_t ReferenceBits(const Bytes& b, std::size_t& bit, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++bit) v = (v << 1) | ((b[bit / 8] >> (7 - bit % 8)) & 1);
    return v;
}

// A zlib stream of the bytes, then the trailing bytes.
Bytes Zlib(const Bytes& plain, const Bytes& trailing) {
    Bytes m;
    m.reserve(8 + plain.size());
    m.assign(8, 0);
    m.insert(m.end(), plain.begin(), plain.end());
    Bytes z = Compress(m, trailing);
    z.erase(z.begin(), z.begin() + 8);
    return z;
}

struct Source {
    const char* name;
    std::function<std::unique_ptr<SWFBitstream>(const Bytes& plain)> open;
};

void PrintTo(const Source& source, std::ostream* os) {
    *os << source.name;
}

class Sources : public ::testing::TestWithParam<Source> {
  protected:
    void TearDown() override {
        if (file_) std::fclose(file_);
    }
    std::FILE* TempFileWith(const Bytes& b) {
        file_ = std::tmpfile();
        std::fwrite(b.data(), 1, b.size(), file_);
        std::rewind(file_);
        return file_;
    }
    std::FILE* file_ = nullptr;
};

// Every source delivers the same bits across its block refills, and a read past the end
// throws instead of returning stale bits.
TEST_P(Sources, SameBitsAcrossBlocksThenEnd) {
    std::mt19937 rng(7);
    Bytes plain(3 * 4092 + 1001);  // not a multiple of 4: the last bytes must not be lost
    for (auto& b : plain) b = static_cast<std::uint8_t>(rng());
    std::unique_ptr<SWFBitstream> s;
    std::string name = GetParam().name;
    if (name == "file") {
        s = std::make_unique<SWFFileBitstream>(TempFileWith(plain));
    } else if (name == "zfile") {
        s = std::make_unique<SWFZFileBitstream>(TempFileWith(Zlib(plain, Hex("00 11 22"))));
    } else {
        s = GetParam().open(plain);
    }
    static const int widths[] = {1, 7, 13, 32, 5, 8, 31, 2, 17, 3, 16, 9};
    std::size_t bit = 0;
    std::size_t total = plain.size() * 8;
    for (int i = 0;; ++i) {
        int n = widths[i % std::size(widths)];
        if (bit + n > total) {
            EXPECT_THROW(s->ReadBits(n), ErrorSWF);
            break;
        }
        ASSERT_EQ(s->ReadBits(n), ReferenceBits(plain, bit, n)) << "at bit " << bit;
    }
}

Bytes g_zplain;  // the compressed form must outlive its stream
INSTANTIATE_TEST_SUITE_P(
    SWFBitstream, Sources,
    ::testing::Values(
        Source{"memory",
               [](const Bytes& p) { return std::make_unique<SWFMemBitstream>(p.data(), p.size()); }},
        Source{"vector", [](const Bytes& p) { return std::make_unique<SWFVectorBitstream>(p); }},
        Source{"zmemory",
               [](const Bytes& p) {
                   g_zplain = Zlib(p, Hex("DE AD BE EF"));  // bytes after the stream are ignored
                   return std::make_unique<SWFZMemBitstream>(g_zplain.data(), g_zplain.size());
               }},
        Source{"file", nullptr}, Source{"zfile", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZStream, StopsAtTheStreamEndAndRefusesDamage) {
    Bytes z = Zlib(Bytes(5000, 'x'), Hex("01 02 03"));
    {
        ZStreamMem s(z.data(), z.size());
        Bytes out(6000);
        EXPECT_EQ(s.Read(out.data(), out.size()), 5000u);
        EXPECT_TRUE(s.Ended());
        EXPECT_EQ(s.Read(out.data(), 10), 0u);
    }
    {
        ZStreamMem s(z.data(), z.size() / 2);  // cut in the middle
        Bytes out(6000);
        EXPECT_LT(s.Read(out.data(), out.size()), 5000u);
        EXPECT_FALSE(s.Ended());
    }
    Bytes bad = z;
    bad[0] ^= 0xFF;  // the zlib header
    ZStreamMem s(bad.data(), bad.size());
    Bytes out(100);
    try {
        s.Read(out.data(), out.size());
        FAIL() << "damaged data read";
    } catch (const ErrorSWF& e) {
        EXPECT_STREQ(e.what(), "zlib inflate - bad data");
    }
}

// The writer's records read back field for field.
TEST(SWFBitstream, RecordsReadBackWhatTheWriterWrote) {
    const FRect rects[] = {
        {0, 0, 0, 0}, {0, 0, 11000, 8000}, {-20, -40, 65535, 1}, {-1073741823, 5, 1073741823, -5}};
    for (const FRect& r : rects) {
        FOutputStream o;
        r.Write(o);
        Bytes b = o.GetContent();
        SWFMemBitstream s(b.data(), b.size());
        EXPECT_EQ(ReadRect(s), r);
    }
    FMatrix rotated;
    rotated.Rotate(0.7);
    const FMatrix matrices[] = {FMatrix(), FMatrix(200, 100), FMatrix(2.0, 0.5, -300, 7), rotated};
    for (const FMatrix& m : matrices) {
        FOutputStream o;
        m.Write(o);
        Bytes b = o.GetContent();
        SWFMemBitstream s(b.data(), b.size());
        EXPECT_EQ(ReadMatrix(s), m);
    }
    const FAlphaTransform transforms[] = {FAlphaTransform(), FAlphaTransform(256, 256, 256, 128, 0, 0, 0, 0),
                                          FAlphaTransform(256, 256, 256, 256, 255, 0, 0, 0),
                                          FAlphaTransform(-100, 300, 0, 16383, -16383, 1, 2, 3)};
    for (const FAlphaTransform& t : transforms) {
        FOutputStream o;
        t.Write(o);
        Bytes b = o.GetContent();
        SWFMemBitstream s(b.data(), b.size());
        FAlphaTransform back;
        ReadCXForm(s, back, true);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(back.mult[i], t.mult[i]);
            EXPECT_EQ(back.add[i], t.add[i]);
        }
    }
}

}  // namespace
}  // namespace swf::test
