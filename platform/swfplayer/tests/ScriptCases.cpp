#include "platform/swfplayer/tests/ScriptCases.h"

#include <memory>

#include "platform/swfplayer/tests/Asm.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/DisplayList.h"
#include "swf/Movie.h"

namespace testmovies {

namespace {

Asm Stop() {
    return Asm().Op(0x07);
}

// trace(object.member)
Asm TraceMember(const std::string& object, const std::string& member) {
    return Asm().Get(object).Str(member).Op(0x4E).Trace();
}

// object.member = value
Asm SetMember(const std::string& object, const std::string& member, const Asm& value) {
    return Asm().Get(object).Str(member).Add(value).Op(0x4F);
}

// object.method(args...) with the arguments pushed last first by the caller.
Asm CallMethod(const std::string& object, const std::string& method, int count) {
    return Asm().Int(count).Get(object).Str(method).Op(0x52);
}

// name(args...) with the arguments pushed last first by the caller.
Asm CallFunction(const std::string& name, int count) {
    return Asm().Int(count).Str(name).Op(0x3D);
}

void Frame(swf::FDisplayList& timeline, const Asm& script) {
    timeline.Add(std::make_unique<RawTag>(12, script.Bytes()));
    timeline.ShowFrame();
}

// A sprite with one frame per script.
std::uint16_t Clip(swf::FMovie& m, const std::vector<Asm>& frames) {
    auto sprite = std::make_unique<swf::FSprite>();
    for (const Asm& a : frames) Frame(*sprite, a);
    return m.AddDefTag(std::move(sprite))->id;
}

std::vector<std::uint8_t> Finish(swf::FMovie& m) {
    return Bytes(m, 100, 100);
}

TraceCase DisplayProperties() {
    // A clip placed mirrored at (50, 25) pixels, then set by the script.
    swf::FMovie m(8);
    const auto clip = Clip(m, {Stop()});
    m.PlaceObject(clip, 1, swf::FMatrix(-1.0, 0.0, 0.0, 1.0, 1000, 500), "c");
    Asm a;
    for (const char* p : {"_x", "_y", "_xscale", "_yscale", "_rotation"}) a.Add(TraceMember("c", p));
    a.Add(SetMember("c", "_x", Asm().Num(10.07))).Add(TraceMember("c", "_x"));
    a.Add(SetMember("c", "_y", Asm().Num(-3.33))).Add(TraceMember("c", "_y"));
    a.Add(SetMember("c", "_xscale", Asm().Int(-10))).Add(TraceMember("c", "_xscale"));
    a.Add(SetMember("c", "_yscale", Asm().Num(33.3))).Add(TraceMember("c", "_yscale"));
    a.Add(SetMember("c", "_rotation", Asm().Int(30))).Add(TraceMember("c", "_rotation"));
    a.Add(TraceMember("c", "_xscale"));
    a.Add(SetMember("c", "_alpha", Asm().Int(30))).Add(TraceMember("c", "_alpha"));
    a.Add(SetMember("c", "_alpha", Asm().Int(50))).Add(TraceMember("c", "_alpha"));
    Frame(m, a.Add(Stop()));
    return {"display properties",
            Finish(m),
            {"50", "25", "100", "100", "180", "10.05", "-3.3", "-10", "33.3", "30", "-10", "29.6875", "50"}};
}

// A clip "c" of three frames tracing "c1", "c2", "c3" (stopped on its first), driven by
// the root's script.
std::vector<std::uint8_t> GotoMovie(const Asm& script) {
    swf::FMovie m(8);
    const auto clip = Clip(m, {Asm().Str("c1").Trace().Add(Stop()), Asm().Str("c2").Trace(),
                               Asm().Str("c3").Trace().Add(Stop())});
    m.PlaceObject(clip, 1, "c");
    Frame(m, Asm(script).Add(Stop()));
    return Finish(m);
}

TraceCase GotoFrameZero() {
    Asm a;
    a.Int(2).Add(CallMethod("c", "gotoAndStop", 1)).Op(0x17).Add(TraceMember("c", "_currentframe"));
    for (int frame : {0, -1}) {
        a.Int(frame).Add(CallMethod("c", "gotoAndStop", 1)).Op(0x17).Add(TraceMember("c", "_currentframe"));
        a.Int(frame).Add(CallMethod("c", "gotoAndPlay", 1)).Op(0x17).Add(TraceMember("c", "_currentframe"));
    }
    // The same through the goto action on the clip as target.
    a.SetTarget("c").Int(0).GotoFrame2(false).SetTarget("").Add(TraceMember("c", "_currentframe"));
    return {"a goto to frame 0 or less stays", GotoMovie(a), {"c1", "2", "2", "2", "2", "2", "2", "c2"}};
}

TraceCase GotoPastTheEnd() {
    Asm a;
    a.Int(10).Add(CallMethod("c", "gotoAndStop", 1)).Op(0x17).Add(TraceMember("c", "_currentframe"));
    return {"a goto past the last frame", GotoMovie(a), {"c1", "3"}};
}

TraceCase ChildScriptsFirst() {
    // Root and clip of two frames each, both playing; each frame traces its name.
    swf::FMovie m(8);
    const auto clip = Clip(m, {Asm().Str("c1").Trace(), Asm().Str("c2").Trace().Add(Stop())});
    m.PlaceObject(clip, 1, "c");
    Frame(m, Asm().Str("root1").Trace());
    Frame(m, Asm().Str("root2").Trace().Add(Stop()));
    return {"a child's frame scripts run before its parent's", Finish(m), {"c1", "root1", "c2", "root2"}};
}

TraceCase SiblingScriptsNewestFirst() {
    // Two clips of the same symbol, the second placed at a higher depth: the newest runs first.
    swf::FMovie m(8);
    const auto clip = Clip(m, {Asm().Get("this").Trace(), Asm().Get("this").Trace().Add(Stop())});
    m.PlaceObject(clip, 1, "a");
    m.PlaceObject(clip, 2, "b");
    Frame(m, Asm());
    Frame(m, Stop());
    return {"sibling clips' frame scripts run newest first",
            Finish(m),
            {"_level0.a", "_level0.b", "_level0.b", "_level0.a"}};
}

TraceCase InstanceNames() {
    // A shape and two clips placed without a name, one clip with one; each clip traces
    // itself.
    swf::FMovie m(8);
    const auto clip = Clip(m, {Asm().Get("this").Trace().Add(Stop())});
    m.PlaceObject(Rect(m, 200, 200, swf::FColor(0, 0, 0))->id, 1);
    m.PlaceObject(clip, 2);
    m.PlaceObject(clip, 3, "named");
    m.PlaceObject(clip, 4);
    Frame(m, Stop());
    return {"unnamed instances", Finish(m), {"_level0.instance1", "_level0.named", "_level0.instance2"}};
}

TraceCase Closures() {
    // function counter() { var n = 0; return function () { n = n + 1; return n; }; }
    // a = counter(); b = counter(); trace(a()); trace(a()); trace(b()); trace(n);
    const Asm inner = Asm().Set("n").Get("n").Int(1).Op(0x47).Store().Get("n").Op(0x3E);
    const Asm counter = Asm().Str("n").Int(0).Op(0x3C).Function("", {}, inner).Op(0x3E);
    Asm a;
    a.Function("counter", {}, counter);
    a.Set("a").Add(CallFunction("counter", 0)).Store();
    a.Set("b").Add(CallFunction("counter", 0)).Store();
    for (const char* f : {"a", "a", "b"}) a.Add(CallFunction(f, 0)).Trace();
    a.Get("n").Trace();
    // A timeline variable of the same name does not hide a closure's own.
    a.Set("n").Str("timeline").Store().Add(CallFunction("b", 0)).Trace();
    swf::FMovie m(8);
    Frame(m, a.Add(Stop()));
    return {"closures keep their own activation", Finish(m), {"1", "2", "1", "undefined", "2"}};
}

TraceCase Globals() {
    Asm a;
    a.Get("NaN").Trace().Get("Infinity").Trace().Int(0).Get("Infinity").Op(0x0B).Trace();
    a.Get("NaN").Int(1).Str("isNaN").Op(0x3D).Trace();
    a.Add(CallFunction("getBytesLoaded", 0)).Op(0x44).Trace();
    a.Add(CallFunction("getBytesLoaded", 0)).Add(CallMethod("_root", "getBytesTotal", 0)).Op(0x49).Trace();
    swf::FMovie m(8);
    Frame(m, a.Add(Stop()));
    return {"NaN, Infinity and getBytesLoaded",
            Finish(m),
            {"NaN", "Infinity", "-Infinity", "true", "number", "true"}};
}

}  // namespace

std::vector<TraceCase> TraceCases() {
    return {DisplayProperties(),         GotoFrameZero(), GotoPastTheEnd(), ChildScriptsFirst(),
            SiblingScriptsNewestFirst(), InstanceNames(), Closures(),       Globals()};
}

std::vector<std::string> TraceInOurPlayer(const std::vector<std::uint8_t>& movie, int ticks) {
    std::vector<std::string> lines;
    swfplayer::Player player;
    player.trace = [&](const std::string& line) { lines.push_back(line); };
    player.LoadBytes(movie);
    for (int i = 0; i < ticks; ++i) player.Step();
    for (const std::string& line : player.Log()) lines.push_back("log: " + line);
    return lines;
}

}  // namespace testmovies
