// Strip 436: the grey matte reliefs Standard, Coarse, Brick, Gravel, Dried Mud, Fine and
// Cloth. Mid-grey is flat; lighter and darker greys are the lit and shaded slopes of a
// periodic height field lit from the top left.
#include <algorithm>
#include <cmath>

#include "resources/generator/Noise.h"
#include "resources/generator/Shapes.h"
#include "resources/generator/Tiles.h"

namespace resgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

using Height = std::function<double(double, double)>;

TileFunction Relief(Height height, double strength) {
    return [height, strength](double x, double y) {
        const double v = std::clamp(0.5 + strength * Emboss(height, x, y), 0.0, 1.0);
        return Rgba{v, v, v, 1};
    };
}

double BrickHeight(double x, double y) {
    const double rowHeight = kTile / 8.0, brickWidth = kTile / 4.0;
    const int row = int(std::floor(y / rowHeight)) & 7;
    const double shift = (row & 1) * brickWidth / 2;
    const double bx = Frac((x + shift) / brickWidth) * brickWidth, by = Frac(y / rowHeight) * rowHeight;
    const double d = Box({bx, by}, 1.5, 1.5, brickWidth - 1.5, rowHeight - 1.5, 1.5);
    return std::clamp(-d, 0.0, 2.0) + 0.3 * TileFbm(x, y, 16, 16, 2, 503);
}

double GravelHeight(double x, double y) {
    const Cells stone = TileCells(x, y, 12, 504, 0.9);
    const double radius = 0.5 * stone.f2;  // half-way to the neighbour
    return std::sqrt(std::max(0.0, radius * radius - stone.f1 * stone.f1)) * 0.5;
}

double MudHeight(double x, double y) {
    const Cells cell = TileCells(x, y, 6, 505, 0.9);
    const double crack = SmoothStep(0.0, 3.0, cell.f2 - cell.f1);
    return 3 * crack + 1.5 * TileFbm(x, y, 8, 8, 3, 506);
}

double ClothHeight(double x, double y) {
    const double u = x * 16 / kTile, v = y * 16 / kTile;
    const bool warpOnTop = ((int(std::floor(u)) + int(std::floor(v))) & 1) == 0;
    const double across = warpOnTop ? Frac(u) : Frac(v), along = warpOnTop ? Frac(v) : Frac(u);
    return 1.5 * std::sin(kPi * across) * (0.7 + 0.3 * std::sin(kPi * along));
}

}  // namespace

std::vector<TileFunction> MatteReliefs() {
    return {
        Relief([](double x, double y) { return 6 * TileFbm(x, y, 8, 8, 3, 501); }, 0.12),     // Standard
        Relief([](double x, double y) { return 10 * TileFbm(x, y, 4, 4, 4, 502); }, 0.12),    // Coarse
        Relief(BrickHeight, 0.3),                                                             // Brick
        Relief(GravelHeight, 0.22),                                                           // Gravel
        Relief(MudHeight, 0.18),                                                              // Dried Mud
        Relief([](double x, double y) { return 2.5 * TileFbm(x, y, 32, 32, 2, 507); }, 0.2),  // Fine
        Relief(ClothHeight, 0.2),                                                             // Cloth
    };
}

}  // namespace resgen
