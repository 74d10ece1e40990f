// A show with the navigation index, made with trvmake and built with trevolt-build as a user
// would, played in Ruffle through the conformance rig's host: a click on the second
// thumbnail moves the show to slide 2 and the indicator follows.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "imaging/jpeg/JpegBmp.h"
#include "tests/conformance/tests/Rig.h"

namespace {

void WriteJpeg(const std::filesystem::path& path, DWORD colour) {
    WinBitmap picture(640, 480, 24);
    picture.Fill(colour);
    JpegBitmap jpeg(90);
    jpeg.Encode(picture);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
}

std::string Path(const std::filesystem::path& p) {
    return p.string();
}

TEST(IndexInRuffle, AThumbnailClickJumpsAndTheIndicatorFollows) {
    if (!rig::Ready()) return;
    rig::TempDir dir;
    WriteJpeg(dir / "one.jpg", 0x604020);  // dark blue (blue, green, red from the high byte)
    WriteJpeg(dir / "two.jpg", 0x206040);
    QJsonArray slides;
    for (int i = 1; i <= 3; ++i)
        slides.append(QJsonObject{
            {"id", i},
            {"picture",
             QJsonObject{{"path", QString::fromStdString(Path(dir / (i == 2 ? "two.jpg" : "one.jpg")))}}}});
    const QJsonObject index{{"shown", true}, {"indicatorColour", 0x00FFFF}};  // yellow
    const QJsonObject show{
        {"show", QJsonObject{{"nextSlideId", 4},
                             {"movie", QJsonObject{{"width", 640}, {"height", 480}, {"frameRate", 12}}},
                             {"frameAndMatte", QJsonObject{{"indexSettings", index}}}}},
        {"slides", slides}};
    std::ofstream(dir / "show.json") << QJsonDocument(show).toJson().toStdString();
    const rig::Run made = rig::Shell(rig::Quote(TRVMAKE) + " " + rig::Quote(Path(dir / "show.json")) +
                                     " -o " + rig::Quote(Path(dir / "show.trv")));
    ASSERT_EQ(made.status, 0) << made.output;
    const rig::Run built =
        rig::Shell(rig::Quote(TREVOLT_BUILD) + " " + rig::Quote(Path(dir / "show.trv")) +
                   " --seconds 10 --transition None:0 -o " + rig::Quote(Path(dir / "show.swf")));
    ASSERT_EQ(built.status, 0) << built.output;
    const rig::Run checked = rig::SwfCheck(dir / "show.swf");
    ASSERT_EQ(checked.status, 0) << checked.output;

    // The strip lies on the left; its one line of three is centred: viewport at (6, 208),
    // cells of 70 pixels. The second thumbnail's centre is (108, 240), the first's left edge
    // at x = 6. The slides carry no stored thumbnails: the index shows their pictures.
    const std::string steps = R"([
        {"get": "/:__iSlide", "until": "1"},
        {"stop": true},
        {"get": "/:__iSlide"},
        {"get": "/__index/thumbs/indicator:_x", "shot": "before.png"},
        {"mouse": [108, 240]},
        {"click": [108, 240]},
        {"wait": 500},
        {"get": "/:__iSlide", "until": "2"},
        {"get": "/:__iIndexSlide"},
        {"mouse": [400, 300]},
        {"wait": 300},
        {"get": "/__index/thumbs/indicator:_x", "until": "70", "shot": "after.png"}
    ])";
    std::ofstream(dir / "steps.json") << steps;
    const rig::Run run = rig::Shell(
        "SWFHOST=" + rig::Quote(SWFHOST) + " /usr/bin/node " +
        rig::Quote(std::string(RIG_DIR) + "/swfprobe.mjs") + " " + rig::Quote(Path(dir / "show.swf")) + " " +
        rig::Quote(Path(dir / "steps.json")) + " --out " + rig::Quote(dir.Path().string()));
    ASSERT_EQ(run.status, 0) << run.output;
    const auto line = run.output.rfind("\n{");
    const QJsonArray s =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(run.output.substr(line == std::string::npos ? 0 : line + 1)))
            .object()
            .value("steps")
            .toArray();
    ASSERT_EQ(s.size(), 12) << run.output;
    auto value = [&](int i) {
        return s.at(i).toObject().value("value").toVariant().toString().toStdString();
    };
    EXPECT_EQ(value(2), "1") << run.output;
    EXPECT_EQ(value(3), "0") << run.output;
    EXPECT_EQ(value(7), "2") << run.output;
    EXPECT_EQ(value(8), "1") << run.output;
    EXPECT_EQ(value(11), "70") << run.output;

    // Each thumbnail shows its own slide's cell of the atlas.
    const rig::Rgb second = rig::Pixel(dir / "before.png", 108, 240);
    const rig::Rgb third = rig::Pixel(dir / "before.png", 178, 240);
    EXPECT_TRUE(rig::Near(second, {32, 96, 64}, 24)) << rig::ToString(second);
    EXPECT_TRUE(rig::Near(third, {96, 64, 32}, 24)) << rig::ToString(third);

    // The yellow square framed the first thumbnail, then the second.
    auto yellow = [](rig::Rgb c) { return c.r > 150 && c.g > 150 && c.b < 110; };
    const rig::Rgb firstBefore = rig::Pixel(dir / "before.png", 6, 240);
    const rig::Rgb secondBefore = rig::Pixel(dir / "before.png", 76, 240);
    const rig::Rgb firstAfter = rig::Pixel(dir / "after.png", 6, 240);
    const rig::Rgb secondAfter = rig::Pixel(dir / "after.png", 76, 240);
    EXPECT_TRUE(yellow(firstBefore)) << rig::ToString(firstBefore);
    EXPECT_FALSE(yellow(secondBefore)) << rig::ToString(secondBefore);
    EXPECT_FALSE(yellow(firstAfter)) << rig::ToString(firstAfter);
    EXPECT_TRUE(yellow(secondAfter)) << rig::ToString(secondAfter);
}

}  // namespace
