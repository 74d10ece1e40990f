#include "swf/Filters.h"

#include "swf/OutputStream.h"

namespace swf {

namespace {
constexpr int kDropShadow = 0;
constexpr int kBlur = 1;
constexpr int kGlow = 2;
constexpr int kBevel = 3;
constexpr int kGradientGlow = 4;
constexpr int kConvolution = 5;
constexpr int kColorMatrix = 6;
constexpr int kGradientBevel = 7;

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

FFilterBlur::FFilterBlur(float blurX, float blurY, int passes)
    : blurX(Fixed(blurX, 65536)), blurY(Fixed(blurY, 65536)), passes(passes & 31) {}

void FFilterBlur::Write(FOutputStream& stream) const {
    stream.WriteU8(kBlur);
    stream.WriteU32(static_cast<std::uint32_t>(blurX));
    stream.WriteU32(static_cast<std::uint32_t>(blurY));
    stream.WriteU8(static_cast<std::uint32_t>(passes << 3));
}

FFilterGlow::FFilterGlow(const FColor& color, float blurX, float blurY, float strength, int passes,
                         bool inner, bool knockout)
    : color(color),
      blurX(Fixed(blurX, 65536)),
      blurY(Fixed(blurY, 65536)),
      strength(static_cast<std::uint16_t>(Fixed(strength, 256))),
      flags(static_cast<std::uint8_t>((inner ? 0x80 : 0) | (knockout ? 0x40 : 0) | 0x20 | (passes & 31))) {}

void FFilterGlow::Write(FOutputStream& stream) const {
    stream.WriteU8(kGlow);
    color.Write(stream, true);
    stream.WriteU32(static_cast<std::uint32_t>(blurX));
    stream.WriteU32(static_cast<std::uint32_t>(blurY));
    stream.WriteU16(strength);
    stream.WriteU8(flags);
}

FFilterGradient::FFilterGradient(bool bevel, std::vector<Stop> stops, float blurX, float blurY, float angle,
                                 float distance, float strength, int passes, bool inner, bool knockout,
                                 bool onTop)
    : FFilterComplexBlur(bevel ? kGradientBevel : kGradientGlow, blurX, blurY, angle, distance, strength,
                         passes, inner, knockout, 1, onTop),
      stops(std::move(stops)) {}

void FFilterGradient::Write(FOutputStream& stream) const {
    stream.WriteU8(filterId);
    stream.WriteU8(stops.size() & 0xFF);
    for (const Stop& s : stops) s.color.Write(stream, true);
    for (const Stop& s : stops) stream.WriteU8(s.ratio);
    WriteTail(stream);
}

FFilterConvolution::FFilterConvolution(int columns, int rows, std::vector<float> matrix, float divisor,
                                       float bias, const FColor& defaultColor, bool clamp, bool preserveAlpha)
    : columns(columns),
      rows(rows),
      matrix(std::move(matrix)),
      divisor(divisor),
      bias(bias),
      defaultColor(defaultColor),
      clamp(clamp),
      preserveAlpha(preserveAlpha) {}

void FFilterConvolution::Write(FOutputStream& stream) const {
    stream.WriteU8(kConvolution);
    stream.WriteU8(static_cast<std::uint32_t>(columns));
    stream.WriteU8(static_cast<std::uint32_t>(rows));
    stream.WriteFloat(divisor);
    stream.WriteFloat(bias);
    for (float v : matrix) stream.WriteFloat(v);
    defaultColor.Write(stream, true);
    stream.WriteU8((clamp ? 2 : 0) | (preserveAlpha ? 1 : 0));
}

void FFilterColorMatrix::Write(FOutputStream& stream) const {
    stream.WriteU8(kColorMatrix);
    for (float v : matrix) stream.WriteFloat(v);
}

void FFilterList::Write(FOutputStream& stream) const {
    stream.WriteU8(filters_.size() & 0xFF);
    for (const auto& f : filters_) f->Write(stream);
}

}  // namespace swf
