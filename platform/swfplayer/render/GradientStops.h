#pragma once
// A gradient's colours as Flash spreads them over its ramp, given to Qt as gradient stops:
// ratios that go back are taken as the one before (of stops sharing a ratio the second
// takes the band after it, each later one a ramp step further), colours between stops mixed unpremultiplied,
// in the display's colours or in linear light as the gradient says.

#include <QGradientStops>
#include <vector>

#include "platform/swfplayer/movie/Records.h"
#include "platform/swfplayer/movie/Shape.h"

namespace swfplayer {

QGradientStops RampStops(const std::vector<GradientStop>& stops, bool linearRgb, const ColorTransform& color);

}  // namespace swfplayer
