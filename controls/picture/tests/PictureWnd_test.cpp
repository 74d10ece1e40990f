/*
 * Runs the picture window as a user would see it: pictures of known colours are shown, zoomed,
 * scrolled and framed, and the outcome is read from the scroll bars, from signals and from pixels
 * of the rendered viewport. The window is handed pointers to bitmaps, so each test keeps its
 * bitmaps alive longer than the window. Sizes are chosen so that the fitted scale is a simple
 * number such as 1, 0.5 or 0.1. Large pictures and files are finished on a worker, and those tests
 * wait for the matching signal before they look at pixels.
 */
#include <gtest/gtest.h>

#include <list>

#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "controls/ControlId.h"
#include "controls/picture/AOIHandles.h"
#include "controls/picture/PictureWnd.h"

namespace {

// A 24-bit picture of one colour (blue, green, red bytes).
WinBitmap Solid(int width, int height, BYTE b, BYTE g, BYTE r) {
    WinBitmap picture(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Bytes lie in blue, green, red order, the reverse of the order in a QRgb literal such
            // as 0xFFFF0000 for red.
            BYTE* p = picture.PixelAt(x, y);
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    return picture;
}

// Left half red, right half blue, so a view's place on the picture shows.
WinBitmap Halves(int width, int height) {
    WinBitmap picture = Solid(width, height, 0, 0, 255);
    // Starting from all red, the right half swaps its red byte for blue. With an odd width the
    // middle column is blue.
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) picture.PixelAt(x, y)[0] = 255, picture.PixelAt(x, y)[2] = 0;
    return picture;
}

QRgb Probe(CPictureWnd& window, int x, int y) {
    // grab renders the viewport afresh, so a probe sees the current state without waiting for a
    // paint event. Each call draws the whole viewport.
    return window.Viewport()->grab().toImage().pixel(x, y);
}

}  // namespace

TEST(PictureWnd, ScrollBarsExactlyWhenNeeded) {
    // A list keeps its elements in place as it grows, so pointers given to the window earlier stay
    // valid. It is declared before the window and is therefore destroyed after it.
    std::list<WinBitmap> pictures;  // alive while the window shows them
    CPictureWnd window;
    window.resize(300, 200);
    window.show();
    // The bar thickness depends on the style, so the cases are built from it. A picture 301 wide
    // needs the horizontal bar, which leaves 200 - e rows: that height still fits, and one row
    // more brings the vertical bar as well.
    const int e = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    struct Case {
        int width, height;
        bool horizontal, vertical;
    };
    const Case cases[] = {
        {300, 200, false, false},    {301, 200 - e, true, false}, {301, 201 - e, true, true},
        {300 - e, 201, false, true}, {301 - e, 201, true, true},  {100, 50, false, false},
    };
    for (const Case& c : cases) {
        window.SetPicture(&pictures.emplace_back(Solid(c.width, c.height, 10, 20, 30)));
        // At zoom 1 the displayed size is the picture's own, so the case sizes compare directly
        // with the client's 300 x 200.
        window.SetZoom(1.0);
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ(window.HorizontalBar()->isVisible(), c.horizontal) << what;
        EXPECT_EQ(window.VerticalBar()->isVisible(), c.vertical) << what;
        // Each bar spans the displayed size: positions up to the size less one page.
        if (c.horizontal) {
            EXPECT_EQ(window.HorizontalBar()->maximum() + window.HorizontalBar()->pageStep(), c.width)
                << what;
        }
        if (c.vertical) {
            EXPECT_EQ(window.VerticalBar()->maximum() + window.VerticalBar()->pageStep(), c.height) << what;
        }
    }
    // The keys scroll as the bars do.
    window.SetPicture(&pictures.emplace_back(Solid(1000, 1000, 1, 2, 3)));
    window.SetZoom(1.0);
    const int before = window.VerticalBar()->value();
    QTest::keyClick(&window, Qt::Key_Down);
    EXPECT_EQ(window.VerticalBar()->value(), before + 10);
    QTest::keyClick(&window, Qt::Key_End);
    EXPECT_EQ(window.VerticalBar()->value(), window.VerticalBar()->maximum());
    // Back to fitting: no bars.
    window.ZoomToFit();
    EXPECT_FALSE(window.HorizontalBar()->isVisible());
    EXPECT_FALSE(window.VerticalBar()->isVisible());
}

TEST(PictureWnd, ZoomKeepsTheCentreOfTheView) {
    const WinBitmap picture = Halves(600, 400);
    CPictureWnd window;
    window.resize(300, 200);
    window.show();
    window.SetPicture(&picture);
    // Gives the picture point under the middle of the viewport; ClientToPicture converts the point
    // in place. The viewport's size is read on each call because scroll bars may have appeared
    // since the last one.
    auto centre = [&] {
        POINT p{window.Viewport()->width() / 2, window.Viewport()->height() / 2};
        window.ClientToPicture(p);
        return p;
    };
    const POINT fitted = centre();
    window.SetZoom(2.0);
    // Scroll positions are whole pixels, so the centre may shift by up to one picture pixel.
    EXPECT_NEAR(centre().x, fitted.x, 1);
    EXPECT_NEAR(centre().y, fitted.y, 1);
    // At zoom 2 these 250 pixels are 125 picture pixels, which takes the centre from about 300 to
    // about 425, well inside the blue half.
    window.HorizontalBar()->setValue(window.HorizontalBar()->value() + 250);
    const POINT moved = centre();
    window.SetZoom(3.5);
    EXPECT_NEAR(centre().x, moved.x, 1);
    EXPECT_NEAR(centre().y, moved.y, 1);
    EXPECT_DOUBLE_EQ(window.GetZoom(), 3.5);
    // Right of the picture's middle: the blue half fills the view's centre.
    EXPECT_EQ(qBlue(Probe(window, window.Viewport()->width() / 2, window.Viewport()->height() / 2)), 255);
}

TEST(PictureWnd, SmallPictureCentredInGrey) {
    const WinBitmap picture = Solid(100, 100, 0, 0, 255);
    CPictureWnd window;
    window.resize(300, 200);
    window.show();
    window.SetPicture(&picture);
    // The scale is min(300/100, 200/100) = 2, so the picture is 200 wide and starts at (300 - 200)
    // / 2 = 50.
    const RECT shown = window.GetPictureRect();
    EXPECT_EQ(shown.left, 50);  // fitted to the height, centred across
    EXPECT_EQ(shown.right, 250);
    EXPECT_EQ(Probe(window, 20, 100), 0xFF808080u);
    EXPECT_EQ(Probe(window, 150, 100), 0xFFFF0000u);
}

TEST(PictureWnd, FrameIsHatchedWithHandlesOverThePicture) {
    const WinBitmap picture = Solid(400, 200, 0, 0, 255);
    CPictureWnd window;
    window.resize(400, 200);
    window.show();
    window.SetPicture(&picture);
    // The picture is exactly the size of the window, so frame coordinates, picture pixels and
    // viewport pixels coincide.
    CAOIHandles* frame = window.AddAoi(RECT{100, 50, 300, 150});
    EXPECT_EQ(GetControlId(frame), 100);
    EXPECT_EQ(GetControlId(window.AddAoi(RECT{0, 0, 50, 50})), 101);
    const QImage shot = window.Viewport()->grab().toImage();
    // The top band, away from the handles: black and white only, both present.
    int black = 0, white = 0;
    // Three rows of 70 columns between the corner handle and the middle one. The two counts must
    // add up to all 210 pixels, which proves that no third colour is mixed in.
    for (int y = 50; y < 53; ++y)
        for (int x = 120; x < 190; ++x) {
            const QRgb p = shot.pixel(x, y);
            black += p == 0xFF000000u;
            white += p == 0xFFFFFFFFu;
        }
    EXPECT_EQ(black + white, 3 * 70);
    EXPECT_GT(black, 30);
    EXPECT_GT(white, 100);
    // The picture shows inside and outside the frame; the handles are grey without focus.
    EXPECT_EQ(shot.pixel(200, 100), 0xFFFF0000u);
    EXPECT_EQ(shot.pixel(90, 100), 0xFFFF0000u);
    EXPECT_EQ(shot.pixel(101, 51), qRgb(160, 160, 160));
    EXPECT_EQ(shot.pixel(199, 51), qRgb(160, 160, 160));  // middle of the top edge
    // A locked aspect drops the edge handles and offers "&Expand" instead.
    window.SetAoiAspect(2, 1, 0);
    const QRgb hatch = window.Viewport()->grab().toImage().pixel(199, 51);
    EXPECT_TRUE(hatch == 0xFF000000u || hatch == 0xFFFFFFFFu) << std::hex << hatch;
    std::unique_ptr<QMenu> menu(frame->CreateSnapMenu(nullptr));
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    EXPECT_EQ(texts.join('|').toStdString(), "&Center|Snap &Left|Snap &Right|Snap &Top|Snap &Bottom|&Expand");
}

TEST(PictureWnd, DraggedFrameStopsAtTheLimitAndReports) {
    const WinBitmap picture = Solid(800, 400, 0, 0, 255);
    CPictureWnd window;
    window.resize(400, 200);
    window.show();
    window.SetPicture(&picture);  // shown at half size
    // In the window the frame covers 50 to 150 both ways, so the press at its own (50, 50) takes
    // it by the middle and moves it whole.
    CAOIHandles* frame = window.AddAoi(RECT{100, 100, 300, 300});
    QSignalSpy spy(&window, &CPictureWnd::aoiNotify);
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(50, 50));
    // The pointer goes 250 window pixels left, which is 500 picture pixels, while the frame has
    // 100 to give. It stops at 0 and keeps its width of 200.
    QTest::mouseMove(frame, QPoint(-200, 60));
    // The frame has moved under the pointer, so its own coordinates have shifted; the release
    // point is given in the parent's and mapped anew.
    QTest::mouseRelease(frame, Qt::LeftButton, {}, frame->mapFromParent(QPoint(-150, 85)));
    EXPECT_EQ(frame->GetAoiRect().left, 0);
    EXPECT_EQ(frame->GetAoiRect().right, 200);
    // A drag reports a press, at least one move and an end, in that order; further moves may come
    // in between.
    ASSERT_GE(spy.count(), 3);
    EXPECT_EQ(spy.first().at(1).toInt(), CAOIHandles::Pressed);
    EXPECT_EQ(spy.at(1).at(1).toInt(), CAOIHandles::Moving);
    EXPECT_EQ(spy.last().at(1).toInt(), CAOIHandles::Finished);
    frame->RunSnapCommand(107 - 2);  // "Expand &Width"
    EXPECT_EQ(frame->GetAoiRect().right, 800);
}

TEST(PictureWnd, LockedFrameSizedByItsCornerKeepsTheAspectInsideThePicture) {
    const WinBitmap picture = Solid(800, 400, 0, 0, 255);
    CPictureWnd window;
    window.resize(400, 200);
    window.show();
    window.SetPicture(&picture);  // shown at half size
    CAOIHandles* frame = window.AddAoi(RECT{100, 100, 260, 220});
    window.SetAoiAspect(4, 3, 0);
    // The last pixel inside the frame, where the bottom-right handle lies. It is computed again
    // before the second drag because the frame has grown.
    const QPoint corner(frame->width() - 1, frame->height() - 1);
    QTest::mousePress(frame, Qt::LeftButton, {}, corner);
    // Far beyond the picture on both axes. The height can grow to 400 - 100 = 300, which at 4 : 3
    // allows a width of about 400, so the right edge stays near 500, well short of 800.
    QTest::mouseMove(frame, frame->mapFromParent(QPoint(1000, 1000)));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, frame->mapFromParent(QPoint(1000, 1000)));
    const RECT aoi = frame->GetAoiRect();
    EXPECT_EQ(aoi.left, 100);
    EXPECT_EQ(aoi.top, 100);
    EXPECT_LE(aoi.right, 800);
    EXPECT_LE(aoi.bottom, 400);
    EXPECT_EQ(aoi.bottom, 400);  // the picture's bottom stops it
    EXPECT_NEAR(double(aoi.right - aoi.left) / (aoi.bottom - aoi.top), 4.0 / 3.0, 0.02);
    // Dragged inwards it keeps room for its handles (an aspect above 1 has no floor of its own).
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(frame->width() - 1, frame->height() - 1));
    QTest::mouseMove(frame, frame->mapFromParent(QPoint(0, 0)));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, frame->mapFromParent(QPoint(0, 0)));
    // The smallest frame in window pixels; 12 x 9 still has the ratio 4 : 3.
    EXPECT_EQ(frame->width(), 12);
    EXPECT_EQ(frame->height(), 9);
}

TEST(PictureWnd, LargePictureScaledOnAWorker) {
    const WinBitmap picture = Halves(3000, 2000);
    CPictureWnd window;
    window.resize(300, 200);
    window.show();
    // The spy is attached before the picture is set, so that no early signal is missed.
    QSignalSpy ready(&window, &CPictureWnd::scaledPictureReady);
    window.SetPicture(&picture);
    window.Viewport()->grab();  // the first paint asks for the copy
    // wait succeeds only on a signal that arrives after it is called, so one already counted has
    // to be accepted first.
    ASSERT_TRUE(ready.count() > 0 || ready.wait(10000));
    // At a scale of 0.1 these points lie at 600 and 2400 in the picture, on either side of the
    // colour change at 1500.
    EXPECT_EQ(Probe(window, 60, 100), 0xFFFF0000u);
    EXPECT_EQ(Probe(window, 240, 100), 0xFF0000FFu);
}

TEST(PictureWnd, PictureFileDecodedOnAWorkerOrItsFailureShown) {
    CPictureWnd window;
    window.resize(300, 200);
    window.show();
    QSignalSpy loaded(&window, &CPictureWnd::pictureLoaded);
    // The path is shown as the desktop writes it, whichever form it came in.
    const struct {
        // The last path holds two lone surrogates, which are not valid characters and must be
        // shown as U+FFFD. Its literal is split because the following "e" would otherwise be read
        // as another hex digit of the escape.
        const wchar_t* path;
        QString shown;
    } missing[] = {
        {L"/nonexistent-folder/picture.png", "/nonexistent-folder/picture.png"},
        {L"\\nonexistent-folder\\picture.png", "/nonexistent-folder/picture.png"},
        {L"\\nonexistent-folder\\Gr\xDCFC\xDCDF" L"e.png",
         QString::fromWCharArray(L"/nonexistent-folder/Gr\uFFFD\uFFFDe.png")},
    };
    for (const auto& c : missing) {
        window.LoadPictureFile(c.path);
        // The result comes through the event loop, so each load is waited for before the next one
        // starts.
        ASSERT_TRUE(loaded.wait(10000));
        EXPECT_FALSE(loaded.last().at(0).toBool());
        EXPECT_TRUE(window.LoadError().startsWith("The file: " + c.shown + "\ncould not be read because:\n"))
            << window.LoadError().toStdString();
        EXPECT_FALSE(window.LoadError().contains(u'\\')) << window.LoadError().toStdString();
        // After a failed load this corner of the view is plain grey.
        EXPECT_EQ(Probe(window, 5, 5), 0xFF808080u);
    }

    QTemporaryDir folder;
    // A 600 x 400 file fits the 300 x 200 window at exactly half size, without grey bands.
    QImage red(600, 400, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString path = folder.filePath("red.png");
    ASSERT_TRUE(red.save(path));
    window.LoadPictureFile(path.toStdWString());
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_TRUE(loaded.last().at(0).toBool());
    EXPECT_TRUE(window.LoadError().isEmpty());
    EXPECT_EQ(Probe(window, 150, 100), 0xFFFF0000u);
    // Frames take the file's own units.
    CAOIHandles* frame = window.AddAoi(RECT{0, 0, 600, 400});
    EXPECT_EQ(frame->GetAoiRect().right, 600);
}
