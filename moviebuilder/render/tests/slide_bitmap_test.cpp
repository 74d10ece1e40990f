#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "document/SlideRecord.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/render/BitmapCache.h"
#include "moviebuilder/render/SlideBitmap.h"

namespace {

class SlideBitmapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() / ("trevolt-render-test-" + std::to_string(random()));
        std::filesystem::create_directories(dir_);
        RegisterSlidePictureReaders();
        ClearSlideBitmaps();
        SetBitmapCacheLimit(1u << 30);
        SetBitmapCacheLruMode(1);
    }
    void TearDown() override {
        ClearSlideBitmaps();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::wstring Picture(int width, int height) {
        WinBitmap picture(width, height, 24);
        picture.Fill(0x336699);
        JpegBitmap jpeg(80);
        jpeg.Encode(picture);
        const auto path = dir_ / ("p" + std::to_string(width) + "x" + std::to_string(height) + ".jpg");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
        return path.wstring();
    }
    SlideRecord Slide(const std::wstring& path, int width, int height, RECT crop) {
        SlideRecord slide;
        slide.picture.path = path;
        slide.picture.pictureLess = false;
        slide.picture.width = width;
        slide.picture.height = height;
        slide.picture.crop = crop;
        return slide;
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(SlideBitmapTest, LargePicturesAreCachedAtMost1280ASideAndLargerRendersDecodeAgain) {
    const SlideRecord slide = Slide(Picture(4000, 3000), 4000, 3000, RECT{0, 0, 4000, 3000});
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cx, 1280);  // nothing decoded yet
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cy, 1280);
    const int decodes = GetBitmapCacheState().decodes;
    WinBitmap out;
    RenderPicture(slide, 640, 480, out);
    EXPECT_EQ(out.Width(), 640);
    EXPECT_EQ(out.Height(), 480);
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cx, 1280);
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cy, 960);
    EXPECT_EQ(GetBitmapCacheState().decodes, decodes + 1);
    RenderPicture(slide, 1600, 1200, out);  // from the file: the cache stays as it was
    EXPECT_EQ(out.Width(), 1600);
    EXPECT_EQ(GetBitmapCacheState().decodes, decodes + 1);
    RenderPicture(slide, 320, 240, out);
    EXPECT_EQ(GetBitmapCacheState().decodes, decodes + 1);

    WinBitmap uncached;
    RenderSlidePictureUncached(slide, RenderRequest{640, 480}, uncached);
    RenderPicture(slide, 640, 480, out);
    ASSERT_EQ(uncached.ImageBytes(), out.ImageBytes());
    EXPECT_EQ(0, std::memcmp(uncached.Bits(), out.Bits(), out.ImageBytes()));
}

TEST_F(SlideBitmapTest, ACroppedPictureIsCachedAtItsCropAndServesRendersOfThatSize) {
    const SlideRecord slide = Slide(Picture(800, 600), 800, 600, RECT{100, 100, 500, 400});
    WinBitmap out;
    RenderPicture(slide, 800, 600, out);
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cx, 400);
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cy, 300);
    const int decodes = GetBitmapCacheState().decodes;
    RenderPicture(slide, 800, 600, out);
    EXPECT_EQ(GetBitmapCacheState().decodes, decodes);
    EXPECT_EQ(out.Width(), 800);
    EXPECT_EQ(out.Height(), 600);
}

TEST_F(SlideBitmapTest, AMissingFileFailsUnlessAThumbnailStandsIn) {
    SlideRecord slide = Slide((dir_ / "none.jpg").wstring(), 100, 100, RECT{0, 0, 100, 100});
    WinBitmap out;
    EXPECT_THROW(RenderPicture(slide, 64, 64, out), std::exception);
    EXPECT_THROW(RenderSlidePictureUncached(slide, RenderRequest{64, 64}, out), std::exception);
    MakeBlankThumbnail(slide.thumbnail);
    RenderPicture(slide, 64, 64, out);
    EXPECT_EQ(out.Width(), 64);
}

TEST(BitmapCache, TouchScoresAndEvictionOrder) {
    SetBitmapCacheLimit(1u << 30);
    SetBitmapCacheLruMode(1);
    std::vector<std::unique_ptr<CachedPicture>> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back(std::make_unique<CachedPicture>());
        pictures.back()->Create(100, 100, 24);
        BitmapCacheAdd(*pictures.back());
    }
    for (int i = 0; i < 3; ++i) BitmapCacheTouch(*pictures[2]);
    const BitmapCacheState state = GetBitmapCacheState();
    std::vector<int> scores;
    for (const auto& e : state.entries) scores.push_back(e.score);
    EXPECT_EQ(scores, (std::vector<int>{-3, -3, 30, -3}));
    // Room for three pictures: the oldest of the least used goes.
    SetBitmapCacheLimit(3 * BitmapCacheBytes(*pictures[0]));
    EXPECT_TRUE(pictures[0]->IsEmpty());
    EXPECT_FALSE(pictures[1]->IsEmpty());
    EXPECT_FALSE(pictures[3]->IsEmpty());

    // Building: the newest picture goes first.
    {
        BitmapCacheBuildMode building;
        auto extra = std::make_unique<CachedPicture>();
        extra->Create(100, 100, 24);
        BitmapCacheAdd(*extra);
        EXPECT_TRUE(pictures[3]->IsEmpty());
        EXPECT_FALSE(extra->IsEmpty());
        BitmapCacheRemove(*extra);
    }
    EXPECT_EQ(GetBitmapCacheState().leastUsedMode, 1);
    for (auto& p : pictures) BitmapCacheRemove(*p);
    SetBitmapCacheLimit(DefaultBitmapCacheLimit());
}
