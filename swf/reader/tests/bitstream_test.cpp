// Input bit-streams: bit order, sign extension, alignment, positions, block refills over
// every source, the end of input, and the records read back from what the writer wrote.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "platform/ByteOrder.h"
#include "swf/ErrorSWF.h"
#include "swf/reader/SWFBitstream.h"
#include "swf/reader/ByteSource.h"
#include "swf/reader/tests/ReaderTestUtil.h"
#include "swf/tests/RecordBytes.h"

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
        SWFBitstream s(bytes.data(), bytes.size());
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
    SWFBitstream s(bytes.data(), bytes.size());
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

// A file holding the bytes, removed at the end of the test.
class TempFile {
  public:
    explicit TempFile(const Bytes& bytes) {
        char pattern[] = "/tmp/swfbitstreamXXXXXX";
        const int fd = mkstemp(pattern);
        path_ = pattern;
        std::FILE* f = fdopen(fd, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::wstring Path() const { return path_.wstring(); }

  private:
    std::filesystem::path path_;
};

enum class Source { kMemory, kFile, kZMemory, kZFile };

// Every source delivers the same bits across its buffer refills, and a read past the end
// throws instead of returning stale bits.
TEST(SWFBitstream, SameBitsFromEverySourceThenEnd) {
    std::mt19937 rng(7);
    Bytes plain(3 * 4092 + 1001);  // not a multiple of 4: the last bytes must not be lost
    for (auto& b : plain) b = static_cast<std::uint8_t>(rng());
    const Bytes z = Zlib(plain, Hex("DE AD BE EF"));  // bytes after the stream are ignored
    const TempFile plainFile(plain), zFile(z);
    for (Source source : {Source::kMemory, Source::kFile, Source::kZMemory, Source::kZFile}) {
        std::unique_ptr<ByteSource> bytes;
        switch (source) {
            case Source::kMemory:
                bytes = std::make_unique<ByteSource>(plain.data(), plain.size());
                break;
            case Source::kFile:
                bytes = ByteSource::FromFile(plainFile.Path());
                break;
            case Source::kZMemory:
                bytes = std::make_unique<InflatingSource>(std::make_unique<ByteSource>(z.data(), z.size()));
                break;
            case Source::kZFile:
                bytes = std::make_unique<InflatingSource>(ByteSource::FromFile(zFile.Path()));
                break;
        }
        SWFBitstream s(std::move(bytes));
        static const int widths[] = {1, 7, 13, 32, 5, 8, 31, 2, 17, 3, 16, 9};
        std::size_t bit = 0;
        const std::size_t total = plain.size() * 8;
        for (int i = 0;; ++i) {
            const int n = widths[i % std::size(widths)];
            if (bit + n > total) {
                EXPECT_THROW(s.ReadBits(n), ErrorSWF);
                break;
            }
            ASSERT_EQ(s.ReadBits(n), ReferenceBits(plain, bit, n))
                << "source " << int(source) << " bit " << bit;
        }
    }
}

// Byte reads of every size agree with the bytes, across the buffer and straight from the
// source, and keep the position.
TEST(SWFBitstream, ByteReadsOfEverySize) {
    std::mt19937 rng(11);
    Bytes plain(40000);
    for (auto& b : plain) b = static_cast<std::uint8_t>(rng());
    const Bytes z = Zlib(plain, {});
    for (bool compressed : {false, true}) {
        SWFBitstream s(
            compressed ? std::make_unique<InflatingSource>(std::make_unique<ByteSource>(z.data(), z.size()))
                       : std::make_unique<ByteSource>(plain.data(), plain.size()));
        std::size_t at = 0;
        for (std::size_t n : {1, 4095, 3, 9000, 1, 5000, 17, 4096, 8192}) {
            Bytes got(n);
            s.ReadBytes(got.data(), n);
            ASSERT_TRUE(std::equal(got.begin(), got.end(), plain.begin() + at)) << at;
            at += n;
            EXPECT_EQ(s.GetPosition(), static_cast<std::int64_t>(at));
        }
        s.SkipBytes(plain.size() - at - 2);
        EXPECT_EQ(s.ReadU16(), byteorder::LoadLE16(plain.data() + plain.size() - 2));
        Bytes past(5000);
        EXPECT_THROW(s.ReadBytes(past.data(), 1), ErrorSWF);
    }
}

TEST(InflatingSource, StopsAtTheStreamEndAndRefusesDamage) {
    const Bytes z = Zlib(Bytes(5000, 'x'), Hex("01 02 03"));
    {
        InflatingSource s(std::make_unique<ByteSource>(z.data(), z.size()));
        Bytes out(6000);
        EXPECT_EQ(s.Read(out.data(), out.size()), 5000u);
        EXPECT_TRUE(s.Ended());
        EXPECT_EQ(s.Read(out.data(), 10), 0u);
    }
    {
        InflatingSource s(std::make_unique<ByteSource>(z.data(), z.size() / 2));  // cut in the middle
        Bytes out(6000);
        EXPECT_LT(s.Read(out.data(), out.size()), 5000u);
        EXPECT_EQ(s.Read(out.data(), out.size()), 0u);
    }
    Bytes bad = z;
    bad[0] ^= 0xFF;  // the zlib header
    InflatingSource s(std::make_unique<ByteSource>(bad.data(), bad.size()));
    Bytes out(100);
    try {
        s.Read(out.data(), out.size());
        FAIL() << "damaged data read";
    } catch (const ErrorSWF& e) {
        EXPECT_STREQ(e.what(), "zlib inflate - bad data");
        // zlib's own report is kept as the cause.
        EXPECT_NE(std::wstring(e.GetDetail()).find(L"ZLib::Inflator::Inflate"), std::wstring::npos)
            << e.GetDetail();
    }
}

// A stream delivers no more than its limit: reading past it throws, and a length checked
// against it is refused before anything is read.
TEST(SWFBitstream, LimitRefusesMoreData) {
    const Bytes plain(10000, 0);
    const Bytes z = Zlib(plain, {});
    SWFBitstream s(std::make_unique<InflatingSource>(std::make_unique<ByteSource>(z.data(), z.size())));
    s.SetLimit(6000);
    s.SkipBytes(6000);  // up to the limit is fine
    EXPECT_THROW(s.ReadU8(), ErrorSWF);
    SWFBitstream t(plain);
    t.SetLimit(6000);
    t.SkipBytes(1000);
    EXPECT_NO_THROW(t.CheckFits(5000));
    EXPECT_THROW(t.CheckFits(5001), ErrorSWF);
    const Bytes six(6000, 0);
    SWFBitstream exact(six);
    exact.SetLimit(6000);
    exact.SkipBytes(6000);
    EXPECT_THROW(exact.ReadU8(), ErrorSWF) << "the end of the input, not the limit";
}

// The records read back from the bytes the writer's table expects.
TEST(SWFBitstream, RecordsReadFromTheWritersBytes) {
    for (const auto& c : kRectBytes) {
        const Bytes b = Hex(c.bytes);
        SWFBitstream s(b);
        EXPECT_EQ(ReadRect(s), c.value) << c.name;
    }
    for (const auto& c : kMatrixBytes) {
        const Bytes b = Hex(c.bytes);
        SWFBitstream s(b);
        EXPECT_EQ(ReadMatrix(s), c.value) << c.name;
    }
    for (const auto& c : kTransformBytes) {
        const Bytes b = Hex(c.bytes);
        SWFBitstream s(b);
        FAlphaTransform back;
        ReadCXForm(s, back, true);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(back.mult[i], c.value.mult[i]) << c.name;
            EXPECT_EQ(back.add[i], c.value.add[i]) << c.name;
        }
    }
}

}  // namespace
}  // namespace swf::test
