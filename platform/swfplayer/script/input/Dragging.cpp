/*
 * Keeps one clip moving with the pointer through the state in host.drag. StartDragging records the
 * clip, its offset and its limits without moving it; each FollowPointer call then reads
 * host.mouse, places the clip and stores the path of what lies beneath. DropTargetOf answers from
 * that stored path, which outlasts StopDragging.
 */
#include "platform/swfplayer/script/input/Dragging.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/swfplayer/display/Geometry.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

constexpr int kMaxNesting = 256;

// Without a parent the stage point is returned as it is; a parent whose matrix can't be inverted
// (scaled to zero, say) gives the origin.
QPointF PointerInParent(const RuntimeHost& host, const DisplayObject& d) {
    const DisplayObject* up = ParentOf(d);
    if (!up) return host.mouse;
    bool ok = false;
    const QTransform inverse = WorldOf(*up).inverted(&ok);
    return ok ? inverse.map(host.mouse) : QPointF();
}

// The innermost clip holding what is drawn topmost at the stage point, the dragged clip
// and what it holds left out.
const DisplayObject* ClipAt(const Clip& clip, QPointF stage, const DisplayObject* skip, int nesting) {
    if (nesting > kMaxNesting) return nullptr;
    // Children are walked in reverse so that the topmost hit wins.
    for (auto it = clip.children.rbegin(); it != clip.children.rend(); ++it) {
        const DisplayObject& child = *it->second;
        if (&child == skip || !child.visible || child.clipDepth || IsMask(child)) continue;
        if (child.type == ObjectType::Sprite) {
            if (const DisplayObject* inner =
                    ClipAt(static_cast<const Clip&>(child), stage, skip, nesting + 1))
                return inner;
            continue;
        }
        if (HitsShape(child, stage)) return &clip;
    }
    // The clip's own shape is tested last, after all its children have missed.
    const Shape* drawn = DrawnShape(clip);
    if (drawn) {
        bool ok = false;
        const QPointF local = WorldOf(clip).inverted(&ok).map(stage);
        if (ok && drawn->Outline().all.contains(local)) return &clip;
    }
    return nullptr;
}

}  // namespace

void StartDragging(RuntimeHost& host, DisplayObject& clip, bool lockCenter, const double* rect) {
    DragState& drag = host.drag;
    drag.clip = clip.runtime.HandleOf(clip);
    const QPointF pointer = PointerInParent(host, clip);
    // With the clip's origin at x 1000 and the pointer at 1200 the offset is -200, so a pointer at
    // 1500 puts the origin at 1300.
    drag.offset = lockCenter ? QPointF() : QPointF(clip.matrix.dx(), clip.matrix.dy()) - pointer;
    drag.limits.reset();
    // One NaN or infinite edge drops the whole limit. Normalizing swaps reversed edges, as
    // std::clamp needs its low bound no greater than its high one.
    if (rect && std::all_of(rect, rect + 4, [](double v) { return std::isfinite(v); }))
        drag.limits =
            QRectF(QPointF(rect[0] * 20, rect[1] * 20), QPointF(rect[2] * 20, rect[3] * 20)).normalized();
    drag.dropped = drag.clip;
    drag.dropTarget.clear();
}

void StopDragging(RuntimeHost& host) {
    // dropped and dropTarget stay, so _droptarget can still be read after the drag.
    host.drag.clip.reset();
}

void FollowPointer(RuntimeHost& host) {
    DragState& drag = host.drag;
    DisplayObject* d = drag.clip ? *drag.clip : nullptr;
    if (!d) return;
    QPointF at = PointerInParent(host, *d) + drag.offset;
    if (drag.limits) {
        at.setX(std::clamp(at.x(), drag.limits->left(), drag.limits->right()));
        at.setY(std::clamp(at.y(), drag.limits->top(), drag.limits->bottom()));
    }
    const QTransform& m = d->matrix;
    d->matrix = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), std::round(at.x()), std::round(at.y()));
    const DisplayObject* under = ClipAt(d->runtime.Root(), host.mouse, d, 0);
    // The root has no parent, so a hit on it alone gives an empty path.
    drag.dropTarget = under && under->parent ? RuntimeHost::SlashPath(*under) : std::string();
}

std::string DropTargetOf(RuntimeHost& host, const DisplayObject& object) {
    const DragState& drag = host.drag;
    return drag.dropped && *drag.dropped == &object ? drag.dropTarget : std::string();
}

}  // namespace swfplayer::script
