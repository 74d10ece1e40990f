/*
 * Tests the show previews through exact geometry and single probe pixels, then through one sheet
 * compared with a stored picture. The smaller renderer tests start from PlainShow, switch on just
 * the part under test and look at the canvas or the sample rectangle. The last test draws a mix of
 * settings for the bar styles and positions, so a change in shared drawing code can show up there
 * even when the geometry still holds. The program's picture resources must be registered before
 * the example is decoded or the bar drawn.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QtGlobal>
#include <cstdlib>

#include "document/preview/ControlBarPreview.h"
#include "document/preview/ShowPreviewRenderer.h"

// This folder is configured before the resources' folder, so their registration is not
// linked in on its own.
const int kResourcesRegistered = [] {
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence its place above the unnamed one;
    // the variable's initialiser runs it before the tests start.
    Q_INIT_RESOURCE(trevolt_program_resources);
    return 0;
}();

namespace {

// A show with no control bar, frame or matte.
ShowProperties PlainShow(int width = 640, int height = 480) {
    ShowProperties show;
    show.movie.width = width, show.movie.height = height;
    show.controlBar.flags = 0;
    return show;
}

QImage ToImage(const WinBitmap& picture) {
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB888);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            // Pixels are stored blue, green, red, and the canvases read here are 24-bit.
            const BYTE* p = picture.PixelAt(x, y);
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    return image;
}

// The step runs along the bar. Cells of the Bar style touch, so a horizontal one steps by its
// width of 72 and a turned one by its height of 36, while the other styles leave a gap, as the
// oval's 60 against a height of 54.
TEST(ControlBarPreview, CellsGapsAndTheMediumBarOfA640By480Show) {
    struct CellCase {
        int style, position, size;
        PreviewButtonCell cell;
    } cells[] = {
        {ControlBarSettings::kBar, ControlBarSettings::kBottom, 1, {72, 36, 72}},
        {ControlBarSettings::kBar, ControlBarSettings::kLeft, 0, {18, 36, 36}},
        {ControlBarSettings::kOval, ControlBarSettings::kRight, 2, {108, 54, 60}},
        {ControlBarSettings::kRectangle, ControlBarSettings::kTop, 0, {36, 18, 40}},
        {ControlBarSettings::kRound, ControlBarSettings::kLeft, 1, {36, 36, 44}},
    };
    for (const CellCase& c : cells) {
        ControlBarSettings s;
        s.style = c.style, s.position = c.position, s.size = c.size;
        const PreviewButtonCell got = GetPreviewButtonCell(s);
        EXPECT_EQ(got.width, c.cell.width) << c.style << "/" << c.position;
        EXPECT_EQ(got.height, c.cell.height) << c.style << "/" << c.position;
        EXPECT_EQ(got.step, c.cell.step) << c.style << "/" << c.position;
    }
    // Bit 0 does not count: 0x23 has bits 0, 1 and 5, so two buttons and one gap, and 0x01 has no
    // button and gives -1.
    const std::pair<DWORD, int> gaps[] = {{0xFE, 6}, {0x1FE, 7}, {0x01, -1}, {0x23, 1}};
    for (const auto& [flags, n] : gaps) {
        ControlBarSettings s;
        s.flags = flags;
        EXPECT_EQ(CountButtonGaps(s), n) << flags;
    }

    ControlBarSettings bar;  // default flags 0xFE and shown, Bar, bottom, medium
    bar.flags |= ControlBarSettings::kShown;
    WinBitmap canvas(640, 480, 24);
    POINT first{-1, -1};
    DrawControlBarPreview(bar, canvas, RECT{0, 0, 640, 480}, &first);
    // At 480 pixels high the sizes are half of the 960-pixel base, so the step is 36 and the six
    // gaps of 0xFE take 216: (640 - 216) / 2 = 212. The bar's height of 36 likewise becomes 18.
    EXPECT_EQ(first.x, 212);
    EXPECT_EQ(first.y, 480 - 18);
    // The bar covers the bottom 18 rows and nothing above them.
    EXPECT_NE(canvas.PixelAt(5, 470)[0], 0);
    EXPECT_EQ(canvas.PixelAt(5, 461)[0], 0);
}

TEST(ControlBarPreview, InFrameNeedsTenPixelsOfFrame) {
    ControlBarSettings s;
    s.flags |= ControlBarSettings::kShown;
    s.style = ControlBarSettings::kInFrame;
    // A frame one pixel short on the left or on the top alone is enough to drop the bar. first
    // keeps its -1 when nothing is drawn, which is how the test tells.
    for (const auto& [frame, drawn] :
         {std::pair{RECT{9, 20, 631, 460}, false}, std::pair{RECT{20, 9, 620, 471}, false},
          std::pair{RECT{10, 10, 630, 470}, true}}) {
        WinBitmap canvas(640, 480, 24);
        POINT first{-1, -1};
        DrawControlBarPreview(s, canvas, frame, &first);
        EXPECT_EQ(first.x != -1, drawn) << frame.left << "," << frame.top;
    }
}

TEST(ShowPreview, ExampleNeedsMoreThan48PixelsAndChoicesPickTheirPicture) {
    for (const auto& [side, shown] : {std::pair{48, false}, std::pair{49, true}}) {
        ShowProperties show = PlainShow();
        // With no margin on the left and top, these leave a square picture area of 48 or 49
        // pixels, just at and just over the limit.
        show.frameAndMatte.margins = RECT{0, 0, 640 - side, 480 - side};
        ShowPreviewRenderer renderer(&show);
        renderer.SetSampleChoice(ShowPreviewRenderer::kLandscapeSample);
        renderer.Render(false);
        const RECT r = renderer.GetSampleRect();
        EXPECT_EQ(r.right > r.left, shown) << side;
    }
    const std::pair<int, int> choices[] = {{1, 256}, {2, 171}, {5, 171}};
    for (const auto& [choice, width] : choices) {
        ShowProperties show = PlainShow();
        ShowPreviewRenderer renderer(&show);
        renderer.SetSampleChoice(choice);
        renderer.LoadSamplePicture();
        EXPECT_EQ(renderer.GetSamplePicture().Width(), width) << choice;
    }
}

// The picture is centred, so half of the inset shows up as its left edge: a cut matte takes 4
// pixels from each side and a white border 10. Without a matte, the cut matte row must match the
// row with no border.
TEST(ShowPreview, BordersShrinkTheExampleAndCutMatteNeedsAMatte) {
    struct Case {
        BYTE border;
        bool matte;
        int inset;  // the room left on the limiting side
    } cases[] = {
        {FrameAndMatte::kNoBorder, false, 0}, {FrameAndMatte::kCutMatte, false, 0},
        {FrameAndMatte::kCutMatte, true, 8},  {FrameAndMatte::kWhiteBorder, false, 20},
        {FrameAndMatte::kShadow, false, 0},
    };
    for (const Case& c : cases) {
        ShowProperties show = PlainShow(400, 400);
        show.frameAndMatte.borderKind = c.border;
        if (c.matte) show.frameAndMatte.matteFill = FillProps(0x406080);
        ShowPreviewRenderer renderer(&show);
        renderer.SetSampleChoice(ShowPreviewRenderer::kLandscapeSample);
        renderer.Render(false);
        const RECT r = renderer.GetSampleRect();
        // Landscape: the width limits; a shadow's picture fits 12 less and grows by its shadow.
        if (c.border == FrameAndMatte::kShadow) {
            EXPECT_LE(r.right - r.left, 400) << int(c.border);
            // A width above the 388 the picture was fitted to shows that the shadow is counted in
            // the sample rectangle.
            EXPECT_GT(r.right - r.left, 400 - 12) << int(c.border);
        } else {
            EXPECT_EQ(r.right - r.left, 400 - c.inset) << int(c.border) << c.matte;
            EXPECT_EQ(r.left, c.inset / 2) << int(c.border) << c.matte;
        }
    }
}

// An index shown on demand appears only when the caller asks, while the always one ignores the
// argument. No example is chosen, so none can cover the probed pixel.
TEST(ShowPreview, TheIndexShowsAlwaysOrWhenAsked) {
    struct Case {
        DWORD condition;
        bool asked;
        bool drawn;
    } cases[] = {{IndexSettings::kAlways, false, true},
                 {IndexSettings::kAlways, true, true},
                 {IndexSettings::kMouseNearEdge, false, false},
                 {IndexSettings::kMouseNearEdge, true, true}};
    for (const Case& c : cases) {
        ShowProperties show = PlainShow();
        show.frameAndMatte.indexSettings.shown = true;
        show.frameAndMatte.indexSettings.showCondition = c.condition;
        ShowPreviewRenderer renderer(&show);
        renderer.Render(c.asked);
        // A thumbnail cell of the left strip is grey: the strip of a 480-pixel frame shows
        // five lines between its arrows, the first from (6, 68).
        EXPECT_EQ(renderer.GetCanvas().PixelAt(30, 100)[0] == 100, c.drawn) << c.condition << c.asked;
    }
}

// Every bar style at every position, the mattes, frames and borders, four shows to a row of
// 320 x 240 previews. The reference picture was made by this test (TREVOLT_WRITE_PREVIEW
// names the file to write) and checked by eye; see tests/data/README.md.
TEST(ShowPreview, EveryStyleMatchesTheReferencePicture) {
    constexpr int kWidth = 320, kHeight = 240, kColumns = 4;
    std::vector<ShowProperties> shows;
    const FillProps mattes[] = {FillProps(0x204060), FillProps(kNoColour), FillProps(0xC0C0C0)};
    FillProps gradient;
    gradient.type = FillProps::kGradient;
    gradient.gradient.kind = FillGradient::kVertical;
    gradient.gradient.colour1 = 0xFF402010;
    gradient.gradient.colour2 = 0xFFE0C080;
    for (int style = 0; style <= 5; ++style)
        for (int position = 0; position <= 3; ++position) {
            ShowProperties show = PlainShow(kWidth, kHeight);
            // k runs from 0 to 23, and its remainders spread the other settings over the shows: k
            // = 5 is style 1 at position 1, size 2, with the grey matte, no frame colour and a
            // 14-pixel frame. As k % 2 and k % 4 follow the position, flags and border kind go
            // with the position and not the style.
            const int k = style * 4 + position;
            show.controlBar.flags = k % 2 ? 0xFF : 0x27;
            show.controlBar.style = style;
            show.controlBar.position = position;
            show.controlBar.size = k % 3;
            show.controlBar.background = FillProps(k % 2 ? 0xA0A0A0 : 0x6080C0);
            show.frameAndMatte.matteFill = k % 4 == 3 ? gradient : mattes[k % 3];
            show.frameAndMatte.frameFill = FillProps(k % 5 ? 0x303030 : kNoColour);
            show.frameAndMatte.frameWidth = 12 + 2 * (k % 4);
            show.frameAndMatte.margins = RECT{6, 6, 6, 6};
            show.frameAndMatte.borderKind = BYTE(k % 4);
            if (k == 5) {
                show.frameAndMatte.indexSettings.shown = true;
                show.frameAndMatte.indexSettings.thumbnailSize = 24;
                show.frameAndMatte.indexSettings.lanes = 1;
            }
            shows.push_back(show);
        }
    // Rounded up to whole rows: 24 shows in 4 columns make 6 rows, a sheet of 1280 x 1440.
    QImage sheet(kWidth * kColumns, kHeight * int((shows.size() + kColumns - 1) / kColumns),
                 QImage::Format_RGB888);
    sheet.fill(Qt::white);
    for (std::size_t i = 0; i < shows.size(); ++i) {
        ShowPreviewRenderer renderer(&shows[i]);
        renderer.SetSampleChoice(i % 3 == 2 ? 2 : 1);
        renderer.Render(false);
        const QImage one = ToImage(renderer.GetCanvas());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                sheet.setPixel(int(i % kColumns) * kWidth + x, int(i / kColumns) * kHeight + y,
                               one.pixel(x, y));
    }
    // Saved before the reference is read, so naming the reference file itself renews it and the
    // comparison then runs against the new picture.
    if (const char* out = std::getenv("TREVOLT_WRITE_PREVIEW")) {
        ASSERT_TRUE(sheet.save(out));
    }

    QImage reference(TEST_SOURCE_DIR "/tests/data/every-style.png");
    ASSERT_FALSE(reference.isNull());
    reference = reference.convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(reference.size(), sheet.size());
    // Same drawing code, same resources: only rounding in the scalers may differ.
    long long total = 0;
    int worst = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const QRgb a = sheet.pixel(x, y), b = reference.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            total += d;
            worst = std::max(worst, d);
        }
    // The worst pixel catches a small misplaced part, the mean a faint change spread over the
    // sheet: the differences of its 1,843,200 pixels must add up to less than 921,600.
    EXPECT_LE(worst, 24);
    EXPECT_LT(double(total) / (sheet.width() * sheet.height()), 0.5);
}

}  // namespace
