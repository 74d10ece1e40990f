/*
 * Checks the fill styles, matte and frame by building them in memory and inspecting the resulting
 * styles, tags and placements; no movie is saved or played. The movies measure 12800 by 9600
 * twips, which is 640 by 480 pixels. The last test needs no movie and reads pixels after drawing
 * slide borders straight onto bitmaps.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "moviebuilder/movie/tests/MovieInspect.h"
#include "moviebuilder/records/FillOutput.h"
#include "moviebuilder/records/FrameAndMatteOutput.h"
#include "swf/Bitmaps.h"
#include "swf/OutputStream.h"

namespace {

// The bytes a fill style writes in a DefineShape3 (with alpha).
std::vector<std::uint8_t> Bytes(const swf::FFillStyle& style) {
    // A solid fill comes out as five bytes: the type 0, then red, green, blue and alpha.
    swf::FOutputStream out;
    style.Write(out, true);
    return out.GetContent();
}

// Collects the tags in list order. The cast also accepts types derived from T, and the pointers
// still belong to the list, so they are valid only while it lives.
template <class T>
std::vector<const T*> TagsOf(const swf::FDisplayList& list) {
    std::vector<const T*> out;
    for (const auto& t : list.Tags())
        if (auto* p = dynamic_cast<const T*>(t.get())) out.push_back(p);
    return out;
}

}  // namespace

TEST(FillOutput, SolidFillsTakeTheTransparencyAndNoColourIsInvisible) {
    FlashSlideShow movie(12, 12800, 9600);
    // The transparency is left alone here, so the zero alpha expected below comes from the colour
    // value itself.
    FillProps none(kNoColour);
    EXPECT_EQ(Bytes(*CreateSwfFillStyle(none, movie, 0, 0, 100, 100)),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
    FillProps red(0x0000FF);
    // Half transparency becomes alpha 127, and the low byte of the colour must come out first, as
    // red.
    red.transparency = 50;
    EXPECT_EQ(Bytes(*CreateSwfFillStyle(red, movie, 0, 0, 100, 100)),
              (std::vector<std::uint8_t>{0, 255, 0, 0, 127}));
    FillProps nothing;
    nothing.type = FillProps::kNone;
    EXPECT_EQ(CreateSwfFillStyle(nothing, movie, 0, 0, 100, 100), nullptr);
}

TEST(FillOutput, GradientColoursAreScaledByTheFillAlpha) {
    FlashSlideShow movie(12, 12800, 9600);
    FillProps fill;
    fill.type = FillProps::kGradient;
    fill.transparency = 50;
    fill.gradient.variant = FillGradient::kOneTwoOne;
    // Twice as wide as high, so that a gradient scaled by the wrong side would show in the matrix.
    auto style = CreateSwfFillStyle(fill, movie, 0, 0, 2000, 1000);
    auto* gradient = dynamic_cast<swf::FFillStyleGradient*>(style.get());
    ASSERT_NE(gradient, nullptr);
    ASSERT_EQ(gradient->gradient.records.size(), 3u);
    // Opaque colours end with alpha (255 x 127) >> 8 = 126.
    EXPECT_EQ(gradient->gradient.records[0].color, swf::FColor(0, 0, 0, 126));
    EXPECT_EQ(gradient->gradient.records[1].ratio, 128);
    EXPECT_EQ(gradient->gradient.records[1].color, swf::FColor(255, 255, 255, 126));
    // Horizontal bands: the gradient square scaled to the height, turned a quarter, centred.
    EXPECT_EQ(gradient->matrix.translateX, 1000);
    EXPECT_EQ(gradient->matrix.translateY, 500);
    // A quarter turn moves the scale into the skew term. In 16.16 fixed point 1000 / 32768 becomes
    // 2000, and the tolerance allows for rounding.
    EXPECT_NEAR(gradient->matrix.rotateSkew0, 1000.0 / 32768 * 65536, 2);
}

TEST(FillOutput, PictureFillsAndTheirFailures) {
    FlashSlideShow movie(12, 12800, 9600);
    const auto dir = std::filesystem::temp_directory_path() / "moviebuilder_fill_test";
    std::filesystem::create_directories(dir);
    FillProps fill;
    fill.type = FillProps::kPicture;
    // The folder exists but the file does not, so loading fails on the file itself.
    fill.picture.path = (dir / "missing.png").wstring();
    EXPECT_EQ(Bytes(*CreateSwfFillStyle(fill, movie, 0, 0, 100, 100)),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
    ASSERT_EQ(movie.GetFailedFiles().size(), 1u);
    EXPECT_EQ(movie.GetFailedFiles()[0].GetFileName(), fill.picture.path);

    // A custom texture with the same missing path goes through the other loading branch. It is
    // listed again, so the count reaches 2: failures are not merged by name.
    FillProps texture;
    texture.type = FillProps::kTexture;
    texture.texture.index = FillTexture::kCustom;
    texture.texture.name = fill.picture.path;
    CreateSwfFillStyle(texture, movie, 0, 0, 100, 100);
    EXPECT_EQ(movie.GetFailedFiles().size(), 2u);
    std::filesystem::remove_all(dir);
}

TEST(FrameAndMatteOutput, ExtendedMatteSpansTheWholeArea) {
    FlashSlideShow movie(12, 640 * 20, 480 * 20);
    FrameAndMatte frame;
    frame.matteFill = FillProps(0x808080);
    frame.extendedMatte = true;
    AddMatteToMovie(frame, movie);
    const auto shapes = TagsOf<swf::FTagDefineShape>(movie);
    ASSERT_EQ(shapes.size(), 1u);
    // The margins are (64000 - 12800) / 2 = 25600 and (48000 - 9600) / 2 = 19200. Added to the far
    // sides they give 38400 and 28800.
    EXPECT_EQ(shapes[0]->bounds, swf::FRect(-25600, -19200, 38400, 28800));
    EXPECT_EQ(movie.GetMattePicture().id, shapes[0]->id);
    EXPECT_EQ(movie.GetMattePicture().width, 64000);
    const auto events = movietest::Events(movie);
    EXPECT_EQ(events.back().kind, "place");
    EXPECT_EQ(events.back().depth, 2);
}

TEST(FrameAndMatteOutput, AReliefTextureMakesTheMatteASprite) {
    FlashSlideShow movie(12, 640 * 20, 480 * 20);
    FrameAndMatte frame;
    frame.matteFill = FillProps(0x808080);
    // A texture adds a JPEG bitmap and a sprite, and the matte picture must then carry the
    // sprite's id, not that of a shape inside it.
    frame.matteTexture = 1;
    AddMatteToMovie(frame, movie);
    ASSERT_EQ(TagsOf<swf::FSprite>(movie).size(), 1u);
    EXPECT_EQ(TagsOf<swf::FTagDefineBitsJPEG3>(movie).size(), 1u);
    EXPECT_EQ(movie.GetMattePicture().id, TagsOf<swf::FSprite>(movie)[0]->id);
}

TEST(FrameAndMatteOutput, FrameRingAndEdgesInsideTheFrame) {
    FlashSlideShow movie(12, 640 * 20, 480 * 20);
    FrameAndMatte frame;
    AddFrameToMovie(frame, movie);  // no frame fill: nothing
    EXPECT_TRUE(movie.Tags().empty());
    frame.frameFill = FillProps(0x203040);
    frame.frameStyle = FrameAndMatte::kBeveled;
    // Called before the frame, so its placement comes first in the list of depths. With a frame of
    // 18 pixels the matte is inset by 18 * 20 = 360 twips, which leaves 12440 and 9240 as its far
    // sides.
    AddMatteToMovie(frame, movie);
    AddFrameToMovie(frame, movie);
    std::vector<int> depths;
    for (const auto& e : movietest::Events(movie))
        if (e.kind == "place") depths.push_back(e.depth);
    // The ring comes first and its four edges take the next depths, so the shading lies above the
    // ring's fill.
    EXPECT_EQ(depths, (std::vector<int>{2, 65000, 65001, 65002, 65003, 65004}));
    // The matte stops at the frame's inner edge (18 pixels).
    EXPECT_EQ(TagsOf<swf::FTagDefineShape>(movie)[0]->bounds, swf::FRect(360, 360, 12440, 9240));
}

TEST(FrameAndMatteOutput, SlideBordersDrawOnlyWhenChosen) {
    FrameAndMatte frame;
    frame.borderKind = FrameAndMatte::kCutMatte;
    WinBitmap picture(20, 20, 24);
    picture.Fill(0x000000);
    DrawCutMatte(frame, picture);  // no matte fill: no bevel
    EXPECT_EQ(picture.PixelAt(0, 0)[0], 0);
    frame.matteFill = FillProps(0xFFFFFF);
    DrawCutMatte(frame, picture);
    // The top left corner and the left side take the dark shade and the right side the light one.
    // The pixel at (10, 4) stays black, so the bevel at the top is no more than 4 pixels deep.
    EXPECT_EQ(picture.PixelAt(0, 0)[0], 0x6C);
    EXPECT_EQ(picture.PixelAt(3, 10)[0], 0x6C);
    EXPECT_EQ(picture.PixelAt(19, 10)[0], 0xE4);
    EXPECT_EQ(picture.PixelAt(10, 4)[0], 0);

    frame.borderKind = FrameAndMatte::kWhiteBorder;
    WinBitmap larger(30, 30, 24);
    larger.Fill(0x000000);
    DrawWhiteBorder(frame, larger);
    // The samples sit on both sides of the border's inner edge: column 9 and row 20 are painted,
    // while (10, 10) and (19, 19) are not. On 30 pixels that is a border of 10, leaving a 10 by 10
    // middle.
    EXPECT_EQ(larger.PixelAt(9, 15)[0], 0xF0);
    EXPECT_EQ(larger.PixelAt(15, 20)[0], 0xF0);
    EXPECT_EQ(larger.PixelAt(10, 10)[0], 0);
    EXPECT_EQ(larger.PixelAt(19, 19)[0], 0);
}
