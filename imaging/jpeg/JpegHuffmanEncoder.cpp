#include "imaging/jpeg/JpegHuffmanEncoder.h"

#include <cstring>

#include "platform/primitives/jpeg/JpegPrimitives.h"
#include "platform/primitives/jpeg/JpegStandardTables.h"

namespace pj = primitives::jpeg;

HuffmanTable::HuffmanTable(const BYTE countsIn[17], const BYTE symbolsIn[256]) {
    std::memcpy(counts, countsIn, 17);
    counts[0] = 0;
    for (int l = 1; l <= 16; ++l) total_ += counts[l];
    if (total_ > 256) total_ = 256;
    std::memcpy(symbols, symbolsIn, size_t(total_));
    unsigned code = 0;
    int n = 0;
    for (int l = 1; l <= 16; ++l) {
        for (int i = 0; i < counts[l] && n < total_; ++i, ++n) {
            codeWords[symbols[n]] = uint16_t(code++);
            codeLengths[symbols[n]] = BYTE(l);
        }
        code <<= 1;
    }
}

namespace {
std::unique_ptr<HuffmanTable> Standard(const pj::StandardHuffman& s) {
    BYTE counts[17] = {0};
    std::memcpy(counts + 1, s.counts, 16);
    BYTE symbols[256] = {};
    std::memcpy(symbols, s.symbols, size_t(s.symbolCount));
    return std::make_unique<HuffmanTable>(counts, symbols);
}
}  // namespace

HuffmanEncoder::HuffmanEncoder() {
    tables_[0] = Standard(pj::kLuminanceDc);
    tables_[4] = Standard(pj::kLuminanceAc);
    tables_[1] = Standard(pj::kChrominanceDc);
    tables_[5] = Standard(pj::kChrominanceAc);
}

void HuffmanEncoder::StartPass(const JpegScanCoding&, JpegBitstream* out, int restartInterval) {
    out_ = out;
    std::memset(lastDc_, 0, sizeof lastDc_);
    restartsToGo_ = restartInterval_ = restartInterval;
    nextRestart_ = 0;
}

void HuffmanEncoder::EncodeMCU(const JpegScanCoding& scan, int16_t (*blocks)[64]) {
    if (restartInterval_) {
        if (restartsToGo_ == 0) {
            out_->EmitMarker(BYTE(0xD0 + nextRestart_));
            nextRestart_ = (nextRestart_ + 1) & 7;
            std::memset(lastDc_, 0, sizeof lastDc_);
            restartsToGo_ = restartInterval_;
        }
        --restartsToGo_;
    }
    for (int b = 0; b < scan.blocksPerMcu; ++b) {
        const int c = scan.membership[b];
        int16_t* block = blocks[b];
        const HuffmanTable& dc = *tables_[size_t(scan.dcTable[c])];
        const HuffmanTable& ac = *tables_[size_t(scan.acTable[c] + 4)];
        const int diff = block[0] - lastDc_[c];
        lastDc_[c] = block[0];
        block[0] = int16_t(diff);
        const int category = pj::BitLength(diff);
        Emit(dc, category);
        if (category) out_->EmitBits(unsigned(diff < 0 ? diff - 1 : diff), category);
        int run = 0;
        for (int k = 1; k <= scan.se; ++k) {
            const int v = block[k];
            if (v == 0) {
                ++run;
                continue;
            }
            while (run > 15) {
                Emit(ac, 0xF0);
                run -= 16;
            }
            const int size = pj::BitLength(v);
            Emit(ac, (run << 4) + size);
            out_->EmitBits(unsigned(v < 0 ? v - 1 : v), size);
            run = 0;
        }
        if (run > 0) Emit(ac, 0x00);
    }
}
