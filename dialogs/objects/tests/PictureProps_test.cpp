/*
 * These tests drive the picture panel through PanelHost and check both the object it edits and the
 * notifies it sends. Turning, replacing the picture and clicking the option boxes change the
 * object at once, and each success is reported as code 0 with category 0; a picture that cannot be
 * read changes and sends nothing. MakePicture gives each test its own starting object, whose sides
 * differ so that a swap of width and height shows.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include "content/PictureInfoCache.h"
#include "content/TAGFileGraphic.h"
#include "dialogs/objects/SubDlgTAGPictureProps.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "dialogs/objects/tests/PanelHost.h"

namespace {

TAGPicture MakePicture() {
    TAGPicture picture;
    picture.path = L"C:\\pictures\\beach.jpg";
    picture.width = 3000;
    picture.height = 2000;
    // The units are 1/10,000 of the slide: on 640 pixels the left edge is 1003 * 640 / 10000 =
    // 64.19, so any conversion to pixels has to round.
    picture.rect = RECT{1003, 1507, 5011, 4019};  // edges between pixels
    picture.SetThumbnail(WinBitmap(48, 32, 24));
    return picture;
}

}  // namespace

// rotationCode counts clockwise quarter turns modulo 4, so one turn right gives 1 and one turn
// left gives 3. Each turn swaps the sides of the picture, of its thumbnail and of its area on the
// slide.
TEST(PictureProps, FourQuarterTurnsEitherWayRestoreThePicture) {
    for (const bool clockwise : {true, false}) {
        TAGPicture picture = MakePicture();
        PanelHost host(&picture);
        auto* turn = host.Item<QAbstractButton>(clockwise ? CSubDlgTAGPictureProps::kRotateRightId
                                                          : CSubDlgTAGPictureProps::kRotateLeftId);
        const RECT start = picture.rect;
        const RECT area{0, 0, 640, 480};
        const RECT pixels = picture.GetPixelRect(area);

        turn->click();
        EXPECT_EQ(picture.rotationCode, clockwise ? 1u : 3u);
        EXPECT_EQ(picture.width, 2000);
        EXPECT_EQ(picture.height, 3000);
        EXPECT_EQ(picture.GetThumbnail().Width(), 32);
        EXPECT_EQ(picture.GetThumbnail().Height(), 48);
        const RECT turned = picture.GetPixelRect(area);
        // Sides are compared in pixels, as a slide unit is not equally long across and down on a
        // 640 x 480 slide. One pixel of tolerance covers the rounding of the edges.
        EXPECT_NEAR(RectWidth(turned), RectHeight(pixels), 1);
        EXPECT_NEAR(RectHeight(turned), RectWidth(pixels), 1);
        EXPECT_NEAR((turned.left + turned.right) / 2, (pixels.left + pixels.right) / 2, 1);

        for (int i = 0; i < 3; ++i) turn->click();
        EXPECT_EQ(picture.rotationCode, 0u);
        EXPECT_EQ(picture.width, 3000);
        EXPECT_EQ(picture.height, 2000);
        EXPECT_EQ(picture.GetThumbnail().Width(), 48);
        // The turns work in slide pixels: there the size comes back exactly, and in 1/10,000
        // of the slide to within a pixel.
        const RECT back = picture.GetPixelRect(area);
        EXPECT_EQ(RectWidth(back), RectWidth(pixels));
        EXPECT_EQ(RectHeight(back), RectHeight(pixels));
        // One pixel is 15.6 units across and 20.8 down; the integer divisions plus one allow 16
        // and 21.
        EXPECT_NEAR(RectWidth(picture.rect), RectWidth(start), 10000 / 640 + 1);
        EXPECT_NEAR(RectHeight(picture.rect), RectHeight(start), 10000 / 480 + 1);
        ASSERT_EQ(host.sent.size(), 4u);
        for (const auto& [code, category] : host.sent) EXPECT_EQ(std::pair(code, category), std::pair(0, 0));
    }
}

TEST(PictureProps, AnUnreadablePictureIsReportedAndTheObjectKeepsItsOwn) {
    TAGPicture picture = MakePicture();
    const TAGPicture before = picture;
    PanelHost host(&picture);
    std::wstring shown;
    // The handler stands in for the message box, so the test does not wait for a user and can read
    // the text.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT) {
        shown = text;
        return IDOK;
    });
    QTemporaryDir folder;
    const std::wstring path = FromNativePath(QDir(folder.path()).filePath("broken.png").toStdString());
    {
        // The block ends the file's life here: QFile closes in its destructor, so the bytes are on
        // disk before TakePicture reads them.
        QFile broken(QDir(folder.path()).filePath("broken.png"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture at all");
    }
    EXPECT_FALSE(static_cast<CSubDlgTAGPictureProps*>(host.panel)->TakePicture(path));
    // The handler writes to a local of this test, so the previous one is put back as soon as the
    // call is over.
    SetMessageBoxHandler(previous);
    const std::wstring native = QDir(folder.path()).filePath("broken.png").toStdWString();
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(shown.rfind(L"The file: " + native + L"\ncould not be read because:\n", 0), 0u) << shown;
    // The fixed words take 38 characters, so a length over the path plus 40 means that at least
    // three characters of reason follow.
    EXPECT_GT(shown.size(), native.size() + 40);
    EXPECT_TRUE(picture == before);
    EXPECT_TRUE(host.sent.empty());
}

// The new picture keeps the old centre and the old surface. The 4000-unit square is 160 x 160
// pixels on the 400 x 400 slide; at 4 to 1 the same 25,600 pixels make 320 x 80, which is 8000 x
// 2000 units around (5000, 5000).
TEST(PictureProps, AnotherPictureKeepsTheAreaInItsProportionsWhenTheShapeIsKept) {
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath("wide.png");
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(file));
    TAGPicture picture = MakePicture();
    picture.rect = RECT{3000, 3000, 7000, 7000};  // square in slide units
    PanelHost host(&picture, TagPropsContext{12, SIZE{400, 400}});
    const std::wstring path = FromNativePath(file.toStdString());
    ASSERT_TRUE(static_cast<CSubDlgTAGPictureProps*>(host.panel)->TakePicture(path));
    EXPECT_EQ(picture.path, path);
    EXPECT_EQ(picture.width, 400);
    EXPECT_EQ(picture.height, 100);
    EXPECT_EQ(picture.rect.left, 1000);
    EXPECT_EQ(picture.rect.top, 4000);
    EXPECT_EQ(picture.rect.right, 9000);
    EXPECT_EQ(picture.rect.bottom, 6000);
    EXPECT_EQ(host.Item<QLabel>(CSubDlgTAGPictureProps::kFileNameId)->text(), QStringLiteral("wide"));
    EXPECT_EQ(host.sent, (std::vector<std::pair<int, int>>{{0, 0}}));
    // Whatever the cache holds about the temporary file is dropped, so that it cannot reach a
    // later test.
    PictureInfoCache::Clear();
}

TEST(PictureProps, ControlsCarryTheObjectsValues) {
    TAGPicture picture = MakePicture();
    picture.borderSize = 7;
    picture.dropShadow = true;
    // The option starts off so that the click below turns it on, which must reshape the area at
    // once: 4008 x 2512 units is about 1.6, while 3000 / 2000 * 480 / 640 is 1.125.
    picture.keepAspect = false;
    PanelHost host(&picture);
    EXPECT_EQ(host.Item<QLabel>(CSubDlgTAGPictureProps::kBorderValueId)->text(), QStringLiteral("7 pixels"));
    EXPECT_TRUE(host.Item<QCheckBox>(CSubDlgTAGPictureProps::kDropShadowId)->isChecked());
    host.Item<QCheckBox>(CSubDlgTAGPictureProps::kDropShadowId)->click();
    EXPECT_FALSE(picture.dropShadow);
    host.Item<QCheckBox>(CSubDlgTAGPictureProps::kKeepShapeId)->click();
    EXPECT_TRUE(picture.keepAspect);
    // 3000 x 2000 on a 640 x 480 slide: 1.125 in slide units.
    EXPECT_NEAR(double(RectWidth(picture.rect)) / RectHeight(picture.rect), 1.125, 0.01);
    EXPECT_EQ(host.sent, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));
}
