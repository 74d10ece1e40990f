#pragma once
// Bitmap filters of a placement written as PlaceObject3 (FILTERLIST): drop shadow (0), blur
// (1), glow (2), bevel (3), gradient glow (4), convolution (5), colour matrix (6) and
// gradient bevel (7). Blur, angle and distance are 16.16 fixed point (pixels, radians),
// strength 8.8 fixed point; the constructors take them as floats.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/Records.h"

namespace swf {

class FOutputStream;

class FFilter {
  public:
    virtual ~FFilter() = default;
    virtual void Write(FOutputStream& stream) const = 0;
};

// What drop shadow and bevel share: the blur, placement and flags written after their
// colours.
class FFilterComplexBlur : public FFilter {
  public:
    // Values are truncated toward zero after scaling; passes keeps its low 4 bits and each
    // flag its lowest bit.
    FFilterComplexBlur(int filterId, float blurX, float blurY, float angle, float distance, float strength,
                       int passes, int innerShadow, int knockout, int compositeSource, int onTop);

    int filterId;
    std::int32_t blurX;      // 16.16 pixels
    std::int32_t blurY;      // 16.16 pixels
    std::int32_t angle;      // 16.16 radians
    std::int32_t distance;   // 16.16 pixels
    std::uint16_t strength;  // 8.8
    // Bit 7 inner shadow, 6 knockout, 5 composite source, 4 on top, 0-3 passes.
    std::uint8_t flags;

  protected:
    // The shared tail: four FIXED values, FIXED8 strength, the flag byte.
    void WriteTail(FOutputStream& stream) const;
};

class FFilterDropShadow : public FFilterComplexBlur {
  public:
    // Composite source set, on top clear.
    FFilterDropShadow(const FColor& color, float blurX, float blurY, float angle, float distance,
                      float strength, int passes, bool innerShadow, bool knockout);
    // Filter id, the RGBA colour, the tail.
    void Write(FOutputStream& stream) const override;
    FColor color;
};

class FFilterBevel : public FFilterComplexBlur {
  public:
    // Composite source set, on top clear.
    FFilterBevel(const FColor& shadowColor, const FColor& highlightColor, float blurX, float blurY,
                 float angle, float distance, float strength, int passes, bool innerShadow, bool knockout);
    // Filter id, the shadow colour, the highlight colour (both RGBA), the tail.
    void Write(FOutputStream& stream) const override;
    FColor shadowColor;
    FColor highlightColor;
};

class FFilterBlur : public FFilter {
  public:
    // passes keeps its low 5 bits.
    FFilterBlur(float blurX, float blurY, int passes);
    // Filter id, blur x and y, passes in the top 5 bits of a byte.
    void Write(FOutputStream& stream) const override;
    std::int32_t blurX, blurY;
    int passes;
};

class FFilterGlow : public FFilter {
  public:
    // Composite source set; passes keeps its low 5 bits.
    FFilterGlow(const FColor& color, float blurX, float blurY, float strength, int passes, bool inner,
                bool knockout);
    // Filter id, the RGBA colour, blur x and y, strength, the flag byte (no angle or distance).
    void Write(FOutputStream& stream) const override;
    FColor color;
    std::int32_t blurX, blurY;
    std::uint16_t strength;
    std::uint8_t flags;  // bit 7 inner, 6 knockout, 5 composite source, 0-4 passes
};

// Gradient glow (filter id 4) and gradient bevel (7): up to 255 colours with their ratios.
class FFilterGradient : public FFilterComplexBlur {
  public:
    struct Stop {
        FColor color;
        std::uint8_t ratio;
    };
    // Composite source set.
    FFilterGradient(bool bevel, std::vector<Stop> stops, float blurX, float blurY, float angle,
                    float distance, float strength, int passes, bool inner, bool knockout, bool onTop);
    // Filter id, the count, the colours, the ratios, the tail.
    void Write(FOutputStream& stream) const override;
    std::vector<Stop> stops;
};

class FFilterConvolution : public FFilter {
  public:
    // matrix holds columns * rows values, row after row.
    FFilterConvolution(int columns, int rows, std::vector<float> matrix, float divisor, float bias,
                       const FColor& defaultColor, bool clamp, bool preserveAlpha);
    // Filter id, columns, rows, divisor, bias, the matrix (floats), the RGBA default colour,
    // the flag byte (bit 1 clamp, bit 0 preserve alpha).
    void Write(FOutputStream& stream) const override;
    int columns, rows;
    std::vector<float> matrix;
    float divisor, bias;
    FColor defaultColor;
    bool clamp, preserveAlpha;
};

class FFilterColorMatrix : public FFilter {
  public:
    // Four rows of five: red, green, blue, alpha from r, g, b, a and an offset (0-255).
    explicit FFilterColorMatrix(const std::array<float, 20>& matrix) : matrix(matrix) {}
    // Filter id, the twenty floats.
    void Write(FOutputStream& stream) const override;
    std::array<float, 20> matrix;
};

class FFilterList {
  public:
    virtual ~FFilterList() = default;
    // Takes the filter over.
    void Add(std::unique_ptr<FFilter> filter) { filters_.push_back(std::move(filter)); }
    bool IsEmpty() const { return filters_.empty(); }
    // One count byte (low 8 bits), then each filter.
    virtual void Write(FOutputStream& stream) const;

  private:
    std::vector<std::unique_ptr<FFilter>> filters_;
};

}  // namespace swf
