#pragma once
// BitmapData.perlinNoise: Perlin's lattice noise summed over octaves (fractal noise or
// turbulence), its lattice and gradients from the seed through the minimal standard
// generator, tiles stitched on request.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/swfplayer/display/BitmapData.h"

namespace swfplayer {

struct PerlinOptions {
    double baseX = 0, baseY = 0;  // pixels per period of the first octave
    int octaves = 0;
    std::int32_t seed = 0;
    bool stitch = false, fractal = false;
    int channels = 7;  // 1 red, 2 green, 4 blue, 8 alpha
    bool gray = false;
    struct Offset {
        double x, y;
    };
    std::vector<Offset> offsets;  // per octave; missing ones are (0, 0)
};

// beforeRow, when given, is called before each row is made; what it throws ends the drawing
// there (the rows made stay, the bitmap told of the change), so that a long call can be
// stopped part way.
void DrawPerlinNoise(BitmapData& b, const PerlinOptions& o, const std::function<void()>& beforeRow = {});

}  // namespace swfplayer
