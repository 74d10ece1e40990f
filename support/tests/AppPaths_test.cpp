/*
 * Checks how the program finds its own path and temporary folder, makes temporary files and
 * folders, creates folders with their parents and deletes folder trees. Tests that work on the
 * disk use a fixture that makes a fresh folder under /tmp, points the global temporary folder and
 * file prefix at it and restores both afterwards. Paths go into the tested code as wide strings,
 * while the outcome is mostly read back through std::filesystem, independently of that code.
 */
#include "support/AppPaths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/FindFile.h"
#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is written and closed on return. The parent folder must
// exist already; otherwise no file appears and no error is raised.
void Touch(const fs::path& p, const char* text = "x") {
    std::ofstream(p) << text;
}

// A scratch folder that is also the program's temporary folder for the test.
class FolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/apppaths_testXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Both are globals, so they are saved before being replaced. TearDown restores them even
        // when a fatal assertion ends the test body early.
        savedTemp_ = TempFolder;
        savedPrefix_ = TempFilePrefix;
        SetTempFolder(FromNativePath(root_.string()));
        TempFilePrefix = L"Tol";
    }
    void TearDown() override {
        SetTempFolder(savedTemp_);
        TempFilePrefix = savedPrefix_;
        // remove_all needs write and search permission on the root to take out its entries, so the
        // owner's rights are added back first.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root_);
    }
    std::wstring Wide(const fs::path& p) { return FromNativePath(p.string()); }

    fs::path root_;
    std::wstring savedTemp_, savedPrefix_;
};

TEST(AppPaths, TempFilePrefixFromTheProgramTitle) {
    struct {
        const wchar_t* program;
        const wchar_t* prefix;
    } cases[] = {{L"C:\\bin\\Tool.exe", L"Tol"},
                 {L"\\usr\\bin\\X.exe", L"XXX"},
                 {L"\\opt\\trevolt", L"tvt"},
                 {L"", L""}};
    // The expected prefixes are the first, middle and last character of the title: trevolt gives
    // t, v and t from positions 0, 3 and 6, and a title of one letter gives that letter three
    // times. No title gives no prefix.
    for (const auto& c : cases) EXPECT_EQ(MakeTempFilePrefix(c.program), c.prefix) << c.program;
}

TEST(AppPaths, InitFillsTheGlobalsFromTheSystem) {
    InitAppPaths();
    // Tied to the name of the test program: renaming it changes this line and the next, where
    // positions 0, 6 and 12 of support_tests give s, t and s.
    EXPECT_EQ(PathName(ProgramFilePath).GetFileName(), L"support_tests");
    EXPECT_EQ(TempFilePrefix, L"sts");
    EXPECT_FALSE(TempFolder.empty());
    EXPECT_NE(TempFolder.back(), L'\\');
    EXPECT_TRUE(PathName(TempFolder + L"\\").Exists());
    EXPECT_FALSE(AppDataFolder.empty());
    EXPECT_EQ(GetSpecialFolderPath(12345), L"");
}

TEST_F(FolderTest, TemporaryFilesAndFolders) {
    PathName file;
    ASSERT_TRUE(InitTempFilePath(file));
    EXPECT_EQ(file.GetFolder(), TempFolder);
    EXPECT_EQ(file.GetFileName().substr(0, 3), L"Tol");
    EXPECT_TRUE(fs::is_regular_file(NativePath(file)));
    EXPECT_EQ(fs::file_size(NativePath(file)), 0u);

    // The first file is still on disk, so its name is taken and this call has to arrive at another
    // one.
    PathName second;
    ASSERT_TRUE(second.MakeTempFile(false));
    EXPECT_NE(second.GetPath(), file.GetPath());

    PathName folder;
    ASSERT_TRUE(folder.MakeTempFile(true));
    EXPECT_EQ(folder.GetPath().back(), L'\\');
    EXPECT_TRUE(fs::is_directory(NativePath(folder)));
    EXPECT_TRUE(fs::is_empty(NativePath(folder)));

    // With the temporary folder absent neither kind can be created, and a failed call must leave
    // the path that the object already held.
    SetTempFolder(Wide(root_ / "missing"));
    PathName failed(L"keep");
    EXPECT_FALSE(failed.MakeTempFile(false));
    EXPECT_FALSE(failed.MakeTempFile(true));
    EXPECT_EQ(failed.GetPath(), L"keep");
}

TEST_F(FolderTest, CreateFolderWithParentsOnlyOnce) {
    PathName p(Wide(root_) + L"\\new1\\new2\\");
    EXPECT_FALSE(p.CreateFolder(false)) << "parent missing";
    EXPECT_TRUE(p.CreateFolder(true));
    EXPECT_TRUE(fs::is_directory(root_ / "new1/new2"));
    // A folder that exists already also gives false, so a caller cannot read false as "the folder
    // is not there".
    EXPECT_FALSE(p.CreateFolder(true)) << "already there";
    // A path naming a file creates that file's folder.
    EXPECT_TRUE(PathName(Wide(root_) + L"\\new3\\file.txt").CreateFolder(false));
    EXPECT_TRUE(fs::is_directory(root_ / "new3"));

    PathName file(Wide(root_ / "f.txt"));
    EXPECT_FALSE(file.Exists());
    Touch(root_ / "f.txt");
    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.DeleteFile());
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(PathName().DeleteFile());
}

TEST_F(FolderTest, DeleteFolderTreeKeepsHiddenFilesAndReportsIt) {
    fs::create_directories(root_ / "t/sub/deeper");
    Touch(root_ / "t/a.txt");
    Touch(root_ / "t/sub/deeper/b.txt");
    Touch(root_ / "t/.hidden");
    EXPECT_FALSE(DeleteFolderTree(Wide(root_ / "t")));
    EXPECT_TRUE(fs::exists(root_ / "t/.hidden"));
    // Skipping the hidden file does not end the walk: its siblings and the nested folders still
    // go, and t itself remains because it is not empty.
    EXPECT_FALSE(fs::exists(root_ / "t/a.txt"));
    EXPECT_FALSE(fs::exists(root_ / "t/sub"));

    fs::remove(root_ / "t/.hidden");
    EXPECT_TRUE(DeleteFolderTree(Wide(root_ / "t") + L"\\"));
    EXPECT_FALSE(fs::exists(root_ / "t"));
    EXPECT_FALSE(DeleteFolderTree(Wide(root_ / "t")));
    EXPECT_FALSE(DeleteFolderContents(L"", 6));
}

TEST_F(FolderTest, DeleteFolderContentsHonoursTheMask) {
    fs::create_directories(root_ / "c/.hiddenfolder");
    Touch(root_ / "c/.hiddenfolder/inside");
    Touch(root_ / "c/.dotfile");
    Touch(root_ / "c/plain");
    Touch(root_ / "c/readonly");
    fs::permissions(root_ / "c/readonly", fs::perms::owner_read, fs::perm_options::replace);
    // The mask lists the attributes that keep a file from being deleted. The dot file counts as
    // hidden and the file with owner read alone as read-only, so both stay, and files kept by the
    // mask do not make the call fail.
    EXPECT_TRUE(DeleteFolderContents(Wide(root_ / "c"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(fs::exists(root_ / "c/.dotfile"));
    EXPECT_TRUE(fs::exists(root_ / "c/readonly"));
    EXPECT_FALSE(fs::exists(root_ / "c/plain"));
    EXPECT_FALSE(fs::exists(root_ / "c/.hiddenfolder")) << "folders go whatever their attributes";
    // Mask 0 protects nothing. The read-only file can go because unlinking needs write permission
    // on the folder, not on the file.
    EXPECT_TRUE(DeleteFolderContents(Wide(root_ / "c"), 0));
    EXPECT_TRUE(fs::is_empty(root_ / "c"));
    EXPECT_TRUE(DeleteFolderContents(Wide(root_ / "c"), 0)) << "an empty folder is no failure";
}

TEST_F(FolderTest, DeletionNeverFollowsALinkOutOfTheFolder) {
    fs::create_directories(root_ / "outside/keep");
    Touch(root_ / "outside/precious.txt");
    Touch(root_ / "outside/keep/also.txt");
    fs::create_directories(root_ / "temp/nested");
    // Links are placed at the top, one level down and on a single file, so each kind is met during
    // the walk. The links must vanish with the tree while everything they point to stays.
    fs::create_directory_symlink(root_ / "outside", root_ / "temp/link");
    fs::create_directory_symlink(root_ / "outside", root_ / "temp/nested/link2");
    fs::create_symlink(root_ / "outside/precious.txt", root_ / "temp/filelink");
    EXPECT_TRUE(DeleteFolderTree(Wide(root_ / "temp")));
    EXPECT_FALSE(fs::exists(root_ / "temp"));
    EXPECT_TRUE(fs::exists(root_ / "outside/precious.txt"));
    EXPECT_TRUE(fs::exists(root_ / "outside/keep/also.txt"));
    // A link named as the folder itself is not entered either.
    fs::create_directory_symlink(root_ / "outside", root_ / "alias");
    EXPECT_FALSE(DeleteFolderTree(Wide(root_ / "alias")));
    EXPECT_TRUE(fs::exists(root_ / "outside/precious.txt"));
}

}  // namespace
