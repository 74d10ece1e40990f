/*
 * Computes the expected track picture from a formula and compares it with the slider's own pixel
 * by pixel, at two widths. A second test grabs the painted widget to see that the picture arrives
 * on screen and that the buddy label still gets its text.
 */
#include "app/widgets/TransparencySlider.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QImage>
#include <QLabel>

namespace {

// The checkerboard of 4 x 4 squares, light grey and white, from the picture's top left.
int Checker(int x, int y) {
    // At (0, 0) the sum is 0, which gives 227; at (4, 0) it is 1, which gives 255; at (4, 4) it is
    // 2 and gives 227 again.
    return ((x / 4) + (y / 4)) % 2 == 0 ? 227 : 255;
}

// Every pixel is the checkerboard darkened by black at alpha 255 - 256 x / width.
void ExpectFadeOverChecker(const WinBitmap& picture) {
    ASSERT_EQ(picture.BitsPerPixel(), 24);
    const int w = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        EXPECT_LE(picture.PixelAt(0, y)[0], 2) << "opaque black at the left, row " << y;
        EXPECT_NEAR(picture.PixelAt(w - 1, y)[0], Checker(w - 1, y), 3) << "clear at the right, row " << y;
        for (int x = 0; x < w; ++x) {
            // The half samples the middle of the pixel. At width 256 the first column gets 254.5
            // and the last -0.5, which the clamp below raises to 0.
            const double alpha = 255.0 - (x + 0.5) * 256.0 / w;
            const double expected = Checker(x, y) * (255.0 - std::clamp(alpha, 0.0, 255.0)) / 255.0;
            const BYTE* p = picture.PixelAt(x, y);
            // The tolerance leaves room for rounding in the stretch and the blend.
            ASSERT_NEAR(p[0], expected, 4) << x << "," << y;
            // Grey squares under black stay grey, so the three channels have to agree exactly.
            ASSERT_EQ(p[0], p[1]);
            ASSERT_EQ(p[1], p[2]);
        }
    }
}

TEST(TransparencySlider, CheckerboardUnderAFadeFromOpaqueToClearRebuiltOnResize) {
    TransparencySlider slider;
    slider.resize(300, 32);
    slider.show();
    QRect area = slider.TrackArea();
    ASSERT_GT(area.width(), 250);
    ASSERT_GT(area.height(), 4);
    EXPECT_EQ(slider.TrackPicture().Width(), area.width());
    EXPECT_EQ(slider.TrackPicture().Height(), area.height());
    ExpectFadeOverChecker(slider.TrackPicture());

    slider.resize(120, 32);
    // The area has to be asked for again, because it follows the slider's size.
    area = slider.TrackArea();
    EXPECT_EQ(slider.TrackPicture().Width(), area.width());
    EXPECT_LE(area.width(), 120);
    ExpectFadeOverChecker(slider.TrackPicture());
}

TEST(TransparencySlider, DrawsThePictureBehindTheTrackAndKeepsItsBuddy) {
    TransparencySlider slider;
    QLabel buddy;
    slider.setRange(0, 100);
    slider.setValue(50);
    slider.SetBuddy(&buddy);
    EXPECT_EQ(buddy.text(), "50%");
    slider.resize(260, 32);
    slider.show();
    const QImage shot = slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = slider.TrackArea();
    EXPECT_LE(qRed(shot.pixel(area.left(), 0)), 2);
    EXPECT_EQ(qRed(shot.pixel(area.left(), 0)), qBlue(shot.pixel(area.left(), 0)));
    const int right = qRed(shot.pixel(area.right(), 0));
    // The track area starts at row 0, so row 0 of the grab is row 0 of the picture; across,
    // Checker wants the column within the picture, not within the widget.
    EXPECT_NEAR(right, Checker(area.width() - 1, 0), 3);
}

}  // namespace
