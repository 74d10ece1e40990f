#pragma once
// The sound source for ".wma" files: the first audio stream of the file, decoded by the
// Windows Media runtime into 16-bit PCM at the stream's own rate.

#include <vector>

#include "audio/AudioFile.h"
#include "audio/wm/WMWrappers.h"

class AFWma : public AudioFile {
  public:
    // Throws WMException when the runtime is missing.
    AFWma() = default;
    ~AFWma() override;

    void Close() override;

  protected:
    // AudioFile::Error 70 (copy protected), 66 (no audio stream) or 2 (anything else).
    void Open(const std::wstring& path) override;
    std::size_t ReadRaw(void* buffer, std::size_t bytes) override;

  private:
    WMSyncReader reader_;
    WORD streamNumber_ = 0;
    std::vector<BYTE> sampleBytes_;
    std::size_t readPosition_ = 0;
};
