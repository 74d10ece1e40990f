/*
 * Tests publishing to web folders and FTP servers by running the program against real local
 * servers. The fixture keeps pictures in "pics" and one folder, "root", that an FTP server and a
 * web server both serve, so a test can look at uploaded files directly on disk. Tests compare the
 * JSON report of a run with those files and with the list kept on the server for the next publish.
 * The FTP test is a series of publishes in which each step builds on the state the one before
 * left. The last test opens a published page in a real browser and checks the title and a pixel of
 * the picture.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QImage>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "app/BuildNumber.h"
#include "app/ProgramState.h"
#include "controls/Profile.h"
#include "document/TrevoltDoc.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "publish/FtpSyncList.h"
#include "support/net/tests/FtpServer.h"
#include "app/trevolt-publish/tests/CommandRun.h"

namespace {

namespace fs = std::filesystem;
using publishcli::Bytes;
using publishcli::Outcome;
using publishcli::Quoted;

constexpr char kUser[] = "author";
// Holds a space, so it must be quoted wherever it goes through the shell.
constexpr char kPassword[] = "s3cret pass";

// Runs a command line; stdout and stderr are kept.
Outcome RunCommand(const std::string& command, const fs::path& errFile) {
    // A status of -1 means that the shell could not be started or that the command did not exit
    // normally.
    Outcome run;
    FILE* pipe = popen((command + " 2>" + Quoted(errFile.string())).c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose, when the command has ended and its messages are complete.
    run.err = Bytes(errFile);
    return run;
}

// As a set, because the order in which a run reports its files does not matter here. A missing
// entry gives an empty set, since its value converts to an empty array.
std::set<std::string> Set(const QJsonValue& array) {
    std::set<std::string> names;
    for (const QJsonValue& v : array.toArray()) names.insert(v.toString().toStdString());
    return names;
}

// A test that needs the servers calls StartServers itself; the others work on folders alone.
class TrevoltPublish : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("trevolt-publish-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_ / "root");
        fs::create_directories(dir_ / "pics");
        Picture("a.jpg", 0xC02020);
        Picture("b.jpg", 0x2020C0);
    }
    void TearDown() override {
        // The servers are dropped before the folder they serve is deleted.
        servers_.clear();
        fs::remove_all(dir_);
    }
    void Picture(const std::string& name, DWORD rgb) {
        WinBitmap picture(160, 120, 24);
        picture.Fill(rgb);
        JpegBitmap jpeg(90);
        jpeg.Encode(picture);
        std::ofstream(dir_ / "pics" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
    }
    // A show of the two pictures whose slides offer the named ones for download, published
    // to the folder "site" with the movie in "swf" and pictures in "photos/2026".
    std::string Show(const std::set<std::string>& downloads) {
        // Each call writes Trip.trv anew, so a test changes the show by calling again with other
        // names, and only the latest version is on disk. The file keeps its name, and so do the
        // page and the movie made from it.
        RegisterSlidePictureReaders();
        CTrevoltDoc document;
        document.OnNewDocument();
        for (const char* name : {"a.jpg", "b.jpg"}) {
            const int index = document.GetSlideCount();
            // EXPECT, since ASSERT cannot be used in a function that returns a value.
            EXPECT_TRUE(document.InsertSlideFromPicture((dir_ / "pics" / name).wstring(),
                                                        document.GetShowProperties().masterSlide, index));
            // Both pictures stay slides of the show in any case; the names decide only which
            // picture files are offered and so have to be uploaded.
            if (downloads.count(name))
                document.GetSlide(index).webLink.clickAction.kind = MouseAction::kDownloadPicture;
        }
        WebPublishSettings& web = document.GetShowProperties().web;
        // Written untidily on purpose of the checks: the outer slashes, the blanks and the
        // backslash must end up as "site" and "photos/2026" on the server.
        web.folder = L"/site/";
        web.swfSubFolder = L"swf";
        web.photoSubFolder = L" photos \\ 2026 ";
        document.SaveShow((dir_ / "Trip.trv").wstring());
        return Quoted((dir_ / "Trip.trv").string());
    }
    // trevolt-publish with the arguments (quoted by the caller); JSON on stdout.
    Outcome Publish(const std::string& args, const std::string& environment = "") {
        // The environment is a row of shell assignments put before the program, so it holds for
        // this one run.
        return RunCommand(environment + " " + Quoted(TREVOLT_PUBLISH) + " " + args, dir_ / "stderr.txt");
    }
    std::string Pics() const {
        return Quoted((dir_ / "pics" / "a.jpg").string()) + " " + Quoted((dir_ / "pics" / "b.jpg").string());
    }
    std::string ShowOptions() const { return "--size 160x120 --fps 6 --seconds 1"; }
    // An FTP server (pyftpdlib) on root/ and a web server on the same folder.
    void StartServers() {
        // The order counts: Site() takes the first entry as the FTP server and the second as the
        // web server.
        servers_.push_back(std::make_unique<PeerProcess>(std::vector<std::string>{
            PythonPath(), FTP_SERVER_SCRIPT, (dir_ / "root").string(), kUser, kPassword}));
        // -u turns off Python's output buffering, so what the script prints is passed on at once.
        servers_.push_back(std::make_unique<PeerProcess>(std::vector<std::string>{
            PythonPath(), "-u", TEST_DIR "/http_server.py", (dir_ / "root").string()}));
    }
    std::string Site() const {
        // Needs StartServers first, as the ports come from the running servers. The web address
        // stands last, so a test can lengthen it by appending text.
        return "--url ftp://" + std::string(kUser) + "@127.0.0.1:" + std::to_string(servers_[0]->Port()) +
               "/ --www http://127.0.0.1:" + std::to_string(servers_[1]->Port());
    }
    // The password travels in the environment, while the address on the command line carries the
    // user name alone.
    std::string Password() const { return std::string("TREVOLT_FTP_PASSWORD=") + Quoted(kPassword); }
    // Reads the list with a Python script and not with FtpSyncList, so the file's form is checked
    // by a second reader.
    QJsonArray SyncList(const fs::path& file) {
        const Outcome parsed = RunCommand(
            Quoted(PythonPath()) + " " + TEST_DIR "/read_syc.py " + Quoted(file.string()), dir_ / "py.txt");
        EXPECT_EQ(parsed.status, 0) << parsed.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(parsed.out)).array();
    }

    fs::path dir_;
    std::vector<std::unique_ptr<PeerProcess>> servers_;
};

// Output that is not JSON gives an empty object, whose entries then read as empty values.
QJsonObject Json(const Outcome& run) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
}

}  // namespace

// A title full of markup has to appear as plain text in the page and as harmless characters in
// file names; after that come commands that must be refused.
TEST_F(TrevoltPublish, FolderGetsPageMovieAndScriptWithTheTitleAsInertText) {
    const std::string title = "<script>alert(1)</script> & 'x'";
    const Outcome run = Publish("web " + Pics() + " " + ShowOptions() + " --title " + Quoted(title) + " -o " +
                                Quoted((dir_ / "out").string()));
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject report = Json(run);
    EXPECT_EQ(report["slides"].toArray().size(), 2);
    const std::string page = Bytes(report["page"].toString().toStdString());
    ASSERT_FALSE(page.empty());
    // In the page each special character becomes an entity: the quotes turn into &#39; and the
    // ampersand into &amp;.
    EXPECT_NE(page.find("<title>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &#39;x&#39; Slide Show</title>"),
              std::string::npos);
    // The file names are web names of the title.
    EXPECT_TRUE(fs::exists(dir_ / "out" / "_script_alert(1)__script_____x_.swf"));
    EXPECT_TRUE(fs::exists(dir_ / "out" / "AC_RunActiveContent.js"));
    // One underscore stands for each character replaced, while letters, digits and round brackets
    // stay. Between "script" and "x" five are replaced, '>', a blank, '&', a blank and a quote,
    // which gives the run of five.
    EXPECT_NE(page.find("'src','_script_alert(1)__script_____x_'"), std::string::npos);

    // A --mode option given to the web command is refused.
    EXPECT_EQ(Publish("web " + Pics() + " --mode web -o x").status, 1);
    // The quoting keeps the line break inside one argument, so it reaches the program as part of
    // the title.
    const Outcome lineBreak =
        Publish("web " + Pics() + " --title " + Quoted("a\nb") + " -o " + Quoted((dir_ / "broken").string()));
    EXPECT_EQ(lineBreak.status, 1);
    EXPECT_NE(lineBreak.err.find("may not hold control characters"), std::string::npos) << lineBreak.err;
    // The refused title must leave no output folder behind.
    EXPECT_FALSE(fs::exists(dir_ / "broken"));
    // The ftp command does not take an http address as its upload target, and "upload" in the next
    // line is no command at all.
    EXPECT_EQ(Publish("ftp " + Pics() + " --url http://h/ --www http://h").status, 1);
    EXPECT_EQ(Publish("upload " + Pics()).status, 1);
}

// Saves a site list as the desktop program's state, then lets the command line look a site up in
// it by name.
TEST_F(TrevoltPublish, DefinedSitesAreFoundByTheirExactName) {
    const fs::path config = dir_ / "config";
    // Set in this process as well, so that the state saved here lands in the test's folder, where
    // the child process is told to look. It stays set for the rest of the test program.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    SetRegistryKey(L"Quorvane", L"Trevolt");
    TrevoltData data;
    WebsiteDefinition mine;
    mine.name = L"My Folder";
    mine.publishFolder = (dir_ / "site-out").wstring();
    data.webSites = {mine};
    ASSERT_EQ(SaveProgramState(data, GetProgramBuild(), (dir_ / "fallback").wstring()), SaveOutcome::kSaved);
    const std::string env = "XDG_CONFIG_HOME=" + Quoted(config.string());
    // No -o here: the output folder comes from the site's definition.
    const Outcome run = Publish("web " + Pics() + " --title T --site 'My Folder'", env);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir_ / "site-out" / "T.htm"));
    // Differs from the defined name in upper and lower case only, which must not match.
    const Outcome other = Publish("web " + Pics() + " --title T --site 'my folder'", env);
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("The website my folder was not in the list of defined websites!"),
              std::string::npos)
        << other.err;
    // The site defines a folder but no server, which is not enough for the ftp command.
    EXPECT_EQ(Publish("ftp " + Pics() + " --title T --site 'My Folder'", env).status, 1);
}

// The steps share one server folder and must keep their order: first publish, unchanged show,
// obsolete picture kept, then deleted, and at last a list that names files outside the site.
TEST_F(TrevoltPublish, FtpSendsWhatChangedAndRemovesWhatTheShowNoLongerNeeds) {
    StartServers();
    const std::string env = Password();
    const std::string options = " " + ShowOptions() + " " + Site();
    const fs::path site = dir_ / "root" / "site";
    // First publish: everything, into folders made on the server, with the list beside the page.
    Outcome run = Publish("ftp " + Show({"a.jpg", "b.jpg"}) + options, env);
    ASSERT_EQ(run.status, 0) << run.err;
    // Nothing is opened in a browser, so that is not asked; the page is named.
    EXPECT_EQ(run.err.find("Do you want to launch"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Web page published to http://"), std::string::npos) << run.err;
    // Made anew by every publish, so these three are uploaded each time.
    const std::set<std::string> always = {"site/swf/Trip.swf", "site/Trip.htm",
                                          "site/AC_RunActiveContent.js"};
    // Sent once and then left alone; the player's files join this set below.
    std::set<std::string> unchanging = {"site/photos/2026/a.jpg", "site/photos/2026/b.jpg"};
    // The show's own files; the web player beside the page, as installed beside the program,
    // belongs to every page of the folder.
    const std::set<std::string> own = [&] {
        // Taken before the player's files are added to unchanging, so it holds five names: three
        // made anew and two pictures.
        std::set<std::string> files = always;
        files.insert(unchanging.begin(), unchanging.end());
        return files;
    }();
    // Read from the folder beside the program, so the test follows whatever set of player files is
    // installed there.
    for (const auto& file : fs::directory_iterator(fs::path(TREVOLT_PUBLISH).parent_path() / "ruffle"))
        unchanging.insert("site/ruffle/" + file.path().filename().string());
    std::set<std::string> all = always;
    all.insert(unchanging.begin(), unchanging.end());
    EXPECT_EQ(Set(Json(run)["uploaded"]), all);
    // Unlike a C, the F at the start marks a movie that is not compressed.
    EXPECT_EQ(Bytes(site / "swf" / "Trip.swf").substr(0, 3), "FWS");
    // The picture offered for download is the original file, byte for byte, not a copy encoded
    // again.
    EXPECT_EQ(Bytes(site / "photos" / "2026" / "b.jpg"), Bytes(dir_ / "pics" / "b.jpg"));
    EXPECT_NE(Bytes(site / "Trip.htm").find("'src','swf/Trip'"), std::string::npos);
    EXPECT_EQ(Bytes(site / "ruffle" / "ruffle.js"),
              Bytes(fs::path(TREVOLT_PUBLISH).parent_path() / "ruffle" / "ruffle.js"));
    const QJsonArray list = SyncList(site / "Trip.syc");
    // Only the show's five files are listed. The player's files are shared by the pages of the
    // folder and must not count as this show's own.
    ASSERT_EQ(list.size(), qsizetype(own.size()));
    for (const QJsonValue& entry : list) {
        // The list lies on the server, and the path on the author's machine is left empty in it;
        // the times are there for both sides.
        EXPECT_EQ(entry["local"].toString(), "");
        EXPECT_NE(entry["localTime"].toDouble(), 0);
        EXPECT_NE(entry["remoteTime"].toDouble(), 0);
        EXPECT_TRUE(own.count(entry["remote"].toString().toStdString()));
    }
    // The player's files have a list of their own, kept beside them.
    EXPECT_NE(Bytes(site / "ruffle" / "uploaded-files.txt").find(" ruffle.js\n"), std::string::npos);

    // Unchanged: only what is made anew each time.
    run = Publish("ftp " + Show({"a.jpg", "b.jpg"}) + options, env);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Set(Json(run)["uploaded"]), always);
    EXPECT_EQ(Set(Json(run)["unchanged"]), unchanging);

    // A picture the show no longer offers: kept when asked, else deleted.
    run = Publish("ftp " + Show({"a.jpg"}) + options + " --keep-obsolete", env);
    ASSERT_EQ(run.status, 0) << run.err;
    // The picture is reported as kept and must not appear under "deleted" as well.
    EXPECT_EQ(Set(Json(run)["kept"]), std::set<std::string>{"site/photos/2026/b.jpg"});
    EXPECT_TRUE(Set(Json(run)["deleted"]).empty());
    EXPECT_TRUE(fs::exists(site / "photos" / "2026" / "b.jpg"));
    // Offers b.jpg again, so that the next run meets the same change, this time without
    // --keep-obsolete.
    ASSERT_EQ(Publish("ftp " + Show({"a.jpg", "b.jpg"}) + options, env).status, 0);
    run = Publish("ftp " + Show({"a.jpg"}) + options, env);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Set(Json(run)["deleted"]), std::set<std::string>{"site/photos/2026/b.jpg"});
    EXPECT_FALSE(fs::exists(site / "photos" / "2026" / "b.jpg"));

    // A list on the server naming files outside the folder never deletes them.
    std::ofstream(dir_ / "root" / "precious.txt") << "x";
    FtpSyncList hostile;
    // Three ways to point outside "site": climbing out with "..", an absolute path, and a plain
    // name beside the folder. None belongs to the show, so each would otherwise be due for
    // deletion.
    hostile.entries = {
        {L"", 1, L"site/../precious.txt", 1}, {L"", 1, L"/precious.txt", 1}, {L"", 1, L"precious.txt", 1}};
    // Written straight into the server's folder on disk, in place of the list the last publish
    // left.
    hostile.Save((site / "Trip.syc").wstring());
    run = Publish("ftp " + Show({"a.jpg"}) + options, env);
    ASSERT_EQ(run.status, 0) << run.err;
    // Reported exactly as the list spelled them, not in a tidied form.
    EXPECT_EQ(Set(Json(run)["refused"]),
              (std::set<std::string>{"site/../precious.txt", "/precious.txt", "precious.txt"}));
    EXPECT_TRUE(fs::exists(dir_ / "root" / "precious.txt"));
}

// Runs the site test once with matching addresses and once with a web address that leads
// elsewhere.
TEST_F(TrevoltPublish, TestSiteMakesTheRoundTripAndLeavesNothingBehind) {
    StartServers();
    // The first name is taken, so the run has to use bris_tmp1 and must leave this folder, which
    // is not its own, alone.
    fs::create_directories(dir_ / "root" / "bris_tmp0");
    const Outcome run = Publish("test-site " + Site(), Password());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Creating test folder... OK"), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("OK\nTest Complete - No Errors\n")) << run.out;
    EXPECT_FALSE(fs::exists(dir_ / "root" / "bris_tmp1"));
    EXPECT_TRUE(fs::exists(dir_ / "root" / "bris_tmp0"));

    // The addition lengthens only the web address, which ends Site(). The upload still works, but
    // fetching the file over HTTP does not find it.
    const Outcome wrong = Publish("test-site " + Site() + "/elsewhere", Password());
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.out.find("Getting file using HTTP... Error!"), std::string::npos) << wrong.out;
    // The test folder is removed after a failed fetch too.
    EXPECT_FALSE(fs::exists(dir_ / "root" / "bris_tmp1"));
}

TEST_F(TrevoltPublish, PublishedPagePlaysTheMovieInTheBrowser) {
    // Looked for first, so that a missing tool is named instead of showing up as a failed page.
    for (const char* tool : {"/usr/bin/node", "/usr/bin/chromium", RIG_DIR "/node_modules/playwright-core"})
        ASSERT_TRUE(fs::exists(tool)) << tool << " is missing: run scripts/install-deps";
    const std::string title = "<script>alert(1)</script> & 'x'";
    // A long time per slide, in place of the one second used elsewhere, keeps the first slide on
    // screen while the browser starts.
    const Outcome run = Publish("web " + Pics() + " --size 160x120 --fps 6 --seconds 30 --title " +
                                Quoted(title) + " -o " + Quoted((dir_ / "out").string()));
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path page = Json(run)["page"].toString().toStdString();
    // The folder as a web server serves it: the page plays with the player published beside it.
    servers_.push_back(std::make_unique<PeerProcess>(
        std::vector<std::string>{PythonPath(), "-u", TEST_DIR "/http_server.py", (dir_ / "out").string()}));
    // The page is named after the title, but only underscores, letters, digits and round brackets
    // are left in the name, so it can stand in the address as it is.
    const std::string url =
        "http://127.0.0.1:" + std::to_string(servers_.back()->Port()) + "/" + page.filename().string();
    const Outcome shot = RunCommand(
        "/usr/bin/node " RIG_DIR "/pageshot.mjs " + Quoted(url) + " " + Quoted((dir_ / "shot.png").string()),
        dir_ / "node.txt");
    ASSERT_EQ(shot.status, 0) << shot.out << shot.err;
    // The title stays text: the page runs only its own scripts.
    const QJsonObject seen = QJsonDocument::fromJson(QByteArray::fromStdString(shot.out)).object();
    // The browser has turned the entities back into characters, so the title must read exactly as
    // it was given.
    EXPECT_EQ(seen["title"].toString().toStdString(), title + " Slide Show");
    // The movie stands centred at the top of the page, showing the first (red) slide.
    const QImage picture(QString::fromStdString((dir_ / "shot.png").string()));
    ASSERT_FALSE(picture.isNull());
    // Half the width of the shot, and row 68, which falls inside a movie 120 rows high at the top
    // of the page.
    const QColor middle = picture.pixelColor(picture.width() / 2, 68);
    // The slide's red is 0xC0 (192) against 0x20 (32) for the others, 160 apart. A margin of 60
    // allows for changes by JPEG and scaling, while the second, blue slide or an empty page would
    // fail.
    EXPECT_GT(middle.red(), middle.green() + 60) << middle.name().toStdString();
    EXPECT_GT(middle.red(), middle.blue() + 60) << middle.name().toStdString();
}
