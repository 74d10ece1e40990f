#pragma once
// Exporting the show as a video: a Windows Media file through the program's Windows Media
// writer (ExportVideoWMV) or an AVI file through FFmpeg's AVI muxer (ExportVideoAVI, in
// AviExport.h). Both step the show frame by frame with FlashFrameCapture, show progress one
// step per frame through the observer (its cancel, Escape or Ctrl-C, ends the export as
// "Video creation cancelled" and leaves no file) and report in status pane 0; pane 2 shows
// the position as minutes, seconds and frame.

#include <string>

#include "audio/wm/WMWrappers.h"

class BuildObserver;
class CTrevoltDoc;

enum class VideoResult {
    kComplete,   // "Video creation complete"
    kCancelled,  // "Video creation cancelled"; no output file
    kFailed,     // an error was shown, then "Video not written: " and the error; see each
                 // exporter for what stays on disk
};

// "Creating Video (ESC to Cancel)... %d x %d @ %4.2g fps"
std::wstring CreatingVideoText(int width, int height, double frameRate);
// "%02d:%02d:%02d": minutes (not wrapped), seconds, frame within the second.
std::wstring VideoPositionText(long frame, int frameRate);
// How an export ended, told in the status panes as its result: failed when the failure's
// text is not empty. Pane 2 is cleared, after a failure it shows the show's slide count
// and length, as after any other failed publish.
VideoResult EndVideoExport(CTrevoltDoc& document, BuildObserver& observer, bool cancelled,
                           const std::wstring& failure);

// The Windows Media export: frame size and rate from the profile's (last) video stream,
// sound when it has an audio stream; the movie is built at the rounded rate and frame j is
// stamped at j x 10^7 / rate; a movie of N frames gives N - 1 video samples; the sound goes
// in quarter-second chunks. A profile without video shows its message and writes nothing;
// failures are shown; a failed or cancelled export leaves no file (any file already at
// the path stays as it was).
VideoResult ExportVideoWMV(const std::wstring& path, const WMProfile& profile, CTrevoltDoc& document,
                           bool titleSafe, BuildObserver& observer);

// The message of a Windows Media failure under a leading text: the detail on its own line,
// then "In function Class::Method, Code: " or "Error Code: " and the code in hexadecimal.
std::wstring WMErrorText(const WMException& e, const std::wstring& leading);
