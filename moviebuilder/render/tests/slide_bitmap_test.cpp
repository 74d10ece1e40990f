/*
 * Checks the pictures and thumbnails that slides render to, on JPEG and PNG files the tests draw
 * themselves in a temporary folder. Several tests make the same result twice, through the
 * process-wide bitmap cache and around it, and compare pixels, bytes or the cache's own count of
 * decodes. Because the cache, its limit and its mode are shared by the whole process, the fixture
 * resets them before each test, and the one test without the fixture sets them itself. Pictures go
 * from a drawn bitmap through an encoder to a file, so the picture readers are registered before
 * anything is rendered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "document/SlideRecord.h"
#include "showcore/MediaStreams.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/render/BitmapCache.h"
#include "moviebuilder/render/ListIcons.h"
#include "moviebuilder/render/ShowThumbnails.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "moviebuilder/render/ThumbnailRebuilder.h"

namespace {

// Gives each test an empty cache and a folder of its own, so decode counts and cached sizes do not
// depend on the test that ran before.
class SlideBitmapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("trevolt-render-test-" + std::to_string(random()));
        std::filesystem::create_directories(dir_);
        RegisterSlidePictureReaders();
        ClearSlideBitmaps();
        // 1 GiB is far above the few pictures a test decodes (1280 x 960 at 24 bits is under 4
        // MB), so nothing is evicted in the middle of a count.
        SetBitmapCacheLimit(1u << 30);
        SetBitmapCacheLruMode(1);
    }
    void TearDown() override {
        ClearSlideBitmaps();
        // The overload with an error code does not throw: a file that cannot be deleted leaves the
        // folder behind instead of failing the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // One plain colour is enough where sizes, decode counts or equal results are checked. The name
    // holds the size, as in p640x480.jpg, so a second call with the same size rewrites the same
    // file and returns the same path.
    std::wstring Picture(int width, int height) {
        WinBitmap picture(width, height, 24);
        picture.Fill(0x336699);
        JpegBitmap jpeg(80);
        jpeg.Encode(picture);
        const auto path = dir_ / ("p" + std::to_string(width) + "x" + std::to_string(height) + ".jpg");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path reaches a reader.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.Bytes().data()), std::streamsize(jpeg.Bytes().size()));
        return path.wstring();
    }
    // The crop is in pixels of the file. Nothing is opened here, so a path to a file that does not
    // exist is accepted, which the tests of missing pictures rely on.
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

// Thumbnails made without the slide bitmap cache, from the decoding a movie build does
// anyway, on their own for a show about to be saved, by the slide list's workers or for an
// old show being upgraded: the same bytes as the thumbnails made through the cache.
class ShowThumbnailsTest : public SlideBitmapTest {
  protected:
    // Gradients, diagonal waves and a checker, so that a shifted, turned or blurred
    // thumbnail shows; 32 bits with an alpha ramp when `alpha`.
    static WinBitmap Detailed(int w, int h, bool alpha) {
        WinBitmap picture(w, h, alpha ? 32 : 24);
        const int n = alpha ? 4 : 3;
        for (int y = 0; y < h; ++y) {
            BYTE* row = picture.Row(y);
            for (int x = 0; x < w; ++x) {
                row[n * x] = BYTE(x * 255 / w);
                // The checker's tiles are 40 pixels a side: the term is 0 at (0, 0) and 1 at (40,
                // 0), where 30 is added. Near the bottom the sum can pass 255 and wraps in the
                // cast, the same way on each run.
                row[n * x + 1] = BYTE(y * 255 / h + ((x / 40 + y / 40) & 1) * 30);
                // The wave repeats every 300 pixels of x + y and stays between 28 and 228, inside
                // a byte.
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
    // The thumbnail the slide list and the upgrade of old shows make, through the cache.
    static std::vector<BYTE> CacheThumbnail(const SlideRecord& slide) {
        // MakeThumbnail writes into the record it is given, so it gets a copy and the caller's
        // slide keeps its thumbnail, or its lack of one.
        SlideRecord copy(slide);
        WinBitmap ignored;
        MakeThumbnail(copy, ignored);
        return copy.thumbnail.Bytes();
    }
};

}  // namespace

TEST_F(SlideBitmapTest, LargePicturesAreCachedAtMost1280ASideAndLargerRendersDecodeAgain) {
    const SlideRecord slide = Slide(Picture(4000, 3000), 4000, 3000, RECT{0, 0, 4000, 3000});
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cx, 1280);  // nothing decoded yet
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cy, 1280);
    // Decodes are compared as a difference from this count, so those of earlier tests do not
    // matter.
    const int decodes = GetBitmapCacheState().decodes;
    WinBitmap out;
    RenderPicture(slide, 640, 480, out);
    EXPECT_EQ(out.Width(), 640);
    EXPECT_EQ(out.Height(), 480);
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cx, 1280);
    // The long side is brought to 1280 and the other follows: 3000 x 1280 / 4000 = 960. Until the
    // decode the size reported was the full 1280 square.
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cy, 960);
    EXPECT_EQ(GetBitmapCacheState().decodes, decodes + 1);
    RenderPicture(slide, 1600, 1200, out);  // from the file: the cache stays as it was
    EXPECT_EQ(out.Width(), 1600);
    EXPECT_EQ(GetBitmapCacheState().decodes, decodes + 1);
    // This render is smaller than the cached 1280 x 960 and needs no decode. It comes after the
    // large one to show that the large one did not push the cached picture out.
    RenderPicture(slide, 320, 240, out);
    EXPECT_EQ(GetBitmapCacheState().decodes, decodes + 1);

    // Without the cache, the same pixels: scaled, or the cached size itself (no scaling).
    for (const SIZE box : {SIZE{640, 480}, SIZE{1280, 960}, SIZE{1280, 1000}}) {
        SCOPED_TRACE(box.cx);
        WinBitmap uncached;
        RenderSlidePictureUncached(slide, RenderRequest{box.cx, box.cy}, uncached);
        RenderPicture(slide, box.cx, box.cy, out);
        ASSERT_EQ(uncached.Width(), out.Width());
        // The sizes are asserted before the bytes, so memcmp stays inside both buffers.
        ASSERT_EQ(uncached.ImageBytes(), out.ImageBytes());
        EXPECT_EQ(0, std::memcmp(uncached.Bits(), out.Bits(), out.ImageBytes()));
    }
}

TEST_F(SlideBitmapTest, ACroppedPictureIsCachedAtItsCropAndServesRendersOfThatSize) {
    const SlideRecord slide = Slide(Picture(800, 600), 800, 600, RECT{100, 100, 500, 400});
    WinBitmap out;
    // The crop is 500 - 100 = 400 by 400 - 100 = 300, smaller than the 800 x 600 asked for. It is
    // cached at its own size, not enlarged, and the render scales it up by two.
    RenderPicture(slide, 800, 600, out);
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cx, 400);
    EXPECT_EQ(SlideBitmap(slide.picture).GetSize().cy, 300);
    const int decodes = GetBitmapCacheState().decodes;
    // Although the render is twice the cached size, the file holds no more pixels for this crop,
    // so it must be served without another decode.
    RenderPicture(slide, 800, 600, out);
    EXPECT_EQ(GetBitmapCacheState().decodes, decodes);
    EXPECT_EQ(out.Width(), 800);
    EXPECT_EQ(out.Height(), 600);
}

TEST_F(SlideBitmapTest, TheCacheSaysWhatItReadsAndWhenThatIsOver) {
    std::vector<std::wstring> said;
    // The hook holds a reference to the local list, so the previous hook has to be back before the
    // list goes out of scope. A null text marks the end of a reading.
    const PictureStatusHook previous =
        SetPictureStatusHook([&](const std::wstring* text) { said.push_back(text ? *text : L"(over)"); });
    WinBitmap out;
    RenderPicture(Slide(Picture(640, 480), 640, 480, RECT{}), 320, 240, out);
    RenderPicture(Slide(Picture(640, 480), 640, 480, RECT{}), 160, 120, out);  // cached: nothing read
    const SlideRecord gone = Slide((dir_ / "gone.jpg").wstring(), 640, 480, RECT{});
    // The failed read must announce its end as well, or the status would stay up: the expected
    // list has a second "(over)" after "Reading gone".
    EXPECT_ANY_THROW(RenderPicture(gone, 320, 240, out));
    SetPictureStatusHook(previous);
    EXPECT_EQ(said, (std::vector<std::wstring>{L"Reading p640x480", L"(over)", L"Reading gone", L"(over)"}));
}

TEST_F(SlideBitmapTest, AMissingFileFailsUnlessAThumbnailStandsIn) {
    SlideRecord slide = Slide((dir_ / "none.jpg").wstring(), 100, 100, RECT{0, 0, 100, 100});
    WinBitmap out;
    EXPECT_THROW(RenderPicture(slide, 64, 64, out), std::exception);
    EXPECT_THROW(RenderSlidePictureUncached(slide, RenderRequest{64, 64}, out), std::exception);
    // With a thumbnail in the record the call that threw above now succeeds, though the file is
    // still missing and the rest of the slide is unchanged.
    MakeBlankThumbnail(slide.thumbnail);
    RenderPicture(slide, 64, 64, out);
    EXPECT_EQ(out.Width(), 64);
}

TEST_F(SlideBitmapTest, UpgradedShowsGetThumbnailsFromTheirPicturesUnlessThePictureIsGone) {
    ReaderQuestions answers;
    ThumbnailRebuilder rebuilder(answers);
    SlideRecord readable = Slide(Picture(400, 200), 400, 200, RECT{0, 0, 400, 200});
    SlideRecord gone = Slide((dir_ / "none.jpg").wstring(), 100, 100, RECT{0, 0, 100, 100});
    // Both slides start with a stored thumbnail, so the checks can tell one that was replaced from
    // one that was kept.
    for (SlideRecord* slide : {&readable, &gone}) MakeBlankThumbnail(slide->thumbnail);
    const std::vector<BYTE> old = gone.thumbnail.Bytes();
    rebuilder.RebuildThumbnail(readable);
    rebuilder.RebuildThumbnail(gone);
    WinBitmap thumbnail;
    readable.thumbnail.ToWinBitmap(thumbnail);
    // A picture of 400 x 200 brought to 160 wide is 200 x 160 / 400 = 80 high.
    EXPECT_EQ(thumbnail.Width(), 160);
    EXPECT_EQ(thumbnail.Height(), 80);
    EXPECT_EQ(gone.thumbnail.Bytes(), old);
}

// Runs without the fixture, so it sets the limit and the mode itself. The expected scores hold
// just four entries in the order of adding, so the cache has to be empty at the start.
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
    // Three touches of picture 2 give it 3 x 10 = 30 and take 3 x 1 from each of the others.
    EXPECT_EQ(scores, (std::vector<int>{-3, -3, 30, -3}));
    // Room for three pictures: the oldest of the least used goes.
    SetBitmapCacheLimit(3 * BitmapCacheBytes(*pictures[0]));
    // Pictures 0, 1 and 3 tie at -3 and the cache is one picture over its limit, so the one added
    // first goes. Lowering the limit evicts at once, without waiting for the next add.
    EXPECT_TRUE(pictures[0]->IsEmpty());
    EXPECT_FALSE(pictures[1]->IsEmpty());
    EXPECT_FALSE(pictures[3]->IsEmpty());

    // Building: the newest picture goes first.
    {
        // The mode lasts as long as this object: the check after the block expects mode 1 again.
        BitmapCacheBuildMode building;
        auto extra = std::make_unique<CachedPicture>();
        extra->Create(100, 100, 24);
        BitmapCacheAdd(*extra);
        // Pictures 1, 2 and 3 fill the cache, so the extra one puts it over by one. Picture 3, the
        // newest of those already there, is emptied, while the picture just added has to stay
        // because its caller is about to use it.
        EXPECT_TRUE(pictures[3]->IsEmpty());
        EXPECT_FALSE(extra->IsEmpty());
        // The cache was given a reference and the picture is destroyed at the end of the block, so
        // it is taken out first.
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
        // Bits() begins with the bottom row, so y = 0, the top of the picture, goes to row h - 1.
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

    // The reduction is the divisor that still leaves the crop 1280 wide or more. 4000 / 2 = 2000
    // and 3200 / 2 = 1600 are enough, while 4000 / 4 = 1000 is not. A crop 2000 wide would fall to
    // 1000 when halved, so it is decoded whole. A render 1600 wide is larger than the cached
    // picture and takes the path around it.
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
            // The size handed back is that of the file even when the decode was halved, so crops
            // can stay in file pixels.
            EXPECT_EQ(width, w);
            EXPECT_EQ(height, h);
        }
        WinBitmap shown;
        RenderSlidePictureUncached(slide, RenderRequest{c.width, c.height}, shown);

        // The same steps from the whole decode.
        WinBitmap full;
        TrevoltImageFileStream stream(path.wstring());
        LoadImageFile(full, stream, L"jpg");
        // Up to 1280 the reference is scaled twice, to the cached size and then to the shown one,
        // because scaling once would give other pixels than the render under test. Larger renders
        // go straight to the shown size.
        if (c.width <= kCachedPictureSide)
            full.FitInPlace(kCachedPictureSide, kCachedPictureSide, 0xFF, c.crop);
        else
            full.FitInPlace(c.width, c.height, 0xFF, c.crop);
        WinBitmap expected;
        full.Fit(expected, c.width, c.height, WinBitmap::Fit24 | WinBitmap::Fit32);

        ASSERT_EQ(shown.Width(), expected.Width());
        ASSERT_EQ(shown.Height(), expected.Height());
        // The loop below steps over three bytes per pixel and leaves out any padding at the end of
        // a row.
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
        // A reduced decode is not byte-equal to a full one, so the test bounds the difference: the
        // mean over all colour bytes (3 x 640 x 480 = 921600 for the smaller renders) catches
        // general blur, and the worst byte catches a local shift.
        EXPECT_LT(sum / (3.0 * shown.Width() * shown.Height()), 2.0);
        EXPECT_LT(worst, 24);
    }
}

// The build's renders (any size up to the cached picture's) give the cache's thumbnail byte
// for byte; renders larger than the cached picture decode differently and give none.
TEST_F(ShowThumbnailsTest, ThumbnailsWithoutTheCacheAreTheCachesBytes) {
    const std::wstring large = Jpeg("large.jpg", 3200, 2400);
    const std::wstring small = Jpeg("small.jpg", 900, 500);
    const std::wstring alpha = Write("alpha.png", EncodeWinBitmapPng(Detailed(600, 400, true)));
    // The third case combines a tall crop (1600 x 2200) of a wide picture with a turn, a mirror
    // and a brightness, so steps applied in another order or left out would change the bytes.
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
        SlideRecord slide = Slide(c.path, c.w, c.h, RECT{0, 0, c.w, c.h});
        slide.picture.crop = c.crop;
        slide.picture.rotation = c.rotation;
        slide.picture.mirror = c.mirror;
        slide.picture.brightness = c.brightness;
        // The reference for the four ways below. It is made on a copy, so the slide itself is
        // unchanged.
        const std::vector<BYTE> cached = CacheThumbnail(slide);
        ASSERT_FALSE(cached.empty());

        std::optional<JpegBitmap> built;
        WinBitmap rendered;
        RenderPictureUncached(slide.picture, RenderRequest{c.render.cx, c.render.cy}, rendered, &built);
        // Both directions are checked: a render that decodes like the cache must hand over a
        // thumbnail, and one that does not must leave the optional empty rather than fill it with
        // different bytes.
        ASSERT_EQ(built.has_value(), c.fromTheBuild);
        if (built) {
            EXPECT_EQ(built->Bytes(), cached);
        }

        EXPECT_EQ(MakeThumbnailUncached(slide.picture).Bytes(), cached);
        // The slide list's workers and the upgrade of old shows make the same.
        const ListIconSource listed = MakeListIconSource(JpegBitmap(), slide.picture);
        // The stored thumbnail passed in is an empty one, so a new one has to be made and returned
        // here.
        ASSERT_TRUE(listed.newThumbnail.has_value());
        EXPECT_EQ(listed.newThumbnail->Bytes(), cached);
        ReaderQuestions answers;
        ThumbnailRebuilder rebuilder(answers);
        // Starting from a blank thumbnail, the slide can match only if the rebuild replaced it.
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
    // The result must not depend on the number of threads. With three workers, slides that share a
    // file may be handled at the same time.
    for (const std::size_t workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        std::vector<std::unique_ptr<SlideRecord>> slides;
        for (const auto& [path, w, h] : {std::tuple{a, 1600, 1200}, std::tuple{b, 700, 900},
                                         std::tuple{a, 1600, 1200}, std::tuple{b, 700, 900}})
            slides.push_back(std::make_unique<SlideRecord>(Slide(path, w, h, RECT{0, 0, w, h})));
        // Slide 2 has the file of slide 0 but is turned, so a thumbnail chosen by path alone would
        // be wrong for one of them.
        slides[2]->picture.rotation = 3;
        auto kept = std::make_unique<SlideRecord>(Slide(a, 1600, 1200, RECT{0, 0, 1600, 1200}));
        MakeBlankThumbnail(kept->thumbnail);
        const std::vector<BYTE> keptBytes = kept->thumbnail.Bytes();
        slides.push_back(std::move(kept));
        slides.push_back(std::make_unique<SlideRecord>(
            Slide((dir_ / "gone.jpg").wstring(), 640, 480, RECT{0, 0, 640, 480})));
        auto blank = std::make_unique<SlideRecord>();
        blank->picture.pictureLess = true;
        // Cleared here so that the last check does not depend on what a new record holds.
        blank->thumbnail.Bytes().clear();
        slides.push_back(std::move(blank));

        std::vector<std::vector<BYTE>> expected;
        // Taken before the call under test and from copies, so slides 0 to 3 still lack a
        // thumbnail when it runs.
        for (int i = 0; i < 4; ++i) expected.push_back(CacheThumbnail(*slides[std::size_t(i)]));
        MakeMissingThumbnails(slides, workers);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(slides[std::size_t(i)]->thumbnail.Bytes(), expected[std::size_t(i)]) << i;
        // In the order they were added, slide 4 is the one with a stored thumbnail, slide 5 the
        // one whose file is gone and slide 6 the one without a picture.
        EXPECT_EQ(slides[4]->thumbnail.Bytes(), keptBytes);
        EXPECT_TRUE(slides[5]->thumbnail.Bytes().empty());
        EXPECT_TRUE(slides[6]->thumbnail.Bytes().empty());
    }
}
