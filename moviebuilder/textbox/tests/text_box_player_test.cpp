// Text boxes played by a real player (Ruffle in headless Chromium) against our own drawing
// of the same boxes: glyph positions, text variables per slide, right-to-left scripts and
// characters from fallback fonts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QImage>
#include <QPainter>

#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/driver/tests/BuildFixture.h"
#include "moviebuilder/textbox/TextBoxOutput.h"
#include "moviebuilder/textbox/tests/InkLines.h"
#include "tests/conformance/tests/Rig.h"

namespace fs = std::filesystem;

using inklines::Describe;
using inklines::Inked;
using inklines::InkLines;

namespace {

// In pixels. Screenshots and drawings both have this size, so a pixel in one is compared with the
// same pixel in the other.
constexpr int kStageWidth = 640, kStageHeight = 480;

// The rect is in ten-thousandths of the stage: a left edge of 500 is pixel 32 of 640.
TAGTextBox PlacedBox(const std::wstring& text, RECT rect, int size = 30) {
    TAGTextBox box;
    box.rect = rect;
    box.text = text;
    box.font.size = size;
    return box;
}

// A builder that places the given text boxes over every slide, from the first frame on.
class BoxShow : public CreateShow {
  public:
    // Keeps a reference to the boxes, so the caller's vector has to outlive the builder.
    BoxShow(const ShowSource& source, const std::vector<TAGTextBox>& boxes)
        : CreateShow(source, kPublishFile), boxes_(boxes) {}
    // The boxes go in on the first call only, before the base class handles that frame. A SWF
    // display list carries over from frame to frame, so placing them once is enough; without
    // placed_ they would be added again on each frame.
    void OnFrame() override {
        if (!placed_) {
            placed_ = true;
            const RECT area = Movie().GetFrameRect();
            // Each box needs a depth of its own, as a SWF depth holds one object. Five boxes take
            // 10000 to 10004.
            int depth = 10000;
            for (const TAGTextBox& box : boxes_) {
                // The result is in the units of the area passed in. The sprite's content starts at
                // its own origin, so the box's top left corner is where it has to be placed.
                const RECT r = box.GetPixelRect(area);
                Movie().PlaceObject(AddTextBoxToMovie(box, Movie(), area), std::uint16_t(depth++), r.left,
                                    r.top);
            }
        }
        CreateShow::OnFrame();
    }

  private:
    const std::vector<TAGTextBox>& boxes_;
    bool placed_ = false;
};

// The share of a's inked pixels with ink of b within one pixel.
double Covered(const QImage& a, const QImage& b, const QRect& region) {
    int inked = 0, covered = 0;
    // Stays one pixel inside the region, whose bottom() and right() are inclusive, so that the
    // neighbours read below never leave it.
    for (int y = region.top() + 1; y < region.bottom(); ++y)
        for (int x = region.left() + 1; x < region.right(); ++x) {
            if (!Inked(a.pixel(x, y))) continue;
            ++inked;
            bool near = false;
            // Stops at the first hit; without the tests of near a later pixel without ink would
            // overwrite it.
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = Inked(b.pixel(x + dx, y + dy));
            covered += near;
        }
    // A picture without ink scores 0, so an empty screenshot cannot pass for a match.
    return inked ? double(covered) / inked : 0.0;
}

// The lower of the two directions, so that ink missing from either picture counts. If all of a's
// ink is near b's but only half of b's is near a's, the shares are 1.0 and 0.5 and the result is
// 0.5.
double Agreement(const QImage& a, const QImage& b, const QRect& region) {
    return std::min(Covered(a, b, region), Covered(b, a, region));
}

// White ground, like the slides' pictures, so that only the text is ink.
QImage Drawing(const std::vector<TAGTextBox>& boxes) {
    QImage image(kStageWidth, kStageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const TAGTextBox& box : boxes) box.Draw(painter, RECT{0, 0, kStageWidth, kStageHeight}, nullptr);
    return image;
}

}  // namespace

TEST(TextBoxPlayer, RufflePlaysTextBoxesAsWeDrawThem) {
    if (!rig::Ready()) return;
    buildtest::Scratch scratch;
    CTrevoltDoc document;
    std::vector<std::wstring> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.push_back(
            scratch.Picture("white" + std::to_string(i) + ".jpg", kStageWidth, kStageHeight, 0xFFFFFF));
    buildtest::MakeShow(document, pictures, kStageWidth, kStageHeight, 12, 2000, L"None", 0);

    // The order matters, as the checks below pick boxes by index: 0 for line positions, 1 for the
    // variable, 2 to 4 for the other scripts. The rects do not overlap, so each region holds the
    // ink of one box.
    const std::vector<TAGTextBox> boxes = {
        PlacedBox(L"Trevolt shows its\nglyphs where we do", RECT{500, 300, 9500, 2600}),
        PlacedBox(L"Slide ^(Slide Index)", RECT{500, 2800, 4500, 3800}),
        PlacedBox(L"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
                  RECT{5000, 2800, 9500, 3800}),
        PlacedBox(L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", RECT{500, 4200, 4500, 5200}),
        PlacedBox(L"Hi \u4F60\u597D\u4E16\u754C", RECT{5000, 4200, 9500, 5200}),
    };
    ShowSource source{&document.GetShowProperties(), &document.GetSlides()};
    BoxShow builder(source, boxes);
    builder.Build();
    builder.AddAllSlides();
    const fs::path movie = scratch.Path("boxes.swf");
    builder.Movie().Save(movie.wstring());
    // Checks the file before it is played, so that a malformed movie fails here with the checker's
    // output.
    const rig::Run check = rig::SwfCheck(movie);
    ASSERT_EQ(check.status, 0) << check.output;

    // Copied before the player runs, so the movie is kept even if playing it fails. Without
    // overwrite_existing a second run into the same folder would throw.
    if (const char* keep = std::getenv("TREVOLT_KEEP_SHOTS"))
        fs::copy_file(movie, fs::path(keep) / "boxes.swf", fs::copy_options::overwrite_existing);
    // Slides 2 and 3 as the hosts go to them, in one player.
    std::ofstream(scratch.Path("steps.json"))
        << R"([{"gotoLabel": "__slide2", "target": "/"}, {"wait": 600, "shot": "slide2.png"},)"
        << R"( {"gotoLabel": "__slide3", "target": "/"}, {"wait": 600, "shot": "slide3.png"}])";
    // The stream that wrote steps.json was a temporary and is closed by now, so the script finds
    // the whole file. The screenshots land in the scratch folder, where the loop below reads them.
    const rig::Run shot = rig::Shell(
        "SWFHOST=" + rig::Quote(SWFHOST) + " /usr/bin/node " +
        rig::Quote(std::string(RIG_DIR) + "/swfprobe.mjs") + " " + rig::Quote(movie.string()) + " " +
        rig::Quote(scratch.Path("steps.json").string()) + " --out " + rig::Quote(scratch.Path("").string()));
    ASSERT_EQ(shot.status, 0) << shot.output;

    const RECT area{0, 0, kStageWidth, kStageHeight};
    // A RECT's right and bottom lie just outside it, while a QRect made from two points includes
    // both: the first box, 32 to 608, covers pixels 32 to 607.
    auto region = [&](const TAGTextBox& box) {
        const RECT r = box.GetPixelRect(area);
        return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    };
    // TREVOLT_KEEP_SHOTS=folder keeps the screenshots and our drawings for a look.
    const char* keep = std::getenv("TREVOLT_KEEP_SHOTS");
    for (int slide : {2, 3}) {
        const QImage played(
            QString::fromStdString(scratch.Path("slide" + std::to_string(slide) + ".png").string()));
        // A screenshot that was not written loads as a null image.
        ASSERT_FALSE(played.isNull());
        ASSERT_EQ(played.size(), QSize(kStageWidth, kStageHeight));
        // Our drawing gets the variable already replaced by the slide's number, as the player
        // should show it.
        std::vector<TAGTextBox> expanded = boxes;
        expanded[1].text = L"Slide " + std::to_wstring(slide);
        const QImage ours = Drawing(expanded);
        if (keep) {
            const std::string name = "slide" + std::to_string(slide);
            played.save(QString::fromStdString(std::string(keep) + "/" + name + "-played.png"));
            ours.save(QString::fromStdString(std::string(keep) + "/" + name + "-ours.png"));
        }

        // Latin in "Arial": every line's ink within 2 pixels of ours.
        const auto playedLines = InkLines(played, region(boxes[0]));
        const auto ourLines = InkLines(ours, region(boxes[0]));
        // Has to stop the test, since the loop below indexes both lists by the count of ours.
        ASSERT_EQ(playedLines.size(), ourLines.size()) << Describe(playedLines) << "/ " << Describe(ourLines);
        for (std::size_t i = 0; i < ourLines.size(); ++i) {
            const QRect a = playedLines[i], b = ourLines[i];
            EXPECT_LE(std::abs(a.left() - b.left()), 2)
                << "line " << i << ": " << Describe(playedLines) << "/ " << Describe(ourLines);
            EXPECT_LE(std::abs(a.right() - b.right()), 2)
                << "line " << i << ": " << Describe(playedLines) << "/ " << Describe(ourLines);
            EXPECT_LE(std::abs(a.top() - b.top()), 2)
                << "line " << i << ": " << Describe(playedLines) << "/ " << Describe(ourLines);
            EXPECT_LE(std::abs(a.bottom() - b.bottom()), 2)
                << "line " << i << ": " << Describe(playedLines) << "/ " << Describe(ourLines);
        }

        // The variable reads the slide's number: the played box agrees with "Slide n" more
        // than with the other slide's number.
        std::vector<TAGTextBox> other = boxes;
        other[1].text = L"Slide " + std::to_wstring(slide == 2 ? 3 : 2);
        // Both numbers are drawn and compared with the same screenshot: on slide 2, "Slide 2"
        // against "Slide 3".
        const double right = Agreement(played, ours, region(boxes[1]));
        const double wrong = Agreement(played, Drawing(other), region(boxes[1]));
        EXPECT_GT(right, 0.9) << "slide " << slide;
        // The word "Slide" is the same in both drawings, so even a wrong number agrees in part.
        // The high share alone would say little about the digit; the comparison does.
        EXPECT_GT(right, wrong) << "slide " << slide;

        // Arabic and Hebrew right to left, the ideographs from a fallback font: the same ink.
        for (std::size_t k : {2u, 3u, 4u})
            EXPECT_GT(Agreement(played, ours, region(boxes[k])), 0.85) << "box " << k << " slide " << slide;
    }
}
