/*
 * Builds a complete CRW file in memory for tests of CanonImageFile. Write lays out a 26-byte
 * header, the packed low bits, the Huffman stream from Encode, the sub-heap, and last the root
 * heap's table, which points back to the sub-heap. Encode takes its codes from
 * CanonImageFile::CodeTable, so the stream uses the same tables as the code under test. The values
 * must fill rawHeight x rawWidth, and their count must be a multiple of 64 because Encode reads
 * whole blocks.
 */
#pragma once
// A test-only writer of Canon raw (CRW) files: the CIFF heap with the make and model and the
// raw size in a sub-heap, and sensor values of 12 bits Huffman-coded in blocks of 64 with
// their low 2 bits stored apart (or 10-bit values without low bits).

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Libraries/ImageFile/CRWImageFile.h"

namespace crwtest {

struct Record {
    WORD type;
    std::vector<BYTE> data;
};

struct CrwFile {
    std::string make = "Canon";
    std::string model = "PowerShot G2";
    int rawWidth = 2376;
    int rawHeight = 1728;
    bool lowBits = true;
    // Selects the code tables in Encode and is also stored in record 0x1835, so the stream and its
    // label agree.
    int table = 0;
    std::vector<int> values;    // rawHeight x rawWidth sensor values, 12 bits (10 without low bits)
    std::vector<Record> extra;  // more records for the sub-heap (white balance)
    bool withSize = true;
};

inline void Put16(std::vector<BYTE>& v, unsigned x) {
    v.push_back(BYTE(x)), v.push_back(BYTE(x >> 8));
}
inline void Put32(std::vector<BYTE>& v, unsigned x) {
    Put16(v, x & 0xFFFF), Put16(v, x >> 16);
}

// Appends the data and the record table of a heap that starts at heapStart (absolute);
// sub-heaps are given by absolute start and length. Returns the heap's start and length.
inline std::pair<unsigned, unsigned> WriteHeap(
    std::vector<BYTE>& out, std::size_t heapStart, const std::vector<Record>& records,
    const std::vector<std::pair<WORD, std::pair<unsigned, unsigned>>>& heaps) {
    std::vector<unsigned> offsets;
    for (const Record& r : records) {
        offsets.push_back(unsigned(out.size() - heapStart));
        out.insert(out.end(), r.data.begin(), r.data.end());
    }
    // With the default make and model and no extra records, the sub-heap has 19 bytes of names and
    // 8 of size, so its table is at 27. The count and two 10-byte entries end at 49, and the
    // closing offset makes the length 53.
    const unsigned table = unsigned(out.size() - heapStart);
    Put16(out, unsigned(records.size() + heaps.size()));
    for (std::size_t i = 0; i < records.size(); ++i)
        Put16(out, records[i].type), Put32(out, unsigned(records[i].data.size())), Put32(out, offsets[i]);
    for (const auto& [type, place] : heaps)
        Put16(out, type), Put32(out, place.second), Put32(out, unsigned(place.first - heapStart));
    // The heap ends with its table's offset, so a reader starts from the last 4 bytes; nothing may
    // be appended inside the heap's length after this.
    Put32(out, table);
    return {unsigned(heapStart), unsigned(out.size() - heapStart)};
}

class BitWriter {
  public:
    void Put(unsigned bits, int length) {
        for (int i = length - 1; i >= 0; --i) {
            byte_ = BYTE(byte_ << 1 | ((bits >> i) & 1));
            if (++filled_ == 8) Flush();
        }
    }
    std::vector<BYTE> Finish() {
        while (filled_) Put(0, 1);
        bytes_.insert(bytes_.end(), 16, 0);
        // The buffer is moved out, so a writer can be finished only once.
        return std::move(bytes_);
    }

  private:
    void Flush() {
        bytes_.push_back(byte_);
        // A zero byte follows each 0xFF of the stream, as in JPEG data, so that coded bits cannot
        // look like a marker.
        if (byte_ == 0xFF) bytes_.push_back(0);
        byte_ = 0, filled_ = 0;
    }
    std::vector<BYTE> bytes_;
    BYTE byte_ = 0;
    int filled_ = 0;
};

// Code and length of every leaf of a canonical code table.
inline std::map<int, std::pair<unsigned, int>> Codes(const std::vector<BYTE>& codeTable) {
    std::map<int, std::pair<unsigned, int>> codes;
    // The first 16 bytes count the codes of each length and the leaves follow in code order.
    // Counts 0, 2, 1 give 00, 01 and then 100.
    unsigned code = 0;
    std::size_t next = 16;
    for (int bits = 1; bits <= 16; ++bits) {
        for (int k = 0; k < codeTable[bits - 1]; ++k)
            codes.emplace(codeTable[next++], std::make_pair(code++, bits));
        code <<= 1;
    }
    return codes;
}

inline std::vector<BYTE> Encode(const CrwFile& f) {
    const auto first = Codes(CanonImageFile::CodeTable(f.table, false));
    const auto second = Codes(CanonImageFile::CodeTable(f.table, true));
    BitWriter bits;
    auto leaf = [&](const std::map<int, std::pair<unsigned, int>>& codes, int value) {
        auto found = codes.find(value);
        if (found == codes.end()) throw std::runtime_error("no code for leaf " + std::to_string(value));
        bits.Put(found->second.first, found->second.second);
    };
    auto magnitude = [](int v) {
        int n = 0;
        for (int a = v < 0 ? -v : v; a; a >>= 1) ++n;
        return n;
    };
    auto value = [&](int v, int n) {
        // Negative values are stored as v + 2^n - 1, so their top bit is 0: with n = 2, -3 becomes
        // 00, -2 becomes 01, and 2 stays 10.
        if (n) bits.Put(unsigned(v > 0 ? v : v + (1 << n) - 1), n);
    };
    int base[2] = {512, 512}, carry = 0;
    const std::size_t total = f.values.size();
    for (std::size_t block = 0; block * 64 < total; ++block) {
        int diff[64];
        for (int i = 0; i < 64; ++i) {
            const std::size_t at = block * 64 + i;
            // Rows need not start on a block: 2376 is 37 x 64 + 8, so the second row begins at
            // index 8 of a block and the predictors restart there.
            if (at % f.rawWidth == 0) base[0] = base[1] = 512;
            const int v = f.lowBits ? f.values[at] >> 2 : f.values[at];
            diff[i] = v - base[i & 1];
            base[i & 1] = v;
        }
        // The first difference is sent relative to that of the previous block: 5 and then 7 go out
        // as 5 and 2.
        const int first0 = diff[0] - carry;
        carry = diff[0];
        leaf(first, magnitude(first0));
        value(first0, magnitude(first0));
        int position = 1;
        for (int j = 1; j < 64; ++j) {
            if (!diff[j]) continue;
            int run = j - position;
            // A run has only 4 bits in the leaf, so each 0xF0 stands for 16 zeros: a run of 19
            // becomes one 0xF0 and a run of 3.
            for (; run > 15; run -= 16) leaf(second, 0xF0);
            const int n = magnitude(diff[j]);
            leaf(second, run << 4 | n);
            value(diff[j], n);
            position = j + 1;
        }
        // The end code stands for the remaining zeros; a block whose last difference is not zero
        // has none.
        if (position < 64) leaf(second, 0x00);
    }
    return bits.Finish();
}

inline std::vector<BYTE> Write(const CrwFile& f) {
    std::vector<BYTE> out = {'I', 'I'};
    Put32(out, 26);
    for (char c : std::string("HEAPCCDR")) out.push_back(BYTE(c));
    out.resize(26, 0);
    const std::size_t lowBytes = std::size_t(f.rawHeight) * f.rawWidth / 4;
    if (f.lowBits) {
        for (std::size_t i = 0; i < lowBytes; ++i) {
            BYTE b = 0;
            // The first of four values takes the lowest bits: low bits 1, 2, 3, 0 give 0x39.
            // Encode drops these same bits.
            for (int k = 0; k < 4; ++k) b = BYTE(b | (f.values[4 * i + k] & 3) << (2 * k));
            out.push_back(b);
        }
    }
    out.resize(540 + (f.lowBits ? lowBytes : 0), 0);
    const std::vector<BYTE> coded = Encode(f);
    out.insert(out.end(), coded.begin(), coded.end());

    std::vector<Record> inner;
    std::vector<BYTE> names(f.make.begin(), f.make.end());
    names.push_back(0);
    names.insert(names.end(), f.model.begin(), f.model.end());
    names.push_back(0);
    inner.push_back({0x080A, names});
    if (f.withSize) {
        std::vector<BYTE> size;
        Put16(size, 0), Put16(size, unsigned(f.rawWidth)), Put16(size, unsigned(f.rawHeight)), Put16(size, 0);
        inner.push_back({0x1031, size});
    }
    inner.insert(inner.end(), f.extra.begin(), f.extra.end());
    // The sub-heap comes first because the root's table needs its start and length.
    const auto sub = WriteHeap(out, out.size(), inner, {});
    std::vector<BYTE> table;
    Put32(table, unsigned(f.table));
    WriteHeap(out, 26, {{0x1835, table}}, {{0x300A, sub}});
    return out;
}

}  // namespace crwtest
