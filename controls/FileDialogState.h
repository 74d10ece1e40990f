#pragma once
// What the picture open dialogs remember between calls: their window rectangle (screen
// pixels; all 0 when none was kept) and the list-view mode of the file list.

#include "platform/wintypes.h"

struct FileDialogState {
    RECT windowRect{};
    DWORD viewMode = 1;
    friend bool operator==(const FileDialogState&, const FileDialogState&) = default;
};
