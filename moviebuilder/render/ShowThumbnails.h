#pragma once
// Thumbnails for the slides of a show about to be saved that have none yet: slides made
// from picture files get theirs when the slide list first draws them or when a movie is
// built from them, a show built without a window may still lack some when it is saved.

#include <cstddef>
#include <memory>
#include <vector>

class SlideRecord;

// Gives every slide that has a picture and no stored thumbnail one made from its picture
// (MakeThumbnailUncached). The pictures are read side by side on `workers` threads (0: one
// per processor), which share one pixel memory budget of `memoryBudget` bytes (0:
// PixelMemoryBudget::DefaultLimit()), each holding one picture at a time. A slide whose
// picture cannot be read stays without one (the program makes it when the picture is
// back).
void MakeMissingThumbnails(const std::vector<std::unique_ptr<SlideRecord>>& slides, std::size_t workers = 0,
                           std::size_t memoryBudget = 0);
