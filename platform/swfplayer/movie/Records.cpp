#include "platform/swfplayer/movie/Records.h"

#include <algorithm>
#include <cmath>

#include "platform/NumberCast.h"
#include "platform/swfplayer/movie/Reader.h"

namespace swfplayer {

namespace {
float Finite(float v) {
    return std::isfinite(v) ? v : 0;
}

int Clamp255(float v) {
    return ClampedInt(v + 0.5f, 0, 255);
}
}  // namespace

QColor ColorTransform::Apply(QColor c) const {
    return QColor(Clamp255(c.red() * rm + ra), Clamp255(c.green() * gm + ga), Clamp255(c.blue() * bm + ba),
                  Clamp255(c.alpha() * am + aa));
}

ColorTransform ColorTransform::Then(const ColorTransform& o) const {
    ColorTransform t;
    t.rm = rm * o.rm;
    t.gm = gm * o.gm;
    t.bm = bm * o.bm;
    t.am = am * o.am;
    t.ra = ra * o.rm + o.ra;
    t.ga = ga * o.gm + o.ga;
    t.ba = ba * o.bm + o.ba;
    t.aa = aa * o.am + o.aa;
    return t;
}

QRectF ReadRect(Reader& r) {
    r.Align();
    const int bits = static_cast<int>(r.UB(5));
    const double xmin = r.SB(bits), xmax = r.SB(bits), ymin = r.SB(bits), ymax = r.SB(bits);
    r.Align();
    return QRectF(QPointF(xmin, ymin), QPointF(xmax, ymax));
}

QTransform ReadMatrix(Reader& r) {
    r.Align();
    double sx = 1, sy = 1, r0 = 0, r1 = 0;
    if (r.UB(1)) {
        const int bits = static_cast<int>(r.UB(5));
        sx = r.FB(bits);
        sy = r.FB(bits);
    }
    if (r.UB(1)) {
        const int bits = static_cast<int>(r.UB(5));
        r0 = r.FB(bits);
        r1 = r.FB(bits);
    }
    const int bits = static_cast<int>(r.UB(5));
    const double tx = r.SB(bits), ty = r.SB(bits);
    r.Align();
    // x' = sx*x + r1*y + tx; y' = r0*x + sy*y + ty.
    return QTransform(sx, r0, r1, sy, tx, ty);
}

ColorTransform ReadColorTransform(Reader& r, bool withAlpha) {
    r.Align();
    ColorTransform c;
    const bool hasAdd = r.UB(1), hasMult = r.UB(1);
    const int bits = static_cast<int>(r.UB(4));
    if (hasMult) {
        c.rm = r.SB(bits) / 256.f;
        c.gm = r.SB(bits) / 256.f;
        c.bm = r.SB(bits) / 256.f;
        if (withAlpha) c.am = r.SB(bits) / 256.f;
    }
    if (hasAdd) {
        c.ra = static_cast<float>(r.SB(bits));
        c.ga = static_cast<float>(r.SB(bits));
        c.ba = static_cast<float>(r.SB(bits));
        if (withAlpha) c.aa = static_cast<float>(r.SB(bits));
    }
    r.Align();
    return c;
}

QColor ReadRgb(Reader& r) {
    const int red = r.U8(), green = r.U8(), blue = r.U8();
    return QColor(red, green, blue);
}

QColor ReadRgba(Reader& r) {
    const int red = r.U8(), green = r.U8(), blue = r.U8(), alpha = r.U8();
    return QColor(red, green, blue, alpha);
}

std::vector<Filter> ReadFilters(Reader& r, std::vector<std::string>* refused) {
    std::vector<Filter> filters;
    const int count = r.U8();
    for (int i = 0; i < count; ++i) {
        Filter f;
        const int id = r.U8();
        f.kind = static_cast<FilterKind>(id);
        // The flag byte shared by the shadow kinds: inner, knockout, composite source, then
        // on top and four bits of passes (bevels and gradients) or five bits of passes.
        auto readFlags = [&](bool hasOnTop) {
            const int flags = r.U8();
            f.inner = flags & 0x80;
            f.knockout = flags & 0x40;
            f.compositeSource = flags & 0x20;
            f.onTop = hasOnTop && (flags & 0x10);
            f.passes = flags & (hasOnTop ? 0x0f : 0x1f);
        };
        bool keep = true;
        switch (f.kind) {
            case FilterKind::DropShadow:
            case FilterKind::Glow:
            case FilterKind::Bevel:
                f.color = ReadRgba(r);
                if (f.kind == FilterKind::Bevel) f.shadowColor = ReadRgba(r);
                f.blurX = r.Fixed16();
                f.blurY = r.Fixed16();
                if (f.kind != FilterKind::Glow) {
                    f.angle = r.Fixed16();
                    f.distance = r.Fixed16();
                }
                f.strength = r.Fixed8();
                readFlags(f.kind == FilterKind::Bevel);
                break;
            case FilterKind::Blur:
                f.blurX = r.Fixed16();
                f.blurY = r.Fixed16();
                f.passes = r.U8() >> 3;
                break;
            case FilterKind::GradientGlow:
            case FilterKind::GradientBevel: {
                const int n = r.U8();
                for (int k = 0; k < n; ++k) f.gradientColors.push_back(ReadRgba(r));
                for (int k = 0; k < n; ++k) f.gradientRatios.push_back(r.U8());
                f.blurX = r.Fixed16();
                f.blurY = r.Fixed16();
                f.angle = r.Fixed16();
                f.distance = r.Fixed16();
                f.strength = r.Fixed8();
                readFlags(true);
                break;
            }
            case FilterKind::Convolution: {
                f.matrixX = r.U8();
                f.matrixY = r.U8();
                f.divisor = r.Float();
                f.bias = r.Float();
                keep = f.matrixX <= kMaxConvolutionSide && f.matrixY <= kMaxConvolutionSide;
                const std::size_t cells = std::size_t(f.matrixX) * f.matrixY;
                if (keep) {
                    f.kernel.resize(cells);
                    for (float& k : f.kernel) k = Finite(r.Float());
                } else {
                    r.Skip(4 * cells);
                    if (refused)
                        refused->push_back("convolution filter of " + std::to_string(f.matrixX) + " x " +
                                           std::to_string(f.matrixY) + " refused: at most " +
                                           std::to_string(kMaxConvolutionSide) + " a side");
                }
                f.defaultColor = ReadRgba(r);
                const int flags = r.U8();
                f.clamp = flags & 0x02;
                f.preserveAlpha = flags & 0x01;
                if (!std::isfinite(f.divisor)) f.divisor = 1;
                if (!std::isfinite(f.bias)) f.bias = 0;
                break;
            }
            case FilterKind::ColorMatrix:
                for (float& m : f.matrix) m = Finite(r.Float());
                break;
            default:
                return filters;  // an unknown filter ends the list: its length is unknown
        }
        // Flash's ranges: blur 0-255, quality 0-15, strength 0-255.
        f.passes = std::clamp(f.passes, 0, 15);
        f.blurX = std::clamp(f.blurX, 0.f, 255.f);
        f.blurY = std::clamp(f.blurY, 0.f, 255.f);
        f.strength = std::clamp(f.strength, 0.f, 255.f);
        if (!std::isfinite(f.angle)) f.angle = 0;
        if (!std::isfinite(f.distance)) f.distance = 0;
        f.distance = std::clamp(f.distance, -512.f, 512.f);
        if (keep) filters.push_back(std::move(f));
    }
    return filters;
}

}  // namespace swfplayer
