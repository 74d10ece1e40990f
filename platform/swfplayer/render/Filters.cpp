/*
 * Applies filters and colour transforms to an object's picture in place, and tells beforehand how
 * far a filter spreads and what it costs. Shadows, glows and bevels share one path: the layer's
 * alpha is copied into a padded plane and blurred, each pixel's coverage is looked up in a table
 * of 256 premultiplied colours, and the result is combined with the object. Matrix, convolution
 * and displacement filters work on the pixels directly. The picture keeps its size throughout, so
 * room for an effect that spreads has to be in the layer before the filter runs.
 */
#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/render/Filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/NumberCast.h"
#include "platform/swfplayer/display/BitmapData.h"
#include "platform/swfplayer/render/BoxBlur.h"
#include "platform/swfplayer/render/Mul255.h"

namespace swfplayer {

namespace {

// Scaling alpha along with the colours keeps the pixel premultiplied; k runs from 0 to 255.
inline QRgb Scale(QRgb c, int k) {
    return qRgba(Mul255(qRed(c), k), Mul255(qGreen(c), k), Mul255(qBlue(c), k), Mul255(qAlpha(c), k));
}

// Premultiplied top over bottom.
inline QRgb Over(QRgb top, QRgb bottom) {
    const int k = 255 - qAlpha(top);
    return qRgba(qRed(top) + Mul255(qRed(bottom), k), qGreen(top) + Mul255(qGreen(bottom), k),
                 qBlue(top) + Mul255(qBlue(bottom), k), qAlpha(top) + Mul255(qAlpha(bottom), k));
}

// Coverage lowers the alpha first, and the colours are then multiplied by that lowered alpha, so
// the pixel is premultiplied for its final opacity.
inline QRgb Premultiplied(const QColor& c, int coverage = 255) {
    const int a = Mul255(c.alpha(), coverage);
    return qRgba(Mul255(c.red(), a), Mul255(c.green(), a), Mul255(c.blue(), a), a);
}

// The colour at each coverage 0-255, premultiplied: looked up per pixel.
std::array<QRgb, 256> Shades(const QColor& c) {
    std::array<QRgb, 256> shades{};
    for (int v = 0; v < 256; ++v) shades[v] = Premultiplied(c, v);
    return shades;
}

// The offset of a shadow or bevel in layer pixels.
QPoint Offset(const Filter& f, float scale) {
    // The angle is in radians and y grows downwards: angle 0, distance 4 and scale 2 give (8, 0).
    // The limit of 16384 matters because the offset also sets the padding of the coverage plane,
    // and with it the memory allocated.
    constexpr int kFar = 1 << 14;
    return QPoint(ClampedInt(std::round(std::cos(f.angle) * f.distance * scale), -kFar, kFar),
                  ClampedInt(std::round(std::sin(f.angle) * f.distance * scale), -kFar, kFar));
}

bool HasOffset(FilterKind k) {
    return k == FilterKind::DropShadow || k == FilterKind::Bevel || k == FilterKind::GradientGlow ||
           k == FilterKind::GradientBevel;
}

// The layer's alpha (inverted for inner shadows and glows), padded on every side by pad
// pixels of what lies outside the layer, blurred and multiplied by the strength.
struct Coverage {
    int pad = 0, width = 0;
    std::vector<std::uint8_t> values;
    // There is no bounds check: x and y may lie outside the layer by at most pad pixels, which
    // CoveragePad ensures for every offset used here.
    int At(int x, int y) const {  // layer coordinates
        return values[static_cast<std::size_t>(y + pad) * width + (x + pad)];
    }
};

Coverage BlurredCoverage(const QImage& layer, const Filter& f, float scale, int pad, bool invert,
                         bool applyStrength) {
    Coverage c;
    c.pad = pad;
    c.width = layer.width() + 2 * pad;
    const int height = layer.height() + 2 * pad;
    // Outside the layer alpha is 0, so an inverted plane starts at 255. The blur still takes what
    // lies beyond the plane as 0, which darkens an inverted plane's rim; pad must exceed the
    // blur's reach plus the offset so that no lookup lands in that rim.
    c.values.assign(static_cast<std::size_t>(c.width) * height, invert ? 255 : 0);
    for (int y = 0; y < layer.height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        const auto* in = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        std::uint8_t* out = c.values.data() + static_cast<std::size_t>(y + pad) * c.width + pad;
        for (int x = 0; x < layer.width(); ++x)
            out[x] = static_cast<std::uint8_t>(qAlpha(in[x]) ^ (invert ? 255 : 0));
    }
    BlurPlane(c.values.data(), c.width, height, c.width, f.blurX * scale, f.blurY * scale, f.passes);
    if (applyStrength && f.strength != 1) {
        // Strength in 256ths, limited so that 255 * k fits an int. Strength 2 gives k = 512: a
        // coverage of 100 becomes 200, and 200 would become 400 and stops at 255.
        const int k = ClampedInt(std::lround(f.strength * 256), 0, 255 * 256);
        for (std::uint8_t& v : c.values) v = static_cast<std::uint8_t>(std::min(255, (v * k + 128) >> 8));
    }
    return c;
}

enum class Area { Inner, Outer, Full };

// Puts the effect (a premultiplied pixel for each layer pixel) with the object: inner
// effects lie on the object, outer ones around it, full ones everywhere; knockout and
// hidden objects leave only the effect (knockout cutting the object's shape out of an
// outer one).
template <class Effect>
void Compose(QImage& layer, Area area, bool knockout, bool hideObject, Effect effect) {
    // The effect is called once for each pixel with layer coordinates. It must not read the layer
    // itself, whose earlier pixels have already been replaced.
    for (int y = 0; y < layer.height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb src = row[x];
            QRgb e = effect(x, y);
            // Clipping by the object's own alpha keeps an inner effect inside the shape and soft
            // along antialiased edges.
            if (area == Area::Inner) e = Scale(e, qAlpha(src));
            if (area == Area::Outer && knockout) e = Scale(e, 255 - qAlpha(src));
            // When the object is hidden without knockout, an outer effect is left whole, including
            // the part that lay beneath the object.
            if (knockout || hideObject)
                row[x] = e;
            else
                row[x] = area == Area::Outer ? Over(src, e) : Over(e, src);
        }
    }
}

// The 256 colours of a gradient ramp, premultiplied.
std::array<QRgb, 256> Ramp(const Filter& f) {
    std::array<QRgb, 256> ramp{};
    // Lists of unequal length are cut to the shorter one; with no stops at all the ramp stays
    // transparent.
    const std::size_t n = std::min(f.gradientColors.size(), f.gradientRatios.size());
    if (n == 0) return ramp;
    for (int i = 0; i < 256; ++i) {
        // Finds the first stop at or past i; the ratios are expected in ascending order. With two
        // stops at 128, entry 128 takes the first one's colour and entry 129 starts from the
        // second's, which gives a hard edge.
        std::size_t k = 0;
        while (k < n && f.gradientRatios[k] < i) ++k;
        QColor c;
        if (k == 0) {
            c = f.gradientColors[0];
        } else if (k == n) {
            c = f.gradientColors[n - 1];
        } else {
            const QColor &a = f.gradientColors[k - 1], &b = f.gradientColors[k];
            const int r0 = f.gradientRatios[k - 1], r1 = f.gradientRatios[k];
            // With stops at 0 and 128, entry 64 gets t = 0.5. Colours and alpha are mixed
            // unpremultiplied, and the result is premultiplied afterwards.
            const float t = r1 > r0 ? float(i - r0) / float(r1 - r0) : 1.f;
            auto mix = [t](int u, int v) { return static_cast<int>(std::lround(u + (v - u) * t)); };
            c = QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                       mix(a.alpha(), b.alpha()));
        }
        ramp[i] = Premultiplied(c);
    }
    return ramp;
}

Area AreaOf(const Filter& f) {
    // onTop wins over inner, so an effect with both set is not clipped to the object.
    if (f.onTop) return Area::Full;
    return f.inner ? Area::Inner : Area::Outer;
}

// How far the blurred coverage of a shadow, glow or bevel reaches past the layer: as far as
// its blur and offset read.
int CoveragePad(const Filter& f, float scale) {
    const QPoint d = f.kind == FilterKind::Glow ? QPoint() : Offset(f, scale);
    // The larger blur and the larger offset component serve all four sides. The padding therefore
    // covers lookups at plus or minus the offset, as bevels make them, with one pixel to spare.
    return BoxReach(std::max(f.blurX, f.blurY) * scale, f.passes) +
           std::max(std::abs(d.x()), std::abs(d.y())) + 1;
}

void ShadowOrGlow(QImage& layer, const Filter& f, float scale) {
    const QPoint d = f.kind == FilterKind::Glow ? QPoint() : Offset(f, scale);
    const int pad = CoveragePad(f, scale);
    const Coverage c = BlurredCoverage(layer, f, scale, pad, f.inner, true);
    const auto shades = Shades(f.color);
    // Looking up at the position minus the offset moves the shadow by plus the offset. For inner
    // effects the coverage is inverted, so the colour is strongest where the shifted surroundings
    // fall on the object.
    Compose(layer, f.inner ? Area::Inner : Area::Outer, f.knockout, !f.compositeSource,
            [&](int x, int y) { return shades[c.At(x - d.x(), y - d.y())]; });
}

void GradientGlow(QImage& layer, const Filter& f, float scale) {
    const QPoint d = Offset(f, scale);
    const int pad = CoveragePad(f, scale);
    // Inverted under the same condition that makes AreaOf return Inner; the two must stay in step,
    // or an effect on top would be drawn from the surroundings instead of the shape.
    const Coverage c = BlurredCoverage(layer, f, scale, pad, f.inner && !f.onTop, true);
    const auto ramp = Ramp(f);
    Compose(layer, AreaOf(f), f.knockout, !f.compositeSource,
            [&](int x, int y) { return ramp[c.At(x - d.x(), y - d.y())]; });
}

// Bevels: the blurred coverage seen from the light (p + d) against from the shade
// (p - d); where the light side has more, the highlight, else the shadow.
void Bevel(QImage& layer, const Filter& f, float scale) {
    const QPoint d = Offset(f, scale);
    const int pad = CoveragePad(f, scale);
    // Strength is held back here and applied to the difference instead. At strength 3, sides of
    // 200 and 100 give 300, cut to 255; strengthened beforehand, both would saturate at 255 and
    // cancel out.
    const Coverage c = BlurredCoverage(layer, f, scale, pad, false, false);
    const float strength = f.strength;
    auto difference = [&](int x, int y) {
        const float v = (c.At(x + d.x(), y + d.y()) - c.At(x - d.x(), y - d.y())) * strength;
        return static_cast<int>(std::clamp(v, -255.f, 255.f));
    };
    if (f.kind == FilterKind::GradientBevel) {
        const auto ramp = Ramp(f);
        // No difference falls on the middle entry, 128. The light side runs towards the start of
        // the ramp (255 gives 128 - 127 = 1) and the shade side towards its end (-255 gives 255).
        Compose(layer, AreaOf(f), f.knockout, !f.compositeSource,
                [&](int x, int y) { return ramp[std::clamp(128 - difference(x, y) / 2, 0, 255)]; });
        return;
    }
    const auto highlight = Shades(f.color), shadow = Shades(f.shadowColor);
    Compose(layer, AreaOf(f), f.knockout, !f.compositeSource, [&](int x, int y) {
        const int v = difference(x, y);
        // The clamp to -255..255 in difference keeps both table indices within 0 to 255.
        return v >= 0 ? highlight[v] : shadow[-v];
    });
}

// m holds 20 values, four rows of five: the factors for red, green, blue and alpha, then an offset
// on the 0-255 scale. The rows give the new red, green, blue and alpha in that order.
void ColorMatrix(QImage& layer, const float* m) {
    for (int y = 0; y < layer.height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb px = row[x];
            const float a = qAlpha(px);
            float r = 0, g = 0, b = 0;
            // The matrix applies to unpremultiplied colours. A bare pixel has none and counts as
            // black, which also avoids dividing by 0, but the offsets still apply to it: an alpha
            // offset of 255 makes it opaque.
            if (a > 0) {
                r = qRed(px) * 255.f / a;
                g = qGreen(px) * 255.f / a;
                b = qBlue(px) * 255.f / a;
            }
            auto ch = [&](int i) {
                return std::clamp(m[i] * r + m[i + 1] * g + m[i + 2] * b + m[i + 3] * a + m[i + 4], 0.f,
                                  255.f);
            };
            const float nr = ch(0), ng = ch(5), nb = ch(10), na = ch(15);
            // Colours are multiplied by the new alpha, not the old one, since the matrix may have
            // changed it; adding 0.5 rounds to nearest.
            row[x] = qRgba(ClampedInt(nr * na / 255 + 0.5f, 0, 255), ClampedInt(ng * na / 255 + 0.5f, 0, 255),
                           ClampedInt(nb * na / 255 + 0.5f, 0, 255), ClampedInt(na + 0.5f, 0, 255));
        }
    }
}

// Each channel the sum of the matrix times the pixels around, divided, plus the bias;
// on unpremultiplied colours.
void Convolution(QImage& layer, const Filter& f) {
    // A kernel whose size does not match its dimensions leaves the layer untouched, which keeps
    // the index into it below within bounds.
    if (f.matrixX <= 0 || f.matrixY <= 0 || f.kernel.size() != std::size_t(f.matrixX) * f.matrixY) return;
    const QImage src = layer.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width(), h = src.height();
    const float divisor = f.divisor != 0 ? f.divisor : 1;
    const QRgb outside = f.defaultColor.rgba();
    // An even size has no middle, so the extra tap falls on the left or top: a width of 4 reads
    // from x - 2 to x + 1.
    const int cx = f.matrixX / 2, cy = f.matrixY / 2;
    // The result goes to a separate picture because later pixels still need their neighbours'
    // original values.
    QImage out(src.size(), QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        platform::Checkpoint(platform::kRowWork);
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float sr = 0, sg = 0, sb = 0, sa = 0;
            for (int j = 0; j < f.matrixY; ++j) {
                int sy = y + j - cy;
                const bool rowOut = sy < 0 || sy >= h;
                if (rowOut && f.clamp) sy = std::clamp(sy, 0, h - 1);
                // A null row marks one that lies outside while clamping is off; each of its taps
                // then takes the default colour.
                const auto* in =
                    rowOut && !f.clamp ? nullptr : reinterpret_cast<const QRgb*>(src.constScanLine(sy));
                for (int i = 0; i < f.matrixX; ++i) {
                    int sx = x + i - cx;
                    QRgb p;
                    if (!in || ((sx < 0 || sx >= w) && !f.clamp)) {
                        p = outside;
                    } else {
                        // Changes sx only when clamping is on, as columns outside were otherwise
                        // dealt with above.
                        sx = std::clamp(sx, 0, w - 1);
                        p = in[sx];
                    }
                    const float k = f.kernel[static_cast<std::size_t>(j) * f.matrixX + i];
                    sr += k * qRed(p);
                    sg += k * qGreen(p);
                    sb += k * qBlue(p);
                    sa += k * qAlpha(p);
                }
            }
            auto channel = [&](float s) { return ClampedInt(std::lround(s / divisor + f.bias), 0, 255); };
            const QRgb self = reinterpret_cast<const QRgb*>(src.constScanLine(y))[x];
            // With preserveAlpha the source pixel's own alpha is kept and the alpha sum is
            // ignored.
            o[x] = qRgba(channel(sr), channel(sg), channel(sb), f.preserveAlpha ? qAlpha(self) : channel(sa));
        }
    }
    layer = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// The margins are in layer pixels, in the order left, top, right, bottom. Kinds that draw nothing
// past the layer's edge get none.
QMargins FilterReach(const Filter& f, float scale) {
    switch (f.kind) {
        case FilterKind::Blur: {
            const int rx = BoxReach(f.blurX * scale, f.passes), ry = BoxReach(f.blurY * scale, f.passes);
            return QMargins(rx, ry, rx, ry);
        }
        case FilterKind::DropShadow:
        case FilterKind::Glow:
        case FilterKind::Bevel:
        case FilterKind::GradientGlow:
        case FilterKind::GradientBevel: {
            // Such an effect is clipped to the object's alpha, so it cannot show outside it.
            if (f.inner && !f.onTop) return {};
            const int rx = BoxReach(f.blurX * scale, f.passes), ry = BoxReach(f.blurY * scale, f.passes);
            // A drop shadow offset by (4, -2) adds 4 to the right margin and 2 to the top one,
            // while a bevel with that offset adds 4 to both left and right and 2 to both top and
            // bottom.
            const QPoint d = HasOffset(f.kind) ? Offset(f, scale) : QPoint();
            // A shadow reaches one way; a bevel's highlight and shadow both.
            if (f.kind == FilterKind::DropShadow)
                return QMargins(rx + std::max(0, -d.x()), ry + std::max(0, -d.y()), rx + std::max(0, d.x()),
                                ry + std::max(0, d.y()));
            return QMargins(rx + std::abs(d.x()), ry + std::abs(d.y()), rx + std::abs(d.x()),
                            ry + std::abs(d.y()));
        }
        default:
            return {};
    }
}

// A rough cost from a pixel count alone, leaving out the padding that FilterWorkOn adds. The
// blur's width plays no part, since running sums cost the same at any width; a blur of two passes
// counts 14 a pixel.
double FilterWork(const Filter& f, double pixels) {
    switch (f.kind) {
        case FilterKind::ColorMatrix:
            return pixels * 2;
        case FilterKind::Convolution:
            return pixels * (2 + double(f.matrixX) * f.matrixY);
        case FilterKind::Blur:  // every pass over four channels
            return pixels * (2 + 6.0 * f.passes);
        default:
            return pixels * (3 + 2.0 * f.passes);
    }
}

double FilterWorkOn(const Filter& f, QSize layer, float scale) {
    // Computed as a double so that large sizes cannot overflow an int; a negative size counts as
    // empty.
    const double pixels = double(std::max(0, layer.width())) * std::max(0, layer.height());
    switch (f.kind) {
        case FilterKind::Blur:
            return FilterWork(f, pixels);
        case FilterKind::ColorMatrix:
            return pixels * 7;
        case FilterKind::Convolution:
            return pixels * (40 + 2.0 * f.matrixX * f.matrixY);
        case FilterKind::DisplacementMap:
            return pixels * 12;
        default: {
            // The coverage plane, padded, made and blurred (a byte a pixel); the effect put
            // with the layer's pixels.
            const double pad = 2.0 * CoveragePad(f, scale);
            const double plane = (std::max(0, layer.width()) + pad) * (std::max(0, layer.height()) + pad);
            // For a 100 x 50 layer with a CoveragePad of 10 and two passes, the plane is 120 x 70
            // = 8400 bytes at 6 each, plus 5000 pixels at 3: 65400 in all.
            return plane * (2 + 2.0 * f.passes) + pixels * 3;
        }
    }
}

// The layer is read as 32-bit premultiplied pixels. scale turns the filter's lengths into layer
// pixels, and origin matters only to the displacement map, which has to line up with the layer.
void ApplyFilter(QImage& layer, const Filter& f, float scale, QPoint origin) {
    if (layer.isNull()) return;
    switch (f.kind) {
        case FilterKind::DisplacementMap:
            layer = ApplyDisplacementMap(layer, f, origin, scale);
            return;
        case FilterKind::Blur:
            BlurImage(layer, f.blurX * scale, f.blurY * scale, f.passes);
            return;
        case FilterKind::DropShadow:
        case FilterKind::Glow:
            ShadowOrGlow(layer, f, scale);
            return;
        case FilterKind::GradientGlow:
            GradientGlow(layer, f, scale);
            return;
        case FilterKind::Bevel:
        case FilterKind::GradientBevel:
            Bevel(layer, f, scale);
            return;
        case FilterKind::ColorMatrix:
            ColorMatrix(layer, f.matrix);
            return;
        case FilterKind::Convolution:
            Convolution(layer, f);
            return;
    }
}

void TransformColors(QImage& layer, const ColorTransform& c) {
    if (c.IsIdentity()) return;
    if (c.IsAlphaOnly()) {
        // With only alpha changing, the premultiplied pixel can be scaled directly, without the
        // rounding loss of dividing and multiplying again. A factor of 0.5 gives k = 128, and
        // factors above 1 have no effect beyond 255.
        const int k = ClampedInt(std::lround(c.am * 255), 0, 255);
        for (int y = 0; y < layer.height(); ++y) {
            platform::Checkpoint(platform::kRowWork);
            auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
            for (int x = 0; x < layer.width(); ++x) row[x] = Scale(row[x], k);
        }
        return;
    }
    for (int y = 0; y < layer.height(); ++y) {
        platform::Checkpoint(platform::kRowWork);
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb px = row[x];
            const int a = qAlpha(px);
            if (a == 0) continue;  // what the object leaves bare stays bare, as drawn directly
            // The transform needs unpremultiplied colours: red 64 at alpha 128 becomes 64 * 255 /
            // 128 = 127. Premultiplied input keeps each colour at or below alpha, so the quotient
            // stays within 255.
            row[x] = Premultiplied(
                c.Apply(QColor(qRed(px) * 255 / a, qGreen(px) * 255 / a, qBlue(px) * 255 / a, a)));
        }
    }
}

QImage ApplyDisplacementMap(const QImage& sourceImage, const Filter& f, QPoint origin, float scale) {
    const QImage source = sourceImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Without a usable map the picture comes back undisplaced, though converted to the
    // premultiplied format.
    if (!f.map || f.map->Disposed() || source.isNull()) return source;
    const BitmapData& map = *f.map;
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    const int w = source.width(), h = source.height();
    // The selector is a channel bit: 1 red, 2 green, 4 blue, 8 alpha. Other values yield 128, the
    // neutral level, so that axis is not displaced.
    auto component = [](std::uint32_t p, int which) {
        switch (which) {
            case 1:
                return int(qRed(p));
            case 2:
                return int(qGreen(p));
            case 4:
                return int(qBlue(p));
            case 8:
                return int(qAlpha(p));
            default:
                return 128;
        }
    };
    const QRgb outside = Premultiplied(f.color);
    // A scaleX of 64 at scale 1 gives 0.25 a level: a component of 255 reads 31 pixels to the
    // right, and 0 reads 32 to the left.
    const double sx = double(f.scaleX) * scale / 256, sy = double(f.scaleY) * scale / 256;
    for (int y = 0; y < h; ++y) {
        platform::Checkpoint(platform::kRowWork);
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        // 64 bits: a script may put the map at either end of the int range.
        const long long my = static_cast<long long>(std::floor((y - origin.y()) / scale)) - f.mapPoint.y();
        const bool mapRow = my >= 0 && my < map.Height();
        for (int x = 0; x < w; ++x) {
            const long long mx =
                static_cast<long long>(std::floor((x - origin.x()) / scale)) - f.mapPoint.x();
            // Pixels the map does not cover keep their own position and are copied unchanged.
            int fromX = x, fromY = y;
            if (mapRow && mx >= 0 && mx < map.Width()) {
                const std::uint32_t m = map.Get32(int(mx), int(my));
                // The clamp to the int range comes before the conversion, because a large scale
                // could push the sum past what an int holds.
                fromX = ClampedInt<int>(x + std::floor((component(m, f.componentX) - 128) * sx));
                fromY = ClampedInt<int>(y + std::floor((component(m, f.componentY) - 128) * sy));
            }
            if (fromX < 0 || fromX >= w || fromY < 0 || fromY >= h) {
                switch (f.outside) {
                    case Filter::Outside::Wrap:
                        // The remainder of a negative number is negative in C++, hence the second
                        // step: with w = 10, -1 becomes 9. A coordinate already inside is left as
                        // it is.
                        fromX = ((fromX % w) + w) % w;
                        fromY = ((fromY % h) + h) % h;
                        break;
                    case Filter::Outside::Clamp:
                        fromX = std::clamp(fromX, 0, w - 1);
                        fromY = std::clamp(fromY, 0, h - 1);
                        break;
                    case Filter::Outside::Ignore:
                        // Both axes go back to the pixel's own position even if only one of them
                        // fell outside.
                        fromX = x;
                        fromY = y;
                        break;
                    case Filter::Outside::Color:
                        o[x] = outside;
                        // Moves on to the next pixel, as fromX and fromY still point outside the
                        // source.
                        continue;
                }
            }
            o[x] = reinterpret_cast<const QRgb*>(source.constScanLine(fromY))[fromX];
        }
    }
    return out;
}

}  // namespace swfplayer
