/*
 * Builds tiling noise from an integer hash. Hash feeds Random01, which supplies both the gradients
 * behind TileNoise and the feature points of TileCells, while TileFbm and TileTurbulence add up
 * TileNoise at doubling cell counts. The tiling rests on one step: lattice indices are wrapped
 * before they are hashed, so a cell past the edge draws the same numbers as the one it stands for.
 * No state is kept, so calls may come in any order.
 */
#include "resources/generator/Noise.h"

#include <cmath>

namespace resgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

int Wrap(int v, int period) {
    // The remainder keeps the sign of v, so -1 with period 5 gives -1 and is then lifted to 4.
    int r = v % period;
    return r < 0 ? r + period : r;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double Gradient(int ix, int iy, std::uint32_t seed, double dx, double dy) {
    const double angle = 2 * kPi * Random01(std::uint32_t(ix), std::uint32_t(iy), seed);
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

}  // namespace

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = 0x9E3779B9u ^ a;
    h = (h ^ (h >> 16)) * 0x85EBCA6Bu;
    h ^= b + 0x7F4A7C15u + (h << 6) + (h >> 2);
    h = (h ^ (h >> 13)) * 0xC2B2AE35u;
    h ^= c + 0x165667B1u + (h << 6) + (h >> 2);
    h = (h ^ (h >> 16)) * 0x27D4EB2Fu;
    return h ^ (h >> 15);
}

double Random01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return double(Hash(a, b, c) >> 8) / double(1u << 24);
}

double TileNoise(double x, double y, int cellsX, int cellsY, std::uint32_t seed) {
    // The lattice is shifted by a fraction of a cell, so that no lattice line (where gradient
    // noise varies least) lies along the tile's edges.
    const double u = x * cellsX / kTile + Random01(seed, 11), v = y * cellsY / kTile + Random01(seed, 12);
    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    const double fx = u - x0, fy = v - y0;
    const int ax = Wrap(x0, cellsX), bx = Wrap(x0 + 1, cellsX);
    const int ay = Wrap(y0, cellsY), by = Wrap(y0 + 1, cellsY);
    const double n00 = Gradient(ax, ay, seed, fx, fy);
    const double n10 = Gradient(bx, ay, seed, fx - 1, fy);
    const double n01 = Gradient(ax, by, seed, fx, fy - 1);
    const double n11 = Gradient(bx, by, seed, fx - 1, fy - 1);
    const double sx = Fade(fx), sy = Fade(fy);
    const double top = n00 + (n10 - n00) * sx, bottom = n01 + (n11 - n01) * sx;
    // At a cell's centre each corner is 0.707 away, so unit gradients can reach 0.707 at most
    // there; the factor brings that near 1.
    return (top + (bottom - top) * sy) * 1.41;
}

double TileFbm(double x, double y, int cellsX, int cellsY, int octaves, std::uint32_t seed, double gain) {
    double sum = 0, amplitude = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * TileNoise(x, y, cellsX << i, cellsY << i, seed + 977u * std::uint32_t(i));
        norm += amplitude;
        amplitude *= gain;
    }
    // Dividing by the summed amplitudes keeps the range whatever the octave count; at least one
    // octave is needed, or this is 0 / 0.
    return sum / norm;
}

double TileTurbulence(double x, double y, int cells, int octaves, std::uint32_t seed) {
    double sum = 0, amplitude = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * std::fabs(TileNoise(x, y, cells << i, cells << i, seed + 613u * std::uint32_t(i)));
        norm += amplitude;
        amplitude *= 0.5;
    }
    return sum / norm;
}

// Returns the signed short way round: for 2 and 126 the difference -124 becomes 4.
double WrapDelta(double a, double b) {
    double d = std::fmod(a - b, double(kTile));
    if (d > kTile / 2.0) d -= kTile;
    if (d < -kTile / 2.0) d += kTile;
    return d;
}

Cells TileCells(double x, double y, int cells, std::uint32_t seed, double jitter) {
    const double size = double(kTile) / cells;
    const int cx = int(std::floor(x / size)), cy = int(std::floor(y / size));
    Cells result;
    result.f1 = result.f2 = 1e9;
    // With fewer than 5 cells this window would meet one cell twice, and its point would then
    // count as both nearest and second-nearest.
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            const int gx = Wrap(cx + i, cells), gy = Wrap(cy + j, cells);
            const std::uint32_t id = std::uint32_t(gy * cells + gx);
            const double px = (gx + 0.5 + jitter * (Random01(id, seed, 1) - 0.5)) * size;
            const double py = (gy + 0.5 + jitter * (Random01(id, seed, 2) - 0.5)) * size;
            const double dx = WrapDelta(x, px), dy = WrapDelta(y, py);
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < result.f1) {
                result.f2 = result.f1;
                result.f1 = d;
                result.id = id;
                result.dx = dx;
                result.dy = dy;
            } else if (d < result.f2) {
                result.f2 = d;
            }
        }
    }
    return result;
}

}  // namespace resgen
