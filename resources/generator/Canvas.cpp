/*
 * Paints pictures as straight-alpha doubles and rounds them to bytes at the end. Shade sets pixels
 * outright, while Fill turns a signed distance into coverage and blends through Over, so later
 * fills lie on top of earlier ones. Blit copies without blending. The bitmap conversions pass
 * their channels through ToByte, which clamps, so colours may leave the range 0 to 1 while a
 * picture is being built.
 */
#include "resources/generator/Canvas.h"

#include <algorithm>
#include <cmath>

namespace resgen {

Rgba Rgb255(int r, int g, int b, double a) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

Rgba Mix(const Rgba& x, const Rgba& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba Scale(const Rgba& c, double k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

double SmoothStep(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// The sum is divided by its own alpha because colours are stored unpremultiplied. Half-covered
// opaque white over a clear canvas gives alpha 0.5 and still pure white; over opaque black it
// gives grey 0.5 with alpha 1.
Rgba Over(const Rgba& d, const Rgba& s, double coverage) {
    const double sa = Clamp01(s.a * coverage);
    const double outA = sa + d.a * (1 - sa);
    // Both layers are clear: leaving here avoids dividing by zero below.
    if (outA <= 0) return {0, 0, 0, 0};
    auto channel = [&](double sc, double dc) { return (sc * sa + dc * d.a * (1 - sa)) / outA; };
    return {channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b), outA};
}

Canvas::Canvas(int width, int height, Rgba background)
    : width_(width), height_(height), pixels_(std::size_t(width) * height, background) {}

void Canvas::Shade(const std::function<Rgba(double, double)>& colour) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) At(x, y) = colour(x + 0.5, y + 0.5);
}

void Canvas::Fill(const std::function<double(Point)>& distance, const std::function<Rgba(Point)>& colour) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Point p{x + 0.5, y + 0.5};
            // A centre on the outline gets half coverage, one 0.5 or more inside gets 1, and one
            // 0.5 or more outside gets 0 and is left untouched.
            const double coverage = Clamp01(0.5 - distance(p));
            if (coverage > 0) At(x, y) = Over(At(x, y), colour(p), coverage);
        }
    }
}

void Canvas::Fill(const std::function<double(Point)>& distance, Rgba colour) {
    Fill(distance, [colour](Point) { return colour; });
}

void Canvas::Blit(const Canvas& source, int left, int top) {
    for (int y = 0; y < source.height_; ++y)
        for (int x = 0; x < source.width_; ++x) {
            // Parts that fall outside this canvas are dropped, so left and top may be negative.
            const int tx = left + x, ty = top + y;
            if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) At(tx, ty) = source.At(x, y);
        }
}

namespace {
BYTE ToByte(double v) {
    return BYTE(std::lround(Clamp01(v) * 255.0));
}
}  // namespace

WinBitmap Canvas::ToBitmap32() const {
    WinBitmap picture(width_, height_, 32);
    for (int y = 0; y < height_; ++y) {
        BYTE* row = picture.Row(y);
        for (int x = 0; x < width_; ++x) {
            const Rgba& c = At(x, y);
            const bool clear = ToByte(c.a) == 0;  // no stray colour under transparent pixels
            row[4 * x] = clear ? 0 : ToByte(c.b);
            row[4 * x + 1] = clear ? 0 : ToByte(c.g);
            row[4 * x + 2] = clear ? 0 : ToByte(c.r);
            row[4 * x + 3] = ToByte(c.a);
        }
    }
    picture.MarkAlphaMode(0);
    return picture;
}

WinBitmap Canvas::ToBitmap24() const {
    WinBitmap picture(width_, height_, 24);
    for (int y = 0; y < height_; ++y) {
        BYTE* row = picture.Row(y);
        for (int x = 0; x < width_; ++x) {
            const Rgba& c = At(x, y);
            // DIB pixels are stored blue, green, red.
            row[3 * x] = ToByte(c.b);
            row[3 * x + 1] = ToByte(c.g);
            row[3 * x + 2] = ToByte(c.r);
        }
    }
    return picture;
}

WinBitmap Canvas::ToGrey8() const {
    WinBitmap picture(width_, height_, 8);
    for (int y = 0; y < height_; ++y) {
        BYTE* row = picture.Row(y);
        for (int x = 0; x < width_; ++x) row[x] = ToByte(At(x, y).g);
    }
    return picture;
}

}  // namespace resgen
