/*
 * Builds programs that carry stored shows, sound and damaged, and checks what ExtractStoredShow
 * makes of them. The sound one comes from the real writer, SFXFile; Container lays out the others
 * by hand, so that a Record can state a false length or name size. The fixture points TMPDIR at a
 * folder of its own under root_, so the private folders land there and TempIsEmpty tells whether
 * they were removed. A show's folder lives as long as the show object, so checks for its removal
 * stand after the object's scope.
 */
#include "player/reader/StoredShow.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ByteOrder.h"
#include "player/reader/PrivateFolder.h"
#include "support/PathName.h"
#include "support/SFXFile.h"
#include "support/StringConvert.h"

namespace fs = std::filesystem;
using player::ExtractStoredShow;
using player::StoredShowError;

namespace {

std::vector<BYTE> ReadBytes(const fs::path& p) {
    // A file that cannot be opened reads as empty here, so only a comparison with non-empty bytes
    // proves that the file exists.
    std::ifstream in(p, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), {});
}

void WriteBytes(const fs::path& p, const std::vector<BYTE>& bytes) {
    // The temporary stream truncates an earlier file and closes at the end of the statement, so
    // the bytes are written out before the reader opens the path.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<BYTE> Pattern(std::size_t size, BYTE seed) {
    std::vector<BYTE> bytes(size);
    // Wraps modulo 256: seed 5 gives 5, 12, 19 and so on, repeating after 256 bytes. Different
    // seeds keep one stored file from passing for another.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = BYTE(i * 7 + seed);
    return bytes;
}

// A record as the writer lays it out, with every field open to a lie.
struct Record {
    Record(std::u16string n, std::vector<BYTE> d, std::optional<std::uint32_t> len = {},
           std::optional<std::uint16_t> nb = {})
        : name(std::move(n)), data(std::move(d)), length(len), nameBytes(nb) {}
    std::u16string name;
    std::vector<BYTE> data;
    std::optional<std::uint32_t> length;     // default: the true length
    std::optional<std::uint16_t> nameBytes;  // default: the true count with the NUL
};

// Lays out the image, the u32 flags, the records, the mark TRVR and the u32 offset of the flags,
// all little-endian. The offset defaults to the image's size, because the flags follow the image
// directly.
std::vector<BYTE> Container(const std::vector<BYTE>& image, std::uint32_t flags,
                            const std::vector<Record>& records, std::optional<std::uint32_t> offset = {}) {
    std::vector<BYTE> out = image;
    byteorder::AppendLE32(out, flags);
    for (const Record& r : records) {
        const std::uint16_t nameBytes = std::uint16_t((r.name.size() + 1) * 2);
        // The length counts what follows it: the name size field, the name with its NUL, and the
        // data. For the name "x" with one data byte that is 2 + 4 + 1 = 7.
        byteorder::AppendLE32(out, r.length.value_or(std::uint32_t(2 + nameBytes + r.data.size())));
        byteorder::AppendLE16(out, r.nameBytes.value_or(nameBytes));
        for (char16_t u : r.name) byteorder::AppendLE16(out, u);
        // Written even when the record states another name size: an override changes only the
        // stated number, not the bytes that follow.
        byteorder::AppendLE16(out, 0);
        out.insert(out.end(), r.data.begin(), r.data.end());
    }
    out.insert(out.end(), {'T', 'R', 'V', 'R'});
    byteorder::AppendLE32(out, offset.value_or(std::uint32_t(image.size())));
    return out;
}

class StoredShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the chosen name into it in place.
        char pattern[] = "/tmp/stored_show_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // One level below root_, so that a file escaping from a private folder by one or two steps
        // up still lands where the tests look and TearDown deletes.
        temp_ = root_ / "tmp";
        fs::create_directory(temp_);
        oldTmp_ = getenv("TMPDIR") ? getenv("TMPDIR") : "";
        setenv("TMPDIR", temp_.c_str(), 1);
    }
    void TearDown() override {
        setenv("TMPDIR", oldTmp_.c_str(), 1);
        fs::remove_all(root_);
    }
    bool TempIsEmpty() const { return fs::is_empty(temp_); }
    fs::path root_, temp_;
    std::string oldTmp_;
};

TEST_F(StoredShowTest, ReadsWhatTheWriterStoredAndRemovesTheFolder) {
    const std::vector<BYTE> image = Pattern(1000, 3);
    // One file of exactly 64 KiB and one a byte longer, so that an error at that boundary would
    // show in the comparison of contents.
    const auto movie = Pattern(65536, 1), icon = Pattern(65537, 2);
    const fs::path program = root_ / "my show";
    WriteBytes(root_ / "linked.swf", Pattern(10, 9));
    {
        // In a scope of its own, so that the writer is gone before the program is read.
        SFXFile file(FromNativePath(program.string()));
        file.WriteImage(image);
        file.WriteFlags(SFXFlagFullScreen | SFXFlagCloseAtEnd | SFXFlagIcon);
        file.WriteEntry(L"brisplay.swf", movie);
        file.WriteEntry(L"brisplay.ico", icon);
        // Takes its contents from the file on disk, unlike the entries around it, which are given
        // their bytes directly.
        file.WriteFileEntry(L"linked.swf", FromNativePath((root_ / "linked.swf").string()));
        file.WriteEntry(L"empty café.txt", {});
        file.WriteTrailer();
        file.Commit();
    }
    // Declared outside the show's scope, so that the path can still be checked once the show has
    // removed its folder.
    std::string folder;
    {
        auto show = ExtractStoredShow(program.string(), "halvex");
        ASSERT_TRUE(show);
        folder = show->folder->Path();
        EXPECT_EQ(fs::path(folder).parent_path(), temp_);
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
        EXPECT_EQ(show->flags, 0x13u);
        // An assertion, not an expectation: the lines below index up to files[3] and must not run
        // on a shorter list.
        ASSERT_EQ(show->files.size(), 4u);
        EXPECT_EQ(show->Movie(), folder + "/brisplay.swf");
        EXPECT_EQ(show->Icon(), folder + "/brisplay.ico");
        EXPECT_EQ(show->files[2], folder + "/linked.swf");
        EXPECT_EQ(show->files[3], folder + "/empty café.txt");
        EXPECT_EQ(ReadBytes(show->files[0]), movie);
        EXPECT_EQ(ReadBytes(show->files[1]), icon);
        EXPECT_EQ(ReadBytes(show->files[2]), Pattern(10, 9));
        EXPECT_EQ(fs::file_size(show->files[3]), 0u);
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(StoredShowTest, IconOnlyWhenFlaggedAndStored) {
    const fs::path program = root_ / "p";
    // The flag is set but no icon is stored; the second container below is the reverse, an icon
    // stored without the flag. Either way Icon() gives an empty string.
    WriteBytes(program, Container({1, 2}, SFXFlagIcon, {{u"brisplay.swf", {7}}}));
    auto show = ExtractStoredShow(program.string(), "halvex");
    ASSERT_TRUE(show);
    EXPECT_EQ(show->Icon(), "");
    WriteBytes(program, Container({1, 2}, 0, {{u"brisplay.swf", {7}}, {u"brisplay.ico", {8}}}));
    EXPECT_EQ(ExtractStoredShow(program.string(), "halvex")->Icon(), "");
}

TEST_F(StoredShowTest, AProgramWithoutAShowHasNone) {
    const fs::path program = root_ / "plain";
    // An empty file, one shorter than the 8-byte trailer, and a long one without the mark eight
    // bytes before its end. These give an empty result, not an exception.
    for (const auto& bytes : {std::vector<BYTE>{}, std::vector<BYTE>{'T', 'R', 'V'}, Pattern(5000, 4)}) {
        WriteBytes(program, bytes);
        EXPECT_FALSE(ExtractStoredShow(program.string(), "halvex"));
    }
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(StoredShowTest, HostileContainersEndWithAnErrorAndLeaveNothing) {
    // The process id keeps test runs going on at the same time from seeing each other's file.
    const std::string outside = "/tmp/halvex-hostile-" + std::to_string(getpid());
    // Widens byte by byte, which is right only because the path is plain ASCII.
    const std::u16string outside16(outside.begin(), outside.end());
    const std::vector<BYTE> image = Pattern(64, 5);
    // A sound record put ahead of the bad ones, so that the reader meets the fault with a good
    // file before it, and a half-extracted show would be left behind if cleaning up failed.
    const Record movie{u"brisplay.swf", {1, 2, 3}};
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    const std::vector<Case> cases = {
        {"parent folder", Container(image, 0, {movie, {u"../x", {9}}})},
        {"absolute path", Container(image, 0, {movie, {outside16, {9}}})},
        {"backslash folder", Container(image, 0, {movie, {u"..\\x", {9}}})},
        {"dot dot", Container(image, 0, {movie, {u"..", {9}}})},
        {"empty name", Container(image, 0, {movie, {u"", {9}}})},
        {"control character", Container(image, 0, {movie, {u"a\nb", {9}}})},
        {"the movie twice", Container(image, 0, {movie, {u"brisplay.swf", {6, 6}}})},
        {"length past the trailer", Container(image, 0, {movie, {u"x", {9}, 1000}})},
        {"length below the name", Container(image, 0, {movie, {u"xyz", {9}, 4}})},
        {"odd name bytes", Container(image, 0, {movie, {u"xy", {9}, {}, 5}})},
        {"no name bytes", Container(image, 0, {movie, {u"", {}, 2, 0}})},
        {"name bytes past the record", Container(image, 0, {movie, {u"x", {9}, {}, 400}})},
        {"header cut by the trailer",
         [&] {
             // Three stray bytes go in before the 8-byte trailer, too few for the 4-byte length
             // that would start another record.
             auto b = Container(image, 0, {movie});
             b.insert(b.end() - 8, {1, 0, 0});
             return b;
         }()},
        {"offset past the end", Container(image, 0, {movie}, 100000)},
        {"offset into the trailer", Container(image, 0, {movie}, 64 + 4 + 22 + 3 + 2)},
        {"no records", Container(image, 0, {})},
    };
    const fs::path program = root_ / "hostile";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(program, c.bytes);
        try {
            // Only StoredShowError is caught below: a file error or another exception leaves the
            // test body and fails the test.
            ExtractStoredShow(program.string(), "halvex");
            ADD_FAILURE() << "no error";
        } catch (const StoredShowError& e) {
            // Said to the user: nothing of the private folder the show was going into.
            EXPECT_EQ(std::string(e.what()).find(temp_.string()), std::string::npos) << e.what();
        }
        EXPECT_TRUE(TempIsEmpty());
        // Looks where the absolute path would have written; the next check looks where "../x"
        // would, beside the private folder.
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_FALSE(fs::exists(temp_ / "x"));
        EXPECT_EQ(std::distance(fs::directory_iterator(root_), {}), 2) << "only tmp and the container";
    }
}

TEST_F(StoredShowTest, AMissingProgramIsAFileError) {
    // A program that cannot be opened is told apart both from one without a show, which gives an
    // empty result, and from a damaged one, which throws StoredShowError.
    EXPECT_THROW(ExtractStoredShow((root_ / "absent").string(), "halvex"), CFileException);
}

TEST(PlainFileName, Table) {
    // Only the exact names "." and ".." are refused for their dots, so "..x" passes. A backslash
    // counts as a separator although Linux allows it in names.
    const std::pair<const char*, bool> cases[] = {
        {"brisplay.swf", true}, {"a b.c", true}, {"..x", true},   {"", false},
        {".", false},           {"..", false},   {"a/b", false},  {"/x", false},
        {"a\\b", false},        {"a\tb", false}, {"ü.swf", true},
    };
    for (auto [name, plain] : cases) EXPECT_EQ(player::IsPlainFileName(name), plain) << name;
}

}  // namespace
