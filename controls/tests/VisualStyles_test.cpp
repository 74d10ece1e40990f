/*
 * Tests themed drawing in two states: a function table whose library was not loaded, and the
 * global table after Load(), with the application style switched between Fusion and Windows.
 * Painting goes through a CDC onto a fully transparent image, so one pixel with alpha above zero
 * proves that something was drawn. The style belongs to the whole application, so the second test
 * puts Fusion back at its end.
 */
#include "controls/VisualStyles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <QWidget>

#include "platform/gdi/Gdi.h"

namespace {

bool AnyPainted(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return true;
    return false;
}

TEST(VisualStyles, WithoutTheLibraryEveryEntryIsAStub) {
    UxThemeApi unbound;
    EXPECT_EQ(unbound.module, nullptr);
    // An unbound table can still be called: its entries answer not themed, a null handle or
    // E_FAIL.
    EXPECT_EQ(unbound.IsAppThemed(), 0);
    QWidget window;
    EXPECT_EQ(unbound.OpenThemeData(&window, L"Button"), nullptr);
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    CDC dc;
    dc.SelectImage(&image);
    RECT rect{0, 0, 20, 20};
    EXPECT_EQ(unbound.DrawThemeBackground(nullptr, &dc, 1, 1, &rect, nullptr), E_FAIL);
    EXPECT_EQ(unbound.DrawThemeParentBackground(&window, &dc, &rect), E_FAIL);
    // Flushed before the pixels are read, so the check covers whatever the calls above drew.
    dc.Flush();
    EXPECT_FALSE(AnyPainted(image));
}

TEST(VisualStyles, ThemedDrawingFollowsTheStyle) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    theUxTheme.Load();
    ASSERT_NE(theUxTheme.module, nullptr);
    EXPECT_TRUE(IsThemed());

    QWidget window;
    ThemeHandle unknown(&window, L"ScrollBar");
    EXPECT_FALSE(unknown);
    // A list of class names separated by semicolons is accepted too.
    ThemeHandle button(&window, L"Window; BUTTON");
    ASSERT_TRUE(button);

    QImage image(80, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    CDC dc;
    dc.SelectImage(&image);
    const RECT rect{0, 0, 80, 30};
    EXPECT_EQ(button.DrawBackground(&dc, 1, 1, rect), S_OK);
    EXPECT_EQ(button.DrawText(&dc, L"OK", rect, 1, 1, DT_CENTER | DT_VCENTER | DT_SINGLELINE), S_OK);
    RECT content;
    EXPECT_EQ(button.GetBackgroundContentRect(&dc, 1, 1, rect, content), S_OK);
    EXPECT_GT(content.left, rect.left);
    EXPECT_LT(content.right, rect.right);
    dc.Flush();
    EXPECT_TRUE(AnyPainted(image));

    // The classic style: not themed, no handles, although the table is bound.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    EXPECT_FALSE(IsThemed());
    ThemeHandle classic(&window, L"Button");
    EXPECT_FALSE(classic);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

}  // namespace
