#pragma once
// The objects page's rules over its working list, without widgets: where new objects go,
// natural sizes, deleting, pinning, stacking, grouping, alignment, equal sizes,
// distribution, centring, paste offsets and which commands are enabled.
//
// Rectangles are in 1/10,000 of the slide; the slide is (0, 0, 10,000, 10,000). Pinned
// objects always form an unbroken block at the start of the list. "Current" is a pointer
// into the list or null; functions that take it never keep it.

#include <cstddef>
#include <memory>

#include "content/TagObjectList.h"
#include "platform/wintypes.h"

class TAGGroup;

namespace objectpage {

inline constexpr int kSlideUnits = 10000;

// The number of pinned objects at the start of the list.
std::size_t PinnedBlockEnd(const TagObjectList& list);
// Index of the object in the list, or the list's size when it is not there (or null).
std::size_t IndexOf(const TagObjectList& list, const TandGObj* object);

// Where a new object goes: after the current object, after the pinned block when the
// current object is pinned, at the end without one.
std::size_t InsertionIndex(const TagObjectList& list, const TandGObj* current);
// Inserts at InsertionIndex and answers the inserted object.
TandGObj* InsertObject(TagObjectList& list, const TandGObj* current, std::unique_ptr<TandGObj> object);
// Appends as a read object file does: a pinned object at the end of the pinned block, any
// other at the end of the list.
TandGObj* AppendRead(TagObjectList& list, std::unique_ptr<TandGObj> object);

// A rectangle of the size centred in the slide.
RECT CentredRect(int width, int height);
// The centred rectangle of a w x h twips picture, movie or button on a frame of
// frameWidth x frameHeight pixels; the larger side scaled to the slide when it overflows.
RECT NaturalSizeRect(int widthTwips, int heightTwips, int frameWidth, int frameHeight);

// Removes and destroys every selected object and answers the object to focus afterwards:
// the first unselected one at or after the current position, else the last unselected
// one before it; null when none is left or there was no current object.
TandGObj* DeleteSelected(TagObjectList& list, const TandGObj* current);

// Pins or unpins one object, moving it to the boundary of the pinned block (unpinning
// clears its hidden flag).
void SetPinned(TagObjectList& list, TandGObj& object, bool pinned);
// Toggles every selected object whose pinned state is the current object's, so that all
// end with the opposite of the current object's old state; the relative order is kept.
void TogglePinSelected(TagObjectList& list, const TandGObj& current);
// Every selected pinned object gets the opposite of the current object's hidden flag.
void ToggleHiddenSelected(TagObjectList& list, const TandGObj& current);

bool CanMoveUp(const TagObjectList& list, const TandGObj* current);
bool CanMoveDown(const TagObjectList& list, const TandGObj* current);
// Swaps the current object with the next (up) or the previous one (down) when allowed.
void MoveUp(TagObjectList& list, const TandGObj& current);
void MoveDown(TagObjectList& list, const TandGObj& current);

// Whether the selection holds pinned and unpinned objects (the page then asks).
bool SelectionMixesPinning(const TagObjectList& list);
bool SelectionAllPinned(const TagObjectList& list);
// The union of the selected objects' rotated bounds; frame is the slide in pixels.
RECT SelectionBounds(const TagObjectList& list, const RECT& frame);
// Moves the selected objects, in list order, into a new group over their rotated bounds,
// appended at the end (pinned when asked, then at the end of the pinned block). The
// members lose their own pinning: the group carries it. Null with nothing selected.
TAGGroup* GroupSelected(TagObjectList& list, bool pinned, const RECT& frame);
// Puts the members back in slide units after the group (after the pinned block when the
// group is pinned), destroys the group and answers the last member (null when empty).
TandGObj* Ungroup(TagObjectList& list, TAGGroup& group);

enum class Alignment { kLeft, kCentreHorizontal, kRight, kTop, kCentreVertical, kBottom };
// Moves every selected object against the current one.
void AlignSelected(TagObjectList& list, const TandGObj& current, Alignment alignment);
// Gives every other selected object the current one's width (or height), keeping the
// aspect of aspect-locked objects, then keeps them inside the slide.
void MakeSameSize(TagObjectList& list, const TandGObj& current, bool width);
// Spreads the centres evenly between the outermost two (n > 2; equal centres keep order).
void DistributeSelected(TagObjectList& list, bool horizontal);
// Centres every selected object across (or up and down) the slide, keeping its size.
void CentreSelected(TagObjectList& list, bool across);
// The k-th paste of the same objects steps by k quarters of the object's size.
void OffsetForPaste(TandGObj& object, int k);

std::size_t SelectedCount(const TagObjectList& list);

struct CommandStates {
    bool pin = false;           // and delete, save, style, the mouse action (n > 0)
    bool hideHere = false;      // n > 0 and the current object pinned
    bool alignAndSize = false;  // align x6, same width and height, group (n > 1)
    bool distribute = false;    // n > 2
    bool ungroup = false;       // the current object is a group
    bool effects = false;       // a current object that is not pinned
    bool moveUp = false;
    bool moveDown = false;
};
CommandStates ComputeCommandStates(const TagObjectList& list, const TandGObj* current);

}  // namespace objectpage
