// TIFF headers, directories and typed tag queries over small files made in the test.
#include "Libraries/ImageFile/TiffDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Libraries/ImageFile/ImageFile.h"

namespace {

// Builds TIFF bytes in either byte order.
struct TiffBytes {
    // Governs U16 and U32 only; bytes given to Raw or as an Entry's value are stored as they come.
    bool big;
    // The file so far; its size is the offset at which the next write lands.
    std::vector<BYTE> b;
    explicit TiffBytes(bool bigEndian) : big(bigEndian) {
        b = big ? std::vector<BYTE>{'M', 'M', 0, 42} : std::vector<BYTE>{'I', 'I', 42, 0};
        // Offset of the first directory: it starts straight after this 8-byte header, so callers
        // write the entry count next.
        U32(8);
    }
    void U16(unsigned v) {
        if (big)
            b.insert(b.end(), {BYTE(v >> 8), BYTE(v)});
        else
            b.insert(b.end(), {BYTE(v), BYTE(v >> 8)});
    }
    void U32(unsigned v) {
        if (big)
            b.insert(b.end(), {BYTE(v >> 24), BYTE(v >> 16), BYTE(v >> 8), BYTE(v)});
        else
            b.insert(b.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)});
    }
    // Writes one 12-byte directory entry. The value field is padded with zeros or cut to 4 bytes,
    // and the caller must already have put it in the file's byte order.
    void Entry(unsigned tag, unsigned type, unsigned count, std::vector<BYTE> value) {
        U16(tag), U16(type), U32(count);
        value.resize(4);
        b.insert(b.end(), value.begin(), value.end());
    }
    void Raw(std::vector<BYTE> v) { b.insert(b.end(), v.begin(), v.end()); }
};

std::string Message(const std::exception& e) {
    return e.what();
}

}  // namespace

TEST(TiffDirectory, SignatureGivesTheSwapFlag) {
    // The expected flag shows that swapping is relative to a little-endian host: MM needs it, II
    // does not. A wrong magic number and a header cut to 3 bytes give the same error.
    struct Case {
        std::vector<BYTE> header;
        int expected;  // 1 swap, 0 no swap, -1 "not a tiff file"
    } cases[] = {{{'M', 'M', 0, 0x2A}, 1},
                 {{'I', 'I', 0x2A, 0}, 0},
                 {{'I', 'I', 0, 0x2A}, -1},
                 {{'I', 'I', 0x2A}, -1}};
    for (const auto& c : cases) {
        IFMemoryStream s(c.header.data(), UINT(c.header.size()));
        tiff::Signature sig;
        if (c.expected < 0) {
            try {
                sig.Read(s);
                ADD_FAILURE();
            } catch (const ImageFile::Exception& e) {
                EXPECT_EQ(Message(e), "not a tiff file");
            }
        } else {
            EXPECT_EQ(sig.Read(s), c.expected == 1);
        }
    }
}

TEST(TiffDirectory, TypedQueriesInBothByteOrders) {
    for (bool big : {true, false}) {
        TiffBytes t(big);
        t.U16(5);
        // A SHORT sits in the first two bytes of the value field in either byte order, so
        // big-endian 5 is 0, 5, 0, 0.
        t.Entry(274, 3, 1, big ? std::vector<BYTE>{0, 5, 0, 0} : std::vector<BYTE>{5, 0, 0, 0});
        t.Entry(272, 2, 6, {});  // "Canon\0" at offset 74
        t.Entry(282, 5, 1, {});  // 1/3 at offset 80
        t.Entry(700, 4, 2, {});  // two LONGs at offset 88
        t.Entry(50, 13, 1, {});  // IFD pointer
        t.U32(0);
        const unsigned data = unsigned(t.b.size());
        // 8 header bytes, 2 for the count, 5 entries of 12 and a 4-byte link make 74. The offsets
        // patched in below depend on this sum: the text takes 74 to 79, the rational 80 to 87, the
        // LONGs start at 88.
        ASSERT_EQ(data, 74u);
        t.Raw({'C', 'a', 'n', 'o', 'n', 0});
        t.U32(1), t.U32(3);
        t.U32(7), t.U32(9);
        // Fix up the offsets of the non-inline entries.
        auto patch = [&](int entry, unsigned offset) {
            // A second builder serves only to encode the offset in the same byte order; its header
            // is dropped first.
            TiffBytes o(big);
            o.b.clear();
            o.U32(offset);
            // 10 skips the header and count, and 8 skips the entry's tag, type and count. For
            // entry 1 the offset is written at 10 + 12 + 8 = 30.
            std::memcpy(t.b.data() + 10 + 12 * entry + 8, o.b.data(), 4);
        };
        patch(1, 74), patch(2, 80), patch(3, 88);

        IFMemoryStream s(t.b.data(), UINT(t.b.size()));
        tiff::Signature sig;
        const bool swap = sig.Read(s);
        ASSERT_TRUE(tiff::SeekNextDirectory(s, swap));
        tiff::Directory d;
        d.Read(s, swap);
        ASSERT_EQ(d.tags.size(), 5u);

        WORD w = 0;
        DWORD u = 0;
        EXPECT_TRUE(d.GetTag(274, w));
        EXPECT_EQ(w, 5);
        // With true a SHORT is widened to the DWORD asked for; with false the same query throws.
        // An absent tag, as with 999 below, returns false instead.
        EXPECT_TRUE(d.GetTag(274, u, true));
        EXPECT_EQ(u, 5u);
        EXPECT_THROW(d.GetTag(274, u, false), verbose_exception);
        EXPECT_FALSE(d.GetTag(999, w));

        std::vector<DWORD> longs;
        try {
            // Read alone does not fetch values stored outside the entry. This query must come
            // before LoadData, or there would be no error to catch.
            d.GetTag(700, longs, false);
            ADD_FAILURE();
        } catch (const verbose_exception& e) {
            EXPECT_EQ(Message(e), "tag data not loaded");
        }
        d.LoadData(s, swap);
        std::string text;
        EXPECT_TRUE(d.GetTag(272, text));
        // The explicit length 6 keeps the terminating zero, which GetTag leaves in the text.
        EXPECT_EQ(text, std::string("Canon\0", 6));
        double ratio = 0;
        EXPECT_TRUE(d.GetTag(282, ratio));
        EXPECT_NEAR(ratio, 1.0 / 3, 1e-12);
        // The lenient flag does not stretch to turning a rational into an integer.
        EXPECT_THROW(d.GetTag(282, u, true), verbose_exception);
        EXPECT_TRUE(d.GetTag(700, longs, false));
        EXPECT_EQ(longs, (std::vector<DWORD>{7, 9}));
        // Type 13 passes as a DWORD even in strict mode.
        EXPECT_TRUE(d.GetTag(50, u, false));
    }
}

TEST(TiffDirectory, HostileDirectoriesFailCleanly) {
    // Each tail starts at offset 8, where the header points. The third case wants 2 LONGs at
    // offset 240 of a 26-byte file. The fourth claims 0x7FFFFFFF items of 8 bytes, a product that
    // does not fit in 32 bits. An entry of unknown type 99 is tolerated by both steps.
    struct Case {
        const char* name;
        std::vector<BYTE> tail;  // after the 8-byte header
        const char* readError;   // from Directory::Read, or null
        const char* loadError;   // from LoadData, or null
    } cases[] = {
        {"count missing", {1}, "garbled data", nullptr},
        {"entries cut short", {200, 0, 1, 2, 3}, "broken directory", nullptr},
        {"data beyond the end",
         {1, 0, 1, 0, 4, 0, 2, 0, 0, 0, 0xF0, 0, 0, 0, 0, 0, 0, 0},
         nullptr,
         "garbled data"},
        {"huge count",
         {1, 0, 1, 0, 12, 0, 0xFF, 0xFF, 0xFF, 0x7F, 8, 0, 0, 0, 0, 0, 0, 0},
         nullptr,
         "garbled data"},
        {"unknown type", {1, 0, 1, 0, 99, 0, 5, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        TiffBytes t(false);
        t.Raw(c.tail);
        IFMemoryStream s(t.b.data(), UINT(t.b.size()));
        tiff::Signature sig;
        const bool swap = sig.Read(s);
        ASSERT_TRUE(tiff::SeekNextDirectory(s, swap));
        tiff::Directory d;
        try {
            d.Read(s, swap);
            // Reaching this line means Read succeeded, so a case that names a read error fails
            // here.
            EXPECT_EQ(c.readError, nullptr) << c.name;
            d.LoadData(s, swap);
            EXPECT_EQ(c.loadError, nullptr) << c.name;
        } catch (const ImageFile::Exception& e) {
            // The exception's type tells the two stages apart: Read's failures are expected as
            // ImageFile::Exception, LoadData's as verbose_exception.
            ASSERT_NE(c.readError, nullptr) << c.name;
            EXPECT_EQ(Message(e), c.readError) << c.name;
        } catch (const verbose_exception& e) {
            ASSERT_NE(c.loadError, nullptr) << c.name;
            EXPECT_EQ(Message(e), c.loadError) << c.name;
        }
    }
}

TEST(TiffDirectory, ChainsEndAtZeroAndNeverLoop) {
    // Directory at 8 with no entries: its next-directory link follows the count.
    struct Case {
        // 0 ends the chain, 8 points the directory at itself, and 14 leads to a second directory
        // whose link returns to 8. The guard must stop both loops, after 1 and 2 directories.
        unsigned link;
        size_t expected;
    } cases[] = {{0, 1}, {8, 1}, {14, 2}};
    for (const auto& c : cases) {
        TiffBytes t(false);
        // The 2-byte count and 4-byte link fill offsets 8 to 13, which puts the second directory
        // at 14.
        t.U16(0), t.U32(c.link);  // directory at 8, link at 10
        t.U16(0), t.U32(8);       // directory at 14 links back to 8
        IFMemoryStream s(t.b.data(), UINT(t.b.size()));
        tiff::Signature sig;
        const bool swap = sig.Read(s);
        tiff::ChainGuard guard;
        size_t read = 0;
        // The link is taken from the stream's current position, so Read has to run in each round,
        // even for an empty directory, to bring the stream to the next link. One guard must last
        // the whole walk, since it remembers the directories visited.
        while (tiff::SeekNextDirectory(s, swap, guard)) {
            tiff::Directory d;
            d.Read(s, swap);
            EXPECT_TRUE(d.tags.empty());
            ++read;
        }
        EXPECT_EQ(read, c.expected) << c.link;
    }
}
