#include "platform/swfplayer/display/PerlinNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/swfplayer/display/FlashRandom.h"

namespace swfplayer {

namespace {

constexpr int kB = 0x100;
constexpr int kMask = 0xFF;
constexpr int kN = 0x1000;
// The most cells a tile's side may span at the first octave (octaves double it).
constexpr double kMaxCells = double(1 << 24);

struct Stitch {
    std::int64_t width, height, wrapX, wrapY;
};

class Lattice {
  public:
    explicit Lattice(std::int32_t seed) {
        FlashRandom random(seed);
        int i = 0;
        for (int k = 0; k < 4; ++k)
            for (i = 0; i < kB; ++i) {
                selector_[i] = i;
                for (int j = 0; j < 2; ++j) {
                    gradient_[k][i][j] = double((random.Next() % (kB + kB)) - kB) / kB;
                }
                const double s = std::sqrt(gradient_[k][i][0] * gradient_[k][i][0] +
                                           gradient_[k][i][1] * gradient_[k][i][1]);
                if (s != 0) {
                    gradient_[k][i][0] /= s;
                    gradient_[k][i][1] /= s;
                }
            }
        while (--i) {
            const int k = selector_[i];
            const int j = random.Next() % kB;
            selector_[i] = selector_[j];
            selector_[j] = k;
        }
        for (i = 0; i < kB + 2; ++i) {
            selector_[kB + i] = selector_[i];
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 2; ++j) gradient_[k][kB + i][j] = gradient_[k][i][j];
        }
    }

    double Noise(int channel, double x, double y, const Stitch* stitch) const {
        std::int64_t bx0, by0;
        double rx0, ry0;
        Cell(x, bx0, rx0);
        Cell(y, by0, ry0);
        std::int64_t bx1 = bx0 + 1, by1 = by0 + 1;
        const double rx1 = rx0 - 1, ry1 = ry0 - 1;
        // The lattice cells wrap at the tile's edge before they are masked to the table.
        if (stitch) {
            if (bx0 >= stitch->wrapX) bx0 -= stitch->width;
            if (bx1 >= stitch->wrapX) bx1 -= stitch->width;
            if (by0 >= stitch->wrapY) by0 -= stitch->height;
            if (by1 >= stitch->wrapY) by1 -= stitch->height;
        }
        bx0 &= kMask;
        bx1 &= kMask;
        by0 &= kMask;
        by1 &= kMask;
        const int i = selector_[bx0], j = selector_[bx1];
        const int b00 = selector_[i + by0], b10 = selector_[j + by0], b01 = selector_[i + by1],
                  b11 = selector_[j + by1];
        const double sx = rx0 * rx0 * (3 - 2 * rx0), sy = ry0 * ry0 * (3 - 2 * ry0);
        auto lerp = [](double s, double a, double b) { return a + s * (b - a); };
        const auto& g = gradient_[channel];
        const double a = lerp(sx, rx0 * g[b00][0] + ry0 * g[b00][1], rx1 * g[b10][0] + ry0 * g[b10][1]);
        const double b = lerp(sx, rx0 * g[b01][0] + ry1 * g[b01][1], rx1 * g[b11][0] + ry1 * g[b11][1]);
        return lerp(sy, a, b);
    }

  private:
    // The lattice cell of a coordinate (moved by kN, cut toward zero as the generator
    // does) and the place within it; coordinates past what a double holds to the unit
    // are held there, NaN is 0.
    static void Cell(double v, std::int64_t& cell, double& within) {
        constexpr double kFar = 1e15;
        const double t = std::isnan(v) ? kN : std::clamp(v + kN, -kFar, kFar);
        cell = static_cast<std::int64_t>(t);
        within = t - static_cast<double>(cell);
    }

    std::array<int, kB + kB + 2> selector_{};
    std::array<std::array<std::array<double, 2>, kB + kB + 2>, 4> gradient_{};
};

// a / b in IEEE arithmetic, a zero divisor included: a signed infinity, or NaN for 0 / 0.
double Quotient(double a, double b) {
    if (b != 0 || std::isnan(b)) return a / b;
    if (a == 0 || std::isnan(a)) return std::numeric_limits<double>::quiet_NaN();
    return std::copysign(std::numeric_limits<double>::infinity(), a) * std::copysign(1.0, b);
}

}  // namespace

void DrawPerlinNoise(BitmapData& b, const PerlinOptions& o, const std::function<void()>& beforeRow) {
    const Lattice lattice(o.seed);
    double freqX = o.baseX != 0 && std::isfinite(o.baseX) ? 1 / o.baseX : 0;
    double freqY = o.baseY != 0 && std::isfinite(o.baseY) ? 1 / o.baseY : 0;
    const double tileW = b.Width(), tileH = b.Height();
    Stitch first{};
    if (o.stitch) {
        // The nearer (by ratio) of a lower and a higher frequency that fit a whole number of
        // periods in the tile. The height's lower one comes from the width's chosen frequency,
        // not its own, as Ruffle has it; a zero lower one keeps its sign in the comparison.
        auto nearer = [](double freq, double lo, double hi) {
            return Quotient(freq, lo) < Quotient(hi, freq) ? lo : hi;
        };
        freqX = nearer(freqX, std::floor(tileW * freqX) / tileW, std::ceil(tileW * freqX) / tileW);
        freqY = nearer(freqY, std::floor(tileH * freqX) / tileH, std::ceil(tileH * freqY) / tileH);
        // Held so that doubling them for every octave stays within 64 bits.
        auto cells = [](double tile, double freq) {
            return static_cast<std::int64_t>(std::clamp(tile * freq + 0.5, -kMaxCells, kMaxCells));
        };
        first.width = cells(tileW, freqX);
        first.wrapX = kN + first.width;
        first.height = cells(tileH, freqY);
        first.wrapY = kN + first.height;
    }
    // The channels made (red, green, blue, alpha; gray makes red's value for all three),
    // each from the next of the lattice's gradient sets.
    std::vector<int> made;
    if (o.gray) {
        made.push_back(0);
    } else {
        for (int k = 0; k < 3; ++k)
            if (o.channels & (1 << k)) made.push_back(k);
    }
    if ((o.channels & 8) && b.Transparent()) made.push_back(3);
    // Rows made before a stop are kept, and drawn.
    struct Told {
        BitmapData& b;
        ~Told() {
            b.MayOverflow();
            b.Changed();
        }
    } told{b};
    for (int y = 0; y < b.Height(); ++y) {
        if (beforeRow) beforeRow();
        for (int x = 0; x < b.Width(); ++x) {
            std::array<int, 4> value{0, 0, 0, 255};
            for (std::size_t set = 0; set < made.size(); ++set) {
                Stitch stitch = first;
                double sum = 0, ratio = 1;
                for (int octave = 0; octave < o.octaves; ++octave) {
                    const double ox = octave < int(o.offsets.size()) ? o.offsets[octave].x : 0;
                    const double oy = octave < int(o.offsets.size()) ? o.offsets[octave].y : 0;
                    const double n = lattice.Noise(int(set), (x + ox) * freqX * ratio,
                                                   (y + oy) * freqY * ratio, o.stitch ? &stitch : nullptr);
                    sum += (o.fractal ? n : std::abs(n)) / ratio;
                    ratio *= 2;
                    if (o.stitch) {
                        stitch.width *= 2;
                        stitch.wrapX = 2 * stitch.wrapX - kN;
                        stitch.height *= 2;
                        stitch.wrapY = 2 * stitch.wrapY - kN;
                    }
                }
                const int c = o.fractal ? int(sum * 255 + 255 + 0.5) / 2 : int(sum * 255 + 0.5);
                value[made[set]] = std::clamp(c, 0, 255);
            }
            if (o.gray) value[1] = value[2] = value[0];
            // Flash stores the values as they come, unpremultiplied, in its premultiplied
            // pixels: they read back brightened by the alpha.
            const std::uint32_t px = (std::uint32_t(value[3]) << 24) | (std::uint32_t(value[0]) << 16) |
                                     (std::uint32_t(value[1]) << 8) | std::uint32_t(value[2]);
            b.SetRaw(x, y, b.Transparent() ? px : px | 0xFF000000u);
        }
    }
}

}  // namespace swfplayer
