#pragma once
// Reading another picture for a picture object without holding the window: the file is
// decoded on a worker thread while the window goes on; past half a second a progress box
// shows, and its Cancel (or Escape) stops waiting.

#include <optional>
#include <string>

#include "content/PictureInfoCache.h"

class QWidget;

struct PictureReading {
    std::optional<PictureInfo> info;  // empty when the picture could not be read or the wait was stopped
    bool cancelled = false;
    std::wstring error;  // why the picture could not be read
};

// The picture information of the path: the cache's entry when it has one, else read on a
// worker and added to the cache.
PictureReading ReadPictureForObject(QWidget* owner, const std::wstring& path);
