#pragma once
// The script objects of flash.filters: one native object kind for the nine filters (and
// their base BitmapFilter), holding every property as Flash Player 8 keeps it (ranges
// clamped and rounded when set), and their conversion to and from the filters a display
// object is drawn with.

#include <optional>
#include <vector>

#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/movie/Records.h"

namespace swfplayer::script {

enum class FilterClass {
    Base,
    DropShadow,
    Blur,
    Glow,
    Bevel,
    GradientGlow,
    GradientBevel,
    Convolution,
    ColorMatrix,
    DisplacementMap
};

class FilterObject final : public avm1::Object {
  public:
    FilterObject(avm1::Object* proto, FilterClass kind);
    void Trace(avm1::Tracer& tracer) const override;
    std::size_t Bytes() const override;

    FilterClass kind;
    double distance = 4, angle = 0;  // angle in degrees
    std::uint32_t color = 0, highlightColor = 0xFFFFFF, shadowColor = 0;
    double alpha = 1, highlightAlpha = 1, shadowAlpha = 1;
    double blurX = 4, blurY = 4, strength = 1;
    int quality = 1;
    bool inner = false, knockout = false, hideObject = false;
    enum Type { Inner, Outer, Full } type = Inner;
    std::vector<std::uint32_t> colors;
    std::vector<double> alphas;
    std::vector<int> ratios;
    int matrixX = 0, matrixY = 0;
    std::vector<double> matrix;  // convolution kernel, or the colour matrix's 20
    double divisor = 1, bias = 0;
    bool preserveAlpha = true, clamp = true;
    avm1::Value mapBitmap;
    double mapPointX = 0, mapPointY = 0;
    int componentX = 0, componentY = 0;
    double scaleX = 0, scaleY = 0;
    enum Mode { Wrap, Clamp, Ignore, Color } mode = Wrap;
};

FilterObject* AsFilter(const avm1::Value& v);
// The filter a display object draws for a filter object; none for the base class and for
// the displacement map (which needs a bitmap to draw from).
std::optional<Filter> FilterOf(const FilterObject& f);
// A new filter object of the right class for a display object's filter.
avm1::Value NewFilterObject(avm1::Interp& in, const Filter& f);

}  // namespace swfplayer::script
