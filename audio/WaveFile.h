#pragma once
// The ".wav" source: RIFF WAVE files with PCM (8, 16, 24 or 32-bit integers, 32 or 64-bit
// floats, plain or WAVE_FORMAT_EXTENSIBLE) or compressed data that the codec converter
// decodes. Delivers 16-bit samples: wider samples are rounded to nearest, 8-bit ones
// widened, and more than two channels mixed down to stereo by their speaker positions.
// Also "waveform": a silence source that reads no file.
//
// Every size, count, rate and block align from the file is checked before use; a failing
// open throws AudioFile::Error (kind 2) and leaves the source closed. Read failures end the
// data early instead of throwing.

#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioFile.h"
#include "audio/PendingBytes.h"
#include "audio/SourceFile.h"
#include "platform/acm/ACMConverter.h"

class WaveFile : public AudioFile {
  public:
    // Limits on what a file may declare.
    static constexpr DWORD kMinRate = 1000;
    static constexpr DWORD kMaxRate = 384000;
    static constexpr WORD kMaxChannels = 18;  // one per speaker position

    WaveFile();
    ~WaveFile() override;

    void Close() override;

    // Reads the chunk structure and sets the source format and sample count. A file it
    // cannot use throws AudioFile::Error naming the cause: 66 a damaged or incomplete file,
    // 67 a kind of sample it does not read (12-bit PCM ...), 65 no codec for the data, 69 a
    // chunk running past the RIFF end. Data running past the RIFF or file end, or with a
    // size of 0 or 0xFFFFFFFF, runs to the end of the file. Returns true.
    bool Parse(const std::wstring& path);
    // Moves to the start of the data chunk's bytes.
    bool SeekToData();

    // Result of the last file call that failed (261 after a short read of the format chunk).
    DWORD LastResult() const { return lastResult_; }

  protected:
    void Open(const std::wstring& path) override;
    std::size_t ReadRaw(void* buffer, std::size_t bytes) override;

  private:
    void ParseFormat(const std::vector<BYTE>& fmt);
    bool Refill();
    bool RefillPcm();
    bool RefillCompressed();

    SourceFile file_;
    DWORD lastResult_ = 0;
    std::uint64_t dataOffset_ = 0;  // file offset of the data chunk's bytes
    std::uint64_t dataSize_ = 0;    // bytes of data present in the file
    std::uint64_t dataLeft_ = 0;    // data bytes not yet read

    // The file's format.
    WORD tag_ = 0;
    WORD channels_ = 0;
    WORD bits_ = 0;
    WORD blockAlign_ = 0;
    bool float_ = false;
    bool compressed_ = false;
    std::vector<float> downmix_;  // channels x 2 gains when mixing down, else empty

    // Decoded 16-bit frames in the source format, not yet delivered.
    std::vector<std::int16_t> pcm_;
    PendingBytes pending_;
    std::vector<BYTE> raw_;

    // Compressed data.
    ACMConverter converter_;
    ACMSTREAMHEADER header_{};
    std::vector<BYTE> compressedBuffer_;
    std::vector<BYTE> decodedBuffer_;
    std::size_t kept_ = 0;          // unconsumed bytes at the start of the compressed buffer
    bool drain_ = false;            // the last conversion filled its destination
    std::uint64_t framesLeft_ = 0;  // decoded frames the sample count still allows
};

// The "waveform" pseudo file: 1,000 seconds of silence at 11,025 Hz stereo, read forever.
class AFWaveform : public AudioFile {
  public:
    void Close() override {}

  protected:
    void Open(const std::wstring& path) override;
    std::size_t ReadRaw(void* buffer, std::size_t bytes) override;
};
