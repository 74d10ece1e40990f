#pragma once
// The objects page's preview movie: the slide as it will play, with the page's objects, as
// the only slide of a copy of the show.

#include <atomic>
#include <string>

class ShowProperties;
class SlideRecord;
class TagObjectList;

// The slide with the objects (less the pinned ones hidden on it) and the "None"
// transition of 0 ms, in a copy of the show without master objects and with the default
// loading screen and control bar, built in preview mode and saved to the path (a
// file-system path). Empty when the movie was written, else why not. Any thread; reads
// only its arguments.
std::wstring BuildObjectsPreviewMovie(const SlideRecord& slide, const TagObjectList& objects,
                                      const ShowProperties& show, const std::wstring& path,
                                      const std::atomic_bool* cancel = nullptr);
