#pragma once
// The small value records every structure of a movie embeds: rectangle (RECT), placement
// matrix (MATRIX), colour (RGB/RGBA) and colour transform (CXFORM, CXFORMWITHALPHA).
// Geometry is in twips (1/20 pixel); scale and skew are 16.16 fixed point; colour
// multipliers are 8.8 fixed point (256 = 1.0). A rectangle or matrix value must fit 31 bits
// with its sign and a colour-transform term -16,383 to 16,383: Write throws ErrorSWF
// rather than write a field whose width does not fit.

#include <cstdint>

namespace swf {

class FOutputStream;

// Movie geometry is measured in twips, twenty to a pixel; DefineFont3 glyphs use the same
// factor on their 1,024-unit em square.
inline constexpr int kTwipsPerPixel = 20;

struct FRect {
    int xmin = 0;
    int xmax = 0;
    int ymin = 0;
    int ymax = 0;

    FRect() = default;
    FRect(int left, int top, int right, int bottom) : xmin(left), xmax(right), ymin(top), ymax(bottom) {}

    // Grows the rectangle so that the point lies inside.
    void Extend(int x, int y);
    void Write(FOutputStream& stream) const;
    bool operator==(const FRect&) const = default;
};

// A point (x, y) maps to (x * scaleX + y * rotateSkew1 + translateX,
//                          x * rotateSkew0 + y * scaleY + translateY).
struct FMatrix {
    std::int32_t scaleX = 0x10000;
    std::int32_t scaleY = 0x10000;
    std::int32_t rotateSkew0 = 0;
    std::int32_t rotateSkew1 = 0;
    std::int32_t translateX = 0;  // twips
    std::int32_t translateY = 0;  // twips

    FMatrix() = default;
    FMatrix(int x, int y) : translateX(x), translateY(y) {}
    // Factors as doubles (1.0 = 0x10000), translation in twips; truncated toward zero.
    FMatrix(double a, double b, double c, double d, double tx, double ty);
    FMatrix(double sx, double sy, int x, int y);

    // Turns the whole mapping about the parent origin; positive is clockwise on the y-down
    // stage. Results truncated toward zero.
    void Rotate(double radians);
    // Scales the whole mapping in the parent space.
    void Scale(double sx, double sy);
    void Write(FOutputStream& stream) const;
    bool operator==(const FMatrix&) const = default;
};

struct FColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;  // 255 = opaque

    FColor() = default;
    FColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
        : red(r), green(g), blue(b), alpha(a) {}

    // Red, green, blue; alpha as a fourth byte only when withAlpha.
    void Write(FOutputStream& stream, bool withAlpha) const;
    bool operator==(const FColor&) const = default;
};

// CXFORM, or CXFORMWITHALPHA when hasAlpha.
class FTransform {
  public:
    explicit FTransform(bool hasAlpha = false) : hasAlpha(hasAlpha) {}
    virtual ~FTransform() = default;
    FTransform(const FTransform&) = default;
    FTransform& operator=(const FTransform&) = default;

    virtual void Write(FOutputStream& stream) const;
    bool IsIdentity() const;

    bool hasAlpha;
    std::int16_t mult[4] = {256, 256, 256, 256};  // red, green, blue, alpha (8.8)
    std::int16_t add[4] = {0, 0, 0, 0};           // red, green, blue, alpha
};

// Every colour transform the system places or records.
class FAlphaTransform : public FTransform {
  public:
    FAlphaTransform() : FTransform(true) {}
    FAlphaTransform(int multR, int multG, int multB, int multA, int addR, int addG, int addB, int addA);
};

}  // namespace swf
