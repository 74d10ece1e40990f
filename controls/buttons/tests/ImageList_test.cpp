/*
 * Checks how one strip of pictures becomes the normal, hot and disabled image lists. The two
 * brightness curves are tested first, since the expected hot and disabled colours follow from
 * them; then small generated strips are built and single pixels compared, covering transparency by
 * key colour, transparency by alpha, and failure.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "controls/buttons/ImageList.h"

namespace {

// The points pin the curves at chosen inputs, and the loop checks that they never fall in between,
// so a lighter input cannot come out darker than a darker one.
TEST(ButtonCurvesTest, PassThroughTheirPointsAndRise) {
    const int hot[][2] = {{0, 0},     {3, 1},     {16, 6},    {32, 16},   {64, 40},  {96, 69},
                          {128, 102}, {160, 137}, {192, 175}, {224, 215}, {255, 255}};
    const int disabled[][2] = {{0, 0},     {1, 6},     {2, 13},    {4, 25},   {8, 47},
                               {16, 83},   {32, 118},  {64, 153},  {96, 178}, {128, 198},
                               {160, 215}, {192, 230}, {224, 243}, {255, 255}};
    for (const auto& p : hot) EXPECT_EQ(HotCurve()[std::size_t(p[0])], p[1]) << p[0];
    for (const auto& p : disabled) EXPECT_EQ(DisabledCurve()[std::size_t(p[0])], p[1]) << p[0];
    for (int v = 1; v < 256; ++v) {
        EXPECT_GE(HotCurve()[std::size_t(v)], HotCurve()[std::size_t(v - 1)]) << v;
        EXPECT_GE(DisabledCurve()[std::size_t(v)], DisabledCurve()[std::size_t(v - 1)]) << v;
    }
}

// Two 4 x 3 images; the lower-left pixel is the key colour (magenta), which also occurs
// inside the second image.
QImage Strip24() {
    // A format without alpha, so transparency can come only from the key colour. Columns 0 to 3
    // are the first image and 4 to 7 the second: strip pixel (5, 0) is pixel (1, 0) of image 1.
    // Pixel (0, 2) must stay magenta, as it sets the key.
    QImage strip(8, 3, QImage::Format_RGB888);
    strip.fill(QColor(255, 0, 255));
    strip.setPixelColor(1, 1, QColor(128, 128, 128));
    strip.setPixelColor(5, 0, QColor(255, 255, 255));
    strip.setPixelColor(6, 1, QColor(255, 0, 255));
    strip.setPixelColor(7, 2, QColor(64, 32, 16));
    return strip;
}

TEST(BuildButtonImageListsTest, KeyColourOfAStripWithoutAlphaIsTransparent) {
    CImageList normal, hot, disabled;
    ASSERT_TRUE(BuildButtonImageLists(normal, hot, disabled, Strip24(), 4));
    ASSERT_EQ(normal.GetImageCount(), 2);
    EXPECT_EQ(normal.GetImageSize(), QSize(4, 3));
    const QImage first = normal.GetImage(0), second = normal.GetImage(1);
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);
    EXPECT_EQ(first.pixel(1, 1), qRgba(128, 128, 128, 255));
    EXPECT_EQ(qAlpha(second.pixel(2, 1)), 0);  // the key colour inside an image too
    EXPECT_EQ(second.pixel(1, 0), qRgba(255, 255, 255, 255));
}

TEST(BuildButtonImageListsTest, HotDarkensChannelsAndDisabledLightensTheGrey) {
    CImageList normal, hot, disabled;
    ASSERT_TRUE(BuildButtonImageLists(normal, hot, disabled, Strip24(), 4));
    struct Case {
        int image, x, y;
        QRgb hot, disabled;
    };
    // grey of (128,128,128) is 128; of (64,32,16) (76*64 + 150*32 + 30*16) >> 8 = 39.
    const int grey39 = DisabledCurve()[39];
    // The hot curve acts on each channel by itself, 64 to 40, 32 to 16 and 16 to 6, while the
    // disabled colour puts the grey through its curve and uses the result for all three channels.
    // White stays white in both.
    const Case cases[] = {
        {0, 1, 1, qRgba(102, 102, 102, 255), qRgba(198, 198, 198, 255)},
        {1, 1, 0, qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 255)},
        {1, 3, 2, qRgba(40, 16, 6, 255), qRgba(grey39, grey39, grey39, 255)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hot.GetImage(c.image).pixel(c.x, c.y), c.hot) << c.image << " " << c.x;
        EXPECT_EQ(disabled.GetImage(c.image).pixel(c.x, c.y), c.disabled) << c.image << " " << c.x;
    }
    // Recolouring must leave keyed pixels transparent.
    EXPECT_EQ(qAlpha(hot.GetImage(0).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(disabled.GetImage(0).pixel(0, 0)), 0);
}

TEST(BuildButtonImageListsTest, AStripWithAlphaKeepsIt) {
    QImage strip(6, 3, QImage::Format_ARGB32);
    // One colour everywhere, the lower-left pixel included: if the key colour were applied here,
    // the whole strip would vanish.
    strip.fill(qRgba(10, 20, 30, 128));
    CImageList normal, hot, disabled;
    ASSERT_TRUE(BuildButtonImageLists(normal, hot, disabled, strip, 0));  // square: 3 wide
    EXPECT_EQ(normal.GetImageCount(), 2);
    EXPECT_EQ(normal.GetImage(1).pixel(2, 2), qRgba(10, 20, 30, 128));
    EXPECT_EQ(qAlpha(hot.GetImage(1).pixel(2, 2)), 128);
}

TEST(BuildButtonImageListsTest, FailureLeavesAllListsEmpty) {
    CImageList normal, hot, disabled;
    // The lists are filled first, so that finding them empty later shows that a failed build
    // clears them.
    ASSERT_TRUE(BuildButtonImageLists(normal, hot, disabled, Strip24(), 4));
    EXPECT_FALSE(BuildButtonImageLists(normal, hot, disabled, QImage(), 4));
    EXPECT_FALSE(BuildButtonImageLists(normal, hot, disabled, Strip24(), 9));  // wider than the strip
    EXPECT_TRUE(normal.IsEmpty());
    EXPECT_TRUE(hot.IsEmpty());
    EXPECT_TRUE(disabled.IsEmpty());
    EXPECT_FALSE(BuildButtonImageLists(normal, hot, disabled, UINT(64999), 16));  // no such resource
}

}  // namespace
