#pragma once
// A gradient's colours as Flash spreads them over its ramp, given to Qt as gradient stops:
// ratios that go back are taken as the one before (a stop sharing a ratio with the next
// leaves its band to the later colour), colours between stops mixed unpremultiplied, in
// the display's colours or in linear light as the gradient says.

#include <QGradientStops>
#include <vector>

#include "platform/swfplayer/movie/Records.h"
#include "platform/swfplayer/movie/Shape.h"

namespace swfplayer {

QGradientStops RampStops(const std::vector<GradientStop>& stops, bool linearRgb, const ColorTransform& color);

}  // namespace swfplayer
