#pragma once
// The ".mp3" source: finds the first MPEG audio frame (after an ID3v2 tag) for the
// stream's format, counts the stream's samples (from the Xing/Info or VBRI header, else by
// walking every frame, so variable bit rates give the right length) and feeds the file to
// the codec converter's MPEG decoder. The encoder delay and padding that a LAME tag
// announces are removed by the decoder, and the count leaves them out too.

#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioFile.h"
#include "audio/MP3FrameHeader.h"
#include "audio/PendingBytes.h"
#include "audio/SourceFile.h"
#include "platform/acm/ACMConverter.h"

class MP3ACMDecoder : public AudioFile {
  public:
    MP3ACMDecoder();
    ~MP3ACMDecoder() override;

    void Close() override;

    // The first frame header found by the last open.
    const MP3FrameHeader& FirstHeader() const { return first_; }

    // Samples (per channel) that a Xing/Info or VBRI header announces for the stream whose
    // first frame starts at data[at], less the LAME tag's encoder delay and padding; 0 when
    // the first frame has no such header.
    static std::uint64_t TagSamples(const BYTE* data, std::size_t size, std::size_t at);

  protected:
    void Open(const std::wstring& path) override;
    std::size_t ReadRaw(void* buffer, std::size_t bytes) override;

  private:
    // Samples of the whole frames of the first frame's stream between two file offsets.
    std::uint64_t WalkFrames(std::uint64_t start, std::uint64_t end);

    SourceFile file_;
    MP3FrameHeader first_;
    ACMConverter converter_;
    ACMSTREAMHEADER header_{};
    std::vector<BYTE> decodedBuffer_;
    std::vector<BYTE> compressedBuffer_;
    PendingBytes pending_;
    std::size_t kept_ = 0;
    bool drain_ = false;
    bool endOfFile_ = false;
};
