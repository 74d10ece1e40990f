#pragma once
// Our codec converter: decodes compressed wave data (MPEG audio through libmpg123; 4-bit
// IMA ADPCM by the reference algorithm of our own; Microsoft ADPCM, other IMA ADPCM, a-law,
// mu-law and GSM 6.10 through libavcodec) to 16-bit PCM,
// with the calls of the system's compression manager: open a stream from a source format
// to a PCM format, prepare one stream header over a source and a destination buffer,
// convert whole blocks.
//
// A conversion consumes whole source blocks (block align bytes); a partial last block stays
// unconsumed (the header's used source length tells). Decoded data that does not fit the
// destination stays inside the converter and comes out first at the next conversion, which
// may then be given no new source bytes: a conversion that fills the destination completely
// may have more to give.

#include <memory>
#include <span>
#include <vector>

#include "platform/acm/WaveFormat.h"

constexpr DWORD ACMSTREAMHEADER_STATUSF_DONE = 0x00010000;
constexpr DWORD ACMSTREAMHEADER_STATUSF_PREPARED = 0x00020000;

// One conversion's buffers; the reader owns it, the converter fills it. Lengths in bytes.
struct ACMSTREAMHEADER {
    DWORD cbStruct = 0;
    DWORD fdwStatus = 0;
    BYTE* pbSrc = nullptr;
    DWORD cbSrcLength = 0;
    DWORD cbSrcLengthUsed = 0;
    BYTE* pbDst = nullptr;
    DWORD cbDstLength = 0;
    DWORD cbDstLengthUsed = 0;
};

namespace acm {
class Codec;
}

class ACMConverter {
  public:
    // Thrown by value. code: 0 no stream open, 1 no codec for the source format tag, 2 open
    // failed, 3 destination size failed, 4 prepare failed, 5 unprepare failed, 6 convert
    // failed; result: the codec library's error (0 for codes 0 and 1); operation: 1 open,
    // 2 prepare, 3 unprepare, 4 convert.
    struct Error {
        int code = 0;
        int result = 0;
        int operation = 0;
    };

    ACMConverter();
    virtual ~ACMConverter();
    ACMConverter(const ACMConverter&) = delete;
    ACMConverter& operator=(const ACMConverter&) = delete;

    // True when a codec we build in decodes this format tag. The list is built on first use.
    static bool IsCodecInstalled(WORD formatTag);

    // source: a WAVEFORMATEX followed by its extension bytes (only the bytes inside the span
    // are read, whatever cbSize says); destination: 16-bit PCM with the source's rate.
    // Closes a stream already open. On failure no stream is open.
    void Open(std::span<const BYTE> source, const WAVEFORMATEX& destination);
    // Sizes the destination buffer for the whole source buffer and points the header at
    // both. The buffers must outlive the header's use.
    void PrepareHeader(ACMSTREAMHEADER& header, std::vector<BYTE>& source, std::vector<BYTE>& destination);
    // Converts cbSrcLength bytes at pbSrc; sets cbSrcLengthUsed and cbDstLengthUsed.
    void Convert(ACMSTREAMHEADER& header);
    void UnprepareHeader(ACMSTREAMHEADER& header);
    void Close();
    // Unprepares the header when it is prepared (ignoring a failure there), then closes.
    // Never throws, so it serves destructors and clean-up after a failed open.
    void Close(ACMSTREAMHEADER& header) noexcept;
    bool IsOpen() const { return codec_ != nullptr; }

    // Decoded bytes that sourceBytes of source data can give at most (0 without a stream).
    std::size_t DestinationSize(std::size_t sourceBytes) const;

  private:
    std::unique_ptr<acm::Codec> codec_;
};
