/*
 * Checks wildcard matching and the search over a folder's entries. A search starts with First(),
 * which tells whether anything matches; each Next() then moves to a match, beginning with the
 * first one, and returns false at the end. The fixture provides an empty scratch folder for each
 * test and a helper that collects the names of a whole search.
 */
#include "support/FindFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

TEST(FindFile, WildcardsHaveTheWindowsMeaning) {
    // "*.*" also matches a name without a dot, and "photo.*" matches plain photo, though not
    // photos. '?' stands for exactly one character, '*' for none or more, and case is ignored.
    struct {
        const wchar_t* pattern;
        const wchar_t* name;
        bool matches;
    } cases[] = {
        {L"*.*", L"readme", true},
        {L"*.*", L"a.b.c", true},
        {L"*.jpg", L"PHOTO.JPG", true},
        {L"*.jpg", L"photo.jpeg", false},
        {L"photo.*", L"photo", true},
        {L"photo.*", L"photos", false},
        {L"?.txt", L"a.txt", true},
        {L"?.txt", L"ab.txt", false},
        {L"*", L"", true},
        {L"a*b*c", L"aXbYbZc", true},
        {L"a*b*c", L"aXbYbZ", false},
        {L"brisplay.swf", L"BrisPlay.SWF", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win32::MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

class FindFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/findfile_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        wideRoot_ = FromNativePath(root_.string());
    }
    void TearDown() override { fs::remove_all(root_); }

    std::vector<std::wstring> Names(const std::wstring& pattern) {
        std::vector<std::wstring> names;
        win32::FindFile find;
        bool first = find.First(pattern);
        while (find.Next()) names.push_back(find.GetFileName());
        // First() has to agree with the walk: true exactly when at least one Next() succeeded.
        EXPECT_EQ(first, !names.empty());
        return names;
    }

    fs::path root_;
    std::wstring wideRoot_;
};

TEST_F(FindFileTest, SkipsDotsAndWalksEveryMatch) {
    EXPECT_TRUE(Names(wideRoot_ + L"\\*.*").empty()) << "an empty folder finds nothing";
    std::ofstream(root_ / "b.JPG") << "12345";
    std::ofstream(root_ / "a.jpg") << "1";
    std::ofstream(root_ / "noext") << "";
    fs::create_directory(root_ / "Sub.dir");
    fs::create_directory_symlink(root_ / "Sub.dir", root_ / "link");

    // The order ignores case: Sub.dir comes last, whereas by character code its capital S would
    // put it first.
    EXPECT_EQ(Names(wideRoot_ + L"\\*.*"),
              (std::vector<std::wstring>{L"a.jpg", L"b.JPG", L"link", L"noext", L"Sub.dir"}));
    EXPECT_EQ(Names(wideRoot_ + L"/*.jpg"), (std::vector<std::wstring>{L"a.jpg", L"b.JPG"}));
    EXPECT_TRUE(Names(wideRoot_ + L"\\missing\\*.*").empty());

    win32::FindFile find;
    ASSERT_TRUE(find.First(wideRoot_ + L"\\b.jpg"));
    ASSERT_TRUE(find.Next());
    EXPECT_EQ(find.GetFindData().size, 5u);
    EXPECT_FALSE(find.IsFolder());
    EXPECT_FALSE(find.IsDots());
    // File times count steps of 100 ns from the start of 1601; this number is the start of 1970 on
    // that scale.
    EXPECT_GT(find.GetFindData().lastWriteTime, 116444736000000000ull) << "after 1970";
    EXPECT_FALSE(find.Next());
    // Asking again after the end must keep giving false, not start over.
    EXPECT_FALSE(find.Next());

    ASSERT_TRUE(find.First(wideRoot_ + L"\\link"));
    ASSERT_TRUE(find.Next());
    // A link to a folder carries both attributes, so code that walks folders can tell it from a
    // real one and stay out.
    EXPECT_EQ(find.GetFindData().attributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    find.Close();
    EXPECT_FALSE(find.Next()) << "no search runs";
}

}  // namespace
