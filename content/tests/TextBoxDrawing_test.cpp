#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "content/TAGTextBox.h"
#include "content/TextBoxLayout.h"

namespace {

const RECT kPage{0, 0, 640, 480};  // one unit of 1/480 is one pixel

// A field whose text is cellHeight pixels high in a room of that width, in a box of that
// height, laid out in pixels.
TextBoxField Field(int cellHeight, int room, int height) {
    return TextBoxField{cellHeight * 20, 0, room * 20, height * 20};
}
constexpr double kPixelsPerTwip = 1.0 / 20;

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

TEST(TextBoxLayout, WrapsAsTheMoviesFieldWraps) {
    struct Case {
        const char* name;
        std::wstring text;
        double room;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"fits", L"ab cd", 10, {L"ab cd"}},
        {"breaks after the space", L"ab cd", 4, {L"ab ", L"cd"}},
        {"spaces hang past the room", L"ab   cd", 2, {L"ab   ", L"cd"}},
        {"a word wider than the room is cut", L"abcdefgh", 3, {L"abc", L"def", L"gh"}},
        {"a long word after a short one", L"ab cdefgh", 3, {L"ab ", L"cde", L"fgh"}},
        {"every line takes a character", L"abc", 0, {L"a", L"b", L"c"}},
        {"empty", L"", 4, {L""}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> lines;
        for (const auto& [b, e] : FieldLines(c.text, c.room, [](std::size_t, double) { return 1.0; }))
            lines.push_back(c.text.substr(b, e - b));
        EXPECT_EQ(lines, c.lines) << c.name;
    }

    // Drawn: every line but the spaces at its end fits the room, and the next character
    // would not have.
    FontProps font;
    font.alignment = FontProps::kLeft;
    const TextBoxLayout layout(font, Field(30, 60, 400), QPointF(), kPixelsPerTwip,
                               L"Incomprehensibilities of it");
    ASSERT_GE(layout.LineCount(), 3);
    const auto& rects = layout.CharacterRects();
    for (const auto& [b, e] : layout.Lines()) {
        std::size_t inked = e;
        while (inked > b + 1 && layout.Text()[inked - 1] == L' ') --inked;
        EXPECT_LE(rects[inked - 1].right(), 60 + 1e-9) << b;
        if (e < rects.size() && layout.Text()[e - 1] != L' ')
            EXPECT_GT(rects[e].width() + rects[e - 1].right(), 60) << b;
    }
}

TEST(TextBoxLayout, TheLineCellIsTheFontSizeAndTheBlockIsCentred) {
    FontProps font;
    const TextBoxLayout one(font, Field(48, 600, 400), QPointF(), kPixelsPerTwip, L"Hg");
    ASSERT_NE(one.Font(), nullptr);
    EXPECT_EQ(one.Font()->Metrics().tmHeight, 48);
    const TextBoxLayout two(font, Field(48, 600, 400), QPointF(), kPixelsPerTwip, L"Hg\nHg");
    ASSERT_EQ(two.LineCount(), 2);
    EXPECT_NEAR(two.Baselines()[1] - two.Baselines()[0], two.LineHeight(), 1e-9);
    EXPECT_NEAR(two.LineHeight(), 48, 0.5);
    // Centred as the movie centres it, on whole pixels: the middle of the two-line block
    // within a pixel of the middle of the box.
    const double blockTop = two.Baselines()[0] - two.Ascent();
    EXPECT_NEAR(blockTop + two.LineHeight(), 200, 1.5);
}

TEST(TextBoxLayout, TabsStopEveryHalfInchAsInTheFieldAndDrawNothing) {
    FontProps font;
    font.alignment = FontProps::kLeft;
    const TextBoxLayout layout(font, Field(30, 600, 400), QPointF(10, 0), kPixelsPerTwip, L"a\tb\t\tc");
    const auto& rects = layout.CharacterRects();
    EXPECT_NEAR(rects[2].left(), 10 + 36, 1e-9);  // "a" is narrower than one stop
    EXPECT_NEAR(rects[4].left(), 10 + 72, 1e-9);
    EXPECT_NEAR(rects[5].left(), 10 + 108, 1e-9);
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
