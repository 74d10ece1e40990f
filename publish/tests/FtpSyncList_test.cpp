#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "publish/FtpSyncList.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

namespace {

namespace fs = std::filesystem;

FtpSyncList List(std::initializer_list<FtpSyncEntry> entries) {
    FtpSyncList list;
    list.entries = entries;
    return list;
}

}  // namespace

TEST(FtpSyncList, SavedListHoldsNoLocalPathsAndReadsBack) {
    const fs::path file =
        fs::temp_directory_path() / ("sync-" + std::to_string(std::random_device()()) + ".syc");
    const FtpSyncList saved = List(
        {{L"/home/author/secret/a.jpg", 111, L"site/photos/a.jpg", 222}, {L"/tmp/x", 3, L"site/x.htm", 4}});
    saved.Save(FromNativePath(file.string()));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find("author"), std::string::npos);
    FtpSyncList loaded;
    loaded.Load(FromNativePath(file.string()));
    ASSERT_EQ(loaded.entries.size(), 2u);
    EXPECT_EQ(loaded.entries[0], (FtpSyncEntry{L"", 111, L"site/photos/a.jpg", 222}));
    EXPECT_EQ(loaded.entries[1], (FtpSyncEntry{L"", 3, L"site/x.htm", 4}));

    // A count the file cannot hold is refused before anything is read; the list stays.
    std::ofstream(file, std::ios::binary).write("\0\0\0\0\xff\xff\xff\x0f", 8);
    EXPECT_THROW(loaded.Load(FromNativePath(file.string())), mfc_exception);
    EXPECT_EQ(loaded.entries.size(), 2u);
    fs::remove(file);
}

TEST(FtpSyncList, CompareSortsByRemotePathAndBothTimes) {
    const FtpSyncList old =
        List({{L"", 1, L"same", 2}, {L"", 1, L"edited", 2}, {L"", 1, L"touched", 2}, {L"", 1, L"gone", 2}});
    const FtpSyncList current = List({{L"", 1, L"new", 0},
                                      {L"", 1, L"same", 2},
                                      {L"", 1, L"edited", 3},
                                      {L"", 5, L"touched", 2},
                                      {L"", 1, L"SAME", 2}});
    FtpSyncList unchanged, changed, added, obsolete;
    FtpSyncList::Compare(current, old, unchanged, changed, added, obsolete);
    using Names = std::vector<std::wstring>;
    EXPECT_EQ(unchanged.GetRemotePaths(), (Names{L"same"}));
    EXPECT_EQ(changed.GetRemotePaths(), (Names{L"edited", L"touched"}));
    EXPECT_EQ(added.GetRemotePaths(), (Names{L"new", L"SAME"}));
    EXPECT_EQ(obsolete.GetRemotePaths(), (Names{L"gone"}));
}

// "." names the folder it is in; anything that could leave the folder is refused.
TEST(FtpSyncList, OnlyPlainNamesInsideThePublishFolderMayBeDeleted) {
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
        bool inside;
        const wchar_t* plain;
    } cases[] = {
        {L"site/a.jpg", L"site/", true, L"site/a.jpg"},
        {L"site/photos/a.jpg", L"site/", true, L"site/photos/a.jpg"},
        {L"a.jpg", L"", true, L"a.jpg"},
        {L"./obsolete.txt", L"", true, L"obsolete.txt"},
        {L"site/./a.jpg", L"site/", true, L"site/a.jpg"},
        {L"./site/a.jpg", L"site/", true, L"site/a.jpg"},
        {L"other/a.jpg", L"site/", false, L"other/a.jpg"},
        {L"site/../etc/passwd", L"site/", false, L""},
        {L"../a.jpg", L"", false, L""},
        {L"./../a.jpg", L"", false, L""},
        {L"/etc/passwd", L"", false, L""},
        {L"site//a.jpg", L"site/", false, L""},
        {L"site/a\\..\\b", L"site/", false, L""},
        {L"site/a\nb", L"site/", false, L""},
        {L"site/", L"site/", false, L""},
        {L"site/.", L"site/", false, L""},
        {L".", L"", false, L""},
        {L"sitex/a.jpg", L"site/", false, L"sitex/a.jpg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRemotePathInside(c.path, c.folder), c.inside) << c.path;
        EXPECT_EQ(PlainRemotePath(c.path), c.plain) << c.path;
    }
}
