// Strip 407: papers. Tile names: Brown Paper Bag, -, White Paper Bag, Green Paper Bag,
// Parchment, -, Newsprint, -, -, - (unnamed tiles are further papers).
#include <cmath>

#include "resources/generator/Noise.h"
#include "resources/generator/Tiles.h"

namespace resgen {
namespace {

struct PaperStyle {
    Rgba base;
    double mottle;   // low-frequency unevenness
    double fibres;   // long dark and light fibres
    double speckle;  // share of darker grains
    std::uint32_t seed;
};

Rgba Paper(const PaperStyle& s, double x, double y) {
    const double mottle = TileFbm(x, y, 4, 4, 4, s.seed) * s.mottle;
    const double grain = (PixelRandom(x, y, s.seed + 1) - 0.5) * 0.035;
    const double fibreA = std::fabs(TileNoise(x, y, 3, 24, s.seed + 2));
    const double fibreB = std::fabs(TileNoise(x, y, 24, 3, s.seed + 3));
    const double fibres = (std::max(0.0, 1 - fibreA * 14) + std::max(0.0, 1 - fibreB * 14) * 0.6) * s.fibres;
    Rgba c = Scale(s.base, 1 + mottle + grain - fibres * 0.12);
    if (PixelRandom(x, y, s.seed + 4) > 1 - s.speckle) c = Scale(c, 0.82);
    return c;
}

Rgba Newsprint(double x, double y) {
    Rgba c = Paper({Rgb255(214, 211, 198), 0.04, 0.4, 0.02, 71}, x, y);
    // Faint columns of type: rows of 8 pixels, letters in 4-pixel cells, spaces between words.
    const int ix = int(std::floor(x)) & 127, iy = int(std::floor(y)) & 127;
    const int row = iy / 8, line = iy % 8, cell = ix / 4;
    if (line >= 2 && line <= 5 && Random01(std::uint32_t(row), std::uint32_t(cell), 72) > 0.22) {
        const double ink =
            Random01(std::uint32_t(row), std::uint32_t(cell), std::uint32_t(ix % 4 + 4 * line));
        if (ink > 0.45) c = Scale(c, 0.74);
    }
    return c;
}

Rgba Cardboard(double x, double y) {
    Rgba c = Paper({Rgb255(186, 146, 98), 0.05, 0.5, 0.03, 81}, x, y);
    const double flute = 0.5 + 0.5 * std::cos(2 * 3.14159265358979323846 * x * 16 / kTile);
    return Scale(c, 0.93 + 0.07 * flute);
}

Rgba Parchment(double x, double y) {
    Rgba c = Paper({Rgb255(231, 212, 166), 0.07, 0.3, 0.01, 51}, x, y);
    const double stain = std::max(0.0, TileFbm(x, y, 2, 2, 4, 52)) * 0.35;
    return Mix(c, Rgb255(176, 138, 82), stain);
}

Rgba Recycled(double x, double y) {
    Rgba c = Paper({Rgb255(202, 198, 184), 0.04, 0.6, 0.02, 91}, x, y);
    const double r = PixelRandom(x, y, 92);
    if (r > 0.994) return Mix(c, Rgb255(70, 90, 160), 0.6);
    if (r > 0.988) return Mix(c, Rgb255(170, 60, 60), 0.5);
    return c;
}

}  // namespace

std::vector<TileFunction> PaperTiles() {
    auto style = [](PaperStyle s) { return [s](double x, double y) { return Paper(s, x, y); }; };
    return {
        style({Rgb255(172, 131, 87), 0.06, 0.8, 0.03, 11}),   // Brown Paper Bag
        style({Rgb255(152, 142, 126), 0.06, 0.7, 0.03, 21}),  // grey kraft
        style({Rgb255(236, 232, 221), 0.03, 0.5, 0.01, 31}),  // White Paper Bag
        style({Rgb255(126, 156, 108), 0.05, 0.7, 0.02, 41}),  // Green Paper Bag
        Parchment,
        style({Rgb255(236, 192, 198), 0.04, 0.4, 0.01, 61}),  // pink tissue
        Newsprint,
        style({Rgb255(148, 174, 210), 0.05, 0.5, 0.02, 75}),  // blue paper
        Cardboard,
        Recycled,
    };
}

}  // namespace resgen
