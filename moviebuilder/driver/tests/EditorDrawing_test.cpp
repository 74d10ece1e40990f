// The editor's drawing of a slide's objects against our player's drawing of the same slide in
// the built movie: the same places within 2 pixels and the same solid colours. Glyphs are
// antialiased differently by the two, so text is compared by the box its ink covers.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <fstream>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/PictureInfoCache.h"
#include "imaging/jpeg/JpegBmp.h"
#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/driver/CreateShow.h"
#include "moviebuilder/driver/tests/BuildFixture.h"
#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"
#include "tests/gui/GuiApplication.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrame = 12;  // one second into a two-second slide: every object fully shown

QImage PlayerFrame(const std::filesystem::path& movie) {
    swfplayer::Player player;
    swfplayer::FlashControl control(player);
    control.SetMovie(movie.string());
    player.SetViewSize(QSize(kWidth, kHeight));
    for (int i = 0; i <= kFrame; ++i) control.Forward();
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    player.Render(picture);
    return picture;
}

TAGBackground Solid(COLORREF colour) {
    TAGBackground background(kSymbolFontName, FillProps(colour), '3');
    background.shadow = false;
    return background;
}

int Difference(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The box of the pixels inside the region that differ from the slide without objects.
QRect ChangedBox(const QImage& image, const QImage& slide, const QRect& region) {
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (Difference(image.pixel(x, y), slide.pixel(x, y)) > 48) box |= QRect(x, y, 1, 1);
    return box;
}

// The box of the dark (text) pixels inside the region.
QRect DarkBox(const QImage& image, const QRect& region) {
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (qGray(image.pixel(x, y)) < 96) box |= QRect(x, y, 1, 1);
    return box;
}

// The mean colour of a 7 x 7 patch.
QRgb Patch(const QImage& image, QPoint centre) {
    int r = 0, g = 0, b = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QRgb c = image.pixel(centre + QPoint(dx, dy));
            r += qRed(c), g += qGreen(c), b += qBlue(c);
        }
    return qRgb(r / 49, g / 49, b / 49);
}

void ExpectBoxesNear(const QRect& ours, const QRect& player, const char* what) {
    ASSERT_FALSE(ours.isNull()) << what;
    ASSERT_FALSE(player.isNull()) << what;
    EXPECT_NEAR(ours.left(), player.left(), 2) << what;
    EXPECT_NEAR(ours.top(), player.top(), 2) << what;
    EXPECT_NEAR(ours.right(), player.right(), 2) << what;
    EXPECT_NEAR(ours.bottom(), player.bottom(), 2) << what;
}

// A JPEG picture whose left half is one colour and right half another (0x00RRGGBB).
std::wstring TwoColourPicture(const std::filesystem::path& path, int width, int height, DWORD left,
                              DWORD right) {
    WinBitmap picture(width, height, 24);
    picture.Fill(left | 0xFF000000u, RECT{0, 0, width / 2, height});
    picture.Fill(right | 0xFF000000u, RECT{width / 2, 0, width, height});
    JpegBitmap jpeg(95);
    jpeg.Encode(picture);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
    return path.wstring();
}

QRect ToQRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

}  // namespace

class EditorDrawing : public testgui::GuiApplicationTest {};

TEST_F(EditorDrawing, ObjectsDrawWhereAndAsOurPlayerShowsThemInTheMovie) {
    buildtest::Scratch scratch;
    const std::wstring slidePicture = scratch.Picture("slide.jpg", kWidth, kHeight, 0x406080);
    const std::wstring objectPicture =
        TwoColourPicture(scratch.Path("object.jpg"), 320, 240, 0xC020C0, 0xF0A020);  // magenta, orange

    // The same one-slide show built without and with the objects.
    CTrevoltDoc document;
    buildtest::MakeShow(document, {slidePicture}, kWidth, kHeight, 12, 2000, L"None", 0);
    BuildObserver quiet;
    const auto plain = scratch.Path("plain.swf");
    ASSERT_GT(CreateFlashMovie(document, plain.wstring(), kPublishVideo, quiet), 0u);

    auto box = std::make_unique<TAGTextBox>();
    box->rect = RECT{500, 700, 4500, 2700};
    box->text = L"Harbour";
    box->font.size = 40;
    box->font.colour = 0x000000;
    box->background = Solid(0x40E0E0);  // yellow
    auto shape = std::make_unique<TAGShape>();
    shape->rect = RECT{5500, 700, 9000, 4200};
    shape->background = Solid(0x30C030);  // green
    auto picture = std::make_unique<TAGPicture>(PictureInfoCache::Lookup(objectPicture));
    picture->rect = RECT{2000, 5000, 6000, 9000};
    picture->rotation = 90;
    SlideRecord& slide = document.GetSlide(0);
    slide.objects.Append(std::move(box));
    slide.objects.Append(std::move(shape));
    slide.objects.Append(std::move(picture));
    const auto built = scratch.Path("objects.swf");
    ASSERT_GT(CreateFlashMovie(document, built.wstring(), kPublishVideo, quiet), 0u);

    const QImage slideOnly = PlayerFrame(plain);
    const QImage player = PlayerFrame(built);
    RECT frame{}, pictureRect{};
    document.GetShowProperties().GetFrameAndPictureRects(frame, pictureRect);
    QImage ours = slideOnly.copy();
    {
        QPainter painter(&ours);
        for (const auto& object : slide.objects.GetObjects()) {
            std::unique_ptr<TandGObj> drawn = object->Clone();
            drawn->SetScale(double(frame.bottom - frame.top) / 480.0);
            drawn->Draw(painter, frame, &slide.GetVariableSlide());
        }
    }

    const char* names[] = {"text box", "shape", "picture"};
    for (std::size_t i = 0; i < 3; ++i) {
        const TandGObj& object = slide.objects[i];
        const RECT outline = object.GetPixelRect(frame);
        QRect region = ToQRect(outline);
        // The turned picture covers its rectangle turned about the centre.
        if (object.rotation == 90) {
            const QPoint c = region.center();
            region = QRect(0, 0, region.height(), region.width());
            region.moveCenter(c);
        }
        region.adjust(-6, -6, 6, 6);
        region &= ours.rect();
        const QRect oursBox = ChangedBox(ours, slideOnly, region);
        const QRect playerBox = ChangedBox(player, slideOnly, region);
        ExpectBoxesNear(oursBox, playerBox, names[i]);
        const QRgb oursColour = Patch(ours, oursBox.topLeft() + QPoint(8, oursBox.height() / 2));
        const QRgb playerColour = Patch(player, oursBox.topLeft() + QPoint(8, oursBox.height() / 2));
        EXPECT_LE(Difference(oursColour, playerColour), 8)
            << names[i] << " " << std::hex << oursColour << " " << playerColour;
    }
    // The picture turned a quarter clockwise: its left half on top, in both.
    const QRect turned = ChangedBox(player, slideOnly, ours.rect().adjusted(0, kHeight / 2, 0, 0));
    for (const int y : {turned.top() + turned.height() / 4, turned.bottom() - turned.height() / 4}) {
        const QPoint at(turned.center().x(), y);
        EXPECT_LE(Difference(Patch(ours, at), Patch(player, at)), 8) << y;
    }
    EXPECT_GT(qBlue(Patch(player, turned.topLeft() + QPoint(20, 20))), 150);    // magenta above
    EXPECT_LT(qBlue(Patch(ours, turned.bottomLeft() + QPoint(20, -20))), 100);  // orange below
    if (HasFailure()) {
        const auto kept = std::filesystem::temp_directory_path();
        ours.save(QString::fromStdString((kept / "editor-drawing-ours.png").string()));
        player.save(QString::fromStdString((kept / "editor-drawing-player.png").string()));
        ADD_FAILURE() << "drawings kept in " << kept;
    }
    // The text: the box its glyphs cover.
    const QRect textRegion = ToQRect(slide.objects[0].GetPixelRect(frame)).adjusted(4, 4, -4, -4);
    ExpectBoxesNear(DarkBox(ours, textRegion), DarkBox(player, textRegion), "text");
}
