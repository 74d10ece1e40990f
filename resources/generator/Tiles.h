#pragma once
// The seamless 128 x 128 tiles of the texture strips and the matte reliefs. Each tile is a
// function of the pixel centre that repeats with the tile, so a strip of them wraps without
// a seam whichever tile is cut from it.

#include <cstdint>
#include <functional>
#include <vector>

#include "resources/generator/Canvas.h"

namespace resgen {

using TileFunction = std::function<Rgba(double x, double y)>;

// The five texture strips, ten tiles each, in the order of their tile names.
std::vector<TileFunction> PaperTiles();   // 407
std::vector<TileFunction> WoodTilesA();   // 408
std::vector<TileFunction> NatureTiles();  // 409
std::vector<TileFunction> WoodTilesB();   // 410
std::vector<TileFunction> FabricTiles();  // 411
// The seven grey matte reliefs, Standard to Cloth (mid-grey is flat).
std::vector<TileFunction> MatteReliefs();  // 436

// One strip of 128 x 128 tiles side by side.
Canvas MakeStrip(const std::vector<TileFunction>& tiles);

// Relief shading of a periodic height field: light from the top left, 0 on flat ground.
double Emboss(const std::function<double(double, double)>& height, double x, double y, double step = 1);

// Pixel-level grain: a value in [0, 1) for the pixel holding (x, y), the same on every
// wrap of the tile.
double PixelRandom(double x, double y, std::uint32_t seed);

// The fractional part, and a value folded into [0, 1] and back (a triangle wave).
double Frac(double v);

}  // namespace resgen
