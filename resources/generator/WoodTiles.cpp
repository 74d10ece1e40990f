// Strips 408 and 410: woods. Straight-grained boards have growth rings running along the
// tile (an whole number of them across it, bent by periodic noise), burls have rings swirled
// by warped noise and dark eyes, bird's-eye maple has small ringed dots, lacewood flecks.
#include <algorithm>
#include <cmath>

#include "resources/generator/Noise.h"
#include "resources/generator/Tiles.h"

namespace resgen {
namespace {

enum class Figure { Straight, Burl, Birdseye, Fleck };

struct WoodStyle {
    Rgba light;
    Rgba dark;
    int rings;      // growth rings across the tile
    double warp;    // how far the rings wander (in rings)
    double sharp;   // exponent of the dark late-wood band
    double streak;  // fine grain streaks
    Figure figure;
    std::uint32_t seed;
};

Rgba Wood(const WoodStyle& s, double x, double y) {
    double t;
    if (s.figure == Figure::Burl) {
        const double wx = x + 18 * TileFbm(x, y, 3, 3, 3, s.seed + 1);
        const double wy = y + 18 * TileFbm(x, y, 3, 3, 3, s.seed + 2);
        t = s.rings * (TileFbm(wx, wy, 2, 2, 4, s.seed + 3) + 1);
    } else {
        t = y * s.rings / kTile + s.warp * TileFbm(x, y, 2, 3, 4, s.seed + 4) +
            0.12 * TileNoise(x, y, 8, 2, s.seed + 5);
    }
    const double band = std::pow(Frac(t), s.sharp);
    const double streak = 0.5 + 0.5 * TileNoise(x, y, 2, 64, s.seed + 6);
    const double pore = PixelRandom(x, y, s.seed + 7) > 0.97 ? 0.08 : 0;
    Rgba c = Mix(s.light, s.dark, std::clamp(band * 0.75 + s.streak * (streak - 0.5) + pore, 0.0, 1.0));
    c = Scale(c, 1 + 0.05 * TileFbm(x, y, 4, 4, 3, s.seed + 8));
    if (s.figure == Figure::Burl) {
        const Cells eye = TileCells(x, y, 6, s.seed + 9);
        c = Mix(c, Scale(s.dark, 0.6), 1 - SmoothStep(1.5, 4.0, eye.f1));
    } else if (s.figure == Figure::Birdseye) {
        const Cells eye = TileCells(x, y, 7, s.seed + 9);
        const double ring = std::fabs(eye.f1 - 3.0);
        c = Mix(c, s.dark,
                0.55 * (1 - SmoothStep(0.4, 1.4, ring)) + 0.35 * (1 - SmoothStep(0.5, 1.6, eye.f1)));
    } else if (s.figure == Figure::Fleck) {
        // Flecks: cell borders of cells stretched along the grain (four times in y).
        const Cells fleck = TileCells(x, y * 4, 10, s.seed + 9);
        c = Mix(c, s.dark, 0.45 * (1 - SmoothStep(0.5, 2.5, fleck.f2 - fleck.f1)));
    }
    return c;
}

std::vector<TileFunction> Woods(const std::vector<WoodStyle>& styles) {
    std::vector<TileFunction> tiles;
    for (const WoodStyle& s : styles) tiles.push_back([s](double x, double y) { return Wood(s, x, y); });
    return tiles;
}

}  // namespace

std::vector<TileFunction> WoodTilesA() {
    return Woods({
        {Rgb255(222, 190, 142), Rgb255(178, 138, 90), 9, 0.6, 3, 0.25, Figure::Straight, 101},  // Anigre
        {Rgb255(120, 52, 34), Rgb255(48, 18, 12), 11, 0.9, 2, 0.3, Figure::Straight, 102},      // Rosewood
        {Rgb255(236, 214, 172), Rgb255(190, 150, 100), 5, 0.5, 4, 0.15, Figure::Birdseye,
         103},  // Birdseye Maple
        {Rgb255(242, 228, 200), Rgb255(212, 188, 150), 7, 0.4, 4, 0.15, Figure::Straight,
         104},                                                                         // White Maple
        {Rgb255(140, 92, 54), Rgb255(60, 34, 18), 6, 0.0, 2, 0.2, Figure::Burl, 105},  // Walnut Burl
        {Rgb255(104, 56, 40), Rgb255(36, 16, 14), 13, 1.2, 1.5, 0.35, Figure::Straight,
         106},  // Brazilian Rosewood
        {Rgb255(226, 206, 168), Rgb255(150, 116, 76), 6, 0.7, 6, 0.2, Figure::Straight, 107},   // Ash
        {Rgb255(192, 110, 72), Rgb255(138, 66, 40), 8, 0.6, 3, 0.25, Figure::Straight, 108},    // Cherry
        {Rgb255(160, 86, 52), Rgb255(108, 50, 30), 16, 0.3, 1.2, 0.3, Figure::Straight, 109},   // Sepele
        {Rgb255(222, 210, 176), Rgb255(170, 152, 112), 7, 0.8, 3, 0.2, Figure::Straight, 110},  // Hackberry
    });
}

std::vector<TileFunction> WoodTilesB() {
    return Woods({
        {Rgb255(170, 88, 52), Rgb255(112, 52, 30), 9, 0.5, 2, 0.3, Figure::Straight,
         201},  // Honduran Mahogany
        {Rgb255(188, 112, 80), Rgb255(140, 76, 52), 10, 0.4, 2, 0.25, Figure::Straight,
         202},                                                                               // Luan Mahagony
        {Rgb255(142, 64, 38), Rgb255(90, 34, 20), 12, 0.6, 2, 0.3, Figure::Straight, 203},   // Mahogany
        {Rgb255(226, 186, 128), Rgb255(160, 112, 62), 7, 0.0, 2, 0.2, Figure::Burl, 204},    // Maple Burl
        {Rgb255(210, 176, 124), Rgb255(130, 92, 50), 8, 0.0, 2, 0.2, Figure::Burl, 205},     // Ash Burl
        {Rgb255(196, 126, 90), Rgb255(132, 72, 46), 6, 0.5, 3, 0.2, Figure::Fleck, 206},     // Lacewood
        {Rgb255(184, 138, 76), Rgb255(120, 82, 40), 9, 0.8, 3, 0.3, Figure::Straight, 207},  // Teak
        {Rgb255(214, 184, 134), Rgb255(150, 114, 70), 8, 0.9, 5, 0.3, Figure::Straight, 208},  // White Oak
        {Rgb255(206, 152, 110), Rgb255(148, 92, 60), 8, 0.9, 5, 0.3, Figure::Straight, 209},   // Red Oak
        {Rgb255(122, 84, 56), Rgb255(62, 40, 26), 10, 0.8, 2, 0.3, Figure::Straight, 210},     // Walnut
    });
}

}  // namespace resgen
