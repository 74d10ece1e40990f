/*
 * Renders the separator into an image and checks single pixels, once in a classic style and once
 * in a themed one. Each test picks its style first, since the drawing depends on it, and repeats
 * its checks with an empty caption, where the rule starts near the left edge. Positions are worked
 * out from the widget's own font metrics, so they hold for whatever font is in use.
 */
#include "controls/fields/DlgSeparator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStyleFactory>

#include "controls/VisualStyles.h"

namespace {

class DlgSeparatorTest : public ::testing::Test {
  protected:
    // The theme data is loaded after the style is set, so that IsThemed answers for the new style.
    void UseStyle(const char* name) {
        QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(name)));
        theUxTheme.Load();
    }
    // The style belongs to the whole application, so it is put back for the tests that follow.
    void TearDown() override { UseStyle("Fusion"); }

    // grab() paints the widget without showing it. RGB32 pixels read back as opaque, so they
    // compare directly with qRgb values.
    static QImage Draw(CDlgSeparator& separator) {
        separator.resize(200, separator.fontMetrics().height() + 4);
        return separator.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(DlgSeparatorTest, ClassicDrawsBlueCaptionThenGreyRule) {
    UseStyle("Windows");
    ASSERT_FALSE(IsThemed());
    const QRgb rule = qRgb(64, 64, 64);
    for (const QString& caption : {QString("Shadow"), QString()}) {
        CDlgSeparator separator(caption);
        const QImage image = Draw(separator);
        const int textWidth = separator.fontMetrics().horizontalAdvance(caption);
        const int y = separator.fontMetrics().height() / 2;
        EXPECT_NE(image.pixel(textWidth + 1, y), rule) << caption.toStdString();
        // The rule runs from two pixels after the caption to the third pixel from the right: at a
        // width of 200 the last one is x = 197, and 198 must differ.
        for (int x = textWidth + 2; x <= image.width() - 3; ++x)
            ASSERT_EQ(image.pixel(x, y), rule) << caption.toStdString() << " x " << x;
        EXPECT_NE(image.pixel(image.width() - 2, y), rule);

        // The caption is drawn in (0, 0, 200): its darkest pixels are that blue.
        int bluest = 0;
        for (int py = 0; py < image.height(); ++py)
            for (int px = 0; px < textWidth; ++px) {
                const QRgb p = image.pixel(px, py);
                // Edge pixels blended with a light background have some red and green and are
                // passed over; what remains is the full text colour.
                if (qRed(p) == 0 && qGreen(p) == 0) bluest = std::max(bluest, qBlue(p));
            }
        if (caption.isEmpty()) {
            // Nothing but the rule and the background.
            for (int py = 0; py < image.height(); ++py) {
                for (int px = 0; px < image.width(); ++px) {
                    // Leaves out the rule itself, which starts at x = 2 when the caption has no
                    // width.
                    if (py == y && px >= 2 && px <= image.width() - 3) continue;
                    ASSERT_EQ(image.pixel(px, py), image.pixel(0, 0)) << px << "," << py;
                }
            }
        } else {
            EXPECT_EQ(bluest, 200);
        }
    }
}

TEST_F(DlgSeparatorTest, ThemedRuleStartsOneMAfterTheCaption) {
    UseStyle("Fusion");
    ASSERT_TRUE(IsThemed());
    for (const QString& caption : {QString("Outline"), QString()}) {
        CDlgSeparator separator(caption);
        const QImage image = Draw(separator);
        const QFontMetrics metrics = separator.fontMetrics();
        const int start = metrics.horizontalAdvance(caption) + metrics.horizontalAdvance(QLatin1Char('M'));
        const int y = metrics.height() / 2 + 1;
        // The themed colours are not fixed here, so the bottom right corner, clear of caption and
        // rule, serves as the background to compare with.
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        EXPECT_EQ(image.pixel(start - 1, y), background) << caption.toStdString();
        EXPECT_NE(image.pixel(start, y), background) << caption.toStdString();
        EXPECT_NE(image.pixel(image.width() - 8, y), background) << "to the right edge";
    }
}

}  // namespace
