// AS2 class movies: classes an AS2 compiler lays out in init actions, symbols registered
// to them, and their instances placed on timelines.
#include <gtest/gtest.h>

#include "tests/conformance/tests/ClipMovies.h"

namespace {

using clipmovies::Builder;
using clipmovies::ClipRow;
using namespace clipmovies;
using scripttable::Row;

// A class as an AS2 compiler leaves it: in the init actions of an empty exported sprite,
// ahead of the symbol whose own init actions register it.
const char* const kClass =
    "class com.example.Ball extends MovieClip {\n"
    "  var speed:Number = 3;\n"
    "  function Ball() { super(); trace('ctor ' + this._name + ' ' + speed); }\n"
    "  function onLoad() { trace('onLoad ' + this._name + ' ' + describe()); }\n"
    "  function describe() { return (this instanceof MovieClip) + ' ' + this._currentframe; }\n"
    "}";

std::uint16_t BallSymbol(Builder& m) {
    m.Sprite({}, "__Packages.com.example.Ball", kClass);
    return m.Sprite({{.script = "trace('frame1 ' + _name);"}}, "ball",
                    "Object.registerClass('ball', com.example.Ball);");
}

Row PlacedOnFirstFrame(int version) {
    return ClipRow("an instance placed on the frame that registers its class", version,
                   [](Builder& m) {
                       const auto ball = BallSymbol(m);
                       m.Root({.places = {{ball, 1, "a"}}, .script = "trace('r1 ' + a.speed);"});
                   },
                   {"ctor a 3", "onLoad a true 1", "frame1 a", "r1 3"});
}

TEST(PlayerClassesRows, PlacedInstances) {
    const std::vector<Row> rows = {
        PlacedOnFirstFrame(6),
        PlacedOnFirstFrame(7),
        PlacedOnFirstFrame(8),
        ClipRow(
            "instances inside a clip the same frame places", 8,
            [](Builder& m) {
                const auto ball = BallSymbol(m);
                const auto box =
                    m.Sprite({{.places = {{ball, 1, "b"}, {ball, 2, "c"}}, .script = "stop();"}});
                m.Root({.places = {{box, 1, "box"}}, .script = "trace('r1 ' + box.b.speed + box.c.speed);"});
            },
            {"ctor b 3", "ctor c 3", "onLoad b true 1", "frame1 b", "onLoad c true 1", "frame1 c", "r1 33"}),
        ClipRow("init actions of a frame a goto skips", 8,
                [](Builder& m) {
                    m.Root({.script = "trace('r1'); gotoAndPlay(3);"});
                    m.Sprite({}, "__Packages.com.example.Ball", kClass);
                    m.Root({.script = "trace('r2');"});
                    m.Root({.script = "trace('r3 ' + typeof com.example.Ball);"});
                },
                {"r1", "r3 function"}),
    };
    scripttable::RunTable(rows, clipmovies::RunLonger);
}

}  // namespace
