#pragma once
// The rig's host movie, written by our SWF library: it loads a show ("show.swf", served
// beside it) into level 1 and offers the page, through ExternalInterface callbacks, what
// the desktop hosts ask of the player control. A loaded level plays at the frame rate of
// level 0 and shows level 0's background, so the host takes the show's stage size, frame
// rate and background colour.
//
// Callbacks (a target is a player path to a timeline, the show's root being "_level1";
// swfprobe turns the hosts' paths, where the show is the root, into those):
//   ShowFrames() -> frames of the show loaded so far (undefined before it arrives)
//   GetVariable(name) -> a variable's value; name is a slash ("/clip:var") or dot
//       ("clip.var") path read in the show's root timeline
//   TGotoFrame(target, frame) -> goes to the frame (from 0) of the target and stops there
//   TGotoLabel(target, label) -> goes to the label of the target and stops there
//   Play(), Stop() -> the show's main timeline
//   FrameNum() -> the show's current frame, from 0

#include <string>

#include "swf/Records.h"

namespace rig {

struct HostMovie {
    int width = 0, height = 0;  // pixels
    int frameRate = 12;         // whole frames per second
    swf::FColor background{255, 255, 255};
};

// Writes the host movie to path; throws swf::ErrorSWF when it cannot.
void WriteHostMovie(const std::wstring& path, const HostMovie& host);

}  // namespace rig
