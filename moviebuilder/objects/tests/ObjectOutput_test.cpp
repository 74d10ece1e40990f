/*
 * Checks how slide objects of the various kinds are turned into SWF characters and placed in a
 * movie. The tests either call AddObjectToMovie, then end a frame and look at what was placed, or
 * call WriteObjectCharacter with a rectangle in twips and inspect the sprite it defined. Object
 * rectangles are in ten-thousandths of the frame, so results are worked out from the frame of
 * 12800 x 9600 twips. Later tests cover the outlines of background glyphs, which need the symbol
 * font installed for the whole suite.
 */
#include "moviebuilder/objects/ObjectOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "imaging/jpeg/JpegBmp.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "moviebuilder/movie/tests/MovieInspect.h"
#include "moviebuilder/objects/BackgroundOutput.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "resources/PrivateFonts.h"
#include "swf/Bitmaps.h"
#include "swf/Button.h"

namespace {

// A movie of 640 x 480 pixels at 12 fps whose frame is the whole movie.
struct Movie {
    // The show keeps a pointer to the movie member beside it, so a copied Movie would still write
    // into the first one. Sizes are in twips: 640 x 20 = 12800 and 480 x 20 = 9600. The slide has
    // 24 frames of display and no transition, so an object without an entry delay appears in the
    // first frame.
    Movie() : movie(12, 12800, 9600) {
        movie.SetRects(RECT{0, 0, 12800, 9600}, RECT{0, 0, 12800, 9600});
        show.movie = &movie;
        show.frames = SlideFrames{12, 0, 24, 0};
    }
    // The tag defining the id.
    const swf::FTag* Definition(int id) const {
        for (const auto& tag : movie.Tags())
            if (auto* def = dynamic_cast<const swf::FDefTag*>(tag.get()); def && def->id == id)
                return tag.get();
        // Null for an unknown id, which lets the tests report a missing character with an ASSERT.
        return nullptr;
    }
    // The placement of the first frame at the depth.
    movietest::Event PlacedAt(int depth) {
        // Ends a frame on each call and reads just that one. An object already on stage is not
        // placed again, so this has to be the first call on a movie to find its placement; with no
        // match, an empty event comes back.
        movie.ShowFrame();
        for (const auto& e : movietest::FrameEvents(movie, movie.GetFramesEnded() - 1))
            if (e.kind == "place" && e.depth == depth) return e;
        return {};
    }
    FlashSlideShow movie;
    ObjectMovie show;
};

class Scratch {
  public:
    // The picture readers must be registered before an object loads a file. The random number in
    // the name keeps test processes that run at the same time out of each other's directories.
    Scratch() {
        RegisterSlidePictureReaders();
        dir_ = std::filesystem::temp_directory_path() /
               ("trevolt-objects-test-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(dir_);
    }
    // Uses the overload with an error code because an exception leaving a destructor would end the
    // test program.
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before its path is returned.
    std::wstring Write(const std::string& name, const std::vector<BYTE>& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (dir_ / name).wstring();
    }
    // Makes a real JPEG of one colour, so that tests can go through the whole path of reading and
    // decoding a picture.
    std::wstring Picture(const std::string& name, int width, int height) const {
        WinBitmap picture(width, height, 24);
        picture.Fill(0x336699);
        JpegBitmap jpeg(90);
        jpeg.Encode(picture);
        return Write(name, jpeg.Bytes());
    }
    // Only forms the name and creates nothing, so it also serves for files that are meant to be
    // missing.
    std::wstring Path(const std::string& name) const { return (dir_ / name).wstring(); }

  private:
    std::filesystem::path dir_;
};

std::unique_ptr<TAGShape> Shape(RECT rect) {
    auto shape = std::make_unique<TAGShape>();
    shape->rect = rect;
    return shape;
}

TEST(ObjectEffects, KeyFramesOfTheStyles) {
    struct Case {
        const wchar_t* style;
        std::function<void(PMDanceEffect&)> set;
        bool exit;
        std::vector<ObjectPose> poses;
    };
    // The object's centre is ((0 + 4000) / 2, (4000 + 5000) / 2) = (2000, 4500), which is where
    // each entry ends and each exit starts. Poses hold centres, not corners.
    const RECT object{0, 4000, 4000, 5000};
    const RECT frame{0, 0, 12000, 9000};
    // Slide starts at x = 12000 + 2000 = 14000, where the object's left edge just touches the
    // frame's right edge. A fade of 1 is invisible and 0 opaque, so an exit runs the same two
    // values in reverse. Zoom with an amount of 50 starts at half size, and None needs a single
    // pose because nothing changes.
    const std::vector<Case> cases{
        {L"Slide",
         [](PMDanceEffect&) {},
         false,
         {{0, 14000, 4500, 1, 1, 0, 0}, {12, 2000, 4500, 1, 1, 0, 0}}},
        {L"Fade", [](PMDanceEffect&) {}, false, {{0, 2000, 4500, 1, 1, 0, 1}, {12, 2000, 4500, 1, 1, 0, 0}}},
        {L"Fade", [](PMDanceEffect&) {}, true, {{0, 2000, 4500, 1, 1, 0, 0}, {12, 2000, 4500, 1, 1, 0, 1}}},
        {L"Zoom",
         [](PMDanceEffect& s) { StyleSettings<EffectStyleZoom>(s)->amount = 50; },
         false,
         {{0, 2000, 4500, 0.5, 0.5, 0, 0}, {12, 2000, 4500, 1, 1, 0, 0}}},
        {L"None", [](PMDanceEffect&) {}, false, {{0, 2000, 4500, 1, 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        TAGGraphic::Effect effect(GraphicEffectRegistry().IndexOf(c.style));
        // The settings have to be changed before the plan is made, since the poses are worked out
        // from them.
        c.set(effect.Style());
        const EffectPlan plan = MakeEffectPlan(effect, object, frame, 12, c.exit);
        ASSERT_EQ(plan.poses.size(), c.poses.size());
        for (std::size_t i = 0; i < plan.poses.size(); ++i) {
            EXPECT_EQ(plan.poses[i].offset, c.poses[i].offset);
            EXPECT_EQ(plan.poses[i].x, c.poses[i].x);
            EXPECT_EQ(plan.poses[i].y, c.poses[i].y);
            EXPECT_DOUBLE_EQ(plan.poses[i].scaleX, c.poses[i].scaleX);
            EXPECT_DOUBLE_EQ(plan.poses[i].fade, c.poses[i].fade);
        }
    }
}

TEST(ObjectOutput, ObjectWithoutActionIsPlacedAsItself) {
    Movie m;
    auto shape = Shape(RECT{1000, 1000, 3000, 3000});
    AddObjectToMovie(m.show, *shape, "");
    const auto placed = m.PlacedAt(10000);
    ASSERT_NE(m.Definition(placed.id), nullptr);
    EXPECT_EQ(m.Definition(placed.id)->code, swf::kTagDefineSprite);
    // Depths are handed out upwards from 10000, one for this object, so the next object lands
    // above it.
    EXPECT_EQ(m.show.nextDepth, 10001);

    // A mouse action or a mouse-over look makes it a button.
    Movie b;
    // The second movie starts again at depth 10000, so the same shape can be added to it and
    // looked up in the same place.
    shape->action.kind = MouseAction::kNextSlide;
    AddObjectToMovie(b.show, *shape, "");
    EXPECT_EQ(b.Definition(b.PlacedAt(10000).id)->code, swf::kTagDefineButton2);
}

TEST(ObjectOutput, MagnifiedObjectIsWrittenLargerAndScaledBack) {
    Movie m;
    auto shape = Shape(RECT{4000, 4000, 6000, 6000});  // 2560 x 1920 twips
    // The style enlarges the object when hovered. The character is written at 1.5 times its size,
    // and the placement scales it down by 2/3 so that it looks unchanged at rest.
    shape->mouseOverStyle = TandGObj::kMagnifyMore;
    shape->action.kind = MouseAction::kPlay;
    AddObjectToMovie(m.show, *shape, "");
    const auto placed = m.PlacedAt(10000);
    const auto* button = dynamic_cast<const swf::FTagDefineButton2*>(m.Definition(placed.id));
    ASSERT_NE(button, nullptr);
    // The hit area is the enlarged object: 1.5 times its size.
    for (const auto& r : button->Records())
        if (r->states == swf::FButtonRecord::kHitTest) {
            const auto* hit = dynamic_cast<const swf::FTagDefineShape*>(m.Definition(r->characterId));
            ASSERT_NE(hit, nullptr);
            // The rectangle covers a fifth of the frame each way, 2560 x 1920 twips, and 1.5 times
            // that is 3840 x 2880.
            EXPECT_EQ(hit->bounds.xmax - hit->bounds.xmin, 3840);
            EXPECT_EQ(hit->bounds.ymax - hit->bounds.ymin, 2880);
        }
    EXPECT_NEAR(placed.matrix.scaleX / 65536.0, 2.0 / 3.0, 1e-4);
    // Centred on the object's own centre (6400, 4800).
    EXPECT_NEAR(placed.matrix.translateX, 6400 - 1280, 2);
    EXPECT_NEAR(placed.matrix.translateY, 4800 - 960, 2);
}

TEST(ObjectOutput, PinnedObjectIsPlacedUnderItsName) {
    Movie m;
    auto shape = Shape(RECT{1000, 2000, 3000, 3000});
    shape->slideIds.pinned = true;
    AddObjectToMovie(m.show, *shape, "__pin0");
    // A pinned object is placed straight into the movie under its instance name, with no animator
    // to move it or take it away.
    EXPECT_EQ(m.movie.CountAnimators(), 0u);
    const auto placed = m.PlacedAt(10000);
    EXPECT_EQ(placed.name, "__pin0");
    // 1000 and 2000 ten-thousandths of the frame: 12800 / 10 = 1280 and 9600 / 5 = 1920.
    EXPECT_EQ(placed.matrix.translateX, 1280);
    EXPECT_EQ(placed.matrix.translateY, 1920);
}

TEST(ObjectOutput, PictureWithBorderAndShadow) {
    Scratch scratch;
    Movie m;
    TAGPicture picture;
    picture.rect = RECT{0, 0, 10000, 10000};
    picture.path = scratch.Picture("p.jpg", 400, 300);
    picture.borderSize = 5;
    picture.dropShadow = true;
    // The rectangle passed here sets the size, 4000 x 3000 twips or 200 x 150 pixels, and not the
    // object's own rectangle, which covers the whole frame.
    const ObjectCharacters written = WriteObjectCharacter(m.show, picture, RECT{0, 0, 4000, 3000});
    ASSERT_NE(written.id, 0);
    EXPECT_TRUE(m.movie.GetFailedFiles().empty());
    const auto* sprite = dynamic_cast<const swf::FSprite*>(m.Definition(written.id));
    ASSERT_NE(sprite, nullptr);
    const auto events = movietest::Events(*sprite);
    // The picture itself is looked up by its depth in the sprite, 2, so a change in the sprite's
    // layer order has to be followed here.
    const auto at = std::find_if(events.begin(), events.end(), [](auto& e) { return e.depth == 2; });
    ASSERT_NE(at, events.end());
    // The border of 5 pixels pushes the picture in by 5 x 20 = 100 twips.
    EXPECT_EQ(at->matrix.translateX, 100);
    EXPECT_EQ(at->matrix.translateY, 100);
    // Filters such as a drop shadow can only be attached by PlaceObject3; the older place tags
    // have no room for them.
    EXPECT_EQ(at->tag->code, swf::kTagPlaceObject3);
    // The picture's rectangle is 180 x 130 pixels.
    const auto* shape = dynamic_cast<const swf::FTagDefineShape*>(m.Definition(at->id));
    ASSERT_NE(shape, nullptr);
    // Of the 200 pixels of width, 20 are given up: 5 on the left for the border, and 15 on the
    // right for the border and the room beyond it. The height shrinks by the same 20, from 150 to
    // 130.
    EXPECT_EQ(shape->bounds.xmax - shape->bounds.xmin, 3600);
    EXPECT_EQ(shape->bounds.ymax - shape->bounds.ymin, 2600);
}

TEST(ObjectOutput, FilesThatFailLeaveTheObjectOut) {
    Scratch scratch;
    TAGPicture gone;
    // This file is never written, so opening it fails, whereas the three below exist and fail
    // because of their content.
    gone.path = scratch.Path("gone.jpg");
    TAGSwfMovie damaged;
    damaged.path = scratch.Write("damaged.swf", {'F', 'W', 'S', 8, 200, 0, 0, 0, 0x50, 0});
    TAGSwfMovie unknown;
    unknown.path = scratch.Write("unknown.swf",
                                 {'F', 'W', 'S', 0, 21, 0, 0, 0, 0x08, 0, 0, 12, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    TAGSwfMovie notSwf;
    notSwf.path = scratch.Write("text.swf", {'h', 'e', 'l', 'l', 'o'});
    for (const TandGObj* object :
         std::initializer_list<const TandGObj*>{&gone, &damaged, &unknown, &notSwf}) {
        Movie m;
        AddObjectToMovie(m.show, *object, "");
        // A failure is recorded once and leaves no animator behind, so the rest of the slide can
        // still be built.
        EXPECT_EQ(m.movie.CountAnimators(), 0u);
        ASSERT_EQ(m.movie.GetFailedFiles().size(), 1u);
        // The depth is used up even though the object is left out, so a failed file does not shift
        // the depths of the objects after it.
        EXPECT_EQ(m.show.nextDepth, 10001);
    }
}

TEST(ObjectOutput, MovieObjectImportsTheMovieScaledToItsRectangle) {
    Scratch scratch;
    // A one-frame movie of 200 x 100 pixels holding a rectangle.
    FlashSlideShow inner(12, 4000, 2000);
    inner.PlaceObject(std::uint16_t(inner.DefineBlackRect(0, 0, 4000, 2000)->id), 1);
    inner.ShowFrame();
    const std::wstring path = scratch.Path("inner.swf");
    inner.Save(path);
    Movie m;
    TAGSwfMovie object;
    object.path = path;
    object.flags = TAGSwfMovie::kClip;  // opaque and clipped
    // Width and height are scaled separately to fill the rectangle: 2000 / 4000 = 0.5 across and
    // 2000 / 2000 = 1 down. The proportions of the inner movie are not kept.
    const ObjectCharacters written = WriteObjectCharacter(m.show, object, RECT{0, 0, 2000, 2000});
    // Prints the reason for each failed import first, since the assertion below would only say
    // that the id is 0.
    for (const auto& f : m.movie.GetFailedFiles()) ADD_FAILURE() << f.what();
    ASSERT_NE(written.id, 0);
    EXPECT_GT(m.movie.importedBytes, 0u);
    const auto* wrapper = dynamic_cast<const swf::FSprite*>(m.Definition(written.id));
    ASSERT_NE(wrapper, nullptr);
    const auto events = movietest::Events(*wrapper);
    ASSERT_FALSE(events.empty());
    EXPECT_NEAR(events[0].matrix.scaleX / 65536.0, 0.5, 1e-4);
    EXPECT_NEAR(events[0].matrix.scaleY / 65536.0, 1.0, 1e-4);
    // The imported sprite starts with its clip layer and its background.
    const auto* imported = dynamic_cast<const swf::FSprite*>(m.Definition(events[0].id));
    ASSERT_NE(imported, nullptr);
    const auto inside = movietest::Events(*imported);
    ASSERT_GE(inside.size(), 2u);
    // The clip layer has to come first, because a mask only covers what lies at the depths above
    // it.
    EXPECT_EQ(inside[0].kind, "clip");
    EXPECT_EQ(inside[1].kind, "place");
}

TEST(ObjectOutput, GroupSpritesFollowTheMouseOverModes) {
    struct Case {
        int over;
        int notOver;
        std::vector<int> overDepths;  // empty: no mouse-over sprite
        std::vector<int> normalDepths;
    };
    // The two modes are independent: modeOver decides what the mouse-over sprite holds and
    // modeNotOver what the normal one holds. Even when only modeNotOver is set, a separate sprite
    // with all three members is written for the mouse-over state, because the normal sprite is
    // then empty.
    const std::vector<Case> cases{
        {0, 0, {}, {1, 2, 3}},
        {1, 0, {1, 2}, {1, 2, 3}},
        {0, 2, {1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over * 10 + c.notOver);
        TAGGroup group;
        // Members are placed in ten-thousandths of the group's own rectangle, here three columns
        // side by side.
        for (int i = 0; i < 3; ++i) group.members.Append(Shape(RECT{i * 3000, 0, i * 3000 + 3000, 10000}));
        group.modeOver = c.over;
        group.modeNotOver = c.notOver;
        Movie m;
        const ObjectCharacters written = WriteObjectCharacter(m.show, group, RECT{0, 0, 6000, 3000});
        // The id must belong to a sprite, because the cast is dereferenced directly. This is why a
        // rollover of 0, meaning that there is none, is compared as a number below and never
        // passed in.
        auto depths = [&](int id) {
            std::vector<int> d;
            for (const auto& e : movietest::Events(*dynamic_cast<const swf::FSprite*>(m.Definition(id))))
                if (e.kind == "place") d.push_back(e.depth);
            return d;
        };
        EXPECT_EQ(depths(written.id), c.normalDepths);
        if (c.overDepths.empty())
            EXPECT_EQ(written.rollover, 0);
        else
            EXPECT_EQ(depths(written.rollover), c.overDepths);
    }
}

class Backgrounds : public ::testing::Test {
  protected:
    // Installed once for the suite and shared through the static path, so tests that use the
    // symbol font have to be written with TEST_F on this fixture.
    static void SetUpTestSuite() { fontFile_ = resources::InstallResourceFont(); }
    static void TearDownTestSuite() {
        // The font is unregistered before its file is deleted, since a file still in use as a font
        // may not be removable.
        resources::RemovePrivateFontFile(std::string(fontFile_.begin(), fontFile_.end()));
        std::filesystem::remove(fontFile_);
    }
    static std::wstring fontFile_;
};
std::wstring Backgrounds::fontFile_;

TEST_F(Backgrounds, EveryGlyphOfTheSymbolFontFillsItsRectangle) {
    // The font's glyphs run from '!' (33) to 'L' (76), 44 in all.
    for (BYTE glyph = '!'; glyph <= 'L'; ++glyph) {
        SCOPED_TRACE(char(glyph));
        TAGBackground background(kSymbolFontName, FillProps(0x0000FF), glyph);
        const GdiPath outline = background.GetOutline(RECT{0, 0, 4000, 2000});
        ASSERT_FALSE(outline.points.empty());
        const RECT bounds = outline.GetBounds();
        // An outline is stretched to the rectangle in both directions, whatever the glyph's own
        // proportions. The tolerance of 40 allows for curves and rounding; it is 1 percent of the
        // width.
        EXPECT_NEAR(bounds.left, 0, 40);
        EXPECT_NEAR(bounds.top, 0, 40);
        EXPECT_NEAR(bounds.right, 4000, 40);
        EXPECT_NEAR(bounds.bottom, 2000, 40);
    }
}

TEST_F(Backgrounds, RoundedRectanglesOnlyForTheSymbolFont) {
    // Glyph '4' in 200 x 100: corners of 28 (14 percent of the longer side).
    TAGBackground rounded(kSymbolFontName, FillProps(0x0000FF), '4');
    const GdiPath outline = rounded.GetOutline(RECT{0, 0, 200, 100});
    ASSERT_FALSE(outline.points.empty());
    // The straight edges run between the corners' ends, 14 from each side.
    auto has = [&](LONG x, LONG y) {
        for (const POINT& p : outline.points)
            if (p.x == x && p.y == y) return true;
        return false;
    };
    // The four points are ends of straight edges: 200 - 14 = 186 along the top and 100 - 14 = 86
    // down the right side. The corner (0, 0) itself must be absent, as it would be present in a
    // plain rectangle.
    EXPECT_TRUE(has(0, 14));
    EXPECT_TRUE(has(14, 0));
    EXPECT_TRUE(has(186, 0));
    EXPECT_TRUE(has(200, 86));
    EXPECT_FALSE(has(0, 0));

    // The same glyph of another font is that font's outline, not a rounded rectangle.
    TAGBackground other(L"DejaVu Sans", FillProps(0x0000FF), '4');
    EXPECT_NE(other.GetOutline(RECT{0, 0, 200, 100}).points, outline.points);
}

TEST_F(Backgrounds, FiltersAndTransparency) {
    FlashSlideShow movie(12, 12800, 9600);
    TAGBackground invisible;
    // A default background draws nothing, yet still yields a sprite, so callers need not handle a
    // null result.
    EXPECT_TRUE(movietest::Events(*BackgroundSprite(movie, invisible, 2000, 1000)).empty());

    TAGBackground shaded(kSymbolFontName, FillProps(0x0000FF), '2');
    shaded.bevel = 6;
    auto sprite = BackgroundSprite(movie, shaded, 2000, 1000);
    const auto events = movietest::Events(*sprite);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].tag->code, swf::kTagPlaceObject3);
    EXPECT_FALSE(events[0].hasColor);
    // The shape is the movie's last tag because the sprite is handed back to the caller and has
    // not been added to the movie.
    const auto* shape = dynamic_cast<const swf::FTagDefineShape*>(movie.Tags().back().get());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->code, swf::kTagDefineShape3);
}

}  // namespace
