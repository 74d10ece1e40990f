// The Windows Media binding: until the runtime stand-in and its WMA reader join this
// library, WMA files are treated as on a machine without the runtime.
#include "audio/AudioFile.h"

bool IsWindowsMediaAvailable() {
    return false;
}
