#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/TAGShapes.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "publish/LinkedFiles.h"
#include "publish/MovieStart.h"
#include "publish/PublishWeb.h"
#include "publish/tests/StandInWebPlayer.h"
#include "publish/tests/TestFiles.h"
#include "publish/tests/TinyMovie.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "tests/gui/GuiApplication.h"

namespace {

namespace fs = std::filesystem;
using publish_test::Write;

std::string Movie(char first) {
    return publish_test::TinyMovie("a movie's tags", first);
}

class LinkedFiles : public testgui::GuiApplicationTest {
  protected:
    void SetUp() override {
        testgui::GuiApplicationTest::SetUp();
        dir_ = fs::temp_directory_path() / ("publish-linked-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
        RegisterSlidePictureReaders();
        WinBitmap picture(40, 30, 24);
        picture.Fill(0x2080C0);
        JpegBitmap jpeg(90);
        jpeg.Encode(picture);
        Write(dir_ / "photo.jpg",
              std::string(reinterpret_cast<const char*>(jpeg.Bytes().data()), jpeg.Bytes().size()));
        Write(dir_ / "clip.swf", Movie('F'));
        Write(dir_ / "id_rsa", "-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n");
        Write(dir_ / "key.swf", "-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n");
        Write(dir_ / "notes.swf", "FWS notes: the safe's code is 1234\n");
        Write(dir_ / "key.jpg", "-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n");
        EXPECT_EQ(::mkfifo((dir_ / "pipe.swf").c_str(), 0600), 0);
        EXPECT_EQ(::mkfifo((dir_ / "pipe.jpg").c_str(), 0600), 0);
        fs::create_symlink(dir_ / "clip.swf", dir_ / "link.swf");
        fs::create_symlink("/dev/zero", dir_ / "zero.swf");
    }
    void TearDown() override {
        fs::remove_all(dir_);
        testgui::GuiApplicationTest::TearDown();
    }
    std::wstring At(const std::string& name) const { return (dir_ / name).wstring(); }
    fs::path dir_;
};

class LinkedFilesUi : public PublishUi {
  public:
    bool AskYesNo(const std::wstring&) override { return true; }
    void ShowErrorText(const std::wstring& text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};

}  // namespace

// Never a device, a FIFO (which would block the publish) or a file of another kind.
TEST_F(LinkedFiles, OnlyRegularFilesOfTheActionsKindArePublished) {
    struct Case {
        std::string name;
        LinkedKind kind;
        std::wstring reason;  // the start of it; empty when published
    };
    const Case cases[] = {
        {"clip.swf", LinkedKind::kMovie, L""},
        {"link.swf", LinkedKind::kMovie, L""},
        {"photo.jpg", LinkedKind::kPicture, L""},
        {"key.swf", LinkedKind::kMovie, L"Not a Flash movie"},
        {"notes.swf", LinkedKind::kMovie, L"Not a Flash movie"},  // only its start is a movie's
        {"id_rsa", LinkedKind::kPicture, L"Not a picture the program reads"},
        {"key.jpg", LinkedKind::kPicture, L"Not a picture the program reads"},
        {"photo.jpg", LinkedKind::kMovie, L"Not a Flash movie"},
        {"clip.swf", LinkedKind::kPicture, L"Not a picture the program reads"},
        {"pipe.swf", LinkedKind::kMovie, L"Not a regular file"},
        {"pipe.jpg", LinkedKind::kPicture, L"Not a regular file"},
        {"zero.swf", LinkedKind::kMovie, L"Not a regular file"},
        {"", LinkedKind::kMovie, L"Not a regular file"},  // the folder
        {"absent.swf", LinkedKind::kMovie, L"No such file or directory"},
    };
    for (const Case& c : cases) {
        const std::wstring reason = CheckLinkedFile({At(c.name), c.kind});
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason) << c.name;
        EXPECT_EQ(reason.empty(), c.reason.empty()) << c.name;
    }
    for (char first : {'C', 'Z'}) {
        Write(dir_ / "packed.swf", Movie(first));
        EXPECT_EQ(CheckLinkedFile({At("packed.swf"), LinkedKind::kMovie}), L"") << first;
    }
}

// A web page published into a folder carries the movies its objects play and the picture
// offered for download, each in its kind's folder; the rest is left out and named.
TEST_F(LinkedFiles, AWebFolderGetsOnlyTheMoviesAndPicturesTheActionsName) {
    CTrevoltDoc document;
    document.OnNewDocument();
    ASSERT_TRUE(
        document.InsertSlideFromPicture(At("photo.jpg"), document.GetShowProperties().masterSlide, 0));
    SlideRecord& slide = document.GetSlide(0);
    slide.webLink.clickAction.kind = MouseAction::kDownloadPicture;
    for (const char* name : {"clip.swf", "key.swf", "pipe.swf", "zero.swf", "id_rsa"}) {
        auto shape = std::make_unique<TAGShape>();
        shape->action.kind = MouseAction::kPlaySwf;
        shape->action.filePath = At(name);
        slide.objects.Append(std::move(shape));
    }
    ShowProperties& show = document.GetShowProperties();
    show.movie.width = 80;
    show.movie.height = 60;
    show.movie.frameRate = 4;
    WebPublishSettings web;
    web.swfFileName = L"show.swf";
    web.htmlFileName = L"show.htm";
    web.swfSubFolder = L"movies";
    web.photoSubFolder = L"photos";
    WebsiteDefinition site;
    site.publishFolder = FromNativePath((dir_ / "site").string());
    BuildObserver quiet;
    LinkedFilesUi ui;
    PublishReport report;
    const publish_test::StandInWebPlayer player(dir_ / "program");
    ASSERT_TRUE(PublishLocal(web, document, L"Show", site, quiet, ui, report));
    EXPECT_TRUE(report.completed) << report.error;

    std::vector<std::string> published;
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "site"))
        if (entry.is_regular_file()) published.push_back(fs::relative(entry.path(), dir_ / "site").string());
    std::sort(published.begin(), published.end());
    EXPECT_EQ(published, (std::vector<std::string>{"AC_RunActiveContent.js", "movies/clip.swf",
                                                   "movies/show.swf", "photos/photo.jpg",
                                                   "ruffle/core.ruffle.js", "ruffle/ruffle.js", "show.htm"}));
    EXPECT_EQ(report.missing,
              (std::vector<std::wstring>{At("key.swf"), At("pipe.swf"), At("zero.swf"), At("id_rsa")}));
    ASSERT_EQ(ui.shown.size(), 1u);
    for (const char* name : {"key.swf", "pipe.swf", "zero.swf", "id_rsa"})
        EXPECT_NE(ui.shown[0].find(At(name) + L": Not a"), std::wstring::npos) << ui.shown[0];
}

// A signature alone does not make a movie: a private text that begins with "FWS" stays home.
TEST(MovieStart, TheHeaderAndTheFirstTagMustRead) {
    using publish_test::LE32;
    const std::string movie = Movie('F');
    std::string unknownTag = movie;
    unknownTag[13] = char(0xC3);  // code 1023
    unknownTag[14] = char(0xFF);
    std::string longTag = movie;
    longTag[13] = char(0x7F);  // SetBackgroundColor with a long length: far past the end
    std::string packedDamage = Movie('C');
    packedDamage[9] = char(packedDamage[9] ^ 0x55);
    std::string lzmaShort = Movie('Z');
    lzmaShort[8] = 100;
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring reason;  // the start of it; empty for a movie
    };
    const Case cases[] = {
        {"movie", movie, L""},
        {"compressed", Movie('C'), L""},
        {"lzma", Movie('Z'), L""},
        {"movie and bytes after it", movie + "trailing", L""},
        {"private text", "FWS is what my key file begins with\nsecret\n", L"Not a Flash movie ("},
        {"text with its length", std::string("FWS\x06") + LE32(20) + "plain text!!", L"Not a Flash movie ("},
        {"cut off", movie.substr(0, movie.size() - 2), L"Not a Flash movie (it is shorter"},
        {"version 0", std::string("FWS") + '\0' + movie.substr(4), L"Not a Flash movie (version 0)"},
        {"unknown first tag", unknownTag, L"Not a Flash movie (its first tag is of no known kind)"},
        {"first tag past the end", longTag, L"Not a Flash movie (its first tag is cut off)"},
        {"damaged compression", packedDamage, L"Not a Flash movie (its compressed data is damaged)"},
        {"lzma cut off", lzmaShort, L"Not a Flash movie (it is shorter"},
        {"signature only", "FWS", L"Not a Flash movie"},
        {"other file", "GIF89a......", L"Not a Flash movie"},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        const std::wstring reason = CheckMovieStart(bytes, c.bytes.size(), c.bytes.size());
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason) << c.what;
        EXPECT_EQ(reason.empty(), c.reason.empty()) << c.what << ": " << WideToUtf8(reason);
    }
}
