/*
 * Checks the character name table by feeding it blobs built here, files written from such blobs
 * and the program's own resource. The helpers write the binary layout by hand, which lets a test
 * state a wrong count or offset. Each test loads a base table first and then looks at both the
 * lookups and the order of the raw entries. The last test compares the program's names with the
 * system's Unicode data file and needs that file installed.
 */
#include "dialogs/objecttools/CharDescriptionTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/resources/ProgramResources.h"
#include "support/PathName.h"
#include "support/ZLib.h"

namespace {

using Names = std::vector<std::pair<std::uint16_t, std::string>>;

// The table's uncompressed bytes as the generator writes them, then as an RCZ blob.
std::vector<BYTE> Blob(const Names& names, std::uint32_t count, std::uint32_t extraOffset = 0) {
    // The layout is a 4-byte count, then 6 bytes for each entry (2 of code, 4 of text offset),
    // then the texts, each ended by a zero byte. One entry named "B" takes 4 + 6 + 2 = 12 bytes
    // before compression.
    std::vector<BYTE> data;
    auto put = [&](std::uint32_t value, int bytes) {
        // Low byte first, whatever the byte order of the machine running the test.
        for (int i = 0; i < bytes; ++i) data.push_back(BYTE(value >> (8 * i)));
    };
    // The count is passed apart from the names so that it can disagree with them.
    put(count, 4);
    std::string text;
    for (const auto& [code, name] : names) {
        put(code, 2);
        // Offsets count from the start of the text, not of the blob. An extra offset of 50 points
        // far beyond the 2 bytes that "B" occupies.
        put(std::uint32_t(text.size()) + extraOffset, 4);
        text += name + '\0';
    }
    data.insert(data.end(), text.begin(), text.end());
    std::vector<BYTE> blob;
    EXPECT_TRUE(ZLib::Compress(data, blob, false));
    return blob;
}

std::vector<BYTE> Blob(const Names& names) {
    return Blob(names, std::uint32_t(names.size()));
}

void ExpectNames(const CharDescriptionTable& table, const Names& expected) {
    for (const auto& [code, name] : expected) EXPECT_EQ(table.Lookup(code), name) << std::hex << code;
}

// Codes ascend, and the bracketed names mark only the ends of a range: nothing here names a code
// between them.
const Names kBase = {{0x41, "Latin Capital Letter A"},
                     {0x4E00, "<CJK Ideograph, First>"},
                     {0x9FFF, "<CJK Ideograph, Last>"},
                     {0xAC00, "<Hangul Syllable, First>"}};

// Holds a blob on disk for the life of the object. The name depends on the process id alone, so
// two objects alive at once in one process would share, and remove, the same file.
class TempFile {
  public:
    explicit TempFile(const std::vector<BYTE>& bytes)
        : path_(std::filesystem::temp_directory_path() / ("unihan_" + std::to_string(::getpid()) + ".zlib")) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test reads it.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::wstring Path() const { return FromNativePath(path_.string()); }

  private:
    std::filesystem::path path_;
};

TEST(CharDescriptionTable, HanNamesMergeBeforeTheBracketedEntriesAndAreFound) {
    CharDescriptionTable table;
    const auto base = Blob(kBase);
    ASSERT_TRUE(table.LoadBlock(base.data(), base.size()));
    EXPECT_EQ(table.Lookup(0x4E8C), "");
    EXPECT_EQ(table.Lookup(0x4E00), "<CJK Ideograph, First>");

    // 0x4E8C stands before 0x4E09 on purpose: the codes are out of order, which shows whether the
    // merge keeps the file's order and whether lookups still succeed.
    TempFile unihan(Blob({{0x4E00, "one"}, {0x4E8C, "two"}, {0x4E09, "three"}, {0x9FA5, "last han"}}));
    ASSERT_TRUE(table.MergeFile(unihan.Path()));
    std::vector<std::uint16_t> codes;
    for (const auto& entry : table.Entries()) codes.push_back(entry.code);
    // The Han names first, in the file's order, then the bracketed first and last entries.
    EXPECT_EQ(codes,
              (std::vector<std::uint16_t>{0x41, 0x4E00, 0x4E8C, 0x4E09, 0x9FA5, 0x4E00, 0x9FFF, 0xAC00}));
    // 0x4E00 now has two entries and the merged "one" must win. 0x4E01 lies inside the bracketed
    // range but has no entry, so its name stays empty.
    ExpectNames(table, {{0x4E00, "one"},
                        {0x4E8C, "two"},
                        {0x4E09, "three"},
                        {0x9FA5, "last han"},
                        {0x9FFF, "<CJK Ideograph, Last>"},
                        {0x41, "Latin Capital Letter A"},
                        {0xAC00, "<Hangul Syllable, First>"},
                        {0x4E01, ""}});
}

TEST(CharDescriptionTable, BadBlobsAndMissingFilesChangeNothing) {
    CharDescriptionTable table;
    const auto base = Blob(kBase);
    ASSERT_TRUE(table.LoadBlock(base.data(), base.size()));
    const std::vector<BYTE> notRcz = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'};
    // Each blob is broken in a different way: no valid container, a count of 1000 with a single
    // entry behind it, an offset past the text, and compressed data cut in half.
    struct Case {
        const char* what;
        std::vector<BYTE> blob;
    } cases[] = {
        {"not an RCZ blob", notRcz},
        {"more entries than bytes", Blob({{0x42, "B"}}, 1000)},
        {"a name outside the text", Blob({{0x42, "B"}}, 1, 50)},
        {"cut short",
         [] {
             auto b = Blob({{0x42, "Latin Capital Letter B"}});
             b.resize(b.size() / 2);
             return b;
         }()},
    };
    // The same table goes through all the cases, so it must come out of every failure with its
    // base entries intact. Each blob is tried both from memory and from a file.
    for (const Case& c : cases) {
        EXPECT_FALSE(table.LoadBlock(c.blob.data(), c.blob.size())) << c.what;
        TempFile file(c.blob);
        EXPECT_FALSE(table.MergeFile(file.Path())) << c.what;
        EXPECT_EQ(table.Entries().size(), kBase.size()) << c.what;
        EXPECT_EQ(table.Lookup(0x41), "Latin Capital Letter A") << c.what;
    }
    EXPECT_FALSE(table.MergeFile(L"/no/such/folder/UniHan.zlib"));
    EXPECT_EQ(table.Entries().size(), kBase.size());
}

// The program's table against Debian's Unicode Character Database it was made from.
TEST(CharDescriptionTable, TheProgramsTableNamesWhatTheDatabaseNames) {
    auto bytes = resources::FindResourceBytes(L"RCZ", 490);
    ASSERT_TRUE(bytes);
    CharDescriptionTable table;
    ASSERT_TRUE(table.LoadBlock(bytes->data(), bytes->size()));
    ExpectNames(table, {{0x41, "Latin Capital Letter A"},
                        {0x4E00, "<CJK Ideograph, First>"},
                        {0xAC00, "<Hangul Syllable, First>"},
                        {0xD7A3, "<Hangul Syllable, Last>"},
                        {0x4E8C, ""},
                        {0x20, ""},
                        {0x7F, ""}});  // a control character has no name

    std::ifstream ucd("/usr/share/unicode/UnicodeData.txt");
    ASSERT_TRUE(ucd);
    std::map<std::uint16_t, std::string> named;
    for (std::string line; std::getline(ucd, line);) {
        std::istringstream fields(line);
        std::string code, name;
        std::getline(fields, code, ';');
        std::getline(fields, name, ';');
        const unsigned long value = std::stoul(code, nullptr, 16);
        // The limits keep the value within 16 bits, so the cast below loses nothing. Bracketed
        // names in the database are range marks or controls and are left out of the comparison.
        if (value < 0x21 || value > 0xFFEE || name.front() == '<') continue;
        named[std::uint16_t(value)] = name;
    }
    std::size_t plain = 0;
    std::uint16_t previous = 0;
    for (const auto& entry : table.Entries()) {
        // Strictly ascending codes also rule out duplicates.
        ASSERT_GT(entry.code, previous);
        previous = entry.code;
        std::string name = table.Lookup(entry.code);
        if (name.front() == '<') continue;
        ++plain;
        // The database has its names in capitals, while the table keeps title case.
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        // A code the database lacks yields an empty string here and fails the comparison.
        ASSERT_EQ(name, named[entry.code]) << std::hex << entry.code;
    }
    // Every plain entry matched a distinct database code above, so equal counts mean that no
    // database name is absent from the table.
    EXPECT_EQ(plain, named.size());
}

}  // namespace
