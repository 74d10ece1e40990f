#pragma once
// An object's background in the movie: the outline of a glyph of a symbol font (or a
// rounded rectangle) filled with the background's fill, with its shadow and bevel filters.

#include <memory>

#include "content/TAGBackground.h"
#include "platform/wintypes.h"
#include "swf/DisplayList.h"

class FlashSlideShow;

// A new sprite holding the background of a w x h twips rectangle at depth 1 (nothing when
// the background is not visible); the caller places its content above it and defines it.
std::unique_ptr<swf::FSprite> BackgroundSprite(FlashSlideShow& movie, const TAGBackground& background,
                                               int width, int height);
