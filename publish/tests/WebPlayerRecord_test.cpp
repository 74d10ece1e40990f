/*
 * Checks the record that tells which web player files a server already holds, so that unchanged
 * ones need not be sent again. Records are written and read back as text, then compared with a
 * local file's description and a made-up server listing. After an upload a new record is built
 * from the sent files, the old record and a fresh listing. No server is contacted; only the last
 * test touches the disk.
 */
#include "publish/WebPlayerRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// As long as a SHA-256 digest in hex, 64 lower-case digits.
const std::string kDigest(64, 'a');

// Splits the 64-bit time into the two 32-bit halves of a FILETIME: 500 gives low 500 and high 0.
FtpListEntry Listed(const wchar_t* name, std::uint64_t size, std::uint64_t time) {
    FtpListEntry entry{name, {}, size, false};
    entry.lastWriteTime.dwLowDateTime = DWORD(time);
    entry.lastWriteTime.dwHighDateTime = DWORD(time >> 32);
    return entry;
}

}  // namespace

// The record comes from the server: what does not read as a line of ours is left out (its
// file is then sent again), never taken half.
TEST(WebPlayerRecord, ReadsItsOwnLinesAndLeavesOutTheRest) {
    // Covers a name with a space and non-ASCII letters, a size and time of zero, and a time too
    // large for 32 bits.
    const WebPlayerRecord written{
        {{L"ruffle.js", 12, kDigest, 133000000000000000ull}, {L"Grüße 1.wasm", 0, std::string(64, '0'), 0}}};
    EXPECT_EQ(WebPlayerRecord::Read(written.Write()).files, written.files);

    // A line holds digest, size, time and name, parted by single spaces. The name comes last and
    // so may contain spaces itself. The 23-digit time does not fit in 64 bits, and the byte FF is
    // never valid UTF-8.
    const struct {
        std::string line;
        bool read;
    } cases[] = {
        {kDigest + " 12 99 ruffle.js\n", true},
        {kDigest + " 12 99 with space.js\n", true},
        {kDigest + " 12 99 ruffle.js", false},  // cut before its line end
        {std::string(64, 'A') + " 12 99 ruffle.js\n", false},
        {std::string(63, 'a') + " 12 99 ruffle.js\n", false},
        {kDigest + " -12 99 ruffle.js\n", false},
        {kDigest + " 12 99999999999999999999999 ruffle.js\n", false},
        {kDigest + " 12 99 ../ruffle.js\n", false},
        {kDigest + " 12 99 ..\n", false},
        {kDigest + " 12 99 \n", false},
        {kDigest + " 12 99 ruffle.js\r\n", false},
        {kDigest + " 12 99 a\xff.js\n", false},
        {kDigest + "  12 99 ruffle.js\n", false},
    };
    // The comment line in front adds no file, so the count depends on the row's line alone.
    for (const auto& c : cases)
        EXPECT_EQ(WebPlayerRecord::Read("# comment\n" + c.line).files.size(), c.read ? 1u : 0u) << c.line;
    // Past the bound nothing more is read.
    std::string long_(kWebPlayerRecordMaxBytes, '#');
    // The filler is one comment line that uses up the bound exactly, so the valid line after it
    // starts just past the bound.
    long_.back() = '\n';
    EXPECT_TRUE(WebPlayerRecord::Read(long_ + kDigest + " 12 99 ruffle.js\n").files.empty());
}

TEST(WebPlayerRecord, AFileIsOnTheServerOnlyAsRecordedAndListed) {
    // Its time of 0 differs from the recorded 500, yet the first row passes: the time that must
    // match the listing is the recorded one.
    const WebPlayerFile local{L"ruffle.js", 12, kDigest, 0};
    const WebPlayerRecord record{{{L"ruffle.js", 12, kDigest, 500}}};
    const struct {
        const char* what;
        WebPlayerRecord record;
        std::vector<FtpListEntry> listing;
        bool onServer;
    } cases[] = {
        {"as recorded", record, {Listed(L"ruffle.js", 12, 500)}, true},
        {"written since", record, {Listed(L"ruffle.js", 12, 501)}, false},
        {"another size", record, {Listed(L"ruffle.js", 13, 500)}, false},
        {"not listed", record, {Listed(L"other.js", 12, 500)}, false},
        {"another version",
         {{{L"ruffle.js", 12, std::string(64, 'b'), 500}}},
         {Listed(L"ruffle.js", 12, 500)},
         false},
        {"no record", {}, {Listed(L"ruffle.js", 12, 500)}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOnServer(local, c.record, c.listing), c.onServer) << c.what;

    // After an upload: ours with the listed times, others' kept while the server keeps them.
    const WebPlayerRecord old{{{L"ruffle.js", 12, std::string(64, 'b'), 1},
                               {L"kept.wasm", 3, kDigest, 7},
                               {L"rewritten.wasm", 3, kDigest, 7}}};
    // The sent ruffle.js replaces its old entry and takes the listed time 900. The listing lacks
    // unsent.js, so it gets no entry. kept.wasm still has time 7 and stays, while rewritten.wasm
    // went from 7 to 8 and is dropped.
    const WebPlayerRecord after = RecordAfterUpload(
        {local, {L"unsent.js", 4, kDigest, 0}}, old,
        {Listed(L"ruffle.js", 12, 900), Listed(L"kept.wasm", 3, 7), Listed(L"rewritten.wasm", 3, 8)});
    EXPECT_EQ(after.files,
              (std::vector<WebPlayerFile>{{L"ruffle.js", 12, kDigest, 900}, {L"kept.wasm", 3, kDigest, 7}}));
}

TEST(WebPlayerRecord, ALocalFileIsDescribedByItsBytes) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("player-" + std::to_string(std::random_device()()) + ".js");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the file is described.
    std::ofstream(file, std::ios::binary) << "abc";
    const WebPlayerFile described = DescribeLocalFile(FromNativePath(file.string()));
    // Removed before the checks, so a failed one leaves nothing behind, and the last check needs
    // the path to be missing.
    std::filesystem::remove(file);
    EXPECT_EQ(described.name, Utf8ToWide(file.filename().string()));
    EXPECT_EQ(described.size, 3u);
    // SHA-256 of "abc" (FIPS 180-2, appendix B.1).
    EXPECT_EQ(described.sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_THROW(DescribeLocalFile(FromNativePath(file.string())), verbose_exception);
}
