// Strip 409: Yewwood, Gravel, Belgian Blocks, Bark, Granite, Grey Marble, Rattan, Stucco,
// Snake, Grass.
#include <algorithm>
#include <cmath>

#include "resources/generator/Noise.h"
#include "resources/generator/Shapes.h"
#include "resources/generator/Tiles.h"

namespace resgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Frac of a rising phase gives the grain; squaring it makes each band darken slowly and snap back
// to light. Fourteen whole bands fit the tile's height, so the phase gains an integer and top
// meets bottom.
Rgba Yewwood(double x, double y) {
    const double t = y * 14 / kTile + 1.1 * TileFbm(x, y, 2, 4, 4, 301) + 0.2 * TileNoise(x, y, 16, 4, 302);
    const double band = std::pow(Frac(t), 2.0);
    Rgba c = Mix(Rgb255(214, 132, 74), Rgb255(136, 64, 30), band * 0.8);
    // Only cells whose id divides by three, 9 of the 25, carry a knot; it is full within 1 pixel
    // of the point and gone by 3.
    const Cells knot = TileCells(x, y, 5, 303);
    c = Mix(c, Rgb255(80, 36, 16),
            0.8 * (1 - SmoothStep(1.0, 3.0, knot.f1)) * (knot.id % 3 == 0 ? 1.0 : 0.0));
    return Scale(c, 1 + 0.06 * TileNoise(x, y, 2, 48, 304));
}

// Where two pebbles meet, their points are equally far, so f2 - f1 is 0 and the dark gap shows;
// from 3 pixels of difference the stone covers it. Tone and tint come from the cell id and so stay
// even across a pebble.
Rgba Gravel(double x, double y) {
    const Cells stone = TileCells(x, y, 10, 311, 0.9);
    const double edge = SmoothStep(0.0, 3.0, stone.f2 - stone.f1);
    const double tone = Random01(stone.id, 312);
    Rgba c = Mix(Rgb255(120, 112, 100), Rgb255(196, 186, 168), tone);
    if (Random01(stone.id, 313) > 0.7) c = Mix(c, Rgb255(150, 118, 86), 0.5);
    // Each pebble lit from the top left as a dome.
    const double light = std::clamp(0.5 - (stone.dx + stone.dy) / 14.0, 0.0, 1.0);
    c = Scale(c, 0.75 + 0.4 * light);
    c = Mix(Rgb255(58, 52, 46), c, edge);
    return Scale(c, 1 + 0.05 * (PixelRandom(x, y, 314) - 0.5));
}

Rgba BelgianBlocks(double x, double y) {
    // Four rows of two blocks, every other row shifted by half a block.
    const double rowHeight = kTile / 4.0, blockWidth = kTile / 2.0;
    const int row = int(std::floor(y / rowHeight)) & 3;
    const double shift = (row & 1) * blockWidth / 2;
    const double bx = Frac((x + shift) / blockWidth) * blockWidth, by = Frac(y / rowHeight) * rowHeight;
    const double d = Box({bx, by}, 2.5, 2.5, blockWidth - 2.5, rowHeight - 2.5, 5);
    // The mask folds the block that runs over the right edge back to column 0, so both halves get
    // one tone: at x = 127 in an odd row, (127 + 32) / 64 floors to 2, and 2 & 1 is 0.
    const int column = int(std::floor((x + shift) / blockWidth)) & 1;
    const double tone = Random01(std::uint32_t(row * 2 + column), 321);
    Rgba stone = Mix(Rgb255(118, 116, 112), Rgb255(170, 164, 154), tone);
    stone = Scale(stone, 1 + 0.12 * TileFbm(x, y, 8, 8, 3, 322));
    // Distance is negative inside the block, so the bevel climbs from 0 at the rim to 1 five
    // pixels in; only that rim is lit or shaded.
    const double bevel = std::clamp(-d / 5, 0.0, 1.0);
    const double light = (1 - bevel) * (by < rowHeight / 2 ? 0.25 : -0.25);
    stone = Scale(stone, 1 + light);
    const Rgba mortar = Scale(Rgb255(84, 80, 72), 1 + 0.1 * (PixelRandom(x, y, 323) - 0.5));
    return Mix(stone, mortar, SmoothStep(-0.5, 0.8, d));
}

Rgba Bark(double x, double y) {
    const double warp = 0.6 * TileFbm(x, y, 2, 2, 3, 331);
    // The absolute sine repeats every kPi, giving seven ridges to the tile; the count must stay
    // whole for the edges to match.
    const double ridge = std::fabs(std::sin(kPi * (x * 7 / kTile + warp + 0.3 * TileNoise(x, y, 4, 1, 332))));
    const double crack = 1 - SmoothStep(0.05, 0.35, ridge);
    Rgba c = Mix(Rgb255(112, 88, 66), Rgb255(150, 126, 100), ridge);
    c = Scale(c, 1 + 0.15 * TileFbm(x, y, 4, 16, 3, 333));
    return Mix(c, Rgb255(40, 30, 22), crack * 0.85);
}

Rgba Granite(double x, double y) {
    Rgba c = Mix(Rgb255(196, 160, 150), Rgb255(170, 150, 146), 0.5 + 0.5 * TileFbm(x, y, 8, 8, 3, 341));
    const double black = TileNoise(x, y, 32, 32, 342) + 0.3 * TileNoise(x, y, 64, 64, 343);
    const double white = TileNoise(x, y, 32, 32, 344);
    const double pink = TileNoise(x, y, 16, 16, 345);
    if (pink > 0.35) c = Mix(c, Rgb255(206, 130, 120), 0.7);
    if (white > 0.45) c = Mix(c, Rgb255(236, 232, 228), 0.8);
    if (black > 0.5) c = Mix(c, Rgb255(40, 36, 38), 0.85);
    return Scale(c, 1 + 0.08 * (PixelRandom(x, y, 346) - 0.5));
}

Rgba GreyMarble(double x, double y) {
    const double turbulence = TileTurbulence(x, y, 2, 5, 351);
    // Crossing the tile adds one full turn along x and two along y, so veins meet at the seam.
    // They lie where the sine passes zero, and turbulence bends them.
    const double vein = std::fabs(std::sin(2 * kPi * (x + 2 * y) / kTile + 7 * turbulence));
    const double fine =
        std::fabs(std::sin(2 * kPi * (3 * x - y) / kTile + 9 * TileTurbulence(x, y, 4, 4, 352)));
    Rgba c = Mix(Rgb255(214, 214, 210), Rgb255(174, 176, 176), 0.5 + 0.5 * TileFbm(x, y, 3, 3, 4, 353));
    c = Mix(Rgb255(84, 86, 90), c, SmoothStep(0.0, 0.25, vein));
    return Mix(Rgb255(130, 132, 134), c, 0.4 + 0.6 * SmoothStep(0.0, 0.12, fine));
}

Rgba Rattan(double x, double y) {
    // Strands eight to the tile each way, woven over and under; the gaps between strands
    // fall inside the tile, not along its edges.
    const double period = kTile / 8.0;
    x += period / 2, y += period / 2;
    const int cx = int(std::floor(x / period)) & 7, cy = int(std::floor(y / period)) & 7;
    const double u = Frac(x / period), v = Frac(y / period);
    const bool horizontalOnTop = ((cx + cy) & 1) == 0;
    const double across = horizontalOnTop ? v : u;  // position across the upper strand
    const double along = horizontalOnTop ? u : v;
    const double round = std::sin(kPi * std::clamp((across - 0.08) / 0.84, 0.0, 1.0));
    // The strand dims to 0.8 at both ends of the crossing, where it goes under its neighbour.
    const double dip = 0.8 + 0.2 * std::sin(kPi * along);
    Rgba c = Mix(Rgb255(150, 110, 56), Rgb255(230, 196, 130), round * dip);
    c = Scale(c, 1 + 0.1 * TileNoise(x, y, horizontalOnTop ? 32 : 4, horizontalOnTop ? 4 : 32, 361));
    const double gap = std::min(across, 1 - across);
    return Mix(Rgb255(60, 40, 20), c, SmoothStep(0.02, 0.08, gap));
}

Rgba Stucco(double x, double y) {
    auto height = [](double px, double py) {
        return TileFbm(px, py, 8, 8, 4, 371) * 6 + TileFbm(px, py, 2, 2, 2, 372) * 3;
    };
    const double shade = Emboss(height, x, y);
    Rgba c = Scale(Rgb255(222, 208, 180), 1 + 0.05 * shade);
    return Scale(c, 1 + 0.04 * (PixelRandom(x, y, 373) - 0.5));
}

Rgba Snake(double x, double y) {
    // Overlapping round scales on a diamond lattice, with a darker diamond band pattern.
    const double size = kTile / 8.0;
    const double u = x / size, v = y / size;
    double best = 1e9;
    Point centre;
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i) {
            // Odd rows sit half a scale to the right. Eight rows fit the tile, an even number, so
            // the stagger continues across the seam.
            const double sx = std::floor(u) + i + ((int(std::floor(v)) + j) & 1) * 0.5,
                         sy = std::floor(v) + j;
            const double d = std::hypot(u - sx, (v - sy) * 1.3);
            // Limiting centres to 0.35 of a row below the pixel cuts a scale off early above its
            // centre. The rows at or above the pixel always qualify, so best is always set.
            if (sy <= v + 0.35 && d < best) best = d, centre = {sx, sy};
        }
    const double edge = SmoothStep(0.55, 0.75, best);
    const double lit = std::clamp(0.6 - (v - centre.y) * 0.6, 0.2, 1.0);
    const double diamond = std::fabs(Frac(x / kTile * 2 + y / kTile * 2) - 0.5) +
                           std::fabs(Frac(x / kTile * 2 - y / kTile * 2) - 0.5);
    Rgba c = diamond < 0.32 ? Rgb255(72, 78, 40) : Rgb255(150, 156, 86);
    c = Scale(c, 0.7 + 0.5 * lit);
    return Mix(c, Rgb255(36, 38, 20), edge * 0.8);
}

Rgba Grass(double x, double y) {
    // With 48 cells across and 4 down, a cell is under 3 pixels wide and 32 tall, which draws the
    // noise into upright blades.
    const double blades = TileNoise(x, y, 48, 4, 381) + 0.6 * TileNoise(x, y, 96, 8, 382);
    const double patch = TileFbm(x, y, 4, 4, 3, 383);
    Rgba c = Mix(Rgb255(58, 110, 36), Rgb255(126, 170, 60), 0.5 + 0.5 * patch);
    c = Scale(c, 0.85 + 0.35 * blades);
    if (PixelRandom(x, y, 384) > 0.985) c = Mix(c, Rgb255(196, 200, 110), 0.5);
    return c;
}

}  // namespace

// The order follows the names at the head of the file, so keep the two in step.
std::vector<TileFunction> NatureTiles() {
    return {Yewwood, Gravel, BelgianBlocks, Bark, Granite, GreyMarble, Rattan, Stucco, Snake, Grass};
}

}  // namespace resgen
