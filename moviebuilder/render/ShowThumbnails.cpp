#include "moviebuilder/render/ShowThumbnails.h"

#include <exception>

#include "document/SlideRecord.h"
#include "moviebuilder/render/SlideBitmap.h"

void MakeMissingThumbnails(const std::vector<std::unique_ptr<SlideRecord>>& slides) {
    for (const auto& slide : slides) {
        if (!slide->thumbnail.Bytes().empty()) continue;
        try {
            WinBitmap picture;
            MakeThumbnail(*slide, picture);
        } catch (const std::exception&) {
            // The slide opens without its icon; the program makes it when it can.
        }
    }
}
