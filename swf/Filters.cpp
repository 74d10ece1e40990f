#include "swf/Filters.h"

#include "swf/OutputStream.h"

namespace swf {

namespace {
constexpr int kDropShadow = 0;
constexpr int kBevel = 3;

std::int32_t Fixed(float v, double one) {
    return static_cast<std::int32_t>(static_cast<double>(v) * one);
}
}  // namespace

FFilterComplexBlur::FFilterComplexBlur(int filterId, float blurX, float blurY, float angle, float distance,
                                       float strength, int passes, int innerShadow, int knockout,
                                       int compositeSource, int onTop)
    : filterId(filterId),
      blurX(Fixed(blurX, 65536)),
      blurY(Fixed(blurY, 65536)),
      angle(Fixed(angle, 65536)),
      distance(Fixed(distance, 65536)),
      strength(static_cast<std::uint16_t>(Fixed(strength, 256))),
      flags(static_cast<std::uint8_t>((innerShadow & 1) << 7 | (knockout & 1) << 6 |
                                      (compositeSource & 1) << 5 | (onTop & 1) << 4 | (passes & 15))) {}

void FFilterComplexBlur::WriteTail(FOutputStream& stream) const {
    stream.WriteU32(static_cast<std::uint32_t>(blurX));
    stream.WriteU32(static_cast<std::uint32_t>(blurY));
    stream.WriteU32(static_cast<std::uint32_t>(angle));
    stream.WriteU32(static_cast<std::uint32_t>(distance));
    stream.WriteU16(strength);
    stream.WriteU8(flags);
}

FFilterDropShadow::FFilterDropShadow(const FColor& color, float blurX, float blurY, float angle,
                                     float distance, float strength, int passes, bool innerShadow,
                                     bool knockout)
    : FFilterComplexBlur(kDropShadow, blurX, blurY, angle, distance, strength, passes, innerShadow, knockout,
                         1, 0),
      color(color) {}

void FFilterDropShadow::Write(FOutputStream& stream) const {
    stream.WriteU8(filterId);
    color.Write(stream, true);
    WriteTail(stream);
}

FFilterBevel::FFilterBevel(const FColor& shadowColor, const FColor& highlightColor, float blurX, float blurY,
                           float angle, float distance, float strength, int passes, bool innerShadow,
                           bool knockout)
    : FFilterComplexBlur(kBevel, blurX, blurY, angle, distance, strength, passes, innerShadow, knockout, 1,
                         0),
      shadowColor(shadowColor),
      highlightColor(highlightColor) {}

void FFilterBevel::Write(FOutputStream& stream) const {
    stream.WriteU8(filterId);
    shadowColor.Write(stream, true);
    highlightColor.Write(stream, true);
    WriteTail(stream);
}

void FFilterList::Write(FOutputStream& stream) const {
    stream.WriteU8(filters_.size() & 0xFF);
    for (const auto& f : filters_) f->Write(stream);
}

}  // namespace swf
