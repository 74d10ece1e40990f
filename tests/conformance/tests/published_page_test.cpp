// The published web page in a browser of today, which has no Flash plug-in: trevolt-publish
// writes the page into a folder and uploads it to a real FTP server (pyftpdlib); each place
// is served over http as a web server serves it, and Debian's Chromium opens the page as it
// is (pageshot.mjs adds nothing). The page plays the movie only through the web player
// published beside it: the slide's picture shows.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/net/tests/FtpServer.h"
#include "tests/conformance/tests/Rig.h"

namespace {

namespace fs = std::filesystem;
using rig::Quote;

constexpr char kUser[] = "author";
constexpr char kPassword[] = "pw";

class PublishedPage : public ::testing::Test {
  protected:
    void SetUp() override {
        QImage red(160, 120, QImage::Format_RGB32);
        red.fill(QColor(0xD0, 0x20, 0x20));
        ASSERT_TRUE(red.save(QString::fromStdString((dir_ / "red.jpg").string()), "JPEG", 95));
    }
    // trevolt-publish with a show of the red picture and the arguments.
    rig::Run Publish(const std::string& arguments, const std::string& environment = "") {
        return rig::Shell(environment + " " + Quote(TREVOLT_PUBLISH) + " " + arguments + " " +
                          Quote((dir_ / "red.jpg").string()) +
                          " --size 160x120 --fps 6 --seconds 30 --transition None --title Red");
    }
    // The folder served over http; the page opened from there in Chromium shows the red slide
    // and took the player from the folder.
    void ExpectPagePlays(const fs::path& folder, const std::string& page) {
        servers_.push_back(std::make_unique<PeerProcess>(
            std::vector<std::string>{PythonPath(), "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                     "--directory", folder.string()}));
        const std::string url = "http://127.0.0.1:" + std::to_string(servers_.back()->Port()) + "/" + page;
        const fs::path shot = dir_ / (folder.filename().string() + ".png");
        const rig::Run run = rig::Shell("/usr/bin/node " + Quote(std::string(RIG_DIR) + "/pageshot.mjs") +
                                        " " + Quote(url) + " " + Quote(shot.string()) + " --ms 3000");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("\"/ruffle/ruffle.js\""), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(".wasm\""), std::string::npos) << run.output;
        // The movie stands centred at the top of the 400 x 300 page.
        const rig::Rgb middle = rig::Pixel(shot, 200, 68);
        EXPECT_TRUE(rig::Near(middle, {0xD0, 0x20, 0x20}, 40)) << rig::ToString(middle);
    }

    rig::TempDir dir_;
    std::vector<std::unique_ptr<PeerProcess>> servers_;
};

}  // namespace

TEST_F(PublishedPage, PlaysFromAFolder) {
    if (!rig::Ready()) return;
    const rig::Run run = Publish("web -o " + Quote((dir_ / "site").string()));
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(fs::exists(dir_ / "site" / "ruffle" / "ruffle.js"));
    ExpectPagePlays(dir_ / "site", "Red.htm");
}

// Browsers keep a page opened from the disk from loading its movie: the page says, in
// place of the player's error, that it needs a web server.
TEST_F(PublishedPage, OpenedFromItsFolderSaysItNeedsAWebServer) {
    if (!rig::Ready()) return;
    const rig::Run run = Publish("web -o " + Quote((dir_ / "site").string()));
    ASSERT_EQ(run.status, 0) << run.output;
    const fs::path shot = dir_ / "from-disk.png";
    const rig::Run page = rig::Shell("/usr/bin/node " + Quote(std::string(RIG_DIR) + "/pageshot.mjs") + " " +
                                     Quote("file://" + (dir_ / "site" / "Red.htm").string()) + " " +
                                     Quote(shot.string()) + " --ms 500 --no-player");
    ASSERT_EQ(page.status, 0) << page.output;
    EXPECT_NE(page.output.find("\"player\":null"), std::string::npos) << page.output;
    EXPECT_NE(page.output.find("This slide show plays only when a web server sends this page"),
              std::string::npos)
        << page.output;
}

TEST_F(PublishedPage, PlaysAfterAnFtpPublish) {
    if (!rig::Ready()) return;
    fs::create_directories(dir_ / "ftp");
    servers_.push_back(std::make_unique<PeerProcess>(std::vector<std::string>{
        PythonPath(), FTP_SERVER_SCRIPT, (dir_ / "ftp").string(), kUser, kPassword}));
    const std::string site = "--url ftp://" + std::string(kUser) +
                             "@127.0.0.1:" + std::to_string(servers_.back()->Port()) +
                             "/ --www http://127.0.0.1";
    const rig::Run run = Publish("ftp " + site, std::string("TREVOLT_FTP_PASSWORD=") + kPassword);
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectPagePlays(dir_ / "ftp", "Red.htm");
}
