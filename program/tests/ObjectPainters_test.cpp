/*
 * Checks that once InstallObjectPainters has run, show previews and list icons draw the objects
 * placed on slides. Each test puts plain coloured squares on a bare show, renders in memory and
 * reads single pixels, chosen well inside the areas so that smoothed edges do not matter.
 */
#include <gtest/gtest.h>

#include <QColor>

#include "program/ObjectPainters.h"
#include "content/TAGShapes.h"
#include "document/EditChoices.h"
#include "document/ListIcon.h"
#include "document/preview/ShowPreviewRenderer.h"

namespace {

// The picture stores blue first, so the bytes are swapped into qRgb's red, green, blue order.
QRgb PixelOf(const WinBitmap& picture, int x, int y) {
    const BYTE* p = picture.PixelAt(x, y);
    return qRgb(p[2], p[1], p[0]);
}

// COLORREF keeps red in the low byte, so 0x0000FF is red and 0xFF0000 blue. The shadow is off to
// keep colour from falling outside the square.
std::unique_ptr<TAGShape> Square(const RECT& rect, COLORREF colour) {
    auto shape = std::make_unique<TAGShape>();
    shape->rect = rect;
    shape->background = TAGBackground(kSymbolFontName, FillProps(colour), '3');
    shape->background.shadow = false;
    return shape;
}

// A 640 x 480 show without bar, frame or matte: its frame is the whole movie.
ShowProperties PlainShow() {
    ShowProperties show;
    show.movie.width = 640, show.movie.height = 480;
    show.controlBar.flags = 0;
    return show;
}

}  // namespace

TEST(ObjectPainters, ThePreviewDrawsTheShowsMasterObjectsThenTheMasterSlides) {
    InstallObjectPainters();
    ShowProperties show = PlainShow();
    show.masterObjects.Append(Square(RECT{0, 0, 5000, 5000}, 0x0000FF));              // red
    show.masterSlide.objects.Append(Square(RECT{2500, 2500, 7500, 7500}, 0xFF0000));  // blue, on top
    ShowPreviewRenderer renderer(&show);
    renderer.Render(false);
    const WinBitmap& canvas = renderer.GetCanvas();
    // Positions run to 10000 across the movie, so red covers 0 to 320 by 0 to 240 and blue 160 to
    // 480 by 120 to 360. (300, 220) lies in both and shows that blue is drawn later; (600, 60)
    // lies in neither.
    EXPECT_EQ(PixelOf(canvas, 100, 100), qRgb(255, 0, 0));
    EXPECT_EQ(PixelOf(canvas, 300, 220), qRgb(0, 0, 255));
    EXPECT_EQ(PixelOf(canvas, 420, 300), qRgb(0, 0, 255));
    EXPECT_NE(PixelOf(canvas, 600, 60), qRgb(0, 0, 255));
}

TEST(ObjectPainters, ListIconsShowTheSlidesObjectsOverThePictureWhenAsked) {
    InstallObjectPainters();
    const ShowProperties show = PlainShow();
    TagObjectList objects;
    objects.Append(Square(RECT{5000, 0, 10000, 5000}, 0x00FF00));  // the top right quarter, green
    WinBitmap source(64, 48, 24);
    source.Fill(0xFF808080u);
    // The setting is shared by the whole process, so it is put back at the end for other tests.
    const bool was = ThumbnailsShowObjects();
    for (const bool shown : {true, false}) {
        SetThumbnailsShowObjects(shown);
        WinBitmap icon;
        BuildListIcon(128, icon, source, &objects, &show);
        const RECT picture = ListIconPictureRect(128, 64, 48);
        const int w = picture.right - picture.left, h = picture.bottom - picture.top;
        // The middle of the top right quarter, where only the square can make the pixel green.
        const QRgb topRight = PixelOf(icon, picture.left + w * 3 / 4, picture.top + h / 4);
        EXPECT_EQ(topRight == qRgb(0, 255, 0), shown);
        EXPECT_EQ(PixelOf(icon, picture.left + w / 4, picture.top + h * 3 / 4), qRgb(128, 128, 128));
    }
    SetThumbnailsShowObjects(was);
}
