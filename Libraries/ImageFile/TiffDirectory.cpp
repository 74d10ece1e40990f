/*
 * Reads the directory structure of a TIFF stream into tags in host byte order and hands out their
 * values by type. Signature::Read comes first, and the swap flag it returns goes to every later
 * read. Directory::Read then takes the fixed entries, SeekNextDirectory follows the link behind
 * them, and LoadData fetches values too large for their entry. The GetTag overloads work on those
 * loaded tags and do not touch the stream. They return false for an absent tag and throw for one
 * of the wrong type.
 */
#include "Libraries/ImageFile/TiffDirectory.h"

#include <algorithm>
#include <cstring>

#include "Libraries/ImageFile/ImageFile.h"
#include "support/Exceptions.h"
#include "platform/ByteOrder.h"

namespace tiff {

namespace {

using byteorder::Swap16;
using byteorder::Swap32;

// Works on whole elements only; a trailing fragment stays as it is, and single-byte types need no
// change.
void SwapElements(BYTE* p, std::uint64_t bytes, WORD type) {
    switch (type) {
        case TypeShort:
        case TypeSShort:
            for (std::uint64_t i = 0; i + 2 <= bytes; i += 2) std::swap(p[i], p[i + 1]);
            break;
        case TypeLong:
        case TypeSLong:
        case TypeIfd:
        case TypeRational:
        case TypeSRational:
            // A rational is two longs, so its 8 bytes are reversed as two groups of four: 00 00 00
            // 01 00 00 00 02 becomes 01 00 00 00 02 00 00 00.
            for (std::uint64_t i = 0; i + 4 <= bytes; i += 4)
                std::swap(p[i], p[i + 3]), std::swap(p[i + 1], p[i + 2]);
            break;
        default:
            break;
    }
}

// The line recorded is the one in this helper, so the function name is what tells callers apart.
[[noreturn]] void Garbled(const char* function) {
    throw verbose_exception(L"garbled data", function, __FILE__, __LINE__);
}

// Copies instead of casting, because fields lie at arbitrary addresses inside byte buffers. The
// result has host order only if the bytes were swapped before or already match.
template <typename T>
T Load(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

// Bytes per element, indexed by the TIFF type number; 0 marks an unknown type.
int ElementSize(WORD type) {
    static const int sizes[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < 14 ? sizes[type] : 0;
}

bool Signature::Read(ImageFileStream& stream) {
    BYTE header[4];
    UINT got = 0;
    try {
        got = stream.Read(header, 4);
    } catch (const ImageFile::Exception&) {
        // A stream exception counts as a short read, so both end in the same error below.
        got = 0;
    }
    if (got < 4) IMAGEFILE_THROW(L"not a tiff file", "tiff::Signature::Read");
    byteOrder = Load<WORD>(header);
    // Anything but "II" is taken as big-endian; the check for 42 then rejects other files. For
    // "MM" the bytes 00 2A load as 0x2A00 and swap to 42.
    const bool swap = !(header[0] == 'I' && header[1] == 'I');
    magic = Load<WORD>(header + 2);
    if (swap) magic = Swap16(magic);
    if (magic != 42) IMAGEFILE_THROW(L"not a tiff file", "tiff::Signature::Read");
    return swap;
}

// Refuses an offset seen before, which would make the chain of directories loop forever, and caps
// the chain's length.
bool ChainGuard::Visit(DWORD offset) {
    if (visited_.size() >= kMaxDirectories) return false;
    if (std::find(visited_.begin(), visited_.end(), offset) != visited_.end()) return false;
    visited_.push_back(offset);
    return true;
}

namespace {
// Expects the stream right after a directory's last entry, where the link is stored. A zero link
// and an unreadable one both mean the end of the chain.
bool ReadNextOffset(ImageFileStream& stream, bool swap, DWORD& offset) {
    BYTE raw[4];
    UINT got = 0;
    try {
        got = stream.Read(raw, 4);
    } catch (const ImageFile::Exception&) {
        got = 0;
    }
    if (got < 4) return false;
    offset = Load<DWORD>(raw);
    if (swap) offset = Swap32(offset);
    return offset != 0;
}
}  // namespace

bool SeekNextDirectory(ImageFileStream& stream, bool swap) {
    DWORD offset = 0;
    if (!ReadNextOffset(stream, swap, offset)) return false;
    stream.Seek(INT(offset), 0);
    return true;
}

// The offset is recorded before the seek, so a repeated directory is never entered.
bool SeekNextDirectory(ImageFileStream& stream, bool swap, ChainGuard& guard) {
    DWORD offset = 0;
    if (!ReadNextOffset(stream, swap, offset) || !guard.Visit(offset)) return false;
    stream.Seek(INT(offset), 0);
    return true;
}

DWORD Directory::Tag::Offset() const {
    return Load<DWORD>(value);
}

void Directory::Tag::SwapBytes() {
    // Type and count must be in host order before the inline test and the switch use them.
    tag = Swap16(tag);
    type = Swap16(type);
    count = Swap32(count);
    if (!IsInline()) {
        const DWORD o = Swap32(Offset());
        std::memcpy(value, &o, 4);
        return;
    }
    switch (type) {
        case TypeShort:
        case TypeSShort:
            // Both halves are swapped in place, so a single short stays in the first two bytes: 00
            // 08 00 00 becomes 08 00 00 00, which loads as 8.
            std::swap(value[0], value[1]);
            std::swap(value[2], value[3]);
            break;
        case TypeLong:
        case TypeSLong:
        case TypeIfd: {
            const DWORD v = Swap32(Load<DWORD>(value));
            std::memcpy(value, &v, 4);
            break;
        }
        default:
            break;
    }
}

void Directory::Tag::ReadData(ImageFileStream& stream, bool swap) {
    const std::uint64_t bytes = DataSize();
    const std::uint64_t size = stream.Size();
    // Checked against the stream before anything is allocated.
    if (Offset() > size || bytes > size - Offset()) Garbled("tiff::Directory::Tag::ReadData");
    data.assign(size_t(bytes), 0);
    stream.Seek(INT(Offset()), 0);
    UINT got = 0;
    try {
        got = stream.Read(data.data(), UINT(bytes));
    } catch (const ImageFile::Exception&) {
        got = 0;
    }
    if (got < bytes) {
        // Emptied so that GetDataPointer does not take a partial read for loaded data.
        data.clear();
        Garbled("tiff::Directory::Tag::ReadData");
    }
    if (swap) SwapElements(data.data(), bytes, type);
}

// The pointer leads into this tag and lasts only as long as the tag and its data stay unchanged.
const BYTE* Directory::Tag::GetDataPointer() const {
    if (IsInline()) return value;
    if (data.size() != DataSize())
        throw verbose_exception(L"tag data not loaded", VEX_WHERE("tiff::Directory::Tag::GetDataPointer"));
    return data.data();
}

void Directory::Tag::CopyData(void* destination) const {
    std::memcpy(destination, GetDataPointer(), size_t(DataSize()));
}

void Directory::Read(ImageFileStream& stream, bool swap) {
    BYTE raw[2];
    UINT got = 0;
    try {
        got = stream.Read(raw, 2);
    } catch (const ImageFile::Exception&) {
        got = 0;
    }
    if (got < 2) IMAGEFILE_THROW(L"garbled data", "tiff::Directory::Read");
    WORD count = Load<WORD>(raw);
    if (swap) count = Swap16(count);
    if (count == 0) return;
    // At most 12 * 65535 = 786420, so the product cannot overflow.
    const UINT bytes = 12u * count;
    const UINT position = stream.Tell(), size = stream.Size();
    if (position > size || bytes > size - position)
        IMAGEFILE_THROW(L"broken directory", "tiff::Directory::Read");
    std::vector<BYTE> entries(bytes);
    if (stream.Read(entries.data(), bytes) < bytes)
        IMAGEFILE_THROW(L"broken directory", "tiff::Directory::Read");
    tags.assign(count, Tag());
    for (WORD i = 0; i < count; ++i) {
        const BYTE* e = entries.data() + 12 * i;
        Tag& t = tags[i];
        t.tag = Load<WORD>(e);
        t.type = Load<WORD>(e + 2);
        t.count = Load<DWORD>(e + 4);
        std::memcpy(t.value, e + 8, 4);
        if (swap) t.SwapBytes();
    }
}

// A null list loads everything. Loading moves the stream, so the link to the next directory has to
// be read before this or sought again.
void Directory::LoadData(ImageFileStream& stream, bool swap, const std::vector<WORD>* only) {
    for (Tag& t : tags) {
        if (t.IsInline()) continue;
        if (only && std::find(only->begin(), only->end(), t.tag) == only->end()) continue;
        t.ReadData(stream, swap);
    }
}

// A linear search that does not rely on sorted entries; of duplicates the first wins. The pointer
// is invalid once tags is reassigned.
const Directory::Tag* Directory::Find(WORD tag) const {
    for (const Tag& t : tags)
        if (t.tag == tag) return &t;
    return nullptr;
}

bool Directory::FindTag(WORD tag, Tag& out) const {
    const Tag* t = Find(tag);
    if (t) out = *t;
    return t != nullptr;
}

bool Directory::GetTag(WORD tag, DWORD& out, bool allowShort) const {
    const Tag* t = Find(tag);
    if (!t) return false;
    if (t->count != 1) Garbled("tiff::Directory::GetTag");
    if (t->type == TypeLong || t->type == TypeSLong || t->type == TypeIfd)
        out = Load<DWORD>(t->value);
    else if (allowShort && (t->type == TypeShort || t->type == TypeSShort))
        out = Load<WORD>(t->value);
    else
        Garbled("tiff::Directory::GetTag");
    return true;
}

bool Directory::GetTag(WORD tag, WORD& out) const {
    const Tag* t = Find(tag);
    if (!t) return false;
    if (t->type != TypeShort || t->count != 1) Garbled("tiff::Directory::GetTag");
    out = Load<WORD>(t->value);
    return true;
}

bool Directory::GetTag(WORD tag, std::string& out) const {
    const Tag* t = Find(tag);
    if (!t) return false;
    if (t->type != TypeAscii) Garbled("tiff::Directory::GetTag");
    const BYTE* p = t->GetDataPointer();
    // Takes all count bytes, including the terminating NUL that TIFF counts: "abc" arrives with
    // length 4.
    out.assign(reinterpret_cast<const char*>(p), t->count);
    return true;
}

bool Directory::GetTag(WORD tag, std::pair<DWORD, DWORD>& out) const {
    const Tag* t = Find(tag);
    if (!t) return false;
    if (t->type != TypeRational || t->count != 1) Garbled("tiff::Directory::GetTag");
    // Eight bytes never fit the entry's 4-byte value field, so LoadData must have fetched this
    // tag, or GetDataPointer throws.
    const BYTE* p = t->GetDataPointer();
    out = {Load<DWORD>(p), Load<DWORD>(p + 4)};
    return true;
}

bool Directory::GetTag(WORD tag, double& out) const {
    const Tag* t = Find(tag);
    if (!t) return false;
    if ((t->type != TypeRational && t->type != TypeSRational) || t->count != 1)
        Garbled("tiff::Directory::GetTag");
    const BYTE* p = t->GetDataPointer();
    // Both parts become doubles before dividing, so 1/3 keeps its fraction and a zero denominator
    // gives infinity or NaN.
    if (t->type == TypeRational)
        out = double(Load<DWORD>(p)) / double(Load<DWORD>(p + 4));
    else
        out = double(Load<std::int32_t>(p)) / double(Load<std::int32_t>(p + 4));
    return true;
}

bool Directory::GetTag(WORD tag, float& out) const {
    double d = 0;
    if (!GetTag(tag, d)) return false;
    out = float(d);
    return true;
}

bool Directory::GetTag(WORD tag, std::vector<BYTE>& out) const {
    const Tag* t = Find(tag);
    if (!t) return false;
    if (t->type != TypeByte && t->type != TypeUndefined) Garbled("tiff::Directory::GetTag");
    const BYTE* p = t->GetDataPointer();
    out.assign(p, p + t->count);
    return true;
}

bool Directory::GetTag(WORD tag, std::vector<WORD>& out) const {
    const Tag* t = Find(tag);
    if (!t) return false;
    if (t->type != TypeShort) Garbled("tiff::Directory::GetTag");
    const BYTE* p = t->GetDataPointer();
    out.resize(t->count);
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (t->count) std::memcpy(out.data(), p, size_t(t->count) * 2);
    return true;
}

bool Directory::GetTag(WORD tag, std::vector<DWORD>& out, bool allowShort) const {
    const Tag* t = Find(tag);
    if (!t) return false;
    const bool wide = t->type == TypeLong || t->type == TypeSLong || t->type == TypeIfd;
    const bool narrow = allowShort && (t->type == TypeShort || t->type == TypeSShort);
    if (!wide && !narrow) Garbled("tiff::Directory::GetTag");
    const BYTE* p = t->GetDataPointer();
    out.resize(t->count);
    // The stride follows the stored type, 4 bytes or 2, so shorts 8, 8, 8 widen to three DWORDs.
    for (DWORD i = 0; i < t->count; ++i) out[i] = wide ? Load<DWORD>(p + 4 * i) : Load<WORD>(p + 2 * i);
    return true;
}

bool Directory::GetTag(WORD tag, std::vector<std::pair<DWORD, DWORD>>& out) const {
    const Tag* t = Find(tag);
    if (!t) return false;
    if (t->type != TypeRational) Garbled("tiff::Directory::GetTag");
    const BYTE* p = t->GetDataPointer();
    out.resize(t->count);
    for (DWORD i = 0; i < t->count; ++i) out[i] = {Load<DWORD>(p + 8 * i), Load<DWORD>(p + 8 * i + 4)};
    return true;
}

}  // namespace tiff
