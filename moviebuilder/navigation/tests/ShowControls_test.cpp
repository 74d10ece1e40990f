// A show built with the control bar and a "Smooth Bar" preloader, made with trvmake and
// trevolt-build as a user would, played in Ruffle through the conformance rig (one browser
// launch for every check) and in our own player.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "imaging/jpeg/JpegBmp.h"
#include "platform/swfplayer/FlashControl.h"
#include "tests/conformance/tests/Rig.h"

namespace {

// 640 x 480 at 12 fps; the bar (Medium, at the bottom) is 720 twips thick and its six
// buttons sit 1,200 bar units (45 pixels) apart around the middle, on y = 465.
constexpr int kBarY = 465, kMuteX = 207, kPlayX = 342;

void WriteColourJpeg(const std::filesystem::path& path, DWORD colour) {
    WinBitmap picture(640, 480, 24);
    picture.Fill(colour);
    JpegBitmap jpeg(90);
    jpeg.Encode(picture);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
}

std::filesystem::path BuildShow(const rig::TempDir& dir) {
    WriteColourJpeg(dir / "grey.jpg", 0x808080);
    QJsonArray slides;
    for (int id = 1; id <= 3; ++id)
        slides.append(QJsonObject{
            {"id", id},
            {"picture", QJsonObject{{"path", QString::fromStdString((dir / "grey.jpg").string())}}}});
    const QJsonObject show{
        {"show",
         QJsonObject{
             {"nextSlideId", 4},
             {"movie", QJsonObject{{"width", 640}, {"height", 480}, {"frameRate", 12}}},
             {"controlBar", QJsonObject{{"flags", 0xFF}, {"style", 0}, {"position", 1}, {"size", 1}}},
             {"preload", QJsonObject{{"preload", true}, {"style", QJsonObject{{"name", "Smooth Bar"}}}}}}},
        {"slides", slides}};
    std::ofstream(dir / "show.json") << QJsonDocument(show).toJson().toStdString();
    const rig::Run made = rig::Shell(rig::Quote(TRVMAKE) + " " + rig::Quote((dir / "show.json").string()) +
                                     " -o " + rig::Quote((dir / "show.trv").string()));
    EXPECT_EQ(made.status, 0) << made.output;
    const rig::Run built =
        rig::Shell(rig::Quote(TREVOLT_BUILD) + " " + rig::Quote((dir / "show.trv").string()) +
                   " --seconds 30 --transition None:0 -o " + rig::Quote((dir / "show.swf").string()));
    EXPECT_EQ(built.status, 0) << built.output;
    return dir / "show.swf";
}

// Pixels that differ by more than 24 in any channel within r of (x, y) (the icons are
// dimmed grey on the grey bar).
int Differing(const QImage& a, const QImage& b, int x, int y, int r) {
    int n = 0;
    for (int j = y - r; j <= y + r; ++j)
        for (int i = x - r; i <= x + r; ++i) {
            const QColor p = a.pixelColor(i, j), q = b.pixelColor(i, j);
            if (std::abs(p.red() - q.red()) > 24 || std::abs(p.green() - q.green()) > 24 ||
                std::abs(p.blue() - q.blue()) > 24)
                ++n;
        }
    return n;
}

TEST(ShowControls, PlayInRuffle) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    const std::filesystem::path movie = BuildShow(dir);
    ASSERT_FALSE(HasFailure());
    const rig::Run checked = rig::SwfCheck(movie);
    EXPECT_EQ(checked.status, 0) << checked.output;

    // Each read waits for the value the show should reach, so a busy machine only slows it.
    const std::string steps = R"([
        {"get": "/:__iSlide", "until": "1"},
        {"get": "/:__bPlaying", "until": "true"},
        {"mouse": [100, 100], "shot": "playing.png"},
        {"click": [)" + std::to_string(kPlayX) +
                              ", " + std::to_string(kBarY) + R"(]},
        {"get": "/:__bPlaying", "until": "false"},
        {"get": "/__vcr/btnPlay:_currentframe", "until": "2"},
        {"mouse": [100, 100], "shot": "paused.png"},
        {"key": "Space"},
        {"get": "/:__bPlaying", "until": "true"},
        {"key": "ArrowRight"},
        {"get": "/:__iSlide", "until": "2"},
        {"key": "ArrowLeft"},
        {"get": "/:__iSlide", "until": "1"},
        {"click": [)" + std::to_string(kMuteX) +
                              ", " + std::to_string(kBarY) + R"(]},
        {"get": "/:__bMuted", "until": "true"},
        {"get": "/:__mutevol"},
        {"get": "/__vcr/btnMute:_currentframe", "until": "2"},
        {"click": [)" + std::to_string(kMuteX) +
                              ", " + std::to_string(kBarY) + R"(]},
        {"get": "/:__bMuted", "until": "false"},
        {"get": "/__vcr/btnMute:_currentframe", "until": "1"}
    ])";
    std::ofstream(dir / "steps.json") << steps;
    const rig::Run run = rig::Shell(
        "SWFHOST=" + rig::Quote(SWFHOST) + " /usr/bin/node " +
        rig::Quote(std::string(RIG_DIR) + "/swfprobe.mjs") + " " + rig::Quote(movie.string()) + " " +
        rig::Quote((dir / "steps.json").string()) + " --out " + rig::Quote(dir.Path().string()));
    ASSERT_EQ(run.status, 0) << run.output;
    const auto line = run.output.rfind("\n{");
    const QJsonArray s =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(run.output.substr(line == std::string::npos ? 0 : line + 1)))
            .object()
            .value("steps")
            .toArray();
    ASSERT_EQ(s.size(), 20) << run.output;
    auto value = [&](int i) {
        return s.at(i).toObject().value("value").toVariant().toString().toStdString();
    };

    // The "Smooth Bar" preloader let the show go on to its first slide, playing.
    EXPECT_EQ(value(0), "1") << run.output;
    EXPECT_EQ(value(1), "true") << run.output;
    // A click on the pause button pauses the show and the toggle shows the play button.
    EXPECT_EQ(value(4), "false") << run.output;
    EXPECT_EQ(value(5), "2") << run.output;
    const QImage playing((dir / "playing.png").c_str()), paused((dir / "paused.png").c_str());
    EXPECT_GT(Differing(playing, paused, kPlayX, kBarY, 8), 10);
    // Space plays again; the arrows step through the slides.
    EXPECT_EQ(value(8), "true") << run.output;
    EXPECT_EQ(value(10), "2") << run.output;
    EXPECT_EQ(value(12), "1") << run.output;
    // Mute keeps the volume it had; the bar then offers unmute, which brings it back.
    EXPECT_EQ(value(14), "true") << run.output;
    EXPECT_EQ(value(15), "100") << run.output;
    EXPECT_EQ(value(16), "2") << run.output;
    EXPECT_EQ(value(18), "false") << run.output;
    EXPECT_EQ(value(19), "1") << run.output;
}

// The same show in our own player: the keys and clicks of the Ruffle run.
TEST(ShowControls, PlayInOurPlayer) {
    rig::TempDir dir;
    const std::filesystem::path movie = BuildShow(dir);
    ASSERT_FALSE(HasFailure());
    swfplayer::Player player;
    player.Load(movie.string());
    for (int i = 0; i < 4; ++i) player.Step();
    swfplayer::FlashControl control(player);
    EXPECT_EQ(control.GetVariable("/:__iSlide"), "1");
    player.KeyDown(32, ' ');
    player.KeyUp(32);
    player.Step();
    EXPECT_EQ(control.GetVariable("/:__bPlaying"), "false");
    player.KeyDown(39, 0);
    player.KeyUp(39);
    player.Step();
    EXPECT_EQ(control.GetVariable("/:__iSlide"), "2");
    player.KeyDown(37, 0);
    player.KeyUp(37);
    player.Step();
    EXPECT_EQ(control.GetVariable("/:__iSlide"), "1");
    auto click = [&](int x) {
        player.MouseMove(QPointF(x, kBarY));
        player.MouseDown();
        player.MouseUp();
        player.Step();
    };
    click(kPlayX);
    EXPECT_EQ(control.GetVariable("/:__bPlaying"), "true");
    // The same answers as Ruffle's to mute and unmute.
    click(kMuteX);
    EXPECT_EQ(control.GetVariable("/:__bMuted"), "true");
    EXPECT_EQ(control.GetVariable("/:__mutevol"), "100");
    EXPECT_EQ(control.GetVariable("/__vcr/btnMute:_currentframe"), "2");
    click(kMuteX);
    EXPECT_EQ(control.GetVariable("/:__bMuted"), "false");
    EXPECT_EQ(control.GetVariable("/__vcr/btnMute:_currentframe"), "1");
}

}  // namespace
