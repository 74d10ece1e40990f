#pragma once
// What the screen-saver host was started for. Its first argument, a leading '-' or '/'
// skipped, chooses by its next character (exactly, case-sensitively): none installs after
// asking, "q" installs quietly, "c" says there are no options, "p" with a window number
// previews in that window, "s" runs the saver full screen; anything else exits. On X11 it
// also runs as an XScreenSaver hack: "-root" (in the window XScreenSaver names in
// $XSCREENSAVER_WINDOW, else full screen) or "-window-id N" (in window N).

#include <QStringList>
#include <cstdint>

namespace sorbine {

enum class SaverMode { InstallAsking, InstallQuiet, Configure, Preview, FullScreen, InWindow, Exit };

struct SaverArgs {
    SaverMode mode = SaverMode::Exit;
    std::uint64_t window = 0;  // Preview and InWindow
};

// args without the program name; xscreensaverWindow: $XSCREENSAVER_WINDOW or null.
SaverArgs ParseSaverArgs(const QStringList& args, const char* xscreensaverWindow);

}  // namespace sorbine
