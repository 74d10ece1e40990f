/*
 * Builds combo boxes from a strip of pictures or from a picture number and checks which items get
 * an icon, what the icon looks like and that the texts are there in both cases.
 */
#include "controls/fields/IconComboBox.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

namespace {

// Three 8 x 8 pictures: red, green and blue, each with a white top-left pixel.
QImage Strip() {
    // The pictures lie side by side, so picture i starts at x = i * 8.
    QImage strip(24, 8, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) strip.setPixel(i * 8 + x, y, colours[i]);
        strip.setPixel(i * 8, 0, qRgb(255, 255, 255));
    }
    return strip;
}

TEST(IconComboBox, MoreTextsThanPicturesShowTheRestWithoutIcon) {
    const std::vector<std::wstring> texts = {L"Solid", L"Dash", L"Dot", L"Dash Dot", L"None"};
    CIconComboBox combo(Strip(), 8, texts);
    ASSERT_EQ(combo.count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(combo.itemText(i).toStdWString(), texts[std::size_t(i)]);
        // The strip holds pictures 0 to 2; items 3 and 4 have a text and a null icon.
        EXPECT_EQ(combo.itemIcon(i).isNull(), i >= 3) << i;
    }
    EXPECT_EQ(combo.iconSize(), QSize(8, 8));

    // ARGB32 keeps the alpha, which the mask check reads. The middle picture is used, so a wrong
    // offset into the strip would show as red or blue.
    const QImage green =
        combo.itemIcon(1).pixmap(QSize(8, 8)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(green.size(), QSize(8, 8));
    EXPECT_EQ(qAlpha(green.pixel(0, 0)), 0) << "white is the mask colour";
    // qRgb has full alpha, so this also checks that the unmasked part is opaque.
    EXPECT_EQ(green.pixel(4, 4), qRgb(0, 255, 0));
}

TEST(IconComboBox, WithoutItsPictureEveryItemShowsItsText) {
    // A number takes the place of the image here. No picture is found for it, and the items must
    // still be listed by text.
    CIconComboBox combo(UINT(65000), 16, {L"One", L"Two"});
    ASSERT_EQ(combo.count(), 2);
    EXPECT_TRUE(combo.itemIcon(0).isNull());
    EXPECT_EQ(combo.itemText(1), "Two");
}

}  // namespace
