#pragma once
// Entropy coding of the movie encoder: Huffman tables as a DHT segment carries them with
// the canonical code words derived from them, and the baseline coder of the blocks of each
// MCU, always with the four standard tables.

#include <array>
#include <cstdint>
#include <memory>

#include "imaging/jpeg/JpegBitstream.h"

class JpegEntropyTable {
  public:
    virtual ~JpegEntropyTable() = default;
    // Bytes after the class/number byte of its DHT segment, and one of them.
    virtual int PayloadLength() const = 0;
    virtual BYTE PayloadByte(int index) const = 0;
};

class HuffmanTable : public JpegEntropyTable {
  public:
    // counts[1..16]: codes of each length (counts[0] is 0); symbols in order of length.
    HuffmanTable(const BYTE counts[17], const BYTE symbols[256]);
    int PayloadLength() const override { return 16 + total_; }
    BYTE PayloadByte(int index) const override {
        return index < 16 ? counts[index + 1] : symbols[index - 16];
    }

    bool written = false;
    BYTE counts[17] = {};
    BYTE symbols[256] = {};
    uint16_t codeWords[256] = {};
    BYTE codeLengths[256] = {};
    // Code word << 8 | length of each symbol, for one load per code.
    uint32_t packed[256] = {};

  private:
    int total_ = 0;
};

// One scan as the coder sees it: which scan component each block of an MCU belongs to and
// the tables of each scan component.
struct JpegScanCoding {
    int blocksPerMcu = 0;
    int membership[10] = {};
    int componentCount = 0;
    int dcTable[4] = {};
    int acTable[4] = {};
    int se = 63;
};

class JpegMCUEncoder {
  public:
    virtual ~JpegMCUEncoder() = default;
    // blocks: blocksPerMcu blocks of 64 coefficients in zigzag order.
    virtual void EncodeMCU(const JpegScanCoding& scan, int16_t (*blocks)[64]) = 0;
};

class JpegEntropyEncoder : public JpegMCUEncoder {
  public:
    virtual void StartPass(const JpegScanCoding& scan, JpegBitstream* out, int restartInterval) = 0;
    virtual void FinishPass(const JpegScanCoding& scan) = 0;
    virtual HuffmanTable* GetTable(int number, bool ac) = 0;
};

class HuffmanEncoder : public JpegEntropyEncoder {
  public:
    // Luminance DC/AC in slots 0 and 4, chrominance in 1 and 5.
    HuffmanEncoder();
    void StartPass(const JpegScanCoding& scan, JpegBitstream* out, int restartInterval) override;
    // Blocks in zigzag order; each block's DC becomes its difference to the one before.
    void EncodeMCU(const JpegScanCoding& scan, int16_t (*blocks)[64]) override;
    // The same stream from blocks in natural order (left as they are), so that the caller
    // need not reorder them.
    void EncodeMcuNatural(const JpegScanCoding& scan, const int16_t* const* blocks);
    void FinishPass(const JpegScanCoding&) override {}
    HuffmanTable* GetTable(int number, bool ac) override {
        return tables_[size_t(ac ? number + 4 : number)].get();
    }

  private:
    void StartMcu();
    template <bool Natural, bool Direct>
    void EncodeBlock(const JpegScanCoding& scan, int component, const int16_t* block, uint64_t& buffer,
                     int& count, BYTE*& at);
    template <bool Natural, typename Blocks>
    void EncodeBlocks(const JpegScanCoding& scan, Blocks blocks);

    JpegBitstream* out_ = nullptr;
    int16_t lastDc_[4] = {};
    int restartsToGo_ = 0;
    int restartInterval_ = 0;
    int nextRestart_ = 0;
    std::array<std::unique_ptr<HuffmanTable>, 8> tables_;
};
