#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/TAGShapes.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "publish/PublishWeb.h"
#include "publish/tests/StandInWebPlayer.h"
#include "publish/tests/TinyMovie.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "tests/gui/GuiApplication.h"

namespace {

namespace fs = std::filesystem;

class RecordingUi : public PublishUi {
  public:
    bool AskYesNo(const std::wstring&) override { return true; }
    void ShowErrorText(const std::wstring& text) override { errors.push_back(text); }
    void ShowError(const std::wstring& heading, const verbose_exception& e) override {
        errors.push_back(heading + L"\n" + Utf8ToWide(e.what()));
    }
    void SetStatusText(const std::wstring& text) override { status = text; }
    std::vector<std::wstring> errors;
    std::wstring status;
};

// A one-slide show whose slide plays a movie, published into dir/site.
class PublishIntoFolder : public testgui::GuiApplicationTest {
  protected:
    void SetUp() override {
        testgui::GuiApplicationTest::SetUp();
        dir_ = fs::temp_directory_path() / ("publish-local-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_ / "a");
        fs::create_directories(dir_ / "b");
        player_ = std::make_unique<publish_test::StandInWebPlayer>(dir_ / "program");
        RegisterSlidePictureReaders();
        WinBitmap picture(40, 30, 24);
        picture.Fill(0x2080C0);
        JpegBitmap jpeg(90);
        jpeg.Encode(picture);
        std::ofstream(dir_ / "photo.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
        for (const char* folder : {"a", "b"})
            std::ofstream(dir_ / folder / "clip.swf", std::ios::binary) << publish_test::TinyMovie(folder);
        document_.OnNewDocument();
        ASSERT_TRUE(document_.InsertSlideFromPicture(FromNativePath((dir_ / "photo.jpg").string()),
                                                     document_.GetShowProperties().masterSlide, 0));
        Play(dir_ / "a" / "clip.swf");
        ShowProperties& show = document_.GetShowProperties();
        show.movie.width = 80;
        show.movie.height = 60;
        show.movie.frameRate = 4;
        web_.swfFileName = L"show.swf";
        web_.htmlFileName = L"show.htm";
        site_.publishFolder = FromNativePath((dir_ / "site").string());
    }
    void TearDown() override {
        player_.reset();
        fs::remove_all(dir_);
        testgui::GuiApplicationTest::TearDown();
    }
    void Play(const fs::path& movie) {
        auto shape = std::make_unique<TAGShape>();
        shape->action.kind = MouseAction::kPlaySwf;
        shape->action.filePath = FromNativePath(movie.string());
        document_.GetSlide(0).objects.Append(std::move(shape));
    }
    bool Publish(RecordingUi& ui, PublishReport& report) {
        return PublishLocal(web_, document_, L"Show", site_, build_, ui, report);
    }
    std::vector<std::string> Published() const {
        std::vector<std::string> files;
        if (fs::exists(dir_ / "site"))
            for (const auto& entry : fs::recursive_directory_iterator(dir_ / "site"))
                if (entry.is_regular_file())
                    files.push_back(fs::relative(entry.path(), dir_ / "site").string());
        return files;
    }

    fs::path dir_;
    CTrevoltDoc document_;
    WebPublishSettings web_;
    WebsiteDefinition site_;
    BuildObserver build_;
    std::unique_ptr<publish_test::StandInWebPlayer> player_;
};

}  // namespace

// A line break would pass into the file's name, a NUL would cut it short, ".." is no file:
// refused with the rule before anything is written.
TEST_F(PublishIntoFolder, PageAndMovieNamesThatBreakTheRuleAreRefusedFirst) {
    const struct {
        std::wstring html, swf, shown;
    } cases[] = {
        {L"..", L"show.swf", L"\"..\""},
        {L"show.htm", L"a\nb.swf", L"\"a\\x0Ab.swf\""},
        {L"show.htm", std::wstring(L"show\0.swf", 9), L"\"show\\x00.swf\""},
    };
    for (const auto& c : cases) {
        web_.htmlFileName = c.html;
        web_.swfFileName = c.swf;
        RecordingUi ui;
        PublishReport report;
        EXPECT_FALSE(Publish(ui, report));
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_NE(ui.errors[0].find(c.shown + L" cannot be used: a web file name may not be"),
                  std::wstring::npos)
            << WideToUtf8(ui.errors[0]);
        EXPECT_FALSE(fs::exists(dir_ / "site"));
    }
}

// The page cannot be written after the movie was built: neither the movie nor the files
// copied for it stay behind; what was there before stays.
TEST_F(PublishIntoFolder, AFailureAfterTheMovieLeavesNothingBehind) {
    fs::create_directories(dir_ / "site" / "show.htm");
    std::ofstream(dir_ / "site" / "notes.txt") << "the user's";
    RecordingUi ui;
    PublishReport report;
    EXPECT_FALSE(Publish(ui, report));
    EXPECT_FALSE(report.completed);
    EXPECT_FALSE(report.error.empty());
    EXPECT_EQ(Published(), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(fs::is_directory(dir_ / "site" / "show.htm"));
    EXPECT_FALSE(fs::exists(dir_ / "site" / "ruffle"));  // the player's folder it made
}

// A movie that cannot be built (no movie is that wide) after the publish made its folders:
// they go again, the files it copied into them first, and only they: a folder that was there
// before stays with what it held.
TEST_F(PublishIntoFolder, AFailedBuildTakesAwayTheFoldersThePublishMade) {
    web_.swfSubFolder = L"movies";
    web_.photoSubFolder = L"photos";
    document_.GetShowProperties().movie.width = 100'000;
    for (const bool siteWasThere : {false, true}) {
        if (siteWasThere) {
            fs::create_directories(dir_ / "site" / "movies");
            std::ofstream(dir_ / "site" / "movies" / "notes.txt") << "the user's";
        }
        site_.publishFolder = FromNativePath((dir_ / "site" / "deep").string());
        RecordingUi ui;
        PublishReport report;
        Publish(ui, report);
        EXPECT_FALSE(report.completed);
        EXPECT_EQ(report.frames, 0u);
        EXPECT_EQ(fs::exists(dir_ / "site"), siteWasThere);
        if (siteWasThere) {
            EXPECT_EQ(Published(), std::vector<std::string>{"movies/notes.txt"});
            EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dir_ / "site"), {}), 2);
        }
    }
}

// A full disk (a limit on the size of a file): a movie that cannot be written takes away the
// folders the publish made; a copy that cannot be written leaves the older file of that name
// whole and nothing cut short beside it. A file of the web player that cannot be written
// fails the publish (the page would play nothing): what it added goes again, and the status
// says so. A linked file that cannot be copied is left out and named.
TEST_F(PublishIntoFolder, AFullDiskLeavesNoFolderAndNoCutOffFile) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // The errors shown, then the last status text.
    auto publishWithin = [&](rlim_t bytes, PublishReport& report) {
        const rlimit small{bytes, old.rlim_max};
        RecordingUi ui;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        Publish(ui, report);
        setrlimit(RLIMIT_FSIZE, &old);
        ui.errors.push_back(ui.status);
        return ui.errors;
    };
    PublishReport full;
    const std::vector<std::wstring> nothing = publishWithin(64, full);
    EXPECT_FALSE(full.completed);
    EXPECT_FALSE(fs::exists(dir_ / "site"));
    EXPECT_EQ(nothing.back(), L"Web page not published: " + full.error);

    std::ofstream(dir_ / "program" / "ruffle" / "ruffle.js") << std::string(100'000, 'r');
    fs::create_directories(dir_ / "site" / "ruffle");
    std::ofstream(dir_ / "site" / "ruffle" / "ruffle.js") << "the older player";
    PublishReport failed;
    const std::vector<std::wstring> said = publishWithin(50'000, failed);
    EXPECT_FALSE(failed.completed);
    const std::wstring why = L"The web player's file " +
                             Utf8ToWide((dir_ / "site" / "ruffle" / "ruffle.js").string()) +
                             L" could not be written: File too large";
    EXPECT_EQ(failed.error, why);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find(why), std::wstring::npos) << WideToUtf8(said[0]);
    EXPECT_EQ(said[1], L"Web page not published: " + why);
    std::ifstream kept(dir_ / "site" / "ruffle" / "ruffle.js");
    const std::string older(std::istreambuf_iterator<char>(kept), {});
    EXPECT_TRUE(older == "the older player") << older.size() << " bytes";
    // The linked movie and the player's other file it had copied went again.
    EXPECT_EQ(Published(), std::vector<std::string>{"ruffle/ruffle.js"});

    std::ofstream(dir_ / "program" / "ruffle" / "ruffle.js") << "// ruffle.js, a stand-in\n";
    std::ofstream(dir_ / "big.swf", std::ios::binary)
        << publish_test::TinyMovie("big") << std::string(60'000, 'b');
    Play(dir_ / "big.swf");
    PublishReport partly;
    const std::vector<std::wstring> left = publishWithin(50'000, partly);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(partly.completed);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_NE(left[0].find(L"big.swf: File too large"), std::wstring::npos) << WideToUtf8(left[0]);
    ASSERT_EQ(partly.missing.size(), 1u);
    EXPECT_EQ(fs::path(NativePath(partly.missing[0])).filename(), "big.swf");
    EXPECT_FALSE(fs::exists(dir_ / "site" / "big.swf"));
    EXPECT_EQ(left[1].rfind(L"Web page published to ", 0), 0u) << WideToUtf8(left[1]);
}

// Two linked files of one name from different folders would land on one file in the
// published folder: refused before writing, naming both.
TEST_F(PublishIntoFolder, TwoLinkedFilesOfOneNameAreRefusedNamingBoth) {
    Play(dir_ / "b" / "CLIP.swf");
    fs::rename(dir_ / "b" / "clip.swf", dir_ / "b" / "CLIP.swf");
    RecordingUi ui;
    PublishReport report;
    EXPECT_FALSE(Publish(ui, report));
    ASSERT_EQ(ui.errors.size(), 1u);
    for (const fs::path& path : {dir_ / "a" / "clip.swf", dir_ / "b" / "CLIP.swf"})
        EXPECT_NE(ui.errors[0].find(Utf8ToWide(path.string())), std::wstring::npos)
            << WideToUtf8(ui.errors[0]);
    EXPECT_FALSE(fs::exists(dir_ / "site"));

    // A linked movie named as the show's own movie would be overwritten by it.
    fs::rename(dir_ / "b" / "CLIP.swf", dir_ / "b" / "show.swf");
    document_.GetSlide(0).objects[1].action.filePath = FromNativePath((dir_ / "b" / "show.swf").string());
    RecordingUi second;
    EXPECT_FALSE(Publish(second, report));
    ASSERT_EQ(second.errors.size(), 1u);
    EXPECT_NE(second.errors[0].find(L"the show's movie"), std::wstring::npos) << WideToUtf8(second.errors[0]);
    EXPECT_FALSE(fs::exists(dir_ / "site"));
}
