// Thumbnails made without the slide bitmap cache, from the decoding a movie build does
// anyway, on their own for a show about to be saved, by the slide list's workers or for an
// old show being upgraded: the same bytes as the thumbnails made through the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "document/SlideRecord.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/render/BitmapCache.h"
#include "moviebuilder/render/ListIcons.h"
#include "moviebuilder/render/ShowThumbnails.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "moviebuilder/render/ThumbnailRebuilder.h"

namespace {

class ShowThumbnailsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() / ("trevolt-thumbs-test-" + std::to_string(random()));
        std::filesystem::create_directories(dir_);
        RegisterSlidePictureReaders();
        ClearSlideBitmaps();
    }
    void TearDown() override {
        ClearSlideBitmaps();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // Gradients, diagonal waves and a checker, so that a shifted, turned or blurred
    // thumbnail shows; 32 bits with an alpha ramp when `alpha`.
    static WinBitmap Detailed(int w, int h, bool alpha) {
        WinBitmap picture(w, h, alpha ? 32 : 24);
        const int n = alpha ? 4 : 3;
        for (int y = 0; y < h; ++y) {
            BYTE* row = picture.Row(y);
            for (int x = 0; x < w; ++x) {
                row[n * x] = BYTE(x * 255 / w);
                row[n * x + 1] = BYTE(y * 255 / h + ((x / 40 + y / 40) & 1) * 30);
                row[n * x + 2] = BYTE(128 + 100 * std::sin((x + y) * 6.2831853 / 300));
                if (alpha) row[n * x + 3] = BYTE(x * 255 / w);
            }
        }
        return picture;
    }
    std::wstring Write(const std::string& name, const std::vector<BYTE>& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.wstring();
    }
    std::wstring Jpeg(const std::string& name, int w, int h) {
        JpegBitmap jpeg(90);
        jpeg.Encode(Detailed(w, h, false));
        return Write(name, jpeg.Bytes());
    }
    static SlideRecord Slide(const std::wstring& path, int w, int h) {
        SlideRecord slide;
        slide.picture.path = path;
        slide.picture.pictureLess = false;
        slide.picture.width = w;
        slide.picture.height = h;
        slide.picture.crop = RECT{0, 0, w, h};
        return slide;
    }
    // The thumbnail the slide list and the upgrade of old shows make, through the cache.
    static std::vector<BYTE> CacheThumbnail(const SlideRecord& slide) {
        SlideRecord copy(slide);
        WinBitmap ignored;
        MakeThumbnail(copy, ignored);
        return copy.thumbnail.Bytes();
    }
    std::filesystem::path dir_;
};

}  // namespace

// The build's renders (any size up to the cached picture's) give the cache's thumbnail byte
// for byte; renders larger than the cached picture decode differently and give none.
TEST_F(ShowThumbnailsTest, ThumbnailsWithoutTheCacheAreTheCachesBytes) {
    const std::wstring large = Jpeg("large.jpg", 3200, 2400);
    const std::wstring small = Jpeg("small.jpg", 900, 500);
    const std::wstring alpha = Write("alpha.png", EncodeWinBitmapPng(Detailed(600, 400, true)));
    struct Case {
        const char* name;
        std::wstring path;
        int w, h;
        RECT crop;
        int rotation;
        bool mirror;
        int brightness;
        SIZE render;        // as the build renders the slide
        bool fromTheBuild;  // the render decodes as the cache does
    } cases[] = {
        {"photo", large, 3200, 2400, RECT{0, 0, 3200, 2400}, 0, false, 50, SIZE{1280, 960}, true},
        {"photo in a small movie", large, 3200, 2400, RECT{0, 0, 3200, 2400}, 0, false, 50, SIZE{320, 240},
         true},
        {"cropped, turned, mirrored, brighter", large, 3200, 2400, RECT{400, 100, 2000, 2300}, 1, true, 70,
         SIZE{800, 600}, true},
        {"small picture", small, 900, 500, RECT{0, 0, 900, 500}, 2, false, 50, SIZE{640, 480}, true},
        {"transparent picture", alpha, 600, 400, RECT{0, 0, 600, 400}, 0, false, 40, SIZE{640, 480}, true},
        {"movie larger than the cache", large, 3200, 2400, RECT{0, 0, 3200, 2400}, 0, false, 50,
         SIZE{1600, 1200}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlideRecord slide = Slide(c.path, c.w, c.h);
        slide.picture.crop = c.crop;
        slide.picture.rotation = c.rotation;
        slide.picture.mirror = c.mirror;
        slide.picture.brightness = c.brightness;
        const std::vector<BYTE> cached = CacheThumbnail(slide);
        ASSERT_FALSE(cached.empty());

        std::optional<JpegBitmap> built;
        WinBitmap rendered;
        RenderPictureUncached(slide.picture, RenderRequest{c.render.cx, c.render.cy}, rendered, &built);
        ASSERT_EQ(built.has_value(), c.fromTheBuild);
        if (built) {
            EXPECT_EQ(built->Bytes(), cached);
        }

        EXPECT_EQ(MakeThumbnailUncached(slide.picture).Bytes(), cached);
        // The slide list's workers and the upgrade of old shows make the same.
        const ListIconSource listed = MakeListIconSource(JpegBitmap(), slide.picture);
        ASSERT_TRUE(listed.newThumbnail.has_value());
        EXPECT_EQ(listed.newThumbnail->Bytes(), cached);
        ReaderQuestions answers;
        ThumbnailRebuilder rebuilder(answers);
        MakeBlankThumbnail(slide.thumbnail);
        rebuilder.RebuildThumbnail(slide);
        EXPECT_EQ(slide.thumbnail.Bytes(), cached);
    }
}

// Before a save: slides with a picture and no thumbnail get the cache's, on one thread or
// several; stored thumbnails stay, and so does a slide whose picture is gone or that has
// no picture.
TEST_F(ShowThumbnailsTest, SlidesWithoutThumbnailsGetTheCachesBeforeASave) {
    const std::wstring a = Jpeg("a.jpg", 1600, 1200);
    const std::wstring b = Jpeg("b.jpg", 700, 900);
    for (const std::size_t workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        std::vector<std::unique_ptr<SlideRecord>> slides;
        for (const auto& [path, w, h] : {std::tuple{a, 1600, 1200}, std::tuple{b, 700, 900},
                                         std::tuple{a, 1600, 1200}, std::tuple{b, 700, 900}})
            slides.push_back(std::make_unique<SlideRecord>(Slide(path, w, h)));
        slides[2]->picture.rotation = 3;
        auto kept = std::make_unique<SlideRecord>(Slide(a, 1600, 1200));
        MakeBlankThumbnail(kept->thumbnail);
        const std::vector<BYTE> keptBytes = kept->thumbnail.Bytes();
        slides.push_back(std::move(kept));
        slides.push_back(std::make_unique<SlideRecord>(Slide((dir_ / "gone.jpg").wstring(), 640, 480)));
        auto blank = std::make_unique<SlideRecord>();
        blank->picture.pictureLess = true;
        blank->thumbnail.Bytes().clear();
        slides.push_back(std::move(blank));

        std::vector<std::vector<BYTE>> expected;
        for (int i = 0; i < 4; ++i) expected.push_back(CacheThumbnail(*slides[std::size_t(i)]));
        MakeMissingThumbnails(slides, workers);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(slides[std::size_t(i)]->thumbnail.Bytes(), expected[std::size_t(i)]) << i;
        EXPECT_EQ(slides[4]->thumbnail.Bytes(), keptBytes);
        EXPECT_TRUE(slides[5]->thumbnail.Bytes().empty());
        EXPECT_TRUE(slides[6]->thumbnail.Bytes().empty());
    }
}
