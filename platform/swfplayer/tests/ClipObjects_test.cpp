// Clip objects in the player: a script's reference to a clip outlives the clip as its
// target path, the objects of removed clips are collected, and those on the display list
// are kept however much garbage the scripts make; every object a script makes counts among
// the objects alive while it is listed, and no longer.

#include <gtest/gtest.h>

#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/Asm.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/DisplayList.h"
#include "tools/asc/Compiler.h"

namespace {

using testmovies::Asm;
using testmovies::RawTag;

class ClipObjectsTest : public ::testing::Test {
  protected:
    // Frame 1 places clip "a" and runs first; frame 2 removes it and runs second; frame 3
    // places a new clip "a" and runs third, then stops.
    static std::vector<std::uint8_t> Movie(int version, const Asm& first, const Asm& second,
                                           const Asm& third) {
        swf::FMovie m(version);
        auto s = std::make_unique<swf::FSprite>();
        s->PlaceObject(testmovies::Rect(m, 200, 200, swf::FColor(255, 0, 0))->id, 1);
        s->ShowFrame();
        const auto sprite = m.AddDefTag(std::move(s))->id;
        m.PlaceObject(sprite, 1, 0, 0, "a");
        m.Add(std::make_unique<RawTag>(12, first.Bytes()));
        m.ShowFrame();
        m.RemoveObject(1);
        m.Add(std::make_unique<RawTag>(12, second.Bytes()));
        m.ShowFrame();
        m.PlaceObject(sprite, 1, 0, 0, "a");
        m.Add(std::make_unique<RawTag>(12, Asm().Add(third).Op(0x07).Bytes()));
        m.ShowFrame();
        return testmovies::Bytes(m, 20, 20);
    }
};

// r = a + "," + b + "," + c for the values the code pushes (the first on top of the rest).
Asm Join3(const Asm& a, const Asm& b, const Asm& c) {
    return Asm().Set("r").Add(a).Str(",").Op(0x47).Add(b).Op(0x47).Str(",").Op(0x47).Add(c).Op(0x47).Store();
}

TEST_F(ClipObjectsTest, AReferenceOutlivesItsClipAsAPath) {
    // keep = a; a.v = 1 | gone = typeof keep, keep, keep.v; keep.u = 5 | back = keep._name,
    // keep.v, keep == a
    const Asm first = Asm().Set("keep").Get("a").Store().Get("a").Str("v").Int(1).Op(0x4F);
    Asm second = Join3(Asm().Get("keep").Op(0x44), Asm().Get("keep"), Asm().Get("keep").Str("v").Op(0x4E));
    second.Get("keep").Str("u").Int(5).Op(0x4F);
    second.Set("gone").Get("r").Store();
    Asm third = Join3(Asm().Get("keep").Str("_name").Op(0x4E), Asm().Get("keep").Str("v").Op(0x4E),
                      Asm().Get("keep").Get("a").Op(0x49));
    third.Set("u").Get("keep").Str("u").Op(0x4E).Store();

    swfplayer::Player player;
    player.LoadBytes(Movie(6, first, second, third));
    swfplayer::FlashControl control(player);
    player.Step();
    player.Step();
    EXPECT_EQ(control.GetVariable("gone"), "movieclip,,") << "a removed clip's reference reads nothing";
    player.Step();
    EXPECT_EQ(control.GetVariable("r"), "a,,true") << "the clip now at its path answers, its variables anew";
    EXPECT_EQ(control.GetVariable("u"), "") << "a set through a removed clip's reference does nothing";
    for (const auto& line : player.Log()) ADD_FAILURE() << line;
}

TEST_F(ClipObjectsTest, ObjectsOfRemovedClipsAreCollectedAndThoseShownKept) {
    // a.mark = 7; a.big = "x"; 20 times a.big = a.big + a.big (a megabyte only a's object holds)
    Asm first = Asm().Get("a").Str("mark").Int(7).Op(0x4F).Get("a").Str("big").Str("x").Op(0x4F);
    first.Set("i").Int(0).Store();
    first.Label("loop").Get("i").Int(20).Op(0x48).Op(0x12).If("done");
    first.Get("a").Str("big").Get("a").Str("big").Op(0x4E).Get("a").Str("big").Op(0x4E).Op(0x47).Op(0x4F);
    first.Set("i").Get("i").Op(0x50).Store().Jump("loop").Label("done");
    const Asm third = Asm().Set("m").Get("a").Str("mark").Op(0x4E).Store();
    swfplayer::Player player;
    player.LoadBytes(Movie(6, first, Asm(), third));
    swfplayer::FlashControl control(player);
    player.Step();
    EXPECT_GT(player.Scripts()->HeldBytes(), 1u << 20);  // collects
    EXPECT_EQ(control.GetVariable("/a:mark"), "7") << "a shown clip's object lives through a collection";
    player.Step();
    EXPECT_LT(player.Scripts()->HeldBytes(), 1u << 19) << "the removed clip's object is collected";
    player.Step();
    EXPECT_EQ(control.GetVariable("m"), "") << "the new clip has an object of its own";
    for (const auto& line : player.Log()) ADD_FAILURE() << line;
}

// Objects made in place of others (fields, bitmaps, copies of fields) count while listed:
// made fifty times at one depth they count as made once, so the cap on objects alive holds.
TEST(ScriptObjects, ObjectsMadeInPlaceOfOthersCountOnce) {
    const struct {
        const char* name;
        const char* make;  // makes an object at depth 1 of the root, where f stands at 2
    } cases[] = {
        {"createTextField", "this.createTextField('t', 1, 0, 0, 10, 10);"},
        {"attachBitmap", "this.attachBitmap(new flash.display.BitmapData(2, 2), 1);"},
        {"duplicateMovieClip of a field", "duplicateMovieClip(f, 'd', 1);"},
    };
    auto alive = [](const std::string& make, int times) {
        asc::Options options;
        options.version = 8;
        const std::string source = "this.createTextField('f', 2, 0, 0, 10, 10); for (var i = 0; i < " +
                                   std::to_string(times) + "; ++i) " + make;
        swfplayer::Player player;
        player.LoadBytes(asc::OneFrameMovie({asc::CompileActions(source, options)}, 8));
        player.Step();
        for (const auto& line : player.Log()) ADD_FAILURE() << line;
        return player.GetRuntime()->ObjectsAlive();
    };
    for (const auto& c : cases) EXPECT_EQ(alive(c.make, 50), alive(c.make, 1)) << c.name;
}

}  // namespace
