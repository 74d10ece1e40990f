#pragma once
// Noise that repeats: every function here is periodic over a tile of `kTile` pixels in both
// directions, so textures made of it join seamlessly. Pure integer hashing and double
// arithmetic: the same inputs give the same values on every run.

#include <cstdint>

namespace resgen {

inline constexpr int kTile = 128;

// A 32-bit hash of integers, well mixed.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
// A hash mapped to [0, 1).
double Random01(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

// Gradient noise on a lattice of `cellsX` x `cellsY` cells across one tile (pixel
// coordinates x, y), in about [-1, 1].
double TileNoise(double x, double y, int cellsX, int cellsY, std::uint32_t seed);

// Sum of `octaves` layers of TileNoise, each with twice the cells and `gain` times the
// amplitude of the one before, normalised to about [-1, 1].
double TileFbm(double x, double y, int cellsX, int cellsY, int octaves, std::uint32_t seed,
               double gain = 0.5);

// Sum of absolute noise layers (ridged, always >= 0), about [0, 1].
double TileTurbulence(double x, double y, int cells, int octaves, std::uint32_t seed);

// Cellular noise over `cells` x `cells` cells (at least 5) with one feature point each: the distances
// (pixels) to the nearest and second-nearest points and the nearest point's cell id.
struct Cells {
    double f1 = 0;
    double f2 = 0;
    std::uint32_t id = 0;
    double dx = 0;  // offset from the nearest point to (x, y)
    double dy = 0;
};
Cells TileCells(double x, double y, int cells, std::uint32_t seed, double jitter = 0.8);

// Distance along one axis between two coordinates on the tile's torus.
double WrapDelta(double a, double b);

}  // namespace resgen
