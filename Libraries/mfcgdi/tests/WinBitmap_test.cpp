/*
 * Tests the picture class itself: memory layout, palettes, limits on size and depth, copying and
 * swapping, and creation from resources and file headers. Further tests lend the picture's memory
 * to a device context, paint through it and read the bytes back. They rely on one layout
 * throughout: rows run top-down, are padded to 4 bytes, and hold colour pixels blue first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <QImage>
#include <QPainter>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "Libraries/mfcgdi/WinBitmapDC.h"
#include "support/Exceptions.h"

// A row takes its bits rounded up to whole 4-byte units: 33 pixels of 1 bit need 33 bits and so 8
// bytes, 5 pixels of 24 bits need 15 bytes and so 16. The zero check at the end covers the padding
// too.
TEST(WinBitmap, StrideAndRowLayout) {
    struct Case {
        int width, bits, stride;
    } cases[] = {{1, 1, 4}, {33, 1, 8},  {3, 4, 4},  {9, 4, 8},
                 {5, 8, 8}, {5, 24, 16}, {1, 24, 4}, {3, 32, 12}};
    for (const Case& c : cases) {
        RGBQUAD palette[16] = {};
        // A 4-bit picture can't be made without a palette, so that depth gets one of zeros.
        WinBitmap picture(c.width, 3, c.bits, c.bits == 4 ? palette : nullptr);
        EXPECT_EQ(picture.Stride(), c.stride) << c.width << "x" << c.bits;
        EXPECT_EQ(picture.Row(2) - picture.Row(0), 2 * c.stride);
        EXPECT_EQ(picture.Row(0), picture.Bits());
        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < c.stride; ++i) EXPECT_EQ(picture.Row(y)[i], 0);
    }
}

TEST(WinBitmap, DefaultPalettesAndGreyFlag) {
    WinBitmap grey(4, 4, 8);
    ASSERT_EQ(grey.GetPalette().size(), 256u);
    EXPECT_TRUE(grey.IsGreyPalette());
    EXPECT_EQ(grey.GetPalette()[200], (RGBQUAD{200, 200, 200, 0}));

    WinBitmap mono(4, 4, 1);
    // Grey means that entry i has the value i in all three colours. Entry 1 of the default 1-bit
    // palette is 255, so black and white does not count, while the pair 0 and 1 set in a later
    // test does.
    EXPECT_FALSE(mono.IsGreyPalette());
    EXPECT_EQ(mono.GetPalette()[1], (RGBQUAD{255, 255, 255, 0}));

    std::vector<RGBQUAD> ramp(256);
    for (int i = 0; i < 256; ++i) ramp[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    // One colour of one entry being off by one is enough to lose the grey flag.
    ramp[5].rgbRed = 6;
    WinBitmap tinted(4, 4, 8, ramp.data());
    EXPECT_FALSE(tinted.IsGreyPalette());

    WinBitmap colour(4, 4, 24);
    EXPECT_TRUE(colour.GetPalette().empty());
    // A picture without a palette counts as grey.
    EXPECT_TRUE(colour.IsGreyPalette());
}

TEST(WinBitmap, SetPaletteTakesRedGreenBlueTriples) {
    WinBitmap mono(2, 2, 1);
    const BYTE triples[2][3] = {{10, 20, 30}, {1, 1, 1}};
    mono.SetPalette(triples);
    // The triple 10, 20, 30 is red, green, blue, whereas RGBQUAD starts with blue.
    EXPECT_EQ(mono.GetPalette()[0], (RGBQUAD{30, 20, 10, 0}));
    EXPECT_FALSE(mono.IsGreyPalette());
    const BYTE greyPair[2][3] = {{0, 0, 0}, {1, 1, 1}};
    mono.SetPalette(greyPair);
    EXPECT_TRUE(mono.IsGreyPalette());

    WinBitmap colour(2, 2, 24);
    try {
        colour.SetPalette(triples);
        FAIL();
    } catch (const verbose_exception& e) {
        EXPECT_STREQ(e.what(), "Not a palette bitmap");
    }
}

TEST(WinBitmap, BadRequestsThrowAndLeaveThePictureEmpty) {
    // Both sides of 20000 x 20001 are within the 30000 allowed for one side, so this case is
    // refused for its area of just over 400 million pixels.
    struct Case {
        int width, height, bits;
        const char* text;
    } cases[] = {
        {30001, 10, 24, "picture too large"},  {20000, 20001, 8, "picture too large"},
        {0, 10, 24, "invalid picture size"},   {10, -1, 24, "invalid picture size"},
        {10, 10, 16, "unsupported bit depth"}, {10, 10, 4, "a 4-bit picture needs a palette"},
    };
    for (const Case& c : cases) {
        // Starting from a filled picture shows that a failed Create gives up the old contents as
        // well.
        WinBitmap picture(2, 2, 24);
        try {
            picture.Create(c.width, c.height, c.bits);
            ADD_FAILURE() << c.text;
        } catch (const verbose_exception& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_TRUE(picture.IsEmpty());
        EXPECT_EQ(picture.Bits(), nullptr);
    }
    // The cap itself is allowed.
    WinBitmap wide(30000, 1, 8);
    EXPECT_FALSE(wide.IsEmpty());
}

TEST(WinBitmap, CopyAssignAndSwap) {
    WinBitmap a(3, 2, 32);
    a.Row(1)[5] = 77;
    a.MarkAlphaMode(WinBitmap::AlphaPremultiplied);
    WinBitmap b(a);
    EXPECT_EQ(b.Row(1)[5], 77);
    EXPECT_EQ(b.GetAlphaMode(), 1);
    // The copy has memory of its own, so later changes to one don't reach the other.
    EXPECT_NE(b.Bits(), a.Bits());

    WinBitmap empty;
    b = empty;
    EXPECT_TRUE(b.IsEmpty());

    WinBitmap c(7, 5, 8);
    const BYTE* aBits = a.Bits();
    a.Swap(c);
    // Swap exchanges the memory blocks without copying pixels; size, depth, grey flag and alpha
    // mode go along with them.
    EXPECT_EQ(c.Bits(), aBits);
    EXPECT_EQ(c.Width(), 3);
    EXPECT_EQ(a.Width(), 7);
    EXPECT_EQ(a.BitsPerPixel(), 8);
    EXPECT_TRUE(a.IsGreyPalette());
    EXPECT_EQ(c.GetAlphaMode(), 1);
}

TEST(WinBitmap, BitmapInfoDescribesTheMemory) {
    WinBitmap colour(5, 3, 24);
    const BITMAPINFO* info = colour.GetBitmapInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bmiHeader.biSize, 40u);
    EXPECT_EQ(info->bmiHeader.biWidth, 5);
    EXPECT_EQ(info->bmiHeader.biHeight, -3);  // rows top-down
    EXPECT_EQ(info->bmiHeader.biBitCount, 24);
    // 11811 pixels per metre are 300 per inch (300 / 0.0254).
    EXPECT_EQ(info->bmiHeader.biXPelsPerMeter, 11811);
    EXPECT_EQ(info->bmiHeader.biYPelsPerMeter, 11811);

    WinBitmap mono(5, 3, 1);
    const BYTE triples[2][3] = {{1, 2, 3}, {4, 5, 6}};
    // Fetched before the palette changes on purpose: the pointer has to show the new colours
    // without being asked for again.
    const BITMAPINFO* monoInfo = mono.GetBitmapInfo();
    mono.SetPalette(triples);
    EXPECT_EQ(monoInfo->bmiColors[1], (RGBQUAD{6, 5, 4, 0}));
}

// GetMemDC calls are counted. Two calls return the same context, and it goes away with the second
// release. A WinBitmapTempDC borrows a context that already exists and leaves it in place; without
// one it makes its own and gives it back at the end of its scope.
TEST(WinBitmap, MemoryDCIsLentAndCounted) {
    WinBitmap picture(8, 4, 32);
    CDC* first = picture.GetMemDC();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(picture.GetMemDC(), first);
    picture.ReleaseMemDC();
    EXPECT_EQ(picture.CurrentMemDC(), first);
    {
        WinBitmapTempDC temp(picture);
        EXPECT_EQ(temp.Get(), first);
        EXPECT_FALSE(temp.OwnsDC());
    }
    EXPECT_EQ(picture.CurrentMemDC(), first);
    picture.ReleaseMemDC();
    EXPECT_EQ(picture.CurrentMemDC(), nullptr);
    picture.ReleaseMemDC();  // one release too many is harmless
    EXPECT_EQ(picture.CurrentMemDC(), nullptr);
    {
        WinBitmapTempDC temp(picture);
        EXPECT_TRUE(temp.OwnsDC());
        EXPECT_EQ(picture.CurrentMemDC(), temp.Get());
    }
    EXPECT_EQ(picture.CurrentMemDC(), nullptr);
    WinBitmap empty;
    EXPECT_EQ(empty.GetMemDC(), nullptr);
}

TEST(WinBitmap, PaintingWritesIntoThePictureMemory) {
    struct Case {
        int bits;
        BYTE expected[3];
    } cases[] = {{24, {30, 20, 10}}, {32, {30, 20, 10}}};
    for (const Case& c : cases) {
        WinBitmap picture(6, 4, c.bits);
        {
            WinBitmapTempDC dc(picture);
            QPainter* painter = dc->GetPainter();
            ASSERT_NE(painter, nullptr);
            painter->fillRect(QRect(2, 1, 1, 1), QColor(10, 20, 30));
            // Drawing is flushed, and the context released at the end of the block, before the
            // picture's bytes are read.
            dc->Flush();
        }
        EXPECT_EQ(0, std::memcmp(picture.PixelAt(2, 1), c.expected, 3)) << c.bits;
        EXPECT_EQ(picture.PixelAt(1, 1)[0], 0);
    }
}

TEST(CBitmapDC, SelectsAndRestores) {
    CBitmap bitmap;
    {
        CBitmapDC dc(&bitmap, 30, 20);
        BITMAP info;
        ASSERT_GT(bitmap.GetObject(&info), 0);
        EXPECT_EQ(info.bmWidth, 30);
        EXPECT_EQ(dc.GetImage(), bitmap.GetImage());
        // With this set, the end of the scope empties the CBitmap as well.
        dc.deleteBitmap = true;
    }
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(WinBitmap, LoadsBitmapResources) {
    WinBitmap picture;
    ASSERT_TRUE(picture.LoadBitmapResource(101));
    ASSERT_EQ(picture.Width(), 3);
    ASSERT_EQ(picture.Height(), 2);
    ASSERT_EQ(picture.BitsPerPixel(), 24);
    const BYTE blue[3] = {255, 0, 0}, red[3] = {0, 0, 255}, green[3] = {0, 255, 0};
    EXPECT_EQ(0, std::memcmp(picture.Row(0), blue, 3));  // the file's last row is the top
    EXPECT_EQ(0, std::memcmp(picture.Row(0) + 3, red, 3));
    EXPECT_EQ(0, std::memcmp(picture.Row(1) + 6, green, 3));
    // A failed load keeps the previous picture, unlike a failed Create, which leaves it empty.
    EXPECT_FALSE(picture.LoadBitmapResource(102));
    EXPECT_EQ(picture.Width(), 3);  // unchanged
}

TEST(WinBitmap, CreateFromHeaderChecksWhatAFileClaims) {
    // A negative height means top-down rows and is accepted, so -3 and 3 both give 3 rows.
    // INT32_MIN has no positive counterpart in 32 bits, and 70000 x 70000 at 4 bytes a pixel is
    // 19.6 billion bytes, beyond 32-bit arithmetic. Both have to be refused before any memory is
    // sized from them.
    struct Case {
        LONG width, height;
        WORD bits;
        bool ok;
    } cases[] = {{4, -3, 24, true},        {4, 3, 32, true},          {-4, 3, 24, false}, {4, 0, 24, false},
                 {4, INT32_MIN, 8, false}, {70000, 70000, 32, false}, {4, 3, 16, false},  {4, 3, 0, false}};
    for (const Case& c : cases) {
        BITMAPINFOHEADER header;
        header.biSize = 40;
        header.biWidth = c.width;
        header.biHeight = c.height;
        header.biBitCount = c.bits;
        WinBitmap picture;
        if (c.ok) {
            picture.CreateFromHeader(header, nullptr);
            EXPECT_EQ(picture.Height(), 3);
        } else {
            EXPECT_THROW(picture.CreateFromHeader(header, nullptr), verbose_exception)
                << c.width << "x" << c.height;
            EXPECT_TRUE(picture.IsEmpty());
        }
    }
}
