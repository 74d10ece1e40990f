#pragma once
// The writer and the synchronous reader of Windows Media files, on FFmpeg: ASF files with
// WMV2 video and WMA audio are written from raw frames and PCM, and any stream FFmpeg can
// decode is read back as 16-bit PCM. Failures throw wm::Failure with a result code.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wm/Profile.h"

namespace wm {

// A sample's bytes: a buffer of fixed capacity with a length of valid bytes.
class SampleBuffer {
  public:
    explicit SampleBuffer(std::size_t capacity) : bytes_(capacity) {}
    BYTE* Buffer() { return bytes_.data(); }
    const BYTE* Buffer() const { return bytes_.data(); }
    std::size_t Capacity() const { return bytes_.size(); }
    std::size_t Length() const { return length_; }
    // Fails with E_INVALIDARG past the capacity.
    HRESULT SetLength(std::size_t length);

  private:
    std::vector<BYTE> bytes_;
    std::size_t length_ = 0;
};

using Sample = std::shared_ptr<SampleBuffer>;

// Writes one file: set the profile, adjust the inputs, name the file, begin, write samples
// in time order per input, end. The file is written under a temporary name and appears
// under its own name only when EndWriting succeeds.
class Writer {
  public:
    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void SetProfile(const Profile& profile);
    // A path in the program's form (NativePath).
    void SetOutputFilename(const std::wstring& path);
    DWORD GetInputCount() const;
    // The input's media type: RGB24 frames of the profile's size for video, 16-bit PCM of
    // the profile's rate and channels for audio.
    WM_MEDIA_TYPE GetInputProps(DWORD input) const;
    // Video inputs take RGB24 (bottom-up rows) of any size up to 4096 pixels a side, which
    // is scaled to the profile's size; audio inputs 16-bit PCM, 1 or 2 channels, any rate.
    void SetInputProps(DWORD input, const WM_MEDIA_TYPE& type);
    void BeginWriting();
    Sample AllocateSample(std::size_t size);
    // time in 100-ns units.
    void WriteSample(DWORD input, std::int64_t time, DWORD flags, const Sample& sample);
    void EndWriting();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct ReadSample {
    Sample sample;
    std::int64_t time = 0;      // 100-ns units
    std::int64_t duration = 0;  // 100-ns units
    DWORD flags = 0;
    DWORD outputNumber = 0;
    WORD streamNumber = 0;
};

class SyncReader {
  public:
    SyncReader();
    ~SyncReader();
    SyncReader(const SyncReader&) = delete;
    SyncReader& operator=(const SyncReader&) = delete;

    // NS_E_FILE_OPEN_FAILED for a file that cannot be opened or read as media. A path in the
    // program's form (NativePath).
    void Open(const std::wstring& path);
    void Close();
    // The file's streams, numbered from 1 in file order; audio streams describe the PCM the
    // reader delivers by default: their rate, 2 channels when they have two or more, else 1.
    Profile GetProfile() const;
    // selection 0 off, 2 on.
    void SetStreamSelected(WORD streamNumber, int selection);
    void SetReadStreamSamples(WORD streamNumber, bool compressed);
    // The file's duration in 100-ns units (streamNumber 0: the whole file).
    std::uint64_t GetDuration(WORD streamNumber) const;
    // The next decoded sample of any selected stream; NS_E_NO_MORE_SAMPLES at the end.
    ReadSample GetNextSample();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True when FFmpeg offers everything the files need (ASF, WMV2, WMA 2).
bool RuntimeAvailable();

}  // namespace wm
