#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "document/SlideRecord.h"
#include "showcore/MediaStreams.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/render/BitmapCache.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "moviebuilder/render/ThumbnailRebuilder.h"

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

    // Without the cache, the same pixels: scaled, or the cached size itself (no scaling).
    for (const SIZE box : {SIZE{640, 480}, SIZE{1280, 960}, SIZE{1280, 1000}}) {
        SCOPED_TRACE(box.cx);
        WinBitmap uncached;
        RenderSlidePictureUncached(slide, RenderRequest{box.cx, box.cy}, uncached);
        RenderPicture(slide, box.cx, box.cy, out);
        ASSERT_EQ(uncached.Width(), out.Width());
        ASSERT_EQ(uncached.ImageBytes(), out.ImageBytes());
        EXPECT_EQ(0, std::memcmp(uncached.Bits(), out.Bits(), out.ImageBytes()));
    }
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

TEST_F(SlideBitmapTest, TheCacheSaysWhatItReadsAndWhenThatIsOver) {
    std::vector<std::wstring> said;
    const PictureStatusHook previous =
        SetPictureStatusHook([&](const std::wstring* text) { said.push_back(text ? *text : L"(over)"); });
    WinBitmap out;
    RenderPicture(Slide(Picture(640, 480), 640, 480, RECT{}), 320, 240, out);
    RenderPicture(Slide(Picture(640, 480), 640, 480, RECT{}), 160, 120, out);  // cached: nothing read
    const SlideRecord gone = Slide((dir_ / "gone.jpg").wstring(), 640, 480, RECT{});
    EXPECT_ANY_THROW(RenderPicture(gone, 320, 240, out));
    SetPictureStatusHook(previous);
    EXPECT_EQ(said, (std::vector<std::wstring>{L"Reading p640x480", L"(over)", L"Reading gone", L"(over)"}));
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

TEST_F(SlideBitmapTest, UpgradedShowsGetThumbnailsFromTheirPicturesUnlessThePictureIsGone) {
    ReaderQuestions answers;
    ThumbnailRebuilder rebuilder(answers);
    SlideRecord readable = Slide(Picture(400, 200), 400, 200, RECT{0, 0, 400, 200});
    SlideRecord gone = Slide((dir_ / "none.jpg").wstring(), 100, 100, RECT{0, 0, 100, 100});
    for (SlideRecord* slide : {&readable, &gone}) MakeBlankThumbnail(slide->thumbnail);
    const std::vector<BYTE> old = gone.thumbnail.Bytes();
    rebuilder.RebuildThumbnail(readable);
    rebuilder.RebuildThumbnail(gone);
    WinBitmap thumbnail;
    readable.thumbnail.ToWinBitmap(thumbnail);
    EXPECT_EQ(thumbnail.Width(), 160);
    EXPECT_EQ(thumbnail.Height(), 80);
    EXPECT_EQ(gone.thumbnail.Bytes(), old);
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

TEST_F(SlideBitmapTest, LargeJpegPicturesDecodeReducedAndLookLikeTheirFullDecode) {
    // 12 megapixels of gradients and diagonal waves, so that a shifted crop or a blurred
    // picture shows.
    const int w = 4000, h = 3000;
    WinBitmap source(w, h, 24);
    for (int y = 0; y < h; ++y) {
        BYTE* row = source.Bits() + std::size_t(h - 1 - y) * source.Stride();
        for (int x = 0; x < w; ++x) {
            row[3 * x] = BYTE(x * 255 / w);
            row[3 * x + 1] = BYTE(y * 255 / h);
            row[3 * x + 2] = BYTE(128 + 100 * std::sin((x + y) * 6.2831853 / 160));
        }
    }
    JpegBitmap jpeg(90);
    jpeg.Encode(source);
    const auto path = dir_ / "large.jpg";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));

    struct Case {
        RECT crop;
        int width, height;  // shown
        int reduction;      // of the cache's decode; 0: rendered from the file
    } cases[] = {
        {RECT{0, 0, w, h}, 640, 480, 2},
        {RECT{400, 300, 3600, 2700}, 640, 480, 2},
        {RECT{1000, 750, 3000, 2250}, 640, 480, 1},  // the crop needs every pixel of 1280
        {RECT{0, 0, w, h}, 1600, 1200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.crop.left) + " " + std::to_string(c.width));
        const SlideRecord slide = Slide(path.wstring(), w, h, c.crop);
        if (c.reduction != 0) {
            WinBitmap cached;
            int width = 0, height = 0;
            EXPECT_EQ(DecodeCachedPicture(cached, path.wstring(), c.crop, width, height, nullptr, SIZE{w, h}),
                      c.reduction);
            EXPECT_EQ(width, w);
            EXPECT_EQ(height, h);
        }
        WinBitmap shown;
        RenderSlidePictureUncached(slide, RenderRequest{c.width, c.height}, shown);

        // The same steps from the whole decode.
        WinBitmap full;
        TrevoltImageFileStream stream(path.wstring());
        LoadImageFile(full, stream, L"jpg");
        if (c.width <= kCachedPictureSide)
            full.FitInPlace(kCachedPictureSide, kCachedPictureSide, 0xFF, c.crop);
        else
            full.FitInPlace(c.width, c.height, 0xFF, c.crop);
        WinBitmap expected;
        full.Fit(expected, c.width, c.height, WinBitmap::Fit24 | WinBitmap::Fit32);

        ASSERT_EQ(shown.Width(), expected.Width());
        ASSERT_EQ(shown.Height(), expected.Height());
        ASSERT_EQ(shown.BitsPerPixel(), 24);
        double sum = 0;
        int worst = 0;
        for (int y = 0; y < shown.Height(); ++y) {
            const BYTE* a = shown.Bits() + std::size_t(y) * shown.Stride();
            const BYTE* b = expected.Bits() + std::size_t(y) * expected.Stride();
            for (int i = 0; i < 3 * shown.Width(); ++i) {
                const int d = std::abs(int(a[i]) - int(b[i]));
                sum += d;
                worst = std::max(worst, d);
            }
        }
        EXPECT_LT(sum / (3.0 * shown.Width() * shown.Height()), 2.0);
        EXPECT_LT(worst, 24);
    }
}
