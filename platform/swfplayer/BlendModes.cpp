/*
 * Applies blend modes to premultiplied 32-bit images, in place and pixel by pixel. MixWithBackdrop
 * selects the mode once per image and runs a Mix built for it; the resulting layer is still to be
 * drawn over the backdrop with plain source over. MaskGroup instead uses a layer's alpha to cut a
 * group. Neither checks its input: both images must have 32-bit pixels, and the backdrop must be
 * at least as large as the layer.
 */
#include "platform/swfplayer/BlendModes.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace swfplayer {

namespace {

// a * b / 255 rounded to nearest without a division, for products up to 255 * 255. There t is
// 65153, t >> 8 is 254, and 65407 >> 8 gives 255, so full times full stays full.
inline int Mul(int a, int b) {
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// 255 * 65536 / a: a premultiplied channel times it, shifted down, is the plain channel.
const std::array<std::uint32_t, 256>& Unpremultipliers() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        // Starts at 1 to avoid dividing by zero; entry 0 stays 0. Adding a / 2 rounds to nearest.
        // For alpha 128 the entry is 130560, and a channel of 64 becomes (64 * 130560 + 32768) >>
        // 16 = 128.
        for (int a = 1; a < 256; ++a) t[a] = (255u * 65536u + a / 2) / a;
        return t;
    }();
    return table;
}

// The mode's colour of plain source s over plain backdrop b (0-255).
template <BlendMode mode>
inline int Mix(int s, int b) {
    switch (mode) {
        case BlendMode::Multiply:
            return Mul(s, b);
        case BlendMode::Screen:
            return s + b - Mul(s, b);
        case BlendMode::Lighten:
            return std::max(s, b);
        case BlendMode::Darken:
            return std::min(s, b);
        case BlendMode::Difference:
            return std::abs(s - b);
        case BlendMode::Add:
            return std::min(255, s + b);
        case BlendMode::Subtract:
            return std::max(0, b - s);
        case BlendMode::Invert:
            return 255 - b;
        case BlendMode::Overlay:
            // Overlay chooses its half by the backdrop, HardLight by the source. With s = 200 and
            // b = 100, Overlay gives Mul(400, 100) = 157 and HardLight gives 255 - Mul(110, 155) =
            // 188.
            return b < 128 ? Mul(2 * s, b) : 255 - Mul(2 * (255 - s), 255 - b);
        case BlendMode::HardLight:
            return s < 128 ? Mul(2 * s, b) : 255 - Mul(2 * (255 - s), 255 - b);
        default:
            return s;
    }
}

// Source over backdrop with the mode: co = cs (1 - ab) + cb (1 - as) + as ab B(Cs, Cb); the
// layer becomes cs (1 - ab) + as ab B, which source over adds cb (1 - as) to.
template <BlendMode mode>
void Mix(QImage& layer, const QImage& backdrop) {
    const auto& unpremultiply = Unpremultipliers();
    for (int y = 0; y < layer.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        const auto* under = reinterpret_cast<const QRgb*>(backdrop.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb s = row[x], b = under[x];
            const int as = qAlpha(s), ab = qAlpha(b);
            // Where either image is fully transparent there is nothing to mix, and the source
            // pixel already is the right result. This also keeps alpha 0 away from the table.
            if (as == 0 || ab == 0) continue;
            const std::uint32_t us = unpremultiply[as], ub = unpremultiply[ab];
            const int both = Mul(as, ab), keep = 255 - ab;
            auto channel = [&](int cs, int cb) {
                // The product fits 32 unsigned bits even at its largest, 255 * 16711680 for alpha
                // 1, with the rounding term added. The limit to 255 catches a channel greater than
                // its alpha.
                const int plainS = std::min(255u, (cs * us + 32768) >> 16);
                const int plainB = std::min(255u, (cb * ub + 32768) >> 16);
                return std::min(255, Mul(cs, keep) + Mul(both, Mix<mode>(plainS, plainB)));
            };
            const int r = channel(qRed(s), qRed(b)), g = channel(qGreen(s), qGreen(b)),
                      bl = channel(qBlue(s), qBlue(b));
            // Rounding in the two summed products can lift a channel just above the alpha, which a
            // premultiplied pixel must not have. The alpha itself stays the source's.
            row[x] = qRgba(std::min(r, as), std::min(g, as), std::min(bl, as), as);
        }
    }
}

}  // namespace

// Values outside 2 to 14, negative ones included, become Normal, so the cast cannot produce a mode
// out of range.
BlendMode BlendModeOf(int value) {
    return value >= 2 && value <= 14 ? static_cast<BlendMode>(value) : BlendMode::Normal;
}

void MixWithBackdrop(QImage& layer, const QImage& backdrop, BlendMode mode) {
    switch (mode) {
        case BlendMode::Multiply:
            return Mix<BlendMode::Multiply>(layer, backdrop);
        case BlendMode::Screen:
            return Mix<BlendMode::Screen>(layer, backdrop);
        case BlendMode::Lighten:
            return Mix<BlendMode::Lighten>(layer, backdrop);
        case BlendMode::Darken:
            return Mix<BlendMode::Darken>(layer, backdrop);
        case BlendMode::Difference:
            return Mix<BlendMode::Difference>(layer, backdrop);
        case BlendMode::Add:
            return Mix<BlendMode::Add>(layer, backdrop);
        case BlendMode::Subtract:
            return Mix<BlendMode::Subtract>(layer, backdrop);
        case BlendMode::Invert:
            return Mix<BlendMode::Invert>(layer, backdrop);
        case BlendMode::Overlay:
            return Mix<BlendMode::Overlay>(layer, backdrop);
        case BlendMode::HardLight:
            return Mix<BlendMode::HardLight>(layer, backdrop);
        // Modes without a case here, Normal and Erase among them, leave the layer as it is.
        default:
            return;
    }
}

// Multiplies the group by the layer's alpha, or by 255 minus it for Erase. The layer's top left
// corner lies at `at` in the group: with (10, 5), group pixel (12, 7) reads layer pixel (2, 2).
// Outside the layer the alpha counts as 0, so Erase keeps the group there and any other mode
// clears it.
void MaskGroup(QImage& group, const QImage& layer, QPoint at, BlendMode mode) {
    const bool erase = mode == BlendMode::Erase;
    for (int y = 0; y < group.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(group.scanLine(y));
        const int ly = y - at.y();
        const auto* over =
            ly >= 0 && ly < layer.height() ? reinterpret_cast<const QRgb*>(layer.constScanLine(ly)) : nullptr;
        for (int x = 0; x < group.width(); ++x) {
            const int lx = x - at.x();
            const int a = over && lx >= 0 && lx < layer.width() ? qAlpha(over[lx]) : 0;
            const int k = erase ? 255 - a : a;
            if (k == 255) continue;
            const QRgb p = row[x];
            // All four channels get the same factor, which keeps the pixel premultiplied.
            row[x] = qRgba(Mul(qRed(p), k), Mul(qGreen(p), k), Mul(qBlue(p), k), Mul(qAlpha(p), k));
        }
    }
}

}  // namespace swfplayer
