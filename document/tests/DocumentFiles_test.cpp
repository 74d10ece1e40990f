/*
 * Tests how a document opens, loads, fills in and saves shows and templates, with files in a
 * scratch folder and a ScriptedUi in place of the dialogs. Answers are put into the ScriptedUi
 * before the call, and what the document asked, reported or ran is read from it afterwards. The
 * readable template files are written by the tests themselves through CTrevoltDoc and then loaded
 * back. LoadTemplate with false starts a new show from a template, and with true it opens the
 * template itself for editing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/TAGTextBox.h"
#include "document/TrevoltDoc.h"
#include "showcore/tests/ScratchFolder.h"
#include "document/tests/ScriptedUi.h"
#include "document/tests/SlideIds.h"

namespace {

namespace fs = std::filesystem;

// The prompt text and count are set even for an as-is slide, so the mode alone decides whether it
// acts as a placeholder.
std::unique_ptr<SlideRecord> Slide(DWORD id, BYTE mode = SlideTemplatePrompt::kAsIs, int count = 2,
                                   bool askAgain = false) {
    auto slide = std::make_unique<SlideRecord>();
    slide->id = id;
    slide->picture.pictureLess = true;
    slide->SetDefaultName();
    slide->templatePrompt.mode = mode;
    slide->templatePrompt.prompt = L"Pick pictures";
    slide->templatePrompt.count = count;
    slide->templatePrompt.askAgain = askAgain;
    return slide;
}

std::unique_ptr<TandGObj> JumpTo(std::int32_t slideId) {
    auto box = std::make_unique<TAGTextBox>();
    box->action.kind = MouseAction::kJumpToSlide;
    box->action.slide = slideId;
    return box;
}

// Writes a template of the slides (ids, prompts) and gives its path.
std::wstring WriteTemplate(const ScratchFolder& folder, const char* name,
                           std::vector<std::unique_ptr<SlideRecord>> slides, DWORD nextId = 50) {
    CTrevoltDoc doc;
    for (auto& slide : slides) doc.InsertSlide(std::move(slide), doc.GetSlideCount());
    doc.GetShowProperties().nextSlideId = nextId;
    doc.SetTemplateMode(true);
    doc.SaveShow(folder.Path(name));
    return folder.Path(name);
}

TEST(DocumentFiles, TestBuildsAreThoseBetweenTheRefusedAndTheReleasedOnes) {
    // The range is closed at both ends: 2377 and 3615 still count, 2376 and 3616 do not.
    const std::pair<DWORD, bool> cases[] = {
        {2376, false}, {2377, true}, {3400, true}, {3615, true}, {3616, false}};
    for (const auto& [build, test] : cases) EXPECT_EQ(IsTestVersionBuild(build), test) << build;
}

TEST(DocumentFiles, ATemplateOpensInTemplateModeWhateverTheCaseOfItsExtension) {
    ScratchFolder folder;
    std::vector<std::unique_ptr<SlideRecord>> slides;
    slides.push_back(Slide(3));
    const std::wstring path = WriteTemplate(folder, "Upper.TRT", std::move(slides));
    ScriptedUi ui;
    CTrevoltDoc doc;
    doc.SetUi(&ui);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(doc.IsTemplate());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(Ids(doc), std::vector<DWORD>{3});
    EXPECT_TRUE(ui.questions.empty());

    // A show opens as a show, with its length in the status bar.
    doc.SetTemplateMode(false);
    doc.SaveShow(folder.Path("show.trv"));
    CTrevoltDoc show;
    show.SetUi(&ui);
    ASSERT_TRUE(show.OnOpenDocument(folder.Path("show.trv")));
    EXPECT_FALSE(show.IsTemplate());
    EXPECT_FALSE(show.IsModified());
    EXPECT_EQ(ui.statusTexts.back(), L"1 Slide, 0:02");
}

TEST(DocumentFiles, LoadingATemplateRetargetsJumpsToSlidesItLacks) {
    ScratchFolder folder;
    std::vector<std::unique_ptr<SlideRecord>> slides;
    slides.push_back(Slide(1));
    slides[0]->objects.Append(JumpTo(1));
    slides[0]->objects.Append(JumpTo(70));
    slides[0]->objects.Append(JumpTo(71));
    const std::wstring path = WriteTemplate(folder, "jumps.trt", std::move(slides), 50);

    CTrevoltDoc doc;
    ASSERT_TRUE(doc.LoadTemplate(path, false));
    EXPECT_FALSE(doc.IsTemplate());
    EXPECT_TRUE(doc.GetPathName().empty());
    const TagObjectList& objects = doc.GetSlide(0).objects;
    // The slide with id 1 exists, so its jump stays. 70 and 71 do not, and become 50 and 51,
    // counted up from nextSlideId, while nextSlideId itself stays 50.
    EXPECT_EQ(objects[0].action.slide, 1);
    EXPECT_EQ(objects[1].action.slide, 50);
    EXPECT_EQ(objects[2].action.slide, 51);
    EXPECT_EQ(doc.GetShowProperties().nextSlideId, 50u);

    // Loaded for editing, the same file keeps its jump to 70: retargeting belongs to starting a
    // new show.
    CTrevoltDoc edit;
    ASSERT_TRUE(edit.LoadTemplate(path, true));
    EXPECT_TRUE(edit.IsTemplate());
    EXPECT_EQ(edit.GetSlide(0).objects[1].action.slide, 70);
}

TEST(DocumentFiles, ATemplateThatCannotBeReadIsReported) {
    ScratchFolder folder;
    const std::wstring path = folder.Write("bad.trt", {1, 2, 3, 4, 5});
    ScriptedUi ui;
    CTrevoltDoc doc;
    doc.SetUi(&ui);
    // An odd width shows whether a failed load leaves the old record in place: it must not, as the
    // width is back at 640 afterwards.
    doc.GetShowProperties().movie.width = 99;
    EXPECT_FALSE(doc.LoadTemplate(path, false));
    ASSERT_EQ(ui.messages.size(), 1u);
    // rfind from position 0 finds the text only at the very start, so this checks the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(ui.messages[0].rfind(L"Error loading template", 0), 0u);
    EXPECT_EQ(doc.GetShowProperties().movie.width, 640);
    EXPECT_TRUE(doc.LoadTemplate(L"", false));
}

// A template of: as-is slide 1, placeholder 7, as-is slide 2; the user's pictures in a folder.
class FromTemplate : public ::testing::Test {
  protected:
    // Writes the three-slide template and starts a new show from it in doc; a second call within a
    // test replaces both. A failed ASSERT here leaves only Load, not the test that called it.
    void Load(BYTE mode, int count, bool askAgain = false) {
        std::vector<std::unique_ptr<SlideRecord>> slides;
        slides.push_back(Slide(1));
        slides.push_back(Slide(7, mode, count, askAgain));
        slides.push_back(Slide(2));
        doc.SetUi(&ui);
        ASSERT_TRUE(doc.LoadTemplate(WriteTemplate(folder, "t.trt", std::move(slides)), false));
    }
    std::vector<std::wstring> Pictures(int n) {
        std::vector<std::wstring> paths;
        for (int i = 0; i < n; ++i) {
            const std::string name = "p" + std::to_string(i) + ".png";
            // Copies of a real PNG, so that the pictures can be loaded; overwriting allows a
            // second call in the same test.
            fs::copy_file(DOCUMENT_TEST_PNG, folder.Native() / name, fs::copy_options::overwrite_existing);
            paths.push_back(folder.Path(name));
        }
        return paths;
    }

    // Members are destroyed in reverse order, so doc, which was given a pointer to ui, goes before
    // ui and the folder.
    ScratchFolder folder;
    ScriptedUi ui;
    CTrevoltDoc doc;
};

TEST_F(FromTemplate, APlaceholderOfThreeTakesTheFirstThreePictures) {
    Load(SlideTemplatePrompt::kPromptForSlides, 3);
    ui.pictures = {Pictures(5)};
    doc.StartFromTemplate(false);
    // Two as-is slides and three pictures make five; p3 and p4 are dropped because the
    // placeholder's count is 3.
    ASSERT_EQ(doc.GetSlideCount(), 5);
    EXPECT_EQ(doc.GetSlide(0).id, 1u);
    EXPECT_EQ(doc.GetSlide(1).id, 7u);  // links to the placeholder keep working
    EXPECT_EQ(doc.GetSlide(4).id, 2u);
    EXPECT_EQ(doc.GetSlide(3).picture.path, folder.Path("p2.png"));
    EXPECT_EQ(doc.GetSlide(1).templatePrompt, SlideTemplatePrompt());
    EXPECT_EQ(ui.pictureTitles, std::vector<std::wstring>{L"Pick pictures"});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(ui.commands.empty());
}

TEST_F(FromTemplate, PicturesThatFailAreListedAndOthersSkippedSilently) {
    Load(SlideTemplatePrompt::kPromptForSlides, 3, true);
    // One good picture, one file that is no picture and one damaged picture: the first takes the
    // placeholder's id 7, the second is passed over without a word and the third is reported.
    std::vector<std::wstring> chosen = Pictures(1);
    chosen.push_back(folder.Write("notes.txt", {}));
    chosen.push_back(folder.Write("broken.png", {1, 2, 3}));
    ui.pictures = {chosen};
    ui.yesNo = {false};  // "Insert more slides?"
    doc.StartFromTemplate(false);
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 7, 2}));
    EXPECT_FALSE(doc.GetSlide(1).picture.pictureLess);
    ASSERT_EQ(ui.failures.size(), 1u);
    EXPECT_EQ(ui.failures[0].first, folder.Path("broken.png"));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{L"Insert more slides?"});
}

TEST_F(FromTemplate, ACancelledPlaceholderStaysWithItsPrompt) {
    Load(SlideTemplatePrompt::kPromptForSlide, 1);
    // No pictures are scripted, which stands for a cancelled dialog; the placeholder must then
    // keep its mode and prompt.
    doc.StartFromTemplate(false);
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 7, 2}));
    EXPECT_EQ(doc.GetSlide(1).templatePrompt.mode, SlideTemplatePrompt::kPromptForSlide);
    EXPECT_EQ(doc.GetSlide(1).templatePrompt.prompt, L"Pick pictures");
}

TEST_F(FromTemplate, WithoutPlaceholderTheUserIsAskedForSlides) {
    for (bool folderFlag : {false, true}) {
        // The fixture lives through both rounds, so the commands of the first must not count in
        // the second.
        ui.commands.clear();
        Load(SlideTemplatePrompt::kAsIs, 2);
        doc.StartFromTemplate(folderFlag);
        EXPECT_EQ(Ids(doc), (std::vector<DWORD>{1, 7, 2}));
        EXPECT_EQ(ui.commands, std::vector<int>{folderFlag ? kCommandInsertFolder : kCommandInsertSlide});
    }
}

TEST_F(FromTemplate, HelpIsOpenedOnlyWhenItIsADocument) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"help.htm", true},   {L"Help.HTML", true},  {L"read.txt", true},    {L"guide.pdf", true},
        {L"setup.exe", false}, {L"script.sh", false}, {L"noextension", false}};
    for (const auto& [name, opens] : cases) {
        Load(SlideTemplatePrompt::kAsIs, 2);
        doc.GetTemplateInfo().helpFile = std::wstring(L"C:\\tmp\\") + name;
        ui.opened.clear();
        // The user agrees in each round, so only the extension decides whether the file opens; its
        // case does not matter, and a name without one stays closed.
        ui.yesNo = {true};
        doc.StartFromTemplate(false);
        EXPECT_EQ(ui.opened.size(), opens ? 1u : 0u) << name;
    }
}

TEST(DocumentFiles, TemplatesLeavePlaceholderPicturesAndWebSettingsOut) {
    ScratchFolder folder;
    const std::wstring picture = folder.Write("p.jpg", {1, 2, 3});
    ScriptedUi ui;
    CTrevoltDoc doc;
    doc.SetUi(&ui);
    doc.InsertSlide(Slide(1, SlideTemplatePrompt::kPromptForSlide), 0);
    doc.GetSlide(0).picture.pictureLess = false;
    // Gives the placeholder a picture of its own, which the saved template must drop.
    doc.GetSlide(0).picture.path = picture;
    doc.GetShowProperties().web.folder = L"C:\\site";
    doc.GetTemplateInfo().description = L"Holiday";
    doc.SetTemplateMode(true);
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(folder.Path("t.trt")));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetSlide(0).picture.path, picture);  // the document keeps its own

    CTrevoltDoc back;
    ASSERT_TRUE(back.LoadTemplate(folder.Path("t.trt"), true));
    EXPECT_TRUE(back.GetSlide(0).picture.pictureLess);
    EXPECT_TRUE(back.GetSlide(0).picture.path.empty());
    EXPECT_TRUE(back.GetShowProperties().web.folder.empty());
    EXPECT_EQ(back.GetTemplateInfo().description, L"Holiday");

    // A template that cannot be written is reported and the show stays unsaved.
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.OnSaveDocument(folder.Path("no-such-folder/t.trt")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind(L"Error saving template: ", 0), 0u);
    EXPECT_TRUE(doc.IsModified());
}

TEST(DocumentFiles, SaveModifiedAsksAndSavesAsAnswered) {
    using A = DocumentUi::Answer;
    struct Case {
        bool modified;
        bool templateMode;
        bool hasPath;
        A answer;
        bool result;
        bool written;
    } cases[] = {
        {false, false, true, A::kYes, true, false},    {true, false, true, A::kCancel, false, false},
        {true, false, true, A::kNo, true, false},      {true, false, true, A::kYes, true, true},
        {true, false, false, A::kYes, true, true},     {true, true, false, A::kYes, true, true},
        {true, true, false, A::kCancel, false, false},
    };
    // Each round has its own scratch folder, so a file found at the path can only come from this
    // round's save. Both kinds of save dialog are given the path, savePaths for a show and
    // templateSaves for a template.
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::wstring path = folder.Path(c.templateMode ? "saved.trt" : "saved.trv");
        ScriptedUi ui;
        ui.yesNoCancel = {c.answer};
        ui.savePaths = {path};
        ui.templateSaves = {DocumentUi::TemplateSave{L"", L"General", TemplateInfo{}, path}};
        CTrevoltDoc doc;
        doc.SetUi(&ui);
        doc.SetTitle(L"Holiday");
        doc.InsertSlide(Slide(1), 0);
        doc.SetTemplateMode(c.templateMode);
        if (c.hasPath) doc.SetPathName(path);
        // Set last, so that the case's value stands whatever the steps above did to the flag.
        doc.SetModifiedFlag(c.modified);
        // In these cases only a cancel gives false, which tells the caller not to go on; No
        // returns true without writing.
        EXPECT_EQ(doc.SaveModified(), c.result);
        EXPECT_EQ(fs::exists(NativePath(path)), c.written);
        EXPECT_EQ(ui.questions.size(), c.modified ? 1u : 0u);
        if (c.modified) {
            // A document with a path is named by its file, such as saved.trv, one without by its
            // title.
            EXPECT_EQ(ui.questions[0], c.hasPath ? L"Save changes to " + PathName(path).GetFileName() + L"?"
                                                 : std::wstring(L"Save changes to Holiday?"));
        }
        if (c.written) {
            EXPECT_EQ(doc.GetPathName(), path);
        }
    }
}

TEST(DocumentFiles, SaveAsSuggestsNamesAsTheFrameworkDoes) {
    ScriptedUi ui;
    CTrevoltDoc doc;
    doc.SetUi(&ui);
    doc.SetTitle(L"Trip: day 1");
    doc.OnFileSaveAs();
    EXPECT_FALSE(doc.DoSave(L"", true));
    EXPECT_FALSE(doc.DoSave(L"", false));
    // One suggestion for each of the three calls, in order. Only DoSave with true builds a name
    // from the title, cut at the colon: "Trip: day 1" gives Trip.trv. No save path is scripted, so
    // nothing is saved.
    EXPECT_EQ(ui.saveSuggestions, (std::vector<std::wstring>{L"", L"Trip.trv", L""}));
}

}  // namespace
