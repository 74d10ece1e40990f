/*
 * Writes the show to a Windows Media file by pulling pictures and sound from a FlashFrameCapture
 * and pushing them as time-stamped samples into a WMWriter. Setup reads size and rate from the
 * profile, declares the input formats and begins writing; only then is the show built and loaded.
 * The frame loop interleaves quarter-second sound chunks with the pictures. Errors become a
 * failure text and a cancel becomes a flag, and EndVideoExport turns the two into status texts and
 * the result.
 */
#include "publish/video/VideoExport.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "document/FormatTime.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "publish/video/FrameCapture.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

constexpr std::int64_t kAudioChunkTime = 2500000;       // a quarter second, 100-ns units
constexpr std::int64_t kNoMoreAudio = 1000000000000LL;  // past any frame

// Wait cursor and progress end however the frame loop ends.
class ProgressScope {
  public:
    explicit ProgressScope(BuildObserver& observer) : observer_(observer) { observer_.BeginWaitCursor(); }
    // Progress is ended only if Begin ran, since building the movie can fail before the frame
    // count is known.
    ~ProgressScope() {
        if (progress_) observer_.EndProgress();
        observer_.EndWaitCursor();
    }
    void Begin(unsigned steps) {
        observer_.BeginProgress(steps);
        progress_ = true;
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

  private:
    BuildObserver& observer_;
    bool progress_ = false;
};

}  // namespace

std::wstring CreatingVideoText(int width, int height, double frameRate) {
    wchar_t text[128];
    std::swprintf(text, 128, L"Creating Video (ESC to Cancel)... %d x %d @ %4.2g fps", width, height,
                  frameRate);
    return text;
}

std::wstring VideoPositionText(long frame, int frameRate) {
    // Frame 2000 at 30 fps is second 66 and frame 20 within it, shown as 01:06:20. The rate
    // divides, so it must not be 0.
    const long s = frame / frameRate;
    wchar_t text[64];
    std::swprintf(text, 64, L"%02ld:%02ld:%02ld", s / 60, s % 60, frame % frameRate);
    return text;
}

VideoResult EndVideoExport(CTrevoltDoc& document, BuildObserver& observer, bool cancelled,
                           const std::wstring& failure) {
    if (cancelled) {
        observer.SetStatusText(2, L"");
        observer.SetStatusText(0, L"Video creation cancelled");
        return VideoResult::kCancelled;
    }
    if (!failure.empty()) {
        observer.SetStatusText(2, ShowLengthText(document.GetSlideCount(), document.UpdateSlideStartTimes()));
        observer.SetStatusText(0, L"Video not written: " + failure);
        return VideoResult::kFailed;
    }
    observer.SetStatusText(2, L"");
    observer.SetStatusText(0, L"Video creation complete");
    return VideoResult::kComplete;
}

std::wstring WMErrorText(const WMException& e, const std::wstring& leading) {
    std::wstring text = leading;
    if (!e.detail.empty()) text += L"\n" + Utf8ToWide(e.detail);
    text +=
        e.context.empty() ? L"\n\nError Code: " : L"\n\nIn function " + Utf8ToWide(e.context) + L", Code: ";
    wchar_t code[16];
    // The cast prints a negative code as its unsigned bit pattern, without a sign.
    std::swprintf(code, 16, L"%X", unsigned(e.code));
    return text + code;
}

VideoResult ExportVideoWMV(const std::wstring& path, const WMProfile& profile, CTrevoltDoc& document,
                           bool titleSafe, BuildObserver& observer) {
    int width = 640, height = 480;
    double rate = 30.0;
    bool sound = true;
    FlashFrameCapture capture;
    std::unique_ptr<WMWriter> writer;
    DWORD videoInput = 0, audioInput = 0;
    DWORD chunk = 0;
    try {
        writer = std::make_unique<WMWriter>();
        bool video = false, audio = false;
        for (DWORD i = 0; i < profile.GetStreamCount(); ++i) {
            const WMStreamConfig stream = profile.GetStream(i);
            wm::WM_MEDIA_TYPE type;
            stream.GetMediaType(type);
            wm::VIDEOINFOHEADER v;
            // The loop does not stop at a match, so the last usable video stream sets size and
            // rate. A frame time of 0 is passed over because it divides below: 333,333 units of
            // 100 ns give about 30 fps.
            if (type.IsVideo() && type.GetVideoInfo(v) && v.AvgTimePerFrame > 0) {
                video = true;
                width = v.bmiHeader.biWidth;
                height = std::abs(v.bmiHeader.biHeight);
                rate = 10000000.0 / double(v.AvgTimePerFrame);
            } else if (type.IsAudio()) {
                audio = true;
            }
        }
        if (!audio) sound = false;
        if (!video) {
            const std::wstring failure = L"The Windows Media Profile does not contain a video stream!";
            observer.ShowMessage(failure);
            return EndVideoExport(document, observer, false, failure);
        }
        // The profile comes first because it determines the writer's inputs, which get their
        // formats below, before BeginWriting.
        writer->SetProfile(profile);
        capture.Create(titleSafe, width, height);

        wm::VIDEOINFOHEADER info;
        info.rcSource = {0, 0, width, height};
        info.rcTarget = {0, 0, width, height};
        // The bit rate of the raw pictures: 640 x 480 at 24 bits is 921,600 bytes, which at 30 fps
        // makes 221,184,000 bits a second.
        info.dwBitRate = DWORD(std::llround(double(capture.FrameBytes()) * 8.0 * rate));
        info.dwBitErrorRate = 0;
        info.AvgTimePerFrame = std::llround(10000000.0 / rate);
        info.bmiHeader = capture.BitmapHeader();
        WAVEFORMATEX wave;
        capture.GetWaveFormat(wave);
        // 176,400 bytes a second give chunks of 44,100 bytes, or 11,025 whole stereo samples. The
        // product on the way, 441,000,000,000, needs the 64-bit type.
        chunk = DWORD(std::uint64_t(wave.nAvgBytesPerSec) * 2500000 / 10000000);

        for (DWORD i = 0; i < writer->GetInputCount(); ++i) {
            WMInputProps props = writer->GetInputProps(i);
            wm::WM_MEDIA_TYPE type;
            props.GetMediaType(type);
            if (type.IsVideo()) {
                videoInput = i;
                // The inputs are declared as plain RGB and PCM with fixed sample sizes, matching
                // what the capture and its mixer deliver.
                type.subtype = wm::WMMEDIASUBTYPE_RGB24;
                type.bFixedSizeSamples = true;
                type.bTemporalCompression = false;
                type.lSampleSize = ULONG(capture.FrameBytes());
                type.formattype = wm::WMFORMAT_VideoInfo;
                type.SetVideoInfo(info);
            } else if (type.IsAudio()) {
                audioInput = i;
                type.subtype = wm::WMMEDIASUBTYPE_PCM;
                type.bFixedSizeSamples = true;
                type.bTemporalCompression = false;
                type.lSampleSize = chunk;
                type.formattype = wm::WMFORMAT_WaveFormatEx;
                type.SetWaveFormat(wave);
            } else {
                continue;
            }
            props.SetMediaType(type);
            writer->SetInputProps(i, props);
        }
        writer->SetOutputFilename(path);
        writer->BeginWriting();
    } catch (const WMException& e) {
        const std::wstring failure = WMErrorText(e, L"An error occurred configuring Windows Media");
        observer.ShowMessage(failure);
        return EndVideoExport(document, observer, false, failure);
    } catch (const AudioFile::Error& e) {
        const std::wstring failure = e.FormatMessage(L"");
        observer.ShowMessage(failure);
        return EndVideoExport(document, observer, false, failure);
    }

    bool cancelled = false;
    std::wstring failure;
    // A failure text that is not empty is what marks the export as failed, both for the EndWriting
    // test and for EndVideoExport.
    const auto fail = [&](const std::wstring& text) {
        observer.ShowMessage(text);
        failure = text;
    };
    {
        ProgressScope scope(observer);
        try {
            // The movie needs a whole rate, while time stamps keep the exact one: at 29.97 the
            // movie is built at 30 and frame 300 is stamped near 10.01 seconds.
            const int rounded = int(std::lround(rate));
            const std::uint32_t frames = capture.LoadShow(rounded, document, observer);
            if (frames == 0) throw std::runtime_error("No temporary file could be made for the movie");
            scope.Begin(frames);
            observer.SetStatusText(0, CreatingVideoText(width, height, rate));
            std::int64_t audioTime = 0;
            for (std::uint32_t j = 0; j + 1 < frames; ++j) {
                const BYTE* bits = capture.CaptureFrame();
                const auto time = std::int64_t(double(j) * 10000000.0 / rate);
                // Sound is written once the picture time reaches the end of the sound so far. At
                // 30 fps frame 0 writes the first chunk, and frame 8, at about 2,666,666, is the
                // first past 2,500,000 and writes the second.
                if (sound && time >= audioTime) {
                    WMSampleBuffer pcm = writer->AllocateSample(chunk);
                    const std::size_t got = capture.Mixer().Read(pcm.GetBuffer(), chunk);
                    pcm.SetLength(DWORD(got));
                    writer->WriteSample(audioInput, audioTime, 0, pcm);
                    // A short read means the mix has run out; the far time then keeps this branch
                    // from running again.
                    audioTime = got < chunk ? kNoMoreAudio : audioTime + kAudioChunkTime;
                }
                WMSampleBuffer picture = writer->AllocateSample(DWORD(capture.FrameBytes()));
                // The bits live in the capture's own buffer, which it uses again for the next
                // frame, so each sample gets its own copy.
                std::memcpy(picture.GetBuffer(), bits, capture.FrameBytes());
                picture.SetLength(DWORD(capture.FrameBytes()));
                writer->WriteSample(videoInput, time, 0, picture);
                if (observer.StepProgress()) throw VideoCancelled();
                observer.SetStatusText(2, VideoPositionText(long(j), rounded));
            }
        } catch (const VideoCancelled&) {
            // This handler and the next stand before the std::exception one, which would otherwise
            // catch both and report a cancel as an unknown error.
            cancelled = true;
        } catch (const VideoBuildFailed& e) {
            failure = Utf8ToWide(e.what());  // the builder has shown it
        } catch (const WMException& e) {
            fail(WMErrorText(e, L"An error occurred writing the Windows Media file"));
        } catch (const AudioFile::Error& e) {
            fail(e.FormatMessage(L""));
        } catch (const std::exception& e) {
            fail(L"An unknown error occurred\n" + Utf8ToWide(e.what()));
        }
    }
    // A cancelled or failed export leaves no file: the writer drops what it wrote unless
    // writing ends normally.
    if (!cancelled && failure.empty()) {
        try {
            writer->EndWriting();
        } catch (const WMException& e) {
            fail(WMErrorText(e, L"An error occurred writing the Windows Media file"));
        }
    }
    // Destroying the writer here lets it drop an unfinished file before the result is reported.
    writer.reset();
    return EndVideoExport(document, observer, cancelled, failure);
}
