/*
 * Checks how a slide's list icon is laid out and drawn, and how quarter turns reach the slide's
 * rotation, its stored thumbnail and the undo record. The drawing case compares the computed
 * picture rectangle with the pixels that BuildListIcon leaves at its edges and centre. The
 * rotation cases start from a 40 by 20 JPEG thumbnail, so a turn shows as swapped sides once it is
 * decoded. Turning a slide needs a current document, and the last case takes it away to see the
 * turn refused.
 */
#include <gtest/gtest.h>

#include "document/ListIcon.h"
#include "document/TrevoltDoc.h"

namespace {

// A picture of the size in one colour (0xAARRGGBB).
WinBitmap Plain(int width, int height, DWORD colour) {
    WinBitmap picture(width, height, 24);
    picture.Fill(colour);
    return picture;
}

// The bitmap holds its bytes in the order blue, green, red; they are put together as 0xRRGGBB, so
// the top byte of a colour given to Plain plays no part in a comparison.
DWORD PixelAt(const WinBitmap& bitmap, int x, int y) {
    const BYTE* p = bitmap.PixelAt(x, y);
    return DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
}

TEST(ListIcon, PictureCentredInsideTheBorders) {
    struct Case {
        int size, width, height;
        RECT expected;
    } cases[] = {
        {128, 160, 80, {5, 34, 123, 93}},   // 118 wide: the icon less a twelfth
        {96, 90, 120, {15, 4, 81, 92}},     // 88 high
        {160, 160, 160, {6, 6, 153, 153}},  // square: 147
    };
    for (const Case& c : cases) {
        // For size 128 the longer side gets 128 - 128 / 12 = 118 and the other 80 * 118 / 160 =
        // 59. Centring gives left (128 - 118) / 2 = 5 and top (128 - 59) / 2 = 34; right and
        // bottom lie one past the picture.
        const RECT r = ListIconPictureRect(c.size, c.width, c.height);
        EXPECT_EQ(r.left, c.expected.left) << c.size;
        EXPECT_EQ(r.top, c.expected.top) << c.size;
        EXPECT_EQ(r.right, c.expected.right) << c.size;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.size;

        WinBitmap source = Plain(c.width, c.height, 0xFF2040C0);
        WinBitmap icon;
        BuildListIcon(c.size, icon, source, nullptr, nullptr);
        ASSERT_EQ(icon.Width(), c.size);
        ASSERT_EQ(icon.Height(), c.size);
        EXPECT_EQ(PixelAt(icon, 0, 0), 0xFFFFFFu);                    // highlight
        EXPECT_EQ(PixelAt(icon, c.size - 1, c.size - 1), 0xA0A0A0u);  // shadow
        EXPECT_EQ(PixelAt(icon, r.left, r.top), 0x696969u);           // dark edge
        EXPECT_EQ(PixelAt(icon, (r.left + r.right) / 2, (r.top + r.bottom) / 2), 0x2040C0u);
    }
}

// A slide with a stored thumbnail of the size (a full JPEG stream).
std::unique_ptr<SlideRecord> SlideWithThumbnail(int width, int height) {
    auto slide = std::make_unique<SlideRecord>();
    WinBitmap picture = Plain(width, height, 0xFF808080);
    slide->thumbnail.Encode(picture);
    return slide;
}

SIZE ThumbnailSize(const SlideRecord& slide) {
    const WinBitmap decoded = WinBitmapFromJpeg(slide.thumbnail);
    return SIZE{decoded.Width(), decoded.Height()};
}

TEST(ListIcon, RotatingSeveralSlidesIsOneUndoRecord) {
    CTrevoltDoc doc;
    doc.OnNewDocument();
    for (int i = 0; i < 3; ++i) doc.InsertSlide(SlideWithThumbnail(40, 20), i);
    doc.GetSlide(0).selected = true;
    doc.GetSlide(2).selected = true;

    doc.RotateSelectedSlides(true);
    ASSERT_NE(doc.GetUndoRecord(), nullptr);
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Rotate slides");
    // Index 0 is the first record, so the turns of slides 0 and 2 share it; a record for each
    // slide would have moved the index on.
    EXPECT_EQ(doc.GetUndoIndex(), 0);
    EXPECT_EQ(doc.GetSlide(0).picture.rotation, 1);
    EXPECT_EQ(doc.GetSlide(1).picture.rotation, 0);
    EXPECT_EQ(ThumbnailSize(doc.GetSlide(2)).cx, 20);
    EXPECT_EQ(doc.GetSlide(2).listIcon.Width(), ListIconSize());

    doc.Undo();
    EXPECT_EQ(doc.GetSlide(0).picture.rotation, 0);
    EXPECT_EQ(doc.GetSlide(2).picture.rotation, 0);
    EXPECT_EQ(ThumbnailSize(doc.GetSlide(2)).cx, 40);

    // Slide 2 is still selected after the undo, so it alone turns now, and one turn to the left
    // from 0 wraps to 3.
    doc.GetSlide(0).selected = false;
    doc.RotateSelectedSlides(false);
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Rotate slide");
    EXPECT_EQ(doc.GetSlide(2).picture.rotation, 3);
}

TEST(ListIcon, FourQuarterTurnsComeBack) {
    CTrevoltDoc doc;
    doc.OnNewDocument();
    doc.InsertSlide(SlideWithThumbnail(40, 20), 0);
    for (int i = 0; i < 4; ++i) doc.GetSlide(0).RotateRight();
    EXPECT_EQ(doc.GetSlide(0).picture.rotation, 0);
    EXPECT_EQ(ThumbnailSize(doc.GetSlide(0)).cx, 40);
}

TEST(ListIcon, RotatingWithoutACurrentDocumentThrows) {
    SlideRecord slide;
    // The current document is kept outside the slide, so it is cleared here to make the result
    // independent of the tests run before.
    SetCurrentDocument(nullptr);
    EXPECT_THROW(slide.RotateRight(), std::exception);
}

}  // namespace
