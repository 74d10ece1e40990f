/*
 * Applies blend modes to premultiplied 32-bit images on the CPU, a pixel at a time, and maps modes
 * to and from their numbers and names. MixWithBackdrop picks a template instance for the mode,
 * which overwrites the layer with the finished composite of layer and backdrop, so the result
 * already contains the backdrop. MaskGroup works the other way round: it changes no colour balance
 * but scales down what a group already holds, by the alpha of a layer placed in it. The name
 * table's order ties names to mode numbers, index plus one.
 */
#include "platform/swfplayer/render/BlendModes.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/swfplayer/render/Mul255.h"

namespace swfplayer {

namespace {

// 255 * 65536 / a: a premultiplied channel times it, shifted down, is the plain channel.
const std::array<std::uint32_t, 256>& Unpremultipliers() {
    // Built once, on first use. Entry 0 stays 0, as a clear pixel has no plain colour. For alpha
    // 128 the entry is 130560, so a channel of 64 gives (64 * 130560 + 32768) >> 16 = 128. Even
    // the largest entry, 16711680, times 255 still fits 32 unsigned bits.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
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
            return Mul255(s, b);
        case BlendMode::Screen:
            return s + b - Mul255(s, b);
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
            // The backdrop picks the half: dark ones multiply, light ones screen. The doubled
            // factor may reach 510, but the other is then at most 127, so the product stays below
            // 255 * 255. With s 200 and b 64 the result is about 100.
            return b < 128 ? Mul255(2 * s, b) : 255 - Mul255(2 * (255 - s), 255 - b);
        case BlendMode::HardLight:
            // Overlay with the roles swapped: here the source picks the half.
            return s < 128 ? Mul255(2 * s, b) : 255 - Mul255(2 * (255 - s), 255 - b);
        default:
            return s;
    }
}

// The mode's result of the layer over the backdrop, into the layer. Add and subtract add or
// take away the premultiplied source whole; the others mix plain colours as
// co = cs (1 - ab) + cb (1 - as) + as ab B(Cs, Cb), alpha as source over.
template <BlendMode mode>
void Mix(QImage& layer, const QImage& backdrop) {
    const auto& unpremultiply = Unpremultipliers();
    for (int y = 0; y < layer.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        // Read at the layer's own coordinates, so the backdrop must be at least as large as the
        // layer and aligned with it.
        const auto* under = reinterpret_cast<const QRgb*>(backdrop.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb s = row[x], b = under[x];
            const int as = qAlpha(s), ab = qAlpha(b);
            // Where the layer is clear the backdrop is copied in, since the layer is to hold the
            // whole composite.
            if (as == 0) {
                row[x] = b;
                continue;
            }
            const int alpha = as + Mul255(ab, 255 - as);
            if constexpr (mode == BlendMode::Add || mode == BlendMode::Subtract) {
                // Flash keeps an added channel past the alpha: a layer of faint colours added
                // together lights what it is drawn over by their whole sum. Premultiplied, the
                // alpha rises to the brightest channel instead.
                auto channel = [&](int cs, int cb) {
                    // With both pixels at alpha 128 and channel 128, the source-over alpha is
                    // about 192 but the sum clamps to 255, and the alpha is raised to 255 with it.
                    return mode == BlendMode::Add ? std::min(255, cb + cs)
                                                  : std::min(alpha, std::max(0, cb - cs));
                };
                const int r = channel(qRed(s), qRed(b)), g = channel(qGreen(s), qGreen(b)),
                          bl = channel(qBlue(s), qBlue(b));
                row[x] = qRgba(r, g, bl, std::max({alpha, r, g, bl}));
                continue;
            } else {
                // Over a clear backdrop the formula comes down to the source itself, so the pixel
                // stays as it is.
                if (ab == 0) continue;
                const std::uint32_t us = unpremultiply[as], ub = unpremultiply[ab];
                const int both = Mul255(as, ab), keepS = 255 - ab, keepB = 255 - as;
                auto channel = [&](int cs, int cb) {
                    const int plainS = std::min(255u, (cs * us + 32768) >> 16);
                    const int plainB = std::min(255u, (cb * ub + 32768) >> 16);
                    // The three products are rounded separately and may add up to slightly more
                    // than alpha; the cap keeps the pixel validly premultiplied. For multiply with
                    // both pixels opaque, 128 over 64, only the last product remains and gives 32.
                    return std::min(alpha, Mul255(cs, keepS) + Mul255(cb, keepB) +
                                               Mul255(both, Mix<mode>(plainS, plainB)));
                };
                row[x] = qRgba(channel(qRed(s), qRed(b)), channel(qGreen(s), qGreen(b)),
                               channel(qBlue(s), qBlue(b)), alpha);
            }
        }
    }
}

}  // namespace

// 0, 1 and numbers past 14 all become normal, so a value read from data can be passed in
// unchecked.
BlendMode BlendModeOf(int value) {
    return value >= 2 && value <= 14 ? static_cast<BlendMode>(value) : BlendMode::Normal;
}

namespace {
// By the placement's numbering: 1 normal ... 14 hard light.
constexpr const char* kBlendNames[] = {"normal", "layer",      "multiply", "screen",   "lighten",
                                       "darken", "difference", "add",      "subtract", "invert",
                                       "alpha",  "erase",      "overlay",  "hardlight"};
}  // namespace

// The mode must lie in 1 to 14, because it indexes the table directly.
const char* BlendModeName(BlendMode mode) {
    return kBlendNames[static_cast<int>(mode) - 1];
}

// The match is exact, including case: "multiply" at index 2 gives mode 3, and an unknown name
// gives no value.
std::optional<BlendMode> BlendModeNamed(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kBlendNames)); ++i)
        if (name == kBlendNames[i]) return static_cast<BlendMode>(i + 1);
    return std::nullopt;
}

// The mode is resolved once here, so the pixel loops don't test it. Modes without a case leave the
// layer untouched.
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
        default:
            return;
    }
}

// The point is the layer's top left corner in the group and may be negative; only the overlap is
// visited, and group pixels outside it keep their value. Cover shares the layer's size and
// position, and is not read when erasing. Every mode other than erase is treated as alpha.
void MaskGroup(QImage& group, const QImage& layer, const QImage& cover, QPoint at, BlendMode mode) {
    const bool erase = mode == BlendMode::Erase;
    const int top = std::max(0, at.y()), bottom = std::min(group.height(), at.y() + layer.height());
    const int left = std::max(0, at.x()), right = std::min(group.width(), at.x() + layer.width());
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(group.scanLine(y));
        const auto* over = reinterpret_cast<const QRgb*>(layer.constScanLine(y - at.y()));
        const auto* covered =
            erase ? nullptr : reinterpret_cast<const QRgb*>(cover.constScanLine(y - at.y()));
        for (int x = left; x < right; ++x) {
            const int a = qAlpha(over[x - at.x()]);
            // The factor the group pixel keeps. Erase keeps what the layer leaves free. Otherwise
            // pixels outside the cover are kept whole, and inside it the layer's alpha decides:
            // cover 255 with alpha 64 keeps 64, cover 128 with alpha 64 keeps 191.
            const int k = erase ? 255 - a : std::min(255, 255 - qAlpha(covered[x - at.x()]) + a);
            if (k == 255) continue;
            const QRgb p = row[x];
            // Colour and alpha are scaled by the same factor, which keeps the pixel premultiplied.
            row[x] =
                qRgba(Mul255(qRed(p), k), Mul255(qGreen(p), k), Mul255(qBlue(p), k), Mul255(qAlpha(p), k));
        }
    }
}

}  // namespace swfplayer
