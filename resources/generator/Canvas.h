#pragma once
// The generator's drawing surface: a picture of straight (not premultiplied) colours with
// alpha in doubles from 0 to 1, painted by coverage, and its conversion into a WinBitmap
// for the writers. Shapes are signed distance functions (negative inside, in pixels), so
// edges come out anti-aliased the same way on every machine.

#include <functional>
#include <vector>

#include "Libraries/mfcgdi/WinBitmap.h"

namespace resgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;  // 0 .. 1
};
Rgba Rgb255(int r, int g, int b, double a = 1);
Rgba Mix(const Rgba& x, const Rgba& y, double t);
Rgba Scale(const Rgba& c, double k);  // colour times k, alpha kept
double Clamp01(double v);
double SmoothStep(double e0, double e1, double x);

struct Point {
    double x = 0, y = 0;
};

class Canvas {
  public:
    Canvas(int width, int height, Rgba background = {0, 0, 0, 0});
    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba& At(int x, int y) { return pixels_[std::size_t(y) * width_ + x]; }
    const Rgba& At(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }

    // Every pixel from a function of its centre.
    void Shade(const std::function<Rgba(double x, double y)>& colour);
    // Paints the colour over the picture where the distance function is negative, with an
    // anti-aliased edge one pixel wide; the colour function gets the pixel centre.
    void Fill(const std::function<double(Point)>& distance, const std::function<Rgba(Point)>& colour);
    void Fill(const std::function<double(Point)>& distance, Rgba colour);
    // Copies another canvas in at (left, top).
    void Blit(const Canvas& source, int left, int top);

    // 32 bits with straight alpha (alpha mode 0), 24 bits, or 8-bit grey from the green
    // channel.
    WinBitmap ToBitmap32() const;
    WinBitmap ToBitmap24() const;
    WinBitmap ToGrey8() const;

  private:
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

// Straight-alpha "over": the source painted over the destination with coverage k.
Rgba Over(const Rgba& destination, const Rgba& source, double coverage);

}  // namespace resgen
