#include "swf/OutputStream.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/archive/CArchive.h"
#include "swf/ErrorSWF.h"

namespace swf {

int BitsNeeded(std::uint32_t v) {
    return v == 0 ? 0 : 32 - std::countl_zero(v);
}

namespace {
std::uint32_t Magnitude(std::int32_t v) {
    return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}
}  // namespace

int SignedBitsNeeded(std::int32_t v) {
    return BitsNeeded(Magnitude(v)) + 1;
}

int SignedBitsNeeded(std::int32_t a, std::int32_t b) {
    return BitsNeeded(std::max(Magnitude(a), Magnitude(b))) + 1;
}

int SignedBitsNeeded(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return BitsNeeded(std::max({Magnitude(a), Magnitude(b), Magnitude(c), Magnitude(d)})) + 1;
}

FOutputStream::FOutputStream() {
    bytes_.reserve(1024);
}

void FOutputStream::WriteBits(std::uint32_t value, int n) {
    while (n > 0) {
        const int f = freeBits_;
        // The top min(n, f) bits of the n-bit value, placed at the free end of the byte.
        const std::uint32_t aligned = value << (32 - n);  // drops bits above the n-bit value
        pending_ = static_cast<std::uint8_t>(pending_ | (aligned >> (32 - f)));
        if (n < f) {
            freeBits_ = f - n;
            return;
        }
        bytes_.push_back(pending_);
        pending_ = 0;
        freeBits_ = 8;
        n -= f;
    }
}

void FOutputStream::WriteBitsPair(std::uint32_t first, std::uint32_t second, int n) {
    WriteBits(first, n);
    WriteBits(second, n);
}

void FOutputStream::WriteU16(std::uint32_t value) {
    WriteU8(value & 0xFF);
    WriteU8((value >> 8) & 0xFF);
}

void FOutputStream::WriteU32(std::uint32_t value) {
    WriteU16(value & 0xFFFF);
    WriteU16(value >> 16);
}

void FOutputStream::WriteFloat(float value) {
    WriteU32(std::bit_cast<std::uint32_t>(value));
}

void FOutputStream::WriteString(const std::string& text) {
    for (unsigned char c : text) WriteU8(c);
    WriteU8(0);
}

void FOutputStream::WriteShortString(const std::string& text) {
    WriteU8(text.size() & 0xFF);
    for (unsigned char c : text) WriteU8(c);
}

void FOutputStream::FlushBits() {
    if (freeBits_ != 8) WriteBits(0, freeBits_);
}

void FOutputStream::AddDataRef(const void* data, std::size_t size) {
    chunks_.push_back({bytes_.size(), static_cast<const std::uint8_t*>(data), size});
    chunkBytes_ += size;
}

std::size_t FOutputStream::GetLength() const {
    return bytes_.size() + chunkBytes_;
}

void FOutputStream::Append(FOutputStream& other) {
    std::size_t pos = 0;
    for (const Chunk& chunk : other.chunks_) {
        for (; pos < chunk.offset; ++pos) WriteU8(other.bytes_[pos]);
        AddDataRef(chunk.data, chunk.size);
    }
    other.chunks_.clear();
    other.chunkBytes_ = 0;
    for (; pos < other.bytes_.size(); ++pos) WriteU8(other.bytes_[pos]);
}

void FOutputStream::WriteTagHeader(int code, std::size_t length, bool longForm) {
    if (length < 63 && !longForm) {
        WriteU16((static_cast<std::uint32_t>(code) << 6) | static_cast<std::uint32_t>(length));
        return;
    }
    if (length > 0xFFFFFFFFu)
        throw ErrorSWF(L"Tag too long for the SWF format", VEX_WHERE("swf::FOutputStream::WriteTagHeader"));
    WriteU16((static_cast<std::uint32_t>(code) << 6) | 63);
    WriteU32(static_cast<std::uint32_t>(length));
}

void FOutputStream::WriteEmptyTag(int code) {
    WriteTagHeader(code, 0);
}

void FOutputStream::WriteTag(int code, FOutputStream& body) {
    WriteTagHeader(code, body.GetLength());
    Append(body);
}

void FOutputStream::WriteLongTag(int code, FOutputStream& body) {
    WriteTagHeader(code, body.GetLength(), true);
    Append(body);
}

void FOutputStream::WriteToFile(ArchiveFile& file) {
    std::size_t pos = 0;
    try {
        for (const Chunk& chunk : chunks_) {
            if (chunk.offset > pos) file.Write(bytes_.data() + pos, chunk.offset - pos);
            if (chunk.size) file.Write(chunk.data, chunk.size);
            pos = chunk.offset;
        }
        if (bytes_.size() > pos) file.Write(bytes_.data() + pos, bytes_.size() - pos);
    } catch (const std::exception& e) {
        chunks_.clear();
        chunkBytes_ = 0;
        throw ErrorSWF(L"Cannot write the movie: " + ExceptionMessage(e),
                       VEX_WHERE("swf::FOutputStream::WriteToFile"));
    }
    chunks_.clear();
    chunkBytes_ = 0;
}

std::vector<std::uint8_t> FOutputStream::GetContent() const {
    std::vector<std::uint8_t> out;
    out.reserve(GetLength());
    std::size_t pos = 0;
    for (const Chunk& chunk : chunks_) {
        out.insert(out.end(), bytes_.begin() + pos, bytes_.begin() + chunk.offset);
        out.insert(out.end(), chunk.data, chunk.data + chunk.size);
        pos = chunk.offset;
    }
    out.insert(out.end(), bytes_.begin() + pos, bytes_.end());
    return out;
}

void FOutputStream::PatchU32(std::size_t offset, std::uint32_t value) {
    if (offset + 4 > bytes_.size())
        throw ErrorSWF(L"Patch outside the stream", VEX_WHERE("swf::FOutputStream::PatchU32"));
    byteorder::StoreLE32(bytes_.data() + offset, value);
}

}  // namespace swf
