#pragma once
// The AVI export: the frames of FlashFrameCapture written through FFmpeg's AVI muxer with
// the chosen compressor (every frame a key frame), and, when the show's sound track is on
// and holds clips, the mix as 44.1 kHz stereo PCM. Each frame carries the sound of its own
// span: sample rate / frame rate samples with the fraction carried on, so the sound stays
// in step at any rate. The file is written under a temporary name and takes its own name
// only when complete: a cancelled or failed export leaves no file.

#include <string>

#include "publish/video/VideoCodecs.h"
#include "publish/video/VideoExport.h"

class BuildObserver;
class CTrevoltDoc;

// A failure of the AVI writing: the result code, the step that failed, a leading text and
// the system's words for the cause when it gave some.
struct AviError {
    std::int32_t code = 0;
    std::wstring function;  // "AVIFileOpen", "AVIStreamWrite" ...
    std::wstring leading;
    std::wstring system = {};  // "Permission denied" ..., or empty

    // "%s%s\n(%s %X)": leading text, AviErrorText(code), function, code; the system's words
    // after the code when there are any: "(AVIFileOpen 8004406F: Permission denied)".
    std::wstring Text() const;
};

// The text of an AVI result code; "Unknown error" for any other.
std::wstring AviErrorText(std::int32_t code);

constexpr std::int32_t kAviErrUnsupported = std::int32_t(0x80044065);
constexpr std::int32_t kAviErrBadFormat = std::int32_t(0x80044066);
constexpr std::int32_t kAviErrMemory = std::int32_t(0x80044067);
constexpr std::int32_t kAviErrInternal = std::int32_t(0x80044068);
constexpr std::int32_t kAviErrFileWrite = std::int32_t(0x8004406E);
constexpr std::int32_t kAviErrFileOpen = std::int32_t(0x8004406F);
constexpr std::int32_t kAviErrNoCompressor = std::int32_t(0x80044071);

// The samples frame i carries at the rates: floor((i + 1) r / f) - floor(i r / f), and
// where they start: floor(i r / f).
std::uint64_t AudioSamplesBefore(std::uint64_t frame, unsigned sampleRate, unsigned frameRate);

VideoResult ExportVideoAVI(CTrevoltDoc& document, const AviSettings& settings, const std::wstring& path,
                           bool titleSafe, BuildObserver& observer);
