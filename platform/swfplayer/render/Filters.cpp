#include "platform/swfplayer/render/Filters.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/NumberCast.h"

namespace swfplayer {

namespace {

// Past this a filter reaches beyond any layer drawn (layers are at most 4,096 pixels a side).
constexpr int kMaxFilterMargin = 1 << 16;

// One box pass over a row or column of n values, stride apart, window w (odd or even).
void BoxLine(std::uint8_t* data, int n, int stride, int w, std::vector<int>& tmp) {
    if (w <= 1 || n <= 0) return;
    tmp.resize(n);
    for (int i = 0; i < n; ++i) tmp[i] = data[static_cast<std::ptrdiff_t>(i) * stride];
    const int before = w / 2, after = w - 1 - before;
    int sum = 0;
    for (int i = 0; i <= std::min(after, n - 1); ++i) sum += tmp[i];
    for (int i = 0; i < n; ++i) {
        data[static_cast<std::ptrdiff_t>(i) * stride] = static_cast<std::uint8_t>((sum + w / 2) / w);
        const int out = i - before, in = i + after + 1;
        if (out >= 0 && out < n) sum -= tmp[out];
        if (in >= 0 && in < n) sum += tmp[in];
    }
}

// Box blur of one 8-bit plane (width x height, rows stride bytes apart, values pixel apart).
void BlurPlane(std::uint8_t* base, int width, int height, int rowStride, int pixel, float bx, float by,
               int passes) {
    const int wx = ClampedInt(std::round(bx), 1, 1 << 24);
    const int wy = ClampedInt(std::round(by), 1, 1 << 24);
    std::vector<int> tmp;
    for (int p = 0; p < passes; ++p) {
        if (wx > 1)
            for (int y = 0; y < height; ++y)
                BoxLine(base + static_cast<std::ptrdiff_t>(y) * rowStride, width, pixel, wx, tmp);
        if (wy > 1)
            for (int x = 0; x < width; ++x)
                BoxLine(base + static_cast<std::ptrdiff_t>(x) * pixel, height, rowStride, wy, tmp);
    }
}

QImage AlphaPlane(const QImage& layer, int dx, int dy) {
    QImage a(layer.size(), QImage::Format_Alpha8);
    a.fill(0);
    for (int y = 0; y < layer.height(); ++y) {
        const int sy = y - dy;
        if (sy < 0 || sy >= layer.height()) continue;
        const auto* in = reinterpret_cast<const QRgb*>(layer.constScanLine(sy));
        std::uint8_t* out = a.scanLine(y);
        for (int x = 0; x < layer.width(); ++x) {
            const int sx = x - dx;
            if (sx >= 0 && sx < layer.width()) out[x] = static_cast<std::uint8_t>(qAlpha(in[sx]));
        }
    }
    return a;
}

void BlurAlpha(QImage& a, float bx, float by, int passes) {
    BlurPlane(a.bits(), a.width(), a.height(), static_cast<int>(a.bytesPerLine()), 1, bx, by,
              std::max(passes, 1));
}

// A coloured layer from a coverage plane: colour with alpha = colour alpha * coverage.
QImage Colorize(const QImage& coverage, QColor color, float strength) {
    QImage out(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    const int red = color.red(), green = color.green(), blue = color.blue(), alpha = color.alpha();
    for (int y = 0; y < coverage.height(); ++y) {
        const std::uint8_t* in = coverage.constScanLine(y);
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x) {
            const int a = std::min(255, static_cast<int>(in[x] * strength + 0.5f)) * alpha / 255;
            o[x] = qRgba(red * a / 255, green * a / 255, blue * a / 255, a);
        }
    }
    return out;
}

void Invert(QImage& a) {
    for (int y = 0; y < a.height(); ++y) {
        std::uint8_t* p = a.scanLine(y);
        for (int x = 0; x < a.width(); ++x) p[x] = static_cast<std::uint8_t>(255 - p[x]);
    }
}

// Composites effect with the object: inner effects lie on the object, outer ones under it;
// knockout leaves only the effect.
void Combine(QImage& layer, const QImage& effect, bool inner, bool knockout) {
    QImage result(layer.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter p(&result);
    if (inner) {
        if (!knockout) p.drawImage(0, 0, layer);
        p.setCompositionMode(knockout ? QPainter::CompositionMode_Source
                                      : QPainter::CompositionMode_SourceAtop);
        p.drawImage(0, 0, effect);
        if (knockout) {
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, layer);
        }
    } else {
        p.drawImage(0, 0, effect);
        p.setCompositionMode(knockout ? QPainter::CompositionMode_DestinationOut
                                      : QPainter::CompositionMode_SourceOver);
        p.drawImage(0, 0, layer);
    }
    p.end();
    layer = std::move(result);
}

void ColorMatrix(QImage& layer, const float* m) {
    for (int y = 0; y < layer.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb px = row[x];
            const float a = qAlpha(px);
            float r = 0, g = 0, b = 0;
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
            row[x] = qRgba(ClampedInt(nr * na / 255 + 0.5f, 0, 255), ClampedInt(ng * na / 255 + 0.5f, 0, 255),
                           ClampedInt(nb * na / 255 + 0.5f, 0, 255), ClampedInt(na + 0.5f, 0, 255));
        }
    }
}

}  // namespace

void BoxBlur(QImage& image, float bx, float by, int passes) {
    for (int c = 0; c < 4; ++c)
        BlurPlane(image.bits() + c, image.width(), image.height(), static_cast<int>(image.bytesPerLine()), 4,
                  bx, by, std::max(passes, 1));
}

int FilterMargin(const Filter& f, float scale) {
    const float blur = std::max(f.blurX, f.blurY) * std::max(f.passes, 1);
    return ClampedInt(std::ceil((blur + std::abs(f.distance)) * scale), 0, kMaxFilterMargin) + 2;
}

void ApplyFilter(QImage& layer, const Filter& f, float scale) {
    const float bx = f.blurX * scale, by = f.blurY * scale;
    const int dx =
        ClampedInt(std::round(std::cos(f.angle) * f.distance * scale), -kMaxFilterMargin, kMaxFilterMargin);
    const int dy =
        ClampedInt(std::round(std::sin(f.angle) * f.distance * scale), -kMaxFilterMargin, kMaxFilterMargin);
    switch (f.kind) {
        case FilterKind::Blur:
            BoxBlur(layer, bx, by, f.passes);
            return;
        case FilterKind::DropShadow:
        case FilterKind::Glow: {
            if (f.passes == 0) return;
            QImage a =
                AlphaPlane(layer, f.kind == FilterKind::Glow ? 0 : dx, f.kind == FilterKind::Glow ? 0 : dy);
            if (f.inner) Invert(a);
            BlurAlpha(a, bx, by, f.passes);
            Combine(layer, Colorize(a, f.color, f.strength), f.inner, f.knockout);
            return;
        }
        case FilterKind::Bevel: {
            if (f.passes == 0) return;
            // The file's first colour lights the edges facing the light (as players read it).
            QImage lit = AlphaPlane(layer, dx, dy), dark = AlphaPlane(layer, -dx, -dy);
            BlurAlpha(lit, bx, by, f.passes);
            BlurAlpha(dark, bx, by, f.passes);
            QImage high(layer.size(), QImage::Format_Alpha8), shade(layer.size(), QImage::Format_Alpha8);
            for (int y = 0; y < layer.height(); ++y) {
                const std::uint8_t* l = lit.constScanLine(y);
                const std::uint8_t* d = dark.constScanLine(y);
                std::uint8_t* h = high.scanLine(y);
                std::uint8_t* s = shade.scanLine(y);
                for (int x = 0; x < layer.width(); ++x) {
                    const float diff = (int(d[x]) - int(l[x])) * f.strength;
                    h[x] = static_cast<std::uint8_t>(std::clamp(diff, 0.f, 255.f));
                    s[x] = static_cast<std::uint8_t>(std::clamp(-diff, 0.f, 255.f));
                }
            }
            QImage effect = Colorize(high, f.color, 1);
            {
                QPainter p(&effect);
                p.drawImage(0, 0, Colorize(shade, f.highlight, 1));
            }
            if (f.onTop) {
                QPainter p(&layer);
                p.drawImage(0, 0, effect);
                return;
            }
            Combine(layer, effect, f.inner, f.knockout);
            return;
        }
        case FilterKind::ColorMatrix:
            ColorMatrix(layer, f.matrix);
            return;
        default:
            return;
    }
}

}  // namespace swfplayer
