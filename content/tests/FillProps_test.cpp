/*
 * Checks the storing, equality and arithmetic of fills, gradient ramps, index settings and frames
 * with mattes. Round trips use the current build and demand identical bytes as well as equal
 * records. Older layouts are put together by hand, loaded under their own build number and must be
 * used up to the last byte. The other tests compare alphas, ramps, rectangles and rescaled sizes
 * with numbers worked out beforehand.
 */
#include "content/FillProps.h"

#include <gtest/gtest.h>

#include <cstring>

#include "content/FrameAndMatte.h"
#include "content/tests/ArchiveTesting.h"

namespace {

// A fill type added later needs an entry here, or the round trip below will not cover it.
std::vector<FillProps> EveryType() {
    std::vector<FillProps> fills;
    FillProps solid(0x0080FF);
    solid.transparency = 20;
    fills.push_back(solid);
    FillProps gradient;
    gradient.type = FillProps::kGradient;
    gradient.gradient =
        FillGradient{FillGradient::kDiagonalDown, FillGradient::kTwoOneTwo, 0x80010203, 0xFF040506};
    fills.push_back(gradient);
    FillProps texture;
    texture.type = FillProps::kTexture;
    texture.texture = FillTexture{FillTexture::kCustom, L"C:\\textures\\wood.jpg", 2};
    fills.push_back(texture);
    FillProps none;
    none.type = FillProps::kNone;
    none.transparency = 100;
    fills.push_back(none);
    FillProps picture;
    picture.type = FillProps::kPicture;
    picture.picture = FillPicture{false, 1, L"C:\\pictures\\sky.png"};
    fills.push_back(picture);
    return fills;
}

TEST(FillProps, EveryTypeRoundTripsByteIdentical) {
    for (const FillProps& fill : EveryType()) {
        std::vector<BYTE> first, second;
        EXPECT_TRUE(RoundTrip(fill, &first, &second) == fill) << fill.type;
        // Equality skips settings the type does not use, so the bytes are compared as well.
        EXPECT_EQ(first, second) << fill.type;
    }
}

TEST(FillProps, EqualityLooksAtWhatTheTypeUses) {
    FillProps a(0x112233), b(0x112233);
    b.gradient.colour1 = 0;  // unused by a solid fill
    b.scale = 0.5;           // never compared
    EXPECT_TRUE(a == b);
    b.colour = 0x112234;
    EXPECT_FALSE(a == b);
    // A fill of type none ignores its colour, but its transparency still counts.
    FillProps none1, none2(0x445566);
    none1.type = none2.type = FillProps::kNone;
    EXPECT_TRUE(none1 == none2);
    none2.transparency = 1;
    EXPECT_FALSE(none1 == none2);
}

TEST(FillProps, AlphaFromTransparency) {
    // 50 percent of 255 is 127.5, cut to 127. A transparency above 100, such as 250, gives 0 and
    // does not wrap round.
    const std::pair<DWORD, BYTE> cases[] = {{0, 255}, {50, 127}, {100, 0}, {250, 0}};
    for (const auto& [transparency, alpha] : cases) {
        FillProps fill;
        fill.transparency = transparency;
        EXPECT_EQ(fill.Alpha(), alpha) << transparency;
    }
}

TEST(FillProps, TexturesOfOldFilesBelongToTheDefaultGroup) {
    std::vector<BYTE> bytes;
    PutU32(bytes, FillProps::kTexture);
    PutU32(bytes, 0);
    bytes.push_back(3);  // index, then nothing more before build 4294
    FillProps fill;
    std::size_t consumed = 0;
    // Build 4293 is the last without a name and a scale index. Neither is in the bytes, so the
    // group name and the 5 checked below have to be supplied on loading.
    LoadFromBytes(bytes, fill, 4293, &consumed);
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(fill.texture.name, L"Quorvane");
    EXPECT_EQ(fill.texture.scaleIndex, 5u);
    EXPECT_EQ(fill.texture.index, 3);

    // A scale index of 99, as a damaged file might hold, must still give a usable factor.
    FillTexture damaged{0, L"", 99};
    EXPECT_EQ(damaged.GetScaleFactor(), 5.0);
}

TEST(GradientRamp, RisesAndMirrors) {
    // Channel values of 0xAABBGGRR colours, ramps as 0xAARRGGBB pixels.
    const DWORD black = 0xFF000000, white = 0xFFFFFFFF;
    // Step i of n is i * 255 / n, cut to a whole number: 0, 63, 127, 191 for four steps. The far
    // colour itself is not reached, because i stops at n - 1.
    EXPECT_EQ(MakeGradientRamp(black, white, 4, FillGradient::kOneToTwo),
              (std::vector<DWORD>{0xFF000000, 0xFF3F3F3F, 0xFF7F7F7F, 0xFFBFBFBF}));
    // Starts at the second colour and is half way to the first at step 1 of 2.
    EXPECT_EQ(MakeGradientRamp(black, white, 2, FillGradient::kTwoToOne),
              (std::vector<DWORD>{0xFFFFFFFF, 0xFF7F7F7F}));
    // Odd length: the far end once in the middle; even: twice.
    EXPECT_EQ(MakeGradientRamp(black, white, 5, FillGradient::kOneTwoOne),
              (std::vector<DWORD>{0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFF555555, 0xFF000000}));
    // The rising half has 2 steps, 0 and 127, and is then mirrored. For the length of 5 above it
    // has 3, giving 0, 85 and 170, with the last one not repeated.
    EXPECT_EQ(MakeGradientRamp(black, white, 4, FillGradient::kOneTwoOne),
              (std::vector<DWORD>{0xFF000000, 0xFF7F7F7F, 0xFF7F7F7F, 0xFF000000}));
    // Red in the low byte of a COLORREF lands in the pixel's red byte.
    EXPECT_EQ(MakeGradientRamp(0x000000FF, 0x000000FF, 1, FillGradient::kOneToTwo)[0], 0x00FF0000u);
    // A length of zero gives an empty ramp, so callers must not take its first element unchecked.
    EXPECT_TRUE(MakeGradientRamp(black, white, 0, FillGradient::kOneToTwo).empty());
}

TEST(FrameAndMatte, RoundTripWithIndexSettings) {
    FrameAndMatte record;
    record.matteFill = FillProps(0x336699);
    record.frameFill.type = FillProps::kGradient;
    record.margins = RECT{10, 20, 30, 40};
    record.borderKind = FrameAndMatte::kShadow;
    record.matteTexture = 3;
    record.extendedMatte = true;
    record.frameStyle = FrameAndMatte::kBeveled;
    record.frameWidth = 25;
    IndexSettings& index = record.indexSettings;
    // Scroll arrows and hide when outside are on by default, so turning them off shows that a
    // cleared flag survives storing too.
    index.shown = index.hotTrack = index.hideWhenSelected = true;
    index.scrollArrows = index.hideWhenOutside = index.cropThumbnails = false;
    index.position = IndexSettings::kBottom;
    index.thumbnailSize = 96;
    index.lanes = 2;
    index.background = FillProps(0x202020);
    index.effect = IndexSettings::kZoom;
    index.showCondition = IndexSettings::kButtonPressed;
    index.action = 2;
    index.track = IndexSettings::kKeepCentred;
    index.indicatorColour = 0x0000FF;
    index.arrowColour = 0x00FF00;
    std::vector<BYTE> first, second;
    EXPECT_TRUE(RoundTrip(record, &first, &second) == record);
    EXPECT_EQ(first, second);
}

TEST(IndexSettings, FlagWordAndOlderBuilds) {
    IndexSettings index;
    const std::vector<BYTE> bytes = StoredBytes(index);
    // scroll arrows (bit 1) and hide when outside (bit 3) are on by default
    EXPECT_EQ(bytes[0], 0x0A);
    // The two missing fields are four bytes each and lie at the end, so cutting 8 bytes gives the
    // older layout.
    std::vector<BYTE> old(bytes.begin(), bytes.end() - 8);  // no action, no arrow colour
    IndexSettings loaded;
    // Set beforehand to show that Load leaves a field alone when the build did not store it.
    loaded.action = 7;
    std::size_t consumed = 0;
    LoadFromBytes(old, loaded, 4302, &consumed);
    EXPECT_EQ(consumed, old.size());
    EXPECT_EQ(loaded.action, 7u);
    EXPECT_TRUE(loaded.scrollArrows);
    EXPECT_TRUE(loaded.hideWhenOutside);
}

TEST(FrameAndMatte, PictureRectangles) {
    FrameAndMatte record;
    record.margins = RECT{10, 20, 30, 40};
    RECT frame, picture;
    // Without a frame fill there is no frame, whatever its width, so the rectangle is the whole
    // 640 by 480.
    record.GetPictureRect(640, 480, frame, picture);
    EXPECT_EQ(frame, (RECT{0, 0, 640, 480}));
    // With a fill the default width of 18 is taken off each side, and the margins come off what is
    // left: 18 + 10 = 28 on the left, 622 - 30 = 592 on the right.
    record.frameFill = FillProps(0x000000);
    record.GetPictureRect(640, 480, frame, picture);
    EXPECT_EQ(frame, (RECT{18, 18, 622, 462}));
    EXPECT_EQ(picture, (RECT{28, 38, 592, 422}));
}

TEST(FrameAndMatte, RescaleHalvesAndResetsWhatInverts) {
    FrameAndMatte record;
    record.frameFill = FillProps(0);
    record.frameWidth = 19;
    record.margins = RECT{11, 21, 31, 41};
    // The new size comes first and the old one last. Everything halves and is cut to a whole
    // number: 19 becomes 9, and 11, 21, 31, 41 become 5, 10, 15, 20.
    record.Rescale(320, 240, true, true, 640, 480);
    EXPECT_EQ(record.frameWidth, 9u);
    EXPECT_EQ(record.margins, (RECT{5, 10, 15, 20}));

    // With both switches off the margins are not scaled. Left and right together need 600 of a
    // width of 320, so the rectangle would invert and all four are reset. Halved to 150 each, they
    // would have fitted.
    record.margins = RECT{300, 0, 300, 0};
    record.Rescale(320, 240, false, false, 640, 480);
    EXPECT_EQ(record.margins, (RECT{0, 0, 0, 0}));
}

TEST(FrameAndMatte, OlderLayouts) {
    // Build 3400: width in inches, margins in hundredths.
    {
        // Borrows the current form of a solid fill for the two fills at the start, so it holds
        // only while build 3400 reads that same form.
        std::vector<BYTE> bytes = StoredBytes(FillProps(0x123456));
        const std::vector<BYTE> frame = StoredBytes(FillProps(kNoColour));
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        PutU32(bytes, 1);    // frame style
        bytes.push_back(2);  // border kind
        const double width = 0.25;
        BYTE raw[8];
        // The double goes in as its eight raw bytes, in the machine's own order.
        std::memcpy(raw, &width, 8);
        bytes.insert(bytes.end(), raw, raw + 8);
        for (int i = 0; i < 4; ++i) PutU32(bytes, 100);
        bytes.insert(bytes.end(), {1, 4});
        FrameAndMatte record;
        std::size_t consumed = 0;
        LoadFromBytes(bytes, record, 3400, &consumed);
        EXPECT_EQ(consumed, bytes.size());
        // An inch becomes 72 units: 0.25 * 72 = 18 for the width, and 100 hundredths make 72 for
        // each margin.
        EXPECT_EQ(record.frameWidth, 18u);
        EXPECT_EQ(record.margins, (RECT{72, 72, 72, 72}));
        EXPECT_EQ(record.borderKind, 2);
        EXPECT_TRUE(record.extendedMatte);
        EXPECT_EQ(record.matteTexture, 4);
        EXPECT_EQ(record.matteFill.colour, 0x123456u);
    }
    // Build 2927: old frame type 4, old style 2, width code 3.
    {
        std::vector<BYTE> bytes;
        for (DWORD v : {4u, 0u, 0u, 2u, 3u}) PutU32(bytes, v);
        PutWide(bytes, L"");
        bytes.push_back(0);  // extended (a byte from build 1860)
        FrameAndMatte record;
        std::size_t consumed = 0;
        // This layout holds codes, not the settings themselves. The checks below show them
        // translated into a grey matte, a texture, a cut matte border and equal margins of 40.
        LoadFromBytes(bytes, record, 2927, &consumed);
        EXPECT_EQ(consumed, bytes.size());
        EXPECT_EQ(record.matteFill.colour, 0x808080u);
        EXPECT_EQ(record.matteTexture, 1);
        EXPECT_EQ(record.borderKind, FrameAndMatte::kCutMatte);
        EXPECT_EQ(record.margins, (RECT{40, 40, 40, 40}));
    }
}

}  // namespace
