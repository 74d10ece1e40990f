/*
 * Copies out of a live document the slide positions and target thumbnails that the
 * slide-navigation objects of a list refer to, descending into groups, and then answers lookups
 * from those copies alone. A scope publishes one snapshot through a thread-local pointer, which
 * drawing code on the same thread reads back. The scope only borrows the snapshot, so the snapshot
 * has to outlive it.
 */
#include "content/DrawingSnapshot.h"

#include "content/TAGShapes.h"
#include "content/TagObjectList.h"

namespace {
thread_local const ContentDocument* t_snapshot = nullptr;
}

const ContentDocument* SnapshotDrawingDocument() {
    return t_snapshot;
}

DrawingSnapshot::DrawingSnapshot(const ContentDocument& document, const TagObjectList& objects)
    : slideCount_(document.GetSlideCount()) {
    Take(document, objects);
}

void DrawingSnapshot::Take(const ContentDocument& document, const TagObjectList& objects) {
    for (const auto& object : objects.GetObjects()) {
        if (const auto* group = dynamic_cast<const TAGGroup*>(object.get())) {
            Take(document, group->members);
            continue;
        }
        if (object->GetType() != TandGObj::kSlideNav) continue;
        const MouseAction& action = object->action;
        // Only a kJumpToSlide action holds an id to translate; for other kinds the number is taken
        // as an index as it stands.
        int index = action.slide;
        if (action.kind == MouseAction::kJumpToSlide) {
            index = document.FindSlideIndex(action.slide);
            indexOfId_[action.slide] = index;
        }
        // Buttons that share a target cost one thumbnail copy.
        if (index < 0 || index >= slideCount_ || thumbnails_.count(index)) continue;
        if (const JpegBitmap* stored = document.FindSlideThumbnail(index)) thumbnails_.emplace(index, *stored);
    }
}

int DrawingSnapshot::FindSlideIndex(std::int32_t slideId) const {
    const auto found = indexOfId_.find(slideId);
    return found == indexOfId_.end() ? -1 : found->second;
}

const TextVariableSlide& DrawingSnapshot::GetVariableSlide(int index) const {
    (void)index;
    return EmptyVariableSlide();
}

const JpegBitmap* DrawingSnapshot::FindSlideThumbnail(int index) const {
    const auto found = thumbnails_.find(index);
    return found == thumbnails_.end() ? nullptr : &found->second;
}

DrawingSnapshotScope::DrawingSnapshotScope(const DrawingSnapshot* snapshot) : previous_(t_snapshot) {
    t_snapshot = snapshot;
}

DrawingSnapshotScope::~DrawingSnapshotScope() {
    // Restoring the previous pointer instead of null lets scopes nest, provided they end in
    // reverse order.
    t_snapshot = previous_;
}
