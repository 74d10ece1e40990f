#pragma once
// What the screen-saver host was started for. Its first argument, a leading '-' or '/'
// skipped, chooses by its next character (exactly, case-sensitively): none installs after
// asking, "q" installs quietly, "c" says there are no options, "p" with a window number
// previews in that window, "s" runs the saver full screen; anything else exits. On X11 it
// also runs as an XScreenSaver hack: "-root" (in the window XScreenSaver names in
// $XSCREENSAVER_WINDOW, else full screen) or "-window-id N" (in window N). A switch that
// needs a window number and has none, or one that is no number, is refused (Refused, with
// why) rather than taken for "anything else".

#include <QString>
#include <QStringList>
#include <cstdint>

namespace sorbine {

enum class SaverMode { InstallAsking, InstallQuiet, Configure, Preview, FullScreen, InWindow, Exit, Refused };

struct SaverArgs {
    SaverMode mode = SaverMode::Exit;
    std::uint64_t window = 0;  // Preview and InWindow
    QString why;               // Refused: what is wrong, for the user
};

// args without the program name; xscreensaverWindow: $XSCREENSAVER_WINDOW or null.
SaverArgs ParseSaverArgs(const QStringList& args, const char* xscreensaverWindow);

}  // namespace sorbine
