#pragma once
// The clip the pointer drags (startDrag and the StartDrag action): it follows the pointer
// with the offset it had, or with its origin on the pointer when locked, within its
// constraint rectangle, and names what lies under the pointer (_droptarget).

#include <QPointF>
#include <QRectF>
#include <optional>
#include <string>

#include "platform/swfplayer/display/Runtime.h"

namespace swfplayer::script {

class RuntimeHost;

struct DragState {
    ObjectHandle clip;             // null when nothing is dragged
    QPointF offset;                // the clip's origin less the pointer, in its parent's twips
    std::optional<QRectF> limits;  // where the origin may go, in the parent's twips
    // The last dragged clip and the slash path of the clip under the pointer when it last
    // moved ("" over no clip).
    ObjectHandle dropped;
    std::string dropTarget;
};

// rect: left, top, right, bottom in the parent's pixels, or null. One clip is dragged at a
// time: starting another ends the drag before. The clip moves with the pointer's next move.
void StartDragging(RuntimeHost& host, DisplayObject& clip, bool lockCenter, const double* rect);
void StopDragging(RuntimeHost& host);
// Moves the dragged clip to the pointer (host.mouse); nothing when none is dragged.
void FollowPointer(RuntimeHost& host);
// _droptarget of a display object.
std::string DropTargetOf(RuntimeHost& host, const DisplayObject& object);

}  // namespace swfplayer::script
