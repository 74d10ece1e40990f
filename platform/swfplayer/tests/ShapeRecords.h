#pragma once
// DefineShape4 and DefineMorphShape bodies written by hand for tests (the SWF library
// writes neither): fills solid or gradient (spread, linear-light interpolation, focal
// point), lines with caps, joins, scale flags and gradient fills, polygons as straight
// edges, the non-zero winding flag; a morph of one fill between two polygons of as many
// corners. Twips throughout.

#include <cstdint>
#include <optional>
#include <vector>

#include "swf/Records.h"

namespace testmovies {

struct GradientSpec {
    int type = 0x10;  // 0x10 linear, 0x12 radial, 0x13 focal
    swf::FMatrix matrix;
    std::vector<std::pair<std::uint8_t, swf::FColor>> stops;
    int spread = 0, interpolation = 0;  // interpolation 1: linear light
    float focal = 0;
};

struct FillSpec {
    swf::FColor color;
    std::optional<GradientSpec> gradient;
};

struct LineSpec {
    int width = 20;
    swf::FColor color;
    int cap = 0, join = 0;  // 0 round, 1 none / bevel, 2 square / miter
    float miter = 3;
    bool noHScale = false, noVScale = false;
    std::optional<GradientSpec> gradient;
};

struct PolygonSpec {
    std::vector<std::pair<int, int>> corners;
    int fill = 0, line = 0;  // 1-based styles, 0 none
    bool closed = true;
};

std::vector<std::uint8_t> DefineShape4(std::uint16_t id, const swf::FRect& bounds, const std::vector<FillSpec>& fills,
                                       const std::vector<LineSpec>& lines, const std::vector<PolygonSpec>& polygons,
                                       bool winding = false);

// DefineMorphShape: one solid fill from startColor to endColor, start and end polygons of
// as many corners.
std::vector<std::uint8_t> DefineMorphShape(std::uint16_t id, const swf::FRect& bounds,
                                           const std::vector<std::pair<int, int>>& start,
                                           const std::vector<std::pair<int, int>>& end, swf::FColor startColor,
                                           swf::FColor endColor);

}  // namespace testmovies
