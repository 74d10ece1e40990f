/*
 * Checks block copies between small in-memory images: raw copying with clipping, nearest-colour
 * conversion, and refusal without a source image.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/Gdi.h"

TEST(Gdi, BitBltCopiesBytesBetweenEqualFormatsAndClips) {
    QImage source(4, 3, QImage::Format_ARGB32_Premultiplied);
    source.fill(0x80402010u);
    QImage dest(5, 5, QImage::Format_ARGB32_Premultiplied);
    dest.fill(0u);
    CDC from, to;
    from.SelectImage(&source);
    to.SelectImage(&dest);
    // Row -1 is clipped away and two columns fit, so a 2 x 2 block lands at (3, 0).
    EXPECT_TRUE(to.BitBlt(3, -1, 4, 3, &from, 0, 0, SRCCOPY));
    EXPECT_EQ(dest.pixel(3, 0), 0x80402010u);
    EXPECT_EQ(dest.pixel(4, 1), 0x80402010u);
    EXPECT_EQ(dest.pixel(3, 2), 0u);
    EXPECT_EQ(dest.pixel(2, 0), 0u);
}

TEST(Gdi, BitBltIntoPaletteImagePicksNearestEntry) {
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(100, 110, 120));
    source.setPixel(1, 0, qRgb(250, 250, 251));
    QImage grey(2, 1, QImage::Format_Indexed8);
    QList<QRgb> ramp;
    for (int i = 0; i < 256; ++i) ramp.push_back(qRgb(i, i, i));
    grey.setColorTable(ramp);
    CDC from, to;
    from.SelectImage(&source);
    to.SelectImage(&grey);
    EXPECT_TRUE(to.BitBlt(0, 0, 2, 1, &from, 0, 0, SRCCOPY));
    // Grey 110 is at squared distance 200 from (100, 110, 120), less than any other grey; for the
    // second pixel 250 is at 1 and 251 at 2.
    EXPECT_EQ(grey.pixelIndex(0, 0), 110);
    EXPECT_EQ(grey.pixelIndex(1, 0), 250);
}

TEST(Gdi, NothingToCopyFails) {
    QImage dest(2, 2, QImage::Format_RGB32);
    CDC to, from;
    to.SelectImage(&dest);
    // Nothing is selected into the source, so both calls stop there, before the stretch's zero
    // width matters.
    EXPECT_FALSE(to.BitBlt(0, 0, 2, 2, &from, 0, 0, SRCCOPY));
    EXPECT_FALSE(to.StretchBlt(0, 0, 0, 2, &from, 0, 0, 2, 2, SRCCOPY));
}
