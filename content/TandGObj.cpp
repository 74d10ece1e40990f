/*
 * Converts an object's rectangle between 1/10000 units of an area and pixels, works out its shape
 * when turned, and stores, loads, copies and compares the fields that the object classes share.
 * GetPixelRect and ToRelativeRect are the two directions of one conversion, and the rotated bounds
 * use both. StoreBase and LoadBase must agree in field order, while LoadBase also adapts to the
 * build number of older files. Graphics add two effects and an aspect flag.
 */
#include "content/TandGObj.h"

#include <algorithm>
#include <cmath>

#include "content/Rounding.h"
#include "showcore/TextVariables.h"
#include "support/Geometry.h"

namespace {
constexpr UINT kFirstMouseOverBuild = 3232;
constexpr UINT kFirstDoubleActionBuild = 4435;
constexpr UINT kLastDoubleActionBuild = 4450;
constexpr UINT kFirstRotationBuild = 4705;

// (value * extent + half) / 10000 truncated, as the units convert to the area's.
std::int64_t Scale(std::int64_t value, std::int64_t extent) {
    // Adding 5000 rounds to nearest for values from zero up: 2000 units of 640 pixels give 1285000
    // / 10000, so 128.
    return (value * extent + 5000) / 10000;
}

// An area without extent gives 0 instead of a division by zero. Back from 128 pixels of 640,
// (1280000 + 320) / 640 gives 2000.
std::int64_t Unscale(std::int64_t value, std::int64_t extent) {
    return extent == 0 ? 0 : (value * 10000 + extent / 2) / extent;
}

// Windows' rounding of a float rectangle: each edge + 0.5, truncated.
RECT RectFToRect(double x, double y, double width, double height) {
    return RECT{TruncClamp(x + 0.5), TruncClamp(y + 0.5), TruncClamp(x + width + 0.5),
                TruncClamp(y + height + 0.5)};
}
}  // namespace

bool SlideIdSet::Contains(std::int32_t slideId) const {
    return std::find(ids.begin(), ids.end(), slideId) != ids.end();
}

void SlideIdSet::SetHiddenHere(std::int32_t slideId) {
    // The hiddenHere field chooses the direction: when set, the id is added unless it is there
    // already; when clear, every copy of it is removed.
    if (hiddenHere) {
        if (!Contains(slideId)) ids.push_back(slideId);
    } else {
        ids.erase(std::remove(ids.begin(), ids.end(), slideId), ids.end());
    }
}

// The selection is not copied, so a clone starts unselected.
TandGObj::TandGObj(const TandGObj& other)
    : rect(other.rect),
      mouseOverStyle(other.mouseOverStyle),
      action(other.action),
      slideIds(other.slideIds),
      rotation(other.rotation),
      selected(false),
      type_(other.type_) {}

// The target also keeps its own selected state, which BaseEquals ignores as well.
TandGObj& TandGObj::operator=(const TandGObj& other) {
    rect = other.rect;
    mouseOverStyle = other.mouseOverStyle;
    action = other.action;
    slideIds = other.slideIds;
    rotation = other.rotation;
    // The type code stays: it is the class's.
    return *this;
}

bool TandGObj::BaseEquals(const TandGObj& other) const {
    return type_ == other.type_ && rect == other.rect && mouseOverStyle == other.mouseOverStyle &&
           action == other.action && slideIds == other.slideIds && rotation == other.rotation;
}

bool TandGObj::ApplyProperties(const TandGObj&, int) {
    return false;
}

// Replaces the variables in the action's own strings, so the object no longer holds them
// afterwards; work on a clone when they are still needed. Other action kinds are left alone.
void TandGObj::ExpandVariables(const TextVariableSlide* slide) {
    if (!slide) return;
    if (action.kind == MouseAction::kHyperlink) {
        ExpandTextVariables(action.link.url, *slide);
    } else if (action.kind == MouseAction::kSendMail) {
        ExpandTextVariables(action.mail.subject, *slide);
        ExpandTextVariables(action.mail.body, *slide);
    }
}

RECT TandGObj::GetPixelRect(const RECT& area) const {
    const std::int64_t w = std::int64_t(area.right) - area.left;
    const std::int64_t h = std::int64_t(area.bottom) - area.top;
    const std::int64_t left = Scale(rect.left, w);
    const std::int64_t top = Scale(rect.top, h);
    // Scales the width rather than the right edge, so a moved object keeps its pixel size. In an
    // area 100 wide, 1049 to 2051 gives 10 and 10 + 10 = 20, while scaling 2051 directly would
    // give 21.
    const std::int64_t right = left + Scale(std::int64_t(rect.right) - rect.left, w);
    const std::int64_t bottom = top + Scale(std::int64_t(rect.bottom) - rect.top, h);
    return RECT{ClampLong(left + area.left), ClampLong(top + area.top), ClampLong(right + area.left),
                ClampLong(bottom + area.top)};
}

RECT TandGObj::ToRelativeRect(const RECT& r, const RECT& area) {
    const std::int64_t w = std::int64_t(area.right) - area.left;
    const std::int64_t h = std::int64_t(area.bottom) - area.top;
    const std::int64_t l = std::int64_t(r.left) - area.left, t = std::int64_t(r.top) - area.top;
    const std::int64_t left = Unscale(l, w);
    const std::int64_t top = Unscale(t, h);
    const std::int64_t right = left + Unscale(std::int64_t(r.right) - r.left, w);
    const std::int64_t bottom = top + Unscale(std::int64_t(r.bottom) - r.top, h);
    return RECT{ClampLong(left), ClampLong(top), ClampLong(right), ClampLong(bottom)};
}

bool TandGObj::KeepsAspectRatio(const TandGObj& object) {
    const auto* graphic = dynamic_cast<const TAGGraphic*>(&object);
    return object.GetType() != kTextBox && graphic && graphic->keepAspect;
}

RECT TandGObj::GetRotatedBounds(const RECT& area) const {
    // Returns the rectangle itself, without the rounding of a trip through pixels.
    if (rotation == 0) return rect;
    // The turn is worked out in pixels because a unit has a different length across and down
    // unless the area is square. The centre stays where it was, apart from rounding.
    const RECT p = GetPixelRect(area);
    const double w = double(p.right) - p.left, h = double(p.bottom) - p.top;
    const double cx = p.left + w / 2, cy = p.top + h / 2;
    SizeF size{float(w), float(h)};
    size.RotateBounds(rotation);
    const RECT turned = RectFToRect(cx - size.width / 2.0, cy - size.height / 2.0, size.width, size.height);
    return ToRelativeRect(turned, area);
}

std::array<POINT, 5> TandGObj::GetOutline(const RECT& area, bool inflate) const {
    RECT p = GetPixelRect(area);
    if (inflate) {
        // The margin is added before the turn, so it follows the sides of the rotated rectangle.
        const std::int64_t d = 2;
        p = RECT{ClampLong(p.left - d), ClampLong(p.top - d), ClampLong(p.right + d),
                 ClampLong(p.bottom + d)};
    }
    const double cx = double((std::int64_t(p.left) + p.right) / 2);
    const double cy = double((std::int64_t(p.top) + p.bottom) / 2);
    const double a = rotation * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const POINT corners[4] = {{p.left, p.top}, {p.right, p.top}, {p.right, p.bottom}, {p.left, p.bottom}};
    std::array<POINT, 5> outline;
    for (int i = 0; i < 4; ++i) {
        const double dx = corners[i].x - cx, dy = corners[i].y - cy;
        // With y pointing down, a positive angle turns clockwise: at 90 degrees a corner 50 left
        // and 20 above the centre goes to 20 right and 50 above.
        outline[std::size_t(i)] =
            POINT{TruncClamp(std::round(cx + dx * c - dy * s)), TruncClamp(std::round(cy + dx * s + dy * c))};
    }
    outline[4] = outline[0];
    return outline;
}

void TandGObj::StoreBase(CArchive& ar) const {
    ar << std::int32_t(rect.left) << std::int32_t(rect.top) << std::int32_t(rect.right)
       << std::int32_t(rect.bottom);
    ar << DWORD(mouseOverStyle);
    action.Store(ar);
    WriteArchiveBool(ar, slideIds.pinned);
    if (slideIds.pinned) {
        ar << DWORD(slideIds.ids.size());
        for (std::int32_t id : slideIds.ids) ar << DWORD(id);
    }
    ar << DWORD(rotation);
}

void TandGObj::LoadLegacyAction(CArchive& ar, ShowArchiveContext& context) {
    if (context.build >= kFirstMouseOverBuild) {
        DWORD value = 0;
        ar >> value;
        mouseOverStyle = std::int32_t(value);
    }
    action.Load(ar, context);
    // These builds stored a second action. It is read and thrown away, because otherwise the
    // following fields would start in the wrong place.
    if (context.build >= kFirstDoubleActionBuild && context.build <= kLastDoubleActionBuild) {
        MouseAction dropped;
        dropped.Load(ar, context);
    }
}

void TandGObj::LoadBase(CArchive& ar, ShowArchiveContext& context) {
    std::int32_t edges[4] = {};
    for (std::int32_t& edge : edges) ar >> edge;
    rect = RECT{edges[0], edges[1], edges[2], edges[3]};
    LoadLegacyAction(ar, context);
    DWORD value = 0;
    BYTE pinned = 0;
    ar >> pinned;
    slideIds.pinned = pinned != 0;
    slideIds.ids.clear();
    if (slideIds.pinned) {
        // Asks for four bytes per id, so a count the archive cannot hold raises an exception
        // before the resize.
        const std::uint32_t count = ReadArchiveCount(ar, sizeof(DWORD));
        slideIds.ids.resize(count);
        for (std::int32_t& id : slideIds.ids) ar >> id;
    }
    if (context.build >= kFirstRotationBuild) {
        ar >> value;
        rotation = std::int32_t(value);
    }
}

TAGGraphic::Effect::Effect() : DanceEffect(GraphicEffectRegistry().Find(EffectStyleNone::kName)) {}
TAGGraphic::Effect::Effect(std::size_t styleIndex)
    : DanceEffect(GraphicEffectRegistry().CloneAt(styleIndex)) {}
// A null style falls back to the registry's prototype at index 0.
TAGGraphic::Effect::Effect(std::unique_ptr<PMDanceEffect> style)
    : DanceEffect(style ? std::move(style) : GraphicEffectRegistry().CloneAt(0)) {}

const EffectStyleList& TAGGraphic::Effect::Styles() const {
    return GraphicEffectRegistry();
}

bool TAGGraphic::ApplyProperties(const TandGObj& source, int category) {
    if (category != kEffectsCategory) return false;
    if (const auto* graphic = dynamic_cast<const TAGGraphic*>(&source)) {
        entry = graphic->entry;
        exit = graphic->exit;
    } else {
        // Other objects, such as text boxes, can take their styles from another registry, so only
        // the timing is taken over.
        entry.startTime = source.GetEntryEffect().startTime;
        entry.startMode = source.GetEntryEffect().startMode;
        exit.startTime = source.GetExitEffect().startTime;
        exit.startMode = source.GetExitEffect().startMode;
    }
    return true;
}

bool TAGGraphic::GraphicEquals(const TAGGraphic& other) const {
    return BaseEquals(other) && entry == other.entry && exit == other.exit && keepAspect == other.keepAspect;
}

void TAGGraphic::StoreGraphic(CArchive& ar) const {
    entry.Store(ar);
    exit.Store(ar);
    WriteArchiveBool(ar, keepAspect);
}

void TAGGraphic::LoadGraphic(CArchive& ar, ShowArchiveContext& context) {
    entry.Load(ar, context);
    exit.Load(ar, context);
    BYTE flag = 0;
    ar >> flag;
    keepAspect = flag != 0;
}

bool HasTextVariable(const std::wstring& text) {
    // Looking at the first opening is enough, since a bracket that closes a later one also follows
    // the first. The text a)^(b has none after it and gives false, while ^() gives true.
    const std::size_t open = text.find(L"^(");
    return open != std::wstring::npos && text.find(L')', open + 2) != std::wstring::npos;
}

std::wstring StripCarriageReturns(const std::wstring& text) {
    // Carriage returns go whether or not a line feed follows, so a CR LF pair becomes a single LF.
    std::wstring result = text;
    result.erase(std::remove(result.begin(), result.end(), L'\r'), result.end());
    return result;
}
