#pragma once
// The key-frame list of a pan-and-zoom move as its editor changes it: the first path of a
// new move, where additions go, deletion, reordering, which commands apply, and the
// list's time texts. A new key frame never becomes the last one, and the last one's move
// time is always 0 after a deletion.

#include <QString>

#include "document/SlideMovement.h"

namespace key_frames {

// Two key frames over the whole w x h picture: 1000 ms then 0 ms, no pauses.
KeyFrameList NewPath(int w, int h);
// Where Add and Paste insert beside the selected key frame (none selected: the first):
// after it, or before it when it is the last one.
int InsertIndex(const KeyFrameList& frames, int selected);
// Inserts the key frame where Add would; returns its index.
int Insert(KeyFrameList& frames, int selected, const PanZoomKeyFrame& frame);
// A copy of the selected key frame (the first when none) with move 1000 ms and no pause,
// inserted; returns its index.
int Add(KeyFrameList& frames, int selected);
// Removes the key frame; returns the one to select next (-1 when nothing was removed).
int Delete(KeyFrameList& frames, int selected);
// Exchanges with the previous / next one (only the rectangles when the last one takes
// part); returns the moved key frame's new index.
int MoveUp(KeyFrameList& frames, int selected);
int MoveDown(KeyFrameList& frames, int selected);

struct Commands {
    bool up = false;
    bool down = false;
    bool remove = false;  // delete and cut
};
Commands Allowed(int count, int selected);

// "%d:%02d.%1d", or "%d:%02d" when the tenth is 0.
QString FormatTime(int milliseconds);
// Column 0: "Start", or the moves and pauses of every earlier key frame.
QString TimeText(const KeyFrameList& frames, int index);
// Column 1: "End", or this key frame's move and pause.
QString DurationText(const KeyFrameList& frames, int index);

}  // namespace key_frames
