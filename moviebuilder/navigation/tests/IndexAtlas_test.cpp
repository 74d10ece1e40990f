// Thumbnails packed into atlases: the count and size of the atlases, and how a thumbnail
// covers (crop) or fits its cell.

#include <gtest/gtest.h>

#include "document/SlideRecord.h"
#include "moviebuilder/navigation/IndexAtlas.h"

namespace {

// A thumbnail whose left half is red and right half blue.
void TwoColourThumbnail(SlideRecord& slide, int width, int height) {
    WinBitmap picture(width, height, 24);
    picture.Fill(0xFF0000, RECT{0, 0, width / 2, height});  // red (blue, green, red from the low byte)
    picture.Fill(0x0000FF, RECT{width / 2, 0, width, height});
    slide.thumbnail.FromWinBitmap(picture, 95, false);
}

struct Slides {
    std::vector<std::unique_ptr<SlideRecord>> slides;
    explicit Slides(int n) {
        for (int i = 0; i < n; ++i) {
            slides.push_back(std::make_unique<SlideRecord>());
            TwoColourThumbnail(*slides.back(), 80, 40);
        }
    }
    std::vector<IndexEntry> Entries() const { return CollectIndexEntries(slides); }
};

std::vector<WinBitmap> Atlases(const std::vector<IndexEntry>& entries, int size, bool crop,
                               int* failures = nullptr) {
    std::vector<WinBitmap> atlases;
    MakeThumbnailAtlases(
        entries, size, crop, [&](const WinBitmap& atlas) { atlases.push_back(atlas); },
        [&](const verbose_exception&, const SlideRecord&) {
            if (failures) ++*failures;
        });
    return atlases;
}

TEST(IndexAtlas, AHundredCellsToAnAtlasTheLastCropped) {
    const struct {
        int entries;
        std::vector<std::pair<int, int>> sizes;
    } cases[] = {
        {0, {}}, {3, {{192, 64}}}, {12, {{640, 128}}}, {100, {{640, 640}}}, {101, {{640, 640}, {64, 64}}},
    };
    for (const auto& c : cases) {
        const Slides slides(c.entries);
        const std::vector<WinBitmap> atlases = Atlases(slides.Entries(), 64, true);
        std::vector<std::pair<int, int>> sizes;
        for (const WinBitmap& a : atlases) sizes.emplace_back(a.Width(), a.Height());
        EXPECT_EQ(sizes, c.sizes) << c.entries;
    }
}

bool IsRed(const WinBitmap& p, int x, int y) {
    const BYTE* px = p.PixelAt(x, y);
    return px[2] > 200 && px[0] < 60;
}
bool IsBlue(const WinBitmap& p, int x, int y) {
    const BYTE* px = p.PixelAt(x, y);
    return px[0] > 200 && px[2] < 60;
}
bool IsBlack(const WinBitmap& p, int x, int y) {
    const BYTE* px = p.PixelAt(x, y);
    return px[0] < 20 && px[1] < 20 && px[2] < 20;
}

TEST(IndexAtlas, CropCoversTheSquareFitLeavesBlackBands) {
    const Slides slides(2);
    // Cropped: the 80 x 40 picture becomes 128 x 64, its centre 64 columns are kept, so both
    // halves fill the cell to its edges.
    const std::vector<WinBitmap> cropped = Atlases(slides.Entries(), 64, true);
    ASSERT_EQ(cropped.size(), 1u);
    EXPECT_TRUE(IsRed(cropped[0], 4, 2));
    EXPECT_TRUE(IsBlue(cropped[0], 60, 61));
    EXPECT_TRUE(IsRed(cropped[0], 64 + 4, 32));
    // Fitted: 64 x 32 centred, black above and below.
    const std::vector<WinBitmap> fitted = Atlases(slides.Entries(), 64, false);
    ASSERT_EQ(fitted.size(), 1u);
    EXPECT_TRUE(IsBlack(fitted[0], 32, 8));
    EXPECT_TRUE(IsRed(fitted[0], 4, 32));
    EXPECT_TRUE(IsBlue(fitted[0], 60, 32));
    EXPECT_TRUE(IsBlack(fitted[0], 32, 56));
}

TEST(IndexAtlas, BrokenThumbnailsAndBlankSlidesLeaveBlackCells) {
    Slides slides(3);
    slides.slides[0]->thumbnail.Bytes() = {0xFF, 0xD8, 0xFF, 0x00, 0x13};  // not a JPEG stream
    slides.slides[1]->thumbnail.Bytes().clear();
    slides.slides[1]->picture.pictureLess = true;
    int failures = 0;
    const std::vector<WinBitmap> atlases = Atlases(slides.Entries(), 48, true, &failures);
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(atlases.size(), 1u);
    EXPECT_EQ(atlases[0].Width(), 144);
    EXPECT_TRUE(IsBlack(atlases[0], 24, 24));
    EXPECT_TRUE(IsBlack(atlases[0], 48 + 24, 24));
    EXPECT_TRUE(IsRed(atlases[0], 96 + 4, 24));
}

}  // namespace
