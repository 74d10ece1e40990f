#include "platform/swfplayer/render/GradientStops.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace swfplayer {

namespace {

// The display's 8-bit values to linear light and back (the sRGB curve).
double ToLinear(int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int FromLinear(double l) {
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(c * 255)), 0, 255);
}

QColor Mix(const QColor& a, const QColor& b, double t, bool linear) {
    auto mix = [t](double u, double v) { return u + (v - u) * t; };
    auto channel = [&](int u, int v) {
        return linear ? FromLinear(mix(ToLinear(u), ToLinear(v)))
                      : std::clamp(static_cast<int>(std::lround(mix(u, v))), 0, 255);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  std::clamp(static_cast<int>(std::lround(mix(a.alpha(), b.alpha()))), 0, 255));
}

// Qt drops a stop at the position of the one before: the later one goes a hair after it.
constexpr double kStep = 1e-5;

}  // namespace

QGradientStops RampStops(const std::vector<GradientStop>& stops, bool linearRgb,
                         const ColorTransform& color) {
    QGradientStops out;
    double previousRatio = 0;
    int sharing = 0;  // stops before this one at its ratio
    for (const GradientStop& s : stops) {
        // A ratio below the one before counts as that one.
        const double clamped = std::clamp(std::max(double(s.ratio), previousRatio), 0.0, 1.0);
        sharing = !out.isEmpty() && clamped == previousRatio ? sharing + 1 : 0;
        previousRatio = clamped;
        // Flash's ramp moves on by one stop per step: of stops sharing a ratio the second
        // starts there and each later one a step after, those past the ramp's end unseen.
        const double step = std::max(0, sharing - 1) / 255.0;
        if (clamped * 255 + sharing > 255.5) continue;
        const double ratio = std::min(clamped + step, 1.0);
        const QColor c = color.Apply(s.color);
        // Qt mixes premultiplied colours in the display's values; Flash mixes them as they
        // are, or in linear light: between such stops, one stop every ramp step.
        if (!out.isEmpty() && ratio > out.last().first &&
            (linearRgb || c.alpha() != out.last().second.alpha())) {
            const double from = out.last().first;
            const QColor start = out.last().second;
            const int steps = std::max(1, static_cast<int>(std::lround((ratio - from) * 255)));
            for (int k = 1; k < steps; ++k) {
                const double t = double(k) / steps;
                out.append({from + (ratio - from) * t, Mix(start, c, t, linearRgb)});
            }
        }
        out.append({ratio, c});
    }
    // Qt keeps one stop per place: where stops share a ratio the later stays there and the
    // earlier ones step back a hair, ending the band before.
    for (qsizetype i = out.size() - 2; i >= 0; --i)
        out[i].first = std::min(out[i].first, out[i + 1].first - kStep);
    while (out.size() > 1 && out[1].first <= 0) out.removeFirst();
    if (!out.isEmpty()) out[0].first = std::max(out[0].first, 0.0);
    return out;
}

}  // namespace swfplayer
