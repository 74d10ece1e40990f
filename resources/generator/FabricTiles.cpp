// Strip 411: Beige Muslin, Blue Muslin, Satin, Denim, Cable Knit, Corduroy, Flower
// Upholstery, Swimming Pool, Lagoon, Hieroglyphics.
#include <algorithm>
#include <cmath>

#include "resources/generator/Noise.h"
#include "resources/generator/Shapes.h"
#include "resources/generator/Tiles.h"

namespace resgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Plain weave: 32 threads each way, alternately over and under, with uneven (slubbed) yarn.
double Weave(double x, double y, std::uint32_t seed) {
    const double threads = 32;
    const double u = x * threads / kTile, v = y * threads / kTile;
    // Thread numbers with an even sum show the warp, the others the weft: column 3, row 4 adds up
    // to 7, so the weft lies on top there and v gives the position across it.
    const bool warpOnTop = ((int(std::floor(u)) + int(std::floor(v))) & 1) == 0;
    const double across = warpOnTop ? Frac(u) : Frac(v);
    const double yarn = std::sin(kPi * across);
    // The 32 and 2 change places with the thread on top, so the unevenness follows the yarn that
    // shows.
    const double slub = TileNoise(x, y, warpOnTop ? 32 : 2, warpOnTop ? 2 : 32, seed);
    // Before the slub is added, brightness runs from 0.75 at a thread's edge to 0.95 along its
    // middle.
    return 0.75 + 0.2 * yarn + 0.06 * slub;
}

Rgba Muslin(Rgba base, std::uint32_t seed, double x, double y) {
    return Scale(base, Weave(x, y, seed) * (1 + 0.04 * TileFbm(x, y, 4, 4, 3, seed + 1)));
}

Rgba Satin(double x, double y) {
    // Soft folds catching the light, and a fine sheen across the threads.
    const double fold = TileFbm(x, y, 2, 3, 3, 421);
    // The clamp must come before the square, or a strongly negative fold would turn bright again.
    // A fold of 0 gives a sheen of 0.25.
    const double sheen = std::pow(std::clamp(0.5 + 0.9 * fold, 0.0, 1.0), 2.0);
    Rgba c = Mix(Rgb255(150, 34, 58), Rgb255(246, 176, 190), sheen);
    return Scale(c, 1 + 0.03 * std::sin(2 * kPi * (x + y) * 32 / kTile));
}

// The 32 ribs make whole periods across the tile, so they meet at its edges. Between ribs up to a
// quarter of the pale weft colour shows through.
Rgba Denim(double x, double y) {
    // Twill: the blue warp runs in diagonal ribs, every fourth pixel step.
    const double rib = 0.5 + 0.5 * std::cos(2 * kPi * (x - y) * 32 / kTile);
    const double fade = TileFbm(x, y, 3, 3, 4, 431);
    Rgba c = Mix(Rgb255(44, 66, 112), Rgb255(92, 120, 170), 0.35 + 0.35 * fade);
    c = Mix(c, Rgb255(200, 206, 214), (1 - rib) * 0.25);
    if (PixelRandom(x, y, 432) > 0.96) c = Mix(c, Rgb255(220, 224, 230), 0.4);
    return Scale(c, 1 + 0.05 * TileNoise(x, y, 2, 64, 433));
}

Rgba CableKnit(double x, double y) {
    // Two cables across the tile, each two strands crossing four times; purl stitches between.
    const double column = Frac(x / 64) * 64;
    const double purl = 0.8 + 0.2 * std::sin(kPi * Frac(x / 4)) * std::sin(kPi * Frac(y / 4));
    double shade = purl * 0.8;
    for (int strand = 0; strand < 2; ++strand) {
        // Four full turns fit the tile's height, so the cable joins up vertically. The strands are
        // half a turn apart and swing in opposition between 23 and 41 in the 64-unit column.
        const double phase = 2 * kPi * y * 4 / kTile + strand * kPi;
        const double centre = 32 + 9 * std::sin(phase);
        const double d = std::fabs(column - centre);
        // At phase 0 both strands sit at 32; the first has cosine 1 and lies in front. Half a turn
        // later the signs swap, so the crossings alternate.
        const bool front = std::cos(phase) > 0;  // the strand crossing in front
        // The test d < 7 also keeps the square root real. Taking the maximum lets the brighter
        // strand win where the two overlap.
        if (d < 7) shade = std::max(shade, (front ? 1.05 : 0.95) * (0.7 + 0.3 * std::sqrt(1 - d * d / 49)));
    }
    // The strands reach 9 + 7 = 16 from the middle, so 18 covers both. The twist lines darken that
    // band by up to 12%, and column / 3 slants them.
    const double rope = std::fabs(column - 32) < 18 ? 1.0 : 0.0;
    shade *= 1 - 0.12 * rope * (0.5 + 0.5 * std::sin(2 * kPi * y * 16 / kTile + column / 3));
    return Scale(Rgb255(236, 226, 200), shade * (1 + 0.03 * TileNoise(x, y, 32, 32, 441)));
}

Rgba Corduroy(double x, double y) {
    // Half a sine per rib: 0 in the groove, 1 on the crest. It is not negative, which the
    // fractional power below needs; that power broadens the crest, turning 0.5 into about 0.62.
    const double wale = std::sin(kPi * Frac(x * 16 / kTile));
    Rgba c = Mix(Rgb255(80, 54, 32), Rgb255(166, 122, 78), std::pow(wale, 0.7));
    return Scale(c, 1 + 0.08 * TileNoise(x, y, 16, 4, 451) + 0.05 * TileFbm(x, y, 3, 3, 3, 452));
}

Rgba FlowerUpholstery(double x, double y) {
    Rgba c = Scale(Rgb255(112, 24, 40), Weave(x, y, 461));
    // Two flowers per tile, on a diagonal, each five petals with a centre and two leaves.
    const Point centres[] = {{32, 32}, {96, 96}};
    for (const Point& centre : centres) {
        const double dx = WrapDelta(x, centre.x), dy = WrapDelta(y, centre.y);
        const double r = std::hypot(dx, dy), angle = std::atan2(dy, dx);
        const double leafA = Ellipse({dx, dy}, {17, 17}, 11, 5);
        const double leafB = Ellipse({dx, dy}, {-17, -17}, 11, 5);
        // Leaves go down before the petals, which then cover their inner ends.
        if (std::min(leafA, leafB) < 0)
            c = Scale(Rgb255(70, 120, 60), 0.9 + 0.2 * SmoothStep(-5, 0, std::min(leafA, leafB)));
        // The outline's radius swings between 6 and 22, with five tips. The colour ramp r / 22
        // therefore ends at a tip, and the centre disc of radius 6 just reaches the notches.
        const double petal = r - (14 + 8 * std::cos(5 * angle));
        if (petal < 0.5)
            c = Mix(c, Mix(Rgb255(236, 180, 120), Rgb255(250, 224, 170), r / 22), Clamp01(0.5 - petal));
        if (r < 6) c = Mix(c, Rgb255(200, 120, 30), Clamp01(6 - r));
    }
    return c;
}

// Shared by the pool and the lagoon. The noise shifts the lookup point so the light lines wander;
// bright is 1 where f2 equals f1 and fades to 0 once they differ by 4. `lines` sets how strongly
// they show.
Rgba Water(Rgba deep, Rgba light, double lines, std::uint32_t seed, double x, double y) {
    const double wx = x + 6 * TileFbm(x, y, 2, 2, 2, seed);
    const double wy = y + 6 * TileFbm(x, y, 2, 2, 2, seed + 1);
    const Cells caustic = TileCells(wx, wy, 6, seed + 2);
    const double bright = 1 - SmoothStep(0.0, 4.0, caustic.f2 - caustic.f1);
    Rgba c = Mix(deep, light, 0.5 + 0.4 * TileFbm(x, y, 2, 2, 3, seed + 3));
    return Mix(c, Rgb255(236, 250, 255), bright * lines);
}

Rgba SwimmingPool(double x, double y) {
    Rgba c = Water(Rgb255(40, 140, 196), Rgb255(100, 200, 230), 0.7, 471, x, y);
    // The pool's tiles under the water.
    const double gx = Frac(x / 32 + 0.05 * TileNoise(x, y, 2, 2, 474)),
                 gy = Frac(y / 32 + 0.05 * TileNoise(x, y, 2, 2, 475));
    // The smaller of g and 1 - g is the distance to the nearest joint. The limit 0.03 of 32 units
    // darkens about one unit on either side.
    if (std::min(std::min(gx, 1 - gx), std::min(gy, 1 - gy)) < 0.03) c = Scale(c, 0.85);
    return c;
}

Rgba Lagoon(double x, double y) {
    return Water(Rgb255(12, 96, 100), Rgb255(64, 170, 150), 0.15, 481, x, y);
}

// Simple carved signs in a 4 x 4 grid: a sun, water, a reed, an eye, an ankh, a bird, a
// seated figure's head, a loaf; each returns its distance in the 32 x 32 cell.
double Sign(int kind, Point p) {
    // The mask folds larger numbers into 0 to 7, so default is sign 7.
    switch (kind & 7) {
        case 0:
            return Ring(p, {16, 16}, 4, 8);
        case 1: {
            double d = 1e9;
            for (int i = 0; i < 3; ++i) {
                // Three waves around y = 10, 16 and 22, swinging by 2 with a period of 8 units.
                // The distance is measured vertically, and the box below trims the ends.
                const double yy = 10 + 6 * i + 2 * std::sin(p.x * kPi / 4);
                d = std::min(d, std::fabs(p.y - yy) - 1.2);
            }
            return Intersect(d, Box(p, 5, 5, 27, 27));
        }
        case 2:
            return Union(Segment(p, {16, 27}, {16, 7}, 3), Ellipse(p, {19, 9}, 4, 3));
        case 3:
            return Union(Subtract(Ellipse(p, {16, 16}, 10, 5), Circle(p, {16, 16}, 2.5)),
                         Segment(p, {12, 21}, {10, 27}, 2));
        case 4:
            return Union(Ring(p, {16, 9}, 2.5, 5.5),
                         Union(Segment(p, {16, 14}, {16, 28}, 3), Segment(p, {9, 16}, {23, 16}, 3)));
        case 5:
            return Polygon(p, {{6, 24}, {12, 12}, {18, 8}, {24, 9}, {20, 13}, {22, 24}});
        case 6:
            return Union(Circle(p, {16, 10}, 5), Box(p, 10, 16, 22, 27, 3));
        default:
            return Box(p, 6, 14, 26, 22, 4);
    }
}

Rgba Hieroglyphics(double x, double y) {
    auto stone = [](double px, double py) {
        // The mask wraps the cell numbers, negative ones too: cell -1 is cell 3. Lookups just past
        // an edge thus find the sign from the opposite side.
        const int cx = int(std::floor(px / 32)) & 3, cy = int(std::floor(py / 32)) & 3;
        const Point local{Frac(px / 32) * 32, Frac(py / 32) * 32};
        const double d = Sign(int(Hash(std::uint32_t(cx), std::uint32_t(cy), 491) % 8), local);
        return -2.0 * Clamp01(0.5 - d);  // carved 2 units deep
    };
    const double shade = Emboss(stone, x, y);
    Rgba c = Mix(Rgb255(206, 176, 122), Rgb255(226, 200, 150), 0.5 + 0.5 * TileFbm(x, y, 4, 4, 4, 492));
    c = Scale(c, 1 + 0.12 * shade + 0.03 * (PixelRandom(x, y, 493) - 0.5));
    // Depth below -1 means more than half coverage, that is, a point inside the sign's outline;
    // the carved floor is darkened by a fifth.
    return stone(x, y) < -1 ? Scale(c, 0.8) : c;
}

}  // namespace

// The lambdas fix a base colour and a seed, so that Muslin fits the two-argument form of the other
// entries.
std::vector<TileFunction> FabricTiles() {
    return {
        [](double x, double y) { return Muslin(Rgb255(222, 206, 172), 401, x, y); },
        [](double x, double y) { return Muslin(Rgb255(150, 172, 206), 411, x, y); },
        Satin,
        Denim,
        CableKnit,
        Corduroy,
        FlowerUpholstery,
        SwimmingPool,
        Lagoon,
        Hieroglyphics,
    };
}

}  // namespace resgen
