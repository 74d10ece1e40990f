#pragma once
// Opens an existing SWF movie, uncompressed ("FWS") or zlib-compressed ("CWS"), from a file
// or from bytes in memory, reads its header and leaves a bit-stream at the first tag. The
// reader owns the open file and the stream; the caller keeps memory input alive while the
// reader exists. Failures throw ErrorSWF: "File not found" (with the system's reason
// nested), "Not a SWF file", a damaged zlib stream (zlib's reason nested), or input that
// ends inside the header.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/Records.h"
#include "swf/reader/SWFBitstream.h"

namespace swf {

class AnonTag;

// The header of a movie as read.
struct SWFHeader {
    std::uint32_t signature = 0;   // first four bytes, little-endian: "FWS"/"CWS" and the version
    std::uint32_t fileLength = 0;  // bytes of the whole movie when uncompressed (not validated)
    FRect frameSize;               // twips
    std::uint16_t frameRate = 0;   // 8.8 fixed point frames per second
    std::uint16_t frameCount = 0;
};

class SWFReader {
  public:
    // Sprites nested deeper than this inside a DefineSprite are refused.
    static constexpr int kMaxSpriteNesting = 16;
    // Longest tag body accepted, in bytes.
    static constexpr std::uint32_t kMaxTagBytes = 256u << 20;

    SWFReader() = default;
    ~SWFReader();
    SWFReader(const SWFReader&) = delete;
    SWFReader& operator=(const SWFReader&) = delete;

    // Opens the file (raw bytes) and reads the header; returns the frame count. Opening again
    // closes what was open first.
    int Open(const std::wstring& path);
    // The same from memory; the bytes must stay alive while the reader exists.
    int Open(const std::vector<std::uint8_t>& bytes);

    // Reads the next tag from the stream: the reader's own, or a stream over a sprite's
    // bytes (nesting = the sprite depth). The tag is read within its declared length; input
    // that ends first, or a length past the stream's limit, throws ErrorSWF.
    static std::unique_ptr<AnonTag> ReadTag(SWFBitstream& stream, int nesting = 0);
    // The next tag of this reader's movie.
    std::unique_ptr<AnonTag> ReadTag();

    const SWFHeader& Header() const { return header_; }
    std::uint32_t Signature() const { return header_.signature; }
    std::uint32_t FileLength() const { return header_.fileLength; }
    const FRect& FrameSize() const { return header_.frameSize; }
    std::uint16_t FrameRate() const { return header_.frameRate; }
    std::uint16_t FrameCount() const { return header_.frameCount; }
    int Version() const { return static_cast<int>(header_.signature >> 24); }
    bool IsCompressed() const { return (header_.signature & 0xFF) == 'C'; }
    // The stream over the movie body; null before Open.
    SWFBitstream* Stream() { return stream_.get(); }

  private:
    void Close();
    // Takes the 8 bytes already read (signature and length) and the source after them.
    int Start(const std::uint8_t* head, std::unique_ptr<ByteSource> body);

    SWFHeader header_;
    std::unique_ptr<SWFBitstream> stream_;
};

}  // namespace swf
