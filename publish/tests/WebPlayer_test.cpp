/*
 * Publishes a one-slide show as a web page into a temporary folder and checks what happens to the
 * player files beside the page. The fixture prepares the document and settings anew for each test,
 * and Publish runs PublishLocal on them with a recording user interface. Repeated calls within one
 * test therefore act on the same site folder. The tests then compare the recorded questions,
 * errors and status, the report and the files on disk with what they expect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "publish/PublishWeb.h"
#include "publish/tests/StandInWebPlayer.h"
#include "support/StringConvert.h"

namespace {

namespace fs = std::filesystem;

// Agrees to every question and keeps them and the errors.
class WebPlayerUi : public PublishUi {
  public:
    bool AskYesNo(const std::wstring& text) override {
        questions.push_back(text);
        return true;
    }
    // Heading and exception text go into one string, so a test can search for words of either with
    // one find.
    void ShowError(const std::wstring& heading, const verbose_exception& e) override {
        errors.push_back(heading + L"\n" + Utf8ToWide(e.what()));
    }
    void SetStatusText(const std::wstring& text) override { status = text; }
    std::vector<std::wstring> questions;
    std::vector<std::wstring> errors;
    std::wstring status;
};

class WebPlayerPublish : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number makes a clash unlikely between test processes running at the same
        // time.
        dir_ = fs::temp_directory_path() / ("publish-player-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
        WinBitmap picture(40, 30, 24);
        picture.Fill(0x2080C0);
        JpegBitmap jpeg(90);
        jpeg.Encode(picture);
        // The stream is a temporary that closes at the end of this statement, so the JPEG is
        // complete on disk before InsertSlideFromPicture is given its path.
        std::ofstream(dir_ / "photo.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
        RegisterSlidePictureReaders();
        document_.OnNewDocument();
        // A fatal failure here makes googletest skip the test body but still run TearDown, so the
        // folder is removed either way.
        ASSERT_TRUE(document_.InsertSlideFromPicture(FromNativePath((dir_ / "photo.jpg").string()),
                                                     document_.GetShowProperties().masterSlide, 0));
        ShowProperties& show = document_.GetShowProperties();
        show.movie.width = 80;
        show.movie.height = 60;
        show.movie.frameRate = 4;
        web_.swfFileName = L"show.swf";
        web_.htmlFileName = L"show.htm";
        web_.folder = L"pages";
        site_.publishFolder = FromNativePath((dir_ / "site").string());
    }
    // Runs when the test body's locals are already destroyed but the fixture's members still
    // exist.
    void TearDown() override { fs::remove_all(dir_); }
    bool Publish(WebPlayerUi& ui, PublishReport& report) {
        return PublishLocal(web_, document_, L"Show", site_, build_, ui, report);
    }

    fs::path dir_;
    CTrevoltDoc document_;
    WebPublishSettings web_;
    WebsiteDefinition site_;
    BuildObserver build_;
};

}  // namespace

// The page's folder gets the player beside it; a copy of the same player there is replaced
// without a question, another file of its name only after one.
TEST_F(WebPlayerPublish, ThePlayerGoesBesideThePageAndOnlyADifferentCopyIsAskedAbout) {
    const publish_test::StandInWebPlayer player(dir_ / "program");
    WebPlayerUi first;
    PublishReport report;
    ASSERT_TRUE(Publish(first, report));
    EXPECT_TRUE(report.completed) << WideToUtf8(report.error);
    const fs::path pages = dir_ / "site" / "pages";
    // Opened from the disk it would not play: the status says how to view it.
    EXPECT_EQ(first.status, L"Web page published to " + (pages / "show.htm").wstring() +
                                L". Browsers play it only when a web server sends it: to view it here, run "
                                L"python3 -m http.server --bind 127.0.0.1 --directory '" +
                                pages.wstring() + L"' 8000 and open http://127.0.0.1:8000/show.htm");
    for (const std::string& name : publish_test::StandInWebPlayer::Names()) {
        std::ifstream published(pages / name), installed(dir_ / "program" / name);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(published), {}),
                  std::string(std::istreambuf_iterator<char>(installed), {}))
            << name;
        // The report has to list the same path in the form FromNativePath gives, not just the bare
        // name.
        EXPECT_NE(
            std::find(report.written.begin(), report.written.end(), FromNativePath((pages / name).string())),
            report.written.end())
            << name;
    }

    WebPlayerUi second;
    ASSERT_TRUE(Publish(second, report));
    // Asserted rather than expected, because the next lines index the first question.
    ASSERT_EQ(second.questions.size(), 1u);
    EXPECT_NE(second.questions[0].find(L"show.htm"), std::wstring::npos);
    EXPECT_EQ(second.questions[0].find(L"ruffle"), std::wstring::npos) << WideToUtf8(second.questions[0]);

    // This temporary stream closes at once, so the altered script is on disk before the third
    // publish looks at it.
    std::ofstream(pages / "ruffle" / "ruffle.js") << "someone else's script";
    WebPlayerUi third;
    ASSERT_TRUE(Publish(third, report));
    ASSERT_EQ(third.questions.size(), 1u);
    EXPECT_NE(third.questions[0].find(L"ruffle.js"), std::wstring::npos);
    // The name core.ruffle.js itself contains ruffle.js, so the search above would also match a
    // question about that file; this check rules it out.
    EXPECT_EQ(third.questions[0].find(L"core.ruffle.js"), std::wstring::npos);
}

// Without the player a page could not play: nothing is published and the user is told why.
TEST_F(WebPlayerPublish, WithoutThePlayerNothingIsWritten) {
    const publish_test::StandInWebPlayer player(dir_ / "program");
    fs::remove_all(dir_ / "program" / "ruffle");
    WebPlayerUi ui;
    PublishReport report;
    EXPECT_FALSE(Publish(ui, report));
    EXPECT_FALSE(report.completed);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find(L"(Ruffle) is not installed"), std::wstring::npos);
    EXPECT_NE(ui.errors[0].find(Utf8ToWide((dir_ / "program" / "ruffle").string())), std::wstring::npos)
        << WideToUtf8(ui.errors[0]);
    // No question and no site folder together show that the refusal comes before publishing
    // touches the disk.
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(fs::exists(dir_ / "site"));
}
