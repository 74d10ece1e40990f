/*
 * Edits the geometry, order, pinning and grouping of slide objects directly in the caller's list
 * and keeps no state between calls. Commands on a selection go by the objects' selected flags and
 * often take their measure from a current object, which IndexOf looks up by address. A later list
 * position is higher in the stacking. PinnedBlockEnd stops at the first unpinned object, so
 * insertions, pin changes and moves must never leave an unpinned object in front of a pinned one.
 */
#include "dialogs/slide/ObjectArrangement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/Rounding.h"
#include "content/TAGShapes.h"

namespace objectpage {
namespace {

std::vector<TandGObj*> Selected(TagObjectList& list) {
    std::vector<TandGObj*> selected;
    for (auto& object : list.GetObjects())
        if (object->selected) selected.push_back(object.get());
    return selected;
}

bool IsPinned(const TandGObj& object) {
    return object.slideIds.pinned;
}

// The sums run in 64 bits so that a large move cannot overflow LONG before ClampLong narrows the
// edge.
void Offset(RECT& r, std::int64_t dx, std::int64_t dy) {
    r = RECT{ClampLong(r.left + dx), ClampLong(r.top + dy), ClampLong(r.right + dx),
             ClampLong(r.bottom + dy)};
}

std::int64_t Width(const RECT& r) {
    return std::int64_t(r.right) - r.left;
}
std::int64_t Height(const RECT& r) {
    return std::int64_t(r.bottom) - r.top;
}

// Keeps a resized rectangle inside the slide: the size first, then the position.
void ClampIntoSlide(RECT& r, double aspect, bool keepAspect) {
    // Both size checks are needed in turn, because fixing the width can leave the height too
    // large. With aspect 0.5, 12000 x 24000 first becomes 10000 x 20000, then 5000 x 10000.
    if (Width(r) > kSlideUnits) {
        r.right = r.left + kSlideUnits;
        if (keepAspect && aspect > 0)
            r.bottom = ClampLong(r.top + TruncClamp<std::int64_t>(kSlideUnits / aspect));
    }
    if (Height(r) > kSlideUnits) {
        r.bottom = r.top + kSlideUnits;
        if (keepAspect && aspect > 0)
            r.right = ClampLong(r.left + TruncClamp<std::int64_t>(kSlideUnits * aspect));
    }
    // The size now fits the slide, so one shift per axis is enough: moving one edge in cannot push
    // the opposite edge out.
    if (r.left < 0)
        Offset(r, -std::int64_t(r.left), 0);
    else if (r.right > kSlideUnits)
        Offset(r, -(std::int64_t(r.right) - kSlideUnits), 0);
    if (r.top < 0)
        Offset(r, 0, -std::int64_t(r.top));
    else if (r.bottom > kSlideUnits)
        Offset(r, 0, -(std::int64_t(r.bottom) - kSlideUnits));
}

}  // namespace

std::size_t PinnedBlockEnd(const TagObjectList& list) {
    std::size_t end = 0;
    while (end < list.Size() && IsPinned(list[end])) ++end;
    return end;
}

std::size_t IndexOf(const TagObjectList& list, const TandGObj* object) {
    const auto& objects = list.GetObjects();
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].get() == object) return i;
    return objects.size();
}

std::size_t InsertionIndex(const TagObjectList& list, const TandGObj* current) {
    const std::size_t at = IndexOf(list, current);
    // A null or unlisted current object ends here, before the next line dereferences it.
    if (at == list.Size()) return list.Size();
    if (IsPinned(*current)) return PinnedBlockEnd(list);
    return at + 1;
}

TandGObj* InsertObject(TagObjectList& list, const TandGObj* current, std::unique_ptr<TandGObj> object) {
    const std::size_t at = InsertionIndex(list, current);
    // The raw pointer is taken before the move empties the unique_ptr; the list owns the object
    // from then on.
    TandGObj* inserted = object.get();
    list.GetObjects().insert(list.GetObjects().begin() + std::ptrdiff_t(at), std::move(object));
    return inserted;
}

TandGObj* AppendRead(TagObjectList& list, std::unique_ptr<TandGObj> object) {
    const std::size_t at = IsPinned(*object) ? PinnedBlockEnd(list) : list.Size();
    TandGObj* inserted = object.get();
    list.GetObjects().insert(list.GetObjects().begin() + std::ptrdiff_t(at), std::move(object));
    return inserted;
}

RECT CentredRect(int width, int height) {
    const int left = (kSlideUnits - width) / 2, top = (kSlideUnits - height) / 2;
    return RECT{left, top, left + width, top + height};
}

RECT NaturalSizeRect(int widthTwips, int heightTwips, int frameWidth, int frameHeight) {
    if (widthTwips <= 0 || heightTwips <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return CentredRect(kSlideUnits, kSlideUnits);
    // There are 20 twips to a pixel, so this is the share of the frame height in slide units. A
    // 16000 x 4000 twips picture on a 400 x 200 frame gets height 10000 and, through the two
    // aspect ratios, width 20000.
    const std::int64_t height = std::int64_t(heightTwips) * kSlideUnits / (std::int64_t(frameHeight) * 20);
    const double width =
        double(height) * (double(widthTwips) / heightTwips) / (double(frameWidth) / frameHeight);
    double w = std::trunc(width), h = double(height);
    if (w > kSlideUnits || h > kSlideUnits) {
        // One factor for both sides keeps the shape: 20000 x 10000 is scaled by 0.5 to 10000 x
        // 5000 and centred at (0, 2500, 10000, 7500).
        const double scale = double(kSlideUnits) / std::max(w, h);
        w = std::round(w * scale);
        h = std::round(h * scale);
    }
    return CentredRect(TruncClamp(w), TruncClamp(h));
}

TandGObj* DeleteSelected(TagObjectList& list, const TandGObj* current) {
    auto& objects = list.GetObjects();
    const std::size_t at = IndexOf(list, current);
    TandGObj* next = nullptr;
    if (at < objects.size()) {
        // The successor is chosen before the erase, while positions still hold and current still
        // exists. The search starts at current itself, so an unselected current object keeps the
        // focus.
        for (std::size_t i = at; i < objects.size() && !next; ++i)
            if (!objects[i]->selected) next = objects[i].get();
        for (std::size_t i = at; i > 0 && !next; --i)
            if (!objects[i - 1]->selected) next = objects[i - 1].get();
    }
    std::erase_if(objects, [](const auto& object) { return object->selected; });
    return next;
}

void SetPinned(TagObjectList& list, TandGObj& object, bool pinned) {
    const std::size_t at = IndexOf(list, &object);
    if (at == list.Size() || IsPinned(object) == pinned) return;
    // The boundary is counted before the flag changes, since the flag decides where PinnedBlockEnd
    // stops: with three pinned objects, unpinning the first would otherwise give 0 instead of 3.
    const std::size_t boundary = PinnedBlockEnd(list);
    object.slideIds.pinned = pinned;
    if (!pinned) object.slideIds.hiddenHere = false;
    list.MoveObject(at, boundary);
}

void TogglePinSelected(TagObjectList& list, const TandGObj& current) {
    // Read once, because current may itself be selected and flip during the loop. The objects are
    // gathered as pointers first, as SetPinned reorders the list.
    const bool wasPinned = IsPinned(current);
    std::vector<TandGObj*> toggled;
    for (TandGObj* object : Selected(list))
        if (IsPinned(*object) == wasPinned) toggled.push_back(object);
    // Pinning appends to the block and unpinning puts first after it: unpin back to front
    // so that both keep the objects' order.
    if (wasPinned) std::reverse(toggled.begin(), toggled.end());
    for (TandGObj* object : toggled) SetPinned(list, *object, !wasPinned);
}

void ToggleHiddenSelected(TagObjectList& list, const TandGObj& current) {
    // Fixed before the loop, which may change the current object's own flag.
    const bool hidden = !current.slideIds.hiddenHere;
    for (TandGObj* object : Selected(list))
        if (IsPinned(*object)) object->slideIds.hiddenHere = hidden;
}

bool CanMoveUp(const TagObjectList& list, const TandGObj* current) {
    const std::size_t p = IndexOf(list, current);
    if (p == list.Size()) return false;
    // A pinned object may only swap with another pinned one; crossing the boundary would break the
    // block.
    if (IsPinned(*current)) return p + 1 < list.Size() && IsPinned(list[p + 1]);
    return p + 1 < list.Size();
}

bool CanMoveDown(const TagObjectList& list, const TandGObj* current) {
    const std::size_t p = IndexOf(list, current);
    if (p == list.Size() || p == 0) return false;
    // The object before a pinned one is pinned too, so only an unpinned object has to check its
    // neighbour.
    return IsPinned(*current) || !IsPinned(list[p - 1]);
}

void MoveUp(TagObjectList& list, const TandGObj& current) {
    if (!CanMoveUp(list, &current)) return;
    const std::size_t p = IndexOf(list, &current);
    std::swap(list.GetObjects()[p], list.GetObjects()[p + 1]);
}

void MoveDown(TagObjectList& list, const TandGObj& current) {
    if (!CanMoveDown(list, &current)) return;
    const std::size_t p = IndexOf(list, &current);
    std::swap(list.GetObjects()[p], list.GetObjects()[p - 1]);
}

bool SelectionMixesPinning(const TagObjectList& list) {
    bool pinned = false, unpinned = false;
    for (const auto& object : list.GetObjects())
        if (object->selected) (IsPinned(*object) ? pinned : unpinned) = true;
    return pinned && unpinned;
}

bool SelectionAllPinned(const TagObjectList& list) {
    bool any = false;
    for (const auto& object : list.GetObjects()) {
        if (!object->selected) continue;
        if (!IsPinned(*object)) return false;
        any = true;
    }
    return any;
}

RECT SelectionBounds(const TagObjectList& list, const RECT& frame) {
    bool first = true;
    RECT bounds{};
    for (const auto& object : list.GetObjects()) {
        if (!object->selected) continue;
        const RECT r = object->GetRotatedBounds(frame);
        // The first rectangle seeds the union; starting from the zero RECT would stretch the
        // bounds to the slide's origin. With nothing selected the zero RECT is returned.
        if (first) {
            bounds = r;
            first = false;
            continue;
        }
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return bounds;
}

TAGGroup* GroupSelected(TagObjectList& list, bool pinned, const RECT& frame) {
    if (SelectedCount(list) == 0) return nullptr;
    auto group = std::make_unique<TAGGroup>();
    // The bounds must be measured while the members are still in the list with their selected
    // flags set.
    group->rect = SelectionBounds(list, frame);
    auto& objects = list.GetObjects();
    for (auto& object : objects) {
        if (!object->selected) continue;
        object->selected = false;
        object->slideIds = SlideIdSet{};
        group->AddMember(std::move(object));
    }
    // Moving the members out left empty pointers behind; they have to go before Append and
    // SetPinned, whose helpers dereference the entries.
    std::erase(objects, nullptr);
    TAGGroup* made = group.get();
    list.Append(std::move(group));
    if (pinned) SetPinned(list, *made, true);
    return made;
}

TandGObj* Ungroup(TagObjectList& list, TAGGroup& group) {
    const std::size_t at = IndexOf(list, &group);
    if (at == list.Size()) return nullptr;
    // Members go in behind the group, so its own position does not shift. They come back unpinned,
    // so for a pinned group they must start after the whole block: with three pinned objects, at
    // 3, 4 and so on.
    std::size_t insertAt = IsPinned(group) ? PinnedBlockEnd(list) : at + 1;
    TandGObj* last = nullptr;
    auto& objects = list.GetObjects();
    for (auto& member : group.members.GetObjects()) {
        // A member's rectangle is relative to its group; using the group's rectangle as the frame
        // turns it into slide units.
        member->rect = member->GetPixelRect(group.rect);
        member->slideIds = SlideIdSet{};
        last = member.get();
        objects.insert(objects.begin() + std::ptrdiff_t(insertAt++), std::move(member));
    }
    group.members.Clear();
    // This destroys the group, so the caller's reference is dead afterwards, while the returned
    // member lives on in the list.
    objects.erase(objects.begin() + std::ptrdiff_t(IndexOf(list, &group)));
    return last;
}

void AlignSelected(TagObjectList& list, const TandGObj& current, Alignment alignment) {
    const RECT c = current.rect;
    for (TandGObj* object : Selected(list)) {
        RECT& r = object->rect;
        std::int64_t dx = 0, dy = 0;
        switch (alignment) {
            case Alignment::kLeft:
                dx = std::int64_t(c.left) - r.left;
                break;
            case Alignment::kRight:
                dx = std::int64_t(c.right) - r.right;
                break;
            case Alignment::kTop:
                dy = std::int64_t(c.top) - r.top;
                break;
            case Alignment::kBottom:
                dy = std::int64_t(c.bottom) - r.bottom;
                break;
            case Alignment::kCentreHorizontal:
                // The difference of the two centres: a current object from 1000 to 9000 and
                // another from 2000 to 4000 give 5000 - 3000, a move of 2000. A selected current
                // object gets 0 and stays put.
                dx = (std::int64_t(c.right) + c.left) / 2 - (std::int64_t(r.right) + r.left) / 2;
                break;
            case Alignment::kCentreVertical:
                dy = (std::int64_t(c.bottom) + c.top) / 2 - (std::int64_t(r.bottom) + r.top) / 2;
                break;
        }
        Offset(r, dx, dy);
    }
}

void MakeSameSize(TagObjectList& list, const TandGObj& current, bool width) {
    for (TandGObj* object : Selected(list)) {
        // Current is the yardstick for the others, so it must not be resized or clamped during the
        // loop.
        if (object == &current) continue;
        RECT& r = object->rect;
        const double oldWidth = double(Width(r)), oldHeight = double(Height(r));
        // Zero marks a rectangle without a usable aspect, which is then resized on one axis only.
        // For a locked 2000 x 1000 object the aspect is 2, so a new width of 4000 gives height
        // 2000.
        const double aspect = oldWidth > 0 && oldHeight > 0 ? oldWidth / oldHeight : 0.0;
        const bool keep = TandGObj::KeepsAspectRatio(*object) && aspect > 0;
        if (width) {
            const std::int64_t w = Width(current.rect);
            r.right = ClampLong(r.left + w);
            if (keep) r.bottom = ClampLong(r.top + TruncClamp<std::int64_t>(double(w) / aspect));
        } else {
            const std::int64_t h = Height(current.rect);
            r.bottom = ClampLong(r.top + h);
            if (keep)
                r.right = ClampLong(r.left + TruncClamp<std::int64_t>(double(h) * oldWidth / oldHeight));
        }
        ClampIntoSlide(r, aspect, keep);
    }
}

void DistributeSelected(TagObjectList& list, bool horizontal) {
    std::vector<TandGObj*> selected = Selected(list);
    const std::size_t n = selected.size();
    // Two objects have nothing between them to spread, and the step below divides by n - 1.
    if (n < 3) return;
    auto centre = [horizontal](const TandGObj* o) {
        return horizontal ? (std::int64_t(o->rect.left) + o->rect.right) / 2
                          : (std::int64_t(o->rect.top) + o->rect.bottom) / 2;
    };
    std::stable_sort(selected.begin(), selected.end(),
                     [&](const TandGObj* a, const TandGObj* b) { return centre(a) < centre(b); });
    const std::int64_t first = centre(selected.front());
    // The outermost objects stay where they are and the division truncates, so the last gap takes
    // the remainder: four centres from 1000 to 8000 give step 2333 and inner centres 3333 and
    // 5666.
    const std::int64_t step = (centre(selected.back()) - first) / std::int64_t(n - 1);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const std::int64_t move = first + std::int64_t(i) * step - centre(selected[i]);
        Offset(selected[i]->rect, horizontal ? move : 0, horizontal ? 0 : move);
    }
}

void CentreSelected(TagObjectList& list, bool across) {
    for (TandGObj* object : Selected(list)) {
        RECT& r = object->rect;
        if (across) {
            // This equals half of the slide minus the width: an object from 7000 to 9000 gets left
            // 4000 and moves by -3000.
            const std::int64_t left = (std::int64_t(r.left) + kSlideUnits - r.right) / 2;
            Offset(r, left - r.left, 0);
        } else {
            const std::int64_t top = (std::int64_t(r.top) + kSlideUnits - r.bottom) / 2;
            Offset(r, 0, top - r.top);
        }
    }
}

void OffsetForPaste(TandGObj& object, int k) {
    const RECT& r = object.rect;
    // The quarter is truncated before multiplying, so the steps are equal: at width 400, k = 2
    // moves by 200.
    Offset(object.rect, std::int64_t(k) * (Width(r) / 4), std::int64_t(k) * (Height(r) / 4));
}

std::size_t SelectedCount(const TagObjectList& list) {
    return std::size_t(std::count_if(list.GetObjects().begin(), list.GetObjects().end(),
                                     [](const auto& object) { return object->selected; }));
}

CommandStates ComputeCommandStates(const TagObjectList& list, const TandGObj* current) {
    const std::size_t n = SelectedCount(list);
    CommandStates states;
    states.pin = n > 0;
    states.hideHere = n > 0 && current && IsPinned(*current);
    states.alignAndSize = n > 1;
    states.distribute = n > 2;
    states.ungroup = current && current->GetType() == TandGObj::kGroup;
    states.effects = current && !IsPinned(*current);
    // A null current object is fine here: IndexOf then answers the list's size and both checks
    // return false.
    states.moveUp = CanMoveUp(list, current);
    states.moveDown = CanMoveDown(list, current);
    return states;
}

}  // namespace objectpage
