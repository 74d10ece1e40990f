/*
 * Builds, compares, copies, stores and reads shapes, groups and slide-navigation buttons; their
 * drawing is elsewhere. Each Store writes the graphic fields first and its own fields after them,
 * and the matching Load must read in that same order, using the build number in the context to
 * leave out what older files don't hold. A group passes variable expansion and the slide size on
 * to its members. When it is linked to navigation, its own action decides which slide the members
 * see, and that action has to be copied to its button separately.
 */
#include "content/TAGShapes.h"

#include "content/ContentDocument.h"
#include "support/StringArchive.h"

namespace {
constexpr UINT kFirstBackgroundBuild = 3446;
constexpr UINT kFirstLinkBuild = 3677;
constexpr UINT kFirstModeBuild = 4412;
constexpr UINT kFirstCropBuild = 4207;
constexpr COLORREF kShapeGrey = 0x808080;

DWORD ReadDword(CArchive& ar) {
    DWORD value = 0;
    ar >> value;
    return value;
}

bool ReadFlag(CArchive& ar) {
    BYTE flag = 0;
    ar >> flag;
    return flag != 0;
}

// Groups are read recursively; a file cannot make the reader nest without end.
thread_local int groupNesting = 0;

// Counts the group loads in progress on this thread. With a limit of 32, the 33rd level throws
// before the count is raised, so the destructor that won't run for it has nothing to undo; the
// outer guards lower the count as the exception passes.
class NestingGuard {
  public:
    NestingGuard() {
        if (groupNesting >= TAGGroup::kMaxNesting)
            throw CArchiveException(CArchiveException::badClass, "groups nested too deeply");
        ++groupNesting;
    }
    ~NestingGuard() { --groupNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};
}  // namespace

TAGShape::TAGShape() : TAGGraphic(kShape), background(kSymbolFontName, FillProps(kShapeGrey), '2') {}

// Delegating first gives the default grey background, which stays when the source is some other
// graphic object.
TAGShape::TAGShape(const TAGGraphic& graphic) : TAGShape() {
    TAGGraphic::operator=(graphic);
    if (const auto* shape = dynamic_cast<const TAGShape*>(&graphic)) background = shape->background;
}

bool TAGShape::operator==(const TandGObj& other) const {
    const auto* o = dynamic_cast<const TAGShape*>(&other);
    return o && GraphicEquals(*o) && background == o->background;
}

std::unique_ptr<TandGObj> TAGShape::Clone() const {
    return std::make_unique<TAGShape>(*this);
}

bool TAGShape::ApplyProperties(const TandGObj& source, int category) {
    if (category >= TAGBackground::kShapeCategory && category <= TAGBackground::kBevelCategory) {
        const TAGBackground* other = source.GetBackground();
        return other && background.Apply(category, *other);
    }
    // A text box is no TAGGraphic, so its effects are refused here and the caller gets false.
    if (category == kEffectsCategory && source.GetType() != kTextBox)
        return TAGGraphic::ApplyProperties(source, category);
    return false;
}

void TAGShape::Store(CArchive& ar) const {
    StoreGraphic(ar);
    background.Store(ar);
}

void TAGShape::Load(CArchive& ar, ShowArchiveContext& context) {
    LoadGraphic(ar, context);
    if (context.build >= kFirstBackgroundBuild) {
        background.Load(ar, context);
        return;
    }
    // The older record has no background of its own: font name, one glyph byte, then the fill,
    // from which a whole background is built.
    std::wstring font;
    BYTE glyph = 0;
    FillProps fill;
    ar >> font >> glyph;
    fill.Load(ar, context);
    background = TAGBackground(font, fill, glyph);
}

TAGGroup::TAGGroup() : TAGGraphic(kGroup) {}

bool TAGGroup::operator==(const TandGObj& other) const {
    const auto* o = dynamic_cast<const TAGGroup*>(&other);
    return o && GraphicEquals(*o) && linkedToNavigation == o->linkedToNavigation && modeOver == o->modeOver &&
           modeNotOver == o->modeNotOver && members == o->members;
}

std::unique_ptr<TandGObj> TAGGroup::Clone() const {
    return std::make_unique<TAGGroup>(*this);
}

// The action's slide number is an id for one kind of jump and a position for the other. The other
// kinds leave the index at -1, and the range check turns that, an id not found and a position past
// the end into the empty slide, so callers always get a valid reference.
const TextVariableSlide& TAGGroup::GetNavigationTarget() const {
    const ContentDocument* document = FindContentDocument();
    if (document) {
        int index = -1;
        if (action.kind == MouseAction::kJumpToSlide)
            index = document->FindSlideIndex(action.slide);
        else if (action.kind == MouseAction::kJumpToSlideIndex)
            index = action.slide;
        if (index >= 0 && index < document->GetSlideCount()) return document->GetVariableSlide(index);
    }
    return EmptyVariableSlide();
}

void TAGGroup::ExpandVariables(const TextVariableSlide* slide) {
    // The target replaces the caller's slide before the null check, so a linked group is expanded
    // even when called with null. A linked group nested in this one switches to its own target in
    // the same way.
    if (linkedToNavigation) slide = &GetNavigationTarget();
    if (!slide) return;
    TAGGraphic::ExpandVariables(slide);
    for (auto& member : members.GetObjects()) member->ExpandVariables(slide);
}

void TAGGroup::SetSlideSize(int width, int height) {
    for (auto& member : members.GetObjects()) member->SetSlideSize(width, height);
}

void TAGGroup::Store(CArchive& ar) const {
    StoreGraphic(ar);
    members.Store(ar);
    WriteArchiveBool(ar, linkedToNavigation);
    ar << DWORD(modeOver) << DWORD(modeNotOver);
}

void TAGGroup::Load(CArchive& ar, ShowArchiveContext& context) {
    // Must stand before the members are read, since nested groups come back into this method
    // through them.
    NestingGuard guard;
    LoadGraphic(ar, context);
    members.Load(ar, context);
    // Fields that the build doesn't have keep their present values, which in a new group are
    // unlinked and show all.
    if (context.build >= kFirstLinkBuild) linkedToNavigation = ReadFlag(ar);
    if (context.build >= kFirstModeBuild) {
        modeOver = std::int32_t(ReadDword(ar));
        modeNotOver = std::int32_t(ReadDword(ar));
    }
}

// The group's rectangle must be final before this call, because the conversion uses it as it
// stands. In a group from 2000 to 6000 across, an object from 3000 to 4000 becomes 2500 to 5000.
// The object must not be null; the group takes it over.
void TAGGroup::AddMember(std::unique_ptr<TandGObj> object) {
    object->rect = ToRelativeRect(object->rect, rect);
    members.Append(std::move(object));
}

// Looks only at direct members, not inside nested groups. The group still owns the result.
TandGObj* TAGGroup::FindSlideNav() {
    for (auto& member : members.GetObjects())
        if (member->GetType() == kSlideNav) return member.get();
    return nullptr;
}

// The button draws the thumbnail of its own action's slide, while the other members take their
// slide from the group's action. Copying keeps the two the same, but only once, so call it again
// after each change to the group's action or mouse-over style.
void TAGGroup::SyncNavigationAction() {
    if (!linkedToNavigation) return;
    if (TandGObj* navigation = FindSlideNav()) {
        navigation->mouseOverStyle = mouseOverStyle;
        navigation->action = action;
    }
}

void SyncNavigationAction(TandGObj& object) {
    if (auto* group = dynamic_cast<TAGGroup*>(&object)) group->SyncNavigationAction();
}

TAGSlideNav::TAGSlideNav() : TAGGraphic(kSlideNav) {
    keepAspect = false;
    action.kind = MouseAction::kJumpToSlide;
    action.option = MouseAction::kContinue;
}

TAGSlideNav::TAGSlideNav(const TAGGraphic& graphic) : TAGSlideNav() {
    TAGGraphic::operator=(graphic);
    if (const auto* navigation = dynamic_cast<const TAGSlideNav*>(&graphic)) {
        background = navigation->background;
        thumbnailSize = navigation->thumbnailSize;
        cropThumbnail = navigation->cropThumbnail;
    }
}

bool TAGSlideNav::operator==(const TandGObj& other) const {
    const auto* o = dynamic_cast<const TAGSlideNav*>(&other);
    return o && GraphicEquals(*o) && background == o->background && thumbnailSize == o->thumbnailSize &&
           cropThumbnail == o->cropThumbnail;
}

std::unique_ptr<TandGObj> TAGSlideNav::Clone() const {
    return std::make_unique<TAGSlideNav>(*this);
}

bool TAGSlideNav::ApplyProperties(const TandGObj& source, int category) {
    if (category >= TAGBackground::kShapeCategory && category <= TAGBackground::kBevelCategory) {
        const TAGBackground* other = source.GetBackground();
        return other && background.Apply(category, *other);
    }
    if (category == kThumbnailSizeCategory || category == kCropThumbnailCategory) {
        const auto* navigation = dynamic_cast<const TAGSlideNav*>(&source);
        // Only another button has these two settings; any other source changes nothing.
        if (!navigation) return false;
        if (category == kThumbnailSizeCategory)
            thumbnailSize = navigation->thumbnailSize;
        else
            cropThumbnail = navigation->cropThumbnail;
        return true;
    }
    return TAGGraphic::ApplyProperties(source, category);
}

void TAGSlideNav::Store(CArchive& ar) const {
    StoreGraphic(ar);
    background.Store(ar);
    ar << DWORD(thumbnailSize);
    WriteArchiveBool(ar, cropThumbnail);
}

void TAGSlideNav::Load(CArchive& ar, ShowArchiveContext& context) {
    LoadGraphic(ar, context);
    if (context.build >= kFirstBackgroundBuild) {
        background.Load(ar, context);
        thumbnailSize = std::int32_t(ReadDword(ar));
    }
    // A file of build 4000, for example, has the background and size but no crop byte, so the flag
    // stays as it was.
    if (context.build >= kFirstCropBuild) cropThumbnail = ReadFlag(ar);
}
