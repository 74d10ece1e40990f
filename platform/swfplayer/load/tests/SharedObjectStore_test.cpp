/*
 * Checks the naming of object files, their replacement on disk, and the measuring and locking of a
 * site. The first test only compares paths, the other two write under the temporary folder and
 * clear it before and after. In the last one the steps build on each other: the files written
 * early are the ones measured, then removed, and what is left counts towards the closing check of
 * the entry bound.
 */
#include "platform/swfplayer/load/SharedObjectStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace swfplayer::load {
namespace {

TEST(SharedObjectStore, OneFolderPerMoviePathAndFlashsNameRules) {
    const SharedObjectStore store("/data");
    struct Case {
        std::string name;
        std::optional<std::string> localPath;
        std::optional<std::string> file;
    };
    // The movie is /shows/a.swf throughout. /shows/a is refused although the movie's path begins
    // with those letters, because whole steps must match. A no-break space (c2 a0) passes while a
    // plain blank does not. The strings with hex escapes are split because a following b would be
    // read as another hex digit.
    const Case cases[] = {
        {"prefs", std::nullopt, "/data/localhost/shows/a.swf/prefs.sol"},
        {"game/scores", std::nullopt, "/data/localhost/shows/a.swf/game/scores.sol"},
        {"prefs", "/", "/data/localhost/prefs.sol"},
        {"prefs", "/shows/", "/data/localhost/shows/prefs.sol"},
        {"prefs", "/shows/a.swf", "/data/localhost/shows/a.swf/prefs.sol"},
        {"prefs", "/other", std::nullopt},
        {"prefs", "/shows/a", std::nullopt},
        {"prefs", "shows", std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"my prefs", std::nullopt, std::nullopt},
        {"a:b", std::nullopt, std::nullopt},
        {"a~b", std::nullopt, std::nullopt},
        {"../escape", std::nullopt, std::nullopt},
        {"a//b", std::nullopt, std::nullopt},
        {"/etc/passwd", std::nullopt, std::nullopt},
        {"a/../../b", std::nullopt, std::nullopt},
        {"a/./b", std::nullopt, std::nullopt},
        {"a/", std::nullopt, std::nullopt},
        {"a\x01"
         "b",
         std::nullopt, std::nullopt},
        {"a\nb", std::nullopt, std::nullopt},
        {"a\x7f"
         "b",
         std::nullopt, std::nullopt},
        {"a\xc2\x85"
         "b",
         std::nullopt, std::nullopt},  // NEL, a C1 control
        {"caf\xc3\xa9", std::nullopt, "/data/localhost/shows/a.swf/caf\xc3\xa9.sol"},
        {"\xc2\xa0x", std::nullopt, "/data/localhost/shows/a.swf/\xc2\xa0x.sol"},
        {"prefs", "/shows/../etc", std::nullopt},
        {std::string(256, 'a'), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The view points into the case's own string, which outlives the call.
        const auto file =
            store.FileOf("/shows/a.swf", c.name,
                         c.localPath ? std::optional<std::string_view>(*c.localPath) : std::nullopt);
        // This ends the test on a mismatch, since the comparison below reads both values.
        ASSERT_EQ(file.has_value(), c.file.has_value()) << c.name << " " << c.localPath.value_or("-");
        if (file) {
            EXPECT_EQ(file->string(), *c.file) << c.name;
        }
    }
}

TEST(SharedObjectStore, WritesWholeFilesAndReadsThemBack) {
    const auto root = std::filesystem::temp_directory_path() / "sharedobjectstore-test";
    // The folder's name is fixed, so files left by an earlier run that broke off must go first.
    std::filesystem::remove_all(root);
    const auto file = root / "a/b/prefs.sol";
    std::string why;
    ASSERT_TRUE(SharedObjectStore::Write(file, {1, 2, 3}, why)) << why;
    // The second content is shorter than the first, so bytes of the old file left at the end would
    // show in the read.
    ASSERT_TRUE(SharedObjectStore::Write(file, {4, 5}, why)) << why;
    EXPECT_EQ(SharedObjectStore::Read(file), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_FALSE(std::filesystem::exists(root / "a/b/prefs.sol.part"));
    // A folder where the file should go: the write fails and says why.
    EXPECT_FALSE(SharedObjectStore::Write(root / "a", {1}, why));
    EXPECT_FALSE(why.empty());
    SharedObjectStore::Remove(file, root);
    EXPECT_FALSE(SharedObjectStore::Read(file));
    std::filesystem::remove_all(root);
}

// A site's usage is what the disk spends: its files' bytes in whole blocks and a block for
// each folder in it (its lock file aside); links are looked at, not followed; a folder of
// more entries than a site within its bounds can hold is not measured.
TEST(SharedObjectStore, ASitesUsageIsItsFilesAndFolders) {
    const auto root =
        std::filesystem::temp_directory_path() / ("sharedobjectstore-site-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const SharedObjectStore store(root);
    const auto site = store.Site();
    std::uint64_t entries = 0;
    // A site that has no folder yet has a usage of zero; nothing as an answer is kept for a site
    // that cannot be measured.
    auto usage = SharedObjectStore::Measure(site, entries);
    ASSERT_TRUE(usage) << "no folder yet";
    EXPECT_EQ(usage->bytes, 0u);
    EXPECT_EQ(SharedObjectStore::MissingFolders(site, site / "b/c.swf/two.sol"), 2u);
    std::string why;
    ASSERT_TRUE(SharedObjectStore::Write(site / "a.swf/one.sol", std::vector<std::uint8_t>(100), why)) << why;
    ASSERT_TRUE(SharedObjectStore::Write(site / "b/c.swf/two.sol", std::vector<std::uint8_t>(30), why))
        << why;
    EXPECT_EQ(SharedObjectStore::MissingFolders(site, site / "b/c.swf/two.sol"), 0u);
    // The folder b exists by now, so only d and e are missing.
    EXPECT_EQ(SharedObjectStore::MissingFolders(site, site / "b/d/e/three.sol"), 2u);
    // One byte over a block, so this file counts as two blocks, 8192 bytes.
    ASSERT_TRUE(SharedObjectStore::Write(site / "b/big.sol", std::vector<std::uint8_t>(4097), why)) << why;
    std::filesystem::create_symlink(site / "a.swf/one.sol", site / "b/link.sol");
    {
        const SiteLock lock(site);
        EXPECT_TRUE(lock.Held());
        // A second lock in the same process is refused as well, after its wait, so this line takes
        // about a second.
        EXPECT_FALSE(SiteLock(site).Held()) << "held by the other";
        // Measured under the lock, so the lock file is there: it shows in the entries but not in
        // the files.
        usage = SharedObjectStore::Measure(site, entries);
    }
    EXPECT_TRUE(SiteLock(site).Held()) << "let go";
    ASSERT_TRUE(usage);
    // The files of 100, 30 and 4097 bytes take 1, 1 and 2 blocks, and a.swf, b and b/c.swf one
    // each: seven blocks, 28672 bytes.
    EXPECT_EQ(usage->bytes,
              (1 + 1 + 2) * SharedObjectStore::kBlockBytes + 3 * SharedObjectStore::kFolderBytes);
    EXPECT_EQ(usage->files, 3u);
    EXPECT_EQ(usage->folders, 3u);
    EXPECT_EQ(entries, 8u);  // three folders, three files, the link, the lock
    // With this file gone the link is all that keeps b from being empty once c.swf is removed.
    std::filesystem::remove(site / "b/big.sol");

    // Removing a file takes the folders it leaves empty with it, never the site's own.
    EXPECT_EQ(SharedObjectStore::Remove(site / "b/c.swf/two.sol", site), 1u);
    EXPECT_TRUE(std::filesystem::exists(site / "b")) << "the link is still in it";
    EXPECT_EQ(SharedObjectStore::Remove(site / "a.swf/one.sol", site), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(site));

    // These 1024 files alone would just fit the bound; the folder b and its link, still there,
    // take the site past it.
    for (std::uint64_t i = 0; i < SharedObjectStore::kMaxSiteEntries; ++i)
        std::ofstream(site / ("f" + std::to_string(i)));
    EXPECT_EQ(SharedObjectStore::Measure(site, entries), std::nullopt);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace swfplayer::load
