/*
 * Edits a key-frame list by index and returns the index to select next, keeping no state of its
 * own. The last key frame ends the move, so the edits treat it apart from the others. The text
 * functions turn stored milliseconds into the two columns of the editor's list.
 */
#include "dialogs/camera/KeyFrameEditing.h"

#include <utility>

namespace key_frames {

namespace {

bool Valid(const KeyFrameList& frames, int index) {
    return index >= 0 && index < int(frames.size());
}

}  // namespace

KeyFrameList NewPath(int w, int h) {
    PanZoomKeyFrame first;
    first.moveTime = 1000;
    first.rect = RECT{0, 0, w, h};
    PanZoomKeyFrame last = first;
    last.moveTime = 0;
    return {first, last};
}

int InsertIndex(const KeyFrameList& frames, int selected) {
    if (frames.empty()) return 0;
    if (!Valid(frames, selected)) selected = 0;
    // With three key frames, selecting 0 gives 1, selecting 1 gives 2, and selecting 2, the last,
    // also gives 2, which puts the new one before it.
    return selected == int(frames.size()) - 1 ? selected : selected + 1;
}

int Insert(KeyFrameList& frames, int selected, const PanZoomKeyFrame& frame) {
    const int index = InsertIndex(frames, selected);
    frames.insert(frames.begin() + index, frame);
    return index;
}

int Add(KeyFrameList& frames, int selected) {
    PanZoomKeyFrame frame = frames.empty() ? PanZoomKeyFrame{} : frames[Valid(frames, selected) ? selected : 0];
    frame.moveTime = 1000;
    frame.pause = 0;
    return Insert(frames, selected, frame);
}

int Delete(KeyFrameList& frames, int selected) {
    if (!Valid(frames, selected)) return -1;
    frames.erase(frames.begin() + selected);
    if (frames.empty()) return -1;
    // The size is now one less: removing index 2 of three leaves 2, so equality means the last one
    // went.
    const bool wasLast = selected == int(frames.size());
    if (wasLast) {
        frames.back().moveTime = 0;
        return selected - 1;
    }
    return selected;
}

namespace {

int Exchange(KeyFrameList& frames, int a, int b) {
    const int last = int(frames.size()) - 1;
    // Swapping whole key frames here would carry the last one's move time to an earlier place.
    if (a == last || b == last)
        std::swap(frames[a].rect, frames[b].rect);  // the times stay with their places
    else
        std::swap(frames[a], frames[b]);
    return b;
}

}  // namespace

int MoveUp(KeyFrameList& frames, int selected) {
    if (!Valid(frames, selected) || selected == 0) return selected;
    return Exchange(frames, selected, selected - 1);
}

int MoveDown(KeyFrameList& frames, int selected) {
    if (!Valid(frames, selected) || selected + 1 >= int(frames.size())) return selected;
    return Exchange(frames, selected, selected + 1);
}

Commands Allowed(int count, int selected) {
    Commands c;
    const bool any = selected >= 0 && selected < count;
    c.up = any && selected > 0;
    c.down = any && selected < count - 1;
    // Removal needs a third key frame, so a start and an end remain.
    c.remove = any && count > 2;
    return c;
}

QString FormatTime(int milliseconds) {
    // Hundredths are cut off, not rounded: 61250 ms is 612 tenths, which gives 1 minute, 1 second
    // and 2 tenths, "1:01.2".
    const int tenths = milliseconds / 100;
    const int minutes = tenths / 600;
    const int seconds = tenths / 10 % 60;
    const int tenth = tenths % 10;
    if (tenth == 0) return QString::asprintf("%d:%02d", minutes, seconds);
    return QString::asprintf("%d:%02d.%1d", minutes, seconds, tenth);
}

QString TimeText(const KeyFrameList& frames, int index) {
    if (index == 0) return QStringLiteral("Start");
    int sum = 0;
    // Key frames of 1000 + 500 ms and 2000 + 0 ms put the third at 3500 ms, "0:03.5".
    for (int i = 0; i < index && i < int(frames.size()); ++i) sum += frames[i].moveTime + frames[i].pause;
    return FormatTime(sum);
}

QString DurationText(const KeyFrameList& frames, int index) {
    if (index == int(frames.size()) - 1) return QStringLiteral("End");
    if (!Valid(frames, index)) return {};
    return FormatTime(frames[index].moveTime + frames[index].pause);
}

}  // namespace key_frames
