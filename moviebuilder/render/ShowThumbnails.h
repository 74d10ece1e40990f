#pragma once
// Thumbnails for the slides of a show about to be saved that have none yet: slides made
// from picture files get theirs when the slide list first draws them, a show built without
// a window has none until it is saved.

#include <memory>
#include <vector>

class SlideRecord;

// Gives every slide without a stored thumbnail one made from its picture, as the slide
// list would make it. A slide whose picture cannot be read stays without one (the program
// makes it when the picture is back).
void MakeMissingThumbnails(const std::vector<std::unique_ptr<SlideRecord>>& slides);
