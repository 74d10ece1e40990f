#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "publish/AutoPlayCd.h"
#include "platform/resources/ProgramResources.h"
#include "publish/tests/TestFiles.h"
#include "support/StringConvert.h"

namespace {

namespace fs = std::filesystem;
using publish_test::Bytes;
using publish_test::U32;
using publish_test::Write;

// Flags and record names of a container, read from its trailer as the format says.
std::pair<std::uint32_t, std::vector<std::string>> FlagsAndNames(const std::string& file) {
    std::vector<std::string> names;
    if (file.size() < 12 || file.compare(file.size() - 8, 4, "TRVR") != 0) return {0xFFFFFFFF, names};
    const std::size_t offset = U32(file, file.size() - 4);
    std::size_t at = offset + 4;
    while (at + 6 <= file.size() - 8) {
        const std::size_t nameBytes = std::uint8_t(file[at + 4]) | std::uint8_t(file[at + 5]) << 8;
        std::string name;
        for (std::size_t i = 0; i + 2 < nameBytes; i += 2) name += file[at + 6 + i];
        names.push_back(name);
        at += 4 + U32(file, at);
    }
    return {U32(file, offset), names};
}

// Answers from a list and records the questions.
class ScriptedUi : public PublishUi {
  public:
    bool AskYesNo(const std::wstring& text) override {
        questions.push_back(text);
        return Next() == Answer::kYes;
    }
    Answer AskYesNoCancel(const std::wstring& text) override {
        questions.push_back(text);
        return Next();
    }
    void ShowErrorText(const std::wstring& text) override { errors.push_back(text); }
    void ShowError(const std::wstring& heading, const verbose_exception& e) override {
        errors.push_back(heading + L"\n" + Utf8ToWide(e.what()));
    }
    void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
    Answer Next() {
        if (answers.empty()) return Answer::kCancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<Answer> answers;
    std::vector<std::wstring> questions, errors, messages;
};

class CancellingObserver : public BuildObserver {
  public:
    bool StepProgress() override { return true; }
};

// The desktop's trash in a folder of the test, or nowhere when it is a plain file.
class TrashAt {
  public:
    explicit TrashAt(const fs::path& dataHome) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }
    ~TrashAt() {
        if (old_)
            setenv("XDG_DATA_HOME", old_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

  private:
    std::optional<std::string> old_;
};

class AutoPlayCd : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("publish-cd-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_ / "cd");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::wstring Folder() const { return (dir_ / "cd").wstring(); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_ / "cd"))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

using Answer = PublishUi::Answer;

}  // namespace

TEST_F(AutoPlayCd, TheFolderIsCheckedBeforeTheOptions) {
    struct Case {
        std::vector<std::string> files;
        std::deque<Answer> answers;
        bool goesOn;
        std::vector<std::wstring> questionStarts;
    };
    const std::wstring replace = L"The folder \"" + Folder() + L"\" contains an Auto-Run Slide Show.";
    const std::wstring others = L"The folder: \"" + Folder() + L"\"\nContains ";
    const Case cases[] = {
        {{}, {}, true, {}},
        {{"AutoRun.inf", "slideshow.exe", "slideshow.ico"}, {Answer::kYes}, true, {replace}},
        {{"slideshow.exe"}, {Answer::kNo}, false, {replace}},
        // Another letter case is another file.
        {{"autorun.inf"}, {Answer::kNo}, true, {others + L"1 other file."}},
        {{"AutoRun.inf", "a.txt", "sub/b.txt"},
         {Answer::kYes, Answer::kCancel},
         true,
         {replace, others + L"2 other files."}},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_ / "cd");
        fs::create_directories(dir_ / "cd");
        for (const std::string& f : c.files) Write(dir_ / "cd" / f, "x");
        ScriptedUi ui;
        ui.answers = c.answers;
        EXPECT_EQ(PrepareAutoPlayCdFolder(Folder(), ui), c.goesOn) << c.files.size();
        ASSERT_EQ(ui.questions.size(), c.questionStarts.size());
        for (std::size_t i = 0; i < ui.questions.size(); ++i)
            EXPECT_EQ(ui.questions[i].rfind(c.questionStarts[i], 0), 0u) << WideToUtf8(ui.questions[i]);
        // Nothing was moved.
        std::vector<std::string> tops;
        for (const std::string& f : c.files) tops.push_back(f.substr(0, f.find('/')));
        std::sort(tops.begin(), tops.end());
        EXPECT_EQ(Entries(), tops);
    }
    ScriptedUi ui;
    EXPECT_FALSE(PrepareAutoPlayCdFolder((dir_ / "absent").wstring(), ui));
    EXPECT_EQ(ui.errors.size(), 1u);
}

TEST_F(AutoPlayCd, YesMovesEverythingToTheTrashAndAFailureIsReported) {
    Write(dir_ / "cd" / "slideshow.exe", "old");
    Write(dir_ / "cd" / "photo.jpg", "photo");
    Write(dir_ / "cd" / "sub" / "deep.txt", "deep");
    {
        // No trash can be made under a plain file: nothing moves, the user is told.
        Write(dir_ / "nodata", "a file");
        TrashAt trash(dir_ / "nodata");
        ScriptedUi ui;
        ui.answers = {Answer::kYes, Answer::kYes};
        EXPECT_FALSE(PrepareAutoPlayCdFolder(Folder(), ui));
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_NE(ui.errors[0].find(L"photo.jpg"), std::wstring::npos);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"photo.jpg", "slideshow.exe", "sub"}));
    }
    TrashAt trash(dir_ / "data");
    ScriptedUi ui;
    ui.answers = {Answer::kYes, Answer::kYes};
    EXPECT_TRUE(PrepareAutoPlayCdFolder(Folder(), ui));
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(Bytes(dir_ / "data" / "Trash" / "files" / "photo.jpg"), "photo");
    EXPECT_EQ(Bytes(dir_ / "data" / "Trash" / "files" / "sub" / "deep.txt"), "deep");
}

TEST_F(AutoPlayCd, TheFolderHoldsTheProgramItsIconAndAutoRun) {
    WinBitmap picture(160, 120, 24);
    picture.Fill(0x00FF00);
    JpegBitmap jpeg(90);
    jpeg.Encode(picture);
    Write(dir_ / "green.jpg",
          std::string(reinterpret_cast<const char*>(jpeg.Bytes().data()), jpeg.Bytes().size()));
    RegisterSlidePictureReaders();
    CTrevoltDoc document;
    document.OnNewDocument();
    ASSERT_TRUE(document.InsertSlideFromPicture((dir_ / "green.jpg").wstring(),
                                                document.GetShowProperties().masterSlide, 0));
    document.GetShowProperties().movie.width = 80;
    document.GetShowProperties().movie.height = 60;
    const std::vector<BYTE> image(777, 0x5A);

    // A cancelled build leaves the folder as it was.
    CancellingObserver cancelling;
    SelfPlayingOptions options;
    EXPECT_FALSE(WriteAutoPlayCdFiles(document, options, Folder(), image, cancelling));
    EXPECT_TRUE(Entries().empty());

    options.fullScreen = true;
    options.closeAtEnd = true;  // not stored for a CD
    BuildObserver quiet;
    ASSERT_TRUE(WriteAutoPlayCdFiles(document, options, Folder(), image, quiet));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"AutoRun.inf", "slideshow.exe", "slideshow.ico"}));
    EXPECT_EQ(Bytes(dir_ / "cd" / "AutoRun.inf"),
              "[autorun]\r\nOPEN=slideshow.exe\r\nICON=slideshow.ico\r\n");
    const auto standard = resources::FindResourceBytes(L"MISC", 330);
    ASSERT_TRUE(standard);
    EXPECT_EQ(Bytes(dir_ / "cd" / "slideshow.ico"), std::string(standard->begin(), standard->end()));
    const std::string program = Bytes(dir_ / "cd" / "slideshow.exe");
    EXPECT_EQ(program.substr(0, image.size()), std::string(image.begin(), image.end()));
    EXPECT_EQ(FlagsAndNames(program), std::make_pair(0x01u, std::vector<std::string>{"brisplay.swf"}));

    // The user's icon: stored in the program and beside it.
    const fs::path icon = dir_ / "mine.ico";
    ASSERT_EQ(
        std::system(("/usr/bin/convert-im6.q16 -size 32x32 xc:orange \"" + icon.string() + "\"").c_str()), 0);
    options.fullScreen = false;
    options.customIcon = true;
    options.iconPath = icon.wstring();
    ASSERT_TRUE(WriteAutoPlayCdFiles(document, options, Folder(), image, quiet));
    EXPECT_EQ(Bytes(dir_ / "cd" / "slideshow.ico"), Bytes(icon));
    EXPECT_EQ(FlagsAndNames(Bytes(dir_ / "cd" / "slideshow.exe")),
              std::make_pair(0x10u, std::vector<std::string>{"brisplay.swf", "brisplay.ico"}));
}

// Icons as ImageMagick and icotool write them load, at every depth the player shows; other
// files give the dialog's message.
TEST(IconFile, OnlyIconsAreTaken) {
    const fs::path dir =
        fs::temp_directory_path() / ("publish-icon-" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
    const std::string convert = "/usr/bin/convert-im6.q16 ";
    const std::string two = (dir / "two.png").string(), sixteen = (dir / "sixteen.png").string(),
                      full = (dir / "full.png").string();
    ASSERT_EQ(std::system((convert + "-size 16x16 xc:red -colors 2 PNG8:" + two).c_str()), 0);
    ASSERT_EQ(std::system((convert + "-size 16x16 gradient:red-blue -colors 16 PNG8:" + sixteen).c_str()), 0);
    ASSERT_EQ(std::system((convert + "-size 16x16 gradient:red-blue PNG32:" + full).c_str()), 0);
    struct Case {
        std::string make;  // the command that writes the file at {out}, or none
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {convert + "-size 16x16 xc:red {out}", "small.ico", true},
        {convert + "-size 48x48 gradient:blue-white {out}", "large.ico", true},
        {"/usr/bin/icotool -c -b 1 -o {out} " + two, "1-bit.ico", true},
        {"/usr/bin/icotool -c -b 4 -o {out} " + sixteen, "4-bit.ico", true},
        {"/usr/bin/icotool -c -b 8 -o {out} " + sixteen, "8-bit.ico", true},
        {"/usr/bin/icotool -c -b 32 -o {out} " + full, "32-bit.ico", true},
        {convert + "-size 16x16 xc:red {out}", "picture.png", false},
        {"", "text.ico", false},
        {"", "absent.ico", false},
    };
    for (const Case& c : cases) {
        const fs::path path = dir / c.name;
        if (!c.make.empty()) {
            std::string command = c.make;
            command.replace(command.find("{out}"), 5, "\"" + path.string() + "\"");
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        } else if (c.name == "text.ico") {
            Write(path, "not an icon at all, just some words in a file");
        }
        SelfPlayingOptions options;
        options.customIcon = true;
        options.iconPath = path.wstring();
        EXPECT_EQ(options.Check(), c.valid ? L"" : kInvalidIconMessage) << c.name;
        if (c.valid) {
            EXPECT_EQ(ReadIconFile(path.wstring()).size(), fs::file_size(path));
        }
    }
    fs::remove_all(dir);
}
