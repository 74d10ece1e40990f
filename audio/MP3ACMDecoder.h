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
#include "audio/SourceFile.h"
#include "platform/acm/ACMConverter.h"

class MP3ACMDecoder : public AudioFile {
  public:
    MP3ACMDecoder();
    ~MP3ACMDecoder() override;

    void Close() override;

    // The first frame header found by the last open.
    const MP3FrameHeader& FirstHeader() const { return first_; }

    // Samples (per channel) of a stream, from its bytes after any ID3v2 tag: the frame count
    // of a Xing/Info or VBRI header, less the LAME tag's encoder delay and padding, or the sum
    // over every frame. firstOffset is where the first frame starts in data.
    static std::uint64_t CountSamples(const BYTE* data, std::size_t size, std::size_t firstOffset);

  protected:
    void Open(const std::wstring& path) override;
    std::size_t ReadRaw(void* buffer, std::size_t bytes) override;

  private:
    void ReleaseCodec();

    SourceFile file_;
    MP3FrameHeader first_;
    ACMConverter converter_;
    bool headerPrepared_ = false;
    ACMSTREAMHEADER header_{};
    std::vector<BYTE> decodedBuffer_;
    std::vector<BYTE> compressedBuffer_;
    const BYTE* pending_ = nullptr;
    std::size_t pendingBytes_ = 0;
    std::size_t kept_ = 0;
    bool drain_ = false;
    bool endOfFile_ = false;
};
