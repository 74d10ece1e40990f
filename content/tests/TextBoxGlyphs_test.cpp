// Glyphs drawn from Qt's glyph cache stand where their outlines do, whatever transform and
// subpixel phase drew the same glyphs before, and on any thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include <QImage>
#include <QPainter>

#include "content/TAGTextBox.h"
#include "content/TextBoxFill.h"
#include "content/TextBoxLayout.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;

// Text of that cell height in a field 300 pixels wide and 200 high, laid out in pixels.
TextBoxField InRoom(int cellHeight) {
    // Field sizes are in twentieths of a pixel: a cell height of 24 becomes 480 and the room 6000
    // by 4000, which kRoomScale turns back into 24, 300 and 200 pixels.
    return TextBoxField{cellHeight * 20, 0, 300 * 20, 200 * 20};
}
constexpr double kRoomScale = 1.0 / 20;

QImage White() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// transform: the painter's; turn: the box's own turn.
QImage Filled(const TextBoxLayout& layout, const QTransform& transform, const QTransform& turn,
              bool outlines) {
    QImage image = White();
    QPainter painter(&image);
    painter.setTransform(transform);
    if (outlines) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Combining puts the turn in front of the painter's transform, so a point is turned first
        // and then moved or scaled. FillGlyphs gets the same two parts separately, and both
        // branches must place the text alike.
        painter.setTransform(turn, true);
        painter.fillPath(layout.Outline(QPointF()), Qt::black);
    } else {
        FillGlyphs(painter, layout, turn, {GlyphFill{QPointF(), Qt::black}});
    }
    return image;
}

bool Inked(const QImage& image, int x, int y) {
    return qRed(image.pixel(x, y)) < 128;
}

// Inked pixels of one picture with no inked pixel of the other within one pixel.
int StrayInk(const QImage& a, const QImage& b) {
    // Looks in one direction only, so callers swap the arguments for the other. The loops leave
    // out the border pixels because the search reads a neighbour on every side.
    int stray = 0;
    for (int y = 1; y + 1 < kHeight; ++y)
        for (int x = 1; x + 1 < kWidth; ++x) {
            if (!Inked(a, x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = Inked(b, x + dx, y + dy);
            if (!near) ++stray;
        }
    return stray;
}

double InkCentreX(const QImage& image) {
    double weight = 0, sum = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double ink = 255 - qRed(image.pixel(x, y));
            // White weighs nothing and partly covered edge pixels weigh in proportion, so moves of
            // less than a pixel show: ink 255 at x 10 and 85 at x 11 gives 10.25. A blank picture
            // would divide zero by zero.
            weight += ink;
            sum += ink * x;
        }
    return sum / weight;
}

}  // namespace

TEST(TextBoxGlyphs, GlyphsStandOnTheirOutlinesUnderEveryTransform) {
    struct Case {
        const char* name;
        int cellHeight;
        QTransform transform;
        double turnDegrees;
    };
    // One after the other on one thread, so each finds the glyphs the cases before it drew.
    const Case cases[] = {
        {"plain", 24, QTransform(), 0},
        {"a quarter pixel right", 24, QTransform::fromTranslate(0.25, 0), 0},
        {"scaled", 24, QTransform::fromScale(1.3, 1.3), 0},
        {"turned", 24, QTransform(), 20},
        {"turned the other way", 24, QTransform(), -35},
        {"beyond the glyph cache", 90, QTransform(), 0},
        {"scaled beyond the glyph cache", 40, QTransform::fromScale(2, 2), 10},
    };
    FontProps font;
    for (const Case& c : cases) {
        const TextBoxLayout layout(font, InRoom(c.cellHeight), QPointF(10, 10), kRoomScale,
                                   L"The quick brown fox jumps over the lazy dog");
        // A point goes through these calls from last to first: pivot to the origin, turn, and
        // back. The pivot is the middle of the field, 10 + 300 / 2 = 160 and 10 + 200 / 2 = 110.
        const QTransform turn = QTransform().translate(160, 110).rotate(c.turnDegrees).translate(-160, -110);
        const QImage drawn = Filled(layout, c.transform, turn, false);
        const QImage outlines = Filled(layout, c.transform, turn, true);
        // Two blank pictures have no stray ink either way and would pass the checks below.
        ASSERT_NE(drawn, White()) << c.name;
        EXPECT_EQ(StrayInk(drawn, outlines), 0) << c.name;
        EXPECT_EQ(StrayInk(outlines, drawn), 0) << c.name;
    }
}

TEST(TextBoxGlyphs, SubpixelPlacesAreKeptApart) {
    FontProps font;
    const TextBoxLayout layout(font, InRoom(24), QPointF(10, 10), kRoomScale, L"Illuminating lilies");
    const double at = InkCentreX(Filled(layout, QTransform(), QTransform(), false));
    const double half = InkCentreX(Filled(layout, QTransform::fromTranslate(0.5, 0), QTransform(), false));
    const double back = InkCentreX(Filled(layout, QTransform(), QTransform(), false));
    // Glyphs rounded to whole pixels would move by 0 or 1, both outside 0.35 to 0.65. The third
    // drawing repeats the first after the shifted one, so a half-pixel glyph reused at a
    // whole-pixel place would move its centre.
    EXPECT_NEAR(half - at, 0.5, 0.15);
    EXPECT_DOUBLE_EQ(back, at);
}

TEST(TextBoxGlyphs, WorkerThreadsDrawTheSamePixels) {
    TAGTextBox box;
    box.rect = RECT{1000, 1000, 9000, 9000};
    while (box.text.size() < 400) box.text += L"The quick brown fox jumps over the lazy dog. ";
    box.font.dropShadow = true;
    box.rotation = 15;
    const RECT area{0, 0, kWidth, kHeight};
    const auto draw = [&] {
        QImage image = White();
        QPainter painter(&image);
        box.Draw(painter, area, nullptr);
        // The painter's destructor runs only after the return value is made, so painting is ended
        // by hand first.
        painter.end();
        return image;
    };
    const QImage expected = draw();
    std::vector<QImage> drawn(4);
    std::vector<std::thread> threads;
    // The vector has its full size before the first thread starts, so the references stay valid,
    // and each thread writes only its own image. The box is shared but only read.
    for (QImage& image : drawn) threads.emplace_back([&] { image = draw(); });
    for (std::thread& t : threads) t.join();
    for (const QImage& image : drawn) EXPECT_EQ(image, expected);
}
