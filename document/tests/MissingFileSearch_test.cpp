/*
 * Checks the search for files a show refers to but cannot find: the question put to the user, the
 * walk through a folder tree, and the paths written back. A scratch folder supplies real files and
 * a ScriptedUi gives prepared answers while recording prompts, questions and status texts. The
 * search gets a list of pointers to path strings; a replaced path is changed in place and its
 * pointer leaves the list, so the tests look at both the strings and what remains listed. The last
 * case runs the same search through the opening of a saved show.
 */
#include "document/MissingFileSearch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/TrevoltDoc.h"
#include "showcore/tests/ScratchFolder.h"
#include "document/tests/ScriptedUi.h"

namespace {

namespace fs = std::filesystem;

// Files (relative native paths) made empty under the folder.
void MakeFiles(const ScratchFolder& folder, std::initializer_list<const char*> files) {
    // The parent folder has to exist before the file is written, and create_directories accepts
    // one that is already there, so several files may share a folder.
    for (const char* file : files) {
        const fs::path path = folder.Native() / file;
        fs::create_directories(path.parent_path());
        folder.Write(file, {});
    }
}

// Owns the path strings and the list of pointers to them that the search works on. The pointers
// are taken once paths has its final size; adding to paths later could move the strings and leave
// the list dangling, and a copy of this struct would still point into the strings of the original.
struct Missing {
    std::vector<std::wstring> paths;
    MissingFileList list;
    explicit Missing(std::vector<std::wstring> p) : paths(std::move(p)) {
        for (auto& path : paths) list.push_back(&path);
    }
};

TEST(MissingFileSearch, QuestionListsAtMostTwentyOnePaths) {
    struct Case {
        int count;
        bool again;
        const wchar_t* tail;  // what follows the last listed path
    } cases[] = {
        {1, false, L"\nDo you want"},
        {21, false, L"\nDo you want"},
        {22, false, L"\t1 more file...\n\nDo you want"},
        {25, true, L"\t4 more files...\n\nDo you want"},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> paths;
        for (int i = 0; i < c.count; ++i) paths.push_back(L"C:\\show\\p" + std::to_wstring(i) + L".jpg");
        Missing missing(paths);
        const std::wstring text = MissingFilesQuestion(missing.list, c.again);
        const std::wstring head =
            c.again ? L"The following files could not be found in their\noriginal location or "
                      L"last search location:\n\n"
                    : L"The following files could not be found in their\noriginal location:\n\n";
        EXPECT_EQ(text.rfind(head, 0), 0u) << c.count;
        // With 25 files the list ends at p20.jpg, the 21st, and the tail reports 25 - 21 = 4 more;
        // p21.jpg must not appear. With one file p0.jpg is the last and p1.jpg must be absent.
        const int listed = std::min(c.count, 21);
        const std::wstring last = L"p" + std::to_wstring(listed - 1) + L".jpg\n";
        EXPECT_NE(text.find(last + c.tail), std::wstring::npos) << c.count;
        EXPECT_EQ(text.find(L"p" + std::to_wstring(listed) + L".jpg"), std::wstring::npos) << c.count;
        EXPECT_TRUE(text.ends_with(L"\nDo you want to search for these files in another location?"));
        // Paths as the desktop writes them, whichever form the show keeps.
        EXPECT_NE(text.find(head + L"C:/show/p0.jpg\n"), std::wstring::npos) << c.count;
    }
}

TEST(MissingFileSearch, NamesMatchOnlyInTheSameLetterCase) {
    ScratchFolder folder;
    MakeFiles(folder, {"photo.jpg", "sub/Sea.PNG"});
    Missing missing({L"C:\\old\\Photo.jpg", L"C:\\old\\sea.png"});
    ScriptedUi ui;
    // Yes is ready for both names, so a match that ignored letter case would replace the paths and
    // fail the checks below.
    ui.replace = {DocumentUi::Answer::kYes, DocumentUi::Answer::kYes};
    SearchFolderForMissingFiles(folder.Path(""), missing.list, ui);
    EXPECT_TRUE(ui.replacePrompts.empty());
    EXPECT_EQ(missing.list.size(), 2u);
    EXPECT_EQ(missing.paths[0], L"C:\\old\\Photo.jpg");
}

// Folders: one.jpg at the top; two.jpg in a, three.jpg in a/deep; four.jpg in b.
class SearchTree : public ::testing::Test {
  protected:
    void SetUp() override {
        // b/x.txt is on no list of missing files, so it must bring up no prompt.
        MakeFiles(folder, {"one.jpg", "a/two.jpg", "a/deep/three.jpg", "b/four.jpg", "b/x.txt"});
    }
    std::wstring Found(const char* relative) const { return folder.Path(relative); }

    ScratchFolder folder;
    Missing missing{{L"C:\\s\\one.jpg", L"C:\\s\\two.jpg", L"C:\\s\\three.jpg", L"C:\\s\\four.jpg"}};
    ScriptedUi ui;
};

TEST_F(SearchTree, YesToAllReplacesEveryFurtherMatchWithoutAsking) {
    ui.replace = {DocumentUi::Answer::kYesToAll};
    SearchFolderForMissingFiles(folder.Path(""), missing.list, ui);
    // The single prompt is for the first match; the other three files are replaced on the strength
    // of that answer.
    EXPECT_EQ(ui.replacePrompts.size(), 1u);
    EXPECT_TRUE(missing.list.empty());
    EXPECT_EQ(missing.paths, (std::vector<std::wstring>{Found("one.jpg"), Found("a/two.jpg"),
                                                        Found("a/deep/three.jpg"), Found("b/four.jpg")}));
}

TEST_F(SearchTree, CancelSkipsTheFolderAndItsSubFoldersOnly) {
    // Cancel at two.jpg: three.jpg below it is not searched; b is.
    ui.replaceBy = [](const std::wstring&, const std::wstring& candidate) {
        return candidate.ends_with(L"two.jpg") ? DocumentUi::Answer::kCancel : DocumentUi::Answer::kYes;
    };
    SearchFolderForMissingFiles(folder.Path(""), missing.list, ui);
    // The prompts are for one.jpg, two.jpg and four.jpg. three.jpg lies in a/deep, below the
    // folder given up at two.jpg, so it is never offered.
    EXPECT_EQ(ui.replacePrompts.size(), 3u);
    EXPECT_EQ(missing.paths[0], Found("one.jpg"));
    EXPECT_EQ(missing.paths[3], Found("b/four.jpg"));
    ASSERT_EQ(missing.list.size(), 2u);
    EXPECT_EQ(*missing.list[0], L"C:\\s\\two.jpg");
    EXPECT_EQ(*missing.list[1], L"C:\\s\\three.jpg");
}

TEST_F(SearchTree, NoLeavesTheReferenceAndTheSearchGoesOn) {
    // The answer depends on the candidate's name, not on the order of prompts, so the test does
    // not rely on the order in which folders are visited.
    ui.replaceBy = [](const std::wstring&, const std::wstring& candidate) {
        return candidate.ends_with(L"one.jpg") ? DocumentUi::Answer::kNo : DocumentUi::Answer::kYes;
    };
    SearchFolderForMissingFiles(folder.Path(""), missing.list, ui);
    ASSERT_EQ(missing.list.size(), 1u);
    EXPECT_EQ(*missing.list[0], L"C:\\s\\one.jpg");
    EXPECT_EQ(missing.paths[2], Found("a/deep/three.jpg"));
}

TEST_F(SearchTree, EscapeBetweenFoldersKeepsWhatWasFoundAndAsksAgain) {
    ui.escapeBetweenFolders = true;
    // Yes starts the first search; after Escape the question comes again for the files still
    // missing, and No ends the loop. One folder is therefore enough.
    ui.yesNo = {true, false};
    ui.folders = {folder.Path("")};
    ui.replaceBy = [](const std::wstring&, const std::wstring&) { return DocumentUi::Answer::kYes; };
    AskToSearchMissingFiles(missing.list, ui);
    EXPECT_EQ(ui.statusTexts.back(), L"Search cancelled");
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_NE(ui.questions[1].find(L"or last search location"), std::wstring::npos);
    // one.jpg at the top and the whole first sub-folder were searched before Escape.
    EXPECT_EQ(missing.paths[0], Found("one.jpg"));
    // The count depends on which sub-folder comes first: after a only four.jpg is left, after b
    // both two.jpg and three.jpg are.
    EXPECT_LT(missing.list.size(), 4u);
    EXPECT_GE(missing.list.size(), 1u);
    EXPECT_NE(ui.questions[1].find(L"C:/s/"), std::wstring::npos);
    EXPECT_EQ(ui.questions[1].find(L'\\'), std::wstring::npos);
    ASSERT_FALSE(ui.statusTexts.empty());
    EXPECT_EQ(ui.statusTexts.front(), L"Searching: " + DisplayPath(folder.Path("")));
    EXPECT_EQ(ui.statusTexts.front().find(L'\\'), std::wstring::npos);
}

// What the search writes is a path of the form the show keeps, whichever separator the folder
// came with and whatever bytes the names hold (UTF-8, Latin-1), and it names the file found.
TEST(MissingFileSearch, FoundPathsTakeTheFormTheShowKeeps) {
    ScratchFolder folder;
    MakeFiles(folder, {"Caf\xc3\xa9.jpg", "M\xfcsik/Urlaub \xfc.mp3", "Filme/Welle.swf"});
    // The byte 0xFC alone is not valid UTF-8, so the second reference is made by FromNativePath,
    // which gives it the same wide form as the name found on disk.
    Missing missing({L"C:\\alt\\Caf\u00e9.jpg", FromNativePath("/alt/Urlaub \xfc.mp3"), L"/alt/Welle.swf"});
    ScriptedUi ui;
    ui.replace = {DocumentUi::Answer::kYesToAll};
    SearchFolderForMissingFiles(ToForwardSlashes(folder.Path("")), missing.list, ui);
    EXPECT_TRUE(missing.list.empty());
    EXPECT_EQ(missing.paths, (std::vector<std::wstring>{folder.Path("Caf\xc3\xa9.jpg"),
                                                        folder.Path("M\xfcsik/Urlaub \xfc.mp3"),
                                                        folder.Path("Filme/Welle.swf")}));
    // The stored form has backslashes only, and converting it back must lead to the very bytes of
    // the file name, or Exists would fail.
    for (const std::wstring& path : missing.paths) {
        EXPECT_EQ(path.find(L'/'), std::wstring::npos) << DisplayPath(path);
        EXPECT_TRUE(PathName(path).Exists()) << DisplayPath(path);
    }
}

TEST(MissingFileSearch, OpeningAShowFindsItsPicturesInTheChosenFolder) {
    ScratchFolder folder;
    MakeFiles(folder, {"pictures/lake.jpg"});
    {
        CTrevoltDoc doc;
        auto slide = std::make_unique<SlideRecord>();
        slide->id = 1;
        slide->picture.path = L"C:\\gone\\lake.jpg";
        doc.InsertSlide(std::move(slide), 0);
        doc.SaveShow(folder.Path("show.trv"));
    }
    ScriptedUi ui;
    ui.yesNo = {true};
    ui.folders = {folder.Path("pictures")};
    ui.replace = {DocumentUi::Answer::kYes};
    SearchingReaderQuestions questions(ui);
    CTrevoltDoc doc;
    // The questions are set before opening because the missing picture is dealt with during the
    // load. ui and questions are declared ahead of doc and so outlive it.
    doc.SetReaderQuestions(&questions);
    ASSERT_TRUE(doc.OnOpenDocument(folder.Path("show.trv")));
    EXPECT_EQ(doc.GetSlide(0).picture.path, folder.Path("pictures/lake.jpg"));
    // Opening alone would leave the show unmodified; the replaced picture path is a change still
    // to be saved. As nothing remains missing, the question is not asked a second time.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ui.questions.size(), 1u);
}

}  // namespace
