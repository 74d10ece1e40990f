/*
 * Writes the navigation index into the movie as nested sprites. MakeIndexLayout gathers settings,
 * entries and geometry into one IndexLayout, which the later steps read and complete.
 * BuildNavigationIndex then fills its atlas ids and hands it to BuildIndexSprite, which puts the
 * thumbnails, arrows, scroller and fader into the sprite "__index". The scripts written here reach
 * each other by instance paths such as "/__index/fader" and "/__index/scroller", so the names
 * given at placement must match them. Geometry is in pixels and is multiplied by kTwips as it is
 * written.
 */
#include "moviebuilder/navigation/NavigationIndex.h"

#include "content/IndexPreview.h"
#include "document/SlideRecord.h"
#include "moviebuilder/movie/MovieDepths.h"
#include "moviebuilder/records/FillOutput.h"
#include "moviebuilder/navigation/IndexAtlas.h"
#include "moviebuilder/navigation/IndexScripts.h"
#include "swf/Button.h"
#include "swf/Placement.h"
#include "swf/Shape.h"

namespace {

using swf::FButtonCondAction;
using swf::FButtonRecord;

constexpr int kTwips = 20;
const swf::FAlphaTransform kPlain;
// SWF colour multipliers are 8.8 fixed point with 256 as 1.0, so 300 brightens a channel by about
// 17 percent.
const swf::FAlphaTransform kThumbLit(300, 300, 300, 255, 0, 0, 0, 0);
const swf::FAlphaTransform kArrowLit(300, 300, 300, 256, 0, 0, 0, 0);

// SWF stores character ids and depths in 16 bits; the cast drops higher bits, so values must stay
// below 65536.
std::uint16_t Id(int id) {
    return std::uint16_t(id);
}

// ---- thumbnails ------------------------------------------------------------------------------

swf::FActionList ThumbnailActions(const IndexSettings& settings, int position) {
    swf::FActionList a;
    // This runs before the target changes, and its absolute path would reach the fader from any
    // timeline.
    if (settings.hotTrack) a.SetVar("/__index/fader:bIAS", true);
    a.ActionSetTarget("/");
    // Slide labels count from 1 over the whole show, not over the index: position 4 jumps to
    // "__slide5" even if earlier slides are left out of the strip.
    a.PushString("__slide" + std::to_string(position + 1));
    controller::AddGotoWithPlayState(a, int(settings.action));
    if (settings.showCondition != IndexSettings::kAlways && settings.hideWhenSelected)
        controller::CallAndPop(a, "/__index/fader/OnButton");
    // An empty target hands the following actions back to the button's own timeline.
    a.ActionSetTarget("");
    return a;
}

// The square of the current slide, placed in "thumbs" as "indicator".
int DefineIndicator(FlashSlideShow& movie, COLORREF colour, int size) {
    // The stroke is 40 twips wide and centred on its path, so the bounds grow by 20 on each side:
    // size 60 gives a path of 1200 and bounds from -20 to 1220.
    const int s = size * kTwips, line = 40;
    auto shape =
        std::make_unique<swf::FTagDefineShape3>(swf::FRect(-line / 2, -line / 2, s + line / 2, s + line / 2));
    // A COLORREF keeps red in its lowest byte, then green and blue; alpha 192 leaves the outline
    // about three quarters opaque.
    const auto style =
        std::uint16_t(shape->AddLineStyle(line, swf::FColor(BYTE(colour & 0xFF), BYTE((colour >> 8) & 0xFF),
                                                            BYTE((colour >> 16) & 0xFF), 192)));
    shape->ChangeStyle(0, 0, 0, 0, style);
    // Edges are relative to the pen, and the four of them sum to zero, which closes the square.
    shape->AddLine(s, 0);
    shape->AddLine(0, s);
    shape->AddLine(-s, 0);
    shape->AddLine(0, -s);
    shape->AddEnd();
    const int square = movie.AddDef(std::move(shape))->id;
    // Scripts can address a named sprite but not a bare shape, hence the wrapper.
    auto sprite = std::make_unique<swf::FSprite>();
    sprite->PlaceObject(Id(square), 1);
    sprite->ShowFrame();
    return movie.AddDef(std::move(sprite))->id;
}

int BuildThumbsSprite(IndexLayout& layout) {
    FlashSlideShow& movie = *layout.movie;
    const IndexSettings& settings = layout.settings;
    const int size = IndexThumbnailSize(settings), cell = IndexCell(settings);
    const int lanes = layout.geometry.lanes;
    const bool horizontal = IsHorizontalIndex(settings);
    auto thumbs = std::make_unique<swf::FSprite>();
    const int count = int(layout.entries.size());
    // One black square serves as the mask and the hit area of each thumbnail. With no entries it
    // stays null, and the loop that dereferences it does not run.
    const swf::FTagDefineShape* square =
        count ? movie.DefineBlackRect(0, 0, size * kTwips, size * kTwips) : nullptr;
    for (int k = 0; k < count; ++k) {
        const int atlas = k / kAtlasCells, inAtlas = k % kAtlasCells;
        const int column = inAtlas % kAtlasColumns, row = inAtlas / kAtlasColumns;
        // The entry's cell of its atlas, seen through a thumbnail-size mask.
        auto face = std::make_unique<swf::FSprite>();
        // The mask at depth 1 clips up to depth 2, where the whole atlas is shifted so that its
        // wanted cell lies at the origin: size 60 and column 2 move it left by 2400 twips.
        face->PlaceClipObject(*square, 1, 2);
        if (atlas < int(layout.atlases.size()))
            face->PlaceObject(Id(layout.atlases[std::size_t(atlas)]), 2, -column * size * kTwips,
                              -row * size * kTwips);
        face->ShowFrame();
        const int faceId = movie.AddDef(std::move(face))->id;

        auto button = swf::FTagDefineButton2::Create(false);
        // The hit area is the full square, so a thumbnail reacts over its whole size whatever its
        // picture shows.
        button->AddRecordAt(FButtonRecord::kHitTest, Id(square->id), 2, 0, 0, kPlain);
        button->AddRecordAt(FButtonRecord::kUp, Id(faceId), 1, 0, 0, kPlain);
        button->AddRecordAt(FButtonRecord::kOver | FButtonRecord::kDown, Id(faceId), 1, 0, 0, kThumbLit);
        button->AddCondAction(ThumbnailActions(settings, layout.entries[std::size_t(k)].position),
                              settings.hotTrack ? FButtonCondAction::kRollOver : FButtonCondAction::kRelease,
                              0);
        const int buttonId = movie.AddButton(std::move(button))->id;

        const int line = k / lanes, lane = k % lanes;
        const int along = line * cell * kTwips, across = lane * cell * kTwips;
        thumbs->PlaceObject(Id(buttonId), Id(10 + k), horizontal ? along : across,
                            horizontal ? across : along, "th" + std::to_string(k));
    }
    if (settings.indicatorColour != kNoColour) {
        const int indicator = DefineIndicator(movie, settings.indicatorColour, size);
        // Buttons take depths 10 to 10 + count - 1, so this depth keeps the outline above them
        // all.
        thumbs->PlaceObject(Id(indicator), Id(10 + count), 0, 0, "indicator");
    }
    thumbs->ShowFrame();
    return movie.AddDef(std::move(thumbs))->id;
}

// ---- arrows --------------------------------------------------------------------------------------

int MakeArrowButton(FlashSlideShow& movie, const MovieCharacter& picture, int direction, bool horizontal,
                    int thickness) {
    const int w = horizontal ? kIndexArrowLength * kTwips : thickness * kTwips;
    const int h = horizontal ? thickness * kTwips : kIndexArrowLength * kTwips;
    const int hit = movie.DefineBlackRect(0, 0, w, h)->id;
    // The picture's size is in twips like w and h, and the picture is centred in a button as thick
    // as the strip.
    const int x = (w - picture.width) / 2, y = (h - picture.height) / 2;
    auto button = swf::FTagDefineButton2::Create(false);
    button->AddRecordAt(FButtonRecord::kHitTest, Id(hit), 2, 0, 0, kPlain);
    button->AddRecordAt(FButtonRecord::kUp, Id(picture.id), 1, x, y, kPlain);
    button->AddRecordAt(FButtonRecord::kOver, Id(picture.id), 1, x, y, kArrowLit);
    // A shift of one pixel right and down makes the arrow look pressed.
    button->AddRecordAt(FButtonRecord::kDown, Id(picture.id), 1, x + 20, y + 20, kArrowLit);

    swf::FActionList press;
    press.SetVar("/__index/fader:bIAS", true);
    press.ActionSetTarget("/__index/scroller");
    // ActionCallFunction pops the name, then the argument count, then the arguments, so they are
    // pushed in reverse. The result is popped because nothing uses it.
    press.PushInt(direction);
    press.PushInt(1);
    press.PushString("Scroll");
    press.ActionCallFunction();
    press.ActionPop();
    // The call scrolls once at the press; "dir" is set before the scroller's timeline starts, so
    // its frames find the direction there.
    press.SetVar("dir", direction);
    press.GotoAndPlay(1);
    press.ActionSetTarget("");
    button->AddCondAction(press, FButtonCondAction::kPress, 0);
    swf::FActionList release;
    release.ActionSetTarget("/__index/scroller");
    // ActionGotoFrame also halts the playhead, which ends the scrolling. The same list is attached
    // to dragging off the button, so the strip does not run on when the mouse is released
    // elsewhere.
    release.ActionGotoFrame(0);
    release.ActionSetTarget("");
    for (int event : {FButtonCondAction::kRelease, FButtonCondAction::kOverDownToOutDown,
                      FButtonCondAction::kOverDownToIdle})
        button->AddCondAction(release, event, 0);
    return movie.AddButton(std::move(button))->id;
}

void AddScrollArrows(IndexLayout& layout, swf::FSprite& index) {
    FlashSlideShow& movie = *layout.movie;
    const bool horizontal = IsHorizontalIndex(layout.settings);
    const int thickness = layout.geometry.lanes * IndexCell(layout.settings);
    auto [first, second] = MakeIndexArrowPictures(layout.settings.arrowColour, horizontal);
    const MovieCharacter before = movie.DefinePicture(first, true);
    const MovieCharacter after = movie.DefinePicture(second, true);
    const int firstButton = MakeArrowButton(movie, before, +1, horizontal, thickness);
    const int secondButton = MakeArrowButton(movie, after, -1, horizontal, thickness);
    const RECT& a = layout.geometry.firstArrow;
    const RECT& b = layout.geometry.secondArrow;
    // Depths 4 and 5 lie beyond the thumbnails' mask, which clips only up to 3, so the arrows are
    // not cut by the viewport.
    index.PlaceObject(Id(firstButton), 4, a.left * kTwips, a.top * kTwips);
    index.PlaceObject(Id(secondButton), 5, b.left * kTwips, b.top * kTwips);
}

// ---- the index sprite ---------------------------------------------------------------------------

bool HasBackground(const FillProps& fill) {
    // A solid fill without a colour means no background; other fill types always count as one.
    return fill.type != FillProps::kSolid || fill.colour != kNoColour;
}

void BuildIndexSprite(IndexLayout& layout) {
    FlashSlideShow& movie = *layout.movie;
    const IndexGeometry& g = layout.geometry;
    const RECT& band = g.band;
    const int bw = band.right - band.left, bh = band.bottom - band.top;
    auto index = std::make_unique<swf::FSprite>();
    if (HasBackground(layout.settings.background)) {
        auto fill = CreateSwfFillStyle(layout.settings.background, movie, 0, 0, bw * kTwips, bh * kTwips);
        if (fill)
            index->PlaceObject(Id(movie.DefineRectShape(std::move(fill), 0, 0, bw * kTwips, bh * kTwips)->id),
                               1);
    }

    const int thumbs = BuildThumbsSprite(layout);
    const RECT& vp = g.viewport;
    // The mask reaches 5 pixels beyond the viewport, so the indicator's outline, which overhangs
    // its thumbnail by one pixel, is not cut at the edge.
    const int grow = 5;
    const swf::FTagDefineShape* mask =
        movie.DefineBlackRect((vp.left - grow) * kTwips, (vp.top - grow) * kTwips, (vp.right + grow) * kTwips,
                              (vp.bottom + grow) * kTwips);
    index->PlaceClipObject(*mask, 2, 3);
    index->PlaceObject(Id(thumbs), 3, vp.left * kTwips, vp.top * kTwips, "thumbs");

    const int cell = IndexCell(layout.settings);
    if (layout.HasScroller()) {
        AddScrollArrows(layout, *index);
        // The scroller takes the viewport in twips but the cell size in pixels.
        const RECT vpTwips{vp.left * kTwips, vp.top * kTwips, vp.right * kTwips, vp.bottom * kTwips};
        auto scroller = std::make_unique<IndexScrollerSprite>(IsHorizontalIndex(layout.settings), vpTwips,
                                                              cell, g.visibleLines, g.totalLines);
        const int id = movie.AddDef(std::move(scroller))->id;
        index->PlaceObject(Id(id), 10, "scroller");
    }

    IndexFaderInput input;
    input.settings = layout.settings;
    input.geometry = g;
    // The fader gets one root frame per entry, in the same order as the "th" buttons.
    input.frames = IndexFrameNumbers(layout.entries, movie.GetFrameRate());
    input.cell = cell;
    input.scroller = layout.HasScroller();
    const int fader = movie.AddDef(std::make_unique<IndexFaderSprite>(movie.GetFrameRate(), input))->id;
    swf::FTagPlaceObject2* placed = index->PlaceObject(Id(fader), 30, 0, 0, "fader");
    // A mouse-move clip event fires wherever the pointer is in the movie, so the handler is given
    // the band.
    placed->AddClipAction(swf::FClipActions::kMouseMove,
                          IndexFaderSprite::ActionsOnMouseMove(layout.settings, band));
    index->ShowFrame();

    const int indexId = movie.AddDef(std::move(index))->id;
    // The root mask covers only the index's own depth and keeps its contents inside the band.
    movie.PlaceRectMask(
        depth::kIndexMask, depth::kIndex,
        RECT{band.left * kTwips, band.top * kTwips, band.right * kTwips, band.bottom * kTwips});
    movie.PlaceObject(Id(indexId), depth::kIndex, band.left * kTwips, band.top * kTwips, "__index");
}

}  // namespace

IndexLayout MakeIndexLayout(const FrameAndMatte& frame, FlashSlideShow& movie,
                            const std::vector<std::unique_ptr<SlideRecord>>& slides) {
    IndexLayout layout;
    layout.settings = frame.indexSettings;
    // The layout only borrows the movie, which must outlive it.
    layout.movie = &movie;
    // A movie of 12800 x 9600 twips is laid out as 640 x 480 pixels.
    const int width = movie.GetWidth() / kTwips, height = movie.GetHeight() / kTwips;
    RECT frameRect, pictureRect;
    frame.GetPictureRect(width, height, frameRect, pictureRect);
    layout.entries = CollectIndexEntries(slides);
    layout.geometry = ComputeIndexGeometry(layout.settings, frameRect, layout.entries.size());
    layout.fits = layout.geometry.Fits();
    return layout;
}

void BuildNavigationIndex(const FrameAndMatte& frame, FlashSlideShow& movie,
                          const std::vector<std::unique_ptr<SlideRecord>>& slides) {
    IndexLayout layout = MakeIndexLayout(frame, movie, slides);
    // Atlases come first, and their ids are stored in the order delivered, because
    // BuildThumbsSprite finds an entry's atlas by dividing its index by kAtlasCells.
    MakeThumbnailAtlases(
        layout.entries, IndexThumbnailSize(layout.settings), layout.settings.cropThumbnails,
        [&](const WinBitmap& atlas) { layout.atlases.push_back(movie.DefinePicture(atlas, false).id); },
        [&](const verbose_exception& e, const SlideRecord& slide) {
            movie.AddFailedFile(e, slide.picture.path);
        });
    BuildIndexSprite(layout);
}
