// JpegBitmap: encoding from and decoding into WinBitmaps, sharing of a caller's bytes and
// the archive form.
#include <gtest/gtest.h>

#include <random>

#include "imaging/jpeg/JpegBmp.h"
#include "support/Exceptions.h"
#include "support/StringArchive.h"
#include "imaging/jpeg/tests/JpegTestSupport.h"

using namespace jpegtest;

namespace {

// Passes generated pictures through JpegBitmap and back, and judges the outcome by the largest
// sample difference, by the compressed bytes or by the text of the exception. The compressed bytes
// live either in a vector of the object's own or in one the caller lends by pointer, and the tests
// of copying and archiving watch which of the two is written. Colour samples come red first from
// the generator and are stored blue first in the bitmap rows.
WinBitmap Photo(int w, int h, int bits) {
    const Picture p = MakePhoto(w, h, bits == 8 ? 1 : 3);
    RGBQUAD ramp[256];
    for (int i = 0; i < 256; ++i) ramp[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    WinBitmap b(w, h, bits, bits == 8 ? ramp : nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (bits == 8)
                b.Row(y)[x] = p.at(x, y, 0);
            else
                for (int c = 0; c < 3; ++c) b.Row(y)[(bits / 8) * x + c] = p.at(x, y, 2 - c);
        }
    return b;
}

// Compares the sample bytes and leaves out any row padding. The loops take their bounds from a, so
// b must have the same depth and at least the same size.
int MaxDiff(const WinBitmap& a, const WinBitmap& b) {
    int worst = 0;
    const int bytes = a.Width() * (a.BitsPerPixel() / 8);
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < bytes; ++x) worst = std::max(worst, std::abs(a.Row(y)[x] - b.Row(y)[x]));
    return worst;
}

// Gives an empty string when nothing is thrown, so a missing failure shows up as a text mismatch.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(JpegBitmap, RoundTripsByDepth) {
    struct Case {
        int bits, decodedBits;
        bool abbreviated;
    } cases[] = {{8, 8, false}, {24, 24, false}, {32, 24, false}, {24, 24, true}};
    for (const auto& c : cases) {
        const WinBitmap picture = Photo(37, 21, c.bits);
        JpegBitmap jpeg(90);
        jpeg.FromWinBitmap(picture, 90, c.abbreviated);
        EXPECT_EQ(jpeg.Width(), 37);
        EXPECT_EQ(jpeg.Height(), 21);
        const auto& bytes = jpeg.Bytes();
        ASSERT_GT(bytes.size(), 4u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);
        if (c.abbreviated) {
            // The id follows the start marker, the segment marker and the two-byte length, hence
            // byte 6; its closing zero is part of the comparison.
            EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 12), std::string("NOTAB\0", 6));
        }
        WinBitmap decoded;
        jpeg.ToWinBitmap(decoded);
        ASSERT_EQ(decoded.BitsPerPixel(), c.decodedBits);
        ASSERT_EQ(decoded.Width(), 37);
        // A 32-bit picture comes back with 24 bits, so its bytes no longer line up with the
        // original's.
        if (c.bits != 32) {
            EXPECT_LE(MaxDiff(decoded, picture), 24) << c.bits;
        }
    }
}

TEST(JpegBitmap, NoisyPicturesOutgrowTheirPixelBytes) {
    WinBitmap noise(512, 512, 24);
    // The fixed seed gives the same noise, and so the same stream, on each run.
    std::mt19937 rng(5);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512 * 3; ++x) noise.Row(y)[x] = BYTE(rng());
    JpegBitmap jpeg(100);
    jpeg.Encode(noise);
    // Random samples at quality 100 take more than 788,480 bytes, so an output buffer sized from
    // the pixels would not do.
    EXPECT_GT(jpeg.Bytes().size(), size_t(512 * 512 * 3 + 2048));
    WinBitmap decoded;
    jpeg.ToWinBitmap(decoded);
    EXPECT_EQ(decoded.Width(), 512);
}

TEST(JpegBitmap, FailuresCarryTheirTexts) {
    JpegBitmap fresh(90);
    // A new object holds 1024 zero bytes, which lack a JPEG start marker, so decoding fails just
    // as it does for the empty vector below.
    EXPECT_EQ(fresh.Bytes(), std::vector<BYTE>(1024, 0));
    WinBitmap out;
    EXPECT_EQ(MessageOf([&] { fresh.ToWinBitmap(out); }), "Error reading jpeg");
    std::vector<BYTE> empty;
    JpegBitmap none(&empty);
    EXPECT_EQ(MessageOf([&] { none.ToWinBitmap(out); }), "Error reading jpeg");
    // A failed assignment leaves the picture as it was.
    WinBitmap kept = Photo(8, 8, 24);
    EXPECT_THROW(AssignJpeg(kept, fresh), verbose_exception);
    EXPECT_EQ(kept.Width(), 8);
}

TEST(JpegBitmap, CopiesShareOnlyACallersVector) {
    std::vector<BYTE> callers(10, 1);
    JpegBitmap borrowing(&callers);
    // The copy takes over the pointer, so encoding through it rewrites the caller's vector: its
    // first byte goes from 1 to 0xFF. The vector must outlive both objects.
    JpegBitmap copy(borrowing);
    copy.Encode(Photo(8, 8, 24));
    EXPECT_EQ(&copy.Bytes(), &callers);
    EXPECT_EQ(callers[0], 0xFF);

    JpegBitmap owning(75);
    owning.Encode(Photo(8, 8, 8));
    JpegBitmap second(90);
    // Bytes owned by the source are duplicated and its quality of 75 replaces 90, whereas
    // assigning the borrowing object below switches second to the caller's vector.
    second = owning;
    EXPECT_NE(&second.Bytes(), &owning.Bytes());
    EXPECT_EQ(second.Bytes(), owning.Bytes());
    EXPECT_EQ(second.GetQuality(), 75);
    second = borrowing;
    EXPECT_EQ(&second.Bytes(), &callers);
}

TEST(JpegBitmap, LoadsProgramResources) {
    JpegBitmap jpeg(90);
    EXPECT_FALSE(jpeg.LoadResource(L"jpg", 4));
    // The failed load leaves the initial 1024 bytes in place.
    EXPECT_EQ(jpeg.Bytes().size(), 1024u);
    ASSERT_TRUE(jpeg.LoadResource(L"jpg", 5));
    EXPECT_EQ(jpeg.Width(), 0);  // the size comes with an encoding or an archive, not here
    WinBitmap picture;
    jpeg.ToWinBitmap(picture);
    EXPECT_EQ(picture.Width(), 24);
    EXPECT_EQ(picture.Height(), 17);
    EXPECT_EQ(picture.BitsPerPixel(), 8);
}

TEST(JpegBitmap, ArchiveForm) {
    std::vector<BYTE> bytes(12345, 7);
    JpegBitmap jpeg(&bytes);
    CMemFile file;
    {
        // The inner block ends the storing archive before the file is examined, so nothing can
        // still wait in its buffer.
        CArchive ar(file, CArchive::store);
        // Width and height come from an encoding; fake them through a load first.
        CMemFile header(std::vector<BYTE>{0x80, 2, 0, 0, 0xE0, 1, 0, 0, 0, 0, 0, 0});
        // The header is three little-endian 32-bit numbers: 0x280 is 640, 0x1E0 is 480, and the
        // byte count is 0.
        CArchive in(header, CArchive::load);
        LoadJpegBitmap(in, jpeg);  // a count of 0 keeps the bytes
        EXPECT_EQ(jpeg.Width(), 640);
        EXPECT_EQ(jpeg.Height(), 480);
        EXPECT_EQ(bytes.size(), 12345u);
        StoreJpegBitmap(ar, jpeg);
        // Loading through a storing archive must throw and add nothing, as the exact file size
        // below confirms.
        EXPECT_THROW(LoadJpegBitmap(ar, jpeg), CArchiveException);
    }
    EXPECT_EQ(file.Data().size(), 4u + 4u + 4u + 12345u);
    file.Seek(0);
    // Starts empty, so the load itself has to size the borrowed vector to 12345 bytes.
    std::vector<BYTE> back;
    JpegBitmap loaded(&back);
    CArchive in(file, CArchive::load);
    LoadJpegBitmap(in, loaded);
    EXPECT_EQ(loaded.Width(), 640);
    EXPECT_EQ(back, bytes);
    EXPECT_THROW(StoreJpegBitmap(in, loaded), CArchiveException);
}
