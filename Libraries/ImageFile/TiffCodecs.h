#pragma once
// The decompression codecs of TIFF strips and tiles: PackBits (32773), CCITT fax (2, 3, 4),
// LZW (5) and deflate (8). A codec turns compressed bytes into plain rows; it keeps its
// state between calls, so a strip may be decoded a row at a time, and Reset prepares it for
// the next strip.
//
// Every Decode is bounded by the source length it is given and never reads beyond it: data
// that end before the output is full, or that are invalid, throw CodecException 2. Nothing
// else is thrown except std::bad_alloc.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// A plain record thrown by value: 0 memory exhausted while building a codec, 2 invalid or
// overflowing data.
struct CodecException {
    int code = 2;
    std::string text;
};

class Codec {
  public:
    virtual ~Codec() = default;
    // Fills exactly outputSize bytes of destination from at most sourceLength bytes of
    // source; returns the source bytes consumed (a partly used last byte included).
    virtual std::size_t Decode(BYTE* destination, const BYTE* source, std::size_t sourceLength,
                               std::size_t outputSize) = 0;
    // Decodes a whole strip or tile of exactly outputSize bytes in one step, faster than
    // Decode where the codec can; false (destination undefined, the codec's state for Decode
    // unchanged) when it cannot or the data are damaged or too short, so that the caller
    // falls back to Decode, which delivers what it can before it fails.
    virtual bool DecodeWhole(BYTE*, const BYTE*, std::size_t, std::size_t) { return false; }
    // Bytes written; only PackBits encodes.
    virtual std::size_t Encode(BYTE*, const BYTE*, std::size_t) { return 0; }
    // The compression ratio assumed when a large strip is read piecewise.
    virtual double Ratio() const = 0;
    virtual void Reset() = 0;
};

class PackBitsCodec : public Codec {
  public:
    std::size_t Decode(BYTE* destination, const BYTE* source, std::size_t sourceLength,
                       std::size_t outputSize) override;
    // destination needs length + length / 128 + 1 bytes.
    std::size_t Encode(BYTE* destination, const BYTE* source, std::size_t length) override;
    double Ratio() const override { return 2.0; }
    void Reset() override {}
};

// TIFF LZW: codes of 9 to 12 bits, most significant bit first, the code width growing one
// code early. With flag bit 2 codes are read least significant bit first and grow on time
// (the old, compatible packing).
//
// Decode keeps each string as its last byte and the code of the rest, and writes a string
// by walking that chain, one dependent load a byte, so that it can stop anywhere and go on
// in another buffer. DecodeWhole, with the whole output in one buffer, keeps each string as
// the place where the output already holds it and copies it from there in blocks.
class LZWCodec : public Codec {
  public:
    static constexpr int kFlagLsbFirst = 4;
    LZWCodec(int flags = 0, int minimumBits = 8, int maximumBits = 12);
    std::size_t Decode(BYTE* destination, const BYTE* source, std::size_t sourceLength,
                       std::size_t outputSize) override;
    bool DecodeWhole(BYTE* destination, const BYTE* source, std::size_t sourceLength,
                     std::size_t outputSize) override;
    double Ratio() const override { return 1.5; }
    void Reset() override;

  private:
    template <bool kLsbFirst>
    std::size_t DecodeWith(BYTE* destination, const BYTE* source, std::size_t sourceLength,
                           std::size_t outputSize);
    template <bool kLsbFirst>
    bool DecodeWholeWith(BYTE* destination, const BYTE* source, std::size_t sourceLength,
                         std::size_t outputSize);

    static constexpr int kTableSize = 4096;
    int flags_;
    int minimumBits_;
    int maximumBits_;
    int clearCode_;
    int width_ = 0;
    int nextFree_ = 0;
    int previous_ = -1;
    bool ended_ = false;
    int bitOffset_ = 0;  // bits already used of the first byte of the next source
    std::vector<WORD> prefix_;
    std::vector<BYTE> suffix_;
    std::vector<WORD> length_;
    std::vector<BYTE> firstByte_;  // first byte of each code's string
    std::vector<BYTE> stack_;      // decoded bytes not yet delivered, last in first out
    int stackFill_ = 0;
    // DecodeWhole's table: where each string starts (in the output, or in kLiterals for the
    // single bytes) and its length.
    std::vector<const BYTE*> start_;
    std::vector<std::uint32_t> span_;
};

// Deflate (zlib) through the support library's inflater, made on the first Decode; whole
// strips and tiles through libdeflate.
class ZLibCodec : public Codec {
  public:
    ZLibCodec();
    ~ZLibCodec() override;
    std::size_t Decode(BYTE* destination, const BYTE* source, std::size_t sourceLength,
                       std::size_t outputSize) override;
    // Decodes a whole zlib stream of exactly outputSize bytes in one step with libdeflate,
    // which is much faster; false (destination undefined, the codec unchanged) when the
    // stream is damaged or decodes to another size, so that the caller falls back to Decode,
    // which delivers what it can before it fails.
    bool DecodeWhole(BYTE* destination, const BYTE* source, std::size_t sourceLength,
                     std::size_t outputSize) override;
    double Ratio() const override { return 1.5; }
    void Reset() override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// CCITT fax: mode 0 modified Huffman rows, byte-aligned, without EOL (compression 2);
// 1 T.4 one-dimensional (3); 2 T.6 (4); 3 T.4 with two-dimensional rows (3 with T4Options
// bit 0). The output has 1 bits for white and 0 for black.
class CCITTCodec : public Codec {
  public:
    CCITTCodec(int mode, int rowWidth);
    std::size_t Decode(BYTE* destination, const BYTE* source, std::size_t sourceLength,
                       std::size_t outputSize) override;
    double Ratio() const override { return 4.5; }
    void Reset() override;

  private:
    class Bits;
    int DecodeRun(Bits& bits, bool white);
    void DecodeOneDimensional(Bits& bits);
    void DecodeTwoDimensional(Bits& bits);
    void AddRun(int run);
    bool FindEol(Bits& bits);
    void PutRow(BYTE* row) const;

    int mode_;
    int width_;
    int bitPosition_ = 0;
    std::vector<int> current_;    // changing elements of the row being decoded
    std::vector<int> reference_;  // changing elements of the row above
    int position_ = 0;            // pixels the current row's runs cover
};

// A new codec for a TIFF compression code, or null for one without a codec here.
std::unique_ptr<Codec> MakeTiffCodec(int compression, int ccittMode, int rowWidth);
