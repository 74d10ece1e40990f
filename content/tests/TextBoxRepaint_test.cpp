// Drawing only part of a text box (under a clip, or the part an edit changed) gives exactly
// the pixels of drawing all of it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "content/TAGTextBox.h"

namespace {

const RECT kScreen{0, 0, 640, 480};
const QColor kGround(0x30, 0x80, 0x50);

std::wstring LongText() {
    std::wstring text;
    while (text.size() < 1200) text += L"The quick brown fox jumps over the lazy dog. ";
    return text;
}

// Callers compare boxes that differ only in text, so the rectangle and colour are fixed here.
TAGTextBox TurnedBox(const std::wstring& text, int rotation = 0, bool shadow = false) {
    TAGTextBox box;
    box.rect = RECT{1000, 1000, 9000, 9000};
    box.text = text;
    box.rotation = rotation;
    box.font.dropShadow = shadow;
    box.font.colour = 0xF0E0D0;
    return box;
}

QImage Ground() {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(kGround);
    return image;
}

// The canvas's repaint: the ground under the clip, then the box with its selection.
void Repaint(QImage& image, const TAGTextBox& box, int start, int end, const QRect& clip, double scale = 1) {
    QPainter painter(&image);
    // Scaling comes before the clip, so the clip is given in unscaled coordinates and grows with
    // the drawing. A null clip means no clip at all.
    if (scale != 1) painter.scale(scale, scale);
    if (!clip.isNull()) painter.setClipRect(clip);
    // Clears the old pixels under the clip; without it earlier text would remain and soft glyph
    // edges would be blended twice.
    painter.fillRect(QRect(0, 0, 640, 480), kGround);
    box.DrawWithSelection(painter, kScreen, start, end);
}

}  // namespace

TEST(TextBoxRepaint, DrawingUnderAClipGivesTheSamePixels) {
    struct Case {
        const char* name;
        int rotation;
        bool shadow;
        QRect clip;
        double scale;
    };
    const Case cases[] = {
        {"a strip of lines", 0, false, QRect(0, 150, 640, 60), 1},
        {"a small corner", 0, true, QRect(203, 171, 37, 29), 1},
        {"turned", 30, true, QRect(100, 100, 300, 200), 1},
        {"the whole picture", 15, false, QRect(0, 0, 640, 480), 1},
        {"scaled", 0, true, QRect(50, 40, 200, 150), 1.3},
    };
    for (const Case& c : cases) {
        const TAGTextBox box = TurnedBox(LongText(), c.rotation, c.shadow);
        QImage whole = Ground();
        Repaint(whole, box, 10, 300, QRect(), c.scale);
        QImage part = Ground();
        Repaint(part, box, 10, 300, c.clip, c.scale);
        // Brings the clip into image pixels: at 1.3, a clip at 50, 40 of 200 by 150 becomes 65, 52
        // of 260 by 195. Pixels outside are not compared, since the partial picture keeps bare
        // ground there.
        const QRect clip = c.scale == 1 ? c.clip : QTransform::fromScale(c.scale, c.scale).mapRect(c.clip);
        int differing = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (clip.contains(x, y) && whole.pixel(x, y) != part.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_NE(whole, Ground()) << c.name << ": something is drawn";
    }
}

// Plays an edit as a repaint: draw the old box whole, redraw only the reported area with the new
// box, and expect the same picture as drawing the new box whole. An area that is too small leaves
// old pixels behind. The extent checks stop the opposite error, an area that is needlessly large.
TEST(TextBoxRepaint, TheChangedPartOfAnEditHoldsEveryChangedPixel) {
    const std::wstring text =
        L"First line of the box\nThe second line is a good deal longer than the first one is\nthird";
    struct Case {
        const char* name;
        std::wstring after;
        int startBefore, endBefore, start, end;
        enum { kAny, kLines, kWholeBox } extent;  // a line or two, or every line moved
    };
    // The numbers are the selection before and after the edit, with equal ends for a bare caret.
    // Typing Q over characters 3 to 7 leaves the caret at 4.
    const Case cases[] = {
        {"a letter typed in the middle", std::wstring(text).insert(30, L"x"), 30, 30, 31, 31, Case::kAny},
        {"a letter deleted at the end", text.substr(0, text.size() - 1), 0, 0, 0, 0, Case::kLines},
        {"the caret moved", text, 5, 5, 6, 6, Case::kLines},
        {"a selection grown", text, 3, 7, 3, 12, Case::kLines},
        {"a selection typed over", std::wstring(text).replace(3, 4, L"Q"), 3, 7, 4, 4, Case::kLines},
        {"a line added", text + L"\nfourth", 0, 0, 0, 0, Case::kWholeBox},
        {"a long word that wraps", std::wstring(text).insert(30, L" pneumonoultramicroscopic"), 30, 30, 55,
         55, Case::kAny},
    };
    for (int rotation : {0, 20}) {
        for (const Case& c : cases) {
            // Both boxes have a drop shadow, so the reported area must also cover shadow pixels
            // that fall outside the letters.
            const TAGTextBox before = TurnedBox(text, rotation, true);
            const TAGTextBox after = TurnedBox(c.after, rotation, true);
            const QRect changed =
                after.ChangedDrawing(kScreen, text, c.startBefore, c.endBefore, c.start, c.end);
            QImage repainted = Ground();
            Repaint(repainted, before, c.startBefore, c.endBefore, QRect());
            // An empty area must skip the repaint: passed on as a null rectangle it would mean no
            // clip, redraw everything and hide the mistake.
            if (!changed.isEmpty()) Repaint(repainted, after, c.start, c.end, changed);
            QImage expected = Ground();
            Repaint(expected, after, c.start, c.end, QRect());
            EXPECT_EQ(repainted, expected) << c.name << ", turned " << rotation;

            const RECT box = after.GetPixelRect(kScreen);
            const int boxHeight = box.bottom - box.top;
            if (c.extent == Case::kWholeBox) {
                EXPECT_GE(changed.height(), boxHeight) << c.name;
            } else if (c.extent == Case::kLines && rotation == 0) {
                // Checked only for the unturned box, because the upright rectangle around a
                // slanted line is much taller than the line.
                EXPECT_LT(changed.height(), boxHeight / 2) << c.name << ": " << changed.height();
            }
        }
    }
    // The selection is empty before and after and the text is the same, so there is nothing to
    // redraw.
    EXPECT_TRUE(TurnedBox(text).ChangedDrawing(kScreen, text, 5, 5, 9, 9).isEmpty())
        << "only the caret moved";
}
