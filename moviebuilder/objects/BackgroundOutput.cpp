/*
 * Builds a sprite with a filled outline at depth 1, its look finished by filters and a colour
 * transform on that one placement. The size is checked first, then the outline, fill and shape are
 * made, and the shadow is added before the bevel. Each early exit returns an empty sprite, not
 * null, so the caller can still place content in it.
 */
#include "moviebuilder/objects/BackgroundOutput.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "moviebuilder/movie/FlashSlideShow.h"
#include "moviebuilder/records/FillOutput.h"
#include "swf/Filters.h"
#include "swf/Placement.h"

namespace {

// Radians, about 45 degrees.
constexpr float kShadowAngle = 0.785385f;

}  // namespace

std::unique_ptr<swf::FSprite> BackgroundSprite(FlashSlideShow& movie, const TAGBackground& background, int w,
                                               int h) {
    auto sprite = std::make_unique<swf::FSprite>();
    if (!background.IsVisible() || w <= 0 || h <= 0) return sprite;
    const GdiPath outline = background.GetOutline(RECT{0, 0, w, h});
    if (outline.points.empty()) return sprite;
    auto fill = CreateSwfFillStyle(background.fill, movie, 0, 0, w, h);
    const int shape = movie.DefinePathShape(outline.types, outline.points, std::move(fill))->id;
    swf::FTagPlaceObject2* place = sprite->PlaceObject(std::uint16_t(shape), 1, 0, 0);
    if (background.shadow)
        place->AddFilter(std::make_unique<swf::FFilterDropShadow>(swf::FColor(0, 0, 0, 160), 2.0f, 2.0f,
                                                                  kShadowAngle, 3.0f, 1.0f, 2, false, false));
    // Values 1 to 5 are raised with that size; above 5 the bevel is sunken and 5 is subtracted, so
    // 7 gives a sunken bevel of size 2. The two angles lie 180 degrees apart, which swaps the lit
    // and shaded edges.
    if (background.bevel > 0) {
        const bool raised = background.bevel <= 5;
        // Sizes past any the editor offers are held to what the filter record can carry.
        const float size = float(std::min(raised ? background.bevel : background.bevel - 5, 255));
        const float angle = float((raised ? 235 : 55) * std::numbers::pi / 180);
        place->AddFilter(std::make_unique<swf::FFilterBevel>(swf::FColor(40, 40, 40, 128),
                                                             swf::FColor(255, 255, 255, 100), size, size,
                                                             angle, size, 2.0f, 2, true, false));
    }
    if (background.fill.type == FillProps::kTexture && background.fill.transparency != 0) {
        // The cap at 100 comes before the subtraction because DWORD is unsigned and would wrap. A
        // transparency of 25 gives 75 * 255 / 100 = 191.
        const int alpha =
            std::clamp(int(100 - std::min<DWORD>(background.fill.transparency, 100)) * 255 / 100, 0, 255);
        place->flags |= swf::FTagPlaceObject2::kHasColorTransform;
        place->colorTransform = swf::FAlphaTransform(255, 255, 255, alpha, 0, 0, 0, 0);
    }
    return sprite;
}
