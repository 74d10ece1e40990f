// Hue, lightness and saturation planes for the saturation adjustment.
#include <algorithm>
#include <cmath>

#include "platform/primitives/image/ImagePrimitives.h"

namespace primitives::image {

namespace {
// The limit is applied while the value is still a long, because a cast to Byte would wrap it.
inline Byte ToByte(double v) {
    return Byte(std::clamp(std::lround(v), 0L, 255L));
}

// One turn is added or removed at most, which is enough for the callers' range of -2 to 8. The
// channel rises from m1 to m2 in the first sixth, holds m2 up to 3, falls back by 4 and then stays
// at m1.
double HueToChannel(double m1, double m2, double h) {  // h in sixths of the circle, any range
    if (h < 0) h += 6;
    if (h >= 6) h -= 6;
    if (h < 1) return m1 + (m2 - m1) * h;
    if (h < 3) return m2;
    if (h < 4) return m1 + (m2 - m1) * (4 - h);
    return m1;
}
}  // namespace

void BGRToHLS(const Byte* src, int channels, Byte* hue, Byte* lightness, Byte* saturation, Byte* alpha,
              int n) {
    for (int i = 0; i < n; ++i, src += channels) {
        const double b = src[0] / 255.0, g = src[1] / 255.0, r = src[2] / 255.0;
        const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
        const double l = (mx + mn) / 2;
        double h = 0, s = 0;
        // Grey pixels keep hue and saturation 0. For the others d is positive and neither
        // saturation divisor can be zero.
        if (mx != mn) {
            const double d = mx - mn;
            s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
            // The largest channel picks the sector, with ties going to red, then green. Pure blue
            // gives 4, hence 240 degrees, stored as 240 * 255 / 360 = 170.
            if (r == mx)
                h = (g - b) / d;
            else if (g == mx)
                h = 2 + (b - r) / d;
            else
                h = 4 + (r - g) / d;
            h *= 60;
            // Reds with more blue than green come out negative and wrap to just below 360.
            if (h < 0) h += 360;
        }
        hue[i] = ToByte(h * 255 / 360);
        lightness[i] = ToByte(l * 255);
        saturation[i] = ToByte(s * 255);
        if (channels == 4 && alpha) alpha[i] = src[3];
    }
}

void HLSToBGR(const Byte* hue, const Byte* lightness, const Byte* saturation, const Byte* alpha, Byte* dst,
              int channels, int n) {
    for (int i = 0; i < n; ++i, dst += channels) {
        const double h = hue[i] * 360.0 / 255, l = lightness[i] / 255.0, s = saturation[i] / 255.0;
        double r, g, b;
        if (s == 0) {
            r = g = b = l;
        } else {
            // m2 is the largest channel and m1 the smallest; they average to l, reversing the two
            // saturation formulas of BGRToHLS.
            const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
            const double m1 = 2 * l - m2;
            const double sixth = h / 60;
            // Red and blue read the same curve a third of the circle either side of green. Hue 170
            // gives sixth 4, so red and green get m1 and blue gets m2. Hue 255 gives 6 and the
            // same colour as hue 0.
            r = HueToChannel(m1, m2, sixth + 2);
            g = HueToChannel(m1, m2, sixth);
            b = HueToChannel(m1, m2, sixth - 2);
        }
        dst[0] = ToByte(b * 255);
        dst[1] = ToByte(g * 255);
        dst[2] = ToByte(r * 255);
        // With a null alpha plane the fourth byte of dst keeps its value.
        if (channels == 4 && alpha) dst[3] = alpha[i];
    }
}

}  // namespace primitives::image
