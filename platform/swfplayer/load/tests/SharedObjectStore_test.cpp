#include "platform/swfplayer/load/SharedObjectStore.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace swfplayer::load
