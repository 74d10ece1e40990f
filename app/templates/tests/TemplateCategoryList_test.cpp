/*
 * Checks how the template library is read from disk: which folders count as categories, which
 * files count as templates, and in what order both come. Each test builds its own tree in a fresh
 * temporary folder, which TearDown removes, so the tests cannot see each other's files.
 */
#include "app/templates/TemplateCategoryList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

class TemplateListing : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string root = (fs::temp_directory_path() / "template_listing_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the name is read back from root only
        // after the call.
        ASSERT_NE(mkdtemp(root.data()), nullptr);
        root_ = root;
    }
    void TearDown() override { fs::remove_all(root_); }

    void Touch(const fs::path& relative) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << "x";
    }
    std::wstring Folder() const { return FromNativePath(root_.string()); }

    fs::path root_;
};

TEST_F(TemplateListing, GeneralComesFirstAndOnce) {
    // General is neither made first nor first by name, as Abstract sorts before it, so its lead
    // must come from the listing itself.
    for (const char* folder : {"Abstract", "General", "Zoo", "Nature"})
        fs::create_directories(root_ / folder);
    Touch("notes.trt");  // a file beside the categories is no category
    EXPECT_EQ(ListTemplateCategories(Folder()),
              (std::vector<std::wstring>{L"General", L"Abstract", L"Nature", L"Zoo"}));
}

TEST_F(TemplateListing, AMissingLibraryStillHasGeneral) {
    EXPECT_EQ(ListTemplateCategories(Folder() + L"\\absent"), std::vector<std::wstring>{L"General"});
}

TEST_F(TemplateListing, TheEmptyShowLeadsItsCategoryWhateverTheOrder) {
    const struct {
        std::vector<const char*> files;
        std::vector<std::wstring> titles;
    } cases[] = {
        {{"Autumn.trt", "Empty Slide Show.trt", "Beach.trt"}, {L"Empty Slide Show", L"Autumn", L"Beach"}},
        // Another letter case is an ordinary template.
        {{"empty slide show.trt", "Autumn.trt"}, {L"Autumn", L"empty slide show"}},
        // Only template files count; any letter case of the extension.
        {{"Zebra.TRT", "readme.txt", "show.trv"}, {L"Zebra"}},
        {{}, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A folder for each case, C0 to C3, keeps the files of one case out of the next.
        const std::string category = "C" + std::to_string(n++);
        // Needed for the case without files, where Touch never runs and would not make the folder.
        fs::create_directories(root_ / category);
        for (const char* file : c.files) Touch(fs::path(category) / file);
        TemplateCategoryList list;
        list.Load(Folder(), FromNativePath(category));
        EXPECT_EQ(list.GetTitles(), c.titles) << category;
        // The folder is given with backslashes and ends in one, so a path is simply the folder
        // followed by the entry's file name.
        EXPECT_EQ(list.GetFolder(), Folder() + L"\\" + FromNativePath(category) + L"\\");
        if (!c.titles.empty()) {
            EXPECT_EQ(list.GetPath(0), list.GetFolder() + list.GetEntries()[0]);
        }
    }
}

}  // namespace
