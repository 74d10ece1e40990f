#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "content/TAGTextBox.h"
#include "content/TextBoxLayout.h"

namespace {

const RECT kPage{0, 0, 640, 480};  // one unit of 1/480 is one pixel

TAGTextBox AlignedBox(const std::wstring& text, int alignment = FontProps::kCentre) {
    TAGTextBox box;
    box.rect = RECT{1000, 1000, 9000, 9000};
    box.text = text;
    box.font.alignment = alignment;
    box.font.size = 30;
    return box;
}

// The inked rectangle of a picture drawn on white.
QRect BoxInk(const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    return ink;
}

QImage DrawnBox(const TAGTextBox& box) {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    box.Draw(painter, kPage, nullptr);
    return image;
}

}  // namespace

TEST(TextBoxLayout, WrapsBetweenWordsAndNeverCutsAWord) {
    struct Case {
        const char* name;
        std::wstring text;
        double width;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"fits", L"ab cd", 10, {L"ab cd"}},
        {"breaks after the space", L"ab cd", 4, {L"ab ", L"cd"}},
        {"line breaks of the text", L"ab\ncd", 10, {L"ab", L"cd"}},
        {"a first word wider than the line", L"abcdefgh ij kl", 4, {L"abcdefgh ", L"ij ", L"kl"}},
        {"one long word", L"abcdefgh", 4, {L"abcdefgh"}},
        {"empty", L"", 4, {L""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapTextLines(c.text, c.width, [](wchar_t) { return 1.0; }), c.lines) << c.name;

    // The drawn layout keeps the long word on its first line and wraps the rest.
    FontProps font;
    const TextBoxLayout layout(font, 30, QRectF(0, 0, 60, 400), L"Incomprehensibilities of it");
    ASSERT_GE(layout.LineCount(), 2);
    const auto& rects = layout.CharacterRects();
    for (int i = 1; i < 21; ++i) EXPECT_EQ(rects[std::size_t(i)].top(), rects[0].top()) << i;
    EXPECT_GT(rects[22].top(), rects[0].top());
}

TEST(TextBoxLayout, TheLineCellIsTheFontSizeAndTheBlockIsCentred) {
    FontProps font;
    const TextBoxLayout one(font, 48, QRectF(0, 0, 600, 400), L"Hg");
    EXPECT_EQ(one.Font().Metrics().tmHeight, 48);
    const TextBoxLayout two(font, 48, QRectF(0, 0, 600, 400), L"Hg\nHg");
    ASSERT_EQ(two.LineCount(), 2);
    EXPECT_NEAR(two.Baselines()[1] - two.Baselines()[0], two.LineHeight(), 1e-9);
    // Centred: the middle of the two-line block is the middle of the rectangle.
    const double blockTop = two.Baselines()[0] - two.Font().Metrics().tmAscent;
    EXPECT_NEAR(blockTop + two.LineHeight(), 200, 0.5);
}

TEST(TextBoxLayout, TabsStopEveryFiftyPixelsAndDrawNothing) {
    FontProps font;
    font.alignment = FontProps::kLeft;
    const TextBoxLayout layout(font, 30, QRectF(10, 0, 600, 400), L"a\tb\t\tc");
    const auto& rects = layout.CharacterRects();
    EXPECT_NEAR(rects[2].left(), 10 + 50, 0.5);  // "a" is narrower than one stop
    EXPECT_NEAR(rects[4].left(), 10 + 100, 0.5);
    EXPECT_NEAR(rects[5].left(), 10 + 150, 0.5);
    EXPECT_EQ(layout.Glyphs().size(), 3u);  // no box for a tab
}

TEST(TextBox, DrawsItsTextInsideTheBoxByAlignment) {
    const RECT r{64, 48, 576, 432};
    const int margin = 5;
    struct Case {
        int alignment;
        const char* name;
    };
    for (const Case c : {Case{FontProps::kLeft, "left"}, Case{FontProps::kCentre, "centre"},
                         Case{FontProps::kRight, "right"}}) {
        const TAGTextBox box = AlignedBox(L"Trevolt", c.alignment);
        const QRect ink = BoxInk(DrawnBox(box));
        ASSERT_FALSE(ink.isEmpty()) << c.name;
        EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, (r.top + r.bottom) / 2.0, 8) << c.name;
        if (c.alignment == FontProps::kLeft) {
            EXPECT_NEAR(ink.left(), r.left + margin, 3) << c.name;
        } else if (c.alignment == FontProps::kRight) {
            EXPECT_NEAR(ink.right(), r.right - margin, 3) << c.name;
        } else {
            EXPECT_NEAR((ink.left() + ink.right()) / 2.0, (r.left + r.right) / 2.0, 2) << c.name;
        }
    }
    // Turned a quarter, the line stands upright about the box's centre.
    TAGTextBox turned = AlignedBox(L"Trevolt");
    turned.rotation = 90;
    const QRect flat = BoxInk(DrawnBox(AlignedBox(L"Trevolt")));
    const QRect upright = BoxInk(DrawnBox(turned));
    EXPECT_NEAR(upright.height(), flat.width(), 2);
    EXPECT_NEAR(upright.width(), flat.height(), 2);
}

TEST(TextBox, CharacterGeometryHitTestAndCaret) {
    // An empty text measures to the probe's one rectangle, where the caret stands.
    const TAGTextBox empty = AlignedBox(L"");
    const auto probe = empty.MeasureCharacters(kPage);
    ASSERT_EQ(probe.size(), 1u);
    EXPECT_GT(probe[0].width(), 0);
    EXPECT_EQ(empty.GetCaretLine(kPage, 0)[0].x, std::lround(probe[0].left()));

    const TAGTextBox box = AlignedBox(L"Hello\nworld");
    const auto rects = box.MeasureCharacters(kPage);
    ASSERT_EQ(rects.size(), box.text.size() + 1);
    EXPECT_LT(rects[0].left(), rects[4].left());
    EXPECT_GT(rects[6].top(), rects[0].top());  // second line
    EXPECT_GT(rects[5].width(), 0);             // the line break takes the probe's width
    for (int i : {0, 3, 6, 10})
        EXPECT_EQ(box.HitTestCharacter(kPage, int(rects[std::size_t(i)].center().x()),
                                       int(rects[std::size_t(i)].center().y())),
                  i);
    // Right of the last character: the end of the text.
    EXPECT_EQ(box.HitTestCharacter(kPage, int(rects[10].right()) + 40, int(rects[10].center().y())), 11);
    const auto caret = box.GetCaretLine(kPage, 2);
    EXPECT_EQ(caret[0].x, std::lround(rects[2].left()));
    EXPECT_EQ(caret[1].y - caret[0].y, 30);
}

TEST(TextBox, RightToLeftCaretStandsOnTheRightEdge) {
    // Hebrew, two spaces, then Latin.
    const TAGTextBox box = AlignedBox(L"\u05E9\u05DC\u05D5\u05DD  ab");
    const bool expected[] = {true, true, true, true, true, true, false, false};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(box.IsRightToLeftAt(i), expected[i]) << i;
    const auto rects = box.MeasureCharacters(kPage);
    // Right to left: the first letter stands right of the second.
    EXPECT_GT(rects[0].left(), rects[1].left());
    EXPECT_EQ(box.GetCaretLine(kPage, 1)[0].x, std::lround(rects[1].right()));
    EXPECT_EQ(box.GetCaretLine(kPage, 7)[0].x, std::lround(rects[7].left()));
}
