// Shows with objects of every kind, made with trvmake and built with trevolt-build as a user
// would, then read by the conformance rig's independent SWF parsers.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "tests/conformance/tests/Rig.h"

namespace {

// The colour is 0xRRGGBB here: 0x0000FF makes the blue picture that PlayInRuffle looks for. Fill
// colours in the show's JSON have the opposite order, where the same number is red.
void WriteJpeg(const std::filesystem::path& path, int width, int height, DWORD colour) {
    WinBitmap picture(width, height, 24);
    picture.Fill(colour);
    JpegBitmap jpeg(90);
    jpeg.Encode(picture);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
}

// A movie of 200 x 100 pixels with two frames. The rectangle is placed once and stays on stage in
// the second frame, as a display list carries over.
void WriteMovie(const std::filesystem::path& path) {
    FlashSlideShow movie(12, 4000, 2000);
    movie.PlaceObject(std::uint16_t(movie.DefineBlackRect(0, 0, 4000, 2000)->id), 1);
    movie.ShowFrame();
    movie.ShowFrame();
    movie.Save(path.wstring());
}

// Left, top, right and bottom in ten-thousandths of the slide, or of the group for its members. On
// a slide 640 pixels wide, 5000 is pixel 320.
QJsonArray Rect(int l, int t, int r, int b) {
    return QJsonArray{l, t, r, b};
}

QJsonObject Effect(const char* style, int startMode) {
    return QJsonObject{{"style", style}, {"startTime", 0}, {"startMode", startMode}};
}

QJsonObject ActionJson(int kind, int slide = 0) {
    return QJsonObject{{"kind", kind}, {"slide", slide}};
}

QJsonObject Background(int glyph, int colour, bool shadow, int bevel) {
    return QJsonObject{{"glyph", glyph},
                       {"fill", QJsonObject{{"type", 0}, {"colour", colour}}},
                       {"shadow", shadow},
                       {"bevel", bevel}};
}

// The glyph's character code also varies the look, so a run of glyphs covers many combinations.
// '!' is 33, which gives a bevel of 33 % 8 = 1 and a Slide entry; '"' is 34, with a bevel of 2 and
// a Zoom entry.
QJsonObject ShapeJson(QJsonArray rect, int glyph, int style = 0, QJsonObject action = ActionJson(0)) {
    return QJsonObject{{"type", 3},
                       {"rect", rect},
                       {"mouseOverStyle", style},
                       {"action", action},
                       {"background", Background(glyph, 0x3366CC, true, glyph % 8)},
                       {"entry", Effect(glyph % 2 ? "Slide" : "Zoom", 0)},
                       {"exit", Effect("Fade", 0)}};
}

QJsonObject List(QJsonArray objects) {
    return QJsonObject{{"flag", true}, {"objects", objects}};
}

std::string Path(const std::filesystem::path& p) {
    return p.string();
}

TEST(ObjectsInShows, EveryKindBuildsAndPassesTheChecker) {
    // Where the rig is not ready the test returns early and counts as passed, so a pass alone does
    // not show that a show was built.
    if (!rig::Ready()) return;
    rig::TempDir dir;
    WriteJpeg(dir / "one.jpg", 640, 480, 0x204060);
    WriteJpeg(dir / "two.jpg", 640, 480, 0x604020);
    WriteJpeg(dir / "object.jpg", 300, 200, 0x00C000);
    // The files have to exist before the build runs. The path gone.swf used below is deliberately
    // never written.
    WriteMovie(dir / "inner.swf");

    // The first slide has at least one object of each type number from 0 to 5. Their paths, texts,
    // links and effects differ so that one build goes through each kind of writer.
    QJsonArray first{
        QJsonObject{{"type", 1},
                    {"rect", Rect(500, 500, 4000, 4000)},
                    {"rotation", 15},
                    {"mouseOverStyle", 3},
                    {"action", ActionJson(8)},
                    {"path", QString::fromStdString(Path(dir / "object.jpg"))},
                    {"width", 300},
                    {"height", 200},
                    {"dropShadow", true},
                    {"borderSize", 5},
                    {"background", Background('4', 0xFFFFFF, false, 0)},
                    {"entry", Effect("Fade", 0)}},
        QJsonObject{{"type", 2},
                    {"rect", Rect(5000, 500, 9000, 3000)},
                    {"path", QString::fromStdString(Path(dir / "inner.swf"))},
                    {"width", 4000},
                    {"height", 2000},
                    {"flags", 3},
                    {"entry", Effect("Roll", 1)}},
        QJsonObject{{"type", 0},
                    {"rect", Rect(500, 4200, 4500, 4900)},
                    {"text", "Trip: ^(Trip)"},
                    {"font", QJsonObject{{"face", "Arial"}, {"size", 20}}},
                    {"entry", Effect("Fade", 0)}},
        QJsonObject{{"type", 2},  // gone: a failed file, the slide still builds
                    {"rect", Rect(5000, 3000, 9000, 5000)},
                    {"path", QString::fromStdString(Path(dir / "gone.swf"))}},
        QJsonObject{{"type", 4},
                    {"rect", Rect(500, 5000, 4000, 9000)},
                    {"mouseOverStyle", 8},
                    {"modeOver", 1},
                    {"modeNotOver", 0},
                    {"members",
                     List({ShapeJson(Rect(0, 0, 5000, 5000), '!'), ShapeJson(Rect(5000, 0, 10000, 5000), '"'),
                           ShapeJson(Rect(0, 5000, 10000, 10000), '#')})}},
        QJsonObject{{"type", 5},
                    {"rect", Rect(5000, 6000, 7000, 8000)},
                    {"mouseOverStyle", 10},
                    {"action", ActionJson(13, 1)},
                    {"thumbnailSize", 80},
                    {"cropThumbnail", true},
                    {"background", Background('5', 0x000000, true, 6)}},
        ShapeJson(
            Rect(7500, 6000, 9500, 8000), '2', 12,
            QJsonObject{{"kind", 12},
                        {"mail", QJsonObject{{"to", "ann@example.org"}, {"subject", "Slide ^(Trip)"}}}}),
        ShapeJson(
            Rect(7500, 8000, 9500, 9500), '3', 11,
            QJsonObject{{"kind", 1},
                        {"link", QJsonObject{{"url", "http://example.org/^(Trip)"}, {"target", "_blank"}}}}),
    };
    // Every glyph of the symbol font, each with one of the mouse-over styles.
    QJsonArray second;
    // There are 44 glyphs and 13 styles, so i % 13 uses each style at least three times.
    for (int glyph = '!'; glyph <= 'L'; ++glyph) {
        const int i = glyph - '!';
        // Lays the shapes out eight to a row in cells of 1200 x 1500, each shape 1000 x 1200 so
        // that gaps remain. The last glyph, 'L', has i = 43: column 3 and row 5, at (3600, 7500).
        // The lowest edge is 5 * 1500 + 1200 = 8700, still on the slide.
        second.append(ShapeJson(Rect(i % 8 * 1200, i / 8 * 1500, i % 8 * 1200 + 1000, i / 8 * 1500 + 1200),
                                glyph, i % 13, ActionJson(i % 2 ? 7 : 3, 1)));
    }
    QJsonObject pinned = ShapeJson(Rect(9000, 9000, 9900, 9900), '%', 1, ActionJson(6));
    // ShapeJson has no argument for pinning, so the key is added to the finished object.
    pinned.insert("slideIds", QJsonObject{{"pinned", true}, {"ids", QJsonArray{2}}});
    // Slides 1 and 2 are in use, so the next free id is 3. The variable Trip has the value that
    // should replace ^(Trip) in the text, the mail subject and the link.
    const QJsonObject show{
        {"show",
         QJsonObject{{"nextSlideId", 3},
                     {"movie", QJsonObject{{"width", 640}, {"height", 480}, {"frameRate", 12}}},
                     {"userVariables", QJsonArray{QJsonObject{{"name", "Trip"}, {"value", "Summer"}}}},
                     {"masterObjects", List({pinned, ShapeJson(Rect(0, 9000, 900, 9900), '&')})}}},
        {"slides",
         QJsonArray{
             QJsonObject{{"id", 1},
                         {"picture", QJsonObject{{"path", QString::fromStdString(Path(dir / "one.jpg"))}}},
                         {"objects", List(first)}},
             QJsonObject{{"id", 2},
                         {"picture", QJsonObject{{"path", QString::fromStdString(Path(dir / "two.jpg"))}}},
                         {"objects", List(second)}}}}};
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before trvmake reads it.
    std::ofstream(dir / "show.json") << QJsonDocument(show).toJson().toStdString();

    const rig::Run made = rig::Shell(rig::Quote(TRVMAKE) + " " + rig::Quote(Path(dir / "show.json")) +
                                     " -o " + rig::Quote(Path(dir / "show.trv")));
    // Stops here on failure, since the build needs the file that trvmake writes.
    ASSERT_EQ(made.status, 0) << made.output;
    // The builder's standard output is the JSON report. It goes to a file with the error stream
    // thrown away, so that no other message can mix with the JSON; the subshell keeps both
    // redirections with the builder.
    const rig::Run built = rig::Shell(
        "(" + rig::Quote(TREVOLT_BUILD) + " " + rig::Quote(Path(dir / "show.trv")) + " -o " +
        rig::Quote(Path(dir / "show.swf")) + " > " + rig::Quote(Path(dir / "report.json")) + " 2>/dev/null)");
    // Written with one failed file: the movie that is gone.
    EXPECT_EQ(built.status, 3) << built.output;
    std::ifstream reportFile(dir / "report.json");
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string.
    const std::string reportText((std::istreambuf_iterator<char>(reportFile)),
                                 std::istreambuf_iterator<char>());
    // Text that is not valid JSON gives an empty object, so the size check below then fails and
    // prints the raw report.
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(reportText)).object();
    const QJsonArray failed = report.value("failed").toArray();
    ASSERT_EQ(failed.size(), 1) << reportText;
    EXPECT_TRUE(failed[0].toObject().value("path").toString().endsWith("gone.swf")) << reportText;

    // Exit code 0 from the builder would only show that it was satisfied with its own output; the
    // checker parses the movie again with separate code.
    const rig::Run checked = rig::SwfCheck(dir / "show.swf");
    EXPECT_EQ(checked.status, 0) << checked.output;
    // The text box is a text field of the movie, its variable expanded (the movie is not
    // compressed).
    std::ifstream movieFile(dir / "show.swf", std::ios::binary);
    const std::string movieBytes((std::istreambuf_iterator<char>(movieFile)),
                                 std::istreambuf_iterator<char>());
    // The length of 6 takes in the terminating zero, so that a longer name such as text10 does not
    // match. Without an explicit length the string would stop before that zero.
    EXPECT_NE(movieBytes.find(std::string("text1\0", 6)), std::string::npos);
    EXPECT_NE(movieBytes.find("Trip: Summer"), std::string::npos);
}

}  // namespace

namespace {

// The show's objects in Ruffle, through the rig's host movie as the desktop hosts play it.
TEST(ObjectsInShows, PlayInRuffle) {
    // As in the test above, an unready rig ends the test early without a failure.
    if (!rig::Ready()) return;
    rig::TempDir dir;
    WriteJpeg(dir / "grey.jpg", 640, 480, 0x808080);
    WriteJpeg(dir / "blue.jpg", 200, 150, 0x0000FF);
    // The inner movie is made from a blue picture with pics2swf, so the colour seen on stage later
    // shows that the imported movie was really drawn.
    const rig::Run pics = rig::Shell(rig::Quote(PICS2SWF) + " -o " + rig::Quote(Path(dir / "inner.swf")) +
                                     " -s 200x150 -r 12 " + rig::Quote(Path(dir / "blue.jpg")));
    ASSERT_EQ(pics.status, 0) << pics.output;

    // A flat square without shadow, bevel or effects, so that the pixel at its centre has exactly
    // the fill colour.
    auto square = [](QJsonArray rect, int colour) {
        return QJsonObject{{"type", 3}, {"rect", rect}, {"background", Background('2', colour, false, 0)}};
    };
    QJsonObject faded = square(Rect(500, 500, 3000, 3000), 0x0000FF);  // red
    // At 12 fps the entry of 500 ms takes 6 frames, over long before the first screenshot.
    faded.insert("entry", QJsonObject{{"style", "Fade"}, {"settings", QJsonObject{{"duration", 500}}}});
    QJsonObject next = square(Rect(5000, 500, 8000, 3000), 0x00FF00);  // green, subdued until hovered
    // In style 3 the object is subdued in the up state and shown in full colour in the over state,
    // which the two screenshots compare.
    next.insert("mouseOverStyle", 3);
    next.insert("action", ActionJson(8));
    const QJsonObject movie{{"type", 2},
                            {"rect", Rect(500, 5000, 4000, 9000)},
                            {"path", QString::fromStdString(Path(dir / "inner.swf"))}};
    // Both slides use the same grey picture, so a change of slide is read from the movie's
    // __iSlide variable and not from the background.
    const QJsonObject show{
        {"show", QJsonObject{{"nextSlideId", 3},
                             {"movie", QJsonObject{{"width", 640}, {"height", 480}, {"frameRate", 12}}}}},
        {"slides",
         QJsonArray{
             QJsonObject{{"id", 1},
                         {"picture", QJsonObject{{"path", QString::fromStdString(Path(dir / "grey.jpg"))}}},
                         {"objects", List({faded, next, movie})}},
             QJsonObject{
                 {"id", 2},
                 {"picture", QJsonObject{{"path", QString::fromStdString(Path(dir / "grey.jpg"))}}}}}}};
    std::ofstream(dir / "show.json") << QJsonDocument(show).toJson().toStdString();
    const rig::Run made = rig::Shell(rig::Quote(TRVMAKE) + " " + rig::Quote(Path(dir / "show.json")) +
                                     " -o " + rig::Quote(Path(dir / "show.trv")));
    ASSERT_EQ(made.status, 0) << made.output;
    // With the transition set to None:0 the entry effect does not have to wait for one. The steps
    // below wait 3.4 seconds in all, far less than the 30 given here.
    const rig::Run built =
        rig::Shell(rig::Quote(TREVOLT_BUILD) + " " + rig::Quote(Path(dir / "show.trv")) +
                   " --seconds 30 --transition None:0 -o " + rig::Quote(Path(dir / "show.swf")));
    ASSERT_EQ(built.status, 0) << built.output;

    // Stage points: the centres of the three objects. The wait leaves the half-second fade
    // room on a busy machine, where the player can run well behind the clock.
    const std::string steps = R"([
        {"wait": 3000},
        {"stop": true, "shot": "still.png"},
        {"get": "/:__iSlide"},
        {"mouse": [416, 84], "shot": "over.png"},
        {"click": [416, 84]},
        {"wait": 400},
        {"get": "/:__iSlide"}
    ])";
    // Mouse positions are in stage pixels. The button spans 5000 to 8000 across and 500 to 3000
    // down, so its centre is 6500 x 640 / 10000 = 416 and 1750 x 480 / 10000 = 84.
    std::ofstream(dir / "steps.json") << steps;
    // The probe gets the host movie through the environment and writes its screenshots into the
    // test's directory, where the pixel checks find them.
    const rig::Run run = rig::Shell(
        "SWFHOST=" + rig::Quote(SWFHOST) + " /usr/bin/node " +
        rig::Quote(std::string(RIG_DIR) + "/swfprobe.mjs") + " " + rig::Quote(Path(dir / "show.swf")) + " " +
        rig::Quote(Path(dir / "steps.json")) + " --out " + rig::Quote(dir.Path().string()));
    ASSERT_EQ(run.status, 0) << run.output;
    // The result is a JSON object on a line of its own after any log output, so the search is for
    // the last line that starts with a brace. If there is no such line break, the output is parsed
    // from its start.
    const auto line = run.output.rfind("\n{");
    const QJsonArray s =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(run.output.substr(line == std::string::npos ? 0 : line + 1)))
            .object()
            .value("steps")
            .toArray();
    // One result is expected for each of the seven steps, because the checks below pick results by
    // position: 2 and 6 are the two reads of __iSlide.
    ASSERT_EQ(s.size(), 7) << run.output;

    // The faded-in square is fully opaque once its entry has run.
    const rig::Rgb red = rig::Pixel(dir / "still.png", 112, 84);
    // The red square's centre is 1750 ten-thousandths each way: 112 across and 84 down. A fade
    // that stopped short of opaque would let the grey background through and miss the tolerance of
    // 8.
    EXPECT_TRUE(rig::Near(red, {255, 0, 0}, 8)) << rig::ToString(red);
    // The movie object plays its picture inside the slide.
    const rig::Rgb blue = rig::Pixel(dir / "still.png", 144, 336);
    // The movie's centre is (2250, 7000), or pixel (144, 336). The tolerance is twice as wide as
    // for the red square because this colour has been through JPEG compression.
    EXPECT_TRUE(rig::Near(blue, {0, 0, 255}, 16)) << rig::ToString(blue);
    // Hovering the button lifts its subdued look.
    const rig::Rgb up = rig::Pixel(dir / "still.png", 416, 84);
    const rig::Rgb over = rig::Pixel(dir / "over.png", 416, 84);
    // A multiplier of 200 out of 256 turns a green of 255 into about 199, so the step up on
    // hovering should be near 56. A threshold of 20 leaves room for differences in rendering.
    EXPECT_GT(over.g - up.g, 20) << rig::ToString(up) << " then " << rig::ToString(over);
    // A click on "Next Slide" moves the show on.
    EXPECT_EQ(s.at(2).toObject().value("value").toDouble(), 1) << run.output;
    // Read 400 ms after the click, so the movie has had time to run the action; the value goes
    // from 1 to 2.
    EXPECT_EQ(s.at(6).toObject().value("value").toDouble(), 2) << run.output;
}

}  // namespace
