#pragma once
// Bitmap filters of a placement written as PlaceObject3 (FILTERLIST): drop shadow (filter
// id 0) and bevel (filter id 3). Blur, angle and distance are 16.16 fixed point (pixels,
// radians), strength 8.8 fixed point; the constructors take them as floats.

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
