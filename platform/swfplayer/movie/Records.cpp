#include "platform/swfplayer/movie/Records.h"

#include <algorithm>
#include <cmath>

#include "platform/NumberCast.h"
#include "platform/swfplayer/movie/Reader.h"

namespace swfplayer {

namespace {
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

std::vector<Filter> ReadFilters(Reader& r) {
    std::vector<Filter> filters;
    const int count = r.U8();
    for (int i = 0; i < count; ++i) {
        Filter f;
        const int id = r.U8();
        f.kind = static_cast<FilterKind>(id);
        switch (id) {
            case 0:    // drop shadow
            case 2:    // glow
            case 3: {  // bevel
                f.color = ReadRgba(r);
                if (id == 3) f.highlight = ReadRgba(r);
                f.blurX = r.Fixed16();
                f.blurY = r.Fixed16();
                if (id != 2) {
                    f.angle = r.Fixed16();
                    f.distance = r.Fixed16();
                }
                f.strength = r.Fixed8();
                const int flags = r.U8();
                f.inner = flags & 0x80;
                f.knockout = flags & 0x40;
                if (id == 3) {
                    f.onTop = flags & 0x10;
                    f.passes = flags & 0x0f;
                } else {
                    f.passes = flags & 0x1f;
                }
                break;
            }
            case 1:
                f.blurX = r.Fixed16();
                f.blurY = r.Fixed16();
                f.passes = r.U8() >> 3;
                break;
            case 4:
            case 7: {  // gradient glow and bevel: kept as their first colour
                const int n = r.U8();
                for (int k = 0; k < n; ++k) {
                    const QColor c = ReadRgba(r);
                    if (k == 0) f.color = c;
                }
                r.Skip(n);
                f.blurX = r.Fixed16();
                f.blurY = r.Fixed16();
                f.angle = r.Fixed16();
                f.distance = r.Fixed16();
                f.strength = r.Fixed8();
                const int flags = r.U8();
                f.inner = flags & 0x80;
                f.knockout = flags & 0x40;
                f.passes = flags & 0x0f;
                f.kind = id == 4 ? FilterKind::Glow : FilterKind::Bevel;
                f.highlight = f.color;
                break;
            }
            case 5: {
                const int cols = r.U8(), rows = r.U8();
                r.Skip(8 + 4 * std::size_t(cols) * rows + 4 + 1);
                break;
            }
            case 6:
                for (float& m : f.matrix) m = r.Float();
                break;
            default:
                return filters;  // an unknown filter ends the list: its length is unknown
        }
        f.passes = std::clamp(f.passes, 0, 15);
        f.blurX = std::clamp(f.blurX, 0.f, 255.f);
        f.blurY = std::clamp(f.blurY, 0.f, 255.f);
        if (!std::isfinite(f.angle)) f.angle = 0;
        if (!std::isfinite(f.distance)) f.distance = 0;
        f.distance = std::clamp(f.distance, -512.f, 512.f);
        if (id != 5) filters.push_back(f);
    }
    return filters;
}

}  // namespace swfplayer
