/*
 * Checks the writer of self-extracting files: a program image, then flags, named entries and a
 * trailer that lets a reader find them from the end. The calls follow that order and finish with
 * Commit, which makes the file appear under its final name. One test compares the bytes exactly,
 * one has a separate Python reader unpack a larger file, and one confirms that an abandoned write
 * leaves nothing in the folder.
 */
#include "support/SFXFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<BYTE> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), {});
}

void WriteBytes(const fs::path& p, const std::vector<BYTE>& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on file when
    // the function returns.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Gives each test its own temporary directory, which also lets a test check that the directory has
// stayed empty.
class SFXFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/sfx_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }
    std::wstring Wide(const fs::path& p) { return FromNativePath(p.string()); }
    fs::path root_;
};

TEST_F(SFXFileTest, LayoutIsByteExact) {
    fs::path out = root_ / "show";
    {
        SFXFile file(Wide(out));
        file.WriteImage({0xAA, 0xBB, 0xCC});
        file.WriteFlags(SFXFlagFullScreen);
        file.WriteEntry(L"a", {0x11, 0x22});
        file.WriteTrailer();
        EXPECT_FALSE(fs::exists(out)) << "nothing under the name before Commit";
        file.Commit();
    }
    // Numbers are little endian. After three image bytes come the flags (1), then the entry size
    // 8: two bytes of name length, four of name ('a' and a terminator in UTF-16) and two of data.
    // The trailer is TRVR and the offset 3, where the image ends and the flags begin.
    const std::vector<BYTE> expected = {0xAA, 0xBB, 0xCC, 0x01, 0,    0,    0, 0x08, 0,
                                        0,    0,    0x04, 0,    0x61, 0,    0, 0,    0x11,
                                        0x22, 'T',  'R',  'V',  'R',  0x03, 0, 0,    0};
    EXPECT_EQ(ReadBytes(out), expected);
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    // The result is a program, so it must be executable; the mask also shows that no special mode
    // bits are set.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(SFXFileTest, AnIndependentReaderExtractsEveryFile) {
    const char* python = "/usr/bin/python3";
    ASSERT_TRUE(fs::exists(python)) << "needs python3 (scripts/deps/core.txt)";
    std::vector<BYTE> large(200000);
    // The slowly growing second term breaks the 256-byte repeat of i * 7, so a lost or swapped
    // block changes the content: byte 0 is 0, but byte 256 is 1.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = BYTE(i * 7 + i / 251);
    const std::vector<BYTE> movie{'F', 'W', 'S', 8, 0, 1, 2};
    WriteBytes(root_ / "large.bin", large);
    WriteBytes(root_ / "empty.bin", {});
    // Three sizes around block copying: none, exactly 64 KiB, and above a length that is no
    // multiple of it.
    WriteBytes(root_ / "exact.bin", std::vector<BYTE>(65536, 0x5A));

    fs::path out = root_ / "show";
    SFXFile file(Wide(out));
    file.WriteImage(std::vector<BYTE>(1000, 0x7F));
    file.WriteFlags(SFXFlagFullScreen | SFXFlagIcon);
    // This entry comes from memory, while the following ones are copied from files on disk.
    file.WriteEntry(L"brisplay.swf", movie);
    file.WriteFileEntry(L"Caf\u00e9 \U0001F600.bin", Wide(root_ / "large.bin"));
    file.WriteFileEntry(L"empty.bin", Wide(root_ / "empty.bin"));
    file.WriteFileEntry(L"exact.bin", Wide(root_ / "exact.bin"));
    file.WriteTrailer();
    file.Commit();

    fs::create_directory(root_ / "x");
    // The encoding setting makes Python print names as UTF-8 whatever the locale, because the
    // listing is compared byte for byte.
    std::string command = "PYTHONIOENCODING=utf-8 " + std::string(python) + " " +
                          TEST_SOURCE_DIR "/tests/sfx_reader.py " + out.string() + " " +
                          (root_ / "x").string() + " > " + (root_ / "listing").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream listing(root_ / "listing");
    std::stringstream text;
    text << listing.rdbuf();
    EXPECT_EQ(text.str(),
              "flags 00000011\nbrisplay.swf 7\nCaf\xc3\xa9 \xf0\x9f\x98\x80.bin 200000\nempty.bin 0\n"
              "exact.bin 65536\n");
    EXPECT_EQ(ReadBytes(root_ / "x/brisplay.swf"), movie);
    EXPECT_EQ(ReadBytes(root_ / "x/Caf\xc3\xa9 \xf0\x9f\x98\x80.bin"), large);
    EXPECT_TRUE(ReadBytes(root_ / "x/empty.bin").empty());
    EXPECT_EQ(ReadBytes(root_ / "x/exact.bin"), std::vector<BYTE>(65536, 0x5A));
}

TEST_F(SFXFileTest, FailuresLeaveNoFileBehind) {
    fs::path out = root_ / "show";
    {
        SFXFile file(Wide(out));
        file.WriteImage({1, 2, 3});
        EXPECT_THROW(file.WriteFileEntry(L"x", Wide(root_ / "missing")), CFileException);
        // The name takes (40000 + 1) * 2 = 80002 bytes, more than its 16-bit length field can
        // hold.
        EXPECT_THROW(file.WriteEntry(std::wstring(40000, L'n'), {}), CFileException) << "name too long";
    }
    // The object was destroyed without Commit, and even a partly written temporary file must be
    // gone.
    EXPECT_TRUE(fs::is_empty(root_));
    EXPECT_THROW(SFXFile(Wide(root_ / "no/such/folder/show")), CFileException);
}

}  // namespace
