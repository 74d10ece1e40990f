/*
 * Tests textures mainly through groups: archive round trips, refusal of damaged or impossible
 * data, and tiles for image lists. Gradient makes the pictures, while Stored and Load run the
 * archive in memory, which lets a test alter the bytes between storing and loading.
 */
#include "imaging/textures/TextureGroup.h"

#include <gtest/gtest.h>

#include "support/Exceptions.h"

namespace {
// Expects 24 or 32 bits, as it writes three or four bytes a pixel. At size 16 blue and green run
// from 0 to 240 without wrapping, and alpha from 0 to 240 along the diagonal.
WinBitmap Gradient(int bits, int size = 16) {
    WinBitmap p(size, size, bits);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            BYTE* px = p.PixelAt(x, y);
            px[0] = BYTE(x * 16);
            px[1] = BYTE(y * 16);
            px[2] = 128;
            if (bits == 32) px[3] = BYTE((x + y) * 8);
        }
    return p;
}

std::vector<BYTE> Stored(const TextureGroup& group) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    StoreTextureGroup(ar, group);
    return file.Data();
}

void Load(const std::vector<BYTE>& bytes, TextureGroup& group) {
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    LoadTextureGroup(ar, group);
}
}  // namespace

TEST(TextureGroup, RoundTripsByteForByteAndKeepsAlpha) {
    TextureGroup group;
    group.AddTexture(Gradient(24), 90)->name = L"Opaque";
    group.AddTexture(Gradient(32), 90)->name = L"Glass";
    EXPECT_TRUE(group.Textures()[0]->Alpha().empty());
    EXPECT_FALSE(group.Textures()[1]->Alpha().empty());

    std::vector<BYTE> bytes = Stored(group);
    // The header is a zero u32 and the count 2, both little-endian.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 8),
              (std::vector<BYTE>{0, 0, 0, 0, 2, 0, 0, 0}));
    TextureGroup loaded;
    // Starting with one texture makes the size check below tell replacing (2) from appending (3).
    loaded.AddTexture(Gradient(24), 90);  // replaced by the load
    Load(bytes, loaded);
    ASSERT_EQ(loaded.Textures().size(), 2u);
    EXPECT_EQ(loaded.Textures()[1]->name, L"Glass");
    // Equal bytes show that loading keeps the JPEG stream as it was; encoding it again could
    // change it.
    EXPECT_EQ(Stored(loaded), bytes);

    WinBitmap opaque, glass;
    loaded.Textures()[0]->GetBitmap(opaque);
    EXPECT_EQ(opaque.BitsPerPixel(), 24);
    loaded.Textures()[1]->GetBitmap(glass);
    ASSERT_EQ(glass.BitsPerPixel(), 32);
    EXPECT_EQ(glass.GetAlphaMode(), 1);
    WinBitmap original = Gradient(32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Alpha is compressed without loss, so it must match exactly. The colours get 8 levels
            // of slack for JPEG error: at (15, 0) blue 240 with alpha 120 premultiplies to about
            // 113, within the limit of 128, while unmultiplied 240 would fail.
            EXPECT_EQ(glass.PixelAt(x, y)[3], original.PixelAt(x, y)[3]);
            EXPECT_LE(glass.PixelAt(x, y)[0], glass.PixelAt(x, y)[3] + 8);  // premultiplied colours
        }
}

TEST(TextureGroup, DamagedAlphaIsRefusedAndBrushFallsBackToBlack) {
    TextureGroup group;
    group.AddTexture(Gradient(32), 90);
    std::vector<BYTE> bytes = Stored(group);
    // Cut the alpha blob short: its count field and data are the last bytes of the file.
    const Texture& t = *group.Textures()[0];
    std::size_t alphaAt = bytes.size() - t.Alpha().size();
    // Drops the alpha bytes and the 4-byte count before them, then writes a count smaller by 6 and
    // that many bytes. Count and data agree, so the archive loads and only the blob inside is
    // incomplete.
    std::vector<BYTE> damaged(bytes.begin(), bytes.begin() + std::ptrdiff_t(alphaAt) - 4);
    DWORD shorter = DWORD(t.Alpha().size() - 6);
    for (int i = 0; i < 4; ++i) damaged.push_back(BYTE(shorter >> (8 * i)));
    damaged.insert(damaged.end(), t.Alpha().begin(), t.Alpha().end() - 6);
    TextureGroup loaded;
    Load(damaged, loaded);
    WinBitmap picture;
    EXPECT_THROW(loaded.Textures()[0]->GetBitmap(picture), verbose_exception);
    // Zero for both sizes skips resizing, so the width of 1 can come only from the fallback.
    Texture::Brush brush(*loaded.Textures()[0], 0, 0);
    EXPECT_EQ(brush.Picture().Width(), 1);
    EXPECT_EQ(brush.Picture().PixelAt(0, 0)[3], 255);
}

TEST(TextureGroup, BadDepthAndHostileCounts) {
    EXPECT_THROW(Texture(WinBitmap(4, 4, 1), 90), verbose_exception);
    TextureGroup group;
    // The first count asks for far more than the empty rest of the data. The second asks for one
    // texture, at least 17 bytes, with a single byte left.
    EXPECT_THROW(Load({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, group), CArchiveException);
    EXPECT_THROW(Load({0, 0, 0, 0, 1, 0, 0, 0, 0}, group), CArchiveException);  // cut short
}

TEST(TextureGroup, ImageListFromOneStrip) {
    TextureGroup group;
    for (int i = 0; i < 3; ++i) group.AddTexture(Gradient(24), 90);
    CImageList list;
    // Three textures at 32 make a strip of 96 x 32, so the second image starts at column 32.
    group.MakeImageList(list, 32);
    EXPECT_EQ(list.cx, 32);
    ASSERT_EQ(list.images.size(), 3u);
    EXPECT_EQ(list.images[2].size(), QSize(32, 32));
    // A brush resized to 32 x 32 fills each square with the whole texture, scaled.
    QRgb corner = list.images[1].pixel(0, 0), far = list.images[1].pixel(31, 31);
    EXPECT_NE(corner, far);
}
