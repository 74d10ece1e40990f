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
    };
    for (const Case& c : cases) {
        const auto file =
            store.FileOf("/shows/a.swf", c.name,
                         c.localPath ? std::optional<std::string_view>(*c.localPath) : std::nullopt);
        ASSERT_EQ(file.has_value(), c.file.has_value()) << c.name << " " << c.localPath.value_or("-");
        if (file) {
            EXPECT_EQ(file->string(), *c.file) << c.name;
        }
    }
}

TEST(SharedObjectStore, WritesWholeFilesAndReadsThemBack) {
    const auto root = std::filesystem::temp_directory_path() / "sharedobjectstore-test";
    std::filesystem::remove_all(root);
    const auto file = root / "a/b/prefs.sol";
    std::string why;
    ASSERT_TRUE(SharedObjectStore::Write(file, {1, 2, 3}, why)) << why;
    ASSERT_TRUE(SharedObjectStore::Write(file, {4, 5}, why)) << why;
    EXPECT_EQ(SharedObjectStore::Read(file), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_FALSE(std::filesystem::exists(root / "a/b/prefs.sol.part"));
    // A folder where the file should go: the write fails and says why.
    EXPECT_FALSE(SharedObjectStore::Write(root / "a", {1}, why));
    EXPECT_FALSE(why.empty());
    SharedObjectStore::Remove(file);
    EXPECT_FALSE(SharedObjectStore::Read(file));
    std::filesystem::remove_all(root);
}

// A site's size is that of its files, the one about to be replaced left out; links are not
// followed; a folder of more entries than a site within its allowance can hold is not sized.
TEST(SharedObjectStore, ASitesSizeIsItsFilesTogether) {
    const auto root = std::filesystem::temp_directory_path() / ("sharedobjectstore-site-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const SharedObjectStore store(root);
    const auto site = store.Site();
    std::uint64_t entries = 0;
    EXPECT_EQ(SharedObjectStore::SiteBytes(site, {}, entries), std::optional<std::uint64_t>(0)) << "no folder yet";
    std::string why;
    ASSERT_TRUE(SharedObjectStore::Write(site / "a.swf/one.sol", std::vector<std::uint8_t>(100), why)) << why;
    ASSERT_TRUE(SharedObjectStore::Write(site / "b/c.swf/two.sol", std::vector<std::uint8_t>(30), why)) << why;
    std::filesystem::create_symlink(site / "a.swf/one.sol", site / "b/link.sol");
    EXPECT_EQ(SharedObjectStore::SiteBytes(site, {}, entries), std::optional<std::uint64_t>(130));
    EXPECT_EQ(entries, 6u);  // three folders, two files, the link
    EXPECT_EQ(SharedObjectStore::SiteBytes(site, site / "a.swf/one.sol", entries), std::optional<std::uint64_t>(30));
    for (std::uint64_t i = 0; i < SharedObjectStore::kMaxSiteEntries; ++i)
        std::ofstream(site / ("f" + std::to_string(i)));
    EXPECT_EQ(SharedObjectStore::SiteBytes(site, {}, entries), std::nullopt);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace swfplayer::load
