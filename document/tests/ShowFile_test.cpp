/*
 * Tests opening and saving show files, mainly what happens when a file is of another build, cut
 * short, altered or no show at all. FailureOf turns the outcome of OpenShow into text, and
 * MessageBoxes catches the boxes that would otherwise appear. Many tests open the bad file into a
 * document that already holds a slide, to see that a failure leaves the slide in place. The last
 * tests store the template's information in memory and check how its help file is carried along
 * and written out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "document/TrevoltDoc.h"
#include "document/tests/ScriptedUi.h"
#include "showcore/tests/ScratchFolder.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/Exceptions.h"
#include "support/StringArchive.h"

namespace {

std::vector<BYTE> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Collects the texts of message boxes for the scope.
class MessageBoxes {
  public:
    // The handler keeps a pointer to this object, so the object must stay where it is until it is
    // destroyed. The handler that was set before is remembered and put back by the destructor, so
    // nested scopes have to end in reverse order.
    MessageBoxes() {
        previous_ = SetMessageBoxHandler([this](const std::wstring& text, UINT type) {
            texts.push_back(text);
            // Answers as the type of box suggests, so the calling code goes on without a user.
            return DefaultMessageBoxAnswer(type);
        });
    }
    ~MessageBoxes() { SetMessageBoxHandler(previous_); }
    std::vector<std::wstring> texts;

  private:
    MessageBoxHandler previous_;
};

// Gives the error text, or "opened" when there was no error. Other kinds of exception are not
// caught and fail the test.
std::string FailureOf(CTrevoltDoc& doc, const std::wstring& path) {
    try {
        doc.OpenShow(path);
    } catch (const verbose_exception& e) {
        return e.what();
    }
    return "opened";
}

// Adds slides without pictures, so no media files are needed. The id is set first because the
// default name is built from it.
void AddSlides(CTrevoltDoc& doc, std::initializer_list<DWORD> ids) {
    for (DWORD id : ids) {
        auto slide = std::make_unique<SlideRecord>();
        slide->id = id;
        slide->picture.pictureLess = true;
        slide->SetDefaultName();
        doc.InsertSlide(std::move(slide), doc.GetSlideCount());
    }
}

// The largest id is 9. A stored counter of 4 is raised to 10 on opening, while 12 is already past
// it and stays.
TEST(ShowFile, NextSlideIdIsPastTheLargestId) {
    ScratchFolder folder;
    for (DWORD stored : {4u, 12u}) {
        CTrevoltDoc doc;
        AddSlides(doc, {3, 9, 5});
        doc.GetShowProperties().nextSlideId = stored;
        doc.SaveShow(folder.Path("ids.trv"));
        CTrevoltDoc back;
        back.OpenShow(folder.Path("ids.trv"));
        EXPECT_EQ(back.GetShowProperties().nextSlideId, stored == 4 ? 10u : 12u);
        EXPECT_EQ(back.GetSlideCount(), 3);
        EXPECT_EQ(back.GetFileBuild(), kCurrentBuild);
        EXPECT_FALSE(back.IsModified());
        // Opening makes the document the current one, even though doc still exists.
        EXPECT_EQ(FindCurrentDocument(), &back);
    }
}

// 2377 is the first build after the old layouts that can still be loaded, and the last case is
// newer than this program. Everything after the build number is a valid current show, so the
// number alone must cause the refusal.
TEST(ShowFile, IncompatibleBuildsAreRefused) {
    ScratchFolder folder;
    CTrevoltDoc doc;
    AddSlides(doc, {1});
    doc.SaveShow(folder.Path("show.trv"));
    const std::vector<BYTE> good = ReadBytes(folder.Native() / "show.trv");
    for (DWORD build : {2377u, 3000u, 3346u, kCurrentBuild + 1}) {
        std::vector<BYTE> bytes = good;
        // Puts the build into the first four bytes, lowest first: 3000 becomes B8 0B 00 00.
        for (int i = 0; i < 4; ++i) bytes[std::size_t(i)] = BYTE(build >> (8 * i));
        WriteBytes(folder.Native() / "old.trv", bytes);
        MessageBoxes boxes;
        CTrevoltDoc target;
        AddSlides(target, {7});
        // rfind with position 0 finds the text only at the very start, so 0 means that the message
        // begins with it.
        EXPECT_EQ(FailureOf(target, folder.Path("old.trv")).rfind("Failed to open document.", 0), 0u)
            << build;
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], L"The file was created with an incompatible build (" +
                                      std::to_wstring(build) + L") and cannot be loaded");
        EXPECT_EQ(target.GetSlideCount(), 1);  // unchanged
        EXPECT_EQ(target.GetSlide(0).id, 7u);
    }
}

TEST(ShowFile, AFileThatIsNotAShowIsNamedSoWithoutABuildNumber) {
    ScratchFolder folder;
    std::mt19937 random(7);
    std::vector<BYTE> noise(300);
    for (BYTE& b : noise) b = BYTE(random());
    noise[3] = 0xF3;  // a first word no build can have
    // The first four bytes are read as the build. "Hell" gives 0x6C6C6548, the noise a number from
    // 0xF3000000 up, and 0, 0, 1, 0 gives 65536, one more than 16 bits can hold. The two bytes of
    // short.trv are too few for a build at all.
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"notes.trv", {'H', 'e', 'l', 'l', 'o', ',', ' ', 's', 'h', 'o', 'w', '\n'}},
        {"noise.trv", noise},
        {"short.trv", {0x34, 0x15}},
        {"past 16 bits.trv", {0, 0, 1, 0, 5, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        WriteBytes(folder.Native() / c.name, c.bytes);
        MessageBoxes boxes;
        CTrevoltDoc target;
        AddSlides(target, {7});
        // The whole message is compared, and it gives the file's name without its folder.
        EXPECT_EQ(FailureOf(target, folder.Path(c.name)),
                  std::string("Failed to open document.\n") + c.name + " is not a slide show file.");
        EXPECT_TRUE(boxes.texts.empty()) << c.name;  // no build number is made of its bytes
        ASSERT_EQ(target.GetSlideCount(), 1) << c.name;
        EXPECT_EQ(target.GetSlide(0).id, 7u);
    }
}

TEST(ShowFile, EmptyFileOpensAsAnEmptyShowAndMissingFileFails) {
    ScratchFolder folder;
    WriteBytes(folder.Native() / "empty.trv", {});
    CTrevoltDoc doc;
    // This slide must be gone after the empty file is opened.
    AddSlides(doc, {1});
    doc.OpenShow(folder.Path("empty.trv"));
    EXPECT_EQ(doc.GetSlideCount(), 0);
    EXPECT_EQ(FailureOf(doc, folder.Path("missing.trv")).rfind("Failed to open document.", 0), 0u);
}

TEST(ShowFile, SavingTwiceEmbedsTheSameFiles) {
    ScratchFolder folder;
    // Three bytes that are no real image: embedding copies the contents as they are.
    const std::wstring picture = folder.Write("p.png", {1, 2, 3});
    CTrevoltDoc doc;
    AddSlides(doc, {1});
    SlideRecord& slide = doc.GetSlide(0);
    // AddSlides made a slide without a picture, so this has to be undone for the path to count.
    slide.picture.pictureLess = false;
    slide.picture.path = picture;
    // A template save embeds every picture: the export flag stays set through WriteShow.
    for (int pass = 0; pass < 2; ++pass) {
        CMemFile file;
        CArchive ar(file, CArchive::store);
        doc.WriteShow(ar);
        EXPECT_EQ(doc.GetEmbeddedFiles().GetCount(), 0u) << pass;  // only in the file
        // Writing puts an embedded path into the file, but the slide in memory must keep its own.
        EXPECT_EQ(slide.picture.path, picture);
        CMemFile in(file.Data());
        CArchive load(in, CArchive::load);
        CTrevoltDoc back;
        back.ReadShow(load);
        ASSERT_EQ(back.GetEmbeddedFiles().GetCount(), 1u) << pass;
        EXPECT_EQ(back.GetEmbeddedFiles().GetEntry(0).bytes, (std::vector<BYTE>{1, 2, 3}));
        // The number in the path is the embedded file's id. It goes on counting between saves of
        // the same document, so the first pass gives 1 and the second 2, although the list is
        // empty again after each.
        EXPECT_EQ(back.GetSlide(0).picture.path, L"*\\Embedded\\" + std::to_wstring(pass + 1) + L"\\p.png");
    }
}

TEST(ShowFile, ReadingStepsTheProgressOncePerSlideAndEscapeDoesNotStopIt) {
    ScratchFolder folder;
    CTrevoltDoc doc;
    AddSlides(doc, {1, 2, 3, 4, 5});
    doc.SaveShow(folder.Path("five.trv"));
    const std::vector<BYTE> good = ReadBytes(folder.Native() / "five.trv");
    // Takes 40 bytes off the end, so the slide count is still read and the progress begins, but
    // the show does not load.
    WriteBytes(folder.Native() / "cut.trv", std::vector<BYTE>(good.begin(), good.end() - 40));

    struct Case {
        const char* file;
        int cancelAfter;
        bool opens;
    };
    // With cancelAfter 1 the first step is answered with true and later ones with false. Reading
    // must take all five steps all the same.
    for (const Case& c :
         {Case{"five.trv", -1, true}, Case{"five.trv", 1, true}, Case{"cut.trv", -1, false}}) {
        // Declared before the document that keeps a pointer to it, so it is destroyed after it.
        ScriptedUi ui;
        ui.cancelAfterSteps = c.cancelAfter;
        CTrevoltDoc back;
        back.SetUi(&ui);
        MessageBoxes quiet;
        EXPECT_EQ(FailureOf(back, folder.Path(c.file)) == "opened", c.opens) << c.file;
        EXPECT_EQ(ui.progressBegins, std::vector<int>{5}) << c.file;
        // The progress must be ended when the opening fails as well.
        EXPECT_EQ(ui.progressEnds, 1) << c.file;
        if (c.opens) {
            EXPECT_EQ(ui.progressSteps, 5) << c.file;
            EXPECT_EQ(back.GetSlideCount(), 5) << c.file;
        }
    }
}

TEST(ShowFile, DamagedFilesEndWithAClearErrorAndLeaveTheDocument) {
    ScratchFolder folder;
    CTrevoltDoc doc;
    AddSlides(doc, {1, 2, 3});
    doc.GetShowProperties().userVariables = {{L"City", L"Nice", true}};
    doc.GetSlide(1).variableValues = {{L"City", L"Rome", false}};
    doc.SaveShow(folder.Path("good.trv"));
    const std::vector<BYTE> good = ReadBytes(folder.Native() / "good.trv");

    // One target serves all the cuts, so each failure must leave it fit for the next attempt.
    CTrevoltDoc target;
    AddSlides(target, {42});
    MessageBoxes quiet;
    // Goes 1, 11, 21 and so on, so only the first cut falls inside the build number. A cut at 0
    // would open as an empty show.
    for (std::size_t cut = 1; cut < good.size(); cut += 10) {
        WriteBytes(folder.Native() / "cut.trv", std::vector<BYTE>(good.begin(), good.begin() + long(cut)));
        // Past its first four bytes (the build that wrote it), a show cut short is said to be so.
        const std::string said = cut < 4 ? "Failed to open document."
                                         : "Failed to open document.\nThe file is damaged or cut short.";
        EXPECT_EQ(FailureOf(target, folder.Path("cut.trv")).rfind(said, 0), 0u) << cut;
        ASSERT_EQ(target.GetSlideCount(), 1);
        EXPECT_EQ(target.GetSlide(0).id, 42u);
    }
    // A fixed seed, so a failing round can be repeated.
    std::mt19937 random(18);
    for (int round = 0; round < 200; ++round) {
        std::vector<BYTE> bytes = good;
        // Changes four bytes at most, since a place may be drawn twice or get the value it had.
        for (int k = 0; k < 4; ++k) bytes[random() % bytes.size()] = BYTE(random());
        WriteBytes(folder.Native() / "noise.trv", bytes);
        // Some changes leave a readable show; the others fail clearly.
        const std::string result = FailureOf(target, folder.Path("noise.trv"));
        // The slide in target is not checked in this loop, because a round that opens replaces it.
        if (result != "opened") {
            EXPECT_EQ(result.rfind("Failed to open document.", 0), 0u) << round;
        }
    }
}

// Store reads the help file and writes its contents along with the path. Load only hands the
// contents back in memory; InstallHelpFile then writes them into the folder it is given and
// returns the new path.
TEST(TemplateInfo, HelpFileContentsTravelWithTheTemplate) {
    ScratchFolder source, temporary;
    TemplateInfo info;
    info.promptToPreview = true;
    info.description = L"Holiday";
    info.helpFile = source.Write("guide.htm", {'<', 'p', '>'});

    CMemFile file;
    CArchive ar(file, CArchive::store);
    info.Store(ar);
    CMemFile in(file.Data());
    CArchive load(in, CArchive::load);
    StoredTemplateInfo stored;
    ShowArchiveContext context;
    stored.Load(load, context);
    EXPECT_EQ(stored.helpContents, (std::vector<BYTE>{'<', 'p', '>'}));
    EXPECT_EQ(stored.info.description, L"Holiday");
    EXPECT_TRUE(stored.info.promptToPreview);

    const std::wstring installed = InstallHelpFile(FromNativePath(temporary.Native().string()),
                                                   stored.info.helpFile, stored.helpContents);
    EXPECT_EQ(installed, temporary.Path("guide.htm"));
    EXPECT_EQ(ReadBytes(temporary.Native() / "guide.htm"), (std::vector<BYTE>{'<', 'p', '>'}));
}

TEST(TemplateInfo, HelpFilesAreWrittenUnderAPlainNameOfAnAllowedKind) {
    ScratchFolder temporary;
    const std::wstring folder = FromNativePath(temporary.Native().string());
    const struct {
        const wchar_t* stored;
        const char* written;  // nullptr: nothing written
    } cases[] = {
        {L"C:\\help\\guide.HTML", "guide.HTML"},
        {L"..\\..\\..\\etc\\readme.txt", "readme.txt"},
        {L"/home/someone/.bashrc", nullptr},
        {L"manual.pdf", "manual.pdf"},
        {L"C:\\tools\\setup.exe", nullptr},
        {L"notes.txt.sh", nullptr},
        {L"..", nullptr},
        {L"C:evil.htm", nullptr},
        {L"folder\\", nullptr},
    };
    for (const auto& c : cases) {
        const std::wstring installed = InstallHelpFile(folder, c.stored, {'x'});
        if (c.written) {
            EXPECT_EQ(installed, temporary.Path(c.written)) << c.written;
            EXPECT_TRUE(std::filesystem::exists(temporary.Native() / c.written));
        } else {
            EXPECT_TRUE(installed.empty());
        }
    }
    // Three of the rows are written, so a fourth entry would mean that a refused name left
    // something behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temporary.Native()), {}), 3);
}

// A web address is stored as it is, without contents. Anything else is taken as a path, and when
// that file cannot be read the path is stored empty.
TEST(TemplateInfo, AddressesCarryNoContentsAndUnreadableFilesAreDropped) {
    ScratchFolder folder;
    const struct {
        std::wstring help;
        std::wstring stored;
        bool contents;
    } cases[] = {
        {L"http://example.com/help", L"http://example.com/help", false},
        {L"HTTP:" + folder.Path("x.htm"), L"", false},  // a path, and no such file
        {L"", L"", false},
    };
    for (const auto& c : cases) {
        TemplateInfo info;
        info.helpFile = c.help;
        CMemFile file;
        CArchive ar(file, CArchive::store);
        info.Store(ar);
        CMemFile in(file.Data());
        CArchive load(in, CArchive::load);
        StoredTemplateInfo stored;
        ShowArchiveContext context;
        stored.Load(load, context);
        EXPECT_EQ(stored.info.helpFile, c.stored);
        // With no contents to carry, the record must still be read to its last byte.
        EXPECT_EQ(load.BytesLeft(), 0u);
    }
}

}  // namespace
