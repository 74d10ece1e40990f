#pragma once
// The program's handles on the Windows Media runtime: profile manager, profiles, stream
// configurations, input properties, sample buffers, the writer and the synchronous
// reader. Every failed runtime call becomes a WMException naming the operation; without
// the runtime every constructor throws code -1.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wm/Media.h"

// Thrown and caught by value.
struct WMException {
    std::int32_t code = 0;  // the failed call's result; -1 runtime missing; 0 no interface or file
    std::string context;    // "Class::Method", or empty
    std::string detail;     // what failed and where in the system's words, or empty

    WMException(std::int32_t code, std::string context = {}) : code(code), context(std::move(context)) {}
};

// True when the runtime offers writing and reading (checked once).
bool IsWindowsMediaAvailable();

class WMStreamConfig {
  public:
    explicit WMStreamConfig(std::shared_ptr<wm::StreamConfig> config);
    virtual ~WMStreamConfig() = default;
    WORD GetStreamNumber() const;
    wm::GUID GetStreamType() const;
    void GetMediaType(wm::WM_MEDIA_TYPE& out) const;

  private:
    std::shared_ptr<wm::StreamConfig> config_;
};

// Copies share one profile.
class WMProfile {
  public:
    WMProfile() = default;
    explicit WMProfile(wm::Profile profile) : profile_(std::make_shared<wm::Profile>(std::move(profile))) {}
    virtual ~WMProfile() = default;

    bool IsEmpty() const { return !profile_; }
    std::wstring GetName() const;
    std::wstring GetDescription() const;
    DWORD GetStreamCount() const;
    WMStreamConfig GetStream(DWORD index) const;
    void RemoveStreamByNumber(WORD number);
    const wm::Profile& Get() const;

  private:
    std::shared_ptr<wm::Profile> profile_;
};

class WMProfileManager {
  public:
    // version: the system profiles' version (0x80000 for version 8.0).
    explicit WMProfileManager(DWORD systemProfileVersion);
    virtual ~WMProfileManager() = default;
    DWORD GetSystemProfileCount() const;
    WMProfile LoadSystemProfile(DWORD index) const;
    // Reads a profile file (UTF-16 text) and loads it.
    WMProfile LoadProfile(const std::wstring& path) const;

  private:
    wm::ProfileManager manager_;
};

class WMInputProps {
  public:
    explicit WMInputProps(wm::WM_MEDIA_TYPE type) : type_(std::move(type)) {}
    virtual ~WMInputProps() = default;
    void GetMediaType(wm::WM_MEDIA_TYPE& out) const { out = type_; }
    void SetMediaType(const wm::WM_MEDIA_TYPE& type) { type_ = type; }

  private:
    wm::WM_MEDIA_TYPE type_;
};

// Copies share one buffer.
class WMSampleBuffer {
  public:
    explicit WMSampleBuffer(wm::Sample sample);
    virtual ~WMSampleBuffer() = default;
    void GetBufferAndLength(BYTE*& bytes, DWORD& length) const;
    BYTE* GetBuffer() const;
    void SetLength(DWORD length);
    void Release() { sample_.reset(); }
    const wm::Sample& Get() const { return sample_; }

  private:
    wm::Sample sample_;
};

class WMWriter {
  public:
    WMWriter();
    void SetProfile(const WMProfile& profile);
    void SetOutputFilename(const std::wstring& path);
    DWORD GetInputCount() const;
    WMInputProps GetInputProps(DWORD input) const;
    void SetInputProps(DWORD input, const WMInputProps& props);
    void BeginWriting();
    WMSampleBuffer AllocateSample(DWORD size);
    // time in 100-ns units; the sample is released afterwards, also on failure.
    void WriteSample(DWORD input, std::int64_t time, DWORD flags, WMSampleBuffer& sample);
    void EndWriting();

  private:
    std::unique_ptr<wm::Writer> writer_;
};

struct WMNextSample {
    WMSampleBuffer sample{nullptr};
    std::int64_t time = 0;
    std::int64_t duration = 0;
    DWORD flags = 0;
    DWORD outputNumber = 0;
    WORD streamNumber = 0;
};

class WMSyncReader {
  public:
    WMSyncReader();
    void Open(const std::wstring& path);
    void Close();
    WMProfile GetProfile() const;
    // selections: 0 off, 2 on, one per stream number.
    void SetStreamsSelected(WORD count, const WORD* streamNumbers, const int* selections);
    void SelectStream(WORD streamNumber, int selection);
    void SetReadStreamSamples(WORD streamNumber, bool compressed);
    // 100-ns units.
    std::uint64_t GetDuration(WORD streamNumber) const;
    WMNextSample GetNextSample();

  private:
    std::unique_ptr<wm::SyncReader> reader_;
};
