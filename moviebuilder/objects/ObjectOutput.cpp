/*
 * Writes text-and-graphics objects as movie characters and puts them on the root timeline.
 * AddObjectToMovie takes a depth, sizes a copy of the object and has WriteObjectCharacter pick the
 * writer for its type; a group calls back into WriteObjectCharacter for its members, so groups can
 * nest. The returned id goes through MakeObjectButton if there is an action or a rollover, and
 * ends in a single placement or, with plans from MakeEffectPlan, in an animator. The writers
 * measure in twips, 20 to a pixel, and an id of 0 means the object is left out.
 */
#include "moviebuilder/objects/ObjectOutput.h"

#include <algorithm>
#include <cmath>

#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "document/SlideRecord.h"
#include "showcore/MediaStreams.h"
#include "moviebuilder/movie/FlashSlideShow.h"
#include "moviebuilder/objects/BackgroundOutput.h"
#include "moviebuilder/objects/ObjectButton.h"
#include "moviebuilder/records/FillOutput.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "swf/Filters.h"
#include "swf/Placement.h"
#include "support/Format.h"
#include "swf/reader/SWFReader.h"

namespace {

// Radians, close to pi / 4, so the shadow falls at 45 degrees.
constexpr float kShadowAngle = 0.785385f;
constexpr int kPictureShadow = 10;  // pixels a picture's drop shadow takes
// Newest movie version any player has written; higher numbers are not movies we can place.
constexpr int kNewestSwfVersion = 50;

// Defines the sprite; when the object is turned, a second sprite turns it about the centre
// of its w x h box. Returns the id of the outer one.
int DefineTurned(FlashSlideShow& movie, std::unique_ptr<swf::FSprite> sprite, int rotation, int w, int h) {
    // The inner sprite is defined first because the outer one places it by id. Without a turn the
    // inner id is returned and no second sprite is made.
    const int id = movie.AddDef(std::move(sprite))->id;
    if (rotation == 0) return id;
    auto turned = std::make_unique<swf::FSprite>();
    turned->PlaceObject(std::uint16_t(id), 1, MakeObjectMatrix(w, h, 1.0, 1.0, rotation));
    return movie.AddDef(std::move(turned))->id;
}

// Loading comes before anything is defined, so a file that fails to load leaves no character
// behind; the catch lists it and returns id 0.
ObjectCharacters WritePicture(FlashSlideShow& movie, const TAGPicture& picture, const RECT& rect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    try {
        WinBitmap bitmap;
        LoadMediaPicture(bitmap, picture.path);
        int pw = w / 20, ph = h / 20;
        // The bitmap is resized before it is turned, so a quarter or three-quarter turn needs the
        // target sides swapped. A box of 4000 x 2000 twips is 200 x 100 pixels, swapped to 100 x
        // 200; a border of 5 and a shadow take 20, leaving 80 x 180, which the turn makes 180 x
        // 80.
        if (picture.rotationCode == TAGPicture::kQuarter ||
            picture.rotationCode == TAGPicture::kThreeQuarters)
            std::swap(pw, ph);
        const int border = std::max(0, picture.borderSize);
        // The border counts on both sides, the shadow once. Width and height lose the same amount,
        // so it does not matter that they may be swapped by now.
        const int less = (picture.dropShadow ? kPictureShadow : 0) + 2 * border;
        pw -= less;
        ph -= less;
        auto sprite = BackgroundSprite(movie, picture.background, w, h);
        // A border or shadow that uses up the box leaves just the background, which is still a
        // character of its own.
        if (pw > 0 && ph > 0) {
            if (bitmap.BitsPerPixel() < 24) bitmap.ConvertDepthInPlace(24);
            bitmap.MarkAlphaMode(0);
            bitmap.ResizeInPlace(pw, ph);
            TurnByRotationCode(bitmap, picture.rotationCode);
            const MovieCharacter shown = movie.DefinePicture(bitmap, false);
            // Depth 2 leaves depth 1 to the background. The offset is the border alone, so the
            // space kept for the shadow lies at the right and bottom.
            swf::FTagPlaceObject2* place =
                sprite->PlaceObject(std::uint16_t(shown.id), 2, border * 20, border * 20);
            if (picture.dropShadow)
                place->AddFilter(std::make_unique<swf::FFilterDropShadow>(
                    swf::FColor(0, 0, 0, 200), 10.0f, 10.0f, kShadowAngle, 10.0f, 1.0f, 2, false, false));
        }
        return {DefineTurned(movie, std::move(sprite), picture.rotation, w, h), 0};
    } catch (const verbose_exception& e) {
        movie.AddFailedFile(e, picture.path);
        return {};
    }
}

ObjectCharacters WriteSwfMovie(FlashSlideShow& movie, const TAGSwfMovie& object, const RECT& rect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    try {
        TrevoltSWFReader reader(object.path);
        // Thrown inside the try, so an unknown version is listed as a failed file and gives id 0.
        if (reader.Version() < 1 || reader.Version() > kNewestSwfVersion)
            throw verbose_exception(FormatString(L"Unknown SWF version %d", reader.Version()),
                                    VEX_WHERE("WriteSwfMovie"));
        swf::SWFHeader header;
        const int options = int(object.flags & (TAGSwfMovie::kTransparent | TAGSwfMovie::kClip));
        // The import fills in the header, so the frame size can be read only after this call.
        const int imported = movie.ImportSprite(reader, header, options)->id;
        // What was read, not the header's unchecked length field.
        movie.importedBytes +=
            std::uint32_t(std::min<std::int64_t>(reader.Stream()->GetPosition() + 8, 0xFFFFFFFF));
        const int fw = header.frameSize.xmax - header.frameSize.xmin;
        const int fh = header.frameSize.ymax - header.frameSize.ymin;
        // Both sides become divisors below, so an empty or reversed frame has to stop here.
        if (fw <= 0 || fh <= 0)
            throw verbose_exception(L"The movie has an empty frame", VEX_WHERE("WriteSwfMovie"));
        auto wrapper = std::make_unique<swf::FSprite>();
        // One matrix both fits and turns the movie, so DefineTurned is not needed. A frame 11000
        // twips wide in a box of 5500 gets a horizontal scale of 0.5; the axes scale separately,
        // so proportions can change.
        wrapper->PlaceObject(std::uint16_t(imported), 1,
                             MakeObjectMatrix(w, h, double(w) / fw, double(h) / fh, object.rotation));
        return {movie.AddDef(std::move(wrapper))->id, 0};
    } catch (const verbose_exception& e) {
        movie.AddFailedFile(e, object.path);
        return {};
    }
}

ObjectCharacters WriteShape(FlashSlideShow& movie, const TAGShape& shape, const RECT& rect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    return {DefineTurned(movie, BackgroundSprite(movie, shape.background, w, h), shape.rotation, w, h), 0};
}

// Whether a member goes into a sprite of the group, by the sprite's mode.
bool Shows(int mode, std::size_t member, std::size_t count) {
    if (mode == TAGGroup::kHideAll) return false;
    // Members are stacked in list order, so the last is on top: with three members, indexes 0 and
    // 1 pass and index 2 does not.
    if (mode == TAGGroup::kHideTop) return member + 1 < count;
    return true;
}

ObjectCharacters WriteGroup(ObjectMovie& show, const TAGGroup& group, const RECT& rect) {
    FlashSlideShow& movie = *show.movie;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Members are laid out in a rectangle of the group's size at the origin; the group's own
    // position is applied by whoever places its character.
    const RECT area{0, 0, w, h};
    auto normal = std::make_unique<swf::FSprite>();
    std::unique_ptr<swf::FSprite> over;
    // The second sprite is needed as soon as either state hides something. Without it the group
    // reports no rollover.
    if (group.modeOver != TAGGroup::kShowAll || group.modeNotOver != TAGGroup::kShowAll)
        over = std::make_unique<swf::FSprite>();
    const auto& members = group.members.GetObjects();
    int depth = 1;
    // The depth moves on even when a member writes nothing, so a member has depth index + 1 in
    // both sprites.
    for (std::size_t i = 0; i < members.size(); ++i, ++depth) {
        const RECT m = members[i]->GetPixelRect(area);
        // The member is defined once and both sprites place the same character. Only the id is
        // taken, so a member's own rollover is dropped.
        const int id = WriteObjectCharacter(show, *members[i], area).id;
        if (id == 0) continue;
        const auto d = std::uint16_t(depth);
        if (!over) {
            normal->PlaceObject(std::uint16_t(id), d, m.left, m.top);
            continue;
        }
        if (Shows(group.modeOver, i, members.size())) over->PlaceObject(std::uint16_t(id), d, m.left, m.top);
        if (Shows(group.modeNotOver, i, members.size()))
            normal->PlaceObject(std::uint16_t(id), d, m.left, m.top);
    }
    ObjectCharacters result;
    // Defined even when empty, so a group that hides all its members until the pointer is over it
    // still has a character to build the button from.
    result.id = DefineTurned(movie, std::move(normal), group.rotation, w, h);
    // The look under the pointer turns with the group.
    if (over) result.rollover = DefineTurned(movie, std::move(over), group.rotation, w, h);
    return result;
}

const SlideRecord* NavigationTarget(const ObjectMovie& show, const MouseAction& action) {
    if (!show.slides) return nullptr;
    // For this kind the number is a slide id. For any other kind it is taken as a zero-based
    // index, and one out of range gives no target.
    if (action.kind == MouseAction::kJumpToSlide) return FindSlide(*show.slides, DWORD(action.slide));
    if (action.slide >= 0 && std::size_t(action.slide) < show.slides->size())
        return (*show.slides)[std::size_t(action.slide)].get();
    return nullptr;
}

ObjectCharacters WriteSlideNav(ObjectMovie& show, const TAGSlideNav& button, const RECT& rect) {
    FlashSlideShow& movie = *show.movie;
    const SlideRecord* target = NavigationTarget(show, button.action);
    // Without a target slide not even the background is written.
    if (!target) return {};
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    try {
        auto sprite = BackgroundSprite(movie, button.background, w, h);
        RECT box{0, 0, w, h};
        if (button.thumbnailSize != 100) {
            // The free space is split evenly: at size 60 and w = 2000, dx is 2000 * 40 / 200 = 400
            // and the box runs from 400 to 1600, which is 60 percent. Size 0 gives an empty box
            // and so no thumbnail.
            const int size = std::clamp(button.thumbnailSize, 0, 100);
            const int dx = w * (100 - size) / 200, dy = h * (100 - size) / 200;
            box = RECT{dx, dy, w - dx, h - dy};
        }
        const int tw = (box.right - box.left) / 20, th = (box.bottom - box.top) / 20;
        if (!target->picture.pictureLess && tw > 0 && th > 0) {
            ThumbnailEntry& entry = movie.FindThumbnail(int(target->id), button.cropThumbnail, tw, th);
            // -1 marks a thumbnail not rendered yet; later buttons with the same slide, cropping
            // and size reuse the character. The id is stored only after the picture is defined, so
            // a failed render leaves the entry at -1.
            if (entry.characterId == -1) {
                WinBitmap picture;
                if (button.cropThumbnail) {
                    const SIZE cropped = GetCroppedSize(target->picture);
                    const SIZE fitted = FitSize(cropped.cx, cropped.cy, tw, th, true);
                    RenderPicture(*target, fitted.cx, fitted.cy, picture);
                    // Cuts the middle out: a picture 160 wide for a box of 120 gives x = 20 and a
                    // cut from 20 to 140. The limits keep the cut inside a picture smaller than
                    // the box.
                    const int x = (picture.Width() - tw) / 2, y = (picture.Height() - th) / 2;
                    RECT cut{std::max(0, x), std::max(0, y), std::min(picture.Width(), x + tw),
                             std::min(picture.Height(), y + th)};
                    picture.CropInPlace(cut);
                } else {
                    RenderPicture(*target, tw, th, picture);
                }
                const MovieCharacter shown = movie.DefinePicture(picture, false);
                entry.characterId = shown.id;
                entry.pictureWidth = picture.Width();
                entry.pictureHeight = picture.Height();
            }
            // The picture may not fill the box, so it is centred by the size it really got,
            // converted from pixels to twips.
            const int x = box.left + (box.right - box.left - entry.pictureWidth * 20) / 2;
            const int y = box.top + (box.bottom - box.top - entry.pictureHeight * 20) / 2;
            sprite->PlaceObject(std::uint16_t(entry.characterId), 2, x, y);
        }
        return {DefineTurned(movie, std::move(sprite), button.rotation, w, h), 0};
    } catch (const verbose_exception& e) {
        movie.AddFailedFile(e, target->picture.path);
        return {};
    }
}

}  // namespace

double ObjectRenderScale(int style) {
    return style == TandGObj::kMagnifyMore ? 1.5 : style == TandGObj::kMagnifyMax ? 2.0 : 1.0;
}

// From 0 to 100 with factor 1.5, the width is 150 and the centre 50, giving -25 to 125. The far
// edge is the near edge plus the full size, so an odd size loses nothing to the halving.
RECT ScaleRectAboutCentre(const RECT& r, double factor) {
    const LONG w = std::lround((r.right - r.left) * factor), h = std::lround((r.bottom - r.top) * factor);
    const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    return RECT{cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
}

EffectPlan MakeEffectPlan(const DanceEffect& effect, const RECT& object, const RECT& frame, int rate,
                          bool exit) {
    EffectPlan plan;
    plan.startMs = effect.startTime;
    plan.mode = effect.startMode;
    int previous = 0;
    // The rate is raised to at least 1 before the cast, so a negative one cannot become a huge
    // unsigned number.
    for (const auto& k : effect.Style().KeyFrames(object, frame, UINT(std::max(rate, 1)), exit)) {
        ObjectPose p;
        // Key frames carry absolute frame numbers, poses the distance from the one before: 0, 12,
        // 30 become 0, 12, 18. A step backwards becomes 0.
        p.offset = std::clamp(k.frame - previous, 0, 1 << 24);
        previous = k.frame;
        p.x = k.x;
        p.y = k.y;
        p.scaleX = k.scaleX;
        p.scaleY = k.scaleY;
        p.rotation = k.rotation;
        p.fade = k.fade;
        plan.poses.push_back(p);
    }
    // A plan has at least one pose: an effect without key frames leaves the object standing at its
    // centre.
    if (plan.poses.empty()) {
        ObjectPose still;
        still.x = int((object.left + object.right) / 2);
        still.y = int((object.top + object.bottom) / 2);
        plan.poses.push_back(still);
    }
    return plan;
}

ObjectCharacters WriteObjectCharacter(ObjectMovie& show, const TandGObj& object, const RECT& area) {
    const RECT rect = object.GetPixelRect(area);
    // The writers rely on this for a positive width and height.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return {};
    switch (object.GetType()) {
        case TandGObj::kTextBox: {
            // Checked before the background sprite is built, since building it may add definitions
            // to the movie.
            if (!show.textBox) return {};
            const auto& box = static_cast<const TAGTextBox&>(object);
            return show.textBox(box, area,
                                BackgroundSprite(*show.movie, box.background, rect.right - rect.left,
                                                 rect.bottom - rect.top));
        }
        case TandGObj::kPicture:
            return WritePicture(*show.movie, static_cast<const TAGPicture&>(object), rect);
        case TandGObj::kSwfMovie:
            return WriteSwfMovie(*show.movie, static_cast<const TAGSwfMovie&>(object), rect);
        case TandGObj::kShape:
            return WriteShape(*show.movie, static_cast<const TAGShape&>(object), rect);
        case TandGObj::kGroup:
            return WriteGroup(show, static_cast<const TAGGroup&>(object), rect);
        case TandGObj::kSlideNav:
            return WriteSlideNav(show, static_cast<const TAGSlideNav&>(object), rect);
        default:
            return {};
    }
}

void AddObjectToMovie(ObjectMovie& show, const TandGObj& object, const std::string& name) {
    FlashSlideShow& movie = *show.movie;
    // The depth is used up even if the object writes nothing, so later objects keep their depths.
    const int depth = show.nextDepth++;
    const double scale = ObjectRenderScale(object.mouseOverStyle);
    const RECT relative = scale == 1.0 ? object.rect : ScaleRectAboutCentre(object.rect, scale);
    // The enlarged rectangle goes into a copy; the caller's object keeps its own.
    std::unique_ptr<TandGObj> sized = object.Clone();
    sized->rect = relative;
    const RECT rect = sized->GetPixelRect(movie.GetFrameRect());
    ObjectCharacters written = WriteObjectCharacter(show, *sized, movie.GetFrameRect());
    if (written.id == 0) return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    int character = written.id;
    // A rollover needs a button even without an action, because the button is what reacts to the
    // pointer.
    if (object.action.kind != MouseAction::kNoAction || written.rollover != 0) {
        swf::FActionList script;
        AddMouseActionScript(script, object.action, show.actions);
        character =
            MakeObjectButton(movie, object.mouseOverStyle, script, written.id, written.rollover, w, h);
    }
    // Pinned objects stay on the timeline under their name, so they skip the entry and exit
    // effects.
    if (object.slideIds.pinned) {
        movie.PlaceObject(std::uint16_t(character), std::uint16_t(depth), rect.left, rect.top, name);
        return;
    }
    const int rate = movie.GetFrameRate();
    // Both plans start from the enlarged rectangle, so the scale is handed to the animator along
    // with them.
    const EffectPlan entry = MakeEffectPlan(object.GetEntryEffect(), rect, movie.GetFrameRect(), rate, false);
    const EffectPlan exit = MakeEffectPlan(object.GetExitEffect(), rect, movie.GetFrameRect(), rate, true);
    AddObjectAnimator(movie, character, depth, w, h, entry, exit, show.frames, scale);
}
