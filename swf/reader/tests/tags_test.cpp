// Reading tags and renumbering the character references inside each kind of tag.

#include <gtest/gtest.h>

#include <algorithm>

#include "swf/ErrorSWF.h"
#include "swf/reader/ImportedTags.h"
#include "swf/reader/SWFReader.h"
#include "swf/reader/tests/ReaderTestUtil.h"

namespace swf::test {
namespace {

// Reads just the first tag. Callers pass temporaries and the stream is a local, so the returned
// tag must hold its own bytes instead of pointing into either.
std::unique_ptr<AnonTag> ReadOne(const Bytes& bytes) {
    SWFBitstream s(bytes);
    return SWFReader::ReadTag(s);
}

TEST(ReadTag, KeepsTheHeaderAsRead) {
    struct Case {
        const char* bytes;
        int code;
        int headerSize;
        std::size_t rawSize;
    };
    // The first two bytes are a little-endian u16 of code * 64 + length: 02 03 is 0x0302 = 770 =
    // 12 * 64 + 2. A length field of 63, as in 3F 03, means that a u32 length follows, which makes
    // the header 6 bytes.
    const Case cases[] = {
        {"02 03 AA BB", 12, 2, 4},
        {"3F 03 02 00 00 00 AA BB", 12, 6, 8},  // the long form of a short length stays long
        {"40 00", 1, 2, 2},
        {"00 00", 0, 2, 2},
    };
    for (const Case& c : cases) {
        Bytes bytes = Hex(c.bytes);
        auto tag = ReadOne(bytes);
        EXPECT_EQ(tag->code, c.code) << c.bytes;
        EXPECT_EQ(tag->HeaderSize(), c.headerSize) << c.bytes;
        EXPECT_EQ(tag->RawBytes(), Bytes(bytes.begin(), bytes.begin() + c.rawSize)) << c.bytes;
    }
}

TEST(ReadTag, RefusesLengthsBeyondTheInput) {
    const char* cases[] = {
        "05 03 AA BB",           // 5 bytes declared, 2 present
        "3F 03 FF FF FF 7F AA",  // 2 GB declared
        "3F 03 00 00 00 01 AA",  // 16 MB declared, not present
        "3F 03 02 00",           // long length cut
        "02",                    // header cut
    };
    for (const char* c : cases) {
        Bytes bytes = Hex(c);
        EXPECT_THROW(ReadOne(bytes), ErrorSWF) << c;
    }
}

// 41 style records, each setting font 1: every one is renumbered.
Bytes TextWithRecords(int records, int font) {
    // Id 9, an empty rectangle (08 00), a one-byte identity matrix, then glyph and advance widths
    // of 1 bit each. Each record below takes 7 bytes, so the font ids lie 7 bytes apart and a
    // wrong step over one record would miss the later ones.
    Bytes b = Hex("09 00 08 00 00 01 01");
    for (int i = 0; i < records; ++i) {
        // The top bit marks a style record and 0x08 says that a font id and a text height follow.
        b.push_back(0x88);
        PutU16(b, static_cast<unsigned>(font));
        PutU16(b, 240);
        b.push_back(1);  // one glyph of 2 bits
        b.push_back(0);
    }
    b.push_back(0);
    return b;
}

Bytes ShapeWithBitmapFills(int fills, int bitmap) {
    // The count byte FF says that the real count follows as a u16, which 300 fills need: 2C 01.
    Bytes b = Hex("07 00 08 00 FF");
    PutU16(b, static_cast<unsigned>(fills));
    for (int i = 0; i < fills; ++i) {
        b.push_back(0x41);
        PutU16(b, static_cast<unsigned>(bitmap));
        b.push_back(0);  // identity matrix without translation bits
    }
    for (const auto& x : Hex("00 00 00")) b.push_back(x);
    return b;
}

// The body of a sprite holding depth - 1 sprites inside each other, the innermost one
// placing character 3.
Bytes NestedSprites(int depth) {
    Bytes b = Hex("0B 00 01 00");
    // Once the caller wraps the result in a tag 39 there are exactly depth sprites in all, so the
    // argument compares directly with kMaxSpriteNesting.
    Bytes inner = depth <= 1 ? Tag(26, Hex("02 01 00 03 00")) : Tag(39, NestedSprites(depth - 1));
    b.insert(b.end(), inner.begin(), inner.end());
    PutU16(b, 0);
    return b;
}

// The own ids of the shapes, texts, plain buttons and sprites below (7 and 9 to 14) are absent, so
// translating a definition's own id would throw. In hex the new ids read 64, 65, 66, 11 and 69.
const CharIdMap kIds = {{0, 100}, {1, 101}, {2, 102}, {3, 17}, {5, 105}};

TEST(TranslateCharIDs, EveryKindOfReference) {
    struct Case {
        const char* name;
        int code;
        Bytes body;
        Bytes expected;
    };
    // Depths and counts often equal a mapped id, so a change at the wrong offset shows up:
    // PlaceObject turns 01 00 01 00 into 65 00 01 00. A bitmap fill of FFFF and a button sound id
    // of 0 mean none and stay, although 0 is in the map. The row with filters has a 9-byte blur
    // and a blend byte to step over before the second record's id.
    const Case cases[] = {
        {"PlaceObject", 4, Hex("01 00 01 00 00"), Hex("65 00 01 00 00")},
        {"RemoveObject", 5, Hex("02 00 01 00"), Hex("66 00 01 00")},
        {"DefineFontInfo", 13, Hex("01 00 01 41 00"), Hex("65 00 01 41 00")},
        {"VideoFrame", 61, Hex("00 00 01 00 AA"), Hex("64 00 01 00 AA")},
        {"PlaceObject2 move only", 26, Hex("01 01 00 00"), Hex("01 01 00 00")},
        {"PlaceObject2", 26, Hex("02 01 00 03 00"), Hex("02 01 00 11 00")},
        {"PlaceObject3", 70, Hex("02 00 01 00 02 00"), Hex("02 00 01 00 66 00")},
        {"PlaceObject3 with class name", 70, Hex("02 08 01 00 41 00 02 00"), Hex("02 08 01 00 41 00 66 00")},
        {"DefineShape bitmap fill", 2, Hex("07 00 08 00 01 41 01 00 00 00 00 00"),
         Hex("07 00 08 00 01 41 65 00 00 00 00 00")},
        {"DefineShape no bitmap", 2, Hex("07 00 08 00 01 41 FF FF 00 00 00 00"),
         Hex("07 00 08 00 01 41 FF FF 00 00 00 00")},
        {"DefineShape new styles in a record", 22, Hex("07 00 08 00 00 00 11 40 01 41 01 00 00 00 10 00"),
         Hex("07 00 08 00 00 00 11 40 01 41 65 00 00 00 10 00")},
        {"DefineShape3 300 fills", 32, ShapeWithBitmapFills(300, 5), ShapeWithBitmapFills(300, 105)},
        {"DefineText 41 records", 11, TextWithRecords(41, 1), TextWithRecords(41, 101)},
        {"DefineEditText with font", 37, Hex("0A 00 08 00 01 00 02 00 40 01"),
         Hex("0A 00 08 00 01 00 66 00 40 01")},
        {"DefineEditText without font", 37, Hex("0A 00 08 00 00 00 02 00"), Hex("0A 00 08 00 00 00 02 00")},
        {"DefineButton", 7, Hex("0D 00 01 03 00 01 00 00 00 00"), Hex("0D 00 01 11 00 01 00 00 00 00")},
        {"DefineButton2 with filters and blend", 34,
         Hex("0C 00 00 00 00 31 01 00 01 00 00 00 01 01 00 00 00 00 00 00 00 00 00 01 08 02 00 02 00 00 00 "
             "00"),
         Hex("0C 00 00 00 00 31 65 00 01 00 00 00 01 01 00 00 00 00 00 00 00 00 00 01 08 66 00 02 00 00 00 "
             "00")},
        {"DefineButtonSound", 17, Hex("01 00 05 00 00 00 00 02 00 01 AA BB CC DD 00 00"),
         Hex("65 00 69 00 00 00 00 66 00 01 AA BB CC DD 00 00")},
        {"DefineButtonCxform", 23, Hex("01 00 00"), Hex("65 00 00")},
        {"StartSound", 15, Hex("05 00 00"), Hex("69 00 00")},
        {"DoInitAction", 59, Hex("02 00 00"), Hex("66 00 00")},
        {"ExportAssets", 56, Hex("02 00 01 00 61 00 05 00 62 00"), Hex("02 00 65 00 61 00 69 00 62 00")},
        {"DefineFontAlignZones", 73, Hex("02 00 40"), Hex("66 00 40")},
        {"CSMTextSettings", 74, Hex("01 00 00 00 00 00 00 00 00 00 00 00 00"),
         Hex("65 00 00 00 00 00 00 00 00 00 00 00 00")},
        {"DefineScalingGrid", 78, Hex("05 00 08 00"), Hex("69 00 08 00")},
        {"DefineFontName", 88, Hex("01 00 6E 00 63 00"), Hex("65 00 6E 00 63 00")},
        {"DefineMorphShape2 bitmap fill", 84,
         Hex("0E 00 08 00 08 00 08 00 08 00 00 00 00 00 00 01 41 01 00 00 00 00 00 00"),
         Hex("0E 00 08 00 08 00 08 00 08 00 00 00 00 00 00 01 41 65 00 00 00 00 00 00")},
        {"DefineSprite", 39,
         [] {
             Bytes b = Hex("0B 00 01 00");
             for (auto x : Tag(26, Hex("02 01 00 03 00"))) b.push_back(x);
             for (auto x : Tag(1, {})) b.push_back(x);
             for (auto x : Tag(0, {})) b.push_back(x);
             return b;
         }(),
         [] {
             Bytes b = Hex("0B 00 01 00");
             for (auto x : Tag(26, Hex("02 01 00 11 00"))) b.push_back(x);
             for (auto x : Tag(1, {})) b.push_back(x);
             for (auto x : Tag(0, {})) b.push_back(x);
             return b;
         }()},
        {"long header", 26, Hex("02 01 00 03 00"), Hex("02 01 00 11 00")},
    };
    for (const Case& c : cases) {
        // The row's name is what switches on the 6-byte header; renamed, the row would merely
        // repeat PlaceObject2. It shows that ids are found after the header whatever its length.
        bool forceLong = std::string(c.name) == "long header";
        auto tag = ReadOne(Tag(c.code, c.body, forceLong));
        tag->TranslateCharIDs(kIds);
        // An id is replaced by another u16, so the header with its length must come out unchanged
        // too.
        EXPECT_EQ(tag->RawBytes(), Tag(c.code, c.expected, forceLong)) << c.name;
    }
}

TEST(TranslateCharIDs, FailuresLeaveTheTagUnchanged) {
    struct Case {
        const char* name;
        int code;
        Bytes body;
        const char* message;
    };
    // The export row and the unknown fill row hold a valid id 1 ahead of the failing part, so
    // patching in place while parsing would leave 65 00 behind.
    const Case cases[] = {
        {"unmapped export after a mapped one", 56, Hex("02 00 01 00 61 00 09 00 62 00"),
         "Character not defined"},
        {"id cut off", 26, Hex("02 01 00 03"), "Unexpected end of SWF data"},
        {"font record past the end", 11, Hex("09 00 08 00 00 01 01 88 01"), "Unexpected end of SWF data"},
        {"unknown fill type", 2, Hex("07 00 08 00 02 41 01 00 00 77 00 00 00"), "Unknown fill style"},
        {"first u16 missing", 59, Hex("02"), "Unexpected end of SWF tag"},
        {"sprites nested too deeply", 39, NestedSprites(SWFReader::kMaxSpriteNesting + 2),
         "Sprites nested too deeply"},
    };
    for (const Case& c : cases) {
        Bytes bytes = Tag(c.code, c.body);
        auto tag = ReadOne(bytes);
        try {
            tag->TranslateCharIDs(kIds);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ErrorSWF& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
        EXPECT_EQ(tag->RawBytes(), bytes) << c.name;
    }
    // A sprite nested within the bound is translated all the way down.
    auto nested = ReadOne(Tag(39, NestedSprites(SWFReader::kMaxSpriteNesting - 1)));
    nested->TranslateCharIDs(kIds);
    const Bytes& raw = nested->RawBytes();
    Bytes placed = Tag(26, Hex("02 01 00 11 00"));
    // 3 maps to 17 (0x11), and the sole PlaceObject2 is in the innermost sprite, so finding these
    // bytes proves that the recursion reached it.
    EXPECT_NE(std::search(raw.begin(), raw.end(), placed.begin(), placed.end()), raw.end());
}

TEST(TranslateCharID, NamesItselfAndStaysInsideTheTag) {
    auto tag = ReadOne(Tag(59, Hex("09 00 00")));
    try {
        // The offset counts from the start of the raw tag, header included: 2 is the id 9, which
        // kIds lacks.
        tag->TranslateCharID(kIds, 2);
        FAIL();
    } catch (const ErrorSWF& e) {
        EXPECT_STREQ(e.what(), "Character not defined");
        std::wstring detail = e.GetDetail();
        // The text stops at the colon, so edits that shift lines in ReadSWF.cpp don't break the
        // test.
        EXPECT_NE(detail.find(L"swf::AnonTag::TranslateCharID, ReadSWF.cpp:"), std::wstring::npos);
    }
    // The raw tag is 2 + 3 = 5 bytes, so a u16 at offset 4 would need a byte 5.
    EXPECT_THROW(tag->TranslateCharID(kIds, 4), ErrorSWF);  // the last byte: no room for a u16
}

TEST(AnonTag, DefinitionsAndWrite) {
    // 100 bytes don't fit the short form, whose length goes up to 62, so this tag has a long
    // header.
    Bytes bytes = Tag(21, Bytes(100, 0xAB));
    auto tag = ReadOne(bytes);
    EXPECT_TRUE(tag->IsDefinition());
    EXPECT_FALSE(ReadOne(Tag(26, Hex("02 01 00 05 00")))->IsDefinition());
    FOutputStream out;
    tag->Write(out);
    // The stream refers to the tag's bytes, so the tag must live until GetContent has run.
    EXPECT_EQ(out.ChunkCount(), 1u);  // by reference
    EXPECT_EQ(out.GetContent(), bytes);
}

}  // namespace
}  // namespace swf::test
