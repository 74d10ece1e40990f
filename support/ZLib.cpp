/*
 * Packs byte buffers into blobs, a short header before a zlib stream, unpacks them again, and
 * wraps zlib's stepwise interface. The one-call functions use compress2 and uncompress and never
 * touch the stream classes. With those, the caller sets the input and output windows and runs a
 * step; zlib moves both windows forward inside the shared record, so the caller refills or drains
 * them before the next step. Result codes come out as exceptions, an end flag or a return value.
 */
#include "support/ZLib.h"

#include <cstring>

#include "platform/ByteOrder.h"
#include "support/Crc32.h"

namespace {
// Deflate never expands better than about 1032:1; a stated size beyond that cannot be
// honest, so such a blob is refused before its output is allocated.
constexpr std::uint64_t kMaxRatio = 1040;
constexpr std::uint64_t kRatioSlack = 1024;

std::uint32_t BlobCrc(const BYTE* data, std::uint32_t size) {
    Crc32 crc(0);
    crc.Update(data, size);
    return crc.GetRegister();
}
}  // namespace

bool ZLib::Compress(const BYTE* data, std::uint32_t size, std::vector<BYTE>& blob, bool withChecksum) {
    const std::uint32_t headerLength = withChecksum ? 12 : 8;
    // packed goes in as the room available and comes back from compress2 as the length written,
    // which the final resize uses to trim the blob.
    uLongf packed = compressBound(size);
    try {
        blob.assign(headerLength + std::size_t(packed), 0);
    } catch (const std::bad_alloc&) {
        std::vector<BYTE>().swap(blob);
        return false;
    }
    // An empty vector's data() may be null, so empty input gets a valid address instead.
    static const BYTE none = 0;
    if (compress2(blob.data() + headerLength, &packed, size ? data : &none, size, Z_DEFAULT_COMPRESSION) !=
        Z_OK) {
        std::vector<BYTE>().swap(blob);
        return false;
    }
    // Magic in the low half, flags in the high half: 0x0010DA5A is stored as 5A DA 10 00, which
    // Uncompress reads back as two 16-bit values.
    byteorder::StoreLE32(blob.data(), withChecksum ? 0x0010DA5Au : 0x0000DA5Au);
    byteorder::StoreLE32(blob.data() + 4, size);
    if (withChecksum) byteorder::StoreLE32(blob.data() + 8, BlobCrc(data, size));
    blob.resize(headerLength + std::size_t(packed));
    return true;
}

bool ZLib::Compress(const std::vector<BYTE>& data, std::vector<BYTE>& blob, bool withChecksum) {
    if (data.size() > UINT32_MAX) {
        std::vector<BYTE>().swap(blob);
        return false;
    }
    return Compress(data.data(), std::uint32_t(data.size()), blob, withChecksum);
}

bool ZLib::Uncompress(const BYTE* blob, std::uint32_t size, std::vector<BYTE>& data) {
    // The length test comes first because the two loads read four bytes; the size field is read
    // only once the full header is known to fit.
    if (size <= 4 || byteorder::LoadLE16(blob) != kMagic) return false;
    const bool withChecksum = (byteorder::LoadLE16(blob + 2) & kChecksumFlag) != 0;
    const std::uint32_t headerLength = withChecksum ? 12 : 8;
    if (size < headerLength) return false;
    const std::uint32_t stated = byteorder::LoadLE32(blob + 4);
    const std::uint32_t packedLength = size - headerLength;
    // Widened to 64 bits so the product cannot wrap. With 20 packed bytes the limit is 20 * 1040 +
    // 1024 = 21824, so a stated size of 21825 is refused.
    if (stated > std::uint64_t(packedLength) * kMaxRatio + kRatioSlack) {
        std::vector<BYTE>().swap(data);
        return false;
    }
    try {
        data.assign(stated, 0);
    } catch (const std::bad_alloc&) {
        std::vector<BYTE>().swap(data);
        return false;
    }
    uLongf produced = stated;
    // uncompress() insists on a non-null output even for empty data.
    BYTE spare = 0;
    int result = uncompress(stated ? data.data() : &spare, &produced, blob + headerLength, packedLength);
    // A stream shorter than stated still returns Z_OK, so the length is compared too; a longer one
    // fails inside uncompress for lack of room.
    if (result != Z_OK || produced != stated) {
        std::vector<BYTE>().swap(data);
        return false;
    }
    if (!withChecksum) return true;
    return BlobCrc(data.data(), stated) == byteorder::LoadLE32(blob + 8);
}

bool ZLib::Uncompress(const std::vector<BYTE>& blob, std::vector<BYTE>& data) {
    if (blob.size() > UINT32_MAX) return false;
    return Uncompress(blob.data(), std::uint32_t(blob.size()), data);
}

// Looks at length and magic alone, so true does not promise that Uncompress will succeed.
bool ZLib::IsCompressed(const std::vector<BYTE>& blob) {
    return blob.size() > 11 && byteorder::LoadLE16(blob.data()) == kMagic;
}

ZLib::Stream::Stream() {
    // Null allocator fields make zlib use its own; they must be set before a derived constructor
    // calls inflateInit or deflateInit.
    std::memset(&stream_, 0, sizeof stream_);
}

void ZLib::Stream::SetInput(const BYTE* data, std::uint32_t length) {
    stream_.next_in = const_cast<Bytef*>(data);  // zlib never writes through next_in
    stream_.avail_in = length;
}

void ZLib::Stream::SetInput(const std::vector<BYTE>& data) {
    SetInput(data.data(), uInt(data.size()));
}

void ZLib::Stream::SetOutput(BYTE* data, std::uint32_t length) {
    stream_.next_out = data;
    stream_.avail_out = length;
}

void ZLib::Stream::SetOutput(std::vector<BYTE>& data) {
    SetOutput(data.data(), uInt(data.size()));
}

ZLib::Inflator::Inflator() {
    if (inflateInit(&stream_) != Z_OK) throw MemoryError("zlib inflateInit");
}

ZLib::Inflator::~Inflator() {
    inflateEnd(&stream_);
}

void ZLib::Inflator::Reset() {
    // Keeps zlib's allocated state and the current windows; clearing end_ is what lets Inflate run
    // again.
    inflateReset(&stream_);
    end_ = false;
}

void ZLib::Inflator::Inflate() {
    if (end_) throw Error(L"zlib inflate - attempt to read past end", VEX_WHERE("ZLib::Inflator::Inflate"));
    switch (inflate(&stream_, Z_SYNC_FLUSH)) {
        case Z_OK:
            return;
        case Z_STREAM_END:
            end_ = true;
            return;
        // No progress was possible. With input left, the output window has no room, which is an
        // error; with none left it counts as the end, so a truncated stream also sets the flag.
        case Z_BUF_ERROR:
            if (stream_.avail_in != 0)
                throw Error(L"zlib inflate - buffer error", VEX_WHERE("ZLib::Inflator::Inflate"));
            end_ = true;
            return;
        case Z_MEM_ERROR:
            throw MemoryError("zlib inflate");
        case Z_DATA_ERROR:
            throw Error(L"zlib inflate - bad data", VEX_WHERE("ZLib::Inflator::Inflate"));
        case Z_STREAM_ERROR:
        case Z_NEED_DICT:  // no format we read uses a preset dictionary
            throw Error(L"zlib inflate", VEX_WHERE("ZLib::Inflator::Inflate"));
        default:
            throw Error(L"zlib inflate - unknown return code", VEX_WHERE("ZLib::Inflator::Inflate"));
    }
}

ZLib::Deflator::Deflator(int level) {
    if (deflateInit(&stream_, level) != Z_OK) throw MemoryError("zlib deflateInit");
}

ZLib::Deflator::~Deflator() {
    deflateEnd(&stream_);
}

void ZLib::Deflator::Reset() {
    deflateReset(&stream_);
}

void ZLib::Deflator::Deflate(int flush) {
    Step(flush);
}

bool ZLib::Deflator::Finish() {
    return Step(Z_FINISH) == Z_STREAM_END;
}

int ZLib::Deflator::Step(int flush) {
    const int result = deflate(&stream_, flush);
    switch (result) {
        case Z_OK:
        case Z_STREAM_END:
            return result;
        case Z_BUF_ERROR:
            // No progress was possible: fine when there is nothing to feed; with input left the
            // caller gave no output room, and a finish needs more room.
            if (stream_.avail_in != 0 && flush != Z_FINISH)
                throw Error(L"zlib deflate - buffer error", VEX_WHERE("ZLib::Deflator::Deflate"));
            // Finish turns this into false, so its caller can supply more room and call again.
            return result;
        case Z_MEM_ERROR:
            throw MemoryError("zlib deflate ");
        case Z_DATA_ERROR:
            throw Error(L"zlib deflate - bad data", VEX_WHERE("ZLib::Deflator::Deflate"));
        default:
            throw Error(L"zlib deflate", VEX_WHERE("ZLib::Deflator::Deflate"));
    }
}
