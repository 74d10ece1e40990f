#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "publish/FtpSyncList.h"
#include "publish/PublishWeb.h"
#include "publish/Upload.h"
#include "publish/WebsiteTools.h"
#include "publish/tests/StandInWebPlayer.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "support/net/tests/FtpServer.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUser[] = "author";
constexpr char kPassword[] = "pw";

// Records what the upload shows; asks to cancel from the given poll on.
class RecordingView : public UploadView {
  public:
    void Begin(const std::wstring&, std::uint32_t kb, const std::vector<std::wstring>& missing) override {
        totalKb = kb;
        missingFiles = missing;
    }
    void SetTransferred(const std::wstring& text, std::uint32_t) override {
        texts.push_back(text);
        textPolls.push_back(polls);
    }
    void ShowError(const std::wstring& text) override { errors.push_back(text); }
    bool CancelRequested() override { return ++polls >= cancelAtPoll; }

    int polls = 0;
    int cancelAtPoll = 1 << 30;
    std::uint32_t totalKb = 0;
    std::vector<std::wstring> missingFiles;
    std::vector<std::wstring> texts;
    std::vector<int> textPolls;  // the poll each text came with
    std::vector<std::wstring> errors;
};

// Agrees to everything and hands over the recording view.
class AgreeingUi : public PublishUi {
  public:
    bool AskYesNo(const std::wstring&) override { return true; }
    bool AskLogin(FTPLogin&) override { return true; }
    bool ConfirmSync(SyncChoice&) override { return true; }
    void ShowError(const std::wstring& heading, const verbose_exception&) override {
        errors.push_back(heading);
    }
    void ShowErrorText(const std::wstring& text) override { errorTexts.push_back(text); }
    void SetStatusText(const std::wstring& text) override { status = text; }
    UploadView& GetUploadView() override { return view; }
    RecordingView view;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> errorTexts;
    std::wstring status;
};

class PublishToServer : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("publish-ftp-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_ / "root");
        player_ = std::make_unique<publish_test::StandInWebPlayer>(dir_ / "program");
    }
    void TearDown() override {
        server_.reset();
        player_.reset();
        fs::remove_all(dir_);
    }
    // pyftpdlib sending and receiving at most that many bytes a second (0: as fast as it can).
    void StartServer(int throttle = 40000) {
        server_ = std::make_unique<PeerProcess>(
            std::vector<std::string>{PythonPath(), FTP_SERVER_SCRIPT, (dir_ / "root").string(), kUser,
                                     kPassword, "--throttle", std::to_string(throttle)});
    }
    // vsftpd serving the root to anonymous users, who may upload, make folders and delete.
    void StartVsftpd() {
        const int port = ClosedPort();
        fs::create_directories(dir_ / "empty");
        std::ofstream(dir_ / "vsftpd.conf")
            << "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" << port
            << "\nbackground=NO\nrun_as_launching_user=YES\nanonymous_enable=YES\nlocal_enable=NO\n"
               "no_anon_password=YES\nwrite_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
               "anon_other_write_enable=YES\nanon_umask=022\nanon_root="
            << (dir_ / "root").string() << "\nsecure_chroot_dir=" << (dir_ / "empty").string()
            << "\nseccomp_sandbox=NO\nxferlog_enable=NO\nconnect_from_port_20=NO\n";
        server_ = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/sbin/vsftpd", (dir_ / "vsftpd.conf").string()}, port);
    }
    WebsiteDefinition Site(bool withUser = true) const {
        WebsiteDefinition site;
        site.ftp = true;
        site.wwwAddress = L"127.0.0.1";
        site.login.host = L"127.0.0.1:" + std::to_wstring(server_->Port());
        if (withUser) {
            site.login.user = Utf8ToWide(kUser);
            site.login.password = Utf8ToWide(kPassword);
        }
        return site;
    }
    // A noisy picture (large as a JPEG) offered for download on its slide.
    void MakeShow(CTrevoltDoc& document) {
        WinBitmap picture(400, 300, 24);
        std::mt19937 random(7);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400 * 3; ++x) picture.Row(y)[x] = BYTE(random());
        JpegBitmap jpeg(95);
        jpeg.Encode(picture);
        std::ofstream(dir_ / "noise.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
        RegisterSlidePictureReaders();
        document.OnNewDocument();
        // The picture's path in the form shows store it: backslashes.
        ASSERT_TRUE(document.InsertSlideFromPicture(FromNativePath((dir_ / "noise.jpg").string()),
                                                    document.GetShowProperties().masterSlide, 0));
        document.GetSlide(0).webLink.clickAction.kind = MouseAction::kDownloadPicture;
        ShowProperties& show = document.GetShowProperties();
        show.movie.width = 80;
        show.movie.height = 60;
        show.movie.frameRate = 4;
        show.web.swfFileName = L"show.swf";
        show.web.htmlFileName = L"show.htm";
    }

    fs::path dir_;
    std::unique_ptr<PeerProcess> server_;
    std::unique_ptr<publish_test::StandInWebPlayer> player_;
};

}  // namespace

TEST_F(PublishToServer, VsftpdTakesAFirstPublishAndAnUnchangedSecond) {
    if (!fs::exists("/usr/sbin/vsftpd")) GTEST_SKIP() << "vsftpd is not installed";
    StartVsftpd();
    CTrevoltDoc document;
    MakeShow(document);
    AgreeingUi ui;
    BuildObserver build;
    PublishReport first;
    ASSERT_TRUE(
        PublishToWeb(Site(false), document.GetShowProperties().web, document, L"t", build, ui, first));
    ASSERT_TRUE(first.completed) << WideToUtf8(first.error);
    EXPECT_EQ(ui.status, L"Web page published to http://127.0.0.1/show.htm");
    for (const char* name : {"show.swf", "show.htm", "noise.jpg", "show.syc"})
        EXPECT_TRUE(fs::exists(dir_ / "root" / name)) << name;
    EXPECT_EQ(fs::file_size(dir_ / "root" / "noise.jpg"), fs::file_size(dir_ / "noise.jpg"));
    // The web player goes into its folder beside the page, made on the server without asking.
    for (const std::string& name : publish_test::StandInWebPlayer::Names())
        EXPECT_EQ(fs::file_size(dir_ / "root" / name), fs::file_size(dir_ / "program" / name)) << name;

    PublishReport second;
    ASSERT_TRUE(
        PublishToWeb(Site(false), document.GetShowProperties().web, document, L"t", build, ui, second));
    EXPECT_TRUE(second.completed) << WideToUtf8(second.error);
    // The picture and the web player are up to date; only what every publish sends goes again.
    EXPECT_EQ(second.unchanged,
              (std::vector<std::wstring>{L"noise.jpg", L"ruffle/core.ruffle.js", L"ruffle/ruffle.js"}));
    for (const std::wstring& sent : second.written)
        EXPECT_FALSE(sent.ends_with(L"noise.jpg") || sent.starts_with(L"ruffle/")) << WideToUtf8(sent);
    EXPECT_TRUE(ui.view.errors.empty());
}

TEST_F(PublishToServer, CancelledUploadWritesNoListAndLeavesNoPartialFile) {
    StartServer();
    CTrevoltDoc document;
    MakeShow(document);
    AgreeingUi ui;
    ui.view.cancelAtPoll = 3;
    BuildObserver build;
    PublishReport report;
    EXPECT_TRUE(PublishToWeb(Site(), document.GetShowProperties().web, document, L"t", build, ui, report));
    EXPECT_FALSE(report.completed);
    EXPECT_TRUE(ui.view.errors.empty());  // a cancel is no error
    EXPECT_FALSE(fs::exists(dir_ / "root" / "show.syc"));
    // A file the cancel interrupted is removed; one sent before it is whole.
    if (fs::exists(dir_ / "root" / "noise.jpg")) {
        EXPECT_EQ(fs::file_size(dir_ / "root" / "noise.jpg"), fs::file_size(dir_ / "noise.jpg"));
    }
}

TEST_F(PublishToServer, UploadErrorEndsThePublishCleanly) {
    StartServer();
    CTrevoltDoc document;
    MakeShow(document);
    AgreeingUi ui;
    BuildObserver build;
    PublishReport report;
    // Anonymous users may only read; the web player's folder is there already.
    fs::create_directories(dir_ / "root" / "ruffle");
    EXPECT_TRUE(
        PublishToWeb(Site(false), document.GetShowProperties().web, document, L"t", build, ui, report));
    EXPECT_FALSE(report.completed);
    ASSERT_EQ(ui.view.errors.size(), 1u);
    EXPECT_EQ(ui.view.errors[0].rfind(L"An error occurred uploading the file.\n", 0), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "root" / "show.syc"));
    EXPECT_TRUE(fs::is_empty(dir_ / "root" / "ruffle"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "root"), {}), 1);
}

TEST_F(PublishToServer, UploadShowsRateOnlyOverTenPollsAndDoesNotCountMissingFiles) {
    StartServer();
    std::vector<char> data(100 * 1024, 'x');
    std::ofstream(dir_ / "big.bin", std::ios::binary).write(data.data(), std::streamsize(data.size()));
    const std::wstring missing = (dir_ / "gone.bin").wstring();
    FTPConnection connection;
    connection.Connect(Site().login);
    RecordingView view;
    EXPECT_FALSE(RunUpload(connection, {{(dir_ / "big.bin").wstring(), L"big.bin"}, {missing, L"gone.bin"}},
                           L"site", view, std::chrono::milliseconds(200)));
    EXPECT_EQ(view.totalKb, 100u);
    EXPECT_EQ(view.missingFiles, std::vector<std::wstring>{missing});
    // A rate only once ten polls after the one that started the thread have been sampled.
    for (std::size_t i = 0; i < view.texts.size(); ++i) {
        if (view.texts[i].find(L"KBps") != std::wstring::npos) {
            EXPECT_GE(view.textPolls[i], 11) << view.texts[i];
        }
    }
    ASSERT_FALSE(view.texts.empty());
    EXPECT_EQ(view.texts.back(), L"Closing the connection... Please Wait");
    for (std::size_t i = 0; i + 1 < view.texts.size(); ++i)
        EXPECT_NE(view.texts[i].find(L" of 100 KB"), std::wstring::npos) << view.texts[i];
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find(L"gone.bin"), std::wstring::npos);
    EXPECT_EQ(fs::file_size(dir_ / "root" / "big.bin"), data.size());
}

// The old list comes from the server: names outside the folder, absolute ones and ones with
// line breaks are shown refused (escaped) and never deleted; only what will be deleted is
// listed as such, and nothing the folder's pages share.
TEST_F(PublishToServer, ServerListNamesOutsideTheFolderAreShownRefusedAndNeverDeleted) {
    StartServer();
    std::ofstream(dir_ / "victim.txt") << "outside";
    std::ofstream(dir_ / "root" / "old.jpg") << "obsolete";
    FtpSyncList planted;
    std::ofstream(dir_ / "root" / "obsolete.txt") << "obsolete";
    std::ofstream(dir_ / "root" / "evil\u202Etxt.exe") << "obsolete";
    std::ofstream(dir_ / "root" / "AC_RunActiveContent.js") << "another page's";
    fs::create_directories(dir_ / "root" / "ruffle");
    std::ofstream(dir_ / "root" / "ruffle" / "old-player.wasm") << "another page's";
    for (const wchar_t* name :
         {L"../victim.txt", L"/abs.txt", L"x\r\nDELE show.htm", L"old.jpg", L"./obsolete.txt",
          L"evil\u202Etxt.exe", L"AC_RunActiveContent.js", L"ruffle/old-player.wasm", L"./show.htm"})
        planted.entries.push_back({L"", 1, name, 1});
    planted.Save(Utf8ToWide((dir_ / "root" / "show.syc").string()));

    CTrevoltDoc document;
    MakeShow(document);
    // This page goes without the script: the one another page left stays.
    document.GetShowProperties().web.publishJavaScript = false;
    struct ListingUi : AgreeingUi {
        bool ConfirmSync(SyncChoice& choice) override {
            seen = choice;
            return true;
        }
        SyncChoice seen;
    } ui;
    BuildObserver build;
    PublishReport report;
    ASSERT_TRUE(PublishToWeb(Site(), document.GetShowProperties().web, document, L"t", build, ui, report));
    EXPECT_TRUE(report.completed) << WideToUtf8(report.error);
    // "./" stays inside; a name turning the text's direction is shown in its stored order; the
    // script and the player's folder serve every page of the folder and stay, as does the
    // page this publish writes.
    EXPECT_EQ(ui.seen.obsolete,
              (std::vector<std::wstring>{L"old.jpg", L"obsolete.txt", L"evil\\u202Etxt.exe"}));
    EXPECT_EQ(ui.seen.refused,
              (std::vector<std::wstring>{L"../victim.txt", L"/abs.txt", L"x\\x0D\\x0ADELE show.htm"}));
    EXPECT_EQ(report.deleted, (std::vector<std::wstring>{L"old.jpg", L"obsolete.txt", L"evil\u202Etxt.exe"}));
    for (const char* gone : {"old.jpg", "obsolete.txt", "evil\u202Etxt.exe"})
        EXPECT_FALSE(fs::exists(dir_ / "root" / gone)) << gone;
    EXPECT_TRUE(fs::exists(dir_ / "victim.txt"));
    for (const char* kept : {"show.htm", "AC_RunActiveContent.js", "ruffle/old-player.wasm"})
        EXPECT_TRUE(fs::exists(dir_ / "root" / kept)) << kept;
}

// The web player beside the pages is sent once for all the shows of a folder: again only for
// a file that is not on the server as this program has it (another version locally, or a
// file the server has written since).
TEST_F(PublishToServer, ThePlayerIsSentOnlyWhenTheServerLacksThisCopyOfAFile) {
    StartServer(0);
    const std::vector<std::wstring> player = {L"ruffle/core.ruffle.js", L"ruffle/ruffle.js"};
    auto sentPlayer = [&](const PublishReport& report) {
        std::vector<std::wstring> sent;
        for (const std::wstring& name : report.written)
            if (name.starts_with(L"ruffle/")) sent.push_back(name);
        return sent;
    };
    CTrevoltDoc a, b;
    MakeShow(a);
    MakeShow(b);
    b.GetShowProperties().web.htmlFileName = L"other.htm";
    b.GetShowProperties().web.swfFileName = L"other.swf";
    AgreeingUi ui;
    BuildObserver build;
    auto publish = [&](CTrevoltDoc& document) {
        PublishReport report;
        EXPECT_TRUE(
            PublishToWeb(Site(), document.GetShowProperties().web, document, L"t", build, ui, report));
        EXPECT_TRUE(report.completed) << WideToUtf8(report.error);
        return report;
    };

    EXPECT_EQ(sentPlayer(publish(a)), player);
    EXPECT_TRUE(fs::exists(dir_ / "root" / "ruffle" / "uploaded-files.txt"));
    const PublishReport second = publish(b);
    EXPECT_EQ(sentPlayer(second), std::vector<std::wstring>{});
    for (const std::wstring& name : player)
        EXPECT_NE(std::find(second.unchanged.begin(), second.unchanged.end(), name), second.unchanged.end());
    EXPECT_EQ(sentPlayer(publish(a)), std::vector<std::wstring>{});

    // A new version of one file, of the same length.
    {
        std::fstream file(dir_ / "program" / "ruffle" / "ruffle.js", std::ios::in | std::ios::out);
        file.seekp(3);
        file << "R";
    }
    EXPECT_EQ(sentPlayer(publish(b)), std::vector<std::wstring>{L"ruffle/ruffle.js"});
    EXPECT_EQ(fs::file_size(dir_ / "root" / "ruffle" / "ruffle.js"),
              fs::file_size(dir_ / "program" / "ruffle" / "ruffle.js"));
    // The same bytes written on the server since: the server's time is all FTP tells.
    const fs::path served = dir_ / "root" / "ruffle" / "core.ruffle.js";
    fs::last_write_time(served, fs::last_write_time(served) - std::chrono::hours(1));
    EXPECT_EQ(sentPlayer(publish(a)), std::vector<std::wstring>{L"ruffle/core.ruffle.js"});
    EXPECT_EQ(sentPlayer(publish(b)), std::vector<std::wstring>{});
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(PublishToServer, ASiteFolderMissingOnTheServerIsSaidSo) {
    StartServer();
    CTrevoltDoc document;
    MakeShow(document);
    AgreeingUi ui;
    BuildObserver build;
    PublishReport report;
    WebsiteDefinition site = Site();
    site.name = L"Holidays";
    site.login.host += L"/site";
    EXPECT_FALSE(PublishToWeb(site, document.GetShowProperties().web, document, L"t", build, ui, report));
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(ui.errorTexts,
              std::vector<std::wstring>{L"The folder site does not exist on the ftp server 127.0.0.1:" +
                                        std::to_wstring(server_->Port()) +
                                        L".\n\nCreate it on the server, or correct the FTP "
                                        L"address of the web site Holidays."});
    EXPECT_TRUE(fs::is_empty(dir_ / "root"));
}

TEST_F(PublishToServer, TheWebsiteTestSaysSoWhenTheSiteFolderIsMissing) {
    StartServer();
    WebsiteDefinition site = Site();
    site.login.host += L"/site";
    std::wstring log;
    const TestOutput output{[&](const std::wstring& text) { log += text; }, [&] { log.clear(); }};
    AgreeingUi ui;
    EXPECT_FALSE(TestWebsite(site, output, ui));
    EXPECT_EQ(log, L"Connecting to 127.0.0.1:" + std::to_wstring(server_->Port()) +
                       L"... Error!\r\n\r\nThe folder site does not exist on the ftp server 127.0.0.1:" +
                       std::to_wstring(server_->Port()) + L".");
}
