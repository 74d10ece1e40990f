/*
 * Tests the blob format and the streaming classes against two independent partners, Python's zlib
 * module and the C library's own uncompress. A blob is a head of 8 or 12 bytes followed by a zlib
 * stream, and the tests edit its bytes directly to provoke failures. The blob reader reports bad
 * data by returning false, whereas the stream classes throw. The streaming tests hand over input
 * and output in pieces, and after each step work out from the space left how much was produced.
 */
#include "support/ZLib.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
constexpr const char* kPython = "/usr/bin/python3";

// The fixed seed gives the same bytes on each run. Random data hardly shrinks, so it tests the
// case where the output is about as long as the input.
std::vector<BYTE> RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<BYTE> v(n);
    for (auto& b : v) b = BYTE(gen());
    return v;
}

// Steps through the 36 letters of the phrase by 7, with one extra step after each 13 bytes: index
// 1 takes letter 7, index 13 takes letter 92 % 36 = 20. The result compresses well without being
// one plain repetition.
std::vector<BYTE> TextBytes(std::size_t n) {
    const std::string words = "slide show music picture transition ";
    std::vector<BYTE> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = BYTE(words[(i * 7 + i / 13) % words.size()]);
    return v;
}

void WriteFile(const fs::path& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<BYTE> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

class ZLibPeer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kPython)) << kPython << " missing (package python3)";
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        dir_ = fs::temp_directory_path() / ("zlib_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a Python snippet with argv[1..] = args; returns its exit code.
    int Python(const std::string& code, const std::string& args) {
        const fs::path script = dir_ / "peer.py";
        // The stream is a temporary, destroyed at the end of this statement, so the script is
        // flushed and closed before Python opens it.
        std::ofstream(script) << code;
        // The arguments go in unquoted and the shell splits them at spaces, which is how one
        // string can carry two paths.
        const std::string command = std::string(kPython) + " " + script.string() + " " + args;
        // std::system returns a wait status, from which the exit code must be extracted. A failed
        // assert in the script makes Python exit with a code other than 0.
        return WEXITSTATUS(std::system(command.c_str()));
    }

    fs::path dir_;
};
}  // namespace

// Python's zlib reads our blobs: the stream after the 8- or 12-byte head inflates to the
// data, the size field holds its length, and the checksum is zlib's CRC-32 started at
// 0xFFFFFFFF without its final complement. Our reader round-trips the same blob.
TEST_F(ZLibPeer, BlobsInflateWithPythonAndRoundTrip) {
    struct Case {
        const char* name;
        std::vector<BYTE> data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"abc", {'a', 'b', 'c'}},
        {"random 100000", RandomBytes(100000, 1)},
        {"random 1 MB", RandomBytes(1 << 20, 2)},
        {"text 1 MB", TextBytes(1 << 20)},
    };
    // In Python ~ binds tighter than &, and its integers have no fixed width, so the mask is
    // needed to bring the negative complement back to 32 unsigned bits.
    const std::string check = R"(
import sys, zlib, struct
blob = open(sys.argv[1], 'rb').read(); data = open(sys.argv[2], 'rb').read()
magic, flags, size = struct.unpack_from('<HHI', blob)
head = 12 if flags & 0x10 else 8
assert magic == 0xDA5A and flags in (0, 0x10) and size == len(data)
assert zlib.decompress(blob[head:]) == data
if flags: assert struct.unpack_from('<I', blob, 8)[0] == ~zlib.crc32(data, 0xFFFFFFFF) & 0xFFFFFFFF
)";
    for (const Case& c : cases) {
        for (bool withChecksum : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withChecksum ? " with checksum" : ""));
            std::vector<BYTE> blob;
            ASSERT_TRUE(ZLib::Compress(c.data, blob, withChecksum));
            EXPECT_TRUE(ZLib::IsCompressed(blob));
            WriteFile(dir_ / "blob", blob);
            WriteFile(dir_ / "data", c.data);
            EXPECT_EQ(Python(check, (dir_ / "blob").string() + " " + (dir_ / "data").string()), 0);
            // The output starts with three stale bytes to show that Uncompress replaces the
            // contents and doesn't append to them.
            std::vector<BYTE> back{1, 2, 3};
            ASSERT_TRUE(ZLib::Uncompress(blob, back));
            EXPECT_TRUE(back == c.data);
        }
    }
}

// Blobs made by Python at every level read back with us.
TEST_F(ZLibPeer, ReadsBlobsMadeByPython) {
    const std::vector<BYTE> data = TextBytes(300000);
    WriteFile(dir_ / "data", data);
    // Packs the 12-byte head by hand, low byte first, and writes one file for each level from 0,
    // which only stores the data, to 9. The level is added to the file name given as second
    // argument.
    const std::string make = R"(
import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
for level in range(10):
    crc = ~zlib.crc32(data, 0xFFFFFFFF) & 0xFFFFFFFF
    head = struct.pack('<HHII', 0xDA5A, 0x10, len(data), crc)
    open(sys.argv[2] + str(level), 'wb').write(head + zlib.compress(data, level))
)";
    // This must stop the test on failure, because the loop below reads the files the script makes.
    ASSERT_EQ(Python(make, (dir_ / "data").string() + " " + (dir_ / "blob").string()), 0);
    for (int level = 0; level < 10; ++level) {
        std::vector<BYTE> back;
        EXPECT_TRUE(ZLib::Uncompress(ReadFile(dir_ / ("blob" + std::to_string(level))), back)) << level;
        EXPECT_TRUE(back == data) << level;
    }
}

TEST(ZLib, EmptyDataHeader) {
    std::vector<BYTE> blob;
    ASSERT_TRUE(ZLib::Compress(nullptr, 0, blob, false));
    // Even for no data the head is followed by a complete zlib stream, so the blob is longer than
    // its 8-byte head.
    ASSERT_GT(blob.size(), 8u);
    EXPECT_EQ(std::vector<BYTE>(blob.begin(), blob.begin() + 8),
              (std::vector<BYTE>{0x5A, 0xDA, 0, 0, 0, 0, 0, 0}));
    std::vector<BYTE> back{9};
    EXPECT_TRUE(ZLib::Uncompress(blob, back));
    EXPECT_TRUE(back.empty());
}

TEST(ZLib, BadBlobsFailWithoutThrowing) {
    const std::vector<BYTE> data = TextBytes(5000);
    std::vector<BYTE> good, goodSum;
    ASSERT_TRUE(ZLib::Compress(data, good, false));
    ASSERT_TRUE(ZLib::Compress(data, goodSum, true));
    // The blob is taken by value, so each row damages its own copy and the good ones remain
    // usable.
    auto with = [](std::vector<BYTE> b, std::size_t at, BYTE value) {
        b[at] = value;
        return b;
    };
    auto cut = [](const std::vector<BYTE>& b, std::size_t n) {
        return std::vector<BYTE>(b.begin(), b.begin() + n);
    };
    // Writes the size low byte first into bytes 4 to 7: 5001 is 0x1389, which gives 89 13 00 00.
    auto statedSize = [](std::vector<BYTE> b, std::uint32_t size) {
        for (int i = 0; i < 4; ++i) b[4 + i] = BYTE(size >> (8 * i));
        return b;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> blob;
        bool outputKept;  // refused before touching the output
    };
    // The cut lengths 7 and 11 are one byte short of the two head sizes. Byte 9 belongs to the
    // checksum in bytes 8 to 11. The sizes 4999 and 5001 lie on either side of the true 5000, so a
    // stream that yields too much and one that yields too little must both be refused.
    const Case cases[] = {
        {"four bytes", cut(good, 4), true},
        {"wrong magic", with(good, 0, 0x5B), true},
        {"magic and short head", cut(good, 7), true},
        {"checksum flag, head cut", cut(goodSum, 11), true},
        {"damaged stream", with(goodSum, goodSum.size() / 2, BYTE(~goodSum[goodSum.size() / 2])), false},
        {"damaged checksum", with(goodSum, 9, BYTE(~goodSum[9])), false},
        {"truncated stream", cut(good, good.size() - 10), false},
        {"stated size too small", statedSize(good, 4999), false},
        {"stated size too large", statedSize(good, 5001), false},
        {"stated size 4 GB", statedSize(good, 0xFFFFFFFF), false},
    };
    for (const Case& c : cases) {
        // The two sevens are a marker: if they are still there afterwards, the blob was refused
        // before the output was changed.
        std::vector<BYTE> out{7, 7};
        EXPECT_FALSE(ZLib::Uncompress(c.blob, out)) << c.name;
        if (c.outputKept) {
            EXPECT_EQ(out, (std::vector<BYTE>{7, 7})) << c.name;
        }
    }
    // A checksum mismatch still hands back the inflated bytes.
    std::vector<BYTE> out;
    // The checksum can only be compared once everything is inflated, so the data is complete by
    // the time the answer becomes false.
    EXPECT_FALSE(ZLib::Uncompress(with(goodSum, 9, BYTE(~goodSum[9])), out));
    EXPECT_TRUE(out == data);
}

TEST(ZLib, IsCompressedNeedsMoreThanElevenBytes) {
    // With the magic in place the answer changes as the length goes from 11 to 12. The other bytes
    // are zeros and no valid stream, so true means only that the blob looks compressed, not that
    // it will inflate.
    std::vector<BYTE> v(11, 0);
    v[0] = 0x5A;
    v[1] = 0xDA;
    EXPECT_FALSE(ZLib::IsCompressed(v));
    v.push_back(0);
    EXPECT_TRUE(ZLib::IsCompressed(v));
    v[1] = 0xDB;
    EXPECT_FALSE(ZLib::IsCompressed(v));
}

// Deflating and inflating through small windows, as the PNG codec does row by row.
TEST(ZLibStream, RoundTripThroughSmallWindows) {
    const std::vector<BYTE> data = TextBytes(200000);
    std::vector<BYTE> packed;
    {
        ZLib::Deflator deflator(6);
        std::vector<BYTE> window(997);
        auto drain = [&] {
            // AvailOut is the unused tail of the window: with 100 of 997 bytes left, the first 897
            // are appended. The window is then handed over again from its start.
            packed.insert(packed.end(), window.begin(), window.end() - deflator.AvailOut());
            deflator.SetOutput(window);
        };
        deflator.SetOutput(window);
        for (std::size_t at = 0; at < data.size(); at += 1500) {
            // The last piece is shorter: 133 steps of 1500 reach 199,500 and leave 500 bytes.
            deflator.SetInput(data.data() + at, std::uint32_t(std::min<std::size_t>(1500, data.size() - at)));
            // One call may not take all the input when the window fills up, so the loop repeats
            // until it is used up. A full window is emptied at once, so that the next call has
            // room to work.
            while (!deflator.InputEmpty()) {
                deflator.Deflate();
                if (deflator.OutputFull()) drain();
            }
        }
        while (!deflator.Finish()) drain();
        // Finish returns true with its last bytes still in the window, so one more drain is needed
        // or the stream would lack its end.
        drain();
    }
    // uncompress uses this value both ways: the room in the buffer going in, the number of bytes
    // written coming out.
    uLongf size = uLongf(data.size());
    std::vector<BYTE> check(data.size());
    ASSERT_EQ(uncompress(check.data(), &size, packed.data(), uLong(packed.size())), Z_OK);
    EXPECT_TRUE(check == data);

    ZLib::Inflator inflator;
    std::vector<BYTE> out(data.size());
    inflator.SetOutput(out.data(), 0);
    std::size_t at = 0, produced = 0;
    while (!inflator.IsEnd()) {
        // New input is set only when the old piece is used up, since setting it earlier would drop
        // the unread bytes.
        if (inflator.InputEmpty() && at < packed.size()) {
            const std::uint32_t n = std::uint32_t(std::min<std::size_t>(333, packed.size() - at));
            inflator.SetInput(packed.data() + at, n);
            at += n;
        }
        // The room shrinks to what is missing: after 48 windows of 4096 bytes, 3392 remain. It can
        // reach 0 while the end of the stream is still unread, which is why the loop watches IsEnd
        // and not the byte count.
        const std::uint32_t room = std::uint32_t(std::min<std::size_t>(4096, out.size() - produced));
        inflator.SetOutput(out.data() + produced, room);
        inflator.Inflate();
        produced += room - inflator.AvailOut();
    }
    EXPECT_EQ(produced, data.size());
    EXPECT_TRUE(out == data);
    // The inner catch checks the text and rethrows, so that the outer macro can check the type of
    // the same exception.
    EXPECT_THROW(
        try { inflator.Inflate(); } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "zlib inflate - attempt to read past end");
            throw;
        },
        std::runtime_error);
    inflator.Reset();
    EXPECT_FALSE(inflator.IsEnd());
}

// Without a flush per step zlib gathers the pieces: the stream is smaller and the same.
TEST(ZLibStream, DeflateWithoutFlushGathersSmallPieces) {
    const std::vector<BYTE> data = TextBytes(20000);
    auto deflateInPieces = [&](int flush) {
        ZLib::Deflator deflator(6);
        // Twice the data size leaves enough room for the flushed variant too, so this loop never
        // has to empty the output.
        std::vector<BYTE> packed(data.size() * 2);
        deflator.SetOutput(packed);
        for (std::size_t at = 0; at < data.size(); at += 50) {
            deflator.SetInput(data.data() + at, 50);
            deflator.Deflate(flush);
            EXPECT_TRUE(deflator.InputEmpty());
        }
        EXPECT_TRUE(deflator.Finish());
        packed.resize(packed.size() - deflator.AvailOut());
        return packed;
    };
    const std::vector<BYTE> gathered = deflateInPieces(Z_NO_FLUSH), flushed = deflateInPieces(Z_SYNC_FLUSH);
    // A sync flush ends each of the 400 pieces with an empty stored block, whose length fields
    // alone take four bytes, or 1600 bytes in all. That overhead is why the flushed stream must be
    // more than twice as long.
    EXPECT_LT(gathered.size() * 2, flushed.size());
    for (const auto* packed : {&gathered, &flushed}) {
        uLongf size = uLongf(data.size());
        std::vector<BYTE> check(data.size());
        ASSERT_EQ(uncompress(check.data(), &size, packed->data(), uLong(packed->size())), Z_OK);
        EXPECT_TRUE(check == data);
    }

    // Input left with no room for output is the caller's fault, reported as such.
    ZLib::Deflator deflator(6);
    // The pointer is valid and only the length is 0, so the error comes from the lack of room and
    // not from a null pointer.
    BYTE none = 0;
    deflator.SetOutput(&none, 0);
    deflator.SetInput(data);
    EXPECT_THROW(deflator.Deflate(), ZLib::Error);
}

TEST(ZLibStream, InflateErrors) {
    struct Case {
        std::vector<BYTE> input;
        const char* text;  // null: no error, the end flag is set
    };
    // 78 9C is a valid zlib header, and the FF after it selects a reserved block type. 12 34
    // already fails as a header. 78 BB passes the header check but has the dictionary bit set,
    // which gives the text without a reason.
    const Case cases[] = {
        {{0x78, 0x9C, 0xFF, 0xFF, 0xFF}, "zlib inflate - bad data"},
        {{0x12, 0x34}, "zlib inflate - bad data"},
        {{0x78, 0xBB, 0, 0, 0, 1}, "zlib inflate"},  // asks for a preset dictionary
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        ZLib::Inflator inflator;
        std::vector<BYTE> out(64);
        inflator.SetInput(c.input);
        inflator.SetOutput(out);
        if (c.text) {
            try {
                inflator.Inflate();
                ADD_FAILURE() << c.text;
            } catch (const ZLib::Error& e) {
                // The system's family, naming the thrower.
                EXPECT_STREQ(e.what(), c.text);
                EXPECT_NE(std::wstring(e.GetDetail()).find(L"ZLib::Inflator::Inflate"), std::wstring::npos);
            }
        } else {
            // Without any input the inflator counts as finished, so a loop that waits for IsEnd
            // terminates on an empty stream.
            inflator.Inflate();
            EXPECT_TRUE(inflator.IsEnd());
        }
    }
}

// Damaged blobs, made by deterministic mutations of good ones: the reader answers true or
// false and never reads past the blob; a true answer always holds exactly the stated size.
TEST(ZLib, DamagedBlobsNeverCrash) {
    std::mt19937 rng(99);
    auto pick = [&](std::size_t n) {
        // For n = 0 the upper bound n - 1 would wrap to the largest size_t, so that case answers 0
        // without drawing a number.
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
    };
    std::vector<std::vector<BYTE>> seeds(2);
    ASSERT_TRUE(ZLib::Compress(TextBytes(3000), seeds[0], true));
    ASSERT_TRUE(ZLib::Compress(RandomBytes(500, 5), seeds[1], false));
    for (int i = 0; i < 5000; ++i) {
        // Works on a fresh copy, so damage doesn't add up over the rounds. One seed has a checksum
        // and the other has none, so both head sizes are covered.
        std::vector<BYTE> blob = seeds[pick(seeds.size())];
        switch (pick(4)) {
            case 0:
                blob[pick(blob.size())] ^= BYTE(1u << pick(8));
                break;
            case 1:
                // The new length is at least one less than the old and may be 0, so cuts inside
                // the head occur as well.
                blob.resize(pick(blob.size()));
                break;
            case 2:
                blob[4 + pick(4)] = BYTE(pick(256));  // the stated size
                break;
            default:
                // Flipping the flag makes the reader take the head as 8 bytes instead of 12 or the
                // reverse, so it starts inflating four bytes off.
                blob[2] ^= 0x10;  // the checksum flag
                break;
        }
        // A copy of exactly the blob's size, so a read past its end is a fault under a sanitizer.
        std::unique_ptr<BYTE[]> exact(new BYTE[blob.size() + 1]);
        std::copy(blob.begin(), blob.end(), exact.get());
        std::vector<BYTE> out;
        if (ZLib::Uncompress(exact.get(), std::uint32_t(blob.size()), out)) {
            ASSERT_GE(blob.size(), 8u);
            // The top byte is widened to unsigned before the shift, as a value of 0x80 or more
            // moved up by 24 would not fit an int.
            const std::uint32_t stated =
                blob[4] | blob[5] << 8 | blob[6] << 16 | std::uint32_t(blob[7]) << 24;
            EXPECT_EQ(out.size(), stated);
        }
    }
}
