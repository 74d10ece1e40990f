/*
 * Samples tile functions into one opaque strip and supplies slope, grain and fraction helpers for
 * writing such functions.
 */
#include "resources/generator/Tiles.h"

#include <cmath>

#include "resources/generator/Noise.h"

namespace resgen {

Canvas MakeStrip(const std::vector<TileFunction>& tiles) {
    Canvas strip(kTile * int(tiles.size()), kTile, {0, 0, 0, 1});
    for (std::size_t i = 0; i < tiles.size(); ++i)
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                Rgba c = tiles[i](x + 0.5, y + 0.5);
                c.a = 1;
                strip.At(int(i) * kTile + x, y) = c;
            }
    return strip;
}

double Emboss(const std::function<double(double, double)>& height, double x, double y, double step) {
    return height(x + step, y + step) - height(x - step, y - step);
}

double PixelRandom(double x, double y, std::uint32_t seed) {
    // The mask works only for a power-of-two tile size: with 128, x = -1 gives column 127 and x =
    // 128 gives column 0.
    const int ix = int(std::floor(x)) & (kTile - 1), iy = int(std::floor(y)) & (kTile - 1);
    return Random01(std::uint32_t(ix), std::uint32_t(iy), seed);
}

double Frac(double v) {
    return v - std::floor(v);
}

}  // namespace resgen
