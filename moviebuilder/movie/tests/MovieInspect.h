#pragma once
// Reading back what a display list holds, for the movie builder's tests: the tags of each
// frame in order, as short readable records.

#include <string>
#include <vector>

#include "swf/DisplayList.h"
#include "swf/Placement.h"

namespace movietest {

// One display-list event: "place", "move", "remove", "clip", "show", "label", "action",
// "other", with the fields that matter.
struct Event {
    std::string kind;
    int depth = 0;
    int id = 0;
    bool hasMatrix = false;
    bool hasColor = false;
    swf::FMatrix matrix;
    int alphaMult = 256;
    std::string name;  // instance name or frame label
    int clipDepth = 0;
    const swf::FTag* tag = nullptr;
};

std::vector<Event> Events(const swf::FDisplayList& list);
// The events of frame n (from 0): those before its ShowFrame.
std::vector<Event> FrameEvents(const swf::FDisplayList& list, int frame);
// The frame (from 0) whose tags hold the label, -1 when none does.
int FrameOfLabel(const swf::FDisplayList& list, const std::string& label);
// The matrix of the object at a depth in frame n: the last one placed up to that frame.
swf::FMatrix MatrixAt(const swf::FDisplayList& list, int depth, int frame);

}  // namespace movietest
