#pragma once
// The abstract sound source: opened from a path, then read out as 16-bit PCM in a format
// its caller chooses. The concrete source reads raw PCM in its own format; this base
// applies the volume envelope (on the source's samples and timeline) and converts rate and
// channels. There is no seeking: the position only grows until the next open.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/PcmFormat.h"
#include "audio/PendingBytes.h"
#include "audio/Resampler.h"
#include "audio/VolumeEnvelope.h"
#include "platform/Win32Types.h"

class AudioFile {
  public:
    // The error of every sound source, thrown and caught by value.
    struct Error {
        enum Kind { kNotSupported = 1, kOpenFailed = 2, kReadFailed = 3 };
        int code = 0;  // 1 to 5, 65 to 70: see the reason texts
        int kind = 0;
        wchar_t fileName[260] = {};  // empty when thrown by a reader; filled on the way out

        Error() = default;
        Error(int code, int kind) : code(code), kind(kind) {}
        // Cuts the name to 259 characters.
        void SetFileName(const std::wstring& name);
        // The message for the error's own file name.
        std::wstring GetMessage() const;
        // "The sound file:\n<name>\ncould not be opened because ..." and the like, the name as the
        // desktop writes a path.
        std::wstring FormatMessage(const std::wstring& name) const;
    };

    AudioFile() = default;
    virtual ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    // A new, unopened source for the path's extension ("mp3", "wav", "waveform"; ASCII case
    // ignored). Any other extension, and "wma" while there is no Windows Media reader,
    // throws Error(67, kind 1) with no file name.
    static std::unique_ptr<AudioFile> Create(const std::wstring& path);
    // Seconds: output sample count / rate of the file opened in its own format.
    static double GetFileDuration(const std::wstring& path);

    // Opens and sets the output format. Errors get the path written into them.
    void OpenAs(const std::wstring& path, const PcmFormat& format);
    // Opens and delivers the source's own format, without conversion.
    void OpenNative(const std::wstring& path);
    virtual void Close() = 0;

    // Makes a converter when the formats differ and computes the output sample count.
    void SetOutputFormat(const PcmFormat& format);

    // Reads up to bytes in the output format; fewer means the end of the sound (then 0).
    std::size_t Read(void* buffer, std::size_t bytes);

    // The envelope applied to the raw samples (not owned; null for none).
    void SetEnvelope(VolumeEnvelope* envelope) { envelope_ = envelope; }
    VolumeEnvelope* GetEnvelope() const { return envelope_; }
    // Storage for an envelope that belongs to this source.
    VolumeEnvelope& OwnEnvelope() { return ownEnvelope_; }

    const PcmFormat& GetSourceFormat() const { return sourceFormat_; }
    const PcmFormat& GetOutputFormat() const { return outputFormat_; }
    DWORD GetSourceSampleCount() const { return sourceSampleCount_; }
    DWORD GetOutputSampleCount() const { return outputSampleCount_; }
    DWORD GetPosition() const { return position_; }  // output frames delivered since open

  protected:
    // Opens the file and sets the source format and sample count; throws Error.
    virtual void Open(const std::wstring& path) = 0;
    // Up to bytes of PCM in the source format; fewer (or 0) only at the end of the data.
    virtual std::size_t ReadRaw(void* buffer, std::size_t bytes) = 0;

    PcmFormat sourceFormat_;
    DWORD sourceSampleCount_ = 0;
    PcmFormat outputFormat_;
    DWORD outputSampleCount_ = 0;
    DWORD position_ = 0;

  private:
    static constexpr std::size_t kRawBlock = 16384;  // bytes per raw read when converting

    std::unique_ptr<Resampler> converter_;
    bool flushed_ = false;
    PendingBytes pending_;
    std::vector<BYTE> inputBuffer_;
    std::vector<BYTE> outputBuffer_;
    VolumeEnvelope* envelope_ = nullptr;
    VolumeEnvelope ownEnvelope_;
};

// The open-file dialog's filter: zero-terminated description and pattern pairs, ending
// with an empty string.
std::wstring GetSoundFileFilter();

// True when the Windows Media runtime was found at start-up (WindowsMediaBinding.cpp).
bool IsWindowsMediaAvailable();
