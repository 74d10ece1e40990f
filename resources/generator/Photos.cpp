// The sample photographs: simple scenes drawn from gradients, periodic noise and shapes.
#include <algorithm>
#include <cmath>

#include "resources/generator/Artwork.h"
#include "resources/generator/Noise.h"
#include "resources/generator/Shapes.h"

namespace resgen {
namespace {

// A wandering line: noise along x only (the scenes are wider than a tile, so x is halved).
double Ridge(double x, int cells, std::uint32_t seed) {
    return TileFbm(x / 2, 0.5, cells, 1, 4, seed);
}

}  // namespace

// Each pixel is worked out back to front: sky, sun, clouds, mountains, hills, lake and meadow are
// laid over the colour so far, so their order decides what hides what. The pines are filled in
// afterwards.
Canvas LandscapePhoto() {
    Canvas photo(256, 191);
    const double horizon = 118;
    photo.Shade([&](double x, double y) {
        // Sky, sun glow and clouds.
        Rgba c = Mix(Rgb255(52, 104, 186), Rgb255(200, 222, 240), std::pow(Clamp01(y / horizon), 1.4));
        const double sun = std::hypot(x - 192, y - 48);
        c = Mix(c, Rgb255(255, 246, 214), Clamp01(std::exp(-sun / 30) * 0.8));
        const double cloud = TileFbm(x / 2, y, 4, 8, 5, 611);
        // Clouds are at full strength down to y = 48 and fade out by y = 88, clear of the horizon.
        c = Mix(c, Rgb255(250, 250, 252), SmoothStep(0.1, 0.45, cloud) * Clamp01((horizon - 30 - y) / 40));
        // The disc has a soft edge one pixel wide: 12.5 pixels from the centre it is mixed in by
        // half.
        if (sun < 13) c = Mix(c, Rgb255(255, 252, 236), Clamp01(13 - sun));
        // Far mountains, then green hills.
        const double far = 84 + 22 * Ridge(x, 3, 612);
        if (y > far) c = Mix(Rgb255(112, 132, 172), Rgb255(150, 166, 196), Clamp01((y - far) / 40));
        const double near = 104 + 10 * Ridge(x + 60, 4, 613);
        if (y > near)
            c = Scale(Mix(Rgb255(62, 112, 62), Rgb255(86, 138, 70), Clamp01((y - near) / 16)),
                      1 + 0.08 * TileNoise(x / 2, y, 16, 16, 614));
        // The lake mirrors the sky, darker, with ripples.
        if (y > horizon && y < 152) {
            // A row below the horizon takes the sky colour from as far above it, so y = 130 reads
            // y = 106, and the sine shifts this by up to 2 pixels as ripples. The clamp below
            // covers rows at the shore where that lands past the horizon.
            const double mirror = 2 * horizon - y + 2 * std::sin(y * 1.7);
            Rgba sky =
                Mix(Rgb255(52, 104, 186), Rgb255(200, 222, 240), std::pow(Clamp01(mirror / horizon), 1.4));
            c = Scale(sky, 0.78 + 0.06 * std::sin(y * 2.3 + x * 0.05));
        }
        // Meadow in front.
        if (y >= 152)
            c = Scale(Mix(Rgb255(96, 150, 58), Rgb255(48, 96, 36), (y - 152) / 40),
                      1 + 0.12 * TileNoise(x, y, 64, 16, 615));
        return c;
    });
    // A few pines on the shore at the left.
    const double trees[][3] = {{22, 160, 40}, {40, 156, 30}, {58, 162, 36}, {232, 166, 28}};
    for (const auto& t : trees) {
        const double cx = t[0], base = t[1], h = t[2];
        photo.Fill([&](Point p) { return Box(p, cx - 1.5, base - 4, cx + 1.5, base + 3); },
                   Rgb255(72, 50, 34));
        photo.Fill(
            [&](Point p) {
                // The crown ends at base - 2 and is painted after the trunk, which starts at base
                // - 4, so the two overlap without a gap.
                return Polygon(p, {{cx, base - h}, {cx + h * 0.3, base - 2}, {cx - h * 0.3, base - 2}});
            },
            [&](Point p) { return Mix(Rgb255(30, 80, 44), Rgb255(18, 56, 30), (p.x - cx + 8) / 16); });
    }
    return photo;
}

// Sky and sea are shaded first; the shapes are then painted from the beam forward to the roof,
// each over what it overlaps, so their order in the code is the depth order.
Canvas PortraitPhoto() {
    Canvas photo(171, 256);
    const double horizon = 170;
    photo.Shade([&](double x, double y) {
        Rgba c = Mix(Rgb255(38, 40, 104), Rgb255(250, 154, 84), std::pow(Clamp01(y / horizon), 1.6));
        const double cloud = TileFbm(x, y * 1.5, 4, 3, 5, 621);
        c = Mix(c, Rgb255(236, 120, 110), SmoothStep(0.15, 0.5, cloud) * 0.6 * Clamp01((horizon - y) / 60));
        const double sun = std::hypot(x - 122, y - horizon);
        if (y < horizon) c = Mix(c, Rgb255(255, 226, 150), Clamp01(std::exp(-sun / 20)));
        if (sun < 16 && y < horizon) c = Mix(c, Rgb255(255, 236, 180), Clamp01(16 - sun));
        if (y >= horizon) {
            c = Mix(Rgb255(40, 50, 96), Rgb255(14, 22, 52), Clamp01((y - horizon) / 86));
            // The sun's path on the water falls off over 4 pixels to each side at the horizon and
            // over about 30 at the bottom edge.
            const double glitter = std::exp(-std::fabs(x - 122) / (4 + (y - horizon) * 0.3));
            const double wave = 0.5 + 0.5 * std::sin(y * 1.9 + 3 * TileNoise(x, y, 16, 32, 622));
            c = Mix(c, Rgb255(255, 190, 110), Clamp01(glitter * wave * 1.2));
        }
        return c;
    });
    // The beam, the rocks and the lighthouse.
    photo.Fill(
        [](Point p) {
            // At 18 percent opacity the sky shows through; the apex at (56, 94) is later hidden by
            // the dark box from y = 92 to 97.
            return Polygon(p, {{56, 94}, {171, 60}, {171, 112}});
        },
        Rgba{1, 0.95, 0.75, 0.18});
    photo.Fill(
        [](Point p) {
            return Polygon(
                p, {{0, 194}, {18, 186}, {40, 192}, {66, 190}, {88, 204}, {110, 222}, {128, 256}, {0, 256}});
        },
        [](Point p) { return Scale(Rgb255(58, 48, 46), 0.8 + 0.3 * TileNoise(p.x, p.y, 16, 16, 623)); });
    auto tower = [](Point p) { return Polygon(p, {{44, 196}, {68, 196}, {63, 96}, {49, 96}}); };
    photo.Fill(tower, [](Point p) {
        // Counting from y = 96, five bands of 20 pixels reach the foot at 196, so top and bottom
        // are both red.
        const bool red = int(std::floor((p.y - 96) / 20)) % 2 == 0;
        const Rgba c = red ? Rgb255(196, 40, 36) : Rgb255(240, 236, 226);
        return Scale(c, 0.75 + 0.35 * Clamp01((66 - p.x) / 20));
    });
    photo.Fill([](Point p) { return Box(p, 44, 92, 68, 97); }, Rgb255(40, 36, 40));
    photo.Fill([](Point p) { return Box(p, 49, 78, 63, 92); }, Rgb255(255, 228, 140));
    // The glow spills past the lamp box, and the roof painted next covers its upper part.
    photo.Fill([](Point p) { return Circle(p, {56, 85}, 10); }, Rgba{1, 0.9, 0.6, 0.35});
    photo.Fill([](Point p) { return Polygon(p, {{46, 79}, {66, 79}, {56, 66}}); }, Rgb255(150, 30, 28));
    return photo;
}

}  // namespace resgen
