#pragma once
// The stage the geometry tables' rows play on: a movie of one frame whose frame places
// clips (with the row's script and the runner's end block after them), so rows can measure
// and hit-test nested, scaled, rotated and masked clips in both players.
//
//   _root.a        a clip at (20, 30), scaled 2 x 1, holding
//   _root.a.inner  a clip at (10, 5) holding a 40 x 20 red rectangle at its origin
//   _root.b        a clip at (100, 100) turned 90 degrees, holding the same rectangle
//   _root.m        a clip at (120, 20) holding a 10 x 10 blue square
//   _root.c        the rectangle clip at (100, 10)
//   _root.s        a clip at (0, 150) holding a 40 x 20 rectangle with a 10-pixel line
//   _root.k        the rectangle clip at (0, 0) under a mask layer of a 10 x 10 square
//   _root.e        an empty clip at (50, 50)

#include <cstdint>
#include <vector>

#include "tests/conformance/tests/ScriptTable.h"

namespace geometrystage {

std::vector<std::uint8_t> Movie(const scripttable::Row& row);

}  // namespace geometrystage
