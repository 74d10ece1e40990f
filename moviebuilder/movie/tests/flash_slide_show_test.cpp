/*
 * Exercises FlashSlideShow one feature at a time and checks what each leaves behind: tags, byte
 * counters, lookup tables or a saved file. Every movie here runs at 12 fps and measures 12,800 x
 * 9,600 twips, which is 640 x 480 pixels at 20 twips each. The movie is itself a display list, so
 * TagsOf can pick its tags out by type for the tests to inspect.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/jpeg/WinBitmapSpoil.h"
#include "moviebuilder/movie/FlashDance.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "moviebuilder/movie/tests/MovieInspect.h"
#include "swf/Bitmaps.h"
#include "swf/OutputStream.h"
#include "swf/Shape.h"
#include "swf/reader/SWFReader.h"

namespace {

WinBitmap Solid(int w, int h, int bits, DWORD value) {
    WinBitmap b(w, h, bits);
    b.Fill(value);
    return b;
}

// A movie whose hook records how many animators were left when it ran.
class HookedShow : public FlashSlideShow {
  public:
    HookedShow() : FlashSlideShow(12, 640 * 20, 480 * 20) {}
    void OnFrame() override { seen.push_back(CountAnimators()); }
    std::vector<std::size_t> seen;
};

// Matches by dynamic type, so a class derived from T counts too. The list keeps ownership; the
// pointers are valid only while it holds the tags.
template <class T>
std::vector<const T*> TagsOf(const swf::FDisplayList& list) {
    std::vector<const T*> out;
    for (const auto& t : list.Tags())
        if (auto* p = dynamic_cast<const T*>(t.get())) out.push_back(p);
    return out;
}

}  // namespace

TEST(FlashSlideShow, AFinishedAnimatorLeavesBeforeTheHookAndOthersKeepTheirPlace) {
    HookedShow show;
    auto shortOne = std::make_unique<FlashDance>(1, 10000, 20, 20);
    shortOne->AddKeyFrame(DanceKeyFrame{}, 0);
    auto longOne = std::make_unique<FlashDance>(1, 10001, 20, 20);
    longOne->AddKeyFrame(DanceKeyFrame{}, 0);
    longOne->Hold(5);
    show.AddAnimator(std::move(shortOne));
    show.AddAnimator(std::move(longOne));
    show.ShowFrame();  // both placed
    show.ShowFrame();  // the short one is removed in this frame
    // Were finished animators dropped after OnFrame, the second entry would still be 2.
    EXPECT_EQ(show.seen, (std::vector<std::size_t>{2, 1}));
    EXPECT_EQ(show.GetFramesEnded(), 2);
}

TEST(FlashSlideShow, SizeReportListsOnlyWhatIsThere) {
    FlashSlideShow show(12, 12800, 9600);
    EXPECT_EQ(show.GetSizeReport(), L"SWF File: Total 0 KB");
    show.totalBytes = 1536000;
    show.pictureBytes = 511;  // rounds to 0 KB
    show.audioBytes = 2048;
    // 1,536,000 / 1024 = 1,500 and 2,048 / 1024 = 2. A part that comes to 0 KB is left out, while
    // the total is printed even at 0.
    EXPECT_EQ(show.GetSizeReport(), L"SWF File: Total 1,500 KB | Audio: 2 KB");
}

TEST(FlashSlideShow, PicturesWithAlphaBecomeJpeg3AndOthersJpeg2) {
    FlashSlideShow show(12, 12800, 9600);
    WinBitmap withAlpha = Solid(8, 6, 32, 0x80402010);
    JpegBitmapSpoil encoder(75);
    const MovieCharacter a = show.DefinePicture(encoder, withAlpha);
    const MovieCharacter b = show.DefinePicture(encoder, Solid(8, 6, 24, 0x404040));
    EXPECT_EQ(a.width, 160);
    EXPECT_EQ(a.height, 120);
    EXPECT_TRUE(a.IsDefined() && b.IsDefined());
    // Both counts are asserted, not just expected, because element 0 is read below.
    ASSERT_EQ(TagsOf<swf::FTagDefineBitsJPEG3>(show).size(), 1u);
    ASSERT_EQ(TagsOf<swf::FTagDefineBitsJPEG2>(show).size(), 1u);
    const auto* jpeg3 = TagsOf<swf::FTagDefineBitsJPEG3>(show)[0];
    EXPECT_GT(jpeg3->alphaSize, 0u);
    // The counter sums compressed data only: both JPEG streams plus the separate alpha data.
    EXPECT_EQ(show.pictureBytes,
              jpeg3->jpegSize + jpeg3->alphaSize + TagsOf<swf::FTagDefineBitsJPEG2>(show)[0]->jpegSize);
    // The caller's picture is left as it was.
    EXPECT_EQ(withAlpha.BitsPerPixel(), 32);
}

TEST(FlashSlideShow, NoSmoothingWritesUnsmoothedBitmapFills) {
    for (bool off : {false, true}) {
        FlashSlideShow show(12, 12800, 9600);
        show.SetNoSmoothing(off);
        show.DefinePicture(Solid(4, 4, 24, 0), false);
        const auto shapes = TagsOf<swf::FTagDefineShape>(show);
        ASSERT_EQ(shapes.size(), 1u);
        SCOPED_TRACE(off);
        // The picture character is a 1:1 bitmap fill over (0, 0, 80, 80) twips.
        EXPECT_EQ(shapes[0]->bounds, swf::FRect(0, 0, 80, 80));
        swf::FOutputStream out;
        const_cast<swf::FTagDefineShape*>(shapes[0])->Write(out);
        const auto bytes = out.GetContent();
        // Short tag header, id, the bounds' bits, the fill count, then the fill type:
        // 0x41 clipped and smoothed, 0x43 clipped without smoothing.
        const std::size_t rectBytes = (5 + 4 * (bytes[4] >> 3) + 7) / 8;
        // The bounds start at byte 4 with a 5-bit field width. At 8 bits, the least that holds a
        // signed 80, they take 5 + 4 * 8 = 37 bits, rounded up to 5 bytes, so the fill count is
        // byte 9 and the fill type byte 10.
        EXPECT_EQ(bytes[4 + rectBytes + 1], off ? 0x43 : 0x41);
    }
}

TEST(FlashSlideShow, TheSameFillBitmapIsDefinedOnce) {
    FlashSlideShow show(12, 12800, 9600);
    const WinBitmap tile = Solid(16, 16, 24, 0x336699);
    EXPECT_EQ(show.FindFillBitmapByKey(3, L"Quorvane"), -1);
    // Number and name together form the key: the same name under 4 still gives -1.
    const int id = show.AddFillBitmapByKey(3, L"Quorvane", tile);
    EXPECT_EQ(show.FindFillBitmapByKey(3, L"Quorvane"), id);
    EXPECT_EQ(show.FindFillBitmapByKey(4, L"Quorvane"), -1);
    EXPECT_EQ(show.FindFillBitmap(L"quorvane"), -1);  // exact names
    EXPECT_EQ(TagsOf<swf::FTagDefineBitsJPEG2>(show).size(), 1u);

    // A missing entry is created with characterId -1 and returned by reference, so the 9 written
    // through it is found by the next lookup. The flag is part of the key, hence the separate
    // entry for false.
    ThumbnailEntry& t = show.FindThumbnail(5, true, 64, 48);
    EXPECT_EQ(t.characterId, -1);
    t.characterId = 9;
    EXPECT_EQ(show.FindThumbnail(5, true, 64, 48).characterId, 9);
    EXPECT_EQ(show.FindThumbnail(5, false, 64, 48).characterId, -1);
}

TEST(FlashSlideShow, NextSpriteFrameStepsOnlyNamedCharacters) {
    FlashSlideShow show(12, 12800, 9600);
    MovieCharacter unnamed;
    unnamed.id = 3;
    unnamed.NextSpriteFrame(show);
    EXPECT_TRUE(show.Tags().empty());
    // Copied after the unnamed call, so the final count of 2 also shows that call did not advance
    // the counter.
    MovieCharacter named = unnamed;
    named.name = "__pzspr0";
    named.NextSpriteFrame(show);
    named.NextSpriteFrame(show);
    EXPECT_EQ(show.Tags().size(), 2u);
    EXPECT_EQ(named.frameCounter, 2);
}

TEST(FlashSlideShow, RectMinusRectTracesOneOutline) {
    FlashSlideShow show(12, 12800, 9600);
    // A landscape picture minus a narrower portrait one standing in its middle.
    const swf::FTagDefineShape* s =
        show.DefineBlackRectMinusRect(RECT{0, 100, 1000, 700}, RECT{300, 0, 700, 800});
    EXPECT_EQ(s->bounds, swf::FRect(0, 0, 1000, 800));
    std::vector<std::pair<int, int>> edges;
    for (const auto& r : s->shape.Records())
        if (auto* e = dynamic_cast<const swf::FShapeRecEdgeStraight*>(r.get()))
            edges.push_back({e->dx, e->dy});
    // Traced from (0, 0): along the top to (1000, 0), back to (300, 0), round the portrait hole to
    // (700, 0), on to (1000, 0), then down, left and up to the start. The hole runs opposite to
    // the outer box, leaving two side strips 300 wide and 800 high.
    const std::vector<std::pair<int, int>> expected = {{1000, 0}, {-700, 0}, {0, 800},   {400, 0}, {0, -800},
                                                       {300, 0},  {0, 800},  {-1000, 0}, {0, -800}};
    EXPECT_EQ(edges, expected);
    int x = 0, y = 0;
    for (auto [dx, dy] : edges) x += dx, y += dy;
    EXPECT_EQ(x, 0);  // the outline closes
    EXPECT_EQ(y, 0);
}

TEST(FlashSlideShow, ObjectMatrixTurnsAboutTheCentre) {
    // Half size, no turn: the centre of a 200 x 100 box stays at (100, 50).
    const swf::FMatrix m = MakeObjectMatrixFixed(200, 100, 32768, 0, 0, 0);
    EXPECT_EQ(m.scaleX, 32768);
    EXPECT_EQ(m.translateX, 0);
    // The angle is in degrees as 16.16 fixed point. A half turn sends (x, y) to (200 - x, 100 -
    // y), so the translation has to equal the whole box size for the centre (100, 50) to map to
    // itself.
    const swf::FMatrix turned = MakeObjectMatrixFixed(200, 100, 65536, 180 * 65536, 0, 0);
    EXPECT_NEAR(turned.translateX, 200, 1);
    EXPECT_NEAR(turned.translateY, 100, 1);
}

TEST(FlashSlideShow, SaveWritesTheFramesEndedAndAFailedSaveLeavesNothing) {
    const auto dir = std::filesystem::temp_directory_path() / "moviebuilder_save_test";
    std::filesystem::create_directories(dir);
    FlashSlideShow show(12, 12800, 9600);
    show.AddController(false);
    show.ShowFrame();
    show.ShowFrame();
    const auto path = dir / "out.swf";
    // Save returns the number of frames, not bytes; the size goes into totalBytes.
    EXPECT_EQ(show.Save(path.wstring()), 2u);
    swf::SWFReader reader;
    EXPECT_EQ(reader.Open(path.wstring()), 2);
    EXPECT_EQ(show.totalBytes, std::filesystem::file_size(path));

    FlashSlideShow other(12, 12800, 9600);
    other.ShowFrame();
    // Save does not create folders, so a missing parent is enough to make it throw.
    const auto bad = dir / "missing-folder" / "out.swf";
    EXPECT_THROW(other.Save(bad.wstring()), verbose_exception);
    EXPECT_FALSE(std::filesystem::exists(bad));
    std::filesystem::remove_all(dir);
}

TEST(FlashSlideShow, FailedFilesKeepPathAndCause) {
    FlashSlideShow show(12, 12800, 9600);
    // The exception is a temporary, gone by the time of the checks, so the list must hold its own
    // entry.
    show.AddFailedFile(verbose_exception(L"Error reading jpeg", VEX_WHERE("Test")), L"C:\\a.jpg");
    ASSERT_EQ(show.GetFailedFiles().size(), 1u);
    EXPECT_EQ(show.GetFailedFiles()[0].GetFileName(), L"C:\\a.jpg");
    EXPECT_STREQ(show.GetFailedFiles()[0].what(), "Error reading jpeg");
}
